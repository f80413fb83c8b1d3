// The shadow-map steps the forward path calls. The shadow code fills the table at start-up;
// while an entry is null its step yields nothing: shadows count as unsupported, no object is in
// shadow range, no shadow map or screen-space texture is made and the shadow keywords stay at
// no-shadow. Main thread only.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"

struct ActiveLight;
class Camera;
class Light;
class RenderTexture;

// One shadowed light of a forward list: the receivers it must cover and, once rendered, its
// shadow map and world-to-shadow matrix.
struct ShadowedLightRecord
{
    const ActiveLight* light;
    RenderTexture* texture;
    Matrix4x4f worldToShadow;
    MinMaxBox receiverBounds;
};

// What a shadow map render hands on to the screen-space collector and the receivers.
struct ShadowCascades
{
    enum
    {
        kMaxCascades = 4
    };
    Matrix4x4f worldToShadow[kMaxCascades];
    float splitDistances[kMaxCascades + 1];
    Vector4f splitSpheres[kMaxCascades];
};

struct ForwardShadowHooks
{
    bool (*deviceSupportsShadows)();
    bool (*deviceRefusesSoftShadows)();
    // The device turns directional shadow maps into a screen-space shadow texture.
    bool (*deviceCollectsScreenSpaceShadows)();
    // shadowCullData: the loop's; bounds in world space.
    bool (*isObjectWithinShadowRange)(const void* shadowCullData, const AABB& worldBounds);
    // A pooled texture, or null when nothing casts; fills cascades (matrix 0 is the receivers').
    RenderTexture* (*renderShadowMap)(void* shadowCullData, const ShadowedLightRecord& record, const MinMaxBox& receiverBounds,
                                      bool excludeLightmapped, ShadowCascades& cascades);
    // From a directional light's shadow map and the objects (list indices) within shadow range:
    // the screen-space shadow texture, which takes over the shadow map.
    RenderTexture* (*collectScreenSpaceShadows)(RenderLoop& loop, RenderObjectDataContainer& objects, const int* shadowRangeObjects,
                                                int shadowRangeCount, RenderTexture* shadowMap, const ActiveLight& light,
                                                const ShadowCascades& cascades, bool soft, bool dualLightmaps, bool clear);
    void (*setShadowKeywords)(int lightType, int shadowType, bool screenSpace, bool soft);
    // Back to the no-shadow keywords.
    void (*clearShadowKeywords)();
    // A receiver's "_LightShadowData"-style fade vector and the fade centre-and-type vector.
    void (*computeShadowFade)(const Camera& camera, const Light& light, Vector4f& fade, Vector4f& centerAndType);
};

ForwardShadowHooks& GetForwardShadowHooks();
