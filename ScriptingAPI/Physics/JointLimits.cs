using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // A hinge's low and high limit. The third word of each triple belongs to the native side and
    // is carried through unchanged.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointLimits
    {
        float m_Min;
        float m_MinBounce;
        float m_MinHardness;
        float m_Max;
        float m_MaxBounce;
        float m_MaxHardness;

        public float min { get { return m_Min; } set { m_Min = value; } }
        public float minBounce { get { return m_MinBounce; } set { m_MinBounce = value; } }
        public float max { get { return m_Max; } set { m_Max = value; } }
        public float maxBounce { get { return m_MaxBounce; } set { m_MaxBounce = value; } }
    }
}
