namespace RivizAdudiv
{
    public struct Vector4
    {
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

        public static float SqrMagnitude(Vector4 a) { return a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w; }

        static Vector4 Difference(Vector4 a, Vector4 b) { return new Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }

        // Neither == nor != holds when the difference is NaN.
        public static bool operator ==(Vector4 lhs, Vector4 rhs) { return SqrMagnitude(Difference(lhs, rhs)) < Vector3.EqualityThreshold; }
        public static bool operator !=(Vector4 lhs, Vector4 rhs) { return SqrMagnitude(Difference(lhs, rhs)) >= Vector3.EqualityThreshold; }

        public override int GetHashCode() { return x.GetHashCode() ^ (y.GetHashCode() << 2) ^ (z.GetHashCode() >> 2) ^ (w.GetHashCode() >> 1); }

        public override bool Equals(object other)
        {
            if (!(other is Vector4))
                return false;
            Vector4 v = (Vector4)other;
            return x.Equals(v.x) && y.Equals(v.y) && z.Equals(v.z) && w.Equals(v.w);
        }
    }
}
