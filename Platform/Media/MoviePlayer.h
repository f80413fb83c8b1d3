// The full-screen movie player: plays a movie's time line on the engine clock (nothing is drawn:
// no frames composite over the GL layer here) and posts the end of playback on the default
// notification center, from a run-loop timer. A local file plays for its duration; a file that
// cannot be read, or a remote URL (no streaming here), ends at the first tick.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

// Posted with the player as object.
extern const char* const kMoviePlayerPlaybackDidFinishNotification; // "MPMoviePlayerPlaybackDidFinishNotification"
extern const char* const kMoviePlayerDidExitFullscreenNotification; // "MPMoviePlayerDidExitFullscreenNotification"
// Posted by the audio session when the output route changes (tests post it).
extern const char* const kAudioSessionRouteChangeNotification; // "AVAudioSessionRouteChangeNotification"

class MoviePlayer
{
public:
    enum PlaybackState
    {
        kStopped = 0,
        kPlaying = 1,
        kPaused = 2
    };

    // A URL text ("file://" paths are read from disk).
    explicit MoviePlayer(const char* contentURL);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const core::string& GetContentURL() const { return m_ContentURL; }
    void SetBackgroundColor(float r, float g, float b, float a);
    const float* GetBackgroundColor() const { return m_Background; }
    void SetControlStyle(int style) { m_ControlStyle = style; }
    int GetControlStyle() const { return m_ControlStyle; }
    void SetScalingMode(int mode) { m_ScalingMode = mode; }
    int GetScalingMode() const { return m_ScalingMode; }

    void Play();
    void Pause();
    // Back to the start, no notification.
    void Stop();
    PlaybackState GetPlaybackState() const { return m_State; }
    double GetCurrentPlaybackTime() const;
    double GetDuration() const { return m_Duration; }

    // The timer's step: ends playback once the time line reached the duration.
    void Update();

private:
    static void Tick(void* self);
    void StartTimer();
    void StopTimer();

    core::string m_ContentURL;
    float m_Background[4];
    double m_Duration;
    double m_Position;  // seconds played before the current run
    double m_StartedAt; // clock time of the current run
    int m_ControlStyle;
    int m_ScalingMode;
    int m_Timer;
    PlaybackState m_State;
    bool m_Playable;
};
