using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // A cloth that swings about the pose of its skinned mesh.
    public class SkinnedCloth : Cloth
    {
        public extern ClothSkinningCoefficient[] coefficients { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float worldVelocityScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float worldAccelerationScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Fades the cloth in or out over the interpolation time.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetEnabledFading(bool enabled, float interpolationTime);
        public void SetEnabledFading(bool enabled) { SetEnabledFading(enabled, 0.5f); }
    }
}
