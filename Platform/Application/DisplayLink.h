// The display's refresh as a run-loop source: 60 refreshes a second, and a link's callback runs
// on every frameInterval-th refresh after it was added to a run loop. There is no screen here:
// the refresh is a repeating timer of the run loop, or, under test, the test's own calls.
#pragma once

class RunLoop;

class DisplayLink
{
public:
    using Callback = void (*)(void* userData);
    enum
    {
        kRefreshRate = 60
    };

    DisplayLink(Callback callback, void* userData);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Values below 1 are taken as 1.
    void SetFrameInterval(int interval);
    int GetFrameInterval() const { return m_FrameInterval; }
    // Starts the link on the loop; a second call does nothing.
    void AddToRunLoop(RunLoop& loop);
    // Stops it for good.
    void Invalidate();
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }
    bool IsRunning() const { return m_Loop != nullptr; }
    // GetTimeSinceStartup at the last refresh that ran the callback.
    double GetTimestamp() const { return m_Timestamp; }

    // Test control: while manual, refreshes happen only through Refresh (FakeClock::Refresh).
    static void SetManualRefresh(bool manual);
    static bool IsManualRefresh();
    // One refresh of every running link, in the order they were added.
    static void Refresh();

private:
    static void TimerFired(void* self);
    void OnRefresh();
    void StartTimer();
    void StopTimer();

    Callback m_Callback;
    void* m_UserData;
    int m_FrameInterval;
    bool m_Paused;
    RunLoop* m_Loop;
    int m_TimerId;
    unsigned m_Refreshes;
    double m_Timestamp;
};
