using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // What a 2D cast hit; the native query fills every field. A miss is a record without a collider
    // and with every other field 0.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit2D
    {
        internal Vector2 m_Centroid;
        internal Vector2 m_Point;
        internal Vector2 m_Normal;
        internal float m_Distance;
        internal float m_Fraction;
        internal Collider2D m_Collider;

        public Vector2 centroid { get { return m_Centroid; } set { m_Centroid = value; } }
        public Vector2 point { get { return m_Point; } set { m_Point = value; } }
        public Vector2 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }
        public float fraction { get { return m_Fraction; } set { m_Fraction = value; } }
        public Collider2D collider { get { return m_Collider; } }

        // The body the hit collider belongs to; null when the collider is gone.
        public Rigidbody2D rigidbody { get { return collider != null ? collider.attachedRigidbody : null; } }

        public Transform transform
        {
            get
            {
                Rigidbody2D body = rigidbody;
                if (body != null)
                    return body.transform;
                return collider != null ? collider.transform : null;
            }
        }

        // Records with a collider first, nearest first.
        public int CompareTo(RaycastHit2D other)
        {
            if (collider == null)
                return 1;
            if (other.collider == null)
                return -1;
            return fraction.CompareTo(other.fraction);
        }

        public static implicit operator bool(RaycastHit2D hit)
        {
            return hit.collider != null;
        }
    }
}
