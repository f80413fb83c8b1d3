using RivizAdudiv;

// A message of the mini game: its text, and a first tap that closes it unless it is to stay
// open for its opener; later taps wait for a new text.
public class MiniGameButtonBase : MonoBehaviour
{
    public SysFontLabel label;
    bool stayOpen;
    bool tapped;

    public bool keepOpen { get { return stayOpen; } set { stayOpen = value; } }
    public bool handled { get { return tapped; } set { tapped = value; } }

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
        tapped = false;
        if (label != null)
            label.SetText(text);
    }

    public string GetText()
    {
        return label != null ? label.GetText() : null;
    }

    public void OnTap()
    {
        if (tapped)
            return;
        tapped = true;
        if (!stayOpen)
            Destroy(gameObject);
    }

    // The toolkit's click on the full-screen collider.
    void Tapped()
    {
        OnTap();
    }
}
