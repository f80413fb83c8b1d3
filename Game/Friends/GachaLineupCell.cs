using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// One reward of a prize row in the lineup: its text, icon, rarity and the drawn look.
public class GachaLineupCell : MonoBehaviour
{
    // Lineup kinds, numbered unlike the reward panels'.
    public const int KindItem = 1;
    public const int KindCountB = 2;
    public const int KindCountA = 3;
    public const int KindExp = 4;
    public const int KindCountC = 5;
    public const string CountPrefix = "x";
    public const string StarFormat = "D1";
    public const int NoLimit = 999;

    public SysFontLabel nameLabel;
    public GameObject cover;
    public UIAtlasWidget icon;
    public UIAtlasWidget[] stars;
    public SysFontLabel countLabel;
    public GameObject limitBadge;
    public tm_gacha_item_list_list row;
    public GachaController controller;
    public Action<tm_gacha_item_list_list> onTap;
    public Color drawnTint = new Color(0.5f, 0.5f, 0.5f, 1f);
    public bool drawn;
    public int kind;

    public static string KindText(int kind, tm_gacha_item_list_list row)
    {
        switch (kind)
        {
            case KindItem: return TextFormat.ItemName(unchecked((uint)row.column_9));
            case KindCountB: return TextFormat.Of(GachaInfoPanel.CountBKey, row.column_5);
            case KindCountA: return TextFormat.Of(GachaInfoPanel.CountAKey, row.column_6);
            case KindExp: return TextFormat.Of(GachaInfoPanel.ExpKey, row.column_7);
            case KindCountC: return TextFormat.Of(GachaInfoPanel.CountCKey, row.column_8);
            default: return "";
        }
    }

    // The currency sprites; the lineup's kinds 2 to 5 are the panels' 1 to 4.
    public static string KindIcon(int kind)
    {
        return kind > KindItem ? GachaController.KindIcon(kind - 1) : null;
    }

    // An item prize the player already owns as many of as the item allows.
    public static bool AtLimit(int kind, tm_gacha_item_list_list row)
    {
        if (kind != KindItem)
            return false;
        MapObjectInfo.Item item = MapObjectInfo.FindItem(row.column_9);
        return item != null && item.MaxOwned != NoLimit && MapObjectPutList.CountOwned(row.column_9) >= item.MaxOwned;
    }

    public void Setup(tm_gacha_item_list_list row, bool drawn, GachaController controller, int kind, Action<tm_gacha_item_list_list> onTap)
    {
        this.row = row;
        this.drawn = drawn;
        this.controller = controller;
        this.kind = kind;
        this.onTap = onTap;
    }

    void Start()
    {
        if (countLabel != null)
            countLabel.enabled = false;
        if (row == null)
            return;
        if (nameLabel != null)
            nameLabel.SetText(KindText(kind, row));
        if (kind == KindItem && countLabel != null)
        {
            countLabel.enabled = true;
            countLabel.SetText(CountPrefix + row.column_10.ToString(CultureInfo.InvariantCulture));
        }
        if (stars != null)
            for (int i = 0; i < stars.Length; i++)
                if (stars[i] != null)
                    stars[i].SetSpriteName(i < row.column_3 ? GachaInfoPanel.StarPrefix + (i + 1).ToString(StarFormat, CultureInfo.InvariantCulture) : GachaInfoPanel.EmptyStar);
        if (kind == KindItem)
        {
            if (icon != null)
                icon.enabled = false;
            StartCoroutine(ShowItemIcon());
        }
        else if (icon != null && KindIcon(kind) != null)
            icon.SetSpriteName(KindIcon(kind));
        if (limitBadge != null)
            limitBadge.SetActive(AtLimit(kind, row));
        if (drawn)
        {
            if (cover != null)
                cover.SetActive(false);
            if (nameLabel != null)
                nameLabel.color = drawnTint;
            if (countLabel != null)
                countLabel.color = drawnTint;
        }
        else
        {
            Animation animation = GetComponent<Animation>();
            if (animation != null)
                animation.enabled = false;
        }
    }

    IEnumerator ShowItemIcon()
    {
        while (controller != null && controller.ItemIconAtlas == null)
            yield return null;
        if (controller == null || icon == null)
            yield break;
        GachaPrizeDetail.ShowItemIcon(icon, controller.ItemIconAtlas, row.column_9);
    }

    public void Tapped()
    {
        if (onTap != null)
            onTap(row);
    }
}
