using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// The visited town's tap bonuses: markers on the friend's tappable objects once the town is
// built, and the tap that plays a marker's effect, once per object until the list is cleared.
// The friend town record (class 9): profile_flag_5 is the tap-bonus-taken flag, profile_flag_6
// the shop-used flag.
public class FriendTownLoader : MonoBehaviour
{
    public const string MarkerName = GameNames.Objects.FriendTapMarker;
    // The friend's tappable objects: category 4 in status 6 or 7.
    public const int TapCategory = 4;
    const int MarkerLayer = 9;
    const int FramesBeforeMarkers = 3;

    public GameObject markerPrefab;
    public Camera touchCamera;
    LumNetMsg39 townRecord;
    bool started;

    public static FriendTownLoader Current;
    // The packed cells of the objects tapped; kept across scenes until ClearTapped.
    public static readonly List<int> tappedIds = new List<int>();

    // How often Begin ran past its guard (the town calls it once per record it reads).
    public int BeginCount;

    public LumNetMsg39 TownRecord
    {
        get { return townRecord; }
        set { townRecord = value; }
    }

    void Awake()
    {
        Current = this;
        started = false;
        // Another class under the code counts as no record.
        townRecord = LumNetDataStore.Instance.GetObject(ServerClassCode.OtherPlayer) as LumNetMsg39;
    }

    void OnDestroy()
    {
        if (Current == this)
            Current = null;
    }

    // Runs once however often the town build calls it.
    public void Begin()
    {
        if (started)
            return;
        started = true;
        BeginCount++;
        if (markerPrefab == null)
        {
            // A content fault: reported, and the town goes on being built.
            LogUtil.LogError("FriendTownLoader: Assertion failed: no marker prefab");
            return;
        }
        if (townRecord != null && townRecord.profile_flag_5 != 0)
            return;
        StartCoroutine(PlaceMarkers());
    }

    public static void ClearTapped()
    {
        tappedIds.Clear();
    }

    public static bool IsTapTarget(MapObject o)
    {
        if (tappedIds.Contains(o.GetPackedCell()))
            return false;
        return o.State == 6 || o.State == 7;
    }

    IEnumerator PlaceMarkers()
    {
        for (int i = 0; i < FramesBeforeMarkers; i++)
            yield return null;
        foreach (MapObject o in MapManager.FindObjectsOfCategory(TapCategory))
        {
            if (o == null || !IsTapTarget(o))
                continue;
            GameObject marker = Instantiate(markerPrefab) as GameObject;
            if (marker == null)
                continue;
            marker.name = MarkerName;
            marker.transform.parent = o.transform;
            marker.transform.localPosition = new Vector3(0f, 0f, -1f);
            GameObjectUtil.SetLayerRecursive(marker.transform, MarkerLayer);
        }
    }

    // The toolkit's tap on the loader's object: the touch goes through the UI camera to a cell.
    void Tapped()
    {
        OnTap();
    }

    public void OnTap()
    {
        MapManager manager = MapManager.Instance;
        if (manager == null)
        {
            LogUtil.Log("FriendTownLoader: no town");
            return;
        }
        if (touchCamera == null)
        {
            UICamera ui = UICamera.FindForLayer(MarkerLayer);
            touchCamera = ui != null ? ui.GetCachedCamera() : null;
        }
        if (touchCamera == null)
            return;
        Vector2 pointer = UICamera.lastPointerPosition;
        Vector3 world = touchCamera.ScreenToWorldPoint(new Vector3(pointer.x, pointer.y, 10f));
        Vector3 local = manager.transform.worldToLocalMatrix.MultiplyPoint(world);
        MapManager.CellKey cell;
        if (!MapManager.WorldToCell(local, out cell))
            return;
        MapObject o = MapManager.GetObjectAt(cell);
        if (o == null || o.Info == null || o.Info.Category != TapCategory)
            return;
        FriendMapAction action = o.GetComponentInChildren<FriendMapAction>();
        if (action == null)
            return;
        action.Trigger();
        tappedIds.Add(o.GetPackedCell());
        LogUtil.Log("FriendTownLoader: tapped " + o.KindId);
    }
}
