using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // What a ray cast hit; the native query fills every field.
    [StructLayout(LayoutKind.Sequential)]
    public struct RaycastHit
    {
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal int m_FaceID;
        internal float m_Distance;
        internal Vector2 m_UV;
        internal Collider m_Collider;

        public Collider collider { get { return m_Collider; } }

        // The body the hit collider belongs to; null when the collider is gone.
        public Rigidbody rigidbody { get { return collider != null ? collider.attachedRigidbody : null; } }
    }
}
