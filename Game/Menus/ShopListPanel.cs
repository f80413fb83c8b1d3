using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// One town object of the shop's list: locked, short of either currency or at its ownership
// limit, and on a tap either the question that leads to the missing currency or the placement.
public class ShopListPanel : MonoBehaviour
{
    public const int Locked = 1, ShortOfA = 2, ShortOfB = 4, AtLimit = 8;
    public const string TapMessage = "OnTap";
    public const string IconSuffix = "_icon";
    public const string CoinSprite = "shop_coin";
    public const string LockKey = "shop_lock_level";
    public const string LimitKey = "shop_limit";
    public const string CoinsShortKey = "shop_coins_short";
    public const string MoneyShortKey = "shop_money_short";
    // Children of the row prefab.
    public const string IconName = GameNames.Objects.ShopRowIcon;
    public const string BadgeOneName = GameNames.Objects.ShopRowBadge1;
    public const string BadgeTwoName = GameNames.Objects.ShopRowBadge2;
    public const string LockName = GameNames.Objects.ShopRowLock;
    public const string LockLabelName = GameNames.Objects.ShopRowLockLabel;
    public const string LimitName = GameNames.Objects.ShopRowLimit;
    public const string LimitLabelName = GameNames.Objects.ShopRowLimitLabel;
    public const string ButtonName = GameNames.Objects.ShopRowButton;
    public const string PriceName = GameNames.Objects.ShopRowPrice;
    public const string CurrencyName = GameNames.Objects.ShopRowCurrency;
    public const int Unlimited = 999;
    static readonly Color ShortColour = new Color(1f, 0f, 0f, 1f);

    public MapObjectInfo.Item item;
    public tm_npc_shop_list_list row;
    public int id;
    public int flags;

    static MenuManager s_Hub;

    // The flags of an entry; a negative price is never short, an unlimited one never at the limit.
    public static int Flags(bool locked, MapObjectInfo.Item item, long countA, long countB, int owned)
    {
        int f = locked ? Locked : 0;
        if (item == null)
            return f;
        if (item.MoneyPrice >= 0 && countA < item.MoneyPrice)
            f |= ShortOfA;
        if (item.CoinPrice >= 0 && countB < item.CoinPrice)
            f |= ShortOfB;
        if (item.MaxOwned != Unlimited && owned >= item.MaxOwned)
            f |= AtLimit;
        return f;
    }

    void Start()
    {
        GameObject hub = GameObject.Find(TownTapHandler.MenuObjectName);
        s_Hub = hub != null ? hub.GetComponent<MenuManager>() : null;
        if (s_Hub == null)
            s_Hub = MenuManager.Instance;
    }

    public static T Part<T>(Transform root, string name) where T : Component
    {
        Transform t = GameObjectUtil.FindDescendant(root, name);
        return t != null ? t.GetComponent<T>() : null;
    }

    public static void Show(Transform root, string name, bool shown)
    {
        Transform t = GameObjectUtil.FindDescendant(root, name);
        if (t != null)
            t.gameObject.SetActive(shown);
    }

    public static void AimButton(Transform root, GameObject target, string message)
    {
        ButtonMessageSender button = Part<ButtonMessageSender>(root, ButtonName);
        if (button == null)
            return;
        button.target = target;
        button.functionName = message;
    }

    public void SetRow(tm_npc_shop_list_list shopRow)
    {
        row = shopRow;
        id = shopRow.id;
        item = MapObjectInfo.FindItem(id);
        UIAtlasWidget icon = Part<UIAtlasWidget>(transform, IconName);
        if (icon != null)
        {
            if (ShopController.IconAtlas != null)
                icon.SetAtlas(ShopController.IconAtlas.GetComponent<UISpriteAtlas>());
            icon.SetSpriteName(ShopController.IdText(id) + IconSuffix);
            icon.SnapToPixels();
            GameObjectUtil.DoubleScaleXY(icon.transform);
        }
        Show(transform, BadgeOneName, shopRow.column_6 == 1);
        Show(transform, BadgeTwoName, shopRow.column_6 != 0 && shopRow.column_6 != 1);

        MasterTable331 unlocks = quest_info.UnlockTable();
        MasterTable332 unlock = unlocks != null ? unlocks.FindById(id) : null;
        bool locked = unlock != null && !unlock.IsUnlocked();
        Show(transform, LockName, locked);
        SysFontLabel lockLabel = Part<SysFontLabel>(transform, LockLabelName);
        if (locked && lockLabel != null)
            lockLabel.SetText(TextFormat.Of(LockKey, unlock.required_level));

        LumNetMsg73 wallet = UserData.Code1Data;
        flags = Flags(locked, item, wallet != null ? wallet.count_a : 0, wallet != null ? wallet.count_b : 0,
            item != null ? MapObjectPutList.CountOwned(id) : 0);
        bool limitShown = (flags & (Locked | AtLimit)) == AtLimit;
        Show(transform, LimitName, limitShown);
        SysFontLabel limitLabel = Part<SysFontLabel>(transform, LimitLabelName);
        if (limitShown && limitLabel != null)
            limitLabel.SetText(TextFormat.Of(LimitKey));

        AimButton(transform, gameObject, TapMessage);
        SysFontLabel price = Part<SysFontLabel>(transform, PriceName);
        if (price != null)
        {
            price.SetText((shopRow.column_3 == 0 ? shopRow.column_4 : shopRow.column_3).ToString(CultureInfo.InvariantCulture));
            if ((flags & (ShortOfA | ShortOfB)) != 0)
                price.SetColor(ShortColour);
        }
        UIAtlasWidget currency = Part<UIAtlasWidget>(transform, CurrencyName);
        if (shopRow.column_3 != 0 && currency != null)
            currency.SetSpriteName(CoinSprite);
    }

    public static void ScaleButton(Transform panel)
    {
        Transform button = GameObjectUtil.FindDescendant(panel, ButtonName);
        if (button == null)
            return;
        float s = ShopController.PanelScale(ShopController.ViewX(panel));
        button.localScale = new Vector3(s, s, 1f);
    }

    void Update()
    {
        ScaleButton(transform);
    }

    public void OnTap()
    {
        if (!TutorialController.AllowsTargetA(id))
            return;
        if ((flags & Locked) != 0)
            SoundPlayer.PlaySe(1);
        else if ((flags & ShortOfB) != 0)
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowConfirmByKey(CoinsShortKey, ShopController.OpenCoinCategory, null, false);
        }
        else if ((flags & ShortOfA) != 0)
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowConfirmByKey(MoneyShortKey, ShopController.OpenExchangeCategory, null, false);
        }
        else if (flags == 0)
        {
            SoundPlayer.PlaySe(0);
            PlacementGridController.BeginNew(id);
            if (s_Hub != null)
                s_Hub.OpenModePanel(0);
            if (ShopController.Instance != null)
                ShopController.Instance.Close();
        }
        else
            SoundPlayer.PlaySe(1);
    }
}
