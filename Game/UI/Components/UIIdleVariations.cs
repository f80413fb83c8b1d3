using System.Collections.Generic;
using RivizAdudiv;

// Plays the idle clip of its Animation and now and then cross-fades to a random variation, a
// clip whose name begins with the idle clip's; the idle clip takes over when a variation ends.
public class UIIdleVariations : MonoBehaviour
{
    public const string IdleName = "idle";
    const string NoAnimation = ": the idle variations have no Animation to play";

    public Animation anim;
    public AnimationClip idleClip;
    public List<AnimationClip> variants = new List<AnimationClip>();
    public float nextAt;
    public int previousPick;

    void Start()
    {
        anim = GetComponent<Animation>();
        if (anim == null)
        {
            Debug.LogWarning(UIUtil.GetObjectPath(gameObject) + NoAnimation, this);
            Destroy(this);
            return;
        }
        foreach (AnimationState state in anim)
        {
            AnimationClip clip = state.clip;
            if (clip == null)
                continue;
            if (clip.name == IdleName)
            {
                state.layer = 0;
                idleClip = clip;
                anim.Play(clip.name);
            }
            else if (clip.name.StartsWith(IdleName, System.StringComparison.Ordinal))
            {
                state.layer = 1;
                variants.Add(clip);
            }
        }
        if (variants.Count == 0)
            Destroy(this);
    }

    // A pick never repeats the one before.
    void Update()
    {
        if (!(nextAt < Time.time))
            return;
        AnimationClip clip;
        if (variants.Count == 1)
        {
            clip = variants[0];
            nextAt = Time.time + clip.length + Random.Range(5f, 15f);
        }
        else
        {
            int i = Random.Range(0, variants.Count - 1);
            if (i == previousPick)
            {
                i++;
                if (i >= variants.Count)
                    i = 0;
            }
            previousPick = i;
            clip = variants[i];
            nextAt = Time.time + clip.length + Random.Range(2f, 8f);
        }
        anim.CrossFade(clip.name);
    }
}
