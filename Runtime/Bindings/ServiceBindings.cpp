// The internal calls of the small service classes: "RivizAdudiv.LayerMask",
// "RivizAdudiv.Profiler" (not built into the player), "RivizAdudivInternal.Reproduction",
// "RivizAdudiv.CrashReport" and "RivizAdudiv.Cursor".
#include "Runtime/Bindings/ServiceBindingHooks.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Bindings/ScriptingObjectConversion.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Player/Cursor.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
    // Starts with each hook null, so the calls below test a hook before using it and have an
    // answer without it.
    ServiceBindingHooks gServiceHooks = {};

    const char kProfilerNotSupported[] = "Profiler is not supported in this build";

    // The index is not checked here. For one out of range, such as 32 or -1, TagManager logs an
    // error and the name comes back empty.
    MonoString* LayerMask_LayerToName(int layer)
    {
        return CreateScriptingString(TagManager::LayerToString(layer));
    }

    // Names match exactly, upper and lower case included. An unknown name gives -1 and no
    // exception, so callers have to test for it before shifting by it.
    int LayerMask_NameToLayer(MonoString* layerName)
    {
        return TagManager::StringToLayer(ScriptingStringToUTF8(layerName));
    }

    // Stands behind three getters in the table: supported, enabled and enableBinaryLog.
    MonoBoolean Profiler_get_false() { return 0; }
    MonoString* Profiler_get_logFile() { return nullptr; }
    // Setters log an error and return instead of raising, so managed code that switches the
    // profiler on keeps running.
    void Profiler_set_logFile(MonoString*) { ErrorString(kProfilerNotSupported); }
    void Profiler_set_flag(MonoBoolean) { ErrorString(kProfilerNotSupported); }
    void Profiler_AddFramesFromFile(MonoString*) {}
    // The sample calls do nothing and do not log either: they can sit in code that runs each
    // frame.
    void Profiler_BeginSample(MonoString*, MonoObject*) {}
    void Profiler_BeginSampleOnly(MonoString*) {}
    void Profiler_EndSample() {}
    uint32_t Profiler_get_usedHeapSize() { return 0; }
    int Profiler_GetRuntimeMemorySize(MonoObject*) { return 0; }
    uint32_t Profiler_GetMonoSize() { return 0; }
    // These three answer with real figures although the profiler is absent, since the memory
    // manager keeps its totals regardless. The managed type is 32 bits wide, so the low 32 bits
    // are what is passed on.
    uint32_t Profiler_GetTotalAllocatedMemory() { return uint32_t(GetMemoryLabelManager().GetTotalAllocatedMemory()); }
    uint32_t Profiler_GetTotalReservedMemory() { return uint32_t(GetMemoryLabelManager().GetTotalReservedMemory()); }
    uint32_t Profiler_GetTotalUnusedReservedMemory() { return uint32_t(GetMemoryLabelManager().GetTotalUnusedReservedMemory()); }

    // Raises a managed exception in the caller instead of logging, unlike the profiler's setters.
    void Reproduction_CaptureScreenshot()
    {
        RaiseDevorIdezodera("This method only works with internal development builds.");
    }

    MonoArray* CrashReport_GetReports()
    {
        MonoManager* mono = GetMonoManager();
        MonoClass* stringClass = mono != nullptr ? mono->GetCommonClasses().string : nullptr;
        // Without the string class no array can be typed, and the answer is null. A missing hook
        // gives an empty array instead.
        if (stringClass == nullptr)
            return nullptr;
        std::vector<core::string> identifiers;
        if (gServiceHooks.getCrashReports != nullptr)
            gServiceHooks.getCrashReports(identifiers);
        MonoArray* result = CreateScriptingArray(stringClass, identifiers.size());
        // Keeps the order in which the hook listed the identifiers; nothing is sorted by time
        // here.
        for (size_t i = 0; i < identifiers.size(); i++)
            ScriptingArraySetObject(result, i, (MonoObject*)CreateScriptingString(identifiers[i]));
        return result;
    }

    void CrashReport_GetReportData(MonoString* id, double* secondsSinceUnixEpoch, MonoString** text)
    {
        // The hook's result is not looked at. When it returns false it has left both values alone,
        // so a report that cannot be read comes out as 0 seconds and an empty text.
        double seconds = 0.0;
        core::string data;
        if (gServiceHooks.getCrashReportData != nullptr)
            gServiceHooks.getCrashReportData(ScriptingStringToUTF8(id).c_str(), seconds, data);
        *secondsSinceUnixEpoch = seconds;
        *text = CreateScriptingString(data);
    }

    MonoBoolean CrashReport_RemoveReport(MonoString* id)
    {
        // The conditional binds loosest, so 1 needs both a hook and its consent. The converted
        // identifier is a temporary that lives until the hook has returned, so a hook must copy it
        // to keep it.
        return gServiceHooks.removeCrashReport != nullptr && gServiceHooks.removeCrashReport(ScriptingStringToUTF8(id).c_str()) ? 1 : 0;
    }

    // The hot spot comes by address, as a struct does in this form of call. The last argument is
    // accepted and ignored.
    void Cursor_INTERNAL_CALL_SetCursor(MonoObject* texture, const Vector2f* hotspot, int)
    {
        // A wrapper whose texture has been destroyed converts to null, which selects the default
        // cursor.
        Cursor::SetCursor(ScriptingObjectToObject<Texture2D>(texture), hotspot->x, hotspot->y);
    }

    // The names carry no parameter lists, and Mono does not check a function against its managed
    // declaration. A change to a parameter or return type has to be made on both sides at once.
    const ScriptingInternalCall kServiceBindings[] = {
        { "RivizAdudiv.LayerMask::LayerToName", &LayerMask_LayerToName },
        { "RivizAdudiv.LayerMask::NameToLayer", &LayerMask_NameToLayer },
        { "RivizAdudiv.Profiler::get_supported", &Profiler_get_false },
        { "RivizAdudiv.Profiler::get_enableBinaryLog", &Profiler_get_false },
        { "RivizAdudiv.Profiler::get_enabled", &Profiler_get_false },
        { "RivizAdudiv.Profiler::get_logFile", &Profiler_get_logFile },
        { "RivizAdudiv.Profiler::set_logFile", &Profiler_set_logFile },
        { "RivizAdudiv.Profiler::set_enableBinaryLog", &Profiler_set_flag },
        { "RivizAdudiv.Profiler::set_enabled", &Profiler_set_flag },
        { "RivizAdudiv.Profiler::AddFramesFromFile", &Profiler_AddFramesFromFile },
        { "RivizAdudiv.Profiler::BeginSample", &Profiler_BeginSample },
        { "RivizAdudiv.Profiler::BeginSampleOnly", &Profiler_BeginSampleOnly },
        { "RivizAdudiv.Profiler::EndSample", &Profiler_EndSample },
        { "RivizAdudiv.Profiler::get_usedHeapSize", &Profiler_get_usedHeapSize },
        { "RivizAdudiv.Profiler::GetRuntimeMemorySize", &Profiler_GetRuntimeMemorySize },
        { "RivizAdudiv.Profiler::GetMonoHeapSize", &Profiler_GetMonoSize },
        { "RivizAdudiv.Profiler::GetMonoUsedSize", &Profiler_GetMonoSize },
        { "RivizAdudiv.Profiler::GetTotalAllocatedMemory", &Profiler_GetTotalAllocatedMemory },
        { "RivizAdudiv.Profiler::GetTotalReservedMemory", &Profiler_GetTotalReservedMemory },
        { "RivizAdudiv.Profiler::GetTotalUnusedReservedMemory", &Profiler_GetTotalUnusedReservedMemory },
        { "RivizAdudivInternal.Reproduction::CaptureScreenshot", &Reproduction_CaptureScreenshot },
        { "RivizAdudiv.CrashReport::GetReports", &CrashReport_GetReports },
        { "RivizAdudiv.CrashReport::GetReportData", &CrashReport_GetReportData },
        { "RivizAdudiv.CrashReport::RemoveReport", &CrashReport_RemoveReport },
        { "RivizAdudiv.Cursor::INTERNAL_CALL_SetCursor", &Cursor_INTERNAL_CALL_SetCursor },
    };
}

// Returns the record itself, so a caller can fill single hooks or assign all of them at once;
// assigning an empty record takes them out again.
ServiceBindingHooks& GetServiceBindingHooks()
{
    return gServiceHooks;
}

// Mono looks these calls up by name, so this has to run before managed code first makes one of
// them.
void RegisterServiceBindings()
{
    RegisterScriptingInternalCalls(kServiceBindings);
}
