using System;
using System.Runtime.CompilerServices;
using RivizAdudiv;

namespace DurozTests
{
    // The audio internal calls as behaviour code makes them. Until the scripting API declares the
    // audio classes, the tests bind each native call here as "AudioCalls::<Class>_<method>"; the
    // engine objects arrive as the wrappers the engine made for them.
    public static class AudioCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioClip_SetData(RivizAdudiv.Object clip, float[] data, int offsetSamples);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioClip_GetData(RivizAdudiv.Object clip, float[] data, int offsetSamples);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RivizAdudiv.Object AudioClip_Construct_Internal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioClip_Init_Internal(RivizAdudiv.Object clip, string name, int lengthSamples, int channels, int frequency, bool threeD, bool stream);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int AudioClip_get_samples(RivizAdudiv.Object clip);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int AudioClip_get_channels(RivizAdudiv.Object clip);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AudioClip_get_isReadyToPlay(RivizAdudiv.Object clip);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float AudioSource_get_volume(Component source);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioSource_set_volume(Component source, float volume);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioSource_set_pitch(Component source, float pitch);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float AudioSource_get_pitch(Component source);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioSource_Play(Component source, ulong delay);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioSource_PlayDelayed(Component source, float delay);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioSource_PlayScheduled(Component source, double time);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AudioSource_get_isPlaying(Component source);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RivizAdudiv.Object AudioSource_get_clip(Component source);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioSource_set_clip(Component source, RivizAdudiv.Object clip);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioSource_set_loop(Component source, bool loop);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AudioSource_get_loop(Component source);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float AudioSource_get_minVolume(Component source);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioSource_set_rolloffFactor(Component source, float value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioEchoFilter_set_delay(Component filter, float delay);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float AudioEchoFilter_get_delay(Component filter);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioReverbZone_set_reflectionsDelay(Component zone, float delay);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioReverbZone_set_reverbDelay(Component zone, float delay);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float AudioReverbZone_get_reverbDelay(Component zone);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioListener_set_pause(bool pause);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AudioListener_get_pause();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double AudioSettings_get_dspTime();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AudioSettings_GetDSPBufferSize(out int length, out int count);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] Microphone_get_devices();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RivizAdudiv.Object Microphone_Start(string deviceName, bool loop, int lengthSec, int frequency);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Microphone_IsRecording(string deviceName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Microphone_GetDeviceCaps(string deviceName, out int minFreq, out int maxFreq);

        // "ok", or "<exception class>|<message>".
        static string Raised(Action action)
        {
            try
            {
                action();
                return "ok";
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
        }

        public static string SetData(RivizAdudiv.Object clip, int length, int offsetSamples)
        {
            float[] data = new float[length];
            for (int i = 0; i < length; i++)
                data[i] = 0.25f;
            return Raised(() => AudioClip_SetData(clip, data, offsetSamples));
        }

        // The first value read, or the raised exception.
        public static string GetData(RivizAdudiv.Object clip, int length, int offsetSamples)
        {
            float[] data = new float[length];
            string raised = Raised(() => AudioClip_GetData(clip, data, offsetSamples));
            return raised == "ok" ? data[0].ToString("R") : raised;
        }

        // A clip made the way behaviour code makes one: "<samples> <channels>".
        public static string MakeClip(string name, int lengthSamples, int channels, int frequency)
        {
            RivizAdudiv.Object clip = AudioClip_Construct_Internal();
            AudioClip_Init_Internal(clip, name, lengthSamples, channels, frequency, false, false);
            return AudioClip_get_samples(clip) + " " + AudioClip_get_channels(clip);
        }

        public static string VolumeOf(Component source)
        {
            string result = "";
            string raised = Raised(() => { result = AudioSource_get_volume(source).ToString("R"); });
            return raised == "ok" ? result : raised;
        }

        public static void SetPitch(Component source, float pitch)
        {
            AudioSource_set_pitch(source, pitch);
        }

        public static void Play(Component source, ulong delay)
        {
            AudioSource_Play(source, delay);
        }

        public static void PlayDelayed(Component source, float delay)
        {
            AudioSource_PlayDelayed(source, delay);
        }

        public static void PlayScheduled(Component source, double time)
        {
            AudioSource_PlayScheduled(source, time);
        }

        public static bool ClipIs(Component source, RivizAdudiv.Object clip)
        {
            return AudioSource_get_clip(source) == clip;
        }

        public static void SetClip(Component source, RivizAdudiv.Object clip)
        {
            AudioSource_set_clip(source, clip);
        }

        public static float MinVolumeOf(Component source)
        {
            return AudioSource_get_minVolume(source);
        }

        public static void SetRolloffFactor(Component source, float value)
        {
            AudioSource_set_rolloffFactor(source, value);
        }

        public static float EchoDelayAfter(Component filter, float delay)
        {
            AudioEchoFilter_set_delay(filter, delay);
            return AudioEchoFilter_get_delay(filter);
        }

        public static void SetZoneDelays(Component zone, float reflectionsDelay, float reverbDelay)
        {
            AudioReverbZone_set_reflectionsDelay(zone, reflectionsDelay);
            AudioReverbZone_set_reverbDelay(zone, reverbDelay);
        }

        public static float ZoneReverbDelay(Component zone)
        {
            return AudioReverbZone_get_reverbDelay(zone);
        }

        public static bool PauseAfter(bool pause)
        {
            AudioListener_set_pause(pause);
            return AudioListener_get_pause();
        }

        public static double DSPTime()
        {
            return AudioSettings_get_dspTime();
        }

        public static string DSPBufferSize()
        {
            int length, count;
            AudioSettings_GetDSPBufferSize(out length, out count);
            return length + " x " + count;
        }

        public static string Devices()
        {
            return string.Join(",", Microphone_get_devices());
        }

        public static RivizAdudiv.Object StartRecording(string deviceName, int lengthSec, int frequency)
        {
            return Microphone_Start(deviceName, false, lengthSec, frequency);
        }

        public static bool IsRecording(string deviceName)
        {
            return Microphone_IsRecording(deviceName);
        }

        public static string DeviceCaps(string deviceName)
        {
            int minimum, maximum;
            Microphone_GetDeviceCaps(deviceName, out minimum, out maximum);
            return minimum + "-" + maximum;
        }
    }

    // Plays the source it is given at its first update, at the volume set here.
    public class AudioPlayer : MonoBehaviourBase
    {
        public Component source;
        public float volume = 1.0f;

        void Start()
        {
            AudioCalls.AudioSource_set_volume(source, volume);
            AudioCalls.AudioSource_set_loop(source, true);
            AudioCalls.AudioSource_Play(source, 0);
        }
    }

    // Halves every sample that passes it; counts its calls.
    public class HalvingFilter : MonoBehaviourBase
    {
        public static int calls;

        void OnAudioFilterRead(float[] data, int channels)
        {
            calls++;
            for (int i = 0; i < data.Length; i++)
                data[i] *= 0.5f;
        }
    }

    // Zeroes what it was given, then throws: the block must pass unchanged.
    public class ThrowingFilter : MonoBehaviourBase
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; i++)
                data[i] = 0.0f;
            throw new InvalidOperationException("the filter failed");
        }
    }
}
