using System;
using Object = RivizAdudiv.Object;
using Random = RivizAdudiv.Random;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using RivizAdudiv;

namespace DurozTests
{
    // The status bar, the area selector and the visited town's panel on objects of their own,
    // over records the case sets.
    public static class TownStripsProbe
    {
        const string RootName = "TownStripsTestRoot";
        static GameObject s_Root;
        static PlayerStatusBar s_Bar;
        static AreaSelector s_Selector;
        static FriendMenuPanel s_Panel;
        static string s_Scene = "MyTownScene";

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            go.transform.parent = parent.transform;
            return go;
        }

        static string Text(SysFontLabel label) { return label.GetText() ?? "<null>"; }

        public static void Reset()
        {
            Drop();
            DialogProbe.Reset();
            AppRoot.Instance.Navigator.Changes.Clear();
            UICamera.inputEnabled = true;
            CameraController.InputEnabled = true;
            UserData.Code1Data = null;
            UserData.Code2Data = null;
            UserData.Code34Data = null;
            MapManager.CurrentArea = 0;
            MapObjectPutList.Items = new List<MapObjectPutList.Item>();
            FriendMenuPanel.ReturnScene = "";
            AnimatedSceneChanger.ResetForTesting();
            CharaProfileTable.Clear();
            s_Scene = "MyTownScene";
            MapManager.SceneName = () => s_Scene;
            TimeUtil.UnixSecondsForTesting = 1700000000;
            SaveDataStore.Data.Marks = new SaveDataMarks();
            s_Root = new GameObject(RootName);
            SoundPlayer sounds = Child("Sounds", s_Root).AddComponent<SoundPlayer>();
            sounds.SeClips = new AudioClip[10];
            sounds.LoopClips = new AudioClip[2];
            SoundPlayer.Instance = sounds;
        }

        public static void SetInput(bool on)
        {
            UICamera.inputEnabled = on;
        }

        public static void RaiseExpChanged()
        {
            // As the status code raises it after a change.
            typeof(UserData).GetMethod("RaiseExpChanged", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, null);
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            s_Bar = null;
            s_Selector = null;
            s_Panel = null;
            MapManager.SceneName = delegate { return Application.loadedLevelName; };
            TimeUtil.UnixSecondsForTesting = null;
        }

        public static void SetScene(string name)
        {
            s_Scene = name;
        }

        public static void SetStatus(string name, int level, int exp, int levelExp, int nextLevelExp, int countA, int countB)
        {
            UserData.Code1Data = new LumNetMsg73 { class_code = 1, status_text = name, count_a = (uint)countA, count_b = (uint)countB };
            UserData.Code2Data = new LumNetMsg91 { class_code = 2, level = (short)level, exp = (uint)exp, level_exp = (uint)levelExp, next_level_exp = (uint)nextLevelExp };
        }

        public static void SetOpenAreas(int mask, bool visitedPlayer)
        {
            LumNetMsg91 record = new LumNetMsg91 { class_code = 2, flag_bits = (uint)mask };
            if (visitedPlayer)
                LumNetDataStore.Instance.latest[ServerClassCode.PlayerLevel] = record;
            else
                UserData.Code2Data = record;
        }

        // ---- status bar

        public static void MakeBar()
        {
            GameObject go = Child("StatusBar", s_Root);
            go.SetActive(false);
            s_Bar = go.AddComponent<PlayerStatusBar>();
            s_Bar.levelLabel = Child("level", go).AddComponent<SysFontLabel>();
            s_Bar.expBar = Child("exp", go).AddComponent<UIPositionControl>();
            s_Bar.nameLabel = Child("name", go).AddComponent<SysFontLabel>();
            s_Bar.expLabel = Child("percent", go).AddComponent<SysFontLabel>();
            s_Bar.countALabel = Child("a", go).AddComponent<SysFontLabel>();
            s_Bar.countBLabel = Child("b", go).AddComponent<SysFontLabel>();
            go.SetActive(true);
        }

        public static string Bar()
        {
            PlayerStatusBar b = s_Bar;
            return "name=" + Text(b.nameLabel) + " level=" + Text(b.levelLabel) + " exp=" + Text(b.expLabel) +
                   " bar=" + b.expBar.Value.ToString("R", CultureInfo.InvariantCulture) + " a=" + Text(b.countALabel) + " b=" + Text(b.countBLabel);
        }

        public static void SetBarEnabled(bool on)
        {
            s_Bar.enabled = on;
        }

        public static void DestroyBar()
        {
            Object.DestroyImmediate(s_Bar.gameObject);
            s_Bar = null;
        }

        public static void AddCounts(int a, int b, int exp)
        {
            if (a != 0)
                UserStatus.AddCountA(a);
            if (b != 0)
                UserStatus.AddCountB(b);
            if (exp != 0)
                UserStatus.AddExp(exp);
        }

        // How many handlers each of the four events has, in the bar's order.
        public static string Subscribers()
        {
            List<string> counts = new List<string>();
            foreach (string name in new[] { "ExpChanged", "CountAChanged", "CountBChanged", "LevelUp" })
            {
                FieldInfo field = typeof(UserData).GetField(name, BindingFlags.Static | BindingFlags.NonPublic | BindingFlags.Public);
                Delegate handlers = field != null ? field.GetValue(null) as Delegate : null;
                counts.Add(handlers == null ? "0" : handlers.GetInvocationList().Length.ToString(CultureInfo.InvariantCulture));
            }
            return string.Join(",", counts.ToArray());
        }

        // ---- area selector

        public static void MakeSelector(int buttons)
        {
            GameObject go = Child("Areas", s_Root);
            s_Selector = go.AddComponent<AreaSelector>();
            s_Selector.buttons = new AreaButton[buttons];
            for (int i = 0; i < buttons; i++)
            {
                GameObject b = Child("Area" + i, go);
                AreaButton button = b.AddComponent<AreaButton>();
                button.area = i;
                button.sprite = b.AddComponent<UIAtlasWidget>();
                button.notice = Child("Notice", b).AddComponent<UIAtlasWidget>();
                button.notice.enabled = false;
                s_Selector.buttons[i] = button;
            }
        }

        public static void RefreshSelector()
        {
            s_Selector.Refresh();
        }

        public static void SetCurrentArea(int area)
        {
            MapManager.CurrentArea = area;
        }

        // Per button: hidden, or its picture with "!" when its notice is on.
        public static string Selector()
        {
            if (!s_Selector.gameObject.activeSelf)
                return "hidden";
            List<string> shown = new List<string>();
            foreach (AreaButton b in s_Selector.buttons)
                shown.Add(!b.gameObject.activeSelf ? "-" : b.sprite.GetSpriteName() + (b.notice.enabled ? "!" : ""));
            return string.Join(" ", shown.ToArray());
        }

        // A placed object of the area in state 6 whose end is the given seconds from now.
        public static void AddRunning(int area, int secondsLeft)
        {
            MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 1, Area = area, State = 6, EndTime = TimeUtil.GetServerNow() + secondsLeft });
        }

        public static void AdvanceClock(int seconds)
        {
            TimeUtil.UnixSecondsForTesting += seconds;
        }

        public static void ClickArea(int area)
        {
            s_Selector.buttons[area].SendMessage("OnClick");
        }

        public static string Area()
        {
            return MapManager.CurrentArea + " input=" + UICamera.inputEnabled + " scenes=" + string.Join(",", AppRoot.Instance.Navigator.Changes.ToArray());
        }

        // ---- visited town's panel

        public static void SetVisited(int id, string name, int level, int relation, bool gifted, int exp, int levelExp, int nextLevelExp)
        {
            LumNetDataStore.Instance.latest[ServerClassCode.OtherPlayer] = new LumNetMsg39 {
                class_code = 9, profile_value_1 = (uint)id, profile_text = name, profile_value_3 = (short)level,
                profile_flag_5 = (byte)(gifted ? 1 : 0), profile_flag_7 = (byte)relation };
            LumNetDataStore.Instance.latest[ServerClassCode.PlayerLevel] = new LumNetMsg91 {
                class_code = 2, exp = (uint)exp, level_exp = (uint)levelExp, next_level_exp = (uint)nextLevelExp };
        }

        public static void MakePanel()
        {
            GameObject go = Child("FriendPanel", s_Root);
            go.SetActive(false);
            s_Panel = go.AddComponent<FriendMenuPanel>();
            s_Panel.nameLabel = Child("name", go).AddComponent<SysFontLabel>();
            s_Panel.levelLabel = Child("level", go).AddComponent<SysFontLabel>();
            s_Panel.expLabel = Child("exp", go).AddComponent<SysFontLabel>();
            s_Panel.expBar = Child("bar", go).AddComponent<UIPositionControl>();
            s_Panel.giftSprite = Child("gift", go).AddComponent<UIAtlasWidget>();
            GameObject action = Child("action", go);
            s_Panel.actionButton = action.AddComponent<ButtonMessageSender>();
            s_Panel.actionButton.target = go;
            s_Panel.actionSprite = action.AddComponent<UIAtlasWidget>();
            go.SetActive(true);
        }

        public static string Panel()
        {
            FriendMenuPanel p = s_Panel;
            return "name=" + Text(p.nameLabel) + " level=" + Text(p.levelLabel) + " exp=" + Text(p.expLabel) +
                   " bar=" + p.expBar.Value.ToString("R", CultureInfo.InvariantCulture) + " action=" + p.actionButton.functionName +
                   " sprite=" + p.actionSprite.GetSpriteName() + " gift=" + p.giftSprite.GetSpriteName();
        }

        public static void Press(string handler)
        {
            s_Panel.SendMessage(handler);
        }

        public static string Marked(int id)
        {
            return SaveDataStore.Data.Marks.Contains((uint)id).ToString();
        }

        public static void SetReturnScene(string name)
        {
            FriendMenuPanel.ReturnScene = name;
        }

        public static void AddProfile()
        {
            CharaProfileTable.GetOrAdd(3, 0.0f, 0.0f);
        }

        public static string Left()
        {
            return "scenes=" + string.Join(",", AppRoot.Instance.Navigator.Changes.ToArray()) + " profiles=" + CharaProfileTable.Profiles().Count +
                   " input=" + UICamera.inputEnabled;
        }

        public static string PassedArgument()
        {
            return SceneFlowProbe.PassedArgument();
        }

        public static void SeedRandom(int seed)
        {
            Random.seed = seed;
        }

        public static string Pick(int count)
        {
            return Random.Range(0, count).ToString(CultureInfo.InvariantCulture);
        }
    }
}
