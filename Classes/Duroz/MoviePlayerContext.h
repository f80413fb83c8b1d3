// Full-screen movies over the paused game: one at a time, presented by the root view controller,
// stopped by the end of playback, by leaving full screen, by a touch on the cancel view (control
// mode 2) or by the application resigning active. The player resumes when the movie's view goes.
// Main thread only.
#pragma once

#include "Platform/Views/View.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Core/Utility/CoreString.h"

class MoviePlayer;
class MoviePlayerContext;
struct Notification;

// The movie player's view controller: engine-driven rotation, resume when its view goes.
class DurozVideoViewController : public ViewController
{
public:
    explicit DurozVideoViewController(const char* contentURL);
    ~DurozVideoViewController() override;

    MoviePlayer* GetMoviePlayer() const { return m_Player; }
    bool ShouldAutorotate() override;
    int SupportedInterfaceOrientations() override;
    bool ShouldAutorotateToInterfaceOrientation(int orientation) override;
    void WillRotateToInterfaceOrientation(int orientation, double duration) override;
    void DidRotateFromInterfaceOrientation(int fromOrientation) override;
    // The player resumes (and the stored preferences are saved).
    void ViewDidDisappear();

private:
    View m_PlayerView;
    MoviePlayer* m_Player;
};

// The clear full-window view of control mode 2: a touch that ends on it stops the movie.
class CancelMovieView : public View
{
public:
    CancelMovieView(const ViewRect& frame, MoviePlayerContext* context);
    void TouchesEnded();
    float GetMovieStartTime() const { return m_MovieStartTime; }
    const float* GetBackgroundColor() const { return m_Background; }

private:
    MoviePlayerContext* m_Context;
    float m_MovieStartTime;
    float m_Background[4];
};

class MoviePlayerContext
{
public:
    static bool IsPlaying();
    static MoviePlayerContext* CurrentPlayingContext();

    MoviePlayerContext();
    // Finishes a movie still shown.
    ~MoviePlayerContext();
    MoviePlayerContext(const MoviePlayerContext&) = delete;
    MoviePlayerContext& operator=(const MoviePlayerContext&) = delete;

    // Marks the movie as playing, pauses the player and starts it on the next run-loop turn.
    void InitAndPlay(const char* url, const float backgroundColor[4], int controlStyle, int scalingMode, bool cancelOnTouch);
    void Stop() { Finish(); }
    void Finish();

    DurozVideoViewController* GetMovieController() const { return m_MovieController; }
    MoviePlayer* GetMoviePlayer() const { return m_MoviePlayer; }
    CancelMovieView* GetAuxView() const { return m_AuxView; }

private:
    static void ActuallyStartTheMovie(void* self);
    static void MoviePlayBackDidFinish(const Notification& notification, void* self);
    static void AudioRouteChanged(const Notification& notification, void* self);
    void RemoveObservers();

    MoviePlayer* m_MoviePlayer;
    DurozVideoViewController* m_MovieController;
    CancelMovieView* m_AuxView;
    int m_MovieControlMode;
    float m_BackgroundColor[4];
    int m_ScalingMode;
    bool m_CancelOnTouch;
    core::string m_URL;
    int m_StartTimer;
    int m_Observers[3];
};

// The text is a URL when it holds "://", else a path inside the application bundle.
bool PlayFullScreenMovie(const char* text, const unsigned char color[4], int controlMode, int scalingMode);
void StartFullScreenMovie(const char* text, const unsigned char color[4], int controlMode, int scalingMode, bool isURL);
// A URL text as it is; a path as the file URL of the bundle's path with the text appended.
core::string MovieURLFromText(const char* text, bool isURL);
// A scripting colour component clamped to 0..1 as a byte.
unsigned char MovieColorByte(float component);
void StopCurrentMovie();
// The shell's stopCurrentMovie hook.
void InstallMovieShellHooks();
