using RivizAdudiv;

// The tutorial's message window: a text and a tap that goes back to whoever asked for it.
public class TutorialMessage : MonoBehaviour
{
    public SysFontLabel label;
    public ButtonMessageSender tapSender;
    bool hasMessage;

    void Awake()
    {
        SetTappable(false);
    }

    // The prefab's own text goes; a message set before the window's first frame stays.
    void Start()
    {
        if (!hasMessage)
            ClearText();
    }

    public void ClearText()
    {
        if (label != null)
            label.SetText("");
    }

    public void SetMessage(string text, GameObject target, string methodName)
    {
        hasMessage = true;
        if (label != null)
            label.SetText(text);
        if (tapSender != null)
        {
            tapSender.target = target;
            tapSender.functionName = methodName;
        }
    }

    // The window takes taps only while one is awaited, so a tap elsewhere is not caught by it.
    public void SetTappable(bool tappable)
    {
        Collider c = GetComponent<Collider>();
        if (c != null)
            c.enabled = tappable;
    }
}
