using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // Hears the friend menu panel's refresh, as the visited town's panel does.
    public class GiftButtonListener : MonoBehaviour
    {
        public int Refreshed;

        void RefreshGiftButton()
        {
            Refreshed++;
        }
    }

    // The visited town's taps, the friend shop and the activity list over FriendListProbe's
    // scene, clock and queue: a map with objects of the case's making, a touch camera, and the
    // master tables of the case.
    public static class FriendTownProbe
    {
        const int Friend = 777;
        static GameObject s_Map;
        static Camera s_Camera;
        static GameObject s_Templates;
        static readonly List<IMsgPack> s_Tables = new List<IMsgPack>();

        static GameObject Child(string name, GameObject parent) { return FriendListProbe.Child(name, parent); }

        public static void Reset(TextAsset texts)
        {
            Drop();
            FriendListProbe.Reset(texts);
            FriendTownLoader.ClearTapped();
            RivizAdudiv.Random.seed = 12345;
            UserData.Code1Data.status_value_12 = 0;
            UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100000 };
            UserData.Code20Data = new LumNetMsg90();
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            SetTable("MasterTable279", null);
            SetTable("MasterTable277", null);
            TownRecord(true, false);
            s_Templates = Child("templates", FriendListProbe.Root);
            s_Templates.SetActive(false);
        }

        public static void Drop()
        {
            foreach (FriendTownLoader loader in Object.FindObjectsOfType(typeof(FriendTownLoader)).Cast<FriendTownLoader>().ToArray())
                Object.DestroyImmediate(loader.gameObject);
            foreach (FriendMapAction action in Object.FindObjectsOfType(typeof(FriendMapAction)).Cast<FriendMapAction>().ToArray())
                Object.DestroyImmediate(action.gameObject);
            foreach (FriendCommandScreen shop in Object.FindObjectsOfType(typeof(FriendCommandScreen)).Cast<FriendCommandScreen>().ToArray())
                Object.DestroyImmediate(shop.gameObject);
            foreach (ListBuilder popup in Object.FindObjectsOfType(typeof(ListBuilder)).Cast<ListBuilder>().ToArray())
                Object.DestroyImmediate(popup.gameObject);
            MapManager.Objects.Clear();
            MapManager.Instance = null;
            s_Map = null;
            s_Camera = null;
            FriendListProbe.Drop();
            if (AppRoot.Instance.MasterData != null)
                foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
                    if (s_Tables.Contains(entry.table))
                        entry.table = null;
            s_Tables.Clear();
        }

        static void SetTable(string name, IMsgPack table)
        {
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
                if (entry.name == name)
                    entry.table = table;
            if (table != null)
                s_Tables.Add(table);
        }

        // The visited friend's record (class 9), or none; another class under the code with "other".
        public static void TownRecord(bool present, bool tapTaken)
        {
            if (present)
                LumNetDataStore.Instance.latest[ServerClassCode.OtherPlayer] = new LumNetMsg39 { profile_value_1 = Friend, profile_text = "Flo", profile_flag_5 = (byte)(tapTaken ? 1 : 0) };
            else
                LumNetDataStore.Instance.latest.Remove(ServerClassCode.OtherPlayer);
        }

        public static void TownRecordOfAnotherClass()
        {
            LumNetDataStore.Instance.latest[ServerClassCode.OtherPlayer] = new LumNetMsg74();
        }

        public static string Scenes() { return FriendListProbe.Scenes(); }
        public static string VisitArgument() { return FriendListProbe.VisitArgument(); }
        public static int ReturnMode() { return FriendListProbe.ReturnMode(); }

        public static string Commands() { return FriendListProbe.Commands(); }
        public static void Answer(int code) { FriendListProbe.Answer(code); }

        // Bonus rows: "id:b:a:exp:c:weight" by ";".
        public static void Bonuses(string spec)
        {
            SetTable("MasterTable279", new MasterTable279 { rows = spec.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries).Select(r => r.Split(':').Select(int.Parse).ToArray())
                .Select(v => new tm_friend_tap_bonus_info_list { id = v[0], condition_a = v[1], amount = v[2], column_3 = v[3], condition_b = v[4], weight = v[5] }).ToArray() });
        }

        // How often each row id is picked over n picks, "id:count" by id.
        public static string Picks(int n, bool all)
        {
            MasterTable279 table = AppRoot.Instance.MasterData.Get<MasterTable279>();
            Dictionary<int, int> counts = new Dictionary<int, int>();
            for (int i = 0; i < n; i++)
            {
                tm_friend_tap_bonus_info_list row = table.PickByWeight(all);
                int id = row != null ? row.id : 0;
                counts[id] = counts.ContainsKey(id) ? counts[id] + 1 : 1;
            }
            return string.Join(" ", counts.Keys.OrderBy(k => k).Select(k => k + ":" + counts[k]).ToArray());
        }

        public static void SetLastBonus(int secondsAgo) { UserData.Code1Data.status_value_12 = (int)(TimeUtil.GetServerNow() - secondsAgo); }
        public static int LastBonusAgo() { return (int)(TimeUtil.GetServerNow() - UserData.Code1Data.status_value_12); }

        public static string Counters()
        {
            return "a " + UserData.Code1Data.count_a + " b " + UserData.Code1Data.count_b + " c " + UserData.Code1Data.count_c + " exp " + UserData.Code2Data.exp;
        }

        // The visited town: a map, its touch camera and the loader with a marker prefab.
        public static void Town(bool withMarker)
        {
            s_Map = Child("map", FriendListProbe.Root);
            MapManager manager = s_Map.AddComponent<MapManager>();
            manager.MoneyNumberPrefab = Child("gain a", s_Templates);
            manager.ExpNumberPrefab = Child("gain exp", s_Templates);
            manager.CoinNumberPrefab = Child("gain b", s_Templates);
            manager.CountCNumberPrefab = Child("gain c", s_Templates);
            GameObject camera = Child("touch camera", FriendListProbe.Root);
            camera.transform.position = new Vector3(0f, 0f, -100f);
            s_Camera = camera.AddComponent<Camera>();
            s_Camera.orthographic = true;
            s_Camera.orthographicSize = 400f;
            GameObject holder = Child("friend loader", FriendListProbe.Root);
            holder.SetActive(false);
            FriendTownLoader loader = holder.AddComponent<FriendTownLoader>();
            loader.touchCamera = s_Camera;
            if (withMarker)
            {
                GameObject marker = Child("marker", s_Templates);
                FriendMapAction action = marker.AddComponent<FriendMapAction>();
                action.idleObject = Child("idle", marker);
                action.effectObject = Child("effect", marker);
                Animation effect = action.effectObject.AddComponent<Animation>();
                AnimationClip clip = new AnimationClip();
                clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", AnimationCurve.Linear(0f, 0f, 0.3f, 1f));
                effect.AddClip(clip, "effect");
                effect.clip = clip;
                effect.playAutomatically = true;
                loader.markerPrefab = marker;
            }
            holder.SetActive(true);
        }

        // A friend's object at cell (x, y) of a category and status.
        public static void TownObject(int x, int y, int category, int state)
        {
            GameObject go = Child("object " + x + "," + y, s_Map);
            MapObject o = go.AddComponent<MapObject>();
            o.enabled = false;
            o.Info = new MapObjectInfo.Item { Category = category, Id = 0x400000 + x, Width = 1, Height = 1 };
            o.PutItem = new MapObjectPutList.Item { Id = o.Info.Id, CellX = x, CellY = y, State = state, EndTime = long.MaxValue };
            o.KindId = o.Info.Id;
            o.Cell = new MapManager.CellKey(x, y);
            go.transform.localPosition = MapManager.CellToWorld(o.Cell);
            MapManager.Objects.Add(o);
            MapManager.OccupyCells(o);
        }

        public static void Begin() { FriendTownLoader.Current.Begin(); }

        // The markers: "x,y layer n local z" per object that carries one.
        public static string Markers()
        {
            List<string> found = new List<string>();
            foreach (MapObject o in MapManager.Objects)
            {
                Transform marker = o.transform.Find(FriendTownLoader.MarkerName);
                if (marker == null)
                    continue;
                bool layers = marker.GetComponentsInChildren<Transform>().All(t => t.gameObject.layer == 9);
                found.Add(o.Cell.X + "," + o.Cell.Y + (layers ? " layer 9" : " other layer") + " at " + marker.localPosition.z.ToString(CultureInfo.InvariantCulture) +
                          (o.transform.Find(FriendTownLoader.MarkerName + "/idle").gameObject.activeSelf ? " idle" : ""));
            }
            return string.Join("; ", found.ToArray());
        }

        // A tap at the cell's point, as the pointer left it.
        public static void Tap(int x, int y)
        {
            Vector3 world = s_Map.transform.TransformPoint(MapManager.CellToWorld(new MapManager.CellKey(x, y)));
            Vector3 screen = s_Camera.WorldToScreenPoint(world);
            UICamera.lastPointerPosition = new Vector2(screen.x, screen.y);
            FriendTownLoader.Current.OnTap();
        }

        public static string Tapped() { return FriendTownLoader.tappedIds.Count.ToString(CultureInfo.InvariantCulture); }
        public static void ClearTapped() { FriendTownLoader.ClearTapped(); }

        // The effects left in the scene and the gains the map showed.
        public static string Effects()
        {
            FriendMapAction[] actions = Object.FindObjectsOfType(typeof(FriendMapAction)).Cast<FriendMapAction>().Where(a => a.transform.parent == null).ToArray();
            List<string> gains = new List<string>();
            foreach (Transform t in s_Map.transform)
                if (t.name.StartsWith("gain"))
                    gains.Add(t.name.Replace("(Clone)", ""));
            return "effects " + actions.Length + (actions.Length > 0 && actions[0].effectObject.activeSelf ? " playing" : "") + " gains " + string.Join(",", gains.ToArray());
        }

        // A marker of its own, its bonus granted without a tap.
        public static void Grant()
        {
            GameObject go = Child("loose marker", FriendListProbe.Root);
            go.AddComponent<FriendMapAction>().GrantTapBonus();
        }

        // Shop rows: "id:listed:b:a:sort:e7:e8:e9" by ";".
        public static void ShopRows(string spec)
        {
            SetTable("MasterTable277", new MasterTable277 { rows = spec.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries).Select(r => r.Split(':').Select(int.Parse).ToArray())
                .Select(v => new tm_friend_shop_list_list { column_0 = v[0], column_1 = v[1], column_2 = v[2], column_3 = v[3], column_5 = v[4], column_6 = v[5], column_7 = v[6], column_8 = v[7] }).ToArray() });
        }

        public static void SetMoney(int a, int b)
        {
            UserData.Code1Data.count_a = (uint)a;
            UserData.Code1Data.count_b = (uint)b;
        }

        static GameObject ShopRowPrefab(string name)
        {
            GameObject row = Child(name, s_Templates);
            FriendCommandDialog dialog = row.AddComponent<FriendCommandDialog>();
            dialog.priceLabel = FriendListProbe.Label("price", row);
            dialog.effectLabel = FriendListProbe.Label("effect", row);
            return row;
        }

        public static void OpenShop()
        {
            GameObject go = Child("friend shop", FriendListProbe.Root);
            go.SetActive(false);
            FriendCommandScreen shop = go.AddComponent<FriendCommandScreen>();
            shop.blockingCollider = go.AddComponent<BoxCollider>();
            shop.rowPrefabFirst = ShopRowPrefab("first row");
            shop.rowPrefabSecond = ShopRowPrefab("second row");
            Child("priced in B", shop.rowPrefabSecond);
            GameObject view = Child("view", go);
            view.AddComponent<UIBatchPanel>();
            view.AddComponent<UIScrollPanel>();
            GameObject list = Child("list", view);
            list.AddComponent<UIGridLayout>();
            shop.listLayout = list.AddComponent<ScrollListLayout>();
            GameObject panel = Child("menu panel", FriendListProbe.Root);
            shop.menuPanel = panel.AddComponent<GiftButtonListener>();
            CameraController.InputEnabled = false;
            go.SetActive(true);
        }

        static FriendCommandScreen Shop() { return Object.FindObjectOfType(typeof(FriendCommandScreen)) as FriendCommandScreen; }

        // The rows in list order: "name price effect (kind)", the panel's movement scale.
        public static string ShopState()
        {
            FriendCommandScreen shop = Shop();
            GiftButtonListener panel = Object.FindObjectOfType(typeof(GiftButtonListener)) as GiftButtonListener;
            string refreshed = " refreshed " + (panel != null ? panel.Refreshed : 0) + " used " + ((LumNetDataStore.Instance.GetObject(ServerClassCode.OtherPlayer) as LumNetMsg39) ?? new LumNetMsg39()).profile_flag_6 +
                               " camera " + CameraController.InputEnabled + " input " + UICamera.inputEnabled;
            if (shop == null || !shop.gameObject.activeSelf)
                return "closed" + refreshed;
            List<string> rows = new List<string>();
            foreach (GameObject item in shop.listLayout.items)
            {
                FriendCommandDialog d = item.GetComponent<FriendCommandDialog>();
                rows.Add(item.name + " " + d.priceLabel.GetText() + " " + d.effectLabel.GetText() + " (" + (item.transform.Find("priced in B") != null ? "B" : "A") + ")");
            }
            Vector3 s = UIUtil.FindInAncestors<UIScrollPanel>(shop.listLayout.gameObject).axisScale;
            return string.Join("; ", rows.ToArray()) + " | scale " + s.x + "," + s.y + "," + s.z + refreshed;
        }

        public static void TapShopRow(int index) { Shop().listLayout.items[index].GetComponent<FriendCommandDialog>().OnRowClicked(); }

        // Activity: taps "id:name:count:age" and actions "kind:id:name:age" by ";".
        public static void Activity(string taps, string actions)
        {
            long now = TimeUtil.GetServerNow();
            UserData.Code25Data = taps == "-" ? null : new LumNetMsg40 { entries = taps.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries).Select(t => t.Split(':'))
                .Select(f => new friend_tap_player_info { player_id = uint.Parse(f[0]), player_text = f[1], tap_value_2 = uint.Parse(f[2]), tap_value_3 = (int)(now - int.Parse(f[3])) }).ToArray() };
            UserData.Code39Data = actions == "-" ? null : new LumNetMsg35 { entries = actions.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries).Select(a => a.Split(':'))
                .Select(f => new friend_action_info { action_kind = int.Parse(f[0]), player_id = uint.Parse(f[1]), player_text = f[2], action_value = (int)(now - int.Parse(f[3])) }).ToArray() };
        }

        public static void SetSeen(int age) { SaveDataStore.Data.IntC = (int)(TimeUtil.GetServerNow() - age); }
        public static int SeenAgo() { return (int)(TimeUtil.GetServerNow() - SaveDataStore.Data.IntC); }
        public static bool HasNew() { return ListBuilder.HasNewActivity(); }
        public static int NewestAgo() { return (int)(TimeUtil.GetServerNow() - ListBuilder.NewestActivityTime()); }
        public static string Elapsed(int seconds) { return FriendActivityRow.ElapsedText(seconds); }

        static GameObject ActivityRowPrefab(string name)
        {
            GameObject row = Child(name, s_Templates);
            FriendActivityRow r = row.AddComponent<FriendActivityRow>();
            r.headlineLabel = FriendListProbe.Label("headline", row);
            r.kindLabel = FriendListProbe.Label("kind", row);
            r.countLabel = FriendListProbe.Label("count", row);
            r.headlineLabel.SetText("x");
            r.kindLabel.SetText("x");
            r.countLabel.SetText("x");
            r.newBadge = Child("badge", row);
            return row;
        }

        public static void OpenActivity(bool withActionRow)
        {
            GameObject menu = Child("menu", FriendListProbe.Root);
            menu.AddComponent<MenuManager>();
            GameObject go = Child("activity", FriendListProbe.Root);
            go.SetActive(false);
            ListBuilder builder = go.AddComponent<ListBuilder>();
            builder.tapRowPrefab = ActivityRowPrefab("tap row");
            builder.actionRowPrefab = withActionRow ? ActivityRowPrefab("action row") : null;
            builder.emptyMarker = Child("empty", go);
            GameObject view = Child("view", go);
            view.AddComponent<UIBatchPanel>();
            view.AddComponent<UIScrollPanel>();
            GameObject list = Child("list", view);
            list.AddComponent<UIGridLayout>();
            builder.list = list.AddComponent<ScrollListLayout>();
            go.SetActive(true);
        }

        static ListBuilder Popup() { return Object.FindObjectOfType(typeof(ListBuilder)) as ListBuilder; }

        // "name: headline / kind / count(off) badge" per row, then the empty marker.
        public static string ActivityState()
        {
            ListBuilder popup = Popup();
            if (popup == null)
                return "closed menus " + string.Join(",", MenuManager.Instance != null ? MenuManager.Instance.Opened.ToArray() : new string[0]);
            List<string> rows = new List<string>();
            foreach (GameObject item in popup.list.items)
            {
                FriendActivityRow r = item.GetComponent<FriendActivityRow>();
                rows.Add(item.name + ": " + r.headlineLabel.GetText() + " / " + r.kindLabel.GetText() + " / " + r.countLabel.GetText() +
                         (r.countLabel.enabled ? "" : "(off)") + (r.newBadge.activeSelf ? " new" : ""));
            }
            return string.Join("; ", rows.ToArray()) + " | empty " + popup.emptyMarker.activeSelf;
        }

        public static void TapActivityRow(int index) { Popup().list.items[index].GetComponent<FriendActivityRow>().OnRowClicked(); }
        public static void CloseActivity() { Popup().OnCloseButton(); }

        // A row without entries, clicked.
        public static string EmptyRow()
        {
            GameObject row = Object.Instantiate(ActivityRowPrefab("lone row")) as GameObject;
            row.transform.parent = FriendListProbe.Root.transform;
            FriendActivityRow r = row.GetComponent<FriendActivityRow>();
            r.FillLabels();
            r.OnRowClicked();
            return "'" + r.headlineLabel.GetText() + "' '" + r.kindLabel.GetText() + "' '" + r.countLabel.GetText() + "' input " + UICamera.inputEnabled;
        }
    }
}
