// The internal calls of "RivizAdudiv.Event", which wraps one native GUI event (its m_Ptr), and
// of "RivizAdudiv.Gizmos", which the player does not draw.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/GUIEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Player/InputEvent.h"

namespace
{
    // Null for a null wrapper as well as for a null m_Ptr, with no exception; Event_Cleanup needs
    // that form, while the property calls go through InputEventOrRaise.
    InputEvent* InputEventOf(MonoObject* self)
    {
        return self != nullptr ? static_cast<InputEvent*>(GetScriptingPtrField(self)) : nullptr;
    }

    // Callers are written for a raise that returns: null still comes back, so each tests it and
    // then answers zero, answers null or does nothing.
    InputEvent* InputEventOrRaise(MonoObject* self)
    {
        InputEvent* event = InputEventOf(self);
        if (event == nullptr)
            RaiseNullException("GetRef");
        return event;
    }

    // The wrapper owns every record it holds, whoever made it.
    void Event_Init(MonoObject* self)
    {
        InputEvent* event = DUROZ_NEW(InputEvent, kMemInput)();
        // If the pointer cannot be stored, no wrapper would ever free the record, so it is freed
        // here with the label it was made with.
        if (!SetScriptingPtrField(self, event))
            DUROZ_DELETE(event, kMemInput);
    }

    void Event_InitCopy(MonoObject* self, MonoObject* other)
    {
        // The source is looked up before anything is allocated, so a null source raises and leaves
        // self as it was.
        InputEvent* source = InputEventOrRaise(other);
        if (source == nullptr)
            return;
        InputEvent* event = DUROZ_NEW(InputEvent, kMemInput)(*source);
        if (!SetScriptingPtrField(self, event))
            DUROZ_DELETE(event, kMemInput);
    }

    void Event_InitPtr(MonoObject* self, void* pointer)
    {
        // The pointer is taken over, not copied: Event_Cleanup later deletes it under kMemInput,
        // so it has to come from DUROZ_NEW with that label.
        SetScriptingPtrField(self, pointer);
    }

    // The finaliser's: a plain free, safe on its thread. m_Ptr stays as it is. The master event
    // goes only with its domain, while the main thread waits for the unload: the GUI state then
    // goes back to its own record rather than keep a freed one.
    void Event_Cleanup(MonoObject* self)
    {
        InputEvent* event = InputEventOf(self);
        if (event == nullptr)
            return;
        GUIState* state = GetGUIStatePtr();
        // Has to come before the delete, and only for the event that is current; freeing another
        // event leaves the GUI state alone.
        if (state != nullptr && state->m_CurrentEvent == event)
            state->SetCurrentEventPointer(nullptr);
        // m_Ptr still holds this address afterwards, so this has to be the last call made on the
        // wrapper.
        DUROZ_DELETE(event, kMemInput);
    }

    int Event_get_rawType(MonoObject* self)
    {
        // The stored type as it is; Event_get_type gives the event to the GUI state's filter
        // first, so the two can differ for one event.
        InputEvent* event = InputEventOrRaise(self);
        return event != nullptr ? event->type : 0;
    }

    int Event_get_type(MonoObject* self)
    {
        InputEvent* event = InputEventOrRaise(self);
        return event != nullptr ? GetGUIState().FilterEventType(*event) : 0;
    }

    void Event_set_type(MonoObject* self, int type)
    {
        if (InputEvent* event = InputEventOrRaise(self))
            event->type = type;
    }

    int Event_GetTypeForControl(MonoObject* self, int controlID)
    {
        InputEvent* event = InputEventOrRaise(self);
        return event != nullptr ? GetGUIState().GetTypeForControl(*event, controlID) : 0;
    }

    void Event_INTERNAL_CALL_Internal_SetMousePosition(MonoObject* self, const Vector2f* value)
    {
        // The event is checked first, so a missing one raises even when value is null; a null
        // value alone is passed over without an exception.
        InputEvent* event = InputEventOrRaise(self);
        if (event != nullptr && value != nullptr)
            event->mousePosition = *value;
    }

    void Event_Internal_GetMousePosition(MonoObject* self, Vector2f* value)
    {
        InputEvent* event = InputEventOrRaise(self);
        // Without an event *value keeps what it held, so the caller must not count on a zero.
        if (event != nullptr && value != nullptr)
            *value = event->mousePosition;
    }

    void Event_INTERNAL_CALL_Internal_SetMouseDelta(MonoObject* self, const Vector2f* value)
    {
        InputEvent* event = InputEventOrRaise(self);
        if (event != nullptr && value != nullptr)
            event->delta = *value;
    }

    void Event_Internal_GetMouseDelta(MonoObject* self, Vector2f* value)
    {
        InputEvent* event = InputEventOrRaise(self);
        if (event != nullptr && value != nullptr)
            *value = event->delta;
    }

// Makes a getter and a setter for a plain number field. The getter casts the field to the managed
// type and answers type(), that is 0, after a raise; the setter converts back to the field's own
// type on assignment.
#define DUROZ_EVENT_FIELD(name, type, field)            \
    type Event_get_##name(MonoObject* self)             \
    {                                                   \
        InputEvent* event = InputEventOrRaise(self);         \
        return event != nullptr ? (type)event->field : type(); \
    }                                                   \
    void Event_set_##name(MonoObject* self, type value) \
    {                                                   \
        if (InputEvent* event = InputEventOrRaise(self))     \
            event->field = value;                       \
    }

    // For example, this line makes Event_get_button and Event_set_button, the names
    // DUROZ_EVENT_ACCESSORS(button) looks for in the table below.
    DUROZ_EVENT_FIELD(button, int, button)
    DUROZ_EVENT_FIELD(modifiers, int, modifiers)
    DUROZ_EVENT_FIELD(pressure, float, pressure)
    DUROZ_EVENT_FIELD(clickCount, int, clickCount)
#undef DUROZ_EVENT_FIELD

    uint16_t Event_get_character(MonoObject* self)
    {
        // uint16_t is the size of a managed char, one UTF-16 unit; a character beyond U+FFFF does
        // not fit in one event.
        InputEvent* event = InputEventOrRaise(self);
        return event != nullptr ? event->character : 0;
    }

    void Event_set_character(MonoObject* self, uint16_t value)
    {
        if (InputEvent* event = InputEventOrRaise(self))
            event->character = value;
    }

    int Event_get_keyCode(MonoObject* self)
    {
        InputEvent* event = InputEventOrRaise(self);
        return event != nullptr ? event->keycode : 0;
    }

    // Key codes are kept in 16 bits.
    void Event_set_keyCode(MonoObject* self, int value)
    {
        // The cast drops the upper bits: 65537 (0x10001) would be kept as 1 and read back as 1.
        if (InputEvent* event = InputEventOrRaise(self))
            event->keycode = (uint16_t)value;
    }

    MonoString* Event_get_commandName(MonoObject* self)
    {
        InputEvent* event = InputEventOrRaise(self);
        if (event == nullptr)
            return nullptr;
        const char* name = event->GetCommandName();
        return CreateScriptingStringFromCString(name != nullptr ? name : "");
    }

    // Null clears the name.
    void Event_set_commandName(MonoObject* self, MonoString* value)
    {
        InputEvent* event = InputEventOrRaise(self);
        if (event == nullptr)
            return;
        if (value == nullptr)
        {
            event->SetCommandName(nullptr);
            return;
        }
        core::string text;
        // text lives only until this call returns, so the event may not keep the pointer it is
        // given.
        ScriptingStringToStdString(text, value);
        event->SetCommandName(text.c_str());
    }

    void Event_Use(MonoObject* self)
    {
        // Only the type changes; position, button and the other fields stay readable after the
        // event is used.
        if (InputEvent* event = InputEventOrRaise(self))
            event->type = 12;
    }

    void Event_Internal_SetNativeEvent(void* pointer)
    {
        // Kept by address, which is why Event_Cleanup compares m_CurrentEvent with the record it
        // frees. Null puts the GUI state back on its own record.
        GetGUIState().SetCurrentEventPointer(static_cast<InputEvent*>(pointer));
    }

    MonoBoolean Event_PopEvent(MonoObject* self)
    {
        InputEvent* event = InputEventOrRaise(self);
        if (event == nullptr)
            return 0;
        // Fills the record the wrapper already holds, so one Event can be reused for each pop and
        // m_Ptr does not change.
        return GetGUIEventQueue().PopFront(*event) ? 1 : 0;
    }

    // Nothing is drawn in the player: the draws read no argument.
    void Gizmos_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*) {}
    // The bodies are empty but the parameter lists are full, because the runtime passes arguments
    // by the managed signature.
    void Gizmos_INTERNAL_CALL_DrawWireSphere(const Vector3f*, float) {}
    void Gizmos_INTERNAL_CALL_DrawSphere(const Vector3f*, float) {}
    void Gizmos_INTERNAL_CALL_DrawWireCube(const Vector3f*, const Vector3f*) {}
    void Gizmos_INTERNAL_CALL_DrawCube(const Vector3f*, const Vector3f*) {}
    void Gizmos_INTERNAL_CALL_DrawIcon(const Vector3f*, MonoString*, MonoBoolean) {}
    void Gizmos_INTERNAL_CALL_DrawGUITexture(const Rectf*, MonoObject*, int, int, int, int, MonoObject*) {}
    void Gizmos_INTERNAL_CALL_DrawFrustum(const Vector3f*, float, float, float, float) {}

    void Gizmos_INTERNAL_get_color(ColorRGBAf* out)
    {
        // White whatever was set before, since the setter keeps nothing; written so that the
        // caller does not read an unset value.
        if (out != nullptr)
            *out = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }

    void Gizmos_INTERNAL_set_color(const ColorRGBAf*) {}

    void Gizmos_INTERNAL_get_matrix(Matrix4x4f* out)
    {
        if (out != nullptr)
            *out = Matrix4x4f::identity;
    }

    void Gizmos_INTERNAL_set_matrix(const Matrix4x4f*) {}

// Builds the managed name and the function from one word: Init gives "RivizAdudiv.Event::Init" and
// &Event_Init, so a row without a function of that name does not compile.
#define DUROZ_EVENT_CALL(name) { "RivizAdudiv.Event::" #name, &Event_##name }
// The word type, for example, gives the get_type and set_type rows; rawType has a getter only and
// so uses the single form.
#define DUROZ_EVENT_ACCESSORS(name) DUROZ_EVENT_CALL(get_##name), DUROZ_EVENT_CALL(set_##name)
#define DUROZ_GIZMOS_CALL(name) { "RivizAdudiv.Gizmos::" #name, &Gizmos_##name }
    // A new call above needs its row here, or managed code cannot reach it.
    const ScriptingInternalCall kEventBindings[] = {
        DUROZ_EVENT_CALL(Init),
        DUROZ_EVENT_CALL(InitCopy),
        DUROZ_EVENT_CALL(InitPtr),
        DUROZ_EVENT_CALL(Cleanup),
        DUROZ_EVENT_CALL(get_rawType),
        DUROZ_EVENT_ACCESSORS(type),
        DUROZ_EVENT_CALL(GetTypeForControl),
        DUROZ_EVENT_CALL(INTERNAL_CALL_Internal_SetMousePosition),
        DUROZ_EVENT_CALL(Internal_GetMousePosition),
        DUROZ_EVENT_CALL(INTERNAL_CALL_Internal_SetMouseDelta),
        DUROZ_EVENT_CALL(Internal_GetMouseDelta),
        DUROZ_EVENT_ACCESSORS(button),
        DUROZ_EVENT_ACCESSORS(modifiers),
        DUROZ_EVENT_ACCESSORS(pressure),
        DUROZ_EVENT_ACCESSORS(clickCount),
        DUROZ_EVENT_ACCESSORS(character),
        DUROZ_EVENT_ACCESSORS(keyCode),
        DUROZ_EVENT_ACCESSORS(commandName),
        DUROZ_EVENT_CALL(Use),
        DUROZ_EVENT_CALL(Internal_SetNativeEvent),
        DUROZ_EVENT_CALL(PopEvent),
        DUROZ_GIZMOS_CALL(INTERNAL_CALL_DrawLine),
        DUROZ_GIZMOS_CALL(INTERNAL_CALL_DrawWireSphere),
        DUROZ_GIZMOS_CALL(INTERNAL_CALL_DrawSphere),
        DUROZ_GIZMOS_CALL(INTERNAL_CALL_DrawWireCube),
        DUROZ_GIZMOS_CALL(INTERNAL_CALL_DrawCube),
        DUROZ_GIZMOS_CALL(INTERNAL_CALL_DrawIcon),
        DUROZ_GIZMOS_CALL(INTERNAL_CALL_DrawGUITexture),
        DUROZ_GIZMOS_CALL(INTERNAL_CALL_DrawFrustum),
        DUROZ_GIZMOS_CALL(INTERNAL_get_color),
        DUROZ_GIZMOS_CALL(INTERNAL_set_color),
        DUROZ_GIZMOS_CALL(INTERNAL_get_matrix),
        DUROZ_GIZMOS_CALL(INTERNAL_set_matrix),
    };
#undef DUROZ_EVENT_CALL
#undef DUROZ_EVENT_ACCESSORS
#undef DUROZ_GIZMOS_CALL
}

void RegisterEventBindings()
{
    // Has to run before managed code first uses Event or Gizmos, since the runtime looks the
    // functions up by these names.
    RegisterScriptingInternalCalls(kEventBindings);
}
