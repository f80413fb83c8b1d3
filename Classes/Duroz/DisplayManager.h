// One connection per connected screen: its window, view, GL context and rendering surface;
// the manager keeps them, follows screens as they come and go, presents them and gives behaviour
// code the list of displays. Main thread only.
#pragma once

#include <utility>
#include "Classes/Duroz/RenderingSurface.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Screen;
class View;
class Window;

class DisplayConnection
{
public:
    explicit DisplayConnection(Screen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // A GL view (or a plain one) on a new window on the screen, shown at once by default.
    DisplayConnection* CreateView(bool useForRendering, bool showRightAway = true);
    void ShouldShowWindow(bool show);
    // Only while there is no context: the layer and a context sharing shareWith's objects.
    void CreateContext(GLContextEGL* shareWith);
    // Rebuilds the parts of the surface whose inputs changed.
    void RecreateSurface(const RenderingSurfaceParams& params);
    void Present();
    // Applied after the next present.
    void RequestRenderingResolution(float width, float height);

    Screen* screen;
    Window* window;
    View* view;
    float screenSize[2]; // pixels
    DurozRenderingSurface surface;
    bool needRecreateSurface;
    float requestedRenderingSize[2]; // -1 x -1 until a request
};

class DisplayManager
{
public:
    // Creates the one manager; a second call is an assertion failure.
    static void Initialize();
    static DisplayManager& Instance();
    // Releases every connection and the manager (the end of the process, tests).
    static void Release();
    static bool Exists();

    void RegisterScreen(Screen* screen);
    int DisplayCount() const { return (int)m_Connections.size(); }
    DisplayConnection* MainDisplay() const { return m_MainDisplay; }
    DisplayConnection* Display(const Screen* screen) const;
    bool DisplayAvailable(const Screen* screen) const { return Display(screen) != nullptr; }
    void UpdateDisplayListInDuroz();
    void PresentAll();
    void PresentAllButMain();
    void ScreenDidConnect(Screen& screen);
    void ScreenDidDisconnect(Screen& screen);

    DisplayManager();
    ~DisplayManager();

private:
    // In the order the screens were registered.
    dynamic_array<std::pair<const Screen*, DisplayConnection*>> m_Connections;
    DisplayConnection* m_MainDisplay;
};

// A secondary display's view, context and surface on first use by behaviour code; then the main
// display's context and buffers are current again.
void EnsureDisplaySurface(DisplayConnection* connection);
// Queues the displays-updated event and gives behaviour code the handles of the displays.
void UpdateDisplayListForScripts();
// Before a display's buffers go: GL finishes and cameras drawing into them are retargeted.
void OnDisplayDisconnected(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// Behaviour code's Display calls reach the display manager (installed at start-up).
void InstallDisplayBindingHooks();

// The current quality level's antiAliasing clamped to 0..4 (the default without settings).
int GetDesiredMSAASampleCount(int defaultSampleCount);

// Test control: receives the handles in place of the managed RecreateDisplayList call.
using DisplayListInvoker = void (*)(const void* const* handles, int count);
void SetDisplayListInvokerForTesting(DisplayListInvoker invoker);
