using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The town's touch screens for their hosted tests: the town camera with its controller,
    // the placement screen with prefabs made here and a preview loader that answers at once,
    // and the store screens. The grid, clock and queue are TownGridProbe's.
    public static class TownTouchProbe
    {
        // A preview loader that hands out a prefab made here, at once.
        class PreviewLoader : BundleSetLoader
        {
            public readonly List<string> Asked = new List<string>();
            public GameObject Prefab;

            public PreviewLoader() : base(NetSettingsKey.TownSet, "") { }

            public override void LoadAsset(string name, System.Action<Object, bool> callback)
            {
                Asked.Add(name);
                callback(Prefab, Prefab == null);
            }
        }

        static readonly List<GameObject> s_Made = new List<GameObject>();
        static GameObject s_MapCamera;
        static CameraController s_Controller;
        static PlacementGridController s_Placement;
        static BundleSetLoader s_SavedLoader;
        static PreviewLoader s_Loader;
        static GameObject s_Templates;
        static MapObjectPutButton s_Store;
        static MapObjectActionButton s_Action;

        // The two dialog families as the game's prefabs carry them: the behaviour and its buttons.
        static void DialogTemplates()
        {
            GameObject holder = Make("dialog templates");
            holder.SetActive(false);
            GameObject message = new GameObject("message");
            message.transform.parent = holder.transform;
            MessageDialog m = message.AddComponent<MessageDialog>();
            m.Button = DialogButton(message, "ok");
            GameObject confirm = new GameObject("confirm");
            confirm.transform.parent = holder.transform;
            ConfirmDialog c = confirm.AddComponent<ConfirmDialog>();
            c.YesButton = DialogButton(confirm, "yes");
            c.NoButton = DialogButton(confirm, "no");
            ResourceDialogs.MessagePrefab = message;
            ResourceDialogs.ConfirmPrefab = confirm;
        }

        static UIMessageOnNotify DialogButton(GameObject dialog, string name)
        {
            GameObject button = new GameObject(name);
            button.transform.parent = dialog.transform;
            return button.AddComponent<UIMessageOnNotify>();
        }

        static GameObject Make(string name)
        {
            GameObject go = new GameObject(name);
            s_Made.Add(go);
            return go;
        }

        public static void Reset()
        {
            ScreenSetup.DesignSize = new Vector2(1136f, 640f);
            CameraController.InputEnabled = true;
            CameraController.ViewBounds = new Vector4(-9000f, -9000f, 9000f, 9000f);
            CameraController.ClearSavedViews();
            DialogProbe.Reset();
            PlacementCounter.Reset();
            PresentBox.presentList = new List<present_info>();
            ShopController.Opened.Clear();
            DialogTemplates();
            s_SavedLoader = AppRoot.Instance.IconLoader;
            s_Loader = new PreviewLoader();
            AppRoot.Instance.IconLoader = s_Loader;
        }

        public static void Drop()
        {
            foreach (GameObject go in s_Made)
                if (go != null)
                    Object.DestroyImmediate(go);
            s_Made.Clear();
            if (s_Loader != null)
                AppRoot.Instance.IconLoader = s_SavedLoader;
            s_Loader = null;
            ScreenSetup.DesignSize = Vector2.zero;
            CameraController.InputEnabled = true;
            CameraController.ClearSavedViews();
            DialogProbe.Reset();
        }

        // The town camera at a map point, one unit to a pixel on the 1136 x 640 window, drawing
        // the town's layer; and the 2D interface camera, 640 units high, centred on the origin.
        public static void Cameras(float x, float y)
        {
            s_MapCamera = Make("map camera");
            s_MapCamera.SetActive(false);
            Camera map = s_MapCamera.AddComponent<Camera>();
            map.orthographic = true;
            map.orthographicSize = 320f;
            map.nearClipPlane = 1f;
            map.farClipPlane = 2000f;
            map.cullingMask = 1 << MapManager.TownLayer;
            s_MapCamera.transform.localPosition = new Vector3(x, y, 0f);
            s_MapCamera.AddComponent<UICamera>();
            s_MapCamera.SetActive(true);
            MapManager.TownCamera = map;

            GameObject uiHolder = Make("ui camera");
            uiHolder.SetActive(false);
            Camera ui = uiHolder.AddComponent<Camera>();
            ui.orthographic = true;
            ui.orthographicSize = 320f;
            ui.cullingMask = 1;
            uiHolder.transform.localPosition = new Vector3(0f, 0f, -100f);
            uiHolder.AddComponent<UICamera>();
            uiHolder.SetActive(true);
        }

        public static void MapCameraAtCell(int x, int y)
        {
            Vector3 p = MapManager.CellToWorld(new MapManager.CellKey(x, y));
            Cameras(p.x, p.y);
        }

        // The controller on the town camera (or on an object of its own when there is none).
        public static void Controller(float minSize, float maxSize)
        {
            GameObject holder = s_MapCamera != null ? s_MapCamera : Make("controller");
            s_Controller = holder.AddComponent<CameraController>();
            s_Controller.minSize = minSize;
            s_Controller.maxSize = maxSize;
        }

        public static void DropController()
        {
            Object.DestroyImmediate(s_Controller);
            s_Controller = null;
        }

        public static void DropMapCamera() { Object.DestroyImmediate(s_MapCamera.GetComponent<Camera>()); }
        public static void ClearViews() { CameraController.ClearSavedViews(); }
        public static void SetArea(int area) { MapManager.CurrentArea = area; }
        public static void SetInput(bool on) { CameraController.InputEnabled = on; }
        public static void SetBounds(float x0, float y0, float x1, float y1) { CameraController.ViewBounds = new Vector4(x0, y0, x1, y1); }
        public static void SetSize(float size) { s_Controller.Size = size; s_Controller.ApplyView(Vector3.zero); }
        public static void MoveCamera(float x, float y) { s_MapCamera.transform.localPosition = new Vector3(x, y, 7f); }

        // "x y size velocity-x velocity-y", rounded to hundredths.
        public static string View()
        {
            Camera c = s_MapCamera.GetComponent<Camera>();
            Vector3 p = s_MapCamera.transform.localPosition;
            Vector2 v = s_Controller != null ? s_Controller.Velocity : Vector2.zero;
            return R(p.x) + " " + R(p.y) + " " + R(c.orthographicSize) + " " + R(v.x) + " " + R(v.y);
        }

        public static float VelocityX() { return s_Controller.Velocity.x; }
        public static float Z() { return s_MapCamera.transform.localPosition.z; }

        static string R(float f) { return (Mathf.Round(f * 100f) / 100f).ToString(System.Globalization.CultureInfo.InvariantCulture); }

        // The world point under a screen point, "x y".
        public static string WorldUnder(float sx, float sy)
        {
            Vector3 w = s_MapCamera.GetComponent<Camera>().ScreenToWorldPoint(new Vector3(sx, sy, 10f));
            return R(w.x) + " " + R(w.y);
        }

        public static string Clamp(float x, float y, float z)
        {
            Vector3 p = CameraController.ClampPosition(new Vector3(x, y, z));
            return R(p.x) + " " + R(p.y) + " " + R(p.z);
        }

        public static string Saved(int area)
        {
            CameraController.SavedCamInfo info;
            if (!CameraController.SavedViews.TryGetValue(area, out info))
                return "none";
            return R(info.Size) + " " + R(info.Position.x) + " " + R(info.Position.y);
        }

        // Placement.

        static GameObject Template(string name, string handler)
        {
            if (s_Templates == null)
            {
                s_Templates = Make("templates");
                s_Templates.SetActive(false);
            }
            GameObject t = new GameObject(name);
            t.transform.parent = s_Templates.transform;
            if (handler != null)
                t.AddComponent<UIMessageOnNotify>().messageName = handler;
            return t;
        }

        // A preview prefab for a kind: a child per variant, each with the attachment anchor.
        public static void PreviewFor(int id)
        {
            MapObjectInfo.Item kind = MapObjectInfo.FindItem(id);
            GameObject prefab = Template("preview", null);
            foreach (string name in new[] { MapObject.GetVisualName(kind, 0), MapObject.GetVisualName(kind, 1) })
            {
                GameObject child = new GameObject(name);
                child.transform.parent = prefab.transform;
                new GameObject(GameNames.Town.AttachmentAnchor).transform.parent = child.transform;
            }
            s_Loader.Prefab = prefab;
        }

        public static string LoaderAsked() { return string.Join(" ", s_Loader.Asked.ToArray()); }

        // The screen as the menu hub opens it, with its prefabs; the corner anchor at the
        // interface's top right.
        public static void OpenPlacement()
        {
            GameObject screen = Make("placement");
            screen.SetActive(false);
            s_Placement = screen.AddComponent<PlacementGridController>();
            s_Placement.firstButton = Template("confirm", "OnConfirm");
            s_Placement.secondButton = Template("cancel", "OnCancel");
            s_Placement.flipButton = Template("flip", "");
            s_Placement.removeButton = Template("remove", "");
            s_Placement.storeButton = Template("store", "");
            s_Placement.areaMoveButton = Template("area", "");
            GameObject marker = Template("marker", null);
            marker.AddComponent<UIWidget>();
            s_Placement.markerPrefab = marker;
            GameObject panel = Template("remove panel", null);
            foreach (string handler in new[] { "OnRemoveYes", "OnRemoveNo" })
            {
                GameObject b = new GameObject(handler);
                b.transform.parent = panel.transform;
                b.AddComponent<UIMessageOnNotify>().messageName = handler;
            }
            s_Placement.confirmationPrefab = panel;
            GameObject anchor = Make("corner");
            anchor.transform.localPosition = new Vector3(568f, 320f, 0f);
            s_Placement.cornerAnchor = anchor.transform;
            screen.SetActive(true);
        }

        public static bool PlacementOpen() { return s_Placement != null; }

        public static void BeginNew(int id) { PlacementGridController.BeginNew(id); }
        public static void BeginFromStorage(int id) { PlacementGridController.BeginFromStorage(id); }
        public static void BeginMoveAt(int x, int y)
        {
            PlacementGridController.BeginMove(MapManager.GetCell(x, y).Object.PutItem);
        }
        public static void BeginPresent(int presentId, int itemId, int type)
        {
            present_info present = new present_info { present_id = presentId, item_type = (uint)itemId, present_value_2 = (short)type };
            PresentBox.presentList.Add(present);
            PlacementGridController.BeginPresent(present);
        }
        public static string Presents()
        {
            return PresentBox.presentList.Count + " logged " + SaveDataStore.Data.History.Entries.Count;
        }

        public static void Send(string handler) { s_Placement.SendMessage(handler); }
        public static void PlaceAt(int x, int y) { PlacementGridController.Cell = new MapManager.CellKey(x, y); }
        public static string PlacedCell() { return PlacementGridController.Cell + " dir " + PlacementGridController.Direction; }
        public static bool Free(int x, int y, int w, int h) { return s_Placement.IsAreaFree(x, y, w, h); }
        public static int Packed() { return PlacementGridController.GetPackedCell(); }
        public static bool Busy() { return s_Placement.Busy; }
        public static void SetWallet(int a, int b) { UserData.Code1Data.count_a = (uint)a; UserData.Code1Data.count_b = (uint)b; }

        public static void KindRules(int id, int money, int coins, int maxOwned, int flippable, int removable, int neverStore, int attributes)
        {
            MapObjectInfo.Item kind = MapObjectInfo.FindItem(id);
            kind.MoneyPrice = money;
            kind.CoinPrice = coins;
            kind.MaxOwned = maxOwned;
            kind.Column14 = flippable;
            kind.Column7 = removable;
            kind.Column8 = neverStore;
            kind.Attributes = attributes;
        }

        public static void BuildTime(int id, int seconds) { MapObjectInfo.FindItem(id).BuildSeconds = seconds; }
        public static void Stored(int id, int count) { PlacementCounter.Entries.Add(new PlacementCounter.Entry { Key = id, Count = count }); }
        public static string StoredCounts()
        {
            return string.Join(" ", PlacementCounter.Entries.Select(e => e.Key + "x" + e.Count).ToArray());
        }

        // Bar buttons by name with their x, the bar's local position, the area-move button.
        public static string Buttons()
        {
            GameObject bar = s_Placement.ButtonBar;
            List<string> parts = new List<string>();
            foreach (Transform b in bar.transform)
            {
                UIMessageOnNotify m = b.GetComponent<UIMessageOnNotify>();
                parts.Add(b.name.Replace("(Clone)", "") + ":" + R(b.localPosition.x) + ":" + (m != null ? m.messageName : "-")
                    + (m != null && m.receiver == s_Placement.gameObject ? "" : "!"));
            }
            Transform corner = s_Placement.cornerAnchor;
            string area = corner.childCount > 0 ? " area " + R(corner.GetChild(0).localPosition.x) + "," + R(corner.GetChild(0).localPosition.y) : "";
            return string.Join(" ", parts.ToArray()) + area;
        }

        public static string BarPosition()
        {
            Vector3 p = s_Placement.ButtonBar.transform.localPosition;
            return R(p.x) + " " + R(p.y) + " " + R(p.z);
        }

        // Each marker's colour: "f" free, "t" taken.
        public static string MarkerColours()
        {
            return string.Join("", s_Placement.Markers.Select(m =>
            {
                Color c = m.GetComponent<UIWidget>().GetColor();
                return c.g == 1f && c.b == 1f && c.r == 0f && Mathf.Abs(c.a - 0.4f) < 1e-4f ? "f"
                    : c.r == 1f && c.g == 0f && Mathf.Abs(c.b - 0.2f) < 1e-4f && Mathf.Abs(c.a - 0.4f) < 1e-4f ? "t" : "?";
            }).ToArray());
        }

        public static string PreviewState()
        {
            GameObject p = s_Placement.Preview;
            if (p == null)
                return "none";
            string shown = string.Join(",", p.transform.Cast<Transform>().Where(t => t.gameObject.activeSelf).Select(t => t.name).ToArray());
            return "scale " + R(p.transform.localScale.x) + " z " + R(p.transform.localPosition.z) + " shows " + shown;
        }

        // The newest open dialog's kind ("Confirm", "Message") and how many are open, or "none".
        public static string Dialogs()
        {
            ModalDialog open = ResourceDialogs.LatestOpen();
            if (open == null)
                return "none";
            string kind = open.GetType().Name;
            return kind.Substring(0, kind.Length - "Dialog".Length) + " of " + ResourceDialogs.OpenCount;
        }

        public static void Answer(bool yes) { DialogProbe.Answer(yes); }
        public static void CloseMessage() { DialogProbe.Close(); }
        public static string Shop() { return string.Join(",", ShopController.Opened.ToArray()); }

        // Store screens, on their own objects.
        public static void StoreScreen()
        {
            s_Store = Make("store screen").AddComponent<MapObjectPutButton>();
        }

        public static void CloseStoreScreen() { s_Store.OnCloseButton(); }
        public static bool StoreScreenShown() { return s_Store != null; }

        public static void ActionScreen()
        {
            s_Action = Make("action screen").AddComponent<MapObjectActionButton>();
        }

        // The pointer over a cell, moved so many pixels right.
        public static void PointAtCell(int x, int y, float dx)
        {
            Vector3 p = MapManager.TownCamera.WorldToScreenPoint(MapManager.CellToWorld(new MapManager.CellKey(x, y)));
            UICamera.lastPointerPosition = new Vector2(p.x + dx, p.y);
        }

        public static void StorePress(bool down) { Target().SendMessage("PressChanged", down); }
        public static void StoreDrag() { Target().SendMessage("Dragged", new Vector2(3f, 0f)); }
        static MonoBehaviour Target() { return s_Action != null ? (MonoBehaviour)s_Action : s_Store; }

        static readonly List<string> s_Callbacks = new List<string>();

        public static void ConfirmStoreAt(int x, int y)
        {
            s_Callbacks.Clear();
            MapObject o = MapManager.GetCell(x, y).Object;
            MapObjectPutButton.ConfirmStore(o.GetPackedCell(), () => s_Callbacks.Add("done"), () => s_Callbacks.Add("cancelled"));
        }

        public static string Callbacks() { return string.Join(",", s_Callbacks.ToArray()); }

        // Each queued command with its fields, times from now: "44 id from to dir t".
        public static string Commands()
        {
            LumRequestManager queue = LumRequestManager.Instance;
            return string.Join(" | ", queue.main_queue.Concat(queue.pending_queue).Select(e => Describe(e.request)).ToArray());
        }

        static string T(uint time) { return ((long)time - TownGridProbe.Now).ToString(); }

        static string Describe(LumNetRequest r)
        {
            string head = ((int)r.command).ToString();
            MoveObjectRequest move = r as MoveObjectRequest;
            if (move != null)
                return head + " " + move.object_id + " " + Cell(move.from_cell) + " " + Cell(move.to_cell) + " " + move.direction + " " + T(move.time);
            PlacePresentObjectRequest present = r as PlacePresentObjectRequest;
            if (present != null)
                return head + " " + present.present_id + " " + present.item_id + " " + Cell(present.cell) + " " + present.direction + " " + present.time;
            TownPlaceParams place = r as TownPlaceParams;
            if (place != null)
                return head + " " + place.object_id + " " + Cell(place.cell) + " " + place.direction + " " + T(place.time);
            TownObjectParams town = r as TownObjectParams;
            if (town != null)
                return head + " " + town.object_id + " " + Cell(town.cell) + " " + T(town.time);
            return head;
        }

        static string Cell(int packed) { return PackedCell.Area(packed) + ":" + PackedCell.X(packed) + "," + PackedCell.Y(packed); }

        // The footprint's centre for the current direction lies inside the map's bounds.
        public static bool FootprintInside()
        {
            MapObjectInfo.Item kind = MapObjectInfo.FindItem(PlacementGridController.ItemId);
            int w = PlacementGridController.Direction == 0 ? kind.Width : kind.Height;
            int h = PlacementGridController.Direction == 0 ? kind.Height : kind.Width;
            Vector3 p = MapManager.CellToWorld(PlacementGridController.Cell) + MapManager.FootprintOffset(w, h);
            return !MapManager.IsOutsideBounds(p.x, p.y);
        }

        static TownTapHandler s_Tap;

        public static void TapHandler()
        {
            s_Tap = Make("tap handler").AddComponent<TownTapHandler>();
        }

        // The tap handler on the town scene's kind of touch panel: a w x h collider on the
        // town's layer at the map's origin, 10 in front of the camera's plane.
        public static void TouchPanel(float w, float h)
        {
            GameObject panel = Make("touch panel");
            panel.layer = MapManager.TownLayer;
            panel.transform.position = new Vector3(0f, 0f, 10f);
            panel.AddComponent<BoxCollider>().size = new Vector3(w, h, 1f);
            s_Tap = panel.AddComponent<TownTapHandler>();
        }

        // Whether the town camera's ray through the screen point crosses the panel's box: the
        // point of the ray at the panel's depth, in the box's own space.
        public static string PanelUnder(float x, float y)
        {
            Camera view = MapManager.TownCamera;
            Transform panel = s_Tap.transform;
            BoxCollider box = panel.GetComponent<BoxCollider>();
            float depth = view.transform.InverseTransformPoint(panel.position).z;
            Vector3 local = panel.InverseTransformPoint(view.ScreenToWorldPoint(new Vector3(x, y, depth))) - box.center;
            bool inside = Mathf.Abs(local.x) <= box.size.x / 2f && Mathf.Abs(local.y) <= box.size.y / 2f && Mathf.Abs(local.z) <= box.size.z / 2f;
            return inside ? "panel" : "beside the panel";
        }

        // The cell under the screen point of a map point, with the map's root moved by (dx, dy).
        public static string TouchedCell(float mapX, float mapY, float dx, float dy)
        {
            Transform root = MapManager.Instance.transform;
            root.localPosition = new Vector3(dx, dy, 0f);
            Vector3 p = MapManager.TownCamera.WorldToScreenPoint(root.localToWorldMatrix.MultiplyPoint(new Vector3(mapX, mapY, 0f)));
            UICamera.lastPointerPosition = new Vector2(p.x, p.y);
            string cell = s_Tap.GetTouchedCell().ToString();
            root.localPosition = Vector3.zero;
            return cell;
        }

        public static bool CameraInput() { return CameraController.InputEnabled; }
        public static int PanelChildren() { return s_Placement.transform.childCount; }
        public static string Menus() { return MenuManager.Instance != null ? string.Join(",", MenuManager.Instance.Opened.ToArray()) : "no menu"; }

        public static void Menu()
        {
            Make(TownTapHandler.MenuObjectName).AddComponent<MenuManager>();
        }
    }
}
