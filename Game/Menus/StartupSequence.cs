using System;
using Object = RivizAdudiv.Object;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using Lum.Net;
using RivizAdudiv;

// The start-up scene's behaviour: service end check, offer-wall connect, server settings, sign-in,
// master data and the three asset sets behind the progress bar, the text table, then the entry
// scene. Coroutines on this one component that meet only through its flags; four failures in a
// row retry silently, the fifth shows a message whose close starts over.
public class StartupSequence : MonoBehaviour
{
    // The title takes over from the start-up.
    public const string EntryScene = GameNames.Scenes.Title;
    // The scene that leaving the game through a notice's address loads.
    public const string RestartScene = GameNames.Scenes.Startup;
    public const string ServiceEndKey = "service_end_time";
    public const string ErrorKey = "startup_error";
    public const string StorageErrorKey = "startup_error_storage";
    public const string ErrorTextBefore = "\n(";
    public const string ErrorTextAfter = ")";
    public const string NoticeKey = "startup_notice";
    public const string NoticeUrlKey = "startup_notice_url";
    public const string SignInMessageKey = "startup_signin_message";
    public const string TextTableAsset = "LanguageText";
    public const string AccountIdSeparator = "-";
    public const string OfferWallFlagKey = "offer_wall_log";
    public const string OfferWallFlagValue = "off";
    public const int QueueFlag = 1000;
    public const int MaxSilentRetries = 5;
    public const float FadeSeconds = 0.5f;
    public const float ProgressStep = 0.2f;
    // The float nearest 1/562.
    public const float ProgressSnap = 0.0017793594f;
    public const int ErrorKindSettings = 1;
    public const int ErrorKindSignIn = 7;
    const int PlatformAndroid = 11;
    const int PlatformIPhone = 8;

    public GameObject ProgressBar;
    public GameObject FadeInObject;
    public bool FadeInDone;
    public bool Failed;
    public bool Stopped;
    public bool RestartRequested;
    public int ErrorKind;
    public int RetryCount;

    bool m_TextTableAnswered;
    Object m_TextTableAsset;
    TextTable m_OldTextTable;

    void Awake()
    {
        FadeInDone = false;
        SetProgress(0.0f);
    }

    void Start()
    {
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.ClearChildren();
        if (IsServiceEnded())
        {
            ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(EntryScene, null));
            return;
        }
        VXNetConnection.LastError = "";
        UICamera.inputEnabled = true;
        RetryCount = 0;
        StartOfferWall();
        StartCoroutine(MainRoutine());
        StartCoroutine(FadeInRoutine());
    }

    void StartOfferWall()
    {
        if (OfferWallPlugin.ConnectRequested || Application.systemLanguage != SystemLanguage.English || !GameConfig.OfferWallEnabled)
            return;
        OfferWallPlugin.ConnectRequested = true;
        int platform = (int)Application.platform;
        if (platform != PlatformAndroid && platform != PlatformIPhone)
            return;
        OfferWallPlugin.ConnectSucceeded += OnOfferConnected;
        OfferWallPlugin.ConnectFailed += OnOfferConnectFailed;
        if (platform == PlatformAndroid)
        {
            OfferWallPlugin.RequestConnect(GameConfig.OfferWallAppIdA, GameConfig.OfferWallKeyA);
            return;
        }
        Dictionary<string, string> flags = new Dictionary<string, string>();
        flags[OfferWallFlagKey] = OfferWallFlagValue;
        foreach (KeyValuePair<string, string> flag in flags)
            OfferWallPlugin.SetFlagKeyValue(flag.Key, flag.Value);
        OfferWallPlugin.RequestConnect(GameConfig.OfferWallAppIdB, GameConfig.OfferWallKeyB);
    }

    // Static: the SDK's answer may come after this scene is gone.
    static void OnOfferConnected()
    {
        OfferWallPlugin.Connected = true;
        Unsubscribe();
    }

    static void OnOfferConnectFailed()
    {
        OfferWallPlugin.Connected = false;
        Unsubscribe();
    }

    static void Unsubscribe()
    {
        OfferWallPlugin.ConnectSucceeded -= OnOfferConnected;
        OfferWallPlugin.ConnectFailed -= OnOfferConnectFailed;
    }

    // A missing or unreadable limit counts as ended.
    public static bool IsServiceEnded()
    {
        double now = (DateTime.UtcNow - new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc)).TotalSeconds;
        string text = TextTable.HasInstance ? TextTable.Instance.Get(ServiceEndKey) : null;
        double limit;
        if (!double.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out limit))
            limit = 0.0;
        return limit < now;
    }

    IEnumerator FadeInRoutine()
    {
        if (FadeInObject != null)
            FadeInObject.SetActive(true);
        ScreenFader.Instance.FadeIn(FadeSeconds, () => FadeInDone = true);
        yield break;
    }

    IEnumerator MainRoutine()
    {
        Failed = false;
        ErrorKind = 0;
        GameCenter.AuthenticateOnce();
        VXNetConnection.LogQueue(VXNetConnectionManager.Instance);
        AppRoot root = AppRoot.Instance;
        if (!root.Initialized)
            root.Setup();
        IEnumerator reload = root.ReloadRoutine();
        while (reload.MoveNext())
            yield return reload.Current;
        HttpRequestClient.RemoveAllCachedResponses();
        IEnumerator settings = SettingsRoutine();
        while (settings.MoveNext())
            yield return settings.Current;
        while (true)
        {
            if (Stopped)
                yield break;
            if (Failed)
            {
                while (!FadeInDone)
                    yield return null;
                RetryCount++;
                if (RetryCount < MaxSilentRetries)
                {
                    Restart();
                    yield break;
                }
                RetryCount = 0;
                ResourceDialogs.ShowMessage(ErrorMessage(ErrorKind), OnErrorClosed, false);
                yield break;
            }
            if (RestartRequested)
            {
                Restart();
                yield break;
            }
            if (FadeInDone)
            {
                StartCoroutine(FinishRoutine());
                yield break;
            }
            yield return null;
        }
    }

    public static string ErrorMessage(int errorKind)
    {
        string key = errorKind == (int)AbstractDownloader.ResultCode.NotEnoughStorage ? StorageErrorKey : ErrorKey;
        return TextTable.Instance.Get(key) + ErrorTextBefore + errorKind.ToString(CultureInfo.InvariantCulture) + ErrorTextAfter;
    }

    void Restart()
    {
        StopAllCoroutines();
        StartCoroutine(MainRoutine());
    }

    void OnErrorClosed()
    {
        if (this != null && gameObject != null)
            Restart();
    }

    IEnumerator SettingsRoutine()
    {
        NetSettings settings = AppRoot.Instance.Settings;
        settings.LoadFile();
        settings.Download(null);
        while (settings.busy)
            yield return null;
        if (settings.failed)
        {
            if (!settings.network_error && NetUtil.IsReachable())
            {
                ShowNotice(settings.GetNoticeText());
                Stopped = true;
            }
            else
            {
                ErrorKind = ErrorKindSettings;
                Failed = true;
            }
            yield break;
        }
        if (!string.IsNullOrEmpty(VXNetConnection.LastError))
        {
            ConnectionErrorReportRequest report = (ConnectionErrorReportRequest)LumNetRequestTable.Create((int)LumNetCommand.ConnectionErrorReport);
            report.error_text = VXNetConnection.LastError;
            report.device_uid = KeyChainBinding.GetItem(GameConfig.KeychainItem) ?? "";
            report.device_model = iPhone.generation.ToString();
            report.Send(null, QueueFlag);
            VXNetConnection.LastError = "";
        }
        IEnumerator login = LoginRoutine();
        while (login.MoveNext())
            yield return login.Current;
        if (Failed || RestartRequested)
            yield break;
        if (settings.IsAppVersionDifferent())
        {
            ShowNotice(settings.GetNoticeText());
            Stopped = true;
            yield break;
        }
        AppRoot root = AppRoot.Instance;
        AbstractDownloader[] loaders = { root.MasterData, root.IconLoader, root.LoaderB, root.LoaderC };
        foreach (AbstractDownloader loader in loaders)
        {
            IEnumerator load = LoadRoutine(loader, settings);
            while (load.MoveNext())
                yield return load.Current;
            if (Failed)
                yield break;
        }
        if (settings.IsChanged(6))
            LumRequestManager.Instance.DeleteSavedQueue(true);
        while (GameCenter.IsAuthenticating())
            yield return null;
        settings.SaveFile();
        MasterTable263.ApplyAll(root.MasterData);
    }

    // A new id is the GUID's text without the separator; an id the keychain does not keep would
    // make the next start another account, so a failed write fails the sign-in.
    public static string AccountId(out bool stored)
    {
        stored = true;
        string id = KeyChainBinding.GetItem(GameConfig.KeychainItem);
        if (!string.IsNullOrEmpty(id))
            return id;
        id = Guid.NewGuid().ToString().Replace(AccountIdSeparator, "");
        if (!KeyChainBinding.SetItem(GameConfig.KeychainItem, id))
        {
            LogUtil.LogError("StartupSequence: the account id could not be kept in the keychain");
            stored = false;
        }
        return id;
    }

    IEnumerator LoginRoutine()
    {
        RestartRequested = false;
        string gameCenterId = GameCenter.GetUserId() ?? "";
        bool stored;
        string accountId = AccountId(out stored);
        if (!stored)
        {
            Failed = true;
            ErrorKind = ErrorKindSignIn;
            yield break;
        }
        StartupIdentityRequest request = (StartupIdentityRequest)LumNetRequestTable.Create((int)LumNetCommand.StartupIdentity);
        request.game_center_id = gameCenterId;
        request.device_id = accountId;
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
        LumNetResponse response = request.response;
        bool done = false;
        if (!request.failed)
        {
            IMsgPack found = null;
            if (response != null && response.GetObjects() != null)
                response.GetObjects().TryGetValue(ServerClassCode.StartupValue, out found);
            LumNetMsg55 record = found as LumNetMsg55;
            if (record == null)
            {
                Failed = true;
                ErrorKind = ErrorKindSignIn;
                yield break;
            }
            if (record.value_1 == 1)
            {
                RestartRequested = true;
                OneShotRequestRunner.Create(() => done = true);
                while (!done)
                    yield return null;
            }
            yield break;
        }
        if (response != null && ServerResultText.GetKind(response.GetResultCode()) == ServerResultKind.Handled)
        {
            RestartRequested = true;
            ResourceDialogs.ShowMessageByKey(SignInMessageKey, () => done = true, false);
            while (!done)
                yield return null;
            yield break;
        }
        Failed = true;
        ErrorKind = ErrorKindSignIn;
    }

    IEnumerator LoadRoutine(AbstractDownloader loader, NetSettings settings)
    {
        SetProgress(0.0f);
        BundleSetLoader set = loader as BundleSetLoader;
        MasterTableLoaderBase tables = loader as MasterTableLoaderBase;
        Action<AbstractDownloader.ResultCode> done = code => OnLoaderDone(loader, code);
        if (set != null)
            set.Start(settings, done);
        else if (tables != null)
            tables.Start(settings, done);
        StartCoroutine("ProgressRoutine", loader);
        while (loader.Busy)
            yield return null;
        StopCoroutine("ProgressRoutine");
        yield return null;
    }

    void OnLoaderDone(AbstractDownloader loader, AbstractDownloader.ResultCode code)
    {
        if (code == AbstractDownloader.ResultCode.Success)
            return;
        loader.Cancel();
        Failed = true;
        ErrorKind = (int)code;
    }

    IEnumerator ProgressRoutine(object argument)
    {
        AbstractDownloader loader = (AbstractDownloader)argument;
        while (true)
        {
            float p = loader.GetTotalProgress();
            if (p > 0.0f)
            {
                if (!loader.Busy)
                    yield break;
                SetProgress(StepProgress(Progress(), p));
            }
            yield return null;
        }
    }

    // One frame's move of the bar towards the loaders' progress: a fifth of the way, snapping
    // when it is nearly there, never past it.
    public static float StepProgress(float x, float progress)
    {
        float target = Mathf.Clamp(progress, 0.0f, 1.0f);
        x += (target - x) * ProgressStep;
        if (target - x < ProgressSnap)
            x = target;
        return x;
    }

    float Progress()
    {
        return ProgressBar != null ? ProgressBar.transform.localScale.x : 0.0f;
    }

    void SetProgress(float x)
    {
        if (ProgressBar != null)
            ProgressBar.transform.localScale = new Vector3(x, 1.0f, 1.0f);
    }

    IEnumerator FinishRoutine()
    {
        SetProgress(1.0f);
        IEnumerator table = TextTableRoutine();
        while (table.MoveNext())
            yield return table.Current;
        ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(EntryScene, null));
    }

    IEnumerator TextTableRoutine()
    {
        m_TextTableAnswered = false;
        m_TextTableAsset = null;
        m_OldTextTable = null;
        BundleSetLoader loader = AppRoot.Instance.LoaderB;
        if (loader != null)
            loader.LoadAsset(TextTableAsset + GameConfig.AssetSuffix, OnTextTableLoaded);
        else
            OnTextTableLoaded(null, true);
        while (!m_TextTableAnswered)
            yield return null;
        if (m_TextTableAsset != null)
        {
            // Only the table being replaced is waited for: a table made meanwhile by a reader
            // of TextTable.Instance would otherwise hold the step for ever.
            while (m_OldTextTable != null)
                yield return null;
            Instantiate(m_TextTableAsset);
        }
        if (TextTable.HasInstance)
            TextTable.Instance.SetLanguage(((GameLanguage)AppLanguage.FromSystemLanguage()).ToString());
    }

    void OnTextTableLoaded(Object asset, bool failed)
    {
        m_TextTableAnswered = true;
        if (asset == null || failed)
        {
            LogUtil.LogError("StartupSequence: the text table " + TextTableAsset + GameConfig.AssetSuffix + " did not load; the packaged one stays");
            return;
        }
        m_OldTextTable = FindObjectOfType(typeof(TextTable)) as TextTable;
        if (m_OldTextTable != null)
            Destroy(m_OldTextTable.gameObject);
        m_TextTableAsset = asset;
    }

    public void ShowNotice(string url)
    {
        string key = string.IsNullOrEmpty(url) ? NoticeKey : NoticeUrlKey;
        ResourceDialogs.ShowMessageByKey(key, () => OnNoticeClosed(url), false);
    }

    static void OnNoticeClosed(string url)
    {
        if (url == null)
            return;
        Application.OpenURL(url);
        Application.Quit();
        SceneNavigator.Instance.ChangeScene(RestartScene, null);
    }
}
