// A virtual mouse from the touches, once per frame after the touch slots advance: mouse-button
// keys, position and delta in the input manager, and GUI events.
#include <cfloat>
#include "Classes/iPhoneInput.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/ScreenManager.h"

namespace
{
    // Lets a lifted finger's key be written once as 0: going from two active touches to one writes
    // key 1 and leaves key 2 alone.
    int gPreviousActiveCount = 0;
    // Kept while there are no touches, so the next touch reports its delta from where the last one
    // was.
    Vector2f gPreviousAverage(0.0f, 0.0f);
    // Button states as last posted to the GUI. There are two because a third finger sets a key but
    // posts no button event.
    bool gButtonPressed[2] = { false, false };

    InputEvent MakeMouseEventFromInput(const InputManager* input)
    {
        InputEvent event;
        const ScreenManager* screen = GetScreenManagerPtr();
        const float height = screen != nullptr ? (float)screen->GetHeight() : 0.0f;
        if (input != nullptr)
        {
            // Turns y over for the GUI: at height 960, y 200 becomes 760. The delta below keeps
            // the input manager's sign.
            event.mousePosition = Vector2f(input->GetMousePosition().x, height - input->GetMousePosition().y);
            event.delta = Vector2f(input->GetMouseDelta().x, input->GetMouseDelta().y);
        }
        event.pressure = 1.0f;
        int clicks = 1;
        Touch touch;
        // The highest tap count among the touches wins, and never less than 1.
        for (int i = 0; GetTouch(i, touch); i++)
            clicks = touch.tapCount > clicks ? touch.tapCount : clicks;
        event.clickCount = clicks;
        return event;
    }

    void PostMouseButtonEvent(const InputManager* input, int button, bool down)
    {
        GUIEventQueue& queue = GetGUIEventQueue();
        InputEvent event = MakeMouseEventFromInput(input);
        event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
        event.button = button;
        queue.Push(event);
        if (!down)
        {
            // Moves the mouse off everything so no control stays under it.
            InputEvent away;
            away.type = InputEvent::kMouseUp;
            away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
            queue.Push(away);
        }
    }

    void PostMouseMoveAndButtonEvents(const InputManager* input, const bool pressed[3])
    {
        const Vector3f delta = input != nullptr ? input->GetMouseDelta() : Vector3f(0.0f, 0.0f, 0.0f);
        // Compares the squared length, so moves of up to about 0.001 post nothing.
        if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > 1e-6f)
        {
            InputEvent event = MakeMouseEventFromInput(input);
            event.type = InputEvent::kMouseMove;
            event.button = 0;
            // A drag needs the button down both now and at the last post, so the frame of a press
            // gives a move. Button 1 is tested last and wins over button 0.
            if (pressed[0] && gButtonPressed[0])
                event.type = InputEvent::kMouseDrag;
            if (pressed[1] && gButtonPressed[1])
            {
                event.type = InputEvent::kMouseDrag;
                event.button = 1;
            }
            GetGUIEventQueue().Push(event);
        }
        // Runs after the move because the drag test above needs the states from before this
        // frame's changes.
        for (int button = 0; button < 2; button++)
        {
            if (pressed[button] == gButtonPressed[button])
                continue;
            PostMouseButtonEvent(input, button, pressed[button]);
            gButtonPressed[button] = pressed[button];
        }
    }
}

void SimulateMouseFromTouches()
{
    InputManager* input = GetInputManagerPtr();
    const int active = GetActiveTouchCount();
    bool pressed[3];
    for (int i = 0; i < 3; i++)
    {
        // Buttons follow the number of fingers, not which finger: when the first of two lifts,
        // button 1 is the one released.
        pressed[i] = i < active;
        // The setting holds back the keys alone; position and GUI events go on without it.
        if (input != nullptr && input->GetSimulateMouseWithTouches() && (i < active || i < gPreviousActiveCount))
            input->SetKeyState(kMouseButtonKeyCode + i, pressed[i] ? 1 : 0);
    }
    gPreviousActiveCount = active;

    const int count = GetTouchCount();
    // Also guards the division by count below.
    if (count > 0 && input != nullptr)
    {
        Vector2f sum(0.0f, 0.0f);
        Touch touch;
        for (int i = 0; GetTouch(i, touch); i++)
        {
            sum.x += touch.position.x;
            sum.y += touch.position.y;
        }
        // A second finger moves the mouse by itself: x 20 joined by x 60 shifts the average to 40.
        const Vector2f average(sum.x / count, sum.y / count);
        input->SetMousePosition(average);
        input->SetMouseDelta(Vector3f(average.x - gPreviousAverage.x, average.y - gPreviousAverage.y, 0.0f));
        gPreviousAverage = average;
    }
    PostMouseMoveAndButtonEvents(input, pressed);
}
