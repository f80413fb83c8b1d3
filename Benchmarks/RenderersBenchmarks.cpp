// Reading a mesh of 65000 vertices from its serialized form into a new Mesh, against copying
// the same bytes into a new buffer; the device's dynamic batching of small quads against copying
// and transforming their vertices in a loop; CPU skinning against a scalar loop of the same
// arithmetic.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>
#include "Benchmarks/RecordingGfxDevice.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Runtime/Renderers/VertexData/VertexData.h"
#include "Runtime/Serialization/TransferUtility.h"

namespace
{
    // A grid of 250 x 260 vertices.
    enum
    {
        // 250 * 260 = 65000 vertices, so the highest index, 64999, still fits in 16 bits. A grid
        // of more than 65536 vertices would not.
        kGridColumns = 250,
        kGridRows = 260,
        kMeshVertices = kGridColumns * kGridRows
    };

    // Makes the mesh through the class factory, by class ID. Both callers come here after
    // GetSerializedMesh has run InitializeEngine. The caller owns the result and gives it back
    // with DestroySingleObject.
    Mesh* CreateMesh()
    {
        return static_cast<Mesh*>(CreateObjectFromClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    // A rolling terrain patch with positions, normals, tangents, one uv set and colours, its
    // triangles in one sub-mesh; written once per process.
    const dynamic_array<uint8_t>& GetSerializedMesh()
    {
        // A non-empty array is the sign that the mesh was already written. The library may call a
        // benchmark function several times while it settles on an iteration count, and those
        // calls, like the second benchmark, get the same bytes back. The first call comes before a
        // timed loop, so building the mesh is not measured.
        static dynamic_array<uint8_t> bytes(kMemSerialization);
        if (!bytes.empty())
            return bytes;
        InitializeEngine();
        std::vector<Vector3f> positions, normals;
        std::vector<Vector4f> tangents;
        std::vector<Vector2f> uvs;
        std::vector<ColorRGBA32> colors;
        for (int row = 0; row < kGridRows; row++)
        {
            for (int column = 0; column < kGridColumns; column++)
            {
                const float x = (float)column, z = (float)row;
                positions.push_back(Vector3f(x, std::sin(x * 0.1f) * std::cos(z * 0.1f), z));
                normals.push_back(Vector3f(0, 1, 0));
                tangents.push_back(Vector4f(1, 0, 0, 1));
                uvs.push_back(Vector2f(x / kGridColumns, z / kGridRows));
                // Columns end at 249 and fit a byte. Rows run to 259, so the cast wraps and rows
                // 256 to 259 get 0 to 3 again.
                colors.push_back(ColorRGBA32((uint8_t)column, (uint8_t)row, 128, 255));
            }
        }
        std::vector<uint32_t> triangles;
        // A row of cells needs the row of vertices after it, so both loops stop one short: 259 *
        // 249 = 64491 cells.
        for (int row = 0; row + 1 < kGridRows; row++)
        {
            for (int column = 0; column + 1 < kGridColumns; column++)
            {
                const uint32_t corner = (uint32_t)(row * kGridColumns + column);
                // Two triangles for each cell, sharing the edge from corner + 1 to the vertex
                // below corner. The cell at corner 0 gives 0, 250, 1 and 1, 250, 251.
                for (uint32_t index : { corner, corner + kGridColumns, corner + 1, corner + 1, corner + kGridColumns, corner + kGridColumns + 1 })
                    triangles.push_back(index);
            }
        }
        Mesh* mesh = CreateMesh();
        mesh->SetVertices(positions.data(), kMeshVertices);
        mesh->SetNormals(normals.data(), kMeshVertices);
        mesh->SetTangents(tangents.data(), kMeshVertices);
        mesh->SetUV(0, uvs.data(), kMeshVertices);
        mesh->SetColors32(colors.data(), kMeshVertices);
        mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);
        mesh->RecalculateBounds();
        // The mesh is needed just until its bytes are written; from here on the array is what the
        // benchmarks share.
        WriteObjectToBuffer(*mesh, bytes);
        DestroySingleObject(mesh);
        return bytes;
    }

    // Times the creation of a Mesh together with its reading. Checking and destroying it happen
    // with the clock stopped, as the free does in ReadMesh_CopyBytes.
    void ReadMesh_Mesh(benchmark::State& state)
    {
        const dynamic_array<uint8_t>& bytes = GetSerializedMesh();
        bool complete = true;
        for (auto _ : state)
        {
            Mesh* mesh = CreateMesh();
            ReadObjectFromBuffer(*mesh, bytes);
            state.PauseTiming();
            // The index count expected is 6 * 259 * 249 = 386946. The flag keeps a failure from
            // any iteration, and it is reported once, after the loop.
            complete = complete && mesh->GetVertexCount() == kMeshVertices && mesh->GetTotalIndexCount() == 6u * (kGridRows - 1) * (kGridColumns - 1);
            DestroySingleObject(mesh);
            state.ResumeTiming();
        }
        if (!complete)
            state.SkipWithError("the mesh read differs from the mesh written");
        // Both ReadMesh benchmarks count the serialized size for each iteration, so their bytes
        // per second can be compared directly.
        state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
    }

    // The baseline for ReadMesh_Mesh: one allocation and one memcpy of the same bytes, with no
    // parsing.
    void ReadMesh_CopyBytes(benchmark::State& state)
    {
        const dynamic_array<uint8_t>& bytes = GetSerializedMesh();
        for (auto _ : state)
        {
            uint8_t* copy = static_cast<uint8_t*>(DUROZ_MALLOC(kMemVertexData, bytes.size()));
            memcpy(copy, bytes.data(), bytes.size());
            // The copy is not read afterwards. Letting the pointer escape and then clobbering
            // memory makes the compiler treat the bytes as used; without the two calls it could
            // drop the memcpy.
            benchmark::DoNotOptimize(copy);
            benchmark::ClobberMemory();
            state.PauseTiming();
            DUROZ_FREE(kMemVertexData, copy);
            state.ResumeTiming();
        }
        state.SetBytesProcessed(state.iterations() * (int64_t)bytes.size());
    }
}

namespace
{
    // Quads of position, normal and one uv set (32 bytes a vertex, interleaved), each with its
    // own placement, as 300 small sprites or decals of a frame would be.
    enum
    {
        kBatchQuads = 300,
        kQuadVertices = 4,
        kQuadIndices = 6,
        // Position 12 bytes, normal 12 and uv 8 make up the stride of 32. The loops that step
        // through the vertices by 8 floats depend on this, so a change of channels must change
        // them too.
        kBatchChannels = (1u << kChannelVertex) | (1u << kChannelNormal) | (1u << kChannelTexCoord0),
        kBatchStride = 32
    };
    // Both triangles share the diagonal from corner 0 to corner 2. With y up they wind clockwise
    // in the xy plane, the same way round for each.
    const uint16_t kQuadTriangles[kQuadIndices] = { 0, 2, 1, 0, 3, 2 };

    // Entry q of quads goes with entry q of placements. The struct owns the vertex data and
    // deletes it at the end, so it is passed by reference and not copied.
    struct QuadBatch
    {
        std::vector<VertexData*> quads;
        std::vector<Matrix4x4f> placements;

        QuadBatch()
        {
            // The fixed seed gives both batching benchmarks the same quads, though each builds its
            // own batch. A draw added or moved changes the values of those that follow it.
            std::mt19937 random(7);
            std::uniform_real_distribution<float> spread(-50.0f, 50.0f), turn(0.0f, 6.2831853f), size(0.5f, 2.0f);
            // All the channels are in stream 0 and the other streams are empty, which is what
            // interleaves them.
            const uint32_t streams[kMaxVertexStreams] = { kBatchChannels, 0, 0, 0 };
            for (int q = 0; q < kBatchQuads; q++)
            {
                VertexData* data = new VertexData();
                data->Allocate(kBatchChannels, kQuadVertices, streams, VertexData::kDefaultFormats);
                float* v = reinterpret_cast<float*>(data->GetDataPtr());
                const float corners[4][2] = { { -0.5f, -0.5f }, { 0.5f, -0.5f }, { 0.5f, 0.5f }, { -0.5f, 0.5f } };
                const float side = size(random);
                for (int i = 0; i < kQuadVertices; i++, v += 8)
                {
                    // The side scales the position but not the uv, which stays between 0 and 1.
                    // With a side of 1.5, corner 2 is at (0.75, 0.75, 0) with uv (1, 1).
                    const float vertex[8] = { corners[i][0] * side, corners[i][1] * side, 0.0f, 0.0f, 0.0f, -1.0f, corners[i][0] + 0.5f, corners[i][1] + 0.5f };
                    std::memcpy(v, vertex, sizeof(vertex));
                }
                quads.push_back(data);
                // Placed and turned, not scaled: the size is in the vertices.
                Matrix4x4f placement;
                // With a scale of one the upper 3 x 3 part is a pure rotation. That is why
                // CopyAndTransformQuads can turn normals by the same matrix with no inverse
                // transpose and no normalizing.
                placement.SetTRS(Vector3f(spread(random), spread(random), spread(random)),
                                 EulerToQuaternion(Vector3f(turn(random), turn(random), turn(random))), Vector3f(1, 1, 1));
                placements.push_back(placement);
            }
        }
        ~QuadBatch()
        {
            for (VertexData* data : quads)
                delete data;
        }
    };

    // The straightforward way: each vertex's position by the whole matrix, its normal by the
    // rotation part, the uv copied; the indices moved past the vertices before.
    void CopyAndTransformQuads(const QuadBatch& batch, uint8_t* vertices, uint16_t* indices)
    {
        for (int q = 0; q < kBatchQuads; q++)
        {
            // Matrices are stored by columns: elements 0, 4 and 8 make the first row, and the
            // translation is in 12 to 14.
            const float* m = batch.placements[(size_t)q].m_Data;
            const float* in = reinterpret_cast<const float*>(batch.quads[(size_t)q]->GetDataPtr());
            float* out = reinterpret_cast<float*>(vertices + (size_t)q * kQuadVertices * kBatchStride);
            for (int i = 0; i < kQuadVertices; i++, in += 8, out += 8)
            {
                for (int r = 0; r < 3; r++)
                {
                    // The brackets fix the order of the additions, since floating-point sums
                    // depend on it. The normal below leaves out m[12 + r] because a direction does
                    // not move with the placement.
                    out[r] = ((m[12 + r] + m[r] * in[0]) + m[4 + r] * in[1]) + m[8 + r] * in[2];
                    out[3 + r] = (m[r] * in[3] + m[4 + r] * in[4]) + m[8 + r] * in[5];
                }
                out[6] = in[6];
                out[7] = in[7];
            }
            // Each quad adds 4 for every quad before it: quad 2 becomes 8, 10, 9, 8, 11, 10. The
            // last vertex is 299 * 4 + 3 = 1199, well within 16 bits.
            for (int i = 0; i < kQuadIndices; i++)
                indices[q * kQuadIndices + i] = (uint16_t)(kQuadTriangles[i] + q * kQuadVertices);
        }
    }

    // Batches the 300 quads through the device in each iteration, then compares the last batch
    // with the output of CopyAndTransformQuads, outside the timed loop.
    void DynamicBatchQuads_Device(benchmark::State& state)
    {
        InitializeEngine();
        QuadBatch batch;
        RecordingGfxDevice device;
        // Declared after the device, so destroyed before it: the process's device is set back to
        // null while this one still exists.
        UseGfxDevice use(device);
        VertexChannelBindings channels;
        const IndexBufferData indices{ kQuadTriangles, kQuadIndices };
        for (auto _ : state)
        {
            // Clearing here leaves the last iteration's draws for the check below, which expects
            // exactly one, and keeps the list from growing with the iteration count.
            device.ClearDraws();
            // The limits cover the whole batch, 1200 vertices and 1800 indices, so they must grow
            // with anything added between Begin and End.
            device.BeginDynamicBatching(channels, kBatchChannels, kBatchQuads * kQuadVertices, kBatchQuads * kQuadIndices, kPrimitiveTriangles);
            for (int q = 0; q < kBatchQuads; q++)
                device.DynamicBatchMesh(batch.placements[(size_t)q], *batch.quads[(size_t)q], 0, kQuadVertices, indices, 0, kQuadIndices);
            device.EndDynamicBatching(0);
        }
        // The batch holds what the loop writes.
        std::vector<uint8_t> vertices((size_t)kBatchQuads * kQuadVertices * kBatchStride);
        std::vector<uint16_t> expected((size_t)kBatchQuads * kQuadIndices);
        CopyAndTransformQuads(batch, vertices.data(), expected.data());
        const RecordingGfxDevice::Chunks& chunk = device.GetChunks();
        // The counts are compared first, and && stops at the first mismatch, so the chunk's
        // indices are read only when it holds as many as expected. Indices must match exactly; the
        // floats below get a tolerance.
        bool same = device.GetDraws().size() == 1 && chunk.GetLastChunkVertices() == kBatchQuads * kQuadVertices &&
            chunk.GetLastChunkIndices() == kBatchQuads * kQuadIndices &&
            std::memcmp(chunk.GetIndices(), expected.data(), expected.size() * sizeof(uint16_t)) == 0;
        const float* ours = reinterpret_cast<const float*>(chunk.GetVertices());
        const float* theirs = reinterpret_cast<const float*>(vertices.data());
        size_t at = 0;
        // The tolerance grows with the value: 0.0001 at 0, about 0.0051 at 50. A NaN fails the
        // comparison and counts as a difference. The increment runs before the loop's test, so
        // after a mismatch the float at fault is at - 1.
        for (; same && at < vertices.size() / 4; at++)
            same = std::fabs(ours[at] - theirs[at]) <= 1e-4f * (1.0f + std::fabs(theirs[at]));
        if (!same)
        {
            // Static, so the text outlives this call. When a count or an index differed, at is
            // still 0, and the message shows float -1 with both values as 0.
            static char message[200];
            snprintf(message, sizeof(message), "the batch differs from the copied and transformed vertices: draws %d, vertices %u, indices %u, float %d: %g vs %g",
                     (int)device.GetDraws().size(), chunk.GetLastChunkVertices(), chunk.GetLastChunkIndices(), (int)at - 1, at ? ours[at - 1] : 0.0f, at ? theirs[at - 1] : 0.0f);
            state.SkipWithError(message);
        }
        state.SetItemsProcessed(state.iterations() * kBatchQuads);
    }

    // The baseline for the device: the same quads and the same result, written to buffers
    // allocated before the timing starts.
    void DynamicBatchQuads_CopyTransformLoop(benchmark::State& state)
    {
        QuadBatch batch;
        std::vector<uint8_t> vertices((size_t)kBatchQuads * kQuadVertices * kBatchStride);
        std::vector<uint16_t> indices((size_t)kBatchQuads * kQuadIndices);
        for (auto _ : state)
        {
            CopyAndTransformQuads(batch, vertices.data(), indices.data());
            benchmark::DoNotOptimize(vertices.data());
            benchmark::DoNotOptimize(indices.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kBatchQuads);
    }

    // 10000 vertices of position, normal and tangent (40 bytes each), four bones each of 64.
    enum
    {
        kSkinVertices = 10000,
        kSkinBones = 64,
        // Three floats of position, three of normal and four of tangent. The byte offsets and
        // strides given to SkinMeshInfo follow from this layout.
        kSkinFloats = 10
    };

    // The input both skinning benchmarks read: interleaved vertices, one influence for each
    // vertex, and the bone matrices the influences index. The seed is fixed, so both work on equal
    // data.
    struct SkinSource
    {
        std::vector<float> vertices;
        std::vector<BoneInfluence> influences;
        std::vector<Matrix4x4f> bones;

        SkinSource()
        {
            std::mt19937 random(11);
            std::uniform_real_distribution<float> unit(-1.0f, 1.0f), turn(0.0f, 6.2831853f);
            // Both ends are included, so the bones drawn are 0 to 63. One vertex may draw the same
            // bone twice; its weights then simply add up.
            std::uniform_int_distribution<int> bone(0, kSkinBones - 1);
            for (int v = 0; v < kSkinVertices; v++)
            {
                const float vertex[kSkinFloats] = { unit(random), unit(random), unit(random), 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f };
                vertices.insert(vertices.end(), vertex, vertex + kSkinFloats);
                BoneInfluence influence;
                // Each weight starts between 0 and 2, and dividing by the sum makes the four add
                // up to one, up to rounding. 0.5, 1, 1.5 and 1 become 0.125, 0.25, 0.375 and 0.25.
                // Without this the blended matrix would also scale the vertex.
                float weights[4] = { 1.0f + unit(random), 1.0f + unit(random), 1.0f + unit(random), 1.0f + unit(random) };
                const float sum = weights[0] + weights[1] + weights[2] + weights[3];
                for (int i = 0; i < 4; i++)
                {
                    influence.weight[i] = weights[i] / sum;
                    influence.boneIndex[i] = bone(random);
                }
                influences.push_back(influence);
            }
            for (int b = 0; b < kSkinBones; b++)
            {
                Matrix4x4f matrix;
                matrix.SetTRS(Vector3f(unit(random), unit(random), unit(random)), EulerToQuaternion(Vector3f(turn(random), turn(random), turn(random))),
                              Vector3f(1, 1, 1));
                bones.push_back(matrix);
            }
        }
    };

    // The obvious loop: the four matrices blended element by element, then the position, the
    // normal and the tangent's direction through the blend.
    void SkinScalarLoop(const SkinSource& skin, float* out)
    {
        const float* in = skin.vertices.data();
        for (int v = 0; v < kSkinVertices; v++, in += kSkinFloats, out += kSkinFloats)
        {
            const BoneInfluence& influence = skin.influences[(size_t)v];
            float m[16];
            // The first bone assigns and the other three add, so m needs no clearing.
            for (int e = 0; e < 16; e++)
                m[e] = skin.bones[(size_t)influence.boneIndex[0]].m_Data[e] * influence.weight[0];
            for (int b = 1; b < 4; b++)
                for (int e = 0; e < 16; e++)
                    m[e] += skin.bones[(size_t)influence.boneIndex[b]].m_Data[e] * influence.weight[b];
            for (int r = 0; r < 3; r++)
            {
                // The position takes the translation; the normal and tangent do not. Neither is
                // normalized, and a blend of rotations can shorten them: two bones that turn a
                // normal in opposite directions cancel at equal weights. The check in
                // SkinVertices_DeformSkinnedMesh holds DeformSkinnedMesh to the same lengths.
                out[r] = ((m[r] * in[0] + m[4 + r] * in[1]) + m[8 + r] * in[2]) + m[12 + r];
                out[3 + r] = (m[r] * in[3] + m[4 + r] * in[4]) + m[8 + r] * in[5];
                out[6 + r] = (m[r] * in[6] + m[4 + r] * in[7]) + m[8 + r] * in[8];
            }
            // The tangent's fourth float is a sign, not a direction, so it passes through
            // unchanged.
            out[9] = in[9];
        }
    }

    // Times DeformSkinnedMesh alone: the setup comes before the loop, and the comparison with
    // SkinScalarLoop after it.
    void SkinVertices_DeformSkinnedMesh(benchmark::State& state)
    {
        const SkinSource skin;
        std::vector<float> out(skin.vertices.size());
        SkinMeshInfo info;
        InitSkinMeshInfo(info);
        info.bonesPerVertex = 4;
        info.influences = skin.influences.data();
        info.boneCount = kSkinBones;
        info.source = skin.vertices.data();
        info.destination = out.data();
        // Strides and offsets are in bytes: 10 floats make 40, the normal follows 3 floats at 12,
        // and the tangent follows 6 at 24.
        info.sourceStride = info.destinationStride = kSkinFloats * 4;
        info.normalOffset = 12;
        info.tangentOffset = 24;
        info.hasNormals = info.hasTangents = true;
        info.vertexCount = kSkinVertices;
        // The counts are filled in before the block is allocated, and the bone matrices are copied
        // after it. The block is reused by every iteration and freed once the loop is done.
        AllocateSkinMeshInfoBlock(info);
        std::memcpy(info.boneMatrices, skin.bones.data(), kSkinBones * sizeof(Matrix4x4f));
        for (auto _ : state)
        {
            // Source and destination are separate buffers, so each iteration starts from the same
            // unskinned vertices and the last output can be checked.
            DeformSkinnedMesh(info);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        FreeSkinMeshInfoBlock(info);
        std::vector<float> expected(skin.vertices.size());
        SkinScalarLoop(skin, expected.data());
        for (size_t i = 0; i < out.size(); i++)
        {
            // Allows 0.00001 near 0 and twice that at 1. The first difference is enough to fail
            // the benchmark.
            if (std::fabs(out[i] - expected[i]) > 1e-5f * (1.0f + std::fabs(expected[i])))
            {
                state.SkipWithError("the skinned vertices differ from the scalar loop's");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations() * kSkinVertices);
    }

    // The baseline for DeformSkinnedMesh, on equal input and with the same count of items, so
    // vertices per second compare directly.
    void SkinVertices_ScalarLoop(benchmark::State& state)
    {
        const SkinSource skin;
        std::vector<float> out(skin.vertices.size());
        for (auto _ : state)
        {
            SkinScalarLoop(skin, out.data());
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kSkinVertices);
    }
}

// Each pair is registered with the engine's way first and its baseline second, in the same unit,
// so the two can be read together in the output.
BENCHMARK(ReadMesh_Mesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadMesh_CopyBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(DynamicBatchQuads_Device)->Unit(benchmark::kMicrosecond);
BENCHMARK(DynamicBatchQuads_CopyTransformLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(SkinVertices_DeformSkinnedMesh)->Unit(benchmark::kMicrosecond);
BENCHMARK(SkinVertices_ScalarLoop)->Unit(benchmark::kMicrosecond);
