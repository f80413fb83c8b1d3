/*
 * Holds the common vertex buffer bookkeeping, the index and stream copy helpers, and the buffer
 * variant that keeps its vertices in client memory. CopyVertexStreams packs the accepted streams
 * into one aligned block and records where each landed; mapping and the channel queries then work
 * from those records. Stream modes must be set before that copy, since they decide which streams
 * it keeps. Pointers handed out lead straight into the block and end with its release or
 * reallocation.
 */
#include "Runtime/GfxDevice/VBO.h"

#include <cstring>
#include "Runtime/GfxDevice/BufferedVBO.h"
#include "Runtime/Core/Memory/MemoryManager.h"

VBO::VBO()
    : m_Reserved(0)
    , m_IndicesDynamic(false)
{
    m_ListNode.owner = this;
    std::memset(m_Streams, 0, sizeof(m_Streams));
    std::memset(m_StreamModes, 0, sizeof(m_StreamModes));
    std::memset(m_StreamMapped, 0, sizeof(m_StreamMapped));
}

VBO::~VBO()
{
    // The node lives inside this object, so it has to leave the device's list before the memory
    // goes away.
    GfxDevice::UnlinkVBO(m_ListNode);
}

bool VBO::HasStreamWithMode(int mode) const
{
    // Streams without channels are skipped; otherwise the zeroed modes from the constructor would
    // count as matches for mode 0.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_StreamModes[s] == mode && m_Streams[s].channelMask != 0)
            return true;
    return false;
}

namespace
{
    // The two tables run in parallel by channel index, with four bytes per dimension in each
    // entry, so they have to be changed together.
    const int kDefaultChannelBytes[kVertexChannelCount] = { 12, 12, 4, 8, 8, 16 };
    const int kDefaultChannelDimensions[kVertexChannelCount] = { 3, 3, 1, 2, 2, 4 };
}

int GetDefaultChannelByteSize(int channel)
{
    return channel >= 0 && channel < kVertexChannelCount ? kDefaultChannelBytes[channel] : 0;
}

int GetDefaultChannelDimension(int channel)
{
    return channel >= 0 && channel < kVertexChannelCount ? kDefaultChannelDimensions[channel] : 0;
}

int GetDefaultChannelFormat(int channel)
{
    return channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
}

void FillQuadIndicesAsTriangles(uint16_t* destination, size_t destinationBytes, const uint16_t* quads, size_t quadCount)
{
    // A quad takes six 16-bit indices, or 12 bytes, and only whole quads are written: 30 bytes
    // hold two. Each quad 0 1 2 3 becomes 0 1 2 and 0 2 3.
    size_t n = destinationBytes / 12;
    if (n > quadCount)
        n = quadCount;
    for (size_t i = 0; i < n; ++i)
    {
        const uint16_t* q = quads + 4 * i;
        uint16_t* d = destination + 6 * i;
        d[0] = q[0];
        d[1] = q[1];
        d[2] = q[2];
        d[3] = q[0];
        d[4] = q[2];
        d[5] = q[3];
    }
}

// Gives the same triangles and winding as the function above for vertices numbered in order, but
// starts each at another corner: 1 2 0 and 2 3 0. The destination must hold 6 * quadCount entries,
// and 16-bit indices reach up to quad 16383.
void FillConsecutiveQuadIndices(uint16_t* destination, size_t quadCount)
{
    for (size_t q = 0; q < quadCount; ++q)
    {
        const uint16_t v = (uint16_t)(4 * q);
        uint16_t* t = destination + 6 * q;
        t[0] = v + 1;
        t[1] = v + 2;
        t[2] = v;
        t[3] = v + 2;
        t[4] = v + 3;
        t[5] = v;
    }
}

void CopyVertexStream(const VertexData& data, void* destination, int stream)
{
    if (data.GetDataPtr() == nullptr || stream < 0 || stream >= kMaxVertexStreams)
        return;
    const StreamInfo& info = data.GetStream(stream);
    std::memcpy(destination, data.GetDataPtr() + info.offset, (size_t)data.GetVertexCount() * info.stride);
}

BufferedVBO::BufferedVBO()
    : m_Copy(nullptr)
    , m_DataSize(0)
    , m_VertexCount(0)
    , m_Capacity(0)
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_CopyStreams, 0, sizeof(m_CopyStreams));
}

BufferedVBO::~BufferedVBO()
{
    ReleaseClientVertices();
}

// Works in two passes, laying out the streams first so that the total size is known before any
// vertex is copied. The channel records are taken over whole, even for streams that are left out,
// so readers must check the stream's mask.
void BufferedVBO::CopyVertexStreams(const VertexData& data, const bool accepted[3])
{
    std::memcpy(m_Channels, data.GetChannels(), sizeof(m_Channels));
    uint32_t size = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& source = data.GetStream(s);
        const int mode = m_StreamModes[s];
        if (mode >= 0 && mode < 3 && accepted[mode] && source.channelMask != 0)
        {
            m_CopyStreams[s] = source;
            m_CopyStreams[s].offset = size;
            size += source.stride * data.GetVertexCount();
            // Rounds the next stream up to a 16-byte boundary: three vertices of 12 bytes end at
            // 36, so the next one starts at 48.
            size = (size + 15u) & ~15u;
        }
        else
            std::memset(&m_CopyStreams[s], 0, sizeof(StreamInfo));
    }
    // The block is reused only when the size matches exactly. Any other size frees it, which
    // invalidates pointers obtained earlier.
    if ((int)size + 16 != m_Capacity)
    {
        ReleaseClientVertices();
        m_Capacity = (int)size + 16;
        m_Copy = static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemVertexData, m_Capacity, 32));
    }
    m_DataSize = (int)size;
    m_VertexCount = (int)data.GetVertexCount();
    // Without source data the layout and storage still exist, so the streams can be mapped and
    // written, but their contents are undefined until then.
    if (data.GetDataPtr() == nullptr)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& copy = m_CopyStreams[s];
        if (copy.channelMask == 0)
            continue;
        std::memcpy(m_Copy + copy.offset, data.GetDataPtr() + data.GetStream(s).offset, (size_t)copy.stride * m_VertexCount);
    }
}

// Accepts the three modes from 0 to 2; a stream in another mode is still left out.
void BufferedVBO::CopyAllVertexStreams(const VertexData& data)
{
    const bool all[3] = { true, true, true };
    CopyVertexStreams(data, all);
}

bool BufferedVBO::MapVertexStream(VertexStreamMapping& out, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams || m_StreamModes[stream] == kStreamModeNoAccess || m_Copy == nullptr)
        return false;
    const StreamInfo& info = m_CopyStreams[stream];
    out.data = m_Copy + info.offset;
    out.channelMask = info.channelMask;
    out.stride = info.stride;
    out.vertexCount = (uint32_t)m_VertexCount;
    m_StreamMapped[stream] = true;
    return true;
}

void BufferedVBO::UnmapVertexStream(int stream)
{
    if (stream >= 0 && stream < kMaxVertexStreams)
        m_StreamMapped[stream] = false;
}

// Clearing the capacity forces the next copy to allocate, as the size it asks for is at least 16.
// The stream records stay, so offsets and strides can still be queried.
void BufferedVBO::ReleaseClientVertices()
{
    if (m_Capacity != 0 && m_Copy != nullptr)
        DUROZ_FREE(kMemVertexData, m_Copy);
    m_Copy = nullptr;
    m_Capacity = 0;
}

const void* BufferedVBO::GetChannelPointer(int channel, int& stride) const
{
    stride = 0;
    if (channel < 0 || channel >= kVertexChannelCount || m_Copy == nullptr)
        return nullptr;
    const ChannelInfo& info = m_Channels[channel];
    if (info.dimension == 0 || info.stream >= kMaxVertexStreams)
        return nullptr;
    // A stream left out of the copy has no bytes there: its zero record would point into the
    // first kept stream.
    const StreamInfo& stream = m_CopyStreams[info.stream];
    if (stream.channelMask == 0)
        return nullptr;
    stride = stream.stride;
    return m_Copy + stream.offset + info.offset;
}

void BufferedVBO::GetChannelPointersAndStrides(const void* pointers[kVertexChannelCount], int strides[kVertexChannelCount]) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
        pointers[c] = GetChannelPointer(c, strides[c]);
}

// Offsets count from the start of the packed block and do not need the client copy to exist. A
// channel whose stream was left out reports a stride of 0.
void BufferedVBO::GetChannelOffsetsAndStrides(size_t offsets[kVertexChannelCount], int strides[kVertexChannelCount]) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        const StreamInfo& stream = m_CopyStreams[info.stream & 3];
        offsets[c] = stream.offset + info.offset;
        strides[c] = stream.stride;
    }
}
