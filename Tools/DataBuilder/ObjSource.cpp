/*
 * Loads an OBJ file with tinyobjloader and flattens its separate position, normal and UV indices
 * into the single index per vertex that MeshGeometry uses. One map from index triples to vertices
 * serves the whole file, so sub-meshes can share vertices. Read appends to the geometry and then
 * mirrors all it holds, so the caller passes an empty one. On a throw the geometry may be partly
 * filled and not yet mirrored.
 */
#include "Tools/DataBuilder/ObjSource.h"
#include <fstream>
#include <map>
#include <tuple>
#include <tiny_obj_loader.h>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Renderers/Mesh.h"
#include "Tools/DataBuilder/FieldsFromJson.h"
#include "Tools/DataBuilder/MeshGeometry.h"

namespace ObjSource
{
    void Read(const std::string& path, const std::string& shown, const std::string& jsonPath, MeshGeometry& geometry)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            throw ContentError(jsonPath, "cannot read '" + shown + "'");
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warning, error;
        // No material reader is passed, faces are triangulated, and the last argument turns off
        // made-up white vertex colours, so colours appear only if the file has them. Only the
        // first line of the error goes into the message.
        if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warning, &error, &in, nullptr, true, false))
            throw ContentError(jsonPath, "'" + shown + "' is not a readable OBJ file: " + error.substr(0, error.find('\n')));

        const size_t positionCount = attrib.vertices.size() / 3;
        const size_t normalCount = attrib.normals.size() / 3;
        const size_t uvCount = attrib.texcoords.size() / 2;
        // Both arrays are empty when the file has no positions, hence the second test.
        const bool hasColors = attrib.colors.size() == attrib.vertices.size() && !attrib.colors.empty();
        bool hasNormals = false, hasUVs = false;
        std::map<std::tuple<int, int, int>, uint32_t> vertices;
        for (const tinyobj::shape_t& shape : shapes)
        {
            // A shape without faces, such as one made of lines only, gets no sub-mesh, so sub-mesh
            // numbers can differ from the shape order in the file.
            if (shape.mesh.indices.empty())
                continue;
            MeshGeometry::SubMeshIndices subMesh;
            subMesh.topology = kPrimitiveTriangles;
            for (const tinyobj::index_t& corner : shape.mesh.indices)
            {
                // A position is mandatory, while a negative normal or UV index means the corner
                // has none. The messages add 1 because OBJ files count from 1: index 7 here is
                // position 8 there.
                if (corner.vertex_index < 0 || (size_t)corner.vertex_index >= positionCount)
                    throw ContentError(jsonPath, "'" + shown + "': a face of '" + shape.name + "' uses position " + std::to_string(corner.vertex_index + 1) +
                                                     " of " + std::to_string(positionCount));
                if (corner.normal_index >= 0 && (size_t)corner.normal_index >= normalCount)
                    throw ContentError(jsonPath, "'" + shown + "': a face of '" + shape.name + "' uses normal " + std::to_string(corner.normal_index + 1) +
                                                     " of " + std::to_string(normalCount));
                if (corner.texcoord_index >= 0 && (size_t)corner.texcoord_index >= uvCount)
                    throw ContentError(jsonPath, "'" + shown + "': a face of '" + shape.name + "' uses texture coordinate " +
                                                     std::to_string(corner.texcoord_index + 1) + " of " + std::to_string(uvCount));
                const std::tuple<int, int, int> key(corner.vertex_index, corner.normal_index, corner.texcoord_index);
                std::map<std::tuple<int, int, int>, uint32_t>::iterator found = vertices.find(key);
                // Only a new triple makes a vertex. A cube with one normal per face and no UVs has
                // 36 triangle corners but gives 24 vertices, as each of its 8 positions meets 3
                // normals.
                if (found == vertices.end())
                {
                    // Tested only for new vertices, so a mesh exactly at the limit can go on
                    // reusing the ones it has.
                    if (geometry.positions.size() >= Mesh::kMaxVertexCount)
                        throw ContentError(jsonPath, "'" + shown + "' has more than " + std::to_string((int)Mesh::kMaxVertexCount) +
                                                         " vertices, the most a mesh holds");
                    const size_t v = (size_t)corner.vertex_index;
                    geometry.positions.push_back(Vector3f(attrib.vertices[v * 3], attrib.vertices[v * 3 + 1], attrib.vertices[v * 3 + 2]));
                    if (hasColors)
                        geometry.colors.push_back(ColorRGBAf(attrib.colors[v * 3], attrib.colors[v * 3 + 1], attrib.colors[v * 3 + 2], 1.0f));
                    // A missing index of -1 wraps to a huge value here, as does t below; the
                    // conditionals keep it from being used. The zero pushed instead keeps the
                    // channel at one entry per position.
                    const size_t n = (size_t)corner.normal_index;
                    geometry.normals.push_back(corner.normal_index >= 0 ? Vector3f(attrib.normals[n * 3], attrib.normals[n * 3 + 1], attrib.normals[n * 3 + 2])
                                                                        : Vector3f(0, 0, 0));
                    const size_t t = (size_t)corner.texcoord_index;
                    geometry.uv0.push_back(corner.texcoord_index >= 0 ? Vector2f(attrib.texcoords[t * 2], attrib.texcoords[t * 2 + 1]) : Vector2f(0, 0));
                    hasNormals |= corner.normal_index >= 0;
                    hasUVs |= corner.texcoord_index >= 0;
                    found = vertices.insert(std::make_pair(key, (uint32_t)(geometry.positions.size() - 1))).first;
                }
                subMesh.indices.push_back(found->second);
            }
            geometry.subMeshes.push_back(subMesh);
        }
        if (geometry.subMeshes.empty())
            throw ContentError(jsonPath, "'" + shown + "' has no faces");
        // If no corner had a normal, the list holds nothing but placeholders and is cleared to
        // mark the channel absent. If only some had one, the others keep their zero normals. UVs
        // follow the same rule.
        if (!hasNormals)
            geometry.normals.clear();
        if (!hasUVs)
            geometry.uv0.clear();
        geometry.MirrorX();
    }
}
