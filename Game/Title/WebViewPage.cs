using System;
using System.Collections;
using System.Globalization;
using RivizAdudiv;

// A scene's page about the player in a native web view framed inside the UI screen; the page's
// close message or Close leaves for the exit scene, a link goes to the system browser.
public class WebViewPage : MonoBehaviour
{
    public const string DefaultPagePrefix = "http://127.0.0.1/player/";
    public const string DefaultAlternatePrefix = "http://127.0.0.1/player/history/";
    public const string PageSuffix = "/page.html";
    // Another server's addresses where set; no initialisers, so a value set before the class is
    // first used stays.
    public static string PagePrefix;
    public static string AlternatePrefix;
    const float FadeSeconds = 0.5f;
    // Platforms whose web view runs the start script: the two desktop players and the device.
    static readonly int[] ScriptPlatforms = { 0, 1, 8 };

    public WebViewObject webView;
    public float marginLeft;
    public float marginRight;
    public float marginBottom;
    public float marginTop;

    public static string PageUrl(string prefix)
    {
        return prefix + LumNetRequest.CurrentUserId.ToString(CultureInfo.InvariantCulture) + PageSuffix;
    }

    void Awake()
    {
        webView = new GameObject(WebViewTexts.ViewObjectName).AddComponent<WebViewObject>();
    }

    void Start()
    {
        Open();
    }

    void Open()
    {
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeIn(FadeSeconds, null);
        webView.Init(TextFormat.Text(WebViewTexts.ErrorTitleKey), "", OnPageMessage);
        Present(webView, PageUrl(PagePrefix ?? DefaultPagePrefix), marginLeft, marginRight, marginBottom, marginTop);
        UICamera.inputEnabled = true;
    }

    // Loads the page and shows it without the plugin's close button, inside the design screen
    // less the insets (through the layer-0 UI camera, when there is one).
    public static void Present(WebViewObject webView, string url, float left, float right, float bottom, float top)
    {
        webView.LoadURL(url);
        webView.SetVisibility(true);
        webView.SetVisibilityButton(false);
        UICamera ui = UICamera.FindForLayer(0);
        Camera view = ui != null ? ui.GetComponent<Camera>() : null;
        if (view != null)
        {
            Vector2 size = ScreenSetup.DesignSize;
            Vector3 p1 = view.WorldToScreenPoint(new Vector3(-size.x / 2f + left, -size.y / 2f + bottom, 0f));
            Vector3 p2 = view.WorldToScreenPoint(new Vector3(size.x / 2f - right, size.y / 2f - top, 0f));
            webView.SetMargins((int)p1.x, (int)p1.y, (int)(Screen.width - p2.x), (int)(Screen.height - p2.y));
        }
        if (Array.IndexOf(ScriptPlatforms, (int)Application.platform) >= 0)
            webView.EvaluateJS(WebViewTexts.StartScript);
    }

    public void Close()
    {
        UICamera.inputEnabled = false;
        StartCoroutine(Closing());
    }

    IEnumerator Closing()
    {
        yield return null;
        Leave();
    }

    void Leave()
    {
        if (webView != null)
            Destroy(webView.gameObject);
        webView = null;
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeOut(FadeSeconds, () => SceneNavigator.Instance.ChangeScene(WebViewTexts.ExitScene, null));
    }

    public void LoadAlternatePage()
    {
        if (webView != null)
            webView.LoadURL(PageUrl(AlternatePrefix ?? DefaultAlternatePrefix));
    }

    public void OnPageMessage(string message)
    {
        Debug.Log(string.Format(CultureInfo.InvariantCulture, WebViewTexts.LogFormat, message));
        if (message == WebViewTexts.CloseMessage)
        {
            Debug.Log(WebViewTexts.CloseLog);
            Leave();
        }
        else if (message != null && message.Contains(WebViewTexts.LinkMarker))
            Application.OpenURL(message);
    }
}
