/*
 * Packs the meshes of a batch into shared vertex and index buffers. Vertices go through the
 * object's matrix as they are copied, and the offset copies rebase indices to where the mesh's
 * vertices start in the batch. Triangle strips are chained into one by repeating indices, and each
 * is padded to an even length so that the next keeps its winding. A batch has to be filled front
 * to back, since each join reads the index written just before it.
 */
#include "Runtime/Renderers/VertexData/BatchVertexCopies.h"

#include <cmath>
#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/TransformVertices.h"
#include "Runtime/Renderers/VertexData/VertexData.h"

// Returns the cursor after the last index written. A strip can take up to three indices more than
// count, two to join and one to pad, and the buffer needs room for them. Appending 0 1 2 and then
// 3 4 5 gives 0 1 2 2, then 2 3 3 4 5 5, and a cursor of 10.
size_t AppendBatchIndices(uint16_t* buffer, size_t cursor, const uint16_t* source, size_t count, bool strip)
{
    if (count == 0)
        return cursor;
    if (strip && cursor > 0)
    {
        buffer[cursor] = buffer[cursor - 1];
        buffer[cursor + 1] = source[0];
        cursor += 2;
    }
    std::memcpy(buffer + cursor, source, count * sizeof(uint16_t));
    cursor += count;
    // An odd strip would start the next one at an odd position, where the front faces are
    // reversed. Repeating the last index adds only a window without area.
    if (strip && (count & 1))
    {
        buffer[cursor] = buffer[cursor - 1];
        ++cursor;
    }
    return cursor;
}

namespace
{
    // Each index wraps on its own; the compiler widens the loop for long runs, and the short
    // runs of small batched meshes pay no set-up.
    void OffsetIndices(uint16_t* destination, const uint16_t* source, size_t count, uint16_t offset)
    {
        for (size_t i = 0; i < count; i++)
            destination[i] = (uint16_t)(source[i] + offset);
    }
}

size_t CopyIndicesWithOffset(uint16_t* destination, const uint16_t* sourceBase, size_t sourceByteOffset, size_t count,
                             uint32_t firstVertex, uint32_t batchVertex, bool strip)
{
    if (count == 0)
        return 0;
    const uint16_t* source = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(sourceBase) + sourceByteOffset);
    // The difference may be negative, and the 16-bit wrap makes it come out right. With
    // firstVertex 100 and batchVertex 40 the offset is 65476, and index 105 becomes 65581 - 65536
    // = 45, the fifth vertex after 40.
    const uint16_t offset = (uint16_t)(batchVertex - firstVertex);
    uint16_t* out = destination;
    // A nonzero batchVertex stands for a strip already written in front, so destination[-1] must
    // be readable then. That index is already rebased and is repeated as it is, while source[0]
    // still needs the offset. The return value is the number of indices written here, joins
    // included, not a cursor.
    if (strip && batchVertex != 0)
    {
        out[0] = destination[-1];
        out[1] = (uint16_t)(source[0] + offset);
        out += 2;
    }
    OffsetIndices(out, source, count, offset);
    out += count;
    if (strip && (count & 1))
    {
        out[0] = out[-1];
        ++out;
    }
    return (size_t)(out - destination);
}

size_t CopyLineStripAsLinesWithOffset(uint16_t* destination, const uint16_t* sourceBase, size_t sourceByteOffset, size_t count,
                                      uint32_t firstVertex, uint32_t batchVertex)
{
    if (count < 2)
        return 0;
    const uint16_t* source = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(sourceBase) + sourceByteOffset);
    const uint16_t offset = (uint16_t)(batchVertex - firstVertex);
    // Each inner point ends one line and starts the next, so 4 5 6 becomes 4 5 5 6. Separate lines
    // need no joining indices between meshes, and count points give 2 * (count - 1) indices.
    for (size_t i = 0; i + 1 < count; ++i)
    {
        destination[2 * i] = (uint16_t)(source[i] + offset);
        destination[2 * i + 1] = (uint16_t)(source[i + 1] + offset);
    }
    return 2 * (count - 1);
}

void TransformBatchVertexChannels(const VertexData& data, void* destination, const Matrix4x4f& matrix, uint32_t firstVertex,
                                  uint32_t vertexCount, uint32_t channelMask)
{
    // Small meshes of one packed stream, every channel asked for: straight to the kernel, as most
    // batched meshes are.
    const uint8_t* data0 = data.GetDataPtr();
    const uint32_t present = data.GetChannelMask();
    if (data0 != nullptr && vertexCount > 0 && data.IsPackedDefaultLayout() && (channelMask & present) == present)
    {
        const StreamInfo& stream = data.GetStream(0);
        const uint8_t* first = data0 + stream.offset + (size_t)firstVertex * stream.stride;
        const uint8_t* tangent = (present & (1u << kChannelTangent)) != 0 ? first + data.GetChannel(kChannelTangent).offset : nullptr;
        // The kernel may decline the layout by returning false. The general path below then does
        // the whole job.
        if (TransformPackedVertexRun(first, vertexCount, stream.stride, tangent, present, destination, matrix))
            return;
    }
    StrideIterator in[kVertexChannelCount];
    // A null pointer marks a channel that was not asked for or that the data lacks.
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        in[c].pointer = nullptr;
        in[c].stride = 0;
    }
    bool notInterleaved = false;
    const uint8_t* base = data.GetDataPtr();
    // Only the channels asked for that the data has.
    for (uint32_t wanted = base != nullptr ? channelMask & data.GetChannelMask() & ((1u << kVertexChannelCount) - 1) : 0; wanted != 0;
         wanted &= wanted - 1)
    {
        // Takes the lowest set bit, which the loop step then clears: a mask of 13 visits channels
        // 0, 2 and 3. The loop ends at 0, for which the builtin has no defined result, and the
        // mask is cut to kVertexChannelCount bits so that c stays inside the array.
        const int c = __builtin_ctz(wanted);
        if (!data.HasChannel(c))
            continue;
        const ChannelInfo& channel = data.GetChannel(c);
        const StreamInfo& stream = data.GetStream(channel.stream);
        in[c].pointer = base + stream.offset + (size_t)firstVertex * stream.stride + channel.offset;
        in[c].stride = stream.stride;
        if (channel.stream != 0)
            notInterleaved = true;
    }
    TransformVertexChannels(in, destination, matrix, vertexCount, notInterleaved);
}

namespace
{
    // Layouts the sprite kernels do not write: each present channel in order.
    void TransformSpritePerVertex(uint8_t* out, uint32_t channelMask, const Matrix4x4f& m, const uint8_t* src, uint32_t count,
                                  const ColorRGBA32& color)
    {
        // The source has neither normals nor tangents, so all vertices share the matrix's image of
        // (0, 0, -1) as normal and of (1, 0, 0) as tangent, with -1 as its fourth component.
        // Neither is normalised, so a scale in the matrix stays in them.
        const float normal[3] = { -m.Get(0, 2), -m.Get(1, 2), -m.Get(2, 2) };
        const float tangent[4] = { m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), -1.0f };
        // A source vertex is 20 bytes: three position floats, then 8 bytes that are copied through
        // unchanged.
        for (uint32_t v = 0; v < count; ++v, src += 20)
        {
            float p[3];
            std::memcpy(p, src, sizeof(p));
            if (channelMask & 1u)
            {
                float r[3];
                for (int k = 0; k < 3; ++k)
                    r[k] = m.Get(k, 0) * p[0] + m.Get(k, 1) * p[1] + m.Get(k, 2) * p[2] + m.Get(k, 3);
                std::memcpy(out, r, 12);
                out += 12;
            }
            if (channelMask & 2u)
            {
                std::memcpy(out, normal, 12);
                out += 12;
            }
            if (channelMask & 4u)
            {
                std::memcpy(out, &color, 4);
                out += 4;
            }
            // Both channels get the same 8 source bytes, so asking for the second duplicates the
            // first.
            for (uint32_t bit = 8u; bit <= 16u; bit <<= 1)
                if (channelMask & bit)
                {
                    std::memcpy(out, src + 12, 8);
                    out += 8;
                }
            if (channelMask & 32u)
            {
                std::memcpy(out, tangent, 16);
                out += 16;
            }
        }
    }
}

void TransformBatchVertices(void* destinationVertices, uint16_t* destinationIndices, uint32_t channelMask, const Matrix4x4f& matrix,
                            const void* sourceVertices, uint32_t firstVertex, const uint16_t* sourceIndices, size_t indexCount,
                            uint32_t vertexCount, uint32_t indexOffset, const ColorRGBA32& color)
{
    const uint8_t* begin = static_cast<const uint8_t*>(sourceVertices) + (size_t)firstVertex * 20;
    const uint8_t* end = begin + (size_t)vertexCount * 20;
    // 0x0D is position, colour and the channel of bit 8. 0x0F adds the normal, and 0x2F the
    // tangent as well. Every other combination takes the per-vertex loop.
    switch (channelMask & 0x3F)
    {
        case 0x0D: TransformSpriteVerticesPos(begin, end, matrix, destinationVertices, color); break;
        case 0x0F: TransformSpriteVerticesPosNormal(begin, end, matrix, destinationVertices, color); break;
        case 0x2F: TransformSpriteVerticesPosNormalTangent(begin, end, matrix, destinationVertices, color); break;
        default:
            TransformSpritePerVertex(static_cast<uint8_t*>(destinationVertices), channelMask, matrix, begin, vertexCount, color);
            break;
    }
    // Unlike CopyIndicesWithOffset, this does not subtract firstVertex, so indexOffset has to
    // allow for it when the source indices do not start at 0. The offset is cut to 16 bits, and
    // each sum wraps.
    if (indexOffset == 0)
        std::memcpy(destinationIndices, sourceIndices, indexCount * sizeof(uint16_t));
    else
        OffsetIndices(destinationIndices, sourceIndices, indexCount, (uint16_t)indexOffset);
}
