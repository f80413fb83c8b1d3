using System;
using System.Runtime.InteropServices;
using RivizAdudiv;

// A web page over the game, driven from behaviour code. The plugin answers through messages to
// this component's game object: CallFromJS hands the text to the callback. The views start
// hidden: set the margins, then the visibility.
public class WebViewObject : MonoBehaviour
{
    Action<string> callback;
    IntPtr webView;
    // Remembered as last set; nothing in this class reads the first two back.
#pragma warning disable 414
    bool visibility;
    bool visibilityButton;
#pragma warning restore 414
    bool touchEnabled;

    public bool TouchEnabled
    {
        get { return touchEnabled; }
        set { touchEnabled = value; }
    }

    public void Init(string errorTitle, string errorBody, Action<string> cb)
    {
        callback = cb;
        webView = _WebViewPlugin_Init(gameObject.name);
        _WebViewPlugin_SetErrorText(webView, errorTitle, errorBody);
        touchEnabled = true;
    }

    void OnDestroy()
    {
        if (webView == IntPtr.Zero)
            return;
        _WebViewPlugin_Destroy(webView);
        webView = IntPtr.Zero;
    }

    public void SetMargins(int left, int top, int right, int bottom)
    {
        if (webView != IntPtr.Zero)
            _WebViewPlugin_SetMargins(webView, left, top, right, bottom);
    }

    public void SetVisibility(bool v)
    {
        if (webView != IntPtr.Zero)
            _WebViewPlugin_SetVisibility(webView, v);
        visibility = v;
    }

    public void SetVisibilityButton(bool v)
    {
        if (webView != IntPtr.Zero)
            _WebViewPlugin_SetVisibilityButton(webView, v);
        visibilityButton = v;
    }

    public void SetTouchEnable(bool v)
    {
        if (webView != IntPtr.Zero)
            _WebViewPlugin_SetTouchEnable(webView, v);
        touchEnabled = v;
    }

    public void SetTouchEnableButton(bool v)
    {
        if (webView != IntPtr.Zero)
            _WebViewPlugin_SetTouchEnableButton(webView, v);
    }

    public void LoadURL(string url)
    {
        if (webView != IntPtr.Zero)
            _WebViewPlugin_LoadURL(webView, url);
    }

    public void EvaluateJS(string js)
    {
        if (webView != IntPtr.Zero)
            _WebViewPlugin_EvaluateJS(webView, js);
    }

    public void CallFromJS(string message)
    {
        if (callback != null)
            callback(message);
    }

    // The three that follow call the plugin whatever the handle: it answers 0 for none.
    public bool IsLoading()
    {
        return _WebViewPlugin_isLoading(webView);
    }

    public int GetErrorCode()
    {
        return _WebViewPlugin_GetErrorCode(webView);
    }

    public void LoadData(string html)
    {
        _WebViewPlugin_LoadData(webView, html);
    }

    [DllImport("__Internal")]
    static extern IntPtr _WebViewPlugin_Init(string gameObject);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_Destroy(IntPtr instance);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_SetMargins(IntPtr instance, int left, int top, int right, int bottom);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_SetVisibility(IntPtr instance, [MarshalAs(UnmanagedType.I1)] bool visibility);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_SetVisibilityButton(IntPtr instance, [MarshalAs(UnmanagedType.I1)] bool visibility);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_SetTouchEnable(IntPtr instance, [MarshalAs(UnmanagedType.I1)] bool enabled);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_SetTouchEnableButton(IntPtr instance, [MarshalAs(UnmanagedType.I1)] bool enabled);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_LoadURL(IntPtr instance, string url);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_EvaluateJS(IntPtr instance, string url);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_SetErrorText(IntPtr instance, string title, string body);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool _WebViewPlugin_isLoading(IntPtr instance);

    [DllImport("__Internal")]
    static extern int _WebViewPlugin_GetErrorCode(IntPtr instance);

    [DllImport("__Internal")]
    static extern void _WebViewPlugin_LoadData(IntPtr instance, string html);
}
