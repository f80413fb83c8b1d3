using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozGachaStart
{
    // Boots against the run's server, brings down the machine, prize and level tables and the
    // two bundle sets the screen loads from, gives the player a balance and opens the gacha
    // scene; then writes each reward panel as it opens and the player's state after the draw.
    public class GachaStart : MonoBehaviour
    {
        const string Prefix = "GachaStart: ";
        const int Item = 0x160001;

        static void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        IEnumerator Start()
        {
            DontDestroyOnLoad(gameObject);
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            yield return StartCoroutine(boot.Tables(typeof(MasterTable283), typeof(MasterTable281), typeof(MasterTable327)));
            Say("tables " + boot.TableSetResult + ", " + boot.TablesFound + " of 3");
            yield return StartCoroutine(boot.Sets(AppRoot.Instance.IconLoader, AppRoot.Instance.LoaderB));
            if (boot.Failed)
                yield break;
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 100, count_c = 0 };
            UserData.Code2Data = new LumNetMsg91 { level = 1, exp = 0, level_exp = 0, next_level_exp = 100000 };
            UserData.Code28Data = new LumNetMsg42();
            UserData.Code29Data = new LumNetMsg44();
            UserData.LevelTable = AppRoot.MasterTable<MasterTable327>();
            MapObjectInfo.Items = new List<MapObjectInfo.Item> { new MapObjectInfo.Item { Id = Item, ExpValue = 10, MaxOwned = 3 } };
            DurozBoot.BootSteps.AddSounds(gameObject);
            Application.LoadLevel(GameNames.Scenes.Gacha);
            while (Application.loadedLevelName != GameNames.Scenes.Gacha)
                yield return null;
            StartCoroutine(Watch());
        }

        IEnumerator Watch()
        {
            // A panel is written once its input came back, when its texts and extras are shown.
            GachaInfoPanel shown = null, panel = null;
            while (UserData.Code28Data.Find(1) == null || panel != null || !UICamera.inputEnabled)
            {
                panel = (GachaInfoPanel)FindObjectOfType(typeof(GachaInfoPanel));
                if (panel != null && panel != shown && UICamera.inputEnabled)
                {
                    Say("panel " + panel.kind + " " + panel.mainLabel.GetText() +
                        (panel.expLabel.enabled ? " exp " + panel.expLabel.GetText() + " count " + panel.countLabel.GetText() : ""));
                    shown = panel;
                }
                yield return null;
            }
            string placed = string.Join(",", PlacementCounter.Entries.Select(e => e.Key.ToString("X") + "x" + e.Count).ToArray());
            Say("b " + UserData.Code1Data.count_b + " exp " + UserData.Code2Data.exp + " placed " + placed + " plays " + UserData.Code28Data.Find(1).count);
        }
    }
}
