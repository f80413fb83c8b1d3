using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // A hinge's motor. The free-spin flag is a whole 32-bit word: the native side reads it as an
    // int, so true is stored as exactly 1.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor
    {
        float m_TargetVelocity;
        float m_Force;
        int m_FreeSpin;

        public float targetVelocity { get { return m_TargetVelocity; } set { m_TargetVelocity = value; } }
        public float force { get { return m_Force; } set { m_Force = value; } }
        public bool freeSpin { get { return m_FreeSpin != 0; } set { m_FreeSpin = value ? 1 : 0; } }
    }
}
