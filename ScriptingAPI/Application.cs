using System.Runtime.CompilerServices;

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

        public static void DontDestroyOnLoad(Object target)
        {
            Object.DontDestroyOnLoad(target);
        }
    }
}
