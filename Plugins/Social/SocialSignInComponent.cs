using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// What the social sign-in components share: a mode runs as routines on the component's own
// game object with UI input off; steps report failure through HasFailed; once State reaches
// finished the next update turns input back on and destroys the object.
public abstract class SocialSignInComponent : MonoBehaviour
{
    protected const int StateRunning = 1;
    protected const int StateFinished = 3;
    const int RequestOrder = 1000;
    // The sign-in progress the services' bindings share.
    const int WorkWorking = 1;
    const int WorkSucceeded = 2;

    public LumNetMsg92 ServerFriends;
    public LumNetMsg39 FriendUser;
    public SaveDataList SyncedFriends;
    public bool HasFailed;
    public int State;
    public bool DialogOpen;
    public bool Confirmed;

    public bool IsFailed { get { return HasFailed; } }

    // The component's name in its log lines, and its mode.
    protected abstract string LogName { get; }
    protected abstract string ModeText { get; }

    // A component of the kind on a new game object of the name.
    protected static T OnNewObject<T>(string objectName) where T : SocialSignInComponent
    {
        return new GameObject(objectName).AddComponent<T>();
    }

    protected void Log(string text)
    {
        LogUtil.Log("[" + LogName + "] " + text);
    }

    // The mode's steps, its callback and the finished state.
    protected abstract IEnumerator RunModeSteps();

    protected void Start()
    {
        UICamera.inputEnabled = false;
        Log("start " + ModeText);
        StartCoroutine(RunMode());
    }

    // Without network the player is told so and the game restarts from its title; otherwise
    // the mode runs.
    public IEnumerator RunMode()
    {
        if (!CheckNetwork())
            yield break;
        State = StateRunning;
        yield return StartCoroutine(RunModeSteps());
    }

    protected void Update()
    {
        if (State != StateFinished)
            return;
        Log("end " + ModeText);
        UICamera.inputEnabled = true;
        Destroy(gameObject);
    }

    protected bool CheckNetwork()
    {
        if (NetUtil.IsReachable())
            return true;
        HasFailed = true;
        ResourceDialogs.ShowMessageByKey(SocialSignIn.NoNetworkMessageKey, FinishAndRestart, false);
        return false;
    }

    protected void FinishAndRestart()
    {
        State = StateFinished;
        UICamera.inputEnabled = false;
        ScreenFader.Instance.FadeOut(SocialSignIn.NoNetworkFadeSeconds,
            () => SceneNavigator.Instance.ChangeScene(SocialSignIn.NoNetworkScene, 0));
    }

    // The service's sign-in (work: 1 while it works, 2 once it succeeded), between full
    // collections; anything but success fails the mode.
    protected IEnumerator AwaitSignIn(Action signIn, Func<int> work)
    {
        GC.Collect();
        signIn();
        int state = work();
        while (state == WorkWorking)
        {
            yield return null;
            state = work();
        }
        if (state != WorkSucceeded)
            HasFailed = true;
        GC.Collect();
        Log("sign-in ended: " + state);
    }

    // The service's sign-out; then the player's saved account of the service is forgotten.
    protected IEnumerator AwaitSignOut(Action signOut, Func<int> work, Action forgetAccount)
    {
        Log("sign-out");
        signOut();
        while (work() == WorkWorking)
            yield return null;
        forgetAccount();
        SaveDataStore.Save();
        Log("sign-out ended: " + work());
    }

    // The synchronisation of a service with account link: the own profile, the link when the
    // saved id differs, the saved account, the friend registration and the merge.
    protected IEnumerator SyncLinkedFriends(Func<IEnumerator> fetchProfile, Func<string> profileId, Func<string> savedId,
                                            Func<IEnumerator> link, Action<string> saveAccount,
                                            Func<IEnumerator> register, Action merge)
    {
        Log("synchronising friends");
        yield return StartCoroutine(fetchProfile());
        if (HasFailed)
            yield break;
        string id = profileId();
        string saved = savedId();
        if (saved == null || !string.Equals(saved, id, StringComparison.Ordinal))
            yield return StartCoroutine(link());
        Log("account checked, failed=" + HasFailed);
        if (HasFailed)
            yield break;
        saveAccount(id);
        yield return StartCoroutine(register());
        if (HasFailed)
            yield break;
        merge();
        Log("friends merged");
    }

    public IEnumerator RunRequest(LumNetRequest request)
    {
        HasFailed = false;
        request.Send(null, RequestOrder);
        while (request.busy)
            yield return null;
        if (request.failed)
            HasFailed = true;
    }

    public IEnumerator FetchUserRoutine(uint userId)
    {
        Log("fetching user " + userId);
        FriendUser = null;
        FetchPlayerProfileRequest request =
            (FetchPlayerProfileRequest)LumNetRequestTable.Create((int)LumNetCommand.FetchPlayerProfile);
        request.target_user_id = userId;
        yield return StartCoroutine(RunRequest(request));
        if (!HasFailed)
        {
            FriendUser = RecordOf(request, ServerClassCode.OtherPlayer) as LumNetMsg39;
            Log("user fetched: " + (FriendUser != null));
        }
    }

    // Runs the link request; when the service account is linked to another game account, asks
    // whether to move it here and, on yes, runs the relink.
    protected IEnumerator LinkWithRelinkQuestion(LumNetRequest link, string questionKey, Func<IEnumerator> relink)
    {
        Log("linking the account");
        yield return StartCoroutine(RunRequest(link));
        if (!HasFailed)
        {
            Log("linked");
            yield break;
        }
        ServerResultCode code = ResultOf(link);
        if (code != ServerResultCode.SocialLinkedElsewhere)
        {
            Log("link refused: " + (int)code);
            yield break;
        }
        Log("linked to another account");
        HasFailed = false;
        DialogOpen = true;
        ResourceDialogs.ShowConfirm(FormatWithoutArguments(TextTable.Instance.Get(questionKey)),
            () => { Confirmed = true; DialogOpen = false; },
            () => { Confirmed = false; DialogOpen = false; }, false);
        while (DialogOpen)
            yield return null;
        if (Confirmed)
            yield return StartCoroutine(relink());
        Log("relink answered: " + Confirmed);
    }

    // Sends the friend registration of the ids; each server entry but the player's own whose
    // user record comes back goes to addFriend. A friend left out fails nothing.
    protected IEnumerator RegisterFriends(List<string> friendIds, Func<string, LumNetRequest> makeRequest,
                                          Func<LumNetMsg93, IEnumerator> addFriend)
    {
        Log("registering friends");
        ServerFriends = null;
        SyncedFriends = null;
        if (friendIds.Count == 0)
            yield break;
        string joined = string.Join(",", friendIds.ToArray());
        Log("friend ids: " + joined);
        LumNetRequest request = makeRequest(joined);
        yield return StartCoroutine(RunRequest(request));
        if (HasFailed)
        {
            ServerResultCode code = ResultOf(request);
            if (code == ServerResultCode.SocialLinkUnchanged)
            {
                Log("no friend to register");
                HasFailed = false;
            }
            else
                Log("registration failed: " + (int)code);
            yield break;
        }
        ServerFriends = RecordOf(request, ServerClassCode.SocialFriends) as LumNetMsg92;
        if (ServerFriends == null)
        {
            Log("the registration reply has no friend list");
            HasFailed = true;
            yield break;
        }
        SyncedFriends = new SaveDataList();
        foreach (LumNetMsg93 entry in ServerFriends.entries ?? new LumNetMsg93[0])
        {
            if (entry == null || entry.entry_id == LumNetRequest.CurrentUserId || string.IsNullOrEmpty(entry.entry_text))
                continue;
            yield return StartCoroutine(FetchUserRoutine(entry.entry_id));
            if (FriendUser == null)
            {
                Log("no record of user " + entry.entry_id);
                continue;
            }
            yield return StartCoroutine(addFriend(entry));
        }
        HasFailed = false;
        Log("friends registered: " + SyncedFriends.Count);
    }

    // Friends of this service no longer found lose its pair only (an entry another service
    // links stays); found ones are updated, new ones added.
    protected void MergeFriends(List<int> savedIds, Action<IEnumerable<int>> unlink,
                                Action<int, SaveDataList.Entry> update, Action<SaveDataList.Entry> add)
    {
        SaveDataList saved = SaveDataStore.Data.Accounts;
        IdListDiff diff = new IdListDiff(savedIds, CollectUserIds());
        List<int> removed = new List<int>();
        foreach (object id in diff.Removed)
            removed.Add((int)id);
        unlink(removed);
        if (SyncedFriends != null)
        {
            foreach (SaveDataList.Entry entry in SyncedFriends.GetItems())
            {
                int index = saved.IndexOfAccount(entry.AccountId);
                if (index >= 0)
                {
                    update(index, entry);
                    Log("friend updated: " + entry.AccountId);
                }
                else if (diff.Added.Contains(entry.AccountId))
                {
                    add(entry);
                    Log("friend added: " + entry.AccountId);
                }
            }
        }
        SaveDataStore.Save();
    }

    public List<int> CollectUserIds()
    {
        List<int> ids = new List<int>();
        if (SyncedFriends != null)
            foreach (SaveDataList.Entry entry in SyncedFriends.GetItems())
                ids.Add(entry.AccountId);
        return ids;
    }

    protected void CallBack<T>(Action<T> callback) where T : SocialSignInComponent
    {
        if (callback != null)
            callback((T)this);
    }

    // The whole file; null, logged, when it cannot be read.
    protected byte[] ReadImage(string path)
    {
        try
        {
            return System.IO.File.ReadAllBytes(path);
        }
        catch (Exception error)
        {
            if (!(error is System.IO.IOException || error is UnauthorizedAccessException || error is ArgumentException ||
                  error is NotSupportedException))
                throw;
            Log("the image could not be read: " + error.Message);
            return null;
        }
    }

    // The record of the code in the request's own reply. The store's latest record of the code
    // may be an earlier reply's: another user's record, another search's list.
    protected static IMsgPack RecordOf(LumNetRequest request, ServerClassCode code)
    {
        IMsgPack record;
        if (request.response == null || request.response.GetObjects() == null ||
            !request.response.GetObjects().TryGetValue(code, out record))
            return null;
        return record;
    }

    protected static ServerResultCode ResultOf(LumNetRequest request)
    {
        return request.response != null ? request.response.GetResultCode() : ServerResultCode.Unknown;
    }

    protected static string TextOf(object value)
    {
        return value != null ? value.ToString() : null;
    }

    protected static string FormatWithoutArguments(string text)
    {
        try
        {
            return string.Format(text ?? "");
        }
        catch (FormatException)
        {
            return text;
        }
    }
}
