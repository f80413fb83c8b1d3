// Merging one sub-mesh of each of several meshes, each placed by its own matrix, into one mesh:
// for scripts and for static batching.
#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Mesh;

struct CombineInstance
{
    Mesh* mesh;
    int subMeshIndex;
    Matrix4x4f transform;
    // Scale (x, y) and offset (z, w) of the second texture coordinates.
    Vector4f lightmapTilingOffset;
    // The instance's first vertex in the destination, when indices are combined on their own.
    int vertexOffset;

    CombineInstance()
        : mesh(nullptr)
        , subMeshIndex(0)
        , transform(Matrix4x4f::identity)
        , lightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f)
        , vertexOffset(0) {}
};

// Checks the inputs (errors stop with the destination unchanged), then combines vertices and
// indices, recalculates the bounds and relayouts the streams.
bool CombineMeshes(const CombineInstance* instances, int count, Mesh& destination, bool mergeSubMeshes, bool useMatrices);
// All vertices of the valid instances' meshes, in order; the destination is cleared first.
// False, with an error and the destination unchanged, past 65535 vertices.
bool CombineMeshVertices(const CombineInstance* instances, int count, const char* name, Mesh& destination, bool useTransforms);
void CombineMeshIndices(const CombineInstance* instances, int count, Mesh& destination, bool mergeSubMeshes, bool useVertexOffsets);
// One instance's triangle indices, offset and in its transform's winding order, appended to
// the output; the count appended.
int AppendInstanceIndices(const CombineInstance& instance, bool useVertexOffsets, int& vertexOffset, dynamic_array<uint16_t>& output);
