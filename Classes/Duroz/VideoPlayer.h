// Plays a movie file into a view or into a GL texture. In texture mode a reader decodes the video
// track alongside playback, and each CurFrameTexture (once per rendered frame) answers the GL
// texture of the frame that belongs to the player's time. The delegate hears when the player is
// ready and when playback reached the end. Main thread, with the main display's GL context current.
#pragma once

#include "Classes/Duroz/CMVideoSampling.h"
#include "Platform/Views/View.h"
#include "Runtime/Core/Utility/CoreString.h"

class AssetPlayer;
class VideoFrameReader;
struct Notification;
struct VideoFrame;

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() {}
    virtual void OnPlayerReady() = 0;
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
};

// The view a player shows in; the player is not owned.
class VideoPlayerView : public View
{
public:
    explicit VideoPlayerView(const ViewRect& frame)
        : View(frame) {}
    ~VideoPlayerView() override { SetPlayer(nullptr); }
    AssetPlayer* GetPlayer() const { return m_Player; }
    void SetPlayer(AssetPlayer* player) { m_Player = player; }

private:
    AssetPlayer* m_Player = nullptr;
};

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Only file URLs ("file://") decode into textures.
    static bool CanPlayToTexture(const char* url);

    // Loads the asset on the next run-loop turn; false when no asset can be made from the URL.
    bool LoadVideo(const char* url);
    bool PlayToView(VideoPlayerView* view) { return Play(view); }
    bool PlayToTexture() { return Play(nullptr); }
    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind() { SeekToTimestamp(0.0); }
    // Whole seconds (the fraction is dropped).
    void SeekTo(float seconds);
    void SeekToTimestamp(double seconds);
    // 0 before PlayToTexture and once the track has no frame for the player's time.
    unsigned CurFrameTexture();
    bool SetAudioVolume(float volume);

    bool ReadyToPlay() const { return m_PlayerReady; }
    int VideoWidth() const { return m_VideoSize[0]; }
    int VideoHeight() const { return m_VideoSize[1]; }
    double Duration() const { return m_Duration; }
    float DurationSeconds() const { return m_DurationValid ? float(m_Duration) : 0.0f; }
    double CurFrameTimestamp() const { return m_CurFrameTimestamp; }
    double LastFrameTimestamp() const { return m_LastFrameTimestamp; }
    AssetPlayer* GetPlayer() const { return m_Player; }
    void UnloadPlayer();

    VideoPlayerDelegate* GetDelegate() const { return m_Delegate; }
    void SetDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }

    // Prints "[%s]Error: %s\n" with the category and the text.
    static void ReportErrorWithString(const char* text, const char* category);

private:
    static void PrepareAssetTask(void* self);
    static void PlayerItemDidReachEnd(const Notification& notification, void* self);
    static void AudioRouteChanged(const Notification& notification, void* self);
    void PrepareAsset();
    void ObserveItemStatus(double duration, int width, int height);
    void ObserveCurrentItem();
    void UpdateReadiness();
    bool Play(VideoPlayerView* view);
    void PrepareReader();
    void CleanupCVTextureCache();
    void CleanupAssetReader();
    void CleanupPlayer();
    void ResetTimes();

    VideoPlayerDelegate* m_Delegate; // not owned
    core::string m_URL;
    AssetPlayer* m_Player;
    VideoFrameReader* m_Reader;
    VideoFrame* m_SampleBuffer;
    CMVideoSampling m_VideoSampling;
    double m_Duration;
    double m_CurTime;
    double m_CurFrameTimestamp;
    double m_LastFrameTimestamp;
    int m_VideoSize[2];
    int m_LoadTask;
    int m_EndObserver;
    int m_RouteObserver;
    bool m_DurationValid;
    bool m_PlayerReady;
    bool m_AssetReady;
    bool m_ItemReady;
    // Set by this player's route-change handler; cleared once the player was restarted for it.
    bool m_AudioRouteChanged;
};
