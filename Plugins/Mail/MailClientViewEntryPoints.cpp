// The flat entry points behaviour code reaches through [DllImport("__Internal")]. Texts in are
// NUL-terminated UTF-8 or null; one that is not valid UTF-8 counts as none. The handle is the
// view, owned by the caller until MailClientView_release; handle 0 does nothing and answers false.
#include "Platform/Views/ViewController.h"
#include "Plugins/Mail/MailClientView.h"
#include "Plugins/PluginStrings.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    // The text, or null for none.
    const char* Given(const char* text, core::string& storage)
    {
        return ReadUtf8Argument(text, storage) ? storage.c_str() : nullptr;
    }

    MailClientView* ViewOf(void* handle)
    {
        return static_cast<MailClientView*>(handle);
    }
}

extern "C" void* MailClientView_initWithParentView()
{
    return DUROZ_NEW(MailClientView, kMemDefault)(ViewController::GetRootViewController());
}

extern "C" void MailClientView_release(void* handle)
{
    if (handle != nullptr)
        DUROZ_DELETE(ViewOf(handle), kMemDefault);
}

extern "C" void MailClientView_popUpMailDialog(void* handle, const char* recipient, const char* message, const char* subject, const char* imagePath)
{
    if (handle == nullptr)
        return;
    core::string to, body, title, path;
    ViewOf(handle)->PopUpMailDialog(Given(recipient, to), Given(message, body), Given(subject, title), Given(imagePath, path));
}

extern "C" unsigned char MailClientView_isMailDialogFinished(void* handle)
{
    return handle != nullptr && ViewOf(handle)->IsMailDialogFinished() ? 1 : 0;
}

extern "C" unsigned char MailClientView_isMailDialogCompleted(void* handle)
{
    return handle != nullptr && ViewOf(handle)->IsMailDialogCompleted() ? 1 : 0;
}
