// The native side of the managed SysAlert component: it shows two-button alerts and hands the
// tapped button to a method of a game object, through the message queue, as "0" or "1".
#pragma once

#include "Platform/Views/AlertView.h"
#include "Runtime/Core/Utility/CoreString.h"

class SysAlert : public AlertViewDelegate
{
public:
    SysAlert(const core::string& gameObject, const core::string& callbackFunc);
    ~SysAlert() override;

    // Null buttons are left out.
    void Show2Button(const char* message, const char* button1, const char* button2);
    void ClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

    const core::string& GetGameObject() const { return m_GameObject; }
    const core::string& GetCallbackFunc() const { return m_CallbackFunc; }
    // Test control: alert objects alive in the process.
    static int GetLiveCountForTesting();

private:
    core::string m_GameObject;
    core::string m_CallbackFunc;
};
