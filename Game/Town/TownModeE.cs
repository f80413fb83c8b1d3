using System;
using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

// The design screen of a placed object: the default design, the owned designs of its group and
// those the shop sells, each a panel; choosing one switches to it or buys it first.
public class TownModeE : TownModeBase
{
    public const int DesignCategory = 5;
    public const int SwitchCommand = 58;
    public const int BuyCommand = 56;
    public const int BuyWithCoinsCommand = 57;

    public static MapObject Target;
    public static int TargetId;
    public static MapObjectInfo.Item TargetItem;
    static Comparison<tm_npc_shop_list_list> s_BySortOrder;
    static Action s_NoAction;

    public GameObject PanelPrefab;
    public SysFontLabel NameLabel;
    public UIGridLayout Grid;

    UISpriteAtlas iconAtlas;
    public UISpriteAtlas IconAtlas { get { return iconAtlas; } set { iconAtlas = value; } }

    void Start()
    {
        UICamera.inputEnabled = false;
        TargetId = Target != null ? Target.KindId : 0;
        TargetItem = Target != null ? Target.Info : null;
        SpeedUp.SetText(NameLabel, TextFormat.ItemName(unchecked((uint)TargetId)));
        LoadIconAtlas(GameNames.Modes.DesignAtlas);
        AttachFrame();
        int group = GroupOf(TargetId);
        AddPanel(0);
        foreach (MapObjectPutList.OwnedDesign owned in MapObjectPutList.GetOwnedDesigns())
            if (GroupOf(owned.Id) == group)
                AddPanel(owned.Id);
        foreach (tm_npc_shop_list_list row in ForSale(DesignCategory))
            if (!MapObjectPutList.IsDesignOwned(row.id) && GroupOf(row.id) == group)
                AddPanel(row.id);
        if (Grid != null)
            Grid.arrangeNow = true;
        UICamera.inputEnabled = true;
    }

    // Enabled shop rows of the category, by ascending sort order.
    public static List<tm_npc_shop_list_list> ForSale(int category)
    {
        List<tm_npc_shop_list_list> rows = new List<tm_npc_shop_list_list>();
        MasterTableLoader master = AppRoot.Instance.MasterData;
        MasterTable313 shop = master != null ? master.Get<MasterTable313>() : null;
        if (shop == null || shop.rows == null)
            return rows;
        foreach (tm_npc_shop_list_list row in shop.rows)
            if (row != null && ShopRows.IsEnabled(row) && ShopRows.Category(row) == category)
                rows.Add(row);
        if (s_BySortOrder == null)
            s_BySortOrder = (a, b) => ShopRows.SortOrder(a).CompareTo(ShopRows.SortOrder(b));
        StableSort(rows, s_BySortOrder);
        return rows;
    }

    // Rows of the same order keep the table's order.
    static void StableSort<T>(List<T> list, Comparison<T> compare)
    {
        for (int i = 1; i < list.Count; i++)
        {
            T item = list[i];
            int j = i - 1;
            while (j >= 0 && compare(list[j], item) > 0)
            {
                list[j + 1] = list[j];
                j--;
            }
            list[j + 1] = item;
        }
    }

    public static int GroupOf(int itemId)
    {
        MapObjectInfo.Item item = MapObjectInfo.FindItem(itemId);
        return item != null ? item.VariantGroup : 0;
    }

    void AddPanel(int designId)
    {
        if (PanelPrefab == null)
            return;
        GameObject panel = Instantiate(PanelPrefab) as GameObject;
        if (panel == null)
            return;
        panel.transform.parent = Grid != null ? Grid.transform : transform;
        panel.transform.localPosition = Vector3.zero;
        TownModePanel entry = panel.GetComponent<TownModePanel>();
        if (entry != null)
            entry.Setup(designId, this);
    }

    protected override void OnIconAtlas(UISpriteAtlas atlas) { IconAtlas = atlas; }

    void Update()
    {
        if (IconAtlas == null || Target == null)
            return;
        FollowTarget(Target.transform.localPosition);
    }

    public static int GetTargetId() { return TargetId; }
    public static int GetCurrentVariant() { return Target != null ? Target.PutItem.ValueB : 0; }

    public static void Select(int flags, int designId)
    {
        if (!CheckAvailability(flags))
            return;
        if (Target == null)
            return;
        if (designId == GetCurrentVariant())
        {
            CloseCurrent();
            return;
        }
        if (MapObjectPutList.IsDesignOwned(designId))
        {
            Send(SwitchCommand, designId);
            SetDesign(designId);
            CloseCurrent();
            return;
        }
        MapObjectInfo.Item item = MapObjectInfo.FindItem(designId);
        if (s_NoAction == null)
            s_NoAction = delegate { };
        if (item != null && item.CoinPrice > 0)
        {
            ResourceDialogs.ShowConfirm(TextFormat.Of(GameNames.Modes.SpendCoinsKey), () => Buy(BuyWithCoinsCommand, designId, item), s_NoAction, false);
            return;
        }
        if (item != null && item.MoneyPrice > 0)
        {
            ResourceDialogs.ShowConfirmByKey(GameNames.Modes.SpendMoneyKey, () => Buy(BuyCommand, designId, item), s_NoAction, false);
            return;
        }
        Buy(BuyCommand, designId, item);
    }

    public static void BuyWithCoins(int designId, MapObjectInfo.Item item) { Buy(BuyWithCoinsCommand, designId, item); }
    public static void BuyWithMoney(int designId, MapObjectInfo.Item item) { Buy(BuyCommand, designId, item); }

    static void Buy(int command, int designId, MapObjectInfo.Item item)
    {
        if (Target == null)
            return;
        Send(command, designId);
        ApplyPurchase(designId, item);
        CloseCurrent();
    }

    public static void ApplyPurchase(int designId, MapObjectInfo.Item item)
    {
        int money = UserStatus.ChargeA(item != null ? item.MoneyPrice : 0);
        UserStatus.ChargeB(item != null ? item.CoinPrice : 0);
        if (money > 0)
            MapManager.ShowRewards(Target.transform.localPosition, -money, 0);
        MapObjectPutList.AddOwnedDesign(new MapObjectPutList.OwnedDesign { Id = designId });
        SetDesign(designId);
    }

    static void SetDesign(int designId)
    {
        Target.PutItem.ValueB = designId;
        Target.Dirty = true;
    }

    static void Send(int command, int designId)
    {
        VariantParams request = LumNetRequestTable.Create(command) as VariantParams;
        if (request == null)
        {
            LogUtil.LogError("TownModeE: command " + command + " is not a design command");
            return;
        }
        request.object_id = unchecked((uint)TargetId);
        request.variant_id = unchecked((uint)designId);
        request.prev_variant_id = unchecked((uint)GetCurrentVariant());
        request.time = unchecked((uint)TimeUtil.GetServerNow());
        request.Send(null, MapObject.QueueOrder);
    }

    static void CloseCurrent()
    {
        if (Current != null)
            Current.Close();
    }
}

// The fields of the shop list rows the town modes read.
public static class ShopRows
{
    public static int Category(tm_npc_shop_list_list row) { return row.price_code; }
    public static bool IsEnabled(tm_npc_shop_list_list row) { return row.column_2 != 0; }
    public static int SortOrder(tm_npc_shop_list_list row) { return row.column_5; }

    // The unlock row of an item; none means unlocked.
    public static MasterTable332 UnlockRow(int id)
    {
        MasterTableLoader master = AppRoot.Instance.MasterData;
        MasterTable331 unlocks = master != null ? master.Get<MasterTable331>() : null;
        return unlocks != null ? unlocks.FindById(id) : null;
    }
}
