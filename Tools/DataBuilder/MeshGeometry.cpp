/*
 * Prepares geometry read from a model file and copies it into a Mesh. MirrorX changes the geometry
 * in place; Store only reads it and does not mirror, so a reader mirrors exactly once beforehand,
 * since a second mirror would undo the first. Store checks the vertex count and the indices before
 * it clears the mesh, but the later checks throw with the mesh already partly filled. BonePathHash
 * supplies the hash for names, here those of blend shape channels.
 */
#include "Tools/DataBuilder/MeshGeometry.h"
#include <algorithm>
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Renderers/Mesh.h"
#include "Tools/DataBuilder/FieldsFromJson.h"

uint32_t BonePathHash(const std::string& path)
{
    return CRC32Finish(CRC32(CRC32Init(), path.data(), path.size()));
}

void MeshGeometry::MirrorX()
{
    for (Vector3f& position : positions)
        position.x = -position.x;
    for (Vector3f& normal : normals)
        normal.x = -normal.x;
    for (BlendShape& shape : blendShapes)
    {
        // Deltas are directions, so they take the same sign change as positions. An absent normals
        // or tangents list is empty and the loop passes over it.
        for (std::vector<Vector3f>* deltas : { &shape.vertices, &shape.normals, &shape.tangents })
        {
            for (Vector3f& delta : *deltas)
                delta.x = -delta.x;
        }
    }
    // The mirror turns the bitangent's side: w flips with x.
    for (Vector4f& tangent : tangents)
    {
        tangent.x = -tangent.x;
        tangent.w = -tangent.w;
    }
    // S * M * S with S = diag(-1, 1, 1, 1): row 0 and column 0 change sign, their crossing twice.
    for (Matrix4x4f& pose : bindPoses)
    {
        // At i = 0 both lines hit entry (0, 0), which ends up unchanged. At i = 3 entry (0, 3)
        // flips, so an x translation of 2 becomes -2.
        for (int i = 0; i < 4; i++)
        {
            pose.Get(0, i) = -pose.Get(0, i);
            pose.Get(i, 0) = -pose.Get(i, 0);
        }
    }
    for (SubMeshIndices& subMesh : subMeshes)
    {
        // Mirroring turns a triangle's front to its back; swapping two corners turns it round
        // again, (0, 1, 2) becoming (0, 2, 1). Other topologies keep their index order.
        if (subMesh.topology != kPrimitiveTriangles)
            continue;
        // Written as i + 2 < size so that a list shorter than three cannot wrap the unsigned size.
        // With 7 indices the triangles at 0 and 3 are swapped and the last index stays.
        for (size_t i = 0; i + 2 < subMesh.indices.size(); i += 3)
            std::swap(subMesh.indices[i + 1], subMesh.indices[i + 2]);
    }
}

void MeshGeometry::Store(Mesh& mesh, const std::string& jsonPath) const
{
    const size_t count = positions.size();
    if (count > Mesh::kMaxVertexCount)
        throw ContentError(jsonPath, "the model has " + std::to_string(count) + " vertices; a mesh holds at most " +
                                         std::to_string((int)Mesh::kMaxVertexCount));
    for (size_t s = 0; s < subMeshes.size(); s++)
    {
        for (uint32_t index : subMeshes[s].indices)
        {
            // Checked while the mesh still holds its old content, so a bad index leaves it
            // untouched.
            if (index >= count)
                throw ContentError(jsonPath, "sub-mesh " + std::to_string(s) + " uses vertex " + std::to_string(index) + " of " +
                                                 std::to_string(count));
        }
    }
    const uint32_t n = (uint32_t)count;
    mesh.Clear(false);
    mesh.SetVertices(positions.data(), n);
    // An optional channel whose length differs from the positions is left out without an error,
    // unlike the skin and the blend shapes, which throw.
    if (normals.size() == count)
        mesh.SetNormals(normals.data(), n);
    if (tangents.size() == count)
        mesh.SetTangents(tangents.data(), n);
    if (colors.size() == count)
        mesh.SetColors(colors.data(), n);
    if (uv0.size() == count)
        mesh.SetUV(0, uv0.data(), n);
    if (uv1.size() == count)
        mesh.SetUV(1, uv1.data(), n);
    // At least one sub-mesh is set, even when the geometry lists none.
    mesh.SetSubMeshCount((uint32_t)std::max<size_t>(subMeshes.size(), 1));
    for (size_t s = 0; s < subMeshes.size(); s++)
    {
        const SubMeshIndices& subMesh = subMeshes[s];
        if (!mesh.SetTriangles(subMesh.indices.data(), (uint32_t)subMesh.indices.size(), (uint32_t)s, subMesh.topology))
            throw ContentError(jsonPath, "sub-mesh " + std::to_string(s) + "'s indices do not make whole primitives");
    }
    if (!skin.empty() && !mesh.SetBoneWeights(skin.data(), (uint32_t)skin.size()))
        throw ContentError(jsonPath, "the skin does not have one entry per vertex");
    mesh.SetBindposes(bindPoses.data(), (uint32_t)bindPoses.size());
    mesh.SetBoneNameHashes(boneNameHashes.data(), (uint32_t)boneNameHashes.size());
    mesh.SetRootBoneNameHash(rootBoneNameHash);
    if (!blendShapes.empty())
    {
        // Each shape one frame of the vertices it moves.
        BlendShapeData data;
        for (size_t b = 0; b < blendShapes.size(); b++)
        {
            const BlendShape& shape = blendShapes[b];
            // Vertex deltas are required in full; normals and tangents may each be empty, but not
            // partly filled.
            if (shape.vertices.size() != count || (!shape.normals.empty() && shape.normals.size() != count) ||
                (!shape.tangents.empty() && shape.tangents.size() != count))
                throw ContentError(jsonPath, "blend shape '" + shape.name + "' does not have one delta per vertex");
            MeshBlendShape frame;
            // All shapes share one vertex list and each frame is a run in it: if the first shape
            // moves 5 vertices and the second 3, their runs start at 0 and 5.
            frame.firstVertex = (uint32_t)data.vertices.size();
            frame.hasNormals = !shape.normals.empty();
            frame.hasTangents = !shape.tangents.empty();
            const Vector3f zero(0, 0, 0);
            for (size_t v = 0; v < count; v++)
            {
                BlendShapeVertex moved;
                moved.vertex = shape.vertices[v];
                moved.normal = frame.hasNormals ? shape.normals[v] : zero;
                moved.tangent = frame.hasTangents ? shape.tangents[v] : zero;
                moved.index = (uint32_t)v;
                // Vertices that the shape leaves alone are dropped, so moved.index is what ties a
                // stored delta to its mesh vertex.
                if (moved.vertex != zero || moved.normal != zero || moved.tangent != zero)
                    data.vertices.push_back(moved);
            }
            frame.vertexCount = (uint32_t)data.vertices.size() - frame.firstVertex;
            data.shapes.push_back(frame);
            data.fullWeights.push_back(kBlendShapeFullWeight);
            MeshBlendShapeChannel channel;
            channel.name = shape.name.c_str();
            channel.nameHash = BonePathHash(shape.name);
            // With one frame per shape, channel b plays frame b; the shapes, weights and channels
            // lists must grow together.
            channel.frameIndex = (int32_t)b;
            channel.frameCount = 1;
            data.channels.push_back(channel);
        }
        mesh.SetBlendShapeData(data);
    }
    mesh.RecalculateBounds();
}
