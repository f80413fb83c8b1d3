/*
 * Brings up managed scripting in stages that rely on one another: engine, runtime, assemblies,
 * script manager, time manager. Each assembly is opened in the root domain first, and a failure
 * returns an empty list before either manager is created. Names and images then go to the script
 * manager under matching indices, before its class tables are rebuilt. The caller gets only its
 * own images, so passing no assemblies also gives an empty list on success.
 */
#include "Runtime/Player/Main/ScriptingHostStart.h"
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
}

std::vector<MonoImage*> StartScriptingHost(const std::string& engineFolder, const std::vector<std::string>& otherFolders,
                                           const std::vector<std::string>& assemblies)
{
    InitializeEngine();
    ScriptingPathList paths;
    paths.push_back(engineFolder.c_str());
    for (const std::string& folder : otherFolders)
        paths.push_back(folder.c_str());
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
        MonoImage* image = OpenAssembly(assembly);
        if (image == nullptr)
            return {};
        images.push_back(image);
        // Only the file name is kept: "Build/Game.dll" gives "Game.dll". Without a slash, npos + 1
        // wraps to 0 and the whole string stays.
        names.push_back(assembly.substr(assembly.find_last_of('/') + 1).c_str());
    }
    MonoManager* manager = CreateManager<MonoManager>();
    manager->SetAssemblyNames(names);
    manager->SetAssemblyImage(0, engine);
    // The engine assembly holds index 0, so images[0] goes to 1, where names holds its file name.
    for (size_t i = 0; i < images.size(); i++)
        manager->SetAssemblyImage(static_cast<int>(i + 1), images[i]);
    manager->RebuildClassIDTables();
    manager->SetupCommonClasses();
    CallPostInitializeClassCallbacks();
    GetMessageHandler().InitializeMessageTables();
    SetTimeManager(CreateManager<TimeManager>());
    return images;
}
