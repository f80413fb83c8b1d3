using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;
using RivizAdudiv;

// Facebook sign-in through the native plugin, and Graph API requests (a GET with a query, a
// multipart POST) through HttpRequestClient. Requests run one at a time: ResponseText and
// IsError describe the latest.
public class Facebook
{
    public const int MethodGet = 1;
    public const int MethodPost = 2;

    // Where the Graph API is and the names it reads; tests point these at their stub.
    public static string GraphBaseUrl = "https://graph.facebook.com/";
    public static string OwnProfilePath = "me";
    public static string FriendsPath = "me/friends";
    public static string FeedPath = "me/feed";
    public static string PhotosPath = "me/photos";
    public static string AccessTokenParameter = "access_token";
    // Sent with every request.
    public static string FormatParameter = "format";
    public static string FormatValue = "json";
    // What a POST stands for, unless its parameters say.
    public static string MethodParameter = "method";
    public static string ErrorMember = "error";

    const string Boundary = "q7Rk2Lm9Xw4Tz1Bv8Nc5Hd3Jf6Gs0Pa2Ye7Ku4Wm";
    const string FormContentType = "application/x-www-form-urlencoded";
    const string FileContentType = "application/octet-stream";

    static readonly Encoding Utf8 = new UTF8Encoding(false);

    public string ResponseText { get; private set; }
    public bool IsError { get; private set; }

    public void Init(string appId, string receiverName)
    {
        _Facebook_Init(appId, receiverName);
    }

    public void SignIn(bool publish)
    {
        _Facebook_SignIn(publish);
    }

    public void SignOut()
    {
        _Facebook_SignOut();
    }

    // The native state before any sign-in (0) reads as Failed.
    public FacebookLoginWork GetLoginWork()
    {
        int work = _Facebook_GetLoginWork();
        if (work < 1 || work > 5)
            return FacebookLoginWork.Failed;
        return (FacebookLoginWork)work;
    }

    public bool SilentLogin()
    {
        return _Facebook_SilentLogin();
    }

    public bool IsLogin()
    {
        return _Facebook_IsLogin();
    }

    public string GetAccessToken()
    {
        return _Facebook_GetAccessToken();
    }

    public static void SetEnableLogging(bool enable)
    {
        _Facebook_SetEnableLogging(enable);
    }

    // "k=v" pairs joined by "&", keys and values URL-escaped; null values as empty texts.
    public static string BuildQuery(IDictionary parameters)
    {
        if (parameters == null)
            return "";
        StringBuilder query = new StringBuilder();
        foreach (DictionaryEntry entry in parameters)
        {
            if (query.Length > 0)
                query.Append('&');
            query.Append(WWW.EscapeURL(entry.Key.ToString()));
            query.Append('=');
            query.Append(WWW.EscapeURL(entry.Value != null ? entry.Value.ToString() : ""));
        }
        return query.ToString();
    }

    // Parameter values are texts or byte arrays (file parts of a POST).
    public IEnumerator Request(string path, Dictionary<string, object> parameters, int method)
    {
        IsError = false;
        ResponseText = null;
        if (method != MethodGet && method != MethodPost)
            yield break;
        parameters[FormatParameter] = FormatValue;
        parameters[AccessTokenParameter] = GetAccessToken();
        string url = GraphBaseUrl + path;
        HttpRequestClient client = new HttpRequestClient();
        if (method == MethodGet)
        {
            url += "?" + BuildQuery(parameters);
            client.SetHeader("Content-Type", FormContentType);
            CoroutineHost.Run(client.NativeRequest(url));
        }
        else
        {
            client.SetHeader("Content-Type", "multipart/form-data; boundary=" + Boundary);
            CoroutineHost.Run(client.WwwRequest(url, MultipartBody(parameters)));
        }
        while (client.IsBusy)
            yield return null;

        IsError = client.IsError;
        if (client.Result != null)
            ResponseText = Utf8.GetString(client.Result);
        if (IsError)
            yield break;
        if (client.Result == null || client.Result.Length == 0)
        {
            IsError = true;
            yield break;
        }
        Hashtable reply = JsonCodec.Decode(ResponseText) as Hashtable;
        if (reply != null && reply.ContainsKey(ErrorMember))
            IsError = true;
    }

    // multipart/form-data: the text parts, then the files, each closed by the boundary.
    static byte[] MultipartBody(Dictionary<string, object> parameters)
    {
        if (!parameters.ContainsKey(MethodParameter))
            parameters[MethodParameter] = "POST";
        string token = parameters[AccessTokenParameter] as string;
        if (token != null)
            parameters[AccessTokenParameter] = WWW.UnEscapeURL(token);

        List<KeyValuePair<string, object>> parts = new List<KeyValuePair<string, object>>();
        foreach (KeyValuePair<string, object> parameter in parameters)
            if (!(parameter.Value is byte[]))
                parts.Add(parameter);
        foreach (KeyValuePair<string, object> parameter in parameters)
            if (parameter.Value is byte[])
                parts.Add(parameter);

        List<byte> body = new List<byte>();
        Append(body, "--" + Boundary + "\r\n");
        for (int i = 0; i < parts.Count; i++)
        {
            string name = parts[i].Key;
            byte[] file = parts[i].Value as byte[];
            if (file == null)
            {
                Append(body, "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n");
                Append(body, parts[i].Value != null ? parts[i].Value.ToString() : "");
            }
            else
            {
                Append(body, "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + name + "\"\r\n");
                Append(body, "Content-Type: " + FileContentType + "\r\n\r\n");
                body.AddRange(file);
            }
            Append(body, "\r\n--" + Boundary + (i == parts.Count - 1 ? "--\r\n" : "\r\n"));
        }
        return body.ToArray();
    }

    static void Append(List<byte> body, string text)
    {
        body.AddRange(Utf8.GetBytes(text));
    }

    [DllImport("__Internal")]
    static extern void _Facebook_Init(string appId, string receiverName);

    [DllImport("__Internal")]
    static extern void _Facebook_SignIn([MarshalAs(UnmanagedType.I1)] bool publish);

    [DllImport("__Internal")]
    static extern void _Facebook_SignOut();

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool _Facebook_IsLogin();

    [DllImport("__Internal")]
    static extern string _Facebook_GetAccessToken();

    [DllImport("__Internal")]
    static extern int _Facebook_GetLoginWork();

    [DllImport("__Internal")]
    static extern void _Facebook_SetEnableLogging([MarshalAs(UnmanagedType.I1)] bool enable);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool _Facebook_SilentLogin();
}
