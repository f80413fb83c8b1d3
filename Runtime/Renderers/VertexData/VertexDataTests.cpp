/*
 * Checks how vertex data is laid out, batched, skinned, converted, resized and stored, mostly by
 * comparing bytes with hand-worked numbers or with a second route to the same result. Small
 * builders fill meshes with known values: one makes whole meshes, one a single channel, one a
 * complete skinning job. Channel sets are bit masks in which bit n stands for channel n, and a
 * table of four masks spreads the channels over streams. The stored-form tests read fixture files
 * through a transfer, check the records and a trailing sentinel, and in one test write the data
 * back for a byte comparison.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Renderers/VertexData/BatchVertexCopies.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Runtime/Renderers/VertexData/VertexData.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Tests/Support/LogCapture.h"
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
    // Bits 0, 1 and 5 (position, normal, tangent) go to stream 0 and bits 2, 3 and 4 to stream 1.
    // In the default formats that is 12 + 12 + 16 = 40 bytes and 4 + 8 + 8 = 20 bytes per vertex.
    const uint32_t kSkinStreams[4] = { 0x23, 0x1C, 0, 0 };

    // Three floats with no padding, so the type can be laid over a position channel by a stride
    // iterator whose step is larger than the type itself.
    struct Vector3fBytes
    {
        float xyz[3];
    };

    TEST(VertexDataLayout, StreamsChannelsAndSizes)
    {
        // With two streams the second starts at the next multiple of 16: three 40-byte vertices
        // end at 120, so stream 1 begins at 128, while ten end at 400, which is already a
        // multiple. The last stream gets no padding, hence 128 + 3 * 20 = 188.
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
        // Channels sit in index order and an absent one takes no room: without the normal, color
        // follows the 12-byte position directly and the texture coordinate comes 4 bytes later, at
        // 16. The absent normal is marked by dimension 0.
        data.CalculateLayout(0x0D, 4, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
        EXPECT_EQ(0, data.GetChannel(0).offset);
        EXPECT_EQ(12, data.GetChannel(2).offset);
        EXPECT_EQ(16, data.GetChannel(3).offset);
        EXPECT_EQ(0, data.GetChannel(1).dimension);
        EXPECT_EQ(nullptr, data.GetChannelBegin(0)); // no block yet
    }

    // Vertices of the channels (all six unless told) with distinct values.
    struct FullMesh
    {
        VertexData data;
        // Walks each channel by its own begin and stride, so the same arguments give the same
        // vertex values whatever the stream masks are. Tests that compare two layouts depend on
        // this.
        FullMesh(int vertices, const uint32_t* masks, uint32_t channels = 0x3F)
        {
            data.Allocate(channels, vertices, masks, VertexData::kDefaultFormats);
            for (int c = 0; c < 6; ++c)
            {
                if (!data.HasChannel(c))
                    continue;
                uint8_t* p = data.GetChannelBegin(c);
                for (int v = 0; v < vertices; ++v, p += data.GetChannelStride(c))
                {
                    if (c == 2)
                    {
                        // The vertex number in the first byte tells colors of different vertices
                        // apart, so a copy that starts at the wrong vertex shows up.
                        const uint8_t color[4] = { (uint8_t)v, 1, 2, 3 };
                        std::memcpy(p, color, 4);
                        continue;
                    }
                    // Component counts of the default formats: 3 for position and normal, 4 for
                    // the tangent, 2 for channels 3 and 4. They must follow kDefaultFormats, or
                    // the loop would write into the next channel.
                    const int n = c == 0 || c == 1 ? 3 : (c == 5 ? 4 : 2);
                    for (int k = 0; k < n; ++k)
                    {
                        // The values are multiples of a quarter and exact in a float, so no
                        // rounding enters the source data. Vertex 2, channel 0, component 1 gives
                        // 21 * 0.25 - 3 = 2.25.
                        const float value = (float)(v * 10 + c + k) * 0.25f - 3.0f;
                        std::memcpy(p + 4 * k, &value, 4);
                    }
                }
            }
        }
    };

    std::vector<uint8_t> Transform(const VertexData& data, const Matrix4x4f& m, uint32_t mask, uint32_t first, uint32_t count)
    {
        // 60 bytes is the size of a vertex with all six channels, so the buffer fits any mask. The
        // bytes past the written vertices keep 0xCD, and since callers compare whole buffers, a
        // route that writes further than its twin fails the comparison.
        std::vector<uint8_t> out(count * 60 + 16, 0xCD);
        TransformBatchVertexChannels(data, out.data(), m, first, count, mask);
        return out;
    }

    // Turns by 0.5 radians about z and moves by (1, 0, -2). Elements are addressed as row, column,
    // so the translation sits in column 3. There is no scale, which lets the tests add one
    // separately.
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
        // The masks include sets that skip channels, such as 0x15 and 0x21, and sets that draw on
        // both streams of the split mesh. Starting at vertex 2 and taking 4 of 7 leaves vertices
        // unused at both ends, so the first vertex has to be applied per stream.
        for (uint32_t mask : { 0x01u, 0x03u, 0x0Fu, 0x1Du, 0x23u, 0x3Fu, 0x15u, 0x21u })
        {
            EXPECT_EQ(Transform(interleaved.data, m, mask, 2, 4), Transform(split.data, m, mask, 2, 4)) << mask;
        }
        // Vertex 2's position, moved.
        const std::vector<uint8_t> out = Transform(split.data, m, 0x01, 2, 4);
        float p[3];
        std::memcpy(p, out.data(), 12);
        // Output starts with the first requested vertex, so offset 0 holds vertex 2. Its source x
        // and y are 2 and 2.25, and the moved x is 0.8776 * 2 - 0.4794 * 2.25 + 1, about 1.676.
        const float x = 20 * 0.25f - 3.0f, y = 21 * 0.25f - 3.0f;
        EXPECT_NEAR(std::cos(0.5f) * x - std::sin(0.5f) * y + 1.0f, p[0], 1e-5f);
    }

    // A mesh of one packed stream whose every channel is asked for goes straight to the kernels;
    // the same vertices in two streams take the general route, and both must write the same.
    TEST(TransformVertices, PackedMeshesOfEveryChannelSetMatchTheirSplitTwins)
    {
        const Matrix4x4f rotation = Rotation();
        Matrix4x4f scaled = rotation;
        // Stretches only the first column, so the matrix scales x by 3 and leaves y and z alone.
        // Normals and tangents then meet a scale that differs between axes as well as a plain
        // rotation.
        for (int k = 0; k < 3; ++k)
            scaled.Get(k, 0) *= 3.0f;
        for (uint32_t channels : { 0x01u, 0x03u, 0x0Bu, 0x0Du, 0x1Fu, 0x23u, 0x2Bu, 0x15u, 0x21u, 0x3Fu })
        {
            FullMesh packed(6, VertexData::kDefaultStreamMasks, channels);
            FullMesh split(6, kSkinStreams, channels);
            // The comparison below is meant for the direct route, so the mesh must first qualify
            // for it; the same channel set is passed as the mask for that reason.
            ASSERT_TRUE(packed.data.IsPackedDefaultLayout()) << channels;
            for (const Matrix4x4f& m : { rotation, scaled })
                EXPECT_EQ(Transform(split.data, m, channels, 1, 4), Transform(packed.data, m, channels, 1, 4)) << channels;
        }
    }

    TEST(VertexDataLayout, OnlyOneStreamOfDefaultFormatsInOrderIsPacked)
    {
        // Packed means one stream, channels in order and default formats. An empty channel set
        // counts as packed too, and any half or compact format in use rules it out even with a
        // single stream.
        const struct
        {
            uint32_t channels;
            const uint32_t* masks;
            const ChannelFormatDimension* formats;
            bool packed;
        } cases[] = {
            { 0x3F, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats, true },
            { 0x0B, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats, true },
            { 0x00, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats, true },
            { 0x3F, kSkinStreams, VertexData::kDefaultFormats, false },
            // Only stream 0's channels: one stream again.
            { 0x23, kSkinStreams, VertexData::kDefaultFormats, true },
            { 0x0B, VertexData::kDefaultStreamMasks, VertexData::kHalfFormats, false },
            { 0x21, VertexData::kDefaultStreamMasks, VertexData::kCompactFormats, false },
        };
        for (const auto& c : cases)
        {
            VertexData data;
            data.CalculateLayout(c.channels, 3, c.masks, c.formats);
            EXPECT_EQ(c.packed, data.IsPackedDefaultLayout()) << c.channels;
            // A view of the same records says the same; so does a swap.
            VertexBufferData view = {};
            // Only the records and the vertex count are filled in, with no vertex bytes, because
            // the answer has to follow from the records alone.
            std::memcpy(view.channels, data.GetChannels(), sizeof(view.channels));
            std::memcpy(view.streams, data.GetStreams(), sizeof(view.streams));
            view.vertexCount = 3;
            EXPECT_EQ(c.packed, VertexData(view).IsPackedDefaultLayout()) << c.channels;
            VertexData other;
            // The partner starts with a layout that is not packed, so after the swap each object
            // must report the other's former answer. An answer that stayed behind with its object
            // would fail one of the two checks.
            other.CalculateLayout(0x3F, 3, kSkinStreams, VertexData::kDefaultFormats);
            other.Swap(data);
            EXPECT_EQ(c.packed, other.IsPackedDefaultLayout()) << c.channels;
            EXPECT_FALSE(data.IsPackedDefaultLayout()) << c.channels;
        }
    }

    TEST(TransformVertices, NormalsAreDividedByTheScaleOfTheMatrix)
    {
        FullMesh mesh(2, VertexData::kDefaultStreamMasks);
        Matrix4x4f m = Matrix4x4f::identity;
        // A uniform scale of 4 makes the expected result simple: positions grow four times, while
        // normals and tangent directions are scaled by 4 and divided by 4 again.
        m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = 4.0f;
        const std::vector<uint8_t> out = Transform(mesh.data, m, 0x23, 0, 1);
        float position[3], normal[3], tangent[4], sourceNormal[3], sourceTangent[4];
        // Mask 0x23 drops color and both texture coordinates, so the output packs position at 0,
        // normal at 12 and tangent at 24, unlike the 60-byte source vertex.
        std::memcpy(position, out.data(), 12);
        std::memcpy(normal, out.data() + 12, 12);
        std::memcpy(tangent, out.data() + 24, 16);
        std::memcpy(sourceNormal, mesh.data.GetChannelBegin(1), 12);
        std::memcpy(sourceTangent, mesh.data.GetChannelBegin(5), 16);
        EXPECT_FLOAT_EQ(-3.0f * 4.0f, position[0]);
        // The source normal is (-2.75, -2.5, -2.25), far from unit length, so getting it back
        // unchanged shows a division by the matrix scale. Normalizing to length 1 would fail here.
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_FLOAT_EQ(sourceNormal[k], normal[k]);
            EXPECT_FLOAT_EQ(sourceTangent[k], tangent[k]);
        }
        // The fourth tangent component, -1 for this vertex, is no part of the direction and must
        // pass through without the matrix.
        EXPECT_FLOAT_EQ(sourceTangent[3], tangent[3]);
    }

    TEST(BatchIndices, StripsJoinAndPadListsCopy)
    {
        std::vector<uint16_t> buffer(16, 0);
        const uint16_t first[3] = { 0, 1, 2 }, second[3] = { 3, 4, 5 };
        size_t cursor = 0;
        std::memcpy(buffer.data(), first, sizeof(first));
        // The cursor grows from 3 to 9: two joining indices (the last old one and the first new
        // one, 2 and 3), the three new indices, and one repeat of the last because the strip's
        // count is odd. The repeated indices form triangles without area, so the joined strips
        // draw nothing extra.
        cursor = AppendBatchIndices(buffer.data(), 3, second, 3, true);
        EXPECT_EQ(9u, cursor);
        EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2, 2, 3, 3, 4, 5, 5 }), std::vector<uint16_t>(buffer.begin(), buffer.begin() + 9));
        // Lists need neither joining nor padding, so the same append adds just its three indices.
        EXPECT_EQ(6u, AppendBatchIndices(buffer.data(), 3, second, 3, false));

        uint16_t out[8] = {};
        // Each index becomes index - first vertex + new base. Here that is 0 - 0 + 100 for the
        // first one.
        EXPECT_EQ(3u, CopyIndicesWithOffset(out, first, 0, 3, 0, 100, false));
        EXPECT_EQ((std::vector<uint16_t>{ 100, 101, 102 }), std::vector<uint16_t>(out, out + 3));
        // Offsets wrap at 16 bits, each half of a pair on its own.
        const uint16_t high[3] = { 0xFFFF, 0xFFFE, 1 };
        // 0xFFFF + 2 wraps to 1 and 0xFFFE + 2 to 0. If two indices are added as one 32-bit word,
        // the carry of the low one must not reach its neighbour.
        EXPECT_EQ(3u, CopyIndicesWithOffset(out, high, 0, 3, 0, 2, false));
        EXPECT_EQ((std::vector<uint16_t>{ 1, 0, 3 }), std::vector<uint16_t>(out, out + 3));
        // A strip after other vertices starts with the pair joining it to the previous index.
        uint16_t strip[10] = { 7 };
        // The base moves by 10 - 4 = 6, so 3, 4, 5 become 9, 10, 11. The joining pair takes the 7
        // from the slot just before the destination and leaves it as it is, since it is already a
        // final index. That slot must therefore hold a valid index.
        EXPECT_EQ(6u, CopyIndicesWithOffset(strip + 1, second, 0, 3, 4, 10, true));
        EXPECT_EQ((std::vector<uint16_t>{ 7, 7, 9, 9, 10, 11, 11 }), std::vector<uint16_t>(strip, strip + 7));
        // The third argument is an offset in bytes: 2 skips one 16-bit index, so the copy starts
        // at the 4 and yields 10, 11. Two indices are an even count, so no padding follows and the
        // result is 2 + 2 = 4.
        EXPECT_EQ(4u, CopyIndicesWithOffset(strip + 1, second, 2, 2, 4, 10, true));
        EXPECT_EQ((std::vector<uint16_t>{ 7, 7, 10, 10, 11 }), std::vector<uint16_t>(strip, strip + 5));
        // A strip of n points becomes n - 1 separate lines, or 2 * (n - 1) indices, with each
        // inner point written twice. A single point has no line and gives 0.
        EXPECT_EQ(4u, CopyLineStripAsLinesWithOffset(out, first, 0, 3, 0, 5));
        EXPECT_EQ((std::vector<uint16_t>{ 5, 6, 6, 7 }), std::vector<uint16_t>(out, out + 4));
        EXPECT_EQ(0u, CopyLineStripAsLinesWithOffset(out, first, 0, 1, 0, 5));
    }

    // Owns the inputs of one skinning job and the info block that refers to them. The info holds
    // raw pointers into these vectors, so after construction their elements may be edited in place
    // but the vectors must not be resized.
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
            // The weights add up to 1 and the indices rotate with the vertex, so different
            // vertices use different bones. With no bones, n is 1 to avoid a modulo by zero, and
            // the indices are not needed.
            for (int v = 0; v < count; ++v)
                influences.push_back(BoneInfluence{ { 0.1f, 0.2f, 0.3f, 0.4f }, { v % n, (v + 1) % n, 0, (v + 2) % n } });
            for (int b = 0; b < boneCount; ++b)
            {
                Matrix4x4f m = Matrix4x4f::identity;
                // Bone b maps x to x + 0.5 * b * y + b and y to (1 + b) * y, which makes bone 0
                // the identity. Shear, scale and translation all differ per bone, so picking the
                // wrong matrix changes the result.
                m.Get(0, 3) = (float)b;
                m.Get(1, 1) = 1.0f + b;
                m.Get(0, 1) = 0.5f * b;
                bones.push_back(m);
            }
            InitSkinMeshInfo(info);
            info.bonesPerVertex = 4;
            // Taken only after the loop has added the last influence, because a growing vector may
            // move its storage.
            info.influences = influences.data();
            info.boneCount = boneCount;
            info.source = vertices.data();
            info.sourceStride = info.destinationStride = stride;
            info.hasNormals = normals;
            info.hasTangents = tangents;
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.vertexCount = count;
            // The block's size depends on boneCount, so that must be set first. With zero bones
            // there is no block and nothing to copy the matrices into. The matrices are copied, so
            // later edits to bones do not reach the block by themselves.
            AllocateSkinMeshInfoBlock(info);
            if (boneCount > 0)
                std::memcpy(info.boneMatrices, bones.data(), bones.size() * sizeof(Matrix4x4f));
        }
        ~SkinCase() { FreeSkinMeshInfoBlock(info); }
        std::vector<float> Run(int destinationStride)
        {
            // Zeros mark what was not written: a vertex that the routine skips still reads as 0
            // afterwards.
            std::vector<float> out(info.vertexCount * destinationStride / 4, 0.0f);
            // Set anew for each run, since the buffer belongs to the caller once Run returns.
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
        // The constructor's fill follows the running float index, so with 12 floats per vertex it
        // gives other values than with 10. Copying 40 bytes per vertex makes both inputs equal and
        // leaves the spare 8 bytes alone.
        for (int v = 0; v < 9; ++v)
            std::memcpy(&padded.vertices[v * 12], &packed.vertices[v * 10], 40);
        const std::vector<float> b = padded.Run(48);
        for (int v = 0; v < 9; ++v)
            for (int k = 0; k < 10; ++k)
                EXPECT_NEAR(a[v * 10 + k], b[v * 12 + k], 1e-4f) << v << " " << k;
        // Vertex 0: weights 0.1, 0.2, 0.3, 0.4 on bones 0, 1, 0, 2; x = position x + 0.5 b y + b.
        const float x = packed.vertices[0], y = packed.vertices[1];
        // Bone 0 is the identity and appears twice, in slots 0 and 2. With x = -5 and y = 0 the
        // sum is -0.5 - 0.8 - 1.5 - 1.2 = -4.
        const float expectedX = 0.1f * x + 0.2f * (x + 0.5f * y + 1) + 0.3f * x + 0.4f * (x + y + 2);
        EXPECT_NEAR(expectedX, a[0], 1e-4f);
        EXPECT_FLOAT_EQ(packed.vertices[9], a[9]); // tangent w kept
    }

    TEST(DeformSkinnedMesh, NoBonesCopiesAndBadDataWritesNothing)
    {
        SkinCase none(4, 24, true, false, 0);
        EXPECT_EQ(nullptr, none.info.block);
        // Without bones the source vertices come out unchanged, normals included, rather than
        // being skipped.
        EXPECT_EQ(none.vertices, none.Run(24));

        SkinCase identity(4, 12, false, false, 1);
        identity.bones[0] = Matrix4x4f::identity;
        std::memcpy(identity.info.boneMatrices, &identity.bones[0], sizeof(Matrix4x4f));
        // With one bone per vertex the influences are plain 32-bit indices without weights, so the
        // pointer has to be switched to an array of that form together with the count.
        identity.info.bonesPerVertex = 1;
        std::vector<int32_t> zero(4, 0);
        identity.info.influences = zero.data();
        EXPECT_EQ(identity.vertices, identity.Run(12));

        // A bone index outside the matrices (mesh data from a file) leaves the vertex alone.
        SkinCase broken(2, 12, false, false, 2);
        broken.influences[1].boneIndex[0] = 7;
        const std::vector<float> out = broken.Run(12);
        // Float 3 is x of vertex 1, the vertex with the bad index, and it keeps the zero from Run.
        // Vertex 0 is still skinned: its x comes to -4.8.
        EXPECT_EQ(0.0f, out[3]);
        EXPECT_NE(0.0f, out[0]);
        // Influence records exist here for 1, 2 and 4 bones per vertex. For a count of 3 nothing
        // is written, not even the vertices whose indices are valid.
        broken.info.bonesPerVertex = 3;
        EXPECT_EQ(std::vector<float>(6, 0.0f), broken.Run(12));
    }

    TEST(DeformSkinnedMesh, AnyIndexOutsideTheMatricesOfAnyRecordFormLeavesOnlyItsVertex)
    {
        // Packed 40-byte vertices go to the kernels unless some index is outside; then every
        // other vertex is still skinned, as the kernels would.
        struct Case
        {
            int bonesPerVertex, slot, index;
        };
        // With three bones the valid indices are 0 to 2, so 3 is the first one past the end.
        // Negative indices need a check of their own, and the slots vary so that a test of the
        // first index alone would not be enough.
        const Case cases[] = { { 1, 0, 3 }, { 1, 0, -1 }, { 2, 1, 3 }, { 2, 0, -5 }, { 4, 3, 3 }, { 4, 2, 1000 }, { 4, 1, -1 } };
        for (const Case& c : cases)
        {
            SkinCase good(3, 40, true, true, 3);
            SkinCase bad(3, 40, true, true, 3);
            std::vector<int32_t> singles(3, 1);
            std::vector<BoneInfluence2> pairs(3, BoneInfluence2{ { 0.25f, 0.75f }, { 1, 2 } });
            // For one or two bones the influence pointer leaves the four-bone records. The bad
            // case gets null here and its real array further down, once the damaged copy has been
            // made; for four bones both keep the pointer set by the constructor.
            for (SkinCase* skin : { &good, &bad })
            {
                skin->info.bonesPerVertex = c.bonesPerVertex;
                if (c.bonesPerVertex == 1)
                    skin->info.influences = skin == &good ? singles.data() : nullptr;
                else if (c.bonesPerVertex == 2)
                    skin->info.influences = skin == &good ? pairs.data() : nullptr;
            }
            // Separate copies, so the damage to vertex 1 cannot reach the good case, which shares
            // the original arrays. They live until the end of this pass, past both calls of Run
            // that read them.
            std::vector<int32_t> badSingles = singles;
            std::vector<BoneInfluence2> badPairs = pairs;
            if (c.bonesPerVertex == 1)
            {
                badSingles[1] = c.index;
                bad.info.influences = badSingles.data();
            }
            else if (c.bonesPerVertex == 2)
            {
                badPairs[1].boneIndex[c.slot] = c.index;
                bad.info.influences = badPairs.data();
            }
            else
                bad.influences[1].boneIndex[c.slot] = c.index;
            // The undamaged twin supplies the expected values of vertices 0 and 2, so the test
            // needs no skinning arithmetic of its own. Vertex 1 must keep all ten of its floats at
            // 0, normal and tangent included.
            const std::vector<float> expected = good.Run(40);
            const std::vector<float> out = bad.Run(40);
            for (int k = 0; k < 10; ++k)
            {
                EXPECT_NEAR(expected[k], out[k], 1e-4f) << c.bonesPerVertex << " bones, vertex 0, " << k;
                EXPECT_EQ(0.0f, out[10 + k]) << c.bonesPerVertex << " bones, index " << c.index << " in slot " << c.slot;
                EXPECT_NEAR(expected[20 + k], out[20 + k], 1e-4f) << c.bonesPerVertex << " bones, vertex 2, " << k;
            }
        }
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
        // One allocation holds both arrays: three matrices of 64 bytes fill the first 192 bytes
        // and the blend shape weights follow directly.
        EXPECT_EQ((uint8_t*)block + 3 * 64, (uint8_t*)info.blendShapeWeights);
        FreeSkinMeshInfoBlock(info);
        // Freeing also clears the pointers into the block, so the info does not keep the address
        // of memory that is gone.
        EXPECT_EQ(nullptr, info.block);
        EXPECT_EQ(nullptr, info.boneMatrices);
    }

    // ------------------------------------------------------------------------------------------
    // Channel conversion

    // One channel of the given format and dimension in a block of its own.
    struct OneChannel
    {
        VertexData data;
        // Starts from the default formats and replaces one entry, then allocates with just that
        // channel's bit set. The channel therefore begins at offset 0, and its stride is the size
        // of its own components, which the tests use when they step by 2 or 4 bytes.
        OneChannel(int channel, uint8_t format, uint8_t dimension, uint32_t vertices)
        {
            ChannelFormatDimension formats[kVertexChannelCount];
            std::memcpy(formats, VertexData::kDefaultFormats, sizeof(formats));
            formats[channel] = ChannelFormatDimension{ format, dimension };
            data.Allocate(1u << channel, vertices, VertexData::kDefaultStreamMasks, formats);
        }
        uint8_t* Begin(int channel) { return data.GetChannelBegin(channel); }
    };

    TEST(CopyVertexChannels, HalvesAndBytesBecomeFloats)
    {
        // Covers the edges of the half format: the smallest and largest subnormals (0x0001 and
        // 0x03FF, which is 1023 / 2^24), the largest finite value 65504, both infinities and
        // negative zero. Subnormals have no implicit leading one and need a conversion of their
        // own.
        const struct
        {
            uint16_t half;
            float expected;
        } halves[] = {
            { 0x0001, std::ldexp(1.0f, -24) }, { 0x7C00, INFINITY }, { 0x8000, -0.0f }, { 0x3C00, 1.0f },
            { 0xC000, -2.0f }, { 0x03FF, std::ldexp(1023.0f, -24) }, { 0x7BFF, 65504.0f }, { 0xFC00, -INFINITY },
        };
        const uint32_t n = sizeof(halves) / sizeof(halves[0]);
        OneChannel source(kChannelTexCoord0, kChannelFormatFloat16, 1, n);
        OneChannel destination(kChannelTexCoord0, kChannelFormatFloat, 1, n);
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(source.Begin(kChannelTexCoord0) + i * 2, &halves[i].half, 2);
        VertexData::CopyChannels(n, 0x08, source.data, destination.data);
        for (uint32_t i = 0; i < n; ++i)
        {
            float value;
            std::memcpy(&value, destination.Begin(kChannelTexCoord0) + i * 4, 4);
            EXPECT_EQ(halves[i].expected, value) << std::hex << halves[i].half;
            // Negative zero compares equal to positive zero, so the check above cannot see a lost
            // sign; the sign bit is compared for that case.
            EXPECT_EQ(std::signbit(halves[i].expected), std::signbit(value)) << std::hex << halves[i].half;
        }

        // A half NaN stays a NaN.
        const uint16_t nan = 0x7E00;
        std::memcpy(source.Begin(kChannelTexCoord0), &nan, 2);
        VertexData::CopyChannels(1, 0x08, source.data, destination.data);
        float value;
        std::memcpy(&value, destination.Begin(kChannelTexCoord0), 4);
        // A NaN is unequal to everything, itself included, so it cannot go into the table of
        // expected values and is tested by kind.
        EXPECT_TRUE(std::isnan(value));

        OneChannel bytes(kChannelNormal, kChannelFormatByte, 4, 1);
        OneChannel floats(kChannelNormal, kChannelFormatFloat, 3, 1);
        // Bytes 0 to 255 are spread over -1 to 1 as b / 255 * 2 - 1, so 51 gives 0.2 * 2 - 1 =
        // -0.6. The fourth byte, 9, has no place in a destination of three components and is
        // dropped.
        const uint8_t raw[4] = { 0, 255, 51, 9 };
        std::memcpy(bytes.Begin(kChannelNormal), raw, 4);
        VertexData::CopyChannels(1, 0x02, bytes.data, floats.data);
        float normal[3];
        std::memcpy(normal, floats.Begin(kChannelNormal), 12);
        EXPECT_FLOAT_EQ(-1.0f, normal[0]);
        EXPECT_FLOAT_EQ(1.0f, normal[1]);
        EXPECT_FLOAT_EQ(51 / 255.0f * 2 - 1, normal[2]);
    }

    TEST(CopyVertexChannels, DimensionsMeetAtTheSmallerAndTheRestIsZero)
    {
        struct Case
        {
            uint8_t sourceDimension, destinationDimension;
            float expected[4];
        };
        const Case cases[] = { { 4, 3, { 1, -2, 0.5f, 99 } }, { 2, 3, { 1, -2, 0, 99 } }, { 2, 4, { 1, -2, 0, 0 } } };
        // These are 1, -2, 0.5 and 1 as halves. Only as many as the source dimension are stored.
        const uint16_t halves[4] = { 0x3C00, 0xC000, 0x3800, 0x3C00 };
        for (const Case& c : cases)
        {
            OneChannel source(kChannelTangent, kChannelFormatFloat16, c.sourceDimension, 1);
            OneChannel destination(kChannelTangent, kChannelFormatFloat, c.destinationDimension, 1);
            std::memcpy(source.Begin(kChannelTangent), halves, 2u * c.sourceDimension);
            float out[4] = { 99, 99, 99, 99 };
            // Filling the destination with 99 first makes sure that the zeros of the components
            // missing in the source are really written, not left over from a fresh block.
            std::memcpy(destination.Begin(kChannelTangent), out, 4u * c.destinationDimension);
            VertexData::CopyChannels(1, 0x20, source.data, destination.data);
            // Reads back only the destination's components, so with dimension 3 the last element
            // of out keeps its 99, which is why the table expects that number there.
            std::memcpy(out, destination.Begin(kChannelTangent), 4u * c.destinationDimension);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(c.expected[k], out[k]) << int(c.sourceDimension) << "->" << int(c.destinationDimension) << " " << k;
        }
    }

    TEST(CopyVertexChannels, FloatToHalfIsRefusedAndTheOtherChannelsStillCopy)
    {
        ChannelFormatDimension halfNormals[kVertexChannelCount];
        std::memcpy(halfNormals, VertexData::kDefaultFormats, sizeof(halfNormals));
        halfNormals[kChannelNormal] = ChannelFormatDimension{ kChannelFormatFloat16, 4 };
        VertexData source, destination;
        source.Allocate(0x03, 2, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
        destination.Allocate(0x03, 2, VertexData::kDefaultStreamMasks, halfNormals);
        const float vertices[2][6] = { { 1, 2, 3, 0, 1, 0 }, { 4, 5, 6, 1, 0, 0 } };
        std::memcpy(source.GetDataPtr(), vertices, sizeof(vertices));
        // A known fill shows whether the refused channel was touched. The positions are
        // overwritten, and the normals must still read 0xAB afterwards.
        std::memset(destination.GetDataPtr(), 0xAB, destination.GetDataSize());

        LogEntryCapture log;
        VertexData::CopyChannels(2, 0x03, source, destination);
        // One message for the channel, not one for each of the two vertices.
        EXPECT_EQ(1, log.Count("Unsupported conversion of vertex formats")) << log.Describe();
        for (int v = 0; v < 2; ++v)
        {
            float position[3];
            std::memcpy(position, destination.GetChannelBegin(0) + v * destination.GetChannelStride(0), 12);
            EXPECT_EQ(vertices[v][0], position[0]);
            EXPECT_EQ(vertices[v][2], position[2]);
            EXPECT_EQ(0xAB, destination.GetChannelBegin(1)[v * destination.GetChannelStride(1)]); // untouched
        }
    }

    // ------------------------------------------------------------------------------------------
    // Resize and layout queries

    std::vector<float> Positions(const VertexData& data)
    {
        std::vector<float> out;
        // Channel 0 is the position. The iterator steps by the channel's stride, so the same code
        // gathers positions from interleaved and split layouts and the results can be compared
        // directly.
        const StrideIteratorOf<Vector3fBytes> it = data.MakeStrideIterator<Vector3fBytes>(0);
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
            out.insert(out.end(), it[v].xyz, it[v].xyz + 3);
        return out;
    }

    TEST(VertexDataResize, KeepsTheVerticesBothCountsHold)
    {
        VertexData data;
        data.Allocate(0x09, 100, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
        for (uint32_t v = 0; v < 100; ++v)
        {
            const float values[5] = { (float)v, v * 2.0f, v * 3.0f, v * 0.5f, -(float)v };
            // Mask 0x09 is position and the first texture coordinate, 12 + 8 = 20 bytes in one
            // stream, so five floats fill one vertex exactly.
            std::memcpy(data.GetDataPtr() + v * 20, values, sizeof(values));
        }
        const std::vector<float> before = Positions(data);

        data.Resize(50, 0x09, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
        EXPECT_EQ(50u, data.GetVertexCount());
        EXPECT_EQ(1000u, data.GetDataSize());
        // 150 floats are the positions of the 50 vertices that remain.
        EXPECT_EQ(std::vector<float>(before.begin(), before.begin() + 150), Positions(data));

        VertexData grown;
        grown.Allocate(0x09, 100, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
        // Doubles the 50 remaining vertices into a block of 100, so growing starts from a full set
        // of known data.
        std::memcpy(grown.GetDataPtr(), data.GetDataPtr(), 1000);
        std::memcpy(grown.GetDataPtr() + 1000, data.GetDataPtr(), 1000);
        const std::vector<float> hundred = Positions(grown);
        grown.Resize(150, 0x09, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
        EXPECT_EQ(150u, grown.GetVertexCount());
        const std::vector<float> after = Positions(grown);
        // Only the first 100 vertices (300 floats) are compared; the contents of the 50 new ones
        // are not part of this check.
        EXPECT_EQ(hundred, std::vector<float>(after.begin(), after.begin() + 300));

        // A new layout copies the channels both hold, here into two streams with a normal added.
        data.Resize(50, 0x0B, VertexData::kSkinStreamMasks, VertexData::kDefaultFormats);
        EXPECT_EQ(0x0Bu, data.GetChannelMask());
        EXPECT_EQ(1, data.GetChannel(kChannelTexCoord0).stream);
        EXPECT_EQ(std::vector<float>(before.begin(), before.begin() + 150), Positions(data));
        float uv[2];
        std::memcpy(uv, data.GetChannelBegin(kChannelTexCoord0) + 7 * data.GetChannelStride(kChannelTexCoord0), 8);
        // Vertex 7 was filled with 7 * 0.5 and -7, and both values must survive the move from
        // offset 12 of a single stream into stream 1.
        EXPECT_EQ(3.5f, uv[0]);
        EXPECT_EQ(-7.0f, uv[1]);
    }

    TEST(VertexDataResize, StreamAndFormatQueriesAndSwap)
    {
        VertexData data;
        data.Allocate(0x3F, 3, VertexData::kSkinStreamMasks, VertexData::kDefaultFormats);
        uint32_t masks[4];
        data.GetStreamMasks(masks);
        EXPECT_EQ(0x23u, masks[0]);
        EXPECT_EQ(0x1Cu, masks[1]);
        EXPECT_TRUE(data.StreamsFit(VertexData::kSkinStreamMasks));
        // A single-stream request does not fit data that is split in two, even though the channels
        // and formats are the same.
        EXPECT_FALSE(data.StreamsFit(VertexData::kDefaultStreamMasks));
        EXPECT_TRUE(data.FormatsMatch(VertexData::kDefaultFormats));
        EXPECT_FALSE(data.FormatsMatch(VertexData::kHalfFormats));
        ChannelFormatDimension formats[6];
        data.GetChannelFormats(formats);
        EXPECT_EQ(4, formats[kChannelTangent].dimension);
        // The end of a channel is its begin plus vertex count times stride, here three steps of
        // stream 1's 20 bytes, not of the color's 4.
        EXPECT_EQ(data.GetChannelBegin(kChannelColor) + 3 * 20, data.GetChannelEnd(kChannelColor));

        VertexData other;
        uint8_t* block = data.GetDataPtr();
        other.Swap(data);
        // The swap exchanges the block pointers and copies no vertices, so the address stays the
        // same. The other side becomes as empty as its partner was, and an absent channel has a
        // null end.
        EXPECT_EQ(block, other.GetDataPtr());
        EXPECT_EQ(0x3Fu, other.GetChannelMask());
        EXPECT_EQ(nullptr, data.GetDataPtr());
        EXPECT_EQ(0u, data.GetChannelMask());
        EXPECT_EQ(nullptr, data.GetChannelEnd(0));
    }

    // ------------------------------------------------------------------------------------------
    // Stored form

    std::vector<uint8_t> FixtureBytes(const std::string& name)
    {
        // Without the environment variable the fixtures are looked up below the working directory.
        // A file that cannot be opened gives an empty vector, which callers can check before
        // reading from it.
        const char* root = std::getenv("DUROZ_BINARY_DIR");
        std::ifstream in(std::string(root != nullptr ? root : ".") + "/fixtures/vertexdata/" + name + ".bin", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Reads the field, then the sentinel that follows it.
    uint32_t ReadStored(VertexData& data, const std::vector<uint8_t>& bytes)
    {
        dynamic_array<uint8_t> in;
        in.assign(bytes.begin(), bytes.end());
        MemoryCacheReader source(in);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(source, 0, in.size());
        data.Transfer(transfer);
        // Starts at 0, so the expected number can only come from the stream. It is right only if
        // the vertex data consumed exactly its own bytes, padding included; one byte too many or
        // too few would shift this read.
        uint32_t sentinel = 0;
        transfer.Transfer(sentinel, "sentinel");
        transfer.GetCachedReader().End();
        return sentinel;
    }

    std::vector<uint8_t> WriteStored(VertexData& data)
    {
        dynamic_array<uint8_t> out;
        MemoryCacheWriter sink(out);
        BinaryWriteTransfer transfer(0);
        transfer.SetCachedWriter(sink);
        data.Transfer(transfer);
        // The same sentinel that the fixtures end with, so the written bytes can be compared with
        // a whole fixture file.
        uint32_t sentinel = 0x12345678;
        transfer.Transfer(sentinel, "sentinel");
        // Writing has to be completed before the bytes in out are collected, because the writer
        // goes through a cache.
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return std::vector<uint8_t>(out.begin(), out.end());
    }

    // The generator's float values: (vertex x 10 + channel x 3 + component) / 2 - 2.
    float StoredValue(int channel, int vertex, int component)
    {
        // Has to stay in step with the generator of the fixtures. Vertex 3, channel 3, component 0
        // gives (30 + 9) * 0.5 - 2 = 17.5.
        return (vertex * 10 + channel * 3 + component) * 0.5f - 2.0f;
    }

    TEST(VertexDataStoredForm, GeneratedFilesReadAndWriteBackByteForByte)
    {
        // The strides show that stored formats are kept on reading: channels 0x0B would take 12 +
        // 12 + 8 = 32 bytes in the default formats but take 24 in the half fixture.
        const struct
        {
            const char* name;
            uint32_t channels, vertices, dataSize, stride0, stream1Offset;
        } cases[] = {
            { "single_stream", 0x0D, 3, 72, 24, 0 },
            { "skin_streams", 0x3F, 3, 188, 40, 128 },
            { "half_channels", 0x0B, 2, 48, 24, 0 },
        };
        for (const auto& c : cases)
        {
            const std::vector<uint8_t> bytes = FixtureBytes(c.name);
            // Stops at a missing fixture before the transfer tries to read from an empty buffer.
            ASSERT_FALSE(bytes.empty()) << c.name;
            VertexData data;
            LogEntryCapture log;
            EXPECT_EQ(0x12345678u, ReadStored(data, bytes)) << c.name;
            EXPECT_EQ(0u, log.Size()) << log.Describe();
            EXPECT_EQ(c.channels, data.GetChannelMask()) << c.name;
            EXPECT_EQ(c.vertices, data.GetVertexCount()) << c.name;
            EXPECT_EQ(c.dataSize, data.GetDataSize()) << c.name;
            EXPECT_EQ(c.stride0, data.GetStream(0).stride) << c.name;
            EXPECT_EQ(c.stream1Offset, data.GetStream(1).offset) << c.name;
            for (int v = 0; v < (int)c.vertices; ++v)
            {
                float position[3];
                std::memcpy(position, data.GetChannelBegin(0) + v * data.GetChannelStride(0), 12);
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(StoredValue(0, v, k), position[k]) << c.name << " " << v;
            }
            // Compares the entire output with the fixture, so channel and stream records, sizes,
            // padding and the sentinel have to come back unchanged.
            EXPECT_EQ(bytes, WriteStored(data)) << c.name;
        }

        // The half channels convert when the layout moves to floats.
        VertexData half;
        ReadStored(half, FixtureBytes("half_channels"));
        // Vertex count and channels stay the same, so this resize does nothing but change the
        // formats. The checks look at vertex 1, whose normal holds the smallest half subnormal,
        // 2^-24, as its third component.
        half.Resize(2, 0x0B, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
        float normal[3];
        std::memcpy(normal, half.GetChannelBegin(kChannelNormal) + half.GetChannelStride(kChannelNormal), 12);
        EXPECT_EQ(1.0f, normal[0]);
        EXPECT_EQ(-2.0f, normal[1]);
        EXPECT_EQ(std::ldexp(1.0f, -24), normal[2]);
    }

    TEST(VertexDataStoredForm, WithoutStreamRecordsTheLayoutComesFromTheCurrentChannels)
    {
        VertexData data;
        EXPECT_EQ(0x12345678u, ReadStored(data, FixtureBytes("no_stream_records")));
        EXPECT_EQ(0x09u, data.GetChannelMask());
        EXPECT_EQ(0x09u, data.GetStream(0).channelMask);
        // With no stream records to read, the stride is worked out from the channels: 12 for the
        // position plus 8 for the texture coordinate, all in stream 0.
        EXPECT_EQ(20, data.GetStream(0).stride);
        EXPECT_EQ(0u, data.GetStream(1).channelMask);
        float uv[2];
        std::memcpy(uv, data.GetChannelBegin(kChannelTexCoord0) + 3 * 20, 8);
        EXPECT_EQ(StoredValue(3, 3, 0), uv[0]);
        EXPECT_EQ(StoredValue(3, 3, 1), uv[1]);
    }

    TEST(VertexDataStoredForm, RecordsThatDoNotDescribeTheBytesLeaveTheDataEmpty)
    {
        for (const char* name : { "short_data", "format_7", "wide_vertex" })
        {
            const std::vector<uint8_t> bytes = FixtureBytes(name);
            ASSERT_FALSE(bytes.empty()) << name;
            VertexData data;
            // Begins with four vertices in place, so the checks below show that a failed read also
            // discards the old contents.
            data.Allocate(0x01, 4, VertexData::kDefaultStreamMasks, VertexData::kDefaultFormats);
            LogEntryCapture log;
            // Even rejected data is consumed to its end, so whatever follows it in the stream
            // still reads correctly.
            EXPECT_EQ(0x12345678u, ReadStored(data, bytes)) << name;
            // Must stop the test on failure, since the next lines index the first log entry.
            ASSERT_EQ(1u, log.Size()) << name;
            EXPECT_EQ(kLogModeError, log.Entries()[0].mode);
            EXPECT_NE(std::string::npos, log.Entries()[0].message.find("vertex data of a mesh is corrupt")) << log.Describe();
            EXPECT_EQ(0u, data.GetVertexCount()) << name;
            EXPECT_EQ(0u, data.GetChannelMask()) << name;
            EXPECT_EQ(0u, data.GetDataSize()) << name;
            EXPECT_EQ(nullptr, data.GetDataPtr()) << name;
        }
    }
}
