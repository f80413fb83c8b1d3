using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // An axis-aligned box: centre then extents (half the size), as the engine's own box, so the
    // engine reads it in place. Extents may be negative (built from a max below its min); min
    // then lies above max. Compares with == approximately and with Equals exactly.
    public struct Bounds
    {
        internal Vector3 m_Center;
        internal Vector3 m_Extents;

        public Bounds(Vector3 center, Vector3 size)
        {
            m_Center = center;
            m_Extents = size * 0.5f;
        }

        public Vector3 center { get { return m_Center; } set { m_Center = value; } }
        public Vector3 extents { get { return m_Extents; } set { m_Extents = value; } }

        // The centre stays.
        public Vector3 size { get { return m_Extents * 2f; } set { m_Extents = value * 0.5f; } }

        // Each corner setter keeps the opposite corner.
        public Vector3 min { get { return m_Center - m_Extents; } set { SetMinMax(value, max); } }
        public Vector3 max { get { return m_Center + m_Extents; } set { SetMinMax(min, value); } }

        public void SetMinMax(Vector3 min, Vector3 max)
        {
            m_Extents = (max - min) * 0.5f;
            m_Center = min + m_Extents;
        }

        public void Encapsulate(Vector3 point) { SetMinMax(Vector3.Min(min, point), Vector3.Max(max, point)); }

        public void Encapsulate(Bounds bounds)
        {
            Encapsulate(bounds.m_Center - bounds.m_Extents);
            Encapsulate(bounds.m_Center + bounds.m_Extents);
        }

        // The size grows by amount on every axis.
        public void Expand(float amount)
        {
            amount *= 0.5f;
            m_Extents += new Vector3(amount, amount, amount);
        }

        public void Expand(Vector3 amount) { m_Extents += amount * 0.5f; }

        // Boxes that only touch intersect; any NaN makes it false.
        public bool Intersects(Bounds bounds)
        {
            Vector3 ownMin = min, ownMax = max, otherMin = bounds.min, otherMax = bounds.max;
            return ownMin.x <= otherMax.x && ownMax.x >= otherMin.x && ownMin.y <= otherMax.y && ownMax.y >= otherMin.y && ownMin.z <= otherMax.z
                && ownMax.z >= otherMin.z;
        }

        // Faces included.
        public bool Contains(Vector3 point) { return Internal_Contains(this, point); }

        // 0 inside.
        public float SqrDistance(Vector3 point) { return Internal_SqrDistance(this, point); }

        public bool IntersectRay(Ray ray)
        {
            float unused = 0f;
            return Internal_IntersectRay(ray, this, out unused);
        }

        // distance is the entry distance along the ray, negative from an origin inside the box.
        public bool IntersectRay(Ray ray, out float distance) { return Internal_IntersectRay(ray, this, out distance); }

        static bool Internal_Contains(Bounds m, Vector3 point) { return INTERNAL_CALL_Internal_Contains(ref m, ref point); }
        static float Internal_SqrDistance(Bounds m, Vector3 point) { return INTERNAL_CALL_Internal_SqrDistance(ref m, ref point); }

        static bool Internal_IntersectRay(Ray ray, Bounds bounds, out float distance)
        {
            return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref bounds, out distance);
        }

        // The extents are not compared when the centres differ.
        public static bool operator ==(Bounds lhs, Bounds rhs) { return lhs.m_Center == rhs.m_Center && lhs.m_Extents == rhs.m_Extents; }
        public static bool operator !=(Bounds lhs, Bounds rhs) { return !(lhs == rhs); }

        public override int GetHashCode() { return m_Center.GetHashCode() ^ (m_Extents.GetHashCode() << 2); }

        public override bool Equals(object other)
        {
            if (!(other is Bounds))
                return false;
            Bounds b = (Bounds)other;
            return m_Center.Equals(b.m_Center) && m_Extents.Equals(b.m_Extents);
        }

        const string FormatText = "Center: {0}, Extents: {1}";

        public override string ToString() { return FormatHelper.Format(FormatText, m_Center, m_Extents); }
        public string ToString(string format) { return FormatHelper.Format(FormatText, m_Center.ToString(format), m_Extents.ToString(format)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Contains(ref Bounds m, ref Vector3 point);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float INTERNAL_CALL_Internal_SqrDistance(ref Bounds m, ref Vector3 point);

        // A miss leaves dist as it was.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IntersectRay(ref Ray ray, ref Bounds bounds, out float dist);
    }
}
