using System;
using System.Collections.Generic;
using System.Text;
using RivizAdudiv;

namespace DurozTests
{
    // Drives the managed Twitter binding for the plugins' hosted tests.
    public static class TwitterProbe
    {
        static Twitter s_Twitter;
        static bool s_Done;

        public static void Init(string consumerKey, string consumerSecret, string keychainName)
        {
            s_Twitter = new Twitter();
            s_Twitter.Init(consumerKey, consumerSecret, "duroz://twitter-callback", keychainName);
        }

        public static int LoginWork()
        {
            return (int)s_Twitter.GetLoginWork();
        }

        public static bool IsLogin()
        {
            return s_Twitter.IsLogin();
        }

        public static void SignIn()
        {
            s_Twitter.SignIn();
        }

        public static void SignOut()
        {
            s_Twitter.SignOut();
        }

        public static string Token()
        {
            return s_Twitter.GetAccessToken() + " " + s_Twitter.GetAccessSecret();
        }

        public static string Escape(string text)
        {
            return Twitter.EscapeParam(text);
        }

        // Pairs as "name=value" lines; a value "bytes:TEXT" becomes the UTF-8 bytes of TEXT.
        static Dictionary<string, object> Parameters(string lines)
        {
            if (lines == null)
                return null;
            Dictionary<string, object> parameters = new Dictionary<string, object>();
            foreach (string line in lines.Split('\n'))
            {
                if (line.Length == 0)
                    continue;
                int equals = line.IndexOf('=');
                string value = line.Substring(equals + 1);
                if (value.StartsWith("bytes:"))
                    parameters[line.Substring(0, equals)] = Encoding.UTF8.GetBytes(value.Substring(6));
                else
                    parameters[line.Substring(0, equals)] = value;
            }
            return parameters;
        }

        static Dictionary<string, string> Texts(string lines)
        {
            if (lines == null)
                return null;
            Dictionary<string, string> texts = new Dictionary<string, string>();
            foreach (KeyValuePair<string, object> entry in Parameters(lines))
                texts[entry.Key] = (string)entry.Value;
            return texts;
        }

        public static string Normalize(string lines)
        {
            return Twitter.NormalizeParams(Parameters(lines));
        }

        public static string ParamString(string lines)
        {
            return Twitter.BuildParamString(Parameters(lines));
        }

        public static string Header(string lines)
        {
            return Twitter.BuildAuthorizationHeader(Texts(lines));
        }

        public static string Signature(string url, string requestLines, string oauthLines, string method)
        {
            return s_Twitter.GenerateSignature(url, Parameters(requestLines), Texts(oauthLines), method);
        }

        public static string Nonces(int count)
        {
            StringBuilder nonces = new StringBuilder();
            for (int i = 0; i < count; i++)
                nonces.Append(s_Twitter.GenerateNonce()).Append(' ');
            return nonces.ToString();
        }

        public static long Timestamp()
        {
            return s_Twitter.GenerateTimestamp();
        }

        public static void Request(string url, string lines, int method, bool media)
        {
            s_Done = false;
            CoroutineHost.Run(Run(url, Parameters(lines), method, media));
        }

        // The request's steps inline, then the end is marked.
        static System.Collections.IEnumerator Run(string url, Dictionary<string, object> parameters, int method, bool media)
        {
            System.Collections.IEnumerator request = s_Twitter.Request(url, parameters, method, media);
            while (request.MoveNext())
                yield return request.Current;
            s_Done = true;
        }

        public static string State()
        {
            return "done=" + s_Done + " error=" + s_Twitter.IsError + " text=" + (s_Twitter.ResponseText ?? "null");
        }
    }
}
