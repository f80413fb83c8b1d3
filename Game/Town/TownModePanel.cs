using System.Collections;
using Lum.Net;
using RivizAdudiv;

// One design of the design screen in one of three looks: current, owned or for sale with its
// price and lock. The look follows the state every frame.
public class TownModePanel : MonoBehaviour
{
    public static readonly Color ShortColor = new Color(1f, 0f, 0f, 1f);

    public MapObjectInfo.Item Item;
    public GameObject[] Visuals = new GameObject[3];
    public GameObject ShownVisual;
    public TownModeE Owner;
    public int DesignId;
    public int PressState;
    public int Flags;
    public int ShownState;
    public bool Flag;

    IEnumerator iconRoutine;

    public void Setup(int designId, TownModeE owner)
    {
        DesignId = designId;
        Owner = owner;
        Item = MapObjectInfo.FindItem(designId);
        Flag = false;
    }

    public void SetFlag() { Flag = true; }

    void Update()
    {
        int state = TownModeE.GetCurrentVariant() == DesignId ? 1 : MapObjectPutList.IsDesignOwned(DesignId) ? 2 : 3;
        if (state == ShownState)
            return;
        ShownState = state;
        if (state == 1)
            ShowCurrent();
        else if (state == 2)
            ShowOwned();
        else
            ShowForSale();
    }

    void ShowCurrent() { ShowLook(0); }
    void ShowOwned() { ShowLook(1); }

    void ShowLook(int index)
    {
        Flags = 0;
        SetVisual(index);
        SetName(ShownVisual);
        LoadIcon(ShownVisual);
    }

    void ShowForSale()
    {
        ShowLook(2);
        int money = Item != null ? Item.MoneyPrice : 0, coins = Item != null ? Item.CoinPrice : 0;
        Flags |= ApplyLock(ShownVisual, DesignId);
        if (money >= 0 && CountA() < money)
            Flags |= TownModeBase.MoneyShort;
        if (coins >= 0 && CountB() < coins)
            Flags |= TownModeBase.CoinsShort;
        ShowPrice(ShownVisual, coins < 1 ? money : coins, coins >= 1, Flags);
    }

    public static long CountA() { return UserData.Code1Data != null ? (long)UserData.Code1Data.count_a : 0; }
    public static long CountB() { return UserData.Code1Data != null ? (long)UserData.Code1Data.count_b : 0; }

    // The lock of an entry under its look: hidden without an unlock row or once unlocked;
    // otherwise the entry is locked (bit 1), with the level text when the row asks for it.
    public static int ApplyLock(GameObject visual, int id)
    {
        MasterTable332 row = ShopRows.UnlockRow(id);
        Transform lockNode = Find(visual, GameNames.Modes.PanelLock);
        if (row == null || row.IsUnlocked())
        {
            if (lockNode != null)
                lockNode.gameObject.SetActive(false);
            return 0;
        }
        if (row.unlock_kind == 0)
        {
            SysFontLabel text = Label(visual, GameNames.Modes.PanelLockLabel);
            if (text != null)
                text.SetText(TextFormat.Of(GameNames.Modes.UnlockLevelKey, row.required_level));
        }
        return TownModeBase.Locked;
    }

    // The price with the coin icon when it is a coin price; red when money or coins are short.
    public static void ShowPrice(GameObject visual, long price, bool inCoins, int flags)
    {
        SysFontLabel label = Label(visual, GameNames.Modes.PanelPrice);
        if (label != null)
        {
            label.SetText(price.ToString());
            if ((flags & (TownModeBase.MoneyShort | TownModeBase.CoinsShort)) != 0)
                label.SetColor(ShortColor);
        }
        if (!inCoins)
            return;
        Transform icon = Find(visual, GameNames.Modes.PanelCurrency);
        UIAtlasWidget sprite = icon != null ? icon.GetComponent<UIAtlasWidget>() : null;
        if (sprite != null)
        {
            sprite.SetSpriteName(GameNames.Modes.CoinIconSprite);
            sprite.SnapToPixels();
        }
    }

    public static Transform Find(GameObject visual, string name)
    {
        return visual != null ? GameObjectUtil.FindDescendant(visual.transform, name) : null;
    }

    public static SysFontLabel Label(GameObject visual, string name)
    {
        Transform t = Find(visual, name);
        return t != null ? t.GetComponent<SysFontLabel>() : null;
    }

    void SetVisual(int index)
    {
        if (ShownVisual != null)
            Destroy(ShownVisual);
        ShownVisual = null;
        GameObject prefab = Visuals != null && index < Visuals.Length ? Visuals[index] : null;
        if (prefab == null)
            return;
        ShownVisual = Instantiate(prefab) as GameObject;
        if (ShownVisual == null)
            return;
        ShownVisual.transform.parent = transform;
        ShownVisual.transform.localPosition = Vector3.zero;
    }

    // Design 0 is named and pictured by the target's default design.
    int ShownId()
    {
        return DesignId != 0 ? DesignId : MapObject.GetAlternateAssetId(TownModeE.GetTargetId());
    }

    void SetName(GameObject visual)
    {
        SysFontLabel label = Label(visual, GameNames.Modes.PanelName);
        if (label != null)
            label.SetText(TextFormat.ItemName(unchecked((uint)ShownId())));
    }

    void LoadIcon(GameObject visual)
    {
        if (iconRoutine != null)
            StopCoroutine(iconRoutine);
        Transform icon = Find(visual, GameNames.Modes.PanelIcon);
        UIAtlasWidget sprite = icon != null ? icon.GetComponent<UIAtlasWidget>() : null;
        iconRoutine = TownModeBase.IconLoaderCoroutine(OwnerAtlas, sprite, MapObject.GetAssetName(ShownId()) + GameNames.Icons.SpriteSuffix, true);
        StartCoroutine(iconRoutine);
    }

    UISpriteAtlas OwnerAtlas() { return Owner != null ? Owner.IconAtlas : null; }

    public void OnPress(bool pressed)
    {
        if (!TutorialController.AllowsTargetA(DesignId))
            return;
        if (!EntryPress.Tapped(ref PressState, pressed))
            return;
        TownModeE.Select(Flags, DesignId);
    }

    public void OnDrag(Vector2 delta) { PressState |= EntryPress.Dragged; }

    void PressChanged(bool pressed) { OnPress(pressed); }
    void Dragged(Vector2 delta) { OnDrag(delta); }
}
