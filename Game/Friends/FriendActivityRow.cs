using RivizAdudiv;

// One row of the friend activity list: a tap or an action of another player, how long ago, and
// the visit to that player's town.
public class FriendActivityRow : MonoBehaviour
{
    public const string SeparatorText = " ";
    public const string WhoKey = "friend_activity_who";
    public const string TapKey = "friend_activity_tap";
    public const string CountKey = "friend_activity_count";
    public const string ActionKey = "friend_activity_action";
    public const string MinutesKey = "friend_activity_minutes";
    public const string HoursKey = "friend_activity_hours";
    public const string DaysKey = "friend_activity_days";
    const float FadeSeconds = 0.5f;

    public SysFontLabel headlineLabel;
    public SysFontLabel kindLabel;
    public SysFontLabel countLabel;
    public GameObject newBadge;
    friend_tap_player_info tapEntry;
    friend_action_info actionEntry;

    public friend_tap_player_info TapEntry { get { return tapEntry; } set { tapEntry = value; } }
    public friend_action_info ActionEntry { get { return actionEntry; } set { actionEntry = value; } }

    void Start()
    {
        FillLabels();
        UpdateNewBadge();
    }

    static void Set(SysFontLabel label, string text)
    {
        if (label != null)
            label.SetText(text);
    }

    public void FillLabels()
    {
        Set(headlineLabel, "");
        Set(kindLabel, "");
        Set(countLabel, "");
        string name;
        int time;
        if (tapEntry != null)
        {
            name = tapEntry.player_text;
            time = tapEntry.tap_value_3;
        }
        else if (actionEntry != null)
        {
            name = actionEntry.player_text;
            time = actionEntry.action_value;
        }
        else
            return;
        if (headlineLabel != null)
        {
            headlineLabel.SetText(ElapsedText(TimeUtil.GetServerNow() - time) + SeparatorText + TextFormat.Of(WhoKey, name));
            headlineLabel.SetFontNameAlt("");
        }
        if (tapEntry != null)
        {
            Set(kindLabel, TextFormat.Of(TapKey));
            Set(countLabel, TextFormat.Of(CountKey, tapEntry.tap_value_2));
        }
        else
        {
            Set(kindLabel, TextFormat.Of(ActionKey));
            if (countLabel != null)
                countLabel.enabled = false;
        }
    }

    // Minutes below an hour, hours below a day, else days; a stamp after now shows 0 minutes.
    public static string ElapsedText(long seconds)
    {
        ulong minutes = seconds > 0 ? (ulong)seconds / 60 : 0;
        if (minutes < 60)
            return TextFormat.Of(MinutesKey, minutes);
        if (minutes < 1440)
            return TextFormat.Of(HoursKey, minutes / 60);
        return TextFormat.Of(DaysKey, minutes / 60 / 24);
    }

    public void UpdateNewBadge()
    {
        int time;
        if (tapEntry != null)
            time = tapEntry.tap_value_3;
        else if (actionEntry != null)
            time = actionEntry.action_value;
        else
            return;
        if (newBadge != null && time <= SaveDataStore.Data.IntC)
            newBadge.SetActive(false);
    }

    public void OnRowClicked()
    {
        uint userId = tapEntry != null ? tapEntry.player_id : actionEntry != null ? actionEntry.player_id : 0;
        if (userId == 0)
            return;
        if (Application.loadedLevelName == GameNames.Scenes.FriendList)
            FriendList.SetReturnMode(1);
        UICamera.inputEnabled = false;
        ScreenFader.Instance.FadeOut(FadeSeconds, delegate { FriendList.VisitPlayerTown(userId); });
    }
}
