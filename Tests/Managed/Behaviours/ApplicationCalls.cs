using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Threading;
using RivizAdudiv;

namespace DurozTests
{
    // What behaviour code reads of the application, one "name=value" line each.
    public static class ApplicationFacts
    {
        public static string Describe()
        {
            string[] lines = {
                "platform=" + (int)Application.platform,
                "isEditor=" + Application.isEditor,
                "isPlayer=" + Application.isPlayer,
                "isWebPlayer=" + Application.isWebPlayer,
                "isPlaying=" + Application.isPlaying,
                "durozVersion=" + Application.durozVersion,
                "numericVersion=" + (Application.GetNumericDurozVersion("4.5.4p2") == 0x0454A002),
                "numericEmpty=" + Application.GetNumericDurozVersion(""),
                "buildVersion=" + Application.GetBuildDurozVersion().ToString("X8"),
                "webSecurityEnabled=" + Application.webSecurityEnabled,
                "webSecurityHostUrl=" + Application.webSecurityHostUrl,
                "dataPath=" + Application.dataPath,
                "streamingAssetsPath=" + Application.streamingAssetsPath,
                "persistentDataPath=" + Application.persistentDataPath,
                "temporaryCachePath=" + Application.temporaryCachePath,
                "srcValue=" + Application.srcValue,
                "absoluteURL=" + Application.absoluteURL,
                "absoluteUrl=" + Application.absoluteUrl,
                "systemLanguage=" + Application.systemLanguage,
                "internetReachability=" + (int)Application.internetReachability,
                "streamedBytes=" + Application.streamedBytes,
                "progressOfName=" + Application.GetStreamProgressForLevel("Anything").ToString(CultureInfo.InvariantCulture),
                "progressOfMinusOne=" + Application.GetStreamProgressForLevel(-1).ToString(CultureInfo.InvariantCulture),
            };
            return string.Join("\n", lines);
        }

        public static string Reachability()
        {
            return ((int)Application.internetReachability).ToString();
        }

        public static int Language()
        {
            return (int)Application.systemLanguage;
        }

        public static void Screenshot(string name, int superSize)
        {
            Application.CaptureScreenshot(name, superSize);
        }

        public static void SetRunInBackground(bool run)
        {
            Application.runInBackground = run;
        }

        public static int RoundTripFrameRate(int rate)
        {
            Application.targetFrameRate = rate;
            return Application.targetFrameRate;
        }

        public static void Quit()
        {
            Application.Quit();
        }

        public static void OpenURL(string url)
        {
            Application.OpenURL(url);
        }

        // Enough allocating calls that collections start inside them.
        public static long ReadDataPathRepeatedly(int count)
        {
            long total = 0;
            for (int i = 0; i < count; i++)
                total += Application.dataPath.Length;
            return total;
        }
    }

    // Cancels the quit it hears about.
    public class QuitCanceller : MonoBehaviour
    {
        void OnApplicationQuit()
        {
            Recorder.Record("OnApplicationQuit");
            Application.CancelQuit();
        }
    }

    // Each registered callback records "callback|message|type|stack trace|thread".
    public static class LogCallbacks
    {
        static int s_MainThread;

        static void Hear(string callback, string message, string stackTrace, LogType type)
        {
            string thread = Thread.CurrentThread.ManagedThreadId == s_MainThread ? "main" : "other";
            Recorder.Record(callback + "|" + message + "|" + (int)type + "|" + stackTrace + "|" + thread);
        }

        static void First(string message, string stackTrace, LogType type)
        {
            Hear("first", message, stackTrace, type);
        }

        static void Second(string message, string stackTrace, LogType type)
        {
            Hear("second", message, stackTrace, type);
        }

        static void LogsAgain(string message, string stackTrace, LogType type)
        {
            Hear("again", message, stackTrace, type);
            Debug.Log("heard " + message);
        }

        // "first", "second", "again" or "none" (null).
        public static void Register(string callback, bool threaded)
        {
            s_MainThread = Thread.CurrentThread.ManagedThreadId;
            Application.LogCallback handler = null;
            if (callback == "first")
                handler = First;
            else if (callback == "second")
                handler = Second;
            else if (callback == "again")
                handler = LogsAgain;
            if (threaded)
                Application.RegisterLogCallbackThreaded(handler);
            else
                Application.RegisterLogCallback(handler);
        }

        // A warning as behaviour code logs one (level 1).
        public static void Warn(string message)
        {
            MethodInfo log = typeof(Debug).GetMethod("Internal_Log", BindingFlags.NonPublic | BindingFlags.Static);
            log.Invoke(null, new object[] { 1, message, null });
        }

        public static void Log(string message)
        {
            Debug.Log(message);
        }
    }

    // Calls into the hosting page and what they became: each case's call, or the type of what it
    // threw.
    public static class ExternalCalls
    {
        public static string Call(string name)
        {
            CultureInfo saved = Thread.CurrentThread.CurrentCulture;
            // Decimal commas and a culture's own signs must not reach the literals.
            Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
            try
            {
                switch (name)
                {
                    case "none":
                        Application.ExternalCall("f");
                        break;
                    case "two":
                        Application.ExternalCall("f", 1, "b");
                        break;
                    case "null":
                        Application.ExternalCall("f", new object[] { null });
                        break;
                    case "texts":
                        Application.ExternalCall("f", "say \"hi\"", "back\\slash", "two\nlines\r", "gone\u2028\u2029\0", "");
                        break;
                    case "numbers":
                        Application.ExternalCall("f", -3, (short)-4, (ushort)5, 6u, (byte)7, 1.5f, -2.25, 1e20f, 0.1);
                        break;
                    case "chars":
                        Application.ExternalCall("f", 'a', '"', '\\', '\n');
                        break;
                    case "lists":
                        Application.ExternalCall("f", new List<object> { 1, "x", null, new int[] { 2, 3 } }, new int[0]);
                        break;
                    case "others":
                        Application.ExternalCall("f", true, 12L, new Version(1, 2));
                        break;
                    case "nullArguments":
                        Application.ExternalCall("f", (object[])null);
                        break;
                }
                return "ok";
            }
            catch (Exception e)
            {
                return e.GetType().FullName;
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = saved;
            }
        }

        public static void Eval(string script)
        {
            Application.ExternalEval(script);
        }
    }

    // The methods a listener list names, called on an instance.
    public class ListenerTarget
    {
        public void First(string text)
        {
            Recorder.Record("First " + text);
        }

        public void Throws(string text)
        {
            throw new InvalidOperationException("listener failed on " + text);
        }

        public void Second(string text)
        {
            Recorder.Record("Second " + text);
        }
    }

    public static class Listeners
    {
        // The methods named (comma-separated; an empty name stands for a null entry) in a handle,
        // invoked on the target; a null target when withTarget is false.
        public static void Invoke(bool withTarget, string names, string argument)
        {
            string[] split = names.Split(',');
            MethodInfo[] methods = new MethodInfo[split.Length];
            for (int i = 0; i < split.Length; i++)
                methods[i] = split[i].Length != 0 ? typeof(ListenerTarget).GetMethod(split[i]) : null;
            GCHandle handle = GCHandle.Alloc(methods);
            try
            {
                MethodInfo invoke = typeof(Application).Assembly.GetType("RivizAdudiv.WeakListenerBindings").GetMethod("InvokeCallbacks");
                object target = withTarget ? new ListenerTarget() : null;
                invoke.Invoke(null, new object[] { target, handle, new object[] { argument } });
            }
            finally
            {
                handle.Free();
            }
        }
    }

    // User authorization as behaviour code asks for it.
    public static class Authorization
    {
        public static AsyncOperation Request(int mode)
        {
            return Application.RequestUserAuthorization((UserAuthorization)mode);
        }

        public static bool Has(int mode)
        {
            return Application.HasUserAuthorization((UserAuthorization)mode);
        }

        public static void Reply(bool granted)
        {
            Application.ReplyToUserAuthorizationRequest(granted);
        }

        public static int Pending()
        {
            return (int)Application.GetUserAuthorizationRequestMode();
        }

        public static bool IsDone(AsyncOperation operation)
        {
            return operation.isDone;
        }
    }
}
