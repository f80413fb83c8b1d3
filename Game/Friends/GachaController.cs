using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The gacha scene: the strip of open machines, the selected machine's details, the balance check,
// the draw (command 97 for second-currency machines, 96 for first-currency ones), the local grant,
// the draw animation and one reward panel per kind received.
public class GachaController : MonoBehaviour
{
    public const string BoxNamePrefix = "GachaBox";
    public const string BoxNameFormat = "D2";
    public const string NameKeyPrefix = "gacha_name_";
    public const string DescriptionKeyPrefix = "gacha_description_";
    public const string ClosedKey = "gacha_closed";
    public const string ShortBKey = "gacha_short_count_b";
    public const string ShortAKey = "gacha_short_count_a";
    public const string DrawConfirmKey = "gacha_draw_confirm";
    public const string ShopBKey = "gacha_shop_count_b";
    public const string ShopAKey = "gacha_shop_count_a";
    public const string ItemIconAtlasName = "ItemIconAtlas";
    public const string BannerAtlasName = "GachaBannerAtlas";
    public const string MachineAtlasChild = "MachineAtlas";
    public const string LogoAtlasChild = "LogoAtlas";
    public const string ItemIconSuffix = "_icon";
    public const string NormalClip = "draw";
    public const string RareClip = "draw_rare";
    public const int RareRarity = 5;
    const int QueueOrder = 1000;
    const int CountedDrawCommand = 97;
    const int DrawCommand = 96;
    const int TimeReportCommand = 26;

    // Reward kinds of the panels.
    public const int KindCountB = 1;
    public const int KindCountA = 2;
    public const int KindExp = 3;
    public const int KindCountC = 4;
    public const int KindItem = 5;

    public GameObject boxPrefab;
    public GameObject grid;
    public GameObject scrollView;
    public GameObject rewardPanelPrefab;
    public GameObject rareRewardPanelPrefab;
    public GameObject lineupPopupPrefab;
    public SysFontLabel priceLabel;
    public SysFontLabel balanceLabel;
    public SysFontLabel nameLabel;
    public SysFontLabel descriptionLabel;
    public Behaviour leftArrow;
    public Behaviour rightArrow;
    public GameObject[] detailObjects;
    public GameObject[] promptObjects;
    public UIAtlasWidget currencyIconA;
    public UIAtlasWidget currencyIconB;
    public GameObject mainPanel;
    public Animation drawAnimation;
    public Animation idleAnimationA;
    public Animation idleAnimationB;
    public Behaviour controls;
    public UIAtlasWidget[] machineWidgets = new UIAtlasWidget[4];
    public UIAtlasWidget machineLogo;
    public UIAtlasWidget resultIcon;
    public Behaviour selectionHint;
    public AudioClip jingleClip;
    public ParticleSystem[] normalParticles;
    public ParticleSystem[] rareParticles;

    public GachaListBox selectedBox;
    public UIBatchPanel clipPanel;
    public UIScrollPanel scrollPanel;
    public LumNetMsg46 drawResult;
    public GameObject machineAssets;
    public UISpriteAtlas resultIconAtlas;
    UISpriteAtlas itemIconAtlas;
    UISpriteAtlas bannerAtlas;
    public bool machineAssetsLoading;
    public Bounds contentBounds;
    public bool destroyed;
    public bool bannerAtlasLoaded;
    public bool levelUpPending;
    public bool listReady;
    AudioSource jingleSource;

    // The machine to select when the screen starts (0 = none); kept across the level-up scene.
    public static int preselectedGachaId;

    public UISpriteAtlas ItemIconAtlas { get { return itemIconAtlas; } set { itemIconAtlas = value; } }
    public UISpriteAtlas BannerAtlas { get { return bannerAtlas; } set { bannerAtlas = value; } }

    static T Table<T>() where T : class
    {
        MasterTableLoader data = AppRoot.Instance.MasterData;
        return data == null ? null : data.Get<T>();
    }

    public static string MachineName(int id)
    {
        return TextFormat.Text(NameKeyPrefix + GachaListBox.IdText(id));
    }

    public static tm_gacha_item_list_list FindPrize(int gachaId, short prize)
    {
        MasterTable281 prizes = Table<MasterTable281>();
        return prizes == null ? null : prizes.Find(gachaId, prize);
    }

    public static bool IsRare(int gachaId, short prize)
    {
        tm_gacha_item_list_list row = FindPrize(gachaId, prize);
        return row != null && row.column_3 > RareRarity - 1;
    }

    // The balance a draw on the machine is paid from; 64-bit, so that a negative cost always passes.
    public static long Balance(tm_gacha_list_list row)
    {
        LumNetMsg73 user = UserData.Code1Data;
        if (user == null)
            return 0;
        return GachaListBox.IsSecondCurrency(row) ? (long)user.count_b : (long)user.count_a;
    }

    public static bool CanAfford(tm_gacha_list_list row)
    {
        long cost = GachaListBox.CostOf(row, true);
        return GachaListBox.IsSecondCurrency(row) ? UserStatus.CanPayB(cost) : UserStatus.CanPayA(cost);
    }

    public static int ShopKind(tm_gacha_list_list row)
    {
        return (int)(row == null || GachaListBox.IsSecondCurrency(row) ? MenuManager.ScreenKind.ShopCoins : MenuManager.ScreenKind.ShopExchange);
    }

    // The draw command of the machine: 97 with the first-draw flag for second-currency machines, else 96.
    static void AddToPlacementCount(int key, int count)
    {
        PlacementCounter.Entry entry = PlacementCounter.Find(key);
        if (entry == null)
        {
            PlacementCounter.Increment(key);
            entry = PlacementCounter.Find(key);
            count--;
        }
        entry.Count = UserStatus.AddClamped(entry.Count, count, int.MaxValue);
    }

    public static LumNetRequest DrawRequest(tm_gacha_list_list row)
    {
        uint id = unchecked((uint)row.id);
        if (GachaListBox.IsSecondCurrency(row))
        {
            DrawCountedGachaRequest counted = (DrawCountedGachaRequest)LumNetRequestTable.Create(CountedDrawCommand);
            counted.gacha_id = id;
            counted.first_draw = GachaListBox.HasPlayed(row) ? 0u : 1u;
            return counted;
        }
        DrawGachaRequest draw = (DrawGachaRequest)LumNetRequestTable.Create(DrawCommand);
        draw.gacha_id = id;
        return draw;
    }

    // Books the prize, pays the draw and records the play; the cost is read before the play record
    // exists, so the first-draw price applies to the first draw only.
    public static void ApplyReward(tm_gacha_list_list row, LumNetMsg46 result)
    {
        // A count of 0 or less grants no item; a count is one clamped addition, however large.
        if (result.draw_value_7 > 0 && result.draw_value_8 > 0)
        {
            MapObjectInfo.Item item = MapObjectInfo.FindItem(result.draw_value_7);
            if (item != null)
                UserStatus.AddExp((long)item.ExpValue * result.draw_value_8);
            AddToPlacementCount(result.draw_value_7, result.draw_value_8);
        }
        if (result.draw_value_5 > 0)
            UserStatus.AddExp(result.draw_value_5);
        if (result.draw_value_4 > 0)
            UserStatus.AddCountA(result.draw_value_4);
        if (result.draw_value_3 > 0)
            UserStatus.AddCountB(result.draw_value_3);
        if (result.draw_value_6 > 0)
            UserStatus.AddCountC(result.draw_value_6);
        // Only a positive price is charged.
        if (GachaListBox.IsSecondCurrency(row))
            UserStatus.ChargeB(GachaListBox.CostOf(row, true));
        else
            UserStatus.ChargeA(row.column_4);
        if (UserData.Code28Data == null)
            UserData.Code28Data = new LumNetMsg42();
        UserData.Code28Data.AddCount(unchecked((uint)row.id));
    }

    // The kinds of the reward panels in the order they appear.
    public static List<int> PanelKinds(LumNetMsg46 result)
    {
        List<int> kinds = new List<int>();
        if (result.draw_value_6 > 0)
            kinds.Add(KindCountC);
        if (result.draw_value_3 > 0)
            kinds.Add(KindCountB);
        if (result.draw_value_4 > 0)
            kinds.Add(KindCountA);
        if (result.draw_value_5 > 0)
            kinds.Add(KindExp);
        if (result.draw_value_7 > 0)
            kinds.Add(KindItem);
        return kinds;
    }

    public static string KindIcon(int kind)
    {
        switch (kind)
        {
            case KindCountB: return GachaListBox.CountBIcon;
            case KindCountA: return GachaListBox.CountAIcon;
            case KindExp: return GachaListBox.ExpIcon;
            case KindCountC: return GachaListBox.CountCIcon;
            default: return null;
        }
    }

    // The currency sprite of the result's first present kind: experience, first, second, third.
    public static string ResultCurrencyIcon(LumNetMsg46 result)
    {
        if (result.draw_value_5 > 0)
            return GachaListBox.ExpIcon;
        if (result.draw_value_4 > 0)
            return GachaListBox.CountAIcon;
        if (result.draw_value_3 > 0)
            return GachaListBox.CountBIcon;
        if (result.draw_value_6 > 0)
            return GachaListBox.CountCIcon;
        return null;
    }

    public static string ItemIconName(int itemId)
    {
        return itemId.ToString(TextFormat.ItemIdFormat, CultureInfo.InvariantCulture) + ItemIconSuffix;
    }

    // An entry of a scrolling grid: named, on the grid's plane, without a clip panel of its own.
    public static GameObject AddToGrid(GameObject prefab, string name, Transform grid)
    {
        GameObject copy = (GameObject)Instantiate(prefab);
        copy.name = name;
        copy.transform.parent = grid;
        Vector3 p = copy.transform.localPosition;
        copy.transform.localPosition = new Vector3(p.x, p.y, 0f);
        UIBatchPanel extra = copy.GetComponent<UIBatchPanel>();
        if (extra != null)
            Destroy(extra);
        return copy;
    }

    tm_gacha_list_list SelectedRow { get { return selectedBox != null ? selectedBox.Row : null; } }

    void Awake()
    {
        destroyed = machineAssetsLoading = levelUpPending = listReady = false;
        UICamera.inputEnabled = false;
        UserData.CountAChanged += RefreshFirstBalance;
        UserData.CountBChanged += RefreshSecondBalance;
        UserData.LevelUp += OnLevelUp;
        AppRoot root = AppRoot.Instance;
        if (root.IconLoader != null)
            root.IconLoader.LoadAsset(ItemIconAtlasName + GameConfig.AssetSuffix, OnItemIconAtlasLoaded);
        if (root.LoaderB != null)
            root.LoaderB.LoadAsset(BannerAtlasName + GameConfig.AssetSuffix, OnBannerAtlasLoaded);
    }

    void Start()
    {
        resultIconAtlas = resultIcon != null ? resultIcon.GetAtlas() : null;
        selectedBox = null;
        if (scrollView != null)
        {
            clipPanel = scrollView.GetComponent<UIBatchPanel>();
            scrollPanel = scrollView.GetComponent<UIScrollPanel>();
        }
        GachaListBox remembered = null;
        MasterTable283 machines = Table<MasterTable283>();
        UIGridLayout layout = grid != null ? grid.GetComponent<UIGridLayout>() : null;
        if (machines != null && layout != null && boxPrefab != null)
        {
            List<tm_gacha_list_list> rows = machines.GetOpenSorted();
            uint[] ids = new uint[rows.Count];
            for (int i = 0; i < rows.Count; i++)
            {
                GameObject copy = AddToGrid(boxPrefab, BoxNamePrefix + i.ToString(BoxNameFormat, CultureInfo.InvariantCulture), grid.transform);
                GachaListBox box = copy.GetComponent<GachaListBox>();
                if (box != null)
                    box.Setup(rows[i], SelectBox, this);
                ids[i] = unchecked((uint)rows[i].id);
                if (preselectedGachaId != 0 && preselectedGachaId == rows[i].id)
                    remembered = box;
            }
            if (SaveDataStore.Data != null)
                SaveDataStore.Data.IdSet.AddAll(ids);
            layout.Arrange();
            if (rows.Count < 5 && scrollPanel != null)
                scrollPanel.axisScale = new Vector3(0f, scrollPanel.axisScale.y, scrollPanel.axisScale.z);
        }
        RefreshSecondBalance();
        RefreshFirstBalance();
        SetBehaviourEnabled(leftArrow, false);
        SetBehaviourEnabled(rightArrow, false);
        if (remembered != null)
            SelectBox(remembered);
        else
        {
            SetBehaviourEnabled(selectionHint, false);
            SetObjectsActive(detailObjects, false);
        }
        StartCoroutine(BuildBounds());
        StartCoroutine(WaitForData());
    }

    IEnumerator BuildBounds()
    {
        yield return new WaitForSeconds(0.4f);
        if (scrollPanel != null)
            contentBounds = scrollPanel.GetBounds();
        listReady = true;
    }

    IEnumerator WaitForData()
    {
        AppRoot root = AppRoot.Instance;
        if (root.IconLoader != null)
            yield return StartCoroutine(root.IconLoader.UnloadExcept(new List<string> { ItemIconAtlasName + GameConfig.AssetSuffix }));
        GC.Collect();
        // Awake turned input off; the screen takes taps once it is faded in.
        ScreenFader.Instance.FadeIn(0.5f, InputOn);
    }

    void Update()
    {
        bool scrolls = listReady && clipPanel != null && scrollPanel != null && scrollPanel.axisScale.x > 0f;
        if (!scrolls)
        {
            SetBehaviourEnabled(leftArrow, false);
            SetBehaviourEnabled(rightArrow, false);
            return;
        }
        Vector4 clip = clipPanel.GetClipArea();
        SetBehaviourEnabled(leftArrow, contentBounds.min.x < clip.x - clip.z / 2f);
        SetBehaviourEnabled(rightArrow, clip.x + clip.z / 2f < contentBounds.max.x);
    }

    void OnDestroy()
    {
        destroyed = true;
        if (machineAssets != null)
            Destroy(machineAssets);
        DestroyBannerAtlas();
        itemIconAtlas = null;
        UserData.CountAChanged -= RefreshFirstBalance;
        UserData.CountBChanged -= RefreshSecondBalance;
        UserData.LevelUp -= OnLevelUp;
    }

    void OnItemIconAtlasLoaded(RivizAdudiv.Object asset, bool error)
    {
        GameObject prefab = asset as GameObject;
        if (destroyed || error || prefab == null)
            return;
        GameObject copy = (GameObject)Instantiate(prefab);
        itemIconAtlas = copy.GetComponent<UISpriteAtlas>();
    }

    void OnBannerAtlasLoaded(RivizAdudiv.Object asset, bool error)
    {
        GameObject prefab = asset as GameObject;
        if (error || prefab == null)
            return;
        bannerAtlasLoaded = true;
        GameObject copy = (GameObject)Instantiate(prefab);
        bannerAtlas = copy.GetComponent<UISpriteAtlas>();
        if (destroyed)
        {
            DestroyBannerAtlas();
            if (copy != null)
                Destroy(copy);
        }
    }

    void DestroyBannerAtlas()
    {
        if (!bannerAtlasLoaded)
            return;
        if (bannerAtlas != null)
            Destroy(bannerAtlas.gameObject);
        bannerAtlas = null;
        bannerAtlasLoaded = false;
    }

    void RefreshFirstBalance()
    {
        tm_gacha_list_list row = SelectedRow;
        if (row != null && !GachaListBox.IsSecondCurrency(row) && balanceLabel != null && UserData.Code1Data != null)
            balanceLabel.SetText(UserData.Code1Data.count_a.ToString(CultureInfo.InvariantCulture));
    }

    void RefreshSecondBalance()
    {
        tm_gacha_list_list row = SelectedRow;
        if ((row == null || GachaListBox.IsSecondCurrency(row)) && balanceLabel != null && UserData.Code1Data != null)
            balanceLabel.SetText(UserData.Code1Data.count_b.ToString(CultureInfo.InvariantCulture));
    }

    void OnLevelUp()
    {
        levelUpPending = true;
        TimeReportRequest report = (TimeReportRequest)LumNetRequestTable.Create(TimeReportCommand);
        report.time = unchecked((uint)TimeUtil.GetServerNow());
        report.Send(null, QueueOrder);
    }

    static void SetBehaviourEnabled(Behaviour behaviour, bool enabled)
    {
        if (behaviour != null)
            behaviour.enabled = enabled;
    }

    static void SetObjectsActive(GameObject[] objects, bool active)
    {
        if (objects == null)
            return;
        foreach (GameObject o in objects)
            if (o != null && o.activeInHierarchy != active)
                o.SetActive(active);
    }

    public void SelectBox(GachaListBox box)
    {
        if (box == null || (selectedBox != null && selectedBox.Row != null && box.Row != null && selectedBox.Row.id == box.Row.id))
            return;
        selectedBox = box;
        tm_gacha_list_list row = box.Row;
        if (row == null)
            return;
        if (priceLabel != null)
            priceLabel.SetText(GachaListBox.PriceText(row));
        if (nameLabel != null)
            nameLabel.SetText(MachineName(row.id));
        if (descriptionLabel != null)
            descriptionLabel.SetText(TextFormat.Of(DescriptionKeyPrefix + GachaListBox.IdText(row.id), row.GetDaysLeft()));
        foreach (UIAtlasWidget icon in new[] { currencyIconA, currencyIconB })
            if (icon != null)
            {
                icon.SetSpriteName(GachaListBox.CurrencyIcon(row));
                icon.SnapToPixels();
            }
        SetBehaviourEnabled(selectionHint, false);
        RefreshSecondBalance();
        RefreshFirstBalance();
        SetObjectsActive(detailObjects, true);
        SetObjectsActive(promptObjects, false);
        StartCoroutine("SelectMachineAssets", row.id);
        if (idleAnimationA != null && !idleAnimationA.isPlaying)
            idleAnimationA.Play();
    }

    IEnumerator SelectMachineAssets(int id)
    {
        while (machineAssetsLoading)
            yield return null;
        if (SelectedRow == null || SelectedRow.id != id)
            yield break;
        AppRoot root = AppRoot.Instance;
        if (root.LoaderB == null)
            yield break;
        machineAssetsLoading = true;
        root.LoaderB.LoadAsset(GachaListBox.IdText(id) + GameConfig.AssetSuffix, (asset, error) =>
        {
            machineAssetsLoading = false;
            GameObject prefab = asset as GameObject;
            if (destroyed || error || prefab == null)
                return;
            GameObject copy = (GameObject)Instantiate(prefab);
            copy.name = GachaListBox.IdText(id);
            UISpriteAtlas machine = ChildAtlas(copy, MachineAtlasChild);
            UISpriteAtlas logo = ChildAtlas(copy, LogoAtlasChild);
            if (machine != null && machineWidgets != null)
                foreach (UIAtlasWidget widget in machineWidgets)
                    if (widget != null)
                        widget.SetAtlas(machine);
            if (logo != null && machineLogo != null)
                machineLogo.SetAtlas(logo);
            if (machineAssets != null)
                Destroy(machineAssets);
            machineAssets = copy;
        });
    }

    static UISpriteAtlas ChildAtlas(GameObject root, string name)
    {
        Transform child = root.transform.Find(name);
        UISpriteAtlas atlas = child != null ? child.GetComponent<UISpriteAtlas>() : null;
        if (atlas == null)
            LogUtil.Log("GachaController machine asset " + root.name + " has no " + name);
        return atlas;
    }

    public void OnBack()
    {
        preselectedGachaId = 0;
        UICamera.inputEnabled = false;
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeOut(0.5f, () => StartCoroutine(WaitAndGoBack()));
        else
            StartCoroutine(WaitAndGoBack());
    }

    IEnumerator WaitAndGoBack()
    {
        while (machineAssetsLoading)
            yield return null;
        SceneNavigator.Instance.Back(null);
    }

    static Dictionary<string, object> ShopArgument(int kind)
    {
        return new Dictionary<string, object> { { MenuManager.NavigatorKey, kind } };
    }

    void GoToShop(int kind)
    {
        preselectedGachaId = 0;
        Action back = () => SceneNavigator.Instance.Back(ShopArgument(kind));
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeOut(0.5f, back);
        else
            back();
    }

    static void InputOn()
    {
        UICamera.inputEnabled = true;
    }

    public void OnDraw()
    {
        tm_gacha_list_list row = SelectedRow;
        if (row == null)
            return;
        // A machine that closed meanwhile only shows the message; nothing is sent for it.
        if (!row.IsOpen())
        {
            UICamera.inputEnabled = false;
            ResourceDialogs.ShowMessageByKey(ClosedKey, InputOn, false);
            return;
        }
        if (!CanAfford(row))
        {
            UICamera.inputEnabled = false;
            SoundPlayer.PlaySe(1);
            int kind = ShopKind(row);
            ResourceDialogs.ShowConfirmByKey(GachaListBox.IsSecondCurrency(row) ? ShortBKey : ShortAKey, () => GoToShop(kind), InputOn, false);
            return;
        }
        UICamera.inputEnabled = false;
        GachaListBox box = selectedBox;
        ResourceDialogs.ShowConfirmByKey(DrawConfirmKey, () => StartCoroutine(DrawSequence(box)), InputOn, false);
    }

    public void OnShop()
    {
        tm_gacha_list_list row = SelectedRow;
        int kind = ShopKind(row);
        UICamera.inputEnabled = false;
        ResourceDialogs.ShowConfirmByKey(kind == (int)MenuManager.ScreenKind.ShopCoins ? ShopBKey : ShopAKey, () => GoToShop(kind), InputOn, false);
    }

    public void OnLineup()
    {
        if (lineupPopupPrefab == null || SelectedRow == null)
        {
            LogUtil.Log("GachaController lineup without " + (lineupPopupPrefab == null ? "prefab" : "selection"));
            return;
        }
        if (mainPanel != null)
            mainPanel.SetActive(false);
        SetBehaviourEnabled(controls, false);
        GameObject copy = (GameObject)Instantiate(lineupPopupPrefab);
        copy.transform.parent = transform;
        GachaLineupPopup popup = copy.GetComponent<GachaLineupPopup>();
        if (popup != null)
            popup.Setup(SelectedRow.id, this, () =>
            {
                if (mainPanel != null)
                    mainPanel.SetActive(true);
                SetBehaviourEnabled(controls, true);
            });
    }

    public IEnumerator RequestDraw(GachaListBox box)
    {
        LumNetRequest request = DrawRequest(box.Row);
        bool done = false, failed = false;
        LumNetResponse reply = null;
        request.Send((f, r) =>
        {
            done = true;
            failed = f;
            reply = r;
        }, QueueOrder);
        while (!done)
            yield return null;
        if (failed)
            yield break;
        IMsgPack record = null;
        if (reply != null && reply.GetObjects() != null)
            reply.GetObjects().TryGetValue(ServerClassCode.GachaResult, out record);
        if (record == null)
        {
            LumNetDataStore.Instance.latest.TryGetValue(ServerClassCode.GachaResult, out record);
            LumNetDataStore.Instance.latest.Remove(ServerClassCode.GachaResult);
        }
        drawResult = record as LumNetMsg46;
    }

    public IEnumerator DrawSequence(GachaListBox box)
    {
        drawResult = null;
        levelUpPending = false;
        yield return StartCoroutine(RequestDraw(box));
        // A failed draw and a reply without a result both leave the screen idle.
        if (drawResult == null || box == null || box.Row == null)
        {
            UICamera.inputEnabled = true;
            yield break;
        }
        LumNetMsg46 result = drawResult;
        ApplyReward(box.Row, result);
        if (idleAnimationA != null)
            idleAnimationA.Stop();
        if (idleAnimationB != null)
            idleAnimationB.Stop();
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.ClearChildren();
        if (result.draw_value_7 > 0)
            StartCoroutine(ShowItemIcon(result.draw_value_7));
        else if (resultIcon != null)
        {
            resultIcon.SetAtlas(resultIconAtlas);
            resultIcon.SetSpriteName(ResultCurrencyIcon(result));
            resultIcon.SnapToPixels();
        }
        bool rare = IsRare(unchecked((int)result.draw_value_1), result.draw_value_2);
        if (drawAnimation != null)
        {
            foreach (AnimationState state in drawAnimation)
            {
                state.time = 0f;
                state.speed = 1f;
            }
            drawAnimation.Play(rare ? RareClip : NormalClip);
        }
        foreach (ParticleSystem system in (rare ? rareParticles : normalParticles) ?? new ParticleSystem[0])
            if (system != null)
                system.Play();
        while (drawAnimation != null && drawAnimation.isPlaying)
            yield return null;
        ShowResult(result);
    }

    IEnumerator ShowItemIcon(int itemId)
    {
        while (itemIconAtlas == null && !destroyed)
            yield return null;
        if (destroyed || resultIcon == null)
            yield break;
        resultIcon.SetAtlas(itemIconAtlas);
        resultIcon.SetSpriteName(ItemIconName(itemId));
        resultIcon.SnapToPixels();
        GameObjectUtil.DoubleScaleXY(resultIcon.transform);
    }

    public void ShowResult(LumNetMsg46 result)
    {
        jingleSource = jingleClip != null ? UISound.Play(jingleClip, 1f, 1f) : null;
        GameObject prefab = IsRare(unchecked((int)result.draw_value_1), result.draw_value_2) ? rareRewardPanelPrefab : rewardPanelPrefab;
        List<int> kinds = PanelKinds(result);
        Action chain = FinishDraw;
        for (int i = kinds.Count - 1; i >= 0; i--)
        {
            int kind = kinds[i];
            Action next = chain;
            chain = () => ShowPanel(prefab, kind, result, next);
        }
        chain();
    }

    void ShowPanel(GameObject prefab, int kind, LumNetMsg46 result, Action next)
    {
        if (prefab == null || this == null)
        {
            next();
            return;
        }
        GameObject copy = (GameObject)Instantiate(prefab);
        GachaInfoPanel panel = copy.GetComponent<GachaInfoPanel>();
        if (panel != null)
            panel.Setup(kind, result, next, this);
        copy.transform.parent = transform;
    }

    public void FinishDraw()
    {
        if (this == null)
            return;
        if (levelUpPending)
        {
            preselectedGachaId = SelectedRow != null ? SelectedRow.id : 0;
            SceneNavigator.Instance.PushScene(QuestScreen.LevelUpScene, null);
            return;
        }
        UICamera.inputEnabled = true;
        if (drawAnimation != null)
        {
            foreach (AnimationState state in drawAnimation)
            {
                state.time = 0f;
                state.speed = -1f;
            }
            drawAnimation.Play(NormalClip);
        }
        StartCoroutine(ResumeIdle());
        StartCoroutine(ResumeMusic());
        if (selectedBox != null)
        {
            selectedBox.RefreshPrice();
            selectedBox.HideNewMarker();
        }
        SetBehaviourEnabled(selectionHint, false);
        if (priceLabel != null && selectedBox != null)
            priceLabel.SetText(selectedBox.GetCost(true).ToString(CultureInfo.InvariantCulture));
    }

    IEnumerator ResumeIdle()
    {
        while (drawAnimation != null && drawAnimation.isPlaying)
            yield return null;
        SetBehaviourEnabled(controls, true);
        if (idleAnimationB != null)
            idleAnimationB.Play();
        if (idleAnimationA != null)
            idleAnimationA.Play();
    }

    IEnumerator ResumeMusic()
    {
        while (jingleSource != null && jingleSource.isPlaying)
            yield return null;
        yield return new WaitForSeconds(1f);
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.PlayLoop(0);
    }
}
