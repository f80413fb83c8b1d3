using System.Collections.Generic;
using System.Linq;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The title over a scene the probe makes: a held request queue, a text table of the case's
    // texts, the agreement panel with its page labels, three marker prefabs for the dialog
    // overrides and a code-entry prefab. The case's home is a temporary folder.
    public static class TitleProbe
    {
        public const uint UserId = 88;
        static GameObject s_Root;
        static GameObject s_Prefabs;
        static HeldRequestQueue s_Queue;
        static TitleScreen s_Title;
        static int s_Closed;
        static readonly List<string> s_Log = new List<string>();

        static GameObject Child(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            if (parent != null)
                go.transform.parent = parent.transform;
            return go;
        }

        public static void Reset(TextAsset texts)
        {
            Prepare(texts, true);
        }

        // The same over the running request queue of the case, which talks to its server.
        public static void ResetOverServer(TextAsset texts)
        {
            Prepare(texts, false);
        }

        static void Prepare(TextAsset texts, bool held)
        {
            Drop();
            UICamera.inputEnabled = true;
            LumNetDataStore.Instance.Clear();
            UserData.Code12Data = null;
            LumNetRequest.CurrentUserId = 0;
            LoginRequest.login_kind = 0;
            TimeUtil.UnixSecondsForTesting = 1700000000;
            TimeUtil.ServerOffset = 0;
            MapManager.CurrentArea = 0;
            SaveDataStore.Loaded = false;
            SaveDataStore.Id = 0;
            SceneNavigator.Instance.Changes.Clear();
            DialogProbe.Reset();
            KeyChainBinding.InitOnce(FilePaths.GetCachePath() + BootLoader.KeychainFileName, BootLoader.KeychainService, BootLoader.KeychainGroup);
            KeyChainBinding.DeleteItem(BootLoader.InstallIdKey);
            foreach (string key in new[] { TitleScreen.AgreementKey, TitleScreen.ShopPreferenceKey, TitleScreen.MenuCounterKey, TitleScreen.MenuTimeKey })
                PlayerPrefs.DeleteKey(key);
            s_Closed = 0;
            s_Log.Clear();
            Application.RegisterLogCallback((message, trace, type) => s_Log.Add(message));
            s_Root = new GameObject("TitleCase");
            s_Queue = held ? new HeldRequestQueue(s_Root) : null;
            Child("texts", s_Root).AddComponent<TextTable>().Load(texts);
            s_Prefabs = Child("prefabs", s_Root);
            s_Prefabs.SetActive(false);
        }

        public static void Drop()
        {
            Application.RegisterLogCallback(null);
            if (s_Title != null)
                Object.DestroyImmediate(s_Title.gameObject);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            foreach (string name in new[] { OneShotRequestRunner.ObjectName, TitleScreen.WebViewObjectName, TitleWebView.ViewObjectName, TitleWebView.SupportObjectName + SupportMailComposer.ObjectSuffix })
            {
                GameObject found;
                while ((found = GameObject.Find(name)) != null)
                    Object.DestroyImmediate(found);
            }
            LoadingOverlay.Hide();
            TimeUtil.UnixSecondsForTesting = null;
            s_Root = null;
            s_Title = null;
        }

        static SysFontLabel Label(string name, GameObject parent)
        {
            SysFontLabel label = Child(name, parent).AddComponent<SysFontLabel>();
            label.SetText("as placed");
            return label;
        }

        static GameObject CodeEntryPrefab()
        {
            GameObject panel = Child("CodeEntry", s_Prefabs);
            TitleCodeEntryPanel entry = panel.AddComponent<TitleCodeEntryPanel>();
            entry.messageLabel = Label("message", panel);
            entry.codeField = Label("code", panel);
            entry.codeField.SetText("");
            entry.inputGroup = new[] { Child("input", panel) };
            entry.resultGroup = new[] { Child("result", panel) };
            return panel;
        }

        public static void MakeTitle()
        {
            GameObject title = new GameObject("TitleCaseScreen");
            title.SetActive(false);
            title.AddComponent<SysAlert>();
            s_Title = title.AddComponent<TitleScreen>();
            s_Title.messageDialogPrefab = Child("message prefab", s_Prefabs);
            s_Title.confirmDialogPrefab = Child("confirm prefab", s_Prefabs);
            s_Title.extraDialogPrefab = Child("extra prefab", s_Prefabs);
            s_Title.codeEntryPanelPrefab = CodeEntryPrefab();
            GameObject panel = Child("Agreement", title);
            Label(TitleScreen.PageTextName, panel);
            Label(TitleScreen.PageIndicatorName, panel);
            Child(TitleScreen.PageScrollName, panel);
            s_Title.agreementPanel = panel;
            panel.SetActive(false);
            title.SetActive(true);
        }

        // A level load may have taken the title already.
        public static void DestroyTitle()
        {
            if (s_Title != null)
                Object.DestroyImmediate(s_Title.gameObject);
            s_Title = null;
        }

        static string LabelText(SysFontLabel label)
        {
            return label != null ? label.GetText() : "none";
        }

        public static string Overrides()
        {
            return (ResourceDialogs.MessagePrefab != null ? ResourceDialogs.MessagePrefab.name : "-") + ","
                   + (ResourceDialogs.ConfirmPrefab != null ? ResourceDialogs.ConfirmPrefab.name : "-") + ","
                   + (ResourceDialogs.ChoicePrefab != null ? ResourceDialogs.ChoicePrefab.name : "-");
        }

        public static string Overlay()
        {
            Vector3 p = LoadingOverlay.BusyIconPosition;
            return p.x + " " + p.y + " " + p.z;
        }

        public static string Agreement()
        {
            return "panel " + s_Title.agreementPanel.activeSelf + " page " + s_Title.agreementPage + " text " + LabelText(s_Title.pageTextLabel)
                   + " indicator " + LabelText(s_Title.pageIndicatorLabel) + " input " + UICamera.inputEnabled;
        }

        public static void SetPage(int page) { s_Title.agreementPage = page; }
        public static void Next() { s_Title.OnNextPageButton(); }
        public static void Previous() { s_Title.OnPreviousPageButton(); }
        public static void Agree() { s_Title.OnAgreeButton(); }
        public static void Decline() { s_Title.OnDeclineButton(); }
        public static void StartButton() { s_Title.OnStartButton(); }
        public static void ResetButton() { s_Title.OnResetButton(); }

        public static string WebView()
        {
            TitleWebView view = s_Title.titleWebView;
            if (view == null)
                return "none";
            return "url " + (view.LoadedUrl ?? "none") + " touch " + (view.webView != null ? view.webView.TouchEnabled.ToString() : "gone")
                   + " shown " + (view.webView != null && view.webView.enabled);
        }

        // A page message as the plugin hands it over.
        public static void PageMessage(string message)
        {
            s_Title.titleWebView.webView.CallFromJS(message);
        }

        public static string Scenes()
        {
            return string.Join(",", SceneNavigator.Instance.Changes.ToArray());
        }

        public static string InstallId()
        {
            return KeyChainBinding.GetItem(BootLoader.InstallIdKey) ?? "none";
        }

        public static void SetInstallId(string id)
        {
            KeyChainBinding.SetItem(BootLoader.InstallIdKey, id);
        }

        public static string Queued()
        {
            return string.Join(" ", s_Queue.Requests().Select(r =>
            {
                IdentityParams identity = r as IdentityParams;
                DeviceLoginRequest login = r as DeviceLoginRequest;
                LinkCodeRequest code = r as LinkCodeRequest;
                string values = login != null ? "(" + login.game_center_id + "|" + login.device_id + "|" + login.system_language + "|" + login.device_generation + ")"
                    : identity != null ? "(" + identity.game_center_id + "|" + identity.device_id + ")"
                    : code != null ? "(" + code.link_code + ")" : "";
                return ((int)r.command) + values;
            }).ToArray());
        }

        static void AnswerWith(bool succeeded, int resultCode, Dictionary<ServerClassCode, IMsgPack> objects, List<KeyValuePair<ServerClassCode, IMsgPack>> records)
        {
            result_info header = new result_info { result_code = (int)ServerResultText.GetServerCode((ServerResultCode)resultCode), header_value_1 = UserId };
            LumNetResponse reply = new LumNetResponse(header, objects ?? new Dictionary<ServerClassCode, IMsgPack>());
            reply.records = records ?? new List<KeyValuePair<ServerClassCode, IMsgPack>>();
            // The network layer keeps the header of every reply it decodes.
            LumNetDataStore.Instance.last_header = header;
            if (succeeded)
                s_Queue.Answer(true, reply);
            else
                s_Queue.AnswerFailed(reply);
        }

        public static void Answer(bool succeeded, int resultCode)
        {
            AnswerWith(succeeded, resultCode, null, null);
        }

        // A failure that never reached the server: nothing decoded, no reply.
        public static void AnswerDropped()
        {
            s_Queue.Answer(false);
        }

        // The login's reply with its status record (progress value, server time), or without one.
        public static void AnswerLogin(int progress, int serverTime, bool withStatus)
        {
            Dictionary<ServerClassCode, IMsgPack> objects = new Dictionary<ServerClassCode, IMsgPack>();
            if (withStatus)
                objects[ServerClassCode.TitleNumbers] = new LumNetMsg52 { class_code = 12, value_1 = progress, value_2 = 7, value_3 = serverTime, value_4 = 0 };
            AnswerWith(true, 1, objects, null);
        }

        // The account check's reply: the accounts as (player, name, level) in reply order.
        public static void AnswerAccounts(string accounts)
        {
            List<KeyValuePair<ServerClassCode, IMsgPack>> records = new List<KeyValuePair<ServerClassCode, IMsgPack>>();
            Dictionary<ServerClassCode, IMsgPack> objects = new Dictionary<ServerClassCode, IMsgPack>();
            foreach (string item in accounts.Split(new[] { ';' }, System.StringSplitOptions.RemoveEmptyEntries))
            {
                string[] parts = item.Split(',');
                LumNetMsg73 account = new LumNetMsg73 { class_code = 1, status_value_1 = uint.Parse(parts[0]), status_text = parts[1], status_value_4 = short.Parse(parts[2]) };
                records.Add(new KeyValuePair<ServerClassCode, IMsgPack>(ServerClassCode.PlayerStatus, account));
                if (!objects.ContainsKey(ServerClassCode.PlayerStatus))
                    objects[ServerClassCode.PlayerStatus] = account;
            }
            AnswerWith(true, 1, objects, records);
        }

        public static string Player()
        {
            LumRequestManager manager = s_Queue != null ? s_Queue.Manager : LumRequestManager.Instance;
            return "user " + LumNetRequest.CurrentUserId + " offset " + TimeUtil.ServerOffset + " save " + manager.SaveEnabled + " pass " + manager.PassThrough
                   + " stamp " + manager.LastStamp + " loaded " + SaveDataStore.Loaded + " id " + SaveDataStore.Id + " area " + MapManager.CurrentArea
                   + " input " + UICamera.inputEnabled + " runner " + (GameObject.Find(OneShotRequestRunner.ObjectName) != null);
        }

        public static long ToSeconds() { return TimeUtil.ToSeconds(); }

        public static string UiSize()
        {
            Vector2 size = ScreenSetup.EffectiveDesignSize();
            return (size.x * 0.5f - 24f) + " " + (size.y * 0.5f - 24f) + " -9";
        }

        public static string Generation() { return iPhone.generation.ToString(); }
        public static string DialogLatest() { return DialogProbe.Latest(); }
        public static void DialogAnswerNo() { DialogProbe.Answer(false); }
        public static void DialogAnswerYes() { DialogProbe.Answer(true); }
        public static void DialogClose() { DialogProbe.Close(); }

        public static string SupportOpen()
        {
            return GameObject.Find(TitleWebView.SupportObjectName + SupportMailComposer.ObjectSuffix) != null ? "true" : "false";
        }

        // A save of this player whose selected area is 3.
        public static void SetSavedArea()
        {
            const int area = 3;
            SaveDataStore.CreateNew((int)UserId);
            SaveDataStore.Data.IntB = area;
            SaveDataStore.Save();
            SaveDataStore.Data = new SaveData();
            SaveDataStore.Loaded = false;
        }

        // The log lines that contain the text, one a line.
        public static string LogLines(string part)
        {
            return string.Join("\n", s_Log.Where(l => l.Contains(part)).ToArray());
        }

        public static bool LogHolds(string part)
        {
            return !string.IsNullOrEmpty(part) && s_Log.Any(l => l.Contains(part));
        }

        public static void SetString(string key, string value) { PlayerPrefs.SetString(key, value); }
        public static void SetInt(string key, int value) { PlayerPrefs.SetInt(key, value); }
        public static bool HasKey(string key) { return PlayerPrefs.HasKey(key); }
        public static string GetString(string key) { return PlayerPrefs.GetString(key); }

        static TitleCodeEntryPanel Panel()
        {
            return s_Title.GetComponentInChildren<TitleCodeEntryPanel>();
        }

        public static void OpenCodeEntry()
        {
            s_Title.OpenCodeEntryPanel(s_Title.titleWebView.webView);
            TitleCodeEntryPanel panel = Panel();
            System.Action restore = panel.onClose;
            panel.onClose = () => { s_Closed++; restore(); };
        }

        public static string CodeEntry()
        {
            TitleCodeEntryPanel panel = Panel();
            if (panel == null)
                return "closed " + s_Closed;
            return "message " + LabelText(panel.messageLabel) + " input " + panel.inputGroup[0].activeSelf + " result " + panel.resultGroup[0].activeSelf
                   + " user " + LumNetRequest.CurrentUserId + " touch " + UICamera.inputEnabled;
        }

        public static void SendCode(string code)
        {
            TitleCodeEntryPanel panel = Panel();
            panel.codeField.SetText(code);
            panel.OnSendButton();
        }

        public static void CloseCodeEntry()
        {
            Panel().OnCloseButton();
        }
    }
}
