using RivizAdudiv;

namespace DurozTests
{
    // Interface sounds for their hosted tests: a clip of a constant, the stored volume, and
    // listeners and cameras made and destroyed.
    public static class UISoundProbe
    {
        static AudioClip s_Clip;
        static AudioSource s_Last;

        // A mono clip of 441 frames at 44100 Hz, every sample 0.5.
        public static void MakeClip()
        {
            s_Clip = AudioClip.Create("UIProbeClip", 441, 1, 44100, false, false);
            float[] data = new float[441];
            for (int i = 0; i < data.Length; i++)
                data[i] = 0.5f;
            s_Clip.SetData(data, 0);
        }

        public static void Store(float volume)
        {
            PlayerPrefs.SetFloat("Sound", volume);
        }

        public static string Stored()
        {
            return PlayerPrefs.HasKey("Sound") ? PlayerPrefs.GetFloat("Sound", -1f).ToString("R") : "none";
        }

        public static float GetVolume()
        {
            return UISound.GetVolume();
        }

        public static void SetVolume(float volume)
        {
            UISound.SetVolume(volume);
        }

        // "none", or where the source is and how it is set.
        public static string Play(float volume, float pitch)
        {
            s_Last = UISound.Play(s_Clip, volume, pitch);
            return Describe(s_Last);
        }

        public static string PlayWithoutClip()
        {
            return Describe(UISound.Play(null));
        }

        static string Describe(AudioSource source)
        {
            if (source == null)
                return "none";
            AudioListener listener = source.GetComponent<AudioListener>();
            return source.gameObject.name + " listener " + (listener != null) + " priority " + source.priority + " pitch " + source.pitch.ToString("R");
        }

        // The one-shot the interface sound should equal, on a plain source of its own.
        public static void PlayPlainOneShot(float volume)
        {
            GameObject holder = new GameObject("PlainSource");
            holder.AddComponent<AudioSource>().PlayOneShot(s_Clip, volume);
        }

        public static void MakeListener(string objectName)
        {
            new GameObject(objectName).AddComponent<AudioListener>();
        }

        public static void MakeCamera(string objectName)
        {
            new GameObject(objectName).AddComponent<Camera>();
        }

        public static void DestroyListener(string objectName)
        {
            Object.DestroyImmediate(GameObject.Find(objectName).GetComponent<AudioListener>());
        }

        public static void DestroyObject(string objectName)
        {
            Object.DestroyImmediate(GameObject.Find(objectName));
        }
    }
}
