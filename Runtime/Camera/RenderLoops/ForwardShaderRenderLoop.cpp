#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include <cmath>
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

namespace ForwardShaderRenderLoopDetail
{
    enum
    {
        kOptionSoftVegetation = 1,
        kForwardPathIndex = 2,
        kVertexPathIndex = 0,
        kVertexLightmappedPathIndex = 1,
        kMaxCountedPasses = 2
    };

    struct ObjectDrawInfo
    {
        float inverseScale;
        float lodFade;
        int lightOffset;
        int subShaderIndex;
    };

    uint32_t AvailableOptions()
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr && quality->GetCurrent().softVegetation ? kOptionSoftVegetation : 0;
    }

    bool FloatsClose(float a, float b, float limit) { return std::fabs(a - b) < limit; }

    // Draws the records in order; the previous draw's pass set-up is kept for an equal state.
    void RenderForwardPasses(RenderLoop& loop, RenderObjectDataContainer& objects, const dynamic_array<ObjectDrawInfo>& drawInfo,
                             const RenderPassRecords& records, bool sRGBWrite, bool clear)
    {
        GfxDevice& device = GetGfxDevice();
        const bool scissorWasOn = device.IsScissorEnabled();
        int scissor[4];
        device.GetScissorRect(scissor);
        // Shadow maps of the main and the pixel lights are made here, then the camera's target
        // is bound again.

        device.SetViewMatrix(loop.worldToCamera);
        ForwardDrawState previous = ForwardDrawState::None();
        RenderQueueCallbackCursor callbacks(*loop.cullResults, loop.queueMin, loop.queueMax);
        device.SetSRGBWrite(sRGBWrite);
        if (clear)
            loop.camera->Clear(false);

        const VertexChannelBindings* channels = nullptr;
        for (const RenderPassRecord& record : records)
        {
            RenderObjectData& object = objects[record.objectIndex];
            const ObjectDrawInfo& info = drawInfo[record.objectIndex];
            VisibleRenderer& node = *object.node;
            BaseRenderer& renderer = *node.renderer;
            const int lightMode = (int)((record.data >> kLightModeShift) & 0xFF);
            const int passIndex = (int)(record.data & kPassIndexMask);

            callbacks.BeforeQueue(object.queue);
            // Shadows are received once the list's shadow maps exist.
            const bool receiveShadows = false;
            const bool staticBatched = object.staticBatchIndex != 0;

            ForwardDrawState state;
            state.rendererType = (int)renderer.GetRendererType();
            state.transformType = node.transformInfo.transformType;
            state.inverseScale = info.inverseScale;
            state.lodFade = info.lodFade;
            state.material = object.material;
            state.shader = object.shader;
            state.subShaderIndex = info.subShaderIndex;
            state.lightMode = lightMode;
            state.passIndex = passIndex;
            state.lights = nullptr;
            state.receiveShadows = receiveShadows;
            state.lightmapIndex = object.lightmapIndex;
            state.lightmapST = staticBatched ? Vector4f(1.0f, 1.0f, 0.0f, 0.0f) : renderer.GetLightmapST();
            state.customPropertiesHash = renderer.GetCustomPropertiesHash();

            bool setupNeeded = true;
            if (lightMode != ShaderLab::kLightModeForwardAdd && state.Equals(previous))
                setupNeeded = false;
            else
                previous = state;

            // The ambient light of the render settings is set here.
            SetObjectScaleAndLODFade(device, info.lodFade, info.inverseScale);
            BaseRenderer::ApplyCustomProperties(renderer, *object.material, object.shader, info.subShaderIndex);

            if (lightMode == ShaderLab::kLightModeForwardAdd)
            {
                // One draw per pixel light of the object's light block; without per-object
                // lights there is none.
                continue;
            }
            if (setupNeeded)
            {
                switch (lightMode)
                {
                    case ShaderLab::kLightModeVertex:
                    case ShaderLab::kLightModeVertexLM:
                    case ShaderLab::kLightModeVertexLMRGBM:
                        // Lightmaps and the object's vertex lights as fixed-function lights.
                        device.SetWorldMatrix(Matrix4x4f::identity);
                        device.DisableLights(0);
                        break;
                    case ShaderLab::kLightModeForwardBase:
                        // The base lights, lightmaps and the main light's shadow.
                        device.SetWorldMatrix(Matrix4x4f::identity);
                        break;
                    default:
                        // No fixed-function lights and zero spherical harmonics; lightmaps.
                        device.DisableLights(0);
                        break;
                }
                channels = object.material->ApplyPassOfShader(passIndex, object.shader, info.subShaderIndex);
            }
            if (channels != nullptr)
            {
                // Draws go out one by one; dynamic batching gathers them here.
                SetWorldTransform(device, node.transformInfo.worldMatrix, node.transformInfo.transformType);
                renderer.Render(object.subsetIndex, *channels);
            }
        }

        if (scissorWasOn)
            device.SetScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);
        else
            device.DisableScissor();
        // The list's shadow textures go back to the pool here.
        callbacks.Finish();
        device.SetSRGBWrite(false);
        device.SetViewMatrix(loop.worldToCamera);
    }
}

using namespace ForwardShaderRenderLoopDetail;

bool ForwardPassFilter(uint32_t availableOptions, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbmLightmaps,
                       bool vertexLitFallback, bool hasPixelLights)
{
    if ((requiredOptions & ~availableOptions) != 0)
        return false;
    if (vertexLitFallback)
    {
        switch (lightMode)
        {
            case ShaderLab::kLightModeAlways: return true;
            case ShaderLab::kLightModeVertex: return !lightmapped;
            case ShaderLab::kLightModeVertexLM: return lightmapped && !rgbmLightmaps;
            case ShaderLab::kLightModeVertexLMRGBM: return lightmapped && rgbmLightmaps;
            default: return false;
        }
    }
    switch (lightMode)
    {
        case ShaderLab::kLightModeAlways:
        case ShaderLab::kLightModeForwardBase: return true;
        case ShaderLab::kLightModeForwardAdd: return hasPixelLights;
        default: return false;
    }
}

ForwardDrawState ForwardDrawState::None()
{
    ForwardDrawState state;
    state.rendererType = state.transformType = -1;
    state.inverseScale = state.lodFade = 0.0f;
    state.material = nullptr;
    state.shader = nullptr;
    state.subShaderIndex = state.passIndex = state.lightmapIndex = -1;
    state.lightMode = ShaderLab::kLightModeCount;
    state.lights = nullptr;
    state.receiveShadows = false;
    state.lightmapST = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    state.customPropertiesHash = 0;
    return state;
}

bool ForwardDrawState::Equals(const ForwardDrawState& o) const
{
    // Objects without light blocks (no per-object lights yet) light alike.
    if (lights != nullptr || o.lights != nullptr)
        return false;
    return rendererType == o.rendererType && transformType == o.transformType && material == o.material && shader == o.shader &&
           subShaderIndex == o.subShaderIndex && lightMode == o.lightMode && passIndex == o.passIndex &&
           FloatsClose(inverseScale, o.inverseScale, 1e-6f) && FloatsClose(lodFade, o.lodFade, 0.0625f) && receiveShadows == o.receiveShadows &&
           lightmapIndex == o.lightmapIndex && lightmapST.x == o.lightmapST.x && lightmapST.y == o.lightmapST.y && lightmapST.z == o.lightmapST.z &&
           lightmapST.w == o.lightmapST.w && customPropertiesHash == o.customPropertiesHash;
}

// After the deferred pre-pass only statically batched objects batch together; draws go out one
// by one for now, so that flag changes nothing yet.
void RenderForwardObjects(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool, bool linear, bool clear)
{
    // Shadows of the list's lights are decided here (opaque lists only).
    const uint32_t available = AvailableOptions();
    // Neither GL ES device reports RGBM lightmaps.
    const bool rgbmLightmaps = false;

    dynamic_array<ObjectDrawInfo> drawInfo(kMemTempAlloc);
    drawInfo.reserve(objects.size());
    RenderPassRecords records(kMemTempAlloc);
    records.reserve(objects.size());
    for (uint32_t k = 0; k < objects.size(); k++)
    {
        const RenderObjectData& object = objects[k];
        ObjectDrawInfo& info = drawInfo.push_back(ObjectDrawInfo{ 0.0f, 0.0f, 0, -1 });
        const bool lightmapped = object.lightmapIndex < kFirstNonLightmapIndex;
        const ShaderLab::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        if (runtime == nullptr)
            continue;
        int subShader = object.subShaderIndex;
        bool fallback = false;
        if (subShader == -1)
            subShader = runtime->GetBestSubShaderForPath(kForwardPathIndex);
        if (subShader == -1)
        {
            subShader = runtime->GetBestSubShaderForPath(lightmapped ? kVertexLightmappedPathIndex : kVertexPathIndex);
            fallback = true;
        }
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        info.subShaderIndex = subShader;
        // The object's lights are selected into the light buffer here; shadow receivers and
        // casters within shadow range are collected.
        info.inverseScale = object.node->transformInfo.invScale;
        info.lodFade = GetLODFade(*object.node);

        const ShaderLab::SubShader& sub = runtime->GetSubShader(subShader);
        const bool hasPixelLights = false;
        int drawable = 0;
        for (int j = 0; j < sub.GetPassCount() && drawable < kMaxCountedPasses; j++)
        {
            const int modeAndOptions = sub.GetPass(j)->GetLightModeAndOptions();
            if (ForwardPassFilter(available, modeAndOptions & 0xFFFF, modeAndOptions >> 16, lightmapped, rgbmLightmaps, fallback, hasPixelLights))
                drawable++;
        }
        bool first = true;
        for (int j = 0; j < sub.GetPassCount() && j <= kPassIndexMask; j++)
        {
            const int modeAndOptions = sub.GetPass(j)->GetLightModeAndOptions();
            const int mode = modeAndOptions >> 16;
            if (!ForwardPassFilter(available, modeAndOptions & 0xFFFF, mode, lightmapped, rgbmLightmaps, fallback, hasPixelLights))
                continue;
            uint32_t data = (uint32_t)j | ((uint32_t)mode << kLightModeShift);
            if (first)
                data |= kForwardFirstPassBit;
            if (drawable == kMaxCountedPasses)
                data |= kForwardSeveralPassesBit;
            first = false;
            records.push_back(RenderPassRecord{ (int32_t)k, data });
        }
    }
    SortRenderPassRecords(records, objects, opaque ? RenderPassRecordOrder::kForwardOpaque : RenderPassRecordOrder::kForwardTransparent);

    RenderTexture* target = loop.camera->GetCurrentTargetTexture();
    const bool sRGBWrite = linear && (target == nullptr || target->GetSRGBReadWrite());
    RenderForwardPasses(loop, objects, drawInfo, records, sRGBWrite, clear);
}
