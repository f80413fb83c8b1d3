using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    public sealed class Debug
    {
        const string NullMessage = "Null";

        public static void Log(object message)
        {
            Internal_Log(0, message != null ? message.ToString() : NullMessage, null);
        }

        public static void LogError(object message)
        {
            Internal_Log(2, message != null ? message.ToString() : NullMessage, null);
        }

        public static void LogWarning(object message)
        {
            Internal_Log(1, message != null ? message.ToString() : NullMessage, null);
        }

        // Level 0 log, 1 warning, 2 error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Log(int level, string message, Object context);
    }
}
