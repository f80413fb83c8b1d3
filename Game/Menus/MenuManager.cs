using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// The menu hub's entry points the town objects open; each records its object until the
// screens are built.
public class MenuManager : MonoBehaviour
{
    public static MenuManager Instance;
    // The argument-table key under which a scene asks the town for a screen (a boxed ScreenKind).
    public static readonly string NavigatorKey = "MenuScreen";
    // Set by the share campaign page when it is shown.
    public static bool PageShown;

    // Set by the area switcher: the next area change loads its scene without the transition.
    public static bool DirectChange;

    public enum ScreenKind { None = 0, Shop = 1, ShopCoins = 2, ShopExchange = 3 }
    public List<string> Opened = new List<string>();
    public MapObject LastObject;

    public const string NoticeSuppressionKey = "notice_suppressed";
    public const string NoticeDayKey = "notice_day";

    // Set by screens that return to the town, so that the next entry may show the notice page.
    public static bool NoticeArmed;
    // What the town's overlay object is told while a menu covers the town, and after.
    public const string OverlayPauseMessage = "OnOverlayPause";
    public const string OverlayResumeMessage = "OnOverlayResume";

    // Sends a message to the town's named overlay object, when the scene has one.
    public static void SendToOverlay(string message)
    {
        GameObject overlay = GameObject.Find(GameNames.Objects.TownOverlay);
        if (overlay != null)
            overlay.SendMessage(message, SendMessageOptions.DontRequireReceiver);
    }

    public GameObject MenuRoot;
    public GameObject PendingListPrefab;
    public bool CollectAllStarted;
    public bool DelayedMessageFlag;

    void Awake()
    {
        Instance = this;
        CollectAllStarted = false;
        DelayedMessageFlag = false;
        if (!PlayerPrefs.HasKey(NoticeSuppressionKey))
        {
            PlayerPrefs.SetInt(NoticeSuppressionKey, -1);
            PlayerPrefs.Save();
        }
        if (!PlayerPrefs.HasKey(NoticeDayKey))
        {
            PlayerPrefs.SetInt(NoticeDayKey, (int)NoticeSeconds(TimeUtil.GetServerNow()));
            PlayerPrefs.Save();
        }
    }

    // On a new day the notice page may show again, whatever was chosen the day before.
    public void RollNoticeDay()
    {
        long s = NoticeSeconds(TimeUtil.GetServerNow());
        if (!NoticeDayPassed(PlayerPrefs.GetInt(NoticeDayKey), s))
            return;
        PlayerPrefs.SetInt(NoticeSuppressionKey, -1);
        PlayerPrefs.SetInt(NoticeDayKey, (int)s);
        PlayerPrefs.Save();
    }

    // The completion sequence for constructions finished while away; false when there are none.
    public bool OpenPendingListScreen()
    {
        MapObjectCommandRunner.Pending = MapManager.FindObjectsInState(2);
        LogUtil.Log("MenuManager: " + MapObjectCommandRunner.Pending.Length + " constructions to complete");
        if (MapObjectCommandRunner.Pending.Length == 0 || PendingListPrefab == null)
            return false;
        GameObject clone = Instantiate(PendingListPrefab) as GameObject;
        if (clone == null)
            return false;
        clone.transform.parent = transform;
        if (MenuRoot != null)
            MenuRoot.SetActive(false);
        UICamera.inputEnabled = false;
        CameraController.InputEnabled = false;
        return true;
    }

    void OnDestroy()
    {
        UserData.LevelUp -= OnLevelUp;
        if (Instance == this)
            Instance = null;
    }

    void Record(string screen, MapObject o)
    {
        Opened.Add(screen);
        LastObject = o;
    }

    public void OpenObjectScreenA(MapObject o)
    {
        Record("ObjectScreenA", o);
        TownModeB mode = OpenScreen<TownModeB>(ObjectScreenAPrefab, null);
        if (mode != null)
            mode.Target = o;
    }
    public void OpenObjectScreenB(MapObject o)
    {
        Record("ObjectScreenB", o);
        TownModeG mode = OpenScreen<TownModeG>(ObjectScreenBPrefab, null);
        if (mode != null)
            mode.Target = o;
    }
    public void OpenModeEPanel(MapObject o)
    {
        Record("ModeEPanel", o);
        TownModeE.Target = o;
        OpenScreen<TownModeE>(ModeEPanelPrefab, null);
    }
    public void OpenBatchScreenFor(MapObject o)
    {
        Record("BatchScreen", o);
        TownModeFPanel.OpenedFromMenu = false;
        OpenBatchScreen(new[] { o });
    }
    public void OpenBatchScreen(MapObject[] shops)
    {
        TownModeF mode = OpenScreen<TownModeF>(BatchScreenPrefab, null);
        if (mode != null)
            mode.Shops = shops;
    }
    // The message after a product was chosen from the hub's menu.
    public void ShowDelayedMessageA() { StartCoroutine(DelayedMessage(DelayedMessageAKey)); }
    public void OpenModeDPanel(MapObject o)
    {
        Record("ModeDPanel", o);
        TownModeD.Target = o;
        OpenScreen<TownModeD>(ModeDPanelPrefab, null);
    }
    // The argument has no effect.
    public void OpenModePanel(int mode)
    {
        Opened.Add("ModePanel " + mode);
        OpenScreen<PlacementGridController>(ModePanelPrefab, true);
    }
    public void OpenPanelS()
    {
        Opened.Add("PanelS");
        OpenScreen<Transform>(PanelSPrefab, true);
    }
    public void OpenSidePanel()
    {
        Opened.Add("SidePanel");
        if (SideObject != null && !SideObject.activeSelf)
            SideObject.SetActive(true);
        CameraController.InputEnabled = true;
        Clone(SidePanelPrefab);
    }

    // The shop overlay: a kept shop is shown again, a destroyed one made anew.
    public GameObject ShopPrefab;
    public GameObject ShopScreen;
    // Set when the notice page opens the shop at RequestedShopItem; the shop clears it.
    public bool ShopFromNotice;
    public string RequestedShopItem = "";

    // The screen the previous scene asked for under NavigatorKey.
    public ScreenKind RequestedScreen;

    void OnLevelWasLoaded(int level)
    {
        RequestedScreen = ScreenKind.None;
        IDictionary<string, object> argument = SceneNavigator.Instance.Argument as IDictionary<string, object>;
        object kind;
        if (argument != null && argument.TryGetValue(NavigatorKey, out kind) && kind is int)
            RequestedScreen = (ScreenKind)(int)kind;
    }

    void Start()
    {
        bool scenarioWaiting = ScenarioPlayer.HasPendingScenario();
        bool bonusWaiting = PopupController.HasPendingBonus();
        bool newsWaiting = ListBuilder.HasNewActivity();
        string marker = TextFormat.Text(NoticeMarkerKey);
        NoticePageReady = false;
        ShopFromNotice = false;
        RequestedShopItem = DefaultShopItem;
        UserData.LevelUp -= OnLevelUp;
        UserData.LevelUp += OnLevelUp;

        if (ReturnToModePanel)
        {
            ReturnToModePanel = false;
            UICamera.inputEnabled = true;
            WhenTownReady(() => OpenModePanel(0));
            return;
        }
        // The tutorial runs while the progress record's stage is below its end, as the director
        // and the data load read it (the class-35 record only tells that the end was reported).
        if (UserData.TutorialStage < UserData.TutorialDone)
        {
            if (TownTapHandler.Instance != null)
                TownTapHandler.Instance.Active = true;
            if (UserData.TutorialStage <= 0)
            {
                StartTutorial();
                UICamera.inputEnabled = true;
            }
            else if (ConnectionGuard.Instance != null)
                WhenTownReady(StartTutorial);
            return;
        }

        UICamera.inputEnabled = true;
        MapObjectCommandRunner.Pending = MapManager.FindObjectsInState(2);
        bool considered = NoticeArmed && !TutorialController.IsRunning && AppLanguage.FromSystemLanguage() != 0 &&
            marker == NoticeMarkerText;
        if (considered)
        {
            RollNoticeDay();
            if (PlayerPrefs.GetInt(NoticeSuppressionKey) == 1 || scenarioWaiting || bonusWaiting || newsWaiting)
                SetNoticePanel(false);
            else
            {
                CameraController.InputEnabled = false;
                SendToOverlay(OverlayPauseMessage);
                SetNoticePanel(true);
                StartCoroutine(NoticePage());
                PlayerPrefs.SetInt(NoticeSuppressionKey, -1);
                PlayerPrefs.Save();
            }
        }
        else
            SetNoticePanel(false);
        NoticeArmed = false;
        RefreshMenu();
    }

    // Runs the action once the town controller announces the town, and lets it start; with no
    // controller at once.
    void WhenTownReady(Action action)
    {
        ConnectionGuard guard = ConnectionGuard.Instance;
        if (guard == null)
        {
            action();
            return;
        }
        guard.StartAllowed = true;
        OnTownReady(guard, action);
    }

    // Once, at the controller's next announcement.
    void OnTownReady(ConnectionGuard guard, Action action)
    {
        Action handler = null;
        handler = () =>
        {
            guard.Ready -= handler;
            if (this != null)
                action();
        };
        guard.Ready += handler;
    }

    void StartTutorial()
    {
        GameObject clone = Clone(TutorialStartPrefab);
        if (clone != null)
            clone.transform.localPosition = new Vector3(0f, 0f, 500f);
    }

    void OnLevelUp() { LevelUpSeen = true; }

    // The shop screens a scene asked for; each request is served once.
    public void OpenRequestedScreen()
    {
        ScreenKind kind = RequestedScreen;
        RequestedScreen = ScreenKind.None;
        switch (kind)
        {
            case ScreenKind.Shop: OpenShop(); break;
            case ScreenKind.ShopCoins: ShopController.OpenCoinCategory(); break;
            case ScreenKind.ShopExchange: OpenShop(); ShopController.OpenExchangeCategory(); break;
        }
    }

    public void OpenShop()
    {
        if (MenuRoot != null)
            MenuRoot.SetActive(false);
        CameraController.InputEnabled = false;
        if (ShopScreen == null && ShopPrefab != null)
        {
            ShopScreen = Instantiate(ShopPrefab) as GameObject;
            if (ShopScreen != null)
                ShopScreen.transform.parent = transform;
        }
        else if (ShopScreen != null)
            ShopScreen.SetActive(true);
        Opened.Add("Shop");
    }

    // The character screen of a tapped balloon; nothing without the hub.
    public static void OpenCharacterScreen(CharacterObject character)
    {
        if (Instance == null || character == null || character.Row == null)
            return;
        Instance.Opened.Add("CharacterScreen " + character.Row.id.ToString("X"));
        TownModeC mode = Instance.OpenScreen<TownModeC>(Instance.CharacterScreenPrefab, null);
        if (mode != null)
            mode.Target = character;
    }

    // The screens' prefabs; without its prefab a screen is recorded and the hub's flags set.
    public GameObject ObjectScreenAPrefab;
    public GameObject ModeDPanelPrefab;
    public GameObject CharacterScreenPrefab;
    public GameObject ObjectScreenBPrefab;
    public GameObject ModeEPanelPrefab;
    public GameObject BatchScreenPrefab;
    public GameObject ModePanelPrefab;
    public GameObject PanelSPrefab;

    public GameObject SidePanelPrefab;
    public GameObject PanelQPrefab;
    public GameObject PanelRPrefab;
    public GameObject TutorialStartPrefab;
    public GameObject NewsPrefab;
    // Its CompletionPopup carries the text and the open and closed flags.
    public GameObject AnnouncementPrefab;
    public GameObject SideObject;

    // A screen: the menu root hidden, the town camera's input set when asked, the prefab's
    // clone under the hub; its component of the type, or null.
    T OpenScreen<T>(GameObject prefab, bool? cameraInput) where T : Component
    {
        if (MenuRoot != null)
            MenuRoot.SetActive(false);
        if (cameraInput.HasValue)
            CameraController.InputEnabled = cameraInput.Value;
        GameObject clone = Clone(prefab);
        return clone != null ? clone.GetComponent<T>() : null;
    }

    // The prefab's clone under the hub; null without a prefab or for a clone of another type.
    GameObject Clone(GameObject prefab)
    {
        if (prefab == null)
            return null;
        GameObject clone = Instantiate(prefab) as GameObject;
        if (clone == null)
            return null;
        clone.transform.parent = transform;
        return clone;
    }

    // After every screen closes: what waits is shown first, else the town again.
    public void UpdateMenuState()
    {
        Opened.Add("MenuState");
        RefreshMenu();
    }

    // The hub's own runs of the refresh (its start, the announcement, the notice's close) are
    // no screen closing, so Opened does not list them.
    void RefreshMenu()
    {
        bool tutorial = TutorialController.IsRunning;
        if (!tutorial)
        {
            if (PopupController.HasPendingBonus())
            {
                var argument = new Dictionary<string, object>();
                argument[PopupController.ArgumentKey] = (int)PopupController.PopupKind.DailyAward;
                SceneNavigator.Instance.PushScene(GameNames.Scenes.LoginBonus, argument);
                return;
            }
            if (ScenarioPlayer.HasPendingScenario())
            {
                ScenarioPlayer.PlayPendingScenario(GameNames.Scenes.Town);
                return;
            }
        }
        if (RequestedScreen != ScreenKind.ShopCoins && ConnectionGuard.Instance != null)
            ConnectionGuard.Instance.StartAllowed = true;
        if (!tutorial)
        {
            if (ListBuilder.HasNewActivity())
            {
                CameraController.InputEnabled = false;
                if (MenuRoot != null)
                    MenuRoot.SetActive(false);
                Clone(NewsPrefab);
                return;
            }
            if (NoticePanel != null && NoticePanel.activeSelf)
                return;
            if (UserData.ReceivedObjects != 0)
            {
                int count = UserData.ReceivedObjects;
                UserData.ReceivedObjects = 0;
                StartCoroutine(Announcement(count));
                return;
            }
            if (RequestedScreen != ScreenKind.None)
            {
                OpenRequestedScreen();
                return;
            }
            if (OpenPendingListScreen())
                return;
            if (ConnectionGuard.Instance != null)
                OnTownReady(ConnectionGuard.Instance, () => OpenPendingListScreen());
        }
        ShowTown();
    }

    void ShowTown()
    {
        TutorialController.currentScreen = 0;
        CameraController.InputEnabled = true;
        if (TownTapHandler.Instance != null)
            TownTapHandler.Instance.Active = true;
        if (MenuRoot != null && !MenuRoot.activeSelf)
        {
            MenuRoot.SetActive(true);
            MenuAnimationController menu = MenuRoot.GetComponent<MenuAnimationController>();
            if (menu != null)
                menu.SnapTabsOpen();
        }
        MenuAnimationController.refreshTimer = 0f;
        if (SideObject != null && !SideObject.activeSelf)
            SideObject.SetActive(true);
        if (LevelUpSeen)
            ConnectionGuard.DisableTownColliders();
    }

    // Received town objects, named in a popup; the town waits for its close.
    IEnumerator Announcement(int count)
    {
        if (MenuRoot != null)
            MenuRoot.SetActive(false);
        UICamera.inputEnabled = false;
        GameObject clone = Clone(AnnouncementPrefab);
        CompletionPopup popup = clone != null ? clone.GetComponent<CompletionPopup>() : null;
        if (popup != null)
        {
            popup.MessageText = TextFormat.Of(AnnouncementKey, count);
            popup.Show = true;
            while (popup != null && !popup.Closed)
                yield return null;
        }
        UICamera.inputEnabled = true;
        RefreshMenu();
    }

    public void OpenPanelQ()
    {
        Opened.Add("PanelQ");
        UICamera.inputEnabled = false;
        Transform panel = OpenScreen<Transform>(PanelQPrefab, false);
        if (panel != null)
            panel.localPosition = Vector3.zero;
    }
    public void OpenPanelR()
    {
        Opened.Add("PanelR");
        OpenScreen<Transform>(PanelRPrefab, null);
    }

    // Every screen calls it when it closes.
    public static void UpdateMenuStateIfPresent()
    {
        if (Instance != null)
            Instance.UpdateMenuState();
    }

    public const int SecondsPerDay = 86400;
    // The day of the notice page is the server's day at UTC+9.
    public const long DayOffsetSeconds = 32400;

    public static long NoticeSeconds(long serverNow) { return serverNow + DayOffsetSeconds; }

    // True when s lies on a later day than the day key; the page may then show again.
    public static bool NoticeDayPassed(long dayKey, long s)
    {
        return dayKey / SecondsPerDay < s / SecondsPerDay;
    }

    // The page is centred with a width of 179/125 of its height; aY and bY are the screen
    // heights of its two corners. Margins are left, top, right, bottom.
    public static int[] NoticeMargins(int screenWidth, int screenHeight, float aY, float bY)
    {
        // The corners' order depends on the camera's y direction; the height is the gap.
        float h = Math.Abs(aY - bY);
        int side = (int)(screenWidth / 2 - h * 179f / 125f / 2f);
        return new[] { side, (int)aY, side, (int)(screenHeight - bY) };
    }

    // Page messages come from a web page: only web links leave the game.
    public static bool IsOpenableLink(string message)
    {
        Uri uri;
        if (message == null || !Uri.TryCreate(message.Trim(), UriKind.Absolute, out uri))
            return false;
        return uri.Scheme == Uri.UriSchemeHttp || uri.Scheme == Uri.UriSchemeHttps;
    }

    public const int StateRushable = 6;
    public const int StateFinished = 7;

    // Counts the shops collect-all takes, in list order: finished ones always, running ones
    // while their rush costs still fit the balance. One that does not fit is passed over
    // and the walk goes on. The total is kept in 64 bits so many costs cannot wrap it.
    public static int CountCollectable(IList<int> states, IList<int> rushCosts, long balance, out long total)
    {
        if (states == null || rushCosts == null || states.Count != rushCosts.Count)
            throw new ArgumentException("every state needs its rush cost");
        total = 0;
        int count = 0;
        for (int i = 0; i < states.Count; i++)
        {
            if (states[i] == StateFinished)
            {
                count++;
            }
            else if (states[i] == StateRushable)
            {
                long next = total + rushCosts[i];
                if (next > balance)
                    continue;
                total = next;
                count++;
            }
        }
        return count;
    }

    // The collect-all buttons over the town's shops.
    public const int ShopCategory = 4;
    public const int StateIdle = 5;
    public const string NoIdleShopsKey = "menu_no_idle_shops";
    public const string NoFinishedProductsKey = "menu_no_finished_products";
    public const string CollectProductsConfirmKey = "menu_collect_products_confirm";
    public const string NothingToCollectKey = "menu_nothing_to_collect";
    // {0} the rush total, {1} the number of shops.
    public const string RushAllConfirmKey = "menu_rush_all_confirm";
    // {0} the number of shops collected.
    public const string RushAllDoneKey = "menu_rush_all_done";
    public const string DelayedMessageAKey = "menu_delayed_message_a";
    public const string DelayedMessageBKey = "menu_delayed_message_b";
    public const float DelayedMessageSeconds = 2f;

    // Set when the player's level rose while the town is shown; its scene replaces the messages.
    public bool LevelUpSeen;

    public void OpenBatchForStateFive()
    {
        MapObject[] idle = MapManager.FindObjectsOfCategoryInState(ShopCategory, StateIdle);
        if (idle.Length == 0)
        {
            ResourceDialogs.ShowMessageByKey(NoIdleShopsKey, null, false);
            return;
        }
        TownModeFPanel.OpenedFromMenu = true;
        OpenBatchScreen(idle);
    }

    public void CollectAllStateSeven()
    {
        MapObject[] finished = MapManager.FindObjectsOfCategoryInState(ShopCategory, StateFinished);
        if (finished.Length == 0)
        {
            ResourceDialogs.ShowMessageByKey(NoFinishedProductsKey, null, false);
            return;
        }
        ResourceDialogs.ShowConfirmByKey(CollectProductsConfirmKey, () =>
        {
            if (MapManager.Instance != null)
                MapManager.Instance.StartCoroutine(MapManager.Instance.CollectAllProducts());
            CollectAllStarted = true;
            if (!LevelUpSeen && this != null)
                StartCoroutine(DelayedMessage(DelayedMessageBKey));
        }, () => LogUtil.Log("MenuManager: collecting the finished products declined"), false);
    }

    public void CollectAllReady()
    {
        // The tutorial's own steps collect by themselves.
        if (UserData.TutorialStage < UserData.TutorialDone)
            return;
        MapManager grid = MapManager.Instance;
        if (grid != null)
            grid.RushAllDone = false;
        long total = 0;
        int count = 0;
        if (grid != null && MapManager.SceneName() == GameNames.Scenes.Town)
        {
            MapObject[] shops = MapManager.FindObjectsOfCategory(ShopCategory);
            var states = new List<int>();
            var costs = new List<int>();
            foreach (MapObject o in shops)
            {
                states.Add(o.State);
                costs.Add(o.State == StateRushable ? o.GetRushCost() : 0);
            }
            long balance = UserData.Code1Data != null ? (long)UserData.Code1Data.count_b : 0;
            count = CountCollectable(states, costs, balance, out total);
        }
        SendToOverlay(OverlayPauseMessage);
        if (count == 0)
        {
            ResourceDialogs.ShowMessageByKey(NothingToCollectKey, () => SendToOverlay(OverlayResumeMessage), false);
            return;
        }
        LogUtil.Log("MenuManager: collect all for " + total + ", " + count + " shops");
        int collected = count;
        ResourceDialogs.ShowConfirm(TextFormat.Of(RushAllConfirmKey, total, count), () =>
        {
            if (MapManager.Instance != null)
                CoroutineHost.Run(MapManager.Instance.RushAndCollectAll());
            if (this != null)
                StartCoroutine(CollectResult(collected));
        }, () => SendToOverlay(OverlayResumeMessage), false);
    }

    IEnumerator CollectResult(int count)
    {
        UICamera.inputEnabled = false;
        while (MapManager.Instance != null && !MapManager.Instance.RushAllDone)
            yield return null;
        if (MapManager.Instance != null)
            MapManager.Instance.RushAllDone = false;
        if (!LevelUpSeen)
            ResourceDialogs.ShowMessage(TextFormat.Of(RushAllDoneKey, count), () => SendToOverlay(OverlayResumeMessage), false);
        UICamera.inputEnabled = true;
    }

    IEnumerator DelayedMessage(string key)
    {
        UICamera.inputEnabled = false;
        yield return new WaitForSeconds(DelayedMessageSeconds);
        ResourceDialogs.ShowMessageByKey(key, null, false);
        UICamera.inputEnabled = true;
    }

    // --- The daily notice page, the page's commands, the buttons and the offer wall ---------

    // Set by the scene switch panel: the next town entry goes straight to the placement screen.
    public static bool ReturnToModePanel;

    // The notice page shows only where the text table carries the marker, i.e. where it exists.
    public const string NoticeMarkerKey = "menu_notice_marker";
    public const string NoticeMarkerText = "notice";
    public const string DefaultShopItem = "none";
    // {0} the number of town objects received.
    public const string AnnouncementKey = "menu_received_objects";
    public const string NoticeErrorTitleKey = "menu_notice_error_title";
    public const string NoticePageObjectName = "NoticePage";
    public const string NoticeUrlPrefix = "http://127.0.0.1/notice/v";
    public const string NoticeUrlMiddle = "/";
    public const string NoticePageEarly = "beginner.html";
    public const string NoticePageLater = "regular.html";
    public const string NoticeTwinPageEarly = "beginner_wide.html";
    public const string NoticeTwinPageLater = "regular_wide.html";
    public const int NoticeLevelSwitch = 15;
    public const string NoticeScript = WebViewTexts.StartScript;
    // Tablets keep the page clear of their taller status line.
    public const string TabletMarker = "iPad";
    public const float TabletTopShift = 20f;
    public const string LinkMarker = WebViewTexts.LinkMarker;
    public const string ShopMarker = "shop:";
    public const string MenuRootNoticeMessage = "OpenMenu";
    public const string ShopNoticeMessage = "SelectCoinCategory";
    public const string ReportCategory = "menu";
    public const float FadeSeconds = 0.5f;

    // The page's commands, by value.
    public static readonly string[] NoticeCommandTexts =
    {
        "notice:webpage", "notice:event", "notice:shop", "notice:menu",
        "notice:shopscreen", "notice:quest", "notice:panelq", "notice:offerwall",
    };
    public static Dictionary<string, int> NoticeCommands;

    public GameObject NoticePanel;
    public GameObject NoticePageObject;
    // Insets of the page's corners from the UI screen's, in UI units.
    public float NoticeInsetAX;
    public float NoticeInsetBX;
    public float NoticeInsetAY;
    public float NoticeInsetBY;
    public bool NoticePageReady;
    // The margins last given to the page's view (left, top, right, bottom).
    public int[] NoticePageMargins;

    static Action s_ToQuest;
    static Action s_ToFriends;
    static Action s_ToWebPage;
    static Action s_ToOfferPage;

    void SetNoticePanel(bool shown)
    {
        if (NoticePanel != null)
            NoticePanel.SetActive(shown);
    }

    public static string NoticeUrl(int serverValue, int level, bool twin)
    {
        string page = level < NoticeLevelSwitch ? (twin ? NoticeTwinPageEarly : NoticePageEarly) : (twin ? NoticeTwinPageLater : NoticePageLater);
        return NoticeUrlPrefix + serverValue.ToString(System.Globalization.CultureInfo.InvariantCulture) + NoticeUrlMiddle + page;
    }

    IEnumerator NoticePage()
    {
        yield return new WaitForSeconds(0f);
        NoticePageObject = new GameObject(NoticePageObjectName);
        WebViewObject view = NoticePageObject.AddComponent<WebViewObject>();
        NetSettings settings = AppRoot.Instance.Settings;
        int serverValue = settings != null ? settings.GetField(NetSettingsKey.EventData) : 0;
        int level = (short)ShopController.Level();
        LogUtil.Log("MenuManager: notice twin page " + NoticeUrl(serverValue, level, true));
        view.Init(TextFormat.Text(NoticeErrorTitleKey), "", OnNoticePageMessage);
        view.LoadURL(NoticeUrl(serverValue, level, false));
        view.SetVisibility(true);
        view.EvaluateJS(NoticeScript);
        UICamera ui = UICamera.FindForLayer(0);
        Camera camera = ui != null ? ui.GetComponent<Camera>() : null;
        if (camera != null)
        {
            Vector2 r = ScreenSetup.EffectiveDesignSize();
            float d = iPhone.generation.ToString().Contains(TabletMarker) ? TabletTopShift : 0f;
            Vector3 a = camera.WorldToScreenPoint(new Vector3(-r.x * 0.5f + NoticeInsetAX, -r.y * 0.5f + NoticeInsetAY, 0f));
            Vector3 b = camera.WorldToScreenPoint(new Vector3(r.x * 0.5f - NoticeInsetBX, r.y * 0.5f - NoticeInsetBY + d, 0f));
            NoticePageMargins = NoticeMargins(Screen.width, Screen.height, a.y, b.y);
            view.SetMargins(NoticePageMargins[0], NoticePageMargins[1], NoticePageMargins[2], NoticePageMargins[3]);
        }
        NoticePageReady = true;
    }

    public void OnNoticePageMessage(string message)
    {
        LogUtil.Log("MenuManager: notice page message " + message);
        if (message == null)
            return;
        if (NoticeCommands == null)
        {
            NoticeCommands = new Dictionary<string, int>();
            for (int i = 0; i < NoticeCommandTexts.Length; i++)
                NoticeCommands[NoticeCommandTexts[i]] = i;
        }
        int command;
        if (NoticeCommands.TryGetValue(message, out command))
        {
            RunNoticeCommand(command);
            return;
        }
        if (message.Contains(LinkMarker))
        {
            if (IsOpenableLink(message))
                Application.OpenURL(message);
            else
                LogUtil.Log("MenuManager: a page link that is not a web address was ignored");
            return;
        }
        if (message.Contains(ShopMarker))
        {
            RequestedShopItem = message.Replace(ShopMarker, "");
            ShopFromNotice = true;
            if (NoticePanel != null && NoticePanel.activeSelf)
                CloseNoticeQuiet();
            OpenShop();
        }
    }

    void RunNoticeCommand(int command)
    {
        switch (command)
        {
            case 0: FadeTo(ref s_ToWebPage, () => SceneNavigator.Instance.PushScene(GameNames.Scenes.WebPage, null)); break;
            case 1: SceneNavigator.Instance.PushScene(GameNames.Scenes.Event, null); break;
            case 2:
                if (TutorialController.AllowsTargetB(2))
                {
                    LogUtil.Log("MenuManager: the notice page opens the shop");
                    Report("notice_shop");
                    OpenShop();
                }
                break;
            case 3:
                if (MenuRoot != null)
                    MenuRoot.SendMessage(MenuRootNoticeMessage, SendMessageOptions.DontRequireReceiver);
                break;
            case 4:
                if (ShopScreen != null)
                    ShopScreen.SendMessage(ShopNoticeMessage, SendMessageOptions.DontRequireReceiver);
                break;
            case 5: Scenario(true); break;
            case 6: Report("panel_q"); OpenPanelQ(); break;
            case 7: StartOfferWall(); break;
        }
    }

    public void CloseNotice()
    {
        if (CloseNoticeQuiet())
            RefreshMenu();
    }

    // False while the page is not laid out yet: then nothing is closed.
    public bool CloseNoticeQuiet()
    {
        if (!NoticePageReady)
            return false;
        if (MenuRoot != null)
            MenuRoot.SetActive(true);
        CameraController.InputEnabled = true;
        SendToOverlay(OverlayResumeMessage);
        if (PlayerPrefs.GetInt(NoticeSuppressionKey) == 1)
        {
            long s = NoticeSeconds(TimeUtil.GetServerNow());
            PlayerPrefs.SetInt(NoticeDayKey, (int)s);
            PlayerPrefs.Save();
            LogUtil.Log("MenuManager: notice page off until the day after " + s);
        }
        if (NoticePageObject != null)
            Destroy(NoticePageObject);
        NoticePageObject = null;
        SetNoticePanel(false);
        return true;
    }

    public void StartOfferWall() { OfferWallEntry.Open(null, null); }

    void Report(string text)
    {
        if (InfoReporter.Instance != null)
            InfoReporter.Instance.SendReport(ReportCategory, text);
    }

    void FadeTo(ref Action cached, Action change)
    {
        if (cached == null)
            cached = change;
        UICamera.inputEnabled = false;
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeOut(FadeSeconds, cached);
        else
            cached();
    }

    void Scenario(bool report)
    {
        if (report)
            Report("quest");
        if (ScenarioPlayer.HasPendingScenario())
            ScenarioPlayer.PlayPendingScenario(GameNames.Scenes.Quest);
        else
            FadeTo(ref s_ToQuest, () => SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Quest, null));
    }

    // The buttons; in the tutorial only the notice's toggle works.
    public void OnScenarioButton() { if (!TutorialController.IsRunning) Scenario(true); }
    public void OnSecondScenarioButton() { if (!TutorialController.IsRunning) Scenario(false); }
    public void OnFriendsButton()
    {
        if (TutorialController.IsRunning)
            return;
        Report("friends");
        FadeTo(ref s_ToFriends, () => SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Friends, null));
    }
    public void OnWebPageButton()
    {
        if (TutorialController.IsRunning)
            return;
        Report("webpage");
        FadeTo(ref s_ToWebPage, () => SceneNavigator.Instance.PushScene(GameNames.Scenes.WebPage, null));
    }
    public void OnOfferPageButton()
    {
        if (!TutorialController.IsRunning)
            FadeTo(ref s_ToOfferPage, () => SceneNavigator.Instance.ChangeScene(GameNames.Scenes.OfferPage, null));
    }
    public void OnEventButton()
    {
        if (TutorialController.IsRunning)
            return;
        Report("event");
        SceneNavigator.Instance.PushScene(GameNames.Scenes.Event, null);
    }
    public void OnPanelRButton()
    {
        if (TutorialController.IsRunning)
            return;
        Report("panel_r");
        OpenPanelR();
    }
    public void OnPanelQButton() { if (!TutorialController.IsRunning) OpenPanelQ(); }
    // The tutorial's second stage leads to the shop through this button (its action 2).
    public void OnShopButton() { if (TutorialController.AllowsTargetB(2)) OpenShop(); }
    // The toggle reads "not again today": checked keeps the page away until the next day.
    public void OnNoticeToggle(bool notAgain)
    {
        PlayerPrefs.SetInt(NoticeSuppressionKey, notAgain ? 1 : -1);
        PlayerPrefs.Save();
    }
    public void OnNoticeClose() { if (!TutorialController.IsRunning) CloseNotice(); }
    public void OnBatchButton() { if (!TutorialController.IsRunning) OpenBatchForStateFive(); }
    public void OnCollectFinishedButton() { if (!TutorialController.IsRunning) CollectAllStateSeven(); }
    public void OnCollectAllButton() { if (!TutorialController.IsRunning) CollectAllReady(); }
    public void OnOfferWallButton() { if (!TutorialController.IsRunning) StartOfferWall(); }

    // The area popup: the town's areas to build and to switch to, over a still map. It hides the
    // menu as it opens and asks for it back as it closes.
    public GameObject AreaPopupPrefab;

    public void OnAreaButton()
    {
        if (TutorialController.IsRunning)
            return;
        Report("area");
        SceneSwitchController popup = OpenScreen<SceneSwitchController>(AreaPopupPrefab, false);
        if (popup != null)
            popup.menuObject = gameObject;
    }

    void OnHideMenu()
    {
        if (MenuRoot != null)
            MenuRoot.SetActive(false);
    }

    void OnShowMenu() { UpdateMenuState(); }
}
