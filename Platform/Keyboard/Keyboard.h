// The keyboard's flat interface, for the engine's keyboard objects: each call makes the
// controller on demand, except that the queries answer false and KeyboardHide does nothing
// before it exists.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

// Keyboard types 0 to 7 as the platform numbers them.
void KeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text, const char* placeholder);
void KeyboardHide();
void KeyboardSetText(const char* text);
void KeyboardGetText(core::string& text);
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Only the system keyboard shows, without the input field and toolbar, where the keyboard
// type allows it; applied at once while the keyboard is up.
void KeyboardSetInputHidden(bool hidden);
bool KeyboardIsInputHidden();
// The covered area in the display's pixels, y from the top of the view.
void KeyboardGetArea(float& x, float& y, float& width, float& height);

// The last request, and whether the controller has yet to apply it.
bool KeyboardHideInputRequested();
bool KeyboardTakeHideInputChanged();
void ResetKeyboardHideInputForTesting();

// The native record behind a behaviour's keyboard object.
struct OnScreenKeyboardRequest
{
    struct Arguments
    {
        int keyboardType = 0;
        bool autocorrection = true;
        bool multiline = false;
        bool secure = false;
        bool alert = false;
    };

    // Keeps the arguments and the placeholder and shows the keyboard with the text.
    static OnScreenKeyboardRequest* Create(const Arguments& arguments, const char* text, const char* placeholder);
    // The keyboard stays as it is.
    static void Destroy(OnScreenKeyboardRequest* request);
    // True opens the keyboard again with this request's settings and an empty text.
    void SetActive(bool active);

    Arguments arguments;
    core::string placeholder;
};
