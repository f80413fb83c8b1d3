// A window on a screen: hidden until shown, with the one view it holds. It does not own its
// view or its screen.
#pragma once

class Screen;
class View;

class Window
{
public:
    explicit Window(Screen* screen);

    Screen* GetScreen() const { return m_Screen; }
    void SetScreen(Screen* screen) { m_Screen = screen; }
    bool IsHidden() const { return m_Hidden; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    void AddSubview(View* view) { m_View = view; }
    View* GetSubview() const { return m_View; }
    // Shown, and the window that takes key input.
    void MakeKeyAndVisible();
    bool IsKey() const { return s_KeyWindow == this; }
    ~Window();

private:
    Screen* m_Screen;
    View* m_View;
    bool m_Hidden;
    static Window* s_KeyWindow;
};
