using System.Linq;
using RivizAdudiv;

namespace DurozTests
{
    // The construction completion sequence over TownGridProbe's town: a UI camera that glides,
    // a popup template, the hub and the effects, and the runner made last.
    public static class TownRunnerProbe
    {
        static GameObject s_Scene;
        static MapObjectCommandRunner s_Runner;
        static MenuManager s_Menus;
        static MapObjectTimer s_Effects;
        static Camera s_View;
        static Vector4 s_Bounds;

        public static void Reset()
        {
            Drop();
            s_Bounds = CameraController.ViewBounds;
            s_Scene = new GameObject("runner scene");
            GameObject ui = new GameObject("ui camera");
            ui.transform.parent = s_Scene.transform;
            s_View = ui.AddComponent<Camera>();
            s_View.cullingMask = 1 << MapObjectCommandRunner.CameraLayer;
            ui.AddComponent<UICamera>();
            s_Menus = new GameObject("menus").AddComponent<MenuManager>();
            s_Menus.transform.parent = s_Scene.transform;
            s_Effects = new GameObject("effects").AddComponent<MapObjectTimer>();
            s_Effects.transform.parent = s_Scene.transform;
            s_Effects.effect0 = LastingEffect("collect", MapObjectTimer.CollectChildName);
            s_Effects.effect1 = LastingEffect("complete", MapObjectTimer.CompleteChildName);
        }

        // An effect whose animation outlasts any case, so its copies can be counted.
        static GameObject LastingEffect(string name, string child)
        {
            GameObject prefab = new GameObject(name);
            prefab.transform.parent = s_Scene.transform;
            GameObject animated = new GameObject(child);
            animated.transform.parent = prefab.transform;
            Animation animation = animated.AddComponent<Animation>();
            AnimationClip clip = new AnimationClip();
            clip.SetCurve("", typeof(Transform), "m_LocalPosition.x", AnimationCurve.Linear(0f, 0f, 100000f, 1f));
            animation.AddClip(clip, "effect");
            animation.clip = animation["effect"].clip;
            animation.playAutomatically = true;
            return prefab;
        }

        public static void Drop()
        {
            if (s_Scene != null)
                Object.DestroyImmediate(s_Scene);
            if (s_Runner != null)
                Object.DestroyImmediate(s_Runner.gameObject);
            s_Scene = null;
            s_Runner = null;
            MapObjectCommandRunner.Pending = null;
            if (s_View != null || s_Bounds != Vector4.zero)
                CameraController.ViewBounds = s_Bounds;
            s_View = null;
            CameraController.InputEnabled = true;
        }

        // A kind and a finished construction of it at a cell of area 1, through the grid's probe.
        public static void Construction(int id, int category, int x, int y)
        {
            TownGridProbe.KindWith(id, category, 1, 1, 1, 60, 600, 5, 0, 0);
            TownGridProbe.Put(id, 1, x, y, 2, 0, 0, 0);
        }
        public static void Build() { TownGridProbe.Build(); }
        public static string Objects() { return TownGridProbe.Objects(); }
        public static string Commands() { return TownGridProbe.Commands(); }
        public static string ObjectAt(int x, int y)
        {
            Vector3 p = MapManager.GetCell(x, y).Object.transform.localPosition;
            return p.x.ToString("0.0") + "," + p.y.ToString("0.0");
        }

        // A fresh hub over no stored notice keys, the clock moved by the given seconds first.
        public static string NewHub(int advance)
        {
            PlayerPrefs.DeleteKey(MenuManager.NoticeSuppressionKey);
            PlayerPrefs.DeleteKey(MenuManager.NoticeDayKey);
            TimeUtil.UnixSecondsForTesting += advance;
            Object.DestroyImmediate(s_Menus.gameObject);
            s_Menus = new GameObject("menus").AddComponent<MenuManager>();
            s_Menus.transform.parent = s_Scene.transform;
            return NoticeKeys();
        }

        public static string NoticeKeys()
        {
            return PlayerPrefs.GetInt(MenuManager.NoticeSuppressionKey, 0) + " " +
                (PlayerPrefs.GetInt(MenuManager.NoticeDayKey, 0) - MenuManager.NoticeSeconds(TownGridProbe.Now));
        }

        public static int ToNextDay()
        {
            long s = TimeUtil.GetServerNow() + 9 * 3600;
            return (int)(86400 - s % 86400);
        }

        public static void Suppress() { PlayerPrefs.SetInt(MenuManager.NoticeSuppressionKey, 1); }
        public static void Advance(int seconds) { TimeUtil.UnixSecondsForTesting += seconds; }
        public static string Roll() { s_Menus.RollNoticeDay(); return NoticeKeys(); }

        // The hub's pending list: true when it opened; then the clones under the hub and the inputs.
        public static string PendingList()
        {
            GameObject template = new GameObject("pending list");
            template.transform.parent = s_Scene.transform;
            template.SetActive(false);
            s_Menus.PendingListPrefab = template;
            s_Menus.MenuRoot = new GameObject("menu root");
            s_Menus.MenuRoot.transform.parent = s_Scene.transform;
            UICamera.inputEnabled = true;
            CameraController.InputEnabled = true;
            bool opened = s_Menus.OpenPendingListScreen();
            return opened + " " + s_Menus.transform.childCount + " " + MapObjectCommandRunner.Pending.Length + " menu:" +
                s_Menus.MenuRoot.activeSelf + " ui:" + UICamera.inputEnabled + " town:" + CameraController.InputEnabled;
        }

        public static void Bounds(float loX, float loY, float hiX, float hiY)
        {
            CameraController.ViewBounds = new Vector4(loX, loY, hiX, hiY);
        }

        // The runner over the objects in state 2, as the hub starts it.
        public static int Start()
        {
            MapObjectCommandRunner.Pending = MapManager.FindObjectsInState(2);
            GameObject template = new GameObject("completion popup");
            template.transform.parent = s_Scene.transform;
            template.SetActive(false);
            template.AddComponent<CompletionPopup>();
            GameObject holder = new GameObject("runner");
            holder.SetActive(false);
            s_Runner = holder.AddComponent<MapObjectCommandRunner>();
            s_Runner.PopupPrefab = template;
            holder.SetActive(true);
            return MapObjectCommandRunner.Pending.Length;
        }

        public static bool InputOn() { return UICamera.inputEnabled; }
        public static bool RunnerGone() { return s_Runner == null; }
        public static string Menus() { return string.Join(",", s_Menus.Opened.ToArray()); }
        // The effects playing under the grid, oldest first: 0 collection, 1 completion.
        public static string Effects()
        {
            var played = new System.Collections.Generic.List<string>();
            foreach (Transform t in MapManager.Instance.transform)
                if (t.name == "collect(Clone)" || t.name == "complete(Clone)")
                    played.Add(t.name == "collect(Clone)" ? "0" : "1");
            return string.Join(",", played.ToArray());
        }

        // The popups shown so far, "open" or "closed" each, with the text of the last.
        public static string Popups()
        {
            if (s_Runner == null)
                return "none";
            CompletionPopup[] popups = s_Runner.GetComponentsInChildren<CompletionPopup>(true);
            string states = string.Join(" ", popups.Select(p => (p.Show ? "shown" : "hidden") + (p.Closed ? "/closed" : "/open")).ToArray());
            return popups.Length == 0 ? "" : states + " | " + popups[popups.Length - 1].MessageText;
        }

        public static void ClosePopup()
        {
            foreach (CompletionPopup p in s_Runner.GetComponentsInChildren<CompletionPopup>(true))
                p.Closed = true;
        }

        public static string CameraAt()
        {
            Vector3 p = s_View.transform.localPosition;
            return p.x.ToString("0.0") + "," + p.y.ToString("0.0");
        }

        // Where the glide to the object at a cell must end.
        public static string GoalFor(int x, int y)
        {
            Vector3 p = CameraController.ClampPosition(MapManager.GetCell(x, y).Object.transform.localPosition);
            return p.x.ToString("0.0") + "," + p.y.ToString("0.0");
        }

        public static void DestroyAt(int x, int y)
        {
            Object.DestroyImmediate(MapManager.GetCell(x, y).Object.gameObject);
        }
    }
}
