// The internal calls of "RivizAdudiv.GUIStyleState", "RivizAdudiv.RectOffset" and
// "RivizAdudiv.GUIStyle": each wrapper holds its native record in its first field (m_Ptr).
#include "Runtime/Bindings/GUIStyleBindings.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/IMGUI/Style/RectOffset.h"
#include "Runtime/Mono/Host/ManagedLivenessWalk.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Textures/Texture2D.h"

// Lets managed style, style state and offset wrappers work on native records whose address they
// carry in a pointer field. A call first turns its wrapper, or a raw style pointer, into a record;
// a missing one raises a managed exception and the function then returns a neutral value or leaves
// its output alone. Records are created by the Init calls and freed by Cleanup, at once or through
// a release queue depending on the thread. Drawing and measuring convert the managed content and
// pass it with the GUI state to the native style. Registration installs the name table and the
// hook that reports the objects a style refers to.
GUIStyle* ScriptingGUIStyleOrRaise(void* pointer)
{
    if (pointer == nullptr)
        RaiseNullException("GetRef");
    return static_cast<GUIStyle*>(pointer);
}

namespace
{
    using DrawArguments = ScriptingGUIStyleDrawArguments;
    using DrawWithTextSelectionArguments = ScriptingGUIStyleDrawWithTextSelectionArguments;

    // A prefix label converts into a content of its own, so the shared one stays as it was.
    GUIContent gPrefixLabelContent;

    // Reads the record without raising. A null wrapper gives null, just like a wrapper whose
    // pointer field is empty. The cast is unchecked, so T must be the type the wrapper's record
    // was created as.
    template<class T>
    T* RecordOf(MonoObject* self)
    {
        return self != nullptr ? static_cast<T*>(GetScriptingPtrField(self)) : nullptr;
    }

    // Still returns null after raising, so callers test the result before using it; that keeps
    // native code from going on with a null record.
    template<class T>
    T* RecordOrRaise(MonoObject* self)
    {
        T* record = RecordOf<T>(self);
        if (record == nullptr)
            RaiseNullException("GetRef");
        return record;
    }


    // Takes a void pointer so that one function type serves the release queue for every record
    // type. The memory label must be the one the record was allocated with.
    template<class T>
    void ReleaseRecord(void* record)
    {
        DUROZ_DELETE(static_cast<T*>(record), kMemScriptManager);
    }

    // The finalizer thread frees nothing the main thread may be drawing with: its releases go
    // through the release queue, except while the runtime stops, when nothing draws and no
    // frame would drain the queue again.
    template<class T>
    void CleanupRecord(MonoObject* self)
    {
        // A null wrapper or an empty field means there is nothing to free, so a second cleanup of
        // the same wrapper does nothing.
        void* record = self != nullptr ? GetScriptingPtrField(self) : nullptr;
        if (record == nullptr)
            return;
        // The field is cleared before the record is released or queued. From here on the wrapper
        // raises on use instead of reaching memory that may be gone.
        SetScriptingPtrField(self, nullptr);
        if (Thread::CurrentThreadIsMainThread() || IsScriptingRuntimeStopping())
            ReleaseRecord<T>(record);
        else
            QueueScriptingRelease(&ReleaseRecord<T>, record);
    }

    // Creates a default record and stores its address in the wrapper, which owns it until
    // CleanupRecord.
    template<class T>
    void InitRecord(MonoObject* self)
    {
        T* record = DUROZ_NEW(T, kMemScriptManager)();
        // If the address cannot be stored, nothing else would know the record, so it is deleted
        // here instead of leaking.
        if (!SetScriptingPtrField(self, record))
            DUROZ_DELETE(record, kMemScriptManager);
    }

    // Resolves a stored reference to its managed object. Null comes back for an empty reference
    // and for an object of another class than T, so managed code never receives, say, a font where
    // it expects a texture.
    template<class T>
    MonoObject* ManagedObjectOf(const PPtr<Object>& reference)
    {
        Object* object = reference;
        return object != nullptr && object->IsDerivedFrom(T::kClassID) ? GetScriptingObject(object) : nullptr;
    }

    // GUIStyleState

    // A record's reference field set from a wrapper of class T; anything else stores none.
    template<class Record, class T>
    void SetRecordReference(MonoObject* self, PPtr<Object> Record::*field, MonoObject* wrapper)
    {
        // The record is looked up first, so a wrapper without one raises before the new value is
        // converted.
        Record* record = RecordOrRaise<Record>(self);
        if (record == nullptr)
            return;
        // The conversion is typed: a null wrapper, or one that is no T, ends up as an empty
        // reference and clears what was stored before.
        T* object = ScriptingObjectToObject<T>(wrapper);
        record->*field = object != nullptr ? PPtr<Object>(object) : PPtr<Object>();
    }

    void GUIStyleState_SetBackgroundInternal(MonoObject* self, MonoObject* texture)
    {
        SetRecordReference<GUIStyleState, Texture2D>(self, &GUIStyleState::background, texture);
    }

    // Returns null both for a state without a background and after a raise; only the pending
    // exception tells them apart.
    MonoObject* GUIStyleState_GetBackgroundInternal(MonoObject* self)
    {
        GUIStyleState* state = RecordOrRaise<GUIStyleState>(self);
        return state != nullptr ? ManagedObjectOf<Texture2D>(state->background) : nullptr;
    }

    // When the wrapper has no record, the caller's value stays as it was.
    void GUIStyleState_INTERNAL_get_textColor(MonoObject* self, ColorRGBAf* value)
    {
        if (GUIStyleState* state = RecordOrRaise<GUIStyleState>(self))
            *value = state->textColor;
    }

    void GUIStyleState_INTERNAL_set_textColor(MonoObject* self, const ColorRGBAf* value)
    {
        if (GUIStyleState* state = RecordOrRaise<GUIStyleState>(self))
            state->textColor = *value;
    }

    // RectOffset

    template<int32_t RectOffset::*Field>
    int RectOffset_Get(MonoObject* self)
    {
        // The member pointer is a template argument, so the four sides share this body and yet
        // each gets a plain function address for the table.
        RectOffset* offset = RecordOrRaise<RectOffset>(self);
        return offset != nullptr ? offset->*Field : 0;
    }

    // Stores the value as given; no range is enforced, so negative offsets are kept.
    template<int32_t RectOffset::*Field>
    void RectOffset_Set(MonoObject* self, int value)
    {
        if (RectOffset* offset = RecordOrRaise<RectOffset>(self))
            offset->*Field = value;
    }

    // The sum is computed by the record from its current sides, which is why there is a getter but
    // no setter in the table.
    int RectOffset_get_horizontal(MonoObject* self)
    {
        RectOffset* offset = RecordOrRaise<RectOffset>(self);
        return offset != nullptr ? offset->GetHorizontal() : 0;
    }

    int RectOffset_get_vertical(MonoObject* self)
    {
        RectOffset* offset = RecordOrRaise<RectOffset>(self);
        return offset != nullptr ? offset->GetVertical() : 0;
    }

    // The rect passed in is only read; the result is a new one. Without a record it is an all-zero
    // rect, not the input.
    Rectf RectOffset_INTERNAL_CALL_Add(MonoObject* self, const Rectf* rect)
    {
        RectOffset* offset = RecordOrRaise<RectOffset>(self);
        return offset != nullptr ? offset->Add(*rect) : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // The counterpart of Add, with the same zero rect when there is no record.
    Rectf RectOffset_INTERNAL_CALL_Remove(MonoObject* self, const Rectf* rect)
    {
        RectOffset* offset = RecordOrRaise<RectOffset>(self);
        return offset != nullptr ? offset->Remove(*rect) : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }

    // GUIStyle: records

    void GUIStyle_RegisterObjectForAssetGarbageCollection(MonoObject* self)
    {
        // Marks the wrapper's class, not this one object, for the liveness walk. Together with
        // TransferStyleReferences this lets assets used by reachable styles be found.
        MarkManagedClassForLiveness(self);
    }

    // Gives the new wrapper a record of its own, copied from the other's. The source is checked
    // before anything is allocated, so a missing one leaves this wrapper untouched.
    void GUIStyle_InitCopy(MonoObject* self, MonoObject* other)
    {
        GUIStyle* source = RecordOrRaise<GUIStyle>(other);
        if (source == nullptr)
            return;
        // Copy-constructed, so later changes to one style's own fields do not show in the other.
        GUIStyle* style = DUROZ_NEW(GUIStyle, kMemScriptManager)(*source);
        // As in InitRecord, a record that no wrapper can hold is deleted at once.
        if (!SetScriptingPtrField(self, style))
            DUROZ_DELETE(style, kMemScriptManager);
    }

    // Builds a new managed string from the native name on every call, so reading it repeatedly in
    // script code allocates each time.
    MonoString* GUIStyle_get_name(MonoObject* self)
    {
        GUIStyle* style = RecordOrRaise<GUIStyle>(self);
        return style != nullptr ? CreateScriptingString(style->name) : nullptr;
    }

    // Converts straight into the record's name, replacing the old one.
    void GUIStyle_set_name(MonoObject* self, MonoString* name)
    {
        if (GUIStyle* style = RecordOrRaise<GUIStyle>(self))
            ScriptingStringToStdString(style->name, name);
    }

    // An index outside the record raises instead of pointing past it.
    bool IndexInRange(int index, int count, const char* what)
    {
        // Valid indices run from 0 to count - 1. With a count of 4, index 3 passes, while 4 raises
        // "Rect offset index 4 is outside 0..3".
        if (index >= 0 && index < count)
            return true;
        RaiseArgumentException("%s index %d is outside 0..%d", what, index, count - 1);
        // Reached if the raise returns; callers rely on false to keep away from the array.
        return false;
    }

    // Fixes the numbering managed code uses: 0 border, 1 margin, 2 padding, 3 overflow. It does
    // not check the index, so callers must do that first, and their count of 4 has to follow any
    // change to this list.
    RectOffset* OffsetAt(GUIStyle& style, int index)
    {
        RectOffset* const offsets[] = { &style.border, &style.margin, &style.padding, &style.overflow };
        return offsets[index];
    }

    // Hands out the address of a state inside the style's record, not a copy, so writing through
    // it changes the style. The style owns that memory: the pointer must not be freed by itself
    // and is no good once the style's record is gone.
    void* GUIStyle_GetStyleStatePtr(MonoObject* self, int index)
    {
        GUIStyle* style = RecordOrRaise<GUIStyle>(self);
        if (style == nullptr || !IndexInRange(index, GUIStyle::kStateCount, "Style state"))
            return nullptr;
        return &style->states[index];
    }

    // Copies the source state into the style by value. The source keeps its own record, and
    // changing it later does not affect the style.
    void GUIStyle_AssignStyleState(MonoObject* self, int index, void* source)
    {
        GUIStyle* style = RecordOrRaise<GUIStyle>(self);
        if (style == nullptr)
            return;
        if (source == nullptr)
        {
            // A null source is reported before the index is looked at, so with both wrong the null
            // exception is the one raised.
            RaiseNullException("GetRef");
            return;
        }
        if (IndexInRange(index, GUIStyle::kStateCount, "Style state"))
            style->states[index] = *static_cast<const GUIStyleState*>(source);
    }

    // Like GetStyleStatePtr, this gives an address within the style's record that shares the
    // style's lifetime.
    void* GUIStyle_GetRectOffsetPtr(MonoObject* self, int index)
    {
        GUIStyle* style = RecordOrRaise<GUIStyle>(self);
        if (style == nullptr || !IndexInRange(index, 4, "Rect offset"))
            return nullptr;
        return OffsetAt(*style, index);
    }

    // Copies the four sides over the chosen offset, with the same order of checks as
    // AssignStyleState.
    void GUIStyle_AssignRectOffset(MonoObject* self, int index, void* source)
    {
        GUIStyle* style = RecordOrRaise<GUIStyle>(self);
        if (style == nullptr)
            return;
        if (source == nullptr)
        {
            RaiseNullException("GetRef");
            return;
        }
        if (IndexInRange(index, 4, "Rect offset"))
            *OffsetAt(*style, index) = *static_cast<const RectOffset*>(source);
    }

    // One body for the plain number fields, chosen by member pointer at compile time. V() is zero
    // for the int32_t and float fields it is used with, which is what comes back after a raise.
    template<class V, V GUIStyle::*Field>
    V GUIStyle_Get(MonoObject* self)
    {
        GUIStyle* style = RecordOrRaise<GUIStyle>(self);
        return style != nullptr ? style->*Field : V();
    }

    // V must match the type the managed declaration passes, since the table stores only the
    // function's address. The value is written as it comes, without clamping.
    template<class V, V GUIStyle::*Field>
    void GUIStyle_Set(MonoObject* self, V value)
    {
        if (GUIStyle* style = RecordOrRaise<GUIStyle>(self))
            style->*Field = value;
    }

    // Separate from GUIStyle_Get because a managed boolean crosses the boundary as MonoBoolean,
    // not as a C++ bool; the result is exactly 1 or 0.
    template<bool GUIStyle::*Field>
    MonoBoolean GUIStyle_GetBool(MonoObject* self)
    {
        GUIStyle* style = RecordOrRaise<GUIStyle>(self);
        return style != nullptr && style->*Field ? 1 : 0;
    }

    // A nonzero value counts as true, so a byte other than 1 does not end up as the raw content of
    // a bool.
    template<bool GUIStyle::*Field>
    void GUIStyle_SetBool(MonoObject* self, MonoBoolean value)
    {
        if (GUIStyle* style = RecordOrRaise<GUIStyle>(self))
            style->*Field = value != 0;
    }

    // Vectors go out through a pointer instead of the return value; after a raise the caller's
    // vector is left unchanged.
    template<Vector2f GUIStyle::*Field>
    void GUIStyle_GetVector(MonoObject* self, Vector2f* value)
    {
        if (GUIStyle* style = RecordOrRaise<GUIStyle>(self))
            *value = style->*Field;
    }

    template<Vector2f GUIStyle::*Field>
    void GUIStyle_SetVector(MonoObject* self, const Vector2f* value)
    {
        if (GUIStyle* style = RecordOrRaise<GUIStyle>(self))
            style->*Field = *value;
    }

    // A null font clears the reference through the shared setter, so the style no longer names a
    // font of its own.
    void GUIStyle_SetFontInternal(MonoObject* self, MonoObject* font)
    {
        SetRecordReference<GUIStyle, Font>(self, &GUIStyle::font, font);
    }

    // Resolves the style's own font only. A style without one answers null here, and the default
    // font is not put in its place.
    MonoObject* GUIStyle_GetFontInternal(MonoObject* self)
    {
        GUIStyle* style = RecordOrRaise<GUIStyle>(self);
        return style != nullptr ? ManagedObjectOf<Font>(style->font) : nullptr;
    }

    // GUIStyle: drawing and measuring

    float GUIStyle_Internal_GetLineHeight(void* pointer)
    {
        // The calls from here on mostly take the raw style pointer instead of the wrapper, so the
        // null check goes through ScriptingGUIStyleOrRaise.
        GUIStyle* style = ScriptingGUIStyleOrRaise(pointer);
        return style != nullptr ? style->GetLineHeight() : 0.0f;
    }

    // Several values arrive packed in one struct, which has to match the managed struct field by
    // field. The struct itself must not be null, as it is read before the style is checked.
    void GUIStyle_Internal_Draw(MonoObject* content, DrawArguments* arguments)
    {
        GUIStyle* style = ScriptingGUIStyleOrRaise(arguments->style);
        if (style == nullptr)
            return;
        // The content is converted into a shared native one, so it is used within this call and
        // not kept. Managed flags become bools by comparison with 0.
        style->Draw(GetGUIState(), arguments->position, ConvertGUIContent(content), arguments->isHover != 0, arguments->isActive != 0, arguments->on != 0,
                    arguments->hasKeyboardFocus != 0);
    }

    // Passes a control ID instead of ready-made hover, active and focus flags, and leaves those
    // states to the native style.
    void GUIStyle_INTERNAL_CALL_Internal_Draw2(void* pointer, const Rectf* position, MonoObject* content, int controlID, MonoBoolean on)
    {
        if (GUIStyle* style = ScriptingGUIStyleOrRaise(pointer))
            style->Draw(GetGUIState(), *position, ConvertGUIContent(content), controlID, on != 0);
    }

    // Same drawing as Draw2 with a different target for the conversion: a caller that still needs
    // the shared content can draw a label in between without losing it.
    void GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel(void* pointer, const Rectf* position, MonoObject* content, int controlID, MonoBoolean on)
    {
        if (GUIStyle* style = ScriptingGUIStyleOrRaise(pointer))
            style->Draw(GetGUIState(), *position, ConvertGUIContentInto(content, gPrefixLabelContent), controlID, on != 0);
    }

    // Gives the time of the last input, which lets managed code count cursor blinking from that
    // moment. Without a GUI manager the offset is 0.
    float GUIStyle_Internal_GetCursorFlashOffset()
    {
        GUIManager* manager = GetGUIManagerPtr();
        return manager != nullptr ? manager->GetLastInputTime() : 0.0f;
    }

    // The index is a position in the content's text and the colour comes from the caller; neither
    // is checked here.
    void GUIStyle_INTERNAL_CALL_Internal_DrawCursor(void* pointer, const Rectf* position, MonoObject* content, int index, const ColorRGBAf* cursorColor)
    {
        if (GUIStyle* style = ScriptingGUIStyleOrRaise(pointer))
            style->DrawCursor(GetGUIState(), *position, ConvertGUIContent(content), index, *cursorColor);
    }

    // The larger sibling of Internal_Draw: the struct adds the selection's two ends, its colours
    // and whether it is drawn as a composition. Its layout must agree with the managed one as
    // well.
    void GUIStyle_Internal_DrawWithTextSelection(MonoObject* content, DrawWithTextSelectionArguments* arguments)
    {
        GUIStyle* style = ScriptingGUIStyleOrRaise(arguments->style);
        if (style == nullptr)
            return;
        style->DrawWithTextSelection(GetGUIState(), arguments->position, ConvertGUIContent(content), arguments->isHover != 0, arguments->isActive != 0,
                                     arguments->on != 0, arguments->hasKeyboardFocus != 0, arguments->drawSelectionAsComposition != 0,
                                     arguments->firstSelectedIndex, arguments->lastSelectedIndex, arguments->cursorColor, arguments->selectionColor);
    }

    // A null argument or an object that is no font sets the default font to none.
    void GUIStyle_SetDefaultFont(MonoObject* font)
    {
        InitializeDefaultFont(ScriptingObjectToObject<Font>(font));
    }

    // Maps a text index to a pixel position. The result is written only when there is a style, so
    // after a raise the caller's vector keeps its old value.
    void GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* pointer, const Rectf* position, MonoObject* content, int index, Vector2f* result)
    {
        if (GUIStyle* style = ScriptingGUIStyleOrRaise(pointer))
            *result = style->GetCursorPixelPosition(GetGUIState(), *position, ConvertGUIContent(content), index);
    }

    // The opposite direction: from a point to an index in the text. The 0 returned after a raise
    // is also a valid index.
    int GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex(void* pointer, const Rectf* position, MonoObject* content, const Vector2f* point)
    {
        GUIStyle* style = ScriptingGUIStyleOrRaise(pointer);
        return style != nullptr ? style->GetCursorStringIndex(GetGUIState(), *position, ConvertGUIContent(content), *point) : 0;
    }

    // Returns 0 for a missing style before the text is converted, so no conversion is wasted on a
    // call that has raised.
    int GUIStyle_Internal_GetNumCharactersThatFitWithinWidth(void* pointer, MonoString* text, float width)
    {
        GUIStyle* style = ScriptingGUIStyleOrRaise(pointer);
        if (style == nullptr)
            return 0;
        // The managed string is converted to UTF-8 first and then to UTF-16, the form the style's
        // function takes.
        core::string utf8;
        ScriptingStringToStdString(utf8, text);
        return style->GetNumCharactersThatFitWithinWidth(UTF16String(utf8.c_str()), width);
    }

    // Measures the content against the current GUI state and writes the size through the pointer.
    void GUIStyle_Internal_CalcSize(void* pointer, MonoObject* content, Vector2f* result)
    {
        if (GUIStyle* style = ScriptingGUIStyleOrRaise(pointer))
            *result = style->CalcSize(GetGUIState(), ConvertGUIContent(content));
    }

    // The width is an input and the height depends on it, which matters for word-wrapped text.
    float GUIStyle_Internal_CalcHeight(void* pointer, MonoObject* content, float width)
    {
        GUIStyle* style = ScriptingGUIStyleOrRaise(pointer);
        return style != nullptr ? style->CalcHeight(GetGUIState(), ConvertGUIContent(content), width) : 0.0f;
    }

    // Two results are needed, so both come back through pointers; the native style fills them by
    // reference, and neither is touched when the style is missing.
    void GUIStyle_Internal_CalcMinMaxWidth(void* pointer, MonoObject* content, float* minWidth, float* maxWidth)
    {
        if (GUIStyle* style = ScriptingGUIStyleOrRaise(pointer))
            style->CalcMinMaxWidth(GetGUIState(), ConvertGUIContent(content), *minWidth, *maxWidth);
    }

    // What a reached managed style keeps loaded: its backgrounds and its font.
    void TransferStyleReferences(void* nativeStyle, PPtrRemapTransfer& transfer)
    {
        // Reuses the style's ordinary transfer function. With a remap transfer it visits the
        // references to other objects, so a reference field added to that function is covered here
        // too.
        static_cast<GUIStyle*>(nativeStyle)->Transfer(transfer);
    }

    // Binds managed method names to native addresses. The signatures are not compared with the
    // managed side, so parameters and return type must be kept in step by hand. Template instances
    // give properties of the same type one shared body, and rect results go through
    // ScriptingResultOut.
    const ScriptingInternalCall kGUIStyleBindings[] = {
        { "RivizAdudiv.GUIStyleState::Init", &InitRecord<GUIStyleState> },
        { "RivizAdudiv.GUIStyleState::Cleanup", &CleanupRecord<GUIStyleState> },
        { "RivizAdudiv.GUIStyleState::SetBackgroundInternal", &GUIStyleState_SetBackgroundInternal },
        { "RivizAdudiv.GUIStyleState::GetBackgroundInternal", &GUIStyleState_GetBackgroundInternal },
        { "RivizAdudiv.GUIStyleState::INTERNAL_get_textColor", &GUIStyleState_INTERNAL_get_textColor },
        { "RivizAdudiv.GUIStyleState::INTERNAL_set_textColor", &GUIStyleState_INTERNAL_set_textColor },

        { "RivizAdudiv.RectOffset::Init", &InitScriptEngineValue<RectOffset> },
        { "RivizAdudiv.RectOffset::Cleanup", &CleanupRecord<RectOffset> },
        { "RivizAdudiv.RectOffset::get_left", &RectOffset_Get<&RectOffset::left> },
        { "RivizAdudiv.RectOffset::set_left", &RectOffset_Set<&RectOffset::left> },
        { "RivizAdudiv.RectOffset::get_right", &RectOffset_Get<&RectOffset::right> },
        { "RivizAdudiv.RectOffset::set_right", &RectOffset_Set<&RectOffset::right> },
        { "RivizAdudiv.RectOffset::get_top", &RectOffset_Get<&RectOffset::top> },
        { "RivizAdudiv.RectOffset::set_top", &RectOffset_Set<&RectOffset::top> },
        { "RivizAdudiv.RectOffset::get_bottom", &RectOffset_Get<&RectOffset::bottom> },
        { "RivizAdudiv.RectOffset::set_bottom", &RectOffset_Set<&RectOffset::bottom> },
        { "RivizAdudiv.RectOffset::get_horizontal", &RectOffset_get_horizontal },
        { "RivizAdudiv.RectOffset::get_vertical", &RectOffset_get_vertical },
        { "RivizAdudiv.RectOffset::INTERNAL_CALL_Add", ScriptingResultOut<&RectOffset_INTERNAL_CALL_Add> },
        { "RivizAdudiv.RectOffset::INTERNAL_CALL_Remove", ScriptingResultOut<&RectOffset_INTERNAL_CALL_Remove> },

        { "RivizAdudiv.GUIStyle::RegisterObjectForAssetGarbageCollection", &GUIStyle_RegisterObjectForAssetGarbageCollection },
        { "RivizAdudiv.GUIStyle::Init", &InitScriptEngineValue<GUIStyle> },
        { "RivizAdudiv.GUIStyle::InitCopy", &GUIStyle_InitCopy },
        { "RivizAdudiv.GUIStyle::Cleanup", &CleanupRecord<GUIStyle> },
        { "RivizAdudiv.GUIStyle::get_name", &GUIStyle_get_name },
        { "RivizAdudiv.GUIStyle::set_name", &GUIStyle_set_name },
        { "RivizAdudiv.GUIStyle::GetStyleStatePtr", &GUIStyle_GetStyleStatePtr },
        { "RivizAdudiv.GUIStyle::AssignStyleState", &GUIStyle_AssignStyleState },
        { "RivizAdudiv.GUIStyle::GetRectOffsetPtr", &GUIStyle_GetRectOffsetPtr },
        { "RivizAdudiv.GUIStyle::AssignRectOffset", &GUIStyle_AssignRectOffset },
        { "RivizAdudiv.GUIStyle::get_imagePosition", &GUIStyle_Get<int32_t, &GUIStyle::imagePosition> },
        { "RivizAdudiv.GUIStyle::set_imagePosition", &GUIStyle_Set<int32_t, &GUIStyle::imagePosition> },
        { "RivizAdudiv.GUIStyle::get_alignment", &GUIStyle_Get<int32_t, &GUIStyle::alignment> },
        { "RivizAdudiv.GUIStyle::set_alignment", &GUIStyle_Set<int32_t, &GUIStyle::alignment> },
        { "RivizAdudiv.GUIStyle::get_clipping", &GUIStyle_Get<int32_t, &GUIStyle::textClipping> },
        { "RivizAdudiv.GUIStyle::set_clipping", &GUIStyle_Set<int32_t, &GUIStyle::textClipping> },
        { "RivizAdudiv.GUIStyle::get_fontSize", &GUIStyle_Get<int32_t, &GUIStyle::fontSize> },
        { "RivizAdudiv.GUIStyle::set_fontSize", &GUIStyle_Set<int32_t, &GUIStyle::fontSize> },
        { "RivizAdudiv.GUIStyle::get_fontStyle", &GUIStyle_Get<int32_t, &GUIStyle::fontStyle> },
        { "RivizAdudiv.GUIStyle::set_fontStyle", &GUIStyle_Set<int32_t, &GUIStyle::fontStyle> },
        { "RivizAdudiv.GUIStyle::get_wordWrap", &GUIStyle_GetBool<&GUIStyle::wordWrap> },
        { "RivizAdudiv.GUIStyle::set_wordWrap", &GUIStyle_SetBool<&GUIStyle::wordWrap> },
        { "RivizAdudiv.GUIStyle::get_richText", &GUIStyle_GetBool<&GUIStyle::richText> },
        { "RivizAdudiv.GUIStyle::set_richText", &GUIStyle_SetBool<&GUIStyle::richText> },
        { "RivizAdudiv.GUIStyle::get_stretchWidth", &GUIStyle_GetBool<&GUIStyle::stretchWidth> },
        { "RivizAdudiv.GUIStyle::set_stretchWidth", &GUIStyle_SetBool<&GUIStyle::stretchWidth> },
        { "RivizAdudiv.GUIStyle::get_stretchHeight", &GUIStyle_GetBool<&GUIStyle::stretchHeight> },
        { "RivizAdudiv.GUIStyle::set_stretchHeight", &GUIStyle_SetBool<&GUIStyle::stretchHeight> },
        { "RivizAdudiv.GUIStyle::get_fixedWidth", &GUIStyle_Get<float, &GUIStyle::fixedWidth> },
        { "RivizAdudiv.GUIStyle::set_fixedWidth", &GUIStyle_Set<float, &GUIStyle::fixedWidth> },
        { "RivizAdudiv.GUIStyle::get_fixedHeight", &GUIStyle_Get<float, &GUIStyle::fixedHeight> },
        { "RivizAdudiv.GUIStyle::set_fixedHeight", &GUIStyle_Set<float, &GUIStyle::fixedHeight> },
        { "RivizAdudiv.GUIStyle::INTERNAL_get_contentOffset", &GUIStyle_GetVector<&GUIStyle::contentOffset> },
        { "RivizAdudiv.GUIStyle::INTERNAL_set_contentOffset", &GUIStyle_SetVector<&GUIStyle::contentOffset> },
        { "RivizAdudiv.GUIStyle::INTERNAL_get_Internal_clipOffset", &GUIStyle_GetVector<&GUIStyle::clipOffset> },
        { "RivizAdudiv.GUIStyle::INTERNAL_set_Internal_clipOffset", &GUIStyle_SetVector<&GUIStyle::clipOffset> },
        { "RivizAdudiv.GUIStyle::SetFontInternal", &GUIStyle_SetFontInternal },
        { "RivizAdudiv.GUIStyle::GetFontInternal", &GUIStyle_GetFontInternal },
        { "RivizAdudiv.GUIStyle::Internal_GetLineHeight", &GUIStyle_Internal_GetLineHeight },
        { "RivizAdudiv.GUIStyle::Internal_Draw", &GUIStyle_Internal_Draw },
        { "RivizAdudiv.GUIStyle::INTERNAL_CALL_Internal_Draw2", &GUIStyle_INTERNAL_CALL_Internal_Draw2 },
        { "RivizAdudiv.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel", &GUIStyle_INTERNAL_CALL_Internal_DrawPrefixLabel },
        { "RivizAdudiv.GUIStyle::Internal_GetCursorFlashOffset", &GUIStyle_Internal_GetCursorFlashOffset },
        { "RivizAdudiv.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", &GUIStyle_INTERNAL_CALL_Internal_DrawCursor },
        { "RivizAdudiv.GUIStyle::Internal_DrawWithTextSelection", &GUIStyle_Internal_DrawWithTextSelection },
        { "RivizAdudiv.GUIStyle::SetDefaultFont", &GUIStyle_SetDefaultFont },
        { "RivizAdudiv.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition", &GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition },
        { "RivizAdudiv.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", &GUIStyle_INTERNAL_CALL_Internal_GetCursorStringIndex },
        { "RivizAdudiv.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth", &GUIStyle_Internal_GetNumCharactersThatFitWithinWidth },
        { "RivizAdudiv.GUIStyle::Internal_CalcSize", &GUIStyle_Internal_CalcSize },
        { "RivizAdudiv.GUIStyle::Internal_CalcHeight", &GUIStyle_Internal_CalcHeight },
        { "RivizAdudiv.GUIStyle::Internal_CalcMinMaxWidth", &GUIStyle_Internal_CalcMinMaxWidth },
    };
}

// Has to run before managed code creates a style, since even the Init calls are resolved through
// this table.
void RegisterGUIStyleBindings()
{
    RegisterScriptingInternalCalls(kGUIStyleBindings);
    // Installs the callback separately from the table because it is native code, not a script,
    // that calls it.
    SetGUIStyleReferenceTransfer(&TransferStyleReferences);
}
