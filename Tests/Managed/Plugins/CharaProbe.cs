using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The character manager on the town grid of the grid probe: character rows made here,
    // characters and profiles read back as text.
    public static class CharaProbe
    {
        static GameObject s_Root;
        static readonly List<tm_character_list_list> s_Rows = new List<tm_character_list_list>();

        public static void Reset()
        {
            Drop();
            TownGridProbe.Reset();
            CharaProfileTable.Clear();
            MapManager.Totals = new int[11];
            MapManager.SpawnCells = null;
            s_Rows.Clear();
            SetRows();
            Random.seed = 7;
            s_Root = new GameObject("characters");
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            MapRouteFinder.StopWorker();
            MapRouteFinder.ClearRequests();
            MapRouteFinder.Enabled = false;
            Time.captureFramerate = 0;
            CharaProfileTable.Clear();
            TownGridProbe.Drop();
        }

        static void SetRows()
        {
            TownGridProbe.SetTable("MasterTable268", new MasterTable268 { rows = s_Rows.ToArray() });
        }

        // A character row: its id, the town total it waits for and the threshold.
        public static void Row(int id, int total, int threshold)
        {
            s_Rows.Add(new tm_character_list_list { id = id, column_1 = total, column_2 = threshold });
            SetRows();
        }

        public static void Manager()
        {
            s_Root.AddComponent<CharaManager>();
        }

        static CharaManager M { get { return CharaManager.Instance; } }

        public static void SpawnInitial() { M.SpawnInitial(); }
        public static void EnableArrivals() { M.ArrivalsEnabled = true; }
        public static bool ArrivalsEnabled() { return M.ArrivalsEnabled; }
        public static string Timer() { return M.SpawnTimer.ToString("F2"); }
        public static int PickNewcomer() { return M.PickNewcomer(); }
        public static void SetTotal(int index, int value) { MapManager.Totals[index] = value; }
        public static void SpawnCell(int x, int y) { MapManager.SpawnCells = new[] { MapManager.CellIndex(x, y) }; }
        public static void Area(int area) { MapManager.CurrentArea = area; }
        public static void Clock(int unixSeconds) { TimeUtil.UnixSecondsForTesting = unixSeconds; }
        public static void Capture(int framerate) { Time.captureFramerate = framerate; }

        // count characters of ids from a first one on, each at its own position.
        public static void SpawnMany(int firstId, int count)
        {
            for (int i = 0; i < count; i++)
                M.Spawn(firstId + i, new Vector2(i, 0f));
        }

        public static void Spawn(int id, float x, float y, bool active)
        {
            CharacterObject c = M.Spawn(id, new Vector2(x, y));
            c.Active = active;
        }

        public static void Profile(int id, float x, float y, bool balloon)
        {
            CharaProfileTable.Profiles().Add(new CharaProfile { Id = id, Position = new Vector2(x, y), HasBalloon = balloon });
        }

        // "id:class@x,y" for each character present, in arrival order.
        public static string Characters()
        {
            return string.Join(" ", M.Characters.Select(c => c.Row.id.ToString("X") + ":" + c.GetType().Name + "@" + Point(c.GetPosition())).ToArray());
        }

        // "id@x,y" for each profile, in list order.
        public static string Profiles()
        {
            return string.Join(" ", CharaProfileTable.Profiles().Select(p => p.Id.ToString("X") + "@" + Point(p.Position)).ToArray());
        }

        static string Point(Vector2 p) { return p.x + "," + p.y; }

        // Index of the character FindNearest gives for the character at index, -1 for none.
        public static int Nearest(int index)
        {
            CharacterObject found = M.FindNearest(M.GetAt(index));
            return found == null ? -1 : M.Characters.IndexOf(found);
        }

        public static int FindById(int id)
        {
            CharacterObject found = M.FindById(id);
            return found == null ? -1 : M.Characters.IndexOf(found);
        }

        public static void RemoveAt(int index)
        {
            Object.DestroyImmediate(M.GetAt(index).gameObject);
        }

        // The town cell where the anchor of a placed object's visual points (a loaded visual).
        public static void Visual(int x, int y, string anchor, float ax, float ay)
        {
            MapObject o = MapManager.GetObjectAt(new MapManager.CellKey(x, y));
            if (o.Visual == null)
            {
                o.Visual = new GameObject("visual");
                o.Visual.transform.parent = o.transform;
                o.Visual.transform.localPosition = Vector3.zero;
            }
            GameObject a = new GameObject(anchor);
            a.transform.parent = o.Visual.transform;
            a.transform.position = new Vector3(ax, ay, 0f);
        }

        // Where a character standing at a point of the map lands: its cell's position.
        public static string CellPoint(float x, float y)
        {
            MapManager.CellKey c;
            MapManager.WorldToCellClamped(new Vector3(x, y, 0f), out c);
            Vector3 p = MapManager.CellToWorld(c);
            return p.x + "," + p.y;
        }

        public static string CellAt(int x, int y)
        {
            Vector3 p = MapManager.CellToWorld(new MapManager.CellKey(x, y));
            return p.x + "," + p.y;
        }

        public static void SetState(int x, int y, int state)
        {
            MapManager.GetObjectAt(new MapManager.CellKey(x, y)).State = state;
        }

        public static string ObjectPoint(int x, int y)
        {
            Vector3 p = MapManager.GetObjectAt(new MapManager.CellKey(x, y)).transform.localPosition;
            return p.x + "," + p.y;
        }

        public static void DestroyManager()
        {
            Object.DestroyImmediate(M.gameObject);
            s_Root = null;
        }

        public static bool WorkerRunning() { return MapRouteFinder.WorkerRunning; }
        public static bool HasManager() { return CharaManager.Instance != null; }

        static RouteStep s_Long;

        // A search over the whole empty grid, served now or soon.
        public static void LongSearch()
        {
            s_Long = new RouteStep();
            s_Long.Setup(new MapManager.CellKey(199, 199), new MapManager.CellKey(0, 0));
            MapRouteFinder.Enqueue(s_Long);
        }

        public static bool LongSearchServing() { return MapRouteFinder.IsCurrent(s_Long); }
        public static bool LongSearchQueued() { return MapRouteFinder.IsQueued(s_Long); }
        public static int LongSearchPath() { return s_Long.Path.Count; }
    }
}
