/*
 * Loads a movie on the main run loop and plays it through a view or, for local files, frame by
 * frame into a texture. LoadVideo only posts a task; that task reads the asset, creates the player
 * or gives it a new item, and marks it ready, after which the delegate is told and Play can
 * succeed. Without a view, Play opens a reader, and CurFrameTexture pulls frames from it to keep
 * up with the player's clock. UnloadPlayer cancels a waiting load and releases the player, the
 * reader and the texture.
 */
#include "Classes/Duroz/VideoPlayer.h"

#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Media/AssetPlayer.h"
#include "Platform/Media/MovieAsset.h"
#include "Platform/Media/MoviePlayer.h"
#include "Platform/Media/VideoFrameReader.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace videoplayer_detail
{
bool IsFileURL(const core::string& url)
{
    // Seven is the length of the prefix; PrepareAsset and PrepareReader skip the same seven
    // characters to get the file path.
    return url.compare(0, 7, "file://") == 0;
}
}

using videoplayer_detail::IsFileURL;

VideoPlayer::VideoPlayer()
    : m_Delegate(nullptr)
    , m_Player(nullptr)
    , m_Reader(nullptr)
    , m_SampleBuffer(nullptr)
    , m_VideoSampling{nullptr, nullptr, {0, 0}}
    , m_VideoSize{0, 0}
    , m_LoadTask(0)
    , m_EndObserver(0)
    , m_RouteObserver(0)
    , m_DurationValid(false)
    , m_PlayerReady(false)
    , m_AssetReady(false)
    , m_ItemReady(false)
    , m_AudioRouteChanged(false)
{
    ResetTimes();
}

VideoPlayer::~VideoPlayer()
{
    UnloadPlayer();
}

void VideoPlayer::ResetTimes()
{
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = 0.0;
    m_DurationValid = false;
}

bool VideoPlayer::CanPlayToTexture(const char* url)
{
    return url != nullptr && IsFileURL(url);
}

void VideoPlayer::ReportErrorWithString(const char* text, const char* category)
{
    PrintToConsole("[%s]Error: %s\n", category, text);
}

bool VideoPlayer::LoadVideo(const char* url)
{
    if (url == nullptr || *url == '\0')
        return false;
    m_URL = url;
    // A newer URL replaces a load whose task has not run yet, so two calls in a row prepare only
    // the second one.
    if (m_LoadTask != 0)
        RunLoop::Main().CancelTimer(m_LoadTask);
    m_LoadTask = RunLoop::Main().Post(&VideoPlayer::PrepareAssetTask, this);
    return true;
}

void VideoPlayer::PrepareAssetTask(void* self)
{
    VideoPlayer* player = static_cast<VideoPlayer*>(self);
    // Cleared before the work starts, since the delegate may call LoadVideo from inside
    // PrepareAsset; clearing it afterwards would lose the id of the task posted there.
    player->m_LoadTask = 0;
    player->PrepareAsset();
}

void VideoPlayer::PrepareAsset()
{
    const MovieAssetInfo info = ReadMovieAssetInfo(IsFileURL(m_URL) ? m_URL.c_str() + 7 : m_URL.c_str());
    if (!info.readable)
    {
        ReportErrorWithString(info.error.c_str(), "prepareAsset");
        return;
    }
    // The observers are added once per player object. Replacing the item keeps that object, so
    // they stay valid for later movies.
    if (m_Player == nullptr)
    {
        m_Player = DUROZ_NEW(AssetPlayer, kMemDefault)(info.durationSeconds);
        m_EndObserver = NotificationCenter::Default().AddObserver(kPlayerItemDidPlayToEndTimeNotification, m_Player, &VideoPlayer::PlayerItemDidReachEnd, this);
        m_RouteObserver = NotificationCenter::Default().AddObserver(kAudioSessionRouteChangeNotification, nullptr, &VideoPlayer::AudioRouteChanged, this);
    }
    else
        m_Player->ReplaceCurrentItem(info.durationSeconds);
    // The new item's status and the player's current item, as their observations report them.
    ObserveItemStatus(info.durationSeconds, info.videoWidth, info.videoHeight);
    ObserveCurrentItem();
}

void VideoPlayer::ObserveItemStatus(double duration, int width, int height)
{
    if (width > 0 && height > 0)
    {
        m_VideoSize[0] = width;
        m_VideoSize[1] = height;
    }
    m_Duration = duration;
    m_DurationValid = duration > 0.0;
    m_AssetReady = true;
    UpdateReadiness();
}

void VideoPlayer::ObserveCurrentItem()
{
    m_ItemReady = true;
    UpdateReadiness();
}

void VideoPlayer::UpdateReadiness()
{
    // On a first load the item status arrives with the other flag still unset and stops here; the
    // current item then completes the pair and the delegate is told.
    if (!m_ItemReady || !m_AssetReady)
        return;
    m_PlayerReady = true;
    if (m_Delegate != nullptr)
        m_Delegate->OnPlayerReady();
}

void VideoPlayer::PlayerItemDidReachEnd(const Notification&, void* self)
{
    VideoPlayer* player = static_cast<VideoPlayer*>(self);
    if (player->m_Delegate != nullptr)
        player->m_Delegate->OnPlayerDidFinishPlayingVideo();
}

void VideoPlayer::AudioRouteChanged(const Notification&, void* self)
{
    static_cast<VideoPlayer*>(self)->m_AudioRouteChanged = true;
}

bool VideoPlayer::Play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    // A view gets the player itself, while texture playback needs the reader. For a URL that is
    // not a local file no reader is made, yet Play still starts and returns true, and
    // CurFrameTexture answers 0.
    if (view != nullptr)
        view->SetPlayer(m_Player);
    else
        PrepareReader();
    m_CurFrameTimestamp = m_LastFrameTimestamp = 0.0;
    m_Player->Play();
    return true;
}

bool VideoPlayer::IsPlaying() const
{
    return m_PlayerReady && m_Player->GetRate() != 0.0f;
}

void VideoPlayer::Pause()
{
    if (m_PlayerReady && m_Player->GetRate() != 0.0f)
        m_Player->Pause();
}

void VideoPlayer::Resume()
{
    if (m_PlayerReady && m_Player->GetRate() == 0.0f)
        m_Player->Play();
}

void VideoPlayer::SeekTo(float seconds)
{
    // Whole seconds only: the fraction is cut off, so 2.9 seeks to 2. SeekToTimestamp keeps
    // fractions.
    SeekToTimestamp(double(int64_t(seconds)));
}

void VideoPlayer::SeekToTimestamp(double seconds)
{
    if (m_Player != nullptr)
        m_Player->Seek(seconds);
    // With both timestamps equal, CurFrameTexture samples nothing new until it has read a frame
    // stamped later than this position.
    m_CurFrameTimestamp = m_LastFrameTimestamp = seconds;
}

bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    m_Player->SetAudioMixVolume(volume);
    return true;
}

unsigned VideoPlayer::CurFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    // The fallback answer: a call that finds no new frame returns the texture sampled before.
    unsigned result = GetSampledVideoTexture(&m_VideoSampling);
    const double time = m_Player != nullptr ? m_Player->GetCurrentTime() : 0.0;
    if (m_AudioRouteChanged && m_Player != nullptr && m_Player->GetRate() == 0.0f)
    {
        m_Player->SetRate(1.0f);
        m_AudioRouteChanged = false;
    }
    // While the clock stands still, as in a pause, no frames are read.
    if (time != m_CurTime && m_Reader->GetStatus() == VideoFrameReader::kReading)
    {
        m_CurTime = time;
        // Reads on until the newest frame lies past the clock, dropping those in between. With
        // frames at 0, 0.04 and 0.08 and the clock at 0.05, it stops at 0.08, and a call at 0.06
        // reads nothing.
        while (m_Reader->GetStatus() == VideoFrameReader::kReading && m_CurFrameTimestamp <= m_CurTime)
        {
            DUROZ_DELETE(m_SampleBuffer, kMemDefault);
            m_SampleBuffer = m_Reader->CopyNextFrame();
            if (m_SampleBuffer == nullptr)
            {
                CleanupCVTextureCache();
                return 0;
            }
            m_CurFrameTimestamp = m_SampleBuffer->presentationTime;
        }
    }
    // The strict comparison has each frame sampled once; afterwards both timestamps are equal
    // until a later frame is read.
    if (m_LastFrameTimestamp < m_CurFrameTimestamp && m_SampleBuffer != nullptr)
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        result = SampleVideoFrame(&m_VideoSampling, m_SampleBuffer, m_VideoSize[0], m_VideoSize[1]);
    }
    return result;
}

void VideoPlayer::PrepareReader()
{
    CleanupAssetReader();
    if (!IsFileURL(m_URL))
    {
        ReportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return;
    }
    m_Reader = DUROZ_NEW(VideoFrameReader, kMemDefault)();
    if (!m_Reader->Open(m_URL.c_str() + 7))
    {
        ReportErrorWithString(m_Reader->GetError().c_str(), "prepareReader");
        CleanupAssetReader();
        return;
    }
    // Reading begins at 0, which matches the timestamps that Play sets to 0 after this returns.
    m_Reader->SetTimeRange(0.0, m_Duration);
    if (!m_Reader->HasVideoTrack())
    {
        ReportErrorWithString("canAddOutput returned false", "prepareReader");
        return;
    }
    if (m_Reader->StartReading())
    {
        // The old texture state is replaced only once the new reader is running.
        CleanupCVTextureCache();
        InitVideoSampling(&m_VideoSampling);
    }
    else
        ReportErrorWithString(m_Reader->GetError().c_str(), "prepareReader");
}

void VideoPlayer::CleanupCVTextureCache()
{
    DUROZ_DELETE(m_SampleBuffer, kMemDefault);
    // Cleared because this runs again from PrepareReader and UnloadPlayer, which must not delete
    // the same frame twice.
    m_SampleBuffer = nullptr;
    ReleaseVideoSampling(&m_VideoSampling);
}

void VideoPlayer::CleanupAssetReader()
{
    if (m_Reader != nullptr)
        m_Reader->CancelReading();
    DUROZ_DELETE(m_Reader, kMemDefault);
    m_Reader = nullptr;
}

void VideoPlayer::CleanupPlayer()
{
    // Both observers carry a raw pointer to this object, and the end observer is also tied to the
    // player, so they are removed before the player is deleted.
    if (m_RouteObserver != 0)
        NotificationCenter::Default().RemoveObserver(m_RouteObserver);
    m_RouteObserver = 0;
    if (m_Player != nullptr)
        m_Player->Pause();
    if (m_EndObserver != 0)
        NotificationCenter::Default().RemoveObserver(m_EndObserver);
    m_EndObserver = 0;
    DUROZ_DELETE(m_Player, kMemDefault);
    m_Player = nullptr;
}

// The URL and the delegate are kept, so LoadVideo can follow on the same object.
void VideoPlayer::UnloadPlayer()
{
    // The posted task holds a raw pointer to this object and must not run after the destructor.
    if (m_LoadTask != 0)
        RunLoop::Main().CancelTimer(m_LoadTask);
    m_LoadTask = 0;
    CleanupCVTextureCache();
    CleanupAssetReader();
    CleanupPlayer();
    m_VideoSize[0] = m_VideoSize[1] = 0;
    ResetTimes();
    // Must be cleared along with the player: Play, IsPlaying, Pause, Resume and SetAudioVolume
    // check m_PlayerReady and then use m_Player without a null test.
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
    m_AudioRouteChanged = false;
}
