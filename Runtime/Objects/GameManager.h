// The bases of the settings and service managers: global ones live for the process, level
// ones belong to the loaded level. A manager's name is its class name.
//
// One table of 22 fixed slots, the manager context, holds the current manager of each kind;
// every subsystem reaches its manager through its slot.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreStringFwd.h"
#include "Runtime/Objects/BaseObject.h"

class LoadAwakeQueue;
template<class T>
class dynamic_array;

class GameManager : public Object
{
    DUROZ_DECLARE_OBJECT_CLASS(GameManager, Object)
public:
    GameManager(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}
    // Clears every slot of the manager table that still points here.
    ~GameManager() override;
};

class LevelGameManager : public GameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)
public:
    LevelGameManager(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}
    const char* GetName() const override { return ClassIDToString(GetClassIDVirtual()); }
};

class GlobalGameManager : public GameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)
public:
    GlobalGameManager(MemoryLabel label, CreationMode mode)
        : Super(label, mode) {}
    const char* GetName() const override { return ClassIDToString(GetClassIDVirtual()); }
};

struct ManagerContext
{
    enum Slot
    {
        kPlayerSettings = 0,
        kInputManager = 1,
        kTagManager = 2,
        kAudioManager = 3,
        kScriptMapper = 4,
        kMonoManager = 5,
        kGraphicsSettings = 6,
        kTimeManager = 7,
        kDelayedCallManager = 8,
        kPhysicsManager = 9,
        kBuildSettings = 10,
        kQualitySettings = 11,
        kResourceManager = 12,
        kNetworkManager = 13,
        kMasterServerInterface = 14,
        kNavMeshLayers = 15,
        kPhysics2DSettings = 16,
        kGlobalManagerCount = 17,
        kSceneSettings = 17,
        kRenderSettings = 18,
        kHaloManager = 19,
        kLightmapSettings = 20,
        kNavMeshSettings = 21,
        kManagerCount = 22
    };

    Object* m_Managers[kManagerCount];
    // -1 while the slot's class is not registered.
    int32_t m_ManagerClassIDs[kManagerCount];
};

// The class IDs of the slots, by the class names of the table.
void SetupManagerClassIDs(ManagerContext& context);
void SetupManagerClassIDsForContext();
ManagerContext& GetManagerContext();
// No range check: slots 0 to 21.
Object* GetManagerFromContext(int slot);
inline Object* GetManagerPtrFromContext(int slot) { return GetManagerFromContext(slot); }
inline Object* GetManagerFromContextByIndex(int slot) { return GetManagerFromContext(slot); }
void SetManagerPtrInContext(int slot, Object* manager);

struct GameManagerEntry
{
    int32_t classID;
    int32_t instanceID;
};
using GameManagerList = dynamic_array<GameManagerEntry>;

// The global managers stored in the file, sorted by class ID; empty when it cannot be opened.
void CollectGameManagersInFile(const core::string& path, GameManagerList& list);
// Loads the manager when it is not in memory; null when the list has none of the class.
Object* FindGameManagerOfClass(const GameManagerList& list, int classID);

// Start-up without graphics: the player, input, build, graphics and quality settings, which
// must all load. error is empty on success.
void PreloadGlobalManagers(core::string& error, const core::string& path);
// After the graphics device exists: slots 0 to 16, missing ones created from code.
void PlayerLoadGlobalManagers(core::string& error, const core::string& path);
// Fills every slot from the live managers; text lists the missing and doubled global ones.
void ValidateGlobalManagers(core::string& text);
// After a level load: awakes the queue's managers and fills all 22 slots again.
void CollectLevelGameManagers(LoadAwakeQueue& queue);
void CollectLevelGameManagerIDs(dynamic_array<int>& instanceIDs);
void DestroyLevelGameManagers();
