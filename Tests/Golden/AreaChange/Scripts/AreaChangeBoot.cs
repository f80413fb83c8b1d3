using System;
using System.Collections;
using System.Globalization;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozAreaChange
{
    // Boots against the run's server, brings down the area set and opens the town of area 0
    // with something placed in area 1; the run buys and enters area 1 through the hub's area
    // button. The scene, area 1's look, the current area and the coins are a line when one changes;
    // the input switch is not, since it follows the server's replies, whose frame varies.
    public class AreaChangeBoot : MonoBehaviour
    {
        const string Prefix = "AreaChange: ";
        string shown = "";
        ModalDialog shownDialog;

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
            UserData.RefreshFromStore();
            MapManager.CurrentArea = 0;
            MapObjectPutList.Items.Add(new MapObjectPutList.Item { Id = 1, Area = 1 });
            GameObject sounds = new GameObject("Sounds");
            Object.DontDestroyOnLoad(sounds);
            SoundPlayer player = sounds.AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            player.LoopClips = new AudioClip[2];
            SoundPlayer.Instance = player;
            Application.LoadLevel(GameNames.Scenes.Town);
            while (Application.loadedLevelName != GameNames.Scenes.Town)
                yield return null;
            // The screens' camera takes the taps on the interface layer.
            GameObject.Find(GameNames.Objects.TownRoot).transform.Find(GameNames.Objects.TownCamera2D).gameObject.AddComponent<UICamera>();
            LumNetMsg91 status = UserData.Code2Data;
            Console.WriteLine(Prefix + "in town, level " + Number(status != null ? status.level : 0) + ", coins " +
                              Number(UserData.Code1Data != null ? UserData.Code1Data.count_b : 0));
        }

        static string Number(long value)
        {
            return value.ToString(CultureInfo.InvariantCulture);
        }

        static string AreaOneLook()
        {
            foreach (SceneSwitchPanel panel in Object.FindObjectsOfType(typeof(SceneSwitchPanel)))
            {
                SceneSwitchPanel p = (SceneSwitchPanel)panel;
                if (p.areaNumber == 1)
                    return "area 1 in look " + Number(p.shownState);
            }
            return "no area popup";
        }

        void LateUpdate()
        {
            ModalDialog dialog = ResourceDialogs.LatestOpen();
            if (!ReferenceEquals(dialog, shownDialog))
            {
                shownDialog = dialog;
                if (dialog != null)
                    Console.WriteLine(Prefix + "question: " + (dialog.Label != null ? dialog.Label.GetText() : ""));
            }
            LumNetMsg73 wallet = UserData.Code1Data;
            string now = Application.loadedLevelName + ", " + AreaOneLook() + ", area " + Number(MapManager.CurrentArea) +
                (wallet != null ? ", coins " + Number(wallet.count_b) : "");
            if (now == shown)
                return;
            shown = now;
            Console.WriteLine(Prefix + now);
        }
    }
}
