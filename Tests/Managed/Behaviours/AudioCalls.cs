using System;
using System.Collections.Generic;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The audio classes as behaviour code uses them; the engine objects arrive as the wrappers
    // the engine made for them.
    public static class AudioCalls
    {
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

        public static string SetData(AudioClip clip, int length, int offsetSamples)
        {
            float[] data = new float[length];
            for (int i = 0; i < length; i++)
                data[i] = 0.25f;
            return Raised(() => clip.SetData(data, offsetSamples));
        }

        // The first value read, or the raised exception.
        public static string GetData(AudioClip clip, int length, int offsetSamples)
        {
            float[] data = new float[length];
            string raised = Raised(() => clip.GetData(data, offsetSamples));
            return raised == "ok" ? data[0].ToString("R") : raised;
        }

        // A clip made the way behaviour code makes one: "<samples> <channels>".
        public static string MakeClip(string name, int lengthSamples, int channels, int frequency)
        {
            AudioClip clip = AudioClip.Create(name, lengthSamples, channels, frequency, false, false);
            return clip.samples + " " + clip.channels;
        }

        public static string VolumeOf(AudioSource source)
        {
            string result = "";
            string raised = Raised(() => { result = source.volume.ToString("R"); });
            return raised == "ok" ? result : raised;
        }

        public static void SetPitch(AudioSource source, float pitch)
        {
            source.pitch = pitch;
        }

        public static void Play(AudioSource source, ulong delay)
        {
            source.Play(delay);
        }

        public static void PlayDelayed(AudioSource source, float delay)
        {
            source.PlayDelayed(delay);
        }

        public static void PlayScheduled(AudioSource source, double time)
        {
            source.PlayScheduled(time);
        }

        public static bool ClipIs(AudioSource source, AudioClip clip)
        {
            return source.clip == clip;
        }

        public static void SetClip(AudioSource source, AudioClip clip)
        {
            source.clip = clip;
        }

        public static float MinVolumeOf(AudioSource source)
        {
            return source.minVolume;
        }

        public static void SetRolloffFactor(AudioSource source, float value)
        {
            source.rolloffFactor = value;
        }

        public static float EchoDelayAfter(AudioEchoFilter filter, float delay)
        {
            filter.delay = delay;
            return filter.delay;
        }

        public static void SetZoneDelays(AudioReverbZone zone, float reflectionsDelay, float reverbDelay)
        {
            zone.reflectionsDelay = reflectionsDelay;
            zone.reverbDelay = reverbDelay;
        }

        public static float ZoneReverbDelay(AudioReverbZone zone)
        {
            return zone.reverbDelay;
        }

        public static bool PauseAfter(bool pause)
        {
            AudioListener.pause = pause;
            return AudioListener.pause;
        }

        public static double DSPTime()
        {
            return AudioSettings.dspTime;
        }

        public static string DSPBufferSize()
        {
            int length, count;
            AudioSettings.GetDSPBufferSize(out length, out count);
            return length + " x " + count;
        }

        public static string Devices()
        {
            return string.Join(",", Microphone.devices);
        }

        public static AudioClip StartRecording(string deviceName, int lengthSec, int frequency)
        {
            return Microphone.Start(deviceName, false, lengthSec, frequency);
        }

        public static bool IsRecording(string deviceName)
        {
            return Microphone.IsRecording(deviceName);
        }

        public static string DeviceCaps(string deviceName)
        {
            int minimum, maximum;
            Microphone.GetDeviceCaps(deviceName, out minimum, out maximum);
            return minimum + "-" + maximum;
        }

        // --- Clips made by behaviour code ------------------------------------------------------

        static object ClipField(AudioClip clip, string name)
        {
            return typeof(AudioClip).GetField(name, BindingFlags.Instance | BindingFlags.NonPublic).GetValue(clip);
        }

        static void Dispatch(AudioClip clip, string method, object argument)
        {
            typeof(AudioClip).GetMethod(method, BindingFlags.Instance | BindingFlags.NonPublic).Invoke(clip, new object[] { argument });
        }

        // What Create raises for the arguments, or "made" when it made a clip.
        public static string CreateRaises(string name, int lengthSamples, int channels, int frequency)
        {
            string raised = Raised(() => AudioClip.Create(name, lengthSamples, channels, frequency, false, false));
            return raised == "ok" ? "made" : raised;
        }

        // Without callbacks both fields stay null and the dispatch methods do nothing.
        public static string WithoutCallbacks()
        {
            AudioClip clip = AudioClip.Create("plain", 100, 1, 8000, false, false);
            string fields = (ClipField(clip, "m_PCMReaderCallback") == null) + " " + (ClipField(clip, "m_PCMSetPositionCallback") == null);
            string dispatched = Raised(() =>
            {
                Dispatch(clip, "InvokePCMReaderCallback_Internal", new float[4]);
                Dispatch(clip, "InvokePCMSetPositionCallback_Internal", 3);
            });
            return fields + " " + dispatched;
        }

        // Adding a reader to the private event and removing it again leaves the field null.
        public static string AddAndRemoveReader()
        {
            AudioClip clip = AudioClip.Create("events", 100, 1, 8000, false, false);
            EventInfo reader = typeof(AudioClip).GetEvent("m_PCMReaderCallback", BindingFlags.Instance | BindingFlags.NonPublic);
            AudioClip.PCMReaderCallback callback = data => { };
            reader.GetAddMethod(true).Invoke(clip, new object[] { callback });
            bool added = ClipField(clip, "m_PCMReaderCallback") != null;
            reader.GetRemoveMethod(true).Invoke(clip, new object[] { callback });
            return added + " " + (ClipField(clip, "m_PCMReaderCallback") == null);
        }

        // The dispatch methods read the field at each call.
        public static string DispatchReachesTheCallbacks()
        {
            List<int> positions = new List<int>();
            float[] filled = null;
            AudioClip clip = AudioClip.Create("dispatch", 100, 1, 8000, false, true, data => { filled = data; }, position => positions.Add(position));
            float[] array = new float[3];
            Dispatch(clip, "InvokePCMReaderCallback_Internal", array);
            Dispatch(clip, "InvokePCMSetPositionCallback_Internal", 42);
            return object.ReferenceEquals(filled, array) + " " + string.Join(",", positions.ConvertAll(p => p.ToString()).ToArray());
        }

        public static int readerCalls;
        public static int readerFloats;
        public static int largestRead;
        public static int positionCalls;

        // A mono clip whose reader writes the ramp i * step over its samples, in order of the
        // reads; its set-position callback restarts the ramp. The counts say what the reader got
        // while the clip was made.
        public static AudioClip RampClip(int lengthSamples, float step, bool stream)
        {
            readerCalls = 0;
            readerFloats = 0;
            largestRead = 0;
            positionCalls = 0;
            int next = 0;
            return AudioClip.Create("ramp", lengthSamples, 1, 44100, false, stream, data =>
            {
                readerCalls++;
                readerFloats += data.Length;
                largestRead = Math.Max(largestRead, data.Length);
                for (int i = 0; i < data.Length; i++)
                    data[i] = (next++) * step;
            }, position =>
            {
                positionCalls++;
                next = position;
            });
        }

        public static int firstRead;

        // A mono clip of the constant whose reader throws on its first call, of firstRead floats.
        public static AudioClip FirstReadThrows(int lengthSamples, float value)
        {
            int calls = 0;
            firstRead = 0;
            return AudioClip.Create("throws", lengthSamples, 1, 44100, false, false, data =>
            {
                if (calls++ == 0)
                {
                    firstRead = data.Length;
                    throw new InvalidOperationException("the reader failed");
                }
                for (int i = 0; i < data.Length; i++)
                    data[i] = value;
            });
        }

        // --- Sources -------------------------------------------------------------------------------

        public static void PlayPlain(AudioSource source)
        {
            source.Play();
        }

        public static void PlayOneShot(AudioSource source, AudioClip clip)
        {
            source.PlayOneShot(clip);
        }

        public static void PlayOneShotScaled(AudioSource source, AudioClip clip, float volumeScale)
        {
            source.PlayOneShot(clip, volumeScale);
        }

        public static void Pause(AudioSource source)
        {
            source.Pause();
        }

        public static void PlayClipAtPoint(AudioClip clip, float x, float y, float z)
        {
            AudioSource.PlayClipAtPoint(clip, new Vector3(x, y, z));
        }

        public static string PlayClipAtPointRaises(AudioClip clip)
        {
            return Raised(() => AudioSource.PlayClipAtPoint(clip, new Vector3(1.0f, 2.0f, 3.0f), 0.5f));
        }

        // The game's members written through the source and read back, with the clip's length.
        public static string GameMembers(AudioSource source, AudioClip clip)
        {
            source.clip = clip;
            source.volume = 0.25f;
            source.pitch = 1.5f;
            source.loop = true;
            source.mute = true;
            source.priority = 17;
            source.playOnAwake = false;
            string before = source.isPlaying.ToString();
            source.Play();
            return (source.clip == clip) + " " + source.volume.ToString("R") + " " + source.pitch.ToString("R") + " " + source.loop + " " + source.mute + " " + source.priority + " "
                + source.playOnAwake + " " + before + " " + source.isPlaying + " " + source.clip.length.ToString("R");
        }

        // --- Sample data ---------------------------------------------------------------------------

        public static int EmptyOutputLength()
        {
            return AudioListener.GetOutputData(0, 0).Length;
        }

        // Two reads of the counted form are two arrays; the array form allocates nothing.
        public static string OutputArrays(AudioSource source)
        {
            float[] first = AudioListener.GetOutputData(1024, 0);
            float[] second = AudioListener.GetOutputData(1024, 0);
            float[] mine = new float[1024];
            long before = GC.GetAllocatedBytesForCurrentThread();
            AudioListener.GetOutputData(mine, 0);
            source.GetOutputData(mine, 0);
            AudioListener.GetSpectrumData(mine, 0, FFTWindow.Hamming);
            source.GetSpectrumData(mine, 0, FFTWindow.Hamming);
            long allocated = GC.GetAllocatedBytesForCurrentThread() - before;
            return object.ReferenceEquals(first, second) + " " + first.Length + " " + allocated;
        }

        public static float[] ListenerOutput(int count, int channel)
        {
            return AudioListener.GetOutputData(count, channel);
        }

        public static float[] ListenerOutputInto(float[] samples, int channel)
        {
            AudioListener.GetOutputData(samples, channel);
            return samples;
        }

        public static float[] SourceOutput(AudioSource source, int count, int channel)
        {
            return source.GetOutputData(count, channel);
        }

        public static float[] ListenerSpectrum(int count, int channel, FFTWindow window)
        {
            return AudioListener.GetSpectrumData(count, channel, window);
        }

        public static float[] SourceSpectrum(AudioSource source, int count, int channel, FFTWindow window)
        {
            return source.GetSpectrumData(count, channel, window);
        }

        // What each array form raises for a null array.
        public static string NullArrays(AudioSource source)
        {
            return Raised(() => AudioListener.GetOutputData(null, 0)) + ";" + Raised(() => AudioListener.GetSpectrumData(null, 0, FFTWindow.Rectangular)) + ";"
                + Raised(() => source.GetOutputData(null, 0)) + ";" + Raised(() => source.GetSpectrumData(null, 0, FFTWindow.Rectangular));
        }

        // --- Settings and components ---------------------------------------------------------

        public static string DSPTimeType()
        {
            object time = AudioSettings.dspTime;
            return time.GetType().FullName;
        }

        // A property of a component by its managed name, written and read as a number.
        public static void SetProperty(Component component, string name, double value)
        {
            PropertyInfo property = component.GetType().GetProperty(name);
            Type type = property.PropertyType;
            object converted = type.IsEnum ? Enum.ToObject(type, (int)value) : Convert.ChangeType(value, type);
            property.SetValue(component, converted, null);
        }

        public static double GetProperty(Component component, string name)
        {
            object value = component.GetType().GetProperty(name).GetValue(component, null);
            return value.GetType().IsEnum ? (int)value : Convert.ToDouble(value);
        }
    }

    // Plays the source it is given at its first update, at the volume set here.
    public class AudioPlayer : MonoBehaviourBase
    {
        public AudioSource source;
        public float volume = 1.0f;

        void Start()
        {
            source.volume = volume;
            source.loop = true;
            source.Play();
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
