// The movie and keyboard calls that "RivizAdudiv.iPhoneUtils" and "RivizAdudiv.iPhoneKeyboard"
// share with "RivizAdudiv.Handheld" and "RivizAdudiv.TouchScreenKeyboard". A keyboard object
// holds its request record in "m_Ptr"; without one its calls do nothing and answer false or "".
#pragma once

#include "Runtime/Bindings/ScriptingDeviceValues.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Mono/Host/MonoTypes.h"

struct ColorRGBAf;

// The colour as bytes (each channel at least 0, at most 1, rounded); a path holding "://" is a
// URL, any other a file of the application bundle.
void PlayScriptingMovie(MonoString* path, const ColorRGBAf* color, int controlMode, int scalingMode);

// Shows the keyboard at once; types outside 0 to 7 are the default keyboard.
void CreateScriptingKeyboard(MonoObject* self, const ScriptingKeyboardArguments& arguments, const char* text, const char* placeholder);
// The record leaves the object at once and is freed on the main thread; the keyboard stays up.
void DestroyScriptingKeyboard(MonoObject* self);
MonoString* ScriptingKeyboardText(MonoObject* self);
void SetScriptingKeyboardText(MonoObject* self, MonoString* text);
MonoBoolean ScriptingKeyboardActive(MonoObject* self);
// True shows the keyboard again with the record's settings and no text; false hides it.
void SetScriptingKeyboardActive(MonoObject* self, MonoBoolean active);
MonoBoolean ScriptingKeyboardDone(MonoObject* self);
MonoBoolean ScriptingKeyboardInputHidden();
void SetScriptingKeyboardInputHidden(MonoBoolean hidden);
// Screen pixels, x always 0; zero without a keyboard.
Rectf ScriptingKeyboardArea();
MonoBoolean ScriptingKeyboardVisible();
