#include "Runtime/Textures/ImmediateDrawing.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Renderers/Mesh.h"

void DrawMeshSubset(const VertexChannelBindings& channels, Mesh& mesh, int subMeshIndex)
{
    if (mesh.GetSubMeshCount() == 0)
        return;
    VBO* vbo = mesh.GetVBO(channels.GetSourceMap());
    if (vbo == nullptr)
        return;
    DrawVBOSubMesh(*vbo, mesh, channels, subMeshIndex);
}

void DrawVBOSubMesh(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& channels, int subMeshIndex)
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
