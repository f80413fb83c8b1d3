// Placeholder until logging lands: prints the entry in the engine's console form.
#include "Runtime/Core/Utility/LogAssert.h"
#include <cstdio>
#include <cstring>

void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int context, int identifier)
{
    LogMessageWithStacktrace(message, "", "", errorNumber, file, line, mode, context, identifier);
}

void LogMessageWithStacktrace(const char* message, const char*, const char*, int, const char* file, int line, int, int, int)
{
    printf("%s\n \n(Filename: %s Line: %d)\n\n", message, file, line);
    fflush(stdout);
}

void SetLogCallback(LogCallback, bool) {}
void SetLogPreprocessCallback(LogPreprocessCallback) {}
void SetConsolePrintHook(ConsolePrintHook) {}
void SetLogEntryListener(LogEntryListener) {}
void AddLogHandler(LogHandler) {}
void RemoveLogHandler(LogHandler) {}

int PrintToConsoleV(int, const char* format, va_list args)
{
    int n = vfprintf(stdout, format, args);
    fflush(stdout);
    return n;
}

int PrintToConsole(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = PrintToConsoleV(kConsolePrint, format, args);
    va_end(args);
    return n;
}

void PrintLinesToConsole(const char* text, int) { PrintToConsole("%s\n", text); }
