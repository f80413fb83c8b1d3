using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // The ears of the scene. Volume, pause and the sample data are the whole output's.
    public sealed class AudioListener : Behaviour
    {
        public static extern float volume { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool pause { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern AudioVelocityUpdateMode velocityUpdateMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetOutputDataHelper(float[] samples, int channel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetSpectrumDataHelper(float[] samples, int channel, FFTWindow window);

        public static float[] GetOutputData(int numSamples, int channel)
        {
            float[] samples = new float[numSamples];
            GetOutputDataHelper(samples, channel);
            return samples;
        }

        // Fills the caller's array: nothing is allocated, for per-frame use.
        public static void GetOutputData(float[] samples, int channel)
        {
            if (samples == null)
                throw new NullReferenceException();
            GetOutputDataHelper(samples, channel);
        }

        public static float[] GetSpectrumData(int numSamples, int channel, FFTWindow window)
        {
            float[] samples = new float[numSamples];
            GetSpectrumDataHelper(samples, channel, window);
            return samples;
        }

        public static void GetSpectrumData(float[] samples, int channel, FFTWindow window)
        {
            if (samples == null)
                throw new NullReferenceException();
            GetSpectrumDataHelper(samples, channel, window);
        }
    }
}
