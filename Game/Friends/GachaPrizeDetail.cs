using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The small popup of one prize: a town item's name, icon, values and description, or a currency's
// caption, icon and amount.
public class GachaPrizeDetail : MonoBehaviour
{
    public const string CaptionCountBKey = "gacha_detail_count_b";
    public const string CaptionCountAKey = "gacha_detail_count_a";
    public const string CaptionExpKey = "gacha_detail_exp";
    public const string CaptionCountCKey = "gacha_detail_count_c";
    public const string AmountCountBKey = "gacha_detail_amount_count_b";
    public const string AmountCountAKey = "gacha_detail_amount_count_a";
    public const string AmountExpKey = "gacha_detail_amount_exp";
    public const string AmountCountCKey = "gacha_detail_amount_count_c";
    public const string ItemDescriptionPrefix = "item_description_";
    public const string Placeholder = "-";
    public const string Dash = "-";
    public const string HoursUnit = "h";
    public const string MinutesUnit = "m";
    public const string SecondsUnit = "s";
    public const string OwnedSeparator = "/";

    public GameObject itemPart;
    public GameObject currencyPart;
    public SysFontLabel captionLabel;
    public UIAtlasWidget icon;
    public SysFontLabel[] valueLabels = new SysFontLabel[6];
    public SysFontLabel amountText;
    public SysFontLabel itemDescriptionLabel;
    public GachaController controller;
    public tm_gacha_item_list_list row;
    public bool destroyed;

    // The kind shown: the first present of second currency, first currency, experience, third
    // counter, item (lineup numbering); 0 for an empty row.
    public static int ShownKind(tm_gacha_item_list_list row)
    {
        if (row.column_5 > 0)
            return GachaLineupCell.KindCountB;
        if (row.column_6 > 0)
            return GachaLineupCell.KindCountA;
        if (row.column_7 > 0)
            return GachaLineupCell.KindExp;
        if (row.column_8 > 0)
            return GachaLineupCell.KindCountC;
        if (row.column_9 > 0 && row.column_10 > 0)
            return GachaLineupCell.KindItem;
        return 0;
    }

    public static string FormatCount(int n)
    {
        return n == 0 ? Dash : n.ToString(CultureInfo.InvariantCulture);
    }

    public static string FormatDuration(int seconds)
    {
        if (seconds == 0)
            return Dash;
        string text = "";
        int h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
        if (h != 0)
            text += h.ToString(CultureInfo.InvariantCulture) + HoursUnit;
        if (m != 0)
            text += m.ToString(CultureInfo.InvariantCulture) + MinutesUnit;
        if (s != 0)
            text += s.ToString(CultureInfo.InvariantCulture) + SecondsUnit;
        return text;
    }

    public static string FormatOwnedOfMax(MapObjectInfo.Item item)
    {
        if (item.MaxOwned == GachaLineupCell.NoLimit)
            return "";
        int owned = System.Math.Min(MapObjectPutList.CountOwned(item.Id), item.MaxOwned);
        return owned.ToString(CultureInfo.InvariantCulture) + OwnedSeparator + item.MaxOwned.ToString(CultureInfo.InvariantCulture);
    }

    public static string[] ItemValues(MapObjectInfo.Item item)
    {
        return new[] {
            FormatDuration(item.BuildSeconds), FormatCount(item.ExpValue), FormatCount(item.ValueOne),
            FormatDuration(item.CycleSeconds), FormatCount(item.ValueTwo), FormatOwnedOfMax(item),
        };
    }

    // The item's icon at double size, shrunk back into the icon's own scale.
    public static void ShowItemIcon(UIAtlasWidget icon, UISpriteAtlas atlas, int itemId)
    {
        ShowFittedSprite(icon, atlas, GachaController.ItemIconName(itemId));
    }

    // The atlas's sprite at double its pixel size, shrunk back into the widget's own scale.
    public static void ShowFittedSprite(UIAtlasWidget icon, UISpriteAtlas atlas, string sprite)
    {
        Vector3 scale = icon.transform.localScale;
        icon.enabled = true;
        icon.SetAtlas(atlas);
        icon.SetSpriteName(sprite);
        icon.SnapToPixels();
        GameObjectUtil.DoubleScaleXY(icon.transform);
        GameObjectUtil.FitScale(scale.x, scale.y, icon.transform);
    }

    public void Setup(GachaController controller, tm_gacha_item_list_list row)
    {
        this.controller = controller;
        this.row = row;
    }

    void Awake()
    {
        destroyed = false;
    }

    void Start()
    {
        if (row == null)
        {
            OnClose();
            return;
        }
        int kind = ShownKind(row);
        if (kind == GachaLineupCell.KindItem)
            ShowItem();
        else if (kind != 0)
            ShowCurrency(kind);
        UICamera.inputEnabled = true;
    }

    void ShowCurrency(int kind)
    {
        string caption, amount;
        int value;
        switch (kind)
        {
            case GachaLineupCell.KindCountB: caption = CaptionCountBKey; amount = AmountCountBKey; value = row.column_5; break;
            case GachaLineupCell.KindCountA: caption = CaptionCountAKey; amount = AmountCountAKey; value = row.column_6; break;
            case GachaLineupCell.KindExp: caption = CaptionExpKey; amount = AmountExpKey; value = row.column_7; break;
            default: caption = CaptionCountCKey; amount = AmountCountCKey; value = row.column_8; break;
        }
        if (captionLabel != null)
            captionLabel.SetText(TextFormat.Text(caption));
        if (icon != null)
        {
            icon.enabled = true;
            icon.SetSpriteName(GachaLineupCell.KindIcon(kind));
        }
        if (itemPart != null)
            itemPart.SetActive(false);
        if (valueLabels != null && valueLabels.Length > 5 && valueLabels[5] != null)
            valueLabels[5].enabled = false;
        if (amountText != null)
            amountText.SetText(TextFormat.Of(amount, value));
    }

    void ShowItem()
    {
        if (captionLabel != null)
            captionLabel.SetText(TextFormat.ItemName(unchecked((uint)row.column_9)));
        StartCoroutine(LoadIcon());
        if (currencyPart != null)
            currencyPart.SetActive(false);
        MapObjectInfo.Item item = MapObjectInfo.FindItem(row.column_9);
        if (item == null)
        {
            if (itemPart != null)
                itemPart.SetActive(false);
            return;
        }
        string[] values = ItemValues(item);
        for (int i = 0; valueLabels != null && i < valueLabels.Length && i < values.Length; i++)
            if (valueLabels[i] != null)
                valueLabels[i].SetText(values[i]);
        string description = TextFormat.Text(ItemDescriptionPrefix + item.Id.ToString(TextFormat.ItemIdFormat, CultureInfo.InvariantCulture));
        if (itemDescriptionLabel != null && description != Placeholder)
            itemDescriptionLabel.SetText(description);
    }

    IEnumerator LoadIcon()
    {
        while (!destroyed && controller != null && controller.ItemIconAtlas == null)
            yield return null;
        if (destroyed || controller == null || icon == null)
            yield break;
        ShowItemIcon(icon, controller.ItemIconAtlas, row.column_9);
    }

    public void OnClose()
    {
        if (destroyed)
            return;
        destroyed = true;
        Destroy(gameObject);
    }
}
