using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using RivizAdudiv;

// The game's page over a scene with the menu hub: a banner-shaped native web view framed in the
// UI, hidden in the tutorial, while the menu is open or behind the language gate; the page's
// messages become scene changes, messages to the hub, reports, the offer wall and links shown
// in an inset view.
public class WebViewScreen : MonoBehaviour
{
    public const string PagePrefix = "http://127.0.0.1/banner/";
    public const string LanguageQuery = "?lang=";
    public const string FirstLanguageText = "en";
    public const string OtherLanguageText = "ja";
    // The page is as wide as its frame and 20/67 of that high.
    public const float PageAspectWidth = 67f;
    public const float PageAspectHeight = 20f;
    public const string TabletMarker = "iPad";
    public const float TabletInset = 150f;
    // Shown only where the text table says the page is offered in its language.
    public const string LanguageGateKey = "webview_banner_gate";
    public const string LanguageGateText = "on";
    public const string ReportCategory = "webview";
    public const string ClosedLog = "WebViewScreen: page closed";
    public const string InsetObjectName = "WebViewInset";
    // The second marker: the rest of the message is the shop item the hub is to open.
    public const string ShopMarker = "shop:";
    public static readonly string[] ReportMarkers = { "report:", "event:" };
    public const string HubShopMessage = "OpenShop";
    public const string ParentMessage = "OnWebViewRefresh";
    public const string ExtraMessage = "OnWebViewMessage";
    static readonly string[] HubMessages = { "OnShopButton", "OnFriendsButton", "OnScenarioButton" };
    const float FadeSeconds = 0.5f;
    static readonly int[] ScriptPlatforms = { 0, 1, 8 };

    // The page's messages, by number.
    public static readonly string[] PageMessages =
    {
        WebViewTexts.CloseMessage, "webview:event", "webview:page", "webview:shop", "webview:refresh",
        "webview:extra", "webview:friends", "webview:quest", "webview:offerwall",
    };
    static Dictionary<string, int> s_Messages;
    static Action s_ToTown;
    static Action s_ToEvent;

    public MenuAnimationController menuAnimation;
    public GameObject webViewParent;
    public GameObject menuHubObject;
    public MenuManager menuManager;
    public WebViewObject webView;
    public GameObject extraTarget;
    public float marginLeft;
    public float marginRight;
    public float marginBottom;
    public float marginTop;

    public static string PageUrl(uint clientVersion, int language)
    {
        return PagePrefix + clientVersion.ToString(CultureInfo.InvariantCulture) + LanguageQuery +
            (language == 1 ? FirstLanguageText : OtherLanguageText);
    }

    // Left, top, right, bottom of a page as wide as the frame and 20/67 of that high; toScreen
    // is the UI camera's WorldToScreenPoint, ui the UI screen's size.
    public static int[] MarginsFor(Func<Vector3, Vector3> toScreen, Vector2 ui, float left, float right, float bottom, float top,
        float inset, float screenWidth, float screenHeight)
    {
        Vector3 p1 = toScreen(new Vector3(-ui.x / 2f + left + inset, -ui.y / 2f + bottom, 0f));
        Vector3 p2 = toScreen(new Vector3(ui.x / 2f - right, ui.y / 2f - top - inset, 0f));
        return new[] { (int)p1.x, (int)p1.y, (int)(screenWidth - p2.x),
            (int)(screenHeight - ((p2.x - p1.x) * PageAspectHeight / PageAspectWidth + p1.y)) };
    }

    // The desktop players' and the device's web views run the start script.
    public static bool RunsStartScript()
    {
        return Array.IndexOf(ScriptPlatforms, (int)Application.platform) >= 0;
    }

    void Awake()
    {
        if (TutorialController.IsRunning)
        {
            gameObject.SetActive(false);
            return;
        }
        webView = new GameObject(WebViewTexts.ViewObjectName).AddComponent<WebViewObject>();
    }

    void Start()
    {
        Open();
    }

    void Open()
    {
        if (TutorialController.IsRunning)
        {
            if (webView != null)
                webView.SetVisibility(false);
            return;
        }
        menuHubObject = GameObject.Find(GameNames.Objects.TownMenu);
        menuManager = menuHubObject != null ? menuHubObject.GetComponent<MenuManager>() : null;
        webView.Init(TextFormat.Text(WebViewTexts.ErrorTitleKey), "", OnPageMessage);
        webView.LoadURL(PageUrl(uint.Parse(LumNetRequest.MakeClientVersion(), CultureInfo.InvariantCulture), AppLanguage.FromSystemLanguage()));
        webView.SetVisibility(true);
        webView.SetVisibilityButton(false);
        UICamera ui = UICamera.FindForLayer(0);
        Camera view = ui != null ? ui.GetCachedCamera() : null;
        if (view != null)
        {
            float inset = iPhone.generation.ToString().Contains(TabletMarker) ? TabletInset : 0f;
            int[] m = MarginsFor(view.WorldToScreenPoint, ScreenSetup.DesignSize, marginLeft, marginRight, marginBottom, marginTop,
                inset, Screen.width, Screen.height);
            webView.SetMargins(m[0], m[1], m[2], m[3]);
        }
        if (RunsStartScript())
            webView.EvaluateJS(WebViewTexts.StartScript);
        if (webViewParent != null)
            webView.transform.parent = webViewParent.transform;
        UICamera.inputEnabled = true;
        GameObject menu = GameObject.Find(GameNames.Objects.HubMenuRoot);
        menuAnimation = menu != null ? menu.GetComponent<MenuAnimationController>() : null;
    }

    void Update()
    {
        UpdateVisibility();
    }

    void UpdateVisibility()
    {
        if (webView == null)
            return;
        if (TutorialController.IsRunning || TextFormat.Text(LanguageGateKey) != LanguageGateText ||
            (menuAnimation != null && menuAnimation.open))
            webView.SetVisibility(false);
    }

    // The show and hide handlers the menus send.
    public void ShowWebView() { SetShown(true); }
    public void OnMenuClosed() { SetShown(true); }
    public void HideWebView() { SetShown(false); }
    public void OnMenuOpened() { SetShown(false); }

    void SetShown(bool shown)
    {
        if (webView != null)
            webView.SetVisibility(shown);
    }

    public void OnPageMessage(string message)
    {
        Debug.Log(string.Format(CultureInfo.InvariantCulture, WebViewTexts.LogFormat, message));
        if (message == null)
            return;
        if (s_Messages == null)
        {
            s_Messages = new Dictionary<string, int>();
            for (int i = 0; i < PageMessages.Length; i++)
                s_Messages[PageMessages[i]] = i;
        }
        int number;
        if (s_Messages.TryGetValue(message, out number))
        {
            Act(number);
            return;
        }
        if (message.Contains(WebViewTexts.LinkMarker))
        {
            UICamera.inputEnabled = false;
            WebViewMarginFitter fitter = new GameObject(InsetObjectName).AddComponent<WebViewMarginFitter>();
            webView.enabled = false;
            fitter.Open(message, webView);
            return;
        }
        if (message.Contains(ShopMarker))
        {
            if (menuManager != null)
                menuManager.RequestedShopItem = message.Replace(ShopMarker, "");
            Send(menuHubObject, HubShopMessage);
            return;
        }
        foreach (string marker in ReportMarkers)
        {
            if (message.Contains(marker))
            {
                Report(message);
                return;
            }
        }
    }

    void Act(int number)
    {
        switch (number)
        {
            case 0:
                Debug.Log(ClosedLog);
                if (webView != null)
                    Destroy(webView.gameObject);
                if (ScreenFader.Instance != null)
                {
                    if (s_ToTown == null)
                        s_ToTown = () => SceneNavigator.Instance.ChangeScene(GameNames.Scenes.Town, null);
                    ScreenFader.Instance.FadeOut(FadeSeconds, s_ToTown);
                }
                break;
            case 1:
                UICamera.inputEnabled = false;
                if (s_ToEvent == null)
                    s_ToEvent = () => SceneNavigator.Instance.PushScene(GameNames.Scenes.Event, null);
                if (ScreenFader.Instance != null)
                    ScreenFader.Instance.FadeOut(FadeSeconds, s_ToEvent);
                else
                    s_ToEvent();
                break;
            case 2: SceneNavigator.Instance.PushScene(GameNames.Scenes.WebPage, null); break;
            case 3: Send(menuHubObject, HubMessages[0]); break;
            case 4: Send(webViewParent, ParentMessage); break;
            case 5: Send(extraTarget, ExtraMessage); break;
            case 6: Send(menuHubObject, HubMessages[1]); break;
            case 7: Send(menuHubObject, HubMessages[2]); break;
            case 8: OpenOfferWall(); break;
        }
    }

    static void Send(GameObject target, string message)
    {
        if (target != null)
            target.SendMessage(message, SendMessageOptions.DontRequireReceiver);
    }

    // Command 130; input comes back a second after any reply; no report here.
    public void OpenOfferWall()
    {
        OfferWallEntry.Open(null, null);
    }

    public void Report(string message)
    {
        if (InfoReporter.Instance != null && !TutorialController.IsRunning)
            InfoReporter.Instance.SendReport(ReportCategory, message);
    }
}
