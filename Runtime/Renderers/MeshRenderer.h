// MeshRenderer: draws the mesh its game object's MeshFilter names, one draw per material. A
// non-uniform scale is baked into a private copy; runs of draws that share a material pass are
// merged into static or dynamic batches.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectUsers.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Textures/ImmediateDrawing.h"

class Mesh;
struct BatchInstanceData;

// Final: a renderer of the mesh kind is a MeshRenderer, which the batch renderer's routines rely on.
class MeshRenderer final : public Renderer
{
    DUROZ_DECLARE_OBJECT_CLASS(MeshRenderer, Renderer)
public:
    MeshRenderer(MemoryLabel label, CreationMode mode);
    ~MeshRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int operation) override;
    void UpdateLocalAABB() override;
    void SetSubsetIndex(int materialIndex, int subsetIndex) override;
    // Inline: the batch renderer draws mesh renderers through here rather than the table.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override
    {
        Mesh* mesh = GetMeshToRender();
        if (mesh == nullptr)
            return;
        if (m_CustomProperties != nullptr)
            GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
        DrawMeshSubset(channels, *mesh, subsetIndex);
    }
    void PrefetchDrawData() const override
    {
        Renderer::PrefetchDrawData();
        __builtin_prefetch(&m_CachedMesh);
    }
    // Inline: every render object asks, and most renderers are in no static batch.
    int GetStaticBatchIndex() const override { return IsPartOfStaticBatch() ? GetCachedMeshID() : 0; }
    int GetMeshInternalID() const override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMeshPPtr() const { return m_Mesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();
    // The cached mesh, or its copy baked with a non-uniform scale.
    Mesh* GetMeshToRender() { return m_ScaledMesh == nullptr && !m_CheckScale ? m_CachedMesh : CheckMeshToRender(); }
    // Null when there is none (or something else destroyed it).
    Mesh* GetScaledMesh() const;
    void FreeScaledMesh();

    // The message handlers' bodies.
    void TransformChanged(int changeMask);
    void MeshBoundsChanged();
    void MeshDeleted();
    void MeshChanged();

    static void RenderMultiple(const BatchInstanceData* entries, int count, const VertexChannelBindings& channels);
    static void InitializeClass();

private:
    // GetMeshToRender when a scaled copy exists or the scale is to be checked.
    Mesh* CheckMeshToRender();
    // The cached mesh's instance ID; 0 without one.
    int GetCachedMeshID() const;

    struct ScaledMesh
    {
        Matrix4x4f scale;
        // By ID: unloading may destroy the copy before its renderer.
        int meshID;
    };

    // What a draw reads first, together.
    Mesh* m_CachedMesh;
    ScaledMesh* m_ScaledMesh;
    bool m_CheckScale;
    bool m_MeshChanged;
    PPtr<Mesh> m_Mesh;
    MessageUserNode m_MeshNode;
};

// False for compressed streams, meshes without indices, more than 300 vertices or more than
// 900 vertex attributes.
bool CanUseDynamicBatching(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount);
// The sub-mesh at the index, clamped to the last one; the mesh has at least one.
const struct SubMesh& GetSubMeshClamped(const Mesh& mesh, int index);
