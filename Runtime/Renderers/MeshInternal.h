// What the mesh's files share. Private to Runtime/Renderers.
#pragma once

#include <cstring>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Renderers/Mesh.h"

namespace MeshInternal
{
    const uint32_t kPositionBit = 1u << kChannelVertex;

    // The counts and the box are zero; only firstByte comes from the caller, so an empty submesh
    // keeps its place in the index data.
    inline SubMesh EmptySubMesh(uint32_t firstByte)
    {
        SubMesh subMesh;
        subMesh.firstByte = firstByte;
        subMesh.indexCount = 0;
        subMesh.topology = kPrimitiveTriangles;
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        subMesh.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return subMesh;
    }

    // Copying bytes avoids relying on the alignment of a strided element. The caller keeps i in
    // range.
    inline Vector3f ReadVector3(const StrideIteratorOf<Vector3f>& it, size_t i)
    {
        Vector3f v;
        std::memcpy(&v, &it[i], sizeof(v));
        return v;
    }
}
