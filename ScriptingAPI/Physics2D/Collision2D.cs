using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // What a 2D collision message reports about the other party; the engine fills it, behaviour
    // code only reads it. Sequential, so the native side finds the fields by name in this order.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision2D
    {
        internal Rigidbody2D m_Rigidbody;
        internal Collider2D m_Collider;
        internal ContactPoint2D[] m_Contacts;
        internal Vector2 m_RelativeVelocity;

        public Rigidbody2D rigidbody { get { return m_Rigidbody; } }
        public Collider2D collider { get { return m_Collider; } }
        public ContactPoint2D[] contacts { get { return m_Contacts; } }
        public Vector2 relativeVelocity { get { return m_RelativeVelocity; } }

        // The body's object when there is a body, else the collider's; both missing raises.
        public Transform transform { get { return rigidbody != null ? rigidbody.transform : collider.transform; } }
        public GameObject gameObject { get { return rigidbody != null ? rigidbody.gameObject : collider.gameObject; } }
    }
}
