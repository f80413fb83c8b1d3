// The scene's navigation settings: the NavMesh asset it names. Loading them builds the asset's
// mesh and hands it to the navigation manager; their class start-up makes that manager.
#pragma once

#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"

class NavMeshSettings : public LevelGameManager
{
    DUROZ_DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager)
    DUROZ_DECLARE_SERIALIZE()
public:
    NavMeshSettings(MemoryLabel label, CreationMode mode);
    ~NavMeshSettings() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override {}

    static void InitializeClass();
    static void CleanupClass();

    void SetNavMesh(NavMesh* navMesh) { m_NavMesh = navMesh; }
    NavMesh* GetNavMesh() const { return m_NavMesh; }
    // The referenced asset's mesh; null without one.
    dtNavMesh* GetTileMesh() const;

    // On the stored or run-time off-mesh connection of a reference (0 without a mesh).
    bool BindOffMeshConnection(dtPolyRef ref, int instanceID);
    NavStatus SetOffMeshConnectionCost(dtPolyRef ref, float cost);
    NavStatus SetOffMeshConnectionActive(dtPolyRef ref, bool active);

private:
    PPtr<NavMesh> m_NavMesh;
};

// Slot 21 of the manager table; null when the level has none.
NavMeshSettings* GetNavMeshSettingsPtr();
