using RivizAdudiv;

// One stocked item of the storage: its count and picture; a tap (a press released without a
// drag) starts placing it.
public class TownModeButton : MonoBehaviour
{
    public SysFontLabel CountLabel;
    public UIAtlasWidget Icon;
    public Behaviour PressComponent;
    public GameObject Badge;
    public PlacementCounter.Entry Entry;
    public TownModeA Owner;
    public int ItemId;
    // 0 idle, 1 pressed; bit 2 once the press turned into a drag.
    public int PressState;

    public void DisablePress() { if (PressComponent != null) PressComponent.enabled = false; }
    public void EnablePress() { if (PressComponent != null) PressComponent.enabled = true; }

    public void Setup(PlacementCounter.Entry entry, TownModeA owner)
    {
        Entry = entry;
        Owner = owner;
        ItemId = entry.Key;
        SpeedUp.SetText(CountLabel, entry.Count.ToString());
        if (Icon != null)
            Icon.enabled = false;
        StartCoroutine(TownModeBase.IconLoaderCoroutine(OwnerAtlas, Icon,
            ItemId.ToString(MapObjectInfo.IdFormat) + GameNames.Icons.SpriteSuffix, false));
        MapObjectInfo.Item row = MapObjectInfo.FindItem(ItemId);
        if (Badge != null && (row == null || TownModeA.MarkerOf(row) != TownModeA.Marked))
            Badge.SetActive(false);
    }

    UISpriteAtlas OwnerAtlas() { return Owner != null ? Owner.IconAtlas : null; }

    public void OnPress(bool pressed)
    {
        if (!EntryPress.Tapped(ref PressState, pressed))
            return;
        SoundPlayer.PlaySe(2);
        PlacementGridController.BeginFromStorage(ItemId);
        if (Owner != null)
            Destroy(Owner.gameObject);
        if (MenuManager.Instance != null)
            MenuManager.Instance.OpenModePanel(0);
    }

    public void OnDrag(Vector2 delta)
    {
        PressState |= EntryPress.Dragged;
    }

    // The toolkit's press and drag messages.
    void PressChanged(bool pressed) { OnPress(pressed); }
    void Dragged(Vector2 delta) { OnDrag(delta); }
}
