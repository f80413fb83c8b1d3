// The internal calls of "RivizAdudiv.GUIClip" (the clip stack of the GUI state, against its
// current event) and of "RivizAdudiv.GUISettings".
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Player/InputEvent.h"

namespace
{
    // Exposes the clip stack of the GUI state to managed code through thin forwarding functions,
    // plus one constant for the settings class. Calls that change the stack or its matrix also
    // pass the GUI state's current event, while the queries and conversions read the stack alone.
    // Point and rect conversions work in place on the struct the caller passes by address. The
    // functions reach managed code through the name table at the end, which has to be registered
    // before a script calls into them.
    GUIClipStack& Clips()
    {
        return GetGUIState().m_ClipStack;
    }

    // Dereferences the current event without a null check, so Push, Pop, Reapply and SetMatrix
    // need an event to be set on the GUI state first.
    InputEvent& CurrentEvent()
    {
        return *GetGUIState().m_CurrentEvent;
    }

    // The structs arrive by address and are dereferenced here. The managed boolean is a byte-sized
    // value, so it is compared with 0 to get a C++ bool.
    void GUIClip_INTERNAL_CALL_Push(const Rectf* screenRect, const Vector2f* scrollOffset, const Vector2f* renderOffset, MonoBoolean resetOffset)
    {
        Clips().Push(CurrentEvent(), *screenRect, *scrollOffset, *renderOffset, resetOffset != 0);
    }

    void GUIClip_Pop()
    {
        Clips().Pop(CurrentEvent());
    }

    Rectf GUIClip_GetTopRect()
    {
        return Clips().GetTopRect();
    }

    // The managed "enabled" property answers whether the mouse is inside the current clip, not
    // whether clipping is switched on.
    MonoBoolean GUIClip_get_enabled()
    {
        return Clips().IsMouseInsideClip() ? 1 : 0;
    }

    // Reads the point and overwrites it with the result, so the caller's original value is gone
    // after the call.
    void GUIClip_INTERNAL_CALL_Unclip_Vector2(Vector2f* point)
    {
        *point = Clips().UnclipPoint(*point);
    }

    Rectf GUIClip_get_topmostRect()
    {
        return Clips().GetTopmostRect();
    }

    void GUIClip_INTERNAL_CALL_Unclip_Rect(Rectf* rect)
    {
        *rect = Clips().UnclipRect(*rect);
    }

    // The reverse of the unclip call above: a point unclipped and then clipped under the same
    // stack comes back to where it was.
    void GUIClip_INTERNAL_CALL_Clip_Vector2(Vector2f* point)
    {
        *point = Clips().ClipPoint(*point);
    }

    void GUIClip_INTERNAL_CALL_Internal_Clip_Rect(Rectf* rect)
    {
        *rect = Clips().ClipRect(*rect);
    }

    void GUIClip_Reapply()
    {
        Clips().Reapply(CurrentEvent());
    }

    Matrix4x4f GUIClip_GetMatrix()
    {
        return Clips().GetMatrix();
    }

    // Takes the event as well as the matrix, unlike GetMatrix, which only reads the stack.
    void GUIClip_INTERNAL_CALL_SetMatrix(const Matrix4x4f* matrix)
    {
        Clips().SetMatrix(CurrentEvent(), *matrix);
    }

    Rectf GUIClip_get_visibleRect()
    {
        return Clips().GetVisibleRect();
    }

    void GUIClip_Internal_GetAbsoluteMousePosition(Vector2f* position)
    {
        *position = Clips().GetAbsoluteMousePosition();
    }

    float GUISettings_Internal_GetCursorFlashSpeed()
    {
        return 2.0f;
    }

    // The key is the managed class and method name, and it must match the managed declaration
    // exactly. Functions that return a Rectf are wrapped in ScriptingResultOut, which hands the
    // result back through an out parameter.
    const ScriptingInternalCall kGUIClipBindings[] = {
        { "RivizAdudiv.GUIClip::INTERNAL_CALL_Push", &GUIClip_INTERNAL_CALL_Push },
        { "RivizAdudiv.GUIClip::Pop", &GUIClip_Pop },
        { "RivizAdudiv.GUIClip::GetTopRect", ScriptingResultOut<&GUIClip_GetTopRect> },
        { "RivizAdudiv.GUIClip::get_enabled", &GUIClip_get_enabled },
        { "RivizAdudiv.GUIClip::INTERNAL_CALL_Unclip_Vector2", &GUIClip_INTERNAL_CALL_Unclip_Vector2 },
        { "RivizAdudiv.GUIClip::INTERNAL_get_topmostRect", ScriptingResultOut<&GUIClip_get_topmostRect> },
        { "RivizAdudiv.GUIClip::INTERNAL_CALL_Unclip_Rect", &GUIClip_INTERNAL_CALL_Unclip_Rect },
        { "RivizAdudiv.GUIClip::INTERNAL_CALL_Clip_Vector2", &GUIClip_INTERNAL_CALL_Clip_Vector2 },
        { "RivizAdudiv.GUIClip::INTERNAL_CALL_Internal_Clip_Rect", &GUIClip_INTERNAL_CALL_Internal_Clip_Rect },
        { "RivizAdudiv.GUIClip::Reapply", &GUIClip_Reapply },
        { "RivizAdudiv.GUIClip::GetMatrix", &GUIClip_GetMatrix },
        { "RivizAdudiv.GUIClip::INTERNAL_CALL_SetMatrix", &GUIClip_INTERNAL_CALL_SetMatrix },
        { "RivizAdudiv.GUIClip::INTERNAL_get_visibleRect", ScriptingResultOut<&GUIClip_get_visibleRect> },
        { "RivizAdudiv.GUIClip::Internal_GetAbsoluteMousePosition", &GUIClip_Internal_GetAbsoluteMousePosition },
        { "RivizAdudiv.GUISettings::Internal_GetCursorFlashSpeed", &GUISettings_Internal_GetCursorFlashSpeed },
    };
}

void RegisterGUIClipBindings()
{
    RegisterScriptingInternalCalls(kGUIClipBindings);
}
