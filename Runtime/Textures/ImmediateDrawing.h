// Drawing one sub-mesh of a mesh from its vertex buffer, as the render loops and the scripting
// draw calls do.
#pragma once

class Mesh;
class VBO;
class VertexChannelBindings;

// The mesh's buffer for the pass's channels, then the sub-mesh (index clamped to the last one);
// nothing without a buffer or without sub-meshes.
void DrawMeshSubset(const VertexChannelBindings& channels, Mesh& mesh, int subMeshIndex);
// The sub-mesh's range (index clamped) from the given buffer.
void DrawVBOSubMesh(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& channels, int subMeshIndex);
