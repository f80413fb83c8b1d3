using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Sound data. Clips made by Create get their samples from behaviour code: the native clip calls
    // the two dispatch methods by name, possibly on the mixer's thread, so they take no lock.
    public sealed class AudioClip : Object
    {
        public delegate void PCMReaderCallback(float[] data);
        public delegate void PCMSetPositionCallback(int position);

        event PCMReaderCallback m_PCMReaderCallback;
        event PCMSetPositionCallback m_PCMSetPositionCallback;

        public extern float length { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int samples { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int channels { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int frequency { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isReadyToPlay { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void GetData(float[] data, int offsetSamples);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetData(float[] data, int offsetSamples);

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, null, null);
        }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream, PCMReaderCallback pcmreadercallback)
        {
            return Create(name, lengthSamples, channels, frequency, _3D, stream, pcmreadercallback, null);
        }

        // Everything is checked before the native clip exists. The callbacks are attached before
        // the clip is initialised, which may already read from them.
        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream, PCMReaderCallback pcmreadercallback, PCMSetPositionCallback pcmsetpositioncallback)
        {
            if (name == null)
                throw new NullReferenceException();
            if (lengthSamples <= 0)
                throw new ArgumentException("A clip needs at least one sample");
            if (channels <= 0)
                throw new ArgumentException("A clip needs at least one channel");
            if (frequency <= 0)
                throw new ArgumentException("A clip needs a frequency above 0");
            AudioClip clip = Construct_Internal();
            if (pcmreadercallback != null)
                clip.m_PCMReaderCallback += pcmreadercallback;
            if (pcmsetpositioncallback != null)
                clip.m_PCMSetPositionCallback += pcmsetpositioncallback;
            clip.Init_Internal(name, lengthSamples, channels, frequency, _3D, stream);
            return clip;
        }

        void InvokePCMReaderCallback_Internal(float[] data)
        {
            PCMReaderCallback callback = m_PCMReaderCallback;
            if (callback != null)
                callback(data);
        }

        void InvokePCMSetPositionCallback_Internal(int position)
        {
            PCMSetPositionCallback callback = m_PCMSetPositionCallback;
            if (callback != null)
                callback(position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AudioClip Construct_Internal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init_Internal(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream);
    }
}
