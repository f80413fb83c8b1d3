using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.Serialization;
using System.Text;
using System.Threading;
using RivizAdudiv;

namespace DurozTests
{
    // Downloads, forms and escaping as behaviour code uses them; each probe answers one text.
    public static class WebCalls
    {
        static readonly Encoding Latin1 = Encoding.GetEncoding(28591);

        // A value, "null", or the exception's type and message.
        static string Describe(Func<object> read)
        {
            try
            {
                object value = read();
                if (value == null)
                    return "null";
                byte[] bytes = value as byte[];
                if (bytes != null)
                    return "bytes[" + bytes.Length + "]";
                string[] texts = value as string[];
                if (texts != null)
                    return "strings[" + texts.Length + "]";
                if (value is float)
                    return ((float)value).ToString("R", CultureInfo.InvariantCulture);
                return value.ToString();
            }
            catch (Exception exception)
            {
                return exception.GetType().Name + ": " + exception.Message;
            }
        }

        static object Internal(string name, Type[] types, params object[] arguments)
        {
            MethodInfo method = typeof(WWW).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static, null, types, null);
            try
            {
                return method.Invoke(null, arguments);
            }
            catch (TargetInvocationException exception)
            {
                throw exception.InnerException;
            }
        }

        static object Transcoder(string name, Type[] types, params object[] arguments)
        {
            Type transcoder = typeof(WWW).Assembly.GetType("RivizAdudiv.FormTranscoder");
            return transcoder.GetMethod(name, BindingFlags.Public | BindingFlags.Static, null, types, null).Invoke(null, arguments);
        }

        public static WWW Get(string url) { return new WWW(url); }
        // Left for the collector to finalize.
        public static void Abandon(string url, int count)
        {
            for (int i = 0; i < count; i++)
                new WWW(url);
        }
        public static WWW Post(string url, byte[] postData) { return new WWW(url, postData); }
        public static WWW Cached(string url, int version) { return WWW.LoadFromCacheOrDownload(url, version); }

        public static WWW WithHeaders(string url, string[] names, string[] values)
        {
            Hashtable headers = new Hashtable();
            for (int i = 0; i < names.Length; i++)
                headers[names[i]] = values[i];
            return new WWW(url, null, headers);
        }

        // InitWWW straight with the header array, as the constructors hand it on.
        public static WWW WithHeaderArray(string url, string[] headers)
        {
            WWW download = (WWW)FormatterServices.GetUninitializedObject(typeof(WWW));
            download.InitWWW(url, null, headers);
            return download;
        }

        public static WWW PostForm(string url, string[] names, string[] values, bool withBinary)
        {
            WWWForm form = new WWWForm();
            for (int i = 0; i < names.Length; i++)
                form.AddField(names[i], values[i]);
            if (withBinary)
                form.AddBinary("file", new byte[] { 0, 1, 2, 255 });
            return new WWW(url, form);
        }

        public static bool IsDone(WWW download) { return download.isDone; }
        public static void Dispose(WWW download) { download.Dispose(); }

        public static string State(WWW download)
        {
            return "isDone=" + Describe(() => download.isDone)
                + ";progress=" + Describe(() => download.progress)
                + ";size=" + Describe(() => download.size)
                + ";bytesDownloaded=" + Describe(() => download.bytesDownloaded)
                + ";bytes=" + Describe(() => download.bytes)
                + ";error=" + Describe(() => download.error)
                + ";threadPriority=" + Describe(() => download.threadPriority);
        }

        public static string Error(WWW download) { return Describe(() => download.error); }
        public static string Url(WWW download) { return Describe(() => download.url); }
        public static string Text(WWW download) { return Describe(() => download.text); }
        public static byte[] Bytes(WWW download) { return download.bytes; }
        public static string ResponseHeaders(WWW download) { return Describe(() => Sorted(download.responseHeaders)); }
        public static Texture2D Texture(WWW download) { return download.texture; }
        public static string LoadInto(WWW download, Texture2D texture) { return Describe(() => { download.LoadImageIntoTexture(texture); return "loaded"; }); }
        public static string LoadDurozWeb(WWW download) { return Describe(() => { download.LoadDurozWeb(); return "called"; }); }
        public static string AssetBundleOf(WWW download) { return Describe(() => download.assetBundle); }
        public static AssetBundle Bundle(WWW download) { return download.assetBundle; }
        public static string SetPriority(WWW download, int priority)
        {
            download.threadPriority = (RivizAdudiv.ThreadPriority)priority;
            return Describe(() => (int)download.threadPriority);
        }

        public static string Audio(WWW download)
        {
            return "clip=" + Describe(() => download.GetAudioClip(false, false, AudioType.UNKNOWN))
                + ";ogg=" + Describe(() => download.oggVorbis);
        }

        // Everything behaviour code may ask of a download that was disposed, and a second Dispose.
        public static string AfterDispose(WWW download)
        {
            download.Dispose();
            Func<object>[] reads = {
                () => download.isDone, () => download.progress, () => download.uploadProgress,
                () => download.bytesDownloaded, () => download.size, () => download.error, () => download.bytes,
                () => download.url, () => download.assetBundle, () => download.threadPriority,
                () => { download.threadPriority = RivizAdudiv.ThreadPriority.Low; return "set"; },
                () => download.texture, () => { download.LoadImageIntoTexture(null); return "loaded"; },
                () => { download.LoadDurozWeb(); return "called"; }, () => download.text, () => download.responseHeaders,
            };
            List<string> answers = new List<string>();
            foreach (Func<object> read in reads)
                answers.Add(Describe(read));
            answers.Add("again=" + Describe(() => { download.Dispose(); return "quiet"; }));
            return string.Join("\n", answers.ToArray());
        }

        // The raw-data accessors of a cached download, each answer on a line.
        public static string CachedData(WWW download, Texture2D texture)
        {
            return string.Join("\n", new string[] {
                "bytes=" + Describe(() => download.bytes),
                "texture=" + Describe(() => download.texture),
                "load=" + Describe(() => { download.LoadImageIntoTexture(texture); return "returned"; }),
                "ogg=" + Describe(() => download.oggVorbis),
                "clip=" + Describe(() => download.GetAudioClip(false, false, AudioType.UNKNOWN)),
            });
        }

        public static string GetURL(string url)
        {
            return Describe(() => Internal("GetURL", new Type[] { typeof(string) }, url));
        }

        static string Sorted(Dictionary<string, string> headers)
        {
            List<string> lines = new List<string>();
            foreach (KeyValuePair<string, string> entry in headers)
                lines.Add(entry.Key + "=" + entry.Value);
            lines.Sort(StringComparer.Ordinal);
            return string.Join("\n", lines.ToArray());
        }

        public static string ParseHeaders(string text)
        {
            return Describe(() => Sorted((Dictionary<string, string>)Internal("ParseHTTPHeaderString", new Type[] { typeof(string) }, text)));
        }

        // The parse and one lookup under a culture whose upper case of "i" is not "I".
        public static string ParseHeadersUnderCulture(string culture, string text, string key)
        {
            CultureInfo before = Thread.CurrentThread.CurrentCulture;
            try
            {
                Thread.CurrentThread.CurrentCulture = new CultureInfo(culture);
                Dictionary<string, string> headers = (Dictionary<string, string>)Internal("ParseHTTPHeaderString", new Type[] { typeof(string) }, text);
                string value;
                return headers.TryGetValue(key, out value) ? value : "missing: " + Sorted(headers);
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = before;
            }
        }

        public static string Escaping()
        {
            string word = "word";
            return string.Join("\n", new string[] {
                "escapeEmpty=[" + Describe(() => WWW.EscapeURL("", null)) + "]",
                "escapeNullEncoding=" + Describe(() => WWW.EscapeURL("a b", null)),
                "escapeNull=" + Describe(() => WWW.EscapeURL(null)),
                "escape=" + Describe(() => WWW.EscapeURL("a b/&\u00e9")),
                "unescapeSame=" + object.ReferenceEquals(word, WWW.UnEscapeURL(word)),
                "unescape=" + Describe(() => WWW.UnEscapeURL("a+b%2f%C3%A9")),
                "unescapeNull=" + Describe(() => WWW.UnEscapeURL(null)),
                "flattenEmpty=" + Describe(() => Internal("FlattenedHeaders", new Type[] { typeof(Hashtable) }, new Hashtable())),
                "flattenNull=" + Describe(() => Internal("FlattenedHeaders", new Type[] { typeof(Hashtable) }, new object[] { null })),
                "flattenDictionaryNull=" + Describe(() => Internal("FlattenedHeaders", new Type[] { typeof(Dictionary<string, string>) }, new object[] { null })),
            });
        }

        public static string FlattenTable(string[] names, string[] values)
        {
            Hashtable table = new Hashtable();
            for (int i = 0; i < names.Length; i++)
                table[names[i]] = values[i];
            string[] flat = (string[])Internal("FlattenedHeaders", new Type[] { typeof(Hashtable) }, table);
            List<string> pairs = new List<string>();
            foreach (DictionaryEntry entry in table)
                pairs.Add(entry.Key + "," + entry.Value);
            return string.Join(",", flat) + "|" + string.Join(",", pairs.ToArray());
        }

        // "body|content type", the body as Latin-1 text.
        public static string UrlEncodedForm(string[] names, string[] values)
        {
            WWWForm form = new WWWForm();
            for (int i = 0; i < names.Length; i++)
                form.AddField(names[i], values[i]);
            byte[] body = form.data;
            return Latin1.GetString(body) + "|" + form.headers["Content-Type"];
        }

        // The body's bytes, then "|" and the content type.
        public static byte[] MultipartForm(string textName, string textValue, string binaryName, byte[] binary, string fileName)
        {
            WWWForm form = new WWWForm();
            form.AddField(textName, textValue);
            if (fileName != null)
                form.AddBinary(binaryName, binary, fileName);
            else
                form.AddBinary(binaryName, binary);
            string header = (string)form.headers["Content-Type"];
            return Latin1.GetBytes(Latin1.GetString(form.data) + "|" + header);
        }

        // The exception's type when the type is refused, else the form's multipart header lines.
        public static string BinaryWithType(string mimeType)
        {
            WWWForm form = new WWWForm();
            form.AddField("a", "b");
            try
            {
                form.AddBinary("blob", new byte[] { 1 }, "f", mimeType);
            }
            catch (System.Exception e)
            {
                return e.GetType().Name + ", " + (string)form.headers["Content-Type"];
            }
            return "added";
        }

        public static string Boundary(int seed)
        {
            RivizAdudiv.Random.seed = seed;
            WWWForm form = new WWWForm();
            form.AddBinary("b", new byte[1]);
            return (string)form.headers["Content-Type"];
        }

        public static string UrlEncode(byte[] bytes) { return Latin1.GetString((byte[])Transcoder("UrlEncode", new Type[] { typeof(byte[]) }, bytes)); }
        public static string QpEncode(byte[] bytes) { return Latin1.GetString((byte[])Transcoder("QpEncode", new Type[] { typeof(byte[]) }, bytes)); }
        public static string UrlDecode(string text) { return (string)Transcoder("UrlDecode", new Type[] { typeof(string) }, text); }

        // Every byte value through both codecs: the values that do not come back, or "all".
        public static string RoundTrips()
        {
            List<string> failed = new List<string>();
            for (int b = 0; b < 256; b++)
            {
                byte[] one = { (byte)b };
                byte[] url = (byte[])Transcoder("UrlDecode", new Type[] { typeof(byte[]) }, Transcoder("UrlEncode", new Type[] { typeof(byte[]) }, one));
                byte[] qp = (byte[])Transcoder("QpDecode", new Type[] { typeof(byte[]) }, Transcoder("QpEncode", new Type[] { typeof(byte[]) }, one));
                if (url.Length != 1 || url[0] != b)
                    failed.Add("url " + b);
                if (qp.Length != 1 || qp[0] != b)
                    failed.Add("qp " + b);
            }
            return failed.Count == 0 ? "all" : string.Join(",", failed.ToArray());
        }
    }

    // Posts a form and raw bytes from a coroutine, waiting on each download, and records what
    // the replies held.
    public class WebPoster : MonoBehaviour
    {
        public static string baseUrl;

        static string Reply(string name, WWW download)
        {
            Dictionary<string, string> headers = download.responseHeaders;
            byte[] bytes = download.bytes;
            string status;
            if (!headers.TryGetValue("STATUS", out status))
                status = "none";
            return name + ":status=" + status + ",length=" + headers["CONTENT-LENGTH"] + ",type=" + headers["CONTENT-TYPE"] + ",size=" + download.size
                + ",bytes=" + bytes.Length + ",error=" + (download.error ?? "null") + ",text=" + download.text;
        }

        IEnumerator PostBoth()
        {
            WWWForm form = new WWWForm();
            form.AddField("a", "x y");
            form.AddField("b", "1&2");
            WWW posted = new WWW(baseUrl + "/echo", form);
            yield return posted;
            Recorder.Record(Reply("form", posted));
            WWW raw = new WWW(baseUrl + "/reply?type=text/plain&hex=6f6b", new byte[] { 1, 2, 3 });
            yield return raw;
            Recorder.Record(Reply("raw", raw));
            posted.Dispose();
            raw.Dispose();
        }
    }
}

namespace DurozTests
{
    // The bundle cache as behaviour code asks it.
    public static class CachingCalls
    {
        public static string Facts()
        {
            return "delete=" + Caching.DeleteFromCache("http://127.0.0.1/a.duroz3d")
                + ";version=" + Caching.GetVersionFromCache("http://127.0.0.1/a.duroz3d")
                + ";enabled=" + Caching.enabled + ";ready=" + Caching.ready;
        }

        public static int SetExpirationDelay(int seconds)
        {
            Caching.expirationDelay = seconds;
            return Caching.expirationDelay;
        }

        public static long SetMaximum(long bytes)
        {
            Caching.maximumAvailableDiskSpace = bytes;
            return Caching.maximumAvailableDiskSpace;
        }

        public static string Space()
        {
            return "free=" + Caching.spaceFree + ";available=" + Caching.spaceAvailable + ";used=" + Caching.spaceUsed
                + ";occupied=" + Caching.spaceOccupied + ";maximum=" + Caching.maximumAvailableDiskSpace;
        }

        public static string Index()
        {
            CacheIndex[] index = Caching.index;
            string[] lines = new string[index.Length];
            for (int i = 0; i < index.Length; i++)
                lines[i] = index[i].name + "," + index[i].bytesUsed + "," + index[i].expires;
            return string.Join(";", lines);
        }

        public static bool Clean() { return Caching.CleanCache(); }
        public static bool CleanNamed(string name) { return Caching.CleanNamedCache(name); }
        public static bool IsCached(string url, int version) { return Caching.IsVersionCached(url, version); }
        public static bool MarkAsUsed(string url, int version) { return Caching.MarkAsUsed(url, version); }
        public static void SetNoBackup(string url, int version, bool set)
        {
            if (set)
                Caching.SetNoBackupFlag(url, version);
            else
                Caching.ResetNoBackupFlag(url, version);
        }

        public static void SetEnabled(bool enabled) { Caching.enabled = enabled; }

        // The console writer's own call, as Console.Write reaches it.
        public static void WriteToLog(string text)
        {
            Type writer = typeof(Caching).Assembly.GetType("RivizAdudiv.DurozLogWriter");
            writer.GetMethod("WriteStringToDurozLog", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, new object[] { text });
        }
    }
}
