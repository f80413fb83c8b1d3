// The internal calls of "RivizAdudiv.Handheld" (movies, vibration, the activity indicator, the
// display-buffer setting, the compiled-program cache) and "RivizAdudiv.TouchScreenKeyboard" (the
// one on-screen keyboard, through the request record each managed keyboard holds). None raises:
// a keyboard without its record answers false and "".
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/Bindings/HandheldBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
    // Below 0 (and NaN) 0, above 1 255, else rounded to the nearest byte.
    unsigned char MovieChannel(float value)
    {
        // The test is negated so that NaN, for which every comparison is false, also ends here as
        // 0; written as value <= 0.0f it would let NaN reach the cast below, which has no defined
        // result for it.
        if (!(value > 0.0f))
            return 0;
        // Takes infinity and everything over 1 out before the cast, since a float too large for
        // the byte has no defined conversion.
        if (value >= 1.0f)
            return 255;
        // The cast truncates, so the added half makes it round: 0.5 gives 127.5 + 0.5 = 128, and
        // 0.001 gives 0.755, so 0. With value below 1 the sum stays under 256.
        return static_cast<unsigned char>(value * 255.0f + 0.5f);
    }

    // PlayScriptingMovie reports nothing back, so the answer is true whatever became of the movie.
    MonoBoolean Handheld_INTERNAL_CALL_PlayFullScreenMovie(MonoString* path, const ColorRGBAf* color, int controlMode, int scalingMode)
    {
        PlayScriptingMovie(path, color, controlMode, scalingMode);
        return true;
    }

    // Without player settings the answer is false, the same as a setting that is switched off.
    MonoBoolean Handheld_get_use32BitDisplayBuffer()
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr && settings->use32BitDisplayBuffer;
    }

    // Any non-zero value counts as true. Without player settings the new value is dropped.
    void Handheld_set_use32BitDisplayBuffer(MonoBoolean use)
    {
        if (PlayerSettings* settings = GetPlayerSettingsPtr())
            settings->use32BitDisplayBuffer = use != 0;
    }

    // The style is stored as given, with no range check, so negative styles come back unchanged
    // from the getter below.
    void Handheld_SetActivityIndicatorStyleImpl(int style)
    {
        if (PlayerSettings* settings = GetPlayerSettingsPtr())
            settings->iosShowActivityIndicatorOnLoading = style;
    }

    // -1 stands for missing player settings, but it can also be a stored style, so a caller cannot
    // tell the two apart by the number.
    int Handheld_GetActivityIndicatorStyle()
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1;
    }

    // The hook is optional: where the platform layer has installed none, the call does nothing.
    void Handheld_StartActivityIndicator()
    {
        if (GetDeviceBindingHooks().startActivityIndicator != nullptr)
            GetDeviceBindingHooks().startActivityIndicator();
    }

    void Handheld_StopActivityIndicator()
    {
        if (GetDeviceBindingHooks().stopActivityIndicator != nullptr)
            GetDeviceBindingHooks().stopActivityIndicator();
    }

    // The release queue's callback for keyboard records. The cast back is right because
    // DestroyScriptingKeyboard queues only what it took from the object's pointer field, which
    // CreateScriptingKeyboard filled with a request.
    void DestroyQueuedKeyboard(void* request)
    {
        OnScreenKeyboardRequest::Destroy(static_cast<OnScreenKeyboardRequest*>(request));
    }

    // Null once the object has been destroyed. The per-object calls test this first, so a
    // destroyed object can no longer reach the shared keyboard.
    OnScreenKeyboardRequest* KeyboardRequest(MonoObject* self)
    {
        return static_cast<OnScreenKeyboardRequest*>(GetScriptingPtrField(self));
    }

    // The arguments are dereferenced, so they must not be null. The two texts are converted into
    // locals, and the pointers handed on are good only until this method returns.
    void TouchScreenKeyboard_InternalConstructorHelper(MonoObject* self, const ScriptingKeyboardArguments* arguments, MonoString* text, MonoString* placeholder)
    {
        core::string textUTF8, placeholderUTF8;
        ScriptingStringToStdString(textUTF8, text);
        ScriptingStringToStdString(placeholderUTF8, placeholder);
        CreateScriptingKeyboard(self, *arguments, textUTF8.c_str(), placeholderUTF8.c_str());
    }

    // Being cancelled is a state of the one keyboard, so all objects that still hold a record give
    // the same answer.
    MonoBoolean TouchScreenKeyboard_get_wasCanceled(MonoObject* self)
    {
        return KeyboardRequest(self) != nullptr && KeyboardWasCanceled();
    }

    // Names are tied to functions only by these strings, so the compiler does not notice a
    // misspelt name or a signature that differs from the managed one. ScriptingKeyboardArea
    // returns a struct by value and therefore goes through the ScriptingResultOut adapter.
    const ScriptingInternalCall kHandheldBindings[] = {
        { "RivizAdudiv.Handheld::INTERNAL_CALL_PlayFullScreenMovie", &Handheld_INTERNAL_CALL_PlayFullScreenMovie },
        { "RivizAdudiv.Handheld::Vibrate", &Vibrate },
        { "RivizAdudiv.Handheld::get_use32BitDisplayBuffer", &Handheld_get_use32BitDisplayBuffer },
        { "RivizAdudiv.Handheld::set_use32BitDisplayBuffer", &Handheld_set_use32BitDisplayBuffer },
        { "RivizAdudiv.Handheld::SetActivityIndicatorStyleImpl", &Handheld_SetActivityIndicatorStyleImpl },
        { "RivizAdudiv.Handheld::GetActivityIndicatorStyle", &Handheld_GetActivityIndicatorStyle },
        { "RivizAdudiv.Handheld::StartActivityIndicator", &Handheld_StartActivityIndicator },
        { "RivizAdudiv.Handheld::StopActivityIndicator", &Handheld_StopActivityIndicator },
        { "RivizAdudiv.Handheld::ClearShaderCache", &ClearCompiledProgramCache },

        { "RivizAdudiv.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper", &TouchScreenKeyboard_InternalConstructorHelper },
        { "RivizAdudiv.TouchScreenKeyboard::Destroy", &DestroyScriptingKeyboard },
        { "RivizAdudiv.TouchScreenKeyboard::get_text", &ScriptingKeyboardText },
        { "RivizAdudiv.TouchScreenKeyboard::set_text", &SetScriptingKeyboardText },
        { "RivizAdudiv.TouchScreenKeyboard::get_active", &ScriptingKeyboardActive },
        { "RivizAdudiv.TouchScreenKeyboard::set_active", &SetScriptingKeyboardActive },
        { "RivizAdudiv.TouchScreenKeyboard::get_done", &ScriptingKeyboardDone },
        { "RivizAdudiv.TouchScreenKeyboard::get_wasCanceled", &TouchScreenKeyboard_get_wasCanceled },
        { "RivizAdudiv.TouchScreenKeyboard::get_hideInput", &ScriptingKeyboardInputHidden },
        { "RivizAdudiv.TouchScreenKeyboard::set_hideInput", &SetScriptingKeyboardInputHidden },
        { "RivizAdudiv.TouchScreenKeyboard::INTERNAL_get_area", ScriptingResultOut<&ScriptingKeyboardArea> },
        { "RivizAdudiv.TouchScreenKeyboard::get_visible", &ScriptingKeyboardVisible },
    };
}

// The colour must not be null: its channels are read first, even when no movie hook is installed.
void PlayScriptingMovie(MonoString* path, const ColorRGBAf* color, int controlMode, int scalingMode)
{
    const unsigned char channels[4] = { MovieChannel(color->r), MovieChannel(color->g), MovieChannel(color->b), MovieChannel(color->a) };
    core::string text;
    ScriptingStringToStdString(text, path);
    // The hook gets pointers to locals of this method, so text and channels are valid for it only
    // during the call.
    if (GetDeviceBindingHooks().playFullScreenMovie != nullptr)
        GetDeviceBindingHooks().playFullScreenMovie(text.c_str(), channels, controlMode, scalingMode);
}

void CreateScriptingKeyboard(MonoObject* self, const ScriptingKeyboardArguments& arguments, const char* text, const char* placeholder)
{
    OnScreenKeyboardRequest::Arguments request;
    // Types outside the platform's eight are the default keyboard.
    request.keyboardType = arguments.keyboardType <= 7 ? static_cast<int>(arguments.keyboardType) : 0;
    request.autocorrection = arguments.autocorrection != 0;
    request.multiline = arguments.multiline != 0;
    request.secure = arguments.secure != 0;
    request.alert = arguments.alert != 0;
    // The object's field now holds the record; DestroyScriptingKeyboard later takes it from there
    // to have it freed.
    SetScriptingPtrField(self, OnScreenKeyboardRequest::Create(request, text, placeholder));
}

// Also the finaliser's call, on the runtime's finaliser thread: the record is taken from the
// object at once and freed by the main thread.
void DestroyScriptingKeyboard(MonoObject* self)
{
    void* request = GetScriptingPtrField(self);
    // A second destroy finds null and stops, so a record is queued once. If the field cannot be
    // cleared nothing is queued either, because the object would still point at a record about to
    // be freed.
    if (request == nullptr || !SetScriptingPtrField(self, nullptr))
        return;
    QueueScriptingRelease(&DestroyQueuedKeyboard, request);
}

// Without a record the local stays empty and script still gets a string object made from it, not
// null.
MonoString* ScriptingKeyboardText(MonoObject* self)
{
    core::string text;
    if (KeyboardRequest(self) != nullptr)
        KeyboardGetText(text);
    return CreateScriptingString(text);
}

// The record is only a pass here: the text goes to the shared keyboard, so the change shows
// through the other keyboard objects as well.
void SetScriptingKeyboardText(MonoObject* self, MonoString* text)
{
    if (KeyboardRequest(self) == nullptr)
        return;
    core::string utf8;
    ScriptingStringToStdString(utf8, text);
    KeyboardSetText(utf8.c_str());
}

MonoBoolean ScriptingKeyboardActive(MonoObject* self)
{
    return KeyboardRequest(self) != nullptr && KeyboardIsActive();
}

// Unlike the getter this goes through the object's own record, because showing the keyboard again
// uses the settings that object was created with.
void SetScriptingKeyboardActive(MonoObject* self, MonoBoolean active)
{
    if (OnScreenKeyboardRequest* request = KeyboardRequest(self))
        request->SetActive(active != 0);
}

MonoBoolean ScriptingKeyboardDone(MonoObject* self)
{
    return KeyboardRequest(self) != nullptr && KeyboardIsDone();
}

// A static property: it takes no object, so it works before any keyboard has been opened.
MonoBoolean ScriptingKeyboardInputHidden()
{
    return KeyboardIsInputHidden();
}

void SetScriptingKeyboardInputHidden(MonoBoolean hidden)
{
    KeyboardSetInputHidden(hidden != 0);
}

Rectf ScriptingKeyboardArea()
{
    // KeyboardGetArea fills the four fields through references; starting from zero means a field
    // it leaves alone reads as 0.
    Rectf area(0.0f, 0.0f, 0.0f, 0.0f);
    KeyboardGetArea(area.x, area.y, area.width, area.height);
    return area;
}

// Asks the same question as the active getter but needs no record, so it stays true after an
// object is destroyed while the keyboard is still up.
MonoBoolean ScriptingKeyboardVisible()
{
    return KeyboardIsActive();
}

// Registers the whole table at once; a new call needs only its row there.
void RegisterHandheldBindings()
{
    RegisterScriptingInternalCalls(kHandheldBindings);
}
