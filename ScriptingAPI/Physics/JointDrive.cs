using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // How a configurable or character joint drives towards its targets.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointDrive
    {
        int m_Mode;
        float m_PositionSpring;
        float m_PositionDamper;
        float m_MaximumForce;

        public JointDriveMode mode { get { return (JointDriveMode)m_Mode; } set { m_Mode = (int)value; } }
        public float positionSpring { get { return m_PositionSpring; } set { m_PositionSpring = value; } }
        public float positionDamper { get { return m_PositionDamper; } set { m_PositionDamper = value; } }
        public float maximumForce { get { return m_MaximumForce; } set { m_MaximumForce = value; } }
    }
}
