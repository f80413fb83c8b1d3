using System.Globalization;
using RivizAdudiv;

// The strip with the player's name, level, progress to the next level and the two currencies,
// redrawn from the cached records' change events. A disabled bar ignores the events.
public class PlayerStatusBar : MonoBehaviour
{
    public const string MaxLevelText = "MAX";
    public const string PercentSuffix = "%";

    public SysFontLabel levelLabel;
    public UIPositionControl expBar;
    public SysFontLabel nameLabel;
    public SysFontLabel expLabel;
    public SysFontLabel countALabel;
    public SysFontLabel countBLabel;

    void Start()
    {
        UserData.ExpChanged += RefreshExp;
        UserData.CountAChanged += RefreshCountA;
        UserData.CountBChanged += RefreshCountB;
        UserData.LevelUp += RefreshLevel;
        if (nameLabel != null)
        {
            nameLabel.SetText(UserData.Code1Data != null ? UserData.Code1Data.status_text ?? "" : "");
            nameLabel.SetFontNameAlt("");
        }
        RefreshLevel();
        RefreshExp();
        RefreshCountA();
        RefreshCountB();
    }

    void OnDestroy()
    {
        UserData.ExpChanged -= RefreshExp;
        UserData.CountAChanged -= RefreshCountA;
        UserData.CountBChanged -= RefreshCountB;
        UserData.LevelUp -= RefreshLevel;
    }

    public void RefreshLevel()
    {
        LumNetMsg91 level = UserData.Code2Data;
        if (!enabled || level == null || levelLabel == null)
            return;
        levelLabel.SetText(level.level.ToString(CultureInfo.InvariantCulture));
    }

    public void RefreshCountA()
    {
        LumNetMsg73 status = UserData.Code1Data;
        if (!enabled || status == null || countALabel == null)
            return;
        countALabel.SetText(status.count_a.ToString(CultureInfo.InvariantCulture));
    }

    public void RefreshCountB()
    {
        LumNetMsg73 status = UserData.Code1Data;
        if (!enabled || status == null || countBLabel == null)
            return;
        countBLabel.SetText(status.count_b.ToString(CultureInfo.InvariantCulture));
    }

    public void RefreshExp()
    {
        LumNetMsg91 level = UserData.Code2Data;
        if (!enabled || level == null)
            return;
        float bar;
        string text = ExpText(level.exp, level.level_exp, level.next_level_exp, out bar);
        if (expBar != null)
            expBar.SetValue(bar);
        if (expLabel != null)
            expLabel.SetText(text);
    }

    // The bar's value and its label for a level's span: the maximum-level text at the cap, and
    // never 100 below it.
    public static string ExpText(uint exp, uint levelExp, uint nextLevelExp, out float bar)
    {
        float p = ExpRatio(exp, levelExp, nextLevelExp, 1.0f);
        if (p < 0.0f)
        {
            bar = 0.0f;
            return MaxLevelText;
        }
        bar = p;
        int percent = (int)Mathf.Clamp(p * 100.0f, 0.0f, 99.0f);
        return percent.ToString(CultureInfo.InvariantCulture) + PercentSuffix;
    }

    // How far exp is from the level's start to the next level's, within 0..max; -1 when the
    // level has no span (the highest level). Totals are unsigned; the span is taken in 64 bits.
    public static float ExpRatio(uint exp, uint levelExp, uint nextLevelExp, float max)
    {
        long span = (long)nextLevelExp - levelExp;
        if (span <= 0)
            return -1.0f;
        return Mathf.Clamp((float)unchecked(exp - levelExp) / span, 0.0f, max);
    }
}
