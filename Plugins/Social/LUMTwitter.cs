using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

// One Twitter operation (a mode) on a game object of its own, as the other social components
// run theirs: sign-in and sign-out, the friends who follow back, text and image tweets, and the
// account link with friend synchronisation.
public class LUMTwitter : SocialSignInComponent
{
    public enum Mode
    {
        SignIn = 0,
        SignOut = 1,
        Friends = 2,
        Tweet = 3,
        TweetImageFile = 4,
        TweetImageData = 5,
        SyncFriends = 6
    }

    public const string ObjectName = "LUMTwitter";
    public const string RelinkQuestionKey = "twitter_relink_question";
    const int LookupBatch = 100;
    const int ConfigLifetimeSeconds = 86400;
    // A reply whose pages never end still lets the mode finish.
    const int MaxFriendPages = 500;

    // Where the REST resources are and the names they use; tests point these at their stub.
    public static string FriendIdsUrl = "https://api.twitter.com/1.1/friends/ids.json";
    public static string FriendshipLookupUrl = "https://api.twitter.com/1.1/friendships/lookup.json";
    public static string CredentialsUrl = "https://api.twitter.com/1.1/account/verify_credentials.json";
    public static string StatusUpdateUrl = "https://api.twitter.com/1.1/statuses/update.json";
    public static string StatusWithMediaUrl = "https://api.twitter.com/1.1/statuses/update_with_media.json";
    public static string ConfigurationUrl = "https://api.twitter.com/1.1/help/configuration.json";
    public static string CursorParameter = "cursor";
    public static string UserIdsParameter = "user_id";
    public static string StatusParameter = "status";
    // The binding splits it into the file field and the file name.
    public static string MediaParameter = "media[],town_picture.png";
    public static string FirstCursor = "-1";
    public static string LastCursor = "0";
    public static string IdsMember = "ids";
    public static string NextCursorMember = "next_cursor_str";
    public static string ConnectionsMember = "connections";
    public static string FollowingValue = "following";
    public static string FollowedByValue = "followed_by";
    public static string IdMember = "id";
    public static string IdTextMember = "id_str";
    public static string ScreenNameMember = "screen_name";
    public static string PhotoSizeLimitMember = "photo_size_limit";

    static Twitter s_Twitter;

    public Action<LUMTwitter> Callback;
    public List<string> FriendIds = new List<string>();
    public Dictionary<string, string> FriendNames = new Dictionary<string, string>();
    public string TweetText;
    public string TweetImagePath;
    public byte[] TweetImageBytes;
    public Hashtable Profile;
    public string ConfigTimeKey;
    public string ConfigValueKey;
    public Mode CurrentMode;

    protected override string LogName { get { return ObjectName; } }
    protected override string ModeText { get { return CurrentMode.ToString(); } }

    public LUMTwitter()
    {
        ConfigTimeKey = "twitter_config_fetched_";
        ConfigValueKey = "twitter_config_photosize_limit";
    }

    public static void Create(Mode mode, Action<LUMTwitter> callback)
    {
        NewComponent(mode, callback);
    }

    public static void CreateForPost(Mode mode, string text, string imagePath, Action<LUMTwitter> callback)
    {
        LUMTwitter component = NewComponent(mode, callback);
        component.TweetText = text;
        component.TweetImagePath = imagePath;
    }

    public static void CreateForPostData(Mode mode, string text, byte[] image, Action<LUMTwitter> callback)
    {
        LUMTwitter component = NewComponent(mode, callback);
        component.TweetText = text;
        component.TweetImageBytes = image;
    }

    static LUMTwitter NewComponent(Mode mode, Action<LUMTwitter> callback)
    {
        LUMTwitter component = OnNewObject<LUMTwitter>(ObjectName);
        component.Init(mode, callback);
        return component;
    }

    public void Init(Mode mode, Action<LUMTwitter> callback)
    {
        HasFailed = false;
        CurrentMode = mode;
        Callback = callback;
        GetTwitter();
    }

    public static Twitter GetTwitter()
    {
        if (s_Twitter == null)
        {
            s_Twitter = new Twitter();
            s_Twitter.Init(TwitterSettings.GetDecryptedValue(), TwitterSettings.GetDecryptedSecret(),
                           TwitterSettings.CallbackUrl, TwitterSettings.KeychainName);
        }
        return s_Twitter;
    }

    public static bool IsLogin()
    {
        return GetTwitter().IsLogin();
    }

    protected override IEnumerator RunModeSteps()
    {
        Mode mode = CurrentMode;
        if (mode == Mode.SignIn)
            yield return StartCoroutine(SignInRoutine());
        else if (mode == Mode.SignOut)
            yield return StartCoroutine(SignOutRoutine());
        else
        {
            Log("mode " + mode);
            if (!HasFailed)
                yield return StartCoroutine(SignInRoutine());
            if (mode == Mode.Friends || mode == Mode.SyncFriends)
            {
                if (!HasFailed)
                    yield return StartCoroutine(FetchFriendsRoutine());
                if (mode == Mode.SyncFriends && !HasFailed)
                    yield return StartCoroutine(SyncFriendsRoutine());
            }
            else if (mode == Mode.Tweet)
            {
                if (!HasFailed)
                    yield return StartCoroutine(TweetRoutine(TweetText));
            }
            else
            {
                if (!HasFailed)
                    yield return StartCoroutine(RefreshConfigRoutine());
                if (!HasFailed && mode == Mode.TweetImageFile)
                    yield return StartCoroutine(TweetImageFileRoutine(TweetText, TweetImagePath));
                else if (!HasFailed)
                    yield return StartCoroutine(TweetImageDataRoutine(TweetText, TweetImageBytes));
            }
        }
        CallBack(Callback);
        if (mode != Mode.SignIn && mode != Mode.SignOut)
            Log("mode " + mode + " ended, failed=" + HasFailed);
        State = StateFinished;
    }

    public IEnumerator SignInRoutine()
    {
        Log("sign-in");
        Twitter twitter = GetTwitter();
        yield return StartCoroutine(AwaitSignIn(twitter.SignIn, () => (int)twitter.GetLoginWork()));
    }

    public IEnumerator SignOutRoutine()
    {
        Twitter twitter = GetTwitter();
        yield return StartCoroutine(AwaitSignOut(twitter.SignOut, () => (int)twitter.GetLoginWork(),
                                                 SaveDataStore.Data.Links.ClearTwitter));
    }

    // One request; its decoded reply, or null with HasFailed set when it failed.
    object m_Reply;

    IEnumerator Request(string url, Dictionary<string, object> parameters, int method, bool media)
    {
        m_Reply = null;
        Twitter twitter = GetTwitter();
        yield return StartCoroutine(twitter.Request(url, parameters, method, media));
        if (twitter.IsError)
        {
            HasFailed = true;
            yield break;
        }
        m_Reply = JsonCodec.Decode(twitter.ResponseText);
    }

    public IEnumerator FetchFriendsRoutine()
    {
        Log("fetching friends");
        FriendIds = new List<string>();
        FriendNames = new Dictionary<string, string>();
        string cursor = FirstCursor;
        int pages = 0;
        do
        {
            Dictionary<string, object> page = new Dictionary<string, object>();
            page[CursorParameter] = cursor;
            yield return StartCoroutine(Request(FriendIdsUrl, page, Twitter.MethodGet, false));
            Hashtable reply = m_Reply as Hashtable;
            ArrayList ids = reply != null ? reply[IdsMember] as ArrayList : null;
            if (HasFailed || ids == null)
            {
                HasFailed = true;
                yield break;
            }
            cursor = TextOf(reply[NextCursorMember]) ?? LastCursor;
            int batches = (int)Math.Ceiling(ids.Count / (double)LookupBatch);
            for (int b = 0; b < batches; ++b)
            {
                Log("friend lookup " + (b + 1) + " of " + batches);
                List<string> batch = new List<string>();
                for (int i = b * LookupBatch; i < ids.Count && i < (b + 1) * LookupBatch; ++i)
                    batch.Add(NumberText(ids[i]));
                Dictionary<string, object> lookup = new Dictionary<string, object>();
                lookup[UserIdsParameter] = string.Join(",", batch.ToArray());
                yield return StartCoroutine(Request(FriendshipLookupUrl, lookup, Twitter.MethodGet, false));
                ArrayList users = m_Reply as ArrayList;
                if (HasFailed || users == null)
                {
                    HasFailed = true;
                    yield break;
                }
                foreach (object element in users)
                    AddIfMutual(element as Hashtable);
            }
        } while (cursor != LastCursor && ++pages < MaxFriendPages);
        foreach (string id in FriendIds)
            Log("friend " + id + " " + FriendNames[id]);
    }

    void AddIfMutual(Hashtable user)
    {
        ArrayList connections = user != null ? user[ConnectionsMember] as ArrayList : null;
        string id = user != null ? TextOf(user[IdTextMember]) : null;
        if (connections == null || id == null || !connections.Contains(FollowingValue) || !connections.Contains(FollowedByValue))
            return;
        if (!FriendNames.ContainsKey(id))
            FriendIds.Add(id);
        FriendNames[id] = TextOf(user[ScreenNameMember]) ?? "";
    }

    public IEnumerator FetchOwnProfileRoutine()
    {
        Log("fetching the own account");
        Profile = null;
        yield return StartCoroutine(Request(CredentialsUrl, new Dictionary<string, object>(), Twitter.MethodGet, false));
        if (HasFailed)
            yield break;
        Profile = m_Reply as Hashtable;
        if (Profile == null || !Profile.ContainsKey(IdMember))
        {
            HasFailed = true;
            yield break;
        }
        Log("own account " + ProfileId());
    }

    public IEnumerator TweetRoutine(string text)
    {
        Log("tweet");
        Dictionary<string, object> parameters = new Dictionary<string, object>();
        parameters[StatusParameter] = text;
        yield return StartCoroutine(Request(StatusUpdateUrl, parameters, Twitter.MethodPost, false));
        if (!HasFailed)
            Log("tweeted");
    }

    public IEnumerator RefreshConfigRoutine()
    {
        Log("configuration");
        int time = PlayerPrefs.GetInt(ConfigTimeKey, 0);
        string cached = PlayerPrefs.GetString(ConfigValueKey, "");
        // The fetch time is kept in 32 bits and compared as such.
        int now = unchecked((int)TimeUtil.GetServerNow());
        long limit;
        if (cached.Length > 0 && ParseLimit(cached, out limit) && unchecked(time + ConfigLifetimeSeconds) > now)
        {
            Log("photo size limit (cached) " + cached);
            yield break;
        }
        GC.Collect();
        yield return StartCoroutine(Request(ConfigurationUrl, new Dictionary<string, object>(), Twitter.MethodGet, false));
        if (HasFailed)
            yield break;
        Hashtable reply = m_Reply as Hashtable;
        if (reply == null)
        {
            HasFailed = true;
            yield break;
        }
        if (reply.ContainsKey(PhotoSizeLimitMember))
        {
            PlayerPrefs.SetInt(ConfigTimeKey, unchecked((int)TimeUtil.GetServerNow()));
            PlayerPrefs.SetString(ConfigValueKey, NumberText(reply[PhotoSizeLimitMember]));
            PlayerPrefs.Save();
            Log("photo size limit " + NumberText(reply[PhotoSizeLimitMember]));
        }
        GC.Collect();
        Log("configuration ended");
    }

    public IEnumerator TweetImageFileRoutine(string text, string path)
    {
        Log("image tweet from a file");
        GC.Collect();
        byte[] bytes = ReadImage(path);
        if (bytes == null)
        {
            HasFailed = true;
            yield break;
        }
        long limit;
        if (ParseLimit(PlayerPrefs.GetString(ConfigValueKey, ""), out limit))
        {
            while (bytes.Length > limit)
            {
                Texture2D texture = new Texture2D(4, 4);
                bool scaled = texture.LoadImage(bytes) &&
                              TextureResizer.ResizePoint(texture, texture.width / 2, texture.height / 2);
                yield return null;
                byte[] encoded = scaled ? texture.EncodeToPNG() : null;
                Destroy(texture);
                if (encoded == null)
                {
                    Log("the image does not fit the photo size limit " + limit);
                    HasFailed = true;
                    yield break;
                }
                bytes = encoded;
            }
        }
        yield return StartCoroutine(PostImage(text, bytes));
    }

    public IEnumerator TweetImageDataRoutine(string text, byte[] bytes)
    {
        Log("image tweet from bytes");
        GC.Collect();
        if (bytes == null)
        {
            HasFailed = true;
            yield break;
        }
        yield return StartCoroutine(PostImage(text, bytes));
    }

    IEnumerator PostImage(string text, byte[] bytes)
    {
        Log("image bytes: " + bytes.Length);
        Dictionary<string, object> parameters = new Dictionary<string, object>();
        parameters[StatusParameter] = text;
        parameters[MediaParameter] = bytes;
        yield return StartCoroutine(Request(StatusWithMediaUrl, parameters, Twitter.MethodPost, true));
        GC.Collect();
        Log("image tweet ended, failed=" + HasFailed);
    }

    // A cached limit that is not a decimal integer counts as none.
    static bool ParseLimit(string text, out long limit)
    {
        return long.TryParse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out limit);
    }

    public IEnumerator SyncFriendsRoutine()
    {
        yield return StartCoroutine(SyncLinkedFriends(FetchOwnProfileRoutine, ProfileId,
            () => SaveDataStore.Data.Links.TwitterLink1, LinkAccountRoutine,
            id => SaveAccount(id, TextOf(Profile[ScreenNameMember])), RegisterFriendsRoutine, MergeFriends));
    }

    public IEnumerator LinkAccountRoutine()
    {
        TwitterLinkRequest request = (TwitterLinkRequest)LumNetRequestTable.Create((int)LumNetCommand.TwitterLink);
        request.twitter_user_id = ProfileId();
        yield return StartCoroutine(LinkWithRelinkQuestion(request, RelinkQuestionKey, RelinkAccountRoutine));
    }

    public IEnumerator RelinkAccountRoutine()
    {
        Log("moving the account here");
        TwitterLinkConfirmRequest request =
            (TwitterLinkConfirmRequest)LumNetRequestTable.Create((int)LumNetCommand.TwitterLinkConfirm);
        request.twitter_user_id = ProfileId();
        yield return StartCoroutine(RunRequest(request));
        if (!HasFailed)
            Log("account moved");
    }

    public IEnumerator RegisterFriendsRoutine()
    {
        yield return StartCoroutine(RegisterFriends(FriendIds, joined => {
            TwitterFriendSearchRequest request =
                (TwitterFriendSearchRequest)LumNetRequestTable.Create((int)LumNetCommand.TwitterFriendSearch);
            request.twitter_friend_ids = joined;
            return request;
        }, AddFriend));
    }

    IEnumerator AddFriend(LumNetMsg93 entry)
    {
        string name;
        FriendNames.TryGetValue(entry.entry_text, out name);
        SyncedFriends.AddKindA(unchecked((int)entry.entry_id), FriendUser.profile_text, FriendUser.profile_value_3,
                               entry.entry_text, name);
        yield break;
    }

    public void SaveAccount(string id, string name)
    {
        SaveDataStore.Data.Links.SetTwitter(id, name);
        SaveDataStore.Save();
    }

    public void MergeFriends()
    {
        SaveDataList saved = SaveDataStore.Data.Accounts;
        MergeFriends(saved.TwitterAccountIds(), saved.UnlinkTwitter,
            (index, entry) => saved.UpdateKindA(index, entry.Label, entry.Value, entry.TwitterLink1, entry.TwitterLink2),
            entry => saved.AddKindA(entry.AccountId, entry.Label, entry.Value, entry.TwitterLink1, entry.TwitterLink2));
    }

    // The own account's id: its text member when there is one (ids pass 2^53), else the number.
    string ProfileId()
    {
        return Profile[IdTextMember] != null ? TextOf(Profile[IdTextMember]) : NumberText(Profile[IdMember]);
    }

    // Decoded numbers are doubles: whole ones are written without exponent or fraction.
    static string NumberText(object value)
    {
        if (value is double)
            return ((double)value).ToString("0", CultureInfo.InvariantCulture);
        return TextOf(value) ?? "";
    }
}
