// Draws one terrain's heightmap for one camera: a quad tree of 17 x 17-vertex patches chosen by
// their projected height error, touching patches kept at most one level apart (across terrain
// borders too), each drawn with the strip that stitches its edges to coarser neighbours.
// Vertex buffers are pooled and refilled only when a patch changes.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Terrain/Heightmap.h"

class Camera;
class SplatMaterials;
class TerrainData;
class VBO;
namespace Duroz
{
    class Material;
}

// What a patch's buffer draws and covers: written when the buffer is filled.
struct PatchRenderData
{
    int firstIndex = 0;
    int indexCount = 0;
    int topology = 0;
    int firstVertex = 0;
    int vertexCount = 0;
    AABB bounds;
};

struct QuadTreeNode
{
    enum State
    {
        kHidden = 0,
        kSplit = 1,
        kDrawn = 2
    };
    enum Flags
    {
        kNear = 1,
        kRebuildVertices = 2,
        kRebuildIndices = 4
    };

    VBO* vertexBuffer = nullptr;
    PatchRenderData renderData;
    int edgeMask = 0;
    float maxError = 0.0f;
    int state = kHidden;
    int previousState = kHidden;
    int x = 0, z = 0, level = 0;
    AABB worldBounds;
    uint8_t flags = 0;
};

enum
{
    kPatchEdgeLeft = 0,   // -x
    kPatchEdgeRight = 1,  // +x
    kPatchEdgeTop = 2,    // +z
    kPatchEdgeBottom = 3, // -z
    kPatchEdgeMaskCount = 16
};

class TerrainPatchRenderer
{
public:
    TerrainPatchRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex);
    ~TerrainPatchRenderer();
    TerrainPatchRenderer(const TerrainPatchRenderer&) = delete;
    TerrainPatchRenderer& operator=(const TerrainPatchRenderer&) = delete;

    void SetNeighbors(TerrainPatchRenderer* left, TerrainPatchRenderer* top, TerrainPatchRenderer* right, TerrainPatchRenderer* bottom);
    // By edge direction (kPatchEdgeLeft ...).
    TerrainPatchRenderer* GetNeighbor(int direction) const;

    void ChooseLevels(const Camera& camera, int maximumLOD, float pixelError, float basemapDistance);
    // After every terrain of the pass chose its levels.
    void EnforceNeighborLevels();
    void SubmitPatches(Camera* camera, int layer, bool castShadows, Duroz::Material* materialTemplate);

    void RebuildAllNodes();
    void RefreshNodeErrors();
    void RefreshNodeBounds();
    void ReleaseAllVertexBuffers();
    void ClearNodeStates();

    // The newest pooled buffer, else a new one from the device.
    VBO* AcquireVertexBuffer();
    // The strip of the mask (taken modulo 16), built on first request and shared.
    static void GetPatchIndexStrip(int edgeMask, const uint16_t*& indices, int& count);
    // The triangle list the strip of the mask is made from, as vertex indices 17 x + z.
    static void BuildPatchTriangleList(int edgeMask, dynamic_array<uint32_t>& triangles);
    static void InitializePatchIndexStrips();
    static void CleanupPatchIndexStrips();

    TerrainData* GetTerrainData() const;
    PPtr<TerrainData> GetTerrainDataReference() const { return m_TerrainData; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    const Vector3f& GetPosition() const { return m_Position; }
    int GetLevels() const { return m_Levels; }
    float GetErrorScale() const { return m_ErrorScale; }
    int GetFloorLevel() const { return m_FloorLevel; }
    // Inline: the level choice, balancing and submission look nodes up by the thousand.
    QuadTreeNode* GetNode(int x, int z, int level)
    {
        if (level < 0 || level > m_Levels || m_Nodes.empty())
            return nullptr;
        const int side = 1 << (m_Levels - level);
        if (x < 0 || z < 0 || x >= side || z >= side)
            return nullptr;
        return &m_Nodes[(size_t)NodeIndex(x, z, level)];
    }
    dynamic_array<QuadTreeNode>& GetNodes() { return m_Nodes; }
    int GetFreeBufferCount() const { return (int)m_FreeBuffers.size(); }
    int ComputeEdgeMask(const QuadTreeNode& node) const;
    SplatMaterials& GetSplatMaterials() { return *m_SplatMaterials; }

private:
    void InitNodes();
    int NodeIndex(int x, int z, int level) const { return m_LevelStart[level] + x + z * (1 << (m_Levels - level)); }
    // The node of this or a neighbour terrain, and the renderer that owns it.
    QuadTreeNode* LookupNode(int x, int z, int level, TerrainPatchRenderer** owner) const;
    QuadTreeNode* LookupNeighbor(const QuadTreeNode& node, int direction, TerrainPatchRenderer** owner) const;
    void MarkNode(QuadTreeNode& node);
    void HideDescendants(const QuadTreeNode& node);
    void SetDrawn(QuadTreeNode& node);
    void EnforceNeighborLevels(QuadTreeNode& node);
    void ForceSplitParent(QuadTreeNode& node);
    void SyncNode(QuadTreeNode& node);
    void ReleaseSubtreeBuffers(QuadTreeNode& node);
    void ReleaseNodeBuffer(QuadTreeNode& node);
    void EmitNodeRenderers(QuadTreeNode& node);
    void UnlinkFromNeighbors();

    TerrainPatchRenderer* m_Neighbors[4] = {};
    Vector3f m_Scale;
    dynamic_array<QuadTreeNode> m_Nodes;
    int m_Levels = 0;
    int m_LevelStart[kHeightmapMaximumLevels + 1] = {};
    SplatMaterials* m_SplatMaterials = nullptr;
    Vector3f m_Position;
    bool m_CastShadows = true;
    Vector3f m_CameraPosition;
    int m_FloorLevel = 0;
    float m_ErrorScale = 1.0f;
    float m_BasemapDistanceSqr = 0.0f;
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    Duroz::Material* m_BasemapMaterial = nullptr;
    int m_SplatMaterialCount = 0;
    Duroz::Material** m_PassMaterials = nullptr;
    PPtr<TerrainData> m_TerrainData;
    int m_LightmapIndex = -1;
    dynamic_array<VBO*> m_FreeBuffers;
};
