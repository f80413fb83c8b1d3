using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// One product of the product screen: its yields summed over the shops with their bonuses, the
// slowest shop's time, the price for all shops and the lock. Values that differ from the
// product's own are blue, with an arrow that tells better from worse.
public class TownModeFPanel : MonoBehaviour
{
    // Set by the hub when the screen was opened for every idle shop.
    public static bool OpenedFromMenu;

    public UIAtlasWidget YieldAArrow;
    public UIAtlasWidget TimeArrow;
    public UIAtlasWidget YieldBArrow;
    public SysFontLabel NameLabel;
    public SysFontLabel YieldALabel;
    public SysFontLabel YieldBLabel;
    public SysFontLabel TimeLabel;
    public GameObject Look;
    public MasterTable324 Row;
    public TownModeF Owner;
    public MapObjectInfo.Item[] ShopItems;
    public int ProductId;
    public int PressState;
    public int Flags;
    public Color TimeColor;
    public bool Flag;
    public bool HalfShown;

    public static MasterTable324 ProductRow(int id)
    {
        MasterTableLoader master = AppRoot.Instance.MasterData;
        MasterTable323 products = master != null ? master.Get<MasterTable323>() : null;
        return products != null ? products.FindById(id) : null;
    }

    // The product rows' coin price, beside the money price the shops pay when they start.
    public static int CoinPrice(MasterTable324 row) { return row.column_6; }

    public void SetFlag() { Flag = true; }

    GameObject LookRoot() { return Look != null ? Look : gameObject; }

    public void Setup(TownModeF owner, int productId, MapObjectInfo.Item[] shopItems)
    {
        Owner = owner;
        ProductId = productId;
        ShopItems = shopItems ?? new MapObjectInfo.Item[0];
        Row = ProductRow(productId);
        if (Row == null)
            return;
        long baseA = 0, baseB = 0, shownA = 0, shownB = 0;
        foreach (MapObjectInfo.Item shop in ShopItems)
        {
            baseA += Row.coin_reward;
            baseB += Row.exp_reward;
            bool bonusA = shop != null && shop.BonusMode == 4, bonusB = shop != null && shop.BonusMode == 3;
            shownA += bonusA ? Row.coin_reward * shop.BonusPercent / 100 : Row.coin_reward;
            shownB += bonusB ? Row.exp_reward * shop.BonusPercent / 100 : Row.exp_reward;
        }
        if (TimeLabel != null)
            TimeColor = TimeLabel.GetColor();
        SpeedUp.SetText(NameLabel, ProductName(productId));
        ShowYield(YieldALabel, YieldAArrow, shownA, baseA);
        ShowYield(YieldBLabel, YieldBArrow, shownB, baseB);
        HalfShown = true;
        SetHalfTime(false);
        Flags = TownModePanel.ApplyLock(LookRoot(), productId);
        long money = (long)ShopItems.Length * MapObject.Price(Row);
        if (money >= 0 && TownModePanel.CountA() < money)
            Flags |= TownModeBase.MoneyShort;
        Transform iconNode = TownModePanel.Find(LookRoot(), GameNames.Modes.PanelIcon);
        UIAtlasWidget icon = iconNode != null ? iconNode.GetComponent<UIAtlasWidget>() : null;
        if (icon != null)
            icon.enabled = false;
        StartCoroutine(TownModeBase.IconLoaderCoroutine(OwnerAtlas, icon, PictureName(productId), true));
        int coins = CoinPrice(Row);
        bool inCoins = coins >= 1;
        TownModePanel.ShowPrice(LookRoot(), (long)ShopItems.Length * (inCoins ? coins : MapObject.Price(Row)), inCoins, Flags);
    }

    static string ProductName(int id)
    {
        return TextFormat.Text(GameNames.Modes.ProductNamePrefix + id.ToString(MapObjectInfo.IdFormat));
    }

    static string PictureName(int id) { return id.ToString(MapObjectInfo.IdFormat) + GameNames.Icons.SpriteSuffix; }

    UISpriteAtlas OwnerAtlas() { return Owner != null ? Owner.IconAtlas : null; }

    static void ShowYield(SysFontLabel label, UIAtlasWidget arrow, long shown, long row)
    {
        SpeedUp.SetText(label, GameNames.Modes.YieldPrefix + shown);
        Mark(label, arrow, shown == row, shown < row, null);
    }

    // Equal: the base colour and no arrow; otherwise blue with the arrow of the direction.
    static void Mark(SysFontLabel label, UIAtlasWidget arrow, bool equal, bool worse, Color? baseColor)
    {
        if (equal)
        {
            if (arrow != null)
                arrow.enabled = false;
            if (label != null && baseColor.HasValue)
                label.SetColor(baseColor.Value);
            return;
        }
        if (label != null)
            label.SetColor(SpeedUp.BonusColor);
        if (arrow != null)
        {
            arrow.enabled = true;
            arrow.SetSpriteName(worse ? GameNames.Modes.WorseSprite : GameNames.Modes.BetterSprite);
        }
    }

    // The slowest shop's time, halved with the tickets.
    public void SetHalfTime(bool half)
    {
        if (half == HalfShown || Row == null)
            return;
        HalfShown = half;
        int baseTime = MapObject.Duration(Row);
        int t = 0;
        foreach (MapObjectInfo.Item shop in ShopItems)
        {
            int d = shop != null && shop.BonusMode == 1 ? baseTime * shop.BonusPercent / 100 : baseTime;
            if (d > t)
                t = d;
        }
        if (half)
            t /= 2;
        SpeedUp.SetText(TimeLabel, TimeText(t));
        Mark(TimeLabel, TimeArrow, t == baseTime, t > baseTime, TimeColor);
    }

    // As the mode's time text, with a separator before the seconds after hours and minutes.
    public static string TimeText(int t)
    {
        int h = t / 3600, m = t % 3600 / 60, s = t % 60;
        string f = GameNames.Modes.TimeNumberFormat;
        CultureInfo c = CultureInfo.InvariantCulture;
        string text = "";
        if (h != 0)
            text += h.ToString(f, c) + GameNames.Modes.HoursUnit;
        if (m != 0)
            text += m.ToString(f, c) + GameNames.Modes.MinutesUnit;
        if (s != 0)
        {
            if (h != 0 && m != 0)
                text += GameNames.Modes.TimeSeparator;
            text += s.ToString(f, c) + GameNames.Modes.SecondsUnit;
        }
        return text;
    }

    public void OnPress(bool pressed)
    {
        if (!TutorialController.AllowsTargetA(ProductId))
            return;
        if (!EntryPress.Tapped(ref PressState, pressed))
            return;
        if ((Flags & TownModeBase.Locked) != 0)
            SoundPlayer.PlaySe(1);
        else if ((Flags & TownModeBase.MoneyShort) != 0)
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowMessageByKey(GameNames.Modes.MoneyShortKey, null, false);
        }
        else if (Flags == 0)
        {
            if (OpenedFromMenu)
            {
                int count = ShopItems != null ? ShopItems.Length : 0;
                ResourceDialogs.ShowDialog3(TextFormat.Of(GameNames.Modes.ConfirmAllKey, ProductName(ProductId), count), OnConfirmed, null,
                    PictureName(ProductId), false);
            }
            else
                OnConfirmed();
        }
        else
            SoundPlayer.PlaySe(1);
    }

    public void OnConfirmed()
    {
        if (Owner != null)
            Owner.Choose(ProductId);
    }

    public void OnDrag(Vector2 delta) { PressState |= EntryPress.Dragged; }

    void PressChanged(bool pressed) { OnPress(pressed); }
    void Dragged(Vector2 delta) { OnDrag(delta); }
}
