using System;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The continue offer at time up: what the top rank still needs and how many boosters count,
// the price of the continue item, and its purchase. The controller learns through onClosed
// whether the player bought it.
public class MiniGameEntryPanel : MonoBehaviour
{
    public const string PriceBKey = "MiniGameContinuePriceB";
    public const string PriceAKey = "MiniGameContinuePriceA";
    public const string NoBoosterKey = "MiniGameContinueNoBooster";
    public const string InfoKey = "MiniGameContinueInfo";
    public const string ReportBought = "continue_buy";
    public const string ReportDeclined = "continue_close";
    const ServerResultCode PurchaseLimitCode = (ServerResultCode)180;
    const int QueueFlag = 1000;

    public SysFontLabel infoLabel;
    public SysFontLabel priceLabel;
    public Action<bool> onClosed;
    public tm_minigame_shop_list_list shopRow;

    static Action s_ShortOfBClosed;
    static Action s_ShortOfAClosed;
    static Action s_Declined;

    static Action InputOn(ref Action cached)
    {
        if (cached == null)
            cached = () => { UICamera.inputEnabled = true; };
        return cached;
    }

    void Awake()
    {
        MiniGameButtonBase.FitToScreen(GetComponent<BoxCollider>());
    }

    void Start()
    {
        Show();
    }

    public void SetOnClosed(Action<bool> closed)
    {
        onClosed = closed;
    }

    public void Show()
    {
        MasterTableLoader master = AppRoot.Instance.MasterData;
        MasterTable307 shop = master != null ? master.Get<MasterTable307>() : null;
        if (shop == null)
            return;
        shopRow = shop.Find(MiniGameData.GameId, MiniGameDataStatics.ItemContinue);
        if (infoLabel != null)
            infoLabel.SetText(BuildInfoText());
        if (shopRow != null && priceLabel != null)
            priceLabel.SetText(PriceText());
    }

    string PriceText()
    {
        return shopRow.PriceB() > 0 ? TextFormat.Of(PriceBKey, shopRow.PriceB()) : TextFormat.Of(PriceAKey, shopRow.PriceA());
    }

    // Without the info row, the rank rows or the top rank's row the line stays empty.
    public string BuildInfoText()
    {
        int boosters = MiniGameData.ActiveBoosterCount();
        if (boosters <= 0)
            return TextFormat.Text(NoBoosterKey);
        MasterTable296 info = MiniGameData.InfoRow;
        if (info == null)
            return "";
        MasterTableLoader master = AppRoot.Instance.MasterData;
        if (master == null || master.Get<MasterTable305>() == null)
            return "";
        tm_minigame_rank_info_list top = null;
        foreach (tm_minigame_rank_info_list row in MiniGameData.RankRows)
            if (row.Rank() == info.TopRank())
                top = row;
        if (top == null)
            return "";
        long need = Math.Max(0L, top.MinScore() - (long)MiniGameData.Score);
        MasterTable298 game = MiniGameData.GameRow;
        int cap = top.BoosterCap() + MiniGameData.BonusCount * (game != null ? game.BoosterCapPerBonus() : 0);
        if (boosters > cap)
            boosters = cap;
        return TextFormat.Of(InfoKey, need, boosters);
    }

    public void OnBuyButton()
    {
        if (shopRow == null)
            return;
        UICamera.inputEnabled = false;
        if (shopRow.PriceB() > 0)
        {
            if (!UserStatus.CanPayB(shopRow.PriceB()))
            {
                ResourceDialogs.ShowMessageByKey(MiniGameShopItem.ShortOfBKey, InputOn(ref s_ShortOfBClosed), false);
                return;
            }
        }
        else if (!UserStatus.CanPayA(shopRow.PriceA()))
        {
            ResourceDialogs.ShowMessageByKey(MiniGameShopItem.ShortOfAKey, InputOn(ref s_ShortOfAClosed), false);
            return;
        }
        ResourceDialogs.ShowConfirm(PriceText(), ConfirmPurchase, InputOn(ref s_Declined), false);
    }

    void ConfirmPurchase()
    {
        StartCoroutine(Purchase());
        Report(ReportBought);
    }

    // The whole purchase in one step: sent without a callback, booked before the reply.
    public System.Collections.IEnumerator Purchase()
    {
        ObjectCarryEntryParams request = (ObjectCarryEntryParams)LumNetRequestTable.Create(
            (int)(shopRow.PriceB() > 0 ? LumNetCommand.MiniGamePaidStart : LumNetCommand.MiniGameStart));
        request.object_id = (uint)shopRow.sub_id;
        request.carry_value = 0;
        request.entry_value = (uint)shopRow.Quantity();
        request.result_texts[PurchaseLimitCode] = TextFormat.Text(MiniGameShopItem.PurchaseLimitKey);
        request.Send(null, QueueFlag);
        UserStatus.ChargeB(shopRow.PriceB());
        UserStatus.ChargeA(shopRow.PriceA());
        if (onClosed != null)
            onClosed(true);
        Destroy(gameObject);
        yield break;
    }

    public void OnCloseButton()
    {
        if (onClosed != null)
            onClosed(false);
        Report(ReportDeclined);
        Destroy(gameObject);
    }

    // The stage and the rank shown when the offer was answered.
    static void Report(string action)
    {
        if (InfoReporter.Instance == null || TutorialController.IsRunning)
            return;
        GameObject stage = GameObject.Find(GameNames.Objects.MiniGameStage);
        GameObject letter = GameObject.Find(GameNames.Objects.MiniGameLetter);
        UIAtlasWidget sprite = letter != null ? letter.GetComponent<UIAtlasWidget>() : null;
        SysFontLabel text = stage != null ? stage.GetComponent<SysFontLabel>() : null;
        if (sprite != null && text != null)
            InfoReporter.Instance.SendReportB(MiniGameShopItem.ReportCategory, action, sprite.GetSpriteName(), text.GetText());
    }
}
