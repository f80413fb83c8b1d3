#include "Classes/Duroz/MoviePlayerContext.h"

#include <cstring>
#include "Classes/Duroz/DisplayManager.h"
#include "Classes/Duroz/WebViewController.h"
#include "Classes/DurozAppController.h"
#include "Classes/PlayerLaunch.h"
#include "Classes/ShellHooks.h"
#include "Classes/UI/DurozView.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Application/StatusBar.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Platform/Media/MoviePlayer.h"
#include "Platform/Views/Window.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/Player/PlayerState.h"

namespace moviecontext_detail
{
bool gPlaying = false;
MoviePlayerContext* gCurrent = nullptr;

struct ControlModeRow
{
    int controlStyle;
    bool cancelOnTouch;
};
const ControlModeRow kControlModes[] = {{2, false}, {1, false}, {0, true}, {0, false}};

DurozView* MovieMainEngineView()
{
    if (!DisplayManager::Exists() || DisplayManager::Instance().MainDisplay() == nullptr)
        return nullptr;
    return dynamic_cast<DurozView*>(DisplayManager::Instance().MainDisplay()->view);
}
} // namespace moviecontext_detail

using namespace moviecontext_detail;

DurozVideoViewController::DurozVideoViewController(const char* contentURL)
    : m_PlayerView(ViewRect{0, 0, 0, 0})
    , m_Player(DUROZ_NEW(MoviePlayer, kMemDefault)(contentURL))
{
    SetView(&m_PlayerView);
}

DurozVideoViewController::~DurozVideoViewController()
{
    DUROZ_DELETE(m_Player, kMemDefault);
}

bool DurozVideoViewController::ShouldAutorotate()
{
    return DurozAppController::ShouldAutorotate();
}

int DurozVideoViewController::SupportedInterfaceOrientations()
{
    return DurozAppController::SupportedInterfaceOrientations();
}

bool DurozVideoViewController::ShouldAutorotateToInterfaceOrientation(int orientation)
{
    return DurozAppController::ShouldAutorotateToInterfaceOrientation(orientation);
}

void DurozVideoViewController::WillRotateToInterfaceOrientation(int orientation, double)
{
    if (DurozView* view = MovieMainEngineView())
        view->WillRotateTo(EngineOrientationFromInterface(orientation));
}

void DurozVideoViewController::DidRotateFromInterfaceOrientation(int)
{
    ViewController* root = ViewController::GetRootViewController();
    if (root != nullptr && root->GetView() != nullptr)
    {
        root->GetView()->SetNeedsLayout();
        root->GetView()->LayoutIfNeeded();
    }
    if (DurozView* view = MovieMainEngineView())
        view->DidRotate();
}

void DurozVideoViewController::ViewDidDisappear()
{
    SetPlayerPaused(false);
}

CancelMovieView::CancelMovieView(const ViewRect& frame, MoviePlayerContext* context)
    : View(frame)
    , m_Context(context)
    , m_MovieStartTime(float(GetTimeSinceStartup()))
    , m_Background{0, 0, 0, 0}
{
}

void CancelMovieView::TouchesEnded()
{
    RemoveFromSuperview();
    m_Context->Stop();
}

bool MoviePlayerContext::IsPlaying()
{
    return gPlaying;
}

MoviePlayerContext* MoviePlayerContext::CurrentPlayingContext()
{
    return gCurrent;
}

MoviePlayerContext::MoviePlayerContext()
    : m_MoviePlayer(nullptr)
    , m_MovieController(nullptr)
    , m_AuxView(nullptr)
    , m_MovieControlMode(2)
    , m_BackgroundColor{0, 0, 0, 1}
    , m_ScalingMode(1)
    , m_CancelOnTouch(false)
    , m_StartTimer(0)
    , m_Observers{0, 0, 0}
{
}

MoviePlayerContext::~MoviePlayerContext()
{
    if (m_StartTimer != 0)
        RunLoop::Main().CancelTimer(m_StartTimer);
    if (m_MovieController != nullptr)
        Finish();
    if (gCurrent == this)
        gCurrent = nullptr;
}

void MoviePlayerContext::InitAndPlay(const char* url, const float backgroundColor[4], int controlStyle, int scalingMode, bool cancelOnTouch)
{
    gPlaying = true;
    gCurrent = this;
    SetPlayerPauseState(kPlayerPausedOrQuitting);
    m_MovieController = nullptr;
    m_MoviePlayer = nullptr;
    m_AuxView = nullptr;
    memcpy(m_BackgroundColor, backgroundColor, sizeof(m_BackgroundColor));
    m_MovieControlMode = controlStyle;
    m_ScalingMode = scalingMode;
    m_CancelOnTouch = cancelOnTouch;
    m_URL = url != nullptr ? url : "";
    m_StartTimer = RunLoop::Main().AddTimer(0.0, &MoviePlayerContext::ActuallyStartTheMovie, this);
}

void MoviePlayerContext::ActuallyStartTheMovie(void* self)
{
    MoviePlayerContext& context = *static_cast<MoviePlayerContext*>(self);
    context.m_StartTimer = 0;
    ViewController* root = ViewController::GetRootViewController();
    // Without a root controller nothing can be presented: the movie ends and the player resumes.
    if (root == nullptr)
    {
        context.Finish();
        SetPlayerPaused(false);
        return;
    }
    context.m_MovieController = DUROZ_NEW(DurozVideoViewController, kMemDefault)(context.m_URL.c_str());
    context.m_MoviePlayer = context.m_MovieController->GetMoviePlayer();
    MoviePlayer& player = *context.m_MoviePlayer;
    player.SetBackgroundColor(context.m_BackgroundColor[0], context.m_BackgroundColor[1], context.m_BackgroundColor[2],
                              context.m_BackgroundColor[3]);
    player.SetControlStyle(context.m_MovieControlMode);
    player.SetScalingMode(context.m_ScalingMode);
    NotificationCenter& center = NotificationCenter::Default();
    context.m_Observers[0] = center.AddObserver(kMoviePlayerPlaybackDidFinishNotification, &player, &MoviePlayBackDidFinish, self);
    context.m_Observers[1] = center.AddObserver(kMoviePlayerDidExitFullscreenNotification, &player, &MoviePlayBackDidFinish, self);
    context.m_Observers[2] = center.AddObserver(kAudioSessionRouteChangeNotification, nullptr, &AudioRouteChanged, self);
    root->PresentModalViewController(context.m_MovieController, true);
    player.Play();
    if (context.m_CancelOnTouch)
    {
        Window* window = WebViewController::GetKeyWindow();
        const ViewRect frame = window != nullptr ? window->GetFrame() : ViewRect{0, 0, 0, 0};
        context.m_AuxView = DUROZ_NEW(CancelMovieView, kMemDefault)(frame, &context);
        if (window != nullptr)
            window->AddSubview(context.m_AuxView);
    }
}

void MoviePlayerContext::MoviePlayBackDidFinish(const Notification&, void* self)
{
    static_cast<MoviePlayerContext*>(self)->Finish();
    bool hidden = false;
    Bundle::Main().GetInfoBool("UIStatusBarHidden", hidden);
    SetStatusBarHidden(hidden, false);
}

void MoviePlayerContext::AudioRouteChanged(const Notification&, void* self)
{
    MoviePlayerContext& context = *static_cast<MoviePlayerContext*>(self);
    if (context.m_MoviePlayer != nullptr)
        context.m_MoviePlayer->Play();
}

void MoviePlayerContext::RemoveObservers()
{
    for (int& observer : m_Observers)
    {
        if (observer != 0)
            NotificationCenter::Default().RemoveObserver(observer);
        observer = 0;
    }
}

void MoviePlayerContext::Finish()
{
    if (gCurrent == this)
        gCurrent = nullptr;
    if (m_StartTimer != 0)
    {
        RunLoop::Main().CancelTimer(m_StartTimer);
        m_StartTimer = 0;
    }
    if (m_AuxView != nullptr)
    {
        m_AuxView->RemoveFromSuperview();
        DUROZ_DELETE(m_AuxView, kMemDefault);
        m_AuxView = nullptr;
    }
    if (m_MoviePlayer != nullptr)
    {
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
    }
    RemoveObservers();
    if (m_MovieController != nullptr)
    {
        DurozVideoViewController* controller = m_MovieController;
        m_MovieController = nullptr;
        m_MoviePlayer = nullptr;
        if (ViewController* presenting = controller->GetPresentingViewController())
            presenting->DismissModalViewController(true);
        controller->ViewDidDisappear();
        DUROZ_DELETE(controller, kMemDefault);
    }
    gPlaying = false;
}

core::string MovieURLFromText(const char* text, bool isURL)
{
    if (isURL)
        return text;
    core::string path = Bundle::Main().GetBundlePath();
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const char* component = text;
    while (*component == '/')
        ++component;
    return "file://" + path + "/" + component;
}

unsigned char MovieColorByte(float component)
{
    const float clamped = component < 0.0f ? 0.0f : (component > 1.0f ? 1.0f : component);
    return (unsigned char)(clamped * 255.0f + 0.5f);
}

void StartFullScreenMovie(const char* text, const unsigned char color[4], int controlMode, int scalingMode, bool isURL)
{
    if (MoviePlayerContext::IsPlaying() || text == nullptr || text[0] == '\0')
        return;
    core::string location = text;
    if (!isURL && text[0] != '/')
        location = "Data/Raw/" + location;
    const core::string url = MovieURLFromText(location.c_str(), isURL);
    const float background[4] = {color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, color[3] / 255.0f};
    if (KeyboardIsActive())
        KeyboardHide();
    // Modes outside the tables act as the defaults: full-screen controls, aspect fit.
    const ControlModeRow& mode = kControlModes[controlMode >= 0 && controlMode <= 3 ? controlMode : 0];
    const int scaling = scalingMode >= 0 && scalingMode <= 3 ? scalingMode : 1;
    // Finished movies keep their context, as the platform's object outlives its playback.
    static MoviePlayerContext* context = nullptr;
    if (context == nullptr)
        context = DUROZ_NEW(MoviePlayerContext, kMemDefault)();
    context->InitAndPlay(url.c_str(), background, mode.controlStyle, scaling, mode.cancelOnTouch);
}

bool PlayFullScreenMovie(const char* text, const unsigned char color[4], int controlMode, int scalingMode)
{
    const bool isURL = text != nullptr && strstr(text, "://") != nullptr;
    StartFullScreenMovie(text, color, controlMode, scalingMode, isURL);
    return true;
}

void StopCurrentMovie()
{
    if (MoviePlayerContext* context = MoviePlayerContext::CurrentPlayingContext())
        context->Stop();
}

void InstallMovieShellHooks()
{
    GetShellHooks().stopCurrentMovie = &StopCurrentMovie;
}
