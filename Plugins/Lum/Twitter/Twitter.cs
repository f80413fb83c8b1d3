using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using System.Security.Cryptography;
using System.Text;
using RivizAdudiv;

// The native Twitter client for behaviour code: sign-in, sign-out and the token it obtained,
// and signed REST requests (OAuth 1.0, HMAC-SHA1) sent through HttpRequestClient. Run Request
// with StartCoroutine, then read IsError and ResponseText; one request at a time per instance.
public class Twitter
{
    public const int MethodGet = 1;
    public const int MethodPost = 2;

    static readonly DateTime Epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);
    // One client for the process: it holds the sign-in and the token.
    static IntPtr s_Handle = IntPtr.Zero;
    // Seeded from the clock once, so nonces drawn in the same clock tick still differ.
    static readonly System.Random s_NonceRandom = new System.Random();

    const string FormContentType = "application/x-www-form-urlencoded";
    const string Boundary = "----DurozTwitterFormBoundary7f3a9c41e2b8";
    // Byte-array parameters are named "media[],<file name>".
    const string FileFieldName = "media[]";
    const string ErrorListKey = "errors";

    public string ResponseText;
    string m_ConsumerKey;
    string m_ConsumerSecret;
    string m_CallbackUrl;
    string m_KeychainName;
    bool m_IsError;

    public bool IsError
    {
        get { return m_IsError; }
    }

    public void Init(string consumerKey, string consumerSecret, string callbackUrl, string keychainName)
    {
        m_ConsumerKey = consumerKey;
        m_ConsumerSecret = consumerSecret;
        m_CallbackUrl = callbackUrl;
        m_KeychainName = keychainName;
        if (s_Handle == IntPtr.Zero)
            s_Handle = LMTwitter_initWithParentView(consumerKey, consumerSecret);
    }

    public void SignIn()
    {
        LMTwitter_signIn(s_Handle, m_CallbackUrl, m_KeychainName);
    }

    public void SignOut()
    {
        LMTwitter_signOut(s_Handle, m_KeychainName);
    }

    public TwitterLoginWork GetLoginWork()
    {
        int work = LMTwitter_nLoginWork(s_Handle);
        if (work >= 1 && work <= 5)
            return (TwitterLoginWork)work;
        return TwitterLoginWork.Failed;
    }

    public string GetAccessToken()
    {
        return LMTwitter_getAccessToken(s_Handle);
    }

    public string GetAccessSecret()
    {
        return LMTwitter_getAccessSecret(s_Handle);
    }

    public bool IsLogin()
    {
        return LMTwitter_IsLogin(s_Handle, m_KeychainName);
    }

    // Parameters map names to texts or, for a media post, byte arrays.
    public IEnumerator Request(string url, Dictionary<string, object> parameters, int method, bool media)
    {
        m_IsError = false;
        ResponseText = null;
        string requestUrl = url;
        string httpMethod = "";
        if (method == MethodGet)
        {
            requestUrl = url + "?" + BuildParamString(parameters);
            httpMethod = "GET";
        }
        else if (method == MethodPost)
            httpMethod = "POST";
        else
            yield break;

        Dictionary<string, string> oauth = new Dictionary<string, string>();
        oauth["oauth_consumer_key"] = m_ConsumerKey;
        oauth["oauth_nonce"] = GenerateNonce();
        oauth["oauth_signature_method"] = "HMAC-SHA1";
        oauth["oauth_timestamp"] = GenerateTimestamp().ToString(CultureInfo.InvariantCulture);
        oauth["oauth_token"] = GetAccessToken();
        oauth["oauth_version"] = "1.0";
        oauth["oauth_signature"] = GenerateSignature(url, media ? null : parameters, oauth, httpMethod);

        HttpRequestClient client = new HttpRequestClient();
        client.SetHeader("Authorization", BuildAuthorizationHeader(oauth));
        byte[] body = null;
        if (!media)
            client.SetHeader("Content-Type", FormContentType);
        else
        {
            client.SetHeader("Content-Type", "multipart/form-data; boundary=" + Boundary);
            body = BuildMultipartBody(parameters);
        }

        IEnumerator send;
        if (method == MethodGet)
            send = client.NativeRequest(requestUrl);
        else if (!media)
            send = client.WwwRequest(url, Encoding.UTF8.GetBytes(BuildParamString(parameters)));
        else
            send = client.WwwRequest(url, body);
        CoroutineHost.Run(send);
        while (client.IsBusy)
            yield return null;

        m_IsError = client.IsError;
        if (m_IsError)
            yield break;
        if (client.Result == null)
        {
            m_IsError = true;
            yield break;
        }
        ResponseText = Encoding.UTF8.GetString(client.Result);
        if (ResponseText == null)
        {
            m_IsError = true;
            yield break;
        }
        Hashtable reply = JsonCodec.Decode(ResponseText) as Hashtable;
        if (reply != null && reply.ContainsKey(ErrorListKey))
            m_IsError = true;
    }

    // Text parts first, then each file part; the body always ends with the closing delimiter,
    // also when the last byte-array parameter is left out or there is none.
    static byte[] BuildMultipartBody(Dictionary<string, object> parameters)
    {
        List<byte> body = new List<byte>();
        Dictionary<string, byte[]> files = new Dictionary<string, byte[]>();
        Append(body, "--" + Boundary);
        if (parameters != null)
        {
            foreach (KeyValuePair<string, object> entry in parameters)
            {
                byte[] bytes = entry.Value as byte[];
                if (bytes != null)
                {
                    files[entry.Key] = bytes;
                    continue;
                }
                Append(body, "\r\nContent-Disposition: form-data; name=\"" + entry.Key + "\"\r\n\r\n");
                Append(body, entry.Value != null ? entry.Value.ToString() : "");
                Append(body, "\r\n--" + Boundary);
            }
        }
        foreach (KeyValuePair<string, byte[]> file in files)
        {
            string[] pieces = file.Key.Split(',');
            if (pieces.Length < 2 || string.Compare(pieces[0], FileFieldName, StringComparison.CurrentCulture) != 0)
                continue;
            Append(body, "\r\nContent-Disposition: form-data; name=\"" + pieces[0] + "\"; filename=\"" + pieces[1] + "\"\r\n");
            Append(body, "Content-Type: application/octet-stream\r\n\r\n");
            body.AddRange(file.Value);
            Append(body, "\r\n--" + Boundary);
        }
        Append(body, "--\r\n");
        return body.ToArray();
    }

    static void Append(List<byte> body, string text)
    {
        body.AddRange(Encoding.UTF8.GetBytes(text));
    }

    // RFC 3986 percent-encoding of the UTF-8 bytes: all but A-Z a-z 0-9 - . _ ~ become "%XX".
    public static string EscapeParam(string text)
    {
        if (string.IsNullOrEmpty(text))
            return "";
        const string hex = "0123456789ABCDEF";
        StringBuilder escaped = new StringBuilder(text.Length * 3);
        foreach (byte b in Encoding.UTF8.GetBytes(text))
        {
            bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                              b == '-' || b == '.' || b == '_' || b == '~';
            if (unreserved)
                escaped.Append((char)b);
            else
                escaped.Append('%').Append(hex[b >> 4]).Append(hex[b & 15]);
        }
        return escaped.ToString();
    }

    static string TextOf(object value)
    {
        return value != null ? Convert.ToString(value, CultureInfo.InvariantCulture) : "";
    }

    public static string BuildParamString(Dictionary<string, object> parameters)
    {
        if (parameters == null)
            return "";
        StringBuilder text = new StringBuilder();
        foreach (KeyValuePair<string, object> entry in parameters)
        {
            if (text.Length > 0)
                text.Append('&');
            text.Append(EscapeParam(entry.Key)).Append('=').Append(EscapeParam(TextOf(entry.Value)));
        }
        return text.ToString();
    }

    // RFC 5849 3.4.1.3.2: encoded pairs in byte order of the encoded names, without the signature.
    public static string NormalizeParams(Dictionary<string, object> parameters)
    {
        if (parameters == null)
            return "";
        SortedDictionary<string, string> sorted = new SortedDictionary<string, string>(StringComparer.Ordinal);
        foreach (KeyValuePair<string, object> entry in parameters)
        {
            if (entry.Key == "oauth_signature")
                continue;
            sorted[EscapeParam(entry.Key)] = EscapeParam(TextOf(entry.Value));
        }
        StringBuilder text = new StringBuilder();
        foreach (KeyValuePair<string, string> entry in sorted)
        {
            if (text.Length > 0)
                text.Append('&');
            text.Append(entry.Key).Append('=').Append(entry.Value);
        }
        return text.ToString();
    }

    public string GenerateNonce()
    {
        int value;
        lock (s_NonceRandom)
            value = s_NonceRandom.Next(123400, int.MaxValue);
        return value.ToString("D", CultureInfo.InvariantCulture);
    }

    public long GenerateTimestamp()
    {
        return (long)(DateTime.UtcNow - Epoch).TotalSeconds;
    }

    public string GenerateSignature(string url, Dictionary<string, object> requestParameters, Dictionary<string, string> oauthParameters, string httpMethod)
    {
        Dictionary<string, object> all = new Dictionary<string, object>();
        foreach (KeyValuePair<string, string> entry in oauthParameters)
            all[entry.Key] = entry.Value;
        if (requestParameters != null)
        {
            foreach (KeyValuePair<string, object> entry in requestParameters)
                all[entry.Key] = entry.Value;
        }
        string baseString = httpMethod + "&" + EscapeParam(url) + "&" + EscapeParam(NormalizeParams(all));
        string tokenSecret = GetAccessSecret();
        // RFC 5849 3.4.2: both secrets percent-encoded as the parameters are.
        string key = EscapeParam(m_ConsumerSecret) + "&" + EscapeParam(tokenSecret);
        using (HMACSHA1 hmac = new HMACSHA1(Encoding.ASCII.GetBytes(key)))
            return Convert.ToBase64String(hmac.ComputeHash(Encoding.ASCII.GetBytes(baseString)));
    }

    // RFC 5849 3.5.1: name="value" pairs, both escaped, in ascending order of name.
    public static string BuildAuthorizationHeader(Dictionary<string, string> oauthParameters)
    {
        if (oauthParameters == null)
            return "";
        List<string> names = new List<string>(oauthParameters.Keys);
        names.Sort(StringComparer.Ordinal);
        StringBuilder header = new StringBuilder("OAuth ");
        for (int i = 0; i < names.Count; i++)
        {
            if (i > 0)
                header.Append(", ");
            header.Append(EscapeParam(names[i])).Append("=\"").Append(EscapeParam(oauthParameters[names[i]])).Append('"');
        }
        return header.ToString();
    }

    [DllImport("__Internal")]
    static extern IntPtr LMTwitter_initWithParentView(string consumerKey, string consumerSecret);

    [DllImport("__Internal")]
    static extern void LMTwitter_signIn(IntPtr handle, string callbackUrl, string keychainName);

    [DllImport("__Internal")]
    static extern void LMTwitter_signOut(IntPtr handle, string keychainName);

    [DllImport("__Internal")]
    static extern int LMTwitter_nLoginWork(IntPtr handle);

    [DllImport("__Internal")]
    static extern string LMTwitter_getAccessToken(IntPtr handle);

    [DllImport("__Internal")]
    static extern string LMTwitter_getAccessSecret(IntPtr handle);

    [DllImport("__Internal")]
    [return: MarshalAs(UnmanagedType.I1)]
    static extern bool LMTwitter_IsLogin(IntPtr handle, string keychainName);
}
