// The on-screen keyboard: one controller that owns a one-line text field, a multi-line text
// view and a toolbar, shows them over the main view with the system keyboard, follows the
// keyboard's frame and hands back the text, the done and cancelled states and the covered area.
//
// There is no system keyboard on this platform: SystemKeyboard below stands in for it, posts
// the show, hide and frame-change notices the controller observes, and lets tests (or a host
// window) type, press done, cancel or return, and attach a hardware keyboard.
#pragma once

#include "Runtime/Core/Utility/CoreString.h"

struct KeyboardRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool IsZero() const { return x == 0.0f && y == 0.0f && width == 0.0f && height == 0.0f; }
    bool operator==(const KeyboardRect& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

KeyboardRect UnionRect(const KeyboardRect& a, const KeyboardRect& b);

struct Notification;

// The main view and display the keyboard sits over, set by the shell when they change.
struct KeyboardHost
{
    // The main view's bounds, in points.
    float viewWidth = 320.0f;
    float viewHeight = 480.0f;
    // The status bar's height (0 without an application object).
    float statusBarHeight = 0.0f;
    // The main display surface's rendering size, in pixels.
    int targetWidth = 320;
    int targetHeight = 480;
};
KeyboardHost& GetKeyboardHost();

// The views the controller shows, as records of what is on screen.
struct KeyboardInputView
{
    KeyboardRect frame;
    core::string text;
    core::string placeholder;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    bool secure = false;
    // 9 done, 0 default.
    int returnKeyType = 0;
    bool hidden = false;
    bool inMainView = false;
    bool firstResponder = false;
};

struct KeyboardToolbar
{
    enum Items
    {
        kNoItems,
        // Done and Cancel.
        kViewItems,
        // The text field, Done and Cancel.
        kFieldItems
    };
    KeyboardRect frame;
    Items items = kNoItems;
    bool hidden = true;
    bool inMainView = false;
};

struct KeyboardShowOptions
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    // Low byte multiline, second byte secure.
    int flags = 0;
};

class KeyboardDelegate
{
public:
    // Made at launch; a second call reports "[KeyboardDelegate Initialize] called after
    // creating keyboard" to the assertion handler and does nothing more.
    static void Initialize();
    // Made on first use.
    static KeyboardDelegate& Instance();
    // Null before it is made.
    static KeyboardDelegate* Existing();
    static void StartReorientation();
    static void FinishReorientation();

    void Show(const KeyboardShowOptions& options);
    void Hide();
    void UpdateInputHidden();
    KeyboardRect QueryArea() const;
    core::string GetText() const;
    void SetText(const core::string& text);
    bool Active() const { return m_Active; }
    bool Done() const { return m_Done; }
    bool Canceled() const { return m_Canceled; }
    bool InputHidden() const { return m_InputHidden; }

    // The toolbar's buttons and the field's return key.
    void TextInputDone();
    void TextInputCancel();
    bool TextFieldShouldReturn();
    // What the system keyboard types lands in the input that is first responder.
    void TypeIntoFirstResponder(const char* text);

    // Notices of the system keyboard; a null end frame is a notice without one.
    void KeyboardDidShow(const KeyboardRect* endFrame);
    void KeyboardWillHide();
    void KeyboardDidChangeFrame(const KeyboardRect& endFrame);

    const KeyboardInputView& TextField() const { return m_TextField; }
    const KeyboardInputView& TextView() const { return m_TextView; }
    const KeyboardToolbar& Toolbar() const { return m_Toolbar; }
    bool Multiline() const { return m_Multiline; }

    // Test control: the next Instance() makes a fresh controller.
    static void DestroyForTesting();

    ~KeyboardDelegate();

private:
    KeyboardDelegate();
    static void ShowUI(void* self);
    static void FrameChanged(const Notification& notification, void* self);
    void ShouldHideInput(bool hide);
    void PositionInput(const KeyboardRect& r, float x, float y);
    KeyboardInputView& InputView() { return m_Multiline ? m_TextView : m_TextField; }

    KeyboardInputView m_TextView;
    KeyboardInputView m_TextField;
    KeyboardToolbar m_Toolbar;
    KeyboardRect m_Area;
    core::string m_InitialText;
    int m_KeyboardType;
    bool m_Multiline;
    bool m_HasInputView;
    bool m_InputHidden;
    bool m_Active;
    bool m_Done;
    bool m_Canceled;
    // Frame changes arrive as "UIKeyboardDidChangeFrameNotification" (userInfo: the end frame).
    int m_FrameObserver;
};

// The stand-in for the system keyboard, which shows while an input view is first responder.
namespace SystemKeyboard
{
    // The keyboard's height in points while it is on screen.
    const float kHeight = 216.0f;
    // Called by the controller's views.
    void BecomeFirstResponder();
    void ResignFirstResponder();
    bool IsShown();
    // Drivers: what a user does.
    void Type(const char* text);
    void PressDone();
    void PressCancel();
    void PressReturn();
    // The keyboard moves below the view, as when a hardware keyboard is attached.
    void AttachHardwareKeyboard();
    void ResetForTesting();
}
