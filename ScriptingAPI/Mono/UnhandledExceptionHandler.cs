using System;
using System.Runtime.CompilerServices;

namespace RivizAdudiv
{
    // Logs exceptions that nothing caught, with their inner exceptions; the engine installs it
    // once the script assemblies are loaded.
    class UnhandledExceptionHandler
    {
        static void RegisterUECatcher()
        {
            AppDomain.CurrentDomain.UnhandledException += HandleUnhandledException;
        }

        static void HandleUnhandledException(object sender, UnhandledExceptionEventArgs args)
        {
            Exception exception = args.ExceptionObject as Exception;
            if (exception != null)
                PrintException("Unhandled Exception: ", exception);
            NativeUnhandledExceptionHandler();
        }

        static void PrintException(string title, Exception exception)
        {
            Debug.LogError(title + exception.ToString());
            if (exception.InnerException != null)
                PrintException("Inner Exception: ", exception.InnerException);
        }

        // Ends the process when the exception reached the main thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void NativeUnhandledExceptionHandler();
    }
}
