// The game clock (global manager slot 7): frame time, fixed-step time, the time scale, real
// time and the frame counters, with the three stored settings.
#pragma once

#include "Runtime/Objects/GameManager.h"

class TimeManager : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    struct TimeHolder
    {
        double m_CurFrameTime;
        double m_LastFrameTime;
        float m_DeltaTime;
        float m_SmoothDeltaTime;
        float m_SmoothingWeight;
        float m_InvDeltaTime;
    };

    TimeManager(MemoryLabel label, CreationMode mode);

    // The fixed holder's smoothed and inverse delta follow the stored step.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // The fixed step within [0.0001, 10] (NaN counts as below), the maximum step at least the
    // fixed step, a time scale outside [0, 100] back to 1.
    void CheckConsistency() override;

    // Once per frame.
    virtual void Update();
    // True while another fixed step is due; the active holder is then the fixed one. One fixed
    // loop runs at most kMaximumFixedStepsPerFrame steps: beyond that, fixed time catches up with
    // the frame time and the steps left are dropped.
    bool StepFixedTime();
    static const int kMaximumFixedStepsPerFrame = 10000;
    void ResetTime();
    // The common advance of the frame time to the new time.
    void SetTime(double time);

    void SetFixedDeltaTime(float seconds);
    void SetMaximumDeltaTime(float seconds);
    // Refused outside [0, 100] with an error.
    void SetTimeScale(float scale);
    // The next Update advances by one nominal step (pause and resume).
    void RequestNominalStep() { m_NominalStepPending = true; }
    void NotifyLevelLoaded();

    // What time readers see: the frame time, or the fixed time inside a fixed step.
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    double GetTimeSinceLevelLoad() const { return GetCurTime() + m_LevelLoadOffset; }
    double GetRealtimeSinceStartup() const;
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }
    // A player run on a capture clock: the real time scripts read also advances by one capture
    // step a frame, so what they time by it (the UI's motion, taps) is the same on any machine.
    void SetRealtimeFollowsCaptureClock(bool follow);
    bool IsInsideFixedStep() const { return m_InsideFixedStep; }
    const TimeHolder& GetDynamicTimeHolder() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTimeHolder() const { return m_FixedTime; }

    float GetFixedDeltaTime() const { return m_FixedTimestep; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }

    // Places the frame time for code and tests that need a given clock (re-anchored as any set).
    void SetCurTime(double time);
    void SetFrameCount(int frameCount) { m_FrameCount = frameCount; }

private:
    void SetDynamicFromRealTime(double now, double elapsed);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_NominalStepPending;
    bool m_FirstFixedStep;
    int m_FrameCount;
    int m_RenderedFrameCount;
    int m_CaptureFramerate;
    bool m_RealtimeFollowsCapture;
    double m_CaptureRealtime;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    double m_UnscaledTime;
    double m_UnscaledDeltaTime;
    bool m_InsideFixedStep;
    int m_FixedStepsThisLoop;
    float m_FixedTimestep;
    float m_MaximumTimestep;
    float m_TimeScale;
};

// The time manager of global manager slot 7; null while there is none.
TimeManager* GetTimeManagerPtr();
// Only once one exists.
TimeManager& GetTimeManager();
// Puts the manager into its slot; a manager being destroyed leaves it.
void SetTimeManager(TimeManager* manager);
