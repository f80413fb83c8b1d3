/*
 * Turns the window's mouse callbacks into one simulated finger and sends it through the same
 * callbacks a real touch takes. The mouse handler scales the pointer to the main touch view and
 * drives a TouchScript, whose deliveries reach the engine view or, without one, the touch slots
 * directly. The script is created by the first mouse event that finds a main view and is kept
 * until the window is disconnected.
 */
#include "Classes/WindowTouches.h"

#include "Classes/UI/DurozView.h"
#include "Classes/UI/ViewHierarchy.h"
#include "Classes/iPhoneInput.h"
#include "Platform/Graphics/PresentWindow.h"
#include "Platform/Input/PlatformTouch.h"
#include "Runtime/Core/Memory/MemoryManager.h"

void DeliverTouchesToEngineView(const PlatformTouchSet& touches, const PlatformTouchSet& allTouches)
{
    DurozView* view = GetViewHierarchy().durozView;
    if (view == nullptr || touches.count == 0)
    {
        // An empty set also goes this way, because the switch below reads touches[0].
        UpdateTouchesFromEvent(touches, allTouches);
        return;
    }
    // The first touch's phase picks the callback for the whole set.
    switch (touches.touches[0]->phase)
    {
        case kPlatformTouchBegan: view->TouchesBegan(touches, allTouches); break;
        case kPlatformTouchEnded: view->TouchesEnded(touches, allTouches); break;
        case kPlatformTouchCancelled: view->TouchesCancelled(touches, allTouches); break;
        default: view->TouchesMoved(touches, allTouches); break;
    }
}

namespace
{
    TouchScript* gWindowFingers = nullptr;
    PlatformTouch* gWindowFinger = nullptr;
}

void ConnectWindowTouches()
{
    PresentWindow::SetMouseCallback(&WindowMouseToTouch, nullptr);
}

void DisconnectWindowTouches()
{
    PresentWindow::SetMouseCallback(nullptr, nullptr);
    // The finger came from the script, so the pointer to it must not outlive the script deleted
    // next.
    gWindowFinger = nullptr;
    if (gWindowFingers != nullptr)
        DUROZ_DELETE(gWindowFingers, kMemInput);
    gWindowFingers = nullptr;
}

void WindowMouseToTouch(int phase, float x, float y, void*)
{
    PlatformView* view = GetMainTouchView();
    if (view == nullptr)
        return;
    if (gWindowFingers == nullptr)
        gWindowFingers = DUROZ_NEW(TouchScript, kMemInput)(&DeliverTouchesToEngineView);
    // The window shows the whole view: a fraction of it is a point of the view's frame.
    const float px = view->x + x * view->width;
    // For a 320 x 480 view at the origin, the fraction (0.25, 0.5) becomes the point (80, 240).
    const float py = view->y + y * view->height;
    if (phase == kPlatformTouchBegan)
    {
        // A press without the release before it (the pointer left the window) ends that finger.
        if (gWindowFinger != nullptr)
            gWindowFingers->End(gWindowFinger);
        gWindowFinger = gWindowFingers->Begin(view, px, py);
    }
    else if (gWindowFinger == nullptr)
        return;
    else if (phase == kPlatformTouchMoved)
        gWindowFingers->Move(gWindowFinger, px, py);
    else
    {
        gWindowFingers->End(gWindowFinger);
        gWindowFinger = nullptr;
    }
    gWindowFingers->Deliver();
}
