using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public struct Mathf
    {
        // Two-dimensional gradient noise, roughly in 0..1; the same at (x, y), (-x, y) and
        // (x, -y), repeating every 256 units.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float PerlinNoise(float x, float y);
    }
}
