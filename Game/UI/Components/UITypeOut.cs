using RivizAdudiv;

// Reveals the text of its label one character at a time, pausing longer after a sentence or a
// line ends, then removes itself.
public class UITypeOut : MonoBehaviour
{
    const float SentencePause = 4f;

    public UITextControl textWidget;
    public string fullText;
    public int revealRate = 40;
    public int shownCount;
    public float nextAt;

    void Update()
    {
        if (textWidget == null)
        {
            textWidget = GetComponent<UITextControl>();
            if (textWidget == null)
                return;
            textWidget.SetColorTags(false);
            textWidget.SetSymbolMode(UISymbolMode.Off);
            float width = textWidget.GetWrapWidth() / textWidget.transform.localScale.x;
            fullText = textWidget.GetFont().BreakLines(textWidget.GetText(), width, textWidget.GetLineLimit(), false, UISymbolMode.Off);
        }
        if (fullText != null && shownCount < fullText.Length)
        {
            if (Time.time < nextAt)
                return;
            revealRate = Mathf.Max(1, revealRate);
            float delay = 1f / revealRate;
            char c = fullText[shownCount];
            if (c == '.' || c == '\n' || c == '!' || c == '?')
                delay *= SentencePause;
            nextAt = Time.time + delay;
            shownCount++;
            textWidget.SetText(fullText.Substring(0, shownCount));
            return;
        }
        Destroy(this);
    }
}
