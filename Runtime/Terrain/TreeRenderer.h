// The per-camera renderer of a terrain's trees: near trees as their prefab meshes bent by the
// wind, squashed towards the camera in a cross-fade band, far ones as billboards of the
// imposter texture, batched per leaf of a two-child spatial tree and ordered back to front.
#pragma once

#include <vector>
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererSceneNode.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

class Camera;
class Light;
class Mesh;
class TreeDatabase;
class TreeImposterRenderer;
namespace Duroz
{
    class Material;
}

// A mesh tree's renderer; its memory is the tree renderer's arena, so deleting it frees nothing.
class TreeMeshIntermediateRenderer : public MeshIntermediateRenderer
{
public:
    TreeMeshIntermediateRenderer() = default;
    ~TreeMeshIntermediateRenderer() override = default;
    static void* operator new(size_t, void* block) { return block; }
    static void operator delete(void*) {}
    static void operator delete(void*, void*) {}

    // Each frame the tree's distance decides these.
    void SetLayer(int layer) { m_Layer = layer; }
    void SetShadows(bool cast, bool receive)
    {
        m_CastShadows = cast;
        m_ReceiveShadows = receive;
    }
};

struct TreeBinaryTree
{
    explicit TreeBinaryTree(TreeDatabase* owner)
        : database(owner) {}
    ~TreeBinaryTree();
    TreeBinaryTree(const TreeBinaryTree&) = delete;
    TreeBinaryTree& operator=(const TreeBinaryTree&) = delete;

    bool IsLeaf() const { return children[0] == nullptr; }
    // Destroys the batch meshes; the batch is made again when next needed.
    void DropBatch();

    TreeDatabase* database;
    std::vector<int> instances;
    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    // A leaf's billboards: one mesh per 16384 quads (16-bit indices).
    std::vector<Mesh*> batchMeshes;
    int cachedSector = -1;
    int currentSector = -1;
    int visibility = 0;
    Vector3f planeNormal = Vector3f(0.0f, 0.0f, 0.0f);
    float planeDistance = 0.0f;
    std::vector<int> prototypes;
    TreeBinaryTree* children[2] = { nullptr, nullptr };
};

class TreeRenderer
{
public:
    enum
    {
        kLeafLimit = 500,
        kArenaChunkBytes = 8192,
        kQuadsPerMesh = 16384
    };

    TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex);
    ~TreeRenderer();
    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    void Render(Camera* camera, const dynamic_array<Light*>& lights, float billboardDistance, float treeDistance, float crossFadeLength,
                int maximumFullLODCount, int layer);
    void CollectTreeRenderers(dynamic_array<RendererSceneNode>& nodes, dynamic_array<AABB>& bounds);
    void ReloadTrees();
    void OnTreeAdded();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    int GetReloadCount() const { return m_Reloads; }

    // What a frame decided, for whoever follows it.
    bool HasDatabase() const { return m_Database != nullptr; }
    const TreeBinaryTree* GetRoot() const { return m_Root; }
    const std::vector<int>& GetMeshList() const { return m_MeshList; }
    const std::vector<TreeBinaryTree*>& GetVisibleNodes() const { return m_VisibleNodes; }
    const std::vector<Mesh*>& GetNearBillboardMeshes() const { return m_NearBillboardMeshes; }
    const std::vector<int>& GetLastBillboardList() const { return m_LastBillboards; }
    TreeImposterRenderer* GetImposter() const { return m_Imposter; }
    Duroz::Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    const MaterialPropertyBlock& GetBillboardProperties() const { return m_BillboardProperties; }
    float GetFadeEndSqr() const { return m_FadeEndSqr; }
    float GetCrossFadeLength() const { return m_CrossFadeLength; }
    float GetTreeDistanceSqr() const { return m_TreeDistanceSqr; }
    // The renderers of an instance, in sub-mesh order.
    std::vector<TreeMeshIntermediateRenderer*> GetInstanceRenderers(int instance) const;

    // An instance's world box: the prototype's bounds scaled and moved onto the instance.
    AABB InstanceWorldBounds(int instance) const;
    // Billboard quads of the instances (4 vertices each) into as many meshes as they need;
    // with indices, in list order.
    void FillBillboardMeshes(std::vector<Mesh*>& meshes, const int* instances, size_t count, bool withIndices, const char* name);

private:
    void BuildTree();
    void Split(TreeBinaryTree& node);
    void RecomputeLeaf(TreeBinaryTree& node);
    void CreateInstanceRenderers(int instance);
    void ClearRenderers();
    void Cull(TreeBinaryTree* node, const Vector3f& eye, const Plane* planes, std::vector<int>& billboards);
    void EnsureBatch(TreeBinaryTree& node);
    void OrderBatch(TreeBinaryTree& node);
    Vector3f InstanceWorldPosition(int instance) const;
    void* AllocateRendererBlock();
    void ResetArena();

    TreeDatabase* m_Database = nullptr;
    Duroz::Material* m_BillboardMaterial = nullptr;
    MaterialPropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Position;
    TreeBinaryTree* m_Root = nullptr;
    float m_TreeDistanceSqr = 0.0f;
    float m_CrossFadeLength = 0.0f;
    float m_FadeEndSqr = 0.0f;
    int m_LightmapIndex;
    std::vector<Mesh*> m_NearBillboardMeshes;
    std::vector<int> m_MeshList;
    std::vector<TreeBinaryTree*> m_VisibleNodes;
    std::vector<int> m_LastBillboards;
    TreeImposterRenderer* m_Imposter = nullptr;
    std::vector<char*> m_ArenaChunks;
    size_t m_ArenaOffset = 0;
    std::vector<TreeMeshIntermediateRenderer*> m_Renderers;
    dynamic_array<RendererSceneNode> m_CullingNodes;
    dynamic_array<AABB> m_CullingBounds;
    std::vector<std::pair<int, int>> m_InstanceRanges;
    int m_Reloads = 0;
};
