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
    public void OpenSidePanel() { Opened.Add("SidePanel"); }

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
        if (RequestedScreen != ScreenKind.None)
            OpenRequestedScreen();
    }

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

    // A screen: the menu root hidden, the town camera's input set when asked, the prefab's
    // clone under the hub; its component of the type, or null.
    T OpenScreen<T>(GameObject prefab, bool? cameraInput) where T : Component
    {
        if (MenuRoot != null)
            MenuRoot.SetActive(false);
        if (cameraInput.HasValue)
            CameraController.InputEnabled = cameraInput.Value;
        if (prefab == null)
            return null;
        GameObject clone = Instantiate(prefab) as GameObject;
        if (clone == null)
            return null;
        clone.transform.parent = transform;
        return clone.GetComponent<T>();
    }

    // The hub's panels and its state refresh after a town change.
    public void UpdateMenuState()
    {
        TutorialController.currentScreen = 0;
        Opened.Add("MenuState");
    }
    public void OpenPanelQ() { Opened.Add("PanelQ"); }
    public void OpenPanelR() { Opened.Add("PanelR"); }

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
        if (UserData.Code35Data != null && UserData.TutorialStep <= 6)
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
}
