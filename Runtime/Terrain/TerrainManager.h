// The terrain module's side of ITerrainManager: the enabled terrains and the active one, the
// per-camera terrain work run inside camera culling, and the heightmap questions of the
// terrain collider and the navigation height query.
#pragma once

#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class TerrainManager : public ITerrainManager
{
public:
    TerrainManager();
    ~TerrainManager() override;

    PhysicsKit::HeightField* GetPhysicsHeightField(Heightmap& heightmap) override;
    int GetHeightmapMaterialIndex(Heightmap& heightmap) override;
    Vector3f GetHeightmapSize(Heightmap& heightmap) override;
    bool SampleTerrainDataHeight(Object* terrainData, const Vector3f& terrainPosition, const Vector3f& point, float& height) override;
    void PrepareTerrainsForCamera(uint32_t cullingMask) override;
    void SetLightmapIndexOnAll(int index) override;
    void RegisterActiveTerrain(TerrainRuntime* terrain) override;
    void UnregisterTerrain(TerrainRuntime* terrain) override;
    TerrainRuntime* GetActiveTerrain() override { return m_ActiveTerrain; }
    const TerrainList& GetActiveTerrains() override { return m_ActiveTerrains; }
    void ReleaseAllPatchBuffers() override;
    void VisitAllPatchRenderers() override;
    void CollectTreeCullingNodes(dynamic_array<RendererSceneNode>& nodes, dynamic_array<AABB>& bounds) override;

    // Every live runtime, enabled or not, so that one going away leaves no neighbour pointing
    // at it.
    void AddRuntime(TerrainRuntime* terrain);
    void RemoveRuntime(TerrainRuntime* terrain);
    const TerrainList& GetCameraList() const { return m_CameraList; }

private:
    TerrainList m_CameraList;
    TerrainList m_ActiveTerrains;
    TerrainRuntime* m_ActiveTerrain = nullptr;
    TerrainList m_LiveTerrains;
};

// The class start-up and clean-up of the terrain asset make and remove the manager.
void CreateTerrainManager();
void DestroyTerrainManager();
