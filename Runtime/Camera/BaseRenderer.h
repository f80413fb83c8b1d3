// BaseRenderer: the drawing side of a renderer as culling and the render loops see it; derived
// renderers answer the slots.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/PPtr.h"

class MaterialPropertyBlock;
class Shader;
class VertexChannelBindings;
namespace Duroz
{
    class Material;
}

enum RendererType
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererCloth = 3,
    kRendererSprite = 4,
    kRendererParticle = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 9
};

class BaseRenderer
{
public:
    enum
    {
        kNoLightmap = 255
    };

    struct TransformInfo
    {
        Matrix4x4f worldMatrix;
        AABB worldAABB;
        AABB localAABB;
        float invScale;
        int transformType;
    };

    explicit BaseRenderer(RendererType type);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
    virtual void UpdateTransformInfo() = 0;
    virtual void BecameVisible() { m_IsVisibleInScene = true; }
    virtual void BecameInvisible() { m_IsVisibleInScene = false; }
    virtual uint32_t GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    // A null reference outside the list.
    virtual PPtr<Duroz::Material> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int materialIndex) const = 0;
    virtual int GetStaticBatchIndex() const { return 0; }
    virtual int GetMeshInternalID() const { return 0; }
    // The scene moved this renderer's node to another slot.
    virtual void SetSceneHandle(int) {}
    // Renderers lie scattered over the heap: loops over many ask for the lines of one some
    // iterations before they read it. PrefetchFields brings in what every draw reads here (all
    // but the transform); PrefetchDrawData, once that is in, what a kind adds to it.
    void PrefetchFields() const
    {
        __builtin_prefetch(this);
        __builtin_prefetch(&m_CustomProperties);
    }
    virtual void PrefetchDrawData() const {}

    // Refreshes the transform and bounds when a dirty flag is set, then copies the world box.
    void GetWorldAABB(AABB& out);
    const AABB& GetLocalAABB() const { return m_TransformInfo.localAABB; }

    // Every negative stores 255; above 255 stores 255 with an error.
    void SetLightmapIndex(int index);
    int GetLightmapIndex() const { return m_LightmapIndex == kNoLightmap ? -1 : m_LightmapIndex; }
    int GetLightmapIndexInt() const { return m_LightmapIndex; }
    // 254 is a lightmap index without a lightmap.
    bool IsLightmapped() const { return m_LightmapIndex < 254; }
    bool HasLightmapIndex() const { return m_LightmapIndex != kNoLightmap; }
    const Vector4f& GetLightmapST() const { return m_LightmapST; }

    // The hash of all the custom block's value words, stored and returned; 0 without a block.
    int ComputeCustomPropertiesHash();
    const MaterialPropertyBlock* GetCustomProperties() const { return m_CustomProperties; }
    // Sets the block's floats, colours and matrices that the sub-shader uses on the material,
    // right before it draws.
    static void ApplyCustomProperties(const BaseRenderer& renderer, Duroz::Material& material, Shader* shader, int subShaderIndex);
    int GetCustomPropertiesHash() const { return m_CustomPropertiesHash; }

    RendererType GetRendererType() const { return (RendererType)m_RendererType; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }
    bool IsTransformInfoDirty() const { return m_TransformDirty || m_BoundsDirty; }
    // Runs UpdateTransformInfo when a dirty flag is set and clears both.
    const TransformInfo& GetUpdatedTransformInfo();
    bool GetCastShadows() const { return m_CastShadows; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    const Matrix4x4f& GetWorldMatrix() const { return m_TransformInfo.worldMatrix; }
    int GetTransformType() const { return m_TransformInfo.transformType; }
    float GetInverseScale() const { return m_TransformInfo.invScale; }
    uint32_t GetSortKey() const { return m_SortKey; }
    // Renderers made for one frame (a canvas's batches) order themselves by their own key.
    void SetSortKey(uint32_t key) { m_SortKey = key; }


protected:
    // What every draw reads of a renderer shares the first line with the table pointer; the
    // transform, which the cull copies, follows.
    Vector4f m_LightmapST;
    uint8_t m_RendererType;
    uint8_t m_LightmapIndex;
    bool m_CastShadows;
    bool m_ReceiveShadows;
    bool m_IsVisibleInScene;
    bool m_TransformDirty;
    bool m_BoundsDirty;
    uint32_t m_SortKey;
    int m_CustomPropertiesHash;
    MaterialPropertyBlock* m_CustomProperties;
    TransformInfo m_TransformInfo;
};

