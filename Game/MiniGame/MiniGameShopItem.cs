using System;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The play items the shop sells and the notices show: icon, count, limit and change event.
public static class MiniGameItems
{
    public const string HintSprite = "ItemHint";
    public const string ColourClearSprite = "ItemColourClear";
    public const string RefreshSprite = "ItemRefresh";
    public const string TimePlusSprite = "ItemTimePlus";
    public const string CounterASprite = "CurrencyA";
    public const string CounterBSprite = "CurrencyB";
    public const string DescriptionKeyPrefix = "ItemDescription";
    public const string ObtainedKey = "MiniGameItemObtained";
    public const int StockLimit = 999;

    public static bool IsPlayItem(int itemId)
    {
        return itemId == MiniGameDataStatics.ItemHint || IsStockItem(itemId);
    }

    public static bool IsStockItem(int itemId)
    {
        return itemId == MiniGameDataStatics.ItemColourClear || itemId == MiniGameDataStatics.ItemRefresh
            || itemId == MiniGameDataStatics.ItemTimePlus;
    }

    public static string Sprite(int itemId)
    {
        if (itemId == MiniGameDataStatics.ItemHint) return HintSprite;
        if (itemId == MiniGameDataStatics.ItemColourClear) return ColourClearSprite;
        if (itemId == MiniGameDataStatics.ItemRefresh) return RefreshSprite;
        if (itemId == MiniGameDataStatics.ItemTimePlus) return TimePlusSprite;
        return null;
    }

    public static int Count(int itemId)
    {
        if (itemId == MiniGameDataStatics.ItemHint) return MiniGameData.Hints;
        if (itemId == MiniGameDataStatics.ItemColourClear) return MiniGameData.ColourClearStock;
        if (itemId == MiniGameDataStatics.ItemRefresh) return MiniGameData.RefreshStock;
        if (itemId == MiniGameDataStatics.ItemTimePlus) return MiniGameData.TimePlusStock;
        return 0;
    }

    public static int Limit(int itemId)
    {
        return itemId == MiniGameDataStatics.ItemHint ? MiniGameDataStatics.HintMax : StockLimit;
    }

    // Adds to the item's count through its clamping setter; the stored count after it.
    public static int Add(int itemId, int n)
    {
        if (itemId == MiniGameDataStatics.ItemHint) return MiniGameData.Hints = MiniGameData.Hints + n;
        if (itemId == MiniGameDataStatics.ItemColourClear) return MiniGameData.ColourClearStock = MiniGameData.ColourClearStock + n;
        if (itemId == MiniGameDataStatics.ItemRefresh) return MiniGameData.RefreshStock = MiniGameData.RefreshStock + n;
        if (itemId == MiniGameDataStatics.ItemTimePlus) return MiniGameData.TimePlusStock = MiniGameData.TimePlusStock + n;
        return 0;
    }

    // The uses not yet reported to the server; cleared once a purchase reports them.
    public static int Uses(int itemId)
    {
        if (itemId == MiniGameDataStatics.ItemColourClear) return MiniGameData.ColourClearUses;
        if (itemId == MiniGameDataStatics.ItemRefresh) return MiniGameData.RefreshUses;
        if (itemId == MiniGameDataStatics.ItemTimePlus) return MiniGameData.TimePlusUses;
        return 0;
    }

    public static void ClearUses(int itemId)
    {
        if (itemId == MiniGameDataStatics.ItemColourClear) MiniGameData.ColourClearUses = 0;
        else if (itemId == MiniGameDataStatics.ItemRefresh) MiniGameData.RefreshUses = 0;
        else if (itemId == MiniGameDataStatics.ItemTimePlus) MiniGameData.TimePlusUses = 0;
    }

    public static void Subscribe(int itemId, Action<int> handler, bool add)
    {
        if (itemId == MiniGameDataStatics.ItemHint)
        {
            if (add) MiniGameData.HintsChanged += handler; else MiniGameData.HintsChanged -= handler;
        }
        else if (itemId == MiniGameDataStatics.ItemColourClear)
        {
            if (add) MiniGameData.ColourClearStockChanged += handler; else MiniGameData.ColourClearStockChanged -= handler;
        }
        else if (itemId == MiniGameDataStatics.ItemRefresh)
        {
            if (add) MiniGameData.RefreshStockChanged += handler; else MiniGameData.RefreshStockChanged -= handler;
        }
        else if (itemId == MiniGameDataStatics.ItemTimePlus)
        {
            if (add) MiniGameData.TimePlusStockChanged += handler; else MiniGameData.TimePlusStockChanged -= handler;
        }
    }

    public static string IdText(int itemId)
    {
        return itemId.ToString(CultureInfo.InvariantCulture);
    }

    public static string Name(int itemId)
    {
        return MiniGameData.ItemName(itemId);
    }
}

// One offer of the item shop: the item, its count against the limit, the price, and the purchase.
public class MiniGameShopItem : MonoBehaviour
{
    public const string CountFormat = "{0}/{1}";
    public const string AmountPrefix = "x";
    public const string HintAmountKey = "MiniGameHintAmount";
    public const string ShortOfBKey = "MiniGameShortOfB";
    public const string ShortOfAKey = "MiniGameShortOfA";
    public const string ConfirmBKey = "MiniGameBuyConfirmB";
    public const string ConfirmAKey = "MiniGameBuyConfirmA";
    public const string PurchaseLimitKey = "MiniGamePurchaseLimit";
    public const string ReportCategory = "minigame";
    public const string ReportBought = "item_buy";
    const ServerResultCode PurchaseLimitCode = (ServerResultCode)180;
    const int QueueFlag = 1000;
    const float ScaleRange = 1280f;

    public UIAtlasWidget itemIcon;
    public UIAtlasWidget currencyIcon;
    public SysFontLabel nameLabel;
    public SysFontLabel descriptionLabel;
    public SysFontLabel amountLabel;
    public SysFontLabel countLabel;
    public SysFontLabel priceLabel;
    public GameObject limitReachedMarker;
    public tm_minigame_shop_list_list shopRow;

    static readonly Action InputOn = () => { UICamera.inputEnabled = true; };
    Action<int> subscribed;
    int subscribedItem;

    public void SetShopRow(tm_minigame_shop_list_list row)
    {
        shopRow = row;
    }

    int ItemId { get { return shopRow != null ? shopRow.sub_id : 0; } }

    void Start()
    {
        Fill();
    }

    public void Fill()
    {
        if (shopRow == null)
            return;
        int id = ItemId;
        int count = MiniGameItems.Count(id);
        int limit = MiniGameItems.Limit(id);
        string sprite = MiniGameItems.Sprite(id);
        if (sprite != null)
        {
            if (itemIcon != null)
                itemIcon.SetSpriteName(sprite);
            SetLabel(amountLabel, id == MiniGameDataStatics.ItemHint ? TextFormat.Text(HintAmountKey)
                : AmountPrefix + shopRow.Quantity().ToString(CultureInfo.InvariantCulture));
            subscribed = id == MiniGameDataStatics.ItemHint ? (Action<int>)OnHintsChanged : OnStockChanged;
            subscribedItem = id;
            MiniGameItems.Subscribe(id, subscribed, true);
        }
        SetLabel(countLabel, CountText(count, limit));
        string idText = MiniGameItems.IdText(id);
        SetLabel(nameLabel, MiniGameItems.Name(id));
        SetLabel(descriptionLabel, TextFormat.Text(MiniGameItems.DescriptionKeyPrefix + idText));
        bool inB = shopRow.PriceB() > 0;
        if (currencyIcon != null)
            currencyIcon.SetSpriteName(inB ? MiniGameItems.CounterBSprite : MiniGameItems.CounterASprite);
        SetLabel(priceLabel, (inB ? shopRow.PriceB() : shopRow.PriceA()).ToString(CultureInfo.InvariantCulture));
        MiniGameItemShopPanel.SetActiveIfPresent(limitReachedMarker, count >= limit);
    }

    void OnDestroy()
    {
        if (subscribed != null)
            MiniGameItems.Subscribe(subscribedItem, subscribed, false);
        subscribed = null;
    }

    void Update()
    {
        ScaleByPosition();
    }

    public void ScaleByPosition()
    {
        float s = Mathf.Clamp01((ScaleRange - Mathf.Abs(transform.position.x)) / ScaleRange);
        transform.localScale = new Vector3(s, s, 1f);
    }

    public void OnHintsChanged(int count)
    {
        SetLabel(countLabel, CountText(count, MiniGameDataStatics.HintMax));
    }

    public void OnStockChanged(int count)
    {
        SetLabel(countLabel, CountText(count, MiniGameItems.StockLimit));
    }

    public void OnBuyButton()
    {
        UICamera.inputEnabled = false;
        if (shopRow == null)
        {
            UICamera.inputEnabled = true;
            return;
        }
        int id = ItemId;
        int quantity = id == MiniGameDataStatics.ItemHint ? 1 : shopRow.Quantity();
        bool known = MiniGameItems.IsPlayItem(id);
        int count = known ? MiniGameItems.Count(id) : 0;
        int limit = known ? MiniGameItems.Limit(id) : 0;
        if (count + quantity > limit)
        {
            UICamera.inputEnabled = true;
            return;
        }
        bool inB = shopRow.PriceB() > 0;
        int price = inB ? shopRow.PriceB() : shopRow.PriceA();
        if (!(inB ? UserStatus.CanPayB(price) : UserStatus.CanPayA(price)))
        {
            ResourceDialogs.ShowMessageByKey(inB ? ShortOfBKey : ShortOfAKey, InputOn, false);
            return;
        }
        string text = TextFormat.Of(inB ? ConfirmBKey : ConfirmAKey, MiniGameItems.Name(id), quantity, price);
        ResourceDialogs.ShowConfirm(text, ConfirmBuy, InputOn, false);
    }

    public void ConfirmBuy()
    {
        Buy();
        if (InfoReporter.Instance != null && !TutorialController.IsRunning)
            InfoReporter.Instance.SendReportC(ReportCategory, ReportBought, MiniGameItems.IdText(ItemId));
    }

    public void Buy()
    {
        if (shopRow == null)
            return;
        int id = ItemId;
        int uses = MiniGameItems.Uses(id);
        ObjectCarryEntryParams request = (ObjectCarryEntryParams)LumNetRequestTable.Create(
            (int)(shopRow.PriceB() > 0 ? LumNetCommand.MiniGamePaidStart : LumNetCommand.MiniGameStart));
        request.object_id = (uint)id;
        request.carry_value = (uint)uses;
        request.entry_value = (uint)shopRow.Quantity();
        if (Application.loadedLevelName == GameNames.Scenes.MiniGamePlay)
            request.result_texts[PurchaseLimitCode] = TextFormat.Text(PurchaseLimitKey);
        request.Send(null, QueueFlag);
        bool known = MiniGameItems.IsPlayItem(id);
        int added = id == MiniGameDataStatics.ItemHint ? 1 : shopRow.Quantity();
        int count = known ? MiniGameItems.Add(id, added) : 0;
        int limit = known ? MiniGameItems.Limit(id) : 0;
        MiniGameItemShopPanel.SetActiveIfPresent(limitReachedMarker, count >= limit);
        UserStatus.ChargeB(shopRow.PriceB());
        UserStatus.ChargeA(shopRow.PriceA());
        MiniGameItems.ClearUses(id);
        UICamera.inputEnabled = true;
    }

    public static string CountText(int count, int limit)
    {
        return string.Format(CultureInfo.InvariantCulture, CountFormat, count, limit);
    }

    static void SetLabel(SysFontLabel label, string text)
    {
        if (label != null)
            label.SetText(text);
    }
}

// Tells the player an item was obtained; the first tap closes it.
public class MiniGameItemNotice : MonoBehaviour
{
    public SysFontLabel label;
    public UIAtlasWidget icon;
    public int itemId;
    public int count;

    public void Set(int item, int n)
    {
        itemId = item;
        count = n;
    }

    void Awake()
    {
        MiniGameButtonBase.FitToScreen(GetComponent<BoxCollider>());
    }

    void Start()
    {
        if (label != null)
            label.SetText(TextFormat.Of(MiniGameItems.ObtainedKey, MiniGameItems.Name(itemId), count));
        string sprite = MiniGameItems.Sprite(itemId);
        if (icon != null)
        {
            if (sprite != null)
                icon.SetSpriteName(sprite);
            else
                icon.enabled = false;
        }
        UICamera.inputEnabled = true;
    }

    public void OnTap()
    {
        UICamera.inputEnabled = false;
        Destroy(gameObject);
    }
}
