using System;
using System.Collections.Generic;
using RivizAdudiv;
using Lum.Net;

// The town grid: one static grid of cells, the objects standing on it and the town build at
// scene start. Static so that characters, routes and screens reach it without a reference.
public partial class MapManager : MonoBehaviour
{
    public class CellKey
    {
        public int X;
        public int Y;

        public CellKey(int x, int y) { X = x; Y = y; }
        public CellKey(CellKey other) { X = other.X; Y = other.Y; }

        public bool IsInside()
        {
            return X >= 0 && X < GridWidth && Y >= 0 && Y < GridHeight;
        }

        public static bool AreEqual(CellKey a, CellKey b)
        {
            if (a == null || b == null)
                return a == b;
            return a.X == b.X && a.Y == b.Y;
        }

        public override string ToString() { return "(" + X + ", " + Y + ")"; }
    }

    public class CellInfo
    {
        public MapObject Object;
        public MapObjectInfo.Item Info;
        // 1: occupied, 2: blocked by the layout, 4: special ground.
        public int Flags;
        public int Cost;

        public bool IsEmpty() { return (Flags & 7) == 0; }
        public bool IsSpecialGround() { return (Flags & 4) != 0; }

        public int GetCost()
        {
            if ((Flags & 2) != 0)
                return 4096;
            if ((Flags & 1) != 0)
                return Cost;
            return 64;
        }
    }

    public const int TownLayer = 9;
    public const string VisitedTownScene = GameNames.Scenes.FriendTown;
    public const string LayoutAssetPrefix = "map_area";
    public const string AreaNumberFormat = "D2";
    const string MapObjectClass = "MapObject";

    public static MapManager Instance;
    public static int CurrentArea;
    public static int GridWidth = 200;
    public static int GridHeight = 200;
    public static float BoundsMinX = -1920f;
    public static float BoundsMaxX = 1920f;
    public static float BoundsMinY = -1000f;
    public static float BoundsMaxY = 1000f;
    public static List<MapObject> Objects = new List<MapObject>();
    public static int[] Totals = new int[11];
    public static Camera TownCamera;
    public static float NearClip;
    public static float FarClip;
    public static CellInfo[] Cells;
    public static int[] SpawnCells;

    // What the scene is, read once per question so tests can set it.
    public static Func<string> SceneName = delegate { return Application.loadedLevelName; };

    public static bool IsVisitedTown()
    {
        return SceneName() == VisitedTownScene;
    }

    void Awake()
    {
        if (Instance != null)
            LogUtil.LogError("MapManager: a second town grid takes over");
        Instance = this;
        MapObject.LoadBusy = false;
        ResetGrid();
    }

    public static void ResetGrid()
    {
        Cells = new CellInfo[GridWidth * GridHeight];
        for (int i = 0; i < Cells.Length; i++)
            Cells[i] = new CellInfo();
        SpawnCells = null;
    }

    void Start()
    {
        UICamera ui = UICamera.FindForLayer(TownLayer);
        TownCamera = ui != null ? ui.GetCachedCamera() : null;
        ReadClipPlanes(TownCamera);
        MapObjectInfo.Items = new List<MapObjectInfo.Item>();
        // The root may be one bound to no object (it then compares equal to null), so ask it directly.
        MasterTableLoader master = AppRoot.Instance.MasterData;
        if (master != null)
            MapObjectInfo.LoadAll(master.Get<MasterTable325>(), master.Get<MasterTable285>(),
                master.Get<MasterTable315>(), master.Get<MasterTable319>(), master.Get<MasterTable317>());
        CheckArea();
    }

    // The area shown must be unlocked in the level record, the visited player's in a visit.
    public static void CheckArea()
    {
        bool visited = IsVisitedTown();
        LumNetMsg91 level = visited ? LatestRecord<LumNetMsg91>(ServerClassCode.PlayerLevel) : UserData.Code2Data;
        uint mask = level != null ? level.flag_bits : 0u;
        if (CurrentArea < 1 || CurrentArea > 32 || (mask & (1u << (CurrentArea - 1))) == 0)
            CurrentArea = 0;
        if (!visited)
        {
            SaveDataStore.Data.IntB = CurrentArea;
            SaveDataStore.Save();
        }
    }

    // The latest server record of a class code, read through here so tests can supply them.
    public static Func<ServerClassCode, IMsgPack> ServerRecord = delegate (ServerClassCode code)
    {
        LumNetDataStore store = LumNetDataStore.Instance;
        return store != null ? store.GetObject(code) : null;
    };

    static T LatestRecord<T>(ServerClassCode code) where T : class
    {
        return ServerRecord(code) as T;
    }

    void LateUpdate()
    {
        ResetLoadCounter();
    }

    public void ResetLoadCounter()
    {
        MapObject.LoadsThisFrame = 0;
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
        Objects.Clear();
    }

    // Coordinates.

    public static Vector3 CellToWorld(CellKey c)
    {
        int x = 32 * (c.X + c.Y) - 6400;
        int y = 20 * c.X - 20 * c.Y;
        return new Vector3(x, y, GetDepth(y));
    }

    public static bool WorldToCell(Vector3 p, out CellKey c)
    {
        c = new CellKey(0, 0);
        float px = p.x + 6400f;
        float s = 64f * (float)Math.Cos(Math.PI / 4.0);
        Matrix4x4 r = Matrix4x4.TRS(Vector3.zero, Quaternion.Euler(0f, 0f, 45f), Vector3.one);
        Vector3 v = new Vector3(px * 64f / 64f, -p.y * 64f / 40f, 0f);
        Vector3 q = r.MultiplyPoint(v);
        c.X = (int)((q.x + s / 2f) / s);
        c.Y = (int)((q.y + s / 2f) / s);
        return c.IsInside();
    }

    public static bool WorldToCellClamped(Vector3 p, out CellKey c)
    {
        if (WorldToCell(p, out c))
            return true;
        c.X = Mathf.Clamp(c.X, 0, GridWidth - 1);
        c.Y = Mathf.Clamp(c.Y, 0, GridHeight - 1);
        return false;
    }

    public static Vector3 FootprintOffset(int w, int h)
    {
        return new Vector3(((w - 1) * 32 + (h - 1) * 32) * 0.5f, ((w - 1) * 20 - (h - 1) * 20) * 0.5f, 0f);
    }

    public static float GetDepth(float y)
    {
        int span = GridHeight * 40;
        return NearClip + (FarClip - NearClip) * (0.5f + y / span);
    }

    public static void ReadClipPlanes(Camera camera)
    {
        if (camera == null)
            return;
        NearClip = camera.nearClipPlane;
        FarClip = camera.farClipPlane;
    }

    public static float ScreenDistanceToCell(Vector3 screenPoint, int x, int y)
    {
        Vector3 local = new Vector3(32 * (x + y) - 6400, 20 * x - 20 * y, 0f);
        return Vector3.Distance(screenPoint, TownCamera.WorldToScreenPoint(local));
    }

    public static bool IsOutsideBounds(float x, float y)
    {
        return x < BoundsMinX || x > BoundsMaxX || y < BoundsMinY || y > BoundsMaxY;
    }

    // Cells.

    public static int CellIndex(int x, int y) { return y * GridWidth + x; }

    public static CellKey CellFromIndex(int index)
    {
        return new CellKey(index % GridWidth, index / GridWidth);
    }

    public static CellInfo GetCell(int x, int y) { return Cells[CellIndex(x, y)]; }

    public static MapObject GetObjectAt(CellKey c) { return GetCell(c.X, c.Y).Object; }

    public static bool HasObjectAt(CellKey c) { return GetObjectAt(c) != null; }

    // The object's footprint inside the grid, inclusive; false when it has none.
    static bool Footprint(MapObject o, out int x0, out int y0, out int x1, out int y1)
    {
        x0 = y0 = 0;
        x1 = y1 = -1;
        MapObjectInfo.Item info = o.Info;
        if (info == null)
            return false;
        int w = info.Width, h = info.Height;
        if (o.Variant != 0)
        {
            int t = w; w = h; h = t;
        }
        CellKey at = o.Cell;
        x0 = Math.Max(at.X, 0);
        y0 = Math.Max(at.Y, 0);
        x1 = Math.Min(at.X + w - 1, GridWidth - 1);
        y1 = Math.Min(at.Y + h - 1, GridHeight - 1);
        return x0 <= x1 && y0 <= y1;
    }

    static int CostOf(MapObjectInfo.Item info)
    {
        int digit = info.Attributes % 10;
        return digit == 0 ? 4096 : digit == 1 ? 64 : 1;
    }

    public static void OccupyCells(MapObject o)
    {
        int x0, y0, x1, y1;
        if (!Footprint(o, out x0, out y0, out x1, out y1))
            return;
        MapObjectInfo.Item info = o.Info;
        int cost = CostOf(info);
        for (int y = y0; y <= y1; y++)
        {
            for (int x = x0; x <= x1; x++)
            {
                CellInfo cell = Cells[CellIndex(x, y)];
                cell.Flags |= 1;
                cell.Cost = cost;
                cell.Object = o;
                cell.Info = info;
            }
        }
        if (o.CoveredX1 < o.CoveredX0)
        {
            o.CoveredX0 = x0; o.CoveredY0 = y0; o.CoveredX1 = x1; o.CoveredY1 = y1;
        }
        else
        {
            o.CoveredX0 = Math.Min(o.CoveredX0, x0); o.CoveredY0 = Math.Min(o.CoveredY0, y0);
            o.CoveredX1 = Math.Max(o.CoveredX1, x1); o.CoveredY1 = Math.Max(o.CoveredY1, y1);
        }
    }

    // Frees the cells that o marks (every cell when o is null); the layout bits survive. Objects
    // of a server's list may overlap: a freed cell that another object still covers goes back to
    // that object, so a cell is free only when nothing covers it.
    public static void ClearCells(MapObject o)
    {
        if (ReferenceEquals(o, null))
        {
            for (int i = 0; i < Cells.Length; i++)
                Cells[i] = new CellInfo { Flags = Cells[i].Flags & ~1 };
            foreach (MapObject each in Objects)
                if (!ReferenceEquals(each, null))
                    Uncover(each);
            return;
        }
        int x0 = o.CoveredX0, y0 = o.CoveredY0, x1 = o.CoveredX1, y1 = o.CoveredY1;
        Uncover(o);
        if (x1 < x0)
            return;
        bool freed = false;
        for (int y = y0; y <= y1; y++)
        {
            for (int x = x0; x <= x1; x++)
            {
                int i = CellIndex(x, y);
                CellInfo old = Cells[i];
                if (ReferenceEquals(old.Object, o))
                {
                    Cells[i] = new CellInfo { Flags = old.Flags & ~1 };
                    freed = true;
                }
            }
        }
        if (freed)
            CoverFreedCells(o, x0, y0, x1, y1);
    }

    static void Uncover(MapObject o)
    {
        o.CoveredX0 = o.CoveredY0 = 0;
        o.CoveredX1 = o.CoveredY1 = -1;
    }

    // The objects still standing over the freed box mark its empty cells again; where several
    // do, the latest in the list, as when they were marked in list order.
    static void CoverFreedCells(MapObject freed, int bx0, int by0, int bx1, int by1)
    {
        for (int n = Objects.Count - 1; n >= 0; n--)
        {
            MapObject other = Objects[n];
            if (ReferenceEquals(other, null) || ReferenceEquals(other, freed) || other.CoveredX1 < other.CoveredX0)
                continue;
            if (other.CoveredX1 < bx0 || other.CoveredX0 > bx1 || other.CoveredY1 < by0 || other.CoveredY0 > by1)
                continue;
            int x0, y0, x1, y1;
            if (!Footprint(other, out x0, out y0, out x1, out y1))
                continue;
            x0 = Math.Max(x0, bx0); y0 = Math.Max(y0, by0);
            x1 = Math.Min(x1, bx1); y1 = Math.Min(y1, by1);
            int cost = CostOf(other.Info);
            for (int y = y0; y <= y1; y++)
            {
                for (int x = x0; x <= x1; x++)
                {
                    CellInfo cell = Cells[CellIndex(x, y)];
                    if (!ReferenceEquals(cell.Object, null))
                        continue;
                    cell.Flags |= 1;
                    cell.Cost = cost;
                    cell.Object = other;
                    cell.Info = other.Info;
                }
            }
        }
    }

    static readonly int[] NeighbourDx = { 0, 1, 0, -1 };
    static readonly int[] NeighbourDy = { -1, 0, 1, 0 };

    static MapObject NeighbourOfKind(int id, int x, int y, int i)
    {
        CellKey k = new CellKey(x + NeighbourDx[i], y + NeighbourDy[i]);
        if (!k.IsInside())
            return null;
        MapObject o = GetObjectAt(k);
        return o != null && o.KindId == id ? o : null;
    }

    public static int GetNeighbourMask(int id, int x, int y)
    {
        int mask = 0;
        for (int i = 0; i < 4; i++)
            if (NeighbourOfKind(id, x, y, i) != null)
                mask |= 1 << i;
        return mask;
    }

    public static void MarkNeighboursDirty(int id, int x, int y)
    {
        for (int i = 0; i < 4; i++)
        {
            MapObject o = NeighbourOfKind(id, x, y, i);
            if (o != null)
                o.Dirty = true;
        }
    }

    // Objects.

    public static MapObject CreateMapObject(MapObjectPutList.Item item)
    {
        MapObjectInfo.Item kind = MapObjectInfo.FindItem(item.Id);
        if (kind == null)
        {
            LogUtil.LogError("CreateMapObject: no kind " + item.Id);
            return null;
        }
        GameObject go = new GameObject(kind.KeyText);
        if (Instance != null)
            go.transform.parent = Instance.transform;
        go.layer = TownLayer;
        MapObject o = go.AddComponent(MapObjectClass) as MapObject;
        if (o == null)
        {
            RivizAdudiv.Object.Destroy(go);
            return null;
        }
        o.Setup(item);
        Objects.Add(o);
        return o;
    }

    public static void RemoveMapObject(MapObject o)
    {
        if (o == null)
        {
            LogUtil.Log("RemoveMapObject: no object");
            return;
        }
        MapObjectPutList.Remove(o.PutItem);
        ClearCells(o);
        MarkNeighboursDirty(o.KindId, o.Cell.X, o.Cell.Y);
        Objects.Remove(o);
        RivizAdudiv.Object.Destroy(o.gameObject);
    }

    public const float TapRadius = 128f;

    // The object of the cell nearest to the point within TapRadius pixels; of equally near cells
    // the later in row order. Under an orthographic camera a cell's screen position is affine in
    // its coordinates, so the search walks square rings outward from the cell under the point and
    // stops once no farther ring can hold a cell as near as the best; otherwise it walks the grid.
    public static MapObject FindNearestObject(Vector3 screenPoint)
    {
        Camera camera = TownCamera;
        if (!ReferenceEquals(camera, null) && camera.orthographic)
        {
            MapObject found;
            if (FindNearestOutward(screenPoint, out found))
                return found;
        }
        return FindNearestInGrid(screenPoint);
    }

    // Walks the flat array once; reference tests keep the engine's object comparison (a call
    // per cell) out of the 40,000-cell loop.
    static MapObject FindNearestInGrid(Vector3 screenPoint)
    {
        MapObject best = null;
        float bestDistance = 0f;
        CellInfo[] cells = Cells;
        int width = GridWidth;
        for (int i = 0; i < cells.Length; i++)
        {
            MapObject o = cells[i].Object;
            if (ReferenceEquals(o, null))
                continue;
            float d = ScreenDistanceToCell(screenPoint, i % width, i / width);
            if (d > TapRadius)
                continue;
            if (ReferenceEquals(best, null) || d <= bestDistance)
            {
                best = o;
                bestDistance = d;
            }
        }
        return best;
    }

    static Vector3 ScreenPointOfCell(Camera camera, double x, double y)
    {
        return camera.WorldToScreenPoint(new Vector3((float)(32.0 * (x + y) - 6400.0), (float)(20.0 * x - 20.0 * y), 0f));
    }

    // False when the camera's mapping gives no usable bound (then the grid is walked).
    static bool FindNearestOutward(Vector3 screenPoint, out MapObject found)
    {
        found = null;
        Camera camera = TownCamera;
        int width = GridWidth, height = GridHeight;
        // The mapping s(x, y) = origin + x * ex + y * ey, from points a grid's span apart.
        const double span = 100.0;
        Vector3 o3 = ScreenPointOfCell(camera, 0.0, 0.0);
        Vector3 sx = ScreenPointOfCell(camera, span, 0.0), sy = ScreenPointOfCell(camera, 0.0, span);
        double ex0 = (sx.x - o3.x) / span, ex1 = (sx.y - o3.y) / span, ex2 = (sx.z - o3.z) / span;
        double ey0 = (sy.x - o3.x) / span, ey1 = (sy.y - o3.y) / span, ey2 = (sy.z - o3.z) / span;
        double gxx = ex0 * ex0 + ex1 * ex1 + ex2 * ex2, gyy = ey0 * ey0 + ey1 * ey1 + ey2 * ey2;
        double gxy = ex0 * ey0 + ex1 * ey1 + ex2 * ey2;
        double det = gxx * gyy - gxy * gxy;
        // The smallest singular value: the fewest pixels one cell of distance can be.
        double trace = gxx + gyy;
        double root = Math.Sqrt(Math.Max(0.0, trace * trace / 4.0 - det));
        double sigma = Math.Sqrt(Math.Max(0.0, trace / 2.0 - root));
        if (!(det > 0.0) || !(sigma > 1e-3) || double.IsInfinity(sigma))
            return false;
        // The point's place in cell coordinates (the least-squares foot on the mapped plane).
        double p0 = screenPoint.x - o3.x, p1 = screenPoint.y - o3.y, p2 = screenPoint.z - o3.z;
        double bx = ex0 * p0 + ex1 * p1 + ex2 * p2, by = ey0 * p0 + ey1 * p1 + ey2 * p2;
        double u = (gyy * bx - gxy * by) / det, v = (gxx * by - gxy * bx) / det;
        if (double.IsNaN(u) || double.IsNaN(v) || Math.Abs(u) > 1e6 || Math.Abs(v) > 1e6)
            return false;
        int cx = (int)Math.Round(u), cy = (int)Math.Round(v);
        // Rings before the first reach no cell of the grid; beyond the last all have been seen.
        int first = Math.Max(0, Math.Max(Math.Max(-cx, cx - (width - 1)), Math.Max(-cy, cy - (height - 1))));
        int last = Math.Max(Math.Max(cx, width - 1 - cx), Math.Max(cy, height - 1 - cy));
        NearestSearch search = new NearestSearch { Point = screenPoint, Index = -1 };
        for (int r = first; r <= last; r++)
        {
            // Every cell of ring r lies at least r - 0.5 cells from the point; one more half cell
            // and half a pixel absorb the rounding of the mapping.
            double limit = search.Index < 0 ? TapRadius : search.Distance;
            if (sigma * (r - 1) > limit + 0.5)
                break;
            int y0 = cy - r, y1 = cy + r, x0 = cx - r, x1 = cx + r;
            int left = Math.Max(x0, 0), right = Math.Min(x1, width - 1);
            for (int y = Math.Max(y0, 0); y <= Math.Min(y1, height - 1); y++)
            {
                if (y == y0 || y == y1)
                {
                    for (int x = left; x <= right; x++)
                        search.Look(x, y);
                    continue;
                }
                if (x0 >= 0)
                    search.Look(x0, y);
                if (x1 < width)
                    search.Look(x1, y);
            }
        }
        found = search.Index >= 0 ? Cells[search.Index].Object : null;
        return true;
    }

    // The best cell so far: the nearest within TapRadius, of equals the later in row order.
    struct NearestSearch
    {
        public Vector3 Point;
        public int Index;
        public float Distance;

        public void Look(int x, int y)
        {
            int i = y * GridWidth + x;
            if (ReferenceEquals(Cells[i].Object, null))
                return;
            float d = ScreenDistanceToCell(Point, x, y);
            if (d > TapRadius)
                return;
            if (Index < 0 || d < Distance || (d == Distance && i > Index))
            {
                Index = i;
                Distance = d;
            }
        }
    }

    static MapObject[] FindAll(Predicate<MapObject> match)
    {
        List<MapObject> found = new List<MapObject>();
        foreach (MapObject o in Objects)
            if (match(o))
                found.Add(o);
        return found.ToArray();
    }

    public static MapObject[] FindObjectsOfCategory(int category)
    {
        return FindAll(o => o.Info != null && o.Info.Category == category);
    }

    public static MapObject[] FindObjectsInState(int state)
    {
        return FindAll(o => o.State == state);
    }

    public static MapObject[] FindObjectsOfCategoryInState(int category, int state)
    {
        return FindAll(o => o.Info != null && o.Info.Category == category && o.State == state);
    }

    public static MapObject[] FindObjectsOfKind(int kindId)
    {
        return FindAll(o => o.KindId == kindId);
    }

    public static MapObject FindObjectAtPackedCell(int packedCell)
    {
        foreach (MapObject o in Objects)
            if (o.GetPackedCell() == packedCell)
                return o;
        return null;
    }

    // Totals.

    public static bool CountsTowardTotals(MapObject o)
    {
        return o.State != 1 && o.State != 2;
    }

    static void ChangeTotals(MapObject o, int sign)
    {
        if (o.Info == null || !CountsTowardTotals(o))
            return;
        int v = o.Info.Column16 * sign;
        int k = o.Info.Column15;
        if (k > 0 && k < Totals.Length)
            Totals[k] += v;
        else if (k != 0)
            LogUtil.LogWarning("MapManager: total category " + k + " of kind " + o.KindId + " is out of range");
        Totals[0] += v;
    }

    public static void AddToTotals(MapObject o) { ChangeTotals(o, 1); }

    public static void RemoveFromTotals(MapObject o) { ChangeTotals(o, -1); }

    public static void RecountTotals()
    {
        LogUtil.Log("MapManager: recounting totals");
        Totals = new int[11];
        foreach (MapObject o in Objects)
            AddToTotals(o);
    }

    public static int GetTotal(int index) { return Totals[index]; }

    public int CompareByPosition(MapObject a, MapObject b)
    {
        Vector3 pa = a.transform.localPosition, pb = b.transform.localPosition;
        if (pa.y == pb.y)
            return (int)(pa.x - pb.x);
        return (int)(pb.y - pa.y);
    }

    // Town build.

    public static string LayoutAssetName(int area)
    {
        return LayoutAssetPrefix + area.ToString(AreaNumberFormat) + GameConfig.AssetSuffix;
    }

    public void LoadMapAsset(Action onDone)
    {
        BundleSetLoader loader = AppRoot.Instance.IconLoader;
        if (loader == null)
        {
            LogUtil.LogError("MapManager: no asset loader for the town layout");
            return;
        }
        loader.LoadAsset(LayoutAssetName(CurrentArea), (asset, failed) => OnMapAssetLoaded(asset, failed, onDone));
    }

    public void OnMapAssetLoaded(RivizAdudiv.Object asset, bool failed, Action onDone)
    {
        if (failed || asset == null || Instance == null)
            return;
        CameraController.ViewBounds = new Vector4(BoundsMinX, BoundsMinY, BoundsMaxX, BoundsMaxY);
        GameObject layout = RivizAdudiv.Object.Instantiate(asset) as GameObject;
        if (layout == null)
            return;
        layout.transform.parent = transform;
        layout.transform.localPosition = Vector3.zero;
        layout.transform.localScale = Vector3.one;
        GameObjectUtil.SetLayerRecursive(layout.transform, TownLayer);
        ApplyCellLayout(layout);
        if (IsVisitedTown())
            RebuildFromServerLists();
        else
            RebuildFromPutList();
        if (onDone != null)
            onDone();
    }

    public static void ApplyCellLayout(GameObject layout)
    {
        TownLayout component = layout != null ? layout.GetComponent<TownLayout>() : null;
        if (component == null || component.cells == null || component.cells.Length == 0)
            return;
        List<int> spawns = new List<int>();
        foreach (TownLayout.Cell entry in component.cells)
        {
            if (entry == null || !new CellKey(entry.x, entry.y).IsInside())
                continue;
            int index = CellIndex(entry.x, entry.y);
            switch (entry.kind)
            {
                case 1: Cells[index].Flags |= 2; break;
                case 2: Cells[index].Flags |= 6; break;
                case 3: spawns.Add(index); break;
            }
        }
        if (spawns.Count > 0)
            SpawnCells = spawns.ToArray();
    }

    static void ClearTown()
    {
        foreach (MapObject o in Objects)
            if (o != null)
                RivizAdudiv.Object.Destroy(o.gameObject);
        Objects.Clear();
        ClearCells(null);
    }

    public static void RebuildFromPutList()
    {
        ClearTown();
        long now = TimeUtil.GetServerNow();
        foreach (MapObjectPutList.Item item in MapObjectPutList.Items)
        {
            if (item.Area != CurrentArea)
                continue;
            MapObject o = CreateMapObject(item);
            if (o == null)
            {
                LogUtil.Log("RebuildFromPutList: skipped kind " + item.Id);
                continue;
            }
            if (item.State == 1 && item.EndTime <= now)
                item.State = 2;
            OccupyCells(o);
        }
        RecountTotals();
    }

    public static void RebuildFromServerLists()
    {
        ClearTown();
        AddServerList<LumNetMsg87, LumNetMsg88>(ServerClassCode.TownIncomeBuildings, MapObjectPutList.Item.FromRecordA, false);
        AddServerList<LumNetMsg47, LumNetMsg48>(ServerClassCode.TownVariantObjects, MapObjectPutList.Item.FromRecordB, false);
        AddServerList<LumNetMsg63, LumNetMsg64>(ServerClassCode.TownTimedObjects, MapObjectPutList.Item.FromRecordC, false);
        AddServerList<LumNetMsg80, LumNetMsg81>(ServerClassCode.TownPlainObjects, MapObjectPutList.Item.FromRecordE, false);
        AddServerList<LumNetMsg69, LumNetMsg70>(ServerClassCode.TownFacilities, MapObjectPutList.Item.FromRecordD, true);
        RecountTotals();
    }

    static void AddServerList<TList, TRecord>(ServerClassCode code, Func<TRecord, MapObjectPutList.Item> convert, bool callLoader)
        where TList : LumNetListMsg<TRecord> where TRecord : IMsgPack, new()
    {
        TList list = LatestRecord<TList>(code);
        if (list == null || list.entries == null)
            return;
        foreach (TRecord record in list.entries)
        {
            MapObjectPutList.Item item = convert(record);
            if (PackedCell.Area(item.GetPackedCell()) != CurrentArea)
                continue;
            MapObject o = CreateMapObject(item);
            if (o != null)
                OccupyCells(o);
            if (callLoader && FriendTownLoader.Current != null)
                FriendTownLoader.Current.Begin();
        }
    }

    // Characters.

    public static Vector2 GetSpawnPoint()
    {
        int i = PickSpawnCellIndex();
        if (i >= 0)
        {
            Vector3 p = CellToWorld(CellFromIndex(i));
            return new Vector2(p.x, p.y);
        }
        switch (RivizAdudiv.Random.Range(0, 4))
        {
            case 0: return new Vector2(BoundsMinX - 64f, RivizAdudiv.Random.Range(BoundsMinY, BoundsMaxY));
            case 1: return new Vector2(BoundsMaxX + 64f, RivizAdudiv.Random.Range(BoundsMinY, BoundsMaxY));
            case 2: return new Vector2(RivizAdudiv.Random.Range(BoundsMinX, BoundsMaxX), BoundsMinY - 64f);
            default: return new Vector2(RivizAdudiv.Random.Range(BoundsMinX, BoundsMaxX), BoundsMaxY + 64f);
        }
    }

    public static int PickSpawnCellIndex()
    {
        if (SpawnCells == null || SpawnCells.Length == 0)
            return -1;
        return SpawnCells[RivizAdudiv.Random.Range(0, SpawnCells.Length)];
    }
}
