using System;
using RivizAdudiv;

namespace DurozStartupProbe
{
    // Plays the player through the start-up: the packaged text table is loaded in this first
    // level, then the start-up scene runs. Each scene reached and each dialog shown or closed is
    // a line.
    public class StartupWatch : MonoBehaviour
    {
        public const string Prefix = "Startup: ";
        const string GreetingKey = "entry_greeting";

        string scene;
        ModalDialog shown;

        static void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        void Awake()
        {
            DontDestroyOnLoad(gameObject);
        }

        // The table read its language at its own Start, before this frame's end.
        System.Collections.IEnumerator Start()
        {
            yield return null;
            Application.LoadLevel(GameNames.Scenes.Startup);
        }

        void Update()
        {
            string loaded = Application.loadedLevelName;
            if (loaded != scene)
            {
                scene = loaded;
                Say("scene " + scene);
                if (scene == StartupSequence.EntryScene)
                    Say("greeting " + TextTable.Instance.Get(GreetingKey));
            }
            // A closed dialog is destroyed, and then equals null: compare the references.
            ModalDialog open = ResourceDialogs.LatestOpen();
            if (!ReferenceEquals(shown, null) && !ReferenceEquals(open, shown))
            {
                Say("dialog closed");
                shown = null;
            }
            if (open != null && !ReferenceEquals(open, shown))
            {
                shown = open;
                string text = open.Label != null ? open.Label.GetText() : "";
                Say("dialog " + open.name + ": " + (text ?? "").Replace("\n", "\\n"));
            }
        }
    }
}
