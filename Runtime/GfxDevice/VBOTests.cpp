#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/BufferedVBO.h"
#include "Runtime/GfxDevice/VBO.h"

TEST(VBOQuadIndices, EachQuadBecomesTwoTrianglesAsFarAsTheDestinationReaches)
{
    struct Case
    {
        std::vector<uint16_t> quads;
        size_t destinationBytes;
        std::vector<uint16_t> expected;
    } cases[] = {
        { { 0, 1, 2, 3 }, 12, { 0, 1, 2, 0, 2, 3 } },
        { { 4, 5, 6, 7, 8, 9, 10, 11 }, 24, { 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11 } },
        // 30 bytes hold 15 indices: two whole quads of five, the rest stays untouched.
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19 }, 30, { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 } },
        { { 0, 1, 2, 3 }, 11, {} },
        { {}, 64, {} },
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> destination(32, 0xBEEF);
        FillQuadIndicesAsTriangles(destination.data(), c.destinationBytes, c.quads.data(), c.quads.size() / 4);
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(c.expected[i], destination[i]) << "index " << i << " of " << c.destinationBytes << " bytes";
        for (size_t i = c.expected.size(); i < destination.size(); i++)
            EXPECT_EQ(0xBEEF, destination[i]) << "index " << i << " of " << c.destinationBytes << " bytes is beyond the quads that fit";
    }
}

namespace VBOTestsDetail
{
    // The buffered copy alone: the GL side of a real vertex buffer does nothing here.
    class CopyOnlyVBO : public BufferedVBO
    {
    public:
        // As the GL ES 2.0 buffer does: the copy, then the mesh's own stream records.
        void SetVertexData(const VertexData& data) override
        {
            CopyAllVertexStreams(data);
            std::memcpy(m_Streams, data.GetStreams(), sizeof(m_Streams));
        }
        void SetIndexData(const IndexBufferData&) override {}
        void DrawIndexed(const VertexChannelBindings&, uint32_t, uint32_t, int, uint32_t, uint32_t) override {}
        void DrawCustomIndexed(const VertexChannelBindings&, const void*, uint32_t, int, uint32_t, uint32_t, uint32_t) override {}
        bool IsVertexBufferLost() const override { return false; }
        int GetGpuMemorySize() const override { return 0; }
        const StreamInfo& CopyStream(int s) const { return m_CopyStreams[s]; }
    };

    ChannelInfo Channel(int stream, int offset, int format, int dimension)
    {
        return ChannelInfo{ (uint8_t)stream, (uint8_t)offset, (uint8_t)format, (uint8_t)dimension };
    }

    // Three vertices in two streams: position and uv in 20 bytes, normal in 12 bytes; stream 2
    // names a stride but no channel. Byte i of the block holds i.
    struct TwoStreamVertices
    {
        std::vector<uint8_t> block;
        VertexBufferData view;

        explicit TwoStreamVertices(bool withData = true)
            : block(96)
        {
            for (size_t i = 0; i < block.size(); i++)
                block[i] = (uint8_t)i;
            std::memset(&view, 0, sizeof(view));
            view.channels[kChannelVertex] = Channel(0, 0, kChannelFormatFloat, 3);
            view.channels[kChannelTexCoord0] = Channel(0, 12, kChannelFormatFloat, 2);
            view.channels[kChannelNormal] = Channel(1, 0, kChannelFormatFloat, 3);
            view.streams[0] = StreamInfo{ (1u << kChannelVertex) | (1u << kChannelTexCoord0), 0, 0, 20, 0 };
            view.streams[1] = StreamInfo{ 1u << kChannelNormal, 60, 0, 12, 0 };
            view.streams[2] = StreamInfo{ 0, 96, 0, 16, 0 };
            view.buffer = withData ? block.data() : nullptr;
            view.bufferSize = withData ? (uint32_t)block.size() : 0;
            view.vertexCount = 3;
        }
    };
}

using namespace VBOTestsDetail;

TEST(VBODefaultLayout, ChannelsPackInChannelOrderWithoutGaps)
{
    const int bytes[] = { 12, 12, 4, 8, 8, 16 };
    const int dimensions[] = { 3, 3, 1, 2, 2, 4 };
    for (int c = 0; c < kVertexChannelCount; c++)
    {
        EXPECT_EQ(bytes[c], GetDefaultChannelByteSize(c)) << c;
        EXPECT_EQ(dimensions[c], GetDefaultChannelDimension(c)) << c;
        EXPECT_EQ(c == kChannelColor ? kChannelFormatColor : kChannelFormatFloat, GetDefaultChannelFormat(c)) << c;
    }
    EXPECT_EQ(0, GetDefaultChannelByteSize(-1));
    EXPECT_EQ(0, GetDefaultChannelByteSize(kVertexChannelCount));
    EXPECT_EQ(0, GetDefaultChannelDimension(kVertexChannelCount));

    // The default layout of position, colour and uv, as the vertex data lays it out.
    VertexData data;
    data.CalculateLayout((1u << kChannelVertex) | (1u << kChannelColor) | (1u << kChannelTexCoord0), 2, VertexData::kDefaultStreamMasks,
                         VertexData::kDefaultFormats);
    EXPECT_EQ(0, data.GetChannel(kChannelVertex).offset);
    EXPECT_EQ(12, data.GetChannel(kChannelColor).offset);
    EXPECT_EQ(16, data.GetChannel(kChannelTexCoord0).offset);
    EXPECT_EQ(24, data.GetStream(0).stride);
    EXPECT_EQ(24, GetDefaultChannelByteSize(kChannelVertex) + GetDefaultChannelByteSize(kChannelColor) + GetDefaultChannelByteSize(kChannelTexCoord0));
}

TEST(VBOStreams, OneStreamIsCopiedOnlyFromStorageAndModesCountOnlyWithChannels)
{
    TwoStreamVertices vertices;
    VertexData data(vertices.view);
    std::vector<uint8_t> out(64, 0xEE);
    CopyVertexStream(data, out.data(), 1);
    for (size_t i = 0; i < out.size(); i++)
        EXPECT_EQ(i < 36 ? (uint8_t)(60 + i) : 0xEE, out[i]) << i;

    TwoStreamVertices empty(false);
    VertexData noStorage(empty.view);
    std::vector<uint8_t> untouched(64, 0xEE);
    CopyVertexStream(noStorage, untouched.data(), 0);
    CopyVertexStream(data, untouched.data(), kMaxVertexStreams);
    EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), untouched);

    CopyOnlyVBO vbo;
    vbo.SetVertexData(data);
    EXPECT_TRUE(vbo.HasStreamWithMode(kStreamModeNoAccess));
    EXPECT_FALSE(vbo.HasStreamWithMode(kStreamModeDynamic));
    vbo.SetStreamMode(2, kStreamModeDynamic);
    vbo.SetVertexData(data);
    EXPECT_FALSE(vbo.HasStreamWithMode(kStreamModeDynamic)) << "stream 2 has no channels";
    vbo.SetStreamMode(1, kStreamModeDynamic);
    vbo.SetVertexData(data);
    EXPECT_TRUE(vbo.HasStreamWithMode(kStreamModeDynamic));
}

TEST(BufferedVBO, StreamsStartOn16BytesWithSlackAndTheSameSizeKeepsItsMemory)
{
    TwoStreamVertices vertices;
    VertexData data(vertices.view);
    CopyOnlyVBO vbo;
    vbo.SetVertexData(data);
    EXPECT_EQ(0u, vbo.CopyStream(0).offset);
    EXPECT_EQ(64u, vbo.CopyStream(1).offset);
    EXPECT_EQ(112, vbo.GetDataSize());
    EXPECT_EQ(128, vbo.GetCopyCapacity());
    EXPECT_EQ(3, vbo.GetVertexCount());
    const uint8_t* copy = vbo.GetCopy();
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(0u, (uintptr_t)copy % 32);
    EXPECT_EQ(0, std::memcmp(copy, vertices.block.data(), 60));
    EXPECT_EQ(0, std::memcmp(copy + 64, vertices.block.data() + 60, 36));

    size_t offsets[kVertexChannelCount];
    int strides[kVertexChannelCount];
    vbo.GetChannelOffsetsAndStrides(offsets, strides);
    EXPECT_EQ(0u, offsets[kChannelVertex]);
    EXPECT_EQ(12u, offsets[kChannelTexCoord0]);
    EXPECT_EQ(64u, offsets[kChannelNormal]);
    EXPECT_EQ(12, strides[kChannelNormal]);
    EXPECT_EQ(0u, offsets[kChannelColor]) << "an absent channel takes its stream's place";
    EXPECT_EQ(20, strides[kChannelColor]);
    const void* pointers[kVertexChannelCount];
    vbo.GetChannelPointersAndStrides(pointers, strides);
    EXPECT_EQ(copy + 12, pointers[kChannelTexCoord0]);
    EXPECT_EQ(20, strides[kChannelTexCoord0]);
    EXPECT_EQ(copy + 64, pointers[kChannelNormal]);
    EXPECT_EQ(nullptr, pointers[kChannelColor]);
    EXPECT_EQ(0, strides[kChannelColor]);
    int stride = -1;
    EXPECT_EQ(nullptr, vbo.GetChannelPointer(kVertexChannelCount, stride));
    EXPECT_EQ(0, stride);

    // Other values of the same size: the same memory; another size: new memory.
    for (uint8_t& b : vertices.block)
        b = (uint8_t)(255 - b);
    vbo.SetVertexData(data);
    EXPECT_EQ(copy, vbo.GetCopy());
    EXPECT_EQ(0, std::memcmp(copy + 64, vertices.block.data() + 60, 36));
    vertices.view.vertexCount = 2;
    VertexData fewer(vertices.view);
    vbo.SetVertexData(fewer);
    EXPECT_EQ(80, vbo.GetDataSize()) << "40 bytes raised to 48, then 24 more raised to 80";
    EXPECT_EQ(96, vbo.GetCopyCapacity());
}

TEST(BufferedVBO, StreamsOfModesNotAcceptedAreLeftOutOfTheCopy)
{
    TwoStreamVertices vertices;
    VertexData data(vertices.view);
    CopyOnlyVBO vbo;
    vbo.SetStreamMode(1, kStreamModeWritePersist);
    const bool writableOnly[3] = { false, true, true };
    vbo.CopyVertexStreams(data, writableOnly);
    EXPECT_EQ(0u, vbo.CopyStream(0).channelMask) << "an all-zero record";
    EXPECT_EQ(0u, vbo.CopyStream(0).stride);
    EXPECT_EQ(0u, vbo.CopyStream(1).offset);
    EXPECT_EQ(48, vbo.GetDataSize());
    EXPECT_EQ(0, std::memcmp(vbo.GetCopy(), vertices.block.data() + 60, 36));
    int stride = -1;
    EXPECT_EQ(nullptr, vbo.GetChannelPointer(kChannelVertex, stride)) << "its stream is not in the copy";
    EXPECT_EQ(0, stride);
    EXPECT_EQ(vbo.GetCopy(), vbo.GetChannelPointer(kChannelNormal, stride));
    EXPECT_EQ(12, stride);
}

TEST(BufferedVBO, OnlyWritableStreamsLockAndNoneAfterTheCopyIsReleased)
{
    TwoStreamVertices vertices;
    VertexData data(vertices.view);
    CopyOnlyVBO vbo;
    vbo.SetStreamMode(1, kStreamModeDynamic);
    vbo.SetVertexData(data);

    VertexStreamMapping mapping{};
    EXPECT_FALSE(vbo.MapVertexStream(mapping, 0)) << "no CPU access";
    EXPECT_FALSE(vbo.IsStreamMapped(0));
    ASSERT_TRUE(vbo.MapVertexStream(mapping, 1));
    EXPECT_EQ(vbo.GetCopy() + 64, mapping.data);
    EXPECT_EQ(1u << kChannelNormal, mapping.channelMask);
    EXPECT_EQ(12u, mapping.stride);
    EXPECT_EQ(3u, mapping.vertexCount);
    EXPECT_TRUE(vbo.IsStreamMapped(1));
    vbo.UnmapVertexStream(1);
    EXPECT_FALSE(vbo.IsStreamMapped(1));
    EXPECT_FALSE(vbo.MapVertexStream(mapping, -1));
    EXPECT_FALSE(vbo.MapVertexStream(mapping, kMaxVertexStreams));

    vbo.ReleaseClientVertices();
    EXPECT_EQ(nullptr, vbo.GetCopy());
    EXPECT_EQ(0, vbo.GetCopyCapacity());
    EXPECT_EQ(112, vbo.GetDataSize()) << "size and count stay";
    EXPECT_EQ(3, vbo.GetVertexCount());
    for (int s = 0; s < kMaxVertexStreams; s++)
    {
        vbo.SetStreamMode(s, kStreamModeWritePersist);
        EXPECT_FALSE(vbo.MapVertexStream(mapping, s)) << s;
        EXPECT_FALSE(vbo.IsStreamMapped(s)) << s;
    }
    int stride = -1;
    EXPECT_EQ(nullptr, vbo.GetChannelPointer(kChannelVertex, stride));
    vbo.ReleaseClientVertices();

    // A new upload makes a copy again.
    vbo.SetVertexData(data);
    EXPECT_EQ(128, vbo.GetCopyCapacity());
    EXPECT_TRUE(vbo.MapVertexStream(mapping, 0));
}
