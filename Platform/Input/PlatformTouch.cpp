#include "Platform/Input/PlatformTouch.h"
#include <algorithm>
#include "Runtime/Core/Utility/TimeSinceStartup.h"

Vector2f PlatformTouch::LocationInView(const PlatformView* in) const
{
    if (in == nullptr)
        return location;
    return Vector2f(location.x - in->x, location.y - in->y);
}

Vector2f PlatformTouch::PreviousLocationInView(const PlatformView* in) const
{
    if (in == nullptr)
        return previousLocation;
    return Vector2f(previousLocation.x - in->x, previousLocation.y - in->y);
}

bool PlatformTouchSet::Contains(const PlatformTouch* touch) const
{
    for (int i = 0; i < count; i++)
    {
        if (touches[i] == touch)
            return true;
    }
    return false;
}

TouchScript::TouchScript(TouchEventCallback callback)
    : m_Callback(callback)
{
}

TouchScript::~TouchScript() = default;

PlatformTouch* TouchScript::Begin(PlatformView* view, float x, float y, int tapCount)
{
    m_Touches.emplace_back();
    PlatformTouch* touch = &m_Touches.back();
    touch->view = view;
    touch->location = Vector2f(x, y);
    touch->previousLocation = touch->location;
    touch->tapCount = tapCount;
    m_Live.push_back(touch);
    Change(touch, kPlatformTouchBegan);
    return touch;
}

void TouchScript::Move(PlatformTouch* touch, float x, float y)
{
    touch->location = Vector2f(x, y);
    Change(touch, kPlatformTouchMoved);
}

void TouchScript::End(PlatformTouch* touch)
{
    Change(touch, kPlatformTouchEnded);
}

void TouchScript::Cancel(PlatformTouch* touch)
{
    Change(touch, kPlatformTouchCancelled);
}

void TouchScript::Change(PlatformTouch* touch, int phase)
{
    touch->timestamp = GetTimeSinceStartup();
    for (Pending& pending : m_Pending)
    {
        if (pending.touch != touch)
            continue;
        if (pending.phase == kPlatformTouchBegan)
        {
            // A begin is delivered where the finger now is; an end follows it in the same
            // delivery, after the began callback.
            if (phase == kPlatformTouchMoved)
            {
                touch->previousLocation = touch->location;
                return;
            }
            continue;
        }
        // An end or cancel replaces a pending move; nothing follows an end.
        if (pending.phase == kPlatformTouchMoved)
            pending.phase = phase;
        return;
    }
    m_Pending.push_back(Pending{ touch, phase });
}

void TouchScript::Deliver()
{
    std::vector<Pending, stl_allocator<Pending, kMemInput>> pending;
    pending.swap(m_Pending);
    TouchList group;
    for (int phase = kPlatformTouchBegan; phase <= kPlatformTouchCancelled; phase++)
    {
        group.clear();
        for (const Pending& change : pending)
        {
            if (change.phase == phase)
                group.push_back(change.touch);
        }
        if (group.empty())
            continue;
        for (PlatformTouch* touch : group)
            touch->phase = phase;
        const PlatformTouchSet touches = { group.data(), (int)group.size() };
        const PlatformTouchSet all = { m_Live.data(), (int)m_Live.size() };
        if (m_Callback != nullptr)
            m_Callback(touches, all);
        for (PlatformTouch* touch : group)
            touch->previousLocation = touch->location;
    }
    m_Live.erase(std::remove_if(m_Live.begin(), m_Live.end(),
                                [](const PlatformTouch* touch) { return touch->phase == kPlatformTouchEnded || touch->phase == kPlatformTouchCancelled; }),
                 m_Live.end());
}

void TouchScript::DropFromAllTouches(PlatformTouch* touch)
{
    m_Live.erase(std::remove(m_Live.begin(), m_Live.end(), touch), m_Live.end());
}

namespace
{
    bool gGeneratingOrientation = false;
    int gDeviceOrientation = 1;
}

bool IsGeneratingDeviceOrientationNotifications()
{
    return gGeneratingOrientation;
}

void BeginGeneratingDeviceOrientationNotifications()
{
    gGeneratingOrientation = true;
}

void EndGeneratingDeviceOrientationNotifications()
{
    gGeneratingOrientation = false;
}

int GetPlatformDeviceOrientation()
{
    return gGeneratingOrientation ? gDeviceOrientation : 0;
}

void SetPlatformDeviceOrientation(int orientation)
{
    gDeviceOrientation = orientation;
}
