#include "Plugins/Device/SysAlert.h"
#include "Classes/SendMessageQueue.h"
#include "Plugins/PluginStrings.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    int gSysAlertLiveCount = 0;

    // An argument that is no UTF-8 text counts as none.
    const char* SysAlertText(const char* text, core::string& storage)
    {
        return ReadUtf8Argument(text, storage) ? storage.c_str() : nullptr;
    }
}

SysAlert::SysAlert(const core::string& gameObject, const core::string& callbackFunc)
    : m_GameObject(gameObject)
    , m_CallbackFunc(callbackFunc)
{
    ++gSysAlertLiveCount;
}

SysAlert::~SysAlert()
{
    // An alert still on screen answers no one once its component is gone.
    AlertView::ForgetDelegate(this);
    --gSysAlertLiveCount;
}

void SysAlert::Show2Button(const char* message, const char* button1, const char* button2)
{
    AlertView::Titles others;
    if (button2 != nullptr)
        others.push_back(button2);
    AlertView::Create(nullptr, message, this, button1, others)->Show();
}

void SysAlert::ClickedButtonAtIndex(AlertView&, int buttonIndex)
{
    QueueSendMessage(m_GameObject.c_str(), m_CallbackFunc.c_str(), Format("%d", buttonIndex).c_str());
}

int SysAlert::GetLiveCountForTesting()
{
    return gSysAlertLiveCount;
}

extern "C" void* _SysAlert_Init(const char* gameObject, const char* callbackFunc)
{
    core::string object, method;
    ReadUtf8Argument(gameObject, object);
    ReadUtf8Argument(callbackFunc, method);
    return DUROZ_NEW(SysAlert, kMemDefault)(object, method);
}

extern "C" void _SysAlert_Destroy(void* handle)
{
    DUROZ_DELETE(static_cast<SysAlert*>(handle), kMemDefault);
}

extern "C" void _SysAlert_Show2Button(void* handle, const char* message, const char* button1, const char* button2)
{
    if (handle == nullptr)
        return;
    core::string text, first, second;
    static_cast<SysAlert*>(handle)->Show2Button(SysAlertText(message, text), SysAlertText(button1, first), SysAlertText(button2, second));
}
