/*
 * Keeps alerts from creation to the delivery of their answer. Show puts an alert in the live list,
 * AnswerAlert hides the most recently shown one and posts to the main run loop, and DeliverAnswer
 * then tells the delegate and deletes the alert. While an alert is in that list, the list decides
 * its lifetime.
 */
#include "Platform/Views/AlertView.h"
#include <algorithm>
#include "Platform/Application/RunLoop.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    // Shown, or answered and waiting for the run loop to tell the delegate.
    std::vector<AlertView*> gLiveAlerts;
}

AlertView* AlertView::Create(const char* title, const char* message, AlertViewDelegate* delegate, const char* cancelButton,
                             const Titles& otherButtons)
{
    AlertView* alert = DUROZ_NEW(AlertView, kMemDefault)();
    alert->m_HasTitle = title != nullptr;
    alert->m_Title = title != nullptr ? title : "";
    alert->m_Message = message != nullptr ? message : "";
    alert->m_Delegate = delegate;
    // A cancel button takes index 0 and shifts the others: cancel "No" with other "Yes" gives 0
    // and 1, while without cancel "Yes" is 0.
    alert->m_HasCancel = cancelButton != nullptr;
    if (cancelButton != nullptr)
        alert->m_Buttons.push_back(cancelButton);
    alert->m_Buttons.insert(alert->m_Buttons.end(), otherButtons.begin(), otherButtons.end());
    return alert;
}

void AlertView::Show()
{
    // The list check also covers an alert that is answered but not yet delivered, which is no
    // longer visible.
    if (m_Visible || std::find(gLiveAlerts.begin(), gLiveAlerts.end(), this) != gLiveAlerts.end())
        return;
    m_Visible = true;
    gLiveAlerts.push_back(this);
}

// Deletes at once only when the alert is not live; otherwise this does nothing and DeliverAnswer
// deletes it.
void AlertView::Release()
{
    if (std::find(gLiveAlerts.begin(), gLiveAlerts.end(), this) == gLiveAlerts.end())
        DUROZ_DELETE(this, kMemDefault);
}

// Also reaches answered alerts still waiting for delivery, so a delegate can go away in between
// without being called.
void AlertView::ForgetDelegate(AlertViewDelegate* delegate)
{
    for (AlertView* alert : gLiveAlerts)
    {
        if (alert->m_Delegate == delegate)
            alert->m_Delegate = nullptr;
    }
}

std::vector<AlertView*> AlertView::GetVisibleAlertsForTesting()
{
    std::vector<AlertView*> visible;
    for (AlertView* alert : gLiveAlerts)
    {
        if (alert->m_Visible)
            visible.push_back(alert);
    }
    return visible;
}

bool AlertView::AnswerAlert(int buttonIndex)
{
    const std::vector<AlertView*> visible = GetVisibleAlertsForTesting();
    // Alerts are listed in the order shown, so the last one is answered.
    if (visible.empty() || buttonIndex < 0 || buttonIndex >= visible.back()->GetButtonCount())
        return false;
    AlertView* alert = visible.back();
    // Hidden immediately, so another answer before delivery goes to the next visible alert.
    alert->m_Visible = false;
    alert->m_Answer = buttonIndex;
    alert->m_AnswerTimer = RunLoop::Main().Post(&AlertView::DeliverAnswer, alert);
    return true;
}

void AlertView::DeliverAnswer(void* pointer)
{
    AlertView* alert = static_cast<AlertView*>(pointer);
    gLiveAlerts.erase(std::remove(gLiveAlerts.begin(), gLiveAlerts.end(), alert), gLiveAlerts.end());
    if (alert->m_Delegate != nullptr)
        alert->m_Delegate->ClickedButtonAtIndex(*alert, alert->m_Answer);
    DUROZ_DELETE(alert, kMemDefault);
}

void AlertView::ResetForTesting()
{
    const std::vector<AlertView*> all = gLiveAlerts;
    gLiveAlerts.clear();
    for (AlertView* alert : all)
    {
        // A delivery still pending would run on a deleted alert, so it is cancelled first.
        if (alert->m_AnswerTimer != 0)
            RunLoop::Main().CancelTimer(alert->m_AnswerTimer);
        DUROZ_DELETE(alert, kMemDefault);
    }
}
