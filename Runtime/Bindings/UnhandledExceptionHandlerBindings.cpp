// The internal calls of "RivizAdudiv.UnhandledExceptionHandler".
#include <cstdlib>
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Bindings/ScriptingBindings.h"

namespace
{
    // An exception that nothing caught on the main thread leaves the engine in no state to go
    // on; on other threads it has been logged and the thread ends.
    void UnhandledExceptionHandler_NativeUnhandledExceptionHandler()
    {
        if (!Thread::CurrentThreadIsMainThread())
            return;
        PrintToConsole("Unhandled managed exception on the main thread, aborting\n");
        abort();
    }

    const ScriptingInternalCall kUnhandledExceptionHandlerBindings[] = {
        { "RivizAdudiv.UnhandledExceptionHandler::NativeUnhandledExceptionHandler", &UnhandledExceptionHandler_NativeUnhandledExceptionHandler },
    };
}

void RegisterUnhandledExceptionHandlerBindings()
{
    RegisterScriptingInternalCalls(kUnhandledExceptionHandlerBindings);
}
