using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The rewards of one login bonus day row, by reward type: 0 second currency, 1 first currency,
// 2 experience, 3 third counter, 4 a town item. The row's columns: 1 day, 2 rank, 3 to 6 the
// four amounts in type order, 7 item id, 8 item count.
public static class LoginBonusReward
{
    public const int SecondCurrency = 0;
    public const int FirstCurrency = 1;
    public const int Experience = 2;
    public const int ThirdCounter = 3;
    public const int Item = 4;
    public const int None = -1;
    // A rank from this on has the special frame.
    public const int SpecialRank = 4;

    public static int Day(tm_login_bonus_item_info_list row) { return row.column_1; }
    public static int Rank(tm_login_bonus_item_info_list row) { return row.column_2; }
    public static int ItemId(tm_login_bonus_item_info_list row) { return row.column_7; }

    // The amount of an amount type, or the item count for the item.
    public static int Amount(tm_login_bonus_item_info_list row, int type)
    {
        switch (type)
        {
            case SecondCurrency: return row.column_3;
            case FirstCurrency: return row.column_4;
            case Experience: return row.column_5;
            case ThirdCounter: return row.column_6;
            case Item: return row.column_8;
            default: return 0;
        }
    }

    public static bool HasItem(tm_login_bonus_item_info_list row)
    {
        return row.column_7 > 0 && row.column_8 > 0;
    }

    // Every reward the row grants, in granting order.
    public static List<int> Types(tm_login_bonus_item_info_list row)
    {
        List<int> types = new List<int>();
        if (row == null)
            return types;
        for (int type = SecondCurrency; type <= ThirdCounter; type++)
            if (Amount(row, type) > 0)
                types.Add(type);
        if (HasItem(row))
            types.Add(Item);
        return types;
    }

    // The one reward a cell or the detail shows: the first of the row's rewards.
    public static int FirstType(tm_login_bonus_item_info_list row)
    {
        List<int> types = Types(row);
        return types.Count > 0 ? types[0] : None;
    }

    // The icon sprite of an amount type; the shop and gacha show the same ones.
    public static string AmountIcon(int type)
    {
        return type >= SecondCurrency && type <= ThirdCounter ? GachaController.KindIcon(type + 1) : null;
    }

    public static string ItemIconName(int itemId)
    {
        return GachaController.ItemIconName(itemId);
    }

    // The first row of the day, or null.
    public static tm_login_bonus_item_info_list RowOfDay(List<tm_login_bonus_item_info_list> rows, int day)
    {
        if (rows == null)
            return null;
        return rows.Find(r => r != null && r.column_1 == day);
    }

    // The highest day of the rows; 0 without rows.
    public static int LastDay(List<tm_login_bonus_item_info_list> rows)
    {
        int last = 0;
        if (rows != null)
            foreach (tm_login_bonus_item_info_list row in rows)
                if (row != null && row.column_1 > last)
                    last = row.column_1;
        return last;
    }

    // Waits for the popup's atlas, then shows the item's icon at double size fitted back into the
    // icon's own scale; nothing when the skip test says so by then.
    public static System.Collections.IEnumerator LoadItemIcon(PopupController owner, UIAtlasWidget icon, int itemId, System.Func<bool> skipped)
    {
        while (owner != null && owner.LoadedAtlas == null)
            yield return null;
        if (owner == null || icon == null || skipped())
            yield break;
        GachaPrizeDetail.ShowItemIcon(icon, owner.LoadedAtlas, itemId);
    }
}
