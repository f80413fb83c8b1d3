/*
 * Draws render objects along the vertex-lit path in two stages. RenderVertexLitObjects picks a
 * sub-shader for each object, appends its light list to a shared buffer and writes one record per
 * pass that VertexLitPassFilter lets through; the sorted records then go to RenderVertexLitPasses,
 * which draws them. Per-object data sits in an array parallel to the objects, so records can be
 * reordered while their object index stays valid. VertexLitDrawState lets a draw that matches the
 * one before it skip the set-up of lights, lightmaps and pass.
 */
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include <cmath>
#include <cstring>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Lighting/LightmapSettings.h"
#include "Runtime/Camera/Lighting/ObjectLightsBlock.h"
#include "Runtime/Camera/Lighting/RenderSettings.h"
#include "Runtime/Camera/RenderLoops/LightmapSetup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

namespace VertexLitRenderLoopDetail
{
    enum
    {
        kVertexLitPathIndex = 0,
        kVertexLitLightmappedPathIndex = 1,
        kVertexLitMaxCountedPasses = 2
    };

    // One per render object, at the same index. Lights are kept as an offset, not a pointer,
    // because the light buffer may reallocate while the lists are being gathered.
    struct VertexLitDrawInfo
    {
        float inverseScale;
        float lodFade;
        int lightOffset;
        int subShaderIndex;
    };

    bool VertexLitFloatsClose(float a, float b, float limit) { return std::fabs(a - b) < limit; }

    void RenderVertexLitPasses(RenderLoop& loop, RenderObjectDataContainer& objects, const dynamic_array<VertexLitDrawInfo>& drawInfo,
                               const dynamic_array<int>& lightBuffer, const RenderPassRecords& records, bool sRGBWrite, bool clear)
    {
        GfxDevice& device = GetGfxDevice();
        device.SetViewMatrix(loop.worldToCamera);
        VertexLitDrawState previous = VertexLitDrawState::None();
        RenderQueueCallbackCursor callbacks(*loop.cullResults, loop.queueMin, loop.queueMax);
        device.SetSRGBWrite(sRGBWrite);
        if (clear)
            loop.camera->Clear(false);

        const RenderSettings* settings = GetRenderSettingsPtr();
        const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        const ActiveLights& lights = loop.cullResults->activeLights;
        const VertexChannelBindings* channels = nullptr;
        for (const RenderPassRecord& record : records)
        {
            RenderObjectData& object = objects[record.objectIndex];
            const VertexLitDrawInfo& info = drawInfo[record.objectIndex];
            VisibleRenderer& node = *object.node;
            BaseRenderer& renderer = *node.renderer;
            const int passIndex = (int)(record.data & kPassIndexMask);
            callbacks.BeforeQueue(object.queue);

            const bool staticBatched = object.staticBatchIndex != 0;
            VertexLitDrawState state;
            state.rendererType = (int)renderer.GetRendererType();
            state.transformType = node.transformInfo.transformType;
            state.inverseScale = info.inverseScale;
            state.lodFade = info.lodFade;
            state.material = object.material;
            state.shader = object.shader;
            state.subShaderIndex = info.subShaderIndex;
            state.passIndex = passIndex;
            // The buffer no longer grows here, so the pointer stays good, also when kept in the
            // previous state.
            state.lights = lightBuffer.data() + info.lightOffset;
            state.lightmapIndex = object.lightmapIndex;
            // Scale 1 and offset 0 for static-batched objects, so their differing own values do
            // not break up runs of equal states.
            state.lightmapST = staticBatched ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : renderer.GetLightmapST();
            state.customPropertiesHash = renderer.GetCustomPropertiesHash();

            bool setupNeeded = false;
            // An object with several passes is set up again for each of them unless it is static
            // batched; other draws rely on the comparison alone.
            if ((!staticBatched && (record.data & kVertexSeveralPassesBit) != 0) || !state.Equals(previous))
            {
                // The batch is flushed here once dynamic batching exists; draws go out one by one.
                previous = state;
                setupNeeded = true;
            }

            // From here to the test of setupNeeded the work is repeated for each draw: Equals
            // accepts slightly different scales and fades, so the exact values still have to reach
            // the device.
            device.SetWorldMatrix(Matrix4x4f::identity);
            if (settings != nullptr)
                settings->SetupAmbient();
            SetObjectScaleAndLODFade(device, info.lodFade, info.inverseScale);
            BaseRenderer::ApplyCustomProperties(renderer, *object.material, object.shader, info.subShaderIndex);
            if (setupNeeded)
            {
                SetupLightmaps(lightmaps, object.lightmapIndex, state.lightmapST, true);
                SetupFixedFunctionLights(state.lights[0], state.lights + 1, lights);
                // Kept for following equal draws, a null result included: those are then skipped
                // as well.
                channels = object.material->ApplyPassOfShader(passIndex, object.shader, info.subShaderIndex);
            }
            if (channels != nullptr)
            {
                // The matrix is not part of the compared state, so it is set for each draw, after
                // the pass.
                SetWorldTransform(device, node.transformInfo.worldMatrix, node.transformInfo.transformType);
                renderer.Render(object.subsetIndex, *channels);
            }
        }
        device.SetSRGBWrite(false);
        device.SetViewMatrix(loop.worldToCamera);
        callbacks.Finish();
    }
}

using namespace VertexLitRenderLoopDetail;

bool VertexLitPassFilter(uint32_t availableOptions, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbmLightmaps)
{
    // Bits required but not available: 0x6 required against 0x2 available leaves 0x4, and the pass
    // is out.
    if ((requiredOptions & ~availableOptions) != 0)
        return false;
    // Of the three vertex modes exactly one fits a given object, by its lightmap and the encoding;
    // unlisted modes do not draw.
    switch (lightMode)
    {
        case ShaderLab::kLightModeAlways: return true;
        case ShaderLab::kLightModeVertex: return !lightmapped;
        case ShaderLab::kLightModeVertexLM: return lightmapped && !rgbmLightmaps;
        case ShaderLab::kLightModeVertexLMRGBM: return lightmapped && rgbmLightmaps;
        default: return false;
    }
}

// Null lights make this state unequal to any other, itself included, so the first draw after it
// does its full set-up.
VertexLitDrawState VertexLitDrawState::None()
{
    VertexLitDrawState state;
    state.rendererType = state.transformType = -1;
    state.inverseScale = state.lodFade = 0.0f;
    state.material = nullptr;
    state.shader = nullptr;
    state.subShaderIndex = state.passIndex = state.lightmapIndex = -1;
    state.lights = nullptr;
    state.lightmapST = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    state.customPropertiesHash = 0;
    return state;
}

bool VertexLitDrawState::Equals(const VertexLitDrawState& o) const
{
    // Counts are compared first, so that memcmp below reads no more indices than both lists hold.
    // The same lights in another order count as different.
    if (lights == nullptr || o.lights == nullptr || lights[0] != o.lights[0])
        return false;
    if (std::memcmp(lights + 1, o.lights + 1, sizeof(int) * (size_t)lights[0]) != 0)
        return false;
    // Scale and fade are compared with tolerances: fades 0.50 and 0.55 match within 0.0625, 0.50
    // and 0.57 do not. The remaining fields must match exactly.
    return rendererType == o.rendererType && transformType == o.transformType && material == o.material && shader == o.shader &&
           subShaderIndex == o.subShaderIndex && passIndex == o.passIndex && VertexLitFloatsClose(inverseScale, o.inverseScale, 1e-6f) &&
           VertexLitFloatsClose(lodFade, o.lodFade, 0.0625f) && lightmapIndex == o.lightmapIndex && lightmapST.x == o.lightmapST.x &&
           lightmapST.y == o.lightmapST.y && lightmapST.z == o.lightmapST.z && lightmapST.w == o.lightmapST.w &&
           customPropertiesHash == o.customPropertiesHash;
}

void RenderVertexLitObjects(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool linear, bool clear)
{
    const uint32_t available = GetAvailablePassOptions();
    // Neither GL ES device reports RGBM lightmaps.
    const bool rgbmLightmaps = false;
    const LightmapSettings* lightmapSettings = GetLightmapSettingsPtr();
    const int lightmapCount = lightmapSettings != nullptr ? lightmapSettings->GetCachedLightmapCount() : 0;
    const CameraCullingResults& culled = *loop.cullResults;

    dynamic_array<VertexLitDrawInfo> drawInfo(kMemTempAlloc);
    drawInfo.reserve(objects.size());
    // A {count, indices} list per object; about 16 bytes each.
    dynamic_array<int> lightBuffer(kMemTempAlloc);
    lightBuffer.reserve(objects.size() * 4);
    RenderPassRecords records(kMemTempAlloc);
    records.reserve(objects.size());
    for (uint32_t k = 0; k < objects.size(); k++)
    {
        const RenderObjectData& object = objects[k];
        // Pushed before the skips below, so index k means the same object in both arrays. Skipped
        // objects keep sub-shader -1 and get no records.
        VertexLitDrawInfo& info = drawInfo.push_back(VertexLitDrawInfo{ 0.0f, 0.0f, 0, -1 });
        // An index beyond the cached count or a zero texture id counts as not lightmapped.
        const bool lightmapped = object.lightmapIndex < lightmapCount && lightmapSettings->GetCachedTextureIDs(object.lightmapIndex)[0] != 0;
        const ShaderLab::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        if (runtime == nullptr)
            continue;
        int subShader = object.subShaderIndex;
        // -1 asks for the best sub-shader of the path; other values arrive already chosen. Both
        // are range-checked below.
        if (subShader == -1)
            subShader = runtime->GetBestSubShaderForPath(lightmapped ? kVertexLitLightmappedPathIndex : kVertexLitPathIndex);
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        info.subShaderIndex = subShader;
        // Must be read before SelectVertexLights appends. If the first object's list is {2, 5, 7},
        // its offset is 0 and the next object's is 3.
        info.lightOffset = (int)lightBuffer.size();
        const VisibleRenderer& node = *object.node;
        int lightCount = 0;
        const int* lightIndices = culled.GetObjectLights(object.node, lightCount);
        SelectVertexLights(lightBuffer, lightIndices, lightCount, culled.activeLights, node);
        info.inverseScale = node.transformInfo.invScale;
        info.lodFade = GetLODFade(node);

        const ShaderLab::SubShader& sub = runtime->GetSubShader(subShader);
        int drawable = 0;
        for (int j = 0; j < sub.GetPassCount() && drawable < kVertexLitMaxCountedPasses; j++)
        {
            // Light mode in the upper half, required options in the lower: 0x00030005 is mode 3
            // with options 5.
            const int modeAndOptions = sub.GetPass(j)->GetLightModeAndOptions();
            if (VertexLitPassFilter(available, modeAndOptions & 0xFFFF, modeAndOptions >> 16, lightmapped, rgbmLightmaps))
                drawable++;
        }
        bool first = true;
        // The pass index shares the record's data word with the flag bits, so passes above
        // kPassIndexMask are not recorded.
        for (int j = 0; j < sub.GetPassCount() && j <= kPassIndexMask; j++)
        {
            const int modeAndOptions = sub.GetPass(j)->GetLightModeAndOptions();
            if (!VertexLitPassFilter(available, modeAndOptions & 0xFFFF, modeAndOptions >> 16, lightmapped, rgbmLightmaps))
                continue;
            // If passes 1 and 3 get through the filter, the records hold 1 with the first and
            // several bits, and 3 with the several bit alone.
            uint32_t data = (uint32_t)j;
            if (first)
                data |= kVertexFirstPassBit;
            if (drawable == kVertexLitMaxCountedPasses)
                data |= kVertexSeveralPassesBit;
            first = false;
            records.push_back(RenderPassRecord{ (int32_t)k, data });
        }
    }
    SortRenderPassRecords(records, objects, opaque ? RenderPassRecordOrder::kVertexOpaque : RenderPassRecordOrder::kVertexTransparent);

    RenderTexture* target = loop.camera->GetCurrentTargetTexture();
    // Without a target texture, linear alone decides; a target texture must also have sRGB
    // read-write on.
    const bool sRGBWrite = linear && (target == nullptr || target->GetSRGBReadWrite());
    RenderVertexLitPasses(loop, objects, drawInfo, lightBuffer, records, sRGBWrite, clear);
}
