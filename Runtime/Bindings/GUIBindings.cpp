// The internal calls of "RivizAdudiv.GUI", "RivizAdudiv.GUIUtility" and
// "RivizAdudiv.GUILayoutUtility": thin adapters onto the process-wide GUI state and its windows.
#include "Runtime/Bindings/GUIStyleBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Files/SystemCopyBuffer.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    // Returns a reference, so whatever an adapter writes through it lands in the shared state
    // itself. The adapters call it again on each use and keep nothing between calls.
    GUIState& State()
    {
        return GetGUIState();
    }

    // Managed code receives a MonoBoolean, so results are reduced to exactly 1 or 0 before they
    // cross over.
    MonoBoolean Bool(bool value)
    {
        return value ? 1 : 0;
    }

    // GUI: colours and flags

    template<ColorRGBAf GUIState::*Field>
    void GUI_GetColor(ColorRGBAf* value)
    {
        *value = State().*Field;
    }

    // The field is a template argument, so one body serves several properties:
    // GUI_SetColor<&GUIState::m_Color> writes State().m_Color. The colour is stored whole, with no
    // clamping, and value must point to a colour because it is dereferenced at once.
    template<ColorRGBAf GUIState::*Field>
    void GUI_SetColor(const ColorRGBAf* value)
    {
        State().*Field = *value;
    }

    // The flags are 32-bit integers in the state, so the test is against zero rather than a cast:
    // a field holding 256 reads as true, where narrowing it to a byte would give 0.
    template<int32_t GUIState::*Field>
    MonoBoolean GUI_GetFlag()
    {
        return Bool(State().*Field != 0);
    }

    // Stores 1 for any nonzero argument, so a flag set from script holds 0 or 1 whatever byte
    // value came in.
    template<int32_t GUIState::*Field>
    void GUI_SetFlag(MonoBoolean value)
    {
        State().*Field = value != 0 ? 1 : 0;
    }

    // This is the depth that scripts assign, not the count of nested passes; that one is
    // m_Nesting, read by GUIUtility_Internal_GetGUIDepth.
    int GUI_get_depth()
    {
        return State().m_Depth;
    }

    // There is no range check, so negative depths are legal: -3 is stored and read back as -3.
    void GUI_set_depth(int depth)
    {
        State().m_Depth = depth;
    }

    // GUI: tooltips

    MonoString* TooltipString(const UTF16String* tooltip)
    {
        return tooltip != nullptr ? tooltip->CreateScriptingString() : nullptr;
    }

    // Gives one answer out of two stored tooltips. The choice is made on the pointer, not on the
    // text, so a mouse tooltip that exists but is empty still hides the keyboard one. With neither
    // present the script gets a null string.
    MonoString* GUI_Internal_GetTooltip()
    {
        const GUIState& state = State();
        return TooltipString(state.m_MouseTooltip != nullptr ? state.m_MouseTooltip : state.m_KeyboardTooltip);
    }

    // Writes the same text to both slots. Setting just one would let GUI_Internal_GetTooltip and
    // GUI_Internal_GetMouseTooltip disagree: with the keyboard slot alone set, the first would
    // return the text and the second null.
    void GUI_Internal_SetTooltip(MonoString* text)
    {
        UTF16String tooltip;
        tooltip.BorrowFromScriptingString(text);
        GUIState& state = State();
        state.SetMouseTooltip(tooltip);
        state.SetKeyboardTooltip(tooltip);
    }

    // Unlike GUI_Internal_GetTooltip this has no fallback, so it returns null when a keyboard
    // tooltip is the only one present.
    MonoString* GUI_Internal_GetMouseTooltip()
    {
        return TooltipString(State().m_MouseTooltip);
    }

    // GUI: controls and materials

    void GUI_INTERNAL_CALL_DoLabel(const Rectf* position, MonoObject* content, void* style)
    {
        // A style that yields no record ends the call here, before the content is converted or the
        // rect is read.
        if (GUIStyle* record = ScriptingGUIStyleOrRaise(style))
            State().DoLabel(*position, ConvertGUIContent(content), *record);
    }

    // The record is tested before the rect is read and the content converted; without one the
    // button reports 0, that is, not pressed.
    MonoBoolean GUI_INTERNAL_CALL_DoButton(const Rectf* position, MonoObject* content, void* style)
    {
        GUIStyle* record = ScriptingGUIStyleOrRaise(style);
        return record != nullptr ? Bool(State().DoButton(*position, ConvertGUIContent(content), *record)) : 0;
    }

    // Takes the current value and returns the value after the event, so the caller can assign the
    // result straight back to its variable.
    MonoBoolean GUI_INTERNAL_CALL_DoToggle(const Rectf* position, int id, MonoBoolean value, MonoObject* content, void* style)
    {
        GUIStyle* record = ScriptingGUIStyleOrRaise(style);
        // With no usable style the incoming value is handed back, normalised to 0 or 1. Returning
        // a plain 0 would switch a toggle off that nobody clicked.
        if (record == nullptr)
            return value != 0 ? 1 : 0;
        return Bool(State().DoToggle(*position, id, value != 0, ConvertGUIContent(content), *record));
    }

    // The returned texture is dropped on purpose; the call is made for what the getter does on the
    // way.
    void GUI_InitializeGUIClipTexture()
    {
        GetGUIClipTexture();
    }

    // The native material is turned into its managed object here. The blend material is the clip
    // material, a different object from the one GUI_get_blitMaterial returns.
    MonoObject* GUI_get_blendMaterial()
    {
        return GetScriptingObject(GetGUIClipMaterial());
    }

    MonoObject* GUI_get_blitMaterial()
    {
        return GetScriptingObject(GetGUIBlitMaterial());
    }

    // GUI: named controls

    void GUI_SetNextControlName(MonoString* name)
    {
        // Names are converted to UTF-8 here and in GUI_FocusControl alike. Both must keep the same
        // conversion, or a name given to a control would not match the name later used to focus
        // it.
        State().SetNextControlName(ScriptingStringToUTF8(name));
    }

    // Converts in the opposite direction from the two setters, from the native name to a new
    // managed string.
    MonoString* GUI_GetNameOfFocusedControl()
    {
        return CreateScriptingString(State().GetNameOfFocusedControl());
    }

    void GUI_FocusControl(MonoString* name)
    {
        State().FocusControl(ScriptingStringToUTF8(name));
    }

    // A constant answer: no state is consulted, so scripts see true at any time.
    MonoBoolean GUI_get_usePageScrollbars()
    {
        return 1;
    }

    // There is no editor window to repaint, no undo name and nothing to leave: these do nothing.
    void DoNothing()
    {
    }

    // GUI: windows

    // A window cannot run without its function; a ref rect arrives as no rect only from a call
    // made around the managed signature.
    Rectf GUI_INTERNAL_CALL_DoModalWindow(int id, const Rectf* rect, MonoObject* function, MonoObject* title, MonoObject* style, MonoObject* skin)
    {
        // This must come before the call below, which dereferences rect. The strings are the
        // parameter names reported to the script, so they have to match the managed signature. On
        // refusal an empty rect is returned and DoWindow is not reached.
        if (!ScriptingArgumentsPresentOrRaise({ { rect, "clientRect" }, { function, "func" } }))
            return Rectf();
        // The last argument is what makes the window modal; GUI_INTERNAL_CALL_DoWindow passes
        // false there. The one before it forces the rect on layout, which a modal window always
        // does while an ordinary one leaves the choice to its caller.
        return State().DoWindow(id, *rect, function, ConvertGUIContent(title), style, skin, true, true);
    }

    Rectf GUI_INTERNAL_CALL_DoWindow(int id, const Rectf* rect, MonoObject* function, MonoObject* title, MonoObject* style, MonoObject* skin,
                                     MonoBoolean forceRectOnLayout)
    {
        // Title, style and skin are left out of the check and passed on as they came, so a missing
        // one is not refused at this level.
        if (!ScriptingArgumentsPresentOrRaise({ { rect, "clientRect" }, { function, "func" } }))
            return Rectf();
        return State().DoWindow(id, *rect, function, ConvertGUIContent(title), style, skin, forceRectOnLayout != 0, false);
    }

    // The rect is dereferenced without a check, so a caller has to supply one. The call belongs
    // inside a running window function; elsewhere it logs an error and drags nothing.
    void GUI_INTERNAL_CALL_DragWindow(const Rectf* rect)
    {
        State().DragWindow(*rect);
    }

    void GUI_BringWindowToFront(int id)
    {
        State().BringWindowToFront(id);
    }

    void GUI_BringWindowToBack(int id)
    {
        State().BringWindowToBack(id);
    }

    void GUI_FocusWindow(int id)
    {
        State().FocusWindow(id);
    }

    void GUI_UnfocusWindow()
    {
        State().UnfocusWindow();
    }

    // The two flags are fixed here, so a script cannot choose them. Windows run this way are
    // nested in the OnGUI pass that asked for them, and GUIUtility_Internal_GetGUIDepth reads 2
    // inside them instead of 1.
    void GUI_Internal_BeginWindows()
    {
        State().BeginWindows(false, true);
    }

    void GUI_Internal_EndWindows()
    {
        State().EndWindows(true);
    }

    // GUILayoutUtility

    Rectf GUILayoutUtility_Internal_GetWindowRect(int id)
    {
        // An id that no current window carries gives the rect 0,0,0,0 rather than an error.
        return State().GetWindowRect(id);
    }

    // A moved window keeps its new rect through the next declaration, even if the script still
    // passes the old one there.
    void GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(int id, const Rectf* rect)
    {
        State().MoveWindow(id, *rect);
    }

    // The result is the smallest rect around the windows: 30,40,50,50 and 100,0,20,20 give
    // 30,0,90,90, since the right edge is 120 and the bottom edge 90. With no window list it is
    // 0,0,0,0.
    Rectf GUILayoutUtility_GetWindowsBounds()
    {
        return State().GetWindowsBounds();
    }

    // GUIUtility

    int GUIUtility_GetControlID(int hint, int focusType)
    {
        return State().GetControlID(hint, focusType);
    }

    // Shares GetControlID with GUIUtility_GetControlID, but picks the overload that is also told
    // the control's rect.
    int GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2(int hint, int focusType, const Rectf* rect)
    {
        return State().GetControlID(hint, focusType, *rect);
    }

    int GUIUtility_GetPermanentControlID()
    {
        return State().GetPermanentControlID();
    }

    // The hot control is reached through static functions of GUIState, whereas the keyboard
    // control below is a field of the state object. Code that swaps or resets the state object
    // must treat the two separately.
    int GUIUtility_Internal_GetHotControl()
    {
        return GUIState::GetHotControl();
    }

    void GUIUtility_Internal_SetHotControl(int control)
    {
        GUIState::SetHotControl(control);
    }

    int GUIUtility_get_keyboardControl()
    {
        return State().m_KeyboardControl;
    }

    void GUIUtility_set_keyboardControl(int control)
    {
        State().m_KeyboardControl = control;
    }

    // This flag belongs to the GUI manager, which runs the dispatch, and not to the GUI state.
    void GUIUtility_SetDidGUIWindowsEatLastEvent(MonoBoolean eaten)
    {
        GetGUIManager().SetDidWindowsEatLastEvent(eaten != 0);
    }

    MonoString* GUIUtility_get_systemCopyBuffer()
    {
        return CreateScriptingString(GetSystemCopyBuffer());
    }

    // The clipboard text is UTF-8 on the native side, so this and the getter convert in opposite
    // directions.
    void GUIUtility_set_systemCopyBuffer(MonoString* text)
    {
        SetSystemCopyBuffer(ScriptingStringToUTF8(text));
    }

    // The argument is unnamed because it is ignored: any value gives the same default skin.
    MonoObject* GUIUtility_Internal_GetDefaultSkin(int)
    {
        return GetScriptingObject(GetDefaultSkin());
    }

    MonoObject* GUIUtility_Internal_GetBuiltinSkin(int index)
    {
        return GetScriptingObject(GetBuiltinSkin(index));
    }

    // Counts the passes currently nested, so it is 0 outside OnGUI and independent of the value
    // set through GUI_set_depth.
    int GUIUtility_Internal_GetGUIDepth()
    {
        return State().m_Nesting;
    }

    MonoBoolean GUIUtility_get_hasModalWindow()
    {
        return Bool(State().HasModalWindow());
    }

    // The input manager may be absent; the answer is then false instead of a crash.
    MonoBoolean GUIUtility_get_textFieldInput()
    {
        InputManager* input = GetInputManagerPtr();
        return Bool(input != nullptr && input->GetTextFieldInput());
    }

    // Without an input manager the value is dropped, so a later read still gives false.
    void GUIUtility_set_textFieldInput(MonoBoolean value)
    {
        if (InputManager* input = GetInputManagerPtr())
            input->SetTextFieldInput(value != 0);
    }

    // Each key must spell the managed class and method exactly, and each function must take the
    // arguments the managed declaration passes, since nothing here checks one against the other.
    // The functions returning a Rectf go through ScriptingResultOut, and a new one needs the same
    // wrapping. DoNothing stands behind three entries so that those managed calls still resolve.
    const ScriptingInternalCall kGUIBindings[] = {
        { "RivizAdudiv.GUI::INTERNAL_get_color", &GUI_GetColor<&GUIState::m_Color> },
        { "RivizAdudiv.GUI::INTERNAL_set_color", &GUI_SetColor<&GUIState::m_Color> },
        { "RivizAdudiv.GUI::INTERNAL_get_backgroundColor", &GUI_GetColor<&GUIState::m_BackgroundColor> },
        { "RivizAdudiv.GUI::INTERNAL_set_backgroundColor", &GUI_SetColor<&GUIState::m_BackgroundColor> },
        { "RivizAdudiv.GUI::INTERNAL_get_contentColor", &GUI_GetColor<&GUIState::m_ContentColor> },
        { "RivizAdudiv.GUI::INTERNAL_set_contentColor", &GUI_SetColor<&GUIState::m_ContentColor> },
        { "RivizAdudiv.GUI::get_changed", &GUI_GetFlag<&GUIState::m_Changed> },
        { "RivizAdudiv.GUI::set_changed", &GUI_SetFlag<&GUIState::m_Changed> },
        { "RivizAdudiv.GUI::get_enabled", &GUI_GetFlag<&GUIState::m_Enabled> },
        { "RivizAdudiv.GUI::set_enabled", &GUI_SetFlag<&GUIState::m_Enabled> },
        { "RivizAdudiv.GUI::Internal_GetTooltip", &GUI_Internal_GetTooltip },
        { "RivizAdudiv.GUI::Internal_SetTooltip", &GUI_Internal_SetTooltip },
        { "RivizAdudiv.GUI::Internal_GetMouseTooltip", &GUI_Internal_GetMouseTooltip },
        { "RivizAdudiv.GUI::get_depth", &GUI_get_depth },
        { "RivizAdudiv.GUI::set_depth", &GUI_set_depth },
        { "RivizAdudiv.GUI::INTERNAL_CALL_DoLabel", &GUI_INTERNAL_CALL_DoLabel },
        { "RivizAdudiv.GUI::InitializeGUIClipTexture", &GUI_InitializeGUIClipTexture },
        { "RivizAdudiv.GUI::get_blendMaterial", &GUI_get_blendMaterial },
        { "RivizAdudiv.GUI::get_blitMaterial", &GUI_get_blitMaterial },
        { "RivizAdudiv.GUI::INTERNAL_CALL_DoButton", &GUI_INTERNAL_CALL_DoButton },
        { "RivizAdudiv.GUI::SetNextControlName", &GUI_SetNextControlName },
        { "RivizAdudiv.GUI::GetNameOfFocusedControl", &GUI_GetNameOfFocusedControl },
        { "RivizAdudiv.GUI::FocusControl", &GUI_FocusControl },
        { "RivizAdudiv.GUI::INTERNAL_CALL_DoToggle", &GUI_INTERNAL_CALL_DoToggle },
        { "RivizAdudiv.GUI::get_usePageScrollbars", &GUI_get_usePageScrollbars },
        { "RivizAdudiv.GUI::InternalRepaintEditorWindow", &DoNothing },
        { "RivizAdudiv.GUI::INTERNAL_CALL_DoModalWindow", ScriptingResultOut<&GUI_INTERNAL_CALL_DoModalWindow> },
        { "RivizAdudiv.GUI::INTERNAL_CALL_DoWindow", ScriptingResultOut<&GUI_INTERNAL_CALL_DoWindow> },
        { "RivizAdudiv.GUI::INTERNAL_CALL_DragWindow", &GUI_INTERNAL_CALL_DragWindow },
        { "RivizAdudiv.GUI::BringWindowToFront", &GUI_BringWindowToFront },
        { "RivizAdudiv.GUI::BringWindowToBack", &GUI_BringWindowToBack },
        { "RivizAdudiv.GUI::FocusWindow", &GUI_FocusWindow },
        { "RivizAdudiv.GUI::UnfocusWindow", &GUI_UnfocusWindow },
        { "RivizAdudiv.GUI::Internal_BeginWindows", &GUI_Internal_BeginWindows },
        { "RivizAdudiv.GUI::Internal_EndWindows", &GUI_Internal_EndWindows },
        { "RivizAdudiv.GUILayoutUtility::Internal_GetWindowRect", ScriptingResultOut<&GUILayoutUtility_Internal_GetWindowRect> },
        { "RivizAdudiv.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", &GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow },
        { "RivizAdudiv.GUILayoutUtility::GetWindowsBounds", ScriptingResultOut<&GUILayoutUtility_GetWindowsBounds> },
        { "RivizAdudiv.GUIUtility::GetControlID", &GUIUtility_GetControlID },
        { "RivizAdudiv.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", &GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2 },
        { "RivizAdudiv.GUIUtility::GetPermanentControlID", &GUIUtility_GetPermanentControlID },
        { "RivizAdudiv.GUIUtility::Internal_GetHotControl", &GUIUtility_Internal_GetHotControl },
        { "RivizAdudiv.GUIUtility::Internal_SetHotControl", &GUIUtility_Internal_SetHotControl },
        { "RivizAdudiv.GUIUtility::UpdateUndoName", &DoNothing },
        { "RivizAdudiv.GUIUtility::get_keyboardControl", &GUIUtility_get_keyboardControl },
        { "RivizAdudiv.GUIUtility::set_keyboardControl", &GUIUtility_set_keyboardControl },
        { "RivizAdudiv.GUIUtility::SetDidGUIWindowsEatLastEvent", &GUIUtility_SetDidGUIWindowsEatLastEvent },
        { "RivizAdudiv.GUIUtility::get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer },
        { "RivizAdudiv.GUIUtility::set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer },
        { "RivizAdudiv.GUIUtility::Internal_GetDefaultSkin", &GUIUtility_Internal_GetDefaultSkin },
        { "RivizAdudiv.GUIUtility::Internal_GetBuiltinSkin", &GUIUtility_Internal_GetBuiltinSkin },
        { "RivizAdudiv.GUIUtility::Internal_ExitGUI", &DoNothing },
        { "RivizAdudiv.GUIUtility::Internal_GetGUIDepth", &GUIUtility_Internal_GetGUIDepth },
        { "RivizAdudiv.GUIUtility::get_mouseUsed", &GUI_GetFlag<&GUIState::m_MouseUsed> },
        { "RivizAdudiv.GUIUtility::set_mouseUsed", &GUI_SetFlag<&GUIState::m_MouseUsed> },
        { "RivizAdudiv.GUIUtility::get_hasModalWindow", &GUIUtility_get_hasModalWindow },
        { "RivizAdudiv.GUIUtility::get_textFieldInput", &GUIUtility_get_textFieldInput },
        { "RivizAdudiv.GUIUtility::set_textFieldInput", &GUIUtility_set_textFieldInput },
    };
}

// Has to run before any script uses these classes, because it is what connects the managed
// declarations to the functions above.
void RegisterGUIBindings()
{
    RegisterScriptingInternalCalls(kGUIBindings);
}
