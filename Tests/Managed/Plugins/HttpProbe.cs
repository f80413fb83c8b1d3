using System.Collections;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Runs the HTTP client's routines on the routine host for the plugins' hosted tests.
    public static class HttpProbe
    {
        static HttpRequestClient s_Client;

        static HttpRequestClient NewClient(string headerName, string headerValue)
        {
            s_Client = new HttpRequestClient();
            if (headerName != null)
                s_Client.SetHeader(headerName, headerValue);
            return s_Client;
        }

        public static void Native(string url, string headerName, string headerValue)
        {
            CoroutineHost.Run(NewClient(headerName, headerValue).NativeRequest(url));
        }

        public static void Www(string url, string body, string headerName, string headerValue)
        {
            CoroutineHost.Run(NewClient(headerName, headerValue).WwwRequest(url, Encoding.UTF8.GetBytes(body)));
        }

        // A routine made but not started: its class and state, and the client untouched.
        public static string Unstarted(string url)
        {
            HttpRequestClient client = new HttpRequestClient();
            IEnumerator routine = client.NativeRequest(url);
            HttpRequestClient.NativeRequestIterator native = routine as HttpRequestClient.NativeRequestIterator;
            HttpRequestClient.WwwRequestIterator www = client.WwwRequest(url, null) as HttpRequestClient.WwwRequestIterator;
            return "native=" + (native != null ? native.state.ToString() : "none") + " www=" + (www != null ? www.state.ToString() : "none") +
                   " busy=" + client.IsBusy;
        }

        // A second routine on the last client, its headers emptied first when asked.
        public static void Again(string url, bool clearHeaders)
        {
            if (clearHeaders)
                s_Client.Headers.Clear();
            CoroutineHost.Run(s_Client.NativeRequest(url));
        }

        public static string State()
        {
            HttpRequestClient client = s_Client;
            return "busy=" + client.IsBusy + " error=" + client.IsError + " work=" + client.RequestWork +
                   " result=" + (client.Result != null ? Encoding.UTF8.GetString(client.Result) : "null");
        }

        public static void SetEnableLogging(bool enabled)
        {
            HttpRequestClient.SetEnableLogging(enabled);
        }

        public static void RemoveAllCachedResponses()
        {
            HttpRequestClient.RemoveAllCachedResponses();
        }
    }
}
