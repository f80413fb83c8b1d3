// Shadow maps of one light: a depth map for spot lights, a cube map of distances for point
// lights and up to four cascades in one map for directional lights, with the matrices that
// take a world position into the map, and the fade and split values the receivers read.
#pragma once

#include <cstdint>
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector4f.h"

class Camera;
class RenderTexture;
struct ActiveLight;
struct GraphicsCapabilities;
class GfxDevice;

enum
{
    kShadowProjCloseFit = 0,
    kShadowProjStableFit = 1,
    kMaxShadowCascades = 4
};

struct ShadowMapSetup
{
    ShadowCullData cullData;
    int cascadeCount;
    float splitDistances[kMaxShadowCascades + 1];
    float splitFractions[kMaxShadowCascades + 1];
    Vector4f splitSpheres[kMaxShadowCascades];
    int resolutionShift;
};

// What decides a map's size; the map is width x height pixels.
struct ShadowMapSizeInput
{
    int lightType;
    float viewWidth;
    float viewHeight;
    Rectf lightScreenRect;
    int resolutionShift;
    int cascadeCount;
};

void CalculateSplitDistances(float nearPlane, float farPlane, int cascadeCount, float distances[kMaxShadowCascades + 1],
                             float fractions[kMaxShadowCascades + 1]);
float GetShadowStableFitOffset(const Camera& camera);
bool GetShadowFadeSphere(const Camera& camera, Vector3f& center, float& radius);
int CalculateShadowFadeParams(const Camera& camera, float strength, Vector4f& fade, Vector4f& fadeCenterAndType);
void SetCascadeShaderParams(const Matrix4x4f matrices[kMaxShadowCascades], const float distances[kMaxShadowCascades + 1],
                            const Vector4f spheres[kMaxShadowCascades]);

// The cascades a directional light gets: one on the GL ES devices, else the quality level's.
int GetShadowCascadeCountForDevice(int renderer, int qualityCascades);
// The size before the memory budget; width and height equal except with two cascades.
void CalculateShadowMapSize(const ShadowMapSizeInput& input, const GraphicsCapabilities& caps, int& width, int& height);
// Halves the size until the map fits 30% of the estimated free video memory; false when it
// ends below 5 pixels on a side.
bool FitShadowMapToMemory(const GraphicsCapabilities& caps, int64_t bytesInUse, int format, bool cube, int& width, int& height);
// 0 depth, 3 native shadow map, 0 colour for point lights' cube maps.
int GetShadowMapFormat(int lightType, const GraphicsCapabilities& caps);
// Quantised depth of a draw item, 0 to 16383.
uint32_t QuantizeShadowCasterDepth(float depth);

// Null when the light gets no map; the caller gives the texture back to the pool.
RenderTexture* RenderShadowMap(ShadowMapSetup& setup, const ActiveLight& light, const MinMaxBox& receiverBounds,
                               Matrix4x4f outShadowMatrices[kMaxShadowCascades]);
void RenderShadowCasters(int cascadeIndex, const ShadowCasters& casters, const ShadowCasterParts& parts, const ShadowCullData& data);
