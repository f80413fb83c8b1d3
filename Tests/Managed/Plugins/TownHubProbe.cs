using System.Linq;
using RivizAdudiv;

namespace DurozTests
{
    // Hears the messages the notice page's commands send to the menu and the shop screen.
    public class HubMessageRecorder : MonoBehaviour
    {
        public static readonly System.Collections.Generic.List<string> Heard = new System.Collections.Generic.List<string>();

        void OpenMenu() { Heard.Add("menu"); }
        void SelectCoinCategory() { Heard.Add("shop"); }
    }

    // The hub's collect-all buttons over TownGridProbe's town: shops of category 4, the hub with
    // a menu root, the town's overlay object, the dialogs and the texts the cases read.
    public static class TownHubProbe
    {
        static GameObject s_Scene;
        static MenuManager s_Hub;

        public static void Reset()
        {
            Drop();
            DialogProbe.Reset();
            OverlayRecorder.Heard.Clear();
            TextTable.Instance.Set(MenuManager.NoIdleShopsKey, "no idle shops");
            TextTable.Instance.Set(MenuManager.NoFinishedProductsKey, "nothing finished");
            TextTable.Instance.Set(MenuManager.CollectProductsConfirmKey, "collect them?");
            TextTable.Instance.Set(MenuManager.NothingToCollectKey, "nothing to collect");
            TextTable.Instance.Set(MenuManager.RushAllConfirmKey, "{0} for {1}");
            TextTable.Instance.Set(MenuManager.RushAllDoneKey, "{0} collected");
            TextTable.Instance.Set(MenuManager.DelayedMessageBKey, "products collected");
            s_Scene = new GameObject("hub scene");
            GameObject templates = ProbeSupport.Child("dialog templates", s_Scene);
            templates.SetActive(false);
            DialogProbe.UseTemplates(templates);
            new GameObject(GameNames.Objects.TownOverlay).AddComponent<OverlayRecorder>().transform.parent = s_Scene.transform;
            s_Hub = new GameObject("menus").AddComponent<MenuManager>();
            s_Hub.transform.parent = s_Scene.transform;
            s_Hub.MenuRoot = new GameObject("menu root");
            s_Hub.MenuRoot.transform.parent = s_Scene.transform;
            TownModeFPanel.OpenedFromMenu = false;
        }

        public static void Drop()
        {
            if (s_Scene != null)
                Object.DestroyImmediate(s_Scene);
            s_Scene = null;
            s_Hub = null;
            DialogProbe.Reset();
            TownModeFPanel.OpenedFromMenu = false;
            UserData.Code35Data = null;
            UserData.Code12Data = null;
            UserData.ReceivedObjects = 0;
            SaveDataStore.Data.IntC = 0;
            MenuManager.NoticeArmed = false;
            MenuManager.ReturnToModePanel = false;
            s_Templates = null;
        }

        // A shop at a cell in a state; state 6 runs the product with the rush base cost, a tenth done.
        public static void Shop(int x, int y, int state, int rush)
        {
            int product = 500 + x;
            if (MapObjectInfo.FindItem(0x70) == null)
                TownGridProbe.Kind(0x70, 4, 1, 1);
            TownGridProbe.Product(product, 0, 10, 100, 100, rush, 5, 1);
            TownGridProbe.Put(0x70, 1, x, y, state, 0, 90, product);
        }

        public static void Build() { TownGridProbe.Build(); }
        public static void Balance(int b) { UserData.Code1Data.count_b = (uint)b; }
        // The tutorial record at a step, or none (-1).
        public static void Tutorial(int step)
        {
            UserData.Code12Data = step < 0 ? null : new LumNetMsg52 { class_code = 12, value_2 = step };
        }

        public static void LevelUpSeen() { s_Hub.LevelUpSeen = true; }

        public static void Press(string button)
        {
            switch (button)
            {
                case "idle": s_Hub.OpenBatchForStateFive(); break;
                case "finished": s_Hub.CollectAllStateSeven(); break;
                case "ready": s_Hub.CollectAllReady(); break;
            }
        }

        // "DIALOG | heard H | input I | menu M | from-menu F | started S".
        public static string State()
        {
            return DialogProbe.Latest() + " | heard " + string.Join(",", OverlayRecorder.Heard.ToArray()) + " | input " +
                UICamera.inputEnabled + " | menu " + s_Hub.MenuRoot.activeSelf + " | from-menu " + TownModeFPanel.OpenedFromMenu +
                " | started " + s_Hub.CollectAllStarted;
        }

        // --- Entering the town: a fresh hub with its panels, the prefabs as inactive templates.

        static GameObject s_Templates;

        static GameObject Template(string name)
        {
            GameObject template = ProbeSupport.Child(name, s_Templates);
            template.AddComponent<BoxCollider>();
            return template;
        }

        // The next frame runs the hub's start; armed as a screen that returns to the town leaves it.
        public static void Enter(bool armed)
        {
            if (s_Hub != null)
                Object.DestroyImmediate(s_Hub.gameObject);
            if (s_Templates == null)
            {
                s_Templates = ProbeSupport.Child("screen templates", s_Scene);
                s_Templates.SetActive(false);
            }
            TextTable.Instance.Set(MenuManager.NoticeMarkerKey, MenuManager.NoticeMarkerText);
            TextTable.Instance.Set(MenuManager.AnnouncementKey, "{0} new objects");
            GameObject menus = new GameObject("menus");
            menus.SetActive(false);
            menus.transform.parent = s_Scene.transform;
            s_Hub = menus.AddComponent<MenuManager>();
            s_Hub.MenuRoot = s_Scene.transform.Find("menu root").gameObject;
            s_Hub.MenuRoot.SetActive(false);
            s_Hub.SideObject = ProbeSupport.Child("side", s_Scene);
            s_Hub.SideObject.SetActive(false);
            s_Hub.NoticePanel = ProbeSupport.Child("notice panel", s_Scene);
            s_Hub.NoticePanel.SetActive(false);
            s_Hub.NoticeInsetAX = 10f;
            s_Hub.NoticeInsetBX = 10f;
            s_Hub.NoticeInsetAY = 40f;
            s_Hub.NoticeInsetBY = 40f;
            s_Hub.NewsPrefab = Template("News");
            s_Hub.AnnouncementPrefab = Template("Announcement");
            s_Hub.AnnouncementPrefab.AddComponent<CompletionPopup>();
            s_Hub.TutorialStartPrefab = Template("TutorialStart");
            s_Hub.PanelQPrefab = Template("PanelQ");
            s_Hub.PanelQPrefab.transform.localPosition = new Vector3(5f, 6f, 7f);
            s_Hub.PanelRPrefab = Template("PanelR");
            s_Hub.SidePanelPrefab = Template("SidePanel");
            s_Hub.ShopPrefab = Template("Shop");
            s_Hub.ShopPrefab.AddComponent<HubMessageRecorder>();
            if (s_Hub.MenuRoot.GetComponent<HubMessageRecorder>() == null)
                s_Hub.MenuRoot.AddComponent<HubMessageRecorder>();
            HubMessageRecorder.Heard.Clear();
            s_Hub.ModePanelPrefab = Template("ModePanel");
            s_Hub.PendingListPrefab = Template("PendingList");
            MenuManager.NoticeArmed = armed;
            CameraController.InputEnabled = false;
            UICamera.inputEnabled = false;
            SceneNavigator.Instance.Changes.Clear();
            menus.SetActive(true);
        }

        // "notice N | page P | menu M | side S | camera C | input I | scenes X | under C1,C2".
        public static string Entry()
        {
            var under = new System.Collections.Generic.List<string>();
            foreach (Transform child in s_Hub.transform)
                under.Add(child.name.Replace("(Clone)", "") + (child.localPosition != Vector3.zero ? "@" + child.localPosition.z : ""));
            return "notice " + s_Hub.NoticePanel.activeSelf + " | page " + (s_Hub.NoticePageObject != null) + " | menu " +
                s_Hub.MenuRoot.activeSelf + " | side " + s_Hub.SideObject.activeSelf + " | camera " + CameraController.InputEnabled +
                " | input " + UICamera.inputEnabled + " | scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray()) +
                " | under " + string.Join(",", under.ToArray());
        }

        // "suppression S | day D" with the day as days since the UTC+9 epoch's start.
        public static string NoticeKeys()
        {
            return "suppression " + PlayerPrefs.GetInt(MenuManager.NoticeSuppressionKey) + " | day " +
                (PlayerPrefs.GetInt(MenuManager.NoticeDayKey) / MenuManager.SecondsPerDay - MenuManager.NoticeSeconds(TimeUtil.GetServerNow()) / MenuManager.SecondsPerDay);
        }

        public static void ForgetNoticeKeys()
        {
            PlayerPrefs.DeleteKey(MenuManager.NoticeSuppressionKey);
            PlayerPrefs.DeleteKey(MenuManager.NoticeDayKey);
        }

        public static string Margins()
        {
            return s_Hub.NoticePageMargins == null ? "none" : string.Join(",", s_Hub.NoticePageMargins.Select(m => m.ToString()).ToArray());
        }

        public static string Language() { return AppLanguage.FromSystemLanguage().ToString(); }
        public static void News(bool waiting) { SaveDataStore.Data.IntC = waiting ? -1 : 0; }
        public static void Received(int count) { UserData.ReceivedObjects = count; }
        public static void ReturnToModePanel() { MenuManager.ReturnToModePanel = true; }
        public static void CloseAnnouncement() { s_Hub.GetComponentInChildren<CompletionPopup>().Closed = true; }
        public static string AnnouncementText() { return s_Hub.GetComponentInChildren<CompletionPopup>().MessageText; }
        public static void Toggle(bool notAgain) { s_Hub.SendMessage("OnNoticeToggle", notAgain); }
        public static void Button(string name) { s_Hub.SendMessage(name); }
        public static void PageMessage(string message) { s_Hub.OnNoticePageMessage(message); }
        public static string Heard() { return string.Join(",", HubMessageRecorder.Heard.ToArray()); }
        public static void CameraInput(bool on) { CameraController.InputEnabled = on; }
        public static string ShopRequest() { return s_Hub.RequestedShopItem + " " + s_Hub.ShopFromNotice; }
        // The town's controller without a grid: once allowed it announces the town a frame later.
        public static void Guard()
        {
            Object.DestroyImmediate(MapManager.Instance.gameObject);
            SoundPlayer.Instance.LoopClips = new AudioClip[4];
            ProbeSupport.Child("guard", s_Scene).AddComponent<ConnectionGuard>();
        }
        public static bool StartAllowed() { return ConnectionGuard.Instance.StartAllowed; }
        public static void DestroyShop()
        {
            if (s_Hub.ShopScreen != null)
                Object.DestroyImmediate(s_Hub.ShopScreen);
        }
        public static void ForgetCommands()
        {
            LumRequestManager.Instance.main_queue.Clear();
            LumRequestManager.Instance.pending_queue.Clear();
        }
        public static void HideShop() { s_Hub.ShopScreen.SetActive(false); }
        public static bool ShopShown() { return s_Hub.ShopScreen != null && s_Hub.ShopScreen.activeSelf; }

        public static void Answer(bool yes) { DialogProbe.Answer(yes); }
        public static void Close() { DialogProbe.Close(); }
        public static bool RushDone() { return MapManager.Instance.RushAllDone; }
    }
}
