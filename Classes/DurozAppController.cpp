/*
 * Turns application events into starting, pausing, drawing and quitting the player, and reaches
 * views and surfaces through optional shell hooks. The start has two halves: DidFinishLaunching
 * installs the engine's hooks and launches the player without graphics, then the first
 * DidBecomeActive queues StartDuroz, which brings up graphics, loads the first level, shows the
 * game and creates the display link. After that the link's ticks go through RepaintDisplayLink to
 * Repaint, which runs one player frame. The engine's callbacks carry no object, so they find the
 * controller through a file-wide pointer to the current instance.
 */
#include "Classes/DurozAppController.h"
#include <cstdio>
#include "Classes/iPhoneInput.h"
#include "Classes/PlayerLaunch.h"
#include "Classes/PlayerRunOptions.h"
#include "Classes/ScopedEAGLContext.h"
#include "Classes/ShellHooks.h"
#include "Classes/ShellState.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Application/DisplayLink.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Platform/Input/PlatformTouch.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Platform/Social/SocialSession.h"
#include "Platform/UrlLoading/URL.h"
#include "Platform/Views/View.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
    // Set by the constructor, so the newest controller wins; null while there is none, which the
    // callbacks check.
    DurozAppController* gCurrent = nullptr;

    // The remembered status-bar state.
    bool gStatusBarHidden = true;
    // The system status bar's height in points.
    const float kStatusBarHeight = 20.0f;
    // Only ever switched on by PreferredStatusBarStyle; the reset for tests is what switches it
    // off.
    bool gStatusBarLightContent = false;

    // Every shell hook may be null, and a null one is skipped.
    void Run(void (*hook)())
    {
        if (hook != nullptr)
            hook();
    }

    void Trace(const char* line)
    {
        puts(line);
        // Flushed line by line, so that the trace is complete even when the process ends abruptly.
        fflush(stdout);
    }

    void AttemptRotation()
    {
        Run(GetShellHooks().attemptRotationToDeviceOrientation);
    }

    void GfxInited()
    {
        if (gCurrent != nullptr)
            gCurrent->CallbackGfxInited();
    }

    // Interface orientation to its engine mask bit; anything else is portrait.
    int OrientationBit(int orientation)
    {
        // Orientations 1, 2, 3 and 4 become the bits 1, 2, 4 and 8.
        return orientation >= 1 && orientation <= 4 ? 1 << (orientation - 1) : 1;
    }
}

// Refreshes per frame for a display of 60 a second, rounded down. A rate of 0 or less counts as 30
// and gives 2; 25 gives 2.4 and so 2, which is faster than asked. With the rate held between 1 and
// 60 the result lies between 1 and 60.
int DisplayLinkIntervalAtCreation(int targetFrameRate)
{
    const int rate = targetFrameRate <= 0 ? 30 : targetFrameRate > 60 ? 60
                                                                      : targetFrameRate;
    return int(60.0 / double(rate));
}

// Unlike at creation, a rate of 0 or less means every refresh, not 30 frames a second. Rates above
// 60 are not capped first: 120 gives 0.5, cut to 0 and raised to 1.
int DisplayLinkIntervalForRate(int rate)
{
    if (rate <= 0)
        return 1;
    const int interval = int(60.0 / double(rate));
    return interval == 0 ? 1 : interval;
}

DurozAppController::DurozAppController()
    : m_DisplayLink(nullptr)
{
    gCurrent = this;
    GetPlayerLaunchHooks().gfxInited = &GfxInited;
}

DurozAppController::~DurozAppController()
{
    ShutdownMotionManager();
    Run(GetShellHooks().releaseViewHierarchy);
    if (m_DisplayLink != nullptr)
        DUROZ_DELETE(m_DisplayLink, kMemDefault);
    PlayerStateHooks& engine = GetPlayerStateHooks();
    // A hook is cleared only while it still holds the function installed at launch, so a
    // replacement set by other code survives.
    if (engine.targetFrameRateChanged == &DurozAppController::TargetFrameRateChanged)
        engine.targetFrameRateChanged = nullptr;
    if (engine.resetTouches == &ResetTouchState)
        engine.resetTouches = nullptr;
    // If a newer controller has taken over, the pointer and the launch hooks are its own and must
    // stay.
    if (gCurrent == this)
    {
        gCurrent = nullptr;
        GetPlayerLaunchHooks() = PlayerLaunchHooks{};
    }
}

DurozAppController* DurozAppController::Current()
{
    return gCurrent;
}

bool DurozAppController::DidFinishLaunching(Application&, const LaunchOptions& options)
{
    Trace("-> applicationDidFinishLaunching()");
    const ShellHooks& shell = GetShellHooks();
    // A notification that comes with the launch is only stored; those that arrive later are posted
    // to observers as well.
    if (options.localNotification != nullptr && shell.storeLocalNotification != nullptr)
        shell.storeLocalNotification(options.localNotification);
    if (options.remoteNotification != nullptr && shell.storeRemoteNotification != nullptr)
        shell.storeRemoteNotification(options.remoteNotification);
    if (!IsGeneratingDeviceOrientationNotifications())
        BeginGeneratingDeviceOrientationNotifications();

    // What the engine asks of the shell from now on.
    GetPlayerStateHooks().targetFrameRateChanged = &DurozAppController::TargetFrameRateChanged;
    // These hooks are set before LaunchPlayerNoGraphics, so that calls the engine makes while
    // starting already find them.
    GetPlayerStateHooks().resetTouches = &ResetTouchState;
    GetLevelLoadHooks().hideKeyboard = &KeyboardHide;
    InstallGlobalCallbackHooks();
    SetAttemptRotationHook(&AttemptRotation);

    Run(shell.createMainDisplayView);
    KeyboardDelegate::Initialize();
    Run(shell.createViewHierarchy);
    PreStartDuroz();
    LaunchPlayerNoGraphics(Bundle::Main().GetBundlePath());
    return true;
}

void DurozAppController::DidBecomeActive(Application&)
{
    Trace("-> applicationDidBecomeActive()");
    ShellState& state = GetShellState();
    // The start is put on the run loop instead of being called here, so this handler returns
    // before graphics and the first level are loaded. Once the player has started, only an
    // activation that follows a resignation lifts the pause.
    if (!state.playerStarted)
        RunLoop::Main().AddTimer(0.0, &DurozAppController::StartDurozTask, this);
    else if (state.didResignActive)
        SetPlayerPaused(false);
    SocialSession::Active().HandleDidBecomeActive();
    state.didResignActive = false;
}

void DurozAppController::WillResignActive(Application&)
{
    Trace("-> applicationWillResignActive()");
    ShellState& state = GetShellState();
    if (state.playerStarted)
    {
        SetPlayerPaused(true);
        Run(GetShellHooks().stopCurrentMovie);
        // The pause is already set here, so the player gets a frame in its paused state before the
        // final repaint.
        RunPausedFrame();
        RepaintDisplayLink();
    }
    // Must come last: RepaintDisplayLink returns at once while this flag is set, and the repaint
    // above would be skipped.
    state.didResignActive = true;
}

void DurozAppController::DidEnterBackground(Application&)
{
    Trace("-> applicationDidEnterBackground()");
}

void DurozAppController::WillEnterForeground(Application&)
{
    Trace("-> applicationWillEnterForeground()");
    Run(GetShellHooks().recreateSurfaceIfNeeded);
}

void DurozAppController::DidReceiveMemoryWarning(Application&)
{
    Trace("WARNING -> applicationDidReceiveMemoryWarning()");
}

void DurozAppController::WillTerminate(Application&)
{
    Trace("-> applicationWillTerminate()");
    QuitPlayer();
}

bool DurozAppController::OpenURL(Application&, const char* url, const char* sourceApplication, const char* annotation)
{
    // Holds an entry only for the arguments that are not null. It lives on the stack, so an
    // observer must copy what it wants to keep.
    StringDictionary info;
    if (url != nullptr)
        info["url"] = url;
    if (sourceApplication != nullptr)
        info["sourceApplication"] = sourceApplication;
    if (annotation != nullptr)
        info["annotation"] = annotation;
    NotificationCenter::Default().Post("kDurozOnOpenURL", this, &info);
    return SocialSession::Active().HandleOpenURL(url);
}

bool DurozAppController::HandleOpenURL(Application&, const char* url)
{
    if (url == nullptr)
        return true;
    URL parsed;
    // Text that is no URL has no scheme to keep it under.
    if (!URL::Parse(url, parsed) || parsed.GetScheme().empty())
        return true;
    // The scheme is the key: "game:level3" is stored under "game", and the next URL with that
    // scheme replaces it. Synchronize follows at once so the value does not wait for a later
    // write.
    UserDefaults::SetString(parsed.GetScheme(), parsed.GetAbsoluteString());
    UserDefaults::Synchronize();
    return true;
}

void DurozAppController::DidReceiveLocalNotification(Application&, const void* notification)
{
    // Observers hear of the notification before the shell stores it. The three handlers that
    // follow keep the same order.
    NotificationCenter::Default().Post("kDurozDidReceiveLocalNotification", this, notification);
    if (GetShellHooks().storeLocalNotification != nullptr)
        GetShellHooks().storeLocalNotification(notification);
}

void DurozAppController::DidReceiveRemoteNotification(Application&, const void* payload)
{
    NotificationCenter::Default().Post("kDurozDidReceiveRemoteNotification", this, payload);
    if (GetShellHooks().storeRemoteNotification != nullptr)
        GetShellHooks().storeRemoteNotification(payload);
}

void DurozAppController::DidRegisterForRemoteNotifications(Application&, const void* deviceToken)
{
    NotificationCenter::Default().Post("kDurozDidRegisterForRemoteNotificationsWithDeviceToken", this, deviceToken);
    if (GetShellHooks().setRemoteNotificationDeviceToken != nullptr)
        GetShellHooks().setRemoteNotificationDeviceToken(deviceToken);
}

void DurozAppController::DidFailToRegisterForRemoteNotifications(Application&, const void* error)
{
    NotificationCenter::Default().Post("kDurozDidFailToRegisterForRemoteNotificationsWithError", this, error);
    if (GetShellHooks().setRemoteNotificationRegistrationError != nullptr)
        GetShellHooks().setRemoteNotificationRegistrationError(error);
}

void DurozAppController::StartDurozTask(void* self)
{
    static_cast<DurozAppController*>(self)->StartDuroz();
}

void DurozAppController::StartDuroz()
{
    // When graphics do not come up, playerStarted stays unset, and the next activation queues the
    // start again.
    if (!LaunchPlayerGraphics())
        return;
    const ShellHooks& shell = GetShellHooks();
    Run(shell.updateDisplayList);
    Run(shell.updateOrientationFromSplash);
    // The seed is set before the first level loads, so the level already starts with it; the clock
    // follows once the level is there.
    ApplyPlayerRunRandomSeed();
    LaunchPlayerFirstLevel();
    ApplyPlayerRunClock();
    ShowGameUI();
    // Comes last, so that no tick can ask for a repaint before the first frames have run.
    CreateDisplayLink();
}

void DurozAppController::ShowGameUI()
{
    ShellState& state = GetShellState();
    const ShellHooks& shell = GetShellHooks();
    Run(shell.hideSplashScreen);
    Run(shell.updateOrientationFromRoot);
    Run(shell.recreateSurface);
    Run(shell.attachRootView);
    state.playerStarted = true;
    // The first frame runs with skipPresent set; it is cleared before Repaint runs the second one.
    state.skipPresent = true;
    Run(shell.makeMainSurfaceCurrent);
    RunPlayerFrame();
    state.skipPresent = false;
    Repaint();
    // createViewHierarchy turned them off for the splash.
    View::SetAnimationsEnabled(true);
}

void DurozAppController::CreateDisplayLink()
{
    // A second call keeps the existing link; its interval then changes only through
    // CallbackFramerateChange.
    if (m_DisplayLink != nullptr)
        return;
    const int interval = DisplayLinkIntervalAtCreation(GetTargetFrameRate());
    // The helper caps the rate at 60, so this can fire only if that rule changes.
    if (interval < 1)
        HandleAssertionFailure("animationFrameInterval >= 1");
    m_DisplayLink = DUROZ_NEW(DisplayLink, kMemDefault)(&DurozAppController::DisplayLinkFired, this);
    m_DisplayLink->SetFrameInterval(interval);
    m_DisplayLink->AddToRunLoop(RunLoop::Main());
}

void DurozAppController::DisplayLinkFired(void* self)
{
    static_cast<DurozAppController*>(self)->RepaintDisplayLink();
}

void DurozAppController::RepaintDisplayLink()
{
    // The link keeps ticking while the application is inactive; this check is what stops the
    // drawing.
    if (GetShellState().didResignActive || IsPlayerRunEnding())
        return;
    Repaint();
    const ShellHooks& shell = GetShellHooks();
    Run(shell.presentAllButMain);
    // Makes the main surface current again after the other displays were presented, ready for what
    // draws next.
    Run(shell.makeMainSurfaceCurrent);
}

void DurozAppController::Repaint()
{
    const ShellHooks& shell = GetShellHooks();
    ScopedEAGLContext context(shell.getMainDisplayContext != nullptr ? shell.getMainDisplayContext() : nullptr);
    Run(shell.makeMainSurfaceCurrent);
    const int requested = GetRequestedScreenOrientation();
    const int content = shell.getContentOrientation != nullptr ? shell.getContentOrientation() : 0;
    // Turns the view only for a fixed orientation that differs from the one shown. Auto-rotation
    // is left to the system, and 0 stands for no request.
    if (requested != ScreenManager::kAutoRotation && requested != 0 && requested != content && shell.orientView != nullptr)
        shell.orientView(requested);
    // Has to follow orientView, since a turn can change the size the surface needs.
    Run(shell.recreateSurfaceIfNeeded);
    // Scripted fingers arrive as the window's would, before the frame reads its input.
    DeliverPlayerRunFrameTouches();
    UpdateDeviceInput();
    // A paused player runs no frame, so none is presented.
    const bool presents = GetShellEngineHooks().getPlayerState() == kPlayerRunning;
    if (presents)
        WillPresentPlayerFrame();
    // Called for a paused player too. The state was read once before the frame, so the two present
    // calls stay paired even if the frame itself pauses or resumes the player.
    RunPlayerFrame();
    if (presents)
        DidPresentPlayerFrame();
}

void DurozAppController::CallbackGfxInited()
{
    ShellState& state = GetShellState();
    // The null device has no GL to ask.
    const int api = GetMainDisplayContextAPI();
    // OpenGL ES 3 has these three features built in, ES 2 has them only through the named
    // extensions, and any other value leaves the flags false.
    state.hasDiscardFramebuffer = api == 3 || (api == 2 && HasGLExtension("GL_EXT_discard_framebuffer"));
    state.hasMultisample = api == 3 || (api == 2 && HasGLExtension("GL_APPLE_framebuffer_multisample"));
    state.hasPackedDepthStencil = api == 3 || (api == 2 && HasGLExtension("GL_OES_packed_depth_stencil"));
    state.gfxInited = true;
    ShouldAttachRenderDelegate();
    const ShellHooks& shell = GetShellHooks();
    Run(shell.mainDisplayInited);
    Run(shell.recreateSurface);
    Run(shell.allowScreenshot);
    Run(shell.makeMainSurfaceCurrent);
    Run(shell.setMainViewport);
}

void DurozAppController::CallbackFramerateChange(int rate)
{
    // Before the link exists the new rate needs no handling here, because CreateDisplayLink reads
    // the target rate itself.
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetFrameInterval(DisplayLinkIntervalForRate(rate));
}

void DurozAppController::TargetFrameRateChanged(int rate)
{
    if (gCurrent != nullptr)
        gCurrent->CallbackFramerateChange(rate);
}

bool DurozAppController::ShouldAutorotateToInterfaceOrientation(int orientation)
{
    // An unknown orientation is compared as portrait, matching OrientationBit.
    const int engine = orientation >= 1 && orientation <= 4 ? orientation : 1;
    const int requested = GetRequestedScreenOrientation();
    if (requested == ScreenManager::kAutoRotation)
        return IsOrientationEnabled(OrientationBit(orientation));
    return engine == requested;
}

// Answers in the platform's mask, where orientation n is bit n, one place above the engine's bits:
// engine bit 4 becomes 8. A fixed request for 3 gives 2 << 2, also 8. Under auto-rotation with
// nothing enabled the mask is 0; any other request falls back to portrait, 2.
int DurozAppController::SupportedInterfaceOrientations()
{
    const int requested = GetRequestedScreenOrientation();
    if (requested == ScreenManager::kAutoRotation)
    {
        int mask = 0;
        if (IsOrientationEnabled(1))
            mask += 2;
        if (IsOrientationEnabled(2))
            mask += 4;
        if (IsOrientationEnabled(4))
            mask += 8;
        if (IsOrientationEnabled(8))
            mask += 16;
        return mask;
    }
    if (requested >= 1 && requested <= 4)
        return 2 << (requested - 1);
    return 2;
}

bool DurozAppController::ShouldAutorotate()
{
    return GetRequestedScreenOrientation() == ScreenManager::kAutoRotation;
}

// More than a query: each call also refreshes the remembered state and the height the keyboard
// host works with. The bar counts as hidden unless the bundle's setting says otherwise.
bool DurozAppController::PrefersStatusBarHidden()
{
    bool hidden = true;
    Bundle::Main().GetInfoBool("UIStatusBarHidden", hidden);
    gStatusBarHidden = hidden;
    // The keyboard's toolbar sits below a shown status bar.
    GetKeyboardHost().statusBarHeight = hidden ? 0.0f : kStatusBarHeight;
    return hidden;
}

int DurozAppController::PreferredStatusBarStyle()
{
    core::string style;
    if (Bundle::Main().GetInfoString("UIStatusBarStyle", style) &&
        (style == "UIStatusBarStyleBlackOpaque" || style == "UIStatusBarStyleBlackTranslucent"))
        gStatusBarLightContent = true;
    // 1 is the platform's light-content style, 0 the default one.
    return gStatusBarLightContent ? 1 : 0;
}

void DurozAppController::ResetStatusBarStateForTesting()
{
    gStatusBarHidden = true;
    // PrefersStatusBarHidden writes this too, so it is reset along with the flag; 0 fits a hidden
    // bar.
    GetKeyboardHost().statusBarHeight = 0.0f;
    gStatusBarLightContent = false;
}
