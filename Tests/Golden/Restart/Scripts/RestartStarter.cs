using System;
using System.Collections;
using System.IO;
using RivizAdudiv;

namespace DurozRestart
{
    // Signs in as the game's start does (login kind 1), leaves a saved queue as a pause of an
    // earlier run does (a request of this player and one of another), then enters the restart
    // scene, whose loader signs in again, resends the player's request and loads the player's
    // data; each scene reached is a line. Once the scene the restart leads to takes input, it
    // leaves a file in each data folder and opens the settings scene, as the town's menu will
    // (the town has no settings entry yet); the settings and the title scene each tell how many
    // data files there are.
    public class RestartStarter : MonoBehaviour
    {
        const string Prefix = "Restart: ";
        const uint Player = 5;

        string scene;
        bool settingsOpened;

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

        // A file in each of the three data folders, as earlier downloads leave them.
        static void LeaveDataFiles()
        {
            foreach (string folder in new[] { GameConfig.GetPathA(), GameConfig.GetPathB(), GameConfig.GetPathC() })
            {
                Directory.CreateDirectory(folder);
                File.WriteAllText(Path.Combine(folder, "restart-left.bin"), "left");
            }
        }

        // The files the settings' reset deletes: those of the three data folders.
        static int DataFiles()
        {
            int count = 0;
            foreach (string folder in new[] { GameConfig.GetPathA(), GameConfig.GetPathB(), GameConfig.GetPathC() })
                if (Directory.Exists(folder))
                    count += Directory.GetFiles(folder).Length;
            return count;
        }

        void Update()
        {
            string loaded = Application.loadedLevelName;
            if (loaded != scene)
            {
                scene = loaded;
                Say("scene " + scene);
                if (scene == GameNames.Scenes.Settings || scene == GameNames.Scenes.Title)
                    Say("data files " + DataFiles());
            }
            if (!settingsOpened && scene == RestartLoader.CampaignScene && UICamera.inputEnabled)
            {
                settingsOpened = true;
                LeaveDataFiles();
                AppRoot.Instance.Navigator.ChangeScene(GameNames.Scenes.Settings, null);
            }
        }
    }
}
