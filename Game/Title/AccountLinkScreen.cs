using System;
using System.Collections;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The share-for-reward campaign: a web page and three targets that reward once each, Twitter
// and Facebook through the share dialog (commands 118, 119) and a messaging app (120), with
// the server's share text (117). The player record's status values 15, 17 and 20 are the
// targets' done flags.
public class AccountLinkScreen : MonoBehaviour
{
    public const string DefaultPageAddress = "http://127.0.0.1/campaign/page.html?version=";
    // Set where the page lives elsewhere (tests).
    public static string PageAddress;
    public const string PageQuery = "&lang=";
    // The game's language 1 is English; any other (Japanese, or a device language the game does
    // not list) gets the game's own.
    public const string LanguageEnglish = "en";
    public const string LanguageJapanese = "ja";
    public const string IdQuery = "&id=";
    public const string DaySuffix = " !";
    public const string Separator = "\n";
    public const string AppScheme = "line://";
    public const string MusicOnMessage = "MusicOn";
    public const string MusicOffMessage = "MusicOff";
    public const string ReportMarker = "report=";
    public const string ReportCategory = "campaign";
    public const string ShareTextKey = "campaign_share_text";
    public const string ShareFailedKey = "campaign_share_failed";
    public const string AppSuffixKey = "campaign_app_suffix";
    public const string AppNoticeKey = "campaign_app_notice";
    public const string PopupCloseName = GameNames.Objects.CampaignRewardClose;
    public const string PopupCloseMessage = "OnRewardPopupClose";
    public static readonly string[] DoneSprites = { "campaign_a_done", "campaign_b_done", "campaign_c_done" };
    public const int TutorialDoneStage = 7;
    public const long ReshowSeconds = 20;
    const int QueueOrder = 1000;
    const float FadeSeconds = 0.5f;

    public GameObject contentPanel;
    public GameObject shareDialogPrefab;
    public GameObject rewardPopupPrefab;
    public UIAtlasWidget iconA, iconB, iconC;
    public WebViewObject webView;
    public LumNetRequest textRequest;
    public GameObject rewardPopup;
    public Action rewardPopupClosed;
    public float insetLeft, insetRight, insetBottom, insetTop;
    public bool busy;

    public static bool ShouldShow()
    {
        // The login status record's tutorial stage (its value 2).
        LumNetMsg52 numbers = UserData.Code12Data;
        if (numbers != null && numbers.value_2 < TutorialDoneStage)
            return false;
        if (Application.loadedLevelName != GameNames.Scenes.Town)
            return true;
        return ShowsAfterClose(TimeUtil.GetServerNow(), SaveDataStore.Data.IntD);
    }

    // Not again within 20 s of the last close; a close time ahead of the clock does not hold it back.
    public static bool ShowsAfterClose(long now, int closedAt)
    {
        long d = now - closedAt;
        return !(d >= 0 && d < ReshowSeconds);
    }

    public static string PageUrl(int version, bool english, string supportId)
    {
        string v = version.ToString(CultureInfo.InvariantCulture);
        return (PageAddress ?? DefaultPageAddress) + v + PageQuery + (english ? LanguageEnglish : LanguageJapanese) + IdQuery +
               SupportMailComposer.EncodeSupportId(supportId + SupportMailComposer.IdSeparator + v);
    }

    public static string WithDaySuffix(string text, long now)
    {
        return now / 86400 % 2 == 0 ? text + DaySuffix : text;
    }

    static int Flag(int target)
    {
        LumNetMsg73 record = UserData.Code1Data;
        if (record == null)
            return 0;
        return (int)(target == 0 ? record.status_value_15 : target == 1 ? record.status_value_17 : record.status_value_20);
    }

    static void SetFlag(int target)
    {
        LumNetMsg73 record = UserData.Code1Data;
        if (record == null)
            return;
        if (target == 0)
            record.status_value_15 = 1;
        else if (target == 1)
            record.status_value_17 = 1;
        else
            record.status_value_20 = 1;
    }

    UIAtlasWidget Icon(int target) { return target == 0 ? iconA : target == 1 ? iconB : iconC; }

    void ShowDone(int target)
    {
        UIAtlasWidget icon = Icon(target);
        if (icon != null)
            icon.SetSpriteName(DoneSprites[target]);
    }

    void Awake()
    {
        webView = new GameObject(WebViewTexts.ViewObjectName).AddComponent<WebViewObject>();
    }

    void Start()
    {
        MenuManager.PageShown = true;
        ScreenFader.Instance.FadeIn(FadeSeconds, null);
        UICamera.inputEnabled = true;
        busy = false;
        webView.Init(TextFormat.Text(SupportMailComposer.NetworkErrorKey), "", OnPageMessage);
        WebViewPage.Present(webView, PageUrl(AppVersion.Major, AppLanguage.FromSystemLanguage() == (int)GameLanguage.English, SupportMailComposer.GetSupportId()),
            insetLeft, insetRight, insetBottom, insetTop);
        if (UserData.Code1Data != null)
        {
            bool open = false;
            for (int target = 0; target < 3; target++)
            {
                if (Flag(target) != 0)
                    ShowDone(target);
                else
                    open = true;
            }
            if (open)
            {
                AccountShareTextRequest request = (AccountShareTextRequest)LumNetRequestTable.Create((int)LumNetCommand.AccountShareText);
                request.language = AppLanguage.FromSystemLanguage();
                request.Send(null, QueueOrder);
                textRequest = request;
            }
        }
        UICamera.inputEnabled = true;
        busy = false;
    }

    void OnDestroy()
    {
        if (webView != null)
            Destroy(webView.gameObject);
    }

    // --- buttons ---

    public void OnCloseButton()
    {
        if (busy)
            return;
        UICamera.inputEnabled = false;
        StartCoroutine(CloseRoutine());
    }

    // Without the player record there is nowhere to record a reward: the targets do nothing.
    bool Shareable(int target) { return UserData.Code1Data != null && Flag(target) == 0; }

    public void OnShareAButton() { Share(0); }
    public void OnShareBButton() { Share(1); }

    void Share(int target)
    {
        if (!Shareable(target))
            return;
        UICamera.inputEnabled = false;
        StartCoroutine(ShareRoutine(target == 0 ? ShareDialog.TwitterText : ShareDialog.FacebookText));
    }

    public void OnShareCButton()
    {
        if (!Shareable(2))
            return;
        UICamera.inputEnabled = false;
        StartCoroutine(AppShareRoutine());
    }

    // --- shares ---

    string shareText;

    // The server's share text (class 32 of the 117 reply), else the text table's.
    IEnumerator FetchShareText()
    {
        shareText = TextFormat.Text(ShareTextKey);
        if (textRequest == null)
            yield break;
        while (textRequest.busy)
            yield return null;
        if (textRequest.failed || textRequest.response == null)
            yield break;
        IMsgPack record = null;
        System.Collections.Generic.Dictionary<ServerClassCode, IMsgPack> objects = textRequest.response.GetObjects();
        if (objects != null)
            objects.TryGetValue(ServerClassCode.AccountLinkText, out record);
        LumNetMsg94 text = record as LumNetMsg94;
        if (text != null && text.text_2 != null)
            shareText = text.text_2;
    }

    // The page and the screen's own controls again once a share ends: hidden for good, they
    // would leave only the page's close message to leave by.
    void ShowPage()
    {
        if (contentPanel != null)
            contentPanel.SetActive(true);
        if (webView == null)
            return;
        webView.SetVisibility(true);
        webView.SetVisibilityButton(false);
    }

    void HidePage()
    {
        if (webView != null)
            webView.SetVisibility(false);
    }

    void Idle()
    {
        UICamera.inputEnabled = true;
        ShowPage();
        busy = false;
    }

    IEnumerator ShareRoutine(int kind)
    {
        yield return StartCoroutine(FetchShareText());
        string text = WithDaySuffix(shareText, TimeUtil.GetServerNow());
        if (contentPanel != null)
            contentPanel.SetActive(false);
        yield return null;
        HidePage();
        UICamera.inputEnabled = true;
        busy = true;
        GameObject dialog = (GameObject)Instantiate(shareDialogPrefab);
        ShareDialog share = dialog.GetComponent<ShareDialog>();
        share.Setup(kind, failed => OnShareResult(kind, failed), Idle, text, "");
    }

    void OnShareResult(int kind, bool failed)
    {
        UICamera.inputEnabled = false;
        if (failed)
        {
            ResourceDialogs.ShowMessageByKey(ShareFailedKey, Idle, false);
            return;
        }
        int target = kind == ShareDialog.TwitterText ? 0 : 1;
        LumNetCommand command = target == 0 ? LumNetCommand.AccountTwitterShare : LumNetCommand.AccountFacebookShare;
        LumNetRequestTable.Create((int)command).Send((rewardFailed, reply) =>
        {
            UICamera.inputEnabled = true;
            if (rewardFailed)
            {
                busy = false;
                return;
            }
            ShowReward(() =>
            {
                SetFlag(target);
                ShowDone(target);
                ShowPage();
                busy = false;
            });
        }, QueueOrder);
    }

    IEnumerator AppShareRoutine()
    {
        yield return StartCoroutine(FetchShareText());
        string text = shareText;
        string suffix = TextFormat.Text(AppSuffixKey);
        if (!string.IsNullOrEmpty(suffix))
            text += Separator + suffix;
        if (contentPanel != null)
            contentPanel.SetActive(false);
        yield return null;
        HidePage();
        busy = true;
        bool closed = false;
        ResourceDialogs.ShowMessageByKey(AppNoticeKey, () => closed = true, false);
        while (!closed)
            yield return null;
        if (!SysDevice.CanOpenURL(AppScheme))
        {
            ExternalApp.OpenWithText(text);
            UICamera.inputEnabled = true;
            busy = false;
            ShowPage();
            yield break;
        }
        LumNetRequestTable.Create((int)LumNetCommand.AccountAppShare).Send((failed, reply) =>
        {
            if (!failed)
            {
                SetFlag(2);
                ExternalApp.OpenWithText(text);
                ShowDone(2);
            }
            Idle();
        }, QueueOrder);
    }

    public void ShowReward(Action onDone)
    {
        rewardPopup = (GameObject)Instantiate(rewardPopupPrefab);
        rewardPopup.transform.parent = transform;
        Transform close = GameObjectUtil.FindDescendant(rewardPopup.transform, PopupCloseName);
        ButtonMessageSender sender = close != null ? close.GetComponent<ButtonMessageSender>() : null;
        if (sender != null)
        {
            sender.target = gameObject;
            sender.functionName = PopupCloseMessage;
        }
        rewardPopupClosed = onDone;
    }

    public void OnRewardPopupClose()
    {
        if (rewardPopupClosed != null)
            rewardPopupClosed();
        rewardPopupClosed = null;
        if (rewardPopup != null)
            Destroy(rewardPopup);
        rewardPopup = null;
    }

    // --- the page ---

    public void OnPageMessage(string message)
    {
        Debug.Log(string.Format(CultureInfo.InvariantCulture, WebViewTexts.LogFormat, message));
        if (message == WebViewTexts.CloseMessage)
        {
            Debug.Log(WebViewTexts.CloseLog);
            if (webView != null)
                Destroy(webView.gameObject);
            webView = null;
            ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Town, null));
        }
        else if (message == MusicOnMessage)
        {
            if (SoundPlayer.Instance != null)
                SoundPlayer.Instance.PlayLoop(0);
        }
        else if (message == MusicOffMessage)
        {
            if (SoundPlayer.Instance != null)
                SoundPlayer.Instance.ClearChildren();
        }
        else if (message != null && message.Contains(SupportMailComposer.WebScheme))
        {
            // Only web links are opened; the page could send any text.
            if (MenuManager.IsOpenableLink(message))
                Application.OpenURL(message);
            if (message.Contains(ReportMarker))
                ReportPageEvent(message);
        }
    }

    public static void ReportPageEvent(string text)
    {
        if (InfoReporter.Instance != null && !TutorialController.IsRunning)
            InfoReporter.Instance.SendReport(ReportCategory, text);
    }

    IEnumerator CloseRoutine()
    {
        if (contentPanel != null)
            contentPanel.SetActive(false);
        yield return null;
        if (webView != null)
            Destroy(webView.gameObject);
        webView = null;
        ScreenFader.Instance.FadeOut(FadeSeconds, () =>
        {
            SaveDataStore.Data.IntD = unchecked((int)TimeUtil.GetServerNow());
            Debug.Log("AccountLinkScreen: closed");
            SaveDataStore.Save();
            SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Town, null);
        });
    }
}
