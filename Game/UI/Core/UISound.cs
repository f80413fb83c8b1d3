using RivizAdudiv;

// Interface sounds at the player's interface volume, a stored preference read once and cached.
// They play as one-shots on an audio source beside the scene's listener.
public static class UISound
{
    const string VolumeKey = "Sound";
    const float Inaudible = 0.01f;
    const int InterfacePriority = 255;

    static AudioListener listener;
    static bool volumeLoaded;
    static float volume = 1f;

    public static float GetVolume()
    {
        if (!volumeLoaded)
        {
            volumeLoaded = true;
            volume = PlayerPrefs.GetFloat(VolumeKey, 1f);
        }
        return volume;
    }

    // Compared with the cached value, loaded or not.
    public static void SetVolume(float v)
    {
        if (volume != v)
        {
            volumeLoaded = true;
            volume = v;
            PlayerPrefs.SetFloat(VolumeKey, v);
        }
    }

    public static AudioSource Play(AudioClip clip)
    {
        return Play(clip, 1f, 1f);
    }

    public static AudioSource Play(AudioClip clip, float volume)
    {
        return Play(clip, volume, 1f);
    }

    // The source that plays the clip, or none when nothing plays (no clip, too quiet, no
    // listener and no camera to give one).
    public static AudioSource Play(AudioClip clip, float volume, float pitch)
    {
        volume *= GetVolume();
        if (clip == null || volume <= Inaudible)
            return null;
        if (listener == null)
            listener = FindOrAddListener();
        if (listener == null)
            return null;
        AudioSource source = listener.GetComponent<AudioSource>();
        if (source == null)
            source = listener.gameObject.AddComponent<AudioSource>();
        source.pitch = pitch;
        source.priority = InterfacePriority;
        source.PlayOneShot(clip, volume);
        return source;
    }

    static AudioListener FindOrAddListener()
    {
        AudioListener found = Object.FindObjectOfType(typeof(AudioListener)) as AudioListener;
        if (found != null)
            return found;
        Camera camera = Camera.main;
        if (camera == null)
            camera = Object.FindObjectOfType(typeof(Camera)) as Camera;
        return camera != null ? camera.gameObject.AddComponent<AudioListener>() : null;
    }
}
