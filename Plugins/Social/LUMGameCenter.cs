using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// One Game Center operation (a mode) on a game object of its own, as the other social
// components run theirs. Game Center needs no account link: friends are registered by their
// player ids alone.
public class LUMGameCenter : SocialSignInComponent
{
    public enum Mode
    {
        CheckSignIn = 0,
        SignOut = 1,
        Friends = 2,
        RequestFriend = 3,
        SyncFriends = 4
    }

    public const string ObjectName = "LUMGameCenter";
    // Shown when no player is signed in to Game Center, and when another player than the one
    // the game started with is.
    public const string NotSignedInKey = "gamecenter_not_signed_in";
    public const string OtherPlayerKey = "gamecenter_other_player";

    public Action<LUMGameCenter> Callback;
    public List<string> FriendIds = new List<string>();
    public string RequestPlayerId = "";
    public string MessageText = "";
    public Mode CurrentMode;

    protected override string LogName { get { return ObjectName; } }
    protected override string ModeText { get { return CurrentMode.ToString(); } }

    public static void Create(Mode mode, Action<LUMGameCenter> callback)
    {
        CreateWithCallback(mode, "", callback);
    }

    public static void CreateWithCallback(Mode mode, string message, Action<LUMGameCenter> callback)
    {
        OnNewObject<LUMGameCenter>(ObjectName).Init(mode, message, callback);
    }

    public void Init(Mode mode, string message, Action<LUMGameCenter> callback)
    {
        CurrentMode = mode;
        Callback = callback;
        RequestPlayerId = "";
        MessageText = message;
    }

    protected override IEnumerator RunModeSteps()
    {
        Mode mode = CurrentMode;
        switch (mode)
        {
            case Mode.CheckSignIn:
                yield return StartCoroutine(CheckSignInRoutine());
                State = StateFinished;
                yield break;
            case Mode.SignOut:
                yield return StartCoroutine(SignOutRoutine());
                State = StateFinished;
                yield break;
            case Mode.Friends:
                if (!HasFailed)
                    yield return StartCoroutine(CheckSignInRoutine());
                if (!HasFailed)
                    yield return StartCoroutine(FetchFriendsRoutine());
                break;
            case Mode.RequestFriend:
                if (!HasFailed)
                    yield return StartCoroutine(CheckSignInRoutine());
                if (!HasFailed)
                    yield return StartCoroutine(RequestFriendRoutine());
                break;
            case Mode.SyncFriends:
                Log("friend synchronisation");
                if (!HasFailed)
                    yield return StartCoroutine(CheckSignInRoutine());
                if (!HasFailed)
                    yield return StartCoroutine(FetchFriendsRoutine());
                if (!HasFailed)
                    yield return StartCoroutine(SyncFriendsRoutine());
                CallBack(Callback);
                Log("friend synchronisation ended, failed=" + HasFailed);
                State = StateFinished;
                yield break;
        }
        CallBack(Callback);
        State = StateFinished;
    }

    public IEnumerator CheckSignInRoutine()
    {
        Log("checking the sign-in");
        if (!GameCenter.IsLogin())
        {
            DialogOpen = true;
            ResourceDialogs.ShowMessage(FormatWithoutArguments(TextTable.Instance.Get(NotSignedInKey)),
                () => { DialogOpen = false; }, false);
            while (DialogOpen)
                yield return null;
            HasFailed = true;
            yield break;
        }
        if (!UserData.IsOwnGameCenterId(GameCenter.GetUserId()))
        {
            // Another player took the device: the game restarts once the message is closed.
            HasFailed = true;
            ResourceDialogs.ShowMessageByKey(OtherPlayerKey, FinishAndRestart, false);
            yield break;
        }
        Log("signed in");
    }

    // Signing out is the system's: nothing to do here.
    public IEnumerator SignOutRoutine()
    {
        yield break;
    }

    public IEnumerator FetchFriendsRoutine()
    {
        Log("fetching friends");
        FriendIds = new List<string>();
        GameCenter.RequestFriendsInfo();
        yield return null;
        while (GameCenter.IsRequestingFriendsInfo())
            yield return null;
        foreach (string id in GameCenter.GetFriendPlayerIds())
        {
            FriendIds.Add(id);
            Log("friend " + id);
        }
        Log("friends fetched: " + FriendIds.Count);
    }

    public IEnumerator RequestFriendRoutine()
    {
        Log("friend request");
        GameCenter.RequestFriend(RequestPlayerId, MessageText);
        yield return null;
        while (GameCenter.IsRequestingFriend())
            yield return null;
        Log("friend request closed");
    }

    public IEnumerator SyncFriendsRoutine()
    {
        Log("synchronising friends");
        yield return StartCoroutine(RegisterFriendsRoutine());
        if (!HasFailed)
            MergeFriends();
        Log("friends synchronised, failed=" + HasFailed);
    }

    public IEnumerator RegisterFriendsRoutine()
    {
        yield return StartCoroutine(RegisterFriends(FriendIds, joined => {
            GameCenterFriendSearchRequest request =
                (GameCenterFriendSearchRequest)LumNetRequestTable.Create((int)LumNetCommand.GameCenterFriendSearch);
            request.game_center_friend_ids = joined;
            return request;
        }, AddFriend));
    }

    IEnumerator AddFriend(LumNetMsg93 entry)
    {
        SyncedFriends.AddKindC(unchecked((int)entry.entry_id), FriendUser.profile_text, FriendUser.profile_value_3,
                               entry.entry_text, GameCenter.GetFriendPlayerName(entry.entry_text));
        yield break;
    }

    public void MergeFriends()
    {
        SaveDataList saved = SaveDataStore.Data.Accounts;
        MergeFriends(saved.GameCenterAccountIds(), saved.UnlinkGameCenter,
            (index, entry) => saved.UpdateKindC(index, entry.Label, entry.Value, entry.GameCenterLink1, entry.GameCenterLink2),
            entry => saved.AddKindC(entry.AccountId, entry.Label, entry.Value, entry.GameCenterLink1, entry.GameCenterLink2));
    }
}
