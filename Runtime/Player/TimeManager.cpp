/*
 * Moves the game clock forward once per frame and feeds the fixed-step loop from it. Update
 * advances the dynamic holder, then StepFixedTime is called until it returns false and walks the
 * fixed holder up to the dynamic time. The active holder is a copy of whichever of the two readers
 * should see, so a change to either one shows only after it is copied again. m_ZeroTime is the
 * anchor that ties frame time to the startup clock, and SetTime moves it with each advance.
 * m_RealZeroTime stays where ResetTime put it and serves unscaled and real time.
 */
#include "Runtime/Player/TimeManager.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/Objects/FrameClockHooks.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(TimeManager)
DUROZ_IMPLEMENT_SERIALIZE(TimeManager)

namespace
{
    // Delayed calls run on this clock.
    bool FrameClockOfTimeManager(double& currentTime, int& frameCount)
    {
        TimeManager* time = GetTimeManagerPtr();
        // With no manager the outputs stay untouched and the false result tells the caller so.
        if (time == nullptr)
            return false;
        // This reads the active holder, so inside a fixed step delayed calls are timed by the
        // fixed time.
        currentTime = time->GetCurTime();
        frameCount = time->GetFrameCount();
        return true;
    }

    void InstallFrameClockQuery()
    {
        SetFrameClockQuery(FrameClockOfTimeManager);
    }

    void RemoveFrameClockQuery()
    {
        SetFrameClockQuery(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup gFrameClockRegistration(InstallFrameClockQuery, RemoveFrameClockQuery);

    const float kMinimumFixedTimestep = 0.0001f;
    const float kMaximumFixedTimestep = 10.0f;
    const float kNominalStep = 0.02f;

    // A NaN step counts as below the range: a NaN fixed step would never let the fixed loop end.
    float ClampFixedTimestep(float step)
    {
        if (!(step >= kMinimumFixedTimestep))
            return kMinimumFixedTimestep;
        return std::min(step, kMaximumFixedTimestep);
    }

    float RaiseToAtLeast(float value, float minimum)
    {
        // NaN fails the comparison and yields the minimum; std::max(value, minimum) would hand the
        // NaN back.
        return value >= minimum ? value : minimum;
    }

    bool IsTimeScaleInRange(float scale)
    {
        // NaN fails both comparisons and so counts as out of range.
        return scale >= 0.0f && scale <= 100.0f;
    }

    void ZeroHolder(TimeManager::TimeHolder& holder)
    {
        holder = TimeManager::TimeHolder{ 0.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0f };
    }

    void FinishHolderStep(TimeManager::TimeHolder& holder)
    {
        // A delta of 1e-5 or less, such as the 0 of a stopped time scale, gets an inverse of 1
        // instead of a division by zero or a huge value.
        holder.m_InvDeltaTime = holder.m_DeltaTime > 1e-5f ? 1.0f / holder.m_DeltaTime : 1.0f;
        // From 0 the weight climbs 0.2, 0.36, 0.488 towards 1, so the newest delta counts 1, 0.56,
        // 0.41 and in the end 0.2. The first delta after a restart is thus taken whole: 0.02
        // followed by 0.05 smooths to 0.02, then to about 0.037.
        holder.m_SmoothingWeight = holder.m_SmoothingWeight * 0.8f + 0.2f;
        const float newWeight = 0.2f / holder.m_SmoothingWeight;
        holder.m_SmoothDeltaTime = holder.m_DeltaTime * newWeight + (1.0f - newWeight) * holder.m_SmoothDeltaTime;
    }
}

TimeManager::TimeManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_FirstFrameAfterReset(true)
    , m_NominalStepPending(true)
    , m_FirstFixedStep(true)
    , m_FrameCount(0)
    , m_RenderedFrameCount(0)
    , m_CaptureFramerate(0)
    , m_RealtimeFollowsCapture(false)
    , m_CaptureRealtime(0.0)
    , m_ZeroTime(0.0)
    , m_RealZeroTime(0.0)
    , m_LevelLoadOffset(0.0)
    , m_UnscaledTime(0.0)
    , m_UnscaledDeltaTime(0.0)
    , m_InsideFixedStep(false)
    , m_FixedStepsThisLoop(0)
    , m_FixedTimestep(0.02f)
    , m_MaximumTimestep(0.33333334f)
    , m_TimeScale(1.0f)
{
    ZeroHolder(m_FixedTime);
    ZeroHolder(m_DynamicTime);
    ZeroHolder(m_ActiveTime);
    // ResetTime leaves these two fields of the fixed holder alone, so they must be filled here.
    m_FixedTime.m_DeltaTime = m_FixedTimestep;
    m_FixedTime.m_SmoothDeltaTime = m_FixedTimestep;
    ResetTime();
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_FixedTime.m_DeltaTime = m_FixedTimestep;
    m_FixedTime.m_SmoothDeltaTime = m_FixedTimestep;
    // The clamp keeps a stored step of 0 from being divided by, even if no consistency check ran
    // first.
    m_FixedTime.m_InvDeltaTime = 1.0f / ClampFixedTimestep(m_FixedTimestep);
}

// The GameManager part clears the slot.
void TimeManager::CheckConsistency()
{
    // The fixed step goes first because the maximum is measured against it: stored 20 and 1 become
    // 10 and 10, while the other order would leave a maximum of 20.
    m_FixedTimestep = ClampFixedTimestep(m_FixedTimestep);
    m_MaximumTimestep = RaiseToAtLeast(m_MaximumTimestep, m_FixedTimestep);
    // A stored scale the setter would refuse; NaN or a huge one would stall the fixed loop.
    if (!IsTimeScaleInRange(m_TimeScale))
        m_TimeScale = 1.0f;
}

void TimeManager::SetTime(double time)
{
    m_DynamicTime.m_LastFrameTime = m_DynamicTime.m_CurFrameTime;
    m_DynamicTime.m_CurFrameTime = time;
    m_DynamicTime.m_DeltaTime = (float)(time - m_DynamicTime.m_LastFrameTime);
    FinishHolderStep(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
    // Re-anchoring makes the next frame count only the real time from here on. After a 5 second
    // frame cut to 0.33, the other 4.67 seconds are dropped and not made up later.
    m_ZeroTime = GetTimeSinceStartup() - m_DynamicTime.m_CurFrameTime;
}

void TimeManager::SetCurTime(double time)
{
    SetTime(time);
}

// Used at scale 1. Unlike SetTime it keeps m_ZeroTime, so frame time stays exactly the clock minus
// the anchor, and the moments between two clock readings are not lost frame by frame.
void TimeManager::SetDynamicFromRealTime(double now, double elapsed)
{
    m_DynamicTime.m_LastFrameTime = m_DynamicTime.m_CurFrameTime;
    m_DynamicTime.m_CurFrameTime = now - m_ZeroTime;
    m_DynamicTime.m_DeltaTime = (float)elapsed;
    FinishHolderStep(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
}

void TimeManager::Update()
{
    m_FrameCount++;
    m_RenderedFrameCount++;
    // Capture ignores the clock: at rate 25 and scale 2 a frame adds 0.08 to game time and 0.04 to
    // the capture real time. The early return leaves the two start flags pending and the unscaled
    // time as it was.
    if (m_CaptureFramerate >= 1)
    {
        SetTime(m_DynamicTime.m_CurFrameTime + (1.0 / m_CaptureFramerate) * m_TimeScale);
        m_CaptureRealtime += 1.0 / m_CaptureFramerate;
        return;
    }
    // The counters advance but time stands still. The real time spent here is discarded by the
    // nominal step, whose SetTime moves the anchor.
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }
    if (m_NominalStepPending)
    {
        m_NominalStepPending = false;
        SetTime(m_DynamicTime.m_CurFrameTime + kNominalStep * m_TimeScale);
        // A zero weight makes the next delta replace the smoothed one, so the nominal step drops
        // out of the average. SetTime has already copied the holder, hence the second write to the
        // active one.
        m_DynamicTime.m_SmoothingWeight = 0.0f;
        m_ActiveTime.m_SmoothingWeight = 0.0f;
        return;
    }

    const double now = GetTimeSinceStartup();
    // Neither scaled nor clamped. The start frames return before this, so their real time lands in
    // the first delta computed after them.
    m_UnscaledDeltaTime = (now - m_RealZeroTime) - m_UnscaledTime;
    m_UnscaledTime = now - m_RealZeroTime;
    const double elapsed = (now - m_ZeroTime) - m_DynamicTime.m_CurFrameTime;
    // The limits apply to real seconds before scaling: at scale 2 a maximum of 0.33 allows 0.67
    // seconds of game time. The lower limit keeps time moving when the clock has not advanced.
    if (elapsed > m_MaximumTimestep)
        SetTime(m_DynamicTime.m_CurFrameTime + m_MaximumTimestep * m_TimeScale);
    else if (elapsed < 1e-5)
        SetTime(m_DynamicTime.m_CurFrameTime + 1e-5 * m_TimeScale);
    else if (std::fabs(m_TimeScale - 1.0f) < 1e-6f)
        SetDynamicFromRealTime(now, elapsed);
    else
        SetTime(m_DynamicTime.m_CurFrameTime + elapsed * m_TimeScale);
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.m_CurFrameTime + m_FixedTimestep;
    // Stored settings (a tiny step, a long maximum, a high scale) could make one frame run
    // millions of steps.
    const bool bounded = m_FixedStepsThisLoop >= kMaximumFixedStepsPerFrame;
    // The first step after a reset is due even at frame time 0 and runs at fixed time 0. With a
    // step of 0.02 and a frame time of 0.05, steps run at 0, 0.02 and 0.04, and 0.06 ends the
    // loop.
    if ((next > m_DynamicTime.m_CurFrameTime && !m_FirstFixedStep) || bounded)
    {
        if (bounded && m_FixedTime.m_CurFrameTime < m_DynamicTime.m_CurFrameTime)
        {
            m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
            m_FixedTime.m_CurFrameTime = m_DynamicTime.m_CurFrameTime;
        }
        // Only this branch restarts the count and puts readers back on frame time, so a caller has
        // to keep calling until it gets false.
        m_FixedStepsThisLoop = 0;
        m_ActiveTime = m_DynamicTime;
        m_InsideFixedStep = false;
        return false;
    }
    m_FixedStepsThisLoop++;
    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    if (!m_FirstFixedStep)
        m_FixedTime.m_CurFrameTime = next;
    m_ActiveTime = m_FixedTime;
    m_InsideFixedStep = true;
    m_FirstFixedStep = false;
    return true;
}

void TimeManager::ResetTime()
{
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    // The world is always playing in the player.
    m_DynamicTime.m_DeltaTime = 0.02f;
    m_DynamicTime.m_InvDeltaTime = 50.0f;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;

    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    // The fixed holder's delta and smoothed delta are not reset; they keep following the
    // configured step.
    m_FixedTime.m_InvDeltaTime = 1.0f / ClampFixedTimestep(m_FixedTimestep);

    m_ActiveTime = m_DynamicTime;
    m_InsideFixedStep = false;
    m_FixedStepsThisLoop = 0;
    m_FirstFrameAfterReset = true;
    m_NominalStepPending = true;
    m_FirstFixedStep = true;
    m_FrameCount = 0;
    m_RenderedFrameCount = 0;

    // Both anchors take the same clock reading; from here m_ZeroTime moves with the frames and
    // m_RealZeroTime does not.
    m_ZeroTime = m_RealZeroTime = GetTimeSinceStartup();
    m_CaptureFramerate = 0;
    m_LevelLoadOffset = 0.0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

void TimeManager::SetFixedDeltaTime(float seconds)
{
    seconds = ClampFixedTimestep(seconds);
    m_FixedTimestep = seconds;
    m_FixedTime.m_DeltaTime = seconds;
    m_FixedTime.m_SmoothDeltaTime = seconds;
    m_FixedTime.m_InvDeltaTime = 1.0f / seconds;
    // Keeps the maximum at or above the fixed step. It is only ever raised here: going to 10 and
    // back to 0.02 leaves the maximum at 10.
    m_MaximumTimestep = RaiseToAtLeast(m_MaximumTimestep, seconds);
}

void TimeManager::SetMaximumDeltaTime(float seconds)
{
    m_MaximumTimestep = RaiseToAtLeast(seconds, m_FixedTimestep);
}

void TimeManager::SetTimeScale(float scale)
{
    if (!IsTimeScaleInRange(scale))
    {
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
        return;
    }
    m_TimeScale = scale;
}

void TimeManager::NotifyLevelLoaded()
{
    // Added to the current time, this makes the level clock start at 0: a load at 12.5 stores
    // -12.5, and 12.52 then reads as 0.02. Fixed time and the frame counters run on.
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    m_FirstFrameAfterReset = true;
    m_NominalStepPending = true;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    if (m_RealtimeFollowsCapture && m_CaptureFramerate >= 1)
        return m_CaptureRealtime;
    return GetTimeSinceStartup() - m_RealZeroTime;
}

void TimeManager::SetRealtimeFollowsCaptureClock(bool follow)
{
    // Carries on from the real time read so far: the clock never runs backwards.
    if (follow && !m_RealtimeFollowsCapture)
        m_CaptureRealtime = GetTimeSinceStartup() - m_RealZeroTime;
    m_RealtimeFollowsCapture = follow;
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these calls is the order of the stored floats, and the names are the paths in
    // the type tree, so changing either changes the stored format.
    transfer.Transfer(m_FixedTimestep, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    TRANSFER(m_TimeScale);
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}


void SetTimeManager(TimeManager* manager)
{
    SetManagerPtrInContext(ManagerContext::kTimeManager, manager);
}
