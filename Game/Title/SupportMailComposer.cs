using System;
using System.Globalization;
using System.Text;
using System.Text.RegularExpressions;
using RivizAdudiv;

// A support page of the game server, full screen with the plugin's close button. Its mail links
// become a prefilled mail that carries the player's encoded support id and the device facts; its
// web links open in the browser. The support id is the player's login credential: it is sent
// encoded and never written to the log.
public class SupportMailComposer : MonoBehaviour
{
    // The keychain item of the install id the title logs in with.
    public const string CloseMessage = "WebViewClose";
    public const string MailScheme = "mailto:";
    public const string WebScheme = "http";
    public const string ObjectSuffix = " (support)";
    public const string IdSeparator = ",";
    public const string LineBreak = "\n";
    public const string SeparatorLine = "----------------------------------------\n";
    // Both the encoder here and the server's reader of the encoded id use this mask and format.
    public const byte SupportIdMask = 0xa5;
    const string ByteFormat = "x2";
    const string SubjectKey = "subject=";
    const string BodyKey = "body=";
    const string ValueGroup = "value";
    // Links of the page tell the plugin's page script to hand them over as messages.
    public const string PageScript = "window.linksToApp = true;";
    public const string NetworkErrorKey = "network_error";
    public const string MailHeaderKey = "support_mail_header";

    static readonly Regex SubjectItem = new Regex("^subject=(?<value>.*)$", RegexOptions.CultureInvariant);
    static readonly Regex BodyItem = new Regex("^body=(?<value>.*)$", RegexOptions.CultureInvariant);

    public WebViewObject webView;
    WebViewObject previous;

    void Awake()
    {
        webView = gameObject.AddComponent<WebViewObject>();
        gameObject.name = gameObject.name + ObjectSuffix;
    }

    public void Open(string url, WebViewObject previousView)
    {
        previous = previousView;
        webView.Init(TextFormat.Text(NetworkErrorKey), "", OnMessage);
        webView.LoadURL(url);
        webView.SetVisibility(true);
        webView.SetMargins(0, 0, 0, 0);
        webView.SetVisibilityButton(true);
        if (RunsPageScript(Application.platform))
            webView.EvaluateJS(PageScript);
    }

    // The desktop editor and player of the same system family, and the device player.
    public static bool RunsPageScript(RuntimePlatform platform)
    {
        int value = (int)platform;
        return value == 0 || value == 1 || value == 8;
    }

    void OnMessage(string message)
    {
        Debug.Log("SupportMailComposer: page message " + message.Length + " characters");
        if (message == CloseMessage)
        {
            Debug.Log("SupportMailComposer: closed");
            Destroy(webView);
            Destroy(gameObject);
            if (previous != null)
                previous.enabled = true;
            UICamera.inputEnabled = true;
            return;
        }
        if (message.Contains(MailScheme))
            ComposeMail(message);
        else if (message.Contains(WebScheme))
            Application.OpenURL(message);
    }

    public void ComposeMail(string link)
    {
        MailLink mail = ParseMailLink(link);
        StringBuilder body = new StringBuilder(mail.Body);
        body.Append(LineBreak);
        body.Append(TextFormat.Text(MailHeaderKey)).Append(LineBreak);
        body.Append(SeparatorLine);
        body.Append(EncodeSupportId(GetSupportId() + IdSeparator + AppVersion.Major.ToString(CultureInfo.InvariantCulture))).Append(LineBreak);
        body.Append(SystemInfo.operatingSystem).Append(LineBreak);
        body.Append(iPhone.generation.ToString()).Append(LineBreak);
        body.Append(SeparatorLine);
        // The body carries the encoded credential: only the recipient and subject are logged.
        Debug.Log("SupportMailComposer: mail to " + mail.Recipient + ", subject " + mail.Subject);
        MailClient.PopUpMailDialog(mail.Recipient, body.ToString(), mail.Subject, "");
    }

    public struct MailLink
    {
        public string Recipient;
        public string Subject;
        // The body items' values in order, before the appended lines.
        public string Body;
    }

    // The recipient, the last subject item and the body items of a mail link; items after the
    // first "?" part and items of other keys are ignored.
    public static MailLink ParseMailLink(string link)
    {
        string[] parts = (link ?? "").Split('?');
        MailLink mail = new MailLink { Recipient = parts[0].Replace(MailScheme, ""), Subject = "", Body = "" };
        if (parts.Length < 2)
            return mail;
        StringBuilder body = new StringBuilder();
        foreach (string item in parts[1].Split('&'))
        {
            if (item.Contains(SubjectKey))
            {
                Match match = SubjectItem.Match(item);
                if (match.Success)
                    mail.Subject = WWW.UnEscapeURL(match.Groups[ValueGroup].Value);
            }
            else if (item.Contains(BodyKey))
            {
                Match match = BodyItem.Match(item);
                if (match.Success)
                    body.Append(WWW.UnEscapeURL(match.Groups[ValueGroup].Value));
            }
        }
        mail.Body = body.ToString();
        return mail;
    }

    // The install id, the separator and the signed-in Game Center id ("" when signed out).
    public static string GetSupportId()
    {
        string installId = KeyChainBinding.GetItem(BootLoader.InstallIdKey) ?? "";
        string playerId = GameCenter.GetUserId() ?? "";
        return installId + IdSeparator + playerId;
    }

    // UTF-8, each byte masked, a zlib stream at the best compression, each byte as two hex digits.
    public static string EncodeSupportId(string text)
    {
        byte[] bytes = Encoding.UTF8.GetBytes(text ?? "");
        if (bytes.Length == 0)
            return "";
        for (int i = 0; i < bytes.Length; i++)
            bytes[i] ^= SupportIdMask;
        byte[] stream = ZlibCodec.CompressBest(bytes);
        StringBuilder encoded = new StringBuilder(stream.Length * 2);
        foreach (byte value in stream)
            encoded.Append(value.ToString(ByteFormat, CultureInfo.InvariantCulture));
        return encoded.ToString();
    }
}
