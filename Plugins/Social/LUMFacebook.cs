using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// One Facebook operation (a mode) on a game object of its own: UI input is off while it runs,
// the caller is called back once, then the object goes. Steps report failure through
// HasFailed; a guarded step runs only while nothing failed.
public class LUMFacebook : SocialSignInComponent
{
    public enum Mode
    {
        SignIn = 0,
        SignOut = 1,
        Friends = 2,
        PostFeed = 3,
        PostPhoto = 4,
        PostLink = 5,
        SyncFriends = 6
    }

    public const string ObjectName = "LUMFacebook";
    const string FieldsParameter = "fields";
    const string FieldsValue = "id,name";
    const string MessageField = "message";
    const string ImageParameter = "source";
    const string IdMember = "id";
    const string NameMember = "name";
    static readonly string[] PagingParameters = { "limit", "offset", "after" };
    // A reply whose pages never end still lets the mode finish.
    const int MaxFriendPages = 500;

    static Facebook s_Facebook;

    public Action<LUMFacebook> Callback;
    public List<string> FriendIds = new List<string>();
    public string ShareText;
    public string ShareImagePath;
    public string PostMessage;
    public string PostLinkUrl;
    public string PostName;
    public string PostCaption;
    public string PostDescription;
    public Hashtable Profile;
    public Mode CurrentMode;

    protected override string LogName { get { return ObjectName; } }
    protected override string ModeText { get { return CurrentMode.ToString(); } }

    public static void Create(Mode mode, Action<LUMFacebook> callback)
    {
        NewComponent(mode, callback);
    }

    public static void CreateForShare(Mode mode, string text, string imagePath, Action<LUMFacebook> callback)
    {
        LUMFacebook component = NewComponent(mode, callback);
        component.ShareText = text;
        component.ShareImagePath = imagePath;
    }

    public static void CreateForPost(Mode mode, string message, string link, string name, string caption,
                                     string description, Action<LUMFacebook> callback)
    {
        LUMFacebook component = NewComponent(mode, callback);
        component.PostMessage = message;
        component.PostLinkUrl = link;
        component.PostName = name;
        component.PostCaption = caption;
        component.PostDescription = description;
    }

    static LUMFacebook NewComponent(Mode mode, Action<LUMFacebook> callback)
    {
        LUMFacebook component = OnNewObject<LUMFacebook>(ObjectName);
        component.Init(mode, callback);
        return component;
    }

    public void Init(Mode mode, Action<LUMFacebook> callback)
    {
        HasFailed = false;
        CurrentMode = mode;
        Callback = callback;
        GetFacebook();
    }

    public static Facebook GetFacebook()
    {
        if (s_Facebook == null)
        {
            s_Facebook = new Facebook();
            s_Facebook.Init(GameConfig.FacebookAppText, "");
        }
        return s_Facebook;
    }

    public static bool IsLogin()
    {
        return GetFacebook().IsLogin();
    }

    protected override IEnumerator RunModeSteps()
    {
        Mode mode = CurrentMode;
        switch (mode)
        {
            case Mode.SignIn:
                yield return StartCoroutine(SignInRoutine(false));
                break;
            case Mode.SignOut:
                yield return StartCoroutine(SignOutRoutine());
                break;
            case Mode.Friends:
                if (!HasFailed)
                    yield return StartCoroutine(SignInRoutine(false));
                if (!HasFailed)
                    yield return StartCoroutine(FetchFriendsRoutine());
                break;
            case Mode.PostFeed:
            case Mode.PostPhoto:
            case Mode.PostLink:
                if (!HasFailed)
                    yield return StartCoroutine(SignInRoutine(true));
                if (HasFailed)
                    break;
                if (mode == Mode.PostFeed)
                    yield return StartCoroutine(PostFeedRoutine(ShareText));
                else if (mode == Mode.PostPhoto)
                    yield return StartCoroutine(PostPhotoRoutine(ShareText, ShareImagePath));
                else
                    yield return StartCoroutine(PostLinkRoutine(PostMessage, PostLinkUrl, PostName, PostCaption, PostDescription));
                break;
            case Mode.SyncFriends:
                LogUtil.Log("[LUMFacebook] friend synchronisation");
                if (!HasFailed)
                    yield return StartCoroutine(SignInRoutine(false));
                if (!HasFailed)
                    yield return StartCoroutine(FetchFriendsRoutine());
                if (!HasFailed)
                    yield return StartCoroutine(SyncFriendsRoutine());
                LogUtil.Log("[LUMFacebook] friend synchronisation ended, failed=" + HasFailed);
                break;
        }
        CallBack(Callback);
        State = StateFinished;
    }

    public IEnumerator SignInRoutine(bool publish)
    {
        Log("sign-in, publish=" + publish);
        Facebook facebook = GetFacebook();
        yield return StartCoroutine(AwaitSignIn(() => facebook.SignIn(publish), () => (int)facebook.GetLoginWork()));
    }

    public IEnumerator SignOutRoutine()
    {
        Facebook facebook = GetFacebook();
        yield return StartCoroutine(AwaitSignOut(facebook.SignOut, () => (int)facebook.GetLoginWork(),
                                                 SaveDataStore.Data.Links.ClearFacebook));
    }

    public IEnumerator FetchFriendsRoutine()
    {
        LogUtil.Log("[LUMFacebook] fetching friends");
        FriendIds = new List<string>();
        Facebook facebook = GetFacebook();
        Dictionary<string, string> next = null;
        int pages = 0;
        do
        {
            Dictionary<string, object> parameters = new Dictionary<string, object>();
            parameters[FieldsParameter] = FieldsValue;
            if (next != null)
                foreach (KeyValuePair<string, string> pair in next)
                    parameters[pair.Key] = pair.Value;
            yield return StartCoroutine(facebook.Request(Facebook.FriendsPath, parameters, Facebook.MethodGet));
            if (facebook.IsError)
            {
                HasFailed = true;
                yield break;
            }
            Hashtable reply = JsonCodec.Decode(facebook.ResponseText) as Hashtable;
            if (reply == null)
            {
                HasFailed = true;
                yield break;
            }
            next = NextPageParameters(reply);
            ArrayList data = reply["data"] as ArrayList;
            if (data != null)
            {
                foreach (object element in data)
                {
                    Hashtable friend = element as Hashtable;
                    if (friend != null && friend[IdMember] != null)
                        FriendIds.Add(friend[IdMember].ToString());
                }
            }
        } while (next != null && ++pages < MaxFriendPages);
        foreach (string id in FriendIds)
            LogUtil.Log("[LUMFacebook] friend " + id);
    }

    // The paging parameters of the reply's next URL; null when there is no next page.
    static Dictionary<string, string> NextPageParameters(Hashtable reply)
    {
        Hashtable paging = reply["paging"] as Hashtable;
        if (paging == null || paging["next"] == null)
            return null;
        string[] halves = paging["next"].ToString().Split('?');
        if (halves.Length != 2)
            return null;
        Dictionary<string, string> next = new Dictionary<string, string>();
        foreach (string piece in halves[1].Split('&'))
        {
            string[] pair = piece.Split('=');
            if (pair.Length != 2)
                continue;
            string name = WWW.UnEscapeURL(pair[0]);
            if (Array.IndexOf(PagingParameters, name) >= 0)
                next[name] = WWW.UnEscapeURL(pair[1]);
        }
        return next.Count > 0 ? next : null;
    }

    public IEnumerator FetchProfileRoutine(string path)
    {
        LogUtil.Log("[LUMFacebook] fetching profile");
        Profile = null;
        Facebook facebook = GetFacebook();
        yield return StartCoroutine(facebook.Request(path, new Dictionary<string, object>(), Facebook.MethodGet));
        if (facebook.IsError)
        {
            HasFailed = true;
            yield break;
        }
        Profile = JsonCodec.Decode(facebook.ResponseText) as Hashtable;
        if (Profile == null || !Profile.ContainsKey(IdMember))
        {
            HasFailed = true;
            yield break;
        }
        LogUtil.Log("[LUMFacebook] profile " + TextOf(Profile[IdMember]));
    }

    IEnumerator Post(string path, Dictionary<string, object> parameters)
    {
        Facebook facebook = GetFacebook();
        yield return StartCoroutine(facebook.Request(path, parameters, Facebook.MethodPost));
        if (facebook.IsError)
            HasFailed = true;
        else
            LogUtil.Log("[LUMFacebook] posted");
    }

    public IEnumerator PostFeedRoutine(string text)
    {
        LogUtil.Log("[LUMFacebook] feed post");
        Dictionary<string, object> parameters = new Dictionary<string, object>();
        parameters[MessageField] = text;
        yield return StartCoroutine(Post(Facebook.FeedPath, parameters));
    }

    public IEnumerator PostPhotoRoutine(string text, string imagePath)
    {
        LogUtil.Log("[LUMFacebook] photo post");
        GC.Collect();
        Dictionary<string, object> parameters = new Dictionary<string, object>();
        parameters[MessageField] = text;
        byte[] image = ReadImage(imagePath);
        if (image == null)
        {
            HasFailed = true;
            yield break;
        }
        LogUtil.Log("[LUMFacebook] image bytes: " + image.Length);
        parameters[ImageParameter] = image;
        yield return StartCoroutine(Post(Facebook.PhotosPath, parameters));
        GC.Collect();
    }

    public IEnumerator PostLinkRoutine(string message, string link, string name, string caption, string description)
    {
        LogUtil.Log("[LUMFacebook] link post");
        Dictionary<string, object> parameters = new Dictionary<string, object>();
        parameters[MessageField] = message;
        parameters["link"] = link;
        parameters["name"] = name;
        parameters["caption"] = caption;
        parameters["description"] = description;
        yield return StartCoroutine(Post(Facebook.FeedPath, parameters));
    }

    public IEnumerator SyncFriendsRoutine()
    {
        yield return StartCoroutine(SyncLinkedFriends(() => FetchProfileRoutine(Facebook.OwnProfilePath),
            () => TextOf(Profile[IdMember]), () => SaveDataStore.Data.Links.FacebookLink1, LinkAccountRoutine,
            id => SaveAccount(id, TextOf(Profile[NameMember])), RegisterFriendsRoutine, MergeFriends));
    }

    public IEnumerator LinkAccountRoutine()
    {
        FacebookLinkRequest request = (FacebookLinkRequest)LumNetRequestTable.Create((int)LumNetCommand.FacebookLink);
        request.facebook_user_id = TextOf(Profile[IdMember]);
        yield return StartCoroutine(LinkWithRelinkQuestion(request, SocialSignIn.RelinkQuestionKey, RelinkAccountRoutine));
    }

    public IEnumerator RelinkAccountRoutine()
    {
        LogUtil.Log("[LUMFacebook] moving the account here");
        FacebookLinkConfirmRequest request =
            (FacebookLinkConfirmRequest)LumNetRequestTable.Create((int)LumNetCommand.FacebookLinkConfirm);
        request.facebook_user_id = TextOf(Profile[IdMember]);
        yield return StartCoroutine(RunRequest(request));
        if (!HasFailed)
            LogUtil.Log("[LUMFacebook] account moved");
    }

    public IEnumerator RegisterFriendsRoutine()
    {
        yield return StartCoroutine(RegisterFriends(FriendIds, joined => {
            FacebookFriendSearchRequest request =
                (FacebookFriendSearchRequest)LumNetRequestTable.Create((int)LumNetCommand.FacebookFriendSearch);
            request.facebook_friend_ids = joined;
            return request;
        }, AddFriend));
    }

    IEnumerator AddFriend(LumNetMsg93 entry)
    {
        // The id is the server's text: one path segment, whatever it holds.
        yield return StartCoroutine(FetchProfileRoutine(ExternalApp.UrlEncode(entry.entry_text)));
        if (Profile == null || HasFailed)
        {
            Log("no profile of user " + entry.entry_id);
            yield break;
        }
        SyncedFriends.AddKindB(unchecked((int)entry.entry_id), FriendUser.profile_text, FriendUser.profile_value_3,
                               entry.entry_text, TextOf(Profile[NameMember]));
    }

    public void SaveAccount(string id, string name)
    {
        SaveDataStore.Data.Links.SetFacebook(id, name);
        SaveDataStore.Save();
    }

    public void MergeFriends()
    {
        SaveDataList saved = SaveDataStore.Data.Accounts;
        MergeFriends(saved.FacebookAccountIds(), saved.UnlinkFacebook,
            (index, entry) => saved.UpdateKindB(index, entry.Label, entry.Value, entry.FacebookLink1, entry.FacebookLink2),
            entry => saved.AddKindB(entry.AccountId, entry.Label, entry.Value, entry.FacebookLink1, entry.FacebookLink2));
    }
}
