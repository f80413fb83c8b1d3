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
