#include "Platform/Views/Button.h"

Button::Button(int type, const ViewRect& frame)
    : View(frame)
    , m_Type(type)
    , m_Background{1.0f, 1.0f, 1.0f, 1.0f}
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
    if (m_Action != nullptr && (controlEvents & m_ControlEvents) != 0)
        m_Action(m_Target, *this);
}
