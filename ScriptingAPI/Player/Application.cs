using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using System.Text;

namespace RivizAdudiv
{
    public enum LogType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4
    }

    public sealed class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, LogType type);

        // The one registered callback; read once per message, from any thread that logs.
        static LogCallback s_LogCallback;

        // The engine calls this for each logged message while a callback is registered.
        static void CallLogCallback(string logString, string stackTrace, LogType type)
        {
            LogCallback callback = s_LogCallback;
            if (callback != null)
                callback(logString, stackTrace, type);
        }

        // Replaces the callback; null stops the deliveries. Only the main thread's messages
        // reach it.
        public static void RegisterLogCallback(LogCallback handler)
        {
            DefineLogCallback(handler, false);
        }

        // The same for the messages of every thread, each delivered on the thread that logged
        // it, so the callback may run on several threads at once.
        public static void RegisterLogCallbackThreaded(LogCallback handler)
        {
            DefineLogCallback(handler, true);
        }

        static bool s_StopsOnUnload;

        static void DefineLogCallback(LogCallback handler, bool threaded)
        {
            s_LogCallback = handler;
            // The engine calls into this domain until told otherwise: it is told before the
            // domain goes.
            if (handler != null && !s_StopsOnUnload)
            {
                AppDomain.CurrentDomain.DomainUnload += StopLogCallback;
                s_StopsOnUnload = true;
            }
            SetLogCallbackDefined(handler != null, threaded);
        }

        static void StopLogCallback(object sender, EventArgs e)
        {
            s_LogCallback = null;
            SetLogCallbackDefined(false, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetLogCallbackDefined(bool defined, bool threaded);

        public static extern bool isPlaying
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern bool isEditor
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static bool isPlayer
        {
            get { return !isEditor; }
        }

        public static extern bool isWebPlayer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern RuntimePlatform platform
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The application package's "Data" folder.
        public static extern string dataPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // "Raw" inside the data folder.
        public static extern string streamingAssetsPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The writable documents folder, made when missing; empty when it cannot be made.
        public static extern string persistentDataPath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern string temporaryCachePath
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern string srcValue
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern string absoluteURL
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static string absoluteUrl
        {
            get { return absoluteURL; }
        }

        public static extern string durozVersion
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The engine version the data was built with, packed as GetNumericDurozVersion packs it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetBuildDurozVersion();

        // A version text packed into a number whose order is the versions' order; 0 for "".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetNumericDurozVersion(string version);

        public static extern bool webSecurityEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern string webSecurityHostUrl
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void OpenURL(string url);

        // Crashes on purpose, for trying out crash reports: 0 a fault, 1 a fatal error entry,
        // 2 an abort; other modes do nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void CommitSuicide(int mode);

        // The device's first preferred language, asked once.
        public static extern SystemLanguage systemLanguage
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern ThreadPriority backgroundLoadingPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Asked anew each time.
        public static extern NetworkReachability internetReachability
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Calls a function of the hosting page; this player has none, so the call is only logged.
        public static void ExternalCall(string functionName, params object[] args)
        {
            Internal_ExternalCall(BuildInvocationText(functionName, args));
        }

        public static void ExternalEval(string script)
        {
            if (!string.IsNullOrEmpty(script) && script[script.Length - 1] != ';')
                script += ';';
            Internal_ExternalCall(script);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ExternalCall(string script);

        // The texts that make arguments script literals of the hosting page.
        const string NullLiteral = "null";
        const string ArgumentSeparator = ",";
        const string ListOpening = "[";
        const string ListClosing = "]";
        // Replaced in this order, the backslash first so that no escape is escaped again.
        static readonly string[] s_StringEscapes = { "\\", "\\\\", "\"", "\\\"", "\n", "\\n", "\r", "\\r" };
        // Line ends a literal cannot hold, and the character that ends a text natively.
        static readonly string[] s_StringRemovals = { "\u2028", "\u2029", "\0" };

        static string BuildInvocationText(string functionName, object[] args)
        {
            StringBuilder text = new StringBuilder(functionName);
            text.Append('(');
            for (int i = 0; i < args.Length; i++)
            {
                if (i != 0)
                    text.Append(ArgumentSeparator);
                text.Append(ToScriptLiteral(args[i]));
            }
            text.Append(')');
            text.Append(';');
            return text.ToString();
        }

        static string ToScriptLiteral(object o)
        {
            if (o == null)
                return NullLiteral;
            string text = o as string;
            if (text != null)
            {
                for (int i = 0; i < s_StringEscapes.Length; i += 2)
                    text = text.Replace(s_StringEscapes[i], s_StringEscapes[i + 1]);
                foreach (string removed in s_StringRemovals)
                    text = text.Replace(removed, "");
                return "\"" + text + "\"";
            }
            // Invariant, so that no culture's digits or signs reach the script.
            if (o is int || o is short || o is uint || o is ushort || o is byte)
                return ((IFormattable)o).ToString(null, CultureInfo.InvariantCulture);
            if (o is float || o is double)
                return ((IFormattable)o).ToString(null, NumberFormatInfo.InvariantInfo);
            // A one-character text: a quote, a backslash or a line break is escaped as in any text.
            if (o is char)
                return ToScriptLiteral(o.ToString());
            IList list = o as IList;
            if (list != null)
            {
                StringBuilder elements = new StringBuilder(ListOpening);
                for (int i = 0; i < list.Count; i++)
                {
                    if (i != 0)
                        elements.Append(ArgumentSeparator);
                    elements.Append(ToScriptLiteral(list[i]));
                }
                elements.Append(ListClosing);
                return elements.ToString();
            }
            return ToScriptLiteral(o.ToString());
        }

        // Asks the player to quit after this frame; OnApplicationQuit receivers may cancel it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Quit();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelQuit();

        // -1 until set: no target.
        public static extern int targetFrameRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool runInBackground
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The index of the last single level load; negative for a bundle's level.
        public static extern int loadedLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern string loadedLevelName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern int levelCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public static extern bool isLoadingLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The next presented frame is written as PNG to the file in the documents folder; a
        // super-size factor of 2 or more renders it that many times larger.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot(string filename, int superSize);

        public static void CaptureScreenshot(string filename)
        {
            CaptureScreenshot(filename, 0);
        }

        // Done at once for what the user allowed already; otherwise pending until the dialog's
        // reply.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation RequestUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasUserAuthorization(UserAuthorization mode);

        // The pending request's answer: granted or not; remember has no effect.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);

        public static void ReplyToUserAuthorizationRequest(bool reply)
        {
            ReplyToUserAuthorizationRequest(reply, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetUserAuthorizationRequestMode_Internal();

        // The capabilities of the pending request; none while nothing is pending.
        public static UserAuthorization GetUserAuthorizationRequestMode()
        {
            return (UserAuthorization)GetUserAuthorizationRequestMode_Internal();
        }

        // Keeps the object (a component: its game object) through single level loads; a null or
        // destroyed object is ignored.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        // By name when monoLevelName is not null, else by index; null when the build has no
        // such level. mustCompleteNextFrame finishes the load within the next frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AsyncOperation LoadLevelAsync(string monoLevelName, int index, bool additive, bool mustCompleteNextFrame);

        public static void LoadLevel(int index)
        {
            LoadLevelAsync(null, index, false, true);
        }

        public static void LoadLevel(string name)
        {
            LoadLevelAsync(name, -1, false, true);
        }

        public static AsyncOperation LoadLevelAsync(int index)
        {
            return LoadLevelAsync(null, index, false, false);
        }

        public static AsyncOperation LoadLevelAsync(string levelName)
        {
            return LoadLevelAsync(levelName, -1, false, false);
        }

        public static AsyncOperation LoadLevelAdditiveAsync(int index)
        {
            return LoadLevelAsync(null, index, true, false);
        }

        public static AsyncOperation LoadLevelAdditiveAsync(string levelName)
        {
            return LoadLevelAsync(levelName, -1, true, false);
        }

        public static void LoadLevelAdditive(int index)
        {
            LoadLevelAsync(null, index, true, true);
        }

        public static void LoadLevelAdditive(string name)
        {
            LoadLevelAsync(name, -1, true, true);
        }

        // 1 for a level of the build, 0 otherwise: levels are not streamed here.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetStreamProgressForLevel(int levelIndex);

        public static float GetStreamProgressForLevel(string levelName)
        {
            return GetStreamProgressForLevelByName(levelName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float GetStreamProgressForLevelByName(string levelName);

        public static extern int streamedBytes
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CanStreamedLevelBeLoaded(int levelIndex);

        public static bool CanStreamedLevelBeLoaded(string levelName)
        {
            return CanStreamedLevelBeLoadedByName(levelName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool CanStreamedLevelBeLoadedByName(string levelName);
    }
}
