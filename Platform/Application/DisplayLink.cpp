/*
 * Turns a run loop's repeating timer into display refreshes and passes a share of them on to a
 * callback. Adding a link to a loop puts it in a process-wide list and, unless manual refresh is
 * on, starts its timer. The timer and Refresh both end in OnRefresh, which counts the refresh and
 * decides whether the callback runs. Switching manual refresh stops or starts the timers of the
 * listed links but leaves their counts alone.
 */
#include "Platform/Application/DisplayLink.h"
#include <algorithm>
#include <vector>
#include "Platform/Application/RunLoop.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"

namespace
{
    bool gManualRefresh = false;

    std::vector<DisplayLink*, stl_allocator<DisplayLink*, kMemSTL>>& RunningLinks()
    {
        static std::vector<DisplayLink*, stl_allocator<DisplayLink*, kMemSTL>> links;
        return links;
    }
}

DisplayLink::DisplayLink(Callback callback, void* userData)
    : m_Callback(callback)
    , m_UserData(userData)
    , m_FrameInterval(1)
    , m_Paused(false)
    , m_Loop(nullptr)
    , m_TimerId(0)
    , m_Refreshes(0)
    , m_Timestamp(0.0)
{
}

DisplayLink::~DisplayLink()
{
    // The timer and the list both hold a bare pointer to this link, so both must let go of it
    // first.
    Invalidate();
}

void DisplayLink::SetFrameInterval(int interval)
{
    m_FrameInterval = std::max(1, interval);
}

void DisplayLink::AddToRunLoop(RunLoop& loop)
{
    if (m_Loop != nullptr)
        return;
    m_Loop = &loop;
    m_Refreshes = 0;
    RunningLinks().push_back(this);
    if (!gManualRefresh)
        StartTimer();
}

void DisplayLink::Invalidate()
{
    if (m_Loop == nullptr)
        return;
    StopTimer();
    auto& links = RunningLinks();
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    // Cleared last, because StopTimer needs the loop to cancel the timer.
    m_Loop = nullptr;
}

void DisplayLink::StartTimer()
{
    // The id check keeps a link from getting a second timer.
    if (m_Loop != nullptr && m_TimerId == 0)
        m_TimerId = m_Loop->AddRepeatingTimer(1.0 / kRefreshRate, &DisplayLink::TimerFired, this);
}

void DisplayLink::StopTimer()
{
    if (m_Loop != nullptr && m_TimerId != 0)
        m_Loop->CancelTimer(m_TimerId);
    m_TimerId = 0;
}

void DisplayLink::TimerFired(void* self)
{
    static_cast<DisplayLink*>(self)->OnRefresh();
}

void DisplayLink::OnRefresh()
{
    ++m_Refreshes;
    // Paused refreshes are counted too, so a pause doesn't shift the rhythm: with interval 2 the
    // callback falls on counts 2, 4, 6.
    if (m_Paused || m_Refreshes % unsigned(m_FrameInterval) != 0)
        return;
    m_Timestamp = GetTimeSinceStartup();
    m_Callback(m_UserData);
}

void DisplayLink::SetManualRefresh(bool manual)
{
    if (manual == gManualRefresh)
        return;
    gManualRefresh = manual;
    for (DisplayLink* link : RunningLinks())
    {
        if (manual)
            link->StopTimer();
        else
            link->StartTimer();
    }
}

bool DisplayLink::IsManualRefresh()
{
    return gManualRefresh;
}

void DisplayLink::Refresh()
{
    // A callback may invalidate links, its own among them.
    const std::vector<DisplayLink*, stl_allocator<DisplayLink*, kMemSTL>> links = RunningLinks();
    for (DisplayLink* link : links)
    {
        const auto& running = RunningLinks();
        // The pointer is only compared until it is found in the current list, so a link that an
        // earlier callback removed is not called.
        if (std::find(running.begin(), running.end(), link) != running.end())
            link->OnRefresh();
    }
}
