using RivizAdudiv;

namespace DurozTests
{
    // Scene building for the probes.
    public static class ProbeObjects
    {
        public static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        static GameObject s_Director;

        // The tutorial as the town sees it: a director that never wakes (its object stays
        // inactive, so no stage runs), its targets as they are; none when not running.
        public static void Tutorial(bool running)
        {
            if (s_Director != null)
                Object.DestroyImmediate(s_Director);
            s_Director = null;
            TutorialController.instance = null;
            if (!running)
                return;
            s_Director = new GameObject("tutorial");
            s_Director.SetActive(false);
            TutorialController.instance = s_Director.AddComponent<TutorialController>();
        }
    }
}
