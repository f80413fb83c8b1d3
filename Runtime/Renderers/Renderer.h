// Renderer: the component every drawable component derives from. It joins the game object
// side (Component) and the drawing side (BaseRenderer): materials, static-batch subsets, the
// property block, sorting, and membership in the renderer scene, which it enters one frame late
// through the pending list and leaves at once.
#pragma once

#include <cstdint>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ListLinks.h"
#include "Runtime/Objects/PPtr.h"

class LODGroup;
class Transform;
class Renderer;

struct RendererPendingNode : ListLinks<RendererPendingNode>
{
    Renderer* owner = nullptr;
};

class Renderer : public Duroz::Component, public BaseRenderer
{
    DUROZ_DECLARE_OBJECT_CLASS(Renderer, Duroz::Component)
    DUROZ_DECLARE_SERIALIZE()
public:
    // 254 and 255 mean no lightmap; 255 is what a renderer starts with.
    enum
    {
        kLightmapIndexTemporary = 254,
        kNoLightmapIndex = 255
    };
    // Object events a renderer invokes on itself.
    enum
    {
        kBecameVisibleEvent = 0,
        kBecameInvisibleEvent = 1
    };

    Renderer(MemoryLabel label, CreationMode mode)
        : Renderer(kRendererUnknown, label, mode) {}
    Renderer(RendererType type, MemoryLabel label, CreationMode mode);
    ~Renderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void SupportedMessagesDidChange(uint32_t mask) override;
    void Deactivate(int operation) override;

    // BaseRenderer's slots. Renderers whose drawing does not exist yet draw nothing.
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateTransformInfo() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    uint32_t GetLayer() const override;
    int GetMaterialCount() const override { return (int)m_Materials.size(); }
    // Inline, with the count: the render loops ask for every slot of every visible renderer.
    PPtr<Duroz::Material> GetMaterial(int index) const override
    {
        if (index < 0 || index >= (int)m_Materials.size())
            return PPtr<Duroz::Material>();
        return m_Materials[index];
    }
    int GetSubsetIndex(int materialIndex) const override
    {
        if (m_SubsetIndices.empty() || materialIndex < 0 || materialIndex >= (int)m_SubsetIndices.size())
            return materialIndex;
        return (int)m_SubsetIndices[materialIndex];
    }
    void SetSceneHandle(int handle) override { m_SceneHandle = handle; }
    void PrefetchDrawData() const override
    {
        __builtin_prefetch(&m_Materials);
        __builtin_prefetch(m_Materials.data());
    }
    virtual void SetSubsetIndex(int materialIndex, int subsetIndex);
    virtual void UpdateLocalAABB() {}
    virtual void UpdateRenderer();

    // The lightmap byte the level loader shifts.
    void SetLightmapIndex(int index) { BaseRenderer::SetLightmapIndex(index); }
    void SetLightmapTilingOffset(const Vector4f& value) { m_LightmapST = value; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapST; }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetRenderable() const { return m_Renderable; }
    void SetRenderable(bool renderable);
    void SetPendingUpdate(bool pending);
    bool IsPendingUpdate() const { return m_PendingNode.IsInList(); }
    void RemoveFromScene();
    int GetSceneHandle() const { return m_SceneHandle; }
    bool IsInScene() const { return m_SceneHandle != -1; }
    // The LOD group that bound this renderer, or null.
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }
    void SetDirty();
    void SetTransformDirty();
    void UpdateSceneNodeLayer();

    void SetMaterialCount(int count);
    // Out of range stores nothing.
    void SetMaterial(PPtr<Duroz::Material> material, int index);
    const dynamic_array<PPtr<Duroz::Material>>& GetMaterials() const { return m_Materials; }
    // The slot's material copied for this renderer alone (the default material for an empty
    // slot), made on first use and stored in the slot.
    Duroz::Material* GetMaterialInstance(int index);
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    bool IsPartOfStaticBatch() const { return !m_SubsetIndices.empty(); }
    void ClearSubsetIndices();
    void SetStaticBatchRoot(Transform* root);

    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void ClearPropertyBlock();
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    MaterialPropertyBlock& GetOrCreatePropertyBlock();

    void SetSortingOrder(int order);
    int GetSortingOrder() const { return m_SortingOrder; }
    uint32_t GetSortingLayerID() const { return m_SortingLayerID; }
    // Through the tag manager; a layer it does not know is index 0.
    void SetSortingLayerUserID(uint32_t userID);
    uint32_t GetSortingLayerUserID() const;
    const char* GetSortingLayerName() const;
    void SetSortingLayerName(const char* name);
    // The layer index behind the sort key.
    void SetSortingLayerIndex(int index);
    int GetSortingLayerIndex() const { return m_SortingLayerIndex; }

    // The anchor's world position when it resolves, else the given one.
    Vector3f GetLightProbeInterpolationPosition(const Vector3f& fallback) const;
    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    // The light probe cell the renderer was last found in; -1 for none.
    int GetLastLightProbeTetIndex() const { return m_LastLightProbeTetIndex; }
    void SetLastLightProbeTetIndex(int index) { m_LastLightProbeTetIndex = index; }

    // The static batch root (or the hidden identity transform) for batched renderers.
    Transform& GetTransform();
    Matrix4x4f GetLocalToWorldMatrix();

    // Registers the message handlers, fills the hooks and makes the identity transform.
    static void InitializeClass();
    static void CleanupClass();

protected:
    // Should the renderer be in the scene now.
    bool ShouldBeInScene();
    void UpdateSceneNode();
    void UpdateSortKey();
    void UpdateSortingLayerIndex();
    void SyncSubsetIndices();

    // The slots first: the render loops read them next to the drawing side's fields.
    dynamic_array<PPtr<Duroz::Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    int m_SceneHandle;
    LODGroup* m_LODGroup;
    RendererPendingNode m_PendingNode;
    PPtr<Transform> m_StaticBatchRoot;
    bool m_Enabled;
    bool m_Renderable;
    bool m_UseLightProbes;
    PPtr<Transform> m_LightProbeAnchor;
    int m_LastLightProbeTetIndex;
    uint32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayerIndex;
};

// Walks the pending list from the front; each renderer enters, refreshes or leaves the scene.
void ProcessPendingRendererUpdates();
// Refreshes the boxes of the scene's dirty nodes.
void UpdateRendererSceneDirtyNodes();
