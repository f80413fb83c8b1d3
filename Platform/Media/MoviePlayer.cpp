#include "Platform/Media/MoviePlayer.h"

#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Media/MovieAsset.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"

const char* const kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const kMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
const char* const kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

namespace movieplayer_detail
{
const double kTickSeconds = 1.0 / 30.0;
}

MoviePlayer::MoviePlayer(const char* contentURL)
    : m_ContentURL(contentURL != nullptr ? contentURL : "")
    , m_Background{0.0f, 0.0f, 0.0f, 1.0f}
    , m_Duration(0.0)
    , m_Position(0.0)
    , m_StartedAt(0.0)
    , m_ControlStyle(2)
    , m_ScalingMode(1)
    , m_Timer(0)
    , m_State(kStopped)
    , m_Playable(false)
{
    if (m_ContentURL.compare(0, 7, "file://") == 0)
    {
        const MovieAssetInfo info = ReadMovieAssetInfo(m_ContentURL.c_str() + 7);
        m_Playable = info.readable;
        m_Duration = info.durationSeconds;
    }
}

MoviePlayer::~MoviePlayer()
{
    StopTimer();
}

void MoviePlayer::SetBackgroundColor(float r, float g, float b, float a)
{
    m_Background[0] = r;
    m_Background[1] = g;
    m_Background[2] = b;
    m_Background[3] = a;
}

void MoviePlayer::Play()
{
    if (m_State == kPlaying)
        return;
    m_StartedAt = GetTimeSinceStartup();
    m_State = kPlaying;
    StartTimer();
}

void MoviePlayer::Pause()
{
    if (m_State != kPlaying)
        return;
    m_Position = GetCurrentPlaybackTime();
    m_State = kPaused;
    StopTimer();
}

void MoviePlayer::Stop()
{
    m_State = kStopped;
    m_Position = 0.0;
    StopTimer();
}

double MoviePlayer::GetCurrentPlaybackTime() const
{
    if (m_State != kPlaying)
        return m_Position;
    const double time = m_Position + (GetTimeSinceStartup() - m_StartedAt);
    return time < m_Duration ? time : m_Duration;
}

void MoviePlayer::Update()
{
    if (m_State != kPlaying)
        return;
    if (m_Playable && GetCurrentPlaybackTime() < m_Duration)
        return;
    m_Position = m_Duration;
    m_State = kStopped;
    StopTimer();
    NotificationCenter::Default().Post(kMoviePlayerPlaybackDidFinishNotification, this, nullptr);
}

void MoviePlayer::Tick(void* self)
{
    static_cast<MoviePlayer*>(self)->Update();
}

void MoviePlayer::StartTimer()
{
    if (m_Timer == 0)
        m_Timer = RunLoop::Main().AddRepeatingTimer(movieplayer_detail::kTickSeconds, &MoviePlayer::Tick, this);
}

void MoviePlayer::StopTimer()
{
    if (m_Timer != 0)
        RunLoop::Main().CancelTimer(m_Timer);
    m_Timer = 0;
}
