using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Three floats and nothing else, as the engine's own vector, so internal calls read and
    // write it in place. Compares with == approximately and with Equals exactly.
    public struct Vector3
    {
        const string InvalidIndex = "Invalid Vector3 index!";
        // The float square of 1e-5.
        internal const float EqualityThreshold = 9.99999944e-11f;
        internal const float NormalizeThreshold = 1e-05f;
        internal const float DegreesPerRadian = 57.29578f;

        public float x;
        public float y;
        public float z;

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector3(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public Vector3(float x, float y) : this(x, y, 0f)
        {
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return x;
                    case 1: return y;
                    case 2: return z;
                    default: throw new IndexOutOfRangeException(InvalidIndex);
                }
            }
            set
            {
                switch (index)
                {
                    case 0: x = value; break;
                    case 1: y = value; break;
                    case 2: z = value; break;
                    default: throw new IndexOutOfRangeException(InvalidIndex);
                }
            }
        }

        public void Set(float new_x, float new_y, float new_z)
        {
            x = new_x;
            y = new_y;
            z = new_z;
        }

        public static Vector3 zero { get { return new Vector3(0f, 0f, 0f); } }
        public static Vector3 one { get { return new Vector3(1f, 1f, 1f); } }
        public static Vector3 forward { get { return new Vector3(0f, 0f, 1f); } }
        public static Vector3 back { get { return new Vector3(0f, 0f, -1f); } }
        public static Vector3 up { get { return new Vector3(0f, 1f, 0f); } }
        public static Vector3 down { get { return new Vector3(0f, -1f, 0f); } }
        public static Vector3 left { get { return new Vector3(-1f, 0f, 0f); } }
        public static Vector3 right { get { return new Vector3(1f, 0f, 0f); } }
        public static Vector3 fwd { get { return new Vector3(0f, 0f, 1f); } }

        // The hot operators fill the result field by field: the runtime's JIT copies a struct made
        // through the constructor once more.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator +(Vector3 a, Vector3 b) { Vector3 r; r.x = a.x + b.x; r.y = a.y + b.y; r.z = a.z + b.z; return r; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator -(Vector3 a, Vector3 b) { Vector3 r; r.x = a.x - b.x; r.y = a.y - b.y; r.z = a.z - b.z; return r; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator -(Vector3 a) { Vector3 r; r.x = -a.x; r.y = -a.y; r.z = -a.z; return r; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator *(Vector3 a, float d) { Vector3 r; r.x = a.x * d; r.y = a.y * d; r.z = a.z * d; return r; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator *(float d, Vector3 a) { Vector3 r; r.x = a.x * d; r.y = a.y * d; r.z = a.z * d; return r; }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 operator /(Vector3 a, float d) { Vector3 r; r.x = a.x / d; r.y = a.y / d; r.z = a.z / d; return r; }
        // Neither == nor != holds when the difference is NaN.
        public static bool operator ==(Vector3 lhs, Vector3 rhs) { return SqrMagnitude(lhs - rhs) < EqualityThreshold; }
        public static bool operator !=(Vector3 lhs, Vector3 rhs) { return SqrMagnitude(lhs - rhs) >= EqualityThreshold; }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Dot(Vector3 lhs, Vector3 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }

        public static Vector3 Cross(Vector3 lhs, Vector3 rhs)
        {
            return new Vector3(lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x);
        }

        public static Vector3 Scale(Vector3 a, Vector3 b) { return new Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }

        public void Scale(Vector3 scale)
        {
            x *= scale.x;
            y *= scale.y;
            z *= scale.z;
        }

        public float magnitude { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return Mathf.Sqrt(x * x + y * y + z * z); } }
        public float sqrMagnitude { get { return x * x + y * y + z * z; } }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Magnitude(Vector3 a) { return Mathf.Sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
        public static float SqrMagnitude(Vector3 a) { return a.x * a.x + a.y * a.y + a.z * a.z; }
        public static float Distance(Vector3 a, Vector3 b) { return Magnitude(new Vector3(a.x - b.x, a.y - b.y, a.z - b.z)); }
        public static Vector3 Min(Vector3 lhs, Vector3 rhs) { return new Vector3(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y), Mathf.Min(lhs.z, rhs.z)); }
        public static Vector3 Max(Vector3 lhs, Vector3 rhs) { return new Vector3(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y), Mathf.Max(lhs.z, rhs.z)); }

        // Unchanged when either length is NaN.
        public static Vector3 ClampMagnitude(Vector3 vector, float maxLength)
        {
            return vector.sqrMagnitude > maxLength * maxLength ? vector.normalized * maxLength : vector;
        }

        // Zero at a length of 1e-5 or less, or NaN.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector3 Normalize(Vector3 value)
        {
            float m = (float)Math.Sqrt(value.x * value.x + value.y * value.y + value.z * value.z);
            Vector3 r;
            if (m > NormalizeThreshold)
            {
                r.x = value.x / m;
                r.y = value.y / m;
                r.z = value.z / m;
            }
            else
                r.x = r.y = r.z = 0f;
            return r;
        }

        public void Normalize() { this = Normalize(this); }
        public Vector3 normalized { [MethodImpl(MethodImplOptions.AggressiveInlining)] get { return Normalize(this); } }

        public static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal) { return -2f * Dot(inNormal, inDirection) * inNormal + inDirection; }

        // Zero onto a normal shorter than the smallest normal float.
        public static Vector3 Project(Vector3 vector, Vector3 onNormal)
        {
            float n = Dot(onNormal, onNormal);
            return n < 1.17549435e-38f ? zero : onNormal * Dot(vector, onNormal) / n;
        }

        public static Vector3 Exclude(Vector3 excludeThis, Vector3 fromThat) { return fromThat - Project(fromThat, excludeThis); }

        // The clamp keeps a rounded dot product above 1 from giving NaN.
        public static float Angle(Vector3 from, Vector3 to) { return AngleBetween(from, to) * DegreesPerRadian; }
        public static float AngleBetween(Vector3 from, Vector3 to) { return Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1f, 1f)); }

        public static Vector3 Lerp(Vector3 from, Vector3 to, float t)
        {
            t = Mathf.Clamp01(t);
            return new Vector3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t);
        }

        // The target itself once it is within reach.
        public static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
        {
            Vector3 a = target - current;
            float m = a.magnitude;
            return maxDistanceDelta >= m || m == 0f ? target : current + a / m * maxDistanceDelta;
        }

        public static Vector3 SmoothDamp(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static Vector3 SmoothDamp(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime, float maxSpeed)
        {
            return SmoothDamp(current, target, ref currentVelocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        // A critically damped spring that never passes the target: a step that would gives the
        // target with no velocity.
        public static Vector3 SmoothDamp(Vector3 current, Vector3 target, ref Vector3 currentVelocity, float smoothTime, float maxSpeed, float deltaTime)
        {
            smoothTime = Mathf.Max(0.0001f, smoothTime);
            float omega = 2f / smoothTime;
            float x = omega * deltaTime;
            float e = 1f / (1f + x + 0.48f * x * x + 0.235f * x * x * x);
            Vector3 change = current - target;
            Vector3 savedTarget = target;
            change = ClampMagnitude(change, maxSpeed * smoothTime);
            target = current - change;
            Vector3 temp = (currentVelocity + omega * change) * deltaTime;
            currentVelocity = (currentVelocity - omega * temp) * e;
            Vector3 output = target + (change + temp) * e;
            if (Dot(savedTarget - current, output - savedTarget) > 0f)
            {
                output = savedTarget;
                currentVelocity = zero;
            }
            return output;
        }

        public static Vector3 Slerp(Vector3 from, Vector3 to, float t) { Vector3 value; INTERNAL_CALL_Slerp(ref from, ref to, t, out value); return value; }

        public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
        {
            Vector3 value;
            INTERNAL_CALL_RotateTowards(ref current, ref target, maxRadiansDelta, maxMagnitudeDelta, out value);
            return value;
        }

        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent) { Internal_OrthoNormalize2(ref normal, ref tangent); }

        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
        {
            Internal_OrthoNormalize3(ref normal, ref tangent, ref binormal);
        }

        static void Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b) { INTERNAL_CALL_Internal_OrthoNormalize2(ref a, ref b); }
        static void Internal_OrthoNormalize3(ref Vector3 a, ref Vector3 b, ref Vector3 c) { INTERNAL_CALL_Internal_OrthoNormalize3(ref a, ref b, ref c); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Slerp(ref Vector3 from, ref Vector3 to, float t, out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RotateTowards(ref Vector3 current, ref Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta, out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_OrthoNormalize2(ref Vector3 a, ref Vector3 b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_OrthoNormalize3(ref Vector3 a, ref Vector3 b, ref Vector3 c);

        public override int GetHashCode() { return x.GetHashCode() ^ (y.GetHashCode() << 2) ^ (z.GetHashCode() >> 2); }

        public override bool Equals(object other)
        {
            if (!(other is Vector3))
                return false;
            Vector3 v = (Vector3)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z);
        }

        public override string ToString() { return FormatHelper.Format("({0:F1}, {1:F1}, {2:F1})", x, y, z); }

        public string ToString(string format)
        {
            return FormatHelper.Format("({0}, {1}, {2})", x.ToString(format), y.ToString(format), z.ToString(format));
        }
    }
}
