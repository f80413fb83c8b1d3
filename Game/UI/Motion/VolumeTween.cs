using RivizAdudiv;

// Fades the volume of the object's audio source; a source at 0.01 or less is switched off.
public class VolumeTween : UITweener
{
    public const string NoSourceError = "A volume tween needs an AudioSource on its object";

    public float from;
    public float to = 1f;

    AudioSource source;

    public AudioSource audioSource
    {
        get
        {
            if (source == null)
            {
                source = audio;
                if (source == null)
                    source = GetComponent<AudioSource>();
            }
            return source;
        }
    }

    public float volume
    {
        get { return audioSource != null ? audioSource.volume : 0f; }
        set
        {
            if (audioSource != null)
                audioSource.volume = value;
        }
    }

    protected override void ApplyValue(float value, bool isFinished)
    {
        AudioSource target = audioSource;
        if (target == null)
        {
            Debug.LogError(NoSourceError, this);
            enabled = false;
            return;
        }
        target.volume = from * (1f - value) + to * value;
        target.enabled = target.volume > 0.01f;
    }

    public static VolumeTween Begin(GameObject go, float duration, float volume)
    {
        VolumeTween tween = Begin<VolumeTween>(go, duration);
        tween.from = tween.volume;
        tween.to = volume;
        tween.EndIfInstant();
        return tween;
    }
}
