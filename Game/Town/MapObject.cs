using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;
using Lum.Net;

// One object standing on the town grid: its placed item, its kind, its timers against the
// server clock, its commands and its taps. States live in the placed item:
// 0 idle, 1 building, 2 built while away, 3 producing, 4 ready, 5 shop waiting,
// 6 product running, 7 product ready, 8 product spoiled.
public class MapObject : MonoBehaviour
{
    public const string ConstructionSiteVisual = "construction_site";
    public const string TopAnchorName = "top_anchor";
    public const string TapMessage = "OnTap";
    // The mini game opens on its top scene; its game and result scenes come from there.
    public const string MiniGameScene = GameNames.Scenes.MiniGameTop;
    public const string AttachmentName = "shop_attachment";
    public const int GateKindId = 0x108000;
    public const int DailyKindId = 0x160000;
    public const int MiniGameScenario = 0x500000;
    public const int QueueOrder = 1000;
    public const int MaxRemainingSeconds = 356400;
    const int MaxLoadsPerFrame = 16;
    const string ShapeFormat = "D2";

    public GameObject StatusIcon;
    public MonoBehaviour Randomizer;
    public MonoBehaviour[] VisibilityParts;
    MapManager.CellKey cell = new MapManager.CellKey(-1, -1);
    public string VisualName;
    public GameObject Attachment;
    public GameObject Visual;
    public MapObjectInfo.Item Info;
    public MapObjectPutList.Item PutItem;
    public bool Dirty;
    public int ShownState = -1;
    public int KindId;
    // The cells this object has marked since its cells were last cleared (none while X1 < X0),
    // so clearing walks them alone.
    internal int CoveredX0, CoveredY0, CoveredX1 = -1, CoveredY1 = -1;

    public static bool LoadBusy;
    bool holdsLoad;
    public static int LoadsThisFrame;
    static Action miniGameFadeDone;

    public MapManager.CellKey Cell
    {
        get { return cell; }
        set
        {
            if (MapManager.CellKey.AreEqual(cell, value))
                return;
            cell = value;
            if (PutItem != null)
            {
                PutItem.CellX = value.X;
                PutItem.CellY = value.Y;
            }
        }
    }

    public int Variant { get { return PutItem.Variant; } set { PutItem.Variant = value; } }
    public int Area { get { return PutItem.Area; } set { PutItem.Area = value; } }
    public int State { get { return PutItem.State; } set { PutItem.State = value; } }
    public long StartTime { get { return PutItem.StartTime; } set { PutItem.StartTime = value; } }
    public long EndTime { get { return PutItem.EndTime; } set { PutItem.EndTime = value; } }
    public long FinalTime { get { return PutItem.FinalTime; } set { PutItem.FinalTime = value; } }
    public int Category { get { return Info != null ? Info.Category : -1; } }

    public int GetPackedCell() { return PutItem.GetPackedCell(); }

    public virtual Vector3 GetTopPoint()
    {
        return GetChildWorldPoint(TopAnchorName);
    }

    public Vector3 GetChildWorldPoint(string name)
    {
        Transform anchor = Visual != null ? Visual.transform.Find(name) : null;
        return anchor != null ? anchor.position : transform.position;
    }

    // A named point inside the chosen alternative, relative to its parent; zero when missing.
    public Vector3 GetAnchorLocalPosition(string childName)
    {
        if (Visual == null || Variant < 0 || Variant >= Visual.transform.childCount)
            return Vector3.zero;
        Transform found = GameObjectUtil.FindDescendant(Visual.transform.GetChild(Variant), childName);
        return found != null ? found.localPosition : Vector3.zero;
    }

    // The slot set of the alternative shown, for characters that queue at the object.
    public ChildLayoutBase FindVisualComponent()
    {
        if (Visual == null)
            return null;
        Transform child = Visual.transform.Find(GetVisualName());
        return child != null ? child.GetComponent<ChildLayoutBase>() : null;
    }

    public void PlayEffect()
    {
        string name = (KindId & ~0xF).ToString(MapObjectInfo.IdFormat) + GameNames.Town.EffectSuffix;
        MapObjectRandomizer randomizer = Randomizer as MapObjectRandomizer;
        if (randomizer != null)
        {
            string picked = randomizer.PickName(Variant);
            if (!string.IsNullOrEmpty(picked))
                name = picked;
        }
        BundleSetLoader loader = IconLoader();
        if (loader == null)
            return;
        loader.LoadAsset(name + GameConfig.AssetSuffix, (asset, failed) =>
        {
            if (!failed && asset != null && this != null)
                StartCoroutine(PlayEffectOnce(asset));
        });
    }

    public IEnumerator PlayEffectOnce(RivizAdudiv.Object asset)
    {
        if (MapManager.Instance == null)
            yield break;
        GameObject holder = new GameObject(GameNames.Town.EffectSuffix);
        holder.transform.parent = MapManager.Instance.transform;
        holder.transform.localPosition = GetTopPoint();
        holder.transform.localScale = Variant == 0 ? new Vector3(-1f, 1f, 1f) : Vector3.one;
        GameObject effect = (GameObject)Instantiate(asset);
        effect.transform.parent = holder.transform;
        effect.transform.localPosition = Vector3.zero;
        GameObjectUtil.SetLayerRecursive(holder.transform, MapManager.TownLayer);
        Animation animation = effect.GetComponentInChildren<Animation>();
        if (animation != null)
        {
            animation.wrapMode = WrapMode.Once;
            while (animation != null && animation.isPlaying)
                yield return null;
        }
        Destroy(holder);
    }

    public virtual void Setup(MapObjectPutList.Item item)
    {
        PutItem = item;
        KindId = item.Id;
        Info = MapObjectInfo.FindItem(item.Id);
        Cell = new MapManager.CellKey(item.CellX, item.CellY);
        UpdatePosition();
        if (Info != null && Info.Category == 4)
        {
            MapObjectAttachment companion = MapObjectAttachment.Create(transform, this);
            if (companion != null)
                Attachment = companion.gameObject;
        }
    }

    public static Vector3 ComputePosition(MapObjectInfo.Item kind, MapManager.CellKey at, int variant)
    {
        int w = kind.Width, h = kind.Height;
        if (variant != 0)
        {
            int t = w; w = h; h = t;
        }
        Vector3 p = MapManager.CellToWorld(at) + MapManager.FootprintOffset(w, h);
        return new Vector3(p.x, p.y, MapManager.GetDepth(p.y));
    }

    public void UpdatePosition()
    {
        if (Info != null)
            transform.localPosition = ComputePosition(Info, Cell, Variant);
    }

    void Update()
    {
        UpdateTimers();
        if (Dirty)
        {
            ShownState = -1;
            Dirty = false;
        }
        if (ShownState != State)
            RefreshVisual();
    }

    void RefreshVisual()
    {
        ShownState = State;
        if (StatusIcon != null)
        {
            Destroy(StatusIcon);
            StatusIcon = null;
        }
        string idText = Info != null ? Info.GetIdText() : KindId.ToString(MapObjectInfo.IdFormat);
        Vector3 high = new Vector3(0f, 128f, -20f);
        switch (State)
        {
            case 1:
            case 2:
                RequestVisual(ConstructionSiteVisual, false);
                return;
            case 6:
            case 8:
                RequestVisual(idText, true);
                return;
            case 7:
                RequestVisual(idText, true);
                StatusIcon = LayeredPrefabLoader.ShowProductIcon(transform, new Vector3(0f, 64f, -20f), gameObject, TapMessage, PutItem.ValueA);
                return;
            case 4:
                RequestVisual(idText, true);
                StatusIcon = LayeredPrefabLoader.ShowReadyIcon(transform, high, gameObject, TapMessage);
                return;
        }
        if (Category == 1)
        {
            if (!TutorialController.IsRunning && !SaveDataStore.Data.BoolB)
                StatusIcon = LayeredPrefabLoader.ShowNewIcon(transform, high, gameObject, TapMessage);
            RequestVisual(idText, true);
            return;
        }
        RequestVisual(idText, true);
        if (KindId == GateKindId)
            StatusIcon = LayeredPrefabLoader.ShowAreaIcon(transform, high, gameObject, TapMessage);
        else if ((KindId & 0xFF0000) == DailyKindId && DailyIconDue())
            StatusIcon = LayeredPrefabLoader.ShowDailyIcon(transform, high, gameObject, TapMessage);
    }

    bool DailyIconDue()
    {
        if (TutorialController.IsRunning)
            return false;
        MasterTable295 daily = Master<MasterTable295>();
        if (daily == null || daily.FindById(KindId) == null)
            return false;
        LumNetMsg61 entry = UserData.FindEntry(KindId);
        return entry == null || entry.IsDayChanged();
    }

    void RequestVisual(string name, bool selectChild)
    {
        StartCoroutine(LoadVisual(name, selectChild));
    }

    // Visual loads run one at a time town-wide; a visual already loaded under the name only
    // reselects its child.
    public IEnumerator LoadVisual(string name, bool selectChild)
    {
        if (Visual != null && VisualName == name)
        {
            ArrangeVisual(selectChild);
            yield break;
        }
        while (LoadBusy)
            yield return null;
        LoadBusy = true;
        holdsLoad = true;
        LoadsThisFrame++;
        if (LoadsThisFrame > MaxLoadsPerFrame)
            yield return null;
        holdsLoad = false;
        BundleSetLoader loader = IconLoader();
        if (loader == null)
        {
            LoadBusy = false;
            yield break;
        }
        string previous = VisualName;
        VisualName = name;
        loader.LoadAsset(name + GameConfig.AssetSuffix, (asset, failed) => OnVisualLoaded(asset, failed, selectChild, previous));
    }

    // The root may be one bound to no object (it then compares equal to null), so ask it directly.
    static BundleSetLoader IconLoader()
    {
        AppRoot root = AppRoot.Instance;
        return (object)root != null ? root.IconLoader : null;
    }

    void OnDestroy()
    {
        // Gone between taking the town's load and asking for it: nobody else would free it.
        if (holdsLoad)
            LoadBusy = false;
    }

    void OnVisualLoaded(RivizAdudiv.Object asset, bool failed, bool selectChild, string previous)
    {
        LoadBusy = false;
        if (this == null)
            return;
        GameObject visual = failed || asset == null ? null : Instantiate(asset) as GameObject;
        if (visual == null)
        {
            // The old visual stays, under its own name, so the next request loads again.
            VisualName = previous;
            return;
        }
        if (Visual != null)
            Destroy(Visual);
        Visual = visual;
        Vector3 p = visual.transform.localPosition;
        visual.transform.parent = transform;
        visual.transform.localPosition = p;
        visual.transform.localScale = new Vector3(-1f, 1f, 1f);
        GameObjectUtil.SetLayerRecursive(visual.transform, MapManager.TownLayer);
        Randomizer = visual.GetComponentInChildren<MapObjectRandomizer>();
        VisibilityParts = visual.GetComponentsInChildren<MapObjectVisibility>();
        ArrangeVisual(selectChild);
    }

    void ArrangeVisual(bool selectChild)
    {
        UpdatePosition();
        if (selectChild)
            SelectChild();
        if (Category == 1)
        {
            ShowOnlyChild(Visual, GameNames.Town.BaseChild);
            LoadAttachment(Visual, PutItem.ValueB);
        }
        RefreshVisibility();
    }

    public string GetVisualName()
    {
        return Info != null ? GetVisualName(Info, Variant) : KindId.ToString(MapObjectInfo.IdFormat);
    }

    // Connecting kinds show the shape of their same-kind neighbours; others their variant.
    public void SelectChild()
    {
        if (Visual == null)
            return;
        if (Info != null && Info.IsTensDigitOne())
        {
            int mask = MapManager.GetNeighbourMask(PutItem.Id, PutItem.CellX, PutItem.CellY);
            string id = Info.GetIdText();
            ShowOnlyChild(Visual, mask == 0 ? id : id + GameNames.Town.ShapeSeparator + mask.ToString(ShapeFormat));
        }
        else
            ShowOnlyChild(Visual, GetVisualName());
    }

    public void LoadAttachment(GameObject visual, int assetId)
    {
        if (assetId == 0)
            assetId = GetAlternateAssetId(KindId);
        BundleSetLoader loader = IconLoader();
        if (loader != null)
            loader.LoadAsset(GetAssetName(assetId) + GameConfig.AssetSuffix, (asset, failed) => OnAttachmentLoaded(asset, failed, visual));
    }

    // Downloaded bundles may be short of a child or an anchor: that step is skipped with a line,
    // and the attachment stays under the object.
    void OnAttachmentLoaded(RivizAdudiv.Object asset, bool failed, GameObject visual)
    {
        if (failed || asset == null || this == null)
            return;
        GameObject attachment = Instantiate(asset) as GameObject;
        if (attachment == null)
            return;
        if (Attachment != null)
            Destroy(Attachment);
        Attachment = attachment;
        attachment.transform.parent = transform;
        attachment.transform.localPosition = Vector3.zero;
        GameObjectUtil.SetLayerRecursive(attachment.transform, MapManager.TownLayer);
        int side = Variant == 0 ? 0 : 1;
        Transform anchor = visual != null && visual.transform.childCount > side
            ? GameObjectUtil.FindDescendant(visual.transform.GetChild(side), GameNames.Town.AttachmentAnchor) : null;
        if (anchor != null)
        {
            attachment.transform.parent = anchor;
            attachment.transform.localPosition = new Vector3(0f, 0f, side == 0 ? -5f : 5f);
            attachment.transform.localScale = Vector3.one;
        }
        else
            LogUtil.Log("MapObject " + KindId + ": no attachment anchor in visual child " + side);
        int other = 1 - side;
        if (attachment.transform.childCount > other)
            Destroy(attachment.transform.GetChild(other).gameObject);
        else
            LogUtil.Log("MapObject " + KindId + ": the attachment has no child " + other);
        ShowOnlyChild(visual, GetVisualName());
    }

    public void RefreshVisibility()
    {
        if (VisibilityParts == null)
            return;
        foreach (MonoBehaviour part in VisibilityParts)
        {
            MapObjectVisibility visibility = part as MapObjectVisibility;
            if (visibility != null && visibility.gameObject.activeInHierarchy)
                visibility.Refresh();
        }
    }

    public void UpdateTimers()
    {
        long now = TimeUtil.GetServerNow();
        if (now < EndTime)
            return;
        if (TutorialController.IsRunning && State == 2)
            State = 1;
        switch (State)
        {
            case 1:
                if (MapManager.IsVisitedTown())
                    return;
                SendCommand(42, now, null);
                AfterConstruction();
                GrantBuildExp();
                SoundPlayer.PlaySe(8);
                if (MapObjectTimer.Instance != null)
                    MapObjectTimer.Instance.Play(1, transform.localPosition);
                break;
            case 3:
                State = 4;
                break;
            case 6:
                State = 7;
                StartTime = EndTime;
                EndTime = FinalTime;
                break;
            case 7:
                if (Info == null || Info.BonusMode != 2)
                    State = 8;
                break;
        }
    }

    public void AfterConstruction()
    {
        if (Category == 0)
        {
            StartTime = TimeUtil.GetServerNow();
            EndTime = StartTime + Info.CycleSeconds;
            State = 3;
        }
        else if (Category == 4)
            State = 5;
        else
            State = 0;
    }

    // The server's record that this construction is done (fire and forget).
    public void SendConstructionDone(long now) { SendCommand(42, now, null); }

    public void GrantBuildExp()
    {
        int exp = Info != null ? Info.ExpValue : 0;
        UserStatus.AddExp(exp);
        MapManager.ShowRewards(transform.localPosition, 0, exp);
    }

    public bool ChangeKind(int kindId)
    {
        KindId = kindId;
        PutItem.Id = kindId;
        Info = MapObjectInfo.FindItem(kindId);
        long now = TimeUtil.GetServerNow();
        if (Info != null && Info.BuildSeconds > 0)
        {
            SoundPlayer.PlaySe(7);
            StartTime = now;
            EndTime = StartTime + Info.BuildSeconds;
            State = 1;
        }
        else if (Info != null && Info.Category == 0)
        {
            SoundPlayer.PlaySe(0);
            StartTime = now;
            EndTime = StartTime + Info.CycleSeconds;
            State = 3;
        }
        Dirty = true;
        return true;
    }

    static bool Gate(int target)
    {
        return TutorialController.AllowsTargetB(target);
    }

    public void OnTap()
    {
        MenuManager menus = MenuManager.Instance;
        switch (State)
        {
            case 3:
                if (!Gate(9))
                    return;
                if (menus != null)
                    menus.OpenObjectScreenB(this);
                SoundPlayer.PlaySe(0);
                return;
            case 4:
                if (!Gate(10))
                    return;
                CollectIncome();
                return;
            case 5:
                if (!Gate(5))
                    return;
                if (menus != null)
                    menus.OpenBatchScreenFor(this);
                SoundPlayer.PlaySe(0);
                return;
            case 6:
                if (!Gate(6))
                    return;
                if (menus != null)
                    menus.OpenModeDPanel(this);
                SoundPlayer.PlaySe(0);
                return;
            case 7:
                if (!Gate(7))
                    return;
                CollectProduct();
                return;
            case 8:
                State = 5;
                SendCommand(50, TimeUtil.GetServerNow(), (uint)PutItem.ValueA);
                SoundPlayer.PlaySe(1);
                return;
            case 1:
                if (!Gate(8))
                    return;
                if (menus != null)
                    menus.OpenObjectScreenA(this);
                SoundPlayer.PlaySe(0);
                return;
        }
        if (Category == 1)
        {
            if (TutorialController.IsRunning)
                return;
            if (menus != null)
                menus.OpenModeEPanel(this);
            SoundPlayer.PlaySe(0);
            if (!SaveDataStore.Data.BoolB)
            {
                SaveDataStore.Data.BoolB = true;
                SaveDataStore.Save();
            }
            if (StatusIcon != null)
            {
                Destroy(StatusIcon);
                StatusIcon = null;
            }
            return;
        }
        if (KindId == GateKindId)
        {
            MapManager.OpenAreaPopup(0, null);
            SoundPlayer.PlaySe(0);
            return;
        }
        if (KindId == DailyKindId && !TutorialController.IsRunning)
        {
            MasterTable295 daily = Master<MasterTable295>();
            if (daily != null && daily.FindById(KindId) != null)
                StartMiniGame();
        }
    }

    void CollectIncome()
    {
        TutorialController.actionFlags |= 4;
        int amount = Info.ValueOne, exp = Info.ValueTwo;
        UserStatus.AddCountA(amount);
        UserStatus.AddExp(exp);
        MapManager.ShowRewards(transform.localPosition, amount, exp);
        if (MapObjectTimer.Instance != null)
            MapObjectTimer.Instance.Play(0, transform.localPosition);
        long now = TimeUtil.GetServerNow();
        State = 3;
        StartTime = now;
        EndTime = now + Info.CycleSeconds;
        SendCommand(52, now, null);
        SoundPlayer.PlaySe(4);
    }

    void CollectProduct()
    {
        MasterTable324 row = ProductRow();
        if (row == null)
        {
            LogUtil.LogWarning("MapObject: no product row " + PutItem.ValueA + " to collect");
            return;
        }
        TutorialController.actionFlags |= 1;
        int amount = row.coin_reward, exp = row.exp_reward;
        if (Info.BonusMode == 3)
            exp = exp * Info.BonusPercent / 100;
        else if (Info.BonusMode == 4)
            amount = amount * Info.BonusPercent / 100;
        UserStatus.AddCountA(amount);
        UserStatus.AddExp(exp);
        if (UserData.Code20Data != null)
            UserData.Code20Data.AddCount(unchecked((uint)amount));
        MapManager.ShowRewards(transform.localPosition, amount, exp);
        if (MapObjectTimer.Instance != null)
            MapObjectTimer.Instance.Play(0, transform.localPosition);
        State = 5;
        SendCommand(48, TimeUtil.GetServerNow(), (uint)PutItem.ValueA);
        SoundPlayer.PlaySe(4);
    }

    void StartMiniGame()
    {
        MiniGameData.Discard();
        MiniGameData.GameId = KindId;
        SoundPlayer.PlaySe(0);
        UICamera.inputEnabled = false;
        if (ScenarioPlayer.IsScenarioUnseen(MiniGameScenario))
        {
            ScenarioPlayer.PlayScenario(MiniGameScenario, MiniGameScene);
            return;
        }
        if (miniGameFadeDone == null)
            miniGameFadeDone = LoadMiniGame;
        ScreenFader.Instance.FadeOut(0.5f, miniGameFadeDone);
    }

    static void LoadMiniGame()
    {
        SceneNavigator.Instance.ChangeScene(MiniGameScene, null);
    }

    // Products of a shop building.

    public static int Threshold(MasterTable324 row) { return row.column_1; }
    public static int Price(MasterTable324 row) { return row.column_2; }
    public static int Duration(MasterTable324 row) { return row.column_3; }
    public static int KeepTime(MasterTable324 row) { return row.column_4; }
    public static int RushBaseCost(MasterTable324 row) { return row.column_5; }

    public void StartProduct(MasterTable324 row, bool halfTime)
    {
        int d = Duration(row);
        if (Info.BonusMode == 1)
            d = d * Info.BonusPercent / 100;
        if (halfTime)
            d /= 2;
        State = 6;
        PutItem.ValueA = row.id;
        StartTime = TimeUtil.GetServerNow();
        EndTime = StartTime + d;
        FinalTime = Info.BonusMode == 2 ? int.MaxValue : EndTime + KeepTime(row);
        LumNetMsg73 wallet = UserData.Code1Data;
        int threshold = Threshold(row);
        bool paid = threshold < 0 || (wallet != null && (long)wallet.count_b >= threshold);
        int charged = paid ? UserStatus.ChargeA(Price(row)) : 0;
        if (charged > 0)
            MapManager.ShowRewards(transform.localPosition, -charged, 0);
        SendProduction(paid ? 46 : 47, row.id, halfTime);
        if (halfTime)
        {
            UserStatus.AddCountC(-1);
            if (MapManager.Instance != null)
                MapManager.AttachBoostMarker(transform);
        }
    }

    public bool RushProduct()
    {
        MasterTable324 row = State == 6 ? ProductRow() : null;
        if (row == null)
            return false;
        int cost = ScaleByRemaining(RushBaseCost(row));
        if (UserData.Code1Data == null || !UserStatus.CanPayB(cost))
            return false;
        UserStatus.ChargeB(cost);
        long t = TimeUtil.GetServerNow();
        SendCommand(49, t, (uint)PutItem.ValueA);
        EndTime = t;
        return true;
    }

    public int GetRushCost()
    {
        MasterTable324 row = State == 6 ? ProductRow() : null;
        return row != null ? ScaleByRemaining(RushBaseCost(row)) : 0;
    }

    MasterTable324 ProductRow()
    {
        MasterTable323 products = Master<MasterTable323>();
        return products != null ? products.FindById(PutItem.ValueA) : null;
    }

    static T Master<T>() where T : class
    {
        // A root bound to no object compares equal to null: ask it directly.
        MasterTableLoader master = AppRoot.Instance.MasterData;
        return master != null ? master.Get<T>() : null;
    }

    // Progress.

    public int GetRemainingSeconds()
    {
        int left = unchecked((int)EndTime - (int)TimeUtil.GetServerNow());
        return Mathf.Clamp(left, 0, MaxRemainingSeconds);
    }

    public float GetProgress()
    {
        long now = TimeUtil.GetServerNow();
        float done = now - StartTime;
        float span = EndTime - StartTime;
        float p = done / span;
        if (p > 1f)
            return 1f;
        if (p < 0f || float.IsNaN(p))
            return 0f;
        return p;
    }

    public int ScaleByRemaining(int a)
    {
        return (int)(a * (1f - GetProgress()) + 0.99999899f);
    }

    // Commands: fire and forget, the local state has already changed.

    public void SendCommand(int command, long time, uint? productId)
    {
        LumNetRequest request = LumNetRequestTable.Create(command);
        PlacedObjectParams placed = request as PlacedObjectParams;
        if (placed == null)
        {
            LogUtil.LogError("MapObject: command " + command + " is not an object command");
            return;
        }
        placed.object_id = unchecked((uint)KindId);
        placed.cell = GetPackedCell();
        uint low = unchecked((uint)time);
        TownObjectParams town = request as TownObjectParams;
        ProductParams product = request as ProductParams;
        if (town != null)
            town.time = low;
        else if (product != null)
        {
            product.product_id = productId ?? 0u;
            product.time = low;
        }
        request.Send(null, QueueOrder);
    }

    void SendProduction(int command, int productId, bool halfTime)
    {
        ProductionParams request = LumNetRequestTable.Create(command) as ProductionParams;
        if (request == null)
        {
            LogUtil.LogError("MapObject: command " + command + " is not a production command");
            return;
        }
        request.object_id = unchecked((uint)KindId);
        request.cell = GetPackedCell();
        request.product_id = unchecked((uint)productId);
        request.use_boost = halfTime ? 1u : 0u;
        request.time = unchecked((uint)StartTime);
        request.Send(null, QueueOrder);
    }

    // Visual names and the preview's look, shared with the placement screen.

    public static string GetVisualName(MapObjectInfo.Item kind, int variant)
    {
        string id = kind != null ? kind.GetIdText() : "";
        return variant != 0 ? id + GameNames.Town.VisualVariantSuffix : id;
    }

    public static int GetAlternateAssetId(int kindId)
    {
        if (kindId == 0x140000)
            return 0x150000;
        if (kindId == 0x140001)
            return 0x151001;
        return 0;
    }

    public static string GetAssetName(int id)
    {
        return (id & ~0xF000).ToString(MapObjectInfo.IdFormat);
    }

    // Only the direct child of that name shows; the others go off, their own children untouched.
    public static void ShowOnlyChild(GameObject root, string name)
    {
        if (root == null)
            return;
        foreach (Transform child in root.transform)
        {
            if (child.name == name)
                SetActiveRecursive(child.gameObject, true);
            else
                child.gameObject.SetActive(false);
        }
    }

    // A marked object keeps what is below it: it is switched on alone and never off.
    public static void SetActiveRecursive(GameObject g, bool active)
    {
        if (g.name.Contains(GameNames.Town.KeepMarker))
        {
            if (active)
                g.SetActive(true);
            return;
        }
        g.SetActive(active);
        foreach (Transform child in g.transform)
            SetActiveRecursive(child.gameObject, active);
    }
}
