using System;
using System.Collections;
using System.Globalization;
using RivizAdudiv;

// Over the title page: finds the device's account on the server without a login, takes a code
// and sends it, and tells the outcome in one line. The title page is hidden and takes no touches
// while the panel is open.
public class TitleCodeEntryPanel : MonoBehaviour
{
    public const string NetworkErrorKey = SupportMailComposer.NetworkErrorKey;
    public const string NoAccountKey = "code_entry_no_account";
    public const string EnterCodeKey = "code_entry_enter_code";
    public const string ResultAKey = "code_entry_result_a";
    public const string ResultBKey = "code_entry_result_b";
    public const string SuccessKey = "code_entry_success";
    public const string CodePrefix = " (";
    public const string CodeSuffix = ")";
    public const string CodeFormat = "D";
    public const int QueueFlag = 1000;
    public const int SuccessResult = 1;
    public const int NoAccountResult = 161;
    public const int ResultA = 157;
    public const int ResultB = 158;
    public const int ResultC = 159;

    public GameObject[] inputGroup;
    public GameObject[] resultGroup;
    public SysFontLabel messageLabel;
    public SysFontLabel codeField;
    public WebViewObject webView;
    public LumNetMsg73 account;
    public Action onClose;

    public void Setup(WebViewObject view, Action close)
    {
        webView = view;
        onClose = close;
        UICamera.inputEnabled = false;
        if (webView != null)
            webView.SetTouchEnable(false);
    }

    void Start()
    {
        if (webView != null)
            webView.SetVisibility(false);
        SetMessage("");
        ShowInputGroup(false);
        StartCoroutine(Identify());
    }

    void OnDestroy()
    {
        LumNetRequest.CurrentUserId = 0;
    }

    void SetMessage(string text)
    {
        if (messageLabel != null)
            messageLabel.SetText(text);
    }

    public void ShowInputGroup(bool show)
    {
        foreach (GameObject item in inputGroup ?? new GameObject[0])
            if (item != null)
                item.SetActive(show);
        foreach (GameObject item in resultGroup ?? new GameObject[0])
            if (item != null)
                item.SetActive(!show);
    }

    IEnumerator Identify()
    {
        LoadingOverlay.Show();
        string installId = BootLoader.EnsureInstallId();
        WebViewIdentityRequest request = (WebViewIdentityRequest)LumNetRequestTable.Create((int)LumNetCommand.WebViewIdentity);
        request.game_center_id = GameCenter.GetUserId() ?? "";
        request.device_id = installId;
        request.Send(null, QueueFlag);
        while (request.busy)
            yield return null;
        LoadingOverlay.Hide();
        LumNetResponse reply = request.response;
        // A failure the server reports as a success goes on as one.
        if (request.failed && (reply == null || ResultOf(reply) != SuccessResult))
        {
            bool noAccount = reply != null && ResultOf(reply) == NoAccountResult;
            SetMessage(TextFormat.Text(noAccount ? NoAccountKey : NetworkErrorKey));
            UICamera.inputEnabled = true;
            yield break;
        }
        account = FindAccount(reply);
        if (account == null)
        {
            SetMessage(TextFormat.Text(NetworkErrorKey));
            UICamera.inputEnabled = true;
            yield break;
        }
        LumNetRequest.CurrentUserId = account.status_value_1;
        ShowInputGroup(true);
        UICamera.inputEnabled = true;
    }

    // The result's place in the network layer's result table.
    static int ResultOf(LumNetResponse reply)
    {
        return (int)reply.GetResultCode();
    }

    // The server's own number of the reply's result; 0 without a header.
    static uint ServerNumber(LumNetResponse reply)
    {
        return reply.header != null ? ServerResultText.GetServerCode(reply.GetResultCode()) : 0u;
    }

    static LumNetMsg73 FindAccount(LumNetResponse reply)
    {
        IMsgPack record;
        if (reply == null || reply.objects == null || !reply.objects.TryGetValue(ServerClassCode.PlayerStatus, out record))
            return null;
        return record as LumNetMsg73;
    }

    public void OnCloseButton()
    {
        Destroy(gameObject);
        if (webView != null)
        {
            webView.SetVisibility(true);
            webView.SetVisibilityButton(false);
            webView.SetTouchEnable(true);
        }
        if (onClose != null)
            onClose();
    }

    public void OnSendButton()
    {
        UICamera.inputEnabled = false;
        string code = codeField != null ? codeField.GetText() : null;
        if (string.IsNullOrEmpty(code))
        {
            ResourceDialogs.ShowMessageByKey(EnterCodeKey, () => UICamera.inputEnabled = true, false);
            return;
        }
        LoadingOverlay.Show();
        LinkCodeRequest request = (LinkCodeRequest)LumNetRequestTable.Create((int)LumNetCommand.LinkCode);
        request.link_code = code;
        request.Send(OnSent, QueueFlag);
    }

    void OnSent(bool failed, LumNetResponse reply)
    {
        LoadingOverlay.Hide();
        ShowInputGroup(false);
        SetMessage(OutcomeText(failed, reply, account));
        UICamera.inputEnabled = true;
    }

    // The line the panel shows for an answer to the code.
    public static string OutcomeText(bool failed, LumNetResponse reply, LumNetMsg73 account)
    {
        uint serverCode = 0;
        bool generic = false;
        if (failed)
        {
            if (reply == null)
                generic = true;
            else
            {
                serverCode = ServerNumber(reply);
                int result = ResultOf(reply);
                if (result == ResultA)
                    return TextFormat.Text(ResultAKey);
                if (result == ResultB)
                    return TextFormat.Text(ResultBKey);
                if (result == ResultC)
                    return TextFormat.Text(EnterCodeKey);
                generic = result != SuccessResult;
            }
        }
        if (!generic)
            return TextFormat.Of(SuccessKey, account != null ? account.status_text ?? "" : "");
        string text = TextFormat.Text(NetworkErrorKey);
        if (serverCode != 0)
            text = text + CodePrefix + serverCode.ToString(CodeFormat, CultureInfo.InvariantCulture) + CodeSuffix;
        return text;
    }
}
