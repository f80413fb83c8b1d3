// The game clock (global manager slot 7): current game time and frame count, and the three
// stored settings. The frame step that advances the clock is still to come; until then the
// clock stands where it was last set.
#pragma once

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Serialization/ObjectSerialization.h"

class TimeManager : public GlobalGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    TimeManager(MemoryLabel label, CreationMode mode);

    // The fixed step within [0.0001, 10], the maximum step at least the fixed step.
    void CheckConsistency() override;

    // Seconds of game time since start.
    double GetCurTime() const { return m_CurTime; }
    int GetFrameCount() const { return m_FrameCount; }

    void SetCurTime(double time) { m_CurTime = time; }
    void SetFrameCount(int frameCount) { m_FrameCount = frameCount; }

    float GetFixedDeltaTime() const { return m_FixedTimestep; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }

private:
    double m_CurTime;
    int m_FrameCount;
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
