#include "Runtime/Renderers/VertexData/VertexData.h"

#include <cmath>
#include <cstring>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/TransformVertices.h"
#include "Runtime/Core/Memory/MemoryManager.h"

const uint32_t VertexData::kDefaultStreamMasks[kMaxVertexStreams] = { 0x3F, 0, 0, 0 };
const ChannelFormatDimension VertexData::kDefaultFormats[kVertexChannelCount] = {
    { kChannelFormatFloat, 3 }, { kChannelFormatFloat, 3 }, { kChannelFormatColor, 1 }, { kChannelFormatFloat, 2 }, { kChannelFormatFloat, 2 }, { kChannelFormatFloat, 4 }
};

int GetChannelFormatSize(int format)
{
    static const int kSizes[4] = { 4, 2, 4, 1 };
    return format >= 0 && format < 4 ? kSizes[format] : 0;
}

VertexData::VertexData()
    : m_VertexSize(0)
    , m_Data(nullptr)
    , m_CurrentChannels(0)
    , m_VertexCount(0)
    , m_DataSize(0)
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
}

VertexData::~VertexData()
{
    Deallocate();
}

void VertexData::Deallocate()
{
    if (m_Data != nullptr)
        DUROZ_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

void VertexData::CalculateLayout(uint32_t channels, uint32_t vertexCount, const uint32_t streamMasks[kMaxVertexStreams],
                                 const ChannelFormatDimension formats[kVertexChannelCount])
{
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    m_VertexCount = vertexCount;
    uint32_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        std::memset(&stream, 0, sizeof(stream));
        stream.channelMask = channels & streamMasks[s];
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (!(stream.channelMask & (1u << c)))
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = (uint8_t)s;
            channel.offset = (uint8_t)stride;
            channel.format = formats[c].format;
            channel.dimension = formats[c].dimension;
            stride += GetChannelFormatSize(channel.format) * channel.dimension;
        }
        offset = (offset + 15u) & ~15u;
        stream.offset = offset;
        stream.stride = (uint8_t)stride;
        offset += vertexCount * stride;
        m_VertexSize += stride;
    }
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (!(m_CurrentChannels & (1u << c)))
            std::memset(&m_Channels[c], 0, sizeof(ChannelInfo));
    m_DataSize = offset;
}

void VertexData::Allocate(uint32_t channels, uint32_t vertexCount, const uint32_t streamMasks[kMaxVertexStreams],
                          const ChannelFormatDimension formats[kVertexChannelCount])
{
    Deallocate();
    CalculateLayout(channels, vertexCount, streamMasks, formats);
    // The spare bytes let vector loads read a little past the last vertex.
    m_Data = static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemVertexData, m_DataSize + 16, 32));
}

uint8_t* VertexData::GetChannelBegin(int c) const
{
    if (m_Data == nullptr || !HasChannel(c))
        return nullptr;
    const ChannelInfo& channel = m_Channels[c];
    return m_Data + m_Streams[channel.stream].offset + channel.offset;
}

namespace
{
    using Byte = unsigned char;

    void TransformDirection(const Matrix4x4f& m, float scale, const Byte* in, Byte* out)
    {
        float v[3], r[3];
        std::memcpy(v, in, sizeof(v));
        for (int i = 0; i < 3; ++i)
            r[i] = (m.Get(i, 0) * v[0] + m.Get(i, 1) * v[1] + m.Get(i, 2) * v[2]) * scale;
        std::memcpy(out, r, sizeof(r));
    }

    // The per-vertex procedure, for every layout.
    void TransformVerticesPerVertex(const StrideIterator in[kVertexChannelCount], Byte* out, const Matrix4x4f& m, float normalScale,
                                    size_t count)
    {
        const Byte* p[kVertexChannelCount];
        for (int c = 0; c < kVertexChannelCount; ++c)
            p[c] = static_cast<const Byte*>(in[c].pointer);
        for (size_t i = 0; i < count; ++i)
        {
            if (p[0] != nullptr)
            {
                float v[3], r[3];
                std::memcpy(v, p[0], sizeof(v));
                for (int k = 0; k < 3; ++k)
                    r[k] = m.Get(k, 0) * v[0] + m.Get(k, 1) * v[1] + m.Get(k, 2) * v[2] + m.Get(k, 3);
                std::memcpy(out, r, sizeof(r));
                out += 12;
            }
            if (p[1] != nullptr)
            {
                TransformDirection(m, normalScale, p[1], out);
                out += 12;
            }
            if (p[2] != nullptr)
            {
                std::memcpy(out, p[2], 4);
                out += 4;
            }
            for (int c = 3; c <= 4; ++c)
                if (p[c] != nullptr)
                {
                    std::memcpy(out, p[c], 8);
                    out += 8;
                }
            if (p[5] != nullptr)
            {
                TransformDirection(m, normalScale, p[5], out);
                std::memcpy(out + 12, p[5] + 12, 4);
                out += 16;
            }
            for (int c = 0; c < kVertexChannelCount; ++c)
                if (p[c] != nullptr)
                    p[c] += in[c].stride;
        }
    }
}

void TransformVertices(StrideIterator position, StrideIterator normal, StrideIterator color, StrideIterator uv, StrideIterator uv2,
                       StrideIterator tangent, void* output, const Matrix4x4f& matrix, size_t count, bool notInterleaved)
{
    if (count == 0 || position.pointer == nullptr)
        return;
    const StrideIterator in[kVertexChannelCount] = { position, normal, color, uv, uv2, tangent };
    const float length = std::sqrt(matrix.Get(0, 0) * matrix.Get(0, 0) + matrix.Get(1, 0) * matrix.Get(1, 0) +
                                   matrix.Get(2, 0) * matrix.Get(2, 0));
    const float normalScale = length > 1e-6f ? 1.0f / length : 1.0f;

    // The kernels transform directions by the plain 3x3 and read the copied channels as one
    // run, so they serve only unscaled matrices over the packed default layout.
    bool kernel = !notInterleaved && !(color.pointer != nullptr && uv2.pointer != nullptr && uv.pointer == nullptr) &&
        !(tangent.pointer != nullptr && normal.pointer == nullptr) && std::fabs(length - 1.0f) < 1e-5f;
    const Byte* base = static_cast<const Byte*>(position.pointer);
    const Byte* next = base + 12;
    if (kernel && normal.pointer != nullptr)
    {
        kernel = normal.pointer == next && normal.stride == position.stride;
        next += 12;
    }
    const Byte* copyStart = next;
    int copyBytes = 0;
    const int copySizes[3] = { 4, 8, 8 };
    for (int c = 2; c <= 4 && kernel; ++c)
    {
        if (in[c].pointer == nullptr)
            continue;
        kernel = in[c].pointer == next && in[c].stride == position.stride;
        next += copySizes[c - 2];
        copyBytes += copySizes[c - 2];
    }
    if (kernel && tangent.pointer != nullptr)
        kernel = tangent.stride == position.stride;
    if (kernel)
    {
        const int group = normal.pointer == nullptr ? 0 : (tangent.pointer == nullptr ? 1 : 2);
        const TransformVerticesFunc function = TransformVerticesTable[group][copyBytes / 4];
        function(base, base + count * position.stride, copyStart, matrix, output, position.stride, tangent.pointer);
        return;
    }
    TransformVerticesPerVertex(in, static_cast<Byte*>(output), matrix, normalScale, count);
}
