using System;
using RivizAdudiv;
using Object = RivizAdudiv.Object;

namespace DurozTests
{
    // The Debug calls as behaviour code makes them; "none" or "<exception class>|<message>".
    public class DebugCalls : MonoBehaviour
    {
        // Its ToString gives a text of its own, so the log shows whose text it wrote.
        class Described
        {
            public override string ToString() { return "described"; }
        }

        static string Catch(Action call)
        {
            try
            {
                call();
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }

        public static string Log(string call, bool nullMessage, Object context)
        {
            object message = nullMessage ? null : new Described();
            switch (call)
            {
                case "Log": return Catch(() => Debug.Log(message));
                case "Log+context": return Catch(() => Debug.Log(message, context));
                case "LogError": return Catch(() => Debug.LogError(message));
                case "LogError+context": return Catch(() => Debug.LogError(message, context));
                case "LogWarning": return Catch(() => Debug.LogWarning(message));
                case "LogWarning+context": return Catch(() => Debug.LogWarning(message, context));
                case "print": return Catch(() => MonoBehaviour.print(nullMessage ? null : (object)3));
            }
            return "unknown call " + call;
        }

        // Thrown, so that it carries a stack trace, then logged with the context.
        public static void LogThrown(Object context)
        {
            try
            {
                throw new InvalidOperationException("logged on purpose");
            }
            catch (Exception exception)
            {
                Debug.LogException(exception, context);
            }
        }

        public static void LogThrownWithoutContext()
        {
            try
            {
                throw new InvalidOperationException("logged without context");
            }
            catch (Exception exception)
            {
                Debug.LogException(exception);
            }
        }

        public static void OpenConsole() { Debug.OpenConsoleFile(); }

        public static string Console()
        {
            bool before = Debug.developerConsoleVisible;
            Debug.developerConsoleVisible = true;
            Debug.ClearDeveloperConsole();
            Debug.Break();
            Debug.DebugBreak();
            return "before=" + before + " after=" + Debug.developerConsoleVisible;
        }

        public static bool IsDebugBuild() { return Debug.isDebugBuild; }

        public static void Draw(string call)
        {
            Vector3 start = new Vector3(1, 2, 3);
            Vector3 other = new Vector3(10, 20, 30);
            Color red = new Color(1, 0, 0, 0.5f);
            switch (call)
            {
                case "DrawLine(a, b)": Debug.DrawLine(start, other); break;
                case "DrawLine(a, b, c)": Debug.DrawLine(start, other, red); break;
                case "DrawLine(a, b, c, d)": Debug.DrawLine(start, other, red, 2.5f); break;
                case "DrawLine(a, b, c, d, false)": Debug.DrawLine(start, other, red, 2.5f, false); break;
                case "DrawRay(s, d)": Debug.DrawRay(start, other); break;
                case "DrawRay(s, d, c)": Debug.DrawRay(start, other, red); break;
                case "DrawRay(s, d, c, t)": Debug.DrawRay(start, other, red, 2.5f); break;
                case "DrawRay(s, d, c, t, false)": Debug.DrawRay(start, other, red, 2.5f, false); break;
            }
        }
    }
}
