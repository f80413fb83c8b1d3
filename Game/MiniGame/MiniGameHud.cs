using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The game scene's heads-up display: the counted score, the rank and its gauge, the time bar and
// the clock, the stage, the stocks and one goal counter per colour in play. It follows the
// shared model's events and forwards its buttons to the controller.
public class MiniGameHud : MonoBehaviour
{
    public const string StageKey = "MiniGameStage";
    public const string BadgeSprite = "rank_badge";
    public const string TopBadgeSprite = "rank_badge_top";
    public const string TopLetterSprite = "rank_letter_top";
    public const string LetterSpritePrefix = "rank_";

    public UITextControl scoreLabel;
    public SysFontLabel stageLabel;
    public UITextControl hintLabel;
    public UITextControl colourClearLabel;
    public UITextControl refreshLabel;
    public UITextControl timePlusLabel;
    public Transform timeBar;
    public Transform timeBarEnd;
    public Transform rankGauge;
    public Transform clockHand;
    public MiniGameHudPart[] goalCounters = new MiniGameHudPart[0];
    public UIWidget timeBarWidget;
    public UIAtlasWidget rankBadge;
    public UIAtlasWidget rankLetter;
    public Color goalReachedColour = Color.yellow;
    public Color timeWarnColour = Color.red;
    public float timeWarnThreshold = 0.25f;
    float timeBarEndX;
    float timeBarSpan;
    uint targetScore;
    uint shownScore;
    Color timeBarColour = Color.white;

    public uint ShownScore { get { return shownScore; } }

    void OnEnable()
    {
        MiniGameData.ScoreChanged += OnScoreChanged;
        MiniGameData.TimeLeftChanged += OnTimeLeftChanged;
        MiniGameData.HintsChanged += OnHintsChanged;
        MiniGameData.ColourClearStockChanged += OnColourClearStockChanged;
        MiniGameData.RefreshStockChanged += OnRefreshStockChanged;
        MiniGameData.TimePlusStockChanged += OnTimePlusStockChanged;
        if (timeBarEnd != null)
        {
            timeBarEndX = timeBarEnd.localPosition.x;
            if (timeBar != null)
                timeBarSpan = timeBarEnd.InverseTransformPoint(timeBar.position).x;
        }
        // A bar drawn by a sprite of its own under it: that sprite is the widget to tint.
        if (timeBarWidget == null && timeBar != null)
            timeBarWidget = timeBar.GetComponentInChildren<UIWidget>();
        if (timeBarWidget != null)
            timeBarColour = timeBarWidget.GetColor();
    }

    void OnDisable()
    {
        MiniGameData.ScoreChanged -= OnScoreChanged;
        MiniGameData.TimeLeftChanged -= OnTimeLeftChanged;
        MiniGameData.HintsChanged -= OnHintsChanged;
        MiniGameData.ColourClearStockChanged -= OnColourClearStockChanged;
        MiniGameData.RefreshStockChanged -= OnRefreshStockChanged;
        MiniGameData.TimePlusStockChanged -= OnTimePlusStockChanged;
    }

    void Update()
    {
        if (shownScore != targetScore)
        {
            uint gap = unchecked(targetScore - shownScore);
            uint step = (uint)((double)(float)gap * (double)0.4f);
            uint next = unchecked(shownScore + step);
            if (next == shownScore)
                next = targetScore;
            SetScoreDisplay(next);
        }
        MiniGameController controller = MiniGameController.Instance;
        if (clockHand != null && timeBar != null && controller != null && controller.State == MiniGameState.Play && !controller.paused)
        {
            float speed = (1f + (1f - timeBar.localScale.x) * 15f) * Time.deltaTime * 6f;
            Vector3 angles = clockHand.localEulerAngles;
            clockHand.localEulerAngles = new Vector3(angles.x, angles.y, angles.z - speed);
        }
    }

    public void Refresh()
    {
        MasterTable304 stageRow = MiniGameData.StageRow;
        int colours = stageRow != null ? stageRow.ColoursInPlay() : 0;
        int quota = stageRow != null ? stageRow.ClearQuota() : 0;
        for (int i = 0; i < goalCounters.Length; i++)
        {
            MiniGameHudPart part = goalCounters[i];
            if (part == null)
                continue;
            part.gameObject.SetActive(i < colours);
            part.Setup(quota, goalReachedColour);
        }
        targetScore = MiniGameData.Score;
        SetScoreDisplay(MiniGameData.Score);
        OnHintsChanged(MiniGameData.Hints);
        OnColourClearStockChanged(MiniGameData.ColourClearStock);
        OnRefreshStockChanged(MiniGameData.RefreshStock);
        OnTimePlusStockChanged(MiniGameData.TimePlusStock);
        RefreshGoalCounters();
        if (stageLabel != null)
            stageLabel.SetText(string.Format(CultureInfo.InvariantCulture, TextTable.Instance.Get(StageKey), MiniGameData.Stage));
    }

    public void RefreshGoalCounters()
    {
        for (int i = 0; i < goalCounters.Length; i++)
        {
            MiniGameHudPart part = goalCounters[i];
            if (part != null && part.gameObject.activeSelf)
                part.SetCount((int)MiniGameData.GetClearCount(i));
        }
    }

    // The row after the highest one the value reached (that row itself when it is the last);
    // the first row when none is reached.
    static tm_minigame_rank_info_list RankAbove(uint value)
    {
        tm_minigame_rank_info_list[] rows = MiniGameData.RankRows;
        if (rows.Length == 0)
            return null;
        for (int i = rows.Length - 1; i >= 0; i--)
        {
            if ((long)rows[i].MinScore() <= (long)value)
                return i + 1 < rows.Length ? rows[i + 1] : rows[i];
        }
        return rows[0];
    }

    // Without rank rows or an info row: no letter and an empty gauge.
    void SetScoreDisplay(uint value)
    {
        tm_minigame_rank_info_list next = RankAbove(value);
        tm_minigame_rank_info_list cur = MiniGameData.RankFor(value);
        MasterTable296 info = MiniGameData.InfoRow;
        long span = 0;
        bool top = info != null && cur != null && info.TopRank() == cur.Rank();
        if (next != null && cur != null)
        {
            span = (long)next.MinScore() - (long)cur.MinScore();
            if (info != null)
            {
                if (top)
                    ShowRank(TopBadgeSprite, TopLetterSprite);
                else
                    ShowRank(BadgeSprite, LetterSpritePrefix + (char)('A' + (info.TopRank() - cur.Rank())));
            }
        }
        if (info == null || cur == null)
            ShowRank(BadgeSprite, "");
        shownScore = value;
        if (scoreLabel != null)
            scoreLabel.SetText(value.ToString(CultureInfo.InvariantCulture));
        float gauge = 0f;
        if (top)
            gauge = 1f;
        else if (span != 0 && cur != null && info != null)
            gauge = (float)((long)value - (long)cur.MinScore()) / (float)span;
        if (gauge > 1f)
            gauge = 1f;
        if (rankGauge != null)
        {
            Vector3 scale = rankGauge.localScale;
            rankGauge.localScale = new Vector3(gauge, scale.y, scale.z);
        }
    }

    void ShowRank(string badge, string letter)
    {
        if (rankBadge != null)
            rankBadge.SetSpriteName(badge);
        if (rankLetter != null)
            rankLetter.SetSpriteName(letter);
    }

    // Buttons, by message name.
    public void OnPauseButton() { if (MiniGameController.Instance != null) MiniGameController.Instance.OpenPauseMenu(); }
    public void OnHintButton() { if (MiniGameController.Instance != null) MiniGameController.Instance.UseHint(); }
    public void OnColourClearButton() { if (MiniGameController.Instance != null) MiniGameController.Instance.UseColourClear(); }
    public void OnRefreshButton() { if (MiniGameController.Instance != null) MiniGameController.Instance.UseRefresh(); }
    public void OnTimePlusButton() { if (MiniGameController.Instance != null) MiniGameController.Instance.UseTimePlus(); }

    // Model events.

    public void OnScoreChanged(int value)
    {
        targetScore = (uint)value;
    }

    public void OnTimeLeftChanged(float t)
    {
        MasterTable298 gameRow = MiniGameData.GameRow;
        float limit = gameRow != null ? gameRow.TimeLimit() : 0f;
        float f = limit > 0f ? Mathf.Clamp01(t / limit) : 0f;
        if (timeBar != null)
        {
            Vector3 scale = timeBar.localScale;
            timeBar.localScale = new Vector3(f, scale.y, scale.z);
        }
        if (timeBarEnd != null)
        {
            Vector3 at = timeBarEnd.localPosition;
            timeBarEnd.localPosition = new Vector3(timeBarEndX + timeBarSpan * (1f - f), at.y, at.z);
        }
        if (timeBarWidget == null)
            return;
        if (f >= timeWarnThreshold)
            timeBarWidget.SetColor(timeBarColour);
        else
            timeBarWidget.SetColor(Color.Lerp(timeBarColour, timeWarnColour, (timeWarnThreshold - f) / timeWarnThreshold));
    }

    public void OnHintsChanged(int value) { SetCount(hintLabel, value); }
    public void OnColourClearStockChanged(int value) { SetCount(colourClearLabel, value); }
    public void OnRefreshStockChanged(int value) { SetCount(refreshLabel, value); }
    public void OnTimePlusStockChanged(int value) { SetCount(timePlusLabel, value); }

    static void SetCount(UITextControl label, int value)
    {
        if (label != null)
            label.SetText(value.ToString(CultureInfo.InvariantCulture));
    }
}
