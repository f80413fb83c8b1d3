using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The audio output's global settings.
    public sealed class AudioSettings
    {
        public static extern AudioSpeakerMode driverCaps { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern AudioSpeakerMode speakerMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Seconds of output mixed so far.
        public static extern double dspTime { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int outputSampleRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetDSPBufferSize(int bufferLength, int numBuffers);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetDSPBufferSize(out int bufferLength, out int numBuffers);
    }
}
