// Runs NUnit's console runner inside the engine's managed runtime, started as the player starts
// it, so that managed tests reach the engine's internal calls (Debug.Log becomes a log entry).
// The tests read the entries logged since their last look through
// "DurozTests.EngineLog::TakeEntries" and "TakeLevelledEntries" (Tests/Support/Managed/EngineLog.cs).
//
// Usage: ManagedTestHost <Data/Managed folder> <nunit-console.exe> [runner arguments...]
// The exit code is the runner's: 0 when every test passed.
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/Main/PlayerProcess.h"

#if defined(__SANITIZE_ADDRESS__)
// As in the runtime's own tests: what mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}
#endif

namespace
{
    struct KeptEntry
    {
        std::string message;
        int mode;
    };

    std::mutex gEntriesMutex;
    std::vector<KeptEntry> gEntries;

    // The message of every entry, without its stack trace.
    void KeepEntry(const char* text, int, const char*, int, int mode, int, int)
    {
        std::string message(text);
        message = message.substr(0, message.find('\n'));
        std::lock_guard<std::mutex> lock(gEntriesMutex);
        gEntries.push_back({ message, mode });
    }

    // Behaviour code's error entries carry this bit (its warnings carry kLogModeWarning's).
    const int kScriptingErrorBit = 0x100;

    const char* LevelOfMode(int mode)
    {
        if ((mode & (kLogModeError | kLogModeAssert | kScriptingErrorBit)) != 0)
            return "Error";
        if ((mode & kLogModeWarning) != 0)
            return "Warning";
        return "Log";
    }

    MonoArray* TakeEntries(bool withLevels)
    {
        std::vector<KeptEntry> taken;
        {
            std::lock_guard<std::mutex> lock(gEntriesMutex);
            taken.swap(gEntries);
        }
        MonoDomain* domain = mono_domain_get();
        MonoArray* entries = mono_array_new(domain, mono_get_string_class(), taken.size());
        for (size_t i = 0; i < taken.size(); i++)
        {
            const std::string text = withLevels ? std::string(LevelOfMode(taken[i].mode)) + " " + taken[i].message : taken[i].message;
            mono_array_setref(entries, i, mono_string_new_len(domain, text.data(), (unsigned)text.size()));
        }
        return entries;
    }

    MonoArray* EngineLog_TakeEntries()
    {
        return TakeEntries(false);
    }

    MonoArray* EngineLog_TakeLevelledEntries()
    {
        return TakeEntries(true);
    }

    // NUnit's console listens on a remoting channel. The runtime's shutdown cannot always stop
    // the thread that waits in accept() there, and would wait for it for ever: the channels
    // close, ending that wait, before the runtime is cleaned up.
    void CloseRemotingChannels()
    {
        MonoClass* services = mono_class_from_name(mono_get_corlib(), "System.Runtime.Remoting.Channels", "ChannelServices");
        MonoMethod* list = services != nullptr ? mono_class_get_method_from_name(services, "get_RegisteredChannels", 0) : nullptr;
        MonoMethod* unregister = services != nullptr ? mono_class_get_method_from_name(services, "UnregisterChannel", 1) : nullptr;
        if (list == nullptr || unregister == nullptr)
            return;
        MonoObject* raised = nullptr;
        MonoArray* channels = reinterpret_cast<MonoArray*>(mono_runtime_invoke(list, nullptr, nullptr, &raised));
        if (raised != nullptr || channels == nullptr)
            return;
        const uint32_t held = mono_gchandle_new(reinterpret_cast<MonoObject*>(channels), false);
        for (uintptr_t i = 0; i < mono_array_length(channels); i++)
        {
            void* arguments[] = { mono_array_get(channels, MonoObject*, i) };
            raised = nullptr;
            mono_runtime_invoke(unregister, nullptr, arguments, &raised);
            if (raised != nullptr)
                fprintf(stderr, "A remoting channel could not be closed\n");
        }
        mono_gchandle_free(held);
    }
}

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr, "Usage: %s <Data/Managed folder> <nunit-console.exe> [runner arguments...]\n", argv[0]);
        return 2;
    }
    PlayerProcessInitialize();
    ScriptingPathList paths;
    paths.push_back(argv[1]);
    if (!PlayerInitializeScriptingRuntime(paths, argv[1]))
    {
        fprintf(stderr, "The managed runtime did not start on %s\n", argv[1]);
        return 2;
    }
    mono_add_internal_call("DurozTests.EngineLog::TakeEntries", (const void*)&EngineLog_TakeEntries);
    mono_add_internal_call("DurozTests.EngineLog::TakeLevelledEntries", (const void*)&EngineLog_TakeLevelledEntries);
    SetLogEntryListener(&KeepEntry);
    MonoAssembly* runner = mono_domain_assembly_open(GetScriptingRootDomain(), argv[2]);
    if (runner == nullptr)
    {
        fprintf(stderr, "The test runner %s could not be opened\n", argv[2]);
        return 2;
    }
    const int result = mono_jit_exec(GetScriptingRootDomain(), runner, argc - 2, argv + 2);
    SetLogEntryListener(nullptr);
    CloseRemotingChannels();
    CleanupScriptingRuntime();
    return result;
}
