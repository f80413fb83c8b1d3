using System;
using System.Runtime.CompilerServices;

namespace DurozTests
{
    // Calls into the test's internal calls, which raise managed exceptions from native code, and
    // reports what arrived: "<exception class>|<message>", or "none".
    public static class NativeRaises
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Raise(int kind, string message);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int CheckNull(bool giveNull);

        public static string Catch(int kind, string message)
        {
            try
            {
                Raise(kind, message);
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
            return "none";
        }

        // "<exception class>|engine" when the class is the engine assembly's, "|other" otherwise.
        public static string CatchAssembly(int kind)
        {
            try
            {
                Raise(kind, "");
            }
            catch (Exception exception)
            {
                bool engine = exception.GetType().Assembly == typeof(RivizAdudiv.Object).Assembly;
                return exception.GetType().FullName + (engine ? "|engine" : "|other");
            }
            return "none";
        }

        public static string CatchCheckNull(bool giveNull)
        {
            try
            {
                return "returned " + CheckNull(giveNull);
            }
            catch (Exception exception)
            {
                return exception.GetType().FullName + "|" + exception.Message;
            }
        }

        public static int MessageLength(int kind, string message)
        {
            try
            {
                Raise(kind, message);
            }
            catch (Exception exception)
            {
                return exception.Message.Length;
            }
            return -1;
        }
    }
}
