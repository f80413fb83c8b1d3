/*
 * Stores what a button shows and whom it tells when pressed. The setters write plain members, the
 * title colour getter resolves a control state to a stored colour, and a press runs the one
 * registered action when its event mask overlaps the sent one.
 */
#include "Platform/Views/Button.h"

Button::Button(int type, const ViewRect& frame)
    : View(frame)
    , m_Type(type)
    , m_Background{1.0f, 1.0f, 1.0f, 1.0f}
    , m_TitleColors{ {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f} }
    , m_HasHighlightedTitleColor(false)
    , m_Font(ViewFont::SystemFontOfSize(15.0f))
    , m_ShowsTouchWhenHighlighted(false)
    , m_Target(nullptr)
    , m_Action(nullptr)
    , m_ControlEvents(0)
{
}

void Button::SetTitle(const char* title, int state)
{
    if (state == kStateNormal)
        m_NormalTitle = title != nullptr ? title : "";
}

const core::string& Button::GetTitle(int) const
{
    return m_NormalTitle;
}

void Button::SetBackgroundColor(float r, float g, float b, float a)
{
    m_Background[0] = r;
    m_Background[1] = g;
    m_Background[2] = b;
    m_Background[3] = a;
}

void Button::AddTarget(void* target, Action action, int controlEvents)
{
    m_Target = target;
    m_Action = action;
    m_ControlEvents = controlEvents;
}

void Button::SendActionsForControlEvents(int controlEvents)
{
    // One shared bit is enough: registered with 64, a send of 64 or 65 runs the action and a send
    // of 1 does nothing.
    if (m_Action != nullptr && (controlEvents & m_ControlEvents) != 0)
        m_Action(m_Target, *this);
}

void Button::SetTitleColor(float r, float g, float b, float a, int state)
{
    // The state indexes an array of two rows, so other values must be turned away first.
    if (state != kStateNormal && state != kStateHighlighted)
        return;
    float* color = m_TitleColors[state];
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
    // Until this is set, the highlighted colour follows each change of the normal one.
    if (state == kStateHighlighted)
        m_HasHighlightedTitleColor = true;
}

const float* Button::GetTitleColor(int state) const
{
    return state == kStateHighlighted && m_HasHighlightedTitleColor ? m_TitleColors[kStateHighlighted] : m_TitleColors[kStateNormal];
}

void Button::SizeToFit()
{
    size_t characters = 0;
    for (char c : m_NormalTitle)
    {
        // UTF-8 continuation bytes belong to the character before.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            characters++;
    }
    // The position is kept. "Play" at 15 points becomes 4 * 15 * 0.5 = 30 wide and 15 * 1.2 = 18
    // high.
    const ViewRect frame = GetFrame();
    const float width = characters * m_Font.pointSize * 0.5f;
    const float height = characters > 0 ? m_Font.pointSize * 1.2f : 0.0f;
    SetFrame(ViewRect{ frame.x, frame.y, width, height });
}
