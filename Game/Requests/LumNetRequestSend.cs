using System;
using System.Globalization;
using RivizAdudiv;

// The sending half of a request: into the queue, onto the wire, and the reply's reaction.
public partial class LumNetRequest
{
    const string PathPrefix = "/lum/game/";
    const string PathSuffix = ".cgi";
    // Scene T: the title, after fatal results and without a server address.
    public const string TitleScene = "TitleScene";
    // Scene B: the fallback after communication failures.
    public const string FallbackScene = "MyTownScene";
    // Scene A: the event scene, which closes at its deadline and keeps its scene on failures.
    public const string DeadlineScene = "EventTopScene";
    public const string DeadlineKey = "event_close_time";
    public const string RetryQuestionKey = "net_retry_question";
    public const string GiveUpQuestionKey = "net_retry_give_up";
    const float LeaveFadeSeconds = 0.5f;

    // IsValid refused the last transmission: no POST was made.
    public bool WasInvalid;

    public void Send(Action<bool, LumNetResponse> onDone, int queueOrder)
    {
        callback = onDone;
        queue_flag = queueOrder;
        busy = true;
        failed = false;
        LumRequestManager manager = LumRequestManager.Instance;
        if (string.IsNullOrEmpty(AppRoot.Instance.Settings.GetServerUrl()) || manager == null)
        {
            if (manager != null)
                manager.RestartQueue();
            else
                Debug.LogError("LumNetRequest: no request queue for " + command);
            ResourceDialogs.ShowMessageByKey(ServerResultText.ConnectionFailureKey, delegate
            {
                busy = false;
                failed = true;
                if (callback != null)
                    callback(true, null);
                LumRequestManager current = LumRequestManager.Instance;
                if (current != null)
                {
                    current.SaveQueue();
                    current.ClearPending();
                }
                SceneNavigator.Instance.ChangeScene(TitleScene, null);
            }, false);
            return;
        }
        reserved_head = 0;
        user_id = CurrentUserId;
        OnBeforeSend();
        manager.Enqueue(this, queue_flag);
    }

    public void Transmit(string serverUrl, Action<VXNetConnection> onDone)
    {
        NetSettings settings = AppRoot.Instance.Settings;
        setting_0 = unchecked((uint)settings.GetField(0));
        setting_1 = unchecked((uint)settings.GetField(1));
        setting_2 = unchecked((uint)settings.GetField(2));
        setting_3 = unchecked((uint)settings.GetField(3));
        setting_4 = unchecked((uint)settings.GetField(4));
        setting_5 = unchecked((uint)settings.GetField(5));
        setting_6 = unchecked((uint)settings.GetField(6));
        setting_7 = unchecked((uint)settings.GetField(7));
        reserved_tail = 0;
        client_version = MakeClientVersion();
        // A request sent again from the pending list reports its new attempt, not the old one.
        failed = false;
        WasInvalid = false;
        VXNetConnectionManager connections = VXNetConnectionManager.Instance;
        if (!IsValid() || connections == null)
        {
            if (connections == null)
                Debug.LogError("LumNetRequest: no connection manager for " + command);
            else
                Debug.LogError("LumNetRequest: invalid parameters of " + command + ": " + ToLogString());
            WasInvalid = true;
            busy = false;
            failed = true;
            onDone(null);
            return;
        }
        string url = serverUrl + PathPrefix + GetApiName() + PathSuffix;
        byte[] body = Utf8.GetBytes(BuildBody());
        connections.RequestPost(LumRequestManager.GetConnectionTag(GetRouteFlag()), DownloadPriorities.Get(DownloadCategory.GameServer),
                                url, body, DownloadCategory.GameServer.ToString(), onDone, null);
    }

    // Called by the queue once the transfer ended; onFinished lets the next request go, and
    // onUnreadable (when given) hears of a reply that does not decode before the failure path.
    public void OnResponse(VXNetConnection connection, Action onFinished, Action onUnreadable = null)
    {
        if (InDeadlineScene() && IsPastDeadline())
        {
            failed = true;
            Finish(null, onFinished);
            LeaveTo(FallbackScene, true, true);
            return;
        }
        byte[] bytes = connection != null && !connection.HasError() ? connection.GetBytes() : null;
        if (bytes == null || bytes.Length == 0)
        {
            OnConnectionFailure(onFinished);
            return;
        }
        ServerResultCode code;
        try
        {
            response = new LumNetResponse(command, bytes);
            code = response.GetResultCode();
        }
        catch (Exception error)
        {
            // A reply that cannot be read is a failed transfer.
            Debug.LogError("LumNetRequest: the reply of " + command + " does not decode: " + error.Message);
            response = null;
            if (onUnreadable != null)
                onUnreadable();
            OnConnectionFailure(onFinished);
            return;
        }
        LogUtil.Log("LumNetRequest " + command + ": " + ServerResultText.GetDescription(code));
        LumRequestManager manager = LumRequestManager.Instance;
        if (manager != null && manager.PassThrough)
        {
            Finish(response, onFinished);
            return;
        }
        bool handled = IsHandledCode(code);
        uint mask = ServerResultText.GetServerCode((ServerResultCode)0);
        bool errorReply = !handled && (unchecked((uint)response.header.result_code) & mask) == mask;
        if (!errorReply)
        {
            if (handled)
                failed = true;
            Finish(response, onFinished);
            return;
        }
        failed = true;
        OnErrorReply(code, ServerResultText.GetKind(code), onFinished);
    }

    void OnErrorReply(ServerResultCode code, ServerResultKind kind, Action onFinished)
    {
        LumNetResponse reply = response;
        switch ((int)kind)
        {
            case 0:
                Restart();
                ShowMessage(code, delegate
                {
                    Finish(reply, onFinished);
                    LumRequestManager manager = LumRequestManager.Instance;
                    if (manager != null)
                    {
                        manager.SaveQueue();
                        manager.ClearPending();
                        manager.SaveEnabled = false;
                    }
                    string notice = AppRoot.Instance.Settings.GetNoticeText();
                    if (notice == null)
                        return;
                    // The notice is a message for the player; only a web address is opened.
                    if (IsWebAddress(notice))
                        Application.OpenURL(notice);
                    Application.Quit();
                    SceneNavigator.Instance.ChangeScene(TitleScene, null);
                });
                return;
            case 1:
            case 3:
            case 5:
                Restart();
                ShowMessage(code, delegate
                {
                    Finish(reply, onFinished);
                    LeaveTo((int)kind == 1 ? TitleScene : FallbackScene, false, true);
                });
                return;
            case 2:
                ShowMessage(code, delegate { Finish(reply, onFinished); });
                return;
            case 4:
                Restart();
                ShowMessage(code, delegate
                {
                    Finish(reply, onFinished);
                    LeaveTo(TitleScene, true, true);
                });
                return;
        }
        // Kind 7, and a kind 6 some request left out of its handled codes: no action of its own.
        Finish(reply, onFinished);
    }

    void OnConnectionFailure(Action onFinished)
    {
        failed = true;
        if (!GetRouteFlag())
        {
            Finish(null, onFinished);
            return;
        }
        if (retry_confirm)
        {
            AskRetry(onFinished);
            return;
        }
        Restart();
        ResourceDialogs.ShowMessageByKey(ServerResultText.ConnectionFailureKey, delegate
        {
            Finish(null, onFinished);
            if (!InDeadlineScene())
                LeaveTo(FallbackScene, true, true);
        }, false);
    }

    void AskRetry(Action onFinished)
    {
        ResourceDialogs.ShowConfirmByKey(RetryQuestionKey, delegate
        {
            Send(callback, queue_flag);
            if (onFinished != null)
                onFinished();
        }, delegate
        {
            ResourceDialogs.ShowConfirmByKey(GiveUpQuestionKey, delegate
            {
                Finish(null, onFinished);
                if (!InDeadlineScene())
                    LeaveTo(FallbackScene, true, true);
            }, delegate { AskRetry(onFinished); }, false);
        }, false);
    }

    // A foreground request the queue dropped at a restart ends as any failed one does.
    public void FinishAsDropped()
    {
        failed = true;
        Finish(null, null);
    }

    void Finish(LumNetResponse reply, Action onFinished)
    {
        busy = false;
        if (callback != null)
            callback(failed, reply);
        if (onFinished != null)
            onFinished();
    }

    void ShowMessage(ServerResultCode code, Action onClose)
    {
        ResourceDialogs.ShowMessage(GetResultText(code), onClose, false);
    }

    static void Restart()
    {
        LumRequestManager manager = LumRequestManager.Instance;
        if (manager != null)
            manager.RestartQueue();
    }

    // Out of the scene after an error: the queue saved or not, the pending list cleared, saving
    // and input off, then a short fade.
    static void LeaveTo(string scene, bool saveQueue, bool fade)
    {
        LumRequestManager manager = LumRequestManager.Instance;
        if (manager != null)
        {
            if (saveQueue)
                manager.SaveQueue();
            manager.ClearPending();
            manager.SaveEnabled = false;
        }
        UICamera.inputEnabled = false;
        if (fade)
            ScreenFader.Instance.FadeOut(LeaveFadeSeconds, delegate { SceneNavigator.Instance.ChangeScene(scene, null); });
        else
            SceneNavigator.Instance.ChangeScene(scene, null);
    }

    static bool InDeadlineScene()
    {
        return Application.loadedLevelName == DeadlineScene;
    }

    static bool IsWebAddress(string text)
    {
        Uri address;
        return Uri.TryCreate(text, UriKind.Absolute, out address) &&
               (address.Scheme == Uri.UriSchemeHttp || address.Scheme == Uri.UriSchemeHttps);
    }

    // The deadline's text is seconds since 1970 on the device's local clock read as UTC.
    public bool IsPastDeadline()
    {
        double deadline;
        if (!double.TryParse(TextTable.Instance.Get(DeadlineKey), NumberStyles.Float, CultureInfo.InvariantCulture, out deadline))
            deadline = 0;
        double now = TimeUtil.LocalUnixNow();
        if (deadline < now)
            return true;
        Debug.LogError("LumNetRequest: the deadline has not passed");
        return false;
    }
}
