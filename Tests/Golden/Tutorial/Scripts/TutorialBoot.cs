using System.Collections;
using RivizAdudiv;

namespace DurozTutorial
{
    // The grid's town run for a new player: the town content's hub makes the tutorial's director,
    // which sends its first step and leaves for the opening story; the story returns to the town,
    // whose controller (the run adds it) builds the map, and the next director leads to the first
    // workshop. The town scene loaded again gets what
    // the run adds to it and is built anew. What the director shows is a line each time it changes.
    public class TutorialBoot : DurozTownGrid.TownGridBoot
    {
        int townLoads;
        string shown = "";

        // The grid run's own lines carry a prefix of their own: the first town is left while its
        // layout may still be loading, so whether they come is the loader's pace.
        protected override string Prefix { get { return "TutorialTown: "; } }

        static void Tell(string text)
        {
            System.Console.WriteLine("Tutorial: " + text);
        }

        protected override void OnTownScene(GameObject root)
        {
            townLoads++;
        }

        protected override void OnLevelWasLoaded(int level)
        {
            base.OnLevelWasLoaded(level);
            if (Application.loadedLevelName == GameNames.Scenes.Scenario)
                Tell("story " + GameNames.Objects.TutorialOpening + ", stage " + Number(UserData.TutorialStage));
            if (Application.loadedLevelName != GameNames.Scenes.Town || townLoads == 0)
                return;
            StartCoroutine(BuildTownAgain());
        }

        // The returning town has the game's town controller, which the hub lets start once the
        // tutorial is past its opening: it loads the map, and at its announcement the hub makes
        // the next director.
        IEnumerator BuildTownAgain()
        {
            AddTownParts();
            ConnectionGuard guard = GameObject.Find(GameNames.Objects.TownRoot).AddComponent<ConnectionGuard>();
            bool built = false;
            guard.Ready += () => built = true;
            while (!built)
                yield return null;
            // The first visit left for the story before its map was built, so the saved view is
            // the one clamped into the bounds held before any map.
            CentreView();
            Tell("the town holds " + Number(MapManager.Objects.Count) + " objects again");
        }

        static string Arrows()
        {
            if (TutorialController.arrows == null || TutorialController.arrows.Count == 0)
                return "no arrows";
            string at = "";
            foreach (GameObject arrow in TutorialController.arrows)
                if (arrow != null)
                    at += " " + arrow.transform.parent.name;
            return "arrows on" + at;
        }

        protected override void LateUpdate()
        {
            base.LateUpdate();
            TutorialController director = TutorialController.instance;
            string now = "no director";
            if (director != null)
            {
                TutorialMessage window = director.GetComponentInChildren<TutorialMessage>();
                now = "director at stage " + Number(TutorialController.stage) + (window != null ? ", window \"" + window.label.GetText() + "\"" : "") +
                    (window != null && window.GetComponent<Collider>().enabled ? ", tap awaited" : "") +
                    ", " + Arrows() + ", targets " + Number(TutorialController.targetA) + " " + Number(TutorialController.targetB);
            }
            if (now == shown)
                return;
            shown = now;
            Tell(now);
        }
    }
}
