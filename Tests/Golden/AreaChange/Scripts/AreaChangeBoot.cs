using System;
using System.Collections;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozAreaChange
{
    // Boots against the run's server, brings down the area set, opens the town
    // with something placed in area 1 and switches to that area as its button would.
    public class AreaChangeBoot : MonoBehaviour
    {
        const string Prefix = "AreaChange: ";

        IEnumerator Start()
        {
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            AppRoot root = AppRoot.Instance;
            // The characters' set is packaged; the areas' set comes down.
            foreach (Lum.Net.BundleSetLoader loader in new[] { root.IconLoader })
            {
                Lum.Net.AbstractDownloader.ResultCode result = Lum.Net.AbstractDownloader.ResultCode.Success;
                loader.Start(root.Settings, code => result = code);
                while (loader.Busy)
                    yield return null;
                if (result != Lum.Net.AbstractDownloader.ResultCode.Success)
                {
                    Console.WriteLine(Prefix + "a set did not download: " + (int)result);
                    yield break;
                }
            }
            GameObject sounds = new GameObject("Sounds");
            Object.DontDestroyOnLoad(sounds);
            SoundPlayer player = sounds.AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            player.LoopClips = new AudioClip[2];
            SoundPlayer.Instance = player;
            Application.LoadLevel(GameNames.Scenes.Town);
            while (Application.loadedLevelName != GameNames.Scenes.Town)
                yield return null;
            MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 1, Area = 1 });
            Console.WriteLine(Prefix + "in town, switching to area 1");
            SceneSwitchController.SwitchArea(1);
        }
    }
}
