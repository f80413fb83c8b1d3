using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

namespace DurozTownView
{
    // Boots as far as the own town as the grid's run does, with the status icons' spawner on the
    // town: every object's state change and the icon it then shows are lines. The scenario serves
    // no product-picture atlas, so the shop's product icon keeps an empty anchor.
    public class TownViewBoot : MonoBehaviour
    {
        const string Prefix = "TownView: ";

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
        readonly Dictionary<MapObject, string> shownIcons = new Dictionary<MapObject, string>();

        static GameObject IconTemplate(string name, Transform under)
        {
            GameObject icon = new GameObject(name);
            icon.transform.parent = under;
            icon.AddComponent<UIMessageOnNotify>();
            return icon;
        }

        static void AddIcons(GameObject root)
        {
            GameObject templates = new GameObject("IconTemplates");
            templates.transform.parent = root.transform;
            templates.SetActive(false);
            LayeredPrefabLoader spawner = root.AddComponent<LayeredPrefabLoader>();
            spawner.ReadyIconPrefab = IconTemplate("ready", templates.transform);
            spawner.NewIconPrefab = IconTemplate("new", templates.transform);
            spawner.AreaIconPrefab = IconTemplate("area", templates.transform);
            spawner.DailyIconPrefab = IconTemplate("daily", templates.transform);
            spawner.ProductIconPrefab = IconTemplate("product", templates.transform);
            GameObject picture = new GameObject(GameNames.Icons.Picture);
            picture.transform.parent = spawner.ProductIconPrefab.transform;
            picture.AddComponent<UIAtlasWidget>();
        }

        static string Icon(MapObject o)
        {
            GameObject anchor = o.StatusIcon;
            if (anchor == null)
                return "no icon";
            string shown = anchor.transform.childCount > 0 ? anchor.transform.GetChild(0).name.Replace("(Clone)", "") : "an empty";
            return shown + " icon at " + Number((long)anchor.transform.localPosition.y);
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
            GameObject.Find(town + GameNames.Objects.TownCamera).AddComponent<UICamera>();
            GameObject.Find(town + GameNames.Objects.TownTouchPanel).AddComponent<TownTapHandler>().Active = true;
            GameObject.Find(town + GameNames.Objects.TownMap).AddComponent<MapManager>();
            AddIcons(GameObject.Find(GameNames.Objects.TownRoot));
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
            List<MapObject> objects = new List<MapObject>(shownStates.Keys);
            objects.Sort((a, b) => a.GetPackedCell().CompareTo(b.GetPackedCell()));
            foreach (MapObject o in objects)
            {
                if (o == null)
                    continue;
                string icon = Icon(o);
                string before;
                if (!shownIcons.TryGetValue(o, out before) || before != icon)
                {
                    Say(Describe(o) + " shows " + icon);
                    shownIcons[o] = icon;
                }
            }
        }
    }
}
