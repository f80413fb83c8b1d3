using RivizAdudiv;

// The coin category's row; its one entry here is the offer wall.
public class CoinPanel : MonoBehaviour
{
    public const string OfferTapMessage = "OnOfferTap";
    public const string OfferSprite = "shop_offer";
    public const string OfferNameKey = "shop_offer_name";
    public const string ReportCategory = "shop";
    public const string ReportName = "offerwall";

    public UIAtlasWidget icon;
    public SysFontLabel nameLabel;
    public GameObject badgeOne;
    public GameObject badgeTwo;
    public GameObject limitLabel;
    public float iconR, iconG, iconB, iconA;
    public bool entryEnabled = true;
    public bool offer;

    public int Amount { get { return offer ? ShopController.OfferEntryId : 0; } }

    public void SetupOfferEntry()
    {
        offer = true;
        entryEnabled = true;
        if (nameLabel != null)
            nameLabel.SetText("");
        if (icon != null)
        {
            icon.SetSpriteName(OfferSprite);
            Color c = icon.GetColor();
            iconR = c.r;
            iconG = c.g;
            iconB = c.b;
            iconA = c.a;
        }
        if (badgeOne != null)
            badgeOne.SetActive(false);
        if (badgeTwo != null)
            badgeTwo.SetActive(false);
        SetLimitLabel(entryEnabled);
        ShopListPanel.AimButton(transform, gameObject, OfferTapMessage);
    }

    public void SetLimitLabel(bool enabled)
    {
        if (limitLabel == null)
            return;
        limitLabel.SetActive(!enabled);
        SysFontLabel label = limitLabel.GetComponent<SysFontLabel>();
        if (!enabled && label != null)
            label.SetText(TextFormat.Of(ShopListPanel.LimitKey));
    }

    public string GetName()
    {
        return offer ? TextFormat.Text(OfferNameKey) : "";
    }

    void Update()
    {
        float s = (1280f - Mathf.Abs(ShopController.ViewX(transform))) / 1280f;
        transform.localScale = new Vector3(s, s, 1f);
    }

    public void OnOfferTap()
    {
        SoundPlayer.PlaySe(0);
        OfferWallEntry.Open(ReportCategory, ReportName);
    }
}
