// What the display code asks of the rest of the shell and the engine: the API choice, the camera
// window, the screen manager's sizes, one directly run frame and the main display's view. The
// display code reaches the launcher and the views only through this table, so it includes
// neither. The camera window and the screen manager's sizes start as the player's own; the
// launcher fills its calls at launch, the display shell the main view (InstallDisplayShellHooks);
// an empty call is skipped. Tests replace single calls; ResetDisplayShellHooks keeps only the
// player's own again. Main thread only.
#pragma once

struct Rectf;
struct RenderingSurfaceParams;
class View;

struct DisplayShellHooks
{
    // Null: every API may be tried.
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
    // The main display's view at the screen's size; null: a GL view like any other display's.
    View* (*createMainView)(float width, float height);
    // The render delegate's surface and frame callbacks (null: no render delegate): before the
    // main surface is recreated, with the parameters it may change; after it was recreated; and
    // once a presented frame is resolved, before the scaling and the present.
    void (*onBeforeMainDisplaySurfaceRecreate)(RenderingSurfaceParams* params);
    void (*onAfterMainDisplaySurfaceRecreate)();
    void (*onFrameResolved)();
};
DisplayShellHooks& GetDisplayShellHooks();
void ResetDisplayShellHooks();
