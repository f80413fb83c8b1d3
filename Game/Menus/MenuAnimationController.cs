using System.Collections;
using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

// The town menu's motion: the menu opens and closes with its clip played either way, the side
// bar slides in and out (and turns back when pressed mid-way), a sub-panel pops up once the menu
// is open, and badges show a new gacha, the quest state and the server's two status flags.
public class MenuAnimationController : MonoBehaviour
{
    // The launch link's parameter reported to the server.
    public const string LaunchLinkParameter = "code";
    public const string SubPanelFinishedMessage = "OnSubPanelClosed";
    public const string AreaSelectorRefreshMessage = "Refresh";
    public const string ReportCategory = "menu";
    public const string ReportSideBar = "side_bar";
    // Shown once per entry; the side bar's first use removes it.
    public const string SideBarHintName = "SideBarHint";
    // From this level on the full menu layout is used.
    public const int FullLayoutLevel = 20;
    // The layout's three entries: the tab objects, each with its sprite in the two looks; below
    // the level their buttons are off and their "Lock" children shown.
    public static readonly string[] LayoutObjects = { "TabFriends", "TabMiniGame", "TabGacha" };
    public static readonly string[] LayoutSpritesEarly = { "tab_friends_locked", "tab_minigame_locked", "tab_gacha_locked" };
    public static readonly string[] LayoutSpritesFull = { "tab_friends", "tab_minigame", "tab_gacha" };
    public const string LayoutLockName = "Lock";
    const int QueueOrder = 1000;
    const int StatusCommand = 17;
    const int LaunchLinkCommand = 127;

    public GameObject questBadgeA;
    public GameObject questBadgeB;
    public Behaviour statusBadgeA;
    public GameObject gachaBadgeRoot;
    public Animation gachaBadgeAnimation;
    public GameObject subPanelPrefab;
    public GameObject tutorialHidden;
    // Told to refresh when the menu is shown again.
    public GameObject areaSelector;
    public Behaviour statusBadgeB;
    public GameObject sideBar;
    public GameObject[] tabs = new GameObject[3];
    public GameObject[] secondary = new GameObject[3];
    public MasterTable283 gachaTable;
    public GameObject subPanel;
    public bool open;
    public Vector3 barRest;
    public bool destroyed;

    // Reset by the menu hub when it shows the menu, so the quest badges refresh at once.
    public static float refreshTimer;

    Animation MenuClip { get { return GetComponent<Animation>(); } }

    void Awake()
    {
        open = false;
        destroyed = false;
        gachaTable = AppRoot.MasterTable<MasterTable283>();
    }

    void Start()
    {
        refreshTimer = 0f;
        ApplyLevelLayout();
        barRest = new Vector3(0f, 999f, 0f);
        string code = LaunchLinkReader.Read(LaunchLinkReader.PreferencesKey, LaunchLinkParameter);
        if (!string.IsNullOrEmpty(code))
        {
            PlayerPrefs.DeleteKey(LaunchLinkReader.PreferencesKey);
            PlayerPrefs.Save();
            LaunchLinkCodeRequest link = (LaunchLinkCodeRequest)LumNetRequestTable.Create(LaunchLinkCommand);
            link.link_code = code;
            link.Send(null, QueueOrder);
        }
        if (statusBadgeA != null)
            statusBadgeA.enabled = false;
        if (statusBadgeB != null)
            statusBadgeB.enabled = SaveDataStore.Data.Switches.Second;
        LumNetRequestTable.Create(StatusCommand).Send(OnStatusReply, QueueOrder);
    }

    void OnDestroy()
    {
        destroyed = true;
    }

    // Flag B, once reported, stays set; a missing or failed reply changes nothing.
    void OnStatusReply(bool failed, LumNetResponse reply)
    {
        if (failed || reply == null || destroyed)
            return;
        LumNetMsg95 values = null;
        IMsgPack record;
        if (reply.GetObjects() != null && reply.GetObjects().TryGetValue(ServerClassCode.MenuValues, out record))
            values = record as LumNetMsg95;
        if (values != null)
        {
            SaveDataSwitches switches = SaveDataStore.Data.Switches;
            switches.First = values.value_1 != 0;
            if (values.value_2 != 0)
                switches.Second = true;
            SaveDataStore.Save();
        }
        if (statusBadgeB != null)
            statusBadgeB.enabled = SaveDataStore.Data.Switches.Second;
    }

    public void ApplyLevelLayout()
    {
        bool full = UserData.Code2Data != null && UserData.Code2Data.level >= FullLayoutLevel;
        for (int i = 0; i < LayoutObjects.Length; i++)
        {
            Transform entry = GameObjectUtil.FindDescendant(transform, LayoutObjects[i]);
            if (entry == null)
                continue;
            UIAtlasWidget sprite = entry.GetComponent<UIAtlasWidget>();
            if (sprite != null)
                sprite.SetSpriteName(full ? LayoutSpritesFull[i] : LayoutSpritesEarly[i]);
            ButtonMessageSender button = entry.GetComponent<ButtonMessageSender>();
            if (button != null)
                button.enabled = full;
            Transform locked = entry.Find(LayoutLockName);
            if (locked != null)
                locked.gameObject.SetActive(!full);
        }
    }

    // The ids of the open gacha rows, in their order.
    List<uint> OpenGachaIds()
    {
        List<uint> ids = new List<uint>();
        if (gachaTable != null)
            foreach (tm_gacha_list_list row in gachaTable.GetOpenSorted())
                ids.Add(unchecked((uint)row.id));
        return ids;
    }

    void Update()
    {
        bool tutorial = TutorialController.IsRunning;
        if (statusBadgeA != null)
            statusBadgeA.enabled = !tutorial && SaveDataStore.Data.Switches.First;
        UpdateGachaBadge(tutorial);
        if (tutorialHidden != null && tutorialHidden.activeSelf == tutorial)
            tutorialHidden.SetActive(!tutorial);
        refreshTimer -= Time.deltaTime;
        if (refreshTimer <= 0f)
        {
            refreshTimer = 1.0f;
            RefreshQuestBadges(tutorial);
        }
    }

    void UpdateGachaBadge(bool tutorial)
    {
        if (gachaBadgeRoot == null)
            return;
        if (tutorial)
        {
            gachaBadgeRoot.SetActive(false);
            return;
        }
        gachaBadgeRoot.SetActive(true);
        if (gachaBadgeAnimation == null)
            return;
        if (SaveDataStore.Data.IdSet.HasAnyMissing(OpenGachaIds()))
        {
            gachaBadgeAnimation.enabled = true;
            if (!gachaBadgeAnimation.isPlaying)
                gachaBadgeAnimation.Play();
        }
        else
            gachaBadgeAnimation.enabled = false;
    }

    static void SetActive(GameObject go, bool on)
    {
        if (go != null)
            go.SetActive(on);
    }

    void RefreshQuestBadges(bool tutorial)
    {
        if (tutorial)
        {
            SetActive(questBadgeA, false);
            SetActive(questBadgeB, true);
            return;
        }
        ShowQuestState(UserData.GetQuestState());
    }

    // 2: a quest is complete; 3: badge B's state; other states change nothing.
    public void ShowQuestState(int state)
    {
        switch (state)
        {
            case 2:
                SetActive(questBadgeA, true);
                SetActive(questBadgeB, false);
                break;
            case 3:
                SetActive(questBadgeA, false);
                SetActive(questBadgeB, true);
                break;
        }
    }

    static void PlayFrom(GameObject holder, float speed, bool fromEnd)
    {
        Animation clip = holder != null ? holder.GetComponent<Animation>() : null;
        if (clip == null)
            return;
        foreach (AnimationState state in clip)
        {
            state.speed = speed;
            state.time = fromEnd ? state.length : 0f;
        }
        clip.Play();
    }

    // Every state of the clip turned back from where it is.
    static void Reverse(GameObject holder)
    {
        Animation clip = holder != null ? holder.GetComponent<Animation>() : null;
        if (clip == null)
            return;
        foreach (AnimationState state in clip)
            state.speed = -state.speed;
        clip.Play();
    }

    void SetColliders(bool on)
    {
        foreach (Collider c in GetComponentsInChildren<Collider>(true))
            c.enabled = on;
    }

    public void OpenMenu()
    {
        Animation menu = MenuClip;
        if (open || menu == null)
            return;
        SetColliders(false);
        foreach (AnimationState state in menu)
        {
            state.speed = -1.0f;
            state.time = state.length;
        }
        SnapTabsOpen();
        menu.Play();
        StartCoroutine(OpenRoutine());
        MenuManager.SendToOverlay(MenuManager.OverlayPauseMessage);
        open = true;
    }

    IEnumerator OpenRoutine()
    {
        Animation menu = MenuClip;
        while (menu != null && menu.isPlaying)
            yield return null;
        ShowSubPanel();
    }

    void ShowSubPanel()
    {
        Animation clip = subPanel != null ? subPanel.GetComponent<Animation>() : null;
        if (clip == null && subPanelPrefab != null)
        {
            if (subPanel != null)
                Destroy(subPanel);
            subPanel = (GameObject)Instantiate(subPanelPrefab);
            subPanel.name = GameNames.Objects.MenuSubPanel;
            subPanel.transform.parent = transform;
            foreach (ButtonMessageSender button in subPanel.GetComponentsInChildren<ButtonMessageSender>(true))
                button.target = gameObject;
            clip = subPanel.GetComponent<Animation>();
        }
        if (clip != null)
            clip.Play();
    }

    public void CloseMenu()
    {
        Animation menu = MenuClip;
        if (!open || menu == null)
            return;
        SetColliders(true);
        foreach (AnimationState state in menu)
            state.speed = 1.0f;
        menu.Stop();
        menu.Play();
        if (subPanel != null)
        {
            ActiveAnimation motion = ActiveAnimation.Play(subPanel.GetComponent<Animation>(), "", AnimPlayDirection.Reverse);
            if (motion != null)
            {
                motion.doneReceiver = gameObject;
                motion.doneMessage = SubPanelFinishedMessage;
            }
        }
        MenuManager.SendToOverlay(MenuManager.OverlayResumeMessage);
        open = false;
    }

    void OnSubPanelClosed()
    {
        if (subPanel != null)
            Destroy(subPanel);
        subPanel = null;
    }

    // The menu shown again: an open menu gets its sub-panel back.
    void OnEnable()
    {
        if (open)
            ShowSubPanel();
        if (areaSelector != null)
            areaSelector.SendMessage(AreaSelectorRefreshMessage, SendMessageOptions.DontRequireReceiver);
    }

    public void ToggleSideBar()
    {
        if (InfoReporter.Instance != null && !TutorialController.IsRunning)
            InfoReporter.Instance.SendReport(ReportCategory, ReportSideBar);
        GameObject hint = GameObject.Find(SideBarHintName);
        if (hint != null)
            Destroy(hint);
        if (sideBar == null)
            return;
        Animation bar = sideBar.GetComponent<Animation>();
        if (bar != null && bar.isPlaying)
        {
            Reverse(sideBar);
            foreach (GameObject tab in tabs)
                Reverse(tab);
            foreach (GameObject other in secondary)
                Reverse(other);
            return;
        }
        Vector3 position = sideBar.transform.localPosition;
        bool closing = position.y <= barRest.y;
        if (!closing)
            LogUtil.Log("MenuAnimationController: side bar back from " + position.y);
        barRest = position;
        PlayFrom(sideBar, closing ? -1.0f : 1.0f, closing);
        foreach (GameObject tab in tabs)
            PlayFrom(tab, closing ? -1.0f : 1.0f, closing);
        foreach (GameObject other in secondary)
            PlayFrom(other, closing ? 1.0f : -1.0f, !closing);
    }

    public void SnapTabsOpen()
    {
        foreach (GameObject tab in tabs)
            PlayFrom(tab, 1.0f, true);
    }

    public void OnCoinButton()
    {
        if (!TutorialController.IsRunning)
            ShopController.OpenCoinCategory();
    }

    public void OnExchangeButton()
    {
        if (TutorialController.IsRunning)
            return;
        ShopController.OpenExchangeCategory();
        if (MenuManager.Instance != null)
            MenuManager.Instance.OpenShop();
    }
}
