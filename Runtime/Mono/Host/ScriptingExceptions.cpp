#include "Runtime/Mono/Host/ScriptingExceptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "Runtime/Core/Files/EngineDataFolder.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"

namespace
{
    // Formats into the fixed buffer; a cut never splits a UTF-8 sequence, so the managed
    // message stays valid text.
    void FormatExceptionMessage(char (&buffer)[kScriptingExceptionMessageSize], const char* format, va_list args)
    {
        int written = vsnprintf(buffer, sizeof(buffer), format, args);
        if (written < 0)
        {
            buffer[0] = '\0';
            return;
        }
        size_t length = strlen(buffer);
        if ((size_t)written <= length)
            return;
        size_t start = length;
        while (start > 0 && ((unsigned char)buffer[start - 1] & 0xC0) == 0x80)
            start--;
        if (start == 0)
            return;
        unsigned char lead = (unsigned char)buffer[start - 1];
        if (lead < 0xC0)
            return;
        size_t sequence = lead >= 0xF0 ? 4 : (lead >= 0xE0 ? 3 : 2);
        if (length - (start - 1) < sequence)
            buffer[start - 1] = '\0';
    }

    void RaiseOfClass(MonoClass* klass, const char* message)
    {
        if (klass == nullptr)
            klass = mono_class_from_name(mono_get_corlib(), "System", "Exception");
        MonoException* exception = CreateScriptingException(klass, message);
        if (exception != nullptr)
            mono_runtime_set_pending_exception(exception, false);
    }

    void RaiseInCoreLibraryV(const char* nameSpace, const char* className, const char* format, va_list args)
    {
        char message[kScriptingExceptionMessageSize];
        FormatExceptionMessage(message, format, args);
        RaiseOfClass(mono_class_from_name(mono_get_corlib(), nameSpace, className), message);
    }

    bool StartsWith(const core::string& text, const core::string& prefix)
    {
        return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
    }

    // The frame at cursor: file between "(at " and the next ':', line after it. Null when there
    // is no further frame.
    const char* NextFrame(const char* cursor, core::string& file, int& line)
    {
        const char* start = strstr(cursor, "(at ");
        if (start == nullptr)
            return nullptr;
        start += 4;
        const char* colon = strchr(start, ':');
        if (colon == nullptr)
            return nullptr;
        file.assign(start, colon - start);
        ReplaceBackslashes(file);
        line = atoi(colon + 1);
        return colon + 1;
    }
}

MonoException* CreateScriptingException(MonoClass* klass, const char* message)
{
    if (klass == nullptr)
        return nullptr;
    MonoMethod* constructor = nullptr;
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (strcmp(mono_method_get_name(method), ".ctor") != 0)
            continue;
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr || mono_signature_get_param_count(signature) != 1)
            continue;
        void* parameters = nullptr;
        MonoType* parameter = mono_signature_get_params(signature, &parameters);
        if (mono_type_get_type(parameter) == MONO_TYPE_STRING)
        {
            constructor = method;
            break;
        }
    }
    if (constructor == nullptr)
        return nullptr;
    MonoObject* exception = mono_object_new(mono_domain_get(), klass);
    if (exception == nullptr)
        return nullptr;
    void* arguments[1] = { CreateScriptingStringFromCString(message) };
    MonoObject* raised = nullptr;
    mono_runtime_invoke(constructor, exception, arguments, &raised);
    return (MonoException*)(raised != nullptr ? raised : exception);
}

void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format, va_list args)
{
    RaiseInCoreLibraryV(nameSpace, className, format, args);
}

void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseInCoreLibraryV(nameSpace, className, format, args);
    va_end(args);
}

void RaiseSystemException(const char* className, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseInCoreLibraryV("System", className, format, args);
    va_end(args);
}

void RaiseNullException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseInCoreLibraryV("System", "NullReferenceException", format, args);
    va_end(args);
}

void RaiseNullExceptionNoMessage()
{
    RaiseOfClass(mono_class_from_name(mono_get_corlib(), "System", "NullReferenceException"), "");
}

void RaiseOutOfRangeException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseInCoreLibraryV("System", "IndexOutOfRangeException", format, args);
    va_end(args);
}

void RaiseArgumentException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseInCoreLibraryV("System", "ArgumentException", format, args);
    va_end(args);
}

void RaiseSecurityException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseInCoreLibraryV("System.Security", "SecurityException", format, args);
    va_end(args);
}

void RaiseDevorIdezodera(const char* format, ...)
{
    char message[kScriptingExceptionMessageSize];
    va_list args;
    va_start(args, format);
    FormatExceptionMessage(message, format, args);
    va_end(args);
    // Without the engine assembly (its absence is logged) the caller still gets an exception.
    MonoManager* manager = GetMonoManager();
    RaiseOfClass(manager != nullptr ? manager->FindEngineClass("DevorIdezodera", false) : nullptr, message);
}

namespace
{
    enum ExtractionResult
    {
        kExtracted,
        kExtractionUnavailable,
        kExtractionThrew
    };

    // The frame the runtime writes for a native entry point, the one that caught the exception.
    const char kEntryPointFrame[] = "at (wrapper native-to-managed) ";

    void RemoveEntryPointFrames(core::string& trace)
    {
        size_t start = 0;
        while (start < trace.size())
        {
            size_t end = trace.find('\n', start);
            end = end == core::string::npos ? trace.size() : end + 1;
            const size_t text = trace.find_first_not_of(" \t", start);
            if (text < end && trace.compare(text, sizeof(kEntryPointFrame) - 1, kEntryPointFrame) == 0)
                trace.erase(start, end - start);
            else
                start = end;
        }
    }

    ExtractionResult ExtractInfo(MonoObject* exception, ScriptingExceptionInfo& info, bool caughtByEntryPoint = false)
    {
        if (exception == nullptr)
            return kExtractionUnavailable;
        if (!IsScriptingThreadAttached())
        {
            LogScriptingThreadNotAttached();
            return kExtractionUnavailable;
        }
        MonoManager* manager = GetMonoManager();
        ScriptingMethod* method = manager != nullptr ? manager->GetCommonClasses().extractStringFromExceptionInternal : nullptr;
        if (method == nullptr)
            return kExtractionUnavailable;

        MonoString* message = nullptr;
        MonoString* stackTrace = nullptr;
        void* arguments[3] = { exception, &message, &stackTrace };
        MonoObject* raised = nullptr;
        mono_runtime_invoke(method->method, nullptr, arguments, &raised);
        if (raised != nullptr)
        {
            core::string text = "Couldn't extract exception string from exception (another exception of class '";
            text += mono_class_get_name(mono_object_get_class(raised));
            text += "' was thrown while processing the stack trace)";
            ErrorString(text);
            return kExtractionThrew;
        }

        ConvertScriptingStringToUTF8(info.message, message);
        ConvertScriptingStringToUTF8(info.rawStackTrace, stackTrace);
        if (caughtByEntryPoint)
            RemoveEntryPointFrames(info.rawStackTrace);
        info.stackTrace.clear();
        PostprocessManagedStackTrace(info.rawStackTrace.c_str(), info.stackTrace);
        info.errorNumber = 0;
        info.file.clear();
        info.line = -1;
        if (!info.stackTrace.empty())
            ExtractFileAndLineFromStackTrace(info.stackTrace.c_str(), info.line, info.file);
        return kExtracted;
    }
}

bool ExtractScriptingExceptionInfo(MonoObject* exception, ScriptingExceptionInfo& info)
{
    return ExtractInfo(exception, info) == kExtracted;
}

namespace
{
    void LogExtracted(MonoObject* exception, int context, const char* prefix, bool caughtByEntryPoint)
    {
        ScriptingExceptionInfo info;
        // A throwing extraction has logged why; an empty entry after it would add nothing.
        if (ExtractInfo(exception, info, caughtByEntryPoint) == kExtractionThrew)
            return;
        if (prefix != nullptr && prefix[0] != '\0')
            info.message = core::string(prefix) + info.message;
        LogMessageWithStacktrace(info.message.c_str(), info.stackTrace.c_str(), info.rawStackTrace.c_str(), info.errorNumber,
                                 info.file.c_str(), info.line, kLogModeScriptingException, context, 0);
    }
}

void LogManagedException(MonoObject* exception, int context, const char* prefix)
{
    LogExtracted(exception, context, prefix, false);
}

void LogManagedExceptionOfEntryPoint(MonoObject* exception, int context)
{
    LogExtracted(exception, context, "", true);
}

bool ExtractFileAndLineFromStackTrace(const char* stackTrace, int& line, core::string& file)
{
    if (stackTrace == nullptr)
        return false;
    core::string foundFile;
    int foundLine = 0;
    const char* cursor = NextFrame(stackTrace, foundFile, foundLine);
    if (cursor == nullptr)
        return false;
    file = foundFile;
    line = foundLine;

    const core::string& projectFolder = !GetEngineDataFolder().empty() ? GetEngineDataFolder() : GetCurrentDirectoryString();
    if (StartsWith(file, projectFolder) || file.empty() || file[0] != '/')
        return false;

    while ((cursor = NextFrame(cursor, foundFile, foundLine)) != nullptr)
    {
        if (foundFile.empty() || foundFile[0] != '/')
        {
            file = foundFile;
            line = foundLine;
            break;
        }
    }
    return true;
}
