using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The area switcher's popup with a panel prefab of its own and the transition's changer on
    // objects of the case, over status records the case sets.
    public static class AreaChangeProbe
    {
        const string RootName = "AreaChangeTestRoot";
        const int Slots = 4;
        static GameObject s_Root;
        static SceneSwitchController s_Switcher;
        static string s_Scene = "Town";

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        public static void Reset()
        {
            Drop();
            DialogProbe.Reset();
            AppRoot.Instance.Navigator.Changes.Clear();
            AppRoot.Instance.Navigator.Argument = null;
            AnimatedSceneChanger.ResetForTesting();
            UICamera.inputEnabled = true;
            CameraController.InputEnabled = false;
            MapManager.CurrentArea = 0;
            MapObjectPutList.Items = new List<MapObjectPutList.Item>();
            MenuManager.DirectChange = false;
            s_Closed = 0;
            s_Scene = "Town";
            MapManager.SceneName = () => s_Scene;
            TimeUtil.UnixSecondsForTesting = 1700000000;
            s_Root = new GameObject(RootName);
            Object.DontDestroyOnLoad(s_Root);
            SoundPlayer sounds = Child("Sounds", s_Root).AddComponent<SoundPlayer>();
            sounds.SeClips = new AudioClip[10];
            sounds.LoopClips = new AudioClip[2];
            SoundPlayer.Instance = sounds;
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            GameObject changer = GameObject.Find("Changer");
            if (changer != null)
                Object.DestroyImmediate(changer);
            s_Root = null;
            s_Switcher = null;
            MapManager.SceneName = delegate { return Application.loadedLevelName; };
            TimeUtil.UnixSecondsForTesting = null;
        }

        public static void SetScene(string name)
        {
            s_Scene = name;
        }

        public static void SetStatus(int level, int mask, int building, int start, int end, int countA, int countB)
        {
            UserData.Code2Data = new LumNetMsg91 {
                class_code = 2, level = (short)level, flag_bits = (uint)mask, level_value_9 = (short)building,
                level_value_10 = start, level_value_11 = end };
            UserData.Code1Data = new LumNetMsg73 { class_code = 1, count_a = (uint)countA, count_b = (uint)countB };
        }

        public static void SetVisitedStatus(int mask)
        {
            LumNetDataStore.Instance.latest[ServerClassCode.PlayerLevel] = new LumNetMsg91 { class_code = 2, flag_bits = (uint)mask };
        }

        public static string Status()
        {
            LumNetMsg91 s = s_Switcher != null ? s_Switcher.status : UserData.Code2Data;
            LumNetMsg73 w = UserData.Code1Data;
            return "mask=" + s.flag_bits + " building=" + s.level_value_9 + " start=" + s.level_value_10 + " end=" + s.level_value_11 +
                   " a=" + w.count_a + " b=" + w.count_b;
        }

        public static string Now()
        {
            return TimeUtil.GetServerNow().ToString(CultureInfo.InvariantCulture);
        }

        // An area under construction that ends the given seconds from now.
        public static void SetBuilding(int area, int secondsLeft)
        {
            long now = TimeUtil.GetServerNow();
            UserData.Code2Data.level_value_9 = (short)area;
            UserData.Code2Data.level_value_10 = unchecked((int)now);
            UserData.Code2Data.level_value_11 = unchecked((int)(now + secondsLeft));
        }

        public static void AdvanceClock(int seconds)
        {
            TimeUtil.UnixSecondsForTesting += seconds;
        }

        static GameObject PanelPrefab()
        {
            GameObject prefab = Child("PanelPrefab", s_Root);
            SceneSwitchPanel panel = prefab.AddComponent<SceneSwitchPanel>();
            panel.currentMarker = Child("marker", prefab);
            panel.lockedHidden = Child("lock", prefab);
            panel.priceGroup = Child("prices", prefab);
            panel.firstCounterIcon = Child("iconA", prefab);
            panel.secondCounterIcon = Child("iconB", prefab);
            panel.extraHidden = Child("extra", prefab);
            panel.progressBar = Child("progress", prefab).AddComponent<UIPositionControl>();
            panel.remainingLabel = Child("remaining", prefab).AddComponent<SysFontLabel>();
            panel.levelLabel = Child("level", prefab).AddComponent<SysFontLabel>();
            panel.priceLabel = Child("price", prefab).AddComponent<SysFontLabel>();
            panel.durationLabel = Child("duration", prefab).AddComponent<SysFontLabel>();
            panel.picture = Child("picture", prefab).AddComponent<UIAtlasWidget>();
            panel.openEffectPrefab = Child("OpenEffect", s_Root);
            panel.openEffectPrefab.SetActive(false);
            prefab.SetActive(false);
            return prefab;
        }

        // Rows "area,priceB,priceA,level,build" joined by ";"; mode 1 changes areas directly.
        public static void MakeSwitcher(string rows, int mode)
        {
            GameObject popup = Child("Switcher", s_Root);
            popup.SetActive(false);
            s_Switcher = popup.AddComponent<SceneSwitchController>();
            s_Switcher.panelPrefab = PanelPrefab();
            s_Switcher.areaSlots = new Transform[Slots];
            for (int i = 0; i < Slots; i++)
                s_Switcher.areaSlots[i] = Child("Slot" + i, popup).transform;
            List<AreaRow> list = new List<AreaRow>();
            foreach (string text in rows.Split(';'))
            {
                if (text.Length == 0)
                    continue;
                string[] v = text.Split(',');
                list.Add(new AreaRow { area = Int(v[0]), priceB = Int(v[1]), priceA = Int(v[2]), requiredLevel = Int(v[3]), buildSeconds = Int(v[4]) });
            }
            s_Switcher.areaRows = list.ToArray();
            s_Switcher.Setup(mode, () => s_Closed++);
            popup.SetActive(true);
        }

        static int s_Closed;

        static int Int(string text)
        {
            return int.Parse(text, CultureInfo.InvariantCulture);
        }

        static SceneSwitchPanel Panel(int area)
        {
            Transform slot = s_Switcher.areaSlots[area];
            return slot.childCount > 0 ? slot.GetChild(0).GetComponent<SceneSwitchPanel>() : null;
        }

        static string On(GameObject go) { return go.activeSelf ? "on" : "off"; }

        // The panel's look: state, shown parts and texts; "-" without a panel.
        public static string Look(int area)
        {
            SceneSwitchPanel p = Panel(area);
            if (p == null)
                return "-";
            return "state=" + p.shownState + " marker=" + On(p.currentMarker) + " lock=" + On(p.lockedHidden) +
                   " prices=" + On(p.priceGroup) + " iconA=" + On(p.firstCounterIcon) + " iconB=" + On(p.secondCounterIcon) +
                   " extra=" + On(p.extraHidden) + " picture=" + p.picture.GetSpriteName() + (p.picture.enabled ? "" : "(off)") +
                   " price=" + p.priceLabel.GetText() + " duration=" + p.durationLabel.GetText() + " level=" + p.levelLabel.GetText() +
                   " effects=" + CountEffects(p);
        }

        static int CountEffects(SceneSwitchPanel panel)
        {
            int n = 0;
            foreach (Transform child in panel.transform)
                if (child.name.StartsWith("OpenEffect"))
                    n++;
            return n;
        }

        public static string EffectPose(int area)
        {
            foreach (Transform child in Panel(area).transform)
                if (child.name.StartsWith("OpenEffect"))
                    return child.localPosition.z.ToString(CultureInfo.InvariantCulture) + " " + Mathf.Round(child.localEulerAngles.y).ToString(CultureInfo.InvariantCulture);
            return "none";
        }

        public static void Tap(int area, bool drag)
        {
            SceneSwitchPanel p = Panel(area);
            p.OnPress(true);
            if (drag)
                p.OnDrag();
            p.OnPress(false);
        }

        public static void CloseSwitcher()
        {
            s_Switcher.SendMessage("OnCloseButton");
        }

        public static string Closed()
        {
            return "closed=" + s_Closed + " switcher=" + (s_Switcher != null) + " camera=" + CameraController.InputEnabled;
        }

        public static string Change()
        {
            return "area=" + MapManager.CurrentArea + " input=" + UICamera.inputEnabled + " direct=" + MenuManager.DirectChange +
                   " next=" + AnimatedSceneChanger.NextScene + " from=" + AnimatedSceneChanger.PreviousArea + " to=" + AnimatedSceneChanger.NextArea +
                   " scenes=" + string.Join(",", AppRoot.Instance.Navigator.Changes.ToArray());
        }

        public static string PassedArgument()
        {
            return SceneFlowProbe.PassedArgument();
        }

        public static void AddPlaced(int area)
        {
            MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 1, Area = area });
        }

        public static void SwitchArea(int area, bool direct)
        {
            SceneSwitchController.SwitchArea(area, direct);
        }

        public static void Skip()
        {
            AnimatedSceneChanger.Skip();
        }

        // The transition's changer on its own, with its markers and no models to load.
        public static void MakeChanger()
        {
            GameObject changer = new GameObject("Changer");
            changer.SetActive(false);
            foreach (string marker in new[] { "Start", "Path1", "Path2", "Path3" })
                Child(AnimatedSceneChanger.MarkerPrefix + marker, changer);
            Child(AnimatedSceneChanger.AreaAnchorName, changer);
            changer.AddComponent<AnimatedSceneChanger>();
            changer.SetActive(true);
        }

        public static string Time()
        {
            return RivizAdudiv.Time.time.ToString("R", CultureInfo.InvariantCulture);
        }
    }
}
