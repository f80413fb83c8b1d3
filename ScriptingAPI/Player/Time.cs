using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public sealed class Time
    {
        // The duration of the current frame, in seconds.
        public static extern float deltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
