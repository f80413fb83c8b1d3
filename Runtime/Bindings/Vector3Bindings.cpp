// The internal calls of "RivizAdudiv.Vector3". Like every math call they keep no state, touch
// no engine object and may run on any thread, so they are entered raw.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingMathArguments.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace
{
    // The factor is clamped before the native call, so a t of 1.5 from a script ends at "to" and
    // -1 stays at "from".
    Vector3f Vector3_INTERNAL_CALL_Slerp(const Vector3f* from, const Vector3f* to, float t)
    {
        return SlerpVector3(*from, *to, ClampInterpolationFactor(t));
    }

    Vector3f Vector3_INTERNAL_CALL_RotateTowards(const Vector3f* current, const Vector3f* target, float maxRadiansDelta, float maxMagnitudeDelta)
    {
        return RotateTowards(*current, *target, maxRadiansDelta, maxMagnitudeDelta);
    }

    // Both vectors are read and then rewritten through the pointers, so the managed caller passes
    // them by reference and gets no return value.
    void Vector3_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3f* normal, Vector3f* tangent)
    {
        OrthoNormalize(*normal, *tangent);
    }

    void Vector3_INTERNAL_CALL_Internal_OrthoNormalize3(Vector3f* normal, Vector3f* tangent, Vector3f* binormal)
    {
        OrthoNormalize3(*normal, *tangent, *binormal);
    }

    // The two functions that return a Vector3f are bound through ScriptingResultOut; the two void
    // ones write through their own pointers and are bound directly. Each signature has to agree
    // with the managed declaration of the same name.
    const ScriptingInternalCall kVector3Bindings[] = {
        { "RivizAdudiv.Vector3::INTERNAL_CALL_Slerp", ScriptingResultOut<&Vector3_INTERNAL_CALL_Slerp>, kScriptingCallRaw },
        { "RivizAdudiv.Vector3::INTERNAL_CALL_RotateTowards", ScriptingResultOut<&Vector3_INTERNAL_CALL_RotateTowards>, kScriptingCallRaw },
        { "RivizAdudiv.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2", &Vector3_INTERNAL_CALL_Internal_OrthoNormalize2, kScriptingCallRaw },
        { "RivizAdudiv.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3", &Vector3_INTERNAL_CALL_Internal_OrthoNormalize3, kScriptingCallRaw },
    };
}

void RegisterVector3Bindings()
{
    RegisterScriptingInternalCalls(kVector3Bindings);
}
