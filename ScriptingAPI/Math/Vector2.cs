using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Two floats and nothing else, as the engine's own two-component vector. Compares with ==
    // approximately and with Equals exactly.
    public struct Vector2
    {
        const string InvalidIndex = "Invalid Vector2 index!";

        public float x;
        public float y;

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public Vector2(float x, float y)
        {
            this.x = x;
            this.y = y;
        }

        public float this[int index]
        {
            get
            {
                if (index == 0)
                    return x;
                if (index == 1)
                    return y;
                throw new IndexOutOfRangeException(InvalidIndex);
            }
            set
            {
                if (index == 0)
                    x = value;
                else if (index == 1)
                    y = value;
                else
                    throw new IndexOutOfRangeException(InvalidIndex);
            }
        }

        public void Set(float new_x, float new_y)
        {
            x = new_x;
            y = new_y;
        }

        public static Vector2 zero { get { return new Vector2(0f, 0f); } }
        public static Vector2 one { get { return new Vector2(1f, 1f); } }
        public static Vector2 up { get { return new Vector2(0f, 1f); } }
        public static Vector2 right { get { return new Vector2(1f, 0f); } }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 operator +(Vector2 a, Vector2 b) { return new Vector2(a.x + b.x, a.y + b.y); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 operator -(Vector2 a, Vector2 b) { return new Vector2(a.x - b.x, a.y - b.y); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 operator -(Vector2 a) { return new Vector2(-a.x, -a.y); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 operator *(Vector2 a, float d) { return new Vector2(a.x * d, a.y * d); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 operator *(float d, Vector2 a) { return new Vector2(a.x * d, a.y * d); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static Vector2 operator /(Vector2 a, float d) { return new Vector2(a.x / d, a.y / d); }
        // Neither == nor != holds when the difference is NaN.
        public static bool operator ==(Vector2 lhs, Vector2 rhs) { return SqrMagnitude(lhs - rhs) < Vector3.EqualityThreshold; }
        public static bool operator !=(Vector2 lhs, Vector2 rhs) { return SqrMagnitude(lhs - rhs) >= Vector3.EqualityThreshold; }
        public static implicit operator Vector2(Vector3 v) { return new Vector2(v.x, v.y); }
        public static implicit operator Vector3(Vector2 v) { return new Vector3(v.x, v.y, 0f); }

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float Dot(Vector2 lhs, Vector2 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y; }
        public static Vector2 Scale(Vector2 a, Vector2 b) { return new Vector2(a.x * b.x, a.y * b.y); }

        public void Scale(Vector2 scale)
        {
            x *= scale.x;
            y *= scale.y;
        }

        public float magnitude { get { return Mathf.Sqrt(x * x + y * y); } }
        public float sqrMagnitude { get { return x * x + y * y; } }
        public static float SqrMagnitude(Vector2 a) { return a.x * a.x + a.y * a.y; }
        public float SqrMagnitude() { return x * x + y * y; }
        public static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude; }
        public static Vector2 Min(Vector2 lhs, Vector2 rhs) { return new Vector2(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y)); }
        public static Vector2 Max(Vector2 lhs, Vector2 rhs) { return new Vector2(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y)); }

        // Unchanged when either length is NaN.
        public static Vector2 ClampMagnitude(Vector2 vector, float maxLength)
        {
            return vector.sqrMagnitude > maxLength * maxLength ? vector.normalized * maxLength : vector;
        }

        // Zero at a length of 1e-5 or less, or NaN.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public void Normalize()
        {
            float m = magnitude;
            this = m > Vector3.NormalizeThreshold ? this / m : zero;
        }

        public Vector2 normalized
        {
            get
            {
                Vector2 copy = this;
                copy.Normalize();
                return copy;
            }
        }

        // In degrees; 90 when either is zero.
        public static float Angle(Vector2 from, Vector2 to)
        {
            return Mathf.Acos(Mathf.Clamp(Dot(from.normalized, to.normalized), -1f, 1f)) * Vector3.DegreesPerRadian;
        }

        public static Vector2 Lerp(Vector2 from, Vector2 to, float t)
        {
            t = Mathf.Clamp01(t);
            return new Vector2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        }

        // The target itself once it is within reach.
        public static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta)
        {
            Vector2 d = target - current;
            float m = d.magnitude;
            return maxDistanceDelta >= m || m == 0f ? target : current + d / m * maxDistanceDelta;
        }

        public override int GetHashCode() { return x.GetHashCode() ^ (y.GetHashCode() << 2); }

        public override bool Equals(object other)
        {
            if (!(other is Vector2))
                return false;
            Vector2 v = (Vector2)other;
            return x.Equals(v.x) && y.Equals(v.y);
        }

        public override string ToString() { return FormatHelper.Format("({0:F1}, {1:F1})", x, y); }
        public string ToString(string format) { return FormatHelper.Format("({0}, {1})", x.ToString(format), y.ToString(format)); }
    }
}
