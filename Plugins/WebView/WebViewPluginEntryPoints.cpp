// The flat entry points behaviour code reaches through [DllImport("__Internal")]. Texts in are
// NUL-terminated UTF-8 (one that is not valid UTF-8 counts as empty). The handle is the plugin,
// owned by the caller until _WebViewPlugin_Destroy; handle 0 does nothing and answers false or 0.
#include "Plugins/PluginStrings.h"
#include "Plugins/WebView/WebViewPlugin.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    // The cast checks nothing: the handle must be a pointer returned by _WebViewPlugin_Init and
    // not yet destroyed.
    WebViewPlugin* PluginOf(void* handle)
    {
        return static_cast<WebViewPlugin*>(handle);
    }
}

// The root view is looked up during this call. If there is no root controller yet, the views are
// created without a parent, and no later call here attaches them.
extern "C" void* _WebViewPlugin_Init(const char* gameObjectName)
{
    return DUROZ_NEW(WebViewPlugin, kMemDefault)(TextArgument(gameObjectName));
}

// Callbacks stop before deletion begins; the destructor clears the delegate once more, which
// changes nothing. The handle is dead afterwards.
extern "C" void _WebViewPlugin_Destroy(void* handle)
{
    if (handle == nullptr)
        return;
    PluginOf(handle)->ClearDelegate();
    DUROZ_DELETE(PluginOf(handle), kMemDefault);
}

extern "C" void _WebViewPlugin_SetMargins(void* handle, int left, int top, int right, int bottom)
{
    if (handle != nullptr)
        PluginOf(handle)->SetMargins(left, top, right, bottom);
}

// The flag arrives as one byte, and every value except 0 means true.
extern "C" void _WebViewPlugin_SetVisibility(void* handle, unsigned char visible)
{
    if (handle != nullptr)
        PluginOf(handle)->SetVisibility(visible != 0);
}

extern "C" void _WebViewPlugin_SetVisibilityButton(void* handle, unsigned char visible)
{
    if (handle != nullptr)
        PluginOf(handle)->SetVisibilityButton(visible != 0);
}

extern "C" void _WebViewPlugin_SetTouchEnable(void* handle, unsigned char enabled)
{
    if (handle != nullptr)
        PluginOf(handle)->SetTouchEnable(enabled != 0);
}

extern "C" void _WebViewPlugin_SetTouchEnableButton(void* handle, unsigned char enabled)
{
    if (handle != nullptr)
        PluginOf(handle)->SetTouchEnableButton(enabled != 0);
}

// Returns at once; the outcome is read by polling _WebViewPlugin_isLoading and then
// _WebViewPlugin_GetErrorCode.
extern "C" void _WebViewPlugin_LoadURL(void* handle, const char* url)
{
    if (handle != nullptr)
        PluginOf(handle)->LoadURL(TextArgument(url));
}

extern "C" void _WebViewPlugin_EvaluateJS(void* handle, const char* script)
{
    if (handle != nullptr)
        PluginOf(handle)->EvaluateJS(TextArgument(script));
}

// The texts are used when a load fails, so an error page already showing keeps its old ones.
extern "C" void _WebViewPlugin_SetErrorText(void* handle, const char* title, const char* body)
{
    if (handle != nullptr)
        PluginOf(handle)->SetErrorText(TextArgument(title), TextArgument(body));
}

// && binds tighter than ?:, so handle 0 takes the 0 branch without being dereferenced.
extern "C" unsigned char _WebViewPlugin_isLoading(void* handle)
{
    return handle != nullptr && PluginOf(handle)->IsLoading() ? 1 : 0;
}

// A 0 means no failure since the last LoadURL, and is also the answer for handle 0.
extern "C" int _WebViewPlugin_GetErrorCode(void* handle)
{
    return handle != nullptr ? PluginOf(handle)->GetErrorCode() : 0;
}

// Touches neither the loading flag nor the error code.
extern "C" void _WebViewPlugin_LoadData(void* handle, const char* html)
{
    if (handle != nullptr)
        PluginOf(handle)->LoadData(TextArgument(html));
}
