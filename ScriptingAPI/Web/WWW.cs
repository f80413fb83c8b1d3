using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace RivizAdudiv
{
    // A download or upload over HTTP, or a cached asset-bundle download. Everything that touches
    // the transfer is the engine's; this side builds requests and reads replies.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WWW : IDisposable
    {
#pragma warning disable 649
        // The engine's download, one reference owned; zero once disposed.
        internal IntPtr m_Ptr;
#pragma warning restore 649

        const string NotDoneMessage = "WWW is not ready downloading yet";
        const string StatusKey = "STATUS";
        const string StatusPrefix = "HTTP/";

        public WWW(string url)
        {
            InitWWW(url, null, null);
        }

        public WWW(string url, byte[] postData)
        {
            InitWWW(url, postData, null);
        }

        public WWW(string url, byte[] postData, Hashtable headers)
        {
            InitWWW(url, postData, FlattenedHeaders(headers));
        }

        public WWW(string url, byte[] postData, Dictionary<string, string> headers)
        {
            InitWWW(url, postData, FlattenedHeaders(headers));
        }

        public WWW(string url, WWWForm form)
        {
            // The headers first: the body is built after them.
            string[] headers = FlattenedHeaders(form.headers);
            byte[] body = form.data;
            InitWWW(url, body, headers);
        }

        // The cached download of LoadFromCacheOrDownload.
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern WWW(string url, int version, uint crc);

        public static WWW LoadFromCacheOrDownload(string url, int version)
        {
            return LoadFromCacheOrDownload(url, version, 0);
        }

        public static WWW LoadFromCacheOrDownload(string url, int version, uint crc)
        {
            return new WWW(url, version, crc);
        }

        // The download has only just started, so this is the placeholder texture.
        public static Texture2D GetTextureFromURL(string url)
        {
            return new WWW(url).texture;
        }

        public void Dispose()
        {
            DestroyWWW(true);
        }

        ~WWW()
        {
            DestroyWWW(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void DestroyWWW(bool cancel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InitWWW(string url, byte[] postData, string[] iHeaders);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool enforceWebSecurityRestrictions();

        internal static string[] FlattenedHeaders(Hashtable headers)
        {
            if (headers == null)
                return null;
            string[] flattened = new string[headers.Count * 2];
            int at = 0;
            foreach (DictionaryEntry entry in headers)
            {
                flattened[at++] = entry.Key.ToString();
                flattened[at++] = entry.Value.ToString();
            }
            return flattened;
        }

        internal static string[] FlattenedHeaders(Dictionary<string, string> headers)
        {
            if (headers == null)
                return null;
            string[] flattened = new string[headers.Count * 2];
            int at = 0;
            foreach (KeyValuePair<string, string> entry in headers)
            {
                flattened[at++] = entry.Key;
                flattened[at++] = entry.Value;
            }
            return flattened;
        }

        // Names are upper-cased without regard to the culture: under some cultures the usual
        // upper case of "i" is not "I", and lookups by the plain name would fail.
        internal static Dictionary<string, string> ParseHTTPHeaderString(string input)
        {
            if (input == null)
                throw new ArgumentException("input was null to ParseHTTPHeaderString");
            Dictionary<string, string> result = new Dictionary<string, string>();
            StringReader reader = new StringReader(input);
            int count = 0;
            for (string line = reader.ReadLine(); line != null; line = reader.ReadLine())
            {
                if (count++ == 0 && line.StartsWith(StatusPrefix, StringComparison.Ordinal))
                {
                    result[StatusKey] = line;
                    continue;
                }
                int separator = line.IndexOf(": ", StringComparison.Ordinal);
                if (separator == -1)
                    continue;
                string name = line.Substring(0, separator).ToUpperInvariant();
                result[name] = line.Substring(separator + 2);
            }
            return result;
        }

        public Dictionary<string, string> responseHeaders
        {
            get
            {
                if (!isDone)
                    throw new DevorIdezodera(NotDoneMessage);
                return ParseHTTPHeaderString(responseHeadersString);
            }
        }

        extern string responseHeadersString
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public string text
        {
            get
            {
                if (!isDone)
                    throw new DevorIdezodera(NotDoneMessage);
                byte[] data = bytes;
                return GetTextEncoder().GetString(data, 0, data.Length);
            }
        }

        [Obsolete("Please use WWW.text instead")]
        public string data
        {
            get { return text; }
        }

        internal static Encoding DefaultEncoding
        {
            get { return Encoding.ASCII; }
        }

        // The reply's charset when it names one the class library knows, else UTF-8.
        Encoding GetTextEncoder()
        {
            string contentType;
            if (responseHeaders.TryGetValue("CONTENT-TYPE", out contentType))
            {
                int charset = contentType.IndexOf("charset", StringComparison.OrdinalIgnoreCase);
                if (charset > -1)
                {
                    int equals = contentType.IndexOf('=', charset);
                    if (equals > -1)
                    {
                        string name = contentType.Substring(equals + 1).Trim().Trim(new char[] { '\'', '"' }).Trim();
                        int semicolon = name.IndexOf(';');
                        if (semicolon > -1)
                            name = name.Substring(0, semicolon);
                        try
                        {
                            return Encoding.GetEncoding(name);
                        }
                        catch (Exception)
                        {
                            Debug.Log("Unsupported encoding: '" + name + "'");
                        }
                    }
                }
            }
            return Encoding.UTF8;
        }

        public static string EscapeURL(string s)
        {
            return EscapeURL(s, Encoding.UTF8);
        }

        public static string EscapeURL(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s == "")
                return "";
            if (e == null)
                return null;
            return FormTranscoder.UrlEncode(s, e);
        }

        public static string UnEscapeURL(string s)
        {
            return UnEscapeURL(s, Encoding.UTF8);
        }

        public static string UnEscapeURL(string s, Encoding e)
        {
            if (s == null)
                return null;
            if (s.IndexOf('%') == -1 && s.IndexOf('+') == -1)
                return s;
            return FormTranscoder.UrlDecode(s, e);
        }

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern float uploadProgress
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int bytesDownloaded
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int size
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Null while healthy.
        public extern string error
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // A copy of the data once done; an empty array before.
        public extern byte[] bytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern string url
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern AudioClip oggVorbis
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern ThreadPriority threadPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Texture2D texture
        {
            get { return GetTexture(false); }
        }

        public Texture2D textureNonReadable
        {
            get { return GetTexture(true); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetTexture(bool markNonReadable);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadImageIntoTexture(Texture2D tex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void LoadDurozWeb();

        public AudioClip audioClip
        {
            get { return GetAudioClip(true); }
        }

        public AudioClip GetAudioClip(bool threeD)
        {
            return GetAudioClip(threeD, false);
        }

        public AudioClip GetAudioClip(bool threeD, bool stream)
        {
            return GetAudioClip(threeD, stream, AudioType.UNKNOWN);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType);

        // Fires a GET and reads it at once: in practice the empty string.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string GetURL(string url);
    }
}
