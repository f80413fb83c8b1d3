using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A rotation: vector part x, y, z and scalar part w, four floats as the engine's own. Angles
    // at this surface are degrees; the internal calls work in radians. Nothing here normalises.
    public struct Quaternion
    {
        const string InvalidIndex = "Invalid Quaternion index!";
        // Applied as angle * factor, in single precision.
        internal const float RadiansPerDegree = 0.0174532924f;
        // Compares the signed dot product: q and -q, one rotation, are not ==.
        const float EqualityThreshold = 0.999999f;

        public float x;
        public float y;
        public float z;
        public float w;

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Quaternion(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
        }

        public float this[int index]
        {
            get { return Vector4.Component(index, x, y, z, w, InvalidIndex); }
            set { Vector4.SetComponent(index, ref x, ref y, ref z, ref w, value, InvalidIndex); }
        }

        public void Set(float new_x, float new_y, float new_z, float new_w) { this = new Quaternion(new_x, new_y, new_z, new_w); }

        public static Quaternion identity { get { return new Quaternion(0f, 0f, 0f, 1f); } }

        public static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

        // rhs turns first, then lhs.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Quaternion operator *(Quaternion lhs, Quaternion rhs)
        {
            return new Quaternion(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                                  lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                                  lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                                  lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
        }

        // Through the rotation matrix; a rotation of another length scales as well.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator *(Quaternion rotation, Vector3 point)
        {
            float x2 = rotation.x * 2f, y2 = rotation.y * 2f, z2 = rotation.z * 2f;
            float xx = rotation.x * x2, yy = rotation.y * y2, zz = rotation.z * z2;
            float xy = rotation.x * y2, xz = rotation.x * z2, yz = rotation.y * z2;
            float wx = rotation.w * x2, wy = rotation.w * y2, wz = rotation.w * z2;
            return new Vector3((1f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                               (xy + wz) * point.x + (1f - (xx + zz)) * point.y + (yz - wx) * point.z,
                               (xz - wy) * point.x + (yz + wx) * point.y + (1f - (xx + yy)) * point.z);
        }

        // Neither == nor != holds when the dot product is NaN.
        public static bool operator ==(Quaternion lhs, Quaternion rhs) { return Dot(lhs, rhs) > EqualityThreshold; }
        public static bool operator !=(Quaternion lhs, Quaternion rhs) { return Dot(lhs, rhs) <= EqualityThreshold; }

        // In degrees, whatever the signs.
        public static float Angle(Quaternion a, Quaternion b) { return Mathf.Acos(Mathf.Min(Mathf.Abs(Dot(a, b)), 1f)) * 2f * Vector3.DegreesPerRadian; }

        // Each angle in about -0.0057 to 359.9943.
        public Vector3 eulerAngles
        {
            get { return Internal_ToEulerRad(this) * Vector3.DegreesPerRadian; }
            set { this = Internal_FromEulerRad(value * RadiansPerDegree); }
        }

        // About z first, then x, then y.
        public static Quaternion Euler(float x, float y, float z) { return Internal_FromEulerRad(new Vector3(x, y, z) * RadiansPerDegree); }
        public static Quaternion Euler(Vector3 euler) { return Internal_FromEulerRad(euler * RadiansPerDegree); }

        // The axis need not be of unit length; a zero axis gives the identity.
        public static Quaternion AngleAxis(float angle, Vector3 axis) { Quaternion value; INTERNAL_CALL_AngleAxis(angle, ref axis, out value); return value; }

        public void ToAngleAxis(out float angle, out Vector3 axis)
        {
            Internal_ToAxisAngleRad(this, out axis, out angle);
            angle *= Vector3.DegreesPerRadian;
        }

        public static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection)
        {
            Quaternion value;
            INTERNAL_CALL_FromToRotation(ref fromDirection, ref toDirection, out value);
            return value;
        }

        public void SetFromToRotation(Vector3 fromDirection, Vector3 toDirection) { this = FromToRotation(fromDirection, toDirection); }

        public static Quaternion LookRotation(Vector3 forward, Vector3 upwards) { Quaternion value; INTERNAL_CALL_LookRotation(ref forward, ref upwards, out value); return value; }
        public static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, Vector3.up); }
        public void SetLookRotation(Vector3 view) { SetLookRotation(view, Vector3.up); }
        public void SetLookRotation(Vector3 view, Vector3 up) { this = LookRotation(view, up); }

        // t is clamped to 0..1.
        public static Quaternion Slerp(Quaternion from, Quaternion to, float t) { Quaternion value; INTERNAL_CALL_Slerp(ref from, ref to, t, out value); return value; }
        public static Quaternion UnclampedSlerp(Quaternion from, Quaternion to, float t) { Quaternion value; INTERNAL_CALL_UnclampedSlerp(ref from, ref to, t, out value); return value; }
        // Normalised, along the shorter way.
        public static Quaternion Lerp(Quaternion from, Quaternion to, float t) { Quaternion value; INTERNAL_CALL_Lerp(ref from, ref to, t, out value); return value; }

        // A negative step turns away from to; never past it.
        public static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
        {
            float angle = Angle(from, to);
            if (angle == 0f)
                return to;
            float t = Mathf.Min(1f, maxDegreesDelta / angle);
            return UnclampedSlerp(from, to, t);
        }

        // The conjugate, the inverse of a unit rotation only.
        public static Quaternion Inverse(Quaternion rotation) { Quaternion value; INTERNAL_CALL_Inverse(ref rotation, out value); return value; }

        // The radian forms: the first three are the entry points of the conversions above.
        static Vector3 Internal_ToEulerRad(Quaternion rotation) { Vector3 value; INTERNAL_CALL_Internal_ToEulerRad(ref rotation, out value); return value; }
        static Quaternion Internal_FromEulerRad(Vector3 euler) { Quaternion value; INTERNAL_CALL_Internal_FromEulerRad(ref euler, out value); return value; }
        static void Internal_ToAxisAngleRad(Quaternion q, out Vector3 axis, out float angle) { INTERNAL_CALL_Internal_ToAxisAngleRad(ref q, out axis, out angle); }
        public static Quaternion EulerRotation(float x, float y, float z) { return Internal_FromEulerRad(new Vector3(x, y, z)); }
        public static Quaternion EulerRotation(Vector3 euler) { return Internal_FromEulerRad(euler); }
        public static Quaternion EulerAngles(float x, float y, float z) { return Internal_FromEulerRad(new Vector3(x, y, z)); }
        public static Quaternion EulerAngles(Vector3 euler) { return Internal_FromEulerRad(euler); }
        public void SetEulerRotation(float x, float y, float z) { this = Internal_FromEulerRad(new Vector3(x, y, z)); }
        public void SetEulerRotation(Vector3 euler) { this = Internal_FromEulerRad(euler); }
        public void SetEulerAngles(float x, float y, float z) { SetEulerRotation(new Vector3(x, y, z)); }
        public void SetEulerAngles(Vector3 euler) { this = EulerRotation(euler); }
        public Vector3 ToEuler() { return Internal_ToEulerRad(this); }
        public Vector3 ToEulerAngles() { return Internal_ToEulerRad(this); }
        public static Vector3 ToEulerAngles(Quaternion rotation) { return Internal_ToEulerRad(rotation); }
        public void ToAxisAngle(out Vector3 axis, out float angle) { Internal_ToAxisAngleRad(this, out axis, out angle); }
        public static Quaternion AxisAngle(Vector3 axis, float angle) { Quaternion value; INTERNAL_CALL_AxisAngle(ref axis, angle, out value); return value; }
        public void SetAxisAngle(Vector3 axis, float angle) { this = AxisAngle(axis, angle); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AngleAxis(float angle, ref Vector3 axis, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_AxisAngle(ref Vector3 axis, float angle, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_FromToRotation(ref Vector3 fromDirection, ref Vector3 toDirection, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_LookRotation(ref Vector3 forward, ref Vector3 upwards, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Slerp(ref Quaternion from, ref Quaternion to, float t, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_UnclampedSlerp(ref Quaternion from, ref Quaternion to, float t, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Lerp(ref Quaternion from, ref Quaternion to, float t, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Inverse(ref Quaternion rotation, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_ToEulerRad(ref Quaternion rotation, out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_FromEulerRad(ref Vector3 euler, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_ToAxisAngleRad(ref Quaternion q, out Vector3 axis, out float angle);

        public override int GetHashCode() { return x.GetHashCode() ^ (y.GetHashCode() << 2) ^ (z.GetHashCode() >> 2) ^ (w.GetHashCode() >> 1); }

        public override bool Equals(object other)
        {
            if (!(other is Quaternion))
                return false;
            Quaternion q = (Quaternion)other;
            return x.Equals(q.x) && y.Equals(q.y) && z.Equals(q.z) && w.Equals(q.w);
        }

        public override string ToString() { return FormatHelper.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", x, y, z, w); }

        public string ToString(string format)
        {
            return FormatHelper.Format("({0}, {1}, {2}, {3})", x.ToString(format), y.ToString(format), z.ToString(format), w.ToString(format));
        }
    }
}
