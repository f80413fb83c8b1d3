using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// One machine of the gacha strip: its banner, the price of one draw and the look of an open or a
// closed machine, which it follows while the screen is shown.
public class GachaListBox : MonoBehaviour
{
    public const string IdFormat = "D3";
    public const string FirstDrawFreeKey = "gacha_first_draw_free";
    public const string FirstDrawPriceKey = "gacha_first_draw_price";
    public const string CountBIcon = "icon_count_b";
    public const string CountAIcon = "icon_count_a";
    public const string ExpIcon = "icon_exp";
    public const string CountCIcon = "icon_count_c";
    public const string BannerSuffix = "_banner";
    public const string ClosedSprite = "banner_closed";
    public const string IntroChild = "Intro";
    public const string IntroClip = "intro";

    public UIAtlasWidget currencyBadge;
    public SysFontLabel priceLabel;
    public UIAtlasWidget banner;
    public GameObject[] openDecorations;
    public GameObject newMarker;
    public Action<GachaListBox> onSelect;
    public GachaController controller;
    public UISpriteAtlas closedAtlas;
    tm_gacha_list_list row;
    public bool isOpen;

    public tm_gacha_list_list Row { get { return row; } set { row = value; } }

    public static string IdText(int id)
    {
        return id.ToString(IdFormat, CultureInfo.InvariantCulture);
    }

    public static bool IsSecondCurrency(tm_gacha_list_list row)
    {
        return row != null && row.column_3 > 0;
    }

    public static bool HasPlayed(tm_gacha_list_list row)
    {
        LumNetMsg42 plays = UserData.Code28Data;
        return row != null && plays != null && plays.Find(unchecked((uint)row.id)) != null;
    }

    // The price of one draw; the first-draw price applies until the player has a play record.
    public static int CostOf(tm_gacha_list_list row, bool firstDrawPrice)
    {
        if (row == null)
            return 0;
        if (IsSecondCurrency(row))
            return firstDrawPrice && !HasPlayed(row) ? row.column_2 : row.column_3;
        return row.column_4;
    }

    public static string PriceText(tm_gacha_list_list row)
    {
        int cost = CostOf(row, true);
        if (IsSecondCurrency(row) && !HasPlayed(row) && row.column_3 != row.column_2)
            return row.column_2 == 0 ? TextFormat.Text(FirstDrawFreeKey) : TextFormat.Of(FirstDrawPriceKey, cost);
        return cost.ToString(CultureInfo.InvariantCulture);
    }

    public static string CurrencyIcon(tm_gacha_list_list row)
    {
        return IsSecondCurrency(row) ? CountBIcon : CountAIcon;
    }

    public void Setup(tm_gacha_list_list row, Action<GachaListBox> onSelect, GachaController controller)
    {
        this.row = row;
        this.onSelect = onSelect;
        this.controller = controller;
        isOpen = row != null && row.IsOpen();
    }

    public int GetCost(bool firstDrawPrice)
    {
        return CostOf(row, firstDrawPrice);
    }

    public void RefreshPrice()
    {
        if (priceLabel != null)
            priceLabel.SetText(PriceText(row));
    }

    public void HideNewMarker()
    {
        if (newMarker != null)
            newMarker.SetActive(false);
    }

    void Start()
    {
        if (banner != null)
            closedAtlas = banner.GetAtlas();
        RefreshPrice();
        if (currencyBadge != null)
        {
            currencyBadge.SetSpriteName(CurrencyIcon(row));
            currencyBadge.SnapToPixels();
        }
        ApplyOpenState(isOpen);
        StartCoroutine(Intro());
    }

    IEnumerator Intro()
    {
        yield return new WaitForSeconds(0.5f);
        Transform child = transform.Find(IntroChild);
        Animation animation = child != null ? child.GetComponent<Animation>() : null;
        if (animation == null)
            yield break;
        animation.Play(IntroClip);
        while (animation != null && animation.isPlaying)
            yield return null;
    }

    void Update()
    {
        bool open = row != null && row.IsOpen();
        if (open != isOpen)
        {
            isOpen = open;
            ApplyOpenState(open);
        }
    }

    public void ApplyOpenState(bool open)
    {
        Collider area = GetComponent<Collider>();
        if (open)
        {
            StartCoroutine(ShowBanner());
            SetActive(openDecorations, true);
            if (area != null)
                area.enabled = true;
            HideNewMarker();
            return;
        }
        StopAllCoroutines();
        if (banner != null)
        {
            banner.SetAtlas(closedAtlas);
            banner.SetSpriteName(ClosedSprite);
        }
        SetActive(openDecorations, false);
        if (area != null)
            area.enabled = false;
        if (newMarker != null)
            newMarker.SetActive(false);
    }

    IEnumerator ShowBanner()
    {
        while (controller != null && controller.BannerAtlas == null)
            yield return null;
        if (controller == null || banner == null || row == null || !isOpen)
            yield break;
        banner.SetAtlas(controller.BannerAtlas);
        banner.SetSpriteName(IdText(row.id) + BannerSuffix);
    }

    static void SetActive(GameObject[] objects, bool active)
    {
        if (objects == null)
            return;
        foreach (GameObject o in objects)
            if (o != null)
                o.SetActive(active);
    }

    // The toolkit's tap message; a closed machine ignores it.
    public void Tapped()
    {
        if (row != null && row.IsOpen() && onSelect != null)
            onSelect(this);
    }
}
