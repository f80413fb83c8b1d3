// The fixed texts the game's web page screens share: the web view's object, the page's error
// title, the script run on a loaded page, the log lines, the close message, the link marker
// and the scene the close message leaves for.
public static class WebViewTexts
{
    public const string ViewObjectName = "WebViewObject";
    public const string ErrorTitleKey = "webview_error_title";
    // Keeps a long press on the page from opening the native menus.
    public const string StartScript = "document.documentElement.style.webkitTouchCallout='none';";
    public const string LogFormat = "WebView: page message {0}";
    // The text the web view plugin's own close button sends.
    public const string CloseMessage = "WebViewClose";
    public const string CloseLog = "WebView: closed";
    public const string LinkMarker = "://";
    public const string ExitScene = GameNames.Scenes.Town;
}
