/*
 * Links a level's NavMesh asset to the navigation manager. Class start-up makes the manager and
 * hooks its update into the loop, and loading builds the asset's mesh and hands it over, or clears
 * the manager's mesh if no asset is named. The off-mesh calls go straight to that same mesh and
 * report 0 or false without one.
 */
#include "Runtime/Navigation/NavMeshSettings.h"

#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NavMeshSettings)

template<class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_NavMesh);
}

DUROZ_IMPLEMENT_SERIALIZE(NavMeshSettings)

NavMeshSettings::NavMeshSettings(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
{
}

NavMeshSettings::~NavMeshSettings()
{
    // The crowd goes before the level's mesh can be unloaded.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->ReleaseCrowd();
}

void NavMeshSettings::InitializeClass()
{
    // The manager comes first so that it exists when the update callback is installed;
    // CleanupClass takes the two down in reverse order.
    CreateNavMeshManager();
    if (NavigationLoopHookInstaller installer = GetNavigationLoopHookInstaller())
        installer(&NavMeshUpdateCallback);
}

void NavMeshSettings::CleanupClass()
{
    if (NavigationLoopHookInstaller installer = GetNavigationLoopHookInstaller())
        installer(nullptr);
    DestroyNavMeshManager();
}

void NavMeshSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    NavMesh* navMesh = m_NavMesh;
    if (navMesh != nullptr)
    {
        // Create must run before the handover, which reads the mesh and height query it builds.
        navMesh->Create();
        if (manager != nullptr)
            manager->SetMesh(navMesh->GetTileMesh(), navMesh->GetHeightQuery());
        return;
    }
    if (manager != nullptr)
    {
        // The crowd runs on the old mesh, so it is let go before the mesh is cleared.
        manager->ReleaseCrowd();
        manager->SetMesh(nullptr, nullptr);
    }
}

dtNavMesh* NavMeshSettings::GetTileMesh() const
{
    NavMesh* navMesh = m_NavMesh;
    return navMesh != nullptr ? navMesh->GetTileMesh() : nullptr;
}

bool NavMeshSettings::BindOffMeshConnection(dtPolyRef ref, int instanceID)
{
    dtNavMesh* mesh = GetTileMesh();
    // The ID is stored as unsigned, so a negative one wraps: -1 becomes 0xFFFFFFFF.
    return mesh != nullptr && mesh->setOffMeshUserId(ref, uint32_t(instanceID)) == kNavSuccess;
}

NavStatus NavMeshSettings::SetOffMeshConnectionCost(dtPolyRef ref, float cost)
{
    dtNavMesh* mesh = GetTileMesh();
    return mesh != nullptr ? mesh->setOffMeshCostOverride(ref, cost) : 0;
}

NavStatus NavMeshSettings::SetOffMeshConnectionActive(dtPolyRef ref, bool active)
{
    dtNavMesh* mesh = GetTileMesh();
    return mesh != nullptr ? mesh->setOffMeshActive(ref, active) : 0;
}

NavMeshSettings* GetNavMeshSettingsPtr()
{
    return static_cast<NavMeshSettings*>(GetManagerFromContext(ManagerContext::kNavMeshSettings));
}
