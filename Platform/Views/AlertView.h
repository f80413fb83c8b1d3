// Alerts over the application: a title, a message and buttons, one of them the cancel button
// (index 0 when there is one, the other buttons after it). Nothing is drawn here: a shown alert
// is recorded until a test answers it, and its delegate hears the tapped button on the next
// run-loop turn, after the alert went away.
#pragma once

#include <vector>
#include "Runtime/Core/Utility/CoreString.h"

class AlertView;

class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate() {}
    virtual void ClickedButtonAtIndex(AlertView& alert, int buttonIndex) = 0;
};

class AlertView
{
public:
    using Titles = std::vector<core::string>;

    // Null title or cancel button: none. The delegate may be null; it must outlive the alert or
    // be forgotten with ForgetDelegate first.
    static AlertView* Create(const char* title, const char* message, AlertViewDelegate* delegate, const char* cancelButton,
                             const Titles& otherButtons);

    // The system keeps a shown alert until it is answered, then lets it go; an alert never shown
    // is the caller's to Release.
    void Show();
    void Release();

    bool HasTitle() const { return m_HasTitle; }
    const core::string& GetTitle() const { return m_Title; }
    const core::string& GetMessage() const { return m_Message; }
    // -1 when there is no cancel button.
    int GetCancelButtonIndex() const { return m_HasCancel ? 0 : -1; }
    int GetButtonCount() const { return int(m_Buttons.size()); }
    const core::string& GetButtonTitle(int index) const { return m_Buttons[index]; }
    bool IsVisible() const { return m_Visible; }

    // No alert, shown or being answered, calls the delegate any more.
    static void ForgetDelegate(AlertViewDelegate* delegate);

    // Test control: the alerts on screen, oldest first; a tap on a button of the newest (false
    // when there is none or no such button); every alert and pending answer dropped.
    static std::vector<AlertView*> GetVisibleAlertsForTesting();
    static bool AnswerAlert(int buttonIndex);
    static void ResetForTesting();

private:
    AlertView() = default;
    static void DeliverAnswer(void* alert);

    bool m_HasTitle = false;
    bool m_HasCancel = false;
    bool m_Visible = false;
    int m_Answer = -1;
    int m_AnswerTimer = 0;
    core::string m_Title;
    core::string m_Message;
    Titles m_Buttons;
    AlertViewDelegate* m_Delegate = nullptr;
};
