using System.Globalization;
using RivizAdudiv;

namespace DurozTests
{
    // Counts the copies made of the object it is on.
    public class SpawnCounter : MonoBehaviour
    {
        public static int Count;

        void Awake()
        {
            Count++;
        }
    }

    // The count panel and the tap game on objects the probe makes, under one root the case drops.
    public static class MenuPartsProbe
    {
        static GameObject s_Root;

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            go.transform.parent = (parent != null ? parent : s_Root).transform;
            return go;
        }

        static string N(float v)
        {
            return v.ToString("0.##", CultureInfo.InvariantCulture);
        }

        public static void Reset()
        {
            Drop();
            s_Root = new GameObject("MenuPartsRoot");
            ScreenSetup.DesignSize = new Vector2(1136f, 640f);
            GameObject sounds = Child("sounds", null);
            SoundPlayer player = sounds.AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            SoundPlayer.Instance = player;
            PlayerPrefs.DeleteKey(SettingToggle.BestKey);
            LocalizedSubMenu.N = 0;
            LocalizedSubMenu.M = 0;
            LocalizedSubMenu.C = null;
        }

        public static void Drop()
        {
            DropView();
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
        }

        public static int ToNextTen(int n) { return LocalizedSubMenu.ToNextTen(n); }

        // A panel whose pair parts are 100 and 60 wide.
        public static void MakePanel(int n, int m, bool complete)
        {
            LocalizedSubMenu.N = n;
            LocalizedSubMenu.M = m;
            LocalizedSubMenu.C = complete ? new object() : null;
            GameObject panel = Child("panel", null);
            panel.SetActive(false);
            panel.AddComponent<LocalizedSubMenu>();
            foreach (string name in new[] { LocalizedSubMenu.FirstLabelName, LocalizedSubMenu.SecondLabelName, LocalizedSubMenu.ThirdLabelName })
                Child(name, panel).AddComponent<SysFontLabel>();
            Child(LocalizedSubMenu.PairPartName, panel).transform.localScale = new Vector3(100f, 1f, 1f);
            panel.transform.Find(LocalizedSubMenu.ThirdLabelName).localScale = new Vector3(60f, 1f, 1f);
            Child(LocalizedSubMenu.HiddenChildName, panel).transform.localScale = new Vector3(2f, 2f, 2f);
            panel.SetActive(true);
        }

        public static string Panel()
        {
            Transform panel = s_Root.transform.Find("panel");
            if (panel == null)
                return "gone";
            string text = "";
            foreach (string name in new[] { LocalizedSubMenu.FirstLabelName, LocalizedSubMenu.SecondLabelName, LocalizedSubMenu.ThirdLabelName })
                text += panel.Find(name).GetComponent<SysFontLabel>().GetText() + "|";
            Vector3 a = panel.Find(LocalizedSubMenu.PairPartName).localPosition, b = panel.Find(LocalizedSubMenu.ThirdLabelName).localPosition;
            return text + " hidden " + N(panel.Find(LocalizedSubMenu.HiddenChildName).localScale.x) + " pair " + N(a.x) + "," + N(a.y) + " " + N(b.x) + "," + N(b.y);
        }

        public static void ClosePanel() { s_Root.transform.Find("panel").GetComponent<LocalizedSubMenu>().OnCloseButton(); }

        // The tap game with a target prefab whose child's clip is missing when bare is set.
        public static void MakeGame(int storedBest)
        {
            PlayerPrefs.SetInt(SettingToggle.BestKey, storedBest);
            GameObject game = Child("game", null);
            game.SetActive(false);
            SettingToggle toggle = game.AddComponent<SettingToggle>();
            GameObject prefab = Child("targetPrefab", null);
            prefab.AddComponent<SpawnCounter>();
            toggle.targetPrefab = prefab;
            toggle.scoreLabel = Child("score", game).AddComponent<SysFontLabel>();
            toggle.bestLabel = Child("best", game).AddComponent<SysFontLabel>();
            game.SetActive(true);
        }

        static SettingToggle Game() { return s_Root.transform.Find("game").GetComponent<SettingToggle>(); }

        public static void Begin() { Game().Begin(); }
        public static void Save() { Game().Save(); }

        public static string GameState()
        {
            SettingToggle game = Game();
            Transform target = null;
            foreach (Transform t in game.transform)
                if (t.name.StartsWith("targetPrefab"))
                    target = t;
            return "score " + game.score + " best " + game.best + " labels " + game.scoreLabel.GetText() + "/" + game.bestLabel.GetText() + " " + game.scoreLabel.enabled +
                   (target != null ? " target " + N(target.localPosition.z) + " tappable " + (game.tapReceiver != null) : " no target") +
                   " stored " + PlayerPrefs.GetInt(SettingToggle.BestKey);
        }

        // A tappable target as the spawn leaves it, tapped twice by the toolkit.
        public static void TapTwice()
        {
            SettingToggle game = Game();
            TapForwarder receiver = Child("tappable", null).AddComponent<TapForwarder>();
            receiver.action = game.OnTargetTapped;
            game.tapReceiver = receiver;
            receiver.SendMessage("Tapped");
            receiver.SendMessage("Tapped");
        }

        public static int Spawned() { return SpawnCounter.Count; }

        // The popup before its first frame; the web view object it made, by name.
        public static void MakePopup()
        {
            Child("popup", null).AddComponent<WebViewPopup>();
            SceneNavigator.Instance.Changes.Clear();
        }

        public static string Popup()
        {
            Transform popup = s_Root.transform.Find("popup");
            GameObject view = GameObject.Find(WebViewPopup.ViewObjectName);
            return (popup != null ? "popup" : "no popup") + (view != null ? " view" : " no view") + " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        public static int Language() { return AppLanguage.FromSystemLanguage(); }

        // The popup shown with these insets under a centred layer-0 UI camera of the design
        // height; shown twice, as a second call must do nothing.
        public static void MakeUICamera()
        {
            GameObject ui = Child("ui", null);
            ui.transform.position = new Vector3(0f, 0f, -10f);
            Camera camera = ui.AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = ScreenSetup.DesignSize.y * 0.5f;
            ui.AddComponent<UICamera>();
        }

        public static void ShowPopup(float insetAX, float insetAY, float insetBX, float insetBY)
        {
            WebViewPopup popup = Child("popup", null).AddComponent<WebViewPopup>();
            popup.insetAX = insetAX;
            popup.insetAY = insetAY;
            popup.insetBX = insetBX;
            popup.insetBY = insetBY;
            UICamera.inputEnabled = false;
            popup.Show();
            popup.Show();
        }

        public static bool InputOn() { return UICamera.inputEnabled; }

        public static void PageMessage(string message)
        {
            s_Root.transform.Find("popup").GetComponent<WebViewPopup>().OnPageMessage(message);
        }

        public static void DropView()
        {
            GameObject view = GameObject.Find(WebViewPopup.ViewObjectName);
            if (view != null)
                Object.DestroyImmediate(view);
        }

        public static bool MarkerCheck() { return Child("marker", null).AddComponent<EmptyBehaviour132>().Check(); }
    }
}
