#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Renderers/VertexData/BatchVertexCopies.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Runtime/Renderers/VertexData/VertexData.h"

namespace
{
    const uint32_t kSkinStreams[4] = { 0x23, 0x1C, 0, 0 };

    TEST(VertexDataLayout, StreamsChannelsAndSizes)
    {
        const struct
        {
            uint32_t channels;
            uint32_t vertices;
            const uint32_t* masks;
            uint32_t stride0, stride1, offset1, dataSize;
        } cases[] = {
            { 0x3F, 10, VertexData::kDefaultStreamMasks, 60, 0, 0, 600 },
            { 0x3F, 10, kSkinStreams, 40, 20, 400, 600 },
            { 0x3F, 3, kSkinStreams, 40, 20, 128, 188 },
            { 0x0D, 4, VertexData::kDefaultStreamMasks, 24, 0, 0, 96 },
            { 0x00, 4, VertexData::kDefaultStreamMasks, 0, 0, 0, 0 },
            { 0x0C, 2, VertexData::kDefaultStreamMasks, 12, 0, 0, 24 }, // no position
        };
        for (const auto& c : cases)
        {
            VertexData data;
            data.CalculateLayout(c.channels, c.vertices, c.masks, VertexData::kDefaultFormats);
            EXPECT_EQ(c.stride0, data.GetStream(0).stride) << c.channels;
            EXPECT_EQ(c.stride1, data.GetStream(1).stride) << c.channels;
            EXPECT_EQ(c.offset1, data.GetStream(1).offset) << c.channels;
            EXPECT_EQ(c.dataSize, data.GetDataSize()) << c.channels;
            EXPECT_EQ(c.channels, data.GetChannelMask()) << c.channels;
        }
        VertexData data;
        data.CalculateLayout(0x0D, 4, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
        EXPECT_EQ(0, data.GetChannel(0).offset);
        EXPECT_EQ(12, data.GetChannel(2).offset);
        EXPECT_EQ(16, data.GetChannel(3).offset);
        EXPECT_EQ(0, data.GetChannel(1).dimension);
        EXPECT_EQ(nullptr, data.GetChannelBegin(0)); // no block yet
    }

    // Vertices of all six channels with distinct values.
    struct FullMesh
    {
        VertexData data;
        FullMesh(int vertices, const uint32_t* masks)
        {
            data.Allocate(0x3F, vertices, masks, VertexData::kDefaultFormats);
            for (int c = 0; c < 6; ++c)
            {
                uint8_t* p = data.GetChannelBegin(c);
                for (int v = 0; v < vertices; ++v, p += data.GetChannelStride(c))
                {
                    if (c == 2)
                    {
                        const uint8_t color[4] = { (uint8_t)v, 1, 2, 3 };
                        std::memcpy(p, color, 4);
                        continue;
                    }
                    const int n = c == 0 || c == 1 ? 3 : (c == 5 ? 4 : 2);
                    for (int k = 0; k < n; ++k)
                    {
                        const float value = (float)(v * 10 + c + k) * 0.25f - 3.0f;
                        std::memcpy(p + 4 * k, &value, 4);
                    }
                }
            }
        }
    };

    std::vector<uint8_t> Transform(const VertexData& data, const Matrix4x4f& m, uint32_t mask, uint32_t first, uint32_t count)
    {
        std::vector<uint8_t> out(count * 60 + 16, 0xCD);
        TransformBatchVertexChannels(data, out.data(), m, first, count, mask);
        return out;
    }

    Matrix4x4f Rotation()
    {
        Matrix4x4f m = Matrix4x4f::identity;
        const float c = std::cos(0.5f), s = std::sin(0.5f);
        m.Get(0, 0) = c;
        m.Get(0, 1) = -s;
        m.Get(1, 0) = s;
        m.Get(1, 1) = c;
        m.Get(0, 3) = 1.0f;
        m.Get(2, 3) = -2.0f;
        return m;
    }

    TEST(TransformVertices, InterleavedAndSplitStreamsGiveTheSameVertices)
    {
        FullMesh interleaved(7, VertexData::kDefaultStreamMasks);
        FullMesh split(7, kSkinStreams);
        const Matrix4x4f m = Rotation();
        for (uint32_t mask : { 0x01u, 0x03u, 0x0Fu, 0x1Du, 0x23u, 0x3Fu, 0x15u, 0x21u })
        {
            EXPECT_EQ(Transform(interleaved.data, m, mask, 2, 4), Transform(split.data, m, mask, 2, 4)) << mask;
        }
        // Vertex 2's position, moved.
        const std::vector<uint8_t> out = Transform(split.data, m, 0x01, 2, 4);
        float p[3];
        std::memcpy(p, out.data(), 12);
        const float x = 20 * 0.25f - 3.0f, y = 21 * 0.25f - 3.0f;
        EXPECT_NEAR(std::cos(0.5f) * x - std::sin(0.5f) * y + 1.0f, p[0], 1e-5f);
    }

    TEST(TransformVertices, NormalsAreDividedByTheScaleOfTheMatrix)
    {
        FullMesh mesh(2, VertexData::kDefaultStreamMasks);
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = 4.0f;
        const std::vector<uint8_t> out = Transform(mesh.data, m, 0x23, 0, 1);
        float position[3], normal[3], tangent[4], sourceNormal[3], sourceTangent[4];
        std::memcpy(position, out.data(), 12);
        std::memcpy(normal, out.data() + 12, 12);
        std::memcpy(tangent, out.data() + 24, 16);
        std::memcpy(sourceNormal, mesh.data.GetChannelBegin(1), 12);
        std::memcpy(sourceTangent, mesh.data.GetChannelBegin(5), 16);
        EXPECT_FLOAT_EQ(-3.0f * 4.0f, position[0]);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_FLOAT_EQ(sourceNormal[k], normal[k]);
            EXPECT_FLOAT_EQ(sourceTangent[k], tangent[k]);
        }
        EXPECT_FLOAT_EQ(sourceTangent[3], tangent[3]);
    }

    TEST(BatchIndices, StripsJoinAndPadListsCopy)
    {
        std::vector<uint16_t> buffer(16, 0);
        const uint16_t first[3] = { 0, 1, 2 }, second[3] = { 3, 4, 5 };
        size_t cursor = 0;
        std::memcpy(buffer.data(), first, sizeof(first));
        cursor = AppendBatchIndices(buffer.data(), 3, second, 3, true);
        EXPECT_EQ(9u, cursor);
        EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2, 2, 3, 3, 4, 5, 5 }), std::vector<uint16_t>(buffer.begin(), buffer.begin() + 9));
        EXPECT_EQ(6u, AppendBatchIndices(buffer.data(), 3, second, 3, false));

        uint16_t out[8] = {};
        EXPECT_EQ(3u, CopyIndicesWithOffset(out, first, 0, 3, 0, 100, false));
        EXPECT_EQ((std::vector<uint16_t>{ 100, 101, 102 }), std::vector<uint16_t>(out, out + 3));
        // Offsets wrap at 16 bits, each half of a pair on its own.
        const uint16_t high[3] = { 0xFFFF, 0xFFFE, 1 };
        EXPECT_EQ(3u, CopyIndicesWithOffset(out, high, 0, 3, 0, 2, false));
        EXPECT_EQ((std::vector<uint16_t>{ 1, 0, 3 }), std::vector<uint16_t>(out, out + 3));
        // A strip after other vertices starts with the pair joining it to the previous index.
        uint16_t strip[10] = { 7 };
        EXPECT_EQ(6u, CopyIndicesWithOffset(strip + 1, second, 0, 3, 4, 10, true));
        EXPECT_EQ((std::vector<uint16_t>{ 7, 7, 9, 9, 10, 11, 11 }), std::vector<uint16_t>(strip, strip + 7));
        EXPECT_EQ(4u, CopyIndicesWithOffset(strip + 1, second, 2, 2, 4, 10, true));
        EXPECT_EQ((std::vector<uint16_t>{ 7, 7, 10, 10, 11 }), std::vector<uint16_t>(strip, strip + 5));
        EXPECT_EQ(4u, CopyLineStripAsLinesWithOffset(out, first, 0, 3, 0, 5));
        EXPECT_EQ((std::vector<uint16_t>{ 5, 6, 6, 7 }), std::vector<uint16_t>(out, out + 4));
        EXPECT_EQ(0u, CopyLineStripAsLinesWithOffset(out, first, 0, 1, 0, 5));
    }

    struct SkinCase
    {
        std::vector<float> vertices;
        std::vector<BoneInfluence> influences;
        std::vector<Matrix4x4f> bones;
        SkinMeshInfo info;

        SkinCase(int count, int stride, bool normals, bool tangents, int boneCount)
        {
            vertices.resize(count * stride / 4);
            for (size_t i = 0; i < vertices.size(); ++i)
                vertices[i] = (float)((i * 5) % 11) - 5.0f;
            const int n = boneCount > 0 ? boneCount : 1;
            for (int v = 0; v < count; ++v)
                influences.push_back(BoneInfluence{ { 0.1f, 0.2f, 0.3f, 0.4f }, { v % n, (v + 1) % n, 0, (v + 2) % n } });
            for (int b = 0; b < boneCount; ++b)
            {
                Matrix4x4f m = Matrix4x4f::identity;
                m.Get(0, 3) = (float)b;
                m.Get(1, 1) = 1.0f + b;
                m.Get(0, 1) = 0.5f * b;
                bones.push_back(m);
            }
            InitSkinMeshInfo(info);
            info.bonesPerVertex = 4;
            info.influences = influences.data();
            info.boneCount = boneCount;
            info.source = vertices.data();
            info.sourceStride = info.destinationStride = stride;
            info.hasNormals = normals;
            info.hasTangents = tangents;
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.vertexCount = count;
            AllocateSkinMeshInfoBlock(info);
            if (boneCount > 0)
                std::memcpy(info.boneMatrices, bones.data(), bones.size() * sizeof(Matrix4x4f));
        }
        ~SkinCase() { FreeSkinMeshInfoBlock(info); }
        std::vector<float> Run(int destinationStride)
        {
            std::vector<float> out(info.vertexCount * destinationStride / 4, 0.0f);
            info.destination = out.data();
            info.destinationStride = destinationStride;
            DeformSkinnedMesh(info);
            return out;
        }
    };

    TEST(DeformSkinnedMesh, PackedKernelsAndStridedRoutineAgree)
    {
        // The same vertices once packed (40 bytes) and once with 8 spare bytes per vertex.
        SkinCase packed(9, 40, true, true, 3);
        const std::vector<float> a = packed.Run(40);
        SkinCase padded(9, 48, true, true, 3);
        for (int v = 0; v < 9; ++v)
            std::memcpy(&padded.vertices[v * 12], &packed.vertices[v * 10], 40);
        const std::vector<float> b = padded.Run(48);
        for (int v = 0; v < 9; ++v)
            for (int k = 0; k < 10; ++k)
                EXPECT_NEAR(a[v * 10 + k], b[v * 12 + k], 1e-4f) << v << " " << k;
        // Vertex 0: weights 0.1, 0.2, 0.3, 0.4 on bones 0, 1, 0, 2; x = position x + 0.5 b y + b.
        const float x = packed.vertices[0], y = packed.vertices[1];
        const float expectedX = 0.1f * x + 0.2f * (x + 0.5f * y + 1) + 0.3f * x + 0.4f * (x + y + 2);
        EXPECT_NEAR(expectedX, a[0], 1e-4f);
        EXPECT_FLOAT_EQ(packed.vertices[9], a[9]); // tangent w kept
    }

    TEST(DeformSkinnedMesh, NoBonesCopiesAndBadDataWritesNothing)
    {
        SkinCase none(4, 24, true, false, 0);
        EXPECT_EQ(nullptr, none.info.block);
        EXPECT_EQ(none.vertices, none.Run(24));

        SkinCase identity(4, 12, false, false, 1);
        identity.bones[0] = Matrix4x4f::identity;
        std::memcpy(identity.info.boneMatrices, &identity.bones[0], sizeof(Matrix4x4f));
        identity.info.bonesPerVertex = 1;
        std::vector<int32_t> zero(4, 0);
        identity.info.influences = zero.data();
        EXPECT_EQ(identity.vertices, identity.Run(12));

        // A bone index outside the matrices (mesh data from a file) leaves the vertex alone.
        SkinCase broken(2, 12, false, false, 2);
        broken.influences[1].boneIndex[0] = 7;
        const std::vector<float> out = broken.Run(12);
        EXPECT_EQ(0.0f, out[3]);
        EXPECT_NE(0.0f, out[0]);
        broken.info.bonesPerVertex = 3;
        EXPECT_EQ(std::vector<float>(6, 0.0f), broken.Run(12));
    }

    TEST(SkinMeshInfoBlock, MatricesThenWeights)
    {
        SkinMeshInfo info;
        InitSkinMeshInfo(info);
        info.boneCount = 3;
        info.blendShapeCount = 2;
        void* block = AllocateSkinMeshInfoBlock(info);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, (uintptr_t)block % 64);
        EXPECT_EQ(block, (void*)info.boneMatrices);
        EXPECT_EQ((uint8_t*)block + 3 * 64, (uint8_t*)info.blendShapeWeights);
        FreeSkinMeshInfoBlock(info);
        EXPECT_EQ(nullptr, info.block);
        EXPECT_EQ(nullptr, info.boneMatrices);
    }
}
