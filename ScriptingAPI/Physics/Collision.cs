using System.Collections;
using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // What a collision message reports; the engine fills it, behaviour code only reads it.
    // Sequential, so the reference fields stay where the native side looks for them by name.
    [StructLayout(LayoutKind.Sequential)]
    public class Collision : IEnumerable
    {
        internal Vector3 m_RelativeVelocity;
        internal Rigidbody m_Rigidbody;
        internal Collider m_Collider;
        internal ContactPoint[] m_Contacts;

        public Vector3 relativeVelocity { get { return m_RelativeVelocity; } }
        public Rigidbody rigidbody { get { return m_Rigidbody; } }
        public Collider collider { get { return m_Collider; } }
        public ContactPoint[] contacts { get { return m_Contacts; } }

        // The body's object when there is a body, else the collider's (which may fail when it is gone).
        public Transform transform { get { return rigidbody != null ? rigidbody.transform : collider.transform; } }
        public GameObject gameObject { get { return m_Rigidbody != null ? m_Rigidbody.gameObject : m_Collider.gameObject; } }

        public virtual IEnumerator GetEnumerator() { return contacts.GetEnumerator(); }

        // Older members.
        public Vector3 impactForceSum { get { return relativeVelocity; } }
        public Vector3 frictionForceSum { get { return Vector3.zero; } }
        public Component other { get { return m_Rigidbody != null ? (Component)m_Rigidbody : (Component)m_Collider; } }
    }
}
