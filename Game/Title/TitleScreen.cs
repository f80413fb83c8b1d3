using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// The title: the agreement for players of the other languages, the title page beside the art,
// and the start button's login (with the choice between two accounts when the server finds
// both), then the scene of new or of returning players. The input switch is off whenever the
// title waits for the network, a fade or a dialog.
public class TitleScreen : MonoBehaviour
{
    public const string AgreementKey = "AgreementAccepted";
    public const string ShopPreferenceKey = "ShopChoice";
    public const string MenuCounterKey = MenuManager.NoticeSuppressionKey;
    public const string MenuTimeKey = MenuManager.NoticeDayKey;

    public const string AgreementVersionKey = "title_agreement_version";
    public const string AgreementPageKeyPrefix = "title_agreement_page_";
    public const string DeclineQuestionKey = "title_decline_question";
    public const string NoticeUrlKey = "title_notice_url";
    public const string AccountQuestionKey = "title_account_question";
    public const string AccountNoDataKey = "title_account_no_data";
    public const string AccountSummaryKey = "title_account_summary";
    public const string AccountConfirmKey = "title_account_confirm";
    public const string AccountConfirmYesKey = "title_account_confirm_yes";
    public const string AccountConfirmNoKey = "title_account_confirm_no";

    public const string PageTextName = GameNames.Objects.TitlePageText;
    public const string PageIndicatorName = GameNames.Objects.TitlePageIndicator;
    public const string PageScrollName = GameNames.Objects.TitlePageScroll;
    public static readonly string[] PageIndicators = { "1/3", "2/3", "3/3" };
    public const string WebViewObjectName = "TitleWebView";
    public const string PagePath = "title/index.html";

    public const string NewPlayerScene = GameNames.Scenes.NameEntry;
    // The scene-entry scene loads a returning player's data and leads on to the town.
    public const string ReturningScene = GameNames.Scenes.SceneEntry;
    public const string RestartScene = StartupSequence.RestartScene;
    public const string ExtraScene = GameNames.Scenes.ServiceTest;

    public const float FadeSeconds = 0.5f;
    public const int QueueFlag = 1000;
    public const int AccountConflictResult = 25;
    public const int PeriodResult = 6;
    const float OverlayZ = -9f;
    const float OverlayInset = 24f;
    const float OverlayTitleX = 176f;

    public GameObject extraDialogPrefab;
    public GameObject messageDialogPrefab;
    public GameObject confirmDialogPrefab;
    public GameObject codeEntryPanelPrefab;
    public GameObject agreementPanel;
    public SysFontLabel pageTextLabel;
    public SysFontLabel pageIndicatorLabel;
    public GameObject pageScrollObject;
    public SysAlert sysAlert;
    public TitleWebView titleWebView;
    public int agreementPage;
    public bool loginFailed;

    void Awake()
    {
        sysAlert = GetComponent<SysAlert>();
        UICamera.inputEnabled = false;
        SetOverrides();
        LumRequestManager manager = LumRequestManager.Instance;
        if (manager != null)
            manager.PassThrough = false;
        LoadingOverlay.SetBusyIconPosition(OverlayTitleX, UiSize().y * 0.5f - OverlayInset, OverlayZ);
        NotificationScheduler.ClearAll();
        LUMFacebook.GetFacebook().SilentLogin();
    }

    void Start()
    {
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.PlayLoop(0);
        Debug.Log("TitleScreen: accepted agreement " + (PlayerPrefs.HasKey(AgreementKey) ? PlayerPrefs.GetString(AgreementKey) : "(none)"));
        if (NeedsAgreement())
        {
            SetActive(agreementPanel, true);
            pageTextLabel = FindLabel(PageTextName);
            pageIndicatorLabel = FindLabel(PageIndicatorName);
            pageScrollObject = GameObject.Find(PageScrollName);
            if (pageTextLabel != null)
                pageTextLabel.SetText(PageText(0));
            FadeIn(null);
            UICamera.inputEnabled = true;
            return;
        }
        SetActive(agreementPanel, false);
        FadeIn(OnFadeInDone);
    }

    void OnDestroy()
    {
        Vector2 size = UiSize();
        LoadingOverlay.SetBusyIconPosition(size.x * 0.5f - OverlayInset, size.y * 0.5f - OverlayInset, OverlayZ);
        ClearOverrides();
    }

    static Vector2 UiSize()
    {
        return ScreenSetup.EffectiveDesignSize();
    }

    static void SetActive(GameObject target, bool active)
    {
        if (target != null)
            target.SetActive(active);
    }

    static SysFontLabel FindLabel(string objectName)
    {
        GameObject found = GameObject.Find(objectName);
        return found != null ? found.GetComponent<SysFontLabel>() : null;
    }

    static void FadeIn(Action done)
    {
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeIn(FadeSeconds, done);
        else if (done != null)
            done();
    }

    static void FadeOutTo(string scene)
    {
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(scene, null));
        else
            SceneNavigator.Instance.ChangeScene(scene, null);
    }

    void SetOverrides()
    {
        ResourceDialogs.MessagePrefab = messageDialogPrefab;
        ResourceDialogs.ConfirmPrefab = confirmDialogPrefab;
        ResourceDialogs.ChoicePrefab = extraDialogPrefab;
    }

    static void ClearOverrides()
    {
        ResourceDialogs.MessagePrefab = null;
        ResourceDialogs.ConfirmPrefab = null;
        ResourceDialogs.ChoicePrefab = null;
    }

    // Players of the game's first language never see it; the others until they accept the
    // version the text table names.
    public static bool NeedsAgreement()
    {
        if (AppLanguage.FromSystemLanguage() == 0)
            return false;
        return !PlayerPrefs.HasKey(AgreementKey) || PlayerPrefs.GetString(AgreementKey) != TextFormat.Text(AgreementVersionKey);
    }

    static string PageText(int page)
    {
        return TextFormat.Text(AgreementPageKeyPrefix + page);
    }

    void OnFadeInDone()
    {
        UICamera.inputEnabled = true;
        OpenWebView(!IsServiceEnded());
    }

    void OpenWebView(bool load)
    {
        titleWebView = new GameObject(WebViewObjectName).AddComponent<TitleWebView>();
        if (load)
            titleWebView.Open(AppRoot.Instance.Settings.GetServerUrl() + PagePath, this);
    }

    void DisableWebViewTouches()
    {
        if (titleWebView != null)
            titleWebView.SetTouchEnable(false);
    }

    public void OnExtraSceneButton()
    {
        UICamera.inputEnabled = false;
        DisableWebViewTouches();
        FadeOutTo(ExtraScene);
    }

    public void OnResetButton()
    {
        foreach (string key in new[] { AgreementKey, ShopPreferenceKey, MenuCounterKey, MenuTimeKey })
            PlayerPrefs.DeleteKey(key);
        PlayerPrefs.Save();
    }

    public void OnNextPageButton()
    {
        ShowPage(agreementPage, 1);
    }

    public void OnPreviousPageButton()
    {
        ShowPage(agreementPage, 2);
    }

    void ShowPage(int current, int step)
    {
        if (current < 0 || current > 2)
            return;
        agreementPage = (current + step) % 3;
        if (pageScrollObject != null)
        {
            UIScrollPanel scroll = pageScrollObject.GetComponent<UIScrollPanel>();
            if (scroll != null)
                scroll.ResetPosition();
        }
        if (pageTextLabel != null)
            pageTextLabel.SetText(PageText(agreementPage));
        if (pageIndicatorLabel != null)
            pageIndicatorLabel.SetText(PageIndicators[agreementPage]);
    }

    public void OnAgreeButton()
    {
        string version = TextFormat.Text(AgreementVersionKey);
        Debug.Log("TitleScreen: agreement " + version + " accepted");
        PlayerPrefs.SetString(AgreementKey, version);
        PlayerPrefs.Save();
        SetActive(agreementPanel, false);
        UICamera.inputEnabled = true;
        OpenWebView(true);
    }

    public void OnDeclineButton()
    {
        SetActive(agreementPanel, false);
        UICamera.inputEnabled = false;
        // The question comes in the game's own confirm dialog, not the title's.
        ResourceDialogs.ConfirmPrefab = null;
        ResourceDialogs.ShowConfirm(TextFormat.Text(DeclineQuestionKey), () => FadeOutTo(RestartScene), () =>
        {
            SetActive(agreementPanel, true);
            UICamera.inputEnabled = true;
        }, false);
        ResourceDialogs.ConfirmPrefab = confirmDialogPrefab;
    }

    public static bool IsServiceEnded()
    {
        return ServiceEndTime.HasEnded(TextFormat.Text(StartupSequence.ServiceEndKey));
    }

    public void OnStartButton()
    {
        if (IsServiceEnded())
        {
            Application.OpenURL(TextFormat.Text(NoticeUrlKey));
            return;
        }
        UICamera.inputEnabled = false;
        DisableWebViewTouches();
        StartCoroutine(StartGame());
    }

    public void OpenCodeEntryPanel(WebViewObject webView)
    {
        if (codeEntryPanelPrefab == null)
            return;
        GameObject panel = (GameObject)Instantiate(codeEntryPanelPrefab);
        panel.transform.parent = transform;
        ClearOverrides();
        TitleCodeEntryPanel entry = panel.GetComponent<TitleCodeEntryPanel>();
        if (entry != null)
            entry.Setup(webView, SetOverrides);
    }

    IEnumerator StartGame()
    {
        LumNetRequest.CurrentUserId = 0;
        LumNetDataStore.Instance.Clear();
        loginFailed = false;
        yield return StartCoroutine(Login());
        if (loginFailed)
        {
            result_info result = LumNetDataStore.Instance.last_header;
            if (result == null)
            {
                UICamera.inputEnabled = true;
                yield break;
            }
            int kind = (int)ServerResultText.ToResultCode(unchecked((uint)result.result_code));
            if (kind == PeriodResult)
            {
                OneShotRequestRunner.Create(() => UICamera.inputEnabled = true);
                yield break;
            }
            if (kind != AccountConflictResult)
            {
                UICamera.inputEnabled = true;
                yield break;
            }
            loginFailed = false;
            yield return StartCoroutine(ChooseAccount());
            if (loginFailed)
            {
                UICamera.inputEnabled = true;
                yield break;
            }
        }
        Enter();
    }

    // Where the login status record says the player belongs.
    void Enter()
    {
        UserData.GetGameCenterId();
        LumNetMsg52 status = UserData.Code12Data;
        TimeUtil.ServerOffset = status.value_3 - TimeUtil.ToSeconds();
        LumRequestManager manager = LumRequestManager.Instance;
        if (manager != null)
            manager.time_sync_busy = false;
        int player = (int)LumNetRequest.CurrentUserId;
        // A new player's queue is kept as a returning player's is, so that the steps it queues
        // (the tutorial's reports among them) outlive the process; what another player left
        // queued on the device goes.
        if (manager != null)
        {
            manager.SaveEnabled = true;
            manager.PassThrough = true;
            manager.LoadSavedQueue();
            manager.DropOtherUsers(LumNetRequest.CurrentUserId);
            manager.LastStamp = 0;
        }
        if (status.value_1 == 0)
        {
            SaveDataStore.CreateNew(player);
            FadeOutTo(NewPlayerScene);
            return;
        }
        SaveDataStore.Load(player);
        MapManager.CurrentArea = SaveDataStore.Data.IntB;
        CameraController.ClearSavedViews();
        FadeOutTo(ReturningScene);
    }

    IEnumerator Login()
    {
        string gameCenterId = GameCenter.GetUserId() ?? "";
        string installId = BootLoader.EnsureInstallId();
        DeviceLoginRequest request = LoginRequest.Send(gameCenterId, installId, null);
        while (request.busy)
            yield return null;
        loginFailed = request.failed;
        if (loginFailed)
            yield break;
        LumNetResponse reply = request.response;
        IMsgPack status = null;
        if (reply != null && reply.objects != null)
            reply.objects.TryGetValue(ServerClassCode.TitleNumbers, out status);
        UserData.Code12Data = status as LumNetMsg52;
        // A reply without the player's status cannot place the player: a failed login without
        // a result record.
        if (reply == null || reply.header == null || UserData.Code12Data == null)
        {
            LumNetDataStore.Instance.last_header = null;
            loginFailed = true;
            yield break;
        }
        LumNetRequest.CurrentUserId = reply.header.header_value_1;
    }

    public static string AccountText(LumNetMsg73 account)
    {
        if (account.status_value_1 == 0)
            return TextFormat.Text(AccountNoDataKey);
        return TextFormat.Of(AccountSummaryKey, account.status_value_4, account.status_text);
    }

    IEnumerator ChooseAccount()
    {
        AccountCheckRequest check = (AccountCheckRequest)LumNetRequestTable.Create((int)LumNetCommand.AccountCheck);
        check.game_center_id = GameCenter.GetUserId() ?? "";
        check.device_id = KeyChainBinding.GetItem(BootLoader.InstallIdKey) ?? "";
        check.Send(null, QueueFlag);
        while (check.busy)
            yield return null;
        LumNetMsg73 first = null;
        LumNetMsg73 second = null;
        if (!check.failed && check.response != null && check.response.records != null)
        {
            foreach (KeyValuePair<ServerClassCode, IMsgPack> record in check.response.records)
            {
                LumNetMsg73 account = record.Value as LumNetMsg73;
                if (record.Key != ServerClassCode.PlayerStatus || account == null)
                    continue;
                if (first == null)
                    first = account;
                else
                    second = account;
            }
        }
        // Fewer than two accounts offer no choice.
        if (check.failed || second == null)
        {
            loginFailed = true;
            yield break;
        }
        string textA = AccountText(first);
        string textB = AccountText(second);
        int choice;
        while (true)
        {
            choice = -1;
            sysAlert.SetListener(button => choice = button);
            sysAlert.Show2Button(TextFormat.Text(AccountQuestionKey), textA, textB);
            while (choice < 0)
                yield return null;
            int confirmed = -1;
            sysAlert.SetListener(button => confirmed = button);
            sysAlert.Show2Button(TextFormat.Text(AccountConfirmKey), TextFormat.Text(AccountConfirmNoKey), TextFormat.Text(AccountConfirmYesKey));
            while (confirmed < 0)
                yield return null;
            if (confirmed == 1)
                break;
        }
        IdentityParams follow = (IdentityParams)LumNetRequestTable.Create((int)(choice == 0 ? LumNetCommand.FirstChoiceAccount : LumNetCommand.SecondChoiceAccount));
        follow.game_center_id = check.game_center_id;
        follow.device_id = check.device_id;
        follow.Send(null, QueueFlag);
        while (follow.busy)
            yield return null;
        if (follow.failed)
        {
            loginFailed = true;
            yield break;
        }
        yield return StartCoroutine(Login());
    }
}
