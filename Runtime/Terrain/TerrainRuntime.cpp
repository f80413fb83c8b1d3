/*
 * Keeps, for one scene terrain, a set of patch, tree and detail renderers per camera, and drives
 * them through each camera's culling. PrepareForCamera drops outdated records, applies gathered
 * changes, finds or creates the current camera's record and chooses patch levels; RenderForCamera
 * then draws from that record and does nothing if there is none. Edits to the asset arrive through
 * OnTerrainChanged, which mostly stores flags for the next PrepareForCamera. All paths share
 * m_CameraRecords, whose entries own their renderers, and Flush is the common way to start over:
 * the next camera builds new renderers from the current asset, position and lightmap index.
 */
#include "Runtime/Terrain/TerrainRuntime.h"

#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
    // With no time manager the frame stays 0, so records made and checked in that state do not
    // age.
    int RenderedFrameCount()
    {
        TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? time->GetRenderedFrameCount() : 0;
    }

    // The cast is unchecked: whatever is registered as the terrain manager interface must be a
    // TerrainManager. Null passes through, and the callers test for it.
    TerrainManager* GetTerrainManagerImplementation()
    {
        return static_cast<TerrainManager*>(GetITerrainManager());
    }
}

// The manager knows a runtime from construction to destruction; being active is a second
// registration, made in OnEnable and withdrawn in OnDisable.
TerrainRuntime::TerrainRuntime(Duroz::GameObject* gameObject)
    : m_GameObject(gameObject)
    , m_CameraRecords(kMemDynamicArray)
{
    if (TerrainManager* manager = GetTerrainManagerImplementation())
        manager->AddRuntime(this);
}

TerrainRuntime::~TerrainRuntime()
{
    // Renderers normally went with the disable; whatever is left goes now.
    Flush();
    if (TerrainManager* manager = GetTerrainManagerImplementation())
        manager->RemoveRuntime(this);
}

void TerrainRuntime::OnEnable()
{
    RegisterUser();
    if (TerrainManager* manager = GetTerrainManagerImplementation())
        manager->RegisterActiveTerrain(this);
}

// Undoes OnEnable in reverse, leaving the active terrains first, and then frees the renderers.
// Enabling again needs no rebuild here, since records are made on demand.
void TerrainRuntime::OnDisable()
{
    if (TerrainManager* manager = GetTerrainManagerImplementation())
        manager->UnregisterTerrain(this);
    UnregisterUser();
    Flush();
}

// Registers with the asset m_TerrainData resolves to at this moment, and UnregisterUser does the
// same. When the asset is exchanged, unregister before the change and register after it, or the
// old asset keeps the user.
void TerrainRuntime::RegisterUser()
{
    TerrainData* terrain = GetTerrainData();
    if (terrain != nullptr && m_GameObject != nullptr)
        terrain->AddUser(*m_GameObject);
}

void TerrainRuntime::UnregisterUser()
{
    TerrainData* terrain = GetTerrainData();
    if (terrain != nullptr && m_GameObject != nullptr)
        terrain->RemoveUser(*m_GameObject);
}

int TerrainRuntime::GetLayer() const
{
    return m_GameObject != nullptr ? (int)m_GameObject->GetLayer() : 0;
}

// A terrain without a game object or transform counts as standing at the world origin.
Vector3f TerrainRuntime::GetPosition() const
{
    Transform* transform = m_GameObject != nullptr ? m_GameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Turns the world position into a fraction of the terrain's size: with the terrain at x 100 and
// 200 wide, world x 150 samples at 0.25. Without an asset the result is 0.
float TerrainRuntime::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* terrain = GetTerrainData();
    if (terrain == nullptr)
        return 0.0f;
    const Vector3f t = GetPosition();
    const Vector3f s = terrain->GetSize();
    return terrain->GetHeightmap().GetInterpolatedHeight((worldPosition.x - t.x) / s.x, (worldPosition.z - t.z) / s.z);
}

void TerrainRuntime::SetNeighbors(TerrainRuntime* left, TerrainRuntime* top, TerrainRuntime* right, TerrainRuntime* bottom)
{
    m_Left = left, m_Top = top, m_Right = right, m_Bottom = bottom;
}

void TerrainRuntime::ForgetNeighbor(const TerrainRuntime* gone)
{
    // All four links are checked without stopping at the first match, because nothing prevents one
    // terrain from filling several slots.
    for (TerrainRuntime** neighbor : { &m_Left, &m_Top, &m_Right, &m_Bottom })
        if (*neighbor == gone)
            *neighbor = nullptr;
}

void TerrainRuntime::DeleteRecord(TerrainCameraRenderers& record)
{
    DUROZ_DELETE(record.treeRenderer, kMemTerrain);
    DUROZ_DELETE(record.patchRenderer, kMemTerrain);
    DUROZ_DELETE(record.detailRenderer, kMemTerrain);
    record.treeRenderer = nullptr;
    record.patchRenderer = nullptr;
    record.detailRenderer = nullptr;
}

// Renderer and record pointers handed out earlier are invalid after this. Pending change flags are
// kept.
void TerrainRuntime::Flush()
{
    for (TerrainCameraRenderers& record : m_CameraRecords)
        DeleteRecord(record);
    m_CameraRecords.clear();
}

// Finds or creates the record of the registry's current camera and marks it used in this frame.
// Null means no camera, a culling mask without the terrain's layer (layer 8 needs bit 256) or no
// asset. The result points into m_CameraRecords, so a later insertion, collection or flush can
// invalidate it.
TerrainCameraRenderers* TerrainRuntime::GetCameraRenderers()
{
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (camera == nullptr || (camera->GetCullingMask() & (1u << GetLayer())) == 0)
        return nullptr;
    const int frame = RenderedFrameCount();
    for (TerrainCameraRenderers& record : m_CameraRecords)
    {
        if (record.camera != camera)
            continue;
        if (record.patchRenderer->GetTerrainData() != nullptr)
        {
            record.lastUsedFrame = frame;
            return &record;
        }
        // The asset behind this renderer is gone. The records share one asset, so all are dropped,
        // and the loop must end because the array it walks has just been emptied.
        Flush();
        break;
    }
    TerrainData* terrain = GetTerrainData();
    if (terrain == nullptr)
        return nullptr;
    const Vector3f position = GetPosition();
    TerrainCameraRenderers record;
    record.camera = camera;
    record.patchRenderer = DUROZ_NEW(TerrainPatchRenderer, kMemTerrain)(m_TerrainData, position, m_LightmapIndex);
    record.treeRenderer = DUROZ_NEW(TreeRenderer, kMemTerrain)(terrain->GetTreeDatabase(), position, m_LightmapIndex);
    record.detailRenderer = DUROZ_NEW(DetailRenderer, kMemTerrain)(m_TerrainData, position, m_LightmapIndex);
    record.lastUsedFrame = frame;
    m_CameraRecords.push_back(record);
    return &m_CameraRecords.back();
}

void TerrainRuntime::AddTreeInstance(const TreeInstance& instance)
{
    TerrainData* terrain = GetTerrainData();
    if (terrain == nullptr)
        return;
    TreeDatabase& trees = terrain->GetTreeDatabase();
    // Read before the insertion, since afterwards the database is no longer empty. Renderers built
    // over an empty database are replaced; the others are just told of the new tree.
    const bool wasEmpty = trees.GetInstances().empty();
    if (!trees.AddTree(instance))
        return;
    for (TerrainCameraRenderers& record : m_CameraRecords)
    {
        if (wasEmpty)
        {
            DUROZ_DELETE(record.treeRenderer, kMemTerrain);
            record.treeRenderer = DUROZ_NEW(TreeRenderer, kMemTerrain)(trees, GetPosition(), m_LightmapIndex);
        }
        else
            record.treeRenderer->OnTreeAdded();
    }
}

int TerrainRuntime::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* terrain = GetTerrainData();
    if (terrain == nullptr)
        return 0;
    const int removed = terrain->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex);
    if (removed != 0)
    {
        for (TerrainCameraRenderers& record : m_CameraRecords)
            record.treeRenderer->ReloadTrees();
    }
    return removed;
}

TerrainCameraRenderers* TerrainRuntime::FindCameraRecord(const Camera* camera)
{
    for (TerrainCameraRenderers& record : m_CameraRecords)
        if (record.camera == camera)
            return &record;
    return nullptr;
}

// Lookup only: it neither creates a record nor refreshes lastUsedFrame, so calling it does not
// keep a record from being collected.
TerrainPatchRenderer* TerrainRuntime::GetCurrentPatchRenderer()
{
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (camera == nullptr || (camera->GetCullingMask() & (1u << GetLayer())) == 0)
        return nullptr;
    TerrainCameraRenderers* record = FindCameraRecord(camera);
    return record != nullptr ? record->patchRenderer : nullptr;
}

void TerrainRuntime::CollectUnusedRenderers()
{
    const int frame = RenderedFrameCount();
    size_t kept = 0;
    for (size_t i = 0; i < m_CameraRecords.size(); ++i)
    {
        TerrainCameraRenderers& record = m_CameraRecords[i];
        // A record last used in frame 50 survives through frame 150 and is deleted in frame 151.
        if (record.camera == nullptr || frame - record.lastUsedFrame > kUnusedRecordFrames)
        {
            DeleteRecord(record);
            continue;
        }
        // Kept records slide down over deleted ones: of A, B, C with B stale, C moves to slot 1
        // and two remain. Slots past the new end may hold copies of moved pointers, so they are
        // cut off without deleting their renderers.
        m_CameraRecords[kept++] = record;
    }
    m_CameraRecords.resize_uninitialized(kept);
}

// Brings existing renderers up to date with the gathered flags. The flags are cleared even when
// there are no records, as a record made later is built from the current asset.
void TerrainRuntime::ApplyPendingChanges()
{
    const int flags = m_PendingChangeFlags;
    for (TerrainCameraRenderers& record : m_CameraRecords)
    {
        if ((flags & kTerrainHeightsChangedDelayed) != 0)
            record.patchRenderer->RefreshNodeErrors();
        if ((flags & (kTerrainHeightsChanged | kTerrainTreesChanged)) != 0)
            record.treeRenderer->ReloadTrees();
        if ((flags & kTerrainHeightsChanged) != 0)
        {
            record.detailRenderer->ReloadAllDetails();
            record.patchRenderer->RebuildAllNodes();
        }
    }
    m_PendingChangeFlags = 0;
}

void TerrainRuntime::OnTerrainChanged(int flags)
{
    // Dirty details are reloaded at once; the other changes wait for ApplyPendingChanges. A full
    // flush stores no flags, because the renderers they would update are gone.
    if ((flags & kTerrainDetailsChangedNow) != 0)
    {
        for (TerrainCameraRenderers& record : m_CameraRecords)
            record.detailRenderer->ReloadDirtyDetails();
    }
    if ((flags & kTerrainFlushAll) != 0)
        Flush();
    else
        m_PendingChangeFlags |= flags;
}

void TerrainRuntime::SetLightmapIndex(int index)
{
    m_LightmapIndex = index;
    for (TerrainCameraRenderers& record : m_CameraRecords)
    {
        record.patchRenderer->SetLightmapIndex(index);
        record.treeRenderer->SetLightmapIndex(index);
        record.detailRenderer->SetLightmapIndex(index);
    }
}

void TerrainRuntime::SetDetailObjectDensity(float density)
{
    // Clamped before the comparison, so asking for 1.5 when the density is already 1 reloads
    // nothing.
    density = std::min(std::max(density, 0.0f), 1.0f);
    if (density == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = density;
    for (TerrainCameraRenderers& record : m_CameraRecords)
        record.detailRenderer->ReloadAllDetails();
}

void TerrainRuntime::ApplyDelayedHeightmapModification()
{
    TerrainData* terrain = GetTerrainData();
    if (terrain == nullptr)
        return;
    dynamic_array<int> recomputed(kMemTempAlloc);
    // Recomputing reports the patches that were invalid. If there were none, the heights did not
    // change and the renderers are left alone.
    terrain->GetHeightmap().RecomputeInvalidPatches(recomputed);
    if (recomputed.empty())
        return;
    terrain->GetTreeDatabase().RecalculateTreePositions();
    for (TerrainCameraRenderers& record : m_CameraRecords)
    {
        // Errors and bounds of the existing nodes are refreshed here, unlike the full rebuild
        // ApplyPendingChanges does for kTerrainHeightsChanged.
        record.patchRenderer->RefreshNodeErrors();
        record.patchRenderer->RefreshNodeBounds();
        record.detailRenderer->ReloadAllDetails();
    }
}

// The camera must be the registry's current one, because GetCameraRenderers takes it from there.
// Stale records go before changes are applied, to save work on them, and the record is fetched
// last, since the steps before it can move or delete records.
void TerrainRuntime::PrepareForCamera(Camera& camera)
{
    const Vector3f position = GetPosition();
    // Renderers receive the position when they are built, so a terrain that moved starts again
    // with new ones.
    if (position != m_LastPosition)
    {
        m_LastPosition = position;
        Flush();
    }
    CollectUnusedRenderers();
    ApplyPendingChanges();
    TerrainCameraRenderers* record = GetCameraRenderers();
    if (record == nullptr)
        return;
    if (TerrainData* terrain = GetTerrainData())
        terrain->GetSplatDatabase().RecalculateBasemapIfDirty();
    if ((m_EditorRenderFlags & kRenderHeightmap) != 0)
    {
        // With the heightmap flag alone the base map distance becomes unlimited; with trees or
        // details also on, the configured distance holds.
        const float basemapDistance = m_EditorRenderFlags == kRenderHeightmap ? FLT_MAX : m_BasemapDistance;
        record->patchRenderer->ChooseLevels(camera, m_HeightmapMaximumLOD, m_HeightmapPixelError, basemapDistance);
    }
}

// Expects PrepareForCamera to have run for the same camera, as that is where the record is made
// and the patch levels are chosen.
void TerrainRuntime::RenderForCamera(Camera& camera, const dynamic_array<Light*>& lights)
{
    TerrainCameraRenderers* record = FindCameraRecord(&camera);
    if (record == nullptr)
        return;
    const int layer = GetLayer();
    if ((m_EditorRenderFlags & kRenderHeightmap) != 0)
        record->patchRenderer->SubmitPatches(&camera, layer, m_CastShadows, m_MaterialTemplate.Resolve());
    // Details and trees share one switch, and a distance of 0.001 or less turns either off on its
    // own.
    if ((m_EditorRenderFlags & kRenderDetails) != 0 && m_DrawTreesAndFoliage && m_DetailObjectDistance > 0.001f)
        record->detailRenderer->Render(&camera, m_DetailObjectDistance, layer, m_DetailObjectDensity, m_CollectDetailPatches);
    if ((m_EditorRenderFlags & kRenderTrees) != 0 && m_DrawTreesAndFoliage && m_TreeDistance > 0.001f)
        record->treeRenderer->Render(&camera, lights, m_TreeBillboardDistance, m_TreeDistance, m_TreeCrossFadeLength, m_TreeMaximumFullLODCount, layer);
}
