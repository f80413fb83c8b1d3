/*
 * Sends each log entry to its receivers and prints console text. LogMessage lets the pre-process
 * hook rewrite an entry, then LogMessageWithStacktrace passes it to the log handlers, the console,
 * the entry listener and finally the log callback. Two thread-local flags stop recursion: one
 * drops entries made during dispatch, the other keeps entries made by the callback from going back
 * to it. The receivers are held in plain globals that the setters replace. Console text passes the
 * print hook before it reaches the stream.
 */
#include "Runtime/Core/Utility/LogAssert.h"
#include <cstdio>
#include <cstring>
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Platform/Foundation/SystemFolders.h"

namespace
{
    // Plain globals, constant-initialised so that logging works from static initialisers.
    ConsolePrintHook gConsolePrintHook = nullptr;
    // stdout is no constant, so the default is kept as "not replaced".
    bool gConsoleStreamReplaced = false;
    FILE* gConsoleStream = nullptr;

    // Fixed for the process once static initialisation has run; empty where the platform names
    // no Library folder.
    char gConsoleLogPath[4096] = "";

    // Its constructor fills the path during static initialisation. The buffer itself is
    // constant-initialised, so a static initialiser that asks earlier gets an empty string. A path
    // too long for the buffer is cut off by snprintf.
    struct ConsoleLogPathInitializer
    {
        ConsoleLogPathInitializer()
        {
            const core::string library = SystemFolders::Get(SystemFolders::kLibrary);
            if (library.empty())
                return;
            snprintf(gConsoleLogPath, sizeof(gConsoleLogPath), "%s/Logs/Player.log", library.c_str());
        }
    } gConsoleLogPathInitializer;
    LogCallback gLogCallback = nullptr;
    bool gLogCallbackAllowsOtherThreads = false;
    LogPreprocessCallback gLogPreprocessCallback = nullptr;
    LogEntryListener gLogEntryListener = nullptr;
    // Created by the first AddLogHandler; null means that no handler was added or that clean-up
    // has run.
    dynamic_array<LogHandler>* gLogHandlers = nullptr;

    // Per thread, so an entry in progress on one thread doesn't drop those of another.
    thread_local bool tInsideLogMessage = false;
    // Set while the log callback runs: entries it makes are logged but not handed back to it.
    thread_local bool tInsideLogCallback = false;

    const int kMaxPrintLineLength = 1023;

    void ReleaseLogHandlers()
    {
        DUROZ_DELETE(gLogHandlers, kMemUtility);
        gLogHandlers = nullptr;
    }
    // No init function is needed, because AddLogHandler creates the array on demand.
    RegisterRuntimeInitializeAndCleanup sLogHandlersCleanup(nullptr, ReleaseLogHandlers);

    // Cleared however the entry ends, so a thread never stays muted.
    class InsideLogMessageScope
    {
    public:
        InsideLogMessageScope() { tInsideLogMessage = true; }
        ~InsideLogMessageScope() { tInsideLogMessage = false; }
        // Ends the muted part early; the destructor then clears the flag a second time, which
        // changes nothing.
        void Leave() { tInsideLogMessage = false; }
    };

    class InsideLogCallbackScope
    {
    public:
        InsideLogCallbackScope() { tInsideLogCallback = true; }
        ~InsideLogCallbackScope() { tInsideLogCallback = false; }
    };

    // Modes combine several bits, so the order of the tests decides. kLogModeScriptingException
    // (0x20104) also has bit 0x100 from the error mask and would count as an error if that were
    // tested first. kLogModeScriptingWarning (0x4200) misses the first three masks and matches
    // 0x1280 through 0x200.
    int LogTypeFromMode(int mode)
    {
        if (mode & 0x20000)
            return kLogTypeException;
        if (mode & 0x102951)
            return kLogTypeError;
        if (mode & 0x2)
            return kLogTypeAssert;
        if (mode & 0x1280)
            return kLogTypeWarning;
        return kLogTypeLog;
    }

    // Uses masks of its own, and what matches none of them is an error: kLogModeScriptingError
    // (0x4100) falls through to the last line, while kLogModeScriptingLog (0x4400) matches 0x404
    // through bit 0x400.
    int ConsoleTypeFromMode(int mode)
    {
        if (mode & 0x404)
            return kConsoleLog;
        if (mode & 0x280)
            return kConsoleWarning;
        if (mode & 0x2)
            return kConsoleAssert;
        return kConsoleError;
    }

    int PrintToConsoleWithType(int consoleType, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        int result = PrintToConsoleV(consoleType, format, args);
        va_end(args);
        return result;
    }

    // Builds a new argument list per call, since a handler uses up the one it gets and the next
    // handler couldn't read it again.
    void CallLogHandler(LogHandler handler, int logType, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        handler(logType, format, args);
        va_end(args);
    }

    const char* NonNull(const char* text) { return text != nullptr ? text : ""; }
}

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int context, int identifier)
{
    // Checked before the hook as well: a hook that logs would otherwise recurse without end.
    if (tInsideLogMessage)
        return;

    LogPreprocessCallback hook = gLogPreprocessCallback;
    if (hook == nullptr)
    {
        LogMessageWithStacktrace(message, "", "", errorNumber, file, line, mode, context, identifier);
        return;
    }

    // The hook edits these strings in place, so the caller's texts must be copied first.
    core::string messageText(NonNull(message));
    core::string callbackStacktrace;
    core::string consoleStacktrace;
    core::string fileText(NonNull(file));
    {
        // The flag has to be cleared again before the dispatch below, which returns at once while
        // it is set; without the inner block every hooked entry would be lost.
        InsideLogMessageScope scope;
        hook(messageText, callbackStacktrace, consoleStacktrace, errorNumber, fileText, line, mode, context);
    }
    LogMessageWithStacktrace(messageText.c_str(), callbackStacktrace.c_str(), consoleStacktrace.c_str(),
                             errorNumber, fileText.c_str(), line, mode, context, identifier);
}

// Null texts count as empty. Handlers, console and listener run with the flag set, so anything
// they log on this thread is dropped; the callback runs after it is cleared.
void LogMessageWithStacktrace(const char* message, const char* callbackStacktrace, const char* consoleStacktrace,
                              int errorNumber, const char* file, int line, int mode, int context, int identifier)
{
    message = NonNull(message);
    callbackStacktrace = NonNull(callbackStacktrace);
    consoleStacktrace = NonNull(consoleStacktrace);
    file = NonNull(file);

    int logType = LogTypeFromMode(mode);
    if (tInsideLogMessage)
        return;
    InsideLogMessageScope scope;

    // Temporary strings: this also runs for out-of-memory reports.
    core::temp_string consoleText(message);
    consoleText += "\n";
    consoleText += consoleStacktrace;

    if (gLogHandlers != nullptr)
    {
        for (size_t i = 0; i < gLogHandlers->size(); i++)
        {
            if (errorNumber != 0)
                CallLogHandler((*gLogHandlers)[i], logType, "%s (Error: %d)\n\n", message, errorNumber);
            else
                CallLogHandler((*gLogHandlers)[i], logType, "%s\n\n", message);
        }
    }

    int consoleType = ConsoleTypeFromMode(mode);
    bool multiLine = consoleText.find('\n') != core::temp_string::npos;
    // The casts to long match %li, as variadic arguments aren't converted to the type the format
    // names.
    if (errorNumber != 0)
    {
        PrintToConsoleWithType(consoleType, multiLine ? "%s \n(Error: %li Filename: %s Line: %li)\n\n" : "%s (Error: %li Filename: %s Line: %li)\n",
                               consoleText.c_str(), (long)errorNumber, file, (long)line);
    }
    else
    {
        PrintToConsoleWithType(consoleType, multiLine ? "%s \n(Filename: %s Line: %li)\n\n" : "%s (Filename: %s Line: %li)\n",
                               consoleText.c_str(), file, (long)line);
    }

    LogEntryListener listener = gLogEntryListener;
    if (listener != nullptr)
    {
        // The listener gets the callback's stack trace, not the one printed to the console.
        core::temp_string listenerText(message);
        listenerText += "\n";
        listenerText += callbackStacktrace;
        listener(listenerText.c_str(), errorNumber, file, line, mode, context, identifier);
    }

    // Last and outside the entry, so that what the callback logs still reaches the log.
    scope.Leave();
    // An entry the callback logs comes back through this function and reaches the other receivers,
    // but tInsideLogCallback ends it here, so the callback doesn't recurse.
    LogCallback callback = gLogCallback;
    if (callback == nullptr || tInsideLogCallback || !(gLogCallbackAllowsOtherThreads || Thread::CurrentThreadIsMainThread()))
        return;
    InsideLogCallbackScope callbackScope;
    callback(message, callbackStacktrace, logType);
}

void SetLogCallback(LogCallback callback, bool allowOtherThreads)
{
    gLogCallback = callback;
    gLogCallbackAllowsOtherThreads = allowOtherThreads;
}

void SetLogPreprocessCallback(LogPreprocessCallback hook) { gLogPreprocessCallback = hook; }
void SetConsolePrintHook(ConsolePrintHook hook) { gConsolePrintHook = hook; }

void SetConsoleStream(FILE* stream)
{
    gConsoleStream = stream;
    gConsoleStreamReplaced = true;
}

void RestoreConsoleStream()
{
    gConsoleStream = nullptr;
    gConsoleStreamReplaced = false;
}

// Looks up stdout on each call, since it can't serve as a constant initialiser.
FILE* GetConsoleStream() { return gConsoleStreamReplaced ? gConsoleStream : stdout; }
void SetLogEntryListener(LogEntryListener listener) { gLogEntryListener = listener; }

// Duplicates are kept: a handler added twice is called twice per entry and has to be removed
// twice.
void AddLogHandler(LogHandler handler)
{
    if (gLogHandlers == nullptr)
        gLogHandlers = DUROZ_NEW(dynamic_array<LogHandler>, kMemUtility)(kMemUtility);
    gLogHandlers->push_back(handler);
}

void RemoveLogHandler(LogHandler handler)
{
    if (gLogHandlers == nullptr)
        return;
    for (size_t i = 0; i < gLogHandlers->size(); i++)
    {
        if ((*gLogHandlers)[i] == handler)
        {
            // Erasing moves the later handlers down, so the rest keep their calling order.
            gLogHandlers->erase(gLogHandlers->begin() + i);
            return;
        }
    }
}

// Returns the hook's own value when it takes the output, 0 without a stream, and otherwise the
// result of vfprintf.
int PrintToConsoleV(int consoleType, const char* format, va_list args)
{
    ConsolePrintHook hook = gConsolePrintHook;
    if (hook != nullptr)
    {
        va_list hookArgs;
        // The hook reads a copy, because vfprintf below still needs the arguments from the start
        // if the hook returns 1.
        va_copy(hookArgs, args);
        int taken = hook(consoleType, format, hookArgs);
        va_end(hookArgs);
        if (taken != 1)
            return taken;
    }
    FILE* stream = GetConsoleStream();
    if (stream == nullptr)
        return 0;
    int written = vfprintf(stream, format, args);
    // Flushed per call, so that text already printed isn't left in the buffer if the process dies.
    fflush(stream);
    return written;
}

int PrintToConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int result = PrintToConsoleV(kConsolePrint, format, args);
    va_end(args);
    return result;
}

// Runs of line breaks count as one, so blank lines disappear. With a maximum of 3, "ab\n\ncdefg"
// prints "ab", "cde" and "fg".
void PrintLinesToConsole(const char* text, int maximumLineLength)
{
    if (text == nullptr)
        return;
    // Zero or a negative length other than -1 would never advance.
    int maximum = maximumLineLength > 0 ? maximumLineLength : kMaxPrintLineLength;
    const char* p = text;
    while (*p == '\n' || *p == '\r')
        p++;
    core::temp_string piece;
    while (*p != '\0')
    {
        // Without a further line break this is the length up to the terminating zero, so the last
        // line needs no special case.
        size_t length = strcspn(p, "\r\n");
        if (length > (size_t)maximum)
            length = (size_t)maximum;
        piece.assign(p, length);
        // Passed as an argument and not as the format, so percent signs in the text are printed as
        // they are.
        PrintToConsole("%s\n", piece.c_str());
        p += length;
        while (*p == '\n' || *p == '\r')
            p++;
    }
}

// Points to static storage: it stays valid for the whole process and callers must not free it.
const char* GetConsoleLogPath()
{
    return gConsoleLogPath;
}
