using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // The tutorial director over a town of the probe's making: placed objects of the tutorial's
    // items, the town's UI camera, a menu hub, a shop and town modes on demand, and a request
    // queue that never sends; the case answers each queued request as the server would.
    public static class TutorialProbe
    {
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static GameObject s_MapCamera;
        static LumRequestManager s_Queue;
        static readonly List<string> s_Answered = new List<string>();
        static readonly List<string> s_Events = new List<string>();
        static TutorialController s_Last;

        public static void Reset()
        {
            Drop();
            CameraController.InputEnabled = true;
            UICamera.inputEnabled = true;
            TutorialController.stage = 0;
            TutorialController.arrows = null;
            TutorialController.currentScreen = 0;
            TutorialController.targetA = TutorialController.targetB = 0;
            TutorialController.actionFlags = 0;
            ShopController.CurrentCategory = 0;
            ShopController.BuiltCategory = -1;
            PlacementGridController.Direction = 0;
            MapManager.Objects.Clear();
            UserData.Code12Data = null;
            UserData.Code35Data = null;
            LumNetDataStore.Instance.Clear();
            SceneNavigator.Instance.Changes.Clear();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            s_Answered.Clear();
            s_Events.Clear();

            s_Root = new GameObject("TutorialTown");
            GameObject queue = ProbeObjects.Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            s_MapCamera = ProbeObjects.Child("map camera", s_Root);
            Camera view = s_MapCamera.AddComponent<Camera>();
            view.orthographic = true;
            view.cullingMask = 1 << MapManager.TownLayer;
            s_MapCamera.AddComponent<UICamera>();

            s_Prefabs = ProbeObjects.Child("prefabs", null);
            s_Prefabs.SetActive(false);
            GameObject arrow = ProbeObjects.Child("arrow", s_Prefabs);
            ProbeObjects.Child("tip", arrow);
            GameObject window = ProbeObjects.Child("window", s_Prefabs);
            window.AddComponent<BoxCollider>().enabled = false;
            TutorialMessage message = window.AddComponent<TutorialMessage>();
            message.label = ProbeObjects.Child("label", window).AddComponent<SysFontLabel>();
            message.tapSender = window.AddComponent<ButtonMessageSender>();
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Prefabs != null)
                Object.DestroyImmediate(s_Prefabs);
            s_Root = s_Prefabs = s_MapCamera = null;
            foreach (TutorialController d in Object.FindObjectsOfType(typeof(TutorialController)).Cast<TutorialController>().ToArray())
                Object.DestroyImmediate(d.gameObject);
            TutorialController.instance = null;
            TownModeBase.Current = null;
            MapManager.Objects.Clear();
        }

        // The progress record at a stage, and the record of a reported end or none.
        public static void Progress(int stage, bool endReported)
        {
            UserData.Code12Data = new LumNetMsg52 { class_code = 12, value_2 = stage };
            UserData.Code35Data = endReported ? new LumNetMsg51() : null;
        }

        public static int RecordStage() { return UserData.TutorialStage; }
        public static int Stage() { return TutorialController.stage; }

        // A director as the hub makes it; idle, it wakes but runs no stage (its Start never comes).
        public static void Director(bool idle)
        {
            GameObject go = ProbeObjects.Child("director", s_Root);
            TutorialController director = s_Last = go.AddComponent<TutorialController>();
            director.arrowPrefab = s_Prefabs.transform.Find("arrow").gameObject;
            director.messagePrefab = s_Prefabs.transform.Find("window").gameObject;
            if (idle)
            {
                director.enabled = false;
                director.worldCamera = s_MapCamera.GetComponent<UICamera>();
            }
        }

        // The game content's director, as the hub makes it.
        public static void ContentDirector()
        {
            GameObject made = GameObjectUtil.InstantiateResource(GameNames.Resources.TutorialDirector);
            made.transform.parent = s_Root.transform;
        }

        static TutorialController Running() { return Object.FindObjectsOfType(typeof(TutorialController)).Cast<TutorialController>().FirstOrDefault(); }
        static TutorialController Live() { return TutorialController.instance; }

        public static bool IsRunning() { return TutorialController.IsRunning; }
        public static int Directors() { return Object.FindObjectsOfType(typeof(TutorialController)).Length; }
        public static bool LastIsInstance() { return s_Last != null && s_Last == TutorialController.instance; }
        public static void SetTargets(int a, int b) { TutorialController.targetA = a; TutorialController.targetB = b; }
        public static bool AllowsA(int id) { return TutorialController.AllowsTargetA(id); }
        public static bool AllowsB(int action) { return TutorialController.AllowsTargetB(action); }
        public static void End() { TutorialController.End(); }
        public static void Screen(int screen) { TutorialController.currentScreen = screen; }
        public static void Flags(int flags) { TutorialController.actionFlags = flags; }

        public static void Hub()
        {
            GameObject hub = ProbeObjects.Child("hub", s_Root);
            MenuManager menus = hub.AddComponent<MenuManager>();
            menus.MenuRoot = ProbeObjects.Child("menu", hub);
            ProbeObjects.Child(GameNames.Objects.TutorialShopButton, ProbeObjects.Child("panel", menus.MenuRoot));
            ProbeObjects.Child(GameNames.Objects.TutorialMenuButton, hub);
        }

        public static string HubCalls() { return MenuManager.Instance != null ? string.Join(",", MenuManager.Instance.Opened.ToArray()) : "no hub"; }

        public static string Shop()
        {
            return "tabs " + ShopController.CurrentCategory + " " + ShopController.BuiltCategory + " focus "
                + (ShopController.Instance != null ? ShopController.Instance.FocusItemId.ToString("X", CultureInfo.InvariantCulture) : "none")
                + " direction " + PlacementGridController.Direction;
        }

        public static void OpenShop()
        {
            GameObject shop = ProbeObjects.Child("shop", s_Root);
            shop.AddComponent<ShopController>().list = ProbeObjects.Child("list", shop).transform;
        }

        // A row of the open shop's list, placed somewhere in it.
        public static void ShopRow(int itemId)
        {
            GameObject row = ProbeObjects.Child(TextFormat.ItemKey((uint)itemId), ShopController.Instance.list.gameObject);
            row.transform.localPosition = new Vector3(5f, 6f, 0f);
        }

        // The modes stay inactive (they load no atlas and list no master rows); each stands as
        // the current mode as an open one would.
        public static void OpenProductList(int itemId)
        {
            GameObject mode = ProbeObjects.Child("products", s_Root);
            mode.SetActive(false);
            TownModeF list = mode.AddComponent<TownModeF>();
            if (itemId != 0)
                ProbeObjects.Child(TextFormat.ItemKey((uint)itemId), mode).AddComponent<TownModeFPanel>().ProductId = itemId;
            TownModeBase.Current = list;
        }

        public static void OpenConstruction()
        {
            GameObject mode = ProbeObjects.Child("construction", s_Root);
            mode.SetActive(false);
            TownModeB construction = mode.AddComponent<TownModeB>();
            construction.TutorialAnchor = ProbeObjects.Child("finish", mode).transform;
            TownModeBase.Current = construction;
        }

        public static void CloseMode()
        {
            if (TownModeBase.Current != null)
                Object.DestroyImmediate(TownModeBase.Current.gameObject);
            TownModeBase.Current = null;
        }

        // A placed object of an item in a state at a local position; inactive, so it loads no visual.
        public static void Place(int itemId, int state, float x, float y)
        {
            GameObject go = ProbeObjects.Child("object" + MapManager.Objects.Count, s_Root);
            go.SetActive(false);
            go.transform.localPosition = new Vector3(x, y, 0f);
            MapObject o = go.AddComponent<MapObject>();
            o.KindId = itemId;
            o.PutItem = new MapObjectPutList.Item { Id = itemId, State = state };
            MapManager.Objects.Add(o);
        }

        public static void SetState(int index, int state) { MapManager.Objects[index].State = state; }

        public static string Center()
        {
            Vector3 c = TutorialController.GetCenter(MapManager.Objects.ToArray());
            return c.x.ToString(CultureInfo.InvariantCulture) + "," + c.y.ToString(CultureInfo.InvariantCulture);
        }

        public static void CameraAt(float x, float y) { s_MapCamera.transform.localPosition = new Vector3(x, y, 5f); }

        public static string Camera()
        {
            Vector3 p = s_MapCamera.transform.localPosition;
            return p.x.ToString("0.###", CultureInfo.InvariantCulture) + "," + p.y.ToString("0.###", CultureInfo.InvariantCulture) + ","
                + p.z.ToString(CultureInfo.InvariantCulture) + " touch " + CameraController.InputEnabled;
        }

        // Starts one step of the director; its end is logged as an event.
        public static void Run(string step, string text, float x, float y, int number)
        {
            TutorialController d = Live();
            IEnumerator routine;
            switch (step)
            {
                case "ShowMessageWindow": routine = d.ShowMessageWindow(); break;
                case "HideMessageWindow": routine = d.HideMessageWindow(); break;
                case "ShowMessageAndWaitTap": routine = d.ShowMessageAndWaitTap(text); break;
                case "ShowMessageText": routine = d.ShowMessageText(text); break;
                case "ShowArrowOnShopItem": routine = d.ShowArrowOnShopItem(number); break;
                case "ShowArrows": routine = d.ShowArrows(MapManager.Objects.ToArray(), new Vector3(x, y, -1f)); break;
                case "HideArrows": routine = d.HideArrows(); break;
                case "PanCameraTo": routine = d.PanCameraTo(new Vector3(x, y, 99f)); break;
                case "AdvanceStage": routine = d.AdvanceStage(); break;
                case "SendTutorialEnd": routine = d.SendTutorialEnd(); break;
                case "FinishStage": routine = d.FinishStage(); break;
                default: routine = null; break;
            }
            d.StartCoroutine(Logged(step, d, routine));
        }

        static IEnumerator Logged(string step, TutorialController d, IEnumerator routine)
        {
            yield return d.StartCoroutine(routine);
            s_Events.Add(step + " done");
        }

        public static string Events()
        {
            string text = string.Join(",", s_Events.ToArray());
            s_Events.Clear();
            return text;
        }

        // The director's window, arrows and gates as the player meets them.
        public static string State()
        {
            TutorialController d = Running();
            List<string> parts = new List<string>();
            TutorialMessage[] windows = Object.FindObjectsOfType(typeof(TutorialMessage)).Cast<TutorialMessage>().Where(m => m.transform.parent != null && m.transform.parent.GetComponent<TutorialController>() != null).ToArray();
            if (windows.Length == 0)
                parts.Add("no window");
            foreach (TutorialMessage m in windows)
                parts.Add("window \"" + m.label.GetText() + "\"" + (m.GetComponent<Collider>().enabled ? " tappable" : ""));
            List<string> pointed = new List<string>();
            foreach (Transform t in s_Root.GetComponentsInChildren<Transform>(true))
                if (t.name.StartsWith("arrow") || t.name.StartsWith(GameNames.Objects.TutorialArrow))
                    pointed.Add(t.parent.name + Position(t.localPosition) + (t.localEulerAngles.z != 0f ? " turned " + Mathf.RoundToInt(t.localEulerAngles.z) : "") + (t.gameObject.layer == MapManager.TownLayer ? " town" : ""));
            parts.Add(pointed.Count == 0 ? "no arrow" : "arrows " + string.Join(" ", pointed.ToArray()));
            parts.Add("targets " + TutorialController.targetA.ToString("X", CultureInfo.InvariantCulture) + " " + TutorialController.targetB);
            if (d == null)
                parts.Add("no director");
            return string.Join(" | ", parts.ToArray());
        }

        static string Position(Vector3 p)
        {
            return "(" + p.x.ToString(CultureInfo.InvariantCulture) + "," + p.y.ToString(CultureInfo.InvariantCulture) + "," + p.z.ToString(CultureInfo.InvariantCulture) + ")";
        }

        public static void TapWindow()
        {
            TutorialMessage m = Object.FindObjectOfType(typeof(TutorialMessage)) as TutorialMessage;
            m.tapSender.Send();
        }

        public static string Commands()
        {
            return string.Join(" ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => ((int)e.request.command).ToString(CultureInfo.InvariantCulture)).ToArray());
        }

        // The requests answered so far, in order, the failed ones marked.
        public static string Answered() { return string.Join(" ", s_Answered.ToArray()); }

        // The oldest queued request ends as the server answered it; a success of 23 brings the
        // record of the reported end with it.
        public static void Answer(bool succeeded)
        {
            ReqInfo first = s_Queue.main_queue.Concat(s_Queue.pending_queue).First();
            s_Queue.main_queue.Remove(first);
            s_Queue.pending_queue.Remove(first);
            int command = (int)first.request.command;
            s_Answered.Add(command + (succeeded ? "" : "!"));
            if (!succeeded)
            {
                first.request.FinishAsDropped();
                return;
            }
            if (command == 23)
                LumNetDataStore.Instance.latest[ServerClassCode.TutorialState] = new LumNetMsg51();
            MethodInfo finish = typeof(LumNetRequest).GetMethod("Finish", BindingFlags.Instance | BindingFlags.NonPublic);
            finish.Invoke(first.request, new object[] { null, null });
        }

        public static bool EndRecorded() { return UserData.Code35Data != null; }
        public static string Scenes() { return string.Join(",", SceneNavigator.Instance.Changes.ToArray()); }
        public static string SceneArgument()
        {
            Hashtable a = SceneNavigator.Instance.Argument as Hashtable;
            return a == null ? "none" : a[ScenarioPlayer.ScenarioKey] + " back to " + a[ScenarioPlayer.ReturnKey];
        }
    }
}
