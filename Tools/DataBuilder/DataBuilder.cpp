// The data builder: a content folder in, a player's folder out (its "Data" folder, the bundle
// sets of "Bundles" and the content's copied files, nothing outside it).
//   duroz-data-builder CONTENT_FOLDER OUTPUT_FOLDER ENGINE_MANAGED_FOLDER
// Exits 1 with one message on bad sources; the earlier output is then left as it was.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Platform/Foundation/ProcessorInfo.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/Main/PlayerProcess.h"
#include "Tools/DataBuilder/ContentBuilder.h"

#if defined(__SANITIZE_ADDRESS__)
// What the managed runtime allocates for itself and keeps until the process ends is no leak;
// the engine's own allocations, also those made from managed code, are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:monoeg_malloc\nleak:monoeg_g_calloc\nleak:monoeg_realloc\nleak:monoeg_try_malloc\n";
}
#endif

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: %s CONTENT_FOLDER OUTPUT_FOLDER ENGINE_MANAGED_FOLDER\n", argv[0]);
        return 2;
    }
    // The worker count is the machine's unless DUROZ_PROCESSOR_COUNT says otherwise: the output
    // must not depend on it, and tests build with other counts than their machine has.
    if (const char* processors = getenv("DUROZ_PROCESSOR_COUNT"))
        SetProcessorCountForTesting(atoi(processors));
    PlayerProcessInitialize();
    InitializeEngine();
    ContentBuildOptions options;
    options.contentFolder = argv[1];
    options.outputFolder = argv[2];
    options.engineManagedFolder = argv[3];
    std::string error;
    const bool built = BuildContent(options, error);
    // The runtime stops as the player's does, releasing what its objects still hold.
    CleanupScriptingRuntime();
    if (!built)
    {
        fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
