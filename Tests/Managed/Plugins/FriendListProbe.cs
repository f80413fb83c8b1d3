using System;
using System.Collections.Generic;
using System.Globalization;
using System.Linq;
using System.Reflection;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The friend screens over a scene of the probe's making: a text table from the case's asset,
    // a fixed server clock and a request queue that never sends; the case answers the oldest
    // queued request as the server would (success, a dropped transfer or a result code).
    public static class FriendListProbe
    {
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static LumRequestManager s_Queue;
        static readonly List<string> s_Answered = new List<string>();
        static int s_Done;
        static int s_CentreChanges;
        static GameObject s_LastCentre;

        // The case's scene root, for the probes of the other friend screens.
        public static GameObject Root { get { return s_Root; } }

        public static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        public static SysFontLabel Label(string name, GameObject parent)
        {
            return Child(name, parent).AddComponent<SysFontLabel>();
        }

        public static void Reset(TextAsset texts)
        {
            Drop();
            TimeUtil.UnixSecondsForTesting = 2000000;
            TimeUtil.SetServerOffset(0);
            UICamera.inputEnabled = true;
            SaveDataStore.Data = new SaveData();
            SaveDataStore.Data.BoolA = false;
            UserData.Code1Data = new LumNetMsg73 { status_value_1 = 500, count_a = 1000, count_b = 50 };
            UserData.Code34Data = null;
            UserData.Code25Data = null;
            UserData.Code39Data = null;
            FriendList.ResetReturnMode();
            FriendList.centeredIndex = 0;
            LumNetDataStore.Instance.Clear();
            SceneNavigator.Instance.Changes.Clear();
            SceneNavigator.Instance.Argument = null;
            DialogProbe.Reset();
            LoadingOverlay.Hide();
            s_Answered.Clear();
            s_Done = 0;
            s_CentreChanges = 0;
            s_LastCentre = null;
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            s_Root = new GameObject("FriendScene");
            GameObject queue = Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            SoundPlayer player = Child("sounds", s_Root).AddComponent<SoundPlayer>();
            player.SeClips = new AudioClip[10];
            SoundPlayer.Instance = player;
            Child("texts", s_Root).AddComponent<TextTable>().Load(texts);
            s_Prefabs = Child("prefabs", null);
            s_Prefabs.SetActive(false);
            GameObject row = Child("row", s_Prefabs);
            FriendListCell cell = row.AddComponent<FriendListCell>();
            cell.valueLabel = Label("value", row);
            cell.nameLabel = Label("name", row);
            cell.stateLabel = Label("state", row);
            cell.actionButtons = new[] { Child("action", row) };
            cell.newBadge = Child("badge", row);
            Child("panelA", s_Prefabs);
            Child("panelB", s_Prefabs);
        }

        public static void Drop()
        {
            CoroutineHost.StopAll();
            // The game's own friend list scene, when a case entered it, keeps only its name.
            GameObject level = GameObject.Find(GameNames.Objects.FriendListRoot);
            if (level != null)
                Object.DestroyImmediate(level);
            foreach (FriendList list in Object.FindObjectsOfType(typeof(FriendList)).Cast<FriendList>().ToArray())
                Object.DestroyImmediate(list.gameObject);
            foreach (Component c in Object.FindObjectsOfType(typeof(SocialSignInComponent)).Cast<Component>().ToArray())
                Object.DestroyImmediate(c.gameObject);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            if (s_Prefabs != null)
                Object.DestroyImmediate(s_Prefabs);
            s_Root = s_Prefabs = null;
            LoadingOverlay.Hide();
        }

        // "id:name:kind:age:value" entries joined by ";": the friend list of the user data and
        // the reply store; age in seconds before now.
        public static void Friends(string spec)
        {
            LumNetMsg37 record = new LumNetMsg37 { entries = Parse(spec).ToArray() };
            UserData.Code34Data = record;
            LumNetDataStore.Instance.latest[ServerClassCode.FriendList] = new LumNetMsg37 { entries = Parse(spec).ToArray() };
        }

        // The reply store's friend list only, as a 71 reply brings it.
        public static void ServerFriends(string spec)
        {
            LumNetDataStore.Instance.latest[ServerClassCode.FriendList] = new LumNetMsg37 { entries = Parse(spec).ToArray() };
        }

        static IEnumerable<LumNetMsg38> Parse(string spec)
        {
            foreach (string part in spec.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries))
            {
                string[] f = part.Split(':');
                yield return new LumNetMsg38 { friend_id = uint.Parse(f[0], CultureInfo.InvariantCulture), friend_text = f[1],
                    friend_state = byte.Parse(f[2], CultureInfo.InvariantCulture),
                    state_time = (int)(TimeUtil.GetServerNow() - int.Parse(f[3], CultureInfo.InvariantCulture)),
                    friend_value_8 = int.Parse(f[4], CultureInfo.InvariantCulture) };
            }
        }

        // "id:label:twitter name:facebook name:game center name" entries joined by ";".
        public static void Saved(string spec)
        {
            foreach (string part in spec.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries))
            {
                string[] f = part.Split(':');
                SaveDataStore.Data.Accounts.GetItems().Add(new SaveDataList.Entry { AccountId = int.Parse(f[0], CultureInfo.InvariantCulture), Label = f[1],
                    TwitterLink1 = "t", TwitterLink2 = f[2], FacebookLink1 = "f", FacebookLink2 = f[3], GameCenterLink1 = "g", GameCenterLink2 = f[4], Value = 7 });
            }
        }

        public static void Seen(int userId) { SaveDataStore.Data.Marks.Add((uint)userId); }
        public static void SetRefresh(bool on) { SaveDataStore.Data.BoolA = on; }
        public static void SetCentered(int index) { FriendList.centeredIndex = index; }
        public static void SetReturnMode(int mode) { FriendList.SetReturnMode(mode); }
        public static int ReturnMode() { return FriendList.returnMode; }

        // Taps (class 25) and actions (class 39): "time" and "kind:time" lists by ";".
        public static void Activity(string taps, string actions)
        {
            UserData.Code25Data = new LumNetMsg40 { entries = taps.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries)
                .Select(t => new friend_tap_player_info { player_id = 1, tap_value_3 = int.Parse(t, CultureInfo.InvariantCulture) }).ToArray() };
            LumNetDataStore.Instance.latest[ServerClassCode.FriendActions] = new LumNetMsg35 { entries = actions.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries)
                .Select(a => a.Split(':')).Select(a => new friend_action_info { player_id = 2, action_kind = int.Parse(a[0], CultureInfo.InvariantCulture),
                    action_value = int.Parse(a[1], CultureInfo.InvariantCulture) }).ToArray() };
        }

        // The notice record (class 26) with its number, or none (-1); the progress record's
        // second number (class 12).
        public static void Notice(int notice, int progress)
        {
            if (notice >= 0)
                LumNetDataStore.Instance.latest[ServerClassCode.FriendListNote] = new LumNetMsg49 { value_1 = (uint)notice };
            else
                LumNetDataStore.Instance.latest.Remove(ServerClassCode.FriendListNote);
            LumNetDataStore.Instance.latest[ServerClassCode.TitleNumbers] = new LumNetMsg52 { value_2 = progress };
        }

        public static bool NoticeShown()
        {
            FriendList list = Screen();
            list.UpdateNoticeMarker();
            return list.noticeMarker.activeSelf;
        }

        public static int NewestSaved() { return SaveDataStore.Data.IntC; }
        public static bool RefreshFlag() { return SaveDataStore.Data.BoolA; }

        public static void Open()
        {
            GameObject go = Child("FriendListScreen", s_Root);
            go.SetActive(false);
            FriendList list = go.AddComponent<FriendList>();
            GameObject view = Child("view", go);
            UIBatchPanel clip = view.AddComponent<UIBatchPanel>();
            clip.SetClipArea(new Vector4(0f, 0f, 1000f, 600f));
            // Every row may stand at the centre, the first and the last too.
            view.AddComponent<UIScrollPanel>().keepInside = false;
            GameObject content = Child("list", view);
            content.AddComponent<UIGridLayout>().columnWidth = FriendList.RowSpacing;
            list.listLayout = content.AddComponent<ScrollListLayout>();
            list.rowPrefab = s_Prefabs.transform.Find("row").gameObject;
            list.returnPanelPrefabA = s_Prefabs.transform.Find("panelA").gameObject;
            list.returnPanelPrefabB = s_Prefabs.transform.Find("panelB").gameObject;
            list.listAnimation = go.AddComponent<Animation>();
            foreach (string name in new[] { FriendList.ClipA, FriendList.ClipB })
            {
                AnimationClip c = new AnimationClip();
                c.wrapMode = WrapMode.Once;
                c.SetCurve("", typeof(Transform), "m_LocalPosition.y", AnimationCurve.Linear(0f, 0f, 5f, 1f));
                list.listAnimation.AddClip(c, name);
            }
            list.emptyMarker = Child("empty", go);
            list.listRoot = Child("root", go);
            list.noticeMarker = Child("notice", go);
            list.countLabel = Label("count", go);
            go.SetActive(true);
        }

        static FriendList Screen() { return Object.FindObjectOfType(typeof(FriendList)) as FriendList; }

        // One line per row: name, value, state, action shown, badge shown.
        public static string Rows()
        {
            FriendList list = Screen();
            List<string> rows = new List<string>();
            foreach (FriendList.FrindListScrollView.Item item in list.scrollView.items)
            {
                FriendListCell cell = item.row.GetComponent<FriendListCell>();
                rows.Add(cell.nameLabel.GetText() + "," + cell.valueLabel.GetText() + "," + cell.stateLabel.GetText() + "," +
                         (cell.actionButtons[0].activeSelf ? "act" : "-") + "," + (cell.newBadge.activeSelf ? "new" : "-"));
            }
            return string.Join("; ", rows.ToArray());
        }

        static string F(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

        public static string State()
        {
            FriendList list = Screen();
            if (list == null)
                return "no list";
            Transform content = list.listLayout.transform.parent;
            string clip = list.IsAnimationPlaying(FriendList.ClipA) ? "A" : list.IsAnimationPlaying(FriendList.ClipB) ? "B" : "-";
            Transform panel = null;
            foreach (Transform t in list.transform)
                if (t.name.StartsWith("panel"))
                    panel = t;
            return "count " + list.countLabel.GetText() + " empty " + list.emptyMarker.activeSelf + " root " + list.listRoot.activeSelf +
                   " centred " + FriendList.centeredIndex + " x " + F(content.localPosition.x) + " clip " + clip +
                   (panel != null ? " " + panel.name + " at " + F(panel.localPosition.x) + "," + F(panel.localPosition.y) + "," + F(panel.localPosition.z) : "") +
                   " input " + UICamera.inputEnabled + " overlay " + LoadingOverlay.IsShown;
        }

        // The carousel moved by x; the centred row observed once a frame by the case.
        public static void Drag(float x)
        {
            FriendList list = Screen();
            UIUtil.FindInAncestors<UIScrollPanel>(list.listLayout.gameObject).MoveRelative(new Vector3(x, 0f, 0f));
        }

        public static void Baseline()
        {
            s_LastCentre = Screen().centeredRow;
            s_CentreChanges = 0;
        }

        public static void RebuildRows() { Screen().RebuildList(); }
        // The opening clip ends (the probe's clips run five seconds).
        public static void EndClip() { Screen().listAnimation.Stop(); }

        public static void Observe()
        {
            FriendList list = Screen();
            if (list.centeredRow != s_LastCentre)
                s_CentreChanges++;
            s_LastCentre = list.centeredRow;
        }

        public static string RowXs()
        {
            FriendList list = Screen();
            return string.Join(" ", list.scrollView.items.Select(i => F(i.row.transform.localPosition.x) + "/" + F(i.row.transform.position.x) + "/" + i.row.transform.parent.name).ToArray())
                + " children " + list.listLayout.transform.childCount + " items " + list.listLayout.items.Count;
        }

        // Which entries have rows, how many rows the grid holds and the centred entry's name.
        public static string Built()
        {
            FriendList list = Screen();
            FriendList.FrindListScrollView view = list.scrollView;
            int rows = view.items.Count(i => i.row != null);
            string centred = list.centeredRow != null ? list.centeredRow.GetComponent<FriendListCell>().displayName : "none";
            return "entries " + view.items.Count + " built " + view.items.FindIndex(i => i.row != null) + " to " + view.items.FindLastIndex(i => i.row != null) + " rows " + rows +
                   " children " + list.listLayout.transform.childCount + " centred " + FriendList.centeredIndex + " " + centred;
        }

        // The scales of the centred entry's row and the two after it.
        public static string ScalesFrom(int unused)
        {
            FriendList list = Screen();
            int c = FriendList.centeredIndex;
            return string.Join(" ", Enumerable.Range(c, 3).Select(i => list.scrollView.items[i].row.transform.localScale).Select(s => F(s.x) + "," + F(s.y) + "," + F(s.z)).ToArray());
        }

        public static string Centre()
        {
            FriendList list = Screen();
            int index = list.scrollView.items.FindIndex(i => i.row == list.centeredRow);
            return "row " + index + " changes " + s_CentreChanges;
        }

        // The row's scale after the carousel moved its content so the row stands x from the centre.
        public static string ScaleAt(float distance)
        {
            FriendList list = Screen();
            GameObject row = list.scrollView.items[0].row;
            row.transform.localPosition = new Vector3(distance, 0f, 0f);
            row.SendMessage("Update");
            return F(row.transform.localScale.x) + "," + F(row.transform.localScale.y) + "," + F(row.transform.localScale.z);
        }

        public static void TapAction(int index) { Screen().scrollView.items[index].row.GetComponent<FriendListCell>().OnActionClicked(); }
        public static void ChooseRow(int index) { Screen().scrollView.OnItemSelected(index); }
        public static void RandomVisit() { Screen().VisitRandomPlayer(); }
        public static void Command14() { Screen().SendCommand14(); }
        public static void ImportGameCenter() { Screen().ImportGameCenterFriends(); }
        public static void ImportTwitter() { Screen().ImportTwitterFriends(); }

        public static string SocialObjects()
        {
            LUMGameCenter center = Object.FindObjectOfType(typeof(LUMGameCenter)) as LUMGameCenter;
            LUMTwitter twitter = Object.FindObjectOfType(typeof(LUMTwitter)) as LUMTwitter;
            return "gamecenter " + (center != null ? ((int)center.CurrentMode).ToString(CultureInfo.InvariantCulture) : "-") +
                   " twitter " + (twitter != null ? ((int)twitter.CurrentMode).ToString(CultureInfo.InvariantCulture) : "-");
        }

        // The import's end as the component reports it.
        public static void ImportEnded(bool failed)
        {
            foreach (Component c in Object.FindObjectsOfType(typeof(SocialSignInComponent)).Cast<Component>().ToArray())
                Object.DestroyImmediate(c.gameObject);
            GameObject holder = Child("import", s_Root);
            holder.SetActive(false);
            LUMGameCenter component = holder.AddComponent<LUMGameCenter>();
            component.HasFailed = failed;
            typeof(FriendList).GetMethod("OnFriendsImported", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(Screen(), new object[] { component });
        }

        public static void MasterBusy(bool busy)
        {
            if (AppRoot.Instance.MasterData == null)
                AppRoot.Instance.MasterData = new Lum.Net.MasterTableLoader();
            AppRoot.Instance.MasterData.Busy = busy;
        }

        // The player search record (class 23) of the store and of the next reply: "id:name;...",
        // "-" for none.
        public static void Players(string spec)
        {
            if (spec == "-")
            {
                LumNetDataStore.Instance.latest.Remove(ServerClassCode.FriendRequests);
                return;
            }
            LumNetDataStore.Instance.latest[ServerClassCode.FriendRequests] = new LumNetMsg74 {
                entries = spec.Split(new[] { ';' }, StringSplitOptions.RemoveEmptyEntries).Select(p => p.Split(':'))
                    .Select(p => new LumNetMsg75 { player_id = uint.Parse(p[0], CultureInfo.InvariantCulture), player_text = p[1] }).ToArray() };
        }

        // The API's operations by command number, completing into a counter.
        public static void ApiCall(int command, bool withDone)
        {
            Action done = withDone ? (Action)(() => s_Done++) : null;
            switch (command)
            {
                case 74: FriendRequestApi.SendCommand74(42, "Ann", done); break;
                case 75: FriendRequestApi.SendCommand75(42, "Ann", done); break;
                case 76: FriendRequestApi.SendCommand76(42, "Ann", done); break;
                case 77: FriendRequestApi.SendCommand77(42, "Ann", done); break;
                case 78: FriendRequestApi.SendCommand78(42, "Ann", done); break;
            }
        }

        public static int DoneCount() { return s_Done; }

        public static void OpenSearch(string text)
        {
            GameObject go = Child("search", s_Root);
            go.SetActive(false);
            FriendRequestButton search = go.AddComponent<FriendRequestButton>();
            search.searchInput = Child("input", go).AddComponent<UITextEntry>();
            search.searchInput.SetText(text);
            go.SetActive(true);
        }

        public static void Search() { (Object.FindObjectOfType(typeof(FriendRequestButton)) as FriendRequestButton).OnSearchClicked(); }

        public static void OpenNumberEntry(string text)
        {
            GameObject go = Child("number", s_Root);
            go.SetActive(false);
            SyncCommandScreen screen = go.AddComponent<SyncCommandScreen>();
            screen.numberInput = Child("input", go).AddComponent<UITextEntry>();
            screen.numberInput.SetText(text);
            go.SetActive(true);
        }

        public static void NumberOk() { (Object.FindObjectOfType(typeof(SyncCommandScreen)) as SyncCommandScreen).OnOkClicked(); }

        // The queued requests: command and target; with the search's own text for code 30.
        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => Describe(e.request)).ToArray());
        }

        static string Describe(LumNetRequest r)
        {
            string text = ((int)r.command).ToString(CultureInfo.InvariantCulture);
            TargetUserParams target = r as TargetUserParams;
            if (target != null)
                text += " " + target.target_user_id;
            FriendItemParams item = r as FriendItemParams;
            if (item != null)
                text += " item " + item.item_id;
            FindPlayerByTextRequest search = r as FindPlayerByTextRequest;
            if (search != null)
                text += " " + search.search_text + " (" + search.GetResultText((ServerResultCode)30) + ")";
            FetchPlayerListRequest page = r as FetchPlayerListRequest;
            if (page != null)
                text += " page " + page.list_page;
            return text;
        }

        // The commands answered so far, in order.
        public static string Answered() { return string.Join(",", s_Answered.ToArray()); }

        // The oldest queued request ends: code 0 succeeds, -1 is a dropped transfer, any other
        // number fails with that result code. The reply carries the store's records.
        public static void Answer(int code)
        {
            ReqInfo first = s_Queue.main_queue.Concat(s_Queue.pending_queue).First();
            s_Queue.main_queue.Remove(first);
            s_Queue.pending_queue.Remove(first);
            s_Answered.Add(((int)first.request.command).ToString(CultureInfo.InvariantCulture));
            if (code < 0)
            {
                first.request.FinishAsDropped();
                return;
            }
            result_info header = new result_info { result_code = code == 0 ? 0 : unchecked((int)ServerResultText.GetServerCode((ServerResultCode)code)) };
            LumNetResponse reply = new LumNetResponse(header, new Dictionary<ServerClassCode, IMsgPack>(LumNetDataStore.Instance.latest));
            first.request.failed = code != 0;
            MethodInfo finish = typeof(LumNetRequest).GetMethod("Finish", BindingFlags.Instance | BindingFlags.NonPublic);
            finish.Invoke(first.request, new object[] { reply, null });
        }

        public static string Scenes()
        {
            return string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        // The visit's argument table: its entries as "key=value(type)" sorted by key.
        public static string VisitArgument()
        {
            System.Collections.Hashtable argument = SceneNavigator.Instance.Argument as System.Collections.Hashtable;
            if (argument == null)
                return "none";
            List<string> entries = new List<string>();
            foreach (System.Collections.DictionaryEntry e in argument)
                entries.Add(e.Key + "=" + e.Value + "(" + (e.Value != null ? e.Value.GetType().Name : "null") + ")");
            entries.Sort(StringComparer.Ordinal);
            return string.Join(" ", entries.ToArray());
        }

    }
}
