using System;
using System.Collections;
using System.Runtime.InteropServices;
using RivizAdudiv;

// Requests for behaviour code around the engine's WWW: GETs through the native client, polled
// once per frame, and POSTs through WWW. Run the routines with CoroutineHost.Run or as nested
// routines and read Result and IsError when they ended. The routines themselves are in
// HttpRequestClientRoutines.cs.
public partial class HttpRequestClient
{
    const string RequestKey = "HttpRequestClient";
    const int StateCreated = 0;
    const int StateFinished = 2;
    const int StateFailed = 3;

    public WWWForm Form;
    public Hashtable Headers;
    public byte[] Result;
    public bool IsError;
    public int RequestWork;
    public bool IsBusy;

    public HttpRequestClient()
    {
        Form = new WWWForm();
        Headers = Form.headers;
    }

    public void SetHeader(string name, string value)
    {
        Headers[name] = value;
    }

    public void AddField(string name, string value)
    {
        Form.AddField(name, value);
    }

    public static void SetEnableLogging(bool enabled)
    {
        HttpRequestClient_setEnableLogging(enabled);
    }

    public static void RemoveAllCachedResponses()
    {
        HttpRequestClient_removeAllCachedResponses();
    }

    [DllImport("__Internal")]
    static extern IntPtr HttpRequestClient_initWithURL(string url, string key);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_start(IntPtr handle);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_cancel(IntPtr handle);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_setMethod(IntPtr handle, string method);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_setHeader(IntPtr handle, string name, string value);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_setBody(IntPtr handle, string body);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_setBodyWithData(IntPtr handle, byte[] data, int length);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_release(IntPtr handle);

    [DllImport("__Internal")]
    static extern int HttpRequestClient_getRequestWork(IntPtr handle);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_getResultData(out IntPtr data, out int length, IntPtr handle);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_setEnableLogging([MarshalAs(UnmanagedType.I1)] bool enabled);

    [DllImport("__Internal")]
    static extern void HttpRequestClient_removeAllCachedResponses();
}
