using System;
using System.Collections;
using RivizAdudiv;

namespace DurozRestart
{
    // Signs in as the game's start does (login kind 1), leaves a saved queue as a pause of an
    // earlier run does (a request of this player and one of another), then enters the restart
    // scene, whose loader signs in again, resends the player's request and loads the player's
    // data; each scene reached is a line.
    public class RestartStarter : MonoBehaviour
    {
        const string Prefix = "Restart: ";
        const uint Player = 5;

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
            LumRequestManager queue = LumRequestManager.Instance;
            queue.SaveEnabled = true;
            foreach (uint user in new[] { Player, Player + 1 })
            {
                LumNetRequest saved = LumNetRequestTable.Create((int)LumNetCommand.CompleteConstruction);
                saved.user_id = user;
                queue.Shelve(new ReqInfo(saved, queue.sequence_counter++, 1000));
            }
            queue.SaveQueue();
            queue.ClearPending();
            queue.SaveEnabled = false;
            Say("saved 2 requests");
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
