using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

namespace DurozTownGrid
{
    // Starts the game against the run's server as far as the own town: the settings, the login
    // whose reply carries the player's records and town lists, the time sync, the two kind tables
    // and the town set with area 1's layout; then the town scene gets its grid, the tap handler
    // and the event camera, builds from the put list, and every object's state change is a line.
    // The other town runs build on it: their own prefix, what they add to the town, what they watch.
    public class TownGridBoot : MonoBehaviour
    {
        protected virtual string Prefix { get { return "TownGrid: "; } }

        // The kinds of income buildings and facilities only, so the scenario serves two tables;
        // a run that needs more names them.
        sealed class KindTables : MasterTableLoader
        {
            readonly MasterTableEntry[] tables;

            public KindTables(System.Type[] more)
            {
                List<MasterTableEntry> all = new List<MasterTableEntry> { new MasterTableEntry(typeof(MasterTable325)), new MasterTableEntry(typeof(MasterTable317)) };
                foreach (System.Type t in more)
                    all.Add(new MasterTableEntry(t));
                tables = all.ToArray();
            }

            public override MasterTableEntry[] GetTables()
            {
                return tables;
            }
        }

        protected virtual System.Type[] MoreTables { get { return new System.Type[0]; } }

        // The area the town shows.
        protected virtual int Area { get { return 1; } }

        protected readonly Dictionary<MapObject, int> shownStates = new Dictionary<MapObject, int>();

        protected void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        protected static string Number(long value)
        {
            return value.ToString(CultureInfo.InvariantCulture);
        }

        protected static string Describe(MapObject o)
        {
            return Number(o.KindId) + " at " + Number(o.PutItem.CellX) + "," + Number(o.PutItem.CellY);
        }

        IEnumerator Start()
        {
            KindTables kinds = new KindTables(MoreTables);
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            yield return StartCoroutine(boot.TablesAndTownSet(kinds));
            Say("kind tables " + (int)boot.TablesResult + ", town set " + (int)boot.TownSetResult);
            if (!boot.DownloadsDone)
                yield break;

            UserData.RefreshFromStore();
            MapObjectPutList.Items.Clear();
            MapObjectPutList.LoadAll();
            MapManager.CurrentArea = Area;
            Say("put list " + Number(MapObjectPutList.Items.Count) + " objects, level " + Number(UserData.Code2Data.level));

            Application.LoadLevel(GameNames.Scenes.Town);
            while (Application.loadedLevelName != GameNames.Scenes.Town)
                yield return null;
            AddTownParts();
            // The grid reads its camera, its kinds and the area at its Start.
            yield return null;
            Say("area " + Number(MapManager.CurrentArea) + ", " + Number(MapObjectInfo.Items.Count) + " kinds");

            bool built = false;
            MapManager.Instance.LoadMapAsset(() => built = true);
            while (!built)
                yield return null;
            Say("layout: " + Number(MapManager.SpawnCells != null ? MapManager.SpawnCells.Length : 0) + " spawn cells, cell 99,99 flags " +
                Number(MapManager.GetCell(99, 99).Flags) + ", cell 101,102 flags " + Number(MapManager.GetCell(101, 102).Flags));
            CentreView();
            List<MapObject> objects = new List<MapObject>(MapManager.Objects);
            objects.Sort((a, b) => a.GetPackedCell().CompareTo(b.GetPackedCell()));
            foreach (MapObject o in objects)
            {
                Say(Describe(o) + " in state " + Number(o.State));
                shownStates[o] = o.State;
            }
            Say("the town holds " + Number(objects.Count) + " objects");
            OnTownBuilt();
        }

        // The scene brings its cameras, the camera's controller, the tap handler and the grid; the
        // run switches the taps on and builds the map itself.
        protected void AddTownParts()
        {
            string town = GameNames.Objects.TownRoot + "/";
            TownTapHandler.Instance.Active = true;
            GameObject map = GameObject.Find(town + GameNames.Objects.TownMap);
            if (map.GetComponent<MapManager>() == null)
                map.AddComponent<MapManager>();
            OnTownScene(GameObject.Find(GameNames.Objects.TownRoot));
        }

        // The scene also brings the town's controller, which would load the map once the hub lets
        // it and cover the screen until then. The grid's runs build the town themselves, as they did
        // before the scene had one, so it goes before it starts, and its cover with it; a run that
        // wants the controller adds its own.
        protected virtual void OnLevelWasLoaded(int level)
        {
            if (Application.loadedLevelName != GameNames.Scenes.Town)
                return;
            ConnectionGuard guard = ConnectionGuard.Instance;
            if (guard == null)
                return;
            DestroyImmediate(guard);
            ScreenFader.Instance.FadeIn(0f, null);
        }

        // The controller's first view is clamped into the bounds held before any map was built,
        // above the map; nothing of the game places the view on arrival yet, so the run brings it
        // back over the town's centre, inside the bounds the grid has set now.
        protected static void CentreView()
        {
            CameraController view = CameraController.Instance;
            if (view == null)
                return;
            Vector3 p = view.transform.localPosition;
            view.transform.localPosition = new Vector3(0f, 0f, p.z);
            view.ApplyView(Vector3.zero);
        }

        // The town is built from its lists and every object has its state.
        protected virtual void OnTownBuilt()
        {
        }

        // The town scene has its grid, tap handler and event camera; their Starts come next frame.
        protected virtual void OnTownScene(GameObject root)
        {
        }

        // After the objects' own updates: a line for each state that changed this frame.
        protected virtual void LateUpdate()
        {
            List<MapObject> changed = new List<MapObject>();
            foreach (KeyValuePair<MapObject, int> shown in shownStates)
            {
                if (shown.Key != null && shown.Key.State != shown.Value)
                    changed.Add(shown.Key);
            }
            changed.Sort((a, b) => a.GetPackedCell().CompareTo(b.GetPackedCell()));
            foreach (MapObject o in changed)
            {
                Say(Describe(o) + " now in state " + Number(o.State));
                shownStates[o] = o.State;
            }
        }
    }
}
