using System.Collections;
using Lum.Net;
using RivizAdudiv;

// The screen that places one object on the town grid: a purchase, a moved object, a present or
// a stored copy. The entry point fills the statics, the menu hub opens the screen, and this
// component shows the preview, a marker per footprint cell and the button bar. Confirming
// changes the local town at once and tells the server in the background.
public class PlacementGridController : MonoBehaviour
{
    public const int New = 0, Move = 1, Present = 2, Storage = 3;
    public const float DragPixels = 128f;
    const int FreeCommand = 39, PaidCommand = 40, MoveCommand = 44, RemoveCommand = 45, StoredCommand = 60, PresentCommand = 69;
    const float ButtonHalf = 55f;
    const float TouchDepth = 10f;
    static readonly Color FreeColour = new Color(0f, 1f, 1f, 0.4f);
    static readonly Color TakenColour = new Color(1f, 0f, 0.2f, 0.4f);

    public static int Mode;
    public static int ItemId;
    public static int Direction;
    public static MapManager.CellKey Cell = new MapManager.CellKey(0, 0);
    public static bool Dragging;
    public static MapObjectPutList.Item SourceItem;
    public static MapObject MovingObject;
    public static present_info PresentRecord;

    public GameObject firstButton;
    public GameObject secondButton;
    public GameObject removeButton;
    public GameObject flipButton;
    public GameObject areaMoveButton;
    public GameObject storeButton;
    public GameObject markerPrefab;
    public GameObject confirmationPrefab;
    public Transform cornerAnchor;

    GameObject buttonBar;
    GameObject confirmationPanel;
    MapObjectInfo.Item item;
    GameObject preview;
    Camera mapCamera;
    Camera uiCamera;
    GameObject[] markers = new GameObject[0];
    Vector3 dragPosition;
    Vector3 footprintOffset;
    float barHalfWidth;
    float barHalfHeight;
    int width;
    int height;
    bool touchDown;
    bool busy;
    Vector2 lastTouch;
    bool closed;

    public bool Busy { get { return busy; } }
    public GameObject ButtonBar { get { return buttonBar; } }
    public GameObject[] Markers { get { return markers; } }
    public GameObject Preview { get { return preview; } }

    // Entry points: each names the placement the next screen shows.

    static void Begin(int mode, int itemId)
    {
        Mode = mode;
        ItemId = itemId;
        SourceItem = null;
        PresentRecord = null;
        MovingObject = null;
        Dragging = false;
    }

    public static void BeginNew(int itemId)
    {
        Begin(New, itemId);
    }

    public static void BeginMove(MapObjectPutList.Item record)
    {
        Begin(Move, record.Id);
        SourceItem = record;
    }

    public static void BeginPresent(present_info present)
    {
        Begin(Present, unchecked((int)present.item_type));
        PresentRecord = present;
    }

    public static void BeginFromStorage(int itemId)
    {
        Begin(Storage, itemId);
    }

    static Camera CameraForLayer(int layer)
    {
        UICamera ui = UICamera.FindForLayer(layer);
        return ui != null ? ui.GetCachedCamera() : null;
    }

    static Transform MapRoot()
    {
        return MapManager.Instance != null ? MapManager.Instance.transform : null;
    }

    void Start()
    {
        mapCamera = CameraForLayer(MapManager.TownLayer);
        uiCamera = CameraForLayer(0);
        item = MapObjectInfo.FindItem(ItemId);
        if (item == null)
        {
            LogUtil.LogError("PlacementGridController: no town object " + ItemId);
            Close();
            return;
        }
        if (item.Column14 == 0)
            Direction = 0;
        MovingObject = Mode == Move && SourceItem != null ? MapManager.FindObjectAtPackedCell(SourceItem.GetPackedCell()) : null;
        if (MovingObject == null)
        {
            ComputeFootprint();
            // The placement starts at the centre of the view.
            Vector3 centre = mapCamera != null ? mapCamera.transform.localPosition : Vector3.zero;
            MapManager.CellKey start;
            MapManager.WorldToCellClamped(centre - footprintOffset, out start);
            Cell = start;
        }
        else
        {
            Cell = new MapManager.CellKey(MovingObject.Cell);
            Direction = MovingObject.PutItem.Variant;
            ComputeFootprint();
        }
        dragPosition = MapManager.CellToWorld(Cell);
        MakeMarkers();
        MakeButtons();
        if (item.Column8 != 1 && UserData.Code2Data != null && UserData.Code2Data.flag_bits != 0)
            MakeAreaMoveButton();
        RequestPreview();
    }

    void ComputeFootprint()
    {
        width = Direction == 0 ? item.Width : item.Height;
        height = Direction == 0 ? item.Height : item.Width;
        footprintOffset = MapManager.FootprintOffset(width, height);
    }

    void MakeMarkers()
    {
        int count = Mathf.Max(0, item.Width * item.Height);
        markers = new GameObject[count];
        if (markerPrefab == null)
            return;
        for (int i = 0; i < count; i++)
        {
            GameObject marker = Instantiate(markerPrefab) as GameObject;
            marker.SetActive(true);
            marker.transform.parent = MapRoot();
            marker.transform.localScale = Vector3.one;
            GameObjectUtil.SetLayerRecursive(marker.transform, MapManager.TownLayer);
            markers[i] = marker;
        }
    }

    bool CanRemove()
    {
        if (MovingObject == null || item.Column7 == 0)
            return false;
        int state = MovingObject.State;
        return state != 1 && state != 6 && state != 7 && state != 8;
    }

    bool CanStore()
    {
        return Mode == Move && item.Column8 != 1 && SourceItem != null && SourceItem.State != 1;
    }

    void MakeButtons()
    {
        bool flip = item.Column14 != 0, remove = CanRemove(), store = CanStore();
        int n = 2 + (flip ? 1 : 0) + (remove ? 1 : 0) + (store ? 1 : 0);
        buttonBar = new GameObject(GameNames.Placement.ButtonBar);
        buttonBar.transform.parent = transform;
        buttonBar.transform.localPosition = new Vector3(0f, 64f, 0f);
        buttonBar.transform.localScale = Vector3.one;
        barHalfWidth = n * ButtonHalf;
        barHalfHeight = ButtonHalf;
        float x = -ButtonHalf * (n - 1);
        // The first and second buttons carry their handlers from the scene.
        AddButton(firstButton, null, ref x);
        if (flip)
            AddButton(flipButton, "OnFlip", ref x);
        AddButton(secondButton, null, ref x);
        if (store)
            AddButton(storeButton, "OnStore", ref x);
        if (remove)
            AddButton(removeButton, "OnRemove", ref x);
    }

    GameObject MakeButton(GameObject prefab, string handler, Transform parent, Vector3 at)
    {
        GameObject button = Instantiate(prefab) as GameObject;
        button.SetActive(true);
        button.transform.parent = parent;
        button.transform.localPosition = at;
        button.transform.localScale = Vector3.one;
        UIMessageOnNotify message = button.GetComponent<UIMessageOnNotify>();
        if (message != null)
        {
            message.receiver = gameObject;
            if (handler != null)
                message.messageName = handler;
        }
        return button;
    }

    void AddButton(GameObject prefab, string handler, ref float x)
    {
        if (prefab != null)
            MakeButton(prefab, handler, buttonBar.transform, new Vector3(x, 0f, 0f));
        else
            LogUtil.LogError("PlacementGridController: a bar button has no prefab");
        x += 2f * ButtonHalf;
    }

    void MakeAreaMoveButton()
    {
        if (areaMoveButton != null && cornerAnchor != null)
            MakeButton(areaMoveButton, "OnAreaMove", cornerAnchor, new Vector3(-60f, -60f, 0f));
    }

    // The root may be one bound to no object (it then compares equal to null), so ask it directly.
    static BundleSetLoader IconLoader()
    {
        AppRoot root = AppRoot.Instance;
        return (object)root != null ? root.IconLoader : null;
    }

    void RequestPreview()
    {
        BundleSetLoader loader = IconLoader();
        if (loader != null)
            loader.LoadAsset(item.GetIdText() + GameConfig.AssetSuffix, OnPreviewLoaded);
    }

    public void OnPreviewLoaded(Object asset, bool failed)
    {
        if (failed || asset == null || closed)
            return;
        preview = Instantiate(asset) as GameObject;
        if (preview == null)
            return;
        preview.transform.parent = MapRoot();
        preview.transform.localScale = Vector3.zero;
        GameObjectUtil.SetLayerRecursive(preview.transform, MapManager.TownLayer);
        SetPreviewLook();
        if (SourceItem != null && item.Category == 1)
        {
            int attachment = SourceItem.ValueB != 0 ? SourceItem.ValueB : MapObject.GetAlternateAssetId(SourceItem.Id);
            BundleSetLoader loader = IconLoader();
            if (loader != null)
                loader.LoadAsset(MapObject.GetAssetName(attachment) + GameConfig.AssetSuffix, OnAttachmentLoaded);
        }
        RefreshPreviewParts();
    }

    void OnAttachmentLoaded(Object asset, bool failed)
    {
        if (failed || asset == null || preview == null)
            return;
        for (int i = 0; i < 2; i++)
        {
            Transform anchor = preview.transform.childCount > i
                ? GameObjectUtil.FindDescendant(preview.transform.GetChild(i), GameNames.Town.AttachmentAnchor) : null;
            if (anchor == null)
            {
                LogUtil.Log("PlacementGridController: the preview has no attachment anchor in child " + i);
                continue;
            }
            GameObject copy = Instantiate(asset) as GameObject;
            copy.transform.parent = anchor;
            copy.transform.localPosition = new Vector3(0f, 0f, i == 0 ? -5f : 5f);
            copy.transform.localScale = Vector3.one;
            GameObjectUtil.SetLayerRecursive(copy.transform, MapManager.TownLayer);
            // The first copy shows its first part, the second its second.
            int hidden = i == 0 ? 1 : 0;
            if (copy.transform.childCount > hidden)
                copy.transform.GetChild(hidden).localScale = Vector3.zero;
        }
        SetPreviewLook();
    }

    void SetPreviewLook()
    {
        if (preview != null)
            MapObject.ShowOnlyChild(preview, MapObject.GetVisualName(item, Direction));
    }

    void RefreshPreviewParts()
    {
        if (preview == null)
            return;
        foreach (MapObjectVisibility part in preview.GetComponentsInChildren<MapObjectVisibility>())
            part.Refresh();
    }

    void Update()
    {
        if (closed)
            return;
        HandleDrag();
        Vector3 position = MapManager.CellToWorld(Cell) + footprintOffset;
        if (preview != null)
        {
            if (MovingObject != null)
                MovingObject.transform.localScale = Vector3.zero;
            preview.transform.localScale = new Vector3(-1f, 1f, 1f);
            preview.transform.localPosition = new Vector3(position.x, position.y, 30f);
            RefreshPreviewParts();
        }
        float top = -99999f, bottom = 99999f;
        for (int i = 0; i < width * height && i < markers.Length; i++)
        {
            MapManager.CellKey c = new MapManager.CellKey(Cell.X + i % width, Cell.Y + i / width);
            Vector3 p = MapManager.CellToWorld(c);
            top = Mathf.Max(top, p.y + 20f);
            bottom = Mathf.Min(bottom, p.y - 20f);
            if (markers[i] == null)
                continue;
            markers[i].transform.localPosition = new Vector3(p.x, p.y, 20f);
            UIWidget sprite = markers[i].GetComponentInChildren<UIWidget>();
            if (sprite != null)
                sprite.SetColor(IsAreaFree(c.X, c.Y, 1, 1) ? FreeColour : TakenColour);
        }
        PlaceBar(position, top, bottom);
    }

    Vector2 MapToUI(Vector3 mapPoint)
    {
        Transform root = MapRoot();
        Vector3 world = root != null ? root.localToWorldMatrix.MultiplyPoint(mapPoint) : mapPoint;
        if (mapCamera == null || uiCamera == null)
            return new Vector2(world.x, world.y);
        Vector3 ui = uiCamera.ViewportToWorldPoint(mapCamera.WorldToViewportPoint(world));
        return new Vector2(ui.x, ui.y);
    }

    void PlaceBar(Vector3 position, float top, float bottom)
    {
        if (buttonBar == null)
            return;
        Vector2 design = ScreenSetup.EffectiveDesignSize();
        Vector2 p = MapToUI(new Vector3(position.x, bottom, position.z));
        float x = Mathf.Clamp(p.x, -design.x / 2f + barHalfWidth, design.x / 2f - barHalfWidth);
        float y = p.y - barHalfHeight;
        if (y - barHalfHeight < -design.y / 2f)
        {
            // No room below the footprint: above it instead.
            y = MapToUI(new Vector3(position.x, top, position.z)).y + barHalfHeight;
            y = Mathf.Max(y, -design.y / 2f + barHalfHeight);
        }
        y = Mathf.Min(y, design.y / 2f - barHalfHeight);
        buttonBar.transform.localPosition = new Vector3(x, y, -4f);
    }

    void HandleDrag()
    {
        if (busy)
            return;
        int count = Input.touchCount;
        Vector2 touch = count == 1 ? Input.GetTouch(0).position : Vector2.zero;
        if (!touchDown && count == 1)
        {
            if (NearFootprint(touch))
            {
                dragPosition = MapManager.CellToWorld(Cell);
                Dragging = true;
                CameraController.InputEnabled = false;
            }
            lastTouch = touch;
            touchDown = true;
        }
        if (touchDown && count != 1)
        {
            if (Dragging)
            {
                Dragging = false;
                CameraController.InputEnabled = true;
            }
            touchDown = false;
        }
        if (Dragging && mapCamera != null)
        {
            Vector3 now = mapCamera.ScreenToWorldPoint(new Vector3(touch.x, touch.y, TouchDepth));
            Vector3 before = mapCamera.ScreenToWorldPoint(new Vector3(lastTouch.x, lastTouch.y, TouchDepth));
            dragPosition += new Vector3(now.x - before.x, now.y - before.y, 0f);
            dragPosition = ClampToBounds(dragPosition + footprintOffset) - footprintOffset;
            MapManager.CellKey c;
            MapManager.WorldToCellClamped(dragPosition, out c);
            Cell = c;
            lastTouch = touch;
        }
    }

    bool NearFootprint(Vector2 touch)
    {
        if (MapManager.TownCamera == null)
            return false;
        Vector3 point = new Vector3(touch.x, touch.y, 0f);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (MapManager.ScreenDistanceToCell(point, Cell.X + x, Cell.Y + y) <= DragPixels)
                    return true;
        return false;
    }

    static Vector3 ClampToBounds(Vector3 p)
    {
        return new Vector3(Mathf.Clamp(p.x, MapManager.BoundsMinX, MapManager.BoundsMaxX),
            Mathf.Clamp(p.y, MapManager.BoundsMinY, MapManager.BoundsMaxY), p.z);
    }

    // Placement rules, by the hundreds digit of the kind's attributes; the moved object's own
    // cells never block it.
    public bool IsAreaFree(int x, int y, int w, int h)
    {
        MapObjectInfo.Item kind = item ?? MapObjectInfo.FindItem(ItemId);
        int rule = kind != null ? kind.GetHundredsDigit() : 0;
        for (int cy = y; cy < y + h; cy++)
            for (int cx = x; cx < x + w; cx++)
            {
                if (!new MapManager.CellKey(cx, cy).IsInside())
                    return false;
                MapManager.CellInfo cell = MapManager.GetCell(cx, cy);
                if (MovingObject != null && cell.Object == MovingObject)
                    continue;
                if (!IsUsable(rule, cell.Flags))
                    return false;
            }
        return true;
    }

    static bool IsUsable(int rule, int flags)
    {
        bool occupied = (flags & 1) != 0, blocked = (flags & 2) != 0, special = (flags & 4) != 0;
        switch (rule)
        {
            case 0: return flags == 0;
            case 1: return special && !occupied;
            case 2: return !occupied && (special || !blocked);
            default: return true;
        }
    }

    public static int GetPackedCell()
    {
        return PackedCell.Pack(MapManager.CurrentArea, Cell.X, Cell.Y);
    }

    static uint ServerTime()
    {
        return unchecked((uint)TimeUtil.GetServerNow());
    }

    // A placement at the current cell: the new, paid and stored forms share their fields.
    static void SendPlace(int command)
    {
        TownPlaceParams request = (TownPlaceParams)LumNetRequestTable.Create(command);
        request.object_id = unchecked((uint)ItemId);
        request.cell = GetPackedCell();
        request.direction = (short)Direction;
        request.time = ServerTime();
        request.Send(null, MapObject.QueueOrder);
    }

    // Handlers of the bar and the confirmation panel.

    public void OnConfirm()
    {
        if (closed || item == null)
            return;
        if (!IsAreaFree(Cell.X, Cell.Y, width, height))
        {
            SoundPlayer.PlaySe(1);
            return;
        }
        switch (Mode)
        {
            case Move: ConfirmMove(); break;
            case Storage: PlaceFromStorage(); break;
            case Present: PlacePresent(); break;
            default: PlaceNew(); break;
        }
    }

    void ConfirmMove()
    {
        SoundPlayer.PlaySe(0);
        MoveObjectRequest request = (MoveObjectRequest)LumNetRequestTable.Create(MoveCommand);
        request.object_id = unchecked((uint)ItemId);
        request.from_cell = SourceItem.GetPackedCell();
        request.to_cell = GetPackedCell();
        request.direction = (short)Direction;
        request.time = ServerTime();
        request.Send(null, MapObject.QueueOrder);
        MapObject moved = MovingObject != null ? MovingObject : MapManager.CreateMapObject(SourceItem);
        if (moved == null)
        {
            Close();
            return;
        }
        MapManager.ClearCells(moved);
        if (item.IsTensDigitOne())
            MapManager.MarkNeighboursDirty(item.Id, moved.Cell.X, moved.Cell.Y);
        moved.Area = MapManager.CurrentArea;
        moved.Cell = new MapManager.CellKey(Cell);
        moved.Variant = Direction;
        moved.UpdatePosition();
        MapManager.OccupyCells(moved);
        if (item.IsTensDigitOne())
            MapManager.MarkNeighboursDirty(item.Id, Cell.X, Cell.Y);
        MenuManager.UpdateMenuStateIfPresent();
        Close();
        moved.Dirty = true;
    }

    MapObjectPutList.Item NewRecord()
    {
        return new MapObjectPutList.Item { Id = ItemId, Area = MapManager.CurrentArea, CellX = Cell.X, CellY = Cell.Y, Variant = Direction };
    }

    Vector3 RewardPoint()
    {
        return preview != null ? preview.transform.localPosition : MapManager.CellToWorld(Cell) + footprintOffset;
    }

    // The record into the town: its object, its cells, its neighbours and the totals.
    MapObject AddToTown(MapObjectPutList.Item record, bool constructed)
    {
        MapObjectPutList.Add(record);
        MapObject o = MapManager.CreateMapObject(record);
        if (o == null)
            return null;
        if (constructed)
            o.AfterConstruction();
        MapManager.OccupyCells(o);
        if (item.IsTensDigitOne())
            MapManager.MarkNeighboursDirty(item.Id, Cell.X, Cell.Y);
        MapManager.AddToTotals(o);
        return o;
    }

    // Without construction: sound 0 and the state an idle shop starts in; with it: sound 7 and
    // the build running from now.
    void StartBuild(MapObjectPutList.Item record)
    {
        if (item.BuildSeconds < 1)
        {
            SoundPlayer.PlaySe(0);
            if (item.Category == 4)
                record.State = 5;
        }
        else
        {
            SoundPlayer.PlaySe(7);
            record.StartTime = TimeUtil.GetServerNow();
            record.EndTime = record.StartTime + item.BuildSeconds;
            record.State = 1;
        }
    }

    void PlaceNew()
    {
        if (!UserStatus.CanPayB(item.CoinPrice))
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowConfirmByKey(GameNames.Placement.NoCoinsKey, delegate
            {
                ShopController.OpenCoinCategory();
                Close();
            }, null, false);
            return;
        }
        if (!UserStatus.CanPayA(item.MoneyPrice))
        {
            SoundPlayer.PlaySe(1);
            ResourceDialogs.ShowMessageByKey(GameNames.Placement.NoMoneyKey, null, false);
            return;
        }
        MapObjectPutList.Item record = NewRecord();
        StartBuild(record);
        int money = UserStatus.ChargeA(item.MoneyPrice);
        UserStatus.ChargeB(item.CoinPrice);
        if (item.BuildSeconds < 1)
        {
            UserStatus.AddExp(item.ExpValue);
            MapManager.ShowRewards(RewardPoint(), -money, item.ExpValue);
        }
        else
            MapManager.ShowRewards(RewardPoint(), -money, 0);
        AddToTown(record, false);
        bool paid = item.CoinPrice != 0;
        SendPlace(paid ? PaidCommand : FreeCommand);
        if (InfoReporter.Instance != null && !TutorialController.IsRunning)
            InfoReporter.Instance.SendReportC(GameNames.Placement.ReportCategory, GameNames.Placement.ReportAction,
                ItemId.ToString(MapObjectInfo.IdFormat));
        // An unlimited free kind stays in placement, so the next copy can follow.
        if (paid || item.MaxOwned != 999)
        {
            MenuManager.UpdateMenuStateIfPresent();
            Close();
        }
    }

    void PlacePresent()
    {
        MapObjectPutList.Item record = NewRecord();
        StartBuild(record);
        if (item.BuildSeconds < 1)
        {
            UserStatus.AddExp(item.ExpValue);
            if (preview != null)
                MapManager.ShowRewards(RewardPoint(), 0, item.ExpValue);
        }
        AddToTown(record, false);
        PlacePresentObjectRequest request = (PlacePresentObjectRequest)LumNetRequestTable.Create(PresentCommand);
        request.present_id = PresentRecord != null ? PresentRecord.present_id : 0;
        request.item_id = unchecked((uint)ItemId);
        request.cell = GetPackedCell();
        request.direction = (short)Direction;
        request.time = unchecked((uint)record.StartTime);
        request.Send(null, MapObject.QueueOrder);
        if (PresentRecord != null)
            PresentBox.RemovePresent(PresentRecord);
        MenuManager.UpdateMenuStateIfPresent();
        if (PresentRecord != null)
            PresentBox.AddToLog(PresentRecord);
        Close();
    }

    void PlaceFromStorage()
    {
        SoundPlayer.PlaySe(0);
        SendPlace(StoredCommand);
        AddToTown(NewRecord(), true);
        PlacementCounter.Entry stored = PlacementCounter.Find(ItemId);
        if (stored == null)
        {
            // Emptied meanwhile, or never stored: nothing to count down, the screen ends.
            LogUtil.Log("PlacementGridController: no stored entry for " + ItemId);
            MenuManager.UpdateMenuStateIfPresent();
            Close();
            return;
        }
        stored.Count--;
        if (stored.Count < 1)
        {
            PlacementCounter.Remove(stored);
            MenuManager.UpdateMenuStateIfPresent();
            Close();
        }
    }

    public void OnFlip()
    {
        if (closed || item == null)
            return;
        SoundPlayer.PlaySe(2);
        Vector3 position = MapManager.CellToWorld(Cell) + footprintOffset;
        Direction = 1 - Direction;
        position.y += Direction == 1 ? -1f : 1f;
        ComputeFootprint();
        position = ClampToBounds(position + footprintOffset) - footprintOffset;
        MapManager.CellKey c;
        MapManager.WorldToCellClamped(position - footprintOffset, out c);
        Cell = c;
        SetPreviewLook();
        RefreshPreviewParts();
    }

    public void OnCancel()
    {
        if (closed || !TutorialController.AllowsTargetB(1))
            return;
        SoundPlayer.PlaySe(1);
        if (Mode == Present)
        {
            if (MenuManager.Instance != null)
                MenuManager.Instance.OpenPanelQ();
        }
        else
            MenuManager.UpdateMenuStateIfPresent();
        Close();
    }

    public void OnRemove()
    {
        if (closed || MovingObject == null || MovingObject.Info == null)
            return;
        if (MovingObject.Info.Column7 == 0)
        {
            ResourceDialogs.ShowMessageByKey(GameNames.Placement.CannotRemoveKey, null, false);
            return;
        }
        SoundPlayer.PlaySe(2);
        CameraController.InputEnabled = false;
        busy = true;
        if (confirmationPrefab == null)
        {
            LogUtil.LogError("PlacementGridController: no removal confirmation panel");
            return;
        }
        confirmationPanel = MakeButton(confirmationPrefab, null, transform, Vector3.zero);
        foreach (UIMessageOnNotify button in confirmationPanel.GetComponentsInChildren<UIMessageOnNotify>())
            button.receiver = gameObject;
    }

    public void OnRemoveYes()
    {
        if (closed || MovingObject == null)
            return;
        MapObject removed = MovingObject;
        RemoveObjectRequest request = (RemoveObjectRequest)LumNetRequestTable.Create(RemoveCommand);
        request.object_id = unchecked((uint)removed.KindId);
        request.cell = removed.GetPackedCell();
        request.time = ServerTime();
        request.Send(null, MapObject.QueueOrder);
        CameraController.InputEnabled = true;
        busy = false;
        MapManager.RemoveFromTotals(removed);
        MapManager.RemoveMapObject(removed);
        MovingObject = null;
        MenuManager.UpdateMenuStateIfPresent();
        Close();
        DestroyPanel();
    }

    public void OnRemoveNo()
    {
        DestroyPanel();
        StartCoroutine(GiveInputBackAfterRelease());
    }

    void DestroyPanel()
    {
        if (confirmationPanel != null)
            Destroy(confirmationPanel);
        confirmationPanel = null;
    }

    // The finger that answered must lift before the map takes touches again.
    IEnumerator GiveInputBackAfterRelease()
    {
        yield return null;
        while (Input.touchCount > 0)
            yield return null;
        CameraController.InputEnabled = true;
        busy = false;
    }

    public void OnStore()
    {
        if (closed || SourceItem == null)
            return;
        CameraController.InputEnabled = false;
        busy = true;
        MapObjectPutButton.ConfirmStore(SourceItem.GetPackedCell(), delegate
        {
            MenuManager.UpdateMenuStateIfPresent();
            Close();
        }, delegate
        {
            CameraController.InputEnabled = true;
            busy = false;
        });
    }

    public void OnAreaMove()
    {
        if (closed)
            return;
        busy = true;
        MapManager.OpenAreaPopup(1, delegate { busy = false; });
    }

    public void Close()
    {
        if (closed)
            return;
        closed = true;
        foreach (GameObject marker in markers)
            if (marker != null)
                Destroy(marker);
        markers = new GameObject[0];
        if (preview != null)
            Destroy(preview);
        preview = null;
        if (MovingObject != null)
            MovingObject.transform.localScale = Vector3.one;
        Destroy(gameObject);
    }
}
