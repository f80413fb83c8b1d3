using System.Collections;
using RivizAdudiv;

// A banner that slides in, types its text, keeps it a second, slides out and removes itself,
// then says it has finished. Screens make it from its prefab, give it the text and poll
// Finished.
public class MessageBanner : MonoBehaviour
{
    public const string OpenClip = "BannerIn";
    public const string CloseClip = "BannerOut";

    public SysFontLabel plainLabel;
    public TimedLabel typedLabel;
    public string text = "";
    public bool started;
    bool finished;

    public bool Finished
    {
        get { return finished; }
        set { finished = value; }
    }

    public void Setup(string text)
    {
        this.text = text;
        started = true;
    }

    void Start()
    {
        if (!started)
            return;
        if (plainLabel != null)
            plainLabel.SetText("");
        StartCoroutine(Sequence());
    }

    IEnumerator PlayClip(string clip)
    {
        Animation animation = GetComponent<Animation>();
        if (animation == null || animation[clip] == null)
            yield break;
        animation.Play(clip);
        while (animation != null && animation.IsPlaying(clip))
            yield return null;
    }

    IEnumerator Sequence()
    {
        yield return StartCoroutine(PlayClip(OpenClip));
        if (typedLabel != null)
        {
            typedLabel.StartTyping(text);
            while (typedLabel != null && typedLabel.IsTyping)
                yield return null;
        }
        yield return new WaitForSeconds(1f);
        yield return StartCoroutine(PlayClip(CloseClip));
        Destroy(gameObject);
        finished = true;
    }
}
