using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

// The panel of a visited town: the player's name, level and experience, the friend action that
// fits the relation, the gift, a jump to a random player's town and the way back.
public class FriendMenuPanel : MonoBehaviour
{
    public static readonly string NavigatorKey = "friend_return";
    public const string FriendsScene = GameNames.Scenes.Friends;
    public const string MaxLevelText = "MAX";
    public const string PercentSuffix = "%";
    public const float LeaveFadeSeconds = 0.2f;
    public const float VisitFadeSeconds = 0.5f;
    public const int QueueFlag = 1000;
    public const float MaxRatio = 0.99f;
    // The relation with the shown player, as the profile record keeps it.
    public const int RelationNone = 1;
    public const int RelationPending = 2;
    public const int RelationFriend = 3;

    public const string RequestHandler = "OnRequestAction";
    public const string SecondHandler = "OnSecondAction";
    public const string ThirdHandler = "OnThirdAction";
    public const string InfoHandler = "OnInfoAction";
    public const string RequestSprite = "friend_action_request";
    public const string SecondSprite = "friend_action_pending";
    public const string ThirdSprite = "friend_action_friend";
    public const string GiftDoneSprite = "friend_gift_done";

    public const string ListFullKey = "friend_list_full";
    public const string RequestConfirmKey = "friend_request_confirm";
    public const string SecondConfirmKey = "friend_second_confirm";
    public const string ThirdConfirmKey = "friend_third_confirm";
    public const string InfoKey = "friend_info";
    public const string GiftDoneKey = "friend_gift_done";
    public const string VisitErrorKey = "friend_visit_error";

    public static string ReturnScene = "";

    public GameObject giftPrefab;
    public AreaSelector areaSelector;
    public SysFontLabel nameLabel;
    public SysFontLabel levelLabel;
    public SysFontLabel expLabel;
    public UIPositionControl expBar;
    public UIAtlasWidget giftSprite;
    public ButtonMessageSender actionButton;
    public UIAtlasWidget actionSprite;
    public LumNetMsg39 player;
    public LumNetMsg37 friendList;

    // The record's fields this panel reads: the gifted-today flag and the relation.
    public bool GiftedToday { get { return player != null && player.profile_flag_5 != 0; } }
    public int Relation
    {
        get { return player != null ? player.profile_flag_7 : 0; }
        set { if (player != null) player.profile_flag_7 = (byte)value; }
    }
    uint PlayerId { get { return player != null ? player.profile_value_1 : 0u; } }
    string PlayerName { get { return player != null ? player.profile_text ?? "" : ""; } }

    void OnLevelWasLoaded(int level)
    {
        IDictionary argument = SceneNavigator.Instance.Argument as IDictionary;
        if (argument != null && argument.Contains(NavigatorKey))
        {
            object value = argument[NavigatorKey];
            ReturnScene = value != null ? value.ToString() : "";
        }
    }

    void Start()
    {
        player = LumNetDataStore.Instance.GetObject(ServerClassCode.OtherPlayer) as LumNetMsg39;
        friendList = UserData.Code34Data;
        if (nameLabel != null)
        {
            nameLabel.SetText(PlayerName);
            nameLabel.SetFontNameAlt("");
        }
        if (levelLabel != null)
            levelLabel.SetText(player != null ? player.profile_value_3.ToString(CultureInfo.InvariantCulture) : "");
        LumNetMsg91 level = LumNetDataStore.Instance.GetObject(ServerClassCode.PlayerLevel) as LumNetMsg91;
        if (level != null)
        {
            float bar;
            string text = ExpText(level.exp, level.level_exp, level.next_level_exp, out bar);
            if (expLabel != null)
                expLabel.SetText(text);
            if (expBar != null)
                expBar.SetValue(bar);
        }
        RefreshGiftButton();
        if (areaSelector != null)
            areaSelector.Refresh();
        RefreshActionButton();
        if (Relation == RelationFriend)
        {
            SaveDataStore.Data.Marks.Add(PlayerId);
            SaveDataStore.Save();
        }
        ConnectionGuard guard = ConnectionGuard.Instance;
        if (guard != null)
        {
            guard.StartAllowed = true;
            guard.Ready += OnTownReady;
        }
    }

    void OnTownReady()
    {
        CameraController.InputEnabled = true;
        UICamera.inputEnabled = true;
        if (ConnectionGuard.Instance != null)
            ConnectionGuard.Instance.Ready -= OnTownReady;
    }

    // The visited player's progress: a fixed text at the highest level, else the percent, which
    // stops at 99.
    public static string ExpText(uint exp, uint levelExp, uint nextLevelExp, out float bar)
    {
        float ratio = PlayerStatusBar.ExpRatio(exp, levelExp, nextLevelExp, MaxRatio);
        if (ratio < 0.0f)
        {
            bar = 0.0f;
            return MaxLevelText;
        }
        bar = ratio;
        return ((int)Mathf.Floor(ratio * 100.0f)).ToString(CultureInfo.InvariantCulture) + PercentSuffix;
    }

    public void RefreshGiftButton()
    {
        if (GiftedToday && giftSprite != null)
            giftSprite.SetSpriteName(GiftDoneSprite);
    }

    public static string HandlerFor(int relation)
    {
        switch (relation)
        {
            case RelationNone: return RequestHandler;
            case RelationPending: return SecondHandler;
            case RelationFriend: return ThirdHandler;
            default: return InfoHandler;
        }
    }

    public static string SpriteFor(int relation)
    {
        switch (relation)
        {
            case RelationNone: return RequestSprite;
            case RelationFriend: return ThirdSprite;
            default: return SecondSprite;
        }
    }

    public void RefreshActionButton()
    {
        if (actionButton != null)
            actionButton.functionName = HandlerFor(Relation);
        if (actionSprite != null)
            actionSprite.SetSpriteName(SpriteFor(Relation));
    }

    static void InputOn()
    {
        UICamera.inputEnabled = true;
    }

    void OnRequestAction()
    {
        if (friendList == null || !friendList.ContainsMatch())
        {
            ResourceDialogs.ShowMessageByKey(ListFullKey, InputOn, false);
            return;
        }
        ResourceDialogs.ShowConfirm(TextFormat.Of(RequestConfirmKey, PlayerName), () => SendAction(FriendRequestApi.SendCommand74), InputOn, true);
    }

    void OnSecondAction()
    {
        ResourceDialogs.ShowConfirm(TextFormat.Of(SecondConfirmKey, PlayerName), () => SendAction(FriendRequestApi.SendCommand76), InputOn, true);
    }

    void OnThirdAction()
    {
        ResourceDialogs.ShowConfirm(TextFormat.Of(ThirdConfirmKey, PlayerName), () => SendAction(FriendRequestApi.SendCommand78), InputOn, true);
    }

    void OnInfoAction()
    {
        ResourceDialogs.ShowMessage(TextFormat.Of(InfoKey, PlayerName), null, true);
    }

    delegate void FriendCommand(uint userNumber, string name, System.Action onDone);

    void SendAction(FriendCommand command)
    {
        UICamera.inputEnabled = false;
        LoadingOverlay.Show();
        command(PlayerId, PlayerName, OnActionReply);
    }

    void OnActionReply()
    {
        if (this == null)
            return;
        friendList = UserData.Code34Data;
        LumNetMsg38 entry = friendList != null ? friendList.FindById(PlayerId) : null;
        Relation = entry != null ? entry.friend_state : 0;
        RefreshActionButton();
        UICamera.inputEnabled = true;
        LoadingOverlay.Hide();
    }

    void OnGiftButton()
    {
        if (GiftedToday)
        {
            ResourceDialogs.ShowMessageByKey(GiftDoneKey, null, false);
            return;
        }
        CameraController.InputEnabled = false;
        if (giftPrefab == null)
            return;
        GameObject screen = (GameObject)Instantiate(giftPrefab);
        screen.transform.parent = transform;
        screen.SendMessage("SetPanel", this, SendMessageOptions.DontRequireReceiver);
    }

    void OnLeaveButton()
    {
        ScreenFader.Instance.FadeOut(LeaveFadeSeconds, Leave);
    }

    static void Leave()
    {
        SceneNavigator.Instance.ChangeScene(string.IsNullOrEmpty(ReturnScene) ? FriendsScene : ReturnScene, null);
        CharaProfileTable.Clear();
        FriendTownLoader.ClearTapped();
    }

    void OnRandomVisitButton()
    {
        UICamera.inputEnabled = false;
        StartCoroutine(RandomVisitRoutine());
    }

    IEnumerator RandomVisitRoutine()
    {
        LoadingOverlay.Show();
        FetchPlayerListRequest request = (FetchPlayerListRequest)LumNetRequestTable.Create((int)LumNetCommand.FetchPlayerList);
        request.list_page = 1;
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
        LumNetMsg74 candidates = request.failed ? null : LumNetDataStore.Instance.GetObject(ServerClassCode.FriendRequests) as LumNetMsg74;
        if (candidates == null || candidates.entries == null || candidates.entries.Length == 0)
        {
            LoadingOverlay.Hide();
            ResourceDialogs.ShowMessageByKey(VisitErrorKey, InputOn, false);
            yield break;
        }
        uint candidate = candidates.entries[Random.Range(0, candidates.entries.Length)].player_id;
        string returnScene = ReturnScene;
        ScreenFader.Instance.FadeOut(VisitFadeSeconds, () => Visit(candidate, returnScene));
    }

    static void Visit(uint candidate, string returnScene)
    {
        LoadingOverlay.Hide();
        Dictionary<string, object> argument = new Dictionary<string, object>();
        argument[DataSyncSequence.PlayerKey] = candidate;
        argument[DataSyncSequence.ReturnSceneKey] = returnScene;
        SceneNavigator.Instance.ChangeScene(DataSyncSequence.SceneName, argument);
    }
}
