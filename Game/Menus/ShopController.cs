using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The shop: town objects bought by placing them, the exchange of the second currency for the
// first (command 20) and the offer-wall entry (command 130). It runs as an overlay of the town
// (the hub opens it) or as the root of the shop scene, which alone shows the coin category;
// category, offsets and selection are static, so a later shop starts where the last one was.
//
// NPC shop columns (tm_npc_shop_list_list): id, price_code (grouping code: its tens digit puts a
// row in category 0, a last digit 9 in the beginners' category 7), column_2 listed when not 0,
// column_3 price B, column_4 price A, column_5 sort key, column_6 badge, start and end of sale.
// Exchange columns: column_2 listed, column_3 cost B, column_7 amount A, column_9 sort key,
// column_10 badge.
public class ShopController : MonoBehaviour
{
    public const int CategoryGoods = 0;
    public const int CategoryCoins = 3;
    public const int CategoryExchange = 4;
    public const int CategoryBeginners = 7;
    public const int CategoryCount = 8;
    public const int BeginnerLevelLimit = 15;
    public const float PanelSpacing = 240f;
    public const int OfferEntryId = int.MaxValue;

    public const string ShopScene = GameNames.Scenes.Shop;
    public const string LoginBonusScene = GameNames.Scenes.LoginBonus;
    public const string IconAtlasName = GameNames.Objects.ShopIcons;
    public const string ListObjectName = GameNames.Objects.ShopList;
    public const string ListContentName = GameNames.Objects.ShopListContent;
    public const string HeaderHolderName = GameNames.Objects.ShopHeaderHolder;
    // Ids as the town writes them: icons, text keys and the notice page's requests.
    public const string IdFormat = TextFormat.ItemIdFormat;
    public const string DashText = "-";
    public const string OwnedSeparator = "/";
    public const string NoEntriesKey = "shop_no_entries";
    public const string DescriptionKeyPrefix = "item_description_";
    public const string ExchangeNameKeyPrefix = "shop_exchange_name_";
    public const string PlaceholderDescription = "-";
    public const string HoursUnitKey = "shop_unit_hours";
    public const string MinutesUnitKey = "shop_unit_minutes";
    public const string SecondsUnitKey = "shop_unit_seconds";
    public const string OfferDescriptionKeyA = "shop_offer_description_a";
    public const string OfferDescriptionKeyB = "shop_offer_description_b";

    // Header label children.
    public const string BuildTimeLabel = GameNames.Objects.ShopBuildTime;
    public const string ExpLabel = GameNames.Objects.ShopExp;
    public const string ValueOneLabel = GameNames.Objects.ShopValueOne;
    public const string CycleTimeLabel = GameNames.Objects.ShopCycleTime;
    public const string ValueTwoLabel = GameNames.Objects.ShopValueTwo;
    public const string NameLabel = GameNames.Objects.ShopName;
    public const string DescriptionLabel = GameNames.Objects.ShopDescription;
    public const string SecondDescriptionLabel = GameNames.Objects.ShopDescription2;
    public const string OwnedLabel = GameNames.Objects.ShopOwned;

    // The highlighted tabs in the order they are refreshed; each has its object, its label child
    // and its sprite pair.
    public static readonly int[] HighlightedTabs = { 1, 2, 0, 5, 6, 7 };
    public const string TabLabelName = GameNames.Objects.ShopTabLabel;
    public static string TabObjectName(int category) { return "ShopTab" + category.ToString(CultureInfo.InvariantCulture); }
    public static string TabSprite(int category, bool selected)
    {
        return "shop_tab" + category.ToString(CultureInfo.InvariantCulture) + (selected ? "_on" : "_off");
    }

    static readonly Color OverLimitColour = new Color(1f, 0f, 0f, 1f);
    static readonly Color OwnedColour = new Color(50f / 255f, 40f / 255f, 20f / 255f, 1f);
    const float FadeSeconds = 0.5f;

    public GameObject goodsRowPrefab;
    public GameObject exchangeRowPrefab;
    // Categories 0/1, 2, 3, 4, 5 and 6/7, in that order.
    public GameObject[] headerPrefabs = new GameObject[6];
    public GameObject coinRowPrefab;
    public GameObject sceneOnlyObject;
    public SysFontLabel countALabel;
    public SysFontLabel countBLabel;
    GameObject townCamera;
    bool tab7Shown;
    int focusItemId;
    public bool Ready;

    public static ShopController Instance;
    // The entry points taken, in order, as the hub records the screens it opens.
    public static readonly List<string> Opened = new List<string>();
    public static int CurrentCategory;
    public static int BuiltCategory = -1;
    public static float[] ScrollPositions = new float[CategoryCount];
    public static int SelectedId;
    public static GameObject[] Panels;
    public static GameObject Header;
    public static UIBatchPanel ListPanel;
    public static GameObject IconAtlas;

    static Action<RivizAdudiv.Object, bool> s_OnAtlasLoaded;

    public bool Tab7Shown { get { return tab7Shown; } }

    // --- rules of the lists ---

    static int KindByte(int id) { return id & 0xFF0000; }

    public static bool IsBeginnerRow(tm_npc_shop_list_list row) { return row.price_code % 10 == 9; }

    // Whether a listed row belongs to the category (a row may belong to several).
    public static bool BelongsTo(tm_npc_shop_list_list row, int category)
    {
        int tens = row.price_code / 10 % 10;
        switch (category)
        {
            case 0: return tens != 0;
            case 1: return KindByte(row.id) == 0x120000;
            case 2: return KindByte(row.id) == 0x100000 && tens == 0;
            case 5: return KindByte(row.id) == 0x130000;
            case 6: return KindByte(row.id) == 0x110000;
            case 7: return IsBeginnerRow(row);
            default: return false;
        }
    }

    // The rows of a goods category, sorted by their sort key.
    public static List<tm_npc_shop_list_list> GoodsCandidates(IList<tm_npc_shop_list_list> rows, int category, int level, uint now)
    {
        List<tm_npc_shop_list_list> found = new List<tm_npc_shop_list_list>();
        if (rows != null)
            foreach (tm_npc_shop_list_list row in rows)
                if (row != null && row.column_2 != 0 && row.IsOnSale(now) && (level < BeginnerLevelLimit || !IsBeginnerRow(row)) && BelongsTo(row, category))
                    found.Add(row);
        found.Sort((a, b) => a.column_5.CompareTo(b.column_5));
        return found;
    }

    public static List<tm_change_money_list_list> ExchangeCandidates(IList<tm_change_money_list_list> rows)
    {
        List<tm_change_money_list_list> found = new List<tm_change_money_list_list>();
        if (rows != null)
            foreach (tm_change_money_list_list row in rows)
                if (row != null && row.column_2 != 0)
                    found.Add(row);
        found.Sort((a, b) => a.column_9.CompareTo(b.column_9));
        return found;
    }

    // The category that shows a requested row: the whole quotient of the grouping code decides
    // first, although category 0 lists by the tens digit.
    public static int CategoryForRow(tm_npc_shop_list_list row, int level)
    {
        int f = row.price_code;
        if (f / 10 != 0)
            return 0;
        if (f % 10 == 9)
            return level < BeginnerLevelLimit ? CategoryBeginners : 0;
        switch (KindByte(row.id))
        {
            case 0x120000: return 1;
            case 0x100000: return 2;
            case 0x130000: return 5;
            case 0x110000: return 6;
            default: return 0;
        }
    }

    // The index of the x nearest 0; ties go to the later one; -1 for none.
    public static int CentreIndex(IList<float> xs)
    {
        int best = -1;
        float bestDistance = 0f;
        for (int i = 0; xs != null && i < xs.Count; i++)
        {
            float d = Math.Abs(xs[i]);
            if (best < 0 || d <= bestDistance)
            {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }

    public static float PanelScale(float worldX)
    {
        return Mathf.Clamp01((1280f - Math.Abs(worldX)) / 1280f);
    }

    public static int HeaderIndex(int category)
    {
        switch (category)
        {
            case 0: case 1: return 0;
            case 2: return 1;
            case 3: return 2;
            case 4: return 3;
            case 5: return 4;
            case 6: case 7: return 5;
            default: return -1;
        }
    }

    public static string IdText(int id) { return id.ToString(IdFormat, CultureInfo.InvariantCulture); }

    public static string FormatCount(int n)
    {
        return n == 0 ? DashText : n.ToString(CultureInfo.InvariantCulture);
    }

    public static string FormatDuration(int seconds)
    {
        if (seconds == 0)
            return DashText;
        int hours = seconds / 3600, minutes = seconds % 3600 / 60, rest = seconds % 60;
        string text = "";
        if (hours != 0)
            text += hours.ToString(CultureInfo.InvariantCulture) + TextFormat.Text(HoursUnitKey);
        if (minutes != 0)
            text += minutes.ToString(CultureInfo.InvariantCulture) + TextFormat.Text(MinutesUnitKey);
        if (rest != 0)
            text += rest.ToString(CultureInfo.InvariantCulture) + TextFormat.Text(SecondsUnitKey);
        return text;
    }

    public static string FormatOwnedOfMax(MapObjectInfo.Item item)
    {
        if (item == null || item.MaxOwned == 999)
            return "";
        int owned = Math.Min(MapObjectPutList.CountOwned(item.Id), item.MaxOwned);
        return owned.ToString(CultureInfo.InvariantCulture) + OwnedSeparator + item.MaxOwned.ToString(CultureInfo.InvariantCulture);
    }

    public static int Level()
    {
        return UserData.Code2Data != null ? UserData.Code2Data.level : 0;
    }

    static T Table<T>() where T : class, IMsgPack
    {
        MasterTableLoader data = AppRoot.Instance.MasterData;
        return data == null ? null : data.Get<T>();
    }

    static tm_npc_shop_list_list[] GoodsRows()
    {
        MasterTable313 table = Table<MasterTable313>();
        return table != null ? table.rows : null;
    }

    static bool InTownScene() { return Application.loadedLevelName == GameNames.Scenes.Town; }

    static void FadeOutThen(Action onDone)
    {
        ScreenFader.Instance.FadeOut(FadeSeconds, onDone);
    }

    // --- static entry points ---

    // The coin category needs the shop scene: from the town it is pushed after a fade.
    public static void OpenCoinCategory()
    {
        if (!TutorialController.AllowsTargetB(1))
            return;
        Opened.Add("CoinCategory");
        SoundPlayer.PlaySe(2);
        if (!InTownScene())
            return;
        UICamera.inputEnabled = false;
        FadeOutThen(() =>
        {
            if (Instance != null)
                Instance.Ready = false;
            CurrentCategory = CategoryCoins;
            SceneNavigator.Instance.PushScene(ShopScene, null);
        });
    }

    // In the town the open overlay rebuilds on its next frame; the shop scene goes back first.
    public static void OpenExchangeCategory()
    {
        if (!TutorialController.AllowsTargetB(1))
            return;
        Opened.Add("ExchangeCategory");
        SoundPlayer.PlaySe(2);
        CurrentCategory = CategoryExchange;
        if (!InTownScene() && Instance != null)
            Instance.ReloadViaTown();
    }

    public static GameObject FindPanelByItemId(int id)
    {
        if (Panels == null)
            return null;
        foreach (GameObject panel in Panels)
        {
            ShopListPanel goods = panel != null ? panel.GetComponent<ShopListPanel>() : null;
            if (goods != null && goods.id == id)
                return panel;
        }
        return null;
    }

    public static void LeaveCoinCategory()
    {
        if (BuiltCategory != CategoryCoins)
            return;
        BuiltCategory = -1;
        CurrentCategory = 0;
    }

    public static void SetCategory(int value)
    {
        CurrentCategory = BuiltCategory = value;
    }

    public static void ClearSelection() { SelectedId = 0; }

    public void FocusItem(int id) { focusItemId = id; askedFocusItemId = id; }
    // The item the last FocusItem asked for; the pending one is cleared once scrolled to.
    public int FocusItemId { get { return askedFocusItemId; } }
    int askedFocusItemId;

    // Where rows placed by name (the item's key) stand when the shop has no built panels.
    public Transform list;

    // The open shop's row of an item (the tutorial points at it): a built goods panel of that id,
    // else a row of that name under the list; null while closed or not listed.
    public static GameObject FindItemRow(int itemId)
    {
        if (Instance == null)
            return null;
        if (Panels != null)
        {
            foreach (GameObject panel in Panels)
            {
                ShopListPanel goods = panel != null ? panel.GetComponent<ShopListPanel>() : null;
                if (goods != null && goods.id == itemId)
                    return panel;
            }
        }
        return GameObjectUtil.FindItemRow(Instance.list, itemId);
    }

    public void RefreshBalances()
    {
        LumNetMsg73 wallet = UserData.Code1Data;
        if (countALabel != null)
            countALabel.SetText(wallet != null ? wallet.count_a.ToString(CultureInfo.InvariantCulture) : "0");
        if (countBLabel != null)
            countBLabel.SetText(wallet != null ? wallet.count_b.ToString(CultureInfo.InvariantCulture) : "0");
    }

    // --- lifecycle ---

    void Awake()
    {
        Ready = false;
        focusItemId = 0;
        Instance = this;
    }

    void Start()
    {
        TutorialController.currentScreen = 1;
        RefreshBalances();
        townCamera = GameObject.Find(GameNames.Objects.TownCamera);
        Transform tab7 = GameObjectUtil.FindDescendant(transform, TabObjectName(CategoryBeginners));
        tab7Shown = Level() < BeginnerLevelLimit;
        if (tab7 != null)
            tab7.gameObject.SetActive(tab7Shown);
        if (!tab7Shown && CurrentCategory == CategoryBeginners)
            CurrentCategory = 0;
        MenuManager hub = MenuManager.Instance;
        if (InTownScene() && hub != null && hub.ShopFromNotice)
            PickCategoryForRequestedItem();
        if (!InTownScene())
        {
            if (sceneOnlyObject != null)
                sceneOnlyObject.SetActive(false);
            BuildCurrentCategory();
            StartCoroutine(OpeningRoutine());
            ScreenFader.Instance.FadeIn(FadeSeconds, null);
            return;
        }
        UICamera.inputEnabled = false;
        BundleSetLoader loader = AppRoot.Instance.IconLoader;
        if (s_OnAtlasLoaded == null)
            s_OnAtlasLoaded = (asset, failed) => { if (Instance != null) Instance.OnAtlasLoaded(asset, failed); };
        if (loader != null)
            loader.LoadAsset(IconAtlasName + GameConfig.AssetSuffix, s_OnAtlasLoaded);
    }

    void OnAtlasLoaded(RivizAdudiv.Object asset, bool failed)
    {
        GameObject prefab = asset as GameObject;
        if (failed || prefab == null)
            return;
        IconAtlas = (GameObject)Instantiate(prefab);
        IconAtlas.transform.parent = transform;
        BuildCurrentCategory();
        StartCoroutine(OpeningRoutine());
    }

    IEnumerator OpeningRoutine()
    {
        yield return null;
        yield return null;
        if (focusItemId != 0)
        {
            ScrollToItem(focusItemId);
            focusItemId = 0;
        }
        SetTownCamera(false);
        UICamera.inputEnabled = true;
        Ready = true;
    }

    void SetTownCamera(bool on)
    {
        if (townCamera == null)
            return;
        Camera view = townCamera.GetComponent<Camera>();
        if (view != null)
            view.enabled = on;
        UICamera touches = townCamera.GetComponent<UICamera>();
        if (touches != null)
            touches.enabled = on;
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    public void PickCategoryForRequestedItem()
    {
        MenuManager hub = MenuManager.Instance;
        tm_npc_shop_list_list[] rows = GoodsRows();
        if (hub == null || rows == null)
            return;
        foreach (tm_npc_shop_list_list row in rows)
            if (row != null && IdText(row.id) == hub.RequestedShopItem)
            {
                CurrentCategory = CategoryForRow(row, Level());
                return;
            }
    }

    public void BuildCurrentCategory()
    {
        switch (CurrentCategory)
        {
            case CategoryCoins: BuildCoinList(); break;
            case CategoryExchange: BuildExchangeList(); break;
            default: BuildGoodsList(CurrentCategory); break;
        }
        RefreshTabs();
    }

    Transform ListObject() { return GameObjectUtil.FindDescendant(transform, ListObjectName); }
    Transform ListContent() { return GameObjectUtil.FindDescendant(transform, ListContentName); }

    void ClearPanels(int count)
    {
        if (Panels != null)
            foreach (GameObject panel in Panels)
                if (panel != null)
                    Destroy(panel);
        Panels = new GameObject[count];
    }

    // A row or header joins the shop's layer, which the camera drawing the shop sees and hits.
    static void Adopt(Transform parent, GameObject made)
    {
        made.transform.parent = parent;
        GameObjectUtil.SetLayerRecursive(made.transform, parent.gameObject.layer);
    }

    GameObject AddPanel(GameObject prefab, int index)
    {
        GameObject panel = (GameObject)Instantiate(prefab);
        Transform content = ListContent();
        if (content != null)
            Adopt(content, panel);
        panel.transform.localPosition = new Vector3(PanelSpacing * index, 0f, 0f);
        Panels[index] = panel;
        return panel;
    }

    public void BuildGoodsList(int category)
    {
        BuiltCategory = category;
        List<tm_npc_shop_list_list> rows = GoodsCandidates(GoodsRows(), category, Level(), MasterTablePeriod.Now());
        ClearPanels(rows.Count);
        MenuManager hub = MenuManager.Instance;
        for (int i = 0; i < rows.Count; i++)
        {
            GameObject panel = AddPanel(goodsRowPrefab, i);
            ShopListPanel goods = panel.GetComponent<ShopListPanel>();
            if (goods != null)
                goods.SetRow(rows[i]);
            if (hub != null && hub.ShopFromNotice && IdText(rows[i].id) == hub.RequestedShopItem)
            {
                ScrollPositions[BuiltCategory] = -panel.transform.localPosition.x;
                hub.ShopFromNotice = false;
            }
        }
        ResetListPosition();
        if (rows.Count == 0 && category == CategoryBeginners)
            ResourceDialogs.ShowMessageByKey(NoEntriesKey, SelectCategory0, false);
        ShowHeader(category);
        SelectedId = 0;
        MoveListToRemembered(category);
    }

    public void BuildExchangeList()
    {
        BuiltCategory = CategoryExchange;
        MasterTable266 table = Table<MasterTable266>();
        List<tm_change_money_list_list> rows = ExchangeCandidates(table != null ? table.rows : null);
        ClearPanels(rows.Count);
        for (int i = 0; i < rows.Count; i++)
        {
            ShopExchangePanel exchange = AddPanel(exchangeRowPrefab, i).GetComponent<ShopExchangePanel>();
            if (exchange != null)
                exchange.SetRow(rows[i]);
        }
        ResetListPosition();
        ShowHeader(CategoryExchange);
        SelectedId = 0;
        MoveListToRemembered(CategoryExchange);
    }

    public void BuildCoinList()
    {
        BuiltCategory = CategoryCoins;
        if (Header != null)
            Destroy(Header);
        Header = null;
        bool listed = OfferWallEntry.Listed();
        ClearPanels(listed ? 1 : 0);
        if (listed)
        {
            CoinPanel coin = AddPanel(coinRowPrefab, 0).GetComponent<CoinPanel>();
            if (coin != null)
                coin.SetupOfferEntry();
        }
        ResetListPosition();
        SelectedId = 0;
        ShowHeader(BuiltCategory);
        LoadingOverlay.Hide();
        UICamera.inputEnabled = true;
    }

    void MoveListToRemembered(int category)
    {
        Transform list = ListObject();
        ListPanel = list != null ? list.GetComponent<UIBatchPanel>() : null;
        MoveList(new Vector3(ScrollPositions[category], 0f, 0f));
    }

    void MoveList(Vector3 offset)
    {
        Transform list = ListObject();
        UIScrollPanel scroll = list != null ? list.GetComponent<UIScrollPanel>() : null;
        if (scroll == null || scroll.panel == null)
            return;
        scroll.MoveRelative(offset);
        if (scroll.onDragEnded != null)
            scroll.onDragEnded();
    }

    public void ResetListPosition()
    {
        Transform list = ListObject();
        if (list == null)
            return;
        list.localPosition = new Vector3(0f, 0f, -2f);
        UIBatchPanel clip = list.GetComponent<UIBatchPanel>();
        if (clip != null)
            clip.SetClipArea(new Vector4(0f, 0f, ScreenSetup.DesignSize.x, 0f));
    }

    public void ShowHeader(int category)
    {
        if (Header != null)
            Destroy(Header);
        Header = null;
        int index = HeaderIndex(category);
        if (index < 0 || headerPrefabs == null || index >= headerPrefabs.Length || headerPrefabs[index] == null)
            return;
        Header = (GameObject)Instantiate(headerPrefabs[index]);
        Transform holder = GameObjectUtil.FindDescendant(transform, HeaderHolderName);
        if (holder != null)
            Adopt(holder, Header);
        Header.transform.localPosition = Vector3.zero;
    }

    public void RefreshTabs()
    {
        foreach (int category in HighlightedTabs)
        {
            if (category == CategoryBeginners && !tab7Shown)
                continue;
            Transform tab = GameObjectUtil.FindDescendant(transform, TabObjectName(category));
            if (tab == null)
                continue;
            string sprite = TabSprite(category, CurrentCategory == category);
            UISpriteSwapButton button = tab.GetComponent<UISpriteSwapButton>();
            if (button != null)
                button.normalSprite = sprite;
            Transform labelChild = tab.Find(TabLabelName);
            UIAtlasWidget label = labelChild != null ? labelChild.GetComponent<UIAtlasWidget>() : null;
            if (label != null)
            {
                label.SetSpriteName(sprite);
                label.SnapToPixels();
            }
        }
    }

    void Update()
    {
        if (!Ready)
            return;
        if (BuiltCategory != CurrentCategory)
            BuildCurrentCategory();
        GameObject centre = CentrePanel();
        if (centre != null)
        {
            int id = PanelId(centre);
            if (id != SelectedId)
            {
                if (SelectedId != 0)
                    SoundPlayer.PlaySe(2);
                SelectedId = id;
                ShowDetails(centre, id);
            }
        }
        if (ListPanel != null && BuiltCategory >= 0 && BuiltCategory < CategoryCount)
            ScrollPositions[BuiltCategory] = -ListPanel.GetClipArea().x;
    }

    // Across the shop's own view: the town's interface has its origin at the screen's corner,
    // so the overlay's centre is not the world's.
    public static float ViewX(Transform t)
    {
        return Instance != null ? Instance.transform.InverseTransformPoint(t.position).x : t.position.x;
    }

    public static GameObject CentrePanel()
    {
        if (Panels == null || Panels.Length == 0)
            return null;
        List<float> xs = new List<float>();
        foreach (GameObject panel in Panels)
            xs.Add(panel != null ? ViewX(panel.transform) : float.PositiveInfinity);
        int index = CentreIndex(xs);
        return index >= 0 ? Panels[index] : null;
    }

    static int PanelId(GameObject panel)
    {
        if (BuiltCategory == CategoryExchange)
        {
            ShopExchangePanel exchange = panel.GetComponent<ShopExchangePanel>();
            return exchange != null ? exchange.id : 0;
        }
        if (BuiltCategory == CategoryCoins)
        {
            CoinPanel coin = panel.GetComponent<CoinPanel>();
            return coin != null ? coin.Amount : 0;
        }
        ShopListPanel goods = panel.GetComponent<ShopListPanel>();
        return goods != null ? goods.id : 0;
    }

    static void SetHeaderText(string child, string text)
    {
        if (Header == null)
            return;
        Transform t = GameObjectUtil.FindDescendant(Header.transform, child);
        SysFontLabel label = t != null ? t.GetComponent<SysFontLabel>() : null;
        if (label != null)
            label.SetText(text);
    }

    void ShowDetails(GameObject centre, int id)
    {
        if (BuiltCategory == CategoryExchange)
            SetHeaderText(NameLabel, TextFormat.Text(ExchangeNameKeyPrefix + IdText(id)));
        else if (BuiltCategory == CategoryCoins)
        {
            CoinPanel coin = centre.GetComponent<CoinPanel>();
            SetHeaderText(NameLabel, coin != null ? coin.GetName() : "");
            SetHeaderText(DescriptionLabel, TextFormat.Text(OfferDescriptionKeyA));
            SetHeaderText(SecondDescriptionLabel, TextFormat.Text(OfferDescriptionKeyB));
        }
        else
            ShowItemDetails(id, centre.GetComponent<ShopListPanel>());
    }

    public static void ShowItemDetails(int id, ShopListPanel centre)
    {
        MapObjectInfo.Item item = MapObjectInfo.FindItem(id);
        if (item == null)
            return;
        SetHeaderText(BuildTimeLabel, FormatDuration(item.BuildSeconds));
        SetHeaderText(ExpLabel, FormatCount(item.ExpValue));
        SetHeaderText(ValueOneLabel, FormatCount(item.ValueOne));
        SetHeaderText(CycleTimeLabel, FormatDuration(item.CycleSeconds));
        SetHeaderText(ValueTwoLabel, FormatCount(item.ValueTwo));
        SetHeaderText(NameLabel, TextFormat.ItemName(unchecked((uint)id)));
        string description = TextFormat.Text(DescriptionKeyPrefix + IdText(id));
        SetHeaderText(DescriptionLabel, description == PlaceholderDescription ? "" : description);
        Transform owned = Header != null ? GameObjectUtil.FindDescendant(Header.transform, OwnedLabel) : null;
        SysFontLabel label = owned != null ? owned.GetComponent<SysFontLabel>() : null;
        if (label == null)
            return;
        label.SetText(FormatOwnedOfMax(item));
        label.SetColor(centre != null && (centre.flags & ShopListPanel.AtLimit) != 0 ? OverLimitColour : OwnedColour);
    }

    public void ScrollToItem(int id)
    {
        GameObject panel = FindPanelByItemId(id);
        if (panel == null)
            return;
        Transform list = ListObject();
        ListPanel = list != null ? list.GetComponent<UIBatchPanel>() : null;
        MoveList(new Vector3(-panel.transform.localPosition.x, 0f, 0f));
    }

    // --- buttons ---

    void SelectGoods(int category)
    {
        if (!TutorialController.AllowsTargetB(1))
            return;
        SoundPlayer.PlaySe(2);
        CurrentCategory = category;
        if (!InTownScene())
            ReloadViaTown();
    }

    public void SelectCategory0() { SelectGoods(0); }
    public void SelectCategory1() { SelectGoods(1); }
    public void SelectCategory2() { SelectGoods(2); }
    public void SelectCategory5() { SelectGoods(5); }
    public void SelectCategory6() { SelectGoods(6); }
    public void SelectCategory7() { SelectGoods(7); }
    public void SelectExchangeCategory() { OpenExchangeCategory(); }
    public void SelectCoinCategory() { OpenCoinCategory(); }

    public void CloseButton()
    {
        if (!TutorialController.AllowsTargetB(1))
            return;
        if (!InTownScene())
        {
            UICamera.inputEnabled = false;
            FadeOutThen(() =>
            {
                Ready = false;
                LeaveCoinCategory();
                SceneNavigator.Instance.Back(null);
            });
            return;
        }
        SoundPlayer.PlaySe(1);
        MenuManager.UpdateMenuStateIfPresent();
        Close();
    }

    public void TitleButton()
    {
        if (!TutorialController.AllowsTargetB(1))
            return;
        SoundPlayer.PlaySe(0);
        UICamera.inputEnabled = false;
        SaveDataStore.Save();
        LumRequestManager queue = LumRequestManager.Instance;
        if (queue != null)
        {
            queue.RestartQueue();
            queue.SaveQueue();
            queue.ClearPending();
            queue.SaveEnabled = false;
        }
        FadeOutThen(() =>
        {
            Ready = false;
            LeaveCoinCategory();
            SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Entry, null);
        });
    }

    public void SidePanelButton()
    {
        if (TutorialController.IsRunning || MenuManager.Instance == null)
            return;
        SoundPlayer.PlaySe(0);
        MenuManager.Instance.OpenSidePanel();
        Close();
    }

    public void LoginBonusButton()
    {
        if (TutorialController.IsRunning)
            return;
        SoundPlayer.PlaySe(0);
        UICamera.inputEnabled = false;
        FadeOutThen(() => SceneNavigator.Instance.PushScene(LoginBonusScene, null));
    }

    // The town reopens the overlay at the current category.
    public void ReloadViaTown()
    {
        UICamera.inputEnabled = false;
        Ready = false;
        FadeOutThen(() =>
        {
            Dictionary<string, object> argument = new Dictionary<string, object>();
            argument[MenuManager.NavigatorKey] = (int)MenuManager.ScreenKind.Shop;
            SceneNavigator.Instance.Back(argument);
        });
    }

    public void Close()
    {
        StopAllCoroutines();
        LeaveCoinCategory();
        SetTownCamera(true);
        if (TownTapHandler.Instance != null)
            TownTapHandler.Instance.Active = true;
        Destroy(gameObject);
    }
}
