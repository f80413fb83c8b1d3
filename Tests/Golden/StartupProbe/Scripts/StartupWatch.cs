using System;
using RivizAdudiv;

namespace DurozStartupProbe
{
    // Plays the player through the start-up: the packaged text table is loaded in this first
    // level, then the start-up scene runs. Each scene reached and each dialog shown is a line;
    // an open dialog shows as the active object "OpenDialog", and a touch closes it.
    public class StartupWatch : MonoBehaviour
    {
        public const string Prefix = "Startup: ";
        public const string MarkerName = "OpenDialog";
        const string GreetingKey = "entry_greeting";

        string scene;
        ModalDialog shown;
        GameObject marker;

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
                if (scene == GameNames.Scenes.Entry)
                    Say("greeting " + TextTable.Instance.Get(GreetingKey));
            }
            if (shown != null && Input.touchCount > 0 && Input.GetTouch(0).phase == TouchPhase.Began)
            {
                Say("dialog closed");
                MessageDialog closing = (MessageDialog)shown;
                shown = null;
                Destroy(marker);
                // The message's button, as a tap on it sends its message.
                closing.Button.Emit();
            }
            ModalDialog open = ResourceDialogs.LatestOpen();
            if (open != null && open != shown)
            {
                shown = open;
                Say("dialog " + open.Label.GetText().Replace("\n", "\\n"));
                marker = new GameObject(MarkerName);
                DontDestroyOnLoad(marker);
            }
        }
    }
}
