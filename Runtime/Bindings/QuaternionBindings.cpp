// The internal calls of "RivizAdudiv.Quaternion", in radians. All but LookRotation, which can
// log, are entered raw (see Vector3Bindings.cpp).
#include <cmath>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingMathArguments.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    // Bounds two different quantities: the axis length in RotationAboutAxis and the angle in
    // radians in the axis-angle conversion. Changing it moves both.
    const float kAxisThreshold = 1e-6f;
    const float kLengthThreshold = 1e-5f;
    const float kQuaternionPI = 3.14159274f;

    // Takes half the turn, since a unit quaternion holds the sine and cosine of the half angle.
    // The axis may have any length above the threshold, because its length is divided out together
    // with the sine. For axis (0, 2, 0) and a quarter turn, s is 0.7071 / 2 = 0.3536, so y becomes
    // 0.7071 and w is 0.7071.
    Quaternionf RotationAboutAxis(const Vector3f& axis, float halfAngle)
    {
        const float length = std::sqrt((axis.x * axis.x + axis.y * axis.y) + axis.z * axis.z);
        // Written as a negated "greater than" so that a NaN length also ends in identity; a plain
        // "less than" would let it through to the division.
        if (!(length > kAxisThreshold))
            return Quaternionf::identity;
        const float s = std::sin(halfAngle) / length;
        return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
    }

    // A rotation shorter than the threshold counts as none.
    Quaternionf NormalizedOrIdentity(const Quaternionf& q)
    {
        const float length = Magnitude(q);
        return length < kLengthThreshold ? Quaternionf::identity : q / length;
    }

    Quaternionf Quaternion_INTERNAL_CALL_AngleAxis(float degrees, const Vector3f* axis)
    {
        // The product is the half angle in radians: 90 degrees gives 0.25, then 0.5, then 1.5708
        // and finally 0.7854.
        return RotationAboutAxis(*axis, ((degrees / 360.0f) * 2.0f) * kQuaternionPI * 0.5f);
    }

    Quaternionf Quaternion_INTERNAL_CALL_AxisAngle(const Vector3f* axis, float radians)
    {
        return RotationAboutAxis(*axis, radians * 0.5f);
    }

    Quaternionf Quaternion_INTERNAL_CALL_FromToRotation(const Vector3f* fromDirection, const Vector3f* toDirection)
    {
        return FromToQuaternion(*fromDirection, *toDirection);
    }

    // Without a usable up vector the result is the shortest turn of z onto the view.
    Quaternionf Quaternion_INTERNAL_CALL_LookRotation(const Vector3f* forward, const Vector3f* upwards)
    {
        Quaternionf result = Quaternionf::identity;
        // On success the frame built from both vectors is returned. On failure the code below
        // tries the view alone, and result is relied on to be still identity if that fails too.
        if (LookRotationToQuaternion(*forward, *upwards, &result))
            return result;
        const float length = Magnitude(*forward);
        // The length is the divisor below, so a view too short to have a direction must not get
        // there.
        if (length > kLengthThreshold)
        {
            Matrix3x3f turn;
            turn.SetFromToRotation(Vector3f::zAxis, *forward / length);
            MatrixToQuaternion(turn, result);
            return result;
        }
        LogMessage("Look rotation viewing vector is zero", 0, "", 57, kLogModeLog, 0, 0);
        return result;
    }

    Quaternionf Quaternion_INTERNAL_CALL_Slerp(const Quaternionf* from, const Quaternionf* to, float t)
    {
        return Slerp(*from, *to, ClampInterpolationFactor(t));
    }

    Quaternionf Quaternion_INTERNAL_CALL_UnclampedSlerp(const Quaternionf* from, const Quaternionf* to, float t)
    {
        // A t outside 0 to 1 carries on along the same arc: 1.5 between no turn and 90 degrees
        // gives 135.
        return Slerp(*from, *to, t);
    }

    // Not guarded against a zero length: two zero rotations give NaN.
    Quaternionf Quaternion_INTERNAL_CALL_Lerp(const Quaternionf* from, const Quaternionf* to, float t)
    {
        const float factor = ClampInterpolationFactor(t);
        // q and -q are the same rotation, so the target's sign is flipped when needed to blend the
        // shorter way. From w = 1 to w = -1 at t = 0.5 the dot product is -1, the target becomes w
        // = 1 and the blend stays at w = 1; without the flip it would be zero.
        const Quaternionf target = Dot(*from, *to) < 0.0f ? -*to : *to;
        const Quaternionf& a = *from;
        const Quaternionf blend(a.x + factor * (target.x - a.x), a.y + factor * (target.y - a.y), a.z + factor * (target.z - a.z),
                                a.w + factor * (target.w - a.w));
        // A straight blend of two unit quaternions cuts inside the unit sphere. Halfway between no
        // turn and 90 degrees its length is about 0.924, so it has to be scaled back.
        return blend / Magnitude(blend);
    }

    // The conjugate: the inverse of unit rotations only.
    Quaternionf Quaternion_INTERNAL_CALL_Inverse(const Quaternionf* rotation)
    {
        return Conjugate(*rotation);
    }

    Vector3f Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf* rotation)
    {
        // Scaling first lets callers pass rotations of other lengths, and turns a zero rotation
        // into zero angles.
        return QuaternionToEuler(NormalizedOrIdentity(*rotation));
    }

    Quaternionf Quaternion_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f* euler)
    {
        return EulerToQuaternion(*euler);
    }

    // Rounding can leave a normalised w just beyond ±1, and ±1 has no axis of its own: both
    // give the x axis rather than NaN.
    void Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternionf* rotation, Vector3f* axis, float* angle)
    {
        const Quaternionf q = NormalizedOrIdentity(*rotation);
        const float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
        *angle = 2.0f * std::acos(w);
        // For a unit q this is the squared sine of the half angle, so dividing by its root makes
        // the axis unit length. With w = 0.866, a 60 degree turn, it is 0.25, and x, y and z are
        // doubled.
        const float sineSquared = 1.0f - w * w;
        // The two tests catch opposite ends: the angle is near 0 when w is near 1, but 2 pi when w
        // is -1, where only the sine reveals that there is no axis.
        if (std::fabs(*angle) < kAxisThreshold || !(sineSquared > 0.0f))
            *axis = Vector3f::xAxis;
        else
            *axis = Vector3f(q.x, q.y, q.z) * (1.0f / std::sqrt(sineSquared));
    }

    // Functions that return a struct are wrapped in ScriptingResultOut. The axis-angle conversion
    // is entered directly, since it returns nothing and already writes through pointers.
    const ScriptingInternalCall kQuaternionBindings[] = {
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_AngleAxis", ScriptingResultOut<&Quaternion_INTERNAL_CALL_AngleAxis>, kScriptingCallRaw },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_AxisAngle", ScriptingResultOut<&Quaternion_INTERNAL_CALL_AxisAngle>, kScriptingCallRaw },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_FromToRotation", ScriptingResultOut<&Quaternion_INTERNAL_CALL_FromToRotation>, kScriptingCallRaw },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_LookRotation", ScriptingResultOut<&Quaternion_INTERNAL_CALL_LookRotation> },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_Slerp", ScriptingResultOut<&Quaternion_INTERNAL_CALL_Slerp>, kScriptingCallRaw },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_UnclampedSlerp", ScriptingResultOut<&Quaternion_INTERNAL_CALL_UnclampedSlerp>, kScriptingCallRaw },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_Lerp", ScriptingResultOut<&Quaternion_INTERNAL_CALL_Lerp>, kScriptingCallRaw },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_Inverse", ScriptingResultOut<&Quaternion_INTERNAL_CALL_Inverse>, kScriptingCallRaw },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", ScriptingResultOut<&Quaternion_INTERNAL_CALL_Internal_ToEulerRad>, kScriptingCallRaw },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", ScriptingResultOut<&Quaternion_INTERNAL_CALL_Internal_FromEulerRad>, kScriptingCallRaw },
        { "RivizAdudiv.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad", &Quaternion_INTERNAL_CALL_Internal_ToAxisAngleRad, kScriptingCallRaw },
    };
}

void RegisterQuaternionBindings()
{
    RegisterScriptingInternalCalls(kQuaternionBindings);
}
