using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // What a 2D cast hit; the native query fills every field.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit2D
    {
        internal Vector2 m_Centroid;
        internal Vector2 m_Point;
        internal Vector2 m_Normal;
        internal float m_Distance;
        internal float m_Fraction;
        internal Collider2D m_Collider;

        public Collider2D collider { get { return m_Collider; } }

        // The body the hit collider belongs to; null when the collider is gone.
        public Rigidbody2D rigidbody { get { return collider != null ? collider.attachedRigidbody : null; } }
    }
}
