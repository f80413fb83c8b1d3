/*
 * Turns a shadow map into a screen-space shadow texture and connects the forward path to the
 * shadow code through a table of function pointers. InstallForwardShadowHooks fills that table,
 * partly with thin adapters that unpack untyped cull data and pass the work on. The collection
 * filters the receivers, sorts them by material and mesh, draws them with their collector pass and
 * may blur the result. Ownership follows the return value: on success the shadow map goes back to
 * the temporary pool and the caller holds the new texture, otherwise the caller gets its own
 * shadow map back.
 */
#include "Runtime/Camera/Shadows/ForwardShadows.h"

#include <algorithm>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardShadowHooks.h"
#include "Runtime/Camera/Shadows/ShadowKeywords.h"
#include "Runtime/Camera/Shadows/ShadowMaps.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ActiveRenderTarget.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Properties/FastPropertyName.h"
#include "Runtime/Shaders/Properties/PropertySheet.h"
#include "Runtime/Shaders/Properties/ShaderLabGlobalState.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

namespace ForwardShadowsDetail
{
    bool DeviceSupportsShadows() { return SupportsShadows(); }
    bool DeviceRefusesSoftShadows() { return GetGraphicsCaps().disableSoftShadows; }
    bool DeviceCollectsScreenSpaceShadows() { return GetGraphicsCaps().hasShadowCollectorPass; }

    bool IsWithinShadowRange(const void* shadowCullData, const AABB& bounds)
    {
        // The hook carries the cull data as an untyped pointer, so it has to point to a
        // ShadowCullData. Null counts as out of range.
        return shadowCullData != nullptr && IsObjectWithinShadowRange(*static_cast<const ShadowCullData*>(shadowCullData), bounds);
    }

    RenderTexture* RenderMap(void* shadowCullData, const ShadowedLightRecord& record, const MinMaxBox& receiverBounds, bool,
                             ShadowCascades& cascades)
    {
        if (shadowCullData == nullptr || record.light == nullptr)
            return nullptr;
        ShadowMapSetup setup;
        // The setup works on its own copy, so changes made to it while rendering do not reach the
        // caller's cull data.
        setup.cullData = *static_cast<const ShadowCullData*>(shadowCullData);
        Matrix4x4f matrices[kMaxShadowCascades];
        // Zeroed first, so that a cascade the renderer leaves unwritten is handed on as a zero
        // matrix and not as stale values.
        for (Matrix4x4f& matrix : matrices)
            matrix.SetZero();
        RenderTexture* texture = RenderShadowMap(setup, *record.light, receiverBounds, matrices);
        for (int i = 0; i < kMaxShadowCascades; i++)
        {
            cascades.worldToShadow[i] = matrices[i];
            cascades.splitSpheres[i] = setup.splitSpheres[i];
        }
        // Runs one entry further than the loop above, because n cascades have n + 1 borders.
        for (int i = 0; i <= kMaxShadowCascades; i++)
            cascades.splitDistances[i] = setup.splitDistances[i];
        return texture;
    }

    void ComputeShadowFade(const Camera& camera, const Light& light, Vector4f& fade, Vector4f& centerAndType)
    {
        CalculateShadowFadeParams(camera, light.GetShadowSettings().m_Strength, fade, centerAndType);
    }

    // Sort record for one receiver. It refers to the object by index, so sorting moves these small
    // records and leaves the object container in place.
    struct CollectorItem
    {
        // From the top bit down: 16 bits of mesh id, 2 bits of transform type, 14 bits of
        // quantised depth.
        uint32_t key;
        uint32_t materialKey;
        int objectIndex;
    };

    // Material comes first, so that draws which can share an applied pass end up next to each
    // other. Within a material the key groups by mesh and transform type, then orders by rising
    // depth.
    bool CollectsBefore(const CollectorItem& a, const CollectorItem& b)
    {
        if (a.materialKey != b.materialKey)
            return a.materialKey < b.materialKey;
        return a.key < b.key;
    }

    // A negative stored index means none was chosen for the object, so the shader's active
    // subshader is used. The result is -1 without a shader, which the collection loop rejects.
    int SubShaderOf(const RenderObjectData& object)
    {
        if (object.subShaderIndex >= 0)
            return object.subShaderIndex;
        return object.shader != nullptr ? object.shader->GetActiveSubShaderIndex() : -1;
    }

    RenderTexture* Collect(RenderLoop& loop, RenderObjectDataContainer& objects, const int* shadowRangeObjects, int shadowRangeCount,
                           RenderTexture* shadowMap, const ActiveLight& light, const ShadowCascades& cascades, bool soft, bool dualLightmaps,
                           bool clear)
    {
        return CollectScreenSpaceShadows(loop, objects, shadowRangeObjects, shadowRangeCount, shadowMap, light, cascades, soft, dualLightmaps,
                                         clear);
    }
}

RenderTexture* CollectScreenSpaceShadows(RenderLoop& loop, RenderObjectDataContainer& objects, const int* shadowRangeObjects, int shadowRangeCount,
                                         RenderTexture* shadowMap, const ActiveLight& activeLight, const ShadowCascades& cascades, bool soft,
                                         bool dualLightmaps, bool clear)
{
    using namespace ForwardShadowsDetail;
    if (shadowMap == nullptr || activeLight.light == nullptr || loop.camera == nullptr)
        return shadowMap;
    Camera& camera = *loop.camera;
    const Light& light = *activeLight.light;
    GfxDevice& device = GetGfxDevice();

    dynamic_array<CollectorItem> items(kMemTempAlloc);
    items.reserve((uint32_t)std::max(0, shadowRangeCount));
    const Matrix4x4f& worldToClip = camera.GetWorldToClipMatrix();
    for (int i = 0; i < shadowRangeCount; i++)
    {
        const int index = shadowRangeObjects[i];
        RenderObjectData& object = objects[(uint32_t)index];
        const int subShader = SubShaderOf(object);
        // The null tests must stay ahead of the pass lookup, which dereferences the shader and
        // needs a subshader index that is not negative.
        if (object.shader == nullptr || object.material == nullptr || subShader < 0 || object.shader->GetShadowCollectorPassToUse(subShader) == nullptr)
            continue;
        BaseRenderer& renderer = *object.node->renderer;
        // Called for its effect: the transform is brought up to date before the world box is read
        // from the node.
        renderer.GetUpdatedTransformInfo();
        const Vector3f& c = object.node->transformInfo.worldAABB.m_Center;
        const Vector4f clip = worldToClip.MultiplyVector4(Vector4f(c.x, c.y, c.z, 1.0f));
        const float depth = clip.z / clip.w;
        // Depth is clamped to 0..1 and scaled to 14 bits so that it cannot spill into the
        // transform type. A depth of 0.5 gives 8191, and anything beyond 1 gives 0x3FFF, which is
        // 16383.
        const uint32_t q = depth > 1.0f ? 0x3FFFu : (uint32_t)(std::max(depth, 0.0f) * 16383.0f);
        const uint32_t key = (((uint32_t)renderer.GetMeshInternalID() & 0xFFFFu) << 16) | (((uint32_t)renderer.GetTransformType() & 3u) << 14) | q;
        items.push_back(CollectorItem{ key, object.material->GetStateKey(), index });
    }
    std::sort(items.begin(), items.end(), CollectsBefore);

    RenderTexture* cameraTarget = camera.GetTargetTexture();
    // The camera's own depth buffer is reused when its target has one, is not multisampled and can
    // be created. The temporary target then asks for no depth of its own.
    const bool shareDepth = cameraTarget != nullptr && cameraTarget->GetDepthFormat() != 0 && cameraTarget->GetAntiAliasing() <= 1 &&
                            RenderTexture::EnsureCreated(cameraTarget) != nullptr;
    TemporaryRenderTexturePool& pool = GetTemporaryRenderTexturePool();
    RenderTexture* target = pool.GetTemporary(-1, -1, shareDepth ? 0 : 2, kRTFormatARGB32, 0, kRTReadWriteLinear, 1);
    if (target == nullptr)
        return shadowMap;
    if (shareDepth)
    {
        RenderSurfaceHandle color = target->GetColorBuffer();
        SetRenderTargets(1, &color, cameraTarget->GetDepthBuffer(), target, 0, kCubeFaceUnknown, 0);
    }
    else
        RenderTexture::SetActive(target);
    const float white[4] = { 1.0f, 1.0f, 1.0f, 0.0f };
    // With a shared depth buffer and no clear requested, depth is left alone because it belongs to
    // the camera's target. Pixels that no receiver covers keep the white colour.
    device.Clear(shareDepth && !clear ? kGfxClearColor : kGfxClearAll, white, 1.0f, 0);

    camera.SetupRender(0);
    SetupShadowReceiver(camera, light, shadowMap, cascades.worldToShadow[0], dualLightmaps);
    SetCascadeShaderParams(cascades.worldToShadow, cascades.splitDistances, cascades.splitSpheres);
    light.ApplyPixelLightProperties(1.0f);
    device.SetViewMatrix(loop.worldToCamera);
    device.SetInverseScale(1.0f);

    const VertexChannelBindings* channels = nullptr;
    uint32_t previousKey = 0, previousMaterial = 0;
    int previousProperties = 0;
    bool first = true;
    for (const CollectorItem& item : items)
    {
        RenderObjectData& object = objects[(uint32_t)item.objectIndex];
        BaseRenderer& renderer = *object.node->renderer;
        const BaseRenderer::TransformInfo& info = renderer.GetUpdatedTransformInfo();
        const int subShader = SubShaderOf(object);
        BaseRenderer::ApplyCustomProperties(renderer, *object.material, object.shader, subShader);
        const int properties = renderer.GetCustomPropertiesHash();
        // The pass is applied again when material, custom properties, mesh or transform type
        // change, and for every item when depth is shared. The shift drops the depth bits: keys
        // 0x54001 and 0x57FFF both become 21, so two depths of one mesh share a pass.
        if (shareDepth || properties != previousProperties || first || (item.key >> 14) != (previousKey >> 14) || item.materialKey != previousMaterial)
            channels = object.material->ApplyShadowCollectorPassOfShader(object.shader, subShader);
        first = false;
        // Stored before the null test, so that an equal item following a failed one reuses the
        // null channels and is skipped as well.
        previousKey = item.key;
        previousMaterial = item.materialKey;
        previousProperties = properties;
        if (channels == nullptr)
            continue;
        SetWorldTransform(device, info.worldMatrix, info.transformType);
        renderer.Render(object.subsetIndex, *channels);
    }

    // The collector draws above read the shadow map, so it can go back to the pool no earlier than
    // here. The caller must not use it afterwards.
    pool.ReleaseTemporary(shadowMap);
    // Blurring needs both the light's own soft setting and the caller's consent.
    if (light.GetShadows() == 2 && soft)
        return BlurScreenSpaceShadows(target, camera.GetFar(), light.GetShadowSettings().m_Softness, light.GetShadowSettings().m_SoftnessFade);
    return target;
}

void InstallForwardShadowHooks()
{
    using namespace ForwardShadowsDetail;
    ForwardShadowHooks& hooks = GetForwardShadowHooks();
    hooks.deviceSupportsShadows = &DeviceSupportsShadows;
    hooks.deviceRefusesSoftShadows = &DeviceRefusesSoftShadows;
    hooks.deviceCollectsScreenSpaceShadows = &DeviceCollectsScreenSpaceShadows;
    hooks.isObjectWithinShadowRange = &IsWithinShadowRange;
    hooks.renderShadowMap = &RenderMap;
    hooks.collectScreenSpaceShadows = &Collect;
    hooks.setShadowKeywords = &SetShadowKeywords;
    hooks.clearShadowKeywords = &SetNoShadowsKeywords;
    hooks.computeShadowFade = &ComputeShadowFade;
}

void RemoveForwardShadowHooks()
{
    // Assigning a default-constructed table drops all the installed pointers at once.
    GetForwardShadowHooks() = ForwardShadowHooks();
}
