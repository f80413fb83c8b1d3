using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using System.Linq;
using RivizAdudiv;

namespace DurozTests
{
    // The share dialog over objects the probe makes (preview label, text entry); the social
    // components it creates are read back and answered by the case, before their own steps run.
    public static class ShareProbe
    {
        static GameObject s_Root;
        static ShareDialog s_Dialog;
        static string s_Heard = "";

        static string N(float v) { return v.ToString("0.##", CultureInfo.InvariantCulture); }

        public static void Reset()
        {
            Drop();
            UICamera.inputEnabled = true;
            s_Heard = "";
            TextTable.Instance.Set(ShareDialog.CommonTagsKey, "#town");
            TextTable.Instance.Set(ShareDialog.TwitterTagsKey, "#tw");
            TextTable.Instance.Set(ShareDialog.PlaceholderKey, "say something");
            s_Root = new GameObject("ShareProbe");
        }

        public static void Drop()
        {
            foreach (string name in new[] { LUMTwitter.ObjectName, LUMFacebook.ObjectName })
            {
                GameObject made;
                while ((made = GameObject.Find(name)) != null)
                    Object.DestroyImmediate(made);
            }
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            s_Dialog = null;
            LoadingOverlay.Hide();
        }

        // A dialog of the kind, set up as an opener does; its Start runs with the next frame.
        public static void Open(int kind, string message)
        {
            GameObject go = new GameObject("ShareDialog");
            go.transform.parent = s_Root.transform;
            go.SetActive(false);
            s_Dialog = go.AddComponent<ShareDialog>();
            s_Dialog.previewLabel = new GameObject("Preview").AddComponent<SysFontLabel>();
            s_Dialog.previewLabel.transform.parent = go.transform;
            s_Dialog.previewLabel.SetColor(new Color(0.2f, 0.4f, 0.6f, 1f));
            s_Dialog.textInput = go.AddComponent<UITextEntry>();
            GameObject entryLabel = new GameObject("EntryLabel");
            entryLabel.transform.parent = go.transform;
            s_Dialog.textInput.label = entryLabel.AddComponent<UITextControl>();
            s_Dialog.Setup(kind, failed => s_Heard += "result " + failed + ";", () => s_Heard += "cancel;", message, "/data/picture.png");
            go.SetActive(true);
        }

        public static void Type(string text)
        {
            s_Dialog.textInput.SetText(text);
            s_Dialog.OnInputChanged();
        }

        public static void Post() { s_Dialog.OnPostButton(); }
        public static void Cancel() { s_Dialog.OnCancelButton(); }

        // The preview's text and alpha (and that its colour stayed), the input, what the opener heard.
        public static string State()
        {
            string dialog = "gone";
            if (s_Dialog != null)
            {
                Color c = s_Dialog.previewLabel.GetColor();
                dialog = "'" + s_Dialog.previewLabel.GetText() + "' alpha " + N(c.a) + (N(c.r) == "0.2" && N(c.b) == "0.6" ? "" : " recoloured") +
                         " entry '" + s_Dialog.textInput.GetText() + "'" + (s_Dialog.gameObject.activeSelf ? "" : " hidden") +
                         (s_Dialog.textInput.enabled ? "" : " locked");
            }
            return dialog + " input " + UICamera.inputEnabled + " overlay " + LoadingOverlay.IsShown + " heard " + s_Heard;
        }

        // The posts asked of the social components: mode, text, picture.
        public static string Posts()
        {
            string posts = "";
            foreach (LUMTwitter t in Object.FindObjectsOfType(typeof(LUMTwitter)).Cast<LUMTwitter>())
                posts += "twitter " + (int)t.CurrentMode + " '" + t.TweetText + "' '" + t.TweetImagePath + "';";
            foreach (LUMFacebook f in Object.FindObjectsOfType(typeof(LUMFacebook)).Cast<LUMFacebook>())
                posts += "facebook " + (int)f.CurrentMode + " '" + f.ShareText + "' '" + f.ShareImagePath + "';";
            return posts;
        }

        // A post's end as the opener hears it (the dialog's own input handling aside): its
        // onResult with the flag, and the dialog gone.
        public static void EndPost(bool failed)
        {
            ShareDialog open = (ShareDialog)Object.FindObjectOfType(typeof(ShareDialog));
            if (open.onResult != null)
                open.onResult(failed);
            Object.Destroy(open.gameObject);
        }

        // The component's end, as it reports it; the component goes before its own steps start.
        public static void Answer(bool failed)
        {
            LUMTwitter t = Object.FindObjectsOfType(typeof(LUMTwitter)).Cast<LUMTwitter>().FirstOrDefault();
            if (t != null)
            {
                t.HasFailed = failed;
                t.Callback(t);
                Object.DestroyImmediate(t.gameObject);
                return;
            }
            LUMFacebook f = Object.FindObjectsOfType(typeof(LUMFacebook)).Cast<LUMFacebook>().First();
            f.HasFailed = failed;
            f.Callback(f);
            Object.DestroyImmediate(f.gameObject);
        }
    }
}

namespace DurozTests
{
    // The campaign screen over objects the probe makes: the content panel, three icons, a share
    // dialog and a reward popup template, an idle request queue whose requests the case answers.
    public static class CampaignProbe
    {
        static GameObject s_Root;
        static GameObject s_Templates;
        static AccountLinkScreen s_Screen;
        static LumRequestManager s_Queue;

        static GameObject Child(string name, GameObject parent) { return ShopProbe.Child(name, parent); }

        public static void Reset(int flags)
        {
            Drop();
            UICamera.inputEnabled = true;
            ProbeObjects.Tutorial(false);
            TimeUtil.UnixSecondsForTesting = 1000000;
            TimeUtil.SetServerOffset(0);
            AccountLinkScreen.PageAddress = "http://127.0.0.1:9/campaign?version=";
            SaveDataStore.Data = new SaveData();
            UserData.Code1Data = new LumNetMsg73 { status_value_15 = flags & 1, status_value_17 = (flags >> 1) & 1, status_value_20 = (flags >> 2) & 1 };
            SceneNavigator.Instance.Changes.Clear();
            DialogProbe.Reset();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            TextTable.Instance.Set(AccountLinkScreen.ShareTextKey, "table text");
            TextTable.Instance.Set(AccountLinkScreen.AppSuffixKey, "");
            s_Root = Child("CampaignProbe", null);
            GameObject queue = Child("queue", s_Root);
            queue.SetActive(false);
            s_Queue = queue.AddComponent<LumRequestManager>();
            LumRequestManager.Instance = s_Queue;
            s_Templates = Child("templates", s_Root);
            s_Templates.SetActive(false);
            GameObject dialog = Child("dialog", s_Templates);
            ShareDialog share = dialog.AddComponent<ShareDialog>();
            share.previewLabel = Child("Preview", dialog).AddComponent<SysFontLabel>();
            GameObject popup = Child("popup", s_Templates);
            Child(AccountLinkScreen.PopupCloseName, popup).AddComponent<ButtonMessageSender>();

            GameObject screen = Child("Campaign", s_Root);
            screen.SetActive(false);
            s_Screen = screen.AddComponent<AccountLinkScreen>();
            s_Screen.contentPanel = Child("Content", screen);
            s_Screen.shareDialogPrefab = dialog;
            s_Screen.rewardPopupPrefab = popup;
            s_Screen.iconA = Child("A", screen).AddComponent<UIAtlasWidget>();
            s_Screen.iconB = Child("B", screen).AddComponent<UIAtlasWidget>();
            s_Screen.iconC = Child("C", screen).AddComponent<UIAtlasWidget>();
            screen.SetActive(true);
        }

        public static void Drop()
        {
            DialogProbe.Reset();
            foreach (ShareDialog open in Object.FindObjectsOfType(typeof(ShareDialog)).Cast<ShareDialog>().ToArray())
                Object.DestroyImmediate(open.gameObject);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            GameObject view;
            while ((view = GameObject.Find(WebViewTexts.ViewObjectName)) != null)
                Object.DestroyImmediate(view);
            s_Root = null;
            AccountLinkScreen.PageAddress = null;
        }

        public static void Button(string which)
        {
            switch (which)
            {
                case "A": s_Screen.OnShareAButton(); break;
                case "B": s_Screen.OnShareBButton(); break;
                case "C": s_Screen.OnShareCButton(); break;
                default: s_Screen.OnCloseButton(); break;
            }
        }

        public static string Commands()
        {
            return string.Join(" | ", s_Queue.main_queue.Concat(s_Queue.pending_queue).Select(e => {
                AccountShareTextRequest text = e.request as AccountShareTextRequest;
                return ((int)e.request.command).ToString() + (text != null ? " " + text.language : "");
            }).ToArray());
        }

        // The queued request of the command answered: failed, or with a share text record when given.
        public static void Answer(int command, bool failed, string shareText)
        {
            ReqInfo entry = s_Queue.main_queue.Concat(s_Queue.pending_queue).First(e => (int)e.request.command == command);
            s_Queue.main_queue.Remove(entry);
            s_Queue.pending_queue.Remove(entry);
            LumNetRequest request = entry.request;
            Dictionary<ServerClassCode, IMsgPack> objects = new Dictionary<ServerClassCode, IMsgPack>();
            if (shareText != null)
                objects[ServerClassCode.AccountLinkText] = new LumNetMsg94 { class_code = 32, text_2 = shareText };
            request.busy = false;
            request.failed = failed;
            request.response = failed ? null : new LumNetResponse(null, objects);
            if (request.callback != null)
                request.callback(failed, request.response);
        }

        // The open share dialog's message and kind, answered by the case.
        public static string Dialog()
        {
            ShareDialog open = Object.FindObjectsOfType(typeof(ShareDialog)).Cast<ShareDialog>().FirstOrDefault(d => d.gameObject.activeInHierarchy);
            return open == null ? "none" : open.kind + " '" + open.message + "'";
        }

        public static void DialogEnds(bool failed)
        {
            Object.FindObjectsOfType(typeof(ShareDialog)).Cast<ShareDialog>().First(d => d.gameObject.activeInHierarchy).Finish(failed);
        }

        public static void CloseReward()
        {
            s_Screen.rewardPopup.transform.Find(AccountLinkScreen.PopupCloseName).GetComponent<ButtonMessageSender>().Send();
        }

        public static string State()
        {
            LumNetMsg73 r = UserData.Code1Data;
            return "flags " + r.status_value_15 + r.status_value_17 + r.status_value_20 +
                   " icons " + string.Join(",", new[] { s_Screen.iconA, s_Screen.iconB, s_Screen.iconC }.Select(i => i.GetSpriteName() ?? "").ToArray()) +
                   " busy " + s_Screen.busy + " input " + UICamera.inputEnabled + " popup " + (s_Screen.rewardPopup != null) +
                   " shown " + MenuManager.PageShown + " closed at " + SaveDataStore.Data.IntD + " scenes " + string.Join(",", SceneNavigator.Instance.Changes.ToArray()) +
                   " content " + s_Screen.contentPanel.activeSelf;
        }

        public static bool ShouldShow() { return AccountLinkScreen.ShouldShow(); }

        // The probe's screen goes; its queue stays for the content's screen.
        public static void LoadScene()
        {
            Object.DestroyImmediate(s_Screen.gameObject);
            Object.DontDestroyOnLoad(s_Root);
            Application.LoadLevel(GameNames.Scenes.AccountLink);
        }
        public static string Level() { return Application.loadedLevelName; }

        // The content's screen: the targets' icons, then a tap on share A's own button.
        public static string ContentScreen()
        {
            AccountLinkScreen screen = (AccountLinkScreen)Object.FindObjectOfType(typeof(AccountLinkScreen));
            if (screen == null)
                return "no screen";
            s_Screen = screen;
            return "icons " + string.Join(",", new[] { screen.iconA, screen.iconB, screen.iconC }.Select(i => i.GetSpriteName()).ToArray());
        }

        public static void TapContentShareA()
        {
            GameObject.Find(GameNames.Objects.CampaignShareA).GetComponent<ButtonMessageSender>().Send();
        }

        // The content's dialog: its preview's text and whether its entry has its label.
        public static string ContentDialog()
        {
            ShareDialog open = (ShareDialog)Object.FindObjectOfType(typeof(ShareDialog));
            return open == null ? "none" : "'" + open.previewLabel.GetText() + "' entry " + (open.textInput != null && open.textInput.label != null);
        }
        public static void TitleStage(int stage)
        {
            UserData.Code12Data = new LumNetMsg52 { class_code = 12, value_2 = stage };
        }
        public static void ForgetTitleStage() { UserData.Code12Data = null; }
        public static string ServerNow() { return ((uint)TimeUtil.GetServerNow()).ToString(); }
        public static string Language() { return AppLanguage.FromSystemLanguage().ToString(); }
        public static void PageMessage(string message) { s_Screen.OnPageMessage(message); }
        public static string View() { return GameObject.Find(WebViewTexts.ViewObjectName) != null ? "view" : "no view"; }
    }
}

namespace DurozTests
{
    // The invite screen on an object of the probe's making; the components and the mail
    // composer it creates are read back before their own steps run.
    public static class InviteProbe
    {
        static ClipboardShareScreen s_Screen;

        public static void Reset()
        {
            Drop();
            UICamera.inputEnabled = true;
            DialogProbe.Reset();
            AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "http://127.0.0.1:9" };
            foreach (string key in new[] { ClipboardShareScreen.CopiedKey, ClipboardShareScreen.TwitterQuestionKey, ClipboardShareScreen.FacebookQuestionKey,
                                           ClipboardShareScreen.PostedKey, ClipboardShareScreen.CaptionKey, ClipboardShareScreen.NameKey, ClipboardShareScreen.DescriptionKey })
                TextTable.Instance.Set(key, key);
            foreach (string key in new[] { ClipboardShareScreen.CopyKey, ClipboardShareScreen.TwitterKey, ClipboardShareScreen.FacebookKey,
                                           ClipboardShareScreen.GameCenterKey, ClipboardShareScreen.MailBodyKey })
            {
                TextTable.Instance.Set(key, key + " {0}");
                TextTable.Instance.Set(key + ClipboardShareScreen.SecondVariantSuffix, "second " + key + " {0}");
            }
            TextTable.Instance.Set(ClipboardShareScreen.MailSubjectKey, "subject");
        }

        public static void Drop()
        {
            foreach (string name in new[] { LUMTwitter.ObjectName, LUMFacebook.ObjectName, "LUMGameCenter", "LUMMailClient" })
            {
                GameObject made;
                while ((made = GameObject.Find(name)) != null)
                    Object.DestroyImmediate(made);
            }
            if (s_Screen != null)
                Object.DestroyImmediate(s_Screen.gameObject);
            s_Screen = null;
            DialogProbe.Reset();
            LoadingOverlay.Hide();
        }

        public static void Open(string value, bool second)
        {
            GameObject go = new GameObject("Invite");
            go.SetActive(false);
            s_Screen = go.AddComponent<ClipboardShareScreen>();
            s_Screen.valueLabel = go.AddComponent<SysFontLabel>();
            s_Screen.Setup(value, second);
            go.SetActive(true);
        }

        public static void NoServer() { AppRoot.Instance.Settings.downloaded = new NetSettingsRecord { server_url = "" }; }

        public static void Press(string button)
        {
            switch (button)
            {
                case "copy": s_Screen.OnCopyButton(); break;
                case "twitter": s_Screen.OnTwitterButton(); break;
                case "facebook": s_Screen.OnFacebookButton(); break;
                case "gamecenter": s_Screen.OnGameCenterButton(); break;
                default: s_Screen.OnMailButton(); break;
            }
        }

        public static string Pasted() { return PasteBoardPlugin.GetText() ?? ""; }
        public static string Shown() { return s_Screen.valueLabel.GetText(); }

        // What the screen asked of the services, and the overlay.
        public static string Asked()
        {
            string asked = "";
            foreach (LUMTwitter t in Object.FindObjectsOfType(typeof(LUMTwitter)).Cast<LUMTwitter>())
                asked += "twitter " + (int)t.CurrentMode + " '" + t.TweetText + "';";
            foreach (LUMFacebook f in Object.FindObjectsOfType(typeof(LUMFacebook)).Cast<LUMFacebook>())
                asked += "facebook " + (int)f.CurrentMode + " message '" + f.PostMessage + "' link '" + f.PostLinkUrl + "' name '" + f.PostName +
                         "' caption '" + f.PostCaption + "' description '" + f.PostDescription + "';";
            foreach (LUMGameCenter g in Object.FindObjectsOfType(typeof(LUMGameCenter)).Cast<LUMGameCenter>())
                asked += "gamecenter " + (int)g.CurrentMode + " '" + g.MessageText + "';";
            foreach (LUMMailClient m in Object.FindObjectsOfType(typeof(LUMMailClient)).Cast<LUMMailClient>())
                asked += "mail " + (int)m.Kind + " '" + m.Message + "' '" + m.Subject + "' " + m.ImagePath + ";";
            return asked + " overlay " + LoadingOverlay.IsShown;
        }

        public static string Attachment() { return s_Screen.attachmentPath; }

        public static void LoadScene() { Application.LoadLevel(GameNames.Scenes.InviteShare); }
        public static string Level() { return Application.loadedLevelName; }

        // The content's screen: its value label and whether the mail's picture is where it points.
        public static string ContentScreen()
        {
            ClipboardShareScreen screen = (ClipboardShareScreen)Object.FindObjectOfType(typeof(ClipboardShareScreen));
            if (screen == null)
                return "no screen";
            string beside = System.IO.Path.Combine(System.IO.Path.GetDirectoryName(Application.dataPath), ClipboardShareScreen.AttachmentName);
            return "label " + (screen.valueLabel != null) + " picture beside the data folder " + (screen.attachmentPath == beside);
        }

        // The Twitter component's end, as it reports it; the component goes before its own steps.
        public static void TwitterEnds(bool failed)
        {
            LUMTwitter t = Object.FindObjectsOfType(typeof(LUMTwitter)).Cast<LUMTwitter>().First();
            t.HasFailed = failed;
            t.Callback(t);
            Object.DestroyImmediate(t.gameObject);
        }
    }
}
