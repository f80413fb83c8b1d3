// One-frame renderers that belong to no game object: Graphics.DrawMesh queues a mesh with a
// material and a matrix on one camera's list or on the renderer scene's, culling treats the
// entries like scene nodes, and the lists are emptied after drawing.
#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RendererSceneNode.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/ObjectUsers.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"

class Camera;
class Mesh;

class IntermediateRenderer : public BaseRenderer, public ObjectUser
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Duroz::Material> material, int layer, bool castShadows, bool receiveShadows);

    // Fixed at creation.
    void UpdateTransformInfo() override {}
    uint32_t GetLayer() const override { return (uint32_t)m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Duroz::Material> GetMaterial(int) const override { return m_Material; }
    int GetSubsetIndex(int materialIndex) const override { return materialIndex; }

    uint32_t GetLayerMask() const { return m_Layer >= 0 && m_Layer < 32 ? 1u << m_Layer : 0u; }
    void OnAssetBoundsChanged() override {}

    // A copy of the block's entries and values; the hash follows.
    void SetPropertyBlock(const MaterialPropertyBlock& block);

protected:
    ObjectUserNode m_AssetUserNode;
    PPtr<Duroz::Material> m_Material;
    MaterialPropertyBlock m_Properties;
    int m_Layer;
};

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    MeshIntermediateRenderer() = default;
    ~MeshIntermediateRenderer() override = default;

    // Blocks come from the "MeshIntermediateRenderer" pool.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Duroz::Material> material, int layer, bool castShadows, bool receiveShadows, int subMeshIndex);

    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    // The mesh goes away: it no longer lists this renderer, which draws nothing from now on.
    void OnAssetDeleted() override;

    Mesh* GetMesh() const { return m_Mesh; }
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

    static void InitializePool();
    static void CleanupPool();

private:
    Mesh* m_Mesh = nullptr;
    int m_SubMeshIndex = 0;
};

// A list that owns its renderers, with the nodes and world boxes culling reads.
class IntermediateRenderers
{
public:
    explicit IntermediateRenderers(MemoryLabel label = kMemDynamicArray);
    ~IntermediateRenderers();
    IntermediateRenderers(const IntermediateRenderers&) = delete;
    IntermediateRenderers& operator=(const IntermediateRenderers&) = delete;

    void Add(IntermediateRenderer* renderer, int layer);
    // Deletes every renderer from the index on.
    void Clear(int firstIndex);

    const RendererSceneNode* GetSceneNodes() const { return m_SceneNodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    int GetRendererCount() const { return (int)m_SceneNodes.size(); }

private:
    dynamic_array<RendererSceneNode> m_SceneNodes;
    dynamic_array<AABB> m_Bounds;
};

// Queued on the camera's list when given, else on the renderer scene's (every camera of the
// frame). Without a mesh it has a zero box and draws nothing.
MeshIntermediateRenderer* DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Duroz::Material> material, int layer, bool castShadows, bool receiveShadows, int subMeshIndex, Camera* camera);
