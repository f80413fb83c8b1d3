#include "Platform/Views/Window.h"

Window* Window::s_KeyWindow = nullptr;

Window::Window(Screen* screen) : m_Screen(screen), m_View(nullptr), m_Hidden(true)
{
}

Window::~Window()
{
    if (s_KeyWindow == this)
        s_KeyWindow = nullptr;
}

void Window::MakeKeyAndVisible()
{
    m_Hidden = false;
    s_KeyWindow = this;
}
