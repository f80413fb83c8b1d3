using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;

// The quest scene's screen: the active quests under four category tabs, the payout of a
// finished quest (command 64) and the level-up it may bring (command 26).
//
// Master values read here and by the rows (MasterTable322 columns): "number" is value 3
// (column_3), "kind" is value 2 (quest_type; 0 is a story quest), the rewards are values 5
// (second counter), 6 (first counter), 7 (experience), 9 and 10 (item id and count), the row's
// "quest type" is value 11 (column_11), its arguments values 12 to 14 and its end value 20.
public class QuestScreen : MonoBehaviour
{
    public const string TitleKey = "quest_title";
    public const string CaptionKey = "quest_caption";
    public const string RowNamePrefix = "QuestRow";
    public const string ListPanelName = "QuestListPanel";
    public const string IconAtlasName = "quest_icons";
    public const string LevelUpScene = GameNames.Scenes.LevelUp;
    public const string ReportCategory = "quest";
    public const int StoryNumberLimit = 200;
    // The tab widgets' filters, in widget order.
    public static readonly int[] TabFilters = { 0, 3, 1, 2 };
    const int SelectedDepth = 11;
    const int NormalDepth = 5;
    const int QueueOrder = 1000;
    const int ClaimCommand = 64;
    const int TimeReportCommand = 26;

    public GameObject storyRowPrefab;
    public GameObject rowPrefab;
    public ScrollListLayout list;
    public Collider closeCollider;
    public Animation openAnimation;
    public SysFontLabel titleLabel;
    public SysFontLabel countLabel;
    public UIAtlasWidget[] tabs = new UIAtlasWidget[4];
    // Each tab's sprite when selected and when not, in widget order.
    public string[] selectedSprites = new string[4];
    public string[] normalSprites = new string[4];
    public SysFontLabel captionLabel;
    public UISpriteAtlas iconAtlas;

    public static int filter;
    static Vector3 s_ListOrigin;
    static Vector4 s_ListClip;
    static Action s_Close;

    public UISpriteAtlas IconAtlas
    {
        get { return iconAtlas; }
        set { iconAtlas = value; }
    }

    // 1 for numbers from 200; else 2 for story quests, 3 for kind 1; else 0 (listed under "all" only).
    public static int GetCategory(MasterTable322 master)
    {
        if (master == null)
            return 0;
        if (master.column_3 >= StoryNumberLimit)
            return 1;
        if (master.quest_type == 0)
            return 2;
        if (master.quest_type == 1)
            return 3;
        return 0;
    }

    void Start()
    {
        if (titleLabel != null)
            titleLabel.SetText(TextFormat.Text(TitleKey));
        SaveListOrigin();
        if (captionLabel != null)
            captionLabel.SetText(TextFormat.Text(CaptionKey));
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeIn(0.2f, null);
        UserData.LevelUp += OnLevelUp;
        if (closeCollider != null)
            closeCollider.enabled = true;
        RefreshList();
        UICamera.inputEnabled = false;
        StartCoroutine(OpeningWait());
        BundleSetLoader loader = AppRoot.Instance.IconLoader;
        if (loader != null)
            loader.LoadAsset(IconAtlasName + GameConfig.AssetSuffix, OnIconAtlasLoaded);
    }

    void OnIconAtlasLoaded(RivizAdudiv.Object asset, bool failed)
    {
        GameObject prefab = asset as GameObject;
        if (failed || prefab == null || this == null)
            return;
        GameObject copy = (GameObject)Instantiate(prefab);
        iconAtlas = copy.GetComponent<UISpriteAtlas>();
    }

    IEnumerator OpeningWait()
    {
        while (openAnimation != null && openAnimation.isPlaying)
            yield return null;
        UICamera.inputEnabled = true;
    }

    void OnDestroy()
    {
        SaveDataStore.Save();
        UserData.LevelUp -= OnLevelUp;
    }

    static UIBatchPanel ListPanel()
    {
        GameObject go = GameObject.Find(ListPanelName);
        return go != null ? go.GetComponent<UIBatchPanel>() : null;
    }

    public static void SaveListOrigin()
    {
        UIBatchPanel panel = ListPanel();
        if (panel == null)
            return;
        s_ListOrigin = panel.transform.localPosition;
        s_ListClip = panel.GetClipArea();
    }

    public static void RestoreListOrigin()
    {
        UIBatchPanel panel = ListPanel();
        if (panel == null)
            return;
        panel.transform.localPosition = s_ListOrigin;
        panel.SetClipArea(s_ListClip);
        UIScrollSpring spring = panel.GetComponent<UIScrollSpring>();
        if (spring != null)
            spring.enabled = false;
    }

    public void UpdateTabs()
    {
        for (int i = 0; i < tabs.Length && i < TabFilters.Length; i++)
        {
            UIAtlasWidget tab = tabs[i];
            if (tab == null)
                continue;
            bool selected = TabFilters[i] == filter;
            tab.SetDepth(selected ? SelectedDepth : NormalDepth);
            string sprite = selected ? selectedSprites[i] : normalSprites[i];
            tab.SetSpriteName(sprite);
            UISpriteSwapButton button = tab.GetComponent<UISpriteSwapButton>();
            if (button != null)
                button.normalSprite = sprite;
        }
    }

    public void RefreshList()
    {
        if (list != null)
            list.ClearItems();
        LumNetMsg82 quests = UserData.Code19Data;
        quest_info[] active = quests != null ? quests.BuildActiveList() : new quest_info[0];
        UpdateTabs();
        int total = 0, row = 0;
        foreach (quest_info quest in active)
        {
            total++;
            MasterTable322 master = quest.GetMaster();
            if (filter != 0 && GetCategory(master) != filter)
                continue;
            GameObject prefab = master != null && master.quest_type == 0 ? storyRowPrefab : rowPrefab;
            if (prefab == null || list == null)
                continue;
            GameObject copy = (GameObject)Instantiate(prefab);
            copy.name = RowNamePrefix + row++;
            QuestRow questRow = copy.GetComponent<QuestRow>();
            if (questRow != null)
                questRow.Setup(quest, this);
            list.AddItem(copy);
        }
        RestoreListOrigin();
        UICamera.inputEnabled = true;
        if (countLabel != null)
            countLabel.SetText(total.ToString());
    }

    // The rewards are booked before the server answers.
    public void ClaimReward(quest_info quest)
    {
        if (quest == null)
            return;
        if (UserData.Code19Data != null)
            UserData.Code19Data.Complete(quest.quest_id);
        RefreshList();
        ClaimQuestRewardRequest claim = (ClaimQuestRewardRequest)LumNetRequestTable.Create(ClaimCommand);
        claim.quest_id = quest.quest_id;
        claim.time = unchecked((uint)TimeUtil.GetServerNow());
        claim.Send(null, QueueOrder);
        MasterTable322 master = quest.GetMaster();
        if (master == null)
            return;
        if (master.column_5 > 0)
            UserStatus.AddCountB(master.column_5);
        if (master.column_6 > 0)
            UserStatus.AddCountA(master.column_6);
        if (master.column_7 > 0)
            UserStatus.AddExp(master.column_7);
    }

    void SetFilter(int value, string tabText)
    {
        if (InfoReporter.Instance != null && !TutorialController.IsRunning)
            InfoReporter.Instance.SendReport(ReportCategory, tabText);
        filter = value;
        LogUtil.Log("QuestScreen filter " + value);
        RefreshList();
    }

    public void OnTabFilter1() { SetFilter(1, "tab1"); }
    public void OnTabFilter2() { SetFilter(2, "tab2"); }
    public void OnTabFilter3() { SetFilter(3, "tab3"); }
    public void OnTabFilter0() { SetFilter(0, "tab0"); }

    public void OnCloseButton()
    {
        UICamera.inputEnabled = false;
        if (ScenarioPlayer.HasPendingScenario())
        {
            ScenarioPlayer.PlayPendingScenario(GameNames.Scenes.Town);
            return;
        }
        if (s_Close == null)
            s_Close = () => SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Town, null);
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeOut(0.5f, s_Close);
    }

    public void OnLevelUp()
    {
        UICamera.inputEnabled = false;
        StartCoroutine(LevelUpRoutine());
    }

    IEnumerator LevelUpRoutine()
    {
        if (closeCollider != null)
            closeCollider.enabled = false;
        if (list != null)
            foreach (Behaviour behaviour in list.GetComponentsInChildren<Behaviour>(true))
                behaviour.enabled = false;
        yield return new WaitForSeconds(0.5f);
        TimeReportRequest report = (TimeReportRequest)LumNetRequestTable.Create(TimeReportCommand);
        report.time = unchecked((uint)TimeUtil.GetServerNow());
        report.Send(null, QueueOrder);
        SceneNavigator.Instance.PushScene(LevelUpScene, null);
    }
}
