/*
 * Starts the scripting runtime once per process with the first caller's assemblies; later calls
 * return the same images and ignore the list they pass.
 */
#include "Benchmarks/ManagedBenchHost.h"
#include "Runtime/Player/Main/ScriptingHostStart.h"

std::vector<MonoImage*> StartManagedBenchRuntimeOnce(const std::vector<std::string>& assemblies)
{
    static const std::vector<MonoImage*> images = [&assemblies]() {
        const std::string build = BenchBuildFolder();
        std::vector<std::string> paths;
        for (const std::string& assembly : assemblies)
            paths.push_back(build + "/" + assembly);
        return StartScriptingHost(build + "/Data/Managed", { build + "/fixtures/bench/Managed" }, paths);
    }();
    return images;
}
