// Drawing meshes at once with whatever pass is current, procedural draws without a mesh and
// clearing the render target, as the render loops and the scripting draw calls do.
#pragma once

#include <cstdint>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Renderers/Mesh.h"

class ComputeBuffer;
class Matrix4x4f;
class VertexChannelBindings;
struct Quaternionf;
struct Vector3f;

// The sub-mesh's range (index clamped) from the given buffer. Inline with the next: every mesh
// a render loop draws goes through them.
inline void DrawVBOSubMesh(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& channels, int subMeshIndex)
{
    const uint32_t count = mesh.GetSubMeshCount();
    if (count == 0)
        return;
    const uint32_t index = subMeshIndex < 0 ? 0u : ((uint32_t)subMeshIndex < count ? (uint32_t)subMeshIndex : count - 1);
    const SubMesh& subMesh = mesh.GetSubMeshFast(index);
    if (subMesh.indexCount == 0)
        return;
    vbo.DrawIndexed(channels, subMesh.firstByte, subMesh.indexCount, subMesh.topology, subMesh.firstVertex, subMesh.vertexCount);
}

// The mesh's buffer for the pass's channels, then the sub-mesh (index clamped to the last one);
// nothing without a buffer or without sub-meshes.
inline void DrawMeshSubset(const VertexChannelBindings& channels, Mesh& mesh, int subMeshIndex)
{
    if (mesh.GetSubMeshCount() == 0)
        return;
    VBO* vbo = mesh.GetVBO(channels.GetSourceMap());
    if (vbo == nullptr)
        return;
    DrawVBOSubMesh(*vbo, mesh, channels, subMeshIndex);
}
// With the current camera's view and the given world transform (type 0 for position and
// rotation, 1 for a matrix); sub-mesh -1 draws every sub-mesh. The device's view and world
// matrices are restored afterwards.
void DrawMeshNow(const VertexChannelBindings& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMeshIndex);
void DrawMeshNowMatrix(const VertexChannelBindings& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMeshIndex);
// Several instances need the device's instanced procedural draws.
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
// Needs instanced and indirect draws, and a buffer with its device handle.
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBuffer* buffer, uint32_t argumentOffset);
// Flags: bit 0 colour, bit 1 depth, bit 2 stencil.
void ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int stencil);
