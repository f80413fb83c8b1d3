// Mesh colliders' geometry: a mesh's positions and triangles taken out, welded and cooked into
// kit meshes (for the mesh's shared cache and for colliders' private copies). Cooking into a new
// stream touches only the mesh and the stream, so it may run while the mesh loads.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"

class Mesh;
class MemoryStream;

// Every position and the triangles of every sub-mesh (strips as lists, without their
// degenerate triangles), welded; false, nothing left, for a mesh without vertices, an
// unreadable mesh, another topology or an index past the vertices (these three with an error).
bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices);
// Positions moved by the matrix unless the transform type is 0; a lone triangle goes in twice.
bool CookToStream(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, MemoryStream& stream);
// A kit triangle or convex mesh, or null.
void* CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType);
// Null when nothing could be cooked; the caller deletes it.
MemoryStream* CookToNewStream(Mesh& mesh, bool convex);
// The kit mesh of a stream cooked before (read from where it stands); null when it holds none.
void* CreateCollisionMeshFromStream(bool convex, MemoryStream& stream);
void ReleaseCollisionMesh(bool convex, void* kitMesh);
void DestroyCookedStream(MemoryStream* stream);
