/*
 * Keeps one component's off-mesh connection in step with its settings, along one of two routes.
 * With a stored baked reference the component switches and prices a connection that is already in
 * the mesh; otherwise it adds a dynamic one between its end transforms and holds the handle.
 * UpdatePositions is the rebuild that SetNavMeshLayer, AddToManager and the per-frame UpdateLink
 * share: it removes the old dynamic connection, then creates a new one if the conditions allow. A
 * zero handle means there is no dynamic connection, and GetConnectionRef then falls back on the
 * baked one.
 */
#include "Runtime/Navigation/OffMeshLink.h"

#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/Runtime/Crowd.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(OffMeshLink)

namespace
{
    dtNavMesh* LinkTileMesh()
    {
        NavMeshSettings* settings = GetNavMeshSettingsPtr();
        return settings != nullptr ? settings->GetTileMesh() : nullptr;
    }

    float LinkPointDistanceSquared(const Vector3f& a, const float* b)
    {
        const float dx = a.x - b[0], dy = a.y - b[1], dz = a.z - b[2];
        return dx * dx + dy * dy + dz * dz;
    }
}

template<class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the fields below is the stored layout and differs from the order of
    // declaration; the StoredForm test pins it name by name.
    transfer.SetVersion(2);
    TRANSFER(m_NavMeshLayer);
    TRANSFER(m_Start);
    TRANSFER(m_End);
    transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", 1);
    TRANSFER(m_CostOverride);
    transfer.Align();
    TRANSFER(m_BiDirectional);
    TRANSFER(m_Activated);
    TRANSFER(m_AutoUpdatePositions);
}

DUROZ_IMPLEMENT_SERIALIZE(OffMeshLink)

OffMeshLink::OffMeshLink(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_NavMeshLayer(0)
    , m_AutoUpdatePositions(false)
    , m_PositionsDirty(false)
    , m_DtPolyRef(0)
    , m_ConnectionHandle(0)
    , m_BakedRecordIndex(-1)
    , m_ManagerIndex(-1)
    , m_CostOverride(-1.0f)
    , m_BiDirectional(true)
    , m_Activated(true)
{
}

OffMeshLink::~OffMeshLink()
{
    RemoveConnection(true);
}

Transform* OffMeshLink::GetStartTransform() const
{
    return m_Start;
}

Transform* OffMeshLink::GetEndTransform() const
{
    return m_End;
}

void OffMeshLink::SetStartTransform(Transform* transform)
{
    // A null transform counts as ID 0. Only the pointer changes here, so a live connection keeps
    // its old end until the next rebuild.
    if (m_Start.GetInstanceID() != (transform != nullptr ? transform->GetInstanceID() : 0))
        m_Start = transform;
}

void OffMeshLink::SetEndTransform(Transform* transform)
{
    if (m_End.GetInstanceID() != (transform != nullptr ? transform->GetInstanceID() : 0))
        m_End = transform;
}

// Finds the baked connection in the mesh as it is now. While the stored reference resolves, its
// record index is noted; once a rebuilt tile has made the reference stale, the tile slot still
// encoded in it and the noted index lead to the new one. m_DtPolyRef itself is not touched, so the
// stored form stays the same.
dtPolyRef OffMeshLink::CurrentBakedRef() const
{
    if (m_DtPolyRef == 0)
        return 0;
    const dtNavMesh* mesh = LinkTileMesh();
    if (mesh == nullptr)
        return m_DtPolyRef;
    const int k = mesh->offMeshRecordIndex(m_DtPolyRef);
    if (k >= 0)
    {
        m_BakedRecordIndex = k;
        return m_DtPolyRef;
    }
    // With no index noted there is nothing to look up by, so the stored reference is returned as
    // it is.
    if (m_BakedRecordIndex < 0)
        return m_DtPolyRef;
    return mesh->offMeshRecordRef(int(mesh->refSlot(m_DtPolyRef)), m_BakedRecordIndex);
}

dtPolyRef OffMeshLink::GetConnectionRef() const
{
    return m_ConnectionHandle != 0 ? m_ConnectionHandle : CurrentBakedRef();
}

bool OffMeshLink::GetOccupied() const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtAgentCrowd* crowd = manager != nullptr ? manager->GetCrowd() : nullptr;
    return crowd != nullptr && crowd->isLinkOccupied(GetConnectionRef());
}

void OffMeshLink::SetCostOverride(float cost)
{
    if (cost == m_CostOverride)
        return;
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshConnectionCost(GetConnectionRef(), cost);
    // Kept even when there are no settings to pass it to, because CreateConnection and
    // AwakeFromLoad apply it to a connection later.
    m_CostOverride = cost;
}

void OffMeshLink::SetNavMeshLayer(uint32_t layer)
{
    if (layer == m_NavMeshLayer)
        return;
    m_NavMeshLayer = layer;
    // The layer is handed over only when a connection is added, so a change needs a rebuild.
    UpdatePositions();
}

void OffMeshLink::SetActivated(bool activated)
{
    if (activated == m_Activated)
        return;
    m_Activated = activated;
    // A baked connection stays in the mesh and is switched on or off, while a dynamic one is added
    // or removed. The handle has to be tested too: after UpdatePositions a component with a baked
    // reference can be driving a dynamic connection.
    if (m_DtPolyRef != 0 && m_ConnectionHandle == 0)
    {
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->SetOffMeshConnectionActive(CurrentBakedRef(), activated);
        return;
    }
    if (activated && m_ConnectionHandle == 0)
        CreateConnection();
    else if (!activated && m_ConnectionHandle != 0)
        RemoveConnection(false);
}

void OffMeshLink::Register()
{
    if (m_ManagerIndex != -1)
        return;
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->RegisterLink(*this, m_ManagerIndex);
}

void OffMeshLink::CreateConnection()
{
    // Registration comes before the checks, so a component that cannot connect yet is still known
    // to the manager.
    Register();
    if (m_ConnectionHandle != 0)
        return;
    Transform* start = m_Start;
    Transform* end = m_End;
    if (!m_Activated || start == nullptr || end == nullptr || m_NavMeshLayer == 1)
        return;
    dtNavMesh* mesh = LinkTileMesh();
    if (mesh == nullptr)
        return;
    const Vector3f from = start->GetPosition();
    const Vector3f to = end->GetPosition();
    // The instance ID goes in as the user ID, which leads from the connection back to this
    // component.
    m_ConnectionHandle = mesh->addDynamicOffMeshLink(from.GetPtr(), to.GetPtr(), uint32_t(GetInstanceID()), m_BiDirectional, uint8_t(m_NavMeshLayer & 0xFF));
    if (m_ConnectionHandle != 0)
        mesh->setOffMeshCostOverride(m_ConnectionHandle, m_CostOverride);
}

// The component stays registered when it is only rebuilt or switched off; unregister is true when
// it is destroyed, leaves the manager or is bound to a baked connection.
void OffMeshLink::RemoveConnection(bool unregister)
{
    if (unregister && m_ManagerIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->UnregisterLink(m_ManagerIndex);
    if (m_ConnectionHandle != 0)
        if (dtNavMesh* mesh = LinkTileMesh())
            mesh->removeDynamicOffMeshLink(m_ConnectionHandle);
    // Cleared even if the mesh is gone, so that the old handle is not used against a later mesh.
    m_ConnectionHandle = 0;
}

void OffMeshLink::UpdatePositions()
{
    Duroz::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // The dynamic connection created below takes over from the baked one, which is switched off
    // first.
    if (m_DtPolyRef != 0)
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->SetOffMeshConnectionActive(CurrentBakedRef(), false);
    RemoveConnection(false);
    CreateConnection();
    m_PositionsDirty = false;
}

// Measures each end against the point held by the connection, not against the last frame, so small
// moves add up. A missing end reports no change, since nothing could be built; a missing
// connection reports a change, so that building it is tried again.
bool OffMeshLink::PositionsChanged() const
{
    Transform* start = m_Start;
    Transform* end = m_End;
    if (start == nullptr || end == nullptr)
        return false;
    const dtNavMesh* mesh = LinkTileMesh();
    const dtDynamicOffMeshLink* link = m_ConnectionHandle != 0 && mesh != nullptr ? mesh->dynamicLinkByRef(m_ConnectionHandle) : nullptr;
    if (link == nullptr)
        return true;
    const float r2 = link->radius * link->radius;
    return LinkPointDistanceSquared(start->GetPosition(), link->start) >= r2 || LinkPointDistanceSquared(end->GetPosition(), link->end) >= r2;
}

void OffMeshLink::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (m_DtPolyRef == 0 || m_AutoUpdatePositions)
    {
        // Only marked here: the connection itself is built in UpdateLink or AddToManager.
        m_PositionsDirty = true;
        Register();
        return;
    }
    // A component that is loaded again may still hold a dynamic connection and a place in the
    // manager; both go before the baked connection is bound.
    RemoveConnection(true);
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    if (settings != nullptr && settings->BindOffMeshConnection(CurrentBakedRef(), GetInstanceID()))
    {
        settings->SetOffMeshConnectionCost(CurrentBakedRef(), m_CostOverride);
        settings->SetOffMeshConnectionActive(CurrentBakedRef(), m_Activated);
    }
}

void OffMeshLink::AddToManager()
{
    if (m_DtPolyRef != 0)
    {
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->SetOffMeshConnectionActive(CurrentBakedRef(), m_Activated);
        return;
    }
    UpdatePositions();
}

void OffMeshLink::RemoveFromManager()
{
    if (m_DtPolyRef != 0)
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->SetOffMeshConnectionActive(CurrentBakedRef(), m_Activated);
    RemoveConnection(true);
}

void OffMeshLink::UpdateLink()
{
    // Outside play each call rebuilds without a dirty mark or a distance check, so an edited
    // setting such as the direction reaches the connection.
    if (!IsWorldPlaying())
    {
        UpdatePositions();
        return;
    }
    if (!m_PositionsDirty)
    {
        if (!m_AutoUpdatePositions || !PositionsChanged())
            return;
        m_PositionsDirty = true;
    }
    UpdatePositions();
}

void OffMeshLink::OnNavMeshChanged()
{
    // Dropped without a removal call, as the handle belongs to the mesh's former contents. The
    // dirty mark makes the next UpdateLink rebuild even when automatic updates are off.
    m_ConnectionHandle = 0;
    m_PositionsDirty = true;
}
