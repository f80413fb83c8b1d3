// The internal calls of "RivizAdudiv.Matrix4x4"; raw, see Vector3Bindings.cpp.
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Matrix4x4Routines.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
    // The largest difference from the identity that still counts as identity. The managed property
    // takes no argument, so the value is fixed here.
    const float kIdentityTolerance = 1e-5f;

    // A singular matrix inverts to zeros; only Invert reports it.
    Matrix4x4f Matrix4x4_INTERNAL_CALL_Inverse(const Matrix4x4f* m)
    {
        // The managed matrix is read through a pointer and must stay unchanged, so the inversion
        // runs in place on a copy.
        Matrix4x4f result = *m;
        InvertMatrix4x4Full(result, result);
        return result;
    }

    Matrix4x4f Matrix4x4_INTERNAL_CALL_Transpose(const Matrix4x4f* m)
    {
        // Transposes a copy in place, for the same reason as in the inverse.
        Matrix4x4f result = *m;
        TransposeMatrix4x4(&result, &result);
        return result;
    }

    // Writes straight into the caller's matrix and returns whether the inversion worked; on false
    // the caller's matrix holds zeros and not its earlier content.
    MonoBoolean Matrix4x4_INTERNAL_CALL_Invert(const Matrix4x4f* inMatrix, Matrix4x4f* dest)
    {
        return InvertMatrix4x4Full(*inMatrix, *dest);
    }

    MonoBoolean Matrix4x4_get_isIdentity(const Matrix4x4f* self)
    {
        return self->IsIdentity(kIdentityTolerance);
    }

    // The structs arrive by address and the matrix goes back by value. A point is scaled first,
    // then rotated, then moved.
    Matrix4x4f Matrix4x4_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation, const Vector3f* scale)
    {
        Matrix4x4f result;
        result.SetTRS(*position, *rotation, *scale);
        return result;
    }

    Matrix4x4f Matrix4x4_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
    {
        Matrix4x4f result;
        result.SetOrtho(left, right, bottom, top, zNear, zFar);
        return result;
    }

    // The field of view is the full vertical angle in degrees: 60 gives a vertical factor of 1 /
    // tan(30 degrees) = 1.732, divided by the aspect for the horizontal one.
    Matrix4x4f Matrix4x4_Perspective(float fieldOfView, float aspect, float zNear, float zFar)
    {
        Matrix4x4f result;
        result.SetPerspective(fieldOfView, aspect, zNear, zFar);
        return result;
    }

    // The strings have to match the managed class and method names exactly, as they are the link
    // between the two sides.
    const ScriptingInternalCall kMatrix4x4Bindings[] = {
        { "RivizAdudiv.Matrix4x4::INTERNAL_CALL_Inverse", &Matrix4x4_INTERNAL_CALL_Inverse, kScriptingCallRaw },
        { "RivizAdudiv.Matrix4x4::INTERNAL_CALL_Transpose", &Matrix4x4_INTERNAL_CALL_Transpose, kScriptingCallRaw },
        { "RivizAdudiv.Matrix4x4::INTERNAL_CALL_Invert", &Matrix4x4_INTERNAL_CALL_Invert, kScriptingCallRaw },
        { "RivizAdudiv.Matrix4x4::get_isIdentity", &Matrix4x4_get_isIdentity, kScriptingCallRaw },
        { "RivizAdudiv.Matrix4x4::INTERNAL_CALL_TRS", &Matrix4x4_INTERNAL_CALL_TRS, kScriptingCallRaw },
        { "RivizAdudiv.Matrix4x4::Ortho", &Matrix4x4_Ortho, kScriptingCallRaw },
        { "RivizAdudiv.Matrix4x4::Perspective", &Matrix4x4_Perspective, kScriptingCallRaw },
    };
}

// Has to run before managed code first calls one of these methods.
void RegisterMatrix4x4Bindings()
{
    RegisterScriptingInternalCalls(kMatrix4x4Bindings);
}
