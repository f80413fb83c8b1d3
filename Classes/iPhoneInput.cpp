/*
 * Keeps the platform's touches in fixed slots and gives scripts one consistent picture of them per
 * frame. Touch events write into slots stamped with the open frame, gTouchFrame. UpdateTouchFrame
 * closes that frame: it releases ends that were held back, marks quiet touches stationary and
 * advances the counter, after which the getters show the slots stamped with the frame just closed.
 * Per-view policies decide whether a touch is dropped and in which view it is measured.
 */
#include "Classes/iPhoneInput.h"
#include <algorithm>
#include <atomic>
#include <vector>
#include "Platform/Input/PlatformTouch.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
    struct TouchSlot
    {
        Touch touch;                        // the script-visible fields
        const PlatformTouch* platformTouch; // not owned; null = free
        // The touch frame that last wrote this slot; the getters show it while this equals
        // gTouchFrame - 1.
        uint32_t frame;
        float timestamp;
        // An end that arrived in the same frame as its begin, held for the next frame; 0 means
        // none is waiting.
        int pendingEndPhase;
    };

    TouchSlot gTouchSlots[kMaxTouchCount];
    // Written on the main thread only; the accelerometer handler compares it.
    std::atomic<uint32_t> gTouchFrame(1);
    PlatformView* gMainView = nullptr;

    using ViewSet = std::vector<const PlatformView*, stl_allocator<const PlatformView*, kMemInput>>;
    // Filled by SetTouchPolicyForView, which clears both lists first, so a view is in at most one
    // of them.
    ViewSet gIgnoredTouchViews;
    ViewSet gMainViewTouchViews;

    inline bool IsEndPhase(int phase)
    {
        return phase == kPlatformTouchEnded || phase == kPlatformTouchCancelled;
    }

    bool Contains(const ViewSet& set, const PlatformView* view)
    {
        return std::find(set.begin(), set.end(), view) != set.end();
    }

    void Remove(ViewSet& set, const PlatformView* view)
    {
        set.erase(std::remove(set.begin(), set.end(), view), set.end());
    }

    void ResetSlots()
    {
        // The counter restarts at 1 and the slots at frame 0, so no slot seems written in the open
        // frame. The getters then look for frame 0 as well, but skip these slots because their
        // platformTouch is null.
        gTouchFrame = 1;
        for (int i = 0; i < kMaxTouchCount; i++)
        {
            TouchSlot& slot = gTouchSlots[i];
            slot = TouchSlot();
            slot.touch.fingerId = i;
            slot.touch.phase = kPlatformTouchCancelled;
        }
    }

    // Scales view points to screen pixels and flips y to a bottom origin. On a 640 x 960 screen,
    // (80, 120) in a 320 x 480 view gives (160, 720).
    Vector2f ConvertViewPointToScreen(const Vector2f& point, const PlatformView* view)
    {
        const ScreenManager* screen = GetScreenManagerPtr();
        const float screenWidth = screen != nullptr ? (float)screen->GetWidth() : 0.0f;
        const float screenHeight = screen != nullptr ? (float)screen->GetHeight() : 0.0f;
        const float w = view != nullptr ? view->width : 0.0f;
        const float h = view != nullptr ? view->height : 0.0f;
        // A view without size has no screen position to map to.
        if (w <= 0.0f || h <= 0.0f)
            return Vector2f(0.0f, 0.0f);
        return Vector2f(point.x / w * screenWidth, (1.0f - point.y / h) * screenHeight);
    }

    // Returns the slot already following this touch, or claims a free one; null means all are
    // taken.
    TouchSlot* FindSlot(const PlatformTouch* touch)
    {
        for (TouchSlot& slot : gTouchSlots)
        {
            // A slot that already holds this touch's end, waiting or written in the open frame, is
            // passed over. A new begin with the same pointer then takes another slot instead of
            // overwriting that end.
            if (slot.platformTouch != touch || IsEndPhase(slot.pendingEndPhase))
                continue;
            if (slot.frame == gTouchFrame && IsEndPhase(slot.touch.phase))
                continue;
            return &slot;
        }
        for (TouchSlot& slot : gTouchSlots)
        {
            if (slot.platformTouch == nullptr)
            {
                slot.platformTouch = touch;
                return &slot;
            }
        }
        return nullptr;
    }

    void UpdateSlot(TouchSlot& slot, const PlatformTouch& touch)
    {
        const int phase = touch.phase;
        Touch& visible = slot.touch;
        if (phase == kPlatformTouchBegan)
        {
            // Taking the event's own time here makes the deltaTime sum below add 0 for a begin.
            slot.timestamp = (float)touch.timestamp;
            visible.deltaPosition = Vector2f(0.0f, 0.0f);
            visible.deltaTime = 0.0f;
            visible.tapCount = 0;
            visible.phase = kPlatformTouchBegan;
            slot.pendingEndPhase = 0;
        }
        else if (slot.frame < gTouchFrame)
        {
            // The first event of a touch in this frame starts its deltas at zero; later events in
            // the same frame add to them, so moves of 5 and 3 pixels show as 8.
            visible.deltaPosition = Vector2f(0.0f, 0.0f);
            visible.deltaTime = 0.0f;
            visible.tapCount = 0;
            visible.phase = phase;
            slot.pendingEndPhase = 0;
        }
        else if (IsEndPhase(phase))
        {
            // A begin stays visible for one frame.
            if (visible.phase == kPlatformTouchBegan)
                slot.pendingEndPhase = phase;
            else
                visible.phase = phase;
        }
        else if (phase == kPlatformTouchMoved && visible.phase == kPlatformTouchStationary)
        {
            // Within one frame a move outranks a stationary report, while a stationary report
            // after a move changes nothing.
            visible.phase = kPlatformTouchMoved;
        }

        // The same view must serve for the location and for the conversion, or the point would be
        // scaled by the wrong size.
        const PlatformView* view = Contains(gMainViewTouchViews, touch.view) ? gMainView : touch.view;
        const Vector2f raw = touch.LocationInView(view);
        visible.rawPosition = raw;
        visible.position = ConvertViewPointToScreen(raw, view);
        // Both ends of the step are converted before subtracting, so the delta is in screen pixels
        // with y pointing up.
        const Vector2f previous = ConvertViewPointToScreen(touch.PreviousLocationInView(view), view);
        visible.deltaPosition.x += visible.position.x - previous.x;
        visible.deltaPosition.y += visible.position.y - previous.y;
        visible.tapCount = touch.tapCount;

        // An event stamped earlier than the last one adds no time instead of a negative amount.
        visible.deltaTime += std::max(0.0f, (float)(touch.timestamp - slot.timestamp));
        slot.frame = gTouchFrame;
        slot.timestamp = std::max(0.0f, (float)touch.timestamp);
        visible.deltaTime = std::max(0.0f, visible.deltaTime);
    }
}

void SetMainTouchView(PlatformView* view)
{
    gMainView = view;
    // The sensor snapshot depends on the main view's orientation, so it is taken again when the
    // view changes.
    RefreshSensorCompensation();
}

PlatformView* GetMainTouchView()
{
    return gMainView;
}

void InitTouchState()
{
    ResetSlots();
    ClearAccelerationEvents();
}

void ResetTouchState()
{
    ResetSlots();
    ClearAccelerationEvents();
    StopDeviceOrientationNotifications();
}

void UpdateTouchesFromEvent(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches)
{
    const uint32_t frame = gTouchFrame;
    for (TouchSlot& slot : gTouchSlots)
    {
        // Ends from earlier frames give up their slots before new touches look for one; an end
        // written in the open frame keeps its slot.
        if (slot.frame < frame && IsEndPhase(slot.touch.phase))
            slot.platformTouch = nullptr;
    }

    for (int i = 0; i < touches.count; i++)
    {
        const PlatformTouch* touch = touches.touches[i];
        if (touch == nullptr || Contains(gIgnoredTouchViews, touch->view))
            continue;
        TouchSlot* slot = FindSlot(touch);
        if (slot == nullptr)
            continue; // all 16 in use
        UpdateSlot(*slot, *touch);
    }

    for (TouchSlot& slot : gTouchSlots)
    {
        if (slot.platformTouch == nullptr || IsEndPhase(slot.touch.phase) || IsEndPhase(slot.pendingEndPhase))
            continue;
        if (allTouches.Contains(slot.platformTouch))
            continue;
        // A followed touch missing from allTouches never had its end delivered. Cancelling it lets
        // a later event free the slot, which would otherwise stay taken.
        slot.touch.phase = kPlatformTouchCancelled;
        ErrorString("Stale touch detected!");
    }
}

void UpdateTouchFrame()
{
    RefreshSensorCompensation();
    const uint32_t frame = gTouchFrame;
    for (TouchSlot& slot : gTouchSlots)
    {
        // A tap that begins and ends in frame 5 is skipped here when frame 5 closes, so scripts
        // see the begin. When frame 6 closes, the held end is published and stamped 6.
        if (slot.frame >= frame || slot.platformTouch == nullptr || IsEndPhase(slot.touch.phase))
            continue;
        if (IsEndPhase(slot.pendingEndPhase))
        {
            slot.touch.phase = slot.pendingEndPhase;
            slot.pendingEndPhase = 0;
            slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
            slot.frame = frame;
        }
    }
    for (TouchSlot& slot : gTouchSlots)
    {
        // Ends published by the first pass are now stamped with this frame, so they are not turned
        // into stationary touches.
        if (slot.frame >= frame || slot.platformTouch == nullptr || IsEndPhase(slot.touch.phase))
            continue;
        slot.touch.phase = kPlatformTouchStationary;
        slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
        // Without the new stamp the getters would lose a finger that is merely resting.
        slot.frame = frame;
    }
    // Advanced before the calls below, so that the getters already show the frame just closed when
    // they run.
    gTouchFrame = frame + 1;
    SimulateMouseFromTouches();
    PollGameControllers();
}

uint32_t GetTouchFrame()
{
    // Relaxed order hands other threads the number alone; it does not make the slots readable from
    // them.
    return gTouchFrame.load(std::memory_order_relaxed);
}

int GetTouchCount()
{
    int count = 0;
    for (const TouchSlot& slot : gTouchSlots)
    {
        if (slot.platformTouch != nullptr && slot.frame == gTouchFrame - 1)
            count++;
    }
    return count;
}

const Touch* FindTouch(int index)
{
    int found = 0;
    for (const TouchSlot& slot : gTouchSlots)
    {
        if (slot.platformTouch == nullptr || slot.frame != gTouchFrame - 1)
            continue;
        // The index counts visible slots and is not the finger id: with slots 0 and 3 visible,
        // index 1 returns finger 3.
        if (found == index)
            return &slot.touch;
        found++;
    }
    return nullptr;
}

bool GetTouch(int index, Touch& touch)
{
    const Touch* found = FindTouch(index);
    if (found == nullptr)
        return false;
    touch = *found;
    return true;
}

// Ignores the frame stamp, so it includes touches that began in the open frame and those whose end
// is still held back.
int GetActiveTouchCount()
{
    int count = 0;
    for (const TouchSlot& slot : gTouchSlots)
    {
        if (slot.platformTouch != nullptr && !IsEndPhase(slot.touch.phase))
            count++;
    }
    return count;
}

void SetTouchPolicyForView(const PlatformView* view, int policy)
{
    // Clearing first keeps repeated calls from adding a view twice, and is all that happens for
    // policies other than 0 and 1.
    ClearTouchPolicyForView(view);
    if (policy == 1)
        gMainViewTouchViews.push_back(view);
    else if (policy == 0)
        gIgnoredTouchViews.push_back(view);
}

void ClearTouchPolicyForView(const PlatformView* view)
{
    // Views are matched by address, so a policy should be cleared before its view is destroyed, or
    // a new view at that address would inherit it.
    Remove(gIgnoredTouchViews, view);
    Remove(gMainViewTouchViews, view);
}

bool IsMultiTouchEnabled()
{
    return gMainView != nullptr && gMainView->multipleTouchEnabled;
}

void SetMultiTouchEnabled(bool enabled)
{
    if (gMainView != nullptr)
        gMainView->multipleTouchEnabled = enabled;
}

int GetDeviceOrientation()
{
    // The first request switches the notifications on; they stay on until
    // StopDeviceOrientationNotifications.
    if (!IsGeneratingDeviceOrientationNotifications())
        BeginGeneratingDeviceOrientationNotifications();
    return GetPlatformDeviceOrientation();
}

void StopDeviceOrientationNotifications()
{
    if (IsGeneratingDeviceOrientationNotifications())
        EndGeneratingDeviceOrientationNotifications();
}

void InputResetHook()
{
}
