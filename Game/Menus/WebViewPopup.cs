using System;
using System.Collections;
using System.Collections.Generic;
using RivizAdudiv;

// One fixed page in a native web view over a frame of the screen, for language 1 only. The page
// can close it back to the town; marked links open outside the game, web addresses only.
public class WebViewPopup : MonoBehaviour
{
    public const string ViewObjectName = "WebViewPopupView";
    public const string PageAddress = "http://127.0.0.1/news/popup.html";
    public const string CloseCommand = "WebViewClose";
    public const string LinkMarker = "link:";
    public const string ErrorTitleKey = "webview_error_title";
    public const string Script = "document.body.style.background = 'transparent';";
    const int CloseNumber = 0;

    public WebViewObject webView;
    public float insetAX;
    public float insetBX;
    public float insetAY;
    public float insetBY;
    public bool shown;

    static Dictionary<string, int> s_Commands;
    static Action s_FadeDone;

    static Dictionary<string, int> Commands()
    {
        if (s_Commands == null)
            s_Commands = new Dictionary<string, int> { { CloseCommand, CloseNumber } };
        return s_Commands;
    }

    void Awake()
    {
        webView = new GameObject(ViewObjectName).AddComponent<WebViewObject>();
    }

    void Start()
    {
        if (AppLanguage.FromSystemLanguage() != 1)
            Destroy(gameObject);
        if (webView != null)
            webView.SetVisibility(false);
    }

    public void Show()
    {
        if (shown || webView == null)
            return;
        shown = true;
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.ClearChildren();
        webView.Init(TextFormat.Text(ErrorTitleKey), "", OnPageMessage);
        webView.LoadURL(PageAddress);
        webView.SetVisibility(true);
        webView.SetVisibilityButton(false);
        UICamera ui = UICamera.FindForLayer(0);
        Camera camera = ui != null ? ui.GetComponent<Camera>() : null;
        if (camera != null)
        {
            Vector2 r = ScreenSetup.DesignSize;
            Vector3 a = camera.WorldToScreenPoint(new Vector3(-r.x * 0.5f + insetAX, -r.y * 0.5f + insetAY, 0f));
            Vector3 b = camera.WorldToScreenPoint(new Vector3(r.x * 0.5f - insetBX, r.y * 0.5f - insetBY, 0f));
            webView.SetMargins((int)a.x, (int)a.y, (int)(Screen.width - b.x), (int)(Screen.height - b.y));
        }
        int platform = (int)Application.platform;
        if (platform == 0 || platform == 1 || platform == 8)
            webView.EvaluateJS(Script);
        UICamera.inputEnabled = true;
    }

    static void ToTown()
    {
        SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Town, null);
    }

    public void OnPageMessage(string message)
    {
        LogUtil.Log("WebViewPopup message " + message);
        int number;
        if (message != null && Commands().TryGetValue(message, out number) && number == CloseNumber)
        {
            LogUtil.Log("WebViewPopup closed by its page");
            DestroyView();
            if (s_FadeDone == null)
                s_FadeDone = ToTown;
            if (ScreenFader.Instance != null)
                ScreenFader.Instance.FadeOut(0.5f, s_FadeDone);
            return;
        }
        if (message == null || !message.Contains(LinkMarker))
            return;
        // The text comes from a web page: only web addresses leave the game.
        string url = message.Replace(LinkMarker, "");
        if (url.StartsWith("http://", StringComparison.OrdinalIgnoreCase) || url.StartsWith("https://", StringComparison.OrdinalIgnoreCase))
            Application.OpenURL(url);
        else
            LogUtil.LogError("WebViewPopup: a link that is not a web address is not opened: " + url);
    }

    void DestroyView()
    {
        if (webView != null)
            Destroy(webView.gameObject);
        webView = null;
    }

    public void CloseAndReturn()
    {
        StartCoroutine(CloseRoutine());
    }

    IEnumerator CloseRoutine()
    {
        DestroyView();
        if (ScreenFader.Instance != null)
            ScreenFader.Instance.FadeOut(0.5f, () =>
            {
                SaveDataStore.Data.IntD = unchecked((int)TimeUtil.GetServerNow());
                SaveDataStore.Save();
                ToTown();
            });
        yield break;
    }

    public void Dismiss()
    {
        if (SoundPlayer.Instance != null)
            SoundPlayer.Instance.PlayLoop(0);
        DestroyView();
        Destroy(gameObject);
    }
}
