using System.Collections;
using System.Collections.Generic;
using Lum.Net;
using RivizAdudiv;

namespace DurozTests
{
    // Answers every load at once with its prefab (or a failure without one), and lists the names.
    public class AnsweringLoader : BundleSetLoader
    {
        public GameObject answer;
        public readonly List<string> Names = new List<string>();

        public AnsweringLoader() : base(NetSettingsKey.ClientData, "probe") { }

        public override void LoadAsset(string name, System.Action<RivizAdudiv.Object, bool> callback)
        {
            Names.Add(name);
            callback(answer, answer == null);
        }
    }

    // The scenario player on a scene of the case's making: a picture set with children a and b,
    // a text window prefab, the scene camera, scripts the test makes.
    public static class ScenarioProbe
    {
        static GameObject s_Root;
        static AnsweringLoader s_Loader;
        static BundleSetLoader s_SavedLoader;

        public static void Reset()
        {
            Drop();
            SaveDataStore.Data = new SaveData();
            UserData.Code19Data = null;
            UICamera.inputEnabled = true;
            ScreenSetup.DesignSize = new Vector2(960f, 640f);
            SceneNavigator.Instance.Changes.Clear();
            SceneNavigator.Instance.Argument = null;
            TutorialController.currentScreen = 0;
            s_Root = new GameObject("ScenarioRoot");
            GameObject pictures = ProbeObjects.Child("pics", s_Root);
            ProbeObjects.Child("a", pictures);
            ProbeObjects.Child("b", pictures);
            s_Loader = new AnsweringLoader { answer = pictures };
            s_SavedLoader = AppRoot.Instance.IconLoader;
            AppRoot.Instance.IconLoader = s_Loader;
            GameObject window = ProbeObjects.Child("window", s_Root);
            window.AddComponent<BoxCollider>();
            window.AddComponent<ButtonMessageSender>();
            GameObject label = ProbeObjects.Child(ScenarioPlayer.WindowLabelChild, window);
            label.AddComponent<SysFontLabel>().SetText("prefab text");
            label.AddComponent<TimedLabel>().typing = true;
            GameObject camera = ProbeObjects.Child(ScenarioPlayer.CameraName, s_Root);
            camera.AddComponent<Camera>().orthographicSize = 100f;
        }

        public static void Drop()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            if (s_Loader != null)
                AppRoot.Instance.IconLoader = s_SavedLoader;
            s_Loader = null;
            ScenarioPlayer[] players = Object.FindObjectsOfType(typeof(ScenarioPlayer)) as ScenarioPlayer[];
            if (players != null)
                foreach (ScenarioPlayer p in players)
                    Object.DestroyImmediate(p.gameObject);
        }

        // The player as the scene change makes it: the argument table read at wake-up.
        public static void Play(TextAsset[] scripts, string scenario)
        {
            Hashtable argument = new Hashtable();
            argument[ScenarioPlayer.ScenarioKey] = scenario;
            argument[ScenarioPlayer.ReturnKey] = "Town";
            argument[ScenarioPlayer.OpeningKey] = false;
            SceneNavigator.Instance.Argument = argument;
            GameObject go = new GameObject("Player");
            go.SetActive(false);
            ScenarioPlayer player = go.AddComponent<ScenarioPlayer>();
            player.scripts = scripts;
            player.windowPrefabs = new[] { s_Root.transform.Find("window").gameObject };
            go.SetActive(true);
        }

        public static TextAsset[] Scripts(TextAsset a, TextAsset b) { return new[] { a, b }; }

        static ScenarioPlayer Player()
        {
            return Object.FindObjectOfType(typeof(ScenarioPlayer)) as ScenarioPlayer;
        }

        // Taps the open window the way the toolkit does: press and release on it.
        public static void Tap()
        {
            GameObject window = Player().textWindow;
            window.SendMessage("PressChanged", true);
            window.SendMessage("PressChanged", false);
        }

        static string N(float v)
        {
            return v.ToString("0.##", System.Globalization.CultureInfo.InvariantCulture);
        }

        // What the scene shows: the slot, the windows, the label, the camera, and where the player went.
        public static string State()
        {
            ScenarioPlayer player = Player();
            string text = "screen " + TutorialController.currentScreen + " input " + UICamera.inputEnabled;
            Camera camera = s_Root.transform.Find(ScenarioPlayer.CameraName).GetComponent<Camera>();
            if (player == null)
                return text + " gone to " + string.Join(",", SceneNavigator.Instance.Changes.ToArray()) + " camera " + N(camera.orthographicSize);
            GameObject slot = ScenarioPlayer.slots[0];
            if (slot != null)
            {
                Transform t = slot.transform;
                text += " slot " + N(t.localPosition.x) + "," + N(t.localPosition.y) + "," + N(t.localPosition.z) + " scale " + N(t.localScale.x) + "," +
                        N(t.localScale.y) + " layer " + slot.layer + " a " + t.Find("a").gameObject.activeSelf + " b " + t.Find("b").gameObject.activeSelf;
            }
            int windows = 0;
            Transform pt = player.transform;
            for (int i = 0; i < pt.childCount; i++)
                if (pt.GetChild(i).GetComponent<ButtonMessageSender>() != null)
                    windows++;
            text += " windows " + windows;
            if (player.textWindow != null)
            {
                BoxCollider area = player.textWindow.GetComponent<BoxCollider>();
                text += " area " + N(area.center.z) + " " + N(area.size.x) + "x" + N(area.size.y);
                text += " label '" + player.textWindow.transform.Find(ScenarioPlayer.WindowLabelChild).GetComponent<SysFontLabel>().GetText() + "'";
            }
            text += " waiting " + player.waitingForTap;
            return text + " camera " + N(camera.orthographicSize);
        }

        public static string Loads() { return string.Join(",", s_Loader.Names.ToArray()); }

        // The statics.
        public static void PlayScenario(int id, string returnScene) { ScenarioPlayer.PlayScenario(id, returnScene); }
        public static bool Unseen(int id) { return ScenarioPlayer.IsScenarioUnseen(id); }
        public static bool Pending() { return ScenarioPlayer.HasPendingScenario(); }

        public static string Navigation()
        {
            Hashtable argument = SceneNavigator.Instance.Argument as Hashtable;
            string text = string.Join(",", SceneNavigator.Instance.Changes.ToArray());
            if (argument != null)
                text += " {" + argument[ScenarioPlayer.ScenarioKey] + " " + argument[ScenarioPlayer.ReturnKey] + " " + argument[ScenarioPlayer.OpeningKey] + "}";
            return text + " input " + UICamera.inputEnabled + " flag12 " + SaveDataStore.Data.Flags.IsSet(12) + " saves " + SaveDataStore.SaveCount;
        }
    }
}
