using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

namespace DurozTownTouch
{
    // Boots as far as the own town as the grid's run does, with the town camera's controller:
    // every object's state change is a line, and so is the camera's place each time it has come
    // to rest after moving.
    public class TownTouchBoot : MonoBehaviour
    {
        const string Prefix = "TownTouch: ";

        // The kinds of income buildings and facilities only, so the scenario serves two tables.
        sealed class KindTables : MasterTableLoader
        {
            readonly MasterTableEntry[] tables = { new MasterTableEntry(typeof(MasterTable325)), new MasterTableEntry(typeof(MasterTable317)) };

            public override MasterTableEntry[] GetTables()
            {
                return tables;
            }
        }

        readonly Dictionary<MapObject, int> shownStates = new Dictionary<MapObject, int>();
        Transform watched;
        Vector3 lastPlace;
        int stillFrames = -1;
        const int RestFrames = 15;

        // A line when the camera has not moved for a while since it last moved.
        void WatchCamera()
        {
            if (watched == null)
                return;
            Vector3 p = watched.localPosition;
            if (stillFrames < 0)
            {
                lastPlace = p;
                stillFrames = RestFrames;
                Say("camera at " + Number((long)Mathf.Round(p.x)) + "," + Number((long)Mathf.Round(p.y)));
                return;
            }
            if ((p - lastPlace).sqrMagnitude > 0.0001f)
            {
                lastPlace = p;
                stillFrames = 0;
                return;
            }
            if (stillFrames < RestFrames && ++stillFrames == RestFrames)
                Say("camera rests at " + Number((long)Mathf.Round(p.x)) + "," + Number((long)Mathf.Round(p.y)));
        }

        static void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        static string Number(long value)
        {
            return value.ToString(CultureInfo.InvariantCulture);
        }

        static string Describe(MapObject o)
        {
            return Number(o.KindId) + " at " + Number(o.PutItem.CellX) + "," + Number(o.PutItem.CellY);
        }

        IEnumerator Start()
        {
            KindTables kinds = new KindTables();
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            AppRoot.Instance.MasterData = kinds;
            NetSettings settings = AppRoot.Instance.Settings;

            AbstractDownloader.ResultCode tables = AbstractDownloader.ResultCode.Success;
            kinds.Start(settings, code => tables = code);
            while (kinds.Busy)
                yield return null;
            AbstractDownloader.ResultCode set = AbstractDownloader.ResultCode.Success;
            AppRoot.Instance.IconLoader.Start(settings, code => set = code);
            while (AppRoot.Instance.IconLoader.Busy)
                yield return null;
            Say("kind tables " + (int)tables + ", town set " + (int)set);
            if (tables != AbstractDownloader.ResultCode.Success || set != AbstractDownloader.ResultCode.Success)
                yield break;

            UserData.RefreshFromStore();
            MapObjectPutList.Items.Clear();
            MapObjectPutList.LoadAll();
            MapManager.CurrentArea = 1;
            Say("put list " + Number(MapObjectPutList.Items.Count) + " objects, level " + Number(UserData.Code2Data.level));

            Application.LoadLevel(GameNames.Scenes.Town);
            while (Application.loadedLevelName != GameNames.Scenes.Town)
                yield return null;
            string town = GameNames.Objects.TownRoot + "/";
            // The town's controller that owns these comes later; until then the run adds them.
            GameObject townCamera = GameObject.Find(town + GameNames.Objects.TownCamera);
            townCamera.AddComponent<UICamera>();
            townCamera.AddComponent<CameraController>();
            watched = townCamera.transform;
            GameObject.Find(town + GameNames.Objects.TownTouchPanel).AddComponent<TownTapHandler>().Active = true;
            GameObject.Find(town + GameNames.Objects.TownMap).AddComponent<MapManager>();
            // The grid reads its camera, its kinds and the area at its Start.
            yield return null;
            Say("area " + Number(MapManager.CurrentArea) + ", " + Number(MapObjectInfo.Items.Count) + " kinds");

            bool built = false;
            MapManager.Instance.LoadMapAsset(() => built = true);
            while (!built)
                yield return null;
            Say("layout: " + Number(MapManager.SpawnCells != null ? MapManager.SpawnCells.Length : 0) + " spawn cells, cell 99,99 flags " +
                Number(MapManager.GetCell(99, 99).Flags) + ", cell 101,102 flags " + Number(MapManager.GetCell(101, 102).Flags));
            List<MapObject> objects = new List<MapObject>(MapManager.Objects);
            objects.Sort((a, b) => a.GetPackedCell().CompareTo(b.GetPackedCell()));
            foreach (MapObject o in objects)
            {
                Say(Describe(o) + " in state " + Number(o.State));
                shownStates[o] = o.State;
            }
            Say("the town holds " + Number(objects.Count) + " objects");
        }

        // After the objects' own updates: a line for each state that changed this frame.
        void LateUpdate()
        {
            WatchCamera();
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
