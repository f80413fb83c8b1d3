// One CPU skinning task, and the routine that runs it: on the calling thread or as a job of the
// job scheduler that the graphics device's skinning operations submit.
#pragma once

#include <cstdint>

class Matrix4x4f;
struct BlendShapeData;
struct MeshBlendShape;

struct SkinMeshInfo
{
    int bonesPerVertex;     // 1, 2 or 4: the influence format
    const void* influences; // int32 index, BoneInfluence2 or BoneInfluence per vertex
    int boneCount;          // 0: no skinning
    const void* source;
    void* destination;
    int sourceStride;
    int destinationStride;
    int normalOffset;
    int tangentOffset;
    bool hasNormals;
    bool hasTangents;
    int vertexCount;
    void* block; // holds the next two arrays
    Matrix4x4f* boneMatrices;
    float* blendShapeWeights;
    int blendShapeCount;
    const BlendShapeData* blendShapeData;
    bool deviceSkinning;
    void* deviceSkinningObject;
};

void InitSkinMeshInfo(SkinMeshInfo& info);
// One block of blendShapeCount floats after boneCount matrices, 64-byte aligned; null for size 0.
void* AllocateSkinMeshInfoBlock(SkinMeshInfo& info);
void FreeSkinMeshInfoBlock(SkinMeshInfo& info);
// Blend shapes first, then bones: without either the source is copied; the source is never
// written.
void DeformSkinnedMesh(SkinMeshInfo& info);
// The source with every channel's weighted frames added, into output (source layout).
void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* output);
// One frame's deltas at the weight (clamped to 1; nothing at or below 1e-4) into output.
void ApplyBlendShapeFrame(const MeshBlendShape& shape, const BlendShapeData& data, float weight, const SkinMeshInfo& info, uint8_t* output);
// Source to destination by the blended bone matrices; false (nothing written) for an unknown
// influence format or missing inputs.
bool SkinVertices(const SkinMeshInfo& info);
// The job-scheduler entry: userData is the SkinMeshInfo.
int SkinJob(void* userData);
