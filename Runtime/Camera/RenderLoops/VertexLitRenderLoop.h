// The vertex-lit path: every render object draws its shader's vertex-lit sub-shader with its
// most important lights as device lights and its lightmap, in the path's sort order, with the
// render-queue callbacks between queues. No shadows, pixel lights or spherical harmonics.
#pragma once

#include <cstdint>
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Core/Math/Vector4f.h"

struct ActiveLight;

void RenderVertexLitObjects(RenderLoop& loop, RenderObjectDataContainer& objects, bool opaque, bool linear, bool clear);

// Whether a pass of that light mode and required options draws for the object.
bool VertexLitPassFilter(uint32_t availableOptions, uint32_t requiredOptions, int lightMode, bool lightmapped, bool rgbmLightmaps);

// What the previous draw set up; the next draw with an equal state reuses its pass set-up.
struct VertexLitDrawState
{
    int rendererType;
    int transformType;
    float inverseScale;
    float lodFade;
    const Duroz::Material* material;
    const Shader* shader;
    int subShaderIndex;
    int passIndex;
    // {count, light indices}, as the path's light buffer holds them.
    const int* lights;
    int lightmapIndex;
    Vector4f lightmapST;
    int customPropertiesHash;

    static VertexLitDrawState None();
    bool Equals(const VertexLitDrawState& other) const;
};
