using System;
using System.Collections;
using System.Linq;
using Lum.Net;
using RivizAdudiv;

namespace DurozMiniGameShopStart
{
    // Boots against the run's server, brings down the mini game's info, reward and shop tables,
    // loads the leading character's packaged model as the game's screens do, and opens the mini
    // game's entry scene with a balance; then writes the shop's offers and the purchase.
    public class MiniGameShopStart : MonoBehaviour
    {
        const string Prefix = "MiniGameShopStart: ";
        const int LeadingCharacter = 0x600000;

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
            yield return StartCoroutine(boot.Tables(typeof(MasterTable295), typeof(MasterTable293), typeof(MasterTable307)));
            Say("tables " + boot.TableSetResult + ", " + boot.TablesFound + " of 3");

            // The character's model through the packaged set, bound as the mini game binds it.
            GameObject holder = new GameObject("CharacterCheck");
            DontDestroyOnLoad(holder);
            CharaAnimeManager anime = holder.AddComponent<CharaAnimeManager>();
            bool loaded = false;
            anime.LoadModel(LeadingCharacter, 0, () => loaded = true);
            for (int frame = 0; frame < 300 && !loaded; frame++)
                yield return null;
            BoxCollider box = anime.Model != null ? anime.Model.GetComponent<BoxCollider>() : null;
            Say("character " + (loaded ? "loaded" : "not loaded") + ", clips " + (anime.Clips != null ? anime.Clips.Count(c => c.name.StartsWith("clip")) : 0) +
                ", box " + (box != null ? box.size.x + "x" + box.size.y : "none") + ", animation " + (anime.Model != null && anime.Model.GetComponent<Animation>() != null) +
                ", playing " + (anime.CurrentAnimation != null ? anime.CurrentAnimation.name : "none"));
            Destroy(holder);

            MiniGameData.GameId = 1;
            MiniGameData.FirstVisit = false;
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 100, count_c = 0 };
            DurozBoot.BootSteps.AddSounds(gameObject);
            Application.LoadLevel(GameNames.Scenes.MiniGameTop);
            while (Application.loadedLevelName != GameNames.Scenes.MiniGameTop)
                yield return null;
            MiniGameItemShopPanel shop = null;
            while (shop == null)
            {
                shop = (MiniGameItemShopPanel)FindObjectOfType(typeof(MiniGameItemShopPanel));
                yield return null;
            }
            yield return null;
            yield return null;
            Say("offers " + string.Join(",", shop.GetComponentsInChildren<MiniGameShopItem>().Select(c => c.shopRow != null ? c.shopRow.sub_id.ToString("X") : "none").ToArray()));
            int b = (int)UserData.Code1Data.count_b;
            while (UserData.Code1Data.count_b == b)
                yield return null;
            Say("bought: b " + UserData.Code1Data.count_b + ", refresh stock " + MiniGameItems.Count(MiniGameDataStatics.ItemRefresh));
        }
    }
}
