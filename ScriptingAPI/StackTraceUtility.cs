using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace RivizAdudiv
{
    // Turns managed exceptions and call stacks into the text of the engine's log. The engine
    // finds the file and line of an entry by searching these lines for "(at ", so every frame
    // with a file keeps the form "(at file:line)".
    public static class StackTraceUtility
    {
        // The path prefix taken off file names; the engine sets it once the domain is up.
        static string projectFolder = "";

        // What mono writes into the stack traces of exceptions.
        const string UnmanagedFramePrefix = "in (unmanaged)";
        const string ManagedToNativeWrapper = "(wrapper managed-to-native)";
        const string DelegateInvokeWrapper = "(wrapper delegate-invoke)";
        const string UnknownMethod = "<unknown method>";
        // "  in <filename unknown>:0", or the module's id in the brackets: a frame without a file.
        const string UnknownFileStart = "  in <";
        const string UnknownFileEnd = ">:0";
        const string FileSeparator = "  in ";
        // Only the editor renders its game view; nothing below that frame is the game's.
        const string EditorGameViewRendering = "DurozEditor.GameView:DoRenderGameView";
        const string RethrowMarker = "Rethrow as ";

        static readonly string[] SystemPrefixes =
        {
            "DurozEditor.",
            "RivizAdudiv.",
            "System.",
            "DurozScript.Lang.",
            "DurozScript.Runtime.",
            "RivizAdudiv.SetupCoroutine"
        };

        static StackTraceUtility()
        {
            projectFolder = "";
        }

        internal static void SetProjectFolder(string folder)
        {
            projectFolder = folder ?? "";
        }

        public static string ExtractStackTrace()
        {
            return FormatStackTrace(new StackTrace(1, true));
        }

        public static string ExtractStringFromException(object exception)
        {
            string message;
            string stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + "\n" + stackTrace;
        }

        internal static void ExtractStringFromExceptionInternal(object exceptionObject, out string message, out string stackTrace)
        {
            if (exceptionObject == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            Exception exception = exceptionObject as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an object that is not an exception");

            StringBuilder builder = new StringBuilder(exception.StackTrace == null ? 512 : exception.StackTrace.Length * 2);
            message = "";
            string traceText = "";
            while (exception != null)
            {
                string ownTrace = exception.StackTrace ?? "";
                traceText = traceText.Length == 0 ? ownTrace : ownTrace + "\n" + traceText;

                string typeText = exception.GetType().Name;
                string exceptionMessage = exception.Message ?? "";
                if (exceptionMessage.Trim().Length != 0)
                    typeText = typeText + ": " + exceptionMessage;
                message = typeText;

                if (exception.InnerException != null)
                    traceText = RethrowMarker + typeText + "\n" + traceText;
                exception = exception.InnerException;
            }

            builder.Append(traceText);
            builder.Append('\n');
            builder.Append(FormatStackTrace(new StackTrace(1, true)));
            stackTrace = builder.ToString();
        }

        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return String.Empty;

            string[] lines = oldString.Split('\n');
            StringBuilder builder = new StringBuilder(oldString.Length);
            for (int i = 0; i < lines.Length; i++)
                lines[i] = lines[i].Trim();

            for (int i = 0; i < lines.Length; i++)
            {
                string line = lines[i];
                if (line.Length == 0 || line[0] == '\n')
                    continue;
                if (line.StartsWith(UnmanagedFramePrefix, StringComparison.Ordinal))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(EditorGameViewRendering, StringComparison.Ordinal))
                    break;
                if (stripEngineInternalInformation && i < lines.Length - 1 && StartsWithSystemPrefix(line))
                {
                    if (StartsWithSystemPrefix(lines[i + 1]))
                        continue;
                    int fileStart = line.IndexOf(" (at", StringComparison.Ordinal);
                    if (fileStart != -1)
                        line = line.Substring(0, fileStart);
                }
                if (line.IndexOf(ManagedToNativeWrapper, StringComparison.Ordinal) != -1)
                    continue;
                if (line.IndexOf(DelegateInvokeWrapper, StringComparison.Ordinal) != -1)
                    continue;
                if (line.IndexOf(UnknownMethod, StringComparison.Ordinal) != -1)
                    continue;
                if (stripEngineInternalInformation && line.StartsWith("[", StringComparison.Ordinal) && line.EndsWith("]", StringComparison.Ordinal))
                    continue;

                if (line.StartsWith("at ", StringComparison.Ordinal))
                    line = line.Substring(3);

                int offsetStart = line.IndexOf("[0x", StringComparison.Ordinal);
                if (offsetStart != -1)
                {
                    int offsetEnd = line.IndexOf("]", offsetStart, StringComparison.Ordinal);
                    if (offsetEnd != -1)
                        line = line.Remove(offsetStart, offsetEnd - offsetStart + 1);
                }

                line = RemoveUnknownFiles(line);
                if (projectFolder.Length != 0)
                    line = line.Replace(projectFolder, "");
                line = line.Replace('\\', '/');

                int separator = line.LastIndexOf(FileSeparator, StringComparison.Ordinal);
                if (separator != -1)
                {
                    line = line.Remove(separator, FileSeparator.Length);
                    line = line.Insert(separator, " (at ");
                    line = line + ")";
                }

                builder.Append(line);
                builder.Append('\n');
            }
            return builder.ToString();
        }

        public static bool StartsWithSystemPrefix(object text)
        {
            string line = text as string;
            if (line == null)
                return false;
            foreach (string prefix in SystemPrefixes)
            {
                if (line.StartsWith(prefix, StringComparison.Ordinal))
                    return true;
            }
            return false;
        }

        public static string FormatStackTrace(StackTrace stackTrace)
        {
            StringBuilder builder = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; i++)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type classType = method.DeclaringType;
                if (classType == null)
                    continue;

                string nameSpace = classType.Namespace;
                if (!String.IsNullOrEmpty(nameSpace))
                {
                    builder.Append(nameSpace);
                    builder.Append('.');
                }
                builder.Append(classType.Name);
                builder.Append(':');
                builder.Append(method.Name);
                builder.Append('(');
                ParameterInfo[] parameters = method.GetParameters();
                for (int j = 0; j < parameters.Length; j++)
                {
                    if (j != 0)
                        builder.Append(", ");
                    builder.Append(parameters[j].ParameterType.Name);
                }
                builder.Append(')');

                string fileName = frame.GetFileName();
                bool isDebugClass = classType.Name == "Debug" && classType.Namespace == "RivizAdudiv";
                if (fileName != null && !isDebugClass)
                {
                    builder.Append(" (at ");
                    if (projectFolder.Length != 0 && fileName.StartsWith(projectFolder, StringComparison.Ordinal))
                        fileName = fileName.Substring(projectFolder.Length);
                    builder.Append(fileName);
                    builder.Append(':');
                    builder.Append(frame.GetFileLineNumber().ToString(System.Globalization.CultureInfo.InvariantCulture));
                    builder.Append(')');
                }
                builder.Append('\n');
            }
            return builder.ToString();
        }

        static string RemoveUnknownFiles(string line)
        {
            int start = line.IndexOf(UnknownFileStart, StringComparison.Ordinal);
            while (start != -1)
            {
                int end = line.IndexOf(UnknownFileEnd, start, StringComparison.Ordinal);
                if (end == -1)
                    break;
                line = line.Remove(start, end + UnknownFileEnd.Length - start);
                start = line.IndexOf(UnknownFileStart, start, StringComparison.Ordinal);
            }
            return line;
        }
    }
}
