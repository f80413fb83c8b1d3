// Per-object light choice: which of a render object's visible lights is its main light, which
// are drawn per pixel, per vertex or folded into spherical harmonics, and the device values
// written for them before a draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/Camera/CameraCullingResults.h"
#include "Runtime/Camera/Lighting/LightCulling.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Light;

struct LightImportance
{
    int index;
    float importance;
};

// One render object's forward lights, in a byte buffer of the path: this header, then
// pixelLightCount + vertexLightCount pointers (the pixel lights in selection order, then the
// vertex lights). The header is padded so the pointers stay aligned.
struct ObjectLightsBlock
{
    // Nine RGB coefficients: c0.r, c0.g, c0.b, c1.r, ... c8.b.
    float sh[27];
    const ActiveLight* mainLight;
    int32_t pixelLightCount;
    int32_t vertexLightCount;
    float lastPixelLightFade;
    float lastVertexLightFade;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
    const ActiveLight* const* GetVertexLights() const { return GetLights() + pixelLightCount; }
};
static_assert(offsetof(ObjectLightsBlock, mainLight) == 112, "the pointer after the coefficients is 8-byte aligned");
static_assert(sizeof(ObjectLightsBlock) % sizeof(void*) == 0, "the light pointers follow aligned");

// Highest first; equal importances keep their order.
void SortLightsByImportance(LightImportance* out, const int* lightIndices, int count, const ActiveLights& lights, const Vector3f& objectCenter);

// Appends the object's block and returns where it starts. ambient is in the colour space the
// project renders in.
uint32_t SelectForwardObjectLights(dynamic_array<uint8_t>& buffer, const int* lightIndices, int count, const ActiveLights& lights,
                                   const VisibleRenderer& node, bool lightmapped, bool dualLightmaps, bool vertexLitFallback,
                                   int pixelLightLimit, bool noAddPasses, const ColorRGBAf& ambient);
inline const ObjectLightsBlock& GetObjectLightsBlock(const dynamic_array<uint8_t>& buffer, uint32_t offset)
{
    return *reinterpret_cast<const ObjectLightsBlock*>(buffer.data() + offset);
}

// The vertex-lit path's list: appends {count, the count most important light indices} and
// returns where it starts.
uint32_t SelectVertexLights(dynamic_array<int>& buffer, const int* lightIndices, int count, const ActiveLights& lights, const VisibleRenderer& node);

void AddLightToSH(const VisibleRenderer& node, const Light& light, float sh[27], float weight);
void SetSHConstants(const float sh[27]);
void SetupForwardBaseLights(const ObjectLightsBlock& block);
void SetupForwardAddLight(const Light& light, float intensityFactor);
// indices as SelectVertexLights stored them after the count.
void SetupFixedFunctionLights(int count, const int* indices, const ActiveLights& lights);
// The same from a light block's pointers (the forward path's vertex-lit fallback).
void SetupFixedFunctionLights(int count, const ActiveLight* const* lights);
