using System;
using System.Collections;
using Lum.Net;
using RivizAdudiv;
using Object = RivizAdudiv.Object;
using Random = RivizAdudiv.Random;

// The state's name is the name of its routine.
public enum MiniGameState
{
    None = 0,
    Ready = 1,
    Play = 2,
    Refresh = 3,
    Reshuffle = 4,
    StageClear = 5,
    TimeUp = 6,
}

// One play of the mini game: a state machine of routines started by the state's name that
// drives the board, drains the clock, applies the items, pauses, offers the continue at time up
// and leaves for the result.
public class MiniGameController : MonoBehaviour
{
    public const string ReadyKey = "MiniGameReady";
    public const string ReshuffleKey = "MiniGameReshuffle";
    public const string TimeUpKey = "MiniGameTimeUp";
    public const string TopRankKey = "MiniGameTopRank";
    public static readonly string[] GameOverKeys = { "MiniGameGameOver0", "MiniGameGameOver1", "MiniGameGameOver2", "MiniGameGameOver3" };
    public const string MissingRefMessage = "MiniGameController: no ";
    public const string MissingPrefabMessage = "MiniGameController: no prefab for ";
    // The save data's per-id flag that the how-to-play pages were seen: the hint item's id,
    // which no scenario uses.
    public static readonly int HowToPlaySeenFlag = MiniGameDataStatics.ItemHint;
    const int MatchSound = 3;
    const int StageClearSound = 8;
    const int MusicChannel = 1;
    const int TopRankFrom = 7;
    const float TimePlusSeconds = 30f;
    static readonly Vector3 DialogPosition = new Vector3(0f, 0f, -100f);
    static readonly Vector3 ShopPosition = new Vector3(0f, 0f, -200f);
    static readonly string[] StateRoutines = { "None", "Ready", "Play", "Refresh", "Reshuffle", "StageClear", "TimeUp" };

    public static MiniGameController Instance;

    public Component touchCamera;
    public Object pauseMenuPrefab;
    public Object itemShopPrefab;
    public Object continuePrefab;
    public Object topRankPrefab;
    public Object gameOverPrefab;
    public Object captionPrefab;
    public Object stageClearPrefab;
    public Object howToPlayPage1;
    public Object howToPlayPage2;
    public Object howToPlayPage3;
    public AudioClip startClip;
    public AudioClip timeUpClip;
    public AudioClip emptyOutClip;
    public AudioClip fillInClip;
    public AudioClip bgmClip;
    public MiniGameHud hud;
    public MiniGameBoard board;
    MiniGameState state;
    bool rebuildDone;
    bool refreshRequested;
    public bool matchHappened;
    // Every motion of the board stops while set.
    public bool paused;
    // Falls and slides stop while set; scaling goes on.
    public bool timeOver;

    public MiniGameState State
    {
        get { return state; }
        set
        {
            if (value == state)
                return;
            state = value;
            ChangeState();
        }
    }

    public bool Paused { get { return paused; } set { paused = value; } }
    public bool TimeOver { get { return timeOver; } set { timeOver = value; } }
    public bool RefreshRequested { get { return refreshRequested; } }

    void Awake()
    {
        Instance = this;
        UICamera.inputEnabled = false;
        if (hud == null)
            hud = GetComponentInChildren<MiniGameHud>();
        if (board == null)
            board = GetComponentInChildren<MiniGameBoard>();
    }

    void Start()
    {
        Init();
        ScreenFader.Instance.FadeIn(0.5f, null);
        if (SoundPlayer.Instance != null && bgmClip != null)
            SoundPlayer.Instance.PlayLoopClip(MusicChannel, bgmClip);
    }

    void OnDestroy()
    {
        if (Instance == this)
            Instance = null;
    }

    void Init()
    {
        if (!CheckRefs())
            return;
        paused = false;
        timeOver = false;
        MiniGameData.StartGame();
        MiniGameData.ApplyStage();
        hud.Refresh();
        board.Restart(false);
        State = MiniGameState.Ready;
    }

    // A state's routine stops with every other routine here; the one calling this runs on to its
    // next yield.
    void ChangeState()
    {
        StopAllCoroutines();
        StartCoroutine(StateRoutines[(int)state]);
    }

    public bool CheckRefs()
    {
        if (hud == null)
        {
            LogUtil.LogError(MissingRefMessage + "HUD");
            return false;
        }
        if (board == null)
        {
            LogUtil.LogError(MissingRefMessage + "board");
            return false;
        }
        return true;
    }

    public void Tick(float deltaTime)
    {
        if (paused || MiniGameData.CanAdvanceStage())
            return;
        MasterTable304 stageRow = MiniGameData.StageRow;
        int rate = stageRow != null ? stageRow.TimeDrainInPlay() : 0;
        MiniGameData.TimeLeft = (float)(MiniGameData.TimeLeft - deltaTime * (double)rate);
        if (MiniGameData.TimeLeft <= 0f)
            timeOver = true;
    }

    static void PlaySe(int number)
    {
        if (SoundPlayer.Instance != null)
            SoundPlayer.PlaySe(number);
    }

    static void PlayClip(AudioClip clip)
    {
        if (clip != null)
            UISound.Play(clip, 1f);
    }

    static string Text(string key)
    {
        return TextTable.Instance.Get(key);
    }

    // A dialog or banner under the controller; none, logged once per routine, when the prefab is
    // missing, which the waits below count as declined or tapped.
    GameObject Open(Object prefab, Vector3 at, string what)
    {
        if (prefab == null)
        {
            LogUtil.LogError(MissingPrefabMessage + what);
            return null;
        }
        GameObject made = (GameObject)Object.Instantiate(prefab);
        made.transform.parent = transform;
        made.transform.localPosition = at;
        return made;
    }

    IEnumerator WaitGone(GameObject opened)
    {
        while (opened != null)
            yield return null;
    }

    IEnumerator Caption(string key)
    {
        GameObject made = Open(captionPrefab, DialogPosition, "caption");
        if (made == null)
            yield break;
        MiniGameTimedCaption caption = made.GetComponent<MiniGameTimedCaption>();
        if (caption != null)
            caption.SetCaption(Text(key));
        yield return StartCoroutine(WaitGone(made));
    }

    IEnumerator None()
    {
        yield break;
    }

    IEnumerator Ready()
    {
        if (!CheckRefs())
            yield break;
        board.InputEnabled = false;
        UICamera.inputEnabled = false;
        yield return new WaitForSeconds(1.0f);
        board.StartFillIn();
        while (board.IsFillingIn)
            yield return null;
        if (ShowsHowToPlay())
        {
            UICamera.inputEnabled = true;
            foreach (Object page in new[] { howToPlayPage1, howToPlayPage2, howToPlayPage3 })
                yield return StartCoroutine(WaitGone(Open(page, DialogPosition, "how-to-play page")));
            SaveDataStore.Data.Flags.Set(HowToPlaySeenFlag);
            SaveDataStore.Save();
            UICamera.inputEnabled = false;
        }
        yield return StartCoroutine(Caption(ReadyKey));
        PlayClip(startClip);
        InputOn();
        State = MiniGameState.Play;
    }

    static bool ShowsHowToPlay()
    {
        if (SaveDataStore.Data.Flags.IsSet(HowToPlaySeenFlag))
            return false;
        LumNetMsg62 start = LumNetDataStore.Instance.GetObject(ServerClassCode.MiniGameResult) as LumNetMsg62;
        return start != null && start.result_value_2 != 0;
    }

    IEnumerator Play()
    {
        if (!CheckRefs())
            yield break;
        refreshRequested = false;
        matchHappened = false;
        while (true)
        {
            if (matchHappened)
            {
                matchHappened = false;
                PlaySe(MatchSound);
            }
            if (refreshRequested)
            {
                State = MiniGameState.Refresh;
                yield break;
            }
            Tick(Time.deltaTime);
            if (timeOver)
            {
                State = MiniGameState.TimeUp;
                yield break;
            }
            board.Tick(Time.deltaTime);
            if (MiniGameData.CanAdvanceStage())
            {
                board.InputEnabled = false;
                if (board.AllSettled())
                {
                    UICamera.inputEnabled = false;
                    State = MiniGameState.StageClear;
                    yield break;
                }
            }
            // The scan skips moving pieces: judged on a board in motion, a swap still under way
            // would count as no move and be thrown away by the reshuffle.
            else if (board.AllSettled() && board.NoMovesLeft())
            {
                State = MiniGameState.Reshuffle;
                yield break;
            }
            yield return null;
        }
    }

    IEnumerator Refresh()
    {
        if (!CheckRefs())
            yield break;
        yield return StartCoroutine(BeginRebuild(true, true));
        while (!rebuildDone)
            yield return null;
        InputOn();
        State = MiniGameState.Play;
        // Runs on after the state change: Play cleared the request already, as this does.
        refreshRequested = false;
    }

    IEnumerator Reshuffle()
    {
        if (!CheckRefs())
            yield break;
        yield return StartCoroutine(BeginRebuild(false, false));
        yield return StartCoroutine(Caption(ReshuffleKey));
        while (!rebuildDone)
            yield return null;
        InputOn();
        State = MiniGameState.Play;
    }

    // Input off, a moment's pause, and the rebuild starts beside the state's routine.
    IEnumerator BeginRebuild(bool withSounds, bool allowLines)
    {
        board.InputEnabled = false;
        UICamera.inputEnabled = false;
        yield return new WaitForSeconds(0.2f);
        rebuildDone = false;
        StartCoroutine(Rebuild(withSounds, allowLines));
    }

    void InputOn()
    {
        board.InputEnabled = true;
        UICamera.inputEnabled = true;
    }

    IEnumerator StageClear()
    {
        if (!CheckRefs())
            yield break;
        board.InputEnabled = false;
        MiniGameData.Stage = MiniGameData.Stage + 1;
        MiniGameData.ApplyStage();
        hud.Refresh();
        rebuildDone = false;
        StartCoroutine(Rebuild(false, false));
        PlaySe(StageClearSound);
        UICamera.inputEnabled = false;
        yield return StartCoroutine(WaitGone(Open(stageClearPrefab, DialogPosition, "stage-clear banner")));
        UICamera.inputEnabled = true;
        while (!rebuildDone)
            yield return null;
        InputOn();
        State = MiniGameState.Play;
    }

    IEnumerator Rebuild(bool withSounds, bool allowLines)
    {
        if (withSounds)
            PlayClip(emptyOutClip);
        board.StartEmptyOut();
        while (board.IsEmptyingOut)
            yield return null;
        board.Restart(allowLines);
        if (withSounds)
            PlayClip(fillInClip);
        board.StartFillIn();
        while (board.IsFillingIn)
            yield return null;
        board.CheckAllMatches();
        if (matchHappened)
        {
            matchHappened = false;
            PlaySe(MatchSound);
        }
        rebuildDone = true;
    }

    IEnumerator TimeUp()
    {
        if (!CheckRefs())
            yield break;
        UICamera.inputEnabled = false;
        PlayClip(timeUpClip);
        yield return StartCoroutine(Caption(TimeUpKey));
        tm_minigame_rank_info_list rank = MiniGameData.CurrentRank();
        if (rank != null && rank.Rank() >= TopRankFrom)
        {
            UICamera.inputEnabled = true;
            yield return StartCoroutine(Message(topRankPrefab, Text(TopRankKey), "top-rank message"));
        }
        else
        {
            board.ShowHint();
            yield return new WaitForSeconds(5.0f);
            UICamera.inputEnabled = true;
            bool continueChosen = false;
            GameObject offer = Open(continuePrefab, DialogPosition, "continue offer");
            MiniGameEntryPanel panel = offer != null ? offer.GetComponent<MiniGameEntryPanel>() : null;
            if (panel != null)
                panel.SetOnClosed(chosen => continueChosen = chosen);
            yield return StartCoroutine(WaitGone(offer));
            if (continueChosen)
            {
                UICamera.inputEnabled = false;
                timeOver = false;
                board.StartEmptyOut();
                while (board.IsEmptyingOut)
                    yield return null;
                board.Restart(false);
                MasterTable298 gameRow = MiniGameData.GameRow;
                if (gameRow != null)
                    MiniGameData.TimeLeft = gameRow.TimeLimit();
                MiniGameData.Hints = MiniGameDataStatics.HintMax;
                State = MiniGameState.Ready;
                yield break;
            }
            string text = Text(GameOverKeys[Random.Range(0, GameOverKeys.Length)]);
            yield return StartCoroutine(Message(gameOverPrefab, text, "game-over message"));
        }
        UICamera.inputEnabled = false;
        ScreenFader.Instance.FadeOut(0.5f, LeaveForResult);
    }

    // A message that stays open when tapped; waits for the tap.
    IEnumerator Message(Object prefab, string text, string what)
    {
        GameObject made = Open(prefab, DialogPosition, what);
        MiniGameButtonBase message = made != null ? made.GetComponent<MiniGameButtonBase>() : null;
        if (message == null)
            yield break;
        message.SetText(text);
        message.keepOpen = true;
        while (message != null && !message.handled)
            yield return null;
    }

    static void LeaveForResult()
    {
        SceneNavigator.Instance.BackTo(GameNames.Scenes.MiniGameResult, null);
    }

    // Items: nothing while paused, nothing when their conditions fail.

    public void UseHint()
    {
        if (paused || board == null || MiniGameData.Hints <= 0 || !board.AllSettled())
            return;
        board.ShowHint();
        MiniGameData.Hints = MiniGameData.Hints - 1;
    }

    public void UseColourClear()
    {
        if (paused || board == null || MiniGameData.ColourClearStock <= 0 || !board.AllSettled() || !board.ClearRandomColour())
            return;
        MiniGameData.ColourClearStock = MiniGameData.ColourClearStock - 1;
        MiniGameData.ColourClearUses = MiniGameData.ColourClearUses + 1;
    }

    public void UseRefresh()
    {
        if (paused || board == null || MiniGameData.RefreshStock <= 0 || refreshRequested || !board.AllSettled())
            return;
        refreshRequested = true;
        MiniGameData.Combo = 0;
        MiniGameData.RefreshStock = MiniGameData.RefreshStock - 1;
        MiniGameData.RefreshUses = MiniGameData.RefreshUses + 1;
    }

    public void UseTimePlus()
    {
        if (paused || MiniGameData.TimePlusStock < 1)
            return;
        MiniGameData.TimeLeft = MiniGameData.TimeLeft + TimePlusSeconds;
        MiniGameData.TimePlusStock = MiniGameData.TimePlusStock - 1;
        MiniGameData.TimePlusUses = MiniGameData.TimePlusUses + 1;
    }

    public void OpenPauseMenu()
    {
        if (paused || state != MiniGameState.Play)
            return;
        paused = true;
        UICamera.inputEnabled = false;
        GameObject menu = Open(pauseMenuPrefab, DialogPosition, "pause menu");
        MiniGameMenuButton button = menu != null ? menu.GetComponent<MiniGameMenuButton>() : null;
        if (button != null)
            button.SetOnClosed(Resume);
        else
            Resume();
    }

    public void Resume()
    {
        paused = false;
        UICamera.inputEnabled = true;
    }

    public MiniGameItemShopPanel OpenItemShop()
    {
        GameObject shop = Open(itemShopPrefab, ShopPosition, "item shop");
        MiniGameItemShopPanel panel = shop != null ? shop.GetComponent<MiniGameItemShopPanel>() : null;
        if (panel == null)
            return null;
        panel.SetItemIds(new[] { MiniGameDataStatics.ItemColourClear, MiniGameDataStatics.ItemRefresh, MiniGameDataStatics.ItemTimePlus, MiniGameDataStatics.ItemHint });
        return panel;
    }

    public void NotifyPiecesVanished()
    {
        if (hud != null)
            hud.RefreshGoalCounters();
    }
}
