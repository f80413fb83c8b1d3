using System.Collections;
using RivizAdudiv;

// A banner text shown for one second.
public class MiniGameTimedCaption : MonoBehaviour
{
    const float ShowSeconds = 1.0f;

    public SysFontLabel captionLabel;
    public string captionText;

    public void SetCaption(string text)
    {
        captionText = text;
    }

    IEnumerator Start()
    {
        if (captionLabel != null)
            captionLabel.SetText(captionText);
        yield return new WaitForSeconds(ShowSeconds);
        Destroy(gameObject);
    }
}
