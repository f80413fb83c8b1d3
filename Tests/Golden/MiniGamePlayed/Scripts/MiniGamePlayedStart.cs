using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;

namespace DurozMiniGamePlayed
{
    // The grid's town run with the mini game's tables and the mini-game object, the player having
    // seen the mini game's story; then writes what each screen of the play shows as the run
    // passes through it: the game's stage and stock, the HUD's rank letter as it changes, the
    // result's rank, letter, score and rows, the top scene on each visit. While the game runs, a
    // root object "BoardScored" stands for a board that has scored and settled, what the run
    // waits for before it uses the refresh item.
    public class MiniGamePlayedStart : DurozTownGrid.TownGridBoot
    {
        const string ScoredMark = "BoardScored";

        string lastScene = "";
        bool resultTold;
        int topVisits;
        GameObject scored;
        string shownState = "";
        string shownLetter = "";

        protected override string Prefix { get { return "MiniGamePlayed: "; } }

        // The mini-game object's kind, and the mini game's tables.
        protected override System.Type[] MoreTables
        {
            get
            {
                return new[] { typeof(MasterTable319), typeof(MasterTable295), typeof(MasterTable293), typeof(MasterTable297),
                               typeof(MasterTable303), typeof(MasterTable305), typeof(MasterTable307) };
            }
        }

        void Awake()
        {
            DurozBoot.BootSteps.AddSounds(gameObject);
        }

        // The player's save data as the title leaves it for one who saw the mini game's story;
        // the how-to-play pages are still unseen.
        protected override void OnTownScene(GameObject root)
        {
            SaveDataStore.Data.Flags.Set(MapObject.MiniGameScenario);
        }

        protected override void OnTownBuilt()
        {
            MapObject game = null;
            foreach (MapObject o in MapManager.Objects)
                if (o.KindId == MapObject.DailyKindId)
                    game = o;
            Say("mini-game object " + (game != null ? Describe(game) + " in state " + Number(game.State) : "missing"));
        }

        void Update()
        {
            string scene = Application.loadedLevelName;
            if (scene != lastScene)
            {
                lastScene = scene;
                Entered(scene);
            }
            if (scene == GameNames.Scenes.MiniGamePlay)
            {
                TellState();
                MarkScored();
                TellLetter();
            }
            if (scene == GameNames.Scenes.MiniGameResult && !resultTold && MiniGameData.ResultApplied)
            {
                MiniGameRewardRow[] rows = (MiniGameRewardRow[])FindObjectsOfType(typeof(MiniGameRewardRow));
                if (rows.Length == 0)
                    return;
                resultTold = true;
                LumNetMsg57 result = MiniGameData.LastResult;
                MiniGameResultScreen screen = (MiniGameResultScreen)FindObjectOfType(typeof(MiniGameResultScreen));
                Say("result: score " + Number(MiniGameData.Score) + ", rank " + Number(MiniGameData.CurrentRank() != null ? MiniGameData.CurrentRank().Rank() : 0) +
                    ", letter " + (screen != null && screen.rankLabel != null ? screen.rankLabel.GetText() : "none") +
                    ", rows " + rows.Length + ", objects received " + (result != null ? Number(result.rank_value_3) : "none"));
            }
        }

        // The controller's state as it changes, with the refresh item's uses of the play so far.
        void TellState()
        {
            MiniGameController controller = MiniGameController.Instance;
            if (controller == null)
                return;
            string now = controller.State + ", refresh uses " + Number(MiniGameData.RefreshUses);
            if (now == shownState)
                return;
            shownState = now;
            Say("game state " + now);
        }

        // The sprite the HUD's rank letter draws (an unknown name draws the atlas's first one).
        void TellLetter()
        {
            GameObject letter = GameObject.Find(GameNames.Objects.MiniGameLetter);
            UIAtlasWidget widget = letter != null ? letter.GetComponent<UIAtlasWidget>() : null;
            SpriteEntry entry = widget != null ? widget.GetSpriteEntry() : null;
            string drawn = entry != null ? entry.name : "nothing";
            if (drawn == shownLetter)
                return;
            shownLetter = drawn;
            Say("rank letter " + drawn);
        }

        // Once: the first frame the play has a score and its board rests.
        void MarkScored()
        {
            MiniGameController controller = MiniGameController.Instance;
            if (scored != null || controller == null || controller.board == null)
                return;
            if (MiniGameData.Score > 0 && controller.State == MiniGameState.Play && controller.board.AllSettled())
            {
                scored = new GameObject(ScoredMark);
                Say("board scored " + Number(MiniGameData.Score) + " and settled, refresh stock " + Number(MiniGameData.RefreshStock));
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
            Say("top scene, visit " + visit + ", game " + Number(MiniGameData.GameId) + ": played-only objects " +
                (played != null && played.activeInHierarchy ? "shown" : "hidden"));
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
            else if (scene == GameNames.Scenes.Town && topVisits > 0)
                Say("back in the town");
        }
    }
}
