#include "Platform/Keyboard/KeyboardDelegate.h"
#include <algorithm>
#include <cmath>
#include "Platform/Application/NotificationCenter.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    const char* const kDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    KeyboardDelegate* gInstance = nullptr;
    bool gSystemKeyboardShown = false;

    const float kToolbarHeight = 48.0f;

    bool gHideInputRequested = false;
    bool gHideInputChanged = false;
}

KeyboardRect UnionRect(const KeyboardRect& a, const KeyboardRect& b)
{
    if (a.width <= 0.0f || a.height <= 0.0f)
        return b;
    if (b.width <= 0.0f || b.height <= 0.0f)
        return a;
    KeyboardRect r;
    r.x = std::min(a.x, b.x);
    r.y = std::min(a.y, b.y);
    r.width = std::max(a.x + a.width, b.x + b.width) - r.x;
    r.height = std::max(a.y + a.height, b.y + b.height) - r.y;
    return r;
}

KeyboardHost& GetKeyboardHost()
{
    static KeyboardHost host;
    return host;
}

KeyboardDelegate::KeyboardDelegate()
    : m_KeyboardType(0)
    , m_Multiline(false)
    , m_HasInputView(false)
    , m_InputHidden(false)
    , m_Active(false)
    , m_Done(false)
    , m_Canceled(false)
    , m_FrameObserver(0)
{
    if (gInstance != nullptr)
        HandleAssertionFailure("You can have only one instance of KeyboardDelegate");
    m_TextView.frame = KeyboardRect{ 0.0f, 480.0f, 480.0f, 30.0f };
    m_TextView.hidden = true;
    m_TextField.frame = KeyboardRect{ 0.0f, 0.0f, 120.0f, 30.0f };
    m_Toolbar.frame = KeyboardRect{ 0.0f, 160.0f, 320.0f, 64.0f };
    m_Toolbar.hidden = true;
    m_FrameObserver = NotificationCenter::Default().AddObserver(kDidChangeFrameNotification, nullptr, &FrameChanged, this);
}

KeyboardDelegate::~KeyboardDelegate()
{
    NotificationCenter::Default().RemoveObserver(m_FrameObserver);
}

void KeyboardDelegate::FrameChanged(const Notification& notification, void* self)
{
    if (notification.userInfo != nullptr)
        static_cast<KeyboardDelegate*>(self)->KeyboardDidChangeFrame(*static_cast<const KeyboardRect*>(notification.userInfo));
}

void KeyboardDelegate::Initialize()
{
    if (gInstance != nullptr)
    {
        HandleAssertionFailure("[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    gInstance = DUROZ_NEW(KeyboardDelegate, kMemDefault)();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (gInstance == nullptr)
        Initialize();
    return *gInstance;
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return gInstance;
}

void KeyboardDelegate::DestroyForTesting()
{
    DUROZ_DELETE(gInstance, kMemDefault);
    gInstance = nullptr;
}

void KeyboardDelegate::Show(const KeyboardShowOptions& options)
{
    if (m_Active)
        Hide();
    m_InitialText = options.text != nullptr ? options.text : "";
    m_Multiline = (options.flags & 0xFF) != 0;
    m_KeyboardType = options.keyboardType;
    const bool secure = ((options.flags >> 8) & 0xFF) != 0;

    KeyboardInputView& input = InputView();
    if (!m_Multiline)
        input.placeholder = options.placeholder != nullptr ? options.placeholder : "";
    input.text = m_InitialText;
    input.keyboardType = options.keyboardType;
    input.autocorrectionType = options.autocorrectionType;
    input.secure = secure;
    input.keyboardAppearance = options.keyboardAppearance;
    m_HasInputView = true;
    m_Toolbar.items = m_Multiline ? KeyboardToolbar::kViewItems : KeyboardToolbar::kFieldItems;

    ShouldHideInput(gHideInputRequested);
    m_Toolbar.hidden = true;
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
    // The views go up on the next turn of the main run loop, as the platform performs it.
    RunLoop::Main().AddTimer(0.0, &KeyboardDelegate::ShowUI, nullptr);
}

void KeyboardDelegate::ShowUI(void*)
{
    KeyboardDelegate* self = gInstance;
    // Closed again before the views went up: they stay down.
    if (self == nullptr || !self->m_HasInputView || !self->m_Active)
        return;
    self->m_Toolbar.inMainView = true;
    KeyboardInputView& input = self->InputView();
    if (self->m_Multiline)
        input.inMainView = true;
    input.firstResponder = true;
    SystemKeyboard::BecomeFirstResponder();
}

void KeyboardDelegate::ShouldHideInput(bool hide)
{
    const int t = m_KeyboardType;
    // The number pads have no return key: their input always shows.
    const bool typeAllows = t == 0 || t == 1 || t == 2 || t == 3 || t == 7;
    m_InputHidden = !m_Multiline && hide && typeAllows;
}

void KeyboardDelegate::UpdateInputHidden()
{
    if (KeyboardTakeHideInputChanged())
        ShouldHideInput(gHideInputRequested);
    m_TextField.returnKeyType = m_InputHidden ? 9 : 0;
    m_Toolbar.hidden = m_InputHidden;
}

void KeyboardDelegate::KeyboardDidShow(const KeyboardRect* endFrame)
{
    if (endFrame == nullptr || !m_HasInputView)
        return;
    const KeyboardRect r = *endFrame;
    PositionInput(r, r.x, r.y);
    m_Active = true;
}

void KeyboardDelegate::KeyboardWillHide()
{
    m_Area = KeyboardRect();
    if (m_HasInputView)
    {
        m_Toolbar.hidden = true;
        m_TextView.hidden = true;
        m_Active = false;
    }
}

void KeyboardDelegate::KeyboardDidChangeFrame(const KeyboardRect& endFrame)
{
    m_Active = true;
    // Off screen below the view: a hardware keyboard took over.
    if (endFrame.y >= GetKeyboardHost().viewHeight)
    {
        m_Active = false;
        m_Toolbar.hidden = true;
        m_TextView.hidden = true;
        return;
    }
    PositionInput(endFrame, endFrame.x, endFrame.y);
}

void KeyboardDelegate::PositionInput(const KeyboardRect& r, float x, float y)
{
    if (m_Multiline)
    {
        m_Toolbar.frame = KeyboardRect{ 0.0f, y - kToolbarHeight, r.width, kToolbarHeight };
        const float height = GetScreenDPI() > 300.0f ? 75.0f : 100.0f;
        m_TextView.frame = KeyboardRect{ 0.0f, y - kToolbarHeight - height, r.width, height };
        m_TextView.hidden = false;
    }
    else
    {
        const float statusBar = std::trunc(GetKeyboardHost().statusBarHeight);
        m_Toolbar.frame = KeyboardRect{ 0.0f, y - kToolbarHeight - statusBar, r.width, kToolbarHeight };
        m_TextField.frame.width = r.width - 154.0f;
    }
    m_Area = KeyboardRect{ x, y, r.width, r.height };
    UpdateInputHidden();
}

KeyboardRect KeyboardDelegate::QueryArea() const
{
    return m_Toolbar.hidden ? m_Area : UnionRect(m_Area, m_Toolbar.frame);
}

void KeyboardDelegate::Hide()
{
    KeyboardWillHide();
    KeyboardInputView& input = InputView();
    if (input.firstResponder)
    {
        input.firstResponder = false;
        SystemKeyboard::ResignFirstResponder();
    }
    if (m_Multiline)
        input.inMainView = false;
    // Both views are kept for the next show.
    m_Toolbar.inMainView = false;
    m_Done = true;
}

core::string KeyboardDelegate::GetText() const
{
    if (m_Canceled)
        return m_InitialText;
    return m_Multiline ? m_TextView.text : m_TextField.text;
}

void KeyboardDelegate::SetText(const core::string& text)
{
    InputView().text = text;
}

void KeyboardDelegate::TextInputDone()
{
    Hide();
}

void KeyboardDelegate::TextInputCancel()
{
    m_Canceled = true;
    Hide();
}

bool KeyboardDelegate::TextFieldShouldReturn()
{
    Hide();
    return true;
}

void KeyboardDelegate::StartReorientation()
{
    KeyboardDelegate* self = gInstance;
    if (self == nullptr || !self->m_Active)
        return;
    if (self->m_Multiline)
        self->m_TextView.hidden = true;
    self->m_Toolbar.hidden = true;
}

void KeyboardDelegate::FinishReorientation()
{
    KeyboardDelegate* self = gInstance;
    if (self == nullptr || !self->m_Active)
        return;
    if (self->m_Multiline)
        self->m_TextView.hidden = false;
    self->m_Toolbar.hidden = false;
    // The keyboard comes back in the new orientation.
    KeyboardInputView& input = self->InputView();
    input.firstResponder = false;
    SystemKeyboard::ResignFirstResponder();
    input.firstResponder = true;
    SystemKeyboard::BecomeFirstResponder();
}

void KeyboardDelegate::TypeIntoFirstResponder(const char* text)
{
    KeyboardInputView& input = InputView();
    if (input.firstResponder && text != nullptr)
        input.text += text;
}

namespace SystemKeyboard
{
    namespace
    {
        KeyboardRect Frame(bool onScreen)
        {
            const KeyboardHost& host = GetKeyboardHost();
            return KeyboardRect{ 0.0f, onScreen ? host.viewHeight - kHeight : host.viewHeight, host.viewWidth, kHeight };
        }
    }

    void BecomeFirstResponder()
    {
        gSystemKeyboardShown = true;
        const KeyboardRect frame = Frame(true);
        NotificationCenter::Default().Post(kDidChangeFrameNotification, nullptr, &frame);
        if (KeyboardDelegate* delegate = KeyboardDelegate::Existing())
            delegate->KeyboardDidShow(&frame);
    }

    void ResignFirstResponder()
    {
        if (!gSystemKeyboardShown)
            return;
        gSystemKeyboardShown = false;
        if (KeyboardDelegate* delegate = KeyboardDelegate::Existing())
            delegate->KeyboardWillHide();
        const KeyboardRect frame = Frame(false);
        NotificationCenter::Default().Post(kDidChangeFrameNotification, nullptr, &frame);
    }

    bool IsShown()
    {
        return gSystemKeyboardShown;
    }

    void Type(const char* text)
    {
        if (KeyboardDelegate* delegate = KeyboardDelegate::Existing())
            delegate->TypeIntoFirstResponder(text);
    }

    void PressDone()
    {
        KeyboardDelegate* delegate = KeyboardDelegate::Existing();
        if (delegate != nullptr && delegate->Active() && !delegate->Toolbar().hidden)
            delegate->TextInputDone();
    }

    void PressCancel()
    {
        KeyboardDelegate* delegate = KeyboardDelegate::Existing();
        if (delegate != nullptr && delegate->Active() && !delegate->Toolbar().hidden)
            delegate->TextInputCancel();
    }

    void PressReturn()
    {
        KeyboardDelegate* delegate = KeyboardDelegate::Existing();
        if (delegate == nullptr || !delegate->Active())
            return;
        if (delegate->Multiline())
            delegate->TypeIntoFirstResponder("\n");
        else
            delegate->TextFieldShouldReturn();
    }

    void AttachHardwareKeyboard()
    {
        const KeyboardRect frame = Frame(false);
        NotificationCenter::Default().Post(kDidChangeFrameNotification, nullptr, &frame);
    }

    void ResetForTesting()
    {
        gSystemKeyboardShown = false;
    }
}

void KeyboardShow(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text, const char* placeholder)
{
    KeyboardShowOptions options;
    options.text = text;
    options.placeholder = placeholder;
    options.keyboardType = keyboardType;
    options.autocorrectionType = autocorrection ? 0 : 1;
    options.keyboardAppearance = alert ? 1 : 0;
    options.flags = (secure ? 1 : 0) << 8 | (multiline ? 1 : 0);
    KeyboardDelegate::Instance().Show(options);
}

void KeyboardHide()
{
    if (KeyboardDelegate* delegate = KeyboardDelegate::Existing())
        delegate->Hide();
}

void KeyboardSetText(const char* text)
{
    KeyboardDelegate::Instance().SetText(text != nullptr ? text : "");
}

void KeyboardGetText(core::string& text)
{
    text = KeyboardDelegate::Instance().GetText();
}

bool KeyboardIsActive()
{
    KeyboardDelegate* delegate = KeyboardDelegate::Existing();
    return delegate != nullptr && delegate->Active();
}

bool KeyboardIsDone()
{
    KeyboardDelegate* delegate = KeyboardDelegate::Existing();
    return delegate != nullptr && delegate->Done();
}

bool KeyboardWasCanceled()
{
    KeyboardDelegate* delegate = KeyboardDelegate::Existing();
    return delegate != nullptr && delegate->Canceled();
}

void KeyboardSetInputHidden(bool hidden)
{
    gHideInputRequested = hidden;
    gHideInputChanged = true;
    KeyboardDelegate* delegate = KeyboardDelegate::Existing();
    if (delegate != nullptr && delegate->Active())
        delegate->UpdateInputHidden();
}

bool KeyboardIsInputHidden()
{
    return gHideInputRequested;
}

bool KeyboardHideInputRequested()
{
    return gHideInputRequested;
}

bool KeyboardTakeHideInputChanged()
{
    const bool changed = gHideInputChanged;
    gHideInputChanged = false;
    return changed;
}

void ResetKeyboardHideInputForTesting()
{
    gHideInputRequested = false;
    gHideInputChanged = false;
}

void KeyboardGetArea(float& x, float& y, float& width, float& height)
{
    KeyboardDelegate* delegate = KeyboardDelegate::Existing();
    const KeyboardRect a = delegate != nullptr ? delegate->QueryArea() : KeyboardRect();
    const KeyboardHost& host = GetKeyboardHost();
    const float w = static_cast<float>(host.targetWidth);
    const float h = static_cast<float>(host.targetHeight);
    x = 0.0f;
    y = host.viewHeight > 0.0f ? h / host.viewHeight * a.y : 0.0f;
    width = host.viewWidth > 0.0f ? w / host.viewWidth * a.width : 0.0f;
    height = host.viewHeight > 0.0f ? h / host.viewHeight * a.height : 0.0f;
}

OnScreenKeyboardRequest* OnScreenKeyboardRequest::Create(const Arguments& arguments, const char* text, const char* placeholder)
{
    OnScreenKeyboardRequest* request = DUROZ_NEW(OnScreenKeyboardRequest, kMemDefault)();
    request->arguments = arguments;
    request->placeholder = placeholder != nullptr ? placeholder : "";
    KeyboardShow(arguments.keyboardType, arguments.autocorrection, arguments.multiline, arguments.secure, arguments.alert, text, placeholder);
    return request;
}

void OnScreenKeyboardRequest::Destroy(OnScreenKeyboardRequest* request)
{
    DUROZ_DELETE(request, kMemDefault);
}

void OnScreenKeyboardRequest::SetActive(bool active)
{
    if (active)
        KeyboardShow(arguments.keyboardType, arguments.autocorrection, arguments.multiline, arguments.secure, arguments.alert, nullptr, placeholder.c_str());
    else
        KeyboardHide();
}
