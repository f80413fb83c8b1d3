using System;
using System.Collections;
using RivizAdudiv;

namespace DurozRestart
{
    // Signs in as the game's start does (login kind 1), then enters the restart scene, whose
    // loader signs in again and loads the player's data; each scene reached is a line.
    public class RestartStarter : MonoBehaviour
    {
        const string Prefix = "Restart: ";

        string scene;

        static void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        IEnumerator Start()
        {
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            Say("signed in with kind " + LoginRequest.login_kind);
            AppRoot.Instance.Navigator.ChangeScene(GameNames.Scenes.Restart, null);
        }

        void Update()
        {
            string loaded = Application.loadedLevelName;
            if (loaded == scene)
                return;
            scene = loaded;
            Say("scene " + scene);
        }
    }
}
