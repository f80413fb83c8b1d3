// A window on a screen: a view as large as its screen, hidden until shown. It does not own its
// subviews or its screen.
#pragma once

#include "Platform/Views/View.h"

class Screen;

class Window : public View
{
public:
    explicit Window(Screen* screen);
    ~Window() override;

    Screen* GetScreen() const { return m_Screen; }
    void SetScreen(Screen* screen) { m_Screen = screen; }
    // The view in front, null without one.
    View* GetSubview() const { return GetSubviews().empty() ? nullptr : GetSubviews().back(); }
    // Shown, and the window that takes key input.
    void MakeKeyAndVisible();
    bool IsKey() const { return s_KeyWindow == this; }

private:
    Screen* m_Screen;
    static Window* s_KeyWindow;
};
