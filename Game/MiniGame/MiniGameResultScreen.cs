using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The screen after a play: rank letter, score, new-record marker; it reports the items used
// (137) and the score (134), applies the play's reward (class 43) once, lists it, and moves on
// to the level-up scene when the reward raised the level. Showing the same result again
// reports and applies nothing.
public class MiniGameResultScreen : MonoBehaviour
{
    public const string TitleKey = "MiniGameResultTitle";
    public const string RewardLimitKey = "MiniGameRewardLimit";
    public const string RewardLineKey = "MiniGameRewardLine";
    public const string ItemIconAsset = "MiniGameItemIcons";
    const ServerResultCode PurchaseLimitCode = (ServerResultCode)180;
    const int QueueFlag = 1000;

    public SysFontLabel rankLabel;
    public SysFontLabel scoreLabel;
    public SysFontLabel titleLabel;
    public SysFontLabel rewardLabel;
    public UIGridLayout rowGrid;
    public GameObject newRecordMarker;
    public UIAtlasWidget rankBadge;
    public GameObject rowPrefab;
    public AudioClip jingleClip;
    public tm_minigame_rank_info_list currentRank;
    public MasterTable296 infoRow;
    UISpriteAtlas atlas;
    public bool levelUpPending;

    static Action s_FadedOut;

    public UISpriteAtlas iconAtlas { get { return atlas; } set { atlas = value; } }

    void OnEnable()
    {
        atlas = null;
        levelUpPending = false;
        UserData.LevelUp += OnLevelUp;
    }

    void OnDisable()
    {
        atlas = null;
        UserData.LevelUp -= OnLevelUp;
    }

    void Start()
    {
        Show();
    }

    void OnLevelUp()
    {
        levelUpPending = true;
    }

    void OnIconAssetLoaded(RivizAdudiv.Object asset, bool failed)
    {
        GameObject prefab = asset as GameObject;
        if (failed || prefab == null || this == null)
            return;
        GameObject copy = (GameObject)Instantiate(prefab);
        copy.transform.parent = transform;
        atlas = copy.GetComponent<UISpriteAtlas>();
    }

    static void SetLabel(SysFontLabel label, string text)
    {
        if (label != null)
            label.SetText(text);
    }

    static int RankOf(tm_minigame_rank_info_list row) { return row != null ? row.Rank() : 0; }

    bool AtTopRank() { return currentRank != null && infoRow != null && currentRank.Rank() == infoRow.TopRank(); }

    void Show()
    {
        UICamera.inputEnabled = false;
        SetLabel(rankLabel, "");
        SetLabel(titleLabel, TextFormat.Text(TitleKey));
        SetLabel(rewardLabel, "");
        currentRank = MiniGameData.CurrentRank();
        MasterTableLoader master = AppRoot.Instance.MasterData;
        MasterTable295 infos = master != null ? master.Get<MasterTable295>() : null;
        if (currentRank != null && infos != null)
        {
            infoRow = infos.FindById(MiniGameData.GameId);
            if (infoRow != null)
            {
                SetLabel(rankLabel, ((char)(65 + infoRow.TopRank() - currentRank.Rank())).ToString());
                if (rankBadge != null)
                {
                    rankBadge.SetSpriteName(AtTopRank() ? MiniGameHud.TopBadgeSprite : MiniGameHud.BadgeSprite);
                    rankBadge.SnapToPixels();
                }
            }
        }
        SetLabel(scoreLabel, MiniGameData.Score.ToString(CultureInfo.InvariantCulture));
        LumNetMsg61 entry = UserData.FindEntry(MiniGameData.GameId);
        if (newRecordMarker != null)
            newRecordMarker.SetActive(entry == null || entry.daily_value_1 < MiniGameData.Score);
        BundleSetLoader loader = AppRoot.Instance.IconLoader;
        if (loader != null)
            loader.LoadAsset(ItemIconAsset + GameConfig.AssetSuffix, OnIconAssetLoaded);
        StartCoroutine(ResultSequence());
    }

    public void AddRewardRow(int kind, LumNetMsg57 result)
    {
        if (rowPrefab == null || rowGrid == null)
            return;
        GameObject made = (GameObject)Instantiate(rowPrefab);
        made.transform.parent = rowGrid.transform;
        made.transform.localPosition = Vector3.zero;
        MiniGameRewardRow row = made.GetComponent<MiniGameRewardRow>();
        if (row != null)
            row.Set(kind, result, this);
    }

    public void ReportItemUses(int itemId)
    {
        int uses = MiniGameItems.Uses(itemId);
        if (uses <= 0)
            return;
        MiniGameItems.ClearUses(itemId);
        MiniGameClaimRequest request = (MiniGameClaimRequest)LumNetRequestTable.Create((int)LumNetCommand.MiniGameClaim);
        request.object_id = (uint)itemId;
        request.carry_value = (uint)uses;
        Send(request);
    }

    static void Send(LumNetRequest request)
    {
        request.result_texts[PurchaseLimitCode] = TextFormat.Text(MiniGameShopItem.PurchaseLimitKey);
        request.Send(null, QueueFlag);
    }

    Animation ScreenAnimation() { return GetComponent<Animation>(); }

    IEnumerator ResultSequence()
    {
        Animation clip = ScreenAnimation();
        if (clip != null)
        {
            if (MiniGameData.ResultApplied)
            {
                foreach (AnimationState state in clip)
                    state.time = state.length;
                clip.Play();
            }
            else
            {
                foreach (AnimationState state in clip)
                {
                    state.speed = -1f;
                    state.time = 0f;
                }
                clip.Play();
                while (clip.isPlaying)
                    yield return null;
                foreach (AnimationState state in clip)
                {
                    state.speed = 1f;
                    state.time = 0f;
                }
            }
        }
        ScreenFader.Instance.FadeIn(0.5f, null);
        bool applied = false;
        LoadingOverlay.Show();
        ReportItemUses(MiniGameDataStatics.ItemColourClear);
        ReportItemUses(MiniGameDataStatics.ItemRefresh);
        ReportItemUses(MiniGameDataStatics.ItemTimePlus);
        if (!MiniGameData.ResultApplied)
        {
            // Without a rank or info row: no bonus, rank 0.
            int bonus = 0;
            MasterTable298 game = MiniGameData.GameRow;
            if (AtTopRank() && game != null)
                bonus = MiniGameData.BonusCount * game.BoosterCapPerBonus();
            MiniGameScoreRequest score = (MiniGameScoreRequest)LumNetRequestTable.Create((int)LumNetCommand.MiniGameScore);
            score.minigame_id = (uint)MiniGameData.GameId;
            score.entry_count = (uint)RankOf(currentRank);
            score.level_index = MiniGameData.Score;
            score.bonus_value = (uint)bonus;
            Send(score);
            while (score.busy)
                yield return null;
            if (score.failed)
            {
                // A refusal that only shows a message leaves the player here: the close must work.
                LoadingOverlay.Hide();
                UICamera.inputEnabled = true;
                yield break;
            }
            IMsgPack record;
            if (score.response != null && score.response.objects != null
                && score.response.objects.TryGetValue(ServerClassCode.MiniGameRanking, out record))
                MiniGameData.LastResult = record as LumNetMsg57;
            LumNetMsg57 reward = MiniGameData.LastResult;
            if (reward != null && reward.rank_value_3 > 0)
            {
                DataLoad33Request load = (DataLoad33Request)LumNetRequestTable.Create((int)LumNetCommand.DataLoad33);
                load.mode_flag = 1;
                load.Send(null, QueueFlag);
                while (load.busy)
                    yield return null;
                if (load.failed)
                    LoadingOverlay.Hide();
                UserData.GetObject4();
                MapObjectPutList.LoadFromCode4();
            }
            applied = true;
            MiniGameData.ResultApplied = true;
        }
        LumNetMsg57 result = MiniGameData.LastResult;
        if (result != null)
        {
            if (infoRow != null && result.rank_value_2 == (uint)infoRow.RewardLimit())
                SetLabel(rewardLabel, TextFormat.Text(RewardLimitKey));
            else
                SetLabel(rewardLabel, TextFormat.Of(RewardLineKey, result.rank_value_2, MiniGameData.RewardText(infoRow)));
            for (int kind = 1; kind <= 5; kind++)
            {
                uint amount = MiniGameRewardRow.Amount(kind, result);
                if (amount == 0)
                    continue;
                if (applied)
                    MiniGameRewardRow.Apply(kind, amount);
                AddRewardRow(kind, result);
            }
            int item = unchecked((int)result.rank_value_8);
            if (item > 0 && result.rank_value_9 > 0)
            {
                if (applied)
                {
                    if (MiniGameItems.IsStockItem(item))
                        MiniGameItems.Add(item, result.rank_value_9);
                    MiniGameData.PresentsFetched = false;
                }
                AddRewardRow(6, result);
            }
        }
        if (rowGrid != null)
            rowGrid.arrangeNow = true;
        LoadingOverlay.Hide();
        if (applied)
        {
            if (clip != null)
                clip.Play();
            if (jingleClip != null)
                StartCoroutine(PlayJingle(UISound.Play(jingleClip, 1f, 1f)));
        }
        UICamera.inputEnabled = true;
        if (levelUpPending)
        {
            while (clip != null && clip.isPlaying)
                yield return null;
            TimeReportRequest report = (TimeReportRequest)LumNetRequestTable.Create((int)LumNetCommand.TimeReport);
            report.time = unchecked((uint)TimeUtil.GetServerNow());
            report.Send(null, QueueFlag);
            yield return new WaitForSeconds(1f);
            SceneNavigator.Instance.PushScene(GameNames.Scenes.LevelUp, null);
        }
    }

    public IEnumerator PlayJingle(AudioSource source)
    {
        while (source != null && source.isPlaying)
            yield return null;
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.PlayLoop(0);
    }

    public void OnCloseButton()
    {
        if (levelUpPending)
            return;
        MiniGameData.LastResult = null;
        MiniGameData.ResultApplied = false;
        UICamera.inputEnabled = false;
        if (s_FadedOut == null)
            s_FadedOut = () => SceneNavigator.Instance.Back(null);
        ScreenFader.Instance.FadeOut(0.5f, s_FadedOut);
    }
}
