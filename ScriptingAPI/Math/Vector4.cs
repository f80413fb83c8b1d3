using System;

namespace RivizAdudiv
{
    // Four floats and nothing else, as the engine's own four-component vector (mesh tangents,
    // matrix rows and columns, clip planes). Compares with == approximately and with Equals exactly.
    public struct Vector4
    {
        const string InvalidIndex = "Invalid Vector4 index!";

        public float x;
        public float y;
        public float z;
        public float w;

        public Vector4(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
        }

        public Vector4(float x, float y, float z) : this(x, y, z, 0f)
        {
        }

        public Vector4(float x, float y) : this(x, y, 0f, 0f)
        {
        }

        public float this[int index]
        {
            get { return Component(index, x, y, z, w, InvalidIndex); }
            set { SetComponent(index, ref x, ref y, ref z, ref w, value, InvalidIndex); }
        }

        // The indexers of the four-float value types: 0 to 3, anything else raises with the
        // type's own text and changes nothing.
        internal static float Component(int index, float c0, float c1, float c2, float c3, string invalidIndex)
        {
            switch (index)
            {
                case 0: return c0;
                case 1: return c1;
                case 2: return c2;
                case 3: return c3;
                default: throw new IndexOutOfRangeException(invalidIndex);
            }
        }

        internal static void SetComponent(int index, ref float c0, ref float c1, ref float c2, ref float c3, float value, string invalidIndex)
        {
            switch (index)
            {
                case 0: c0 = value; break;
                case 1: c1 = value; break;
                case 2: c2 = value; break;
                case 3: c3 = value; break;
                default: throw new IndexOutOfRangeException(invalidIndex);
            }
        }

        public void Set(float new_x, float new_y, float new_z, float new_w)
        {
            x = new_x;
            y = new_y;
            z = new_z;
            w = new_w;
        }

        public static Vector4 zero { get { return new Vector4(0f, 0f, 0f, 0f); } }
        public static Vector4 one { get { return new Vector4(1f, 1f, 1f, 1f); } }

        public static Vector4 operator +(Vector4 a, Vector4 b) { return new Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
        public static Vector4 operator -(Vector4 a, Vector4 b) { return new Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
        public static Vector4 operator -(Vector4 a) { return new Vector4(-a.x, -a.y, -a.z, -a.w); }
        public static Vector4 operator *(Vector4 a, float d) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
        public static Vector4 operator *(float d, Vector4 a) { return new Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
        public static Vector4 operator /(Vector4 a, float d) { return new Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }

        // Neither == nor != holds when the difference is NaN.
        public static bool operator ==(Vector4 lhs, Vector4 rhs) { return SqrMagnitude(lhs - rhs) < Vector3.EqualityThreshold; }
        public static bool operator !=(Vector4 lhs, Vector4 rhs) { return SqrMagnitude(lhs - rhs) >= Vector3.EqualityThreshold; }

        public static implicit operator Vector4(Vector3 v) { return new Vector4(v.x, v.y, v.z, 0f); }
        public static implicit operator Vector3(Vector4 v) { return new Vector3(v.x, v.y, v.z); }
        public static implicit operator Vector4(Vector2 v) { return new Vector4(v.x, v.y, 0f, 0f); }
        public static implicit operator Vector2(Vector4 v) { return new Vector2(v.x, v.y); }

        public static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
        public static Vector4 Scale(Vector4 a, Vector4 b) { return new Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }

        public void Scale(Vector4 scale)
        {
            x *= scale.x;
            y *= scale.y;
            z *= scale.z;
            w *= scale.w;
        }

        public float magnitude { get { return Mathf.Sqrt(Dot(this, this)); } }
        public float sqrMagnitude { get { return Dot(this, this); } }
        public static float Magnitude(Vector4 a) { return Mathf.Sqrt(Dot(a, a)); }
        public static float SqrMagnitude(Vector4 a) { return Dot(a, a); }
        public float SqrMagnitude() { return Dot(this, this); }
        public static float Distance(Vector4 a, Vector4 b) { return Magnitude(a - b); }
        public static Vector4 Min(Vector4 lhs, Vector4 rhs) { return new Vector4(Mathf.Min(lhs.x, rhs.x), Mathf.Min(lhs.y, rhs.y), Mathf.Min(lhs.z, rhs.z), Mathf.Min(lhs.w, rhs.w)); }
        public static Vector4 Max(Vector4 lhs, Vector4 rhs) { return new Vector4(Mathf.Max(lhs.x, rhs.x), Mathf.Max(lhs.y, rhs.y), Mathf.Max(lhs.z, rhs.z), Mathf.Max(lhs.w, rhs.w)); }

        // Zero at a length of 1e-5 or less, or NaN.
        public static Vector4 Normalize(Vector4 a)
        {
            float m = Magnitude(a);
            return m > Vector3.NormalizeThreshold ? a / m : zero;
        }

        public void Normalize() { this = Normalize(this); }
        public Vector4 normalized { get { return Normalize(this); } }

        // Onto a zero vector this is 0 / 0: NaN, not an exception.
        public static Vector4 Project(Vector4 a, Vector4 b) { return b * Dot(a, b) / Dot(b, b); }

        public static Vector4 Lerp(Vector4 from, Vector4 to, float t)
        {
            t = Mathf.Clamp01(t);
            return new Vector4(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t, from.w + (to.w - from.w) * t);
        }

        // The target itself once it is within reach; NaN when the distance is.
        public static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta)
        {
            Vector4 a = target - current;
            float m = a.magnitude;
            return m <= maxDistanceDelta || m == 0f ? target : current + a / m * maxDistanceDelta;
        }

        // The hash of four floats as the math types combine them: from the bit patterns, so +0 and
        // -0 (which Equals holds equal) hash apart.
        internal static int CombineHashes(int h0, int h1, int h2, int h3) { return h0 ^ (h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1); }
        internal static int HashOf(float f) { return BitConverter.SingleToInt32Bits(f); }

        public override int GetHashCode() { return CombineHashes(HashOf(x), HashOf(y), HashOf(z), HashOf(w)); }

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 v = (Vector4)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z) && w.Equals(v.w);
        }

        public override string ToString() { return FormatHelper.Format("({0:F1}, {1:F1}, {2:F1}, {3:F1})", x, y, z, w); }

        public string ToString(string format)
        {
            return FormatHelper.Format("({0}, {1}, {2}, {3})", x.ToString(format), y.ToString(format), z.ToString(format), w.ToString(format));
        }
    }
}
