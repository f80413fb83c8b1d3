// Test helper: a terrain manager that answers heights only, for the navigation's height query;
// a subclass gives SampleTerrainDataHeight, everything else does nothing.
#pragma once

#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"

class TerrainHeightsOnly : public ITerrainManager
{
public:
    PhysicsKit::HeightField* GetPhysicsHeightField(Heightmap&) override { return nullptr; }
    int GetHeightmapMaterialIndex(Heightmap&) override { return -1; }
    Vector3f GetHeightmapSize(Heightmap&) override { return Vector3f(0.0f, 0.0f, 0.0f); }
    void PrepareTerrainsForCamera(uint32_t) override {}
    void SetLightmapIndexOnAll(int) override {}
    void RegisterActiveTerrain(TerrainRuntime*) override {}
    void UnregisterTerrain(TerrainRuntime*) override {}
    TerrainRuntime* GetActiveTerrain() override { return nullptr; }
    const TerrainList& GetActiveTerrains() override { return m_None; }
    void ReleaseAllPatchBuffers() override {}
    void VisitAllPatchRenderers() override {}
    void CollectTreeCullingNodes(dynamic_array<RendererSceneNode>&, dynamic_array<AABB>&) override {}

private:
    TerrainList m_None;
};
