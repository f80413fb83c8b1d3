using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // A joint's spring towards a target position.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }
}
