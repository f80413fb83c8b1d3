// A button: a view with a type, a title per control state, a background colour and target
// actions per control event. Nothing draws it; tests press it with SendActionsForControlEvents.
#pragma once

#include "Platform/Views/View.h"
#include "Runtime/Core/Utility/CoreString.h"

class Button : public View
{
public:
    enum
    {
        kTypeCustom = 0,
        kTypeRoundedRect = 1
    };
    enum
    {
        kStateNormal = 0
    };
    enum
    {
        kControlEventTouchUpInside = 64
    };
    using Action = void (*)(void* target, Button& sender);

    Button(int type, const ViewRect& frame);

    int GetType() const { return m_Type; }
    void SetTitle(const char* title, int state);
    // Empty for a state without a title.
    const core::string& GetTitle(int state) const;
    // Red, green, blue, alpha, 0 to 1.
    void SetBackgroundColor(float r, float g, float b, float a);
    const float* GetBackgroundColor() const { return m_Background; }

    // One target action per control-event mask; a second replaces the first.
    void AddTarget(void* target, Action action, int controlEvents);
    void SendActionsForControlEvents(int controlEvents);

private:
    int m_Type;
    core::string m_NormalTitle;
    float m_Background[4];
    void* m_Target;
    Action m_Action;
    int m_ControlEvents;
};
