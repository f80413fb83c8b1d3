// The forward path: every render object of a list draws its forward passes (a shader without
// forward passes falls back to its vertex-lit sub-shader) in the path's sort order, with the
// render-queue callbacks between queues. Per-object lights, lightmaps and shadows join here.
#pragma once

#include <cstdint>
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Math/Vector4f.h"

struct ObjectLightsBlock;
class Light;
struct Matrix4x4f;

// Draws the list; clear: the camera clears after the list's shadow maps are made.
// deferredMainShadow: the deferred path's screen-space shadow of the main light, or null.
void RenderForwardObjects(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool afterPrePass, RenderTexture* deferredMainShadow,
                          bool linear, bool clear);
void RenderForwardObjects(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool afterPrePass, bool linear, bool clear);

// The receiver's shadow values: the matrix, the shadow map, the point light's range, the fade
// vectors and the four sampling offsets of the map's half texel.
void SetupShadowReceiver(const Camera& camera, const Light& light, RenderTexture* texture, const Matrix4x4f& worldToShadow, bool noFade);

// Whether a pass of that light mode and required options draws for the object.
bool ForwardPassFilter(uint32_t availableOptions, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbmLightmaps,
                       bool vertexLitFallback, bool hasPixelLights);

// What the previous draw set up; the next draw with an equal state skips its pass set-up.
struct ForwardDrawState
{
    // Compared as they are, as one block of whole words: no padding inside, and each word
    // written at once, so that the comparison's loads read back single stores.
    struct Exact
    {
        // Each word holds two 32-bit values, the first named above the second.
        enum Word
        {
            kSubShaderAndPass,
            kLightModeAndRendererType,
            kTransformTypeAndLightmap,
            kPropertiesHashAndShadows,
            kWordCount
        };
        const Duroz::Material* material;
        const Shader* shader;
        uint64_t words[kWordCount];
    };
    Exact exact;
    float inverseScale;
    float lodFade;
    const ObjectLightsBlock* lights;
    Vector4f lightmapST;

    static ForwardDrawState None();
    static uint64_t Pair(int high, int low) { return (uint64_t)(uint32_t)high << 32 | (uint32_t)low; }
    bool Equals(const ForwardDrawState& other) const;
};
