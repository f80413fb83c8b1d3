using System.Collections;
using System.Collections.Generic;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Runs one HTTP client routine on the routine host and notes the client's state after each
    // of the routine's steps.
    public static class HttpRoutineProbe
    {
        static HttpRequestClient s_Client;
        static readonly List<string> s_Steps = new List<string>();

        public static void Native(string url)
        {
            s_Client = new HttpRequestClient();
            s_Steps.Clear();
            CoroutineHost.Run(Watched(s_Client.NativeRequest(url)));
        }

        // A WWW request on a client whose RequestWork was set to work beforehand.
        public static void Www(string url, string body, int work)
        {
            s_Client = new HttpRequestClient();
            s_Client.RequestWork = work;
            s_Steps.Clear();
            CoroutineHost.Run(Watched(s_Client.WwwRequest(url, Encoding.UTF8.GetBytes(body))));
        }

        static IEnumerator Watched(IEnumerator routine)
        {
            while (routine.MoveNext())
            {
                s_Steps.Add(State());
                yield return routine.Current;
            }
            s_Steps.Add(State());
        }

        public static string State()
        {
            return "busy=" + s_Client.IsBusy + " error=" + s_Client.IsError + " work=" + s_Client.RequestWork +
                   " result=" + (s_Client.Result != null ? Encoding.UTF8.GetString(s_Client.Result) : "null");
        }

        // The states after each step, one a line; the last is the state the routine ended in.
        public static string Steps()
        {
            return string.Join("\n", s_Steps.ToArray());
        }
    }
}
