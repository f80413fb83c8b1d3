using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Passes the frequencies below the cutoff.
    public sealed class AudioLowPassFilter : Behaviour
    {
        public extern float cutoffFrequency { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float lowpassResonaceQ { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
