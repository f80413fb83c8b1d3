using Lum.Net;
using RivizAdudiv;

// The production screen of a shop building: the product's yields with the building's bonus,
// time left, progress and the coin price of finishing the run now.
public class TownModeD : TownModeBase
{
    public const int ShownState = 6;
    public const int Command = 49;

    // Set by the hub before the screen is made.
    public static MapObject Target;
    public static int ProductId;
    public static MasterTable324 ProductRow;
    public static int Price;

    public UIPositionControl ProgressBar;
    public SysFontLabel NameLabel;
    public SysFontLabel YieldALabel;
    public SysFontLabel YieldBLabel;
    public SysFontLabel TimeLabel;
    public SysFontLabel PriceLabel;
    public UIAtlasWidget Picture;
    public ConfirmDialog Dialog;

    public int YieldA;
    public int YieldB;

    void Start()
    {
        AttachFrame();
        if (Target == null)
            return;
        ProductId = Target.PutItem.ValueA;
        MasterTableLoader master = AppRoot.Instance.MasterData;
        MasterTable323 products = master != null ? master.Get<MasterTable323>() : null;
        ProductRow = products != null ? products.FindById(ProductId) : null;
        if (ProductRow == null)
            LogUtil.LogWarning("TownModeD: no product row " + ProductId);
        Price = CurrentPrice();
        int rowA = ProductRow != null ? ProductRow.coin_reward : 0;
        int rowB = ProductRow != null ? ProductRow.exp_reward : 0;
        YieldA = rowA;
        YieldB = rowB;
        MapObjectInfo.Item item = Target.Info;
        if (item != null && item.BonusMode == 3)
            YieldB = rowB * item.BonusPercent / 100;
        else if (item != null && item.BonusMode == 4)
            YieldA = rowA * item.BonusPercent / 100;
        SpeedUp.SetText(NameLabel, TextFormat.Text(GameNames.Modes.ProductNamePrefix + ProductId.ToString(MapObjectInfo.IdFormat)));
        SpeedUp.SetText(PriceLabel, Price.ToString());
        ShowYield(YieldALabel, YieldA, rowA);
        ShowYield(YieldBLabel, YieldB, rowB);
        UICamera.inputEnabled = true;
        LoadIconAtlas(GameNames.Modes.ProductAtlas);
    }

    static void ShowYield(SysFontLabel label, int shown, int row)
    {
        if (label == null)
            return;
        label.SetText(shown.ToString());
        if (shown != row)
            label.SetColor(SpeedUp.BonusColor);
    }

    static int CurrentPrice()
    {
        return ProductRow != null && Target != null ? Target.ScaleByRemaining(MapObject.RushBaseCost(ProductRow)) : 0;
    }

    protected override void OnIconAtlas(UISpriteAtlas atlas)
    {
        ShowPicture(Picture, atlas, ProductId.ToString(MapObjectInfo.IdFormat) + GameNames.Icons.SpriteSuffix);
    }

    void Update()
    {
        if (Target == null)
            return;
        if (Target.State != ShownState)
        {
            if (Dialog != null)
                Destroy(Dialog.gameObject);
            Dialog = null;
            Price = 0;
            // Closed, it neither counts down nor moves the camera the map has back.
            Close();
            return;
        }
        Price = ShowTimer(TimeLabel, ProgressBar, Target.GetRemainingSeconds(), Target.GetProgress(), PriceLabel, Price, CurrentPrice());
        FollowTarget(Target.transform.localPosition);
    }

    public void OnFinishNowButton()
    {
        TutorialController.currentScreen = 3;
        if (SpeedUp.CanPay(Price))
        {
            SoundPlayer.PlaySe(0);
            Dialog = ResourceDialogs.ShowConfirmByKey(GameNames.Modes.SpendCoinsKey, FinishNow, null, false);
        }
        else
        {
            SoundPlayer.PlaySe(1);
            AskForCoins(null);
        }
    }

    public void FinishNow()
    {
        Dialog = null;
        if (Target == null || Target.State != ShownState)
            return;
        SpeedUp.Finish(Target, Price, Command, unchecked((uint)ProductId));
        Close();
    }
}
