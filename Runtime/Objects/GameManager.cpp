#include "Runtime/Objects/GameManager.h"
#include <algorithm>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/ObjectDestructionHooks.h"
#include "Runtime/Serialization/LoadAwakeQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializedFile.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(GameManager)
DUROZ_IMPLEMENT_OBJECT_CLASS(LevelGameManager)
DUROZ_IMPLEMENT_OBJECT_CLASS(GlobalGameManager)

namespace
{
    const char* const kManagerClassNames[ManagerContext::kManagerCount] = {
        "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
        "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings",
        "QualitySettings", "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshLayers",
        "Physics2DSettings", "SceneSettings", "RenderSettings", "HaloManager", "LightmapSettings",
        "NavMeshSettings"
    };

    // Constant-initialised, so that managers made by static initialisers find it ready.
    constexpr ManagerContext MakeEmptyContext()
    {
        ManagerContext context = {};
        for (int i = 0; i < ManagerContext::kManagerCount; i++)
        {
            context.m_Managers[i] = nullptr;
            context.m_ManagerClassIDs[i] = -1;
        }
        return context;
    }

    ManagerContext gManagerContext = MakeEmptyContext();

    // The five settings managers start-up cannot do without, in the order they are read.
    const int kPreloadedSlots[] = {
        ManagerContext::kPlayerSettings, ManagerContext::kInputManager, ManagerContext::kBuildSettings,
        ManagerContext::kGraphicsSettings, ManagerContext::kQualitySettings
    };

    bool LessByClassID(const GameManagerEntry& a, const GameManagerEntry& b)
    {
        return a.classID < b.classID;
    }

    Object* CreateManagerFromCode(int classID)
    {
        Object* manager = CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
        if (manager == nullptr)
            return nullptr;
        manager->Reset();
        manager->AwakeFromLoad(kAwakeCreatedByEngine);
        manager->SetName(ClassIDToString(classID));
        return manager;
    }

    struct ManagerByClass
    {
        int classID;
        Object* manager;
    };

    bool LessByClassThenAddress(const ManagerByClass& a, const ManagerByClass& b)
    {
        if (a.classID != b.classID)
            return a.classID < b.classID;
        return a.manager < b.manager;
    }
}

GameManager::~GameManager()
{
    for (int i = 0; i < ManagerContext::kManagerCount; i++)
    {
        if (gManagerContext.m_Managers[i] == this)
            gManagerContext.m_Managers[i] = nullptr;
    }
}

void SetupManagerClassIDs(ManagerContext& context)
{
    for (int i = 0; i < ManagerContext::kManagerCount; i++)
        context.m_ManagerClassIDs[i] = -1;
    for (int i = 0; i < ManagerContext::kManagerCount; i++)
        context.m_ManagerClassIDs[i] = StringToClassID(kManagerClassNames[i]);
}

void SetupManagerClassIDsForContext()
{
    SetupManagerClassIDs(gManagerContext);
}

ManagerContext& GetManagerContext()
{
    return gManagerContext;
}

Object* GetManagerFromContext(int slot)
{
    return gManagerContext.m_Managers[slot];
}

void SetManagerPtrInContext(int slot, Object* manager)
{
    gManagerContext.m_Managers[slot] = manager;
}

void CollectGameManagersInFile(const core::string& path, GameManagerList& list)
{
    list.clear();
    PersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
        return;
    persistent->Lock();
    SerializedFile* file = persistent->GetSerializedFileForPath(path);
    if (file != nullptr)
    {
        SerializedFile::LocalIDs localIDs;
        file->GetAllFileIDs(localIDs);
        for (size_t i = 0; i < localIDs.size(); i++)
        {
            int classID = file->GetClassID(localIDs[i]);
            if (!IsDerivedFrom(classID, kClassID_GlobalGameManager))
                continue;
            GameManagerEntry entry = { classID, persistent->GetInstanceIDFromPathAndLocalID(path, localIDs[i]) };
            list.push_back(entry);
        }
    }
    persistent->Unlock();
    std::stable_sort(list.begin(), list.end(), LessByClassID);
}

Object* FindGameManagerOfClass(const GameManagerList& list, int classID)
{
    GameManagerEntry key = { classID, 0 };
    const GameManagerEntry* found = std::lower_bound(list.begin(), list.end(), key, LessByClassID);
    if (found == list.end() || found->classID != classID)
        return nullptr;
    return ResolveInstanceID(found->instanceID);
}

void PreloadGlobalManagers(core::string& error, const core::string& path)
{
    error.clear();
    GameManagerList list(kMemTempAlloc);
    CollectGameManagersInFile(path, list);
    for (int position = 0; position < (int)(sizeof(kPreloadedSlots) / sizeof(kPreloadedSlots[0])); position++)
    {
        int slot = kPreloadedSlots[position];
        int classID = gManagerContext.m_ManagerClassIDs[slot];
        Object* manager = classID != -1 ? FindGameManagerOfClass(list, classID) : nullptr;
        gManagerContext.m_Managers[slot] = manager;
        if (manager == nullptr || !manager->IsDerivedFrom(classID))
        {
            FormatString(error, "Could..... not preload global game manager #%i   i=%i", slot, position);
            return;
        }
    }
}

void PlayerLoadGlobalManagers(core::string& error, const core::string& path)
{
    error.clear();
    GameManagerList list(kMemTempAlloc);
    CollectGameManagersInFile(path, list);
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; slot++)
    {
        int classID = gManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
        {
            gManagerContext.m_Managers[slot] = nullptr;
            continue;
        }
        Object* manager = FindGameManagerOfClass(list, classID);
        if (manager == nullptr)
        {
            manager = CreateManagerFromCode(classID);
            PrintToConsole("Loading manager failed, creating from code %d\n", classID);
        }
        gManagerContext.m_Managers[slot] = manager;
    }

    core::string text;
    ValidateGlobalManagers(text);
    if (!text.empty())
    {
        FormatString(error, "PlayerLoadGlobalManagers: %s\n", text.c_str());
        return;
    }
    if (PersistentManager* persistent = GetPersistentManager())
        persistent->RaiseInstanceIDFloor();
}

void ValidateGlobalManagers(core::string& text)
{
    dynamic_array<Object*> managers(kMemTempAlloc);
    FindGameManagers(&managers);
    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
    {
        gManagerContext.m_Managers[slot] = nullptr;
        int classID = gManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (uint32_t i = 0; i < managers.size(); i++)
        {
            if (managers[i]->IsDerivedFrom(classID))
            {
                found = managers[i];
                count++;
            }
        }
        if (count == 1)
            gManagerContext.m_Managers[slot] = found;
        else if (slot < ManagerContext::kGlobalManagerCount)
        {
            text += count > 1 ? " Too many instances of " : " Missing ";
            text += ClassIDToString(classID);
        }
    }
}

void CollectLevelGameManagers(LoadAwakeQueue& queue)
{
    queue.AwakeFromLoadQueue(0, kAwakeFromLoadQueue);
    queue.ClearQueue(0);

    dynamic_array<Object*> managers(kMemTempAlloc);
    FindGameManagers(&managers);
    dynamic_array<ManagerByClass> byClass(kMemTempAlloc);
    byClass.reserve(managers.size());
    for (uint32_t i = 0; i < managers.size(); i++)
    {
        ManagerByClass entry = { managers[i]->GetClassID(), managers[i] };
        byClass.push_back(entry);
    }
    std::sort(byClass.begin(), byClass.end(), LessByClassThenAddress);

    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
    {
        gManagerContext.m_Managers[slot] = nullptr;
        int classID = gManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        ManagerByClass key = { classID, nullptr };
        const ManagerByClass* first = std::lower_bound(byClass.begin(), byClass.end(), key, LessByClassThenAddress);
        const ManagerByClass* last = first;
        while (last != byClass.end() && last->classID == classID)
            ++last;
        if (last - first >= 1)
        {
            if (last - first > 1)
                ErrorString(core::string("Multiple managers are loaded of type: ") + ClassIDToString(classID));
            gManagerContext.m_Managers[slot] = first->manager;
        }
        else
            gManagerContext.m_Managers[slot] = CreateManagerFromCode(classID);
    }
}

void CollectLevelGameManagerIDs(dynamic_array<int>& instanceIDs)
{
    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
    {
        Object* manager = gManagerContext.m_Managers[slot];
        if (manager != nullptr && manager->IsDerivedFrom(kClassID_LevelGameManager))
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelGameManagers()
{
    dynamic_array<int> instanceIDs(kMemDynamicArray);
    CollectLevelGameManagerIDs(instanceIDs);
    for (uint32_t i = 0; i < instanceIDs.size(); i++)
        DestroyObjectImmediateThroughHooks(FindObjectByInstanceIDLocked(instanceIDs[i]), false);
}
