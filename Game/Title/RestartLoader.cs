using System;
using System.Collections;
using RivizAdudiv;

// The loading screen that puts the game back into the town from scratch: the login again, the
// saved requests sent, the player's data loaded, the push token registered, the town tables
// rebuilt, then the next scene. The gauge eases towards the share of the work done.
public class RestartLoader : MonoBehaviour
{
    public const string TownScene = GameNames.Scenes.Town;
    public const string CampaignScene = GameNames.Scenes.AccountLink;
    public const string FailureScene = LumNetRequest.TitleScene;
    public const string NoTokenText = "(no device token)";
    public const float FadeSeconds = 0.5f;
    public const float GaugeStep = 0.2f;
    // The float nearest 1/562.
    public const float GaugeSnap = 0.0017793594f;
    public const int QueueFlag = 1000;
    // The result that sends the player to the period notice before the title.
    public const int PeriodResultCode = 6;
    const string GaugeRoutineName = "GaugeRoutine";

    public Transform gauge;
    public NetCommandHolder loader;
    public bool fadeInDone;
    public int stepsDone;
    public int queueDone;
    public int queueTotal;

    void Start()
    {
        loader = GetComponent<NetCommandHolder>();
        StartCoroutine(MainRoutine());
        fadeInDone = false;
        ScreenFader.Instance.FadeIn(FadeSeconds, () =>
        {
            fadeInDone = true;
            UICamera.inputEnabled = true;
        });
    }

    static int QueueLength()
    {
        LumRequestManager manager = LumRequestManager.Instance;
        return manager != null ? manager.main_queue.Count + manager.pending_queue.Count : 0;
    }

    IEnumerator MainRoutine()
    {
        SetGauge(0f);
        queueDone = 0;
        queueTotal = 0;
        StartCoroutine(GaugeRoutineName);
        while (QueueLength() > 0)
            yield return null;
        LumNetRequest login = LoginRequest.Resend(null);
        if (login == null)
            yield break;
        while (login.busy)
            yield return null;
        if (login.failed)
        {
            if (login.response != null && (int)login.response.GetResultCode() == PeriodResultCode)
                OneShotRequestRunner.Create(() => ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(FailureScene, null)));
            yield break;
        }
        TakeLogin(login.response);
        yield return null;
        if (QueueLength() > 0)
        {
            queueTotal = QueueLength();
            while (QueueLength() > 0)
            {
                queueDone = queueTotal - QueueLength();
                yield return null;
            }
            queueDone = queueTotal;
        }
        if (loader == null)
        {
            Debug.LogError("RestartLoader: no NetCommandHolder on " + name + ": the player's data cannot load");
            StopCoroutine(GaugeRoutineName);
            yield break;
        }
        loader.StartLoad();
        while (loader.Running)
            yield return null;
        if (loader.FailedRequest != null)
        {
            StopCoroutine(GaugeRoutineName);
            yield break;
        }
        while (!fadeInDone)
            yield return null;
        IEnumerator register = RegisterPushToken();
        while (register.MoveNext())
            yield return register.Current;
        stepsDone += 1;
        StopCoroutine(GaugeRoutineName);
        SetGauge(1f);
        LumRequestManager manager = LumRequestManager.Instance;
        if (manager != null)
            manager.PassThrough = false;
        MapObjectPutList.LoadAll();
        PlacementCounter.Rebuild();
        string next = AccountLinkScreen.ShouldShow() ? CampaignScene : TownScene;
        ScreenFader.Instance.FadeOut(FadeSeconds, () =>
        {
            UICamera.inputEnabled = false;
            SceneNavigator.Instance.ChangeScene(next, null);
        });
    }

    // The signed-in player, the login status record, then the saved requests back in the queue.
    static void TakeLogin(LumNetResponse reply)
    {
        if (reply != null && reply.header != null)
            LumNetRequest.CurrentUserId = reply.header.header_value_1;
        IMsgPack status;
        if (reply != null && reply.objects != null && reply.objects.TryGetValue(ServerClassCode.TitleNumbers, out status))
            UserData.Code12Data = status as LumNetMsg52;
        LumRequestManager manager = LumRequestManager.Instance;
        if (manager == null)
            return;
        manager.SaveEnabled = true;
        manager.PassThrough = true;
        manager.LoadSavedQueue();
        manager.DropOtherUsers(LumNetRequest.CurrentUserId);
        LogUtil.Log("RestartLoader: " + (manager.main_queue.Count + manager.pending_queue.Count) + " saved requests to send");
        manager.sequence_counter = 0;
        manager.LastStamp = 0;
    }

    IEnumerator GaugeRoutine()
    {
        while (true)
        {
            if (loader != null)
                SetGauge(NextGauge(gauge != null ? gauge.localScale.x : 0f, loader.Total, loader.Done, stepsDone, queueDone, queueTotal));
            yield return null;
        }
    }

    // The share of the loader's commands, the final step and the saved requests done, eased to:
    // a fifth of the gap closed a frame, the rest taken at once when it is small, or when the
    // target is below the value shown. Nothing moves before the loader knows its total.
    public static float NextGauge(float shown, int total, int done, int steps, int queueDone, int queueTotal)
    {
        if (total <= 0)
            return shown;
        float target = (float)(done + steps + queueDone) / (total + 1 + queueTotal);
        if (shown == target)
            return shown;
        shown += (target - shown) * GaugeStep;
        if (target - shown < GaugeSnap)
            shown = target;
        return shown;
    }

    void SetGauge(float x)
    {
        if (gauge != null)
            gauge.localScale = new Vector3(x, 1f, 1f);
    }

    public static IEnumerator RegisterPushToken()
    {
        byte[] token = NotificationServices.deviceToken;
        string text = TokenText(token);
        LogUtil.Log("RestartLoader: device token " + (text.Length > 0 ? text : NoTokenText) + ", registration error " + (NotificationServices.registrationError ?? ""));
        DeviceTokenRequest request = (DeviceTokenRequest)LumNetRequestTable.Create((int)LumNetCommand.DeviceToken);
        request.device_token = text;
        request.language = AppLanguage.FromSystemLanguage();
        request.notify_enabled = PlayerPrefs.GetInt(SettingsScreen.PushOffKey, 0) == 1 ? 0u : 1u;
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
    }

    // Two lowercase hexadecimal digits a byte, nothing between them; "" without a token.
    public static string TokenText(byte[] token)
    {
        return token == null || token.Length == 0 ? "" : BitConverter.ToString(token).Replace("-", "").ToLowerInvariant();
    }
}
