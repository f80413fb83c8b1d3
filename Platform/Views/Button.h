// A button: a view with a type, a title, title colours per control state, the title's font, a
// background colour and target actions per control event. Nothing draws its title; tests press
// it with SendActionsForControlEvents and draw it into a recording context.
#pragma once

#include "Platform/Views/View.h"
#include "Runtime/Core/Utility/CoreString.h"

// The title's font: a family name (empty: the system font), point size and weight.
struct ViewFont
{
    core::string family;
    float pointSize;
    bool bold;

    static ViewFont SystemFontOfSize(float size) { return ViewFont{ core::string(), size, false }; }
    static ViewFont BoldSystemFontOfSize(float size) { return ViewFont{ core::string(), size, true }; }
};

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
        kStateNormal = 0,
        kStateHighlighted = 1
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
    // Normal and highlighted only; a state without its own colour shows the normal one, which
    // starts white.
    void SetTitleColor(float r, float g, float b, float a, int state);
    const float* GetTitleColor(int state) const;
    void SetTitleFont(const ViewFont& font) { m_Font = font; }
    const ViewFont& GetTitleFont() const { return m_Font; }
    bool GetShowsTouchWhenHighlighted() const { return m_ShowsTouchWhenHighlighted; }
    void SetShowsTouchWhenHighlighted(bool value) { m_ShowsTouchWhenHighlighted = value; }
    // The size that holds the title: no text layout runs here, so each character counts as half
    // the font size wide and the line as 1.2 times it high; without a title, nothing (0 by 0).
    void SizeToFit();

    // One target action per control-event mask; a second replaces the first.
    void AddTarget(void* target, Action action, int controlEvents);
    void SendActionsForControlEvents(int controlEvents);

private:
    int m_Type;
    core::string m_NormalTitle;
    float m_Background[4];
    float m_TitleColors[2][4];
    bool m_HasHighlightedTitleColor;
    ViewFont m_Font;
    bool m_ShowsTouchWhenHighlighted;
    void* m_Target;
    Action m_Action;
    int m_ControlEvents;
};
