// The terrain asset: the heightmap, the splat, detail and tree databases, and the game objects
// that use it, which hear "OnTerrainChanged" whenever its content changes.
#pragma once

#include <cstdint>
#include <set>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace Duroz
{
    class GameObject;
}

enum TerrainChangedFlags
{
    kTerrainHeightsChanged = 1,
    kTerrainTreesChanged = 2,
    kTerrainHeightsChangedDelayed = 4,
    kTerrainFlushAll = 8,
    kTerrainDetailsChangedNow = 16,
    kTerrainDataDestroyed = 256
};

class TerrainData : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(TerrainData, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    TerrainData(MemoryLabel label, CreationMode mode);
    ~TerrainData() override;

    // The terrain manager lives from the class start-up to its clean-up.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeOnLoadingThread() override;
    void CheckConsistency() override;

    void AddUser(Duroz::GameObject& user);
    void RemoveUser(Duroz::GameObject& user);
    bool HasUser(Duroz::GameObject& user) const;
    // Sends "OnTerrainChanged" with the flags to every user's components, users in ascending
    // instance ID; users that are gone are skipped.
    void NotifyUsers(int flags);
    int GetUserCount() const { return (int)m_Users.size(); }

    Heightmap& GetHeightmap() { return m_Heightmap; }
    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    Vector3f GetSize() const { return m_Heightmap.GetSize(); }
    const Vector3f& GetHeightmapScale() const { return m_Heightmap.GetScale(); }

private:
    using UserSet = std::set<int32_t, std::less<int32_t>, stl_allocator<int32_t, kMemTerrain>>;

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    UserSet m_Users;
};

// A new terrain asset as behaviour code makes one: a run-time instance ID, reset, the smallest
// grid (33 x 33) and awakened from code.
TerrainData* CreateTerrainDataFromCode();
