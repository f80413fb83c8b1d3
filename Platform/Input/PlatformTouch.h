// The platform's touches, views and touch events, as a deterministic layer of our own: a test
// (or a window layer) scripts fingers with TouchScript, and Deliver hands the changes to the
// main view's touch callback the way the platform groups them (began, moved, ended, cancelled).
#pragma once

#include <cstdint>
#include <deque>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Math/Vector2f.h"

// A view as touches see it: its frame in window points (origin top left).
struct PlatformView
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool multipleTouchEnabled = false;
    int contentOrientation = 1; // 1 portrait, 2 upside down, 3 landscape left, 4 landscape right
};

enum PlatformTouchPhase
{
    kPlatformTouchBegan = 0,
    kPlatformTouchMoved = 1,
    kPlatformTouchStationary = 2,
    kPlatformTouchEnded = 3,
    kPlatformTouchCancelled = 4
};

struct PlatformTouch
{
    PlatformView* view = nullptr;
    int phase = kPlatformTouchBegan;
    Vector2f location;         // window points
    Vector2f previousLocation; // window points, at the previous event
    int tapCount = 1;
    double timestamp = 0.0; // seconds since start-up

    Vector2f LocationInView(const PlatformView* in) const;
    Vector2f PreviousLocationInView(const PlatformView* in) const;
};

// A borrowed list of touches, valid for the duration of one callback.
struct PlatformTouchSet
{
    PlatformTouch* const* touches;
    int count;

    bool Contains(const PlatformTouch* touch) const;
};

using TouchEventCallback = void (*)(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches);

// Test control: scripted fingers. Touches stay alive as long as the script, so slots that still
// point at them never dangle. Timestamps come from GetTimeSinceStartup at each change.
class TouchScript
{
public:
    explicit TouchScript(TouchEventCallback callback);
    ~TouchScript();
    TouchScript(const TouchScript&) = delete;
    TouchScript& operator=(const TouchScript&) = delete;

    // Positions are in window points.
    PlatformTouch* Begin(PlatformView* view, float x, float y, int tapCount = 1);
    void Move(PlatformTouch* touch, float x, float y);
    void End(PlatformTouch* touch);
    void Cancel(PlatformTouch* touch);
    // One callback per phase with changes, in the order began, moved, ended, cancelled; each sees
    // every live touch as allTouches. Ended and cancelled touches leave allTouches afterwards.
    void Deliver();
    // The platform forgets the touch without telling the view.
    void DropFromAllTouches(PlatformTouch* touch);

    int GetLiveCount() const { return (int)m_Live.size(); }

private:
    struct Pending
    {
        PlatformTouch* touch;
        int phase;
    };
    void Change(PlatformTouch* touch, int phase);

    using TouchList = std::vector<PlatformTouch*, stl_allocator<PlatformTouch*, kMemInput>>;
    TouchEventCallback m_Callback;
    std::deque<PlatformTouch, stl_allocator<PlatformTouch, kMemInput>> m_Touches; // stable addresses
    TouchList m_Live;
    std::vector<Pending, stl_allocator<Pending, kMemInput>> m_Pending;
};

// The device's physical orientation (0 unknown ... 6 face down) and its notification switch.
bool IsGeneratingDeviceOrientationNotifications();
void BeginGeneratingDeviceOrientationNotifications();
void EndGeneratingDeviceOrientationNotifications();
// Unknown (0) while notifications are off, as the platform reports it.
int GetPlatformDeviceOrientation();
// Test control.
void SetPlatformDeviceOrientation(int orientation);
