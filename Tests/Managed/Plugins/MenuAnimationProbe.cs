using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // Hears what the town's overlay object is told.
    public class OverlayRecorder : MonoBehaviour
    {
        public static readonly List<string> Heard = new List<string>();

        void OnOverlayPause() { Heard.Add("pause"); }
        void OnOverlayResume() { Heard.Add("resume"); }
    }

    // The animated town menu over a menu of the probe's making: the menu's clip, three tabs, the
    // side bar and three further clips, the layout's tab objects, the badges, a sub-panel prefab,
    // the town's overlay object and a request queue the case answers.
    public static class MenuAnimationProbe
    {
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static GameObject s_Menu;
        static LumRequestManager s_Queue;

        static GameObject Child(string name, GameObject parent) { return ProbeSupport.Child(name, parent); }

        static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

        // A one-second clip moving the object along x (or y for the side bar).
        static Animation Animated(GameObject go, string clipName, string property)
        {
            Animation animation = go.AddComponent<Animation>();
            AnimationClip clip = new AnimationClip();
            AnimationCurve curve = new AnimationCurve();
            curve.AddKey(0f, 0f);
            curve.AddKey(1f, 100f);
            clip.SetCurve("", typeof(Transform), property, curve);
            animation.AddClip(clip, clipName);
            animation.clip = animation[clipName].clip;
            animation.playAutomatically = false;
            return animation;
        }

        static void SetTable(string name, IMsgPack table) { ProbeSupport.SetTable(name, table); }

        public static void Reset()
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = 2000000;
            TimeUtil.SetServerOffset(0);
            UICamera.inputEnabled = true;
            TutorialController.IsRunning = false;
            SaveDataStore.Data = new SaveData();
            UserData.Code2Data = new LumNetMsg91 { level = 19 };
            UserData.Code19Data = null;
            PlayerPrefs.DeleteKey(LaunchLinkReader.PreferencesKey);
            SetTable("MasterTable283", null);
            OverlayRecorder.Heard.Clear();
            ShopController.Opened.Clear();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            s_Root = new GameObject("MenuScene");
            GameObject queue = Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            Child(GameNames.Objects.TownOverlay, s_Root).AddComponent<OverlayRecorder>();
            s_Prefabs = Child("prefabs", null);
            s_Prefabs.SetActive(false);
            GameObject sub = Child("SubPanelPrefab", s_Prefabs);
            Animated(sub, "Pop", "m_LocalScale.x");
            Child("button", sub).AddComponent<ButtonMessageSender>();
        }

        public static void Drop()
        {
            foreach (MenuAnimationController menu in Object.FindObjectsOfType(typeof(MenuAnimationController)).Cast<MenuAnimationController>().ToArray())
                Object.DestroyImmediate(menu.gameObject);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Prefabs != null)
                Object.DestroyImmediate(s_Prefabs);
            s_Root = s_Prefabs = s_Menu = null;
            SetTable("MasterTable283", null);
            UserData.Code19Data = null;
            PlayerPrefs.DeleteKey(LaunchLinkReader.PreferencesKey);
        }

        public static void StoreLink(string url)
        {
            PlayerPrefs.SetString(LaunchLinkReader.PreferencesKey, url);
        }

        public static string StoredLink() { return PlayerPrefs.GetString(LaunchLinkReader.PreferencesKey, "<none>"); }

        public static void Level(int level) { UserData.Code2Data.level = (short)level; }

        public static void QuestState(int state) { Menu().ShowQuestState(state); }

        public static void Tutorial(bool on) { TutorialController.IsRunning = on; }

        // Open gacha rows of these ids; the seen set holds the second argument's ids.
        public static void Gacha(int first, int second, bool bothSeen)
        {
            SetTable("MasterTable283", new MasterTable283 { rows = new[] { new tm_gacha_list_list { id = first, open_flag = 1, display_order = 1 },
                new tm_gacha_list_list { id = second, open_flag = 1, display_order = 2 }, new tm_gacha_list_list { id = 99, open_flag = 0 } } });
            SaveDataStore.Data.IdSet.SetAll(bothSeen ? new[] { (uint)first, (uint)second } : new[] { (uint)first });
        }

        public static void Make()
        {
            s_Menu = Child("Menu", s_Root);
            s_Menu.SetActive(false);
            Animated(s_Menu, "Open", "m_LocalPosition.x");
            MenuAnimationController menu = s_Menu.AddComponent<MenuAnimationController>();
            menu.questBadgeA = Child("questA", s_Menu);
            menu.questBadgeB = Child("questB", s_Menu);
            menu.statusBadgeA = Child("statusA", s_Menu).AddComponent<UIAtlasWidget>();
            menu.statusBadgeB = Child("statusB", s_Menu).AddComponent<UIAtlasWidget>();
            menu.gachaBadgeRoot = Child("gachaBadge", s_Menu);
            menu.gachaBadgeAnimation = Animated(Child("gachaBadgeIcon", menu.gachaBadgeRoot), "Blink", "m_LocalScale.y");
            menu.subPanelPrefab = s_Prefabs.transform.Find("SubPanelPrefab").gameObject;
            menu.tutorialHidden = Child("tutorialHidden", s_Menu);
            menu.sideBar = Child("sideBar", s_Menu);
            Animated(menu.sideBar, "Slide", "m_LocalPosition.y");
            for (int i = 0; i < 3; i++)
            {
                menu.tabs[i] = Child("tab" + i, menu.sideBar);
                Animated(menu.tabs[i], "Tab", "m_LocalScale.x");
                menu.secondary[i] = Child("other" + i, s_Menu);
                Animated(menu.secondary[i], "Other", "m_LocalScale.y");
            }
            foreach (string name in MenuAnimationController.LayoutObjects)
            {
                GameObject tab = Child(name, menu.sideBar);
                tab.AddComponent<UIAtlasWidget>();
                tab.AddComponent<ButtonMessageSender>();
                tab.AddComponent<BoxCollider>();
                Child(MenuAnimationController.LayoutLockName, tab);
            }
            Child("button", s_Menu).AddComponent<BoxCollider>();
            s_Menu.SetActive(true);
        }

        static MenuAnimationController Menu() { return s_Menu.GetComponent<MenuAnimationController>(); }

        public static void DestroyMenu() { Object.DestroyImmediate(s_Menu); }

        static string On(GameObject go) { return go.activeSelf ? "on" : "off"; }

        public static string Badges()
        {
            MenuAnimationController m = Menu();
            return "questA " + On(m.questBadgeA) + " questB " + On(m.questBadgeB) + " statusA " + m.statusBadgeA.enabled + " statusB " + m.statusBadgeB.enabled +
                   " gacha " + On(m.gachaBadgeRoot) + " " + (m.gachaBadgeAnimation.enabled ? (m.gachaBadgeAnimation.isPlaying ? "playing" : "still") : "off") +
                   " hidden " + On(m.tutorialHidden);
        }

        public static string Switches()
        {
            return "A " + SaveDataStore.Data.Switches.First + " B " + SaveDataStore.Data.Switches.Second;
        }

        public static string Layout()
        {
            List<string> parts = new List<string>();
            foreach (string name in MenuAnimationController.LayoutObjects)
            {
                Transform tab = s_Menu.transform.Find("sideBar/" + name);
                parts.Add(tab.GetComponent<UIAtlasWidget>().GetSpriteName() + " " + tab.GetComponent<ButtonMessageSender>().enabled + " lock " +
                          On(tab.Find(MenuAnimationController.LayoutLockName).gameObject));
            }
            return string.Join(", ", parts.ToArray());
        }

        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e =>
            {
                LaunchLinkCodeRequest link = e.request as LaunchLinkCodeRequest;
                return ((int)e.request.command).ToString() + (link != null ? " " + link.link_code : "");
            }).ToArray());
        }

        // The oldest request ends: failed, or with a class-code-38 record of the two values (a
        // negative first value: a reply without the record).
        public static void Answer(bool succeeded, int flagA, int flagB)
        {
            Dictionary<ServerClassCode, IMsgPack> objects = new Dictionary<ServerClassCode, IMsgPack>();
            if (flagA >= 0)
                objects[ServerClassCode.MenuValues] = new LumNetMsg95 { class_code = 38, value_1 = (uint)flagA, value_2 = (uint)flagB };
            ProbeSupport.Answer(s_Queue, succeeded, new LumNetResponse(new result_info(), objects));
        }

        static string State(GameObject go)
        {
            Animation a = go.GetComponent<Animation>();
            AnimationState s = a.Cast<AnimationState>().First();
            return F(s.speed) + "@" + F(s.time) + (a.isPlaying ? "" : " still");
        }

        // The clips: menu, side bar, each tab, each further clip.
        public static string Clips()
        {
            MenuAnimationController m = Menu();
            return "menu " + State(s_Menu) + " bar " + State(m.sideBar) + " tabs " + string.Join(",", m.tabs.Select(t => State(t)).ToArray()) +
                   " others " + string.Join(",", m.secondary.Select(t => State(t)).ToArray());
        }

        public static void ToggleSideBar() { Menu().ToggleSideBar(); }
        public static void OpenMenu() { Menu().OpenMenu(); }
        public static void CloseMenu() { Menu().CloseMenu(); }
        public static void ResetTimer() { MenuAnimationController.refreshTimer = 0f; }

        public static void MoveBar(float y)
        {
            Transform bar = Menu().sideBar.transform;
            bar.localPosition = new Vector3(bar.localPosition.x, y, 0f);
        }

        public static string Colliders()
        {
            return string.Join("", s_Menu.GetComponentsInChildren<Collider>(true).Select(c => c.enabled ? "1" : "0").ToArray());
        }

        public static string SubPanel()
        {
            Transform sub = s_Menu.transform.Find(GameNames.Objects.MenuSubPanel);
            if (sub == null)
                return "no panel";
            return "panel " + (sub.GetComponent<Animation>().isPlaying ? "playing" : "still") + " target " +
                   (sub.GetComponentInChildren<ButtonMessageSender>().target == s_Menu ? "menu" : "other");
        }

        public static string Overlay() { return string.Join(",", OverlayRecorder.Heard.ToArray()); }

        public static void Coin() { Menu().OnCoinButton(); }
        public static void Exchange() { Menu().OnExchangeButton(); }
        public static string Shop() { return string.Join(",", ShopController.Opened.ToArray()); }
    }
}
