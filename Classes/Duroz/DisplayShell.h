// What the display code asks of the rest of the shell and the engine: the API choice, the camera
// window, the screen manager's sizes and one directly run frame. Each call starts as the
// player's own (ResetDisplayShellCalls); tests replace single calls. The shell's flags are the
// application controller's ShellState. Main thread only.
#pragma once

struct Rectf;

struct DisplayShellCalls
{
    bool (*isGLESApiAllowed)(int api);
    void (*getWindowRect)(Rectf& rect);
    void (*setWindowRect)(const Rectf& rect);
    // The screen manager's requested rendering size (its current size where a request is 0 or
    // less) and the view size last reported to it (null: none is reported).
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

// The application controller's display hooks (ShellHooks) go to the display manager, the main
// display and its view; behaviour code's Display calls go to the display manager.
void InstallDisplayShellHooks();
