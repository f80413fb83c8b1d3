using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The town's modal screens over TownGridProbe's town: a map camera of one unit to a pixel on
    // the 1136 x 640 window, the hub, the dialog families, and loaders that answer at once with
    // an atlas or a model made here. Mode prefabs are made here as the content carries them.
    public static partial class TownModesProbe
    {
        // Answers every load at once with the asset of its name, or as failed when none.
        public class MadeLoader : BundleSetLoader
        {
            public MadeLoader() : base(NetSettingsKey.TownSet, "") { }
            public readonly Dictionary<string, GameObject> Assets = new Dictionary<string, GameObject>();
            public readonly List<string> Asked = new List<string>();
            public bool Hold;
            public readonly List<KeyValuePair<string, System.Action<Object, bool>>> Waiting = new List<KeyValuePair<string, System.Action<Object, bool>>>();

            public override void LoadAsset(string name, System.Action<Object, bool> callback)
            {
                Asked.Add(name);
                if (Hold)
                {
                    Waiting.Add(new KeyValuePair<string, System.Action<Object, bool>>(name, callback));
                    return;
                }
                GameObject asset;
                Assets.TryGetValue(name, out asset);
                callback(asset, asset == null);
            }
        }

        static readonly List<GameObject> s_Made = new List<GameObject>();
        static GameObject s_Templates;
        static GameObject s_MapCamera;
        static MenuManager s_Hub;
        static MadeLoader s_Icons;
        static MadeLoader s_Models;
        static BundleSetLoader s_SavedIcons;
        static BundleSetLoader s_SavedModels;
        static readonly List<TownModeBase> s_Modes = new List<TownModeBase>();

        static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

        static GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            s_Made.Add(go);
            return go;
        }

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            go.transform.parent = parent.transform;
            return go;
        }

        public static void Reset()
        {
            Drop();
            ScreenSetup.DesignSize = new Vector2(1136f, 640f);
            CameraController.InputEnabled = true;
            CameraController.ViewBounds = new Vector4(-9000f, -9000f, 9000f, 9000f);
            TownModeBase.Current = null;
            TutorialController.currentScreen = 0;
            ShopController.Opened.Clear();
            PlacementCounter.Reset();
            TownModeA.CurrentTab = 0;
            TownModeA.TabScroll = new float[TownModeA.TabCount];
            TownModeA.Buttons = null;
            TownModeD.Target = null;
            TownModeE.Target = null;
            TownModeF.ScrollY = 0f;
            TownModeFPanel.OpenedFromMenu = false;
            MapObjectPutList.OwnedDesigns.Clear();
            DialogProbe.Reset();
            Texts();
            s_Shops = null;
            s_Spawner = null;
            s_Templates = Make("mode templates");
            s_Templates.SetActive(false);
            GameObject message = Child("message", s_Templates);
            MessageDialog m = message.AddComponent<MessageDialog>();
            m.Button = Child("ok", message).AddComponent<UIMessageOnNotify>();
            m.Label = Child("label", message).AddComponent<SysFontLabel>();
            GameObject confirm = Child("confirm", s_Templates);
            ConfirmDialog c = confirm.AddComponent<ConfirmDialog>();
            c.YesButton = Child("yes", confirm).AddComponent<UIMessageOnNotify>();
            c.NoButton = Child("no", confirm).AddComponent<UIMessageOnNotify>();
            c.Label = Child("label", confirm).AddComponent<SysFontLabel>();
            ResourceDialogs.MessagePrefab = message;
            ResourceDialogs.ConfirmPrefab = confirm;

            s_MapCamera = Make("map camera");
            s_MapCamera.SetActive(false);
            Camera map = s_MapCamera.AddComponent<Camera>();
            map.orthographic = true;
            map.orthographicSize = 320f;
            map.nearClipPlane = 1f;
            map.farClipPlane = 2000f;
            map.cullingMask = 1 << TownModeBase.MapLayer;
            s_MapCamera.transform.localPosition = new Vector3(0f, 0f, -500f);
            s_MapCamera.AddComponent<UICamera>();
            s_MapCamera.SetActive(true);

            s_Hub = Make("hub").AddComponent<MenuManager>();
            s_Hub.MenuRoot = Child("menu root", s_Hub.gameObject);

            s_SavedIcons = AppRoot.Instance.IconLoader;
            s_SavedModels = AppRoot.Instance.ModelLoader;
            s_Icons = new MadeLoader();
            s_Models = new MadeLoader();
            AppRoot.Instance.IconLoader = s_Icons;
            AppRoot.Instance.ModelLoader = s_Models;
            foreach (string atlas in new[] { GameNames.Modes.BuildAtlas, GameNames.Modes.ProductAtlas, GameNames.Modes.DesignAtlas })
            {
                GameObject asset = Child(atlas, s_Templates);
                asset.AddComponent<UISpriteAtlas>();
                s_Icons.Assets[atlas + GameConfig.AssetSuffix] = asset;
            }
        }

        public static void Drop()
        {
            foreach (TownModeBase m in s_Modes)
                if (m != null)
                    Object.DestroyImmediate(m.gameObject);
            s_Modes.Clear();
            foreach (GameObject go in s_Made)
                if (go != null)
                    Object.DestroyImmediate(go);
            s_Made.Clear();
            if (s_Icons != null)
            {
                AppRoot.Instance.IconLoader = s_SavedIcons;
                AppRoot.Instance.ModelLoader = s_SavedModels;
            }
            s_Icons = null;
            s_Models = null;
            TownModeBase.Current = null;
            TownModeD.Target = null;
            TownModeA.Buttons = null;
            ScreenSetup.DesignSize = Vector2.zero;
            CameraController.InputEnabled = true;
            DialogProbe.Reset();
        }

        public static void Design(float width) { ScreenSetup.DesignSize = new Vector2(width, 640f); }
        public static void HoldIcons() { s_Icons.Hold = true; }
        public static void AnswerIcons()
        {
            s_Icons.Hold = false;
            foreach (KeyValuePair<string, System.Action<Object, bool>> w in s_Icons.Waiting.ToArray())
            {
                GameObject asset;
                s_Icons.Assets.TryGetValue(w.Key, out asset);
                w.Value(asset, asset == null);
            }
            s_Icons.Waiting.Clear();
        }
        public static string IconsAsked() { return string.Join(" ", s_Icons.Asked.ToArray()); }

        // A mode's prefab as the content makes it: the blocking collider, the component and
        // the labels, bar and picture its kind shows.
        static GameObject Template(string kind)
        {
            GameObject root = Child(kind, s_Templates);
            root.AddComponent<BoxCollider>();
            switch (kind)
            {
                case "B":
                {
                    TownModeB b = root.AddComponent<TownModeB>();
                    b.NameLabel = Child("name", root).AddComponent<SysFontLabel>();
                    b.TimeLabel = Child("time", root).AddComponent<SysFontLabel>();
                    b.PriceLabel = Child("price", root).AddComponent<SysFontLabel>();
                    b.ProgressBar = Child("bar", root).AddComponent<UIPositionControl>();
                    b.Picture = Child("picture", root).AddComponent<UIAtlasWidget>();
                    break;
                }
                case "D":
                {
                    TownModeD d = root.AddComponent<TownModeD>();
                    d.NameLabel = Child("name", root).AddComponent<SysFontLabel>();
                    d.YieldALabel = Child("yieldA", root).AddComponent<SysFontLabel>();
                    d.YieldBLabel = Child("yieldB", root).AddComponent<SysFontLabel>();
                    d.TimeLabel = Child("time", root).AddComponent<SysFontLabel>();
                    d.PriceLabel = Child("price", root).AddComponent<SysFontLabel>();
                    d.ProgressBar = Child("bar", root).AddComponent<UIPositionControl>();
                    d.Picture = Child("picture", root).AddComponent<UIAtlasWidget>();
                    break;
                }
                case "C":
                {
                    TownModeC c = root.AddComponent<TownModeC>();
                    c.NameLabel = Child("name", root).AddComponent<SysFontLabel>();
                    c.LineLabel = Child("line", root).AddComponent<SysFontLabel>();
                    c.ModelParent = Child("model", root).transform;
                    break;
                }
                case "A":
                {
                    TownModeA a = root.AddComponent<TownModeA>();
                    GameObject view = Child("scroll view", root);
                    view.transform.localPosition = new Vector3(-400f, 100f, 0f);
                    UIBatchPanel panel = view.AddComponent<UIBatchPanel>();
                    panel.clipArea = new Vector4(0f, -100f, 900f, 400f);
                    UIScrollPanel scroll = view.AddComponent<UIScrollPanel>();
                    scroll.content = view.transform;
                    scroll.panel = panel;
                    a.ScrollView = view;
                    a.ListParent = Child("list", view).transform;
                    for (int i = 0; i < TownModeA.TabCount; i++)
                    {
                        GameObject tab = Child("tab" + i, root);
                        a.TabSprites[i] = tab.AddComponent<UIAtlasWidget>();
                        a.TabButtons[i] = tab.AddComponent<UISpriteSwapButton>();
                    }
                    GameObject button = Child("item button", s_Templates);
                    TownModeButton item = button.AddComponent<TownModeButton>();
                    item.CountLabel = Child("count", button).AddComponent<SysFontLabel>();
                    item.Icon = Child("icon", button).AddComponent<UIAtlasWidget>();
                    item.Badge = Child("badge", button);
                    item.PressComponent = button.AddComponent<UIMessageOnNotify>();
                    a.ButtonPrefab = button;
                    break;
                }
                case "E": DesignTemplate(root); break;
                case "G": BuildingTemplate(root); break;
                case "F": ProductTemplate(root); break;
                default:
                    root.AddComponent<TownModeBase>();
                    break;
            }
            return root;
        }

        // A mode cloned as the hub clones it; its index among the modes made, the target set
        // right after (B, C) or before (D) as the hub does.
        static int Open(string kind, MapObject target, CharacterObject character)
        {
            GameObject template = Template(kind);
            if (kind == "D")
                TownModeD.Target = target;
            if (kind == "E")
                TownModeE.Target = target;
            GameObject clone = (GameObject)Object.Instantiate(template);
            clone.name = kind;
            TownModeBase mode = clone.GetComponent<TownModeBase>();
            if (mode is TownModeB)
                ((TownModeB)mode).Target = target;
            if (mode is TownModeC)
                ((TownModeC)mode).Target = character;
            if (mode is TownModeG)
                ((TownModeG)mode).Target = target;
            if (mode is TownModeF)
                ((TownModeF)mode).Shops = s_Shops;
            s_Modes.Add(mode);
            return s_Modes.Count - 1;
        }

        public static int OpenPlain() { return Open("plain", null, null); }
        public static int OpenAt(string kind, int x, int y) { return Open(kind, MapManager.GetCell(x, y).Object, null); }
        public static int OpenStorage() { return Open("A", null, null); }

        static TownModeBase Mode(int i) { return s_Modes[i]; }

        // "alive/gone current:i camera:on|off collider:x,y,z" of one mode.
        public static string State(int i)
        {
            TownModeBase m = Mode(i);
            string current = TownModeBase.Current == null ? "none" : s_Modes.IndexOf(TownModeBase.Current).ToString();
            string alive = m != null ? "alive" : "gone";
            string collider = "";
            if (m != null)
            {
                Vector3 s = m.GetComponent<BoxCollider>().size;
                collider = " collider:" + F(s.x) + "," + F(s.y) + "," + F(s.z);
            }
            return alive + " current:" + current + " camera:" + (CameraController.InputEnabled ? "on" : "off") + collider;
        }

        public static void Close(int i) { Mode(i).Close(); }
        public static void CloseButton(int i) { Mode(i).OnCloseButton(); }
        public static void CloseAndOpenShop(int i) { Mode(i).CloseAndOpenShop(); }
        public static void Tutorial(bool running) { TutorialController.IsRunning = running; }
        public static string Hub() { return string.Join(",", s_Hub.Opened.ToArray()); }
        public static string Shop() { return string.Join(",", ShopController.Opened.ToArray()); }
        public static bool MenuRootShown() { return s_Hub.MenuRoot.activeSelf; }

        public static string FormatTime(int seconds) { return TownModeBase.FormatTime(seconds); }

        // The answer and the dialog it left: "True <none>", "False Confirm:mode_no_coins".
        public static string Check(int flags)
        {
            bool ok = TownModeBase.CheckAvailability(flags);
            return ok + " " + DialogProbe.Latest();
        }
        public static void Answer(bool yes) { DialogProbe.Answer(yes); }
        public static void CloseMessage() { DialogProbe.Close(); }
        public static string Dialog() { return DialogProbe.Latest(); }

        // The map camera: "x,y,z".
        public static string CameraAt()
        {
            Vector3 p = s_MapCamera.transform.localPosition;
            return F(p.x) + "," + F(p.y) + "," + F(p.z);
        }
        public static void CameraTo(float x, float y) { s_MapCamera.transform.localPosition = new Vector3(x, y, -500f); }
        public static void Bounds(float loX, float loY, float hiX, float hiY) { CameraController.ViewBounds = new Vector4(loX, loY, hiX, hiY); }

        // Where the object at a cell shows on the map camera's screen: "x,y".
        public static string OnScreen(int x, int y)
        {
            Vector3 p = s_MapCamera.GetComponent<Camera>().WorldToScreenPoint(MapManager.GetCell(x, y).Object.transform.localPosition);
            return F(p.x) + "," + F(p.y);
        }
        public static string ObjectAt(int x, int y)
        {
            Vector3 p = MapManager.GetCell(x, y).Object.transform.localPosition;
            return F(p.x) + "," + F(p.y);
        }
        public static void DestroyAt(int x, int y) { Object.DestroyImmediate(MapManager.GetCell(x, y).Object.gameObject); }

        // Speed-up screens.

        public static void BuildPrice(int id, int price) { MapObjectInfo.FindItem(id).BuildFinishBasePrice = price; }
        public static void SetState(int x, int y, int state) { MapManager.GetCell(x, y).Object.State = state; }
        public static void Coins(int coins) { UserData.Code1Data.count_b = (uint)coins; }
        public static int Marker() { return TutorialController.currentScreen; }
        public static void FinishNow(int i)
        {
            TownModeBase m = Mode(i);
            if (m is TownModeB)
                ((TownModeB)m).OnFinishNowButton();
            else
                ((TownModeD)m).OnFinishNowButton();
        }
        public static int Price(int i)
        {
            TownModeBase m = Mode(i);
            if (m is TownModeG)
                return ((TownModeG)m).Price;
            return m is TownModeB ? ((TownModeB)m).Price : TownModeD.Price;
        }

        static SysFontLabel Label(int i, string name)
        {
            return Mode(i).transform.Find(name).GetComponent<SysFontLabel>();
        }

        public static string Text(int i, string name) { return Label(i, name).GetText(); }

        // "text r,g,b,a" of a label.
        public static string Coloured(int i, string name)
        {
            SysFontLabel l = Label(i, name);
            Color c = l.GetColor();
            return l.GetText() + " " + F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a);
        }

        public static float Bar(int i) { return Mode(i).transform.Find("bar").GetComponent<UIPositionControl>().Value; }

        // The picture: "sprite from atlas-name", or "empty".
        public static string Picture(int i)
        {
            UIAtlasWidget p = Mode(i).transform.Find("picture").GetComponent<UIAtlasWidget>();
            UISpriteAtlas atlas = p.GetAtlas();
            return atlas == null ? "empty" : p.GetSpriteName() + " from " + atlas.gameObject.name.Replace("(Clone)", "");
        }

        public static bool DialogOpen() { return ResourceDialogs.LatestOpen() != null; }

        // Storage.

        public static void Stock(int id, int count) { PlacementCounter.Entries.Add(new PlacementCounter.Entry { Key = id, Count = count }); }
        public static void Marked(int id, int marker) { MapObjectInfo.FindItem(id).Column7 = marker; }

        static TownModeA Storage(int i) { return (TownModeA)Mode(i); }

        // Each button "id@x,y,z count badge|-", in list order.
        public static string StorageButtons()
        {
            if (TownModeA.Buttons == null)
                return "null";
            return string.Join(" ", TownModeA.Buttons.Select(b =>
            {
                TownModeButton t = b.GetComponent<TownModeButton>();
                Vector3 p = b.transform.localPosition;
                return t.ItemId + "@" + F(p.x) + "," + F(p.y) + "," + F(p.z) + " " + t.CountLabel.GetText() + " " +
                    (t.Badge.activeSelf ? "badge" : "-") + (t.PressComponent.enabled ? " pressable" : "");
            }).ToArray());
        }

        // How many item buttons exist under the list (destroyed ones gone at the end of the frame).
        public static int LiveButtons(int i)
        {
            return Storage(i).ListParent.GetComponentsInChildren<TownModeButton>(true).Length;
        }

        public static void Tab(int i, int n)
        {
            TownModeA a = Storage(i);
            switch (n)
            {
                case 0: a.OnTab0(); break;
                case 1: a.OnTab1(); break;
                case 2: a.OnTab2(); break;
                case 3: a.OnTab3(); break;
                default: a.OnTab4(); break;
            }
        }

        public static string Tabs(int i)
        {
            TownModeA a = Storage(i);
            return string.Join(" ", a.TabSprites.Select((s, n) => s.GetSpriteName() + "/" + a.TabButtons[n].normalSprite).ToArray());
        }

        // The scroll view: "x clip-x" and the remembered offsets.
        public static string Scroll(int i)
        {
            TownModeA a = Storage(i);
            return F(a.ScrollView.transform.localPosition.x) + " " + F(a.ScrollView.GetComponent<UIBatchPanel>().clipArea.x) +
                " tabs " + string.Join(",", TownModeA.TabScroll.Select(F).ToArray());
        }

        public static void Drag(int i, float dx)
        {
            Storage(i).ScrollView.GetComponent<UIScrollPanel>().MoveRelative(new Vector3(dx, 0f, 0f));
        }

        public static bool StorageAtlas(int i) { return Storage(i).IconAtlas != null; }

        public static void PressButton(int index, bool down) { TownModeA.Buttons[index].SendMessage("PressChanged", down); }
        public static void DragButton(int index) { TownModeA.Buttons[index].SendMessage("Dragged", new Vector2(4f, 0f)); }
        public static string IconOf(int index)
        {
            UIAtlasWidget icon = TownModeA.Buttons[index].GetComponent<TownModeButton>().Icon;
            return (icon.enabled ? "on " : "off ") + icon.GetSpriteName() + " " + F(icon.transform.localScale.x);
        }

        public static string Placement() { return PlacementGridController.Mode + " " + PlacementGridController.ItemId; }
        public static void ResetPlacement() { PlacementGridController.Mode = -1; PlacementGridController.ItemId = 0; }

        // Profiles.

        // Talk rows "line,character,index,min,max;...".
        public static void Talk(string rows)
        {
            List<MasterTable274> list = new List<MasterTable274>();
            foreach (string r in rows.Split(';'))
            {
                int[] c = r.Split(',').Select(int.Parse).ToArray();
                list.Add(new MasterTable274 { column_0 = c[0], column_1 = c[1], column_2 = c[2], column_3 = c[3], column_4 = c[4] });
            }
            TownGridProbe.SetTable("MasterTable273", new MasterTable273 { rows = list.ToArray() });
        }
        public static void Counter(int index, int value) { MapManager.Totals[index] = value; }
        public static int PickLine(int id) { return TownModeC.PickLine(id); }

        static CharacterObject s_Character;

        // A character of the id at a point; the model asset has the given children, those named
        // with a star carry an animation.
        public static int OpenProfile(int id, float x, float y, string children)
        {
            GameObject holder = Make("character");
            holder.SetActive(false);
            s_Character = holder.AddComponent<CharacterObject>();
            s_Character.Row = new tm_character_list_list { id = id };
            s_Character.Profile = new CharaProfile { Id = id };
            holder.transform.position = new Vector3(x, y, 0f);
            GameObject model = Child("model asset", s_Templates);
            model.layer = 9;
            foreach (string c in children.Split(' '))
            {
                GameObject part = Child(c.TrimEnd('*'), model);
                part.layer = 9;
                if (c.EndsWith("*"))
                    part.AddComponent<Animation>();
            }
            s_Models.Assets[id.ToString(CharacterObject.ModelNameFormat) + GameConfig.AssetSuffix] = model;
            return Open("C", null, s_Character);
        }

        // The loaded model's children: "name:on|off:layer[:wrap]".
        public static string Model(int i)
        {
            Transform parent = ((TownModeC)Mode(i)).ModelParent;
            if (parent.childCount == 0)
                return "none";
            Transform model = parent.GetChild(0);
            List<string> parts = new List<string> { "root layer " + model.gameObject.layer };
            foreach (Transform c in model)
            {
                Animation a = c.GetComponent<Animation>();
                parts.Add(c.name + ":" + (c.gameObject.activeSelf ? "on" : "off") + ":" + c.gameObject.layer + (a != null ? ":" + (int)a.wrapMode : ""));
            }
            return string.Join(" ", parts.ToArray());
        }

        public static void DropCharacter() { Object.DestroyImmediate(s_Character.gameObject); }
        public static void MoveCharacter(float x, float y) { s_Character.transform.position = new Vector3(x, y, 0f); }
    }
}
