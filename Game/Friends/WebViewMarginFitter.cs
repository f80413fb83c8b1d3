using System;
using System.Globalization;
using RivizAdudiv;

// A link of the game's page in a second web view inset into the UI screen, with the native
// close button; its close message closes only it and gives the main page back.
public class WebViewMarginFitter : MonoBehaviour
{
    // The native side addresses a view's messages by its object's name.
    public const string NameSuffix = "_inset";
    public const string ClosedLog = "WebViewMarginFitter: inset page closed";

    public WebViewObject webView;
    public float marginLeft = 50f;
    public float marginRight = 50f;
    public float marginBottom = 40f;
    public float marginTop = 40f;

    public static int[] MarginsFor(Func<Vector3, Vector3> toScreen, Vector2 ui, float left, float right, float bottom, float top,
        float screenWidth, float screenHeight)
    {
        Vector3 p1 = toScreen(new Vector3(-ui.x / 2f + left, -ui.y / 2f + bottom, 0f));
        Vector3 p2 = toScreen(new Vector3(ui.x / 2f - right, ui.y / 2f - top, 0f));
        return new[] { (int)p1.x, (int)p1.y, (int)(screenWidth - p2.x), (int)(screenHeight - p2.y) };
    }

    void Awake()
    {
        webView = gameObject.AddComponent<WebViewObject>();
        gameObject.name = gameObject.name + NameSuffix;
    }

    public void Open(string url, WebViewObject mainWebView)
    {
        webView.Init(TextFormat.Text(WebViewTexts.ErrorTitleKey), "", message => OnMessage(message, mainWebView));
        UICamera ui = UICamera.FindForLayer(0);
        Camera view = ui != null ? ui.GetCachedCamera() : null;
        if (view != null)
        {
            int[] m = MarginsFor(view.WorldToScreenPoint, ScreenSetup.DesignSize, marginLeft, marginRight, marginBottom, marginTop,
                Screen.width, Screen.height);
            webView.SetMargins(m[0], m[1], m[2], m[3]);
        }
        webView.LoadURL(url);
        webView.SetVisibility(true);
        webView.SetVisibilityButton(true);
        if (WebViewScreen.RunsStartScript())
            webView.EvaluateJS(WebViewTexts.StartScript);
    }

    void OnMessage(string message, WebViewObject mainWebView)
    {
        Debug.Log(string.Format(CultureInfo.InvariantCulture, WebViewTexts.LogFormat, message));
        if (message == WebViewScreen.PageMessages[0])
        {
            Debug.Log(ClosedLog);
            Destroy(webView);
            Destroy(gameObject);
            if (mainWebView != null)
                mainWebView.enabled = true;
            UICamera.inputEnabled = true;
            return;
        }
        // Page messages come from a web page: only web links leave the game.
        if (message != null && message.Contains(WebViewTexts.LinkMarker) && MenuManager.IsOpenableLink(message))
            Application.OpenURL(message);
    }
}
