using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

namespace DurozMiniGamePlayed
{
    // Boots against the run's server, brings down the mini game's tables and opens its entry
    // scene for a first visit; then writes what each screen of the play shows as the run passes
    // through it: the game's stage and time, the result's rank, score and rows, the entry scene
    // on the way back.
    public class MiniGamePlayedStart : MonoBehaviour
    {
        const string Prefix = "MiniGamePlayed: ";

        string lastScene = "";
        bool resultTold;
        int topVisits;

        static void Say(string text)
        {
            Console.WriteLine(Prefix + text);
        }

        static string Number(long value)
        {
            return value.ToString(CultureInfo.InvariantCulture);
        }

        IEnumerator Start()
        {
            DontDestroyOnLoad(gameObject);
            DurozBoot.BootSteps boot = new DurozBoot.BootSteps(Prefix);
            yield return StartCoroutine(boot.All());
            if (boot.Failed)
                yield break;
            yield return StartCoroutine(boot.Tables(typeof(MasterTable295), typeof(MasterTable293), typeof(MasterTable297),
                                                    typeof(MasterTable303), typeof(MasterTable305), typeof(MasterTable307)));
            Say("tables " + boot.TableSetResult + ", " + boot.TablesFound + " of 6");
            MiniGameData.GameId = 1;
            MiniGameData.FirstVisit = false;
            UserData.Code1Data = new LumNetMsg73 { count_a = 1000, count_b = 100, count_c = 0 };
            DurozBoot.BootSteps.AddSounds(gameObject);
            Application.LoadLevel(GameNames.Scenes.MiniGameTop);
        }

        void Update()
        {
            string scene = Application.loadedLevelName;
            if (scene != lastScene)
            {
                lastScene = scene;
                Entered(scene);
            }
            if (scene == GameNames.Scenes.MiniGameResult && !resultTold && MiniGameData.ResultApplied)
            {
                MiniGameRewardRow[] rows = (MiniGameRewardRow[])FindObjectsOfType(typeof(MiniGameRewardRow));
                if (rows.Length == 0)
                    return;
                resultTold = true;
                LumNetMsg57 result = MiniGameData.LastResult;
                Say("result: score " + Number(MiniGameData.Score) + ", rank " + Number(MiniGameData.CurrentRank() != null ? MiniGameData.CurrentRank().Rank() : 0) +
                    ", rows " + rows.Length + ", objects received " + (result != null ? Number(result.rank_value_3) : "none"));
            }
        }

        // A frame after the scene's start, which hides the played-only objects on a first visit.
        IEnumerator TellTop()
        {
            topVisits++;
            int visit = topVisits;
            yield return null;
            yield return null;
            GameObject played = GameObject.Find(GameNames.Objects.MiniGameTopPlayed1);
            Say("entry scene, visit " + visit + ": played-only objects " + (played != null && played.activeInHierarchy ? "shown" : "hidden"));
        }

        void Entered(string scene)
        {
            if (scene == GameNames.Scenes.MiniGameTop)
                StartCoroutine(TellTop());
            else if (scene == GameNames.Scenes.MiniGamePlay)
            {
                Say("game: stage " + MiniGameData.Stage + ", refresh stock " + MiniGameItems.Count(MiniGameDataStatics.ItemRefresh) +
                    ", b " + Number(UserData.Code1Data.count_b) + ", a " + Number(UserData.Code1Data.count_a));
            }
            else if (scene == GameNames.Scenes.MiniGameResult)
                Say("result scene");
        }
    }
}
