using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The building screen: its values and running cycle, the cycle finished now for coins, and the
// upgrade to the next item through a comparison popup.
public class TownModeG : TownModeBase
{
    public const int ScreenMarker = 6;
    public const int CyclingState = 3;
    public const int FinishCommand = 53;
    public const int UpgradeCommand = 54;
    public const int UpgradeWithCoinsCommand = 55;
    public const string ConfirmMessage = "ConfirmUpgrade";
    public const string CancelMessage = "CancelUpgrade";

    public GameObject PopupPrefab;
    public UIPositionControl ProgressBar;
    public SysFontLabel TimeLabel;
    public SysFontLabel PriceLabel;
    public SysFontLabel NameLabel;
    public SysFontLabel Value1Label;
    public SysFontLabel Value2Label;
    public SysFontLabel UpgradePriceLabel;
    public GameObject MoneyIcon;
    public GameObject CoinIcon;
    public GameObject UpgradeBlock;
    public UIAtlasWidget Picture;
    public GameObject Popup;
    public MapObject Target;
    public MapObjectInfo.Item TargetItem;
    public MapObjectInfo.Item NextItem;
    public int Price;

    UISpriteAtlas iconAtlas;
    public UISpriteAtlas IconAtlas { get { return iconAtlas; } set { iconAtlas = value; } }

    void Start()
    {
        TutorialController.currentScreen = ScreenMarker;
        AttachFrame();
        if (Target == null)
            return;
        TargetItem = Target.Info;
        Price = CyclePrice();
        SpeedUp.SetText(NameLabel, TextFormat.ItemName(unchecked((uint)Target.KindId)));
        SpeedUp.SetText(Value1Label, TargetItem != null ? TargetItem.ValueOne.ToString() : "");
        SpeedUp.SetText(Value2Label, TargetItem != null ? TargetItem.ValueTwo.ToString() : "");
        SpeedUp.SetText(PriceLabel, Price.ToString());
        int nextId = TargetItem != null ? TargetItem.NextId : 0;
        MasterTable332 unlock = nextId != 0 ? ShopRows.UnlockRow(nextId) : null;
        NextItem = nextId != 0 && (unlock == null || unlock.IsUnlocked()) ? MapObjectInfo.FindItem(nextId) : null;
        if (NextItem == null)
        {
            if (UpgradeBlock != null)
                UpgradeBlock.SetActive(false);
        }
        else
        {
            bool inCoins = NextItem.CoinPrice >= 1;
            SpeedUp.SetText(UpgradePriceLabel, (inCoins ? NextItem.CoinPrice : NextItem.MoneyPrice).ToString());
            GameObject unused = inCoins ? MoneyIcon : CoinIcon;
            if (unused != null)
                unused.SetActive(false);
        }
        UICamera.inputEnabled = true;
        LoadIconAtlas(GameNames.Modes.BuildAtlas);
    }

    int CyclePrice()
    {
        return Target.State == CyclingState ? Target.ScaleByRemaining(TargetItem != null ? TargetItem.CycleFinishBasePrice : 0) : 0;
    }

    protected override void OnIconAtlas(UISpriteAtlas atlas)
    {
        IconAtlas = atlas;
        if (Target != null)
            ShowPicture(Picture, atlas, IconName(Target.KindId));
    }

    static string IconName(int id) { return id.ToString(MapObjectInfo.IdFormat) + GameNames.Icons.SpriteSuffix; }

    void Update()
    {
        if (Target == null)
            return;
        bool cycling = Target.State == CyclingState;
        int left = cycling ? Target.GetRemainingSeconds() : 0;
        float progress = cycling ? Target.GetProgress() : 1f;
        Price = ShowTimer(TimeLabel, ProgressBar, left, progress, PriceLabel, Price, CyclePrice());
        FollowTarget(Target.transform.localPosition);
    }

    public void OnUpgradeButton()
    {
        if (NextItem == null)
            return;
        int c = NextItem.CoinPrice, m = NextItem.MoneyPrice;
        bool coinsEnough = UserStatus.CanPayB(c);
        bool moneyEnough = UserStatus.CanPayA(m);
        if (coinsEnough && moneyEnough)
        {
            SoundPlayer.PlaySe(0);
            OpenPopup(c, m);
        }
        else if (coinsEnough)
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowMessageByKey(GameNames.Modes.MoneyShortKey, null, false);
        }
        else
        {
            SoundPlayer.PlaySe(1);
            AskForCoins(BackToScreen);
        }
    }

    void OpenPopup(int c, int m)
    {
        if (PopupPrefab == null)
            return;
        Popup = Instantiate(PopupPrefab) as GameObject;
        if (Popup == null)
            return;
        Popup.transform.parent = transform;
        Popup.transform.localPosition = new Vector3(0f, 0f, -10f);
        BoxCollider blocker = Popup.GetComponent<BoxCollider>();
        if (blocker != null)
        {
            Vector2 design = ScreenSetup.EffectiveDesignSize();
            blocker.center = new Vector3(0f, 0f, 1f);
            blocker.size = new Vector3(design.x, design.y, 0f);
        }
        bool inCoins = c >= 1;
        SpeedUp.SetText(TownModePanel.Label(Popup, GameNames.Modes.PopupPriceLabel), (inCoins ? c : m).ToString());
        Transform currency = TownModePanel.Find(Popup, GameNames.Modes.PopupCurrency);
        UIAtlasWidget mark = currency != null ? currency.GetComponent<UIAtlasWidget>() : null;
        if (mark != null)
        {
            mark.SetSpriteName(inCoins ? GameNames.Modes.CoinIconSprite : GameNames.Modes.MoneyIconSprite);
            mark.SnapToPixels();
        }
        StartIcon(PopupSprite(GameNames.Modes.PopupCurrentPicture), IconName(Target.KindId));
        StartIcon(PopupSprite(GameNames.Modes.PopupNextPicture), IconName(NextItem.Id));
        SpeedUp.SetText(TownModePanel.Label(Popup, GameNames.Modes.PopupNextBuildTime), FormatClock(NextItem.BuildSeconds));
        SpeedUp.SetText(TownModePanel.Label(Popup, GameNames.Modes.PopupCurrentValue), TargetItem != null ? TargetItem.ValueOne.ToString() : "");
        SpeedUp.SetText(TownModePanel.Label(Popup, GameNames.Modes.PopupCurrentCycle), FormatClock(TargetItem != null ? TargetItem.CycleSeconds : 0));
        SpeedUp.SetText(TownModePanel.Label(Popup, GameNames.Modes.PopupNextValue), NextItem.ValueOne.ToString());
        SpeedUp.SetText(TownModePanel.Label(Popup, GameNames.Modes.PopupNextCycle), FormatClock(NextItem.CycleSeconds));
        WireButton(GameNames.Modes.PopupConfirm, ConfirmMessage);
        WireButton(GameNames.Modes.PopupCancel, CancelMessage);
    }

    UIAtlasWidget PopupSprite(string name)
    {
        Transform t = TownModePanel.Find(Popup, name);
        return t != null ? t.GetComponent<UIAtlasWidget>() : null;
    }

    void WireButton(string name, string message)
    {
        Transform button = TownModePanel.Find(Popup, name);
        if (button == null)
            return;
        UIMessageOnNotify sender = button.GetComponent<UIMessageOnNotify>();
        if (sender == null)
            sender = button.gameObject.AddComponent<UIMessageOnNotify>();
        sender.receiver = gameObject;
        sender.messageName = message;
    }

    public void StartIcon(UIAtlasWidget sprite, string name)
    {
        StartCoroutine(IconRoutine(sprite, name));
    }

    IEnumerator IconRoutine(UIAtlasWidget sprite, string name)
    {
        return IconLoaderCoroutine(() => IconAtlas, sprite, name, false);
    }

    public void ConfirmUpgrade()
    {
        if (NextItem == null || Target == null)
            return;
        int c = NextItem.CoinPrice, m = NextItem.MoneyPrice;
        Target.SendCommand(c > 0 ? UpgradeWithCoinsCommand : UpgradeCommand, TimeUtil.GetServerNow(), null);
        Target.ChangeKind(NextItem.Id);
        Close();
        int money = UserStatus.ChargeA(m);
        UserStatus.ChargeB(c);
        if (money > 0)
            MapManager.ShowRewards(Target.transform.localPosition, -money, 0);
    }

    public void CancelUpgrade()
    {
        if (Popup != null)
            Destroy(Popup);
        Popup = null;
        BackToScreen();
    }

    void BackToScreen()
    {
        TutorialController.currentScreen = ScreenMarker;
    }

    public void OnFinishNowButton()
    {
        TutorialController.currentScreen = 3;
        if (Price <= 0)
        {
            SoundPlayer.PlaySe(1);
            return;
        }
        if (TownModePanel.CountB() >= Price)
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

    public void FinishNow()
    {
        if (Target == null || Target.State != CyclingState)
            return;
        SpeedUp.Finish(Target, Price, FinishCommand, null);
        Close();
    }

    // Hours, minutes and seconds, all three always.
    public static string FormatClock(int seconds)
    {
        string f = GameNames.Modes.TimeNumberFormat, sep = GameNames.Modes.ClockSeparator;
        CultureInfo c = CultureInfo.InvariantCulture;
        return (seconds / 3600).ToString(f, c) + sep + (seconds % 3600 / 60).ToString(f, c) + sep + (seconds % 60).ToString(f, c);
    }
}
