using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // Where a hinge or slider joint stands against its limits.
    public enum JointLimitState2D
    {
        Inactive = 0,
        LowerLimit = 1,
        UpperLimit = 2,
        EqualLimits = 3
    }

    // Degrees.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointAngleLimits2D
    {
        float m_LowerAngle;
        float m_UpperAngle;

        public float lowerAngle { get { return m_LowerAngle; } set { m_LowerAngle = value; } }
        public float upperAngle { get { return m_UpperAngle; } set { m_UpperAngle = value; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct JointTranslationLimits2D
    {
        float m_LowerTranslation;
        float m_UpperTranslation;

        public float lowerTranslation { get { return m_LowerTranslation; } set { m_LowerTranslation = value; } }
        public float upperTranslation { get { return m_UpperTranslation; } set { m_UpperTranslation = value; } }
    }

    // Speed in degrees (or units) per second and the largest torque (or force) to reach it.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor2D
    {
        float m_MotorSpeed;
        float m_MaximumMotorForce;

        public float motorSpeed { get { return m_MotorSpeed; } set { m_MotorSpeed = value; } }
        public float maximumMotorForce { get { return m_MaximumMotorForce; } set { m_MaximumMotorForce = value; } }
    }

    // The wheel's spring; the angle of its axis in degrees.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointSuspension2D
    {
        float m_DampingRatio;
        float m_Frequency;
        float m_Angle;

        public float dampingRatio { get { return m_DampingRatio; } set { m_DampingRatio = value; } }
        public float frequency { get { return m_Frequency; } set { m_Frequency = value; } }
        public float angle { get { return m_Angle; } set { m_Angle = value; } }
    }
}
