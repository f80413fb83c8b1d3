using RivizAdudiv;

// The construction screen of a building under construction: time left, progress and the coin
// price of finishing it now.
public class TownModeB : TownModeBase
{
    public const int ShownState = 1;
    public const int Command = 43;
    public const int ScreenMarker = 5;

    public UIPositionControl ProgressBar;
    public SysFontLabel NameLabel;
    public SysFontLabel TimeLabel;
    public SysFontLabel PriceLabel;
    public UIAtlasWidget Picture;
    public MapObject Target;
    public MapObjectInfo.Item TargetItem;
    public int Price;
    // Where the tutorial points at the finish-now button.
    public Transform TutorialAnchor;

    void Start()
    {
        TutorialController.currentScreen = ScreenMarker;
        AttachFrame();
        if (Target == null)
            return;
        TargetItem = Target.Info;
        Price = CurrentPrice();
        SpeedUp.SetText(NameLabel, TextFormat.ItemName(unchecked((uint)Target.KindId)));
        SpeedUp.SetText(PriceLabel, Price.ToString());
        UICamera.inputEnabled = true;
        LoadIconAtlas(GameNames.Modes.BuildAtlas);
    }

    int CurrentPrice()
    {
        return Target.ScaleByRemaining(TargetItem != null ? TargetItem.BuildFinishBasePrice : 0);
    }

    protected override void OnIconAtlas(UISpriteAtlas atlas)
    {
        if (Target != null)
            ShowPicture(Picture, atlas, Target.KindId.ToString(MapObjectInfo.IdFormat) + GameNames.Icons.SpriteSuffix);
    }

    void Update()
    {
        if (Target == null)
            return;
        // Closed, it neither counts down nor moves the camera the map has back.
        if (Target.State != ShownState)
        {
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
            ResourceDialogs.ShowConfirm(TextFormat.Of(GameNames.Modes.SpendCoinsKey), FinishNow, BackToScreen, false);
        }
        else
        {
            SoundPlayer.PlaySe(1);
            AskForCoins(BackToScreen);
        }
    }

    void BackToScreen()
    {
        TutorialController.currentScreen = ScreenMarker;
    }

    public void FinishNow()
    {
        if (Target == null || Target.State != ShownState)
            return;
        SpeedUp.Finish(Target, Price, Command, null);
        Close();
    }
}

// What the two speed-up screens share: the labels, the payment and the finish.
public static class SpeedUp
{
    public static readonly Color BonusColor = new Color(0f, 0f, 1f, 1f);

    public static void SetText(SysFontLabel label, string text)
    {
        if (label != null)
            label.SetText(text);
    }

    public static bool CanPay(int price)
    {
        return UserStatus.CanPayB(price);
    }

    // Charged, told to the server, and done at once.
    public static void Finish(MapObject target, int price, int command, uint? productId)
    {
        UserStatus.ChargeB(price);
        long now = TimeUtil.GetServerNow();
        target.SendCommand(command, now, productId);
        target.EndTime = now;
    }
}
