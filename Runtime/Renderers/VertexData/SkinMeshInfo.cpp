/*
 * Deforms a mesh on the CPU, adding weighted blend shape deltas first and applying blended bone
 * matrices second. DeformSkinnedMesh, called directly or through SkinJob, chooses between a plain
 * copy, skinning straight from the source, and blending into a temporary buffer that is then
 * skinned or copied. SkinVertices hands packed vertices with in-range bone indices to the
 * vectorised kernels and leaves other input to a scalar loop. The task struct carries the inputs
 * and is not modified by deformation; its matrices and weights can live in one block allocated
 * here.
 */
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/SkinVertices.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Renderers/VertexData/BlendShapeData.h"

void InitSkinMeshInfo(SkinMeshInfo& info)
{
    // With vertexCount 0 and null pointers, a fresh task makes DeformSkinnedMesh return at once.
    std::memset(&info, 0, sizeof(info));
}

void* AllocateSkinMeshInfoBlock(SkinMeshInfo& info)
{
    // Counts of zero or below take no space. With 64-byte matrices, 2 bones and 3 shapes need 128
    // + 12 = 140 bytes, the weights starting at offset 128.
    const size_t matrixBytes = info.boneCount > 0 ? (size_t)info.boneCount * sizeof(Matrix4x4f) : 0;
    const size_t weightBytes = info.blendShapeCount > 0 ? (size_t)info.blendShapeCount * sizeof(float) : 0;
    // A block already held is forgotten here, not freed, so call FreeSkinMeshInfoBlock before
    // allocating again for the same task.
    info.block = nullptr;
    info.boneMatrices = nullptr;
    info.blendShapeWeights = nullptr;
    if (matrixBytes + weightBytes == 0)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemSkinning, matrixBytes + weightBytes, 64));
    info.block = block;
    if (matrixBytes > 0)
        info.boneMatrices = reinterpret_cast<Matrix4x4f*>(block);
    if (weightBytes > 0)
        info.blendShapeWeights = reinterpret_cast<float*>(block + matrixBytes);
    return block;
}

void FreeSkinMeshInfoBlock(SkinMeshInfo& info)
{
    if (info.block != nullptr)
        DUROZ_FREE(kMemSkinning, info.block);
    // Both array pointers lead into the block, so they are cleared with it; a second call then
    // finds nothing to free.
    info.block = nullptr;
    info.boneMatrices = nullptr;
    info.blendShapeWeights = nullptr;
}

namespace
{
    using Byte = unsigned char;

    // Compared with a channel's raw weight in ApplyBlendShapes and with a frame's 0 to 1 share in
    // ApplyBlendShapeFrame.
    const float kBlendShapeWeightEpsilon = 1e-4f;

    void AddScaled(Byte* at, const Vector3f& delta, float weight)
    {
        // Going through a local array with memcpy avoids assuming that the byte address is aligned
        // for floats.
        float v[3];
        std::memcpy(v, at, sizeof(v));
        v[0] += delta.x * weight;
        v[1] += delta.y * weight;
        v[2] += delta.z * weight;
        std::memcpy(at, v, sizeof(v));
    }

    // The blended matrix of one vertex; false for an unknown influence format or a bone index
    // outside the matrices (mesh data from files is not trusted).
    bool BlendedMatrix(const SkinMeshInfo& info, int vertex, float out[16])
    {
        const Matrix4x4f* bones = info.boneMatrices;
        int indices[4];
        float weights[4];
        int n = 0;
        switch (info.bonesPerVertex)
        {
            case 1:
                // A single influence is a bare index without a stored weight, so it counts in
                // full.
                indices[0] = static_cast<const int32_t*>(info.influences)[vertex];
                weights[0] = 1.0f;
                n = 1;
                break;
            case 2:
            {
                const BoneInfluence2& b = static_cast<const BoneInfluence2*>(info.influences)[vertex];
                for (int i = 0; i < 2; ++i)
                {
                    indices[i] = b.boneIndex[i];
                    weights[i] = b.weight[i];
                }
                n = 2;
                break;
            }
            case 4:
            {
                const BoneInfluence& b = static_cast<const BoneInfluence*>(info.influences)[vertex];
                for (int i = 0; i < 4; ++i)
                {
                    indices[i] = b.boneIndex[i];
                    weights[i] = b.weight[i];
                }
                n = 4;
                break;
            }
            default:
                return false;
        }
        // The sum starts from zero and uses the weights as stored, without normalising them:
        // weights 0.25 and 0.75 on bones that move y by 0 and -4 give -3.
        std::memset(out, 0, sizeof(float) * 16);
        for (int i = 0; i < n; ++i)
        {
            // Checked whatever the weight is, so a slot of weight 0 still needs a valid index.
            if (indices[i] < 0 || indices[i] >= info.boneCount)
                return false;
            for (int k = 0; k < 16; ++k)
                out[k] += bones[indices[i]].m_Data[k] * weights[i];
        }
        return true;
    }

    // The matrix is column-major with its translation in m[12] to m[14]. Only points take the
    // translation; directions go through the 3x3 part and keep whatever length that gives them.
    void Apply3(const float m[16], const Byte* in, Byte* out, bool point)
    {
        float v[3], r[3];
        std::memcpy(v, in, sizeof(v));
        for (int i = 0; i < 3; ++i)
            r[i] = m[i] * v[0] + m[4 + i] * v[1] + m[8 + i] * v[2] + (point ? m[12 + i] : 0.0f);
        std::memcpy(out, r, sizeof(r));
    }

    // Any strides and offsets; a layout with tangents but no normals moves positions only.
    void SkinVerticesStrided(const SkinMeshInfo& info, const Byte* source)
    {
        Byte* destination = static_cast<Byte*>(info.destination);
        const bool normals = info.hasNormals;
        const bool tangents = info.hasNormals && info.hasTangents;
        for (int v = 0; v < info.vertexCount; ++v)
        {
            const Byte* in = source + (size_t)v * info.sourceStride;
            Byte* out = destination + (size_t)v * info.destinationStride;
            float m[16];
            // A rejected vertex is passed over, leaving its destination bytes as they were, and
            // the loop goes on with the next one.
            if (!BlendedMatrix(info, v, m))
                continue;
            Apply3(m, in, out, true);
            if (normals)
                Apply3(m, in + info.normalOffset, out + info.normalOffset, false);
            if (tangents)
            {
                Apply3(m, in + info.tangentOffset, out + info.tangentOffset, false);
                // The fourth tangent float is carried over unchanged, because the matrix applies
                // only to the first three.
                std::memcpy(out + info.tangentOffset + 12, in + info.tangentOffset + 12, 4);
            }
        }
    }

    // Every bone index within the matrices: the kernels do not check. The indices alone are
    // looked at; blending every matrix here would double the work of the skinning.
    template<class Record, int Bones>
    bool IndicesInRange(const Record* records, int vertexCount, uint32_t boneCount, int32_t (*index)(const Record&, int))
    {
        for (int v = 0; v < vertexCount; ++v)
        {
            bool outside = false;
            // The unsigned cast lets one comparison catch negatives too: -1 becomes 4294967295,
            // which is not below the bone count.
            for (int i = 0; i < Bones; ++i)
                outside |= (uint32_t)index(records[v], i) >= boneCount;
            if (outside)
                return false;
        }
        return true;
    }

    bool InfluencesInRange(const SkinMeshInfo& info)
    {
        // Must come before the cast below, since a negative count would turn into a huge limit
        // that lets bad indices pass.
        if (info.boneCount <= 0)
            return false;
        const uint32_t bones = (uint32_t)info.boneCount;
        switch (info.bonesPerVertex)
        {
            case 1:
                return IndicesInRange<int32_t, 1>(static_cast<const int32_t*>(info.influences), info.vertexCount, bones,
                                                  [](const int32_t& r, int) { return r; });
            case 2:
                return IndicesInRange<BoneInfluence2, 2>(static_cast<const BoneInfluence2*>(info.influences), info.vertexCount, bones,
                                                         [](const BoneInfluence2& r, int i) { return r.boneIndex[i]; });
            case 4:
                return IndicesInRange<BoneInfluence, 4>(static_cast<const BoneInfluence*>(info.influences), info.vertexCount, bones,
                                                        [](const BoneInfluence& r, int i) { return r.boneIndex[i]; });
            default:
                return false;
        }
    }

    // Packed position [normal [tangent]] vertices go to the vectorised kernels.
    bool SkinVerticesPacked(const SkinMeshInfo& info, const void* source)
    {
        // 0 is position only (12 bytes), 1 adds a normal (24) and 2 adds a four-float tangent
        // (40); -1 means the kernels cannot take the vertices.
        int layout = -1;
        if (!info.hasNormals && !info.hasTangents && info.sourceStride == 12)
            layout = 0;
        else if (info.hasNormals && !info.hasTangents && info.sourceStride == 24 && info.normalOffset == 12)
            layout = 1;
        else if (info.hasNormals && info.hasTangents && info.sourceStride == 40 && info.normalOffset == 12 && info.tangentOffset == 24)
            layout = 2;
        // The index scan stands last so that it runs only when the strides and offsets already
        // fit.
        if (layout < 0 || info.destinationStride != info.sourceStride || !InfluencesInRange(info))
            return false;
        const Byte* begin = static_cast<const Byte*>(source);
        const Byte* end = begin + (size_t)info.vertexCount * info.sourceStride;
        const Matrix4x4f* bones = info.boneMatrices;
        void* dst = info.destination;
        // The layout is below 4, so each pair of bone count and layout has its own key: 2 bones
        // with normals give 2 * 4 + 1 = 9.
        switch (info.bonesPerVertex * 4 + layout)
        {
            case 4: SkinVertices1BonePos(bones, begin, end, static_cast<const int32_t*>(info.influences), dst); return true;
            case 5: SkinVertices1BonePosNormal(bones, begin, end, static_cast<const int32_t*>(info.influences), dst); return true;
            case 6: SkinVertices1BonePosNormalTangent(bones, begin, end, static_cast<const int32_t*>(info.influences), dst); return true;
            case 8: SkinVertices2BonePos(bones, begin, end, static_cast<const BoneInfluence2*>(info.influences), dst); return true;
            case 9: SkinVertices2BonePosNormal(bones, begin, end, static_cast<const BoneInfluence2*>(info.influences), dst); return true;
            case 10: SkinVertices2BonePosNormalTangent(bones, begin, end, static_cast<const BoneInfluence2*>(info.influences), dst); return true;
            case 16: SkinVertices4BonePos(bones, begin, end, static_cast<const BoneInfluence*>(info.influences), dst); return true;
            case 17: SkinVertices4BonePosNormal(bones, begin, end, static_cast<const BoneInfluence*>(info.influences), dst); return true;
            case 18: SkinVertices4BonePosNormalTangent(bones, begin, end, static_cast<const BoneInfluence*>(info.influences), dst); return true;
            default: return false;
        }
    }
}

bool SkinVertices(const SkinMeshInfo& info)
{
    if (info.vertexCount <= 0 || info.source == nullptr || info.destination == nullptr || info.boneMatrices == nullptr ||
        info.influences == nullptr)
        return false;
    if (info.bonesPerVertex != 1 && info.bonesPerVertex != 2 && info.bonesPerVertex != 4)
        return false;
    // The packed path writes nothing when it returns false, so the strided loop can start from the
    // first vertex. One bad bone index sends the whole mesh there, where only the vertices with
    // bad indices are skipped.
    if (!SkinVerticesPacked(info, info.source))
        SkinVerticesStrided(info, static_cast<const Byte*>(info.source));
    return true;
}

void ApplyBlendShapeFrame(const MeshBlendShape& shape, const BlendShapeData& data, float weight, const SkinMeshInfo& info, uint8_t* output)
{
    // The negated comparison also rejects NaN, which a plain "less or equal" test would let
    // through.
    if (!(weight > kBlendShapeWeightEpsilon))
        return;
    weight = std::min(weight, 1.0f);
    // Frames come from files: a run outside the vertices, or a vertex beyond the mesh, is skipped.
    const uint64_t end = (uint64_t)shape.firstVertex + shape.vertexCount;
    // The sum is made in 64 bits, so a huge firstVertex cannot wrap round to a small end and pass.
    if (end > data.vertices.size())
        return;
    const bool normals = info.hasNormals && shape.hasNormals;
    const bool tangents = info.hasNormals && info.hasTangents && shape.hasNormals && shape.hasTangents;
    for (uint32_t i = shape.firstVertex; i < end; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[i];
        if (delta.index >= (uint32_t)info.vertexCount)
            continue;
        // The output has the source's layout, so vertices are found with sourceStride and never
        // with destinationStride.
        Byte* vertex = output + (size_t)delta.index * info.sourceStride;
        AddScaled(vertex, delta.vertex, weight);
        if (normals)
            AddScaled(vertex + info.normalOffset, delta.normal, weight);
        if (tangents)
            AddScaled(vertex + info.tangentOffset, delta.tangent, weight);
    }
}

// The source, weights and shape data are used without null checks, so callers make sure of them as
// DeformSkinnedMesh does. The output needs sourceStride * vertexCount bytes; channels add up in
// it, one after another.
void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* output)
{
    std::memcpy(output, info.source, (size_t)info.sourceStride * info.vertexCount);
    const BlendShapeData& data = *info.blendShapeData;
    const int channelCount = std::min(info.blendShapeCount, (int)data.channels.size());
    // A frame needs both a shape and a full weight, so the shorter array sets the limit.
    const int64_t frameTotal = std::min<int64_t>(data.shapes.size(), data.fullWeights.size());
    for (int c = 0; c < channelCount; ++c)
    {
        const float w = info.blendShapeWeights[c];
        if (!(w > kBlendShapeWeightEpsilon))
            continue;
        const MeshBlendShapeChannel& channel = data.channels[c];
        const int64_t first = channel.frameIndex;
        const int64_t count = channel.frameCount;
        // With 64-bit values, a large frameIndex plus frameCount cannot overflow before the
        // comparison.
        if (first < 0 || count <= 0 || first + count > frameTotal)
            continue;
        const float* W = data.fullWeights.data();
        // Below the first frame the shape fades in from nothing: weight 25 against a full weight
        // of 50 applies half. A lone frame also comes here when exceeded, and 150 / 100 = 1.5 is
        // then clamped to 1.
        if (w < W[first] || count == 1)
        {
            ApplyBlendShapeFrame(data.shapes[first], data, w / W[first], info, output);
            continue;
        }
        int64_t j = first + 1;
        // Stops at the first later frame whose full weight reaches w, which relies on full weights
        // rising within the channel.
        while (j < first + count && W[j] < w)
            ++j;
        // Past the last frame, that frame stays fully applied and is not extrapolated.
        if (j == first + count)
        {
            ApplyBlendShapeFrame(data.shapes[first + count - 1], data, 1.0f, info, output);
            continue;
        }
        const float span = W[j] - W[j - 1];
        // For full weights 50 and 100, w = 75 gives t = 0.5, so each neighbour adds half its
        // deltas. If both full weights equal w the span is 0, and the later frame is taken whole
        // without a division by zero.
        const float t = span > 0.0f ? (w - W[j - 1]) / span : 1.0f;
        ApplyBlendShapeFrame(data.shapes[j - 1], data, 1.0f - t, info, output);
        ApplyBlendShapeFrame(data.shapes[j], data, t, info, output);
    }
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    if (info.vertexCount <= 0 || info.source == nullptr || info.destination == nullptr)
        return;
    const size_t bytes = (size_t)info.sourceStride * info.vertexCount;
    // An incomplete set of bone inputs counts as no bones, and likewise for shapes below, so the
    // mesh still gets the other step or a copy.
    const bool bones = info.boneCount > 0 && info.boneMatrices != nullptr && info.influences != nullptr;
    const bool shapes = info.blendShapeCount > 0 && info.blendShapeWeights != nullptr && info.blendShapeData != nullptr;
    if (!bones && !shapes)
    {
        std::memcpy(info.destination, info.source, bytes);
        return;
    }
    if (!shapes)
    {
        SkinVertices(info);
        return;
    }
    // Blending needs a buffer of its own because the source must stay unchanged and skinning reads
    // its input in the source's layout.
    uint8_t* blended = static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemSkinning, bytes, 16));
    ApplyBlendShapes(info, blended);
    if (bones)
    {
        // A shallow copy redirects the source and leaves the caller's task alone. It shares the
        // matrices and the block, so it must not be freed through FreeSkinMeshInfoBlock.
        SkinMeshInfo fromBlended = info;
        fromBlended.source = blended;
        SkinVertices(fromBlended);
    }
    else
        std::memcpy(info.destination, blended, bytes);
    DUROZ_FREE(kMemSkinning, blended);
}

// The job borrows the task, so the struct and the buffers it points to must outlive the job. The
// result is 0 even when nothing was deformed.
int SkinJob(void* userData)
{
    DeformSkinnedMesh(*static_cast<SkinMeshInfo*>(userData));
    return 0;
}
