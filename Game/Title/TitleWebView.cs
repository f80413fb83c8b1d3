using System;
using System.Globalization;
using RivizAdudiv;

// The title page of the game server, beside the title art. The page talks back by messages: the
// close message takes the view away, the code-entry link opens the title's code-entry panel and
// any other link opens a support page over everything.
public class TitleWebView : MonoBehaviour
{
    public const string ViewObjectName = "TitleWebViewObject";
    public const string SupportObjectName = "SupportPage";
    public const string LanguageQuery = "?lang=";
    public const string SupportIdQuery = "&sid=";
    public const string LinkMarker = "://";
    public const string CodeEntryMarker = "code_entry";
    public const string TabletMarker = "iPad";
    const float LeftX = 200f;
    const float TabletLeftX = 300f;

    public WebViewObject webView;
    TitleScreen owner;
    // What Open gave the view, for whoever checks the page (a test).
    public string LoadedUrl;
    public int[] Margins;

    void Awake()
    {
        webView = new GameObject(ViewObjectName).AddComponent<WebViewObject>();
    }

    void OnDestroy()
    {
        if (webView != null)
            Destroy(webView.gameObject);
    }

    public void Open(string url, TitleScreen title)
    {
        owner = title;
        webView.Init(TextFormat.Text(SupportMailComposer.NetworkErrorKey), "", OnMessage);
        UICamera ui = UICamera.FindForLayer(0);
        Camera view = ui != null ? ui.GetComponent<Camera>() : null;
        if (view != null)
        {
            Margins = MarginsFor(view.WorldToScreenPoint, ScreenSetup.EffectiveDesignSize(), iPhone.generation.ToString(), Screen.width, Screen.height);
            webView.SetMargins(Margins[0], Margins[1], Margins[2], Margins[3]);
        }
        LoadedUrl = PageUrl(url, AppLanguage.FromSystemLanguage(), SupportMailComposer.EncodeSupportId(SupportMailComposer.GetSupportId()));
        webView.LoadURL(LoadedUrl);
        webView.SetVisibility(true);
        webView.SetVisibilityButton(false);
        if (SupportMailComposer.RunsPageScript(Application.platform))
            webView.EvaluateJS(SupportMailComposer.PageScript);
    }

    public static string PageUrl(string url, int language, string encodedSupportId)
    {
        return url + LanguageQuery + language.ToString(CultureInfo.InvariantCulture) + SupportIdQuery + encodedSupportId;
    }

    // Left, top, right, bottom: the whole height from the left point (further right on a
    // tablet) to the right edge of the UI screen.
    public static int[] MarginsFor(Func<Vector3, Vector3> toScreen, Vector2 uiSize, string generation, float screenWidth, float screenHeight)
    {
        float leftX = generation != null && generation.Contains(TabletMarker) ? TabletLeftX : LeftX;
        Vector3 left = toScreen(new Vector3(leftX, -uiSize.y * 0.5f, 0f));
        Vector3 right = toScreen(new Vector3(uiSize.x * 0.5f, uiSize.y * 0.5f, 0f));
        return new[] { (int)left.x, (int)left.y, (int)(screenWidth - right.x), (int)(screenHeight - right.y) };
    }

    public void SetTouchEnable(bool enable)
    {
        if (webView != null)
            webView.SetTouchEnable(enable);
    }

    void OnMessage(string message)
    {
        // A page message may carry a mail link with the encoded credential: its length only.
        Debug.Log(string.Format(CultureInfo.InvariantCulture, "TitleWebView: page message of {0} characters", message.Length));
        if (message == SupportMailComposer.CloseMessage)
        {
            Debug.Log("TitleWebView: closed");
            Destroy(webView);
            return;
        }
        if (!webView.TouchEnabled || !message.Contains(LinkMarker))
            return;
        if (message.Contains(CodeEntryMarker))
        {
            if (owner != null)
                owner.OpenCodeEntryPanel(webView);
            return;
        }
        Debug.Log("TitleWebView: support page opened");
        UICamera.inputEnabled = false;
        SupportMailComposer composer = new GameObject(SupportObjectName).AddComponent<SupportMailComposer>();
        webView.enabled = false;
        composer.Open(message, webView);
    }
}
