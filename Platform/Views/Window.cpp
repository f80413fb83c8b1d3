/*
 * Keeps one key window pointer for the whole process: the window shown last takes it over, and its
 * destructor clears it.
 */
#include "Platform/Views/Window.h"
#include "Platform/Views/Screen.h"

Window* Window::s_KeyWindow = nullptr;

// The size is read once, here; a later SetScreen does not resize the window.
Window::Window(Screen* screen)
    : View(screen != nullptr ? screen->GetBoundsWidth() : 0.0f, screen != nullptr ? screen->GetBoundsHeight() : 0.0f)
    , m_Screen(screen)
{
    SetHidden(true);
}

Window::~Window()
{
    if (s_KeyWindow == this)
        s_KeyWindow = nullptr;
}

void Window::MakeKeyAndVisible()
{
    SetHidden(false);
    s_KeyWindow = this;
}
