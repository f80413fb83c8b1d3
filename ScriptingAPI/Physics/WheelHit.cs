using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // Where a wheel touches the ground, as WheelCollider.GetGroundHit fills it.
    [StructLayout(LayoutKind.Sequential)]
    public struct WheelHit
    {
        Vector3 m_Point;
        Vector3 m_Normal;
        Vector3 m_ForwardDirection;
        Vector3 m_SidewaysDirection;
        float m_Force;
        float m_ForwardSlip;
        float m_SidewaysSlip;
        Collider m_Collider;

        public Vector3 point { get { return m_Point; } set { m_Point = value; } }
        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public Vector3 forwardDirection { get { return m_ForwardDirection; } set { m_ForwardDirection = value; } }
        public Vector3 sidewaysDirection { get { return m_SidewaysDirection; } set { m_SidewaysDirection = value; } }
        public float force { get { return m_Force; } set { m_Force = value; } }
        public float forwardSlip { get { return m_ForwardSlip; } set { m_ForwardSlip = value; } }
        public float sidewaysSlip { get { return m_SidewaysSlip; } set { m_SidewaysSlip = value; } }
        public Collider collider { get { return m_Collider; } set { m_Collider = value; } }
    }
}
