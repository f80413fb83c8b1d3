using System.Globalization;
using RivizAdudiv;

namespace DurozTutorialPlayed
{
    // Loads the game's own boot scene at once and stays across the scenes, changing nothing: the
    // game then runs as it does on a device, from the boot through the title into the town. Each
    // scene reached and each change of what the tutorial's director shows is a line; in the first
    // part of the resume run it kills the process.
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
            if (scene == GameNames.Scenes.Town && MapManager.Instance != null && ConnectionGuard.Instance != null)
                ConnectionGuard.Instance.Ready += () => Tell("the town holds " + Number(MapManager.Objects.Count) + " objects");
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
