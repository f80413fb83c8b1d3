using RivizAdudiv;

// The full loading overlay and the small busy icon of a request under way, each made from its
// prefab. The overlay belongs to its scene; the icon lives across scene loads and is not
// shown while the overlay is up.
public static class LoadingOverlay
{
    public const string OverlayPath = GameNames.Resources.LoadingOverlay;
    public const string BusyIconPath = GameNames.Resources.BusyIcon;
    public const string OverlayName = "LoadingOverlay";
    public const string BusyIconName = "BusyIcon";
    static readonly Vector3 BusyIconScale = new Vector3(0.5f, 0.5f, 1f);

    static GameObject s_Overlay;
    static GameObject s_BusyIcon;
    static bool s_PositionSet;
    static Vector3 s_BusyIconPosition;

    public static GameObject Overlay { get { return s_Overlay; } }

    public static GameObject BusyIcon
    {
        get { return s_BusyIcon; }
        set { s_BusyIcon = value; }
    }

    // The top-right corner of the design screen until a position is set: the design size is
    // read when the icon is shown, as it is zero before the first screen setup.
    public static Vector3 BusyIconPosition
    {
        get
        {
            if (s_PositionSet)
                return s_BusyIconPosition;
            Vector2 design = ScreenSetup.DesignSize;
            return new Vector3(design.x * 0.5f - 24f, design.y * 0.5f - 24f, -500f);
        }
    }

    public static bool IsShown { get { return s_Overlay != null; } }
    public static bool IsBusyIconShown { get { return s_BusyIcon != null; } }

    public static void Show()
    {
        if (s_Overlay != null)
            return;
        GameObject made = GameObjectUtil.InstantiateResource(OverlayPath);
        if (made == null)
            return;
        made.name = OverlayName;
        s_Overlay = made;
    }

    public static void Hide()
    {
        if (s_Overlay == null)
            return;
        Object.Destroy(s_Overlay);
        s_Overlay = null;
    }

    public static void ShowBusyIcon()
    {
        if (s_BusyIcon != null || GameObject.Find(OverlayName) != null)
            return;
        GameObject made = GameObjectUtil.InstantiateResource(BusyIconPath);
        if (made == null)
            return;
        made.transform.localPosition = BusyIconPosition;
        made.transform.localScale = BusyIconScale;
        made.name = BusyIconName;
        Object.DontDestroyOnLoad(made);
        s_BusyIcon = made;
    }

    public static void HideBusyIcon()
    {
        if (s_BusyIcon == null)
            return;
        Object.Destroy(s_BusyIcon);
        s_BusyIcon = null;
    }

    public static void SetBusyIconPosition(float x, float y, float z)
    {
        s_BusyIconPosition = new Vector3(x, y, z);
        s_PositionSet = true;
        if (s_BusyIcon != null)
            s_BusyIcon.transform.localPosition = s_BusyIconPosition;
    }
}
