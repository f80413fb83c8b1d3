using RivizAdudiv;

// A button's click sound, played by message name.
public class ClickSound : MonoBehaviour
{
    public AudioClip clip;

    void OnClick()
    {
        if (clip != null)
            UISound.Play(clip, 1.0f, 1.0f);
    }
}
