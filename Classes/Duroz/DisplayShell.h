// What the display code asks of the rest of the shell and the engine: the shell's flags, the
// API choice, the camera window, the screen manager's sizes and one directly run frame. The
// application controller fills the calls at start-up; until then they answer as a player that
// has not started. Main thread only.
#pragma once

struct Rectf;

struct DisplayShellState
{
    bool playerStarted = false;
    bool skipPresent = false;
    bool gfxInited = false;
    bool hasDiscardFramebuffer = false;
    bool hasMultisample = false;
    bool hasPackedDepthStencil = false;
};
DisplayShellState& GetDisplayShellState();

struct DisplayShellCalls
{
    bool (*isGLESApiAllowed)(int api);
    void (*getWindowRect)(Rectf& rect);
    void (*setWindowRect)(const Rectf& rect);
    // The screen manager's requested rendering size (its current size where a request is 0 or
    // less) and the view size last reported to it.
    void (*getRequestedRenderingSize)(int& width, int& height);
    void (*getReportedSurfaceSize)(int& width, int& height);
    // The rendering size after the main surface was made: the screen manager's size and the
    // camera window.
    void (*setRenderingSize)(int width, int height);
    // The main screen's rendering resolution through the screen manager.
    void (*requestRenderingResolution)(unsigned width, unsigned height);
    bool (*runPlayerFrame)();
};
DisplayShellCalls& GetDisplayShellCalls();
void ResetDisplayShellCalls();
