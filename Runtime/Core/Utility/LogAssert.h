// The one error and log entry of the engine, and the console printers.
#pragma once

#include <cstdarg>
#include <cstdio>
#include "Runtime/Core/Utility/CoreString.h"

enum LogMessageMode
{
    kLogModeError = 1,
    kLogModeAssert = 2,
    kLogModeLog = 4,
    kLogModeWarning = 0x200,
    kLogModeOutOfMemory = 0x8011,
    kLogModeScriptingLog = 0x4400,
    kLogModeScriptingWarning = 0x4200,
    kLogModeScriptingError = 0x4100,
    kLogModeScriptingException = 0x20104
};

enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4
};

enum ConsoleType
{
    kConsoleError = 0,
    kConsoleAssert = 1,
    kConsoleWarning = 2,
    kConsoleLog = 3,
    kConsolePrint = 5
};

// Engine code passes "" as file and its own line; context is the instance ID the entry concerns
// (0 for none). An entry made while the same thread is already inside LogMessage is dropped.
void LogMessage(const char* message, int errorNumber, const char* file, int line, int mode, int context, int identifier);
// LogMessage without the pre-process hook, for callers that have their own stack traces.
void LogMessageWithStacktrace(const char* message, const char* callbackStacktrace, const char* consoleStacktrace,
                              int errorNumber, const char* file, int line, int mode, int context, int identifier);

using LogCallback = void (*)(const char* message, const char* stacktrace, int logType);
using ConsolePrintHook = int (*)(int consoleType, const char* format, va_list args);
// May rewrite the texts and the line of an entry before it is dispatched.
typedef void (*LogPreprocessCallback)(core::string& message, core::string& callbackStacktrace, core::string& consoleStacktrace,
                                      int errorNumber, core::string& file, int& line, int mode, int context);
using LogEntryListener = void (*)(const char* text, int errorNumber, const char* file, int line, int mode, int context, int identifier);
using LogHandler = void (*)(int logType, const char* format, va_list args);

// Without allowOtherThreads the callback sees only the main thread's entries.
void SetLogCallback(LogCallback callback, bool allowOtherThreads);
void SetLogPreprocessCallback(LogPreprocessCallback hook);
// A hook that returns 1 lets the output through to the console; any other value takes it.
void SetConsolePrintHook(ConsolePrintHook hook);
void SetLogEntryListener(LogEntryListener listener);
void AddLogHandler(LogHandler handler);
void RemoveLogHandler(LogHandler handler);

int PrintToConsoleV(int consoleType, const char* format, va_list args);
int PrintToConsole(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints text line by line, long lines in pieces of maximumLineLength (-1: 1023).
void PrintLinesToConsole(const char* text, int maximumLineLength);
// "<Library>/Logs/Player.log", fixed at static initialisation; empty without a Library folder.
const char* GetConsoleLogPath();
// Console output goes to stdout unless replaced; a replaced stream of NULL prints nothing.
void SetConsoleStream(FILE* stream);
void RestoreConsoleStream();
FILE* GetConsoleStream();

inline const char* DurozLogText(const char* text) { return text; }
template<class Alloc>
inline const char* DurozLogText(const std::basic_string<char, std::char_traits<char>, Alloc>& text) { return text.c_str(); }

#define DUROZ_LOG_ENTRY(msg, mode, context) LogMessage(DurozLogText(msg), 0, "", __LINE__, mode, context, 0)
#define ErrorString(msg) DUROZ_LOG_ENTRY(msg, kLogModeError, 0)
#define ErrorStringObject(msg, instanceID) DUROZ_LOG_ENTRY(msg, kLogModeError, instanceID)
#define WarningString(msg) DUROZ_LOG_ENTRY(msg, kLogModeWarning, 0)
#define WarningStringObject(msg, instanceID) DUROZ_LOG_ENTRY(msg, kLogModeWarning, instanceID)
#define LogString(msg) DUROZ_LOG_ENTRY(msg, kLogModeLog, 0)
#define AssertString(msg) DUROZ_LOG_ENTRY(msg, kLogModeAssert, 0)
