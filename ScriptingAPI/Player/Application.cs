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

        // Done at once for what the user allowed already; otherwise pending until the dialog's
        // reply.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation RequestUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasUserAuthorization(UserAuthorization mode);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void ReplyToUserAuthorizationRequest(bool reply, bool remember);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetUserAuthorizationRequestMode_Internal();

        internal static UserAuthorization GetUserAuthorizationRequestMode()
        {
            return (UserAuthorization)GetUserAuthorizationRequestMode_Internal();
        }

        public static void DontDestroyOnLoad(Object target)
        {
            Object.DontDestroyOnLoad(target);
        }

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
