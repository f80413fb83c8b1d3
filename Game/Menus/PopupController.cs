using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

// The login bonus scene: the running campaign's stamp card, one cell per day. Pushed with a
// waiting stamp it stamps today's cell and grants its rewards one dialog at a time; from the
// shop it only shows the card. A missed day is bought with the second currency (command 24).
public class PopupController : MonoBehaviour
{
    public enum PopupKind { Browse = 0, DailyAward = 1 }

    // The key of the kind in the scene navigator's argument.
    public static readonly string ArgumentKey = "LoginBonusKind";

    public const string AtlasName = "login_bonus";
    public const string CellNamePlaceholder = "##";
    public const string CellNumberFormat = "D2";
    public const string PeriodKey = "login_bonus_period";
    public const string NotEnoughKey = "login_bonus_not_enough";
    public const string BuyQuestionKey = "login_bonus_buy_question";
    public const string LastDayKey = "login_bonus_last_day";
    // Month first for the second language, year first for the others.
    public const string DateFormatSecondLanguage = "MM/dd/yyyy";
    public const string DateFormat = "yyyy/MM/dd";
    public const string BuyActiveSprite = "buy_on";
    public const string BuyDoneSprite = "buy_done";
    public const float DialogDepth = -30f;
    // The rows of cells the clipped view shows before the card scrolls.
    public const int VisibleRows = 4;
    const int QueueOrder = 1000;
    const int BuyCommand = 24;
    const int TimeReportCommand = 26;

    public GameObject cellPrefab;
    public GameObject rewardDialogPrefab;
    public GameObject detailPrefab;
    public GameObject bannerPrefab;
    public GameObject upArrow;
    public GameObject downArrow;
    public GameObject buyButton;
    public GameObject completedMarker;
    public SysFontLabel periodLabel;
    public SysFontLabel priceLabel;
    public Behaviour completedText;
    public Behaviour outOfPeriodText;
    public Behaviour inPeriodText;
    public UIAtlasWidget buyButtonSprite;
    public UIGridLayout grid;
    public UIScrollPanel scrollPanel;
    public UIBatchPanel clipPanel;
    public PopupKind kind = PopupKind.Browse;

    public List<tm_login_bonus_item_info_list> dayRows = new List<tm_login_bonus_item_info_list>();
    public readonly List<PopupAnimation> cells = new List<PopupAnimation>();
    public MasterTable288 bonusRow;
    public MasterTable289 dayTable;
    public UISpriteAtlas loadedAtlas;
    public int lastDay;
    public bool fadeInDone;
    public bool inPeriod;
    public bool levelUpSeen;

    static Action s_Back;

    public UISpriteAtlas LoadedAtlas { get { return loadedAtlas; } }


    static MasterTable288 RowOf(LoginBonusState state)
    {
        MasterTable287 bonuses = AppRoot.MasterTable<MasterTable287>();
        return state != null && bonuses != null ? bonuses.FindById(state.campaign_id) : null;
    }

    // A stamp is waiting and its campaign runs.
    public static bool HasPendingBonus()
    {
        LoginBonusState state = UserData.LoginBonusData;
        if (state == null || state.new_stamp == 0 || AppRoot.MasterTable<MasterTable289>() == null)
            return false;
        MasterTable288 row = RowOf(state);
        return row != null && row.IsInPeriod();
    }

    // The kind in a navigator argument; Browse without one.
    public static PopupKind KindOf(object argument)
    {
        IDictionary table = argument as IDictionary;
        if (table != null && table.Contains(ArgumentKey) && table[ArgumentKey] is int)
            return (PopupKind)(int)table[ArgumentKey];
        return PopupKind.Browse;
    }

    // The cells shown: every day up to D or the stamps (and tomorrow's when only browsing a card
    // that is caught up but not finished), never past the last day.
    public static int CellCount(int d, int n, int m, PopupKind kind)
    {
        int count = Math.Max(d, n);
        if (ShowsTomorrow(d, n, m, kind))
            count++;
        return Math.Min(count, m);
    }

    static bool ShowsTomorrow(int d, int n, int m, PopupKind kind)
    {
        return kind == PopupKind.Browse && d <= n && n < m;
    }

    // How far the card scrolls down, in cell heights, so that the newest stamp is in view.
    public static int ScrollRows(int d, int n, int m, PopupKind kind, int columns)
    {
        int w = Math.Max(columns, 1);
        int r = (n - 1 + (ShowsTomorrow(d, n, m, kind) ? 1 : 0)) / w;
        return Math.Max(r - VisibleRows, 0);
    }

    // The reward dialogs' kind: 1 on the day the stamps catch up with D, 2 past it, else 0.
    public static int RewardKind(int n, int d)
    {
        if (n == d)
            return 1;
        return n > d ? 2 : 0;
    }

    void Awake()
    {
        UICamera.inputEnabled = false;
        levelUpSeen = false;
        dayTable = AppRoot.MasterTable<MasterTable289>();
        if (AppRoot.MasterTable<MasterTable287>() != null && UserData.LoginBonusData != null)
            bonusRow = RowOf(UserData.LoginBonusData);
        UserData.LevelUp += OnLevelUp;
    }

    void OnDestroy()
    {
        UserData.LevelUp -= OnLevelUp;
    }

    void OnLevelUp()
    {
        levelUpSeen = true;
    }

    void OnLevelWasLoaded(int level)
    {
        kind = KindOf(SceneNavigator.Instance.Argument);
    }

    void Start()
    {
        BuildCells();
        BuildPeriodText();
        SetActive(upArrow, false);
        SetActive(downArrow, false);
        if (bonusRow != null)
            inPeriod = bonusRow.IsInPeriod();
        ApplyBuyState(inPeriod);
        LoginBonusState state = UserData.LoginBonusData;
        if (state != null)
            state.new_stamp = 0;
        BundleSetLoader loader = AppRoot.Instance.IconLoader;
        if (loader != null)
            loader.LoadAsset(AtlasName + GameConfig.AssetSuffix, OnAtlasLoaded);
        fadeInDone = false;
        ScreenFader.Instance.FadeIn(0.5f, () => fadeInDone = true);
        StartCoroutine(IntroRoutine());
    }

    void OnAtlasLoaded(Object asset, bool failed)
    {
        GameObject prefab = asset as GameObject;
        if (failed || prefab == null || this == null)
            return;
        GameObject copy = (GameObject)Instantiate(prefab);
        loadedAtlas = copy.GetComponent<UISpriteAtlas>();
    }

    int Stamps { get { return UserData.LoginBonusData != null ? UserData.LoginBonusData.stamp_count : 0; } }
    int CatchUpDay { get { return bonusRow != null ? bonusRow.column_4 : 0; } }

    void BuildCells()
    {
        dayRows = dayTable != null && UserData.LoginBonusData != null
            ? dayTable.FindAllByKey(UserData.LoginBonusData.campaign_id) : new List<tm_login_bonus_item_info_list>();
        lastDay = LoginBonusReward.LastDay(dayRows);
        int n = Stamps, d = CatchUpDay;
        int count = CellCount(d, n, lastDay, kind);
        for (int day = 1; day <= count; day++)
            CreateCell(day);
        int rows = ScrollRows(d, n, lastDay, kind, grid != null ? grid.lineLength : 1);
        if (rows > 0 && scrollPanel != null && grid != null)
            scrollPanel.MoveRelative(new Vector3(0f, grid.rowHeight * rows, 0f));
    }

    PopupAnimation CreateCell(int day)
    {
        if (cellPrefab == null)
            return null;
        GameObject clone = (GameObject)Instantiate(cellPrefab);
        clone.name = clone.name.Replace(CellNamePlaceholder, (day - 1).ToString(CellNumberFormat, CultureInfo.InvariantCulture));
        PopupAnimation cell = clone.GetComponent<PopupAnimation>();
        if (cell != null)
        {
            cell.Setup(LoginBonusReward.RowOfDay(dayRows, day), day, this);
            cells.Add(cell);
        }
        // A cell prefab draws through its own panel when shown alone; under the grid the card's
        // panel draws it.
        UIBatchPanel ownPanel = clone.GetComponent<UIBatchPanel>();
        if (ownPanel != null)
            DestroyImmediate(ownPanel);
        if (grid != null)
        {
            Vector3 local = clone.transform.localPosition;
            clone.transform.parent = grid.transform;
            clone.transform.localPosition = local;
        }
        return cell;
    }

    // A negative start or end is no date: the label stays empty.
    void BuildPeriodText()
    {
        if (bonusRow == null)
            return;
        if (priceLabel != null)
            priceLabel.SetText(bonusRow.column_1.ToString(CultureInfo.InvariantCulture));
        if (periodLabel == null)
            return;
        if (bonusRow.start < 0 || bonusRow.end < 0)
        {
            LogUtil.Log("PopupController: no period for start " + bonusRow.start + ", end " + bonusRow.end);
            periodLabel.SetText("");
            return;
        }
        string format = AppLanguage.FromSystemLanguage() == 1 ? DateFormatSecondLanguage : DateFormat;
        string start = TimeUtil.FromSeconds(bonusRow.start).ToString(format, CultureInfo.InvariantCulture);
        string end = TimeUtil.FromSeconds(bonusRow.end).ToString(format, CultureInfo.InvariantCulture);
        periodLabel.SetText(TextFormat.Of(PeriodKey, start, end));
    }

    static void SetActive(GameObject go, bool on)
    {
        if (go != null && go.activeSelf != on)
            go.SetActive(on);
    }

    static void SetActive(Component c, bool on)
    {
        if (c != null)
            SetActive(c.gameObject, on);
    }

    public void ApplyBuyState(bool period)
    {
        bool caughtUp = Stamps >= CatchUpDay;
        if (!period)
        {
            SetActive(completedMarker, caughtUp);
            SetActive(buyButton, false);
            SetActive(periodLabel, false);
            SetActive(inPeriodText, false);
            SetActive(outOfPeriodText, true);
            return;
        }
        SetActive(completedMarker, false);
        SetActive(buyButton, true);
        if (buyButtonSprite != null)
            buyButtonSprite.SetSpriteName(caughtUp ? BuyDoneSprite : BuyActiveSprite);
        SetActive(priceLabel, !caughtUp);
        SetActive(completedText, caughtUp);
        Collider collider = buyButton != null ? buyButton.GetComponent<Collider>() : null;
        if (collider != null)
            collider.enabled = !caughtUp;
        SetActive(periodLabel, true);
        SetActive(inPeriodText, true);
        SetActive(outOfPeriodText, false);
    }

    void Update()
    {
        if (bonusRow != null)
        {
            bool now = bonusRow.IsInPeriod();
            if (now != inPeriod)
            {
                inPeriod = now;
                ApplyBuyState(inPeriod);
            }
        }
        UpdateArrows();
    }

    void UpdateArrows()
    {
        if (grid == null || clipPanel == null || scrollPanel == null || scrollPanel.axisScale.y <= 0f)
        {
            SetActive(upArrow, false);
            SetActive(downArrow, false);
            return;
        }
        Bounds bounds = scrollPanel.GetBounds();
        Vector4 clip = clipPanel.GetClipArea();
        float half = clip.w * 0.5f;
        SetActive(upArrow, clip.y + half < bounds.max.y);
        SetActive(downArrow, bounds.min.y < clip.y - half);
    }

    public void OnBuyButton()
    {
        LoginBonusState state = UserData.LoginBonusData;
        if (state == null || bonusRow == null || state.stamp_count >= bonusRow.column_4)
            return;
        int price = bonusRow.column_1;
        if (!UserStatus.CanPayB(price))
        {
            ResourceDialogs.ShowMessageByKey(NotEnoughKey, null, false);
            return;
        }
        UICamera.inputEnabled = false;
        ResourceDialogs.ShowConfirm(TextFormat.Of(BuyQuestionKey, price), () => Buy(price), () => UICamera.inputEnabled = true, false);
    }

    void Buy(int price)
    {
        UICamera.inputEnabled = false;
        PopupActionRequest request = (PopupActionRequest)LumNetRequestTable.Create(BuyCommand);
        request.Send((failed, reply) =>
        {
            if (this == null)
                return;
            if (failed)
            {
                UICamera.inputEnabled = true;
                return;
            }
            UserStatus.ChargeB(price);
            if (UserData.LoginBonusData != null)
                UserData.LoginBonusData.stamp_count++;
            StartCoroutine(StampRoutine());
        }, QueueOrder);
    }

    public void OnCloseButton()
    {
        UICamera.inputEnabled = false;
        MenuManager.NoticeArmed = true;
        if (s_Back == null)
            s_Back = () => SceneNavigator.Instance.Back(null);
        ScreenFader.Instance.FadeOut(0.5f, s_Back);
    }

    Transform PlaceInFront(GameObject prefab)
    {
        GameObject clone = (GameObject)Instantiate(prefab);
        Transform t = clone.transform;
        Vector3 local = t.localPosition;
        t.parent = transform;
        t.localPosition = new Vector3(local.x, local.y, DialogDepth);
        return t;
    }

    // A day cell's tap.
    public void ShowDetail(tm_login_bonus_item_info_list row)
    {
        if (row == null || detailPrefab == null)
            return;
        ShopEntryPanel2 panel = PlaceInFront(detailPrefab).GetComponent<ShopEntryPanel2>();
        if (panel != null)
            panel.Setup(this, row);
    }

    IEnumerator IntroRoutine()
    {
        if (bonusRow != null && bonusRow.id != SaveDataStore.Data.IntE)
        {
            if (bonusRow.IsInPeriod() && bannerPrefab != null)
            {
                LocalizedLabelPair banner = PlaceInFront(bannerPrefab).GetComponent<LocalizedLabelPair>();
                if (banner != null)
                {
                    banner.Setup(this);
                    UICamera.inputEnabled = true;
                    while (banner != null && !banner.closed)
                        yield return null;
                    UICamera.inputEnabled = false;
                }
            }
            SaveDataStore.Data.IntE = bonusRow.id;
            SaveDataStore.Save();
        }
        while (!fadeInDone)
            yield return null;
        if (kind == PopupKind.DailyAward)
        {
            yield return new WaitForSeconds(1.0f);
            yield return StartCoroutine(StampRoutine());
        }
        else
            UICamera.inputEnabled = true;
    }

    void SetDragFactor(float factor)
    {
        if (scrollPanel != null)
            scrollPanel.axisScale = new Vector3(scrollPanel.axisScale.x, factor, scrollPanel.axisScale.z);
    }

    PopupAnimation CellOfDay(int day)
    {
        return cells.Find(c => c != null && c.day == day);
    }

    // Today's stamp (N already counts it) and its rewards, one dialog each.
    IEnumerator StampRoutine()
    {
        SetDragFactor(0f);
        LoginBonusState state = UserData.LoginBonusData;
        int n = state != null ? state.stamp_count : 0;
        PopupAnimation cell = CellOfDay(n);
        if (state == null || bonusRow == null || cell == null)
        {
            UICamera.inputEnabled = true;
            SetDragFactor(1f);
            yield break;
        }
        yield return StartCoroutine(cell.PlayStamp());
        int d = CatchUpDay;
        int rewardKind = RewardKind(n, d);
        tm_login_bonus_item_info_list row = cell.row;
        foreach (int type in LoginBonusReward.Types(row))
        {
            int amount = LoginBonusReward.Amount(row, type);
            switch (type)
            {
                case LoginBonusReward.SecondCurrency: UserStatus.AddCountB(amount); break;
                case LoginBonusReward.FirstCurrency: UserStatus.AddCountA(amount); break;
                case LoginBonusReward.Experience: UserStatus.AddExp(amount); break;
                case LoginBonusReward.ThirdCounter: UserStatus.AddCountC(amount); break;
            }
            yield return StartCoroutine(ShowRewardDialog(type, row, rewardKind));
        }
        if (n == d)
        {
            inPeriod = bonusRow.IsInPeriod();
            ApplyBuyState(inPeriod);
            if (n + 1 <= lastDay)
            {
                bool closed = false;
                ResourceDialogs.ShowMessageByKey(LastDayKey, () => closed = true, false);
                while (!closed)
                    yield return null;
            }
        }
        if (d <= n && n < lastDay)
        {
            PopupAnimation next = CreateCell(n + 1);
            if (next != null)
                next.nextDay = true;
            if (grid != null)
                grid.arrangeNow = true;
        }
        if (levelUpSeen)
        {
            yield return new WaitForSeconds(1.0f);
            TimeReportRequest report = (TimeReportRequest)LumNetRequestTable.Create(TimeReportCommand);
            report.time = unchecked((uint)TimeUtil.GetServerNow());
            report.Send(null, QueueOrder);
            yield return new WaitForSeconds(1.0f);
            SceneNavigator.Instance.PushScene(GameNames.Scenes.LevelUp, null);
        }
        else
        {
            UICamera.inputEnabled = true;
            SetDragFactor(1f);
        }
    }

    IEnumerator ShowRewardDialog(int type, tm_login_bonus_item_info_list row, int rewardKind)
    {
        if (rewardDialogPrefab == null)
            yield break;
        GameObject clone = (GameObject)Instantiate(rewardDialogPrefab);
        clone.transform.parent = transform;
        ExternalContentScreen dialog = clone.GetComponent<ExternalContentScreen>();
        if (dialog == null)
            yield break;
        dialog.Setup(type, row, rewardKind, this);
        while (dialog != null && !dialog.closed)
            yield return null;
    }
}
