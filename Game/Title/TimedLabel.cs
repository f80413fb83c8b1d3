using RivizAdudiv;

// A label that types its text a character at a time; an escape pair ("\n") appears in one step.
public class TimedLabel : MonoBehaviour
{
    public SysFontLabel label;
    public string fullText = "";
    public int charsPerSecond = 40;
    public float nextCharTime;
    public bool typing;

    public bool IsTyping
    {
        get { return typing; }
        set { typing = value; }
    }

    void Start()
    {
        label = GetComponent<SysFontLabel>();
        if (!typing && label != null)
            StartTyping(label.GetText());
    }

    public void StartTyping(string text)
    {
        if (label == null)
            label = GetComponent<SysFontLabel>();
        if (label != null)
            label.SetText("");
        fullText = text ?? "";
        nextCharTime = 0f;
        // Nothing to type is typed at once.
        typing = fullText.Length > 0;
    }

    void Update()
    {
        if (!typing || string.IsNullOrEmpty(fullText) || label == null)
            return;
        string shown = label.GetText() ?? "";
        int n = shown.Length;
        if (n >= fullText.Length)
        {
            typing = false;
            return;
        }
        float now = Time.time;
        if (now < nextCharTime)
            return;
        nextCharTime = now + 1f / charsPerSecond;
        // A backslash last in the text has nothing to pair with and shows alone; a character
        // outside the basic plane is two units and shows whole.
        int step = 1;
        if (n + 1 < fullText.Length && (fullText[n] == '\\' || (char.IsHighSurrogate(fullText[n]) && char.IsLowSurrogate(fullText[n + 1]))))
            step = 2;
        label.SetText(shown + fullText.Substring(n, step));
    }

    public void Finish()
    {
        if (label != null)
            label.SetText(fullText);
        typing = false;
    }

    public void Stop()
    {
        typing = false;
    }
}
