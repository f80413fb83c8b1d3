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

#pragma warning disable 649
        // Set by the log callback registration, which arrives with the application bindings.
        static LogCallback s_LogCallback;
#pragma warning restore 649

        // The engine calls this for each logged message while a callback is registered.
        static void CallLogCallback(string logString, string stackTrace, LogType type)
        {
            LogCallback callback = s_LogCallback;
            if (callback != null)
                callback(logString, stackTrace, type);
        }
    }
}
