using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// One exchange row: the second currency for the first through command 20, applied to the
// balances at once (the network layer handles a refusal).
public class ShopExchangePanel : MonoBehaviour
{
    public const int ShortOfB = 4;
    public const long CountALimit = 100000000;
    public const string IconPrefix = "exchange_";
    public const string BadgeName = GameNames.Objects.ShopRowBadge1;
    public const string MarkerName = GameNames.Objects.ShopRowBadge2;
    public const string LimitKey = "shop_exchange_limit";
    public const string QuestionKey = "shop_exchange_question";
    const int Command = 20;
    const int QueueOrder = 1000;
    static readonly Color ShortColour = new Color(1f, 0f, 0f, 1f);
    static readonly Color PriceColour = new Color(90f / 255f, 55f / 255f, 30f / 255f, 1f);

    public tm_change_money_list_list row;
    public SysFontLabel priceLabel;
    public int id;
    public int flags;

    public enum TapOutcome { AtLimit, Ask, ShortOfB }

    // The limit first, as a 64-bit sum; a negative cost is always affordable.
    public static TapOutcome Outcome(long countA, long countB, int cost, int amount)
    {
        if (countA + amount >= CountALimit)
            return TapOutcome.AtLimit;
        if (UserStatus.Charged(cost) <= countB)
            return TapOutcome.Ask;
        return TapOutcome.ShortOfB;
    }

    static long CountB() { return UserData.Code1Data != null ? UserData.Code1Data.count_b : 0; }

    bool Short() { return row != null && row.column_3 >= 0 && CountB() < row.column_3; }

    public void SetRow(tm_change_money_list_list exchangeRow)
    {
        row = exchangeRow;
        id = exchangeRow.column_0;
        UIAtlasWidget icon = ShopListPanel.Part<UIAtlasWidget>(transform, ShopListPanel.IconName);
        if (icon != null)
            icon.SetSpriteName(IconPrefix + ShopController.IdText(id));
        ShopListPanel.Show(transform, BadgeName, exchangeRow.column_10 != 0);
        ShopListPanel.Show(transform, MarkerName, false);
        if (Short())
            flags |= ShortOfB;
        ShopListPanel.AimButton(transform, gameObject, ShopListPanel.TapMessage);
        if (priceLabel == null)
            priceLabel = ShopListPanel.Part<SysFontLabel>(transform, ShopListPanel.PriceName);
        if (priceLabel != null)
            priceLabel.SetText(exchangeRow.column_3.ToString(CultureInfo.InvariantCulture));
    }

    void Update()
    {
        if (priceLabel != null)
            priceLabel.SetColor(Short() ? ShortColour : PriceColour);
        ShopListPanel.ScaleButton(transform);
    }

    public void OnTap()
    {
        if (TutorialController.IsRunning || row == null)
            return;
        LumNetMsg73 wallet = UserData.Code1Data;
        switch (Outcome(wallet != null ? wallet.count_a : 0, CountB(), row.column_3, row.column_7))
        {
            case TapOutcome.AtLimit:
                SoundPlayer.PlaySe(1);
                ResourceDialogs.ShowMessageByKey(LimitKey, null, false);
                break;
            case TapOutcome.Ask:
                SoundPlayer.PlaySe(0);
                ResourceDialogs.ShowConfirm(TextFormat.Of(QuestionKey), Exchange, null, false);
                break;
            default:
                SoundPlayer.PlaySe(1);
                ResourceDialogs.ShowConfirmByKey(ShopListPanel.CoinsShortKey, ShopController.OpenCoinCategory, null, false);
                break;
        }
    }

    public void Exchange()
    {
        BuyShopItemRequest request = (BuyShopItemRequest)LumNetRequestTable.Create(Command);
        request.object_id = unchecked((uint)id);
        request.time = unchecked((uint)TimeUtil.GetServerNow());
        request.Send(null, QueueOrder);
        UserStatus.ChargeB(row.column_3);
        UserStatus.AddCountA(row.column_7);
        if (ShopController.Instance != null)
            ShopController.Instance.RefreshBalances();
    }
}
