#include "Runtime/Mono/Host/ScriptingRuntime.h"

#include <atomic>
#include <cstdlib>
#include <sys/stat.h>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectHooks.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Serialization/ScriptEngineValues.h"
#include "Runtime/Serialization/PreloadManager.h"

const char* const kScriptingRootDomainName = "Duroz Root Domain";
const char* const kScriptingRuntimeVersionRequested = "v2.0.50727";
const char* const kScriptingRuntimeVersion = "v4.0.30319";

namespace
{
    bool AttachPreloadThread(MonoDomain* domain)
    {
        return AcquireScriptingThreadAttachment(domain) != nullptr;
    }

    void DetachPreloadThread()
    {
        ReleaseScriptingThreadAttachment();
    }

    const PreloadThreadScriptingHooks kPreloadThreadHooks = { GetCurrentScriptingDomain, AttachPreloadThread, DetachPreloadThread,
                                                              EnterScriptingBlockingRegion, LeaveScriptingBlockingRegion };

    enum RuntimeState
    {
        kRuntimeNotStarted,
        kRuntimeRunning,
        kRuntimeStopped
    };

    RuntimeState gRuntimeState = kRuntimeNotStarted;
    // Set while the root domain closes: the finalizers it runs then are the last ones.
    std::atomic<bool> gRuntimeStopping{ false };
    MonoDomain* gRootDomain = nullptr;
    ScriptingPathList* gPlatformFolders = nullptr;
    ScriptingBindingsInitializer gBindingsInitializer = nullptr;

    bool IsRegularFile(const core::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }

    // The runtime exits the process when it finds no core library, so look first: in the
    // search paths, then under the runtime's own root.
    bool CoreLibraryExists(const ScriptingPathList& searchPaths)
    {
        for (const core::string& path : searchPaths)
        {
            if (IsRegularFile(path + "/mscorlib.dll"))
                return true;
        }
        const char* root = mono_assembly_getrootdir();
        if (root == nullptr)
            return false;
        core::string ownFolder(root);
        ownFolder += "/mono/4.5/mscorlib.dll";
        return IsRegularFile(ownFolder);
    }
}

bool InitializeScriptingRuntime(const ScriptingPathList& searchPaths, const core::string& configPath)
{
    if (gRuntimeState != kRuntimeNotStarted)
        return false;

    // Debian's runtime defaults to hybrid suspend, which runs internal calls GC-safe: a
    // collection that starts while one allocates aborts the process. Internal calls here
    // touch managed objects throughout, so threads are stopped preemptively instead.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);

    gPlatformFolders = DUROZ_NEW(ScriptingPathList, kMemMono)();

    for (size_t i = 0; i < searchPaths.size(); i++)
        PrintToConsole("Mono path[%d] = '%s'\n", (int)i, searchPaths[i].c_str());
    PrintToConsole("Mono config path = '%s'\n", configPath.c_str());

    // mono's own root and configuration folders stay: its configuration maps the system
    // libraries the class library calls. Our folders come first in the assembly search.
    mono_set_dirs(nullptr, nullptr);
    core::string joined;
    for (size_t i = 0; i < searchPaths.size(); i++)
    {
        if (i != 0)
            joined += ':';
        joined += searchPaths[i];
    }
    mono_set_assemblies_path(joined.c_str());

    *gPlatformFolders = searchPaths;

    mono_config_parse(nullptr);
    // Stack traces get file and line from the assemblies' .mdb files. A host that switched on the
    // runtime's coverage (the fuzz targets of the managed readers) has started it already.
    if (!mono_debug_enabled())
        mono_debug_init(MONO_DEBUG_FORMAT_MONO);

    if (CoreLibraryExists(searchPaths))
        gRootDomain = mono_jit_init_version(kScriptingRootDomainName, kScriptingRuntimeVersion);
    if (gRootDomain == nullptr)
    {
        DUROZ_DELETE(gPlatformFolders, kMemMono);
        gPlatformFolders = nullptr;
        return false;
    }
    gRuntimeState = kRuntimeRunning;

    mono_thread_set_main(mono_thread_current());
    InstallScriptingObjectHooks();
    SetPreloadThreadScriptingHooks(&kPreloadThreadHooks);

    if (gBindingsInitializer != nullptr)
        gBindingsInitializer();
    return true;
}

void CleanupScriptingRuntime()
{
    if (gRuntimeState != kRuntimeRunning)
        return;
    SetLogPreprocessCallback(nullptr);

    // What finalisers queued last is released while the runtime still runs, and so are the
    // engine values of wrappers still alive, whose finalizers will not run.
    DrainScriptingReleaseQueue();
    ReleaseScriptEngineValuesAtShutdown();
    RemoveScriptingObjectHooks();
    SetPreloadThreadScriptingHooks(nullptr);

    // Shuts the runtime's threads and thread pool down and closes the root domain.
    ForgetScriptingThreadAttachments();
    gRuntimeStopping = true;
    mono_jit_cleanup(gRootDomain);
    gRuntimeStopping = false;
    gRootDomain = nullptr;
    gRuntimeState = kRuntimeStopped;

    DUROZ_DELETE(gPlatformFolders, kMemMono);
    gPlatformFolders = nullptr;
}

bool IsScriptingRuntimeInitialized()
{
    return gRuntimeState == kRuntimeRunning;
}

bool IsScriptingRuntimeStopping()
{
    return gRuntimeStopping;
}

void CollectAllScriptingGarbage()
{
    if (IsScriptingRuntimeInitialized() && mono_domain_get() != nullptr)
        mono_gc_collect(mono_gc_max_generation());
}

MonoDomain* GetScriptingRootDomain()
{
    return gRootDomain;
}

MonoDomain* GetCurrentScriptingDomain()
{
    return IsScriptingRuntimeInitialized() ? mono_domain_get() : nullptr;
}

const ScriptingPathList* GetScriptingPlatformFolders()
{
    return gPlatformFolders;
}

void SetScriptingBindingsInitializer(ScriptingBindingsInitializer initializer)
{
    gBindingsInitializer = initializer;
}

void PostprocessManagedStackTrace(const char* text, core::string& out)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return;
    ScriptingMethod* method = manager->GetCommonClasses().postprocessStacktrace;
    if (method == nullptr)
        return;
    if (!IsScriptingThreadAttached())
    {
        LogScriptingThreadNotAttached();
        out.clear();
        return;
    }
    ScriptingArguments arguments;
    arguments.AddString(text);
    arguments.AddBoolean(true);
    MonoException* exception = nullptr;
    MonoObject* result = ScriptingInvokeMethod(method, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        PrintToConsole("Failed to postprocess stacktrace\n");
        return;
    }
    ConvertScriptingStringToUTF8(out, (MonoString*)result);
}
