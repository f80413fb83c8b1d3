/*
 * Lays out, stores, relayouts and transforms mesh vertices held in one aligned memory block. A
 * channel mask, one mask per stream and a format table go into CalculateLayout, which derives the
 * channel and stream records; Allocate, Resize and the reading side of Transfer size the block
 * from the result, so the layout must be computed before the memory is requested. Resize and
 * CopyChannels move values between two layouts through CopyVertexChannels. The transform functions
 * at the end work on bare pointers and strides: they try a table of packed kernels first and fall
 * back to a loop over single vertices.
 */
#include "Runtime/Renderers/VertexData/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/TransformVertices.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"

// 0x3F sets bits 0 to 5, so all six channels are interleaved in stream 0 and the other streams
// stay empty.
const uint32_t VertexData::kDefaultStreamMasks[kMaxVertexStreams] = { 0x3F, 0, 0, 0 };
// Entries are indexed by VertexChannel. With all six present a vertex takes 12 + 12 + 4 + 8 + 8 +
// 16 = 60 bytes; the packed kernels and the per-vertex transform rely on exactly these sizes.
const ChannelFormatDimension VertexData::kDefaultFormats[kVertexChannelCount] = {
    { kChannelFormatFloat, 3 }, { kChannelFormatFloat, 3 }, { kChannelFormatColor, 1 }, { kChannelFormatFloat, 2 }, { kChannelFormatFloat, 2 }, { kChannelFormatFloat, 4 }
};

// All six channels take 12 + 8 + 4 + 4 + 4 + 8 = 40 bytes here. The normal has four components,
// which keeps it a multiple of four bytes; converting it to the default format drops the fourth.
const ChannelFormatDimension VertexData::kHalfFormats[kVertexChannelCount] = {
    { kChannelFormatFloat, 3 }, { kChannelFormatFloat16, 4 }, { kChannelFormatColor, 1 }, { kChannelFormatFloat16, 2 }, { kChannelFormatFloat16, 2 }, { kChannelFormatFloat16, 4 }
};
// All six channels take 12 + 4 + 4 + 4 + 4 + 4 = 32 bytes here.
const ChannelFormatDimension VertexData::kCompactFormats[kVertexChannelCount] = {
    { kChannelFormatFloat, 3 }, { kChannelFormatByte, 4 }, { kChannelFormatColor, 1 }, { kChannelFormatFloat16, 2 }, { kChannelFormatFloat16, 2 }, { kChannelFormatByte, 4 }
};
// 0x23 is bits 0, 1 and 5 (position, normal, tangent); 0x1C is bits 2, 3 and 4 (colour and both uv
// sets). The masks share no bit, as CalculateLayout needs.
const uint32_t VertexData::kSkinStreamMasks[kMaxVertexStreams] = { 0x23, 0x1C, 0, 0 };

int GetChannelFormatSize(int format)
{
    // Indexed by VertexChannelFormat, so the order must follow that enum. A colour is four bytes
    // with dimension 1, not four components of one byte.
    static const int kSizes[4] = { 4, 2, 4, 1 };
    return format >= 0 && format < 4 ? kSizes[format] : 0;
}

VertexData::VertexData()
    : m_VertexSize(0)
    , m_Data(nullptr)
    , m_CurrentChannels(0)
    , m_VertexCount(0)
    , m_DataSize(0)
    , m_OwnsData(true)
    , m_PackedDefault(true)
{
    // Zeroed records mean "absent" everywhere: dimension 0 for a channel, an empty mask for a
    // stream.
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
}

// The buffer is borrowed: m_OwnsData is false, so the destructor leaves it alone and it must
// outlive this object. The mask and vertex size are not part of the view and are rebuilt from its
// streams.
VertexData::VertexData(const VertexBufferData& view)
    : m_VertexSize(0)
    , m_Data(view.buffer)
    , m_CurrentChannels(0)
    , m_VertexCount(view.vertexCount)
    , m_DataSize(view.bufferSize)
    , m_OwnsData(false)
    , m_PackedDefault(false)
{
    std::memcpy(m_Channels, view.channels, sizeof(m_Channels));
    std::memcpy(m_Streams, view.streams, sizeof(m_Streams));
    for (int s = 0; s < kMaxVertexStreams; s++)
    {
        m_CurrentChannels |= m_Streams[s].channelMask;
        m_VertexSize += m_Streams[s].stride;
    }
    UpdatePackedDefault();
}

// Walks the present channels in order while summing the offset each should have. Position, normal
// and uv in default formats must lie at 0, 12 and 24 with a stride of 32; a gap, another format or
// another stream clears the flag. An empty layout counts as packed.
void VertexData::UpdatePackedDefault()
{
    // A channel that only another stream lists makes these two masks differ.
    m_PackedDefault = m_Streams[0].channelMask == m_CurrentChannels;
    uint32_t offset = 0;
    for (int c = 0; c < kVertexChannelCount && m_PackedDefault; ++c)
    {
        if (!(m_CurrentChannels & (1u << c)))
            continue;
        const ChannelInfo& channel = m_Channels[c];
        m_PackedDefault = channel.stream == 0 && channel.offset == offset && channel.format == kDefaultFormats[c].format &&
            channel.dimension == kDefaultFormats[c].dimension;
        offset += GetChannelFormatSize(channel.format) * channel.dimension;
    }
    // The stride must equal the summed sizes, so padding at the end of a vertex also disqualifies
    // it. Mask bits above the six channels are rejected here because the loop does not visit them.
    m_PackedDefault = m_PackedDefault && m_Streams[0].stride == offset && (m_CurrentChannels & ~(uint32_t)kAllVertexChannelsMask) == 0;
}

VertexData::~VertexData()
{
    Deallocate();
}

void VertexData::Deallocate()
{
    if (m_Data != nullptr && m_OwnsData)
        DUROZ_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    // A block stored after this point belongs to the object, even if the one just dropped was
    // borrowed.
    m_OwnsData = true;
}

// Streams are placed one after another, each starting on a 16-byte boundary. Example: position,
// normal, tangent, colour and uv in default formats under kSkinStreamMasks with 3 vertices give
// stream 0 a stride of 40 (bytes 0 to 119) and stream 1 a stride of 12 from offset 128, so
// m_DataSize is 128 + 36 = 164.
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
        // A requested channel that no stream mask lists is dropped. A channel should stand in one
        // mask only, since it has a single record and a later stream would overwrite it.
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
            // Offsets and strides are stored in one byte, so the channels of one stream must not
            // exceed 255 bytes per vertex. Transfer checks this for loaded records before it calls
            // this method.
            channel.offset = (uint8_t)stride;
            channel.format = formats[c].format;
            channel.dimension = formats[c].dimension;
            stride += GetChannelFormatSize(channel.format) * channel.dimension;
        }
        // Rounds up to the next multiple of 16: 120 becomes 128, while 128 stays.
        offset = (offset + 15u) & ~15u;
        stream.offset = offset;
        stream.stride = (uint8_t)stride;
        offset += vertexCount * stride;
        m_VertexSize += stride;
    }
    // Records left from an earlier layout would make HasChannel's dimension test and the memcmp in
    // Resize see channels that are gone.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (!(m_CurrentChannels & (1u << c)))
            std::memset(&m_Channels[c], 0, sizeof(ChannelInfo));
    // Ends with the last vertex of the last stream; the 16 spare bytes of the allocation are not
    // counted.
    m_DataSize = offset;
    UpdatePackedDefault();
}

void VertexData::Allocate(uint32_t channels, uint32_t vertexCount, const uint32_t streamMasks[kMaxVertexStreams],
                          const ChannelFormatDimension formats[kVertexChannelCount])
{
    // Must come first: it releases the old block while m_OwnsData still describes it, then marks
    // the object as owner of the next one.
    Deallocate();
    CalculateLayout(channels, vertexCount, streamMasks, formats);
    // The spare bytes let vector loads read a little past the last vertex.
    m_Data = static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemVertexData, m_DataSize + 16, 32));
    ClearGaps();
}

// The bytes no stream holds (the alignment before each stream, the spare tail) are written out
// with the block: left as the allocator found them, the same mesh would store different bytes.
void VertexData::ClearGaps()
{
    if (m_Data == nullptr)
        return;
    // End of the bytes accounted for so far. Streams ascend in offset, so one pass finds each gap:
    // with stream 0 ending at 120 and stream 1 starting at 128, bytes 120 to 127 are cleared.
    // Vertex bytes themselves are left as they are.
    uint32_t covered = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_Streams[s];
        if (stream.channelMask == 0)
            continue;
        if (stream.offset > covered)
            std::memset(m_Data + covered, 0, stream.offset - covered);
        covered = stream.offset + m_VertexCount * stream.stride;
    }
    // The 16 must match the spare bytes that Allocate and Resize request, or this would clear too
    // little or write past the block.
    std::memset(m_Data + covered, 0, m_DataSize + 16 - covered);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t channels, const uint32_t streamMasks[kMaxVertexStreams],
                        const ChannelFormatDimension formats[kVertexChannelCount])
{
    ChannelInfo oldChannels[kVertexChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    // CalculateLayout overwrites the records in place, yet the old ones are still needed to find
    // the values in the old block.
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    uint8_t* oldData = m_Data;

    CalculateLayout(channels, vertexCount, streamMasks, formats);

    // One stream whose records did not change: the values stay where they are.
    if (oldData != nullptr && std::memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 &&
        std::memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0)
    {
        // Equal stream records include equal offsets. A second stream normally moves with the
        // vertex count (at stride 40, going from 3 to 4 vertices shifts it from 128 to 160), and
        // such layouts take the copying path below.
        m_Data = static_cast<uint8_t*>(ReallocateWithLabel(oldData, m_DataSize + 16, 32, kMemVertexData, 0, "", __LINE__));
        ClearGaps();
        return;
    }

    m_Data = static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemVertexData, m_DataSize + 16, 32));
    ClearGaps();
    if (oldData != nullptr)
    {
        // Both blocks must exist during the copy, so the old one is freed only afterwards. Only
        // vertices and channels found in both layouts are copied.
        CopyVertexChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels, oldData, m_Streams,
                           m_Channels, m_Data);
        DUROZ_FREE(kMemVertexData, oldData);
    }
}

void VertexData::GetStreamMasks(uint32_t out[kMaxVertexStreams]) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        out[s] = m_Streams[s].channelMask;
}

void VertexData::GetChannelFormats(ChannelFormatDimension out[kVertexChannelCount]) const
{
    // An absent channel yields format 0 and dimension 0, so the result describes only the present
    // channels and is no substitute for a full format table when channels are added.
    for (int c = 0; c < kVertexChannelCount; ++c)
        out[c] = ChannelFormatDimension{ m_Channels[c].format, m_Channels[c].dimension };
}

bool VertexData::StreamsFit(const uint32_t streamMasks[kMaxVertexStreams]) const
{
    // A set bit in the stream that is missing from the given mask fails the test; a stream holding
    // fewer channels than allowed passes.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((m_Streams[s].channelMask & ~streamMasks[s]) != 0)
            return false;
    return true;
}

bool VertexData::FormatsMatch(const ChannelFormatDimension formats[kVertexChannelCount]) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        // Absent channels are skipped, so the table may name any format for them.
        if (!HasChannel(c))
            continue;
        if (m_Channels[c].format != formats[c].format || m_Channels[c].dimension != formats[c].dimension)
            return false;
    }
    return true;
}

// The ownership flag travels with the pointer, so each object later frees, or leaves alone, the
// block it then holds.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_OwnsData, other.m_OwnsData);
    std::swap(m_PackedDefault, other.m_PackedDefault);
}

// Copies nothing if either side has no block, so the destination must be allocated first. The
// count is clamped to both vertex counts and the mask to the channels both sides hold.
void VertexData::CopyChannels(uint32_t count, uint32_t channels, const VertexData& source, VertexData& destination)
{
    if (source.m_Data == nullptr || destination.m_Data == nullptr)
        return;
    count = std::min(count, std::min(source.m_VertexCount, destination.m_VertexCount));
    CopyVertexChannels(count, channels & source.m_CurrentChannels & destination.m_CurrentChannels, source.m_Streams, source.m_Channels,
                       source.m_Data, destination.m_Streams, destination.m_Channels, destination.m_Data);
}

// One stride past the channel's last vertex, meant for comparison with a pointer that advances by
// the stride. In an interleaved stream this may lie beyond the block, so it must not be read.
uint8_t* VertexData::GetChannelEnd(int c) const
{
    uint8_t* begin = GetChannelBegin(c);
    return begin == nullptr ? nullptr : begin + (size_t)m_VertexCount * GetChannelStride(c);
}

namespace
{
    // Widens a half by shifting its exponent and mantissa into float position and correcting the
    // exponent bias from 15 to 127, which is 112 << 23 = 0x38000000. Example: 0x3C00 << 13 is
    // 0x07800000, plus 0x38000000 gives 0x3F800000, which is 1.0.
    float HalfToFloat(uint16_t h)
    {
        uint32_t m = h & 0x7FFFu;
        float result = 0.0f;
        if (m != 0)
        {
            m <<= 13;
            const uint32_t exponent = (h >> 10) & 0x1Fu;
            // Infinity and NaN need the float's full exponent: 0x7C00 << 13 is 0x0F800000, plus
            // 0x70000000 gives 0x7F800000, infinity.
            if (exponent == 0x1F)
                m += 0x70000000u;
            else if (exponent != 0)
                m += 0x38000000u;
            else
            {
                // A subnormal half has no implicit leading one. The mantissa is placed behind
                // 2^-14 and that 2^-14 is then subtracted, so the float unit normalizes it: 0x0001
                // becomes 2^-24.
                m += 0x38800000u;
                std::memcpy(&result, &m, 4);
                result -= 0.000061035156f;
                std::memcpy(&m, &result, 4);
            }
            std::memcpy(&result, &m, 4);
        }
        uint32_t bits;
        std::memcpy(&bits, &result, 4);
        // The sign moves from bit 15 to bit 31 last, after the arithmetic on the magnitude; 0x8000
        // thus becomes negative zero.
        bits |= (uint32_t)(h & 0x8000u) << 16;
        std::memcpy(&result, &bits, 4);
        return result;
    }

    void CopySameFormat(uint32_t count, int bytes, const uint8_t* source, int sourceStride, uint8_t* destination, int destinationStride)
    {
        for (uint32_t v = 0; v < count; ++v, source += sourceStride, destination += destinationStride)
            std::memcpy(destination, source, (size_t)bytes);
    }
}

// Handles one channel at a time, stepping through each side by its own stride, so the two layouts
// may split their streams differently. The blocks must not overlap, because values are moved with
// memcpy.
void CopyVertexChannels(uint32_t count, uint32_t channels, const StreamInfo* sourceStreams, const ChannelInfo* sourceChannels,
                        const uint8_t* sourceData, const StreamInfo* destinationStreams, const ChannelInfo* destinationChannels,
                        uint8_t* destinationData)
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!(channels & (1u << c)))
            continue;
        const ChannelInfo& s = sourceChannels[c];
        const ChannelInfo& d = destinationChannels[c];
        if (s.dimension == 0 || d.dimension == 0)
            continue;
        const int sourceStride = sourceStreams[s.stream].stride;
        const int destinationStride = destinationStreams[d.stream].stride;
        const uint8_t* in = sourceData + sourceStreams[s.stream].offset + s.offset;
        uint8_t* out = destinationData + destinationStreams[d.stream].offset + d.offset;
        if (s.format == d.format)
        {
            CopySameFormat(count, GetChannelFormatSize(s.format) * s.dimension, in, sourceStride, out, destinationStride);
            continue;
        }
        // Only half and byte channels can be converted, and only to float. A refused channel keeps
        // what the destination held, and the remaining channels are still processed.
        if (d.format != kChannelFormatFloat || (s.format != kChannelFormatFloat16 && s.format != kChannelFormatByte))
        {
            ErrorString("Unsupported conversion of vertex formats");
            continue;
        }
        // Surplus source components are dropped and missing ones become 0: a four-component half
        // normal fills a three-float one from its first three values.
        const int converted = std::min(s.dimension, d.dimension);
        for (uint32_t v = 0; v < count; ++v, in += sourceStride, out += destinationStride)
        {
            // 255 is the largest dimension a one-byte field can hold, so the array fits any
            // record.
            float values[255];
            for (int k = 0; k < d.dimension; ++k)
            {
                // Bytes map linearly from 0..255 to -1..1: 0 gives -1, 255 gives 1 and 128 gives
                // about 0.004, so no byte gives exactly zero.
                if (k >= converted)
                    values[k] = 0.0f;
                else if (s.format == kChannelFormatFloat16)
                {
                    uint16_t h;
                    std::memcpy(&h, in + 2 * k, 2);
                    values[k] = HalfToFloat(h);
                }
                else
                    values[k] = in[k] / 255.0f * 2.0f - 1.0f;
            }
            std::memcpy(out, values, (size_t)d.dimension * 4);
        }
    }
}

namespace
{
    const char* kCorruptVertexData = "The vertex data of a mesh is corrupt (%s); the mesh is left without vertices.";

    // The refusal for records of a file that do not describe its bytes; null when they do.
    const char* CheckStoredLayout(const uint32_t streamMasks[kMaxVertexStreams], const ChannelFormatDimension formats[kVertexChannelCount],
                                  uint32_t vertexCount, uint64_t& dataSize)
    {
        // Summed in 64 bits, because a vertex count read from a file times a stride can exceed 32
        // bits and would wrap to a small size that passes the comparison with the byte count.
        uint64_t offset = 0;
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            uint32_t stride = 0;
            for (int c = 0; c < kVertexChannelCount; ++c)
            {
                if (!(streamMasks[s] & (1u << c)))
                    continue;
                if (formats[c].format > kChannelFormatByte)
                    return "unknown channel format";
                // It would be in the mask without being there.
                if (formats[c].dimension == 0)
                    return "a listed channel of dimension 0";
                if (stride > 255)
                    return "vertex wider than 255 bytes";
                stride += (uint32_t)GetChannelFormatSize(formats[c].format) * formats[c].dimension;
            }
            // Repeated after the loop, since the test inside it runs before each addition and does
            // not see the last channel's size.
            if (stride > 255)
                return "vertex wider than 255 bytes";
            if (stride == 0)
                continue;
            // Must follow the same alignment and skipping of empty streams as CalculateLayout, or
            // the size checked here would differ from the layout built later.
            offset = (offset + 15u) & ~(uint64_t)15u;
            offset += (uint64_t)vertexCount * stride;
        }
        dataSize = offset;
        return nullptr;
    }
}

// The order of the transferred fields is the stored format. Reading gathers the records first,
// checks them against the byte count, and only then replaces the block, so that nothing is laid
// out or allocated from unchecked records.
template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    // Vertices hold no references.
    if constexpr (std::is_same<TransferFunction, PPtrRemapTransfer>::value)
        return;
    TRANSFER(m_CurrentChannels);
    TRANSFER(m_VertexCount);

    // The records travel as arrays that carry their own length, so the count read may differ from
    // the fixed arrays of the class.
    std::vector<ChannelInfo> channels;
    std::vector<StreamInfo> streams;
    if (!transfer.IsReading())
    {
        channels.assign(m_Channels, m_Channels + kVertexChannelCount);
        streams.assign(m_Streams, m_Streams + kMaxVertexStreams);
    }
    transfer.Transfer(channels, "m_Channels");
    transfer.Transfer(streams, "m_Streams");

    if (!transfer.IsReading())
    {
        transfer.TransferTypeless(&m_DataSize, "m_DataSize");
        transfer.TransferTypelessData(m_DataSize, m_Data);
        return;
    }

    // An array of the wrong length is treated as empty. Zeroed streams lead to the default layout
    // below; zeroed channels under non-empty streams are refused for their dimension of 0.
    if (channels.size() == kVertexChannelCount)
        std::memcpy(m_Channels, channels.data(), sizeof(m_Channels));
    else
        std::memset(m_Channels, 0, sizeof(m_Channels));
    if (streams.size() == kMaxVertexStreams)
        std::memcpy(m_Streams, streams.data(), sizeof(m_Streams));
    else
        std::memset(m_Streams, 0, sizeof(m_Streams));

    uint32_t storedMasks[kMaxVertexStreams];
    uint32_t anyStream = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        storedMasks[s] = m_Streams[s].channelMask & kAllVertexChannelsMask;
        anyStream |= storedMasks[s];
    }
    ChannelFormatDimension formats[kVertexChannelCount];
    const uint32_t* masks = storedMasks;
    uint32_t layoutChannels = anyStream;
    // Without stream masks only m_CurrentChannels says what is stored, and the bytes are taken as
    // one interleaved default stream: mask 0x0B means position, normal and uv at 32 bytes per
    // vertex.
    if (anyStream != 0)
        GetChannelFormats(formats);
    else
    {
        std::memcpy(formats, kDefaultFormats, sizeof(formats));
        masks = kDefaultStreamMasks;
        layoutChannels = m_CurrentChannels & kAllVertexChannelsMask;
    }
    uint32_t channelsInStreams[kMaxVertexStreams];
    for (int s = 0; s < kMaxVertexStreams; ++s)
        channelsInStreams[s] = masks[s] & layoutChannels;

    unsigned byteCount = 0;
    transfer.TransferTypeless(&byteCount, "m_DataSize");

    uint64_t layoutSize = 0;
    const char* refusal = CheckStoredLayout(channelsInStreams, formats, m_VertexCount, layoutSize);
    // Surplus bytes are accepted. Since byteCount is 32 bits wide, passing this test also means
    // that the 32-bit offsets in CalculateLayout cannot wrap.
    if (refusal == nullptr && byteCount < layoutSize)
        refusal = "fewer bytes than its layout needs";
    // Without a channel the layout size is 0, so the byte comparison alone would let any vertex
    // count through.
    if (refusal == nullptr && m_VertexCount != 0 && layoutChannels == 0)
        refusal = "vertices without a channel";
    Deallocate();
    if (refusal != nullptr)
    {
        transfer.TransferTypelessData(byteCount, nullptr);
        ErrorString(Format(kCorruptVertexData, refusal));
        const uint32_t none[kMaxVertexStreams] = { 0, 0, 0, 0 };
        // Clears the channel mask, vertex count and records already taken from the stream; m_Data
        // is null since Deallocate.
        CalculateLayout(0, 0, none, kDefaultFormats);
        m_DataSize = 0;
        return;
    }

    // Rebuilds every record from masks and formats. The stored stream numbers, offsets and strides
    // are not used, so they cannot point outside the block.
    CalculateLayout(layoutChannels, m_VertexCount, masks, formats);
    // Set after CalculateLayout, which writes its own size, so that surplus stored bytes get room
    // and are written back on the next save.
    m_DataSize = byteCount;
    m_Data = static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemVertexData, (size_t)m_DataSize + 16, 32));
    transfer.TransferTypelessData(byteCount, m_Data);
}

template<class TransferFunction>
void ChannelInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(stream);
    TRANSFER(offset);
    TRANSFER(format);
    TRANSFER(dimension);
}

// This order is part of the stored format and differs from the order in memory, where frequency
// precedes stride and dividerOp.
template<class TransferFunction>
void StreamInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(channelMask);
    TRANSFER(offset);
    TRANSFER(stride);
    TRANSFER(dividerOp);
    TRANSFER(frequency);
}

// The template bodies live in this source file, so each transfer type used elsewhere needs an
// instantiation here to link.
template void VertexData::Transfer(BinaryReadTransfer&);
template void VertexData::Transfer(BinaryWriteTransfer&);
template void VertexData::Transfer(PPtrRemapTransfer&);
template void VertexData::Transfer(TypeTreeBuildTransfer&);

// Adds the stream's offset in the block and the channel's offset in the vertex: a uv at offset 4
// of a stream starting at 128 begins at byte 132.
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

    // Applies the 3x3 part without translation. The single scale factor restores unit length for
    // rotations with uniform scaling. The input is read into locals first, so it needs no
    // alignment.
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
        // Running read positions, one per channel; null marks an absent channel throughout the
        // loop.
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
                // The output advances only for channels that are present, so its vertices have no
                // holes: position, normal and uv give 32 bytes each.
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
            // Null pointers must stay null, or an absent channel would look present from the
            // second vertex on.
            for (int c = 0; c < kVertexChannelCount; ++c)
                if (p[c] != nullptr)
                    p[c] += in[c].stride;
        }
    }
}

void TransformVertices(StrideIterator position, StrideIterator normal, StrideIterator color, StrideIterator uv, StrideIterator uv2,
                       StrideIterator tangent, void* output, const Matrix4x4f& matrix, size_t count, bool notInterleaved)
{
    // The order must match VertexChannel, by which the functions below index this array.
    const StrideIterator in[kVertexChannelCount] = { position, normal, color, uv, uv2, tangent };
    TransformVertexChannels(in, output, matrix, count, notInterleaved);
}

namespace
{
    float FirstColumnLengthSquared(const Matrix4x4f& m) { return m.Get(0, 0) * m.Get(0, 0) + m.Get(1, 0) * m.Get(1, 0) + m.Get(2, 0) * m.Get(2, 0); }
}

bool TransformPackedVertexRun(const void* first, size_t count, int stride, const void* tangentSource, uint32_t channelMask, void* output,
                              const Matrix4x4f& matrix)
{
    const bool normal = (channelMask & (1u << kChannelNormal)) != 0;
    const bool color = (channelMask & (1u << kChannelColor)) != 0;
    const bool uv = (channelMask & (1u << kChannelTexCoord0)) != 0;
    const bool uv2 = (channelMask & (1u << kChannelTexCoord1)) != 0;
    const bool tangent = (channelMask & (1u << kChannelTangent)) != 0;
    // The kernel groups below cover position, position with normal, and both with tangent, so a
    // tangent alone has no group.
    if ((channelMask & (1u << kChannelVertex)) == 0 || (color && uv2 && !uv) || (tangent && !normal))
        return false;
    // The kernels transform directions by the plain 3x3: the first column within 1e-5 of unit
    // length (compared squared, which spares a root for every small batched mesh).
    const float lengthSquared = FirstColumnLengthSquared(matrix);
    // Written as a negated range so that a NaN length also fails. A matrix scaled by 2 has a
    // squared length of 4 and is left to the caller's fallback.
    if (!(lengthSquared > (1.0f - 1e-5f) * (1.0f - 1e-5f) && lengthSquared < (1.0f + 1e-5f) * (1.0f + 1e-5f)))
        return false;
    // The copied channels take 0 to 20 bytes in steps of four, giving table columns 0 to 5: colour
    // with uv is 12 bytes, column 3.
    const int copyBytes = (color ? 4 : 0) + (uv ? 8 : 0) + (uv2 ? 8 : 0);
    const int group = !normal ? 0 : (!tangent ? 1 : 2);
    const Byte* begin = static_cast<const Byte*>(first);
    // The copied bytes start after the position (12) and, if present, the normal (24 in total).
    // The end pointer lies a whole number of strides from the start.
    TransformVerticesTable[group][copyBytes / 4](begin, begin + count * (size_t)stride, begin + (normal ? 24 : 12), matrix, output, stride,
                                                 tangentSource);
    return true;
}

void TransformVertexChannels(const StrideIterator in[kVertexChannelCount], void* output, const Matrix4x4f& matrix, size_t count,
                             bool notInterleaved)
{
    const StrideIterator& position = in[kChannelVertex];
    const StrideIterator& tangent = in[kChannelTangent];
    if (count == 0 || position.pointer == nullptr)
        return;
    // The kernels read position, normal and the copied channels as one packed run.
    const Byte* base = static_cast<const Byte*>(position.pointer);
    const Byte* next = base + 12;
    // Byte sizes of the default formats. The iterators carry no format, so callers must pass only
    // channels stored that way.
    const int sizes[kVertexChannelCount] = { 12, 12, 4, 8, 8, 16 };
    uint32_t present = 1u << kChannelVertex;
    bool packed = !notInterleaved;
    // Each present channel must begin where the previous one ended and share the position's
    // stride. The loop stops at the first mismatch, leaving the mask incomplete, which is harmless
    // because it is used only when packed holds.
    for (int c = kChannelNormal; c <= kChannelTexCoord1 && packed; ++c)
    {
        if (in[c].pointer == nullptr)
            continue;
        present |= 1u << c;
        packed = in[c].pointer == next && in[c].stride == position.stride;
        next += sizes[c];
    }
    // The tangent may lie anywhere, as its pointer is passed separately, but the kernels take one
    // stride for both.
    if (tangent.pointer != nullptr)
    {
        present |= 1u << kChannelTangent;
        packed = packed && tangent.stride == position.stride;
    }
    // A refusal writes nothing, so the per-vertex path can start from the first vertex.
    if (packed && TransformPackedVertexRun(base, count, position.stride, tangent.pointer, present, output, matrix))
        return;
    const float length = std::sqrt(FirstColumnLengthSquared(matrix));
    // A first column of length 2 gives 0.5, which undoes the scaling of normals and tangents. A
    // nearly zero column would make the division blow up, so directions are then left unscaled.
    const float normalScale = length > 1e-6f ? 1.0f / length : 1.0f;
    TransformVerticesPerVertex(in, static_cast<Byte*>(output), matrix, normalScale, count);
}
