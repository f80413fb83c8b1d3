using System.Collections;
using System.Globalization;
using RivizAdudiv;

// The chain count shown over the board; without animations of its own it rises and goes.
public class MiniGameComboPopup : MonoBehaviour
{
    public const string Suffix = " Combo";
    const int RiseFrames = 60;
    const float RisePerFrame = 0.5f;

    public UITextControl comboLabel;

    void Awake()
    {
        MiniGameEditAid aid = GetComponent<MiniGameEditAid>();
        if (aid != null)
            Destroy(aid);
    }

    public void SetCombo(int combo)
    {
        if (comboLabel != null)
            comboLabel.SetText(combo.ToString(CultureInfo.InvariantCulture) + Suffix);
    }

    IEnumerator Start()
    {
        Animation[] animations = GetComponentsInChildren<Animation>();
        if (animations.Length > 0)
        {
            // Its animations hide or remove it.
            foreach (Animation played in animations)
            {
                while (played.isPlaying)
                    yield return null;
            }
            yield break;
        }
        for (int i = 0; i < RiseFrames; i++)
        {
            Vector3 at = transform.localPosition;
            transform.localPosition = new Vector3(at.x, at.y + RisePerFrame, at.z);
            yield return null;
        }
        Destroy(gameObject);
    }
}
