// A mesh's blend shapes: per-frame vertex deltas, the frames, and the named channels that the
// animation side weights (each identified by the CRC-32 of its name).
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"

struct BlendShapeVertex
{
    Vector3f vertex; // position delta
    Vector3f normal;
    Vector3f tangent;
    uint32_t index; // the mesh vertex it moves
};

// One frame: a run of blend-shape vertices.
struct MeshBlendShape
{
    uint32_t firstVertex;
    uint32_t vertexCount;
    bool hasNormals;
    bool hasTangents;
};

struct MeshBlendShapeChannel
{
    core::string name;
    uint32_t nameHash;
    int32_t frameIndex; // first frame in the shapes
    int32_t frameCount;
};

struct BlendShapeData
{
    BlendShapeData()
        : vertices(kMemGeometry)
        , shapes(kMemGeometry)
        , channels(kMemGeometry)
        , fullWeights(kMemGeometry) {}

    void Clear();

    dynamic_array<BlendShapeVertex> vertices;
    dynamic_array<MeshBlendShape> shapes;
    // Its length is the channel count that bounds blend-shape indices.
    dynamic_array<MeshBlendShapeChannel> channels;
    // One per frame.
    dynamic_array<float> fullWeights;
};

// "" when the index is negative or not below the channel count.
const char* GetBlendShapeName(const BlendShapeData& data, int index);
// The first channel, in channel order, whose name is exactly the name; -1 when none is.
int GetBlendShapeIndex(const BlendShapeData& data, const char* name);
// The first channel, in channel order, whose nameHash is the hash; -1 when none is.
int GetBlendShapeIndexByHash(const BlendShapeData& data, uint32_t nameHash);
