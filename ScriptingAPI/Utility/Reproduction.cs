using System.Runtime.CompilerServices;

namespace RivizAdudivInternal
{
    public sealed class Reproduction
    {
        public Reproduction()
        {
        }

        // Only development builds take these screenshots: always raises here.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot();
    }
}
