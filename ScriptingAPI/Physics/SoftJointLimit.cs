using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // A limit that may give like a spring and bounce.
    [StructLayout(LayoutKind.Sequential)]
    public struct SoftJointLimit
    {
        float m_Limit;
        float m_Bounciness;
        float m_Spring;
        float m_Damper;

        public float limit { get { return m_Limit; } set { m_Limit = value; } }
        public float spring { get { return m_Spring; } set { m_Spring = value; } }
        public float damper { get { return m_Damper; } set { m_Damper = value; } }
        public float bounciness { get { return m_Bounciness; } set { m_Bounciness = value; } }
        // The older spelling of bounciness.
        public float bouncyness { get { return m_Bounciness; } set { m_Bounciness = value; } }
    }
}
