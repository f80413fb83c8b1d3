// Geometry read from a model file, before it becomes a Mesh: channels per vertex, index lists
// per sub-mesh and the skin. Model files are right-handed; the engine is left-handed, so the
// geometry is mirrored on x (winding turned with it) before it is stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Mesh;

struct MeshGeometry
{
    struct SubMeshIndices
    {
        std::vector<uint32_t> indices;
        int topology = 0; // GfxPrimitiveType
    };

    // A channel is present when it has one entry per position.
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector4f> tangents;
    std::vector<ColorRGBAf> colors;
    std::vector<Vector2f> uv0;
    std::vector<Vector2f> uv1;
    std::vector<SubMeshIndices> subMeshes;

    // A morph target: deltas per vertex (normals and tangents may be absent), one frame at full
    // weight.
    struct BlendShape
    {
        std::string name;
        std::vector<Vector3f> vertices;
        std::vector<Vector3f> normals;
        std::vector<Vector3f> tangents;
    };
    std::vector<BlendShape> blendShapes;

    std::vector<BoneInfluence> skin;
    std::vector<Matrix4x4f> bindPoses;
    std::vector<uint32_t> boneNameHashes;
    uint32_t rootBoneNameHash = 0;

    // x mirrored on every channel, blend shape and bind pose; triangles wound the other way.
    void MirrorX();
    // Throws ContentError at jsonPath when the mesh cannot hold the geometry.
    void Store(Mesh& mesh, const std::string& jsonPath) const;
};

// A transform's path below the model's root ("Armature/Hips"): what clips and bone hashes name.
uint32_t BonePathHash(const std::string& path);
// What a blend shape's stored frame weighs at full strength: curves of its weight run 0 to this.
const float kBlendShapeFullWeight = 100.0f;
