using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The scene's baked light probes.
    public sealed class LightProbes : Object
    {
        // Fills coefficients (exactly 27 values) with the probes' lighting at the position.
        public void GetInterpolatedLightProbe(Vector3 position, Renderer renderer, float[] coefficients)
        {
            INTERNAL_CALL_GetInterpolatedLightProbe(this, ref position, renderer, coefficients);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetInterpolatedLightProbe(LightProbes self, ref Vector3 position, Renderer renderer, float[] coefficients);

        public extern Vector3[] positions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // 27 values per probe.
        public extern float[] coefficients
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int count
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int cellCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }

    // Where probes were placed; it carries nothing at run time.
    public sealed class LightProbeGroup : Behaviour
    {
        public extern Vector3[] probePositions
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
