using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The town grid and its map objects for their hosted tests: a grid component, kinds made
    // here, a fixed server clock and a request queue that never sends, so the commands the
    // objects queue can be read back.
    public static class TownGridProbe
    {
        // The server clock of the case, in game seconds.
        public static long Now;
        static GameObject s_Root;
        static LumRequestManager s_Queue;
        static GameObject s_Camera;
        static Vector3 s_Centre;
        static readonly Dictionary<ServerClassCode, IMsgPack> s_Server = new Dictionary<ServerClassCode, IMsgPack>();

        public static void Reset()
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = 1000000;
            TimeUtil.SetServerOffset(0);
            Now = TimeUtil.GetServerNow();
            MapManager.SceneName = delegate { return GameNames.Scenes.Town; };
            MapManager.Objects.Clear();
            MapManager.CurrentArea = 1;
            MapManager.NearClip = 100f;
            MapManager.FarClip = 900f;
            MapObjectInfo.Items = new List<MapObjectInfo.Item>();
            MapObjectPutList.Items.Clear();
            ProbeObjects.Tutorial(false);
            TutorialController.actionFlags = 0;
            TutorialController.targetA = TutorialController.targetB = 0;
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 50, count_c = 5 };
            UserData.Code20Data = null;
            UserData.Code2Data = new LumNetMsg91 { level = 1, flag_bits = 1, level_exp = 0, next_level_exp = 100000 };
            SetProducts(new MasterTable324[0]);
            SetTable("MasterTable295", null);
            s_Server.Clear();
            MapManager.ServerRecord = code => s_Server.ContainsKey(code) ? s_Server[code] : null;
            SaveDataStore.Data = new SaveData();
            MiniGameData.Discard();
            UICamera.inputEnabled = true;

            s_Root = new GameObject("MyTownScene");
            GameObject queue = new GameObject("queue");
            queue.transform.parent = s_Root.transform;
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            GameObject sounds = new GameObject("sounds");
            sounds.transform.parent = s_Root.transform;
            SoundPlayer player = sounds.AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            SoundPlayer.Instance = player;
            GameObject grid = new GameObject("map");
            grid.transform.parent = s_Root.transform;
            MapManager manager = grid.AddComponent<MapManager>();
            GameObject templates = new GameObject("templates");
            templates.transform.parent = s_Root.transform;
            templates.SetActive(false);
            manager.MoneyNumberPrefab = NumberTemplate("money", templates.transform);
            manager.ExpNumberPrefab = NumberTemplate("exp", templates.transform);
            manager.CoinNumberPrefab = NumberTemplate("coin", templates.transform);
            manager.CountCNumberPrefab = NumberTemplate("countc", templates.transform);
            manager.BoostMarkerPrefab = new GameObject("boost");
            manager.BoostMarkerPrefab.transform.parent = templates.transform;
            manager.AreaPopupPrefab = new GameObject("area popup");
            manager.AreaPopupPrefab.transform.parent = templates.transform;
            manager.AreaPopupPrefab.AddComponent<AreaPopup>();
            GameObject icons = new GameObject("icons");
            icons.transform.parent = s_Root.transform;
            LayeredPrefabLoader spawner = icons.AddComponent<LayeredPrefabLoader>();
            spawner.ReadyIconPrefab = IconTemplate("ready", templates.transform);
            spawner.NewIconPrefab = IconTemplate("new", templates.transform);
            spawner.AreaIconPrefab = IconTemplate("area", templates.transform);
            spawner.DailyIconPrefab = IconTemplate("daily", templates.transform);
            spawner.ProductIconPrefab = IconTemplate("product", templates.transform);
            GameObject picture = new GameObject(GameNames.Icons.Picture);
            picture.transform.parent = spawner.ProductIconPrefab.transform;
            picture.AddComponent<UIAtlasWidget>();
        }

        static GameObject IconTemplate(string name, Transform parent)
        {
            GameObject icon = new GameObject(name);
            icon.transform.parent = parent;
            icon.AddComponent<UIMessageOnNotify>();
            return icon;
        }

        // A floating number: a widget to fade and the label child.
        static GameObject NumberTemplate(string name, Transform parent)
        {
            GameObject number = new GameObject(name);
            number.transform.parent = parent;
            number.AddComponent<UIWidget>();
            GameObject label = new GameObject(GameNames.Town.NumberLabel);
            label.transform.parent = number.transform;
            label.AddComponent<UITextControl>();
            return number;
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Camera != null)
                Object.DestroyImmediate(s_Camera);
            s_Root = null;
            s_Camera = null;
            foreach (MapObject o in MapManager.Objects)
                if (o != null)
                    Object.DestroyImmediate(o.gameObject);
            MapManager.Objects.Clear();
            MapManager.ServerRecord = null;
            ScreenFader fader = Object.FindObjectOfType(typeof(ScreenFader)) as ScreenFader;
            if (fader != null)
                Object.DestroyImmediate(fader.gameObject);
            LumRequestManager.Instance = null;
            SoundPlayer.Instance = null;
            LayeredPrefabLoader.Instance = null;
            ReleaseLoads();
            MapObject.LoadBusy = false;
            TimeUtil.UnixSecondsForTesting = null;
        }

        public static void SetTable(string name, IMsgPack table)
        {
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
                if (entry.name == name)
                    entry.table = table;
        }

        public static void DailyRow(int id)
        {
            SetTable("MasterTable295", new MasterTable295 { rows = new[] { new MasterTable296 { id = id } } });
        }

        // The visited player's lists, one object each at a packed cell: code 5, 7, 3, 6 and 4.
        public static void ServerObject(int code, int id, int area, int x, int y)
        {
            int cell = PackedCell.Pack(area, x, y);
            ServerClassCode key = (ServerClassCode)code;
            switch (code)
            {
                case 5: Append<LumNetMsg87, LumNetMsg88>(key, new LumNetMsg88 { object_id = (uint)id, cell = cell, start_time = -100, duration = 10 }); break;
                case 7: Append<LumNetMsg47, LumNetMsg48>(key, new LumNetMsg48 { object_id = (uint)id, cell = cell }); break;
                case 3: Append<LumNetMsg63, LumNetMsg64>(key, new LumNetMsg64 { object_id = (uint)id, cell = cell, object_flag = 1, start_time = -100, duration = 10 }); break;
                case 6: Append<LumNetMsg80, LumNetMsg81>(key, new LumNetMsg81 { object_id = (uint)id, cell = cell }); break;
                case 4: Append<LumNetMsg69, LumNetMsg70>(key, new LumNetMsg70 { object_id = (uint)id, cell = cell }); break;
            }
        }

        static void Append<TList, TRecord>(ServerClassCode code, TRecord record) where TList : LumNetListMsg<TRecord>, new() where TRecord : IMsgPack, new()
        {
            IMsgPack found;
            TList list = s_Server.TryGetValue(code, out found) ? (TList)found : new TList();
            list.entries = (list.entries ?? new TRecord[0]).Concat(new[] { record }).ToArray();
            s_Server[code] = list;
        }

        public static void BuildVisited()
        {
            Visited();
            MapManager.RebuildFromServerLists();
        }

        public static void FriendLoader()
        {
            GameObject loader = new GameObject("friend loader");
            loader.transform.parent = s_Root.transform;
            loader.AddComponent<FriendTownLoader>();
        }

        public static int FriendBegins() { return FriendTownLoader.Current != null ? FriendTownLoader.Current.BeginCount : -1; }

        // The unlocked-area mask of the own level record, or of the visited player's.
        public static void AreaMask(int mask, bool visited)
        {
            if (visited)
                s_Server[ServerClassCode.PlayerLevel] = new LumNetMsg91 { flag_bits = (uint)mask };
            else
                UserData.Code2Data.flag_bits = (uint)mask;
        }

        public static string CheckArea(int area)
        {
            MapManager.CurrentArea = area;
            SaveDataStore.Data.IntB = -1;
            MapManager.CheckArea();
            return MapManager.CurrentArea + " saved " + SaveDataStore.Data.IntB;
        }

        // A layout with entries "x,y,kind" separated by spaces; then the flags of the cells named.
        public static string Layout(string entries, string probes)
        {
            GameObject layoutObject = new GameObject("layout");
            layoutObject.transform.parent = s_Root.transform;
            TownLayout layout = layoutObject.AddComponent<TownLayout>();
            layout.cells = entries.Split(' ').Select(e => e.Split(',').Select(int.Parse).ToArray())
                .Select(v => new TownLayout.Cell { x = v[0], y = v[1], kind = v[2] }).ToArray();
            MapManager.ApplyCellLayout(layoutObject);
            string flags = string.Join(" ", probes.Split(' ').Select(p => p.Split(',').Select(int.Parse).ToArray())
                .Select(v => MapManager.GetCell(v[0], v[1]).Flags.ToString()).ToArray());
            string spawns = MapManager.SpawnCells == null ? "none"
                : string.Join(",", MapManager.SpawnCells.Select(i => MapManager.CellFromIndex(i).ToString()).ToArray());
            return flags + " spawns " + spawns;
        }

        // A failed or missing layout asset: whether the build went on.
        public static string LoadLayout(bool failed, bool withAsset)
        {
            bool done = false;
            GameObject asset = null;
            if (withAsset)
            {
                asset = new GameObject("area asset");
                asset.transform.parent = s_Root.transform;
                asset.AddComponent<TownLayout>().cells = new[] { new TownLayout.Cell { x = 4, y = 4, kind = 3 } };
            }
            MapManager.Instance.OnMapAssetLoaded(asset, failed, () => done = true);
            return (done ? "done" : "not done") + " " + (MapManager.SpawnCells != null ? MapManager.SpawnCells.Length : 0);
        }

        public static string MiniGameState()
        {
            // Looked up, not asked for: asking makes one.
            ScreenFader fader = Object.FindObjectOfType(typeof(ScreenFader)) as ScreenFader;
            return MiniGameData.GameId.ToString("X") + " input " + UICamera.inputEnabled + " fading " + (fader != null && !fader.IsFadedOut);
        }

        public static void SeeScenario(int id) { SaveDataStore.Data.Flags.Set(id); }

        public static int CompareRows(float ax, float ay, float bx, float by)
        {
            GameObject a = new GameObject("a"), b = new GameObject("b");
            a.transform.parent = s_Root.transform;
            b.transform.parent = s_Root.transform;
            a.transform.localPosition = new Vector3(ax, ay, 0f);
            b.transform.localPosition = new Vector3(bx, by, 0f);
            return MapManager.Instance.CompareByPosition(a.AddComponent<MapObject>(), b.AddComponent<MapObject>());
        }

        static TownTapHandler s_Tap;
        static MenuManager s_Menus;

        // The tap handler on its own object, active, with the menu hub beside it; the touch at
        // the camera's centre cell, moved so many pixels right.
        public static void TapHandler(float dx)
        {
            GameObject menus = new GameObject(TownTapHandler.MenuObjectName);
            menus.transform.parent = s_Root.transform;
            s_Menus = menus.AddComponent<MenuManager>();
            GameObject holder = new GameObject("tap handler");
            holder.transform.parent = s_Root.transform;
            s_Tap = holder.AddComponent<TownTapHandler>();
            s_Tap.Active = true;
            PlacementGridController.SourceItem = null;
            Vector3 point = MapManager.TownCamera.WorldToScreenPoint(s_Centre);
            UICamera.lastPointerPosition = new Vector2(point.x + dx, point.y);
        }

        public static void Press(bool down) { s_Tap.SendMessage("PressChanged", down); }
        public static void Drag() { s_Tap.SendMessage("Dragged", new Vector2(3f, 0f)); }
        public static void SetActive(bool on) { s_Tap.Active = on; }
        public static int PressState() { return s_Tap.PressState; }

        // What the presses did: the menu hub's screens, the moves begun.
        public static string TapResults()
        {
            return string.Join(",", s_Menus.Opened.ToArray()) + " moves " +
                (PlacementGridController.Mode == PlacementGridController.Move && PlacementGridController.SourceItem != null
                    ? PlacementGridController.SourceItem.Id + "@" + PlacementGridController.SourceItem.CellX + "," + PlacementGridController.SourceItem.CellY : "");
        }

        static void SetProducts(MasterTable324[] rows)
        {
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
                if (entry.name == "MasterTable323")
                    entry.table = new MasterTable323 { rows = rows };
        }

        // A product: threshold, price, duration, keep time, rush base cost, coin and exp rewards.
        public static void Product(int id, int threshold, int price, int duration, int keep, int rush, int coins, int exp)
        {
            List<MasterTable324> rows = ((MasterTable323)AppRoot.Instance.MasterData.GetTables()
                .First(e => e.name == "MasterTable323").table).rows.ToList();
            rows.Add(new MasterTable324 { id = id, column_1 = threshold, column_2 = price, column_3 = duration,
                column_4 = keep, column_5 = rush, coin_reward = coins, exp_reward = exp });
            SetProducts(rows.ToArray());
        }

        public static MapObjectInfo.Item Kind(int id, int category, int w, int h)
        {
            MapObjectInfo.Item kind = new MapObjectInfo.Item { Id = id, Category = category, Width = w, Height = h,
                Attributes = 1, KeyText = "kind" + id };
            MapObjectInfo.Items.Add(kind);
            return kind;
        }

        public static void KindWith(int id, int category, int w, int h, int attributes, int buildSeconds, int cycleSeconds,
            int exp, int bonusMode, int bonusPercent)
        {
            MapObjectInfo.Item kind = Kind(id, category, w, h);
            kind.Attributes = attributes;
            kind.BuildSeconds = buildSeconds;
            kind.CycleSeconds = cycleSeconds;
            kind.ExpValue = exp;
            kind.BonusMode = bonusMode;
            kind.BonusPercent = bonusPercent;
        }

        public static void Totals(int id, int column15, int column16)
        {
            MapObjectInfo.Item kind = MapObjectInfo.FindItem(id);
            kind.Column15 = column15;
            kind.Column16 = column16;
        }

        public static void Income(int id, int valueOne, int valueTwo)
        {
            MapObjectInfo.Item kind = MapObjectInfo.FindItem(id);
            kind.ValueOne = valueOne;
            kind.ValueTwo = valueTwo;
        }

        // A placed item of the own town; ends are seconds from now.
        public static void Put(int id, int area, int x, int y, int state, int variant, int endIn, int valueA)
        {
            MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = id, Area = area, CellX = x, CellY = y, State = state,
                Variant = variant, StartTime = Now - 10, EndTime = Now + endIn, FinalTime = Now + endIn + 100, ValueA = valueA });
        }

        public static void Build()
        {
            MapManager.RebuildFromPutList();
        }

        // Each object: "kind@x,y:state", in list order.
        public static string Objects()
        {
            return string.Join(" ", MapManager.Objects.Select(o => o.KindId + "@" + o.Cell.X + "," + o.Cell.Y + ":" + o.State).ToArray());
        }

        // The cells of the object at a cell, in row order.
        public static string CellsOf(int x, int y)
        {
            MapObject o = MapManager.GetCell(x, y).Object;
            List<string> cells = new List<string>();
            for (int cy = 0; cy < MapManager.GridHeight; cy++)
                for (int cx = 0; cx < MapManager.GridWidth; cx++)
                    if (o != null && MapManager.GetCell(cx, cy).Object == o)
                        cells.Add(cx + "," + cy);
            return string.Join(" ", cells.ToArray());
        }

        public static string Cell(int x, int y)
        {
            MapManager.CellInfo c = MapManager.GetCell(x, y);
            return c.Flags + "/" + c.GetCost() + "/" + (c.Object != null ? c.Object.KindId.ToString() : "-");
        }

        public static void SetFlags(int x, int y, int flags) { MapManager.GetCell(x, y).Flags = flags; }
        public static void ClearAll() { MapManager.ClearCells(null); }
        public static int Mask(int id, int x, int y) { return MapManager.GetNeighbourMask(id, x, y); }

        public static string Dirty(int id, int x, int y)
        {
            MapManager.MarkNeighboursDirty(id, x, y);
            return string.Join(" ", MapManager.Objects.Select(o => o.Dirty ? "1" : "0").ToArray());
        }

        public static string TotalsText()
        {
            return string.Join(" ", MapManager.Totals.Select(t => t.ToString()).ToArray());
        }

        // Each queued command: "command object_id cell [product_id use_boost] time".
        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => Describe(e.request)).ToArray());
        }

        static string Describe(LumNetRequest r)
        {
            List<string> parts = new List<string> { ((int)r.command).ToString() };
            PlacedObjectParams placed = r as PlacedObjectParams;
            if (placed != null)
            {
                parts.Add(placed.object_id.ToString());
                parts.Add(placed.cell.ToString());
            }
            ProductionParams production = r as ProductionParams;
            ProductParams product = r as ProductParams;
            TownObjectParams town = r as TownObjectParams;
            if (production != null)
            {
                parts.Add(production.product_id.ToString());
                parts.Add(production.use_boost.ToString());
                parts.Add((production.time - (uint)Now).ToString());
            }
            else if (product != null)
            {
                parts.Add(product.product_id.ToString());
                parts.Add((product.time - (uint)Now).ToString());
            }
            else if (town != null)
                parts.Add((town.time - (uint)Now).ToString());
            return string.Join(" ", parts.ToArray());
        }

        public static string Wallet()
        {
            LumNetMsg73 w = UserData.Code1Data;
            return w.count_a + " " + w.count_b + " " + w.count_c;
        }

        public static string FromNow(long seconds) { return (seconds - Now).ToString(); }

        public static int Exp() { return (int)UserData.Code2Data.exp; }

        // The floating numbers shown, oldest first: "money +105".
        public static string Displays()
        {
            List<string> shown = new List<string>();
            foreach (Transform child in MapManager.Instance.transform)
            {
                Transform label = child.Find(GameNames.Town.NumberLabel);
                if (label != null && label.GetComponent<UITextControl>() != null)
                    shown.Add(child.name.Replace("(Clone)", "") + " " + label.GetComponent<UITextControl>().GetText());
            }
            return string.Join(" | ", shown.ToArray());
        }

        static MapObject At(int x, int y) { return MapManager.GetCell(x, y).Object; }

        public static void Advance(int seconds) { TimeUtil.UnixSecondsForTesting += seconds; }
        public static void Tap(int x, int y) { At(x, y).OnTap(); }
        public static void Timers(int x, int y) { At(x, y).UpdateTimers(); }
        public static void StartProduct(int x, int y, int productId, bool halfTime)
        {
            MapObject o = At(x, y);
            o.StartProduct(((MasterTable323)AppRoot.Instance.MasterData.GetTables().First(e => e.name == "MasterTable323").table).FindById(productId), halfTime);
        }
        public static bool Rush(int x, int y) { return At(x, y).RushProduct(); }
        public static int RushCost(int x, int y) { return At(x, y).GetRushCost(); }
        public static int Remaining(int x, int y) { return At(x, y).GetRemainingSeconds(); }
        public static int Scale(int x, int y, int a) { return At(x, y).ScaleByRemaining(a); }
        public static string Times(int x, int y)
        {
            MapObject o = At(x, y);
            return (o.StartTime - Now) + " " + (o.EndTime - Now) + " " + (o.FinalTime - Now);
        }
        // Seconds from now.
        public static void SetTimes(int x, int y, long start, long end)
        {
            MapObject o = At(x, y);
            o.StartTime = Now + start;
            o.EndTime = Now + end;
        }
        public static bool ChangeKind(int x, int y, int kind) { return At(x, y).ChangeKind(kind); }
        // The status icon shown: "icon NAME X Y" from the icon under the object's anchor, and
        // the message its tap sends to whom.
        public static string Visuals(int x, int y)
        {
            MapObject o = At(x, y);
            if (o.StatusIcon == null)
                return "";
            Transform anchor = o.StatusIcon.transform;
            if (anchor.parent != o.transform || anchor.name != GameNames.Icons.Anchor)
                return "stray anchor " + anchor.name;
            string text = "icon";
            if (anchor.childCount > 0)
            {
                Transform icon = anchor.GetChild(0);
                text += " " + icon.name.Replace("(Clone)", "");
                UIMessageOnNotify sender = icon.GetComponent<UIMessageOnNotify>();
                if (sender == null || sender.receiver != o.gameObject || sender.messageName != MapObject.TapMessage)
                    text += " (no tap)";
            }
            return text + " " + anchor.localPosition.x + " " + anchor.localPosition.y;
        }

        // A visual loader that keeps its callbacks until a case answers them.
        public class HeldLoader : BundleSetLoader
        {
            public readonly List<string> Asked = new List<string>();
            public readonly List<KeyValuePair<string, System.Action<Object, bool>>> Waiting = new List<KeyValuePair<string, System.Action<Object, bool>>>();
            public readonly Dictionary<string, GameObject> Assets = new Dictionary<string, GameObject>();
            public bool AnswerAtOnce;

            public HeldLoader() : base(NetSettingsKey.TownSet, "") { }

            public override void LoadAsset(string name, System.Action<Object, bool> callback)
            {
                Asked.Add(name);
                if (AnswerAtOnce)
                    callback(Find(name), Find(name) == null);
                else
                    Waiting.Add(new KeyValuePair<string, System.Action<Object, bool>>(name, callback));
            }

            public GameObject Find(string name)
            {
                GameObject found;
                return Assets.TryGetValue(name, out found) ? found : null;
            }
        }

        static HeldLoader s_Loader;
        static BundleSetLoader s_SavedLoader;

        public static void HoldLoads(bool atOnce)
        {
            s_SavedLoader = AppRoot.Instance.IconLoader;
            s_Loader = new HeldLoader { AnswerAtOnce = atOnce };
            AppRoot.Instance.IconLoader = s_Loader;
        }

        public static void ReleaseLoads()
        {
            if (s_Loader != null)
                AppRoot.Instance.IconLoader = s_SavedLoader;
            s_Loader = null;
        }

        public static string Asked() { return string.Join(" ", s_Loader.Asked.ToArray()); }

        // The oldest waiting load answered with its asset (or as failed).
        public static void Answer(bool fail)
        {
            KeyValuePair<string, System.Action<Object, bool>> waiting = s_Loader.Waiting[0];
            s_Loader.Waiting.RemoveAt(0);
            GameObject asset = fail ? null : s_Loader.Find(waiting.Key);
            waiting.Value(asset, asset == null);
        }

        // A visual asset: children by name, each with its own children after a slash ("a/b").
        public static void VisualAsset(string name, string children)
        {
            GameObject asset = new GameObject(name);
            asset.transform.parent = s_Root.transform;
            asset.SetActive(false);
            foreach (string path in children.Split(' '))
            {
                Transform parent = asset.transform;
                foreach (string part in path.Split('/'))
                {
                    Transform found = parent.Find(part);
                    if (found == null)
                    {
                        found = new GameObject(part).transform;
                        found.parent = parent;
                    }
                    parent = found;
                }
            }
            s_Loader.Assets[name + GameConfig.AssetSuffix] = asset;
        }

        // The object's visual: "scale x layer L shows a,b" (its active direct children), or "none".
        public static string Shown(int x, int y)
        {
            MapObject o = At(x, y);
            GameObject v = o.Visual;
            if (v == null)
                return "none";
            string shown = string.Join(",", v.transform.Cast<Transform>().Where(t => t.gameObject.activeSelf).Select(t => t.name).ToArray());
            return "scale " + v.transform.localScale.x + " layer " + v.layer + " shows " + shown;
        }

        // The product-picture atlas the icons share.
        public static void AtlasAsset()
        {
            GameObject asset = new GameObject(GameNames.Icons.ProductAtlas);
            asset.transform.parent = s_Root.transform;
            asset.SetActive(false);
            asset.AddComponent<UISpriteAtlas>();
            s_Loader.Assets[GameNames.Icons.ProductAtlas + GameConfig.AssetSuffix] = asset;
        }

        // The product icon's picture: "SPRITE from ATLAS-OWNER", or what is missing.
        public static string Picture(int x, int y)
        {
            GameObject anchor = At(x, y).StatusIcon;
            if (anchor == null || anchor.transform.childCount == 0)
                return "empty";
            Transform picture = anchor.transform.GetChild(0).Find(GameNames.Icons.Picture);
            UIAtlasWidget sprite = picture.GetComponent<UIAtlasWidget>();
            UISpriteAtlas atlas = sprite.GetAtlas();
            LayeredPrefabLoader spawner = LayeredPrefabLoader.Instance;
            bool shared = atlas != null && spawner.Atlas != null && atlas.gameObject == spawner.Atlas
                && spawner.Atlas.transform.parent == spawner.transform;
            return sprite.GetSpriteName() + (shared ? " from the spawner's atlas" : " without the atlas");
        }

        // Which icons a bare parent gets in a scene, with the tutorial running or not, and which
        // of the made objects send the tap to it.
        public static string IconsMade(string scene, bool tutorial, bool withSpawner)
        {
            MapManager.SceneName = delegate { return scene; };
            Tutorial(tutorial);
            LayeredPrefabLoader keep = LayeredPrefabLoader.Instance;
            Transform templates = keep.ReadyIconPrefab.transform.parent;
            keep.CharacterIconPrefab = new GameObject("character");
            keep.CharacterIconPrefab.transform.parent = templates;
            IconTemplate(GameNames.Icons.Anchor, keep.CharacterIconPrefab.transform);
            keep.SpareIconPrefab = new GameObject("spare");
            keep.SpareIconPrefab.transform.parent = templates;
            if (!withSpawner)
                LayeredPrefabLoader.Instance = null;
            GameObject parent = new GameObject("holder");
            parent.transform.parent = s_Root.transform;
            var made = new List<string>();
            System.Action<string, GameObject> note = (name, anchor) => { if (anchor != null) made.Add(name); };
            Transform at = parent.transform;
            Vector3 p = new Vector3(0f, 128f, -20f);
            note("ready", LayeredPrefabLoader.ShowReadyIcon(at, p, parent, "OnTap"));
            note("new", LayeredPrefabLoader.ShowNewIcon(at, p, parent, "OnTap"));
            note("area", LayeredPrefabLoader.ShowAreaIcon(at, p, parent, "OnTap"));
            note("character", LayeredPrefabLoader.ShowCharacterIcon(at, p, parent, "OnTap"));
            note("daily", LayeredPrefabLoader.ShowDailyIcon(at, p, parent, "OnTap"));
            note("spare", LayeredPrefabLoader.ShowSpareIcon(at, p, parent, "OnTap"));
            note("product", LayeredPrefabLoader.ShowProductIcon(at, p, parent, "OnTap", 5));
            var taps = new List<string>();
            foreach (UIMessageOnNotify sender in parent.GetComponentsInChildren<UIMessageOnNotify>(true))
                if (sender.receiver == parent && sender.messageName == "OnTap")
                    taps.Add(sender.transform.parent.name.Replace("(Clone)", "") + "/" + sender.name.Replace("(Clone)", ""));
            LayeredPrefabLoader.Instance = keep;
            Object.DestroyImmediate(parent);
            return string.Join(" ", made.ToArray()) + " taps " + string.Join(" ", taps.ToArray());
        }

        // Places a child of a made visual asset, and gives it a slot set when asked.
        public static void Place(string asset, string path, float x, float y, bool slots)
        {
            Transform child = s_Loader.Find(asset + GameConfig.AssetSuffix).transform.Find(path);
            child.localPosition = new Vector3(x, y, 0f);
            if (slots)
                child.gameObject.AddComponent<ChildLayoutDerived>();
        }

        public static string AnchorAt(int x, int y, string name)
        {
            Vector3 p = At(x, y).GetAnchorLocalPosition(name);
            return p.x + "," + p.y;
        }

        public static string SlotsOf(int x, int y)
        {
            ChildLayoutBase slots = At(x, y).FindVisualComponent();
            return slots != null ? slots.GetType().Name + " on " + slots.name : "none";
        }

        // Plays the object's effect and reports the holders under the grid before they go:
        // "x,y scale S layer L holds NAME".
        public static string PlayEffect(int x, int y)
        {
            At(x, y).PlayEffect();
            return Effects();
        }

        public static string Effects()
        {
            var found = new List<string>();
            foreach (Transform child in MapManager.Instance.transform)
                if (child.name == GameNames.Town.EffectSuffix && child.childCount > 0)
                    found.Add(child.localPosition.x + "," + child.localPosition.y + " scale " + child.localScale.x
                        + " layer " + child.GetChild(0).gameObject.layer + " holds " + child.GetChild(0).name.Replace("(Clone)", ""));
            return string.Join(" | ", found.ToArray());
        }

        public static bool Busy() { return MapObject.LoadBusy; }
        public static int WaitingLoads() { return s_Loader.Waiting.Count; }
        public static void Remove(int x, int y) { MapManager.RemoveMapObject(At(x, y)); }
        public static void Dirty(int x, int y) { At(x, y).Dirty = true; }
        public static void SetState(int x, int y, int state) { At(x, y).State = state; }

        // The object's attachment: "under PARENT z Z keeps a,b", or "none".
        public static string AttachmentOf(int x, int y)
        {
            GameObject a = At(x, y).Attachment;
            if (a == null)
                return "none";
            string kept = string.Join(",", a.transform.Cast<Transform>().Select(t => t.name).ToArray());
            return "under " + a.transform.parent.name + " z " + a.transform.localPosition.z + " keeps " + kept;
        }

        public static string Pick(string names, string conditions, int variant, int draws)
        {
            GameObject holder = new GameObject("randomizer");
            holder.transform.parent = s_Root.transform;
            MapObjectRandomizer r = holder.AddComponent<MapObjectRandomizer>();
            r.Names = names.Split(' ');
            r.Conditions = conditions.Length == 0 ? new int[0] : conditions.Split(' ').Select(int.Parse).ToArray();
            SortedSet<string> seen = new SortedSet<string>();
            for (int i = 0; i < draws; i++)
                seen.Add(r.PickName(variant) ?? "null");
            return string.Join(",", seen.ToArray());
        }

        // A tree "g" with children "a" (with "a1") and "m_keep" (with "m1", off): the flags after
        // SetActiveRecursive (g, on), "name:0|1" in depth order.
        public static string Recursive(bool on)
        {
            GameObject g = new GameObject("g");
            g.transform.parent = s_Root.transform;
            GameObject a = new GameObject("a"), a1 = new GameObject("a1"), m = new GameObject("m" + GameNames.Town.KeepMarker), m1 = new GameObject("m1");
            a.transform.parent = g.transform;
            a1.transform.parent = a.transform;
            m.transform.parent = g.transform;
            m1.transform.parent = m.transform;
            m1.SetActive(false);
            if (on)
            {
                g.SetActive(false);
                a.SetActive(false);
                m.SetActive(false);
            }
            MapObject.SetActiveRecursive(g, on);
            return string.Join(" ", new[] { g, a, a1, m, m1 }.Select(o => o.name + ":" + (o.activeSelf ? 1 : 0)).ToArray());
        }

        // A linked part tapped, then one without a target: the screens the taps opened.
        public static string Link(int x, int y)
        {
            GameObject holder = new GameObject("link");
            holder.transform.parent = s_Root.transform;
            MenuManager menus = holder.AddComponent<MenuManager>();
            MapObjectLink link = holder.AddComponent<MapObjectLink>();
            link.Target = At(x, y);
            link.ForwardTap();
            holder.AddComponent<MapObjectLink>().ForwardTap();
            return string.Join(",", menus.Opened.ToArray());
        }
        public static void Visited() { MapManager.SceneName = delegate { return MapManager.VisitedTownScene; }; }
        public static void Tutorial(bool running) { ProbeObjects.Tutorial(running); }
        public static void AllowTarget(int target) { TutorialController.targetB = target; }
        public static int ActionFlags() { return TutorialController.actionFlags; }

        // A camera drawing the town one unit to a pixel, centred on a cell.
        public static void CameraAt(int x, int y)
        {
            s_Camera = new GameObject("town camera");
            s_Camera.SetActive(false);
            Camera camera = s_Camera.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = camera.pixelHeight / 2f;
            Vector3 centre = MapManager.CellToWorld(new MapManager.CellKey(x, y));
            s_Centre = new Vector3(centre.x, centre.y, 0f);
            // On the town plane, as the town's camera is: objects lie between its clip planes in front.
            s_Camera.transform.position = new Vector3(centre.x, centre.y, 0f);
            camera.nearClipPlane = 1f;
            camera.farClipPlane = 2000f;
            s_Camera.SetActive(true);
            MapManager.TownCamera = camera;
        }

        // Objects of the given kinds at seeded cells within a square (overlaps and all), turned at random.
        public static void Scatter(int count, int seed, int x0, int y0, int side, int kindA, int kindB, int kindC)
        {
            System.Random random = new System.Random(seed);
            int[] kinds = { kindA, kindB, kindC };
            for (int i = 0; i < count; i++)
                Put(kinds[random.Next(3)], 1, x0 + random.Next(side), y0 + random.Next(side), 0, random.Next(2), 0, 0);
        }

        public static void DropCamera()
        {
            if (s_Camera != null)
                Object.DestroyImmediate(s_Camera);
            s_Camera = null;
            MapManager.TownCamera = null;
        }

        public static void Zoom(float factor) { MapManager.TownCamera.orthographicSize *= factor; }
        public static void Turn(float degrees) { s_Camera.transform.rotation = Quaternion.Euler(0f, 0f, degrees); }
        public static void Perspective() { MapManager.TownCamera.orthographic = false; }

        // Taps every so many pixels over the view and 200 pixels around it, at two depths: how
        // many find an object, and how many find another than a walk of every cell in row order.
        public static string NearestAgainstEveryCell(int step)
        {
            Camera camera = MapManager.TownCamera;
            int found = 0, differ = 0;
            string first = "";
            for (float z = 0f; z <= 100f; z += 100f)
                for (float sx = -200f; sx <= camera.pixelWidth + 200f; sx += step)
                    for (float sy = -200f; sy <= camera.pixelHeight + 200f; sy += step)
                    {
                        Vector3 point = new Vector3(sx, sy, z);
                        MapObject searched = MapManager.FindNearestObject(point), walked = NearestOfEveryCell(point);
                        if (walked != null)
                            found++;
                        if (!ReferenceEquals(searched, walked))
                        {
                            if (differ++ == 0)
                                first = " (first at " + point + ")";
                        }
                    }
            return found + " found, " + differ + " differ" + first;
        }

        static MapObject NearestOfEveryCell(Vector3 point)
        {
            MapObject best = null;
            float bestDistance = 0f;
            for (int y = 0; y < MapManager.GridHeight; y++)
                for (int x = 0; x < MapManager.GridWidth; x++)
                {
                    MapObject o = MapManager.GetCell(x, y).Object;
                    if (ReferenceEquals(o, null))
                        continue;
                    float d = MapManager.ScreenDistanceToCell(point, x, y);
                    if (d > 128f)
                        continue;
                    if (ReferenceEquals(best, null) || d <= bestDistance)
                    {
                        best = o;
                        bestDistance = d;
                    }
                }
            return best;
        }

        // The nearest object to a point so many pixels right of the camera's centre cell.
        public static string Nearest(float dx)
        {
            Vector3 point = MapManager.TownCamera.WorldToScreenPoint(s_Centre) + new Vector3(dx, 0f, 0f);
            MapObject o = MapManager.FindNearestObject(point);
            return o != null ? o.KindId + "@" + o.Cell.X + "," + o.Cell.Y : "none";
        }
    }
}
