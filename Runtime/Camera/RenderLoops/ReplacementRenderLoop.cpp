/*
 * Gathers one item per qualifying renderer and material, sorts the items and draws them with a
 * replacement shader. Both entry points take the camera from the registry and turn the tag string
 * into an id once; AddReplacementItem then picks a sub-shader or drops the candidate, and
 * DrawReplacementItems sorts the list and issues the passes. The items hold plain pointers to the
 * caller's nodes, so the nodes must stay in place until the call returns.
 */
#include "Runtime/Camera/RenderLoops/ReplacementRenderLoop.h"
#include <algorithm>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Parser/ShaderTags.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace ReplacementRenderLoopDetail
{
    struct ReplacementItem
    {
        float distance;
        int subShaderIndex;
        Duroz::Material* material;
        VisibleRenderer* node;
        Shader* shader;
        int materialIndex;
        uint32_t sortingKey;
    };
    using ReplacementItems = dynamic_array<ReplacementItem>;

    struct ReplacementTag
    {
        bool given;
        int id;
    };

    ReplacementTag TagOf(const core::string& tag)
    {
        return tag.empty() ? ReplacementTag{ false, 0 } : ReplacementTag{ true, ShaderLab::GetShaderTagID(tag.c_str()) };
    }

    // Without a tag the item takes sub-shader 0. With one, the material's own shader supplies the
    // value to look for: if it yields 7 and FindSubShaderWithTag returns 2 for that value, the
    // item draws with sub-shader 2. The node's renderer must not be null, since its sort key is
    // read here.
    void AddReplacementItem(ReplacementItems& items, Duroz::Material* material, Shader& replacement, const ReplacementTag& tag,
                            VisibleRenderer& node, int materialIndex, float distance)
    {
        // A missing material is drawn as the built-in diffuse one, whose shader then supplies the
        // tag value; if that is missing too, nothing is added.
        if (material == nullptr)
            material = Duroz::Material::GetBuiltinDiffuseMaterial();
        if (material == nullptr)
            return;
        int subShader = 0;
        if (tag.given)
        {
            Shader* own = material->GetShader();
            const ShaderLab::RuntimeShader* runtime = own != nullptr ? own->GetRuntimeShader() : nullptr;
            const int32_t value = runtime != nullptr ? runtime->GetTag(tag.id, true) : -1;
            if (value == -1)
                return;
            subShader = replacement.FindSubShaderWithTag(tag.id, value);
            if (subShader < 0)
                return;
        }
        items.push_back(ReplacementItem{ distance, subShader, material, &node, &replacement, materialIndex, node.renderer->GetSortKey() });
    }

    // Strict ordering, as std::sort requires: equal items give false both ways. Sub-shader comes
    // before depth, so with equal sorting keys an item of sub-shader 0 at distance 50 draws ahead
    // of one of sub-shader 1 at distance 5.
    bool DrawsBefore(const ReplacementItem& a, const ReplacementItem& b)
    {
        if (const int c = CompareSortingLayerAndOrder(a.sortingKey, b.sortingKey))
            return c < 0;
        if (a.subShaderIndex != b.subShaderIndex)
            return a.subShaderIndex < b.subShaderIndex;
        return CompareRenderDistance(a.distance, b.distance, false) < 0;
    }

    void DrawReplacementItems(const Matrix4x4f& worldToCamera, ReplacementItems& items)
    {
        std::sort(items.begin(), items.end(), &DrawsBefore);
        GfxDevice& device = GetGfxDevice();
        device.SetViewMatrix(worldToCamera);
        for (const ReplacementItem& item : items)
        {
            BaseRenderer& renderer = *item.node->renderer;
            const ShaderLab::RuntimeShader* runtime = item.shader->GetRuntimeShader();
            // Without a tag the index is 0 and unchecked, so a replacement shader that has no
            // runtime shader or no sub-shaders is caught here.
            if (runtime == nullptr || item.subShaderIndex >= runtime->GetSubShaderCount())
                continue;
            device.SetInverseScale(1.0f);
            BaseRenderer::ApplyCustomProperties(renderer, *item.material, item.shader, item.subShaderIndex);
            const int passCount = runtime->GetSubShader(item.subShaderIndex).GetPassCount();
            for (int j = 0; j < passCount; j++)
            {
                // The item's own material applies the replacement's pass. Null channels skip this
                // pass, and the remaining ones are still tried.
                const VertexChannelBindings* channels = item.material->ApplyPassOfShader(j, item.shader, item.subShaderIndex);
                if (channels == nullptr)
                    continue;
                SetWorldTransform(device, item.node->transformInfo.worldMatrix, item.node->transformInfo.transformType);
                renderer.Render(renderer.GetSubsetIndex(item.materialIndex), *channels);
            }
        }
    }

    // Camera-space z of the bounds' centre: the third row of a column-major matrix, without
    // negation. With no rotation, m[14] = -10 and a centre at z = 4, the result is 4 - 10 = -6.
    float ViewDepth(const Matrix4x4f& m, const VisibleRenderer& node)
    {
        const Vector3f& c = node.transformInfo.worldAABB.m_Center;
        return c.x * m[2] + c.y * m[6] + c.z * m[10] + m[14];
    }
}

using namespace ReplacementRenderLoopDetail;

void RenderNodesWithReplacement(dynamic_array<VisibleRenderer>& nodes, Shader* shader, const core::string& tag)
{
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (shader == nullptr || camera == nullptr)
        return;
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();
    const ReplacementTag replacementTag = TagOf(tag);
    ReplacementItems items(kMemTempAlloc);
    items.reserve(nodes.size() / 4);
    for (VisibleRenderer& node : nodes)
    {
        if (node.renderer == nullptr)
            continue;
        const float distance = ViewDepth(worldToCamera, node);
        for (int i = 0; i < node.renderer->GetMaterialCount(); i++)
            AddReplacementItem(items, node.renderer->GetMaterial(i).Resolve(), *shader, replacementTag, node, i, distance);
    }
    DrawReplacementItems(worldToCamera, items);
}

void RenderObjectsWithReplacement(const RenderObjectDataContainer& objects, Shader* shader, const core::string& tag)
{
    Camera* camera = GetCameraRegistry().GetCurrentCamera();
    if (shader == nullptr || camera == nullptr)
        return;
    const ReplacementTag replacementTag = TagOf(tag);
    ReplacementItems items(kMemTempAlloc);
    items.reserve(objects.size());
    for (const RenderObjectData& object : objects)
    {
        // The distance comes ready-made with the object, and the renderer is used without a null
        // test, so objects must refer to nodes that still have one.
        BaseRenderer* renderer = object.node->renderer;
        AddReplacementItem(items, renderer->GetMaterial(object.materialIndex).Resolve(), *shader, replacementTag, *object.node,
                           object.materialIndex, object.distance);
    }
    DrawReplacementItems(camera->GetWorldToCameraMatrix(), items);
}
