#include "Runtime/Player/TimeManager.h"
#include <algorithm>

DUROZ_IMPLEMENT_OBJECT_CLASS(TimeManager)
DUROZ_IMPLEMENT_SERIALIZE(TimeManager)

TimeManager::TimeManager(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_CurTime(0.0)
    , m_FrameCount(0)
    , m_FixedTimestep(0.02f)
    , m_MaximumTimestep(0.33333334f)
    , m_TimeScale(1.0f)
{
}

// The GameManager part clears the slot.
void TimeManager::CheckConsistency()
{
    m_FixedTimestep = std::min(std::max(m_FixedTimestep, 0.0001f), 10.0f);
    m_MaximumTimestep = std::max(m_MaximumTimestep, m_FixedTimestep);
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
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
