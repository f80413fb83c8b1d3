using RivizAdudiv;

// The diagnostic overlays' label: black system-font text from the top-left corner of the design
// screen, in front of the UI.
public static class CornerLabel
{
    public const int FontSize = 20;
    public const float Depth = -9f;
    public const string LineEnd = "\n";

    public static SysFontLabel AddTo(MonoBehaviour owner)
    {
        SysFontLabel label = owner.gameObject.AddComponent<SysFontLabel>();
        label.SetFontSize(FontSize);
        label.SetAlignment(SysFont.Alignment.Left);
        label.SetPivot(UIPivot.UpperLeft);
        label.SetColor(Color.black);
        Vector2 size = ScreenSetup.EffectiveDesignSize();
        owner.transform.localPosition = new Vector3(-size.x / 2f, size.y / 2f, Depth);
        return label;
    }
}
