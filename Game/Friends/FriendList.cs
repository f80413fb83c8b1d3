using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// The friend list scene's screen: a horizontal carousel of the server's friend entries and the
// saved linked friends, centred on the row of the last visit; it refreshes from the server when
// the save data asks, imports friends from the social services, and opens towns to visit.
public class FriendList : MonoBehaviour
{
    public const string ClipA = "list_open";
    public const string ClipB = "list_empty";
    public const string CountSeparator = "/";
    public const string ImportDoneKey = "friend_import_done";
    public const string RandomVisitFailedKey = "friend_random_visit_failed";
    // Rows stand this far apart along x.
    public const float RowSpacing = 420f;
    // Entries have row objects only while the clip shows them, and this many more on each side,
    // so that a quick drag never reaches an entry without its row; the rest are data only.
    public const int RowMargin = 4;
    const float DefaultClipWidth = 1136f;
    const float FadeSeconds = 0.5f;
    const int QueueFlag = 1000;
    const int CenterSound = 2;

    public ScrollListLayout listLayout;
    public GameObject rowPrefab;
    public GameObject returnPanelPrefabA;
    public GameObject returnPanelPrefabB;
    public Animation listAnimation;
    public GameObject emptyMarker;
    public GameObject listRoot;
    public GameObject noticeMarker;
    public SysFontLabel countLabel;
    public FrindListScrollView scrollView;
    public GameObject centeredRow;
    public LumNetMsg74 searchResult;
    bool requestFailed;

    // The centred row's index; kept across scenes so the carousel reopens on the same friend.
    public static int centeredIndex;
    // 0 nothing, 1 or 2: the return panel the next start opens.
    public static int returnMode;

    public bool RequestFailed { get { return requestFailed; } }

    public static void ResetReturnMode() { returnMode = 0; }
    public static void SetReturnMode(int mode) { returnMode = mode; }

    public class FrindListScrollView
    {
        public class Item
        {
            public string displayName;
            public KeyValuePair<string, string> linkA;
            public KeyValuePair<string, string> linkB;
            public KeyValuePair<string, string> linkC;
            public uint userId;
            public int valueShown;
            public LumNetMsg38 entry;
            public Action<Item> onSelect;
            public GameObject row;

            // The name a row shows: a linked account's name first, else the game's.
            public string RowText()
            {
                foreach (string name in new[] { linkB.Value, linkA.Value, linkC.Value })
                    if (!string.IsNullOrEmpty(name))
                        return name;
                return displayName;
            }
        }

        public readonly List<Item> items = new List<Item>();
        public readonly FriendList owner;
        // The entries that have rows: firstBuilt to lastBuilt, none when last is below first.
        public int firstBuilt;
        public int lastBuilt = -1;

        public FrindListScrollView(FriendList owner)
        {
            this.owner = owner;
        }

        public void Clear()
        {
            items.Clear();
        }

        public bool Contains(uint userId)
        {
            foreach (Item item in items)
                if (item.userId == userId)
                    return true;
            return false;
        }

        public void AddFriendEntry(LumNetMsg38 entry, Action<Item> onSelect)
        {
            items.Add(new Item { displayName = entry.friend_text, userId = entry.friend_id, valueShown = entry.friend_value_8, entry = entry, onSelect = onSelect });
        }

        public void AddSavedFriend(SaveDataList.Entry saved, Action<Item> onSelect)
        {
            items.Add(new Item {
                displayName = saved.Label,
                linkA = new KeyValuePair<string, string>(saved.TwitterLink1, saved.TwitterLink2),
                linkB = new KeyValuePair<string, string>(saved.FacebookLink1, saved.FacebookLink2),
                linkC = new KeyValuePair<string, string>(saved.GameCenterLink1, saved.GameCenterLink2),
                userId = unchecked((uint)saved.AccountId),
                valueShown = saved.Value,
                onSelect = onSelect });
        }

        // Drops every row; ShowAround builds those the view needs.
        public void BuildRows()
        {
            ScrollListLayout layout = owner.listLayout;
            layout.ClearItems();
            // The layout numbers the rows it holds; the entry is that many after the first built.
            layout.onItemSelected = index => OnItemSelected(firstBuilt + index);
            foreach (Item item in items)
                item.row = null;
            firstBuilt = 0;
            lastBuilt = -1;
        }

        // The entry nearest the clip's centre at the list's scroll, and how many entries either
        // side the clip can show.
        int CentreIndex(out int reach)
        {
            ScrollListLayout layout = owner.listLayout;
            UIScrollPanel panel = layout.scrollPanel != null ? layout.scrollPanel : UIUtil.FindInAncestors<UIScrollPanel>(layout.gameObject);
            UIBatchPanel clip = layout.clipPanel != null ? layout.clipPanel : UIUtil.FindInAncestors<UIBatchPanel>(layout.gameObject);
            float width = clip != null && clip.GetClipArea().z > 0f ? clip.GetClipArea().z : DefaultClipWidth;
            reach = Mathf.CeilToInt(width * 0.5f / RowSpacing) + 1;
            float scrolled = panel != null ? -panel.transform.localPosition.x : 0f;
            return Mathf.RoundToInt(scrolled / RowSpacing);
        }

        // Rows for the entries about the scroll's centre; the others' rows go. Kept rows stay as
        // they are; the grid, moved to the first built entry's place, lays them out in order.
        public void ShowAround()
        {
            int count = items.Count;
            int reach;
            int centre = CentreIndex(out reach);
            int first = Mathf.Clamp(centre - reach - RowMargin, 0, Math.Max(0, count - 1));
            int last = Mathf.Clamp(centre + reach + RowMargin, -1, count - 1);
            if (first == firstBuilt && last == lastBuilt)
                return;
            ScrollListLayout layout = owner.listLayout;
            for (int i = firstBuilt; i <= lastBuilt && i < count; i++)
            {
                if (i >= first && i <= last)
                    continue;
                GameObject gone = items[i].row;
                items[i].row = null;
                if (gone == null)
                    continue;
                layout.items.Remove(gone);
                gone.SetActive(false);
                Destroy(gone);
            }
            layout.items.Clear();
            for (int i = first; i <= last; i++)
            {
                Item item = items[i];
                if (item.row == null)
                    item.row = MakeRow(item);
                if (item.row == null)
                    continue;
                item.row.transform.parent = layout.transform;
                item.row.transform.SetAsLastSibling();
                layout.items.Add(item.row);
            }
            firstBuilt = first;
            lastBuilt = last;
            Transform grid = layout.transform;
            grid.localPosition = new Vector3(first * RowSpacing, grid.localPosition.y, grid.localPosition.z);
            layout.Relayout();
            // Placed now, so the centred row is known before the next frame.
            UIGridLayout arranger = layout.GetComponent<UIGridLayout>();
            if (arranger != null)
                arranger.Arrange();
        }

        GameObject MakeRow(Item item)
        {
            GameObject row = Instantiate(owner.rowPrefab) as GameObject;
            if (row == null)
                return null;
            FriendListCell cell = row.GetComponent<FriendListCell>();
            if (cell != null)
                cell.Init(item.RowText(), item.valueShown, item.entry, owner);
            return row;
        }

        public void OnItemSelected(int index)
        {
            LogUtil.Log("FriendList: row " + index + " chosen");
            if (index < 0 || index >= items.Count)
                return;
            Item item = items[index];
            if (item.onSelect != null)
                item.onSelect(item);
        }
    }

    void Start()
    {
        scrollView = new FrindListScrollView(this);
        if (SaveDataStore.Data.BoolA)
        {
            SaveDataStore.Data.BoolA = false;
            SaveDataStore.Save();
            UpdateEmptyState();
            SetClipSpeeds(-1f);
            PlayClip(scrollView.items.Count > 0 ? ClipA : ClipB);
            SetClipSpeeds(1f);
            StartCoroutine(RefreshFromServer());
        }
        else
        {
            RebuildList();
            RefreshListState();
        }
        UpdateNoticeMarker();
        if (returnMode == 1)
            OpenReturnPanel(returnPanelPrefabA);
        else if (returnMode == 2)
            OpenReturnPanel(returnPanelPrefabB);
        returnMode = 0;
        ScreenFader.Instance.FadeIn(FadeSeconds, delegate { UICamera.inputEnabled = true; });
    }

    void SetClipSpeeds(float speed)
    {
        if (listAnimation == null)
            return;
        foreach (AnimationState state in listAnimation)
            state.speed = speed;
    }

    void PlayClip(string name)
    {
        if (listAnimation != null)
            listAnimation.Play(name);
    }

    void OpenReturnPanel(GameObject prefab)
    {
        GameObject panel = prefab != null ? Instantiate(prefab) as GameObject : null;
        if (panel == null)
            return;
        panel.transform.parent = transform;
        panel.transform.localPosition = new Vector3(0f, 0f, -50f);
    }

    IEnumerator RefreshFromServer()
    {
        LoadingOverlay.Show();
        requestFailed = false;
        IEnumerator step = FetchFriendList();
        while (step.MoveNext())
            yield return step.Current;
        if (requestFailed)
        {
            LoadingOverlay.Hide();
            requestFailed = false;
            yield break;
        }
        step = FetchFriendActivity();
        while (step.MoveNext())
            yield return step.Current;
        bool failed = requestFailed;
        LoadingOverlay.Hide();
        requestFailed = false;
        if (failed)
            yield break;
        // Rows built under the opening clip would keep its pose of that frame.
        while (listAnimation != null && listAnimation.isPlaying)
            yield return null;
        RebuildList();
        RefreshListState();
        UpdateNoticeMarker();
    }

    IEnumerator FetchFriendList()
    {
        IEnumerator wait = SendAndWait(LumNetRequestTable.Create(71));
        while (wait.MoveNext())
            yield return wait.Current;
        if (!requestFailed)
            UserData.GetObject34();
    }

    IEnumerator FetchFriendActivity()
    {
        IEnumerator wait = SendAndWait(LumNetRequestTable.Create(72));
        while (wait.MoveNext())
            yield return wait.Current;
        if (requestFailed)
            yield break;
        UserData.GetObject39();
        SaveDataStore.Data.IntC = NewestActivity(UserData.Code25Data, UserData.Code39Data);
        SaveDataStore.Save();
    }

    // The newest time among the taps and the kind-1 actions; a missing record counts as 0.
    public static int NewestActivity(LumNetMsg40 taps, LumNetMsg35 actions)
    {
        return Math.Max(taps != null ? taps.GetMaxValue() : 0, actions != null ? actions.GetMaxValueOfKind1() : 0);
    }

    // Sends without a callback and waits while the request is busy.
    IEnumerator SendAndWait(LumNetRequest request)
    {
        requestFailed = false;
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
        if (request.failed)
            requestFailed = true;
    }

    public void RebuildList()
    {
        scrollView.Clear();
        SetCount("");
        LumNetMsg37 friends = UserData.Code34Data;
        if (friends != null)
        {
            friends.ToList();
            foreach (LumNetMsg38 entry in friends.CollectMatching())
                scrollView.AddFriendEntry(entry, OnRowChosen);
            SetCount(friends.CountState3().ToString(System.Globalization.CultureInfo.InvariantCulture) + CountSeparator +
                     friends.EntryCount().ToString(System.Globalization.CultureInfo.InvariantCulture));
        }
        SaveDataList saved = SaveDataStore.Data.Accounts;
        SaveDataList.Entry friend;
        for (int i = 0; (friend = saved.GetAt(i)) != null; i++)
        {
            if (!scrollView.Contains(unchecked((uint)friend.AccountId)))
                scrollView.AddSavedFriend(friend, OnRowChosen);
        }
        scrollView.BuildRows();
        int count = scrollView.items.Count;
        if (count > 0)
        {
            centeredIndex = Mathf.Clamp(centeredIndex, 0, count - 1);
            UIScrollPanel panel = listLayout != null ? UIUtil.FindInAncestors<UIScrollPanel>(listLayout.gameObject) : null;
            if (panel != null)
            {
                panel.MoveRelative(-panel.transform.localPosition);
                panel.MoveRelative(new Vector3(-RowSpacing * centeredIndex, 0f, 0f));
            }
        }
        scrollView.ShowAround();
        centeredRow = FindCenteredRow();
    }

    void SetCount(string text)
    {
        if (countLabel != null)
            countLabel.SetText(text);
    }

    // The row nearest the viewport's centre in x; the earlier of two equally near rows. Only
    // built rows can be nearest, so only they are looked at.
    public GameObject FindCenteredRow()
    {
        GameObject best = null;
        float bestDistance = 0f;
        int count = Math.Min(scrollView.items.Count, scrollView.lastBuilt + 1);
        for (int i = scrollView.firstBuilt; i < count; i++)
        {
            GameObject row = scrollView.items[i].row;
            if (row == null)
                continue;
            float distance = Mathf.Abs(row.transform.position.x);
            if (best == null || distance < bestDistance)
            {
                best = row;
                bestDistance = distance;
                centeredIndex = i;
            }
        }
        return best;
    }

    void Update()
    {
        TrackCenteredRow();
    }

    // The rows follow the scroll; each row that reaches the centre ticks once.
    public void TrackCenteredRow()
    {
        if (scrollView == null)
            return;
        if (listLayout != null)
            scrollView.ShowAround();
        GameObject row = FindCenteredRow();
        if (row == centeredRow)
            return;
        LogUtil.Log("FriendList: centred row changed");
        centeredRow = row;
        SoundPlayer.PlaySe(CenterSound);
    }

    public void UpdateEmptyState()
    {
        bool empty = scrollView == null || scrollView.items.Count < 1;
        if (listRoot != null)
            listRoot.SetActive(!empty);
        if (emptyMarker != null)
            emptyMarker.SetActive(empty);
    }

    public void RefreshListState()
    {
        UpdateEmptyState();
        PlayClip(scrollView.items.Count <= 0 ? ClipB : ClipA);
    }

    public bool IsAnimationPlaying(string name)
    {
        return listAnimation != null && listAnimation.IsPlaying(name);
    }

    public void SetListVisible(bool visible)
    {
        if (listLayout != null)
        {
            listLayout.gameObject.SetActive(visible);
            if (visible)
                UpdateNoticeMarker();
        }
    }

    // The notice record's number when it has one, else the progress record's second number.
    public void UpdateNoticeMarker()
    {
        if (noticeMarker == null)
            return;
        long notice = 0;
        LumNetMsg49 record = LumNetDataStore.Instance.GetObject(ServerClassCode.FriendListNote) as LumNetMsg49;
        if (record != null && record.value_1 != 0)
            notice = record.value_1;
        else
        {
            LumNetMsg52 progress = LumNetDataStore.Instance.GetObject(ServerClassCode.TitleNumbers) as LumNetMsg52;
            notice = progress != null ? progress.value_2 : 0;
        }
        noticeMarker.SetActive(notice != 0);
    }

    public void BackToTown()
    {
        returnMode = 0;
        MapManager.CurrentArea = SaveDataStore.Data.IntB;
        ScreenFader.Instance.FadeOut(FadeSeconds, delegate { SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Town, null); });
    }

    public void ImportGameCenterFriends()
    {
        LoadingOverlay.Show();
        LUMGameCenter.Create(LUMGameCenter.Mode.SyncFriends, OnFriendsImported);
    }

    public void ImportTwitterFriends()
    {
        LoadingOverlay.Show();
        StartCoroutine(AfterLoaders(() => LUMTwitter.Create(LUMTwitter.Mode.SyncFriends, OnFriendsImported)));
    }

    public void ImportFacebookFriends()
    {
        LoadingOverlay.Show();
        StartCoroutine(AfterLoaders(() => LUMFacebook.Create(LUMFacebook.Mode.SyncFriends, OnFriendsImported)));
    }

    // The master data and the two asset loaders first: the import may load from them.
    static IEnumerator AfterLoaders(Action start)
    {
        AppRoot root = AppRoot.Instance;
        foreach (Lum.Net.AbstractDownloader loader in new Lum.Net.AbstractDownloader[] { root.MasterData, root.ModelLoader, root.IconLoader })
            while (loader != null && loader.Busy)
                yield return null;
        GC.Collect(GC.MaxGeneration, GCCollectionMode.Forced);
        start();
    }

    void OnFriendsImported(SocialSignInComponent component)
    {
        LoadingOverlay.Hide();
        LogUtil.Log("FriendList: friend import ended");
        if (component == null || component.HasFailed)
        {
            LogUtil.Log("FriendList: friend import failed");
            return;
        }
        centeredIndex = 0;
        RebuildList();
        UpdateEmptyState();
        ResourceDialogs.ShowMessage(TextFormat.Of(ImportDoneKey), delegate { UICamera.inputEnabled = true; }, false);
    }

    public void SendCommand14()
    {
        UICamera.inputEnabled = false;
        LoadingOverlay.Show();
        LumNetRequestTable.Create(14).Send(delegate(bool failed, LumNetResponse response)
        {
            LoadingOverlay.Hide();
            if (failed)
            {
                UICamera.inputEnabled = true;
                return;
            }
            ScreenFader.Instance.FadeOut(FadeSeconds, delegate { SceneNavigator.Instance.ChangeScene(GameNames.Scenes.InviteShare, null); });
        }, QueueFlag);
    }

    void OnRowChosen(FrindListScrollView.Item item)
    {
        UICamera.inputEnabled = false;
        uint userId = item.userId;
        ScreenFader.Instance.FadeOut(FadeSeconds, delegate { VisitPlayerTown(userId); });
    }

    public void VisitRandomPlayer()
    {
        CoroutineHost.Run(SearchPlayers(1, OnSearchDone));
    }

    IEnumerator SearchPlayers(int page, Action onDone)
    {
        LogUtil.Log("FriendList: looking for a player to visit");
        searchResult = null;
        FetchPlayerListRequest request = (FetchPlayerListRequest)LumNetRequestTable.Create(82);
        request.list_page = page;
        IEnumerator wait = SendAndWait(request);
        while (wait.MoveNext())
            yield return wait.Current;
        if (requestFailed)
            yield break;
        searchResult = LumNetDataStore.Instance.GetObject(ServerClassCode.FriendRequests) as LumNetMsg74;
        onDone();
        LogUtil.Log("FriendList: player search done");
    }

    void OnSearchDone()
    {
        int count = searchResult != null && searchResult.entries != null ? searchResult.entries.Length : 0;
        if (count == 0)
        {
            LogUtil.Log("FriendList: no player to visit");
            ResourceDialogs.ShowMessage(TextFormat.Of(RandomVisitFailedKey), delegate { UICamera.inputEnabled = true; }, false);
            return;
        }
        int index = RivizAdudiv.Random.Range(0, count);
        uint userId = searchResult.entries[index].player_id;
        LogUtil.Log("FriendList: visiting player " + index + " of " + count);
        UICamera.inputEnabled = false;
        ScreenFader.Instance.FadeOut(FadeSeconds, delegate { VisitPlayerTown(userId); });
    }

    // Every visit to another town: the data-sync scene with the player and the scene to return to.
    public static void VisitPlayerTown(uint userId)
    {
        Hashtable argument = new Hashtable();
        argument[DataSyncSequence.PlayerKey] = userId;
        argument[DataSyncSequence.ReturnSceneKey] = Application.loadedLevelName;
        SceneNavigator.Instance.ChangeScene(DataSyncSequence.SceneName, argument);
    }
}
