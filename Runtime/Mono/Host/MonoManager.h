// The scripting manager (manager slot 5): the script assemblies it loads into the managed
// runtime, the engine's lookups of managed classes by name, and quick creation of managed
// wrappers by engine class ID.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Mono/Host/ScriptingManager.h"

using ScriptingAssemblyNames = std::vector<core::string, stl_allocator<core::string, kMemScriptManager>>;
// One bit per assembly index; a set bit asks for that assembly to be loaded.
using AssemblyLoadMask = std::vector<bool, stl_allocator<bool, kMemScriptManager>>;

class MonoManager : public ScriptingManager, public IScriptingTypeProvider
{
    DUROZ_DECLARE_OBJECT_CLASS(MonoManager, GlobalGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum ReloadResult
    {
        kReloadStarted = 0,
        kEngineAssemblyFailed = 2
    };
    struct ReloadState
    {
        int64_t startTime;
    };

    MonoManager(MemoryLabel label, CreationMode mode);
    ~MonoManager() override;

    // Loading the manager loads its assemblies.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Index = position in the list; index 0 is the engine assembly, index 1 is never loaded.
    void SetAssemblyNames(const ScriptingAssemblyNames& names) { m_AssemblyNames = names; }
    const ScriptingAssemblyNames& GetAssemblyNames() const { return m_AssemblyNames; }
    // "Managed" joined with the name, relative to the current directory.
    core::string GetAssemblyPath(int index) const;
    MonoImage* GetAssemblyImage(int index) const;
    // Image 0 also gives the layout of the engine's object wrapper.
    void SetAssemblyImage(int index, MonoImage* image);
    int GetAssemblyIndexFromAssemblyName(const char* assemblyName) const;
    int GetAssemblyIndexFromImage(MonoImage* image) const;

    // The core library first, then the loaded images in index order.
    MonoClass* FindClassByName(const char* nameSpace, const char* className) const;
    // An assembly that is not in the list is looked for among those the runtime loaded itself,
    // by its name without the last ".dll".
    MonoClass* FindClassInAssembly(const char* assemblyName, const char* nameSpace, const char* className) const;
    // Namespace "RivizAdudiv" of image 0; a missing class is logged unless optional.
    MonoClass* FindEngineClass(const char* className, bool optional) const;

    // The assemblies of the list are loaded into the root domain, the engine's first; then the
    // class tables and the engine's fixed classes are rebuilt. True when one failed, and
    // without doing anything when the runtime is not running.
    bool ReloadAssembly();
    int BeginReloadAssembly(ReloadState& state);
    bool LoadAssemblies(const AssemblyLoadMask& mask);
    bool EndReloadAssembly(const ReloadState& state, const AssemblyLoadMask& mask);

    void RebuildClassIDTables() override;
    // Resolves the common classes, then hands the project folder to the stack traces.
    void SetupCommonClasses();

    // IScriptingTypeProvider (and ScriptingManager's class search): the assembly name is unused.
    MonoClass* FindClass(const char* assemblyName, const char* nameSpace, const char* className) override;
    MonoClass* Produce(MonoClass* klass) override { return klass; }
    void Release(MonoClass*) override {}

private:
    using ImageVector = std::vector<MonoImage*, stl_allocator<MonoImage*, kMemScriptManager>>;
    using VTableVector = std::vector<MonoVTable*, stl_allocator<MonoVTable*, kMemScriptManager>>;

    void ClearAssemblyImages();

    ImageVector m_AssemblyImages;
    // What the wrapper layout found missing in the engine image of slot 0; null when nothing is.
    const char* m_MissingWrapperMember = nullptr;
    ScriptingAssemblyNames m_AssemblyNames;
    VTableVector m_ClassIDVTables;
};

// The manager in slot 5, or null.
MonoManager* GetMonoManager();
bool MonoManagerExists();

// Told before the managed classes the engine knows go away (an assembly reload, the unload of
// a domain), so that tables kept per class can be dropped; filled by a higher area.
struct ScriptClassLifetimeHooks
{
    void (*scriptClassesWillChange)();
};
ScriptClassLifetimeHooks& GetScriptClassLifetimeHooks();
// Calls the hook when one is set.
void NotifyScriptClassesWillChange();

// A new managed object of the engine class's managed class, no constructor run; null when the
// class ID has none.
MonoObject* CreateScriptingObjectForClassID(int classID);

// Through the manager's caches; a miss logs "Unable to find type [%s]%s.%s" or "Unable to find
// method %s in [%s]%s.%s".
MonoClass* RequireScriptingClass(const char* assemblyName, const char* nameSpace, const char* className);
ScriptingMethod* RequireScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);
// Namespace "RivizAdudiv" of the engine assembly.
MonoClass* GetEngineScriptingClass(const char* className, bool optional);

// The platform-assembly decision: the folder of the path is one of the runtime's search paths.
// Prints which it is ("... (this message is harmless)").
bool IsPlatformAssemblyPath(const char* path);
