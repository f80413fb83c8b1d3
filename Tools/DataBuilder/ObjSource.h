// Static meshes from a Wavefront OBJ file: each object or group ("o", "g") becomes a
// sub-mesh; faces are triangulated; corners that share position, normal and UV share a vertex.
#pragma once

#include <string>

struct MeshGeometry;

namespace ObjSource
{
    // Throws ContentError at jsonPath. Materials ("mtllib") are not read.
    void Read(const std::string& path, const std::string& shown, const std::string& jsonPath, MeshGeometry& geometry);
}
