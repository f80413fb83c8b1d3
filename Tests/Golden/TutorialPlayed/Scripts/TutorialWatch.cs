using System.Globalization;
using RivizAdudiv;

namespace DurozTutorialPlayed
{
    // Loads the game's own boot scene at once and stays across the scenes: the game then runs
    // as it does on a device, from the boot through the title into the town. The content's town
    // scene has no grid and no town controller yet, and nothing places the view on arrival (every
    // town run adds them): when the town scene comes, the watcher adds those two and centres the
    // view once the town is built, nothing else. Each scene reached and each change of what the
    // tutorial's director shows is a line.
    public class TutorialWatch : MonoBehaviour
    {
        string shown = "";
        const string PlacementBar = "Town/Menu/PlacementPanel(Clone)/PlacementBar";

        static void Tell(string text)
        {
            System.Console.WriteLine("TutorialPlayed: " + text);
        }

        static string Number(long value)
        {
            return value.ToString(CultureInfo.InvariantCulture);
        }

        void Start()
        {
            DontDestroyOnLoad(gameObject);
            Application.LoadLevel(GameNames.Scenes.Boot);
        }

        void OnLevelWasLoaded(int level)
        {
            string scene = Application.loadedLevelName;
            Tell("scene " + scene + ", tutorial stage " + Number(UserData.TutorialStage));
            if (scene != GameNames.Scenes.Town)
                return;
            GameObject town = GameObject.Find(GameNames.Objects.TownRoot);
            GameObject map = GameObject.Find(GameNames.Objects.TownRoot + "/" + GameNames.Objects.TownMap);
            if (map != null && map.GetComponent<MapManager>() == null)
                map.AddComponent<MapManager>();
            if (town != null && town.GetComponent<ConnectionGuard>() == null)
                town.AddComponent<ConnectionGuard>().Ready += CentreView;
        }

        // The camera's first view is clamped into the bounds held before any map was built;
        // nothing of the game places the view on arrival yet, so the watcher brings it back over
        // the town's centre once the controller has built the map, as every town run does.
        static void CentreView()
        {
            CameraController view = CameraController.Instance;
            if (view == null)
                return;
            Vector3 p = view.transform.localPosition;
            view.transform.localPosition = new Vector3(0f, 0f, p.z);
            view.ApplyView(Vector3.zero);
            Tell("the town holds " + Number(MapManager.Objects.Count) + " objects");
        }

        static string Arrows()
        {
            if (TutorialController.arrows == null || TutorialController.arrows.Count == 0)
                return "no arrows";
            string at = "";
            foreach (GameObject arrow in TutorialController.arrows)
                if (arrow != null)
                    at += " " + arrow.transform.parent.name;
            return at.Length > 0 ? "arrows on" + at : "no arrows";
        }

        // In the first part of a run in two (DUROZ_RUN_PART 1), the process is killed once the
        // bought item waits for its placement: nothing of the game's own ending runs.
        static readonly bool KillAtPlacement = System.Environment.GetEnvironmentVariable("DUROZ_RUN_PART") == "1";

        void LateUpdate()
        {
            if (KillAtPlacement && GameObject.Find(PlacementBar) != null)
            {
                Tell("killed between the purchase and the placement");
                System.Console.Out.Flush();
                System.Diagnostics.Process.GetCurrentProcess().Kill();
            }
            TutorialController director = TutorialController.instance;
            string now = "no director";
            if (director != null)
            {
                TutorialMessage window = director.GetComponentInChildren<TutorialMessage>();
                now = "director at stage " + Number(TutorialController.stage) + (window != null ? ", window \"" + window.label.GetText() + "\"" : "") +
                    (window != null && window.GetComponent<Collider>().enabled ? ", tap awaited" : "") +
                    ", " + Arrows() + ", targets " + Number(TutorialController.targetA) + " " + Number(TutorialController.targetB) +
                    ", screen " + Number(TutorialController.currentScreen);
            }
            if (now == shown)
                return;
            shown = now;
            Tell(now);
        }
    }
}
