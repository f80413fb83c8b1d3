/*
 * Keeps the lists of terrains and runs their work for the current camera during culling. A runtime
 * is in the live list from AddRuntime to RemoveRuntime, in the active list while registered, and
 * in the camera list when the last culling pass chose it. PrepareTerrainsForCamera goes through
 * the chosen terrains in separate passes, prepare, link, balance and render, because balancing one
 * terrain can split patches of the next. The lists hold plain pointers, so a runtime must be
 * removed before it is destroyed. The remaining methods answer heightmap questions or pass a call
 * on to the terrains.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include <algorithm>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/TerrainRuntime.h"
#include "Runtime/Terrain/TreeRenderer.h"

namespace
{
    bool Contains(const ITerrainManager::TerrainList& list, const TerrainRuntime* terrain)
    {
        return std::find(list.begin(), list.end(), terrain) != list.end();
    }

    bool DrawsHeightmap(const TerrainRuntime& terrain)
    {
        return (terrain.GetEditorRenderFlags() & TerrainRuntime::kRenderHeightmap) != 0;
    }

    // A missing neighbour gives null, which the patch renderer takes as an open border.
    TerrainPatchRenderer* CurrentPatchRendererOf(TerrainRuntime* terrain)
    {
        return terrain != nullptr ? terrain->GetCurrentPatchRenderer() : nullptr;
    }
}

TerrainManager::TerrainManager() = default;

TerrainManager::~TerrainManager() = default;

void CreateTerrainManager()
{
    // A second call keeps the manager that is already set, along with its lists.
    if (GetITerrainManager() == nullptr)
        SetITerrainManager(DUROZ_NEW(TerrainManager, kMemTerrain)());
}

void DestroyTerrainManager()
{
    TerrainManager* manager = static_cast<TerrainManager*>(GetITerrainManager());
    // The global pointer is cleared before the delete, so that nothing can reach a half destroyed
    // manager through it.
    SetITerrainManager(nullptr);
    DUROZ_DELETE(manager, kMemTerrain);
}

PhysicsKit::HeightField* TerrainManager::GetPhysicsHeightField(Heightmap& heightmap)
{
    return heightmap.GetNxHeightField();
}

int TerrainManager::GetHeightmapMaterialIndex(Heightmap& heightmap)
{
    return heightmap.GetMaterialIndex();
}

Vector3f TerrainManager::GetHeightmapSize(Heightmap& heightmap)
{
    return heightmap.GetSize();
}

// Finds the height under a world point by turning its offset from the terrain position into
// fractions of the terrain size. On false the height is left untouched.
bool TerrainManager::SampleTerrainDataHeight(Object* object, const Vector3f& t, const Vector3f& p, float& height)
{
    if (object == nullptr || !object->IsDerivedFrom<TerrainData>())
        return false;
    Heightmap& heightmap = static_cast<TerrainData*>(object)->GetHeightmap();
    const Vector3f& scale = heightmap.GetScale();
    // Scale is the spacing of the samples, and n samples span n - 1 gaps. With 129 samples one
    // unit apart, an offset of 32 gives 32 / 128 = 0.25.
    const float u = (p.x - t.x) / (scale.x * (float)(heightmap.GetWidth() - 1));
    // Written as a negated range test so that a NaN is turned away too; both ends of the range are
    // still on the terrain.
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    const float v = (p.z - t.z) / (scale.z * (float)(heightmap.GetHeight() - 1));
    if (!(v >= 0.0f && v <= 1.0f))
        return false;
    height = t.y + heightmap.GetInterpolatedHeight(u, v);
    return true;
}

// Runs the whole terrain work of one camera. Terrains whose layer is not in the mask are left out
// of every pass.
void TerrainManager::PrepareTerrainsForCamera(uint32_t cullingMask)
{
    // Emptied before the camera test, so that without a current camera no list from an earlier
    // camera remains.
    m_CameraList.clear();
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (camera == nullptr)
        return;
    for (TerrainRuntime* terrain : m_ActiveTerrains)
    {
        // The mask has one bit for each layer: layer 8 is tested with 1 << 8 = 256.
        if ((cullingMask & (1u << terrain->GetLayer())) == 0)
            continue;
        m_CameraList.push_back(terrain);
        terrain->PrepareForCamera(*camera);
    }
    // Links and balancing see every terrain's level choice, whatever the list order.
    for (TerrainRuntime* terrain : m_CameraList)
    {
        TerrainPatchRenderer* renderer = terrain->GetCurrentPatchRenderer();
        if (renderer == nullptr || !DrawsHeightmap(*terrain))
            continue;
        renderer->SetNeighbors(CurrentPatchRendererOf(terrain->GetLeftNeighbor()), CurrentPatchRendererOf(terrain->GetTopNeighbor()),
                               CurrentPatchRendererOf(terrain->GetRightNeighbor()), CurrentPatchRendererOf(terrain->GetBottomNeighbor()));
    }
    // A loop of its own, since balancing follows the links across borders and needs all of them
    // set first.
    for (TerrainRuntime* terrain : m_CameraList)
    {
        TerrainPatchRenderer* renderer = terrain->GetCurrentPatchRenderer();
        if (renderer != nullptr && DrawsHeightmap(*terrain))
            renderer->EnforceNeighborLevels();
    }
    dynamic_array<Light*> lights(kMemTempAlloc);
    for (TerrainRuntime* terrain : m_CameraList)
    {
        // The lights depend on the terrain's layer, so the list is filled anew for each terrain.
        lights.clear();
        if (LightManager* lightManager = GetLightManager())
            lightManager->GetLights(kLightDirectional, terrain->GetLayer(), lights);
        // Rendering waits until all balancing is done, because a later terrain may still have
        // split patches of an earlier one.
        terrain->RenderForCamera(*camera, lights);
    }
}

void TerrainManager::SetLightmapIndexOnAll(int index)
{
    for (TerrainRuntime* terrain : m_ActiveTerrains)
        terrain->SetLightmapIndex(index);
}

// Registering a terrain twice adds it once, but each call makes it the active one.
void TerrainManager::RegisterActiveTerrain(TerrainRuntime* terrain)
{
    if (!Contains(m_ActiveTerrains, terrain))
        m_ActiveTerrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

void TerrainManager::UnregisterTerrain(TerrainRuntime* terrain)
{
    m_ActiveTerrains.remove(terrain);
    m_CameraList.remove(terrain);
    // No other terrain takes over; the active one stays null until the next registration.
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
}

void TerrainManager::ReleaseAllPatchBuffers()
{
    for (TerrainRuntime* terrain : m_ActiveTerrains)
    {
        const dynamic_array<TerrainCameraRenderers> records(terrain->GetCameraRecords());
        for (const TerrainCameraRenderers& record : records)
            record.patchRenderer->ReleaseAllVertexBuffers();
    }
}

void TerrainManager::VisitAllPatchRenderers()
{
    for (TerrainRuntime* terrain : m_ActiveTerrains)
    {
        const dynamic_array<TerrainCameraRenderers> records(terrain->GetCameraRecords());
        (void)records;
    }
}

// Passes over terrains that draw no trees: flag off, foliage off, or a tree distance of
// practically zero.
void TerrainManager::CollectTreeCullingNodes(dynamic_array<RendererSceneNode>& nodes, dynamic_array<AABB>& bounds)
{
    for (TerrainRuntime* terrain : m_ActiveTerrains)
    {
        if ((terrain->GetEditorRenderFlags() & TerrainRuntime::kRenderTrees) == 0 || !terrain->GetDrawTreesAndFoliage() ||
            terrain->GetTreeDistance() <= 0.001f)
            continue;
        TerrainCameraRenderers* record = terrain->GetCameraRenderers();
        if (record != nullptr && record->treeRenderer != nullptr)
            record->treeRenderer->CollectTreeRenderers(nodes, bounds);
    }
}

void TerrainManager::AddRuntime(TerrainRuntime* terrain)
{
    if (!Contains(m_LiveTerrains, terrain))
        m_LiveTerrains.push_back(terrain);
}

// The runtime leaves the live list before the loop, so only the others are asked to forget it.
void TerrainManager::RemoveRuntime(TerrainRuntime* terrain)
{
    UnregisterTerrain(terrain);
    m_LiveTerrains.remove(terrain);
    for (TerrainRuntime* other : m_LiveTerrains)
        other->ForgetNeighbor(terrain);
}
