using System.Collections;
using System.Globalization;
using RivizAdudiv;

// The campaign's intro banner over the login bonus card: its picture and what the campaign
// offers. Closing it lets the card go on.
public class LocalizedLabelPair : MonoBehaviour
{
    public const string NamePrefix = "login_bonus_name_";
    public const string TextKey = "login_bonus_intro";
    public const string NumberFormat = "D3";

    public UIAtlasWidget banner;
    public SysFontLabel label;
    public PopupController owner;
    public bool closed;

    public static string BannerSprite(int imageNumber)
    {
        return imageNumber.ToString(NumberFormat, CultureInfo.InvariantCulture) + GachaController.ItemIconSuffix;
    }

    public void Setup(PopupController owner)
    {
        this.owner = owner;
        if (owner == null || owner.bonusRow == null)
            return;
        string name = TextFormat.Text(NamePrefix + owner.bonusRow.column_5.ToString(NumberFormat, CultureInfo.InvariantCulture));
        if (label != null)
            label.SetText(TextFormat.Of(TextKey, owner.bonusRow.column_4, name));
    }

    void Start()
    {
        closed = false;
        StartCoroutine(LoadBanner());
    }

    IEnumerator LoadBanner()
    {
        while (owner != null && owner.LoadedAtlas == null)
            yield return null;
        if (closed || owner == null || banner == null || owner.bonusRow == null)
            yield break;
        GachaPrizeDetail.ShowFittedSprite(banner, owner.LoadedAtlas, BannerSprite(owner.bonusRow.column_5));
    }

    public void OnCloseButton()
    {
        closed = true;
        Destroy(gameObject);
    }
}
