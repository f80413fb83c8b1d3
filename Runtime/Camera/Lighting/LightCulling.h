// The lights one camera can see (the visible-light list, in kind groups with their bounds and
// screen rectangles), and the choice of those that touch one renderer.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class GfxDevice;
class Light;

struct ActiveLight
{
    Light* light;
    // The camera's shadow entry for the light; set by scene culling, null without shadows.
    void* shadowedLight;
    uint8_t insideShadowRange;
    uint8_t onScreen;
    // 2 for area lights; the lightmapping mode of an actually lightmapped light; else 0.
    int32_t lightmappingForRender;
    uint32_t cullingMask;
    uint8_t intersectsNear;
    uint8_t intersectsFar;
    AABB bounds;
    // Normalised viewport units.
    Rectf screenRect;
    uint8_t hasCookie;
    int32_t renderMode;
    int32_t lightType;
    uint8_t isOffscreen;
    float visibilityFade;
};

// Groups in this order: the main directional light, the other directional lights, on-screen
// spot lights, on-screen point lights, off-screen spot lights, off-screen point lights; each in
// the light manager's order.
struct ActiveLights
{
    ActiveLights();
    void Clear();

    dynamic_array<ActiveLight> lights;
    bool hasMainLight;
    int32_t numDirLights;
    int32_t numSpotLights;
    int32_t numPointLights;
    int32_t numOffscreenSpotLights;
    int32_t numOffscreenPointLights;
};

// What light culling needs of the camera.
struct LightCullingContext
{
    uint32_t cullingMask;
    float nearClip;
    float farClip;
    Vector3f position;
    Vector3f viewDirection;
    Matrix4x4f worldToClip;
    // The near distance light volumes are clipped at.
    float clippingNear;
    float shadowDistance;
    bool useShadowCullingSphere;
    Vector3f shadowCullingCenter;
    float shadowCullingRadius;
};

// Rebuilds the list from the light manager's lights.
void CullLights(const Plane* cullingPlanes, int planeCount, const LightCullingContext& context, ActiveLights& out);

// Appends, in increasing order, the indices of the lights that reach one renderer node.
void CullLightsForObject(const ActiveLights& lights, const AABB& worldAABB, const AABB& localAABB, const Matrix4x4f& nodeWorldMatrix,
                         float nodeInverseScale, int rendererType, uint32_t layerMask, bool objectLightmapped, bool dualLightmaps,
                         dynamic_array<int>& outIndices);

// The part of the viewport the light's volume can touch; false when nothing of it is in front
// of the near plane.
bool ComputeLightScreenRect(const LightCullingContext& context, const Light& light, const Matrix4x4f& lightLocalToWorldNoScale, Rectf& out);

// Scissor of the per-light passes: rect in normalised units of the viewport (x, y, width,
// height in pixels); the viewport origin is left out for render textures.
void SetLightScissorRect(const Rectf& rect, const int viewport[4], bool renderTexture, GfxDevice& device);
void SetScissorEnabled(bool enable, const int pixelRect[4], GfxDevice& device);
