using RivizAdudiv;

// A message of the mini game: its text, and a tap that closes it unless it is to stay open.
public class MiniGameButtonBase : MonoBehaviour
{
    public SysFontLabel messageLabel;
    // Left open after the tap, for the opener to close.
    public bool stayOpen;
    bool tapped;

    public bool Tapped { get { return tapped; } }

    void Awake()
    {
        FitColliderToScreen();
    }

    // The popup catches taps on the whole UI screen.
    public virtual void FitColliderToScreen()
    {
        FitToScreen(GetComponent<BoxCollider>());
    }

    public static void FitToScreen(BoxCollider area)
    {
        if (area != null)
            area.size = new Vector3(ScreenSetup.DesignSize.x, ScreenSetup.DesignSize.y, 0f);
    }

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
