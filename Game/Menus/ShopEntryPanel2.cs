using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The detail of one login bonus day's reward: an amount of a currency, experience or the third
// counter, or a town item with its figures. Closing destroys it.
public class ShopEntryPanel2 : MonoBehaviour
{
    public const string TitleKeyPrefix = "login_bonus_detail_title_";
    public const string CountKeyPrefix = "login_bonus_detail_count_";

    public GameObject itemStatistics;
    public GameObject amountIcon;
    public SysFontLabel titleLabel;
    public UIAtlasWidget icon;
    public SysFontLabel buildTimeLabel;
    public SysFontLabel experienceLabel;
    public SysFontLabel firstValueLabel;
    public SysFontLabel cycleTimeLabel;
    public SysFontLabel secondValueLabel;
    public Behaviour ownedOfMaxLabel;
    public SysFontLabel amountLabel;
    public SysFontLabel descriptionLabel;
    public PopupController owner;
    public tm_login_bonus_item_info_list row;
    public bool closing;

    public void Setup(PopupController owner, tm_login_bonus_item_info_list row)
    {
        this.owner = owner;
        this.row = row;
    }

    void Awake()
    {
        closing = false;
    }

    static void SetText(SysFontLabel label, string text)
    {
        if (label != null)
            label.SetText(text);
    }

    void Start()
    {
        if (row == null)
        {
            Close();
            return;
        }
        SetText(descriptionLabel, "");
        int type = LoginBonusReward.FirstType(row);
        if (type == LoginBonusReward.Item)
            ShowItem();
        else if (type != LoginBonusReward.None)
            ShowAmount(type);
        UICamera.inputEnabled = true;
    }

    void ShowAmount(int type)
    {
        string number = type.ToString(CultureInfo.InvariantCulture);
        SetText(titleLabel, TextFormat.Text(TitleKeyPrefix + number));
        if (icon != null)
        {
            icon.enabled = true;
            icon.SetSpriteName(LoginBonusReward.AmountIcon(type));
        }
        if (itemStatistics != null)
            itemStatistics.SetActive(false);
        if (ownedOfMaxLabel != null)
            ownedOfMaxLabel.enabled = false;
        SetText(amountLabel, TextFormat.Of(CountKeyPrefix + number, LoginBonusReward.Amount(row, type)));
    }

    void ShowItem()
    {
        int id = LoginBonusReward.ItemId(row);
        SetText(titleLabel, TextFormat.ItemName(unchecked((uint)id)));
        StartCoroutine(LoginBonusReward.LoadItemIcon(owner, icon, id, () => closing));
        if (amountIcon != null)
            amountIcon.SetActive(false);
        MapObjectInfo.Item item = MapObjectInfo.FindItem(id);
        if (item == null)
        {
            LogUtil.Log("ShopEntryPanel2: no town item " + id.ToString("X", CultureInfo.InvariantCulture));
            if (ownedOfMaxLabel != null)
                ownedOfMaxLabel.enabled = false;
            if (itemStatistics != null)
                itemStatistics.SetActive(false);
            return;
        }
        SetText(buildTimeLabel, GachaPrizeDetail.FormatDuration(item.BuildSeconds));
        SetText(experienceLabel, GachaPrizeDetail.FormatCount(item.ExpValue));
        SetText(firstValueLabel, GachaPrizeDetail.FormatCount(item.ValueOne));
        SetText(cycleTimeLabel, GachaPrizeDetail.FormatDuration(item.CycleSeconds));
        SetText(secondValueLabel, GachaPrizeDetail.FormatCount(item.ValueTwo));
        SysFontLabel owned = ownedOfMaxLabel as SysFontLabel;
        SetText(owned, GachaPrizeDetail.FormatOwnedOfMax(item));
        string description = TextFormat.Text(GachaPrizeDetail.ItemDescriptionPrefix + id.ToString(TextFormat.ItemIdFormat, CultureInfo.InvariantCulture));
        if (description != GachaPrizeDetail.Placeholder)
            SetText(descriptionLabel, description);
    }

    public void Close()
    {
        if (closing)
            return;
        closing = true;
        Destroy(gameObject);
    }
}
