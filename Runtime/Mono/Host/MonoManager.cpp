// MonoManager, in this order: serialization; the assembly table and class look-up by name;
// assembly reload (begin, load, end); the class-ID tables and the common classes.
#include "Runtime/Mono/Host/MonoManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/EngineDataFolder.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Mono/Host/ManagedLivenessWalk.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Host/ScriptingAssetBundleHooks.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingMethod.h"
#include "Runtime/Mono/Host/ScriptingRuntime.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingThreadAttachment.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/PreloadManager.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(MonoManager)

// The known scripts, then the assembly names; references hold no strings to remap.
template<class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    ScriptSet& m_Scripts = GetScripts();
    TRANSFER(m_Scripts);
    if (!transfer.IsRemapPPtrTransfer())
        TRANSFER(m_AssemblyNames);
}

DUROZ_IMPLEMENT_SERIALIZE(MonoManager)

namespace
{
    // Quick access by class ID for wrapper creation; null while no manager has tables.
    MonoVTable** gClassIDVTables = nullptr;
    size_t gClassIDVTableCount = 0;

    // The error log mode of a failed assembly load.
    const int kAssemblyLoadFailedMode = 0x44;

    int64_t CurrentNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    mono_bool IsPlatformAssemblyCallback(const char* path)
    {
        return IsPlatformAssemblyPath(path) ? 1 : 0;
    }

    // Each entry of the common record, resolved by its kind.
    MonoClass* ResolveClass(MonoManager& manager, int kind, const char* assemblyName, const char* nameSpace, const char* className)
    {
        switch (kind)
        {
            case kCommonRequiredClass:
                return RequireScriptingClass(assemblyName, nameSpace, className);
            case kCommonOptionalClass:
                return manager.GetScriptingClassCache().GetType(assemblyName, nameSpace, className);
            case kCommonEngineAttribute:
                return GetEngineScriptingClass(className, false);
            case kCommonAnyAssembly:
                return manager.FindClassByName(nameSpace, className);
            case kCommonSingleArray:
            {
                MonoClass* single = manager.GetCommonClasses().floatSingle;
                return single != nullptr ? mono_array_class_get(single, 1) : nullptr;
            }
            default:
                // The runtime's built-in class is read by no engine code and stays unset.
                return nullptr;
        }
    }

    ScriptingMethod* ResolveMethod(MonoManager& manager, int kind, const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
    {
        if (kind == kCommonRequiredMethod)
            return RequireScriptingMethod(assemblyName, nameSpace, className, methodName);
        return manager.GetScriptingMethodCache().GetMethod(assemblyName, nameSpace, className, methodName, kScriptingMethodAny);
    }

    void ResolveEntry(MonoManager& manager, MonoClass*& entry, int kind, const char* assemblyName, const char* nameSpace, const char* className, const char*)
    {
        entry = ResolveClass(manager, kind, assemblyName, nameSpace, className);
    }

    void ResolveEntry(MonoManager& manager, ScriptingMethod*& entry, int kind, const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
    {
        entry = ResolveMethod(manager, kind, assemblyName, nameSpace, className, methodName);
    }

    void ResolveEntry(MonoManager&, void*& entry, int, const char*, const char*, const char*, const char*)
    {
        entry = nullptr;
    }

    void CallSetProjectFolder(ScriptingMethod* method)
    {
        if (method == nullptr)
            return;
        if (!IsScriptingThreadAttached())
        {
            LogScriptingThreadNotAttached();
            return;
        }
        // The data folder, where the player keeps it; the current directory elsewhere.
        core::string folder = !GetEngineDataFolder().empty() ? GetEngineDataFolder() : GetCurrentDirectoryString();
        if (!folder.empty())
            folder += '/';
        ScriptingInvocation invocation(method);
        invocation.logException = false;
        invocation.arguments.AddString(folder.c_str());
        MonoException* exception = nullptr;
        invocation.Invoke(&exception);
        if (exception != nullptr)
            LogManagedException((MonoObject*)exception, 0, "");
    }

    // The instance IDs of the behaviours, in the order their scripts run, ties by ID.
    void CollectBehavioursInExecutionOrder(dynamic_array<int>& instanceIDs)
    {
        FindObjectIDsOfType(kClassID_MonoBehaviour, &instanceIDs, false);
        std::sort(instanceIDs.begin(), instanceIDs.end(), CompareInstanceIDsByScriptExecutionOrder);
    }

}

const CommonScriptingEntry kCommonScriptingEntries[kCommonScriptingClassCount] = {
#define DUROZ_COMMON_ENTRY(member, kind, assembly, nameSpace, className, methodName) { kind, assembly, nameSpace, className, methodName },
    DUROZ_COMMON_SCRIPTING_CLASSES(DUROZ_COMMON_ENTRY)
#undef DUROZ_COMMON_ENTRY
};

const void* GetCommonScriptingEntry(const CommonScriptingClasses& classes, int index)
{
    static const size_t kOffsets[kCommonScriptingClassCount] = {
#define DUROZ_COMMON_OFFSET(member, kind, assembly, nameSpace, className, methodName) offsetof(CommonScriptingClasses, member),
        DUROZ_COMMON_SCRIPTING_CLASSES(DUROZ_COMMON_OFFSET)
#undef DUROZ_COMMON_OFFSET
    };
    if (index < 0 || index >= kCommonScriptingClassCount)
        return nullptr;
    const void* entry;
    memcpy(&entry, reinterpret_cast<const char*>(&classes) + kOffsets[index], sizeof(entry));
    return entry;
}

MonoManager::MonoManager(MemoryLabel label, CreationMode mode)
    : ScriptingManager(label, mode, this, DUROZ_NEW(ScriptingMethodFactory_Mono, kMemScriptManager)())
{
    GetCommonClasses().Clear();
    ClearClassIDTables();
    gClassIDVTables = nullptr;
    gClassIDVTableCount = 0;
    // Left installed when a manager goes: they ask for the current manager on every call.
    InstallAssetBundleScriptingHooks();
}

MonoManager::~MonoManager()
{
    gClassIDVTables = nullptr;
    gClassIDVTableCount = 0;
    SetLogPreprocessCallback(nullptr);
    // The wrapper layout came from image 0, which goes with this manager.
    if (GetAssemblyImage(0) != nullptr)
        SetupScriptingWrapperLayout(nullptr);
}

void MonoManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    ReloadAssembly();
}

core::string MonoManager::GetAssemblyPath(int index) const
{
    if (index < 0 || (size_t)index >= m_AssemblyNames.size())
        return core::string();
    return AppendPathName("Managed", m_AssemblyNames[index]);
}

MonoImage* MonoManager::GetAssemblyImage(int index) const
{
    if (index < 0 || (size_t)index >= m_AssemblyImages.size())
        return nullptr;
    return m_AssemblyImages[index];
}

void MonoManager::SetAssemblyImage(int index, MonoImage* image)
{
    if (index < 0)
        return;
    if ((size_t)index >= m_AssemblyImages.size())
        m_AssemblyImages.resize(index + 1, nullptr);
    m_AssemblyImages[index] = image;
    if (index == 0)
    {
        const char* missing = nullptr;
        bool whole = SetupScriptingWrapperLayout(image != nullptr ? FindEngineClass("Object", true) : nullptr, &missing);
        m_MissingWrapperMember = whole || image == nullptr ? nullptr : missing;
    }
}

int MonoManager::GetAssemblyIndexFromAssemblyName(const char* assemblyName) const
{
    for (size_t i = 0; i < m_AssemblyNames.size(); i++)
    {
        if (m_AssemblyNames[i] == assemblyName)
            return (int)i;
    }
    return -1;
}

int MonoManager::GetAssemblyIndexFromImage(MonoImage* image) const
{
    for (size_t i = 0; i < m_AssemblyImages.size(); i++)
    {
        if (m_AssemblyImages[i] == image)
            return (int)i;
    }
    return -1;
}

MonoClass* MonoManager::FindClassByName(const char* nameSpace, const char* className) const
{
    MonoClass* klass = mono_class_from_name(mono_get_corlib(), nameSpace, className);
    if (klass != nullptr)
        return klass;
    for (MonoImage* image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        klass = mono_class_from_name(image, nameSpace, className);
        if (klass != nullptr)
            return klass;
    }
    return nullptr;
}

MonoClass* MonoManager::FindClassInAssembly(const char* assemblyName, const char* nameSpace, const char* className) const
{
    int index = GetAssemblyIndexFromAssemblyName(assemblyName);
    if (index == -1)
    {
        core::string name(assemblyName);
        size_t extension = name.rfind(".dll");
        if (extension != core::string::npos)
            name.erase(extension);
        MonoAssemblyName* parsed = mono_assembly_name_new(name.c_str());
        if (parsed == nullptr)
            return nullptr;
        MonoAssembly* assembly = mono_assembly_loaded(parsed);
        mono_assembly_name_free(parsed);
        if (assembly == nullptr)
            return nullptr;
        return mono_class_from_name(mono_assembly_get_image(assembly), nameSpace, className);
    }
    MonoImage* image = GetAssemblyImage(index);
    if (image == nullptr)
        return nullptr;
    return mono_class_from_name(image, nameSpace, className);
}

MonoClass* MonoManager::FindEngineClass(const char* className, bool optional) const
{
    MonoImage* image = GetAssemblyImage(0);
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, kEngineNameSpace, className) : nullptr;
    if (klass == nullptr && !optional)
        ErrorString(Format("Mono Class %s couldn't be found! This might lead to random crashes later on!", className));
    return klass;
}

MonoClass* MonoManager::FindClass(const char*, const char* nameSpace, const char* className)
{
    return FindClassByName(nameSpace, className);
}

bool MonoManager::ReloadAssembly()
{
    // Without a runtime (tools and tests that load managers as plain objects) there is nothing
    // to load into, and the manager stays empty.
    if (!IsScriptingRuntimeInitialized())
        return true;
    ReloadState state;
    if (BeginReloadAssembly(state) == kEngineAssemblyFailed)
        return true;

    AssemblyLoadMask mask(m_AssemblyNames.size(), false);
    for (size_t i = 0; i < mask.size(); i++)
    {
        if (i == 0)
            mask[i] = true;
        else if (i >= 2)
            mask[i] = IsFileCreated(MakeDataFolderPath(GetAssemblyPath((int)i)));
    }
    return EndReloadAssembly(state, mask);
}

int MonoManager::BeginReloadAssembly(ReloadState& state)
{
    PrintToConsole("Begin MonoManager ReloadAssembly\n");
    // Nothing may be loading while the classes of loaded objects change.
    WaitForPreloadQueue();
    GetPreloadManager().Stop();
    state.startTime = CurrentNanoseconds();

    bool anyLoaded = false;
    for (MonoImage* image : m_AssemblyImages)
        anyLoaded = anyLoaded || image != nullptr;
    if (anyLoaded)
        ErrorString("Reload Assembly may not be called multiple times in the player");

    NotifyScriptClassesWillChange();
    dynamic_array<int> behaviours(kMemTempAlloc);
    CollectBehavioursInExecutionOrder(behaviours);
    for (int instanceID : behaviours)
    {
        Object* behaviour = ResolveInstanceID(instanceID);
        if (behaviour != nullptr && behaviour->IsDerivedFrom(kClassID_MonoBehaviour))
            static_cast<MonoBehaviour*>(behaviour)->UnbindScript();
    }

    // Wrappers belong to the domain's classes, which are about to be looked up again.
    dynamic_array<Object*> objects(kMemTempAlloc);
    FindObjectsOfType(kClassID_Object, &objects, false);
    for (Object* object : objects)
    {
        if (object->GetCachedScriptingObject() != nullptr)
            object->SetCachedScriptingObject(nullptr);
    }

    GetCommonClasses().Clear();
    GetScriptingMethodCache().Clear();
    GetScriptingClassCache().Clear();
    // Entries still in the map point at the method records just released.
    ForgetScriptCaches();

    ClearAssemblyImages();

    // The search folders are platform code and every other folder ordinary code. mono 6.8 has no
    // setters left for the security mode or the verifier mode: both checks are off unless core
    // CLR security is enabled, which the engine never does, and nothing verifies loaded code.
    mono_security_set_core_clr_platform_callback(&IsPlatformAssemblyCallback);

    AssemblyLoadMask engineOnly(2, false);
    engineOnly[0] = true;
    if (!LoadAssemblies(engineOnly))
        return kReloadStarted;

    SetAssemblyImage(0, nullptr);
    SetAssemblyImage(1, nullptr);
    ClearClassIDTables();
    m_ClassIDVTables.clear();
    gClassIDVTables = nullptr;
    gClassIDVTableCount = 0;
    return kEngineAssemblyFailed;
}

void MonoManager::ClearAssemblyImages()
{
    for (size_t i = 2; i < m_AssemblyImages.size(); i++)
        m_AssemblyImages[i] = nullptr;
    if (!m_AssemblyImages.empty())
        SetAssemblyImage(0, nullptr);
    if (m_AssemblyImages.size() > 1)
        m_AssemblyImages[1] = nullptr;
}

bool MonoManager::LoadAssemblies(const AssemblyLoadMask& mask)
{
    if (m_AssemblyNames.empty())
        return false;

    bool failed = false;
    bool loadedEngineAssembly = false;
    bool refusedEngineAssembly = false;
    for (size_t i = 0; i < mask.size() && i < m_AssemblyNames.size(); i++)
    {
        if (!mask[i])
        {
            if (i < m_AssemblyImages.size())
                SetAssemblyImage((int)i, nullptr);
            continue;
        }
        if (i >= m_AssemblyImages.size())
            m_AssemblyImages.resize(i + 1, nullptr);
        if (i < 2 && m_AssemblyImages[i] != nullptr)
            continue;

        core::string relativePath = GetAssemblyPath((int)i);
        core::string absolutePath = MakeDataFolderPath(relativePath);
        MonoAssembly* assembly = nullptr;
        core::string bytes;
        if (ReadFileToString(bytes, absolutePath))
        {
            MonoImageOpenStatus status = MONO_IMAGE_OK;
            // The runtime keeps its own copy of the bytes.
            MonoImage* image = mono_image_open_from_data_with_name(bytes.empty() ? nullptr : &bytes[0], (uint32_t)bytes.size(), true, &status, false, absolutePath.c_str());
            if (image == nullptr)
            {
                PrintToConsole("Failed loading assembly %s\n", relativePath.c_str());
            }
            else
            {
                PrintToConsole("Loading %s into Duroz Child Domain\n", absolutePath.c_str());
                assembly = mono_assembly_load_from_full(image, absolutePath.c_str(), &status, false);
                if (assembly == nullptr)
                    PrintToConsole("Failed loading assembly '%s'\n", relativePath.c_str());
                // The assembly holds its own reference to the image.
                mono_image_close(image);
            }
        }
        if (i < 2)
            loadedEngineAssembly = true;

        if (assembly != nullptr)
        {
            SetAssemblyImage((int)i, mono_assembly_get_image(assembly));
            // Every wrapper reads these two fields: without them no engine object can be bound,
            // so the engine assembly is refused, with this one line.
            if (i == 0 && m_MissingWrapperMember != nullptr)
            {
                ErrorString(Format("The engine assembly \"%s\" cannot be used: it needs %s", relativePath.c_str(), m_MissingWrapperMember));
                SetAssemblyImage(0, nullptr);
                refusedEngineAssembly = true;
                failed = true;
            }
        }
        else
        {
            SetAssemblyImage((int)i, nullptr);
            core::string message = "Loading script assembly \"" + relativePath + "\" failed!";
            LogMessage(message.c_str(), 0, "", __LINE__, kAssemblyLoadFailedMode, 0, GetInstanceID());
            failed = true;
        }
    }

    if (loadedEngineAssembly && !refusedEngineAssembly)
    {
        CallStaticMethodByClassName("UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
        // The class library's console output goes to the engine's console from now on.
        if (GetAssemblyImage(0) != nullptr)
            CallStaticMethodByClassName("ClassLibraryInitializer", "Init", nullptr);
    }
    return failed;
}

bool MonoManager::EndReloadAssembly(const ReloadState& state, const AssemblyLoadMask& mask)
{
    bool failed = LoadAssemblies(mask);
    RebuildClassIDTables();
    SetupCommonClasses();

    if (Object::FindAllDerivedObjects(kClassID_MonoBehaviour, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0");
    if (Object::FindAllDerivedObjects(kClassID_MonoScript, nullptr, false) != 0)
        ErrorString("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0");

    float seconds = (float)((double)(CurrentNanoseconds() - state.startTime) * 1e-9);
    PrintToConsole("- Completed reload, in %6.3f seconds\n", seconds);
    return failed;
}

void MonoManager::RebuildClassIDTables()
{
    ScriptingManager::RebuildClassIDTables();
    const ScriptingClassVector& classes = GetClassIDTable();
    m_ClassIDVTables.assign(classes.size(), nullptr);
    gClassIDVTables = m_ClassIDVTables.data();
    gClassIDVTableCount = m_ClassIDVTables.size();
    for (size_t classID = 0; classID < classes.size(); classID++)
    {
        if (classes[classID] != nullptr)
            m_ClassIDVTables[classID] = mono_class_vtable(mono_domain_get(), classes[classID]);
    }
}

void MonoManager::SetupCommonClasses()
{
    ForgetScriptingEntryPoints();
    CommonScriptingClasses& common = GetCommonClasses();
#define DUROZ_RESOLVE_COMMON(member, kind, assembly, nameSpace, className, methodName) \
    ResolveEntry(*this, common.member, kind, assembly, nameSpace, className, methodName);
    DUROZ_COMMON_SCRIPTING_CLASSES(DUROZ_RESOLVE_COMMON)
#undef DUROZ_RESOLVE_COMMON

    CallSetProjectFolder(common.setProjectFolder);
    InstallUnusedAssetScriptingHooks();
}

ScriptClassLifetimeHooks& GetScriptClassLifetimeHooks()
{
    static ScriptClassLifetimeHooks hooks = {};
    return hooks;
}

void NotifyScriptClassesWillChange()
{
    if (GetScriptClassLifetimeHooks().scriptClassesWillChange != nullptr)
        GetScriptClassLifetimeHooks().scriptClassesWillChange();
}

MonoManager* GetMonoManager()
{
    return static_cast<MonoManager*>(GetManagerFromContext(ManagerContext::kMonoManager));
}

bool MonoManagerExists()
{
    return GetManagerFromContext(ManagerContext::kMonoManager) != nullptr;
}

MonoObject* CreateScriptingObjectForClassID(int classID)
{
    if (gClassIDVTables == nullptr || classID < 0 || (size_t)classID >= gClassIDVTableCount)
        return nullptr;
    MonoVTable* vtable = gClassIDVTables[classID];
    if (vtable == nullptr)
        return nullptr;
    // Not mono_object_new_specific: it allocates without entering the managed state, and
    // native code and internal calls run outside it; a collection the allocation starts there
    // ends the process.
    return mono_object_new(mono_vtable_domain(vtable), mono_vtable_class(vtable));
}

MonoClass* RequireScriptingClass(const char* assemblyName, const char* nameSpace, const char* className)
{
    MonoManager* manager = GetMonoManager();
    MonoClass* klass = manager != nullptr ? manager->GetScriptingClassCache().GetType(assemblyName, nameSpace, className) : nullptr;
    if (klass == nullptr)
        ErrorString(Format("Unable to find type [%s]%s.%s", assemblyName, nameSpace, className));
    return klass;
}

ScriptingMethod* RequireScriptingMethod(const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    MonoManager* manager = GetMonoManager();
    ScriptingMethod* method = manager != nullptr ? manager->GetScriptingMethodCache().GetMethod(assemblyName, nameSpace, className, methodName, kScriptingMethodAny) : nullptr;
    if (method == nullptr)
        ErrorString(Format("Unable to find method %s in [%s]%s.%s", methodName, assemblyName, nameSpace, className));
    return method;
}

MonoClass* GetEngineScriptingClass(const char* className, bool optional)
{
    MonoManager* manager = GetMonoManager();
    if (manager == nullptr)
        return nullptr;
    return manager->FindEngineClass(className, optional);
}

bool IsPlatformAssemblyPath(const char* path)
{
    core::string folder(path != nullptr ? path : "");
    ReplaceBackslashes(folder);
    folder = DeleteLastPathNameComponent(folder);

    bool platform = false;
    if (const ScriptingPathList* folders = GetScriptingPlatformFolders())
        platform = std::find(folders->begin(), folders->end(), folder) != folders->end();
    if (platform)
        PrintToConsole("Platform assembly: %s (this message is harmless)\n", path);
    else
        PrintToConsole("Non platform assembly: %s (this message is harmless)\n", path);
    return platform;
}
