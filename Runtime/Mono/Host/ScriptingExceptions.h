// Managed exceptions raised from internal calls, and managed exceptions written to the log.
#pragma once

#include <cstdarg>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/MonoTypes.h"

// Messages are formatted into a buffer of this size and cut to fit.
enum
{
    kScriptingExceptionMessageSize = 5120
};

// Raising sets the exception as the calling thread's pending exception: the runtime throws it
// in managed code when the internal call returns. The caller returns at once, so its own
// destructors run. Only internal calls raise.
void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...) __attribute__((format(printf, 3, 4)));
void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format, va_list args);
void RaiseSystemException(const char* className, const char* format, ...) __attribute__((format(printf, 2, 3)));
void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseNullExceptionNoMessage();
void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The engine's own exception class, from the engine assembly.
void RaiseDevorIdezodera(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A new exception of the class with the message, made by its (string) constructor; never by the
// runtime's object initialisation, which ends the process when a constructor throws. Null when
// the class has no such constructor.
MonoException* CreateScriptingException(MonoClass* klass, const char* message);

// The pointer; for null a NullReferenceException "(null)" is raised and null answered.
template<class T>
inline T* CheckNullOrRaise(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullException("(null)");
    return pointer;
}

struct ScriptingExceptionInfo
{
    ScriptingExceptionInfo()
        : errorNumber(0)
        , line(0) {}
    core::string message;
    core::string stackTrace;
    core::string rawStackTrace;
    int errorNumber;
    core::string file;
    int line;
};

// Message and stack traces through "ExtractStringFromExceptionInternal" of "StackTraceUtility";
// file and line from the processed trace (line -1 without a "(at " frame). False and untouched
// when that call throws (logged) or cannot be made.
bool ExtractScriptingExceptionInfo(MonoObject* exception, ScriptingExceptionInfo& info);
// One log entry, mode 0x20104, with the stack traces, file and line of the exception; the
// prefix goes straight before the message. When the extraction throws, only its own error entry.
void LogManagedException(MonoObject* exception, int context, const char* prefix);
// The same for an exception that a method's native entry point caught: the entry point's own
// frame leaves the traces, so the entry reads as it would after the runtime's invoke.
void LogManagedExceptionOfEntryPoint(MonoObject* exception, int context);

// File and line of the first "(at file:line)" frame; a first frame inside the current
// directory or with a relative path is kept (false), otherwise the first later frame with a
// relative path replaces it (true). No "(at ": false, file and line untouched.
bool ExtractFileAndLineFromStackTrace(const char* stackTrace, int& line, core::string& file);
