using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public sealed class Graphics
    {
        // The level's ambient light and the lights, in order, as fixed-function vertex lights.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetupVertexLights(Light[] lights);
    }
}
