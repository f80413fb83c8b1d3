using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;

namespace DurozShopStart
{
    // Boots against the run's server, brings the exchange table down and opens the shop scene
    // at the exchange category, with a sound player kept across the scene change.
    public class ShopStart : MonoBehaviour
    {
        const string Prefix = "ShopStart: ";

        sealed class ExchangeTable : MasterTableLoaderBase
        {
            readonly MasterTableEntry[] tables = { new MasterTableEntry(typeof(MasterTable266)) };

            public override MasterTableEntry[] GetTables()
            {
                return tables;
            }
        }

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
            ExchangeTable table = new ExchangeTable();
            AbstractDownloader.ResultCode result = AbstractDownloader.ResultCode.Success;
            table.Start(AppRoot.Instance.Settings, code => result = code);
            while (table.Busy)
                yield return null;
            MasterTable266 rows = table.Get<MasterTable266>();
            Say("exchange table " + (int)result + ", " + (rows != null && rows.rows != null ? rows.rows.Length + " rows" : "none"));
            if (rows == null)
                yield break;
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new MasterTableLoader();
            foreach (MasterTableEntry entry in AppRoot.Instance.MasterData.GetTables())
                if (entry.name == "MasterTable266")
                    entry.table = rows;
            SoundPlayer sounds = gameObject.AddComponent<SoundPlayer>();
            sounds.SeClips = new AudioClip[10];
            SoundPlayer.Instance = sounds;
            ShopController.CurrentCategory = ShopController.CategoryExchange;
            Application.LoadLevel(GameNames.Scenes.Shop);
        }
    }
}
