using RivizAdudiv;

// A message of the mini game: its text, and a tap that closes it unless it is to stay open.
public class MiniGameButtonBase : MonoBehaviour
{
    public SysFontLabel messageLabel;
    // Left open after the tap, for the opener to close.
    public bool stayOpen;
    bool tapped;

    public bool Tapped { get { return tapped; } }

    public void SetText(string text)
    {
        if (messageLabel != null)
            messageLabel.SetText(text);
    }

    public string GetText()
    {
        return messageLabel != null ? messageLabel.GetText() : null;
    }

    // The toolkit's click notification.
    public void OnClick()
    {
        tapped = true;
        if (!stayOpen)
            Destroy(gameObject);
    }
}
