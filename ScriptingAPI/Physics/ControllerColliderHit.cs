using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // What a character controller's move touched, as the engine hands it to OnControllerColliderHit.
    // The push flag is a 32-bit word the native side writes as an int.
    [StructLayout(LayoutKind.Sequential)]
    public class ControllerColliderHit
    {
        internal CharacterController m_Controller;
        internal Collider m_Collider;
        internal Vector3 m_Point;
        internal Vector3 m_Normal;
        internal Vector3 m_MoveDirection;
        internal float m_MoveLength;
        internal int m_Push;

        public CharacterController controller { get { return m_Controller; } }
        public Collider collider { get { return m_Collider; } }
        public Rigidbody rigidbody { get { return m_Collider.attachedRigidbody; } }
        public GameObject gameObject { get { return m_Collider.gameObject; } }
        public Transform transform { get { return m_Collider.transform; } }
        public Vector3 point { get { return m_Point; } }
        public Vector3 normal { get { return m_Normal; } }
        public Vector3 moveDirection { get { return m_MoveDirection; } }
        public float moveLength { get { return m_MoveLength; } }

        public bool push { get { return m_Push != 0; } set { m_Push = value ? 1 : 0; } }
    }
}
