using System.Runtime.InteropServices;

namespace RivizAdudiv
{
    // How far one vertex of a skinned cloth may leave its skinned position, and its collision sphere.
    [StructLayout(LayoutKind.Sequential)]
    public struct ClothSkinningCoefficient
    {
        public float maxDistance;
        public float maxDistanceBias;
        public float collisionSphereRadius;
        public float collisionSphereDistance;
    }
}
