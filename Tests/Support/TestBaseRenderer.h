// A renderer on BaseRenderer alone, for culling and scene tests: a fixed world box and layer,
// counted visibility calls and transform updates, and the handle the scene gives it. Of no kind
// by default: the render loops and the batch renderer take one of the mesh kind for a
// MeshRenderer.
#pragma once

#include <functional>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Core/Math/AABB.h"

class TestBaseRenderer : public BaseRenderer
{
public:
    explicit TestBaseRenderer(const AABB& box = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)), int layer = 0,
                              RendererType type = kRendererUnknown)
        : BaseRenderer(type)
        , box(box)
        , layer(layer) {}

    void Render(int, const VertexChannelBindings&) override {}
    void UpdateTransformInfo() override
    {
        updates++;
        m_TransformInfo.localAABB = box;
        m_TransformInfo.worldAABB = box;
    }
    void BecameVisible() override
    {
        BaseRenderer::BecameVisible();
        becameVisible++;
        if (onBecameVisible)
            onBecameVisible();
    }
    void BecameInvisible() override
    {
        BaseRenderer::BecameInvisible();
        becameInvisible++;
    }
    uint32_t GetLayer() const override { return (uint32_t)layer; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Duroz::Material> GetMaterial(int) const override { return PPtr<Duroz::Material>(); }
    int GetSubsetIndex(int materialIndex) const override { return materialIndex; }
    void SetSceneHandle(int h) override { handle = h; }

    void MarkDirty() { m_BoundsDirty = true; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }
    void SetProperties(MaterialPropertyBlock* block) { m_CustomProperties = block; }

    AABB box;
    int layer;
    int handle = -1;
    int updates = 0;
    int becameVisible = 0;
    int becameInvisible = 0;
    std::function<void()> onBecameVisible;
};
