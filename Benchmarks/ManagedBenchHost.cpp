#include "Benchmarks/ManagedBenchHost.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    template<class T>
    T* CreateManager()
    {
        return static_cast<T*>(CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    MonoImage* OpenAssembly(const std::string& path)
    {
        MonoAssembly* assembly = mono_domain_assembly_open(GetScriptingRootDomain(), path.c_str());
        return assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    }

    std::vector<MonoImage*> StartManagedBenchRuntime(const std::vector<std::string>& assemblies)
    {
        InitializeEngine();
        const std::string build = BenchBuildFolder();
        const std::string engineFolder = build + "/Data/Managed";
        const std::string benchFolder = build + "/fixtures/bench/Managed";
        ScriptingPathList paths;
        paths.push_back(engineFolder.c_str());
        paths.push_back(benchFolder.c_str());
        if (!PlayerInitializeScriptingRuntime(paths, engineFolder.c_str()))
            return {};
        MonoImage* engine = OpenAssembly(engineFolder + "/RivizAdudiv.dll");
        if (engine == nullptr)
            return {};
        std::vector<MonoImage*> images;
        ScriptingAssemblyNames names;
        names.push_back("RivizAdudiv.dll");
        for (const std::string& assembly : assemblies)
        {
            MonoImage* image = OpenAssembly(build + "/" + assembly);
            if (image == nullptr)
                return {};
            images.push_back(image);
            names.push_back(assembly.substr(assembly.find_last_of('/') + 1).c_str());
        }
        MonoManager* manager = CreateManager<MonoManager>();
        manager->SetAssemblyNames(names);
        manager->SetAssemblyImage(0, engine);
        for (size_t i = 0; i < images.size(); i++)
            manager->SetAssemblyImage(static_cast<int>(i + 1), images[i]);
        manager->RebuildClassIDTables();
        manager->SetupCommonClasses();
        CallPostInitializeClassCallbacks();
        GetMessageHandler().InitializeMessageTables();
        SetTimeManager(CreateManager<TimeManager>());
        return images;
    }
}

std::vector<MonoImage*> StartManagedBenchRuntimeOnce(const std::vector<std::string>& assemblies)
{
    static const std::vector<MonoImage*> images = StartManagedBenchRuntime(assemblies);
    return images;
}
