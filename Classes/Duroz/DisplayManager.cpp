/*
 * Keeps one connection per registered screen and turns screen events, presents and calls from
 * behaviour code into work on windows, GL contexts and framebuffers. The manager is created on
 * first use, observes the screens and sends scripts a new display list when one comes or goes. A
 * secondary display gets its window and surface from EnsureDisplaySurface, which builds view,
 * context and framebuffers in that order and then makes the main display current again.
 * RecreateSurface compares new parameters with the stored ones to decide which GL objects to
 * rebuild. A resolution request on a secondary display waits for its next Present.
 */
#include "Classes/Duroz/DisplayManager.h"

#include <cmath>
#include <cstring>
#include "Classes/Duroz/DisplayShellHooks.h"
#include "Classes/ShellState.h"
#include "Classes/UI/ViewHierarchy.h"
#include "Classes/ScopedEAGLContext.h"
#include "Classes/PlatformEvents.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Graphics/GLApi.h"
#include "Platform/Graphics/GLContextEGL.h"
#include "Platform/Graphics/GLLayer.h"
#include "Platform/Views/Screen.h"
#include "Platform/Views/View.h"
#include "Platform/Views/GLView.h"
#include "Platform/Views/Window.h"
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Bindings/DisplayBindings.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
    DisplayManager* gInstance = nullptr;
    DisplayListInvoker gDisplayListInvoker = nullptr;

    void DidConnect(Screen& screen, void* manager)
    {
        static_cast<DisplayManager*>(manager)->ScreenDidConnect(screen);
    }

    void DidDisconnect(Screen& screen, void* manager)
    {
        static_cast<DisplayManager*>(manager)->ScreenDidDisconnect(screen);
    }

    // Asks Exists first, because Instance would create a manager as a side effect. The result is
    // null while the main display has no context, so that display's own first context is created
    // with nothing to share with.
    GLContextEGL* MainContext()
    {
        DisplayConnection* main = DisplayManager::Exists() ? DisplayManager::Instance().MainDisplay() : nullptr;
        return main != nullptr ? main->surface.context : nullptr;
    }

    void PlayerSettingsFlags(bool& use32bitColor, bool& use24bitDepth)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        use32bitColor = settings != nullptr ? settings->use32BitDisplayBuffer : true;
        use24bitDepth = settings != nullptr ? settings->use24BitDepthBuffer : true;
    }

    void InvokeRecreateDisplayList(const void* const* handles, int count)
    {
        if (gDisplayListInvoker != nullptr)
        {
            gDisplayListInvoker(handles, count);
            return;
        }
        MonoManager* mono = GetMonoManager();
        // Without the Mono manager, the method or the IntPtr class the list is dropped silently.
        // Nothing here retries it, so scripts keep the list they had until the next update.
        if (mono == nullptr || mono->GetCommonClasses().recreateDisplayList == nullptr || mono->GetCommonClasses().intPtr == nullptr)
            return;
        MonoArray* array = CreateScriptingArray(mono->GetCommonClasses().intPtr, (uintptr_t)count);
        if (array == nullptr)
            return;
        for (int i = 0; i < count; ++i)
            std::memcpy(ScriptingArrayElementAddressSized(array, sizeof(void*), (uintptr_t)i), &handles[i], sizeof(void*));
        ScriptingInvocation invocation(mono->GetCommonClasses().recreateDisplayList);
        invocation.arguments.AddArray(array);
        invocation.Invoke();
    }

    // A handle the managed Display holds: a listed screen, or null for the main display before
    // the first list. Unknown handles are never dereferenced.
    DisplayConnection* ConnectionOfHandle(void* handle)
    {
        DisplayManager& manager = DisplayManager::Instance();
        if (handle == nullptr)
            return manager.MainDisplay();
        // The match is by address alone. A listed screen without a connection also gives null, so
        // callers have a single failure value to test.
        for (Screen* screen : Screen::Screens())
        {
            if (screen == handle)
                return manager.Display(screen);
        }
        return nullptr;
    }

    // Reports the system framebuffer's size, not the rendering size: a 32x32 screen rendering into
    // a 16x16 target still answers 32x32. The surface is built first if missing, since systemW and
    // systemH are zero until then. On an unknown handle width and height are left as they were.
    bool GetSystemExtents(void* handle, int& width, int& height)
    {
        DisplayConnection* connection = ConnectionOfHandle(handle);
        if (connection == nullptr)
            return false;
        EnsureDisplaySurface(connection);
        width = (int)connection->surface.systemW;
        height = (int)connection->surface.systemH;
        return true;
    }

    bool GetRenderingBuffers(void* handle, void*& color, void*& depth)
    {
        DisplayConnection* connection = ConnectionOfHandle(handle);
        if (connection == nullptr)
            return false;
        EnsureDisplaySurface(connection);
        color = connection->surface.durozColorBuffer;
        depth = connection->surface.durozDepthBuffer;
        return true;
    }

    // The two kinds of display take different routes. The main one passes the size to the shell's
    // hook, and without a hook the request is dropped. A secondary one stores it until its next
    // Present: on a 64x48 screen a request for 32x24 leaves targetW at 64 until then.
    void SetRenderingResolution(void* handle, int width, int height)
    {
        DisplayConnection* connection = ConnectionOfHandle(handle);
        if (connection == nullptr)
            return;
        EnsureDisplaySurface(connection);
        if (connection == DisplayManager::Instance().MainDisplay())
        {
            if (GetDisplayShellHooks().requestRenderingResolution != nullptr)
                GetDisplayShellHooks().requestRenderingResolution((unsigned)width, (unsigned)height);
        }
        else
            connection->RequestRenderingResolution((float)width, (float)height);
    }
}

void InstallDisplayBindingHooks()
{
    DisplayBindingHooks& hooks = GetDisplayBindingHooks();
    hooks.getSystemExtents = &GetSystemExtents;
    hooks.getRenderingBuffers = &GetRenderingBuffers;
    hooks.setRenderingResolution = &SetRenderingResolution;
}

DisplayConnection::DisplayConnection(Screen* s)
    : screen(s)
    , window(nullptr)
    , view(nullptr)
    , needRecreateSurface(false)
{
    // Zeroing gives a null context and a systemFB of 0, which later code reads as not built yet.
    std::memset(&surface, 0, sizeof(surface));
    if (screen != nullptr)
    {
        screen->SetCurrentModeToPreferred();
        screen->SetOverscanCompensation(2);
    }
    screenSize[0] = screen != nullptr ? (float)screen->GetCurrentModeWidth() : 0.0f;
    screenSize[1] = screen != nullptr ? (float)screen->GetCurrentModeHeight() : 0.0f;
    // RecreateSurface takes a size of zero or less as the system size, so -1 can stand for no
    // request.
    requestedRenderingSize[0] = requestedRenderingSize[1] = -1.0f;
}

// The order matters: the GL objects are destroyed with their own context current, then the
// context, then the view whose layer the surface points at, and the window last. The view
// hierarchy gives up this window first, so that it keeps no pointer to a deleted one.
DisplayConnection::~DisplayConnection()
{
    if (GetViewHierarchy().window == window)
        GetViewHierarchy().window = nullptr;
    if (surface.context != nullptr)
    {
        {
            ScopedEAGLContext scope(surface.context);
            DestroySystemRenderingSurface(&surface);
            DestroyRenderingSurface(&surface);
            DestroySharedDepthbuffer(&surface);
            DestroyDurozRenderBuffers(&surface);
        }
        DestroyEAGLContext(surface.context);
        std::memset(&surface, 0, sizeof(surface));
    }
    if (view != nullptr)
        DUROZ_DELETE(view, kMemDefault);
    if (window != nullptr)
        DUROZ_DELETE(window, kMemDefault);
}

DisplayConnection* DisplayConnection::CreateView(bool useForRendering, bool showRightAway)
{
    if (view != nullptr)
        return this;
    window = DUROZ_NEW(Window, kMemDefault)(screen);
    const float width = screen != nullptr ? screen->GetBoundsWidth() : 0.0f;
    const float height = screen != nullptr ? screen->GetBoundsHeight() : 0.0f;
    const float scale = screen != nullptr ? screen->GetNativeScale() : 1.0f;
    View* (*createMainView)(float, float) = GetDisplayShellHooks().createMainView;
    // The shell's hook is tried for the main screen alone. If it returns null, the choice by
    // useForRendering below applies, as it does for secondary screens.
    if (screen == &Screen::Main() && createMainView != nullptr)
        view = createMainView(width, height);
    if (view == nullptr)
        view = useForRendering ? DUROZ_NEW(GLView, kMemDefault)(width, height) : DUROZ_NEW(View, kMemDefault)(width, height);
    view->SetContentScaleFactor(scale);
    if (showRightAway)
    {
        window->AddSubview(view);
        window->MakeKeyAndVisible();
    }
    // Rounded in points before scaling, so the result is a whole number of points in pixels:
    // bounds of 100.4 at scale 2 give 200, where rounding afterwards would give 201.
    screenSize[0] = std::round(view->GetBoundsWidth()) * view->GetContentScaleFactor();
    screenSize[1] = std::round(view->GetBoundsHeight()) * view->GetContentScaleFactor();
    return this;
}

void DisplayConnection::ShouldShowWindow(bool show)
{
    if (window == nullptr)
        return;
    window->SetHidden(!show);
    window->SetScreen(show ? screen : nullptr);
}

// The view has to exist before this call. Without it the layer is null and RecreateSurface
// measures 0x0, and a later call does not pick the layer up because it returns early once there is
// a context.
void DisplayConnection::CreateContext(GLContextEGL* shareWith)
{
    if (surface.context != nullptr)
        return;
    surface.layer = view != nullptr ? view->GetLayer() : nullptr;
    surface.context = CreateEAGLContext(shareWith);
}

void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    CreateContext(MainContext());
    if (surface.context == nullptr)
        return;
    const ShellState& shell = GetShellState();
    DurozRenderingSurface& s = surface;

    // The layer's bounds at the screen's own scale.
    const float scale = screen != nullptr ? screen->GetScale() : 1.0f;
    const unsigned systemW = s.layer != nullptr ? (unsigned)(std::round(s.layer->GetBoundsWidth()) * scale) : 0;
    const unsigned systemH = s.layer != nullptr ? (unsigned)(std::round(s.layer->GetBoundsHeight()) * scale) : 0;
    if (s.layer != nullptr)
        s.layer->SetContentsScale(scale);

    // These comparisons come before the assignments below, which overwrite the old values they
    // read. On a zeroed surface systemFB is 0 and a 32x32 layer differs from 0x0, so the first
    // call builds the framebuffers and the depth buffer.
    const bool systemSizeChanged = systemW != s.systemW || systemH != s.systemH;
    // Without multisample support the stored count stays 0, and a request for 4 must not count as
    // a change, or repeated calls would rebuild the surface each time.
    const bool msaaChanged = params.msaaSampleCount != s.msaaSamples && shell.hasMultisample;
    // A size of zero or less asks for the system size, so it is a change when the target differs
    // from that. On a 32x32 system going from 16 to -1 is a change, and going from 32 to -1 is
    // not.
    const bool renderSizeChanged = (params.renderW > 0 && (unsigned)params.renderW != s.targetW) ||
        (params.renderH > 0 && (unsigned)params.renderH != s.targetH) ||
        (params.renderW <= 0 && s.systemW != s.targetW) || (params.renderH <= 0 && s.systemH != s.targetH);
    const bool colorFormatChanged = params.use32bitColor != s.use32bitColor;
    const bool depthFormatChanged = params.use24bitDepth != s.use24bitDepth;
    const bool cacheChanged = params.useCVTextureCache != s.useCVTextureCache;
    const bool noSystemFB = s.systemFB == 0;

    s.use32bitColor = params.use32bitColor;
    s.use24bitDepth = params.use24bitDepth;
    s.useCVTextureCache = params.useCVTextureCache;
    s.systemW = systemW;
    s.systemH = systemH;
    s.targetW = params.renderW > 0 ? (unsigned)params.renderW : s.systemW;
    s.targetH = params.renderH > 0 ? (unsigned)params.renderH : s.systemH;
    s.msaaSamples = shell.hasMultisample ? params.msaaSampleCount : 0;

    ScopedEAGLContext scope(s.context);
    // A new depth format alone sets neither flag, so the framebuffers stay and just the depth
    // buffer is replaced below. A change of the texture cache setting alone rebuilds the target
    // and keeps an existing system surface.
    const bool rebuildSystem = systemSizeChanged || colorFormatChanged || noSystemFB;
    const bool rebuildTarget = systemSizeChanged || renderSizeChanged || msaaChanged || colorFormatChanged || cacheChanged;
    if (rebuildSystem)
        CreateSystemRenderingSurface(&s);
    if (rebuildTarget)
        CreateRenderingSurface(&s);
    if (msaaChanged || depthFormatChanged || systemSizeChanged || renderSizeChanged)
    {
        CreateSharedDepthbuffer(&s);
        CreateDurozRenderBuffers(&s);
    }
    else if (rebuildSystem || rebuildTarget)
    {
        // The depth buffer survived, but the framebuffers it was attached to may not have: the
        // system one loses it when it is rebuilt without a target (it was deleted with it), a
        // rebuilt target or multisample framebuffer never had it.
        if (s.depthRB == 0)
            CreateSharedDepthbuffer(&s);
        else
        {
            // The framebuffer the engine draws into, chosen in the order multisample, target,
            // system. Depth testing needs the buffer on this one.
            const unsigned framebuffer = s.msaaFB != 0 ? s.msaaFB : s.targetFB != 0 ? s.targetFB
                                                                                    : s.systemFB;
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            CHECK_GL_ERROR();
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depthRB);
            CHECK_GL_ERROR();
            if (s.depthFormat == GL_DEPTH24_STENCIL8_OES)
            {
                gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthRB);
                CHECK_GL_ERROR();
            }
        }
        CreateDurozRenderBuffers(&s);
    }
}

void DisplayConnection::Present()
{
    if (surface.context == nullptr)
        return;
    PreparePresentRenderingSurface(&surface, MainContext());
    {
        ScopedEAGLContext scope(surface.context);
        // PresentRenderbuffer takes no buffer argument, so the system colour renderbuffer is bound
        // just before it.
        gGL.glBindRenderbuffer(GL_RENDERBUFFER, surface.systemColorRB);
        CHECK_GL_ERROR();
        surface.context->PresentRenderbuffer();
    }
    if (needRecreateSurface)
    {
        RenderingSurfaceParams params = { surface.msaaSamples, (int)requestedRenderingSize[0], (int)requestedRenderingSize[1],
                                          surface.use32bitColor, surface.use24bitDepth, surface.cvTextureCache != nullptr };
        RecreateSurface(params);
        needRecreateSurface = false;
        // The request is replaced by the size that resulted, so a request of -1 on a screen 64
        // pixels wide becomes 64.
        requestedRenderingSize[0] = (float)surface.targetW;
        requestedRenderingSize[1] = (float)surface.targetH;
    }
}

void DisplayConnection::RequestRenderingResolution(float width, float height)
{
    requestedRenderingSize[0] = width;
    requestedRenderingSize[1] = height;
    needRecreateSurface = true;
}

// The main screen is registered by hand when the screen list is empty. MainDisplay stays null if
// the list has screens but not the main one, which is why its users test it. No display list is
// sent from here.
DisplayManager::DisplayManager()
    : m_Connections(kMemDefault)
    , m_MainDisplay(nullptr)
{
    Screen::AddObserver(&DidConnect, &DidDisconnect, this);
    for (Screen* screen : Screen::Screens())
        RegisterScreen(screen);
    if (m_Connections.empty())
        RegisterScreen(&Screen::Main());
    m_MainDisplay = Display(&Screen::Main());
}

DisplayManager::~DisplayManager()
{
    Screen::RemoveObserver(this);
    for (auto& entry : m_Connections)
        DUROZ_DELETE(entry.second, kMemDefault);
    m_Connections.clear();
}

// Instance creates the manager on demand, so a call to Initialize after it is refused as a second
// one.
void DisplayManager::Initialize()
{
    if (gInstance != nullptr)
    {
        HandleAssertionFailure("[DisplayManager Initialize] called after creating handler");
        return;
    }
    gInstance = DUROZ_NEW(DisplayManager, kMemDefault)();
}

DisplayManager& DisplayManager::Instance()
{
    if (gInstance == nullptr)
        gInstance = DUROZ_NEW(DisplayManager, kMemDefault)();
    return *gInstance;
}

void DisplayManager::Release()
{
    if (gInstance != nullptr)
        DUROZ_DELETE(gInstance, kMemDefault);
    gInstance = nullptr;
}

bool DisplayManager::Exists()
{
    return gInstance != nullptr;
}

void DisplayManager::RegisterScreen(Screen* screen)
{
    if (screen == nullptr || Display(screen) != nullptr)
        return;
    m_Connections.push_back(std::make_pair(screen, DUROZ_NEW(DisplayConnection, kMemDefault)(screen)));
}

DisplayConnection* DisplayManager::Display(const Screen* screen) const
{
    for (const auto& entry : m_Connections)
    {
        if (entry.first == screen)
            return entry.second;
    }
    return nullptr;
}

void DisplayManager::UpdateDisplayListInDuroz()
{
    UpdateDisplayListForScripts();
}

void DisplayManager::PresentAll()
{
    for (auto& entry : m_Connections)
        entry.second->Present();
}

void DisplayManager::PresentAllButMain()
{
    for (auto& entry : m_Connections)
    {
        if (entry.second != m_MainDisplay)
            entry.second->Present();
    }
}

void DisplayManager::ScreenDidConnect(Screen& screen)
{
    RegisterScreen(&screen);
    UpdateDisplayListInDuroz();
}

// The main connection is kept even when its screen goes, because m_MainDisplay points at it. The
// display list is sent whether or not a connection was removed.
void DisplayManager::ScreenDidDisconnect(Screen& screen)
{
    for (size_t i = 0; i < m_Connections.size(); ++i)
    {
        DisplayConnection* connection = m_Connections[i].second;
        if (m_Connections[i].first != &screen || connection == m_MainDisplay)
            continue;
        // Cameras are moved off the buffers while these still exist and their context is current,
        // since the delete below destroys them. A display without a surface skips this.
        if (connection->surface.systemFB != 0)
        {
            ScopedEAGLContext scope(connection->surface.context);
            OnDisplayDisconnected(connection->surface.durozColorBuffer, connection->surface.durozDepthBuffer);
        }
        DUROZ_DELETE(connection, kMemDefault);
        m_Connections.erase(m_Connections.begin() + i);
        break;
    }
    UpdateDisplayListInDuroz();
}

void EnsureDisplaySurface(DisplayConnection* connection)
{
    if (connection == nullptr)
        return;
    if (connection->view == nullptr)
        connection->CreateView(true);
    if (connection->surface.systemFB == 0)
    {
        RenderingSurfaceParams params = {};
        params.msaaSampleCount = 0;
        params.renderW = params.renderH = -1;
        PlayerSettingsFlags(params.use32bitColor, params.use24bitDepth);
        params.useCVTextureCache = false;
        connection->RecreateSurface(params);
    }
    DisplayConnection* main = DisplayManager::Instance().MainDisplay();
    // This runs even when the surface was already there or connection is the main display itself,
    // so callers can count on the main context and buffers being current afterwards.
    if (main != nullptr && main->surface.context != nullptr)
    {
        main->surface.context->MakeCurrent();
        SetDurozRenderBuffersCurrent(&main->surface);
    }
}

// The event is queued first but fires later, when the queued events are run, and by then the new
// handles have been handed over.
void UpdateDisplayListForScripts()
{
    QueueDisplaysUpdatedEvent();
    const DisplayManager& manager = DisplayManager::Instance();
    dynamic_array<const void*> handles(kMemTempAlloc);
    for (Screen* screen : Screen::Screens())
    {
        // A screen whose connection has already been removed is left out even if it is still
        // listed. The handle is the screen's address, the value ConnectionOfHandle looks for.
        if (manager.DisplayAvailable(screen))
            handles.push_back(screen);
    }
    InvokeRecreateDisplayList(handles.data(), (int)handles.size());
}

// The display's context has to be current, as ScreenDidDisconnect arranges, because glFinish waits
// for the commands of the current context.
void OnDisplayDisconnected(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    gGL.glFinish();
    const CameraHooks& cameras = GetCameraHooks();
    if (cameras.clearTargetsDrawingInto != nullptr)
        cameras.clearTargetsDrawingInto(color, depth);
}

// Counts within the limits pass unchanged: 8 becomes 4, -3 becomes 0 and 3 stays 3. The default is
// clamped in the same way.
int GetDesiredMSAASampleCount(int defaultSampleCount)
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int samples = quality != nullptr ? quality->GetCurrent().antiAliasing : defaultSampleCount;
    return samples < 0 ? 0 : samples > 4 ? 4
                                         : samples;
}

void SetDisplayListInvokerForTesting(DisplayListInvoker invoker)
{
    gDisplayListInvoker = invoker;
}
