using RivizAdudiv;

// The loading overlay and the small busy icon of a queue that waits long, as plain objects
// under their fixed names. The icon lives across scene loads; none is made while the overlay
// is up, which says enough.
public static class LoadingOverlay
{
    public const string OverlayName = "LoadingOverlay";
    public const string BusyIconName = "BusyIcon";
    static readonly Vector3 BusyIconPosition = new Vector3(0f, 0f, 0f);
    static readonly Vector3 BusyIconScale = new Vector3(1f, 1f, 1f);

    static GameObject s_Overlay;
    static GameObject s_BusyIcon;

    // What is held: a hidden object may still be found by name until the frame ends.
    public static bool IsShown { get { return s_Overlay != null; } }
    public static bool IsBusyIconShown { get { return s_BusyIcon != null; } }

    public static void Show()
    {
        if (Find(ref s_Overlay, OverlayName) == null)
            s_Overlay = new GameObject(OverlayName);
    }

    public static void Hide()
    {
        if (Find(ref s_Overlay, OverlayName) == null)
            return;
        Object.Destroy(s_Overlay);
        s_Overlay = null;
    }

    public static void ShowBusyIcon()
    {
        if (Find(ref s_BusyIcon, BusyIconName) != null || Find(ref s_Overlay, OverlayName) != null)
            return;
        s_BusyIcon = new GameObject(BusyIconName);
        s_BusyIcon.transform.localPosition = BusyIconPosition;
        s_BusyIcon.transform.localScale = BusyIconScale;
        Object.DontDestroyOnLoad(s_BusyIcon);
    }

    public static void HideBusyIcon()
    {
        if (Find(ref s_BusyIcon, BusyIconName) == null)
            return;
        Object.Destroy(s_BusyIcon);
        s_BusyIcon = null;
    }

    // The held object, else one found by name; a destroyed one is forgotten.
    static GameObject Find(ref GameObject held, string name)
    {
        if (held == null)
            held = GameObject.Find(name);
        return held;
    }
}
