// Mesh: the vertex layout and the vertex channels.
#include "Runtime/Renderers/Mesh.h"

#include <algorithm>
#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Renderers/MeshInternal.h"

namespace
{
    // Copies tightly packed values into the channel at its stride, doing nothing when the channel
    // is absent. The bytes go in unconverted, so the stored format has to match T; the setters see
    // to that by refusing compressed meshes and calling ResizeVertices first. Copying by bytes
    // asks no alignment of the vertex block.
    template<class T>
    void WriteChannel(const VertexData& data, int channel, const T* values, uint32_t count)
    {
        StrideIteratorOf<T> out = data.MakeStrideIterator<T>(channel);
        if (out.pointer == nullptr)
            return;
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(&out[i], &values[i], sizeof(T));
    }

    // Fills one element per vertex, so the caller's array needs room for the whole vertex count.
    // When the channel is absent the array keeps its old contents; callers that need defaults have
    // to fill it beforehand.
    template<class T>
    void ReadChannel(const VertexData& data, int channel, T* out)
    {
        StrideIteratorOf<T> in = data.MakeStrideIterator<T>(channel);
        if (in.pointer == nullptr || out == nullptr)
            return;
        for (uint32_t i = 0; i < data.GetVertexCount(); ++i)
            std::memcpy(&out[i], &in[i], sizeof(T));
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

const uint32_t* Mesh::GetStreamsLayout() const
{
    // The answer changes with the skin and the shapes, so whoever changes either of them has to
    // relayout the vertices afterwards.
    if (!m_Skin.empty() || !m_Shapes.channels.empty())
        return VertexData::kSkinStreamMasks;
    return VertexData::kDefaultStreamMasks;
}

const ChannelFormatDimension* Mesh::GetChannelsFormat() const
{
    // Without half-float vertices on the device the compression setting has no effect on the
    // layout, and the default formats are used.
    if (GetGraphicsCaps().hasVertexHalf)
    {
        if (m_StreamCompression == 2)
            return VertexData::kCompactFormats;
        if (m_StreamCompression == 1)
            return VertexData::kHalfFormats;
    }
    return VertexData::kDefaultFormats;
}

// Returns the newly added channels: with mask 0x3 before and 0x7 asked for, 0x7 & ~0x3 gives 0x4.
// The early return skips the fence, so callers about to write vertices must wait on it themselves.
// After a real relayout, pointers and iterators into the old block must be made anew.
uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channels)
{
    channels &= kAllVertexChannelsMask;
    const uint32_t* masks = GetStreamsLayout();
    const ChannelFormatDimension* formats = GetChannelsFormat();
    const uint32_t old = m_VertexData.GetChannelMask();
    if (vertexCount == m_VertexData.GetVertexCount() && channels == old && m_VertexData.StreamsFit(masks) &&
        m_VertexData.FormatsMatch(formats))
        return 0;
    WaitOnCPUFence();
    m_VertexData.Resize(vertexCount, channels, masks, formats);
    // A skin holds one influence per vertex, so it follows the count; added vertices start with
    // all weights and bone indices zero.
    if (!m_Skin.empty())
    {
        BoneInfluence none;
        std::memset(&none, 0, sizeof(none));
        m_Skin.resize_initialized(vertexCount, none);
    }
    return channels & ~old;
}

// The flags only accumulate here, so a change made earlier is not lost when a later call reports
// another channel. Collision data and bone boxes depend on positions and triangles alone, so a
// change of uv or colour leaves them valid.
void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    m_VerticesDirty |= channels != 0;
    m_IndicesDirty |= indicesChanged;
    if ((channels & MeshInternal::kPositionBit) || indicesChanged)
    {
        m_CollisionMesh.MarkDirty();
        m_CachedBonesAABB.clear();
    }
    SendToMessageUsers(kOnDidModifyMesh);
}

void Mesh::RelayoutStreams()
{
    // Count and channels stay the same; ResizeVertices itself finds out whether the streams or
    // formats still fit, and returns early if they do.
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
}

void Mesh::SetBlendShapeData(const BlendShapeData& shapes)
{
    // Stored before the relayout, because GetStreamsLayout looks at the shapes to choose the
    // streams.
    m_Shapes = shapes;
    RelayoutStreams();
}

// ---------------------------------------------------------------------------------------------
// Vertex channels

void Mesh::FillDefaultChannelValues(uint32_t firstVertex, uint32_t count, uint32_t channels)
{
    // This return also keeps the subtraction below from wrapping. With 12 vertices, a first vertex
    // of 8 and a count of 10, the count is cut to 4.
    if (firstVertex >= GetVertexCount())
        return;
    count = std::min(count, GetVertexCount() - firstVertex);
    channels &= GetAvailableChannels();
    const bool copyUV = m_VertexData.HasChannel(kChannelTexCoord0);
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        uint8_t* base = m_VertexData.GetChannelBegin(c);
        if (!(channels & (1u << c)) || base == nullptr)
            continue;
        const int stride = m_VertexData.GetChannelStride(c);
        const ChannelInfo& info = m_VertexData.GetChannel(c);
        // The size of this channel alone, such as 4 * 3 = 12 for three floats. The stride may be
        // larger because it spans the other channels of the stream, and those bytes must stay
        // untouched.
        const int bytes = GetChannelFormatSize(info.format) * info.dimension;
        const ChannelInfo& uvInfo = m_VertexData.GetChannel(kChannelTexCoord0);
        // The second uv set is copied from the first byte by byte, which works only if both are
        // stored alike; otherwise it becomes zero.
        const bool sameAsUV = uvInfo.format == info.format && uvInfo.dimension == info.dimension;
        for (uint32_t v = firstVertex; v < firstVertex + count; ++v)
        {
            uint8_t* at = base + (size_t)v * stride;
            // All bits set gives opaque white in byte colours, so new vertices do not darken a
            // tinted mesh.
            if (c == kChannelColor)
                std::memset(at, 0xFF, (size_t)bytes);
            else if (c == kChannelTexCoord1 && copyUV && sameAsUV)
                std::memcpy(at, m_VertexData.GetChannelBegin(kChannelTexCoord0) + (size_t)v * m_VertexData.GetChannelStride(kChannelTexCoord0),
                            (size_t)bytes);
            else
                std::memset(at, 0, (size_t)bytes);
        }
    }
}

// Replaces the positions and, with them, the vertex count. All the refusals come before the first
// write, so a refused call leaves the mesh as it was. This is the setter that decides the count:
// the others accept only arrays of that length, so vertices are set first.
void Mesh::SetVertices(const Vector3f* data, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    // At most 65535 vertices pass, so every index fits in 16 bits.
    if (count >= 0x10000)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    const uint32_t old = GetVertexCount();
    // Only a shrinking mesh can leave indices without a vertex. Going from 4 vertices to 3 with
    // triangles 0 1 2 and 2 1 3 is refused, since index 3 is no longer below the count.
    if (count < old)
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
        for (uint32_t i = 0; i < m_IndexBuffer.size() / 2; ++i)
        {
            if (indices[i] >= count)
            {
                ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.");
                return;
            }
        }
    }
    // Null with a count of 0 is allowed and empties the vertices, provided no index is left.
    if (data == nullptr && count != 0)
        return;
    // With an unchanged layout ResizeVertices does not wait, and the positions would be
    // overwritten while the fence is still pending.
    WaitOnCPUFence();
    if (count != old)
    {
        // Positions are left out because all of them are written just below.
        const uint32_t others = GetAvailableChannels() & ~MeshInternal::kPositionBit;
        ResizeVertices(count, GetAvailableChannels() | MeshInternal::kPositionBit);
        // New vertices would otherwise hold whatever the block held.
        if (count > old && others != 0)
            FillDefaultChannelValues(old, count - old, others);
    }
    else
        ResizeVertices(count, GetAvailableChannels() | MeshInternal::kPositionBit);
    WriteChannel(m_VertexData, kChannelVertex, data, count);
    SetChannelsDirty(MeshInternal::kPositionBit, false);
    // With the same count the boxes stay as they were; a caller who moves vertices that way calls
    // RecalculateBounds itself.
    if (count != old)
    {
        RecalculateBoundsInternal();
        NotifyBoundsChanged();
    }
}

// True means that the channel exists in the mesh's own format and the caller must write it, then
// call ChannelWritten. A count of 0 removes the channel and reports the change here, so the caller
// has nothing left to do. A count other than the vertex count logs an error and leaves the
// channels alone.
bool Mesh::PrepareChannel(int channel, uint32_t count, const char* name)
{
    if (m_StreamCompression != 0)
        return false;
    WaitOnCPUFence();
    const uint32_t bit = 1u << channel;
    if (count == 0)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
        ChannelWritten(channel);
        return false;
    }
    if (count != GetVertexCount())
    {
        ErrorString(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name));
        return false;
    }
    // Also brings a channel of another format to the mesh's own.
    ResizeVertices(count, GetAvailableChannels() | bit);
    return true;
}

// Marks the vertices for upload and tells the users. Collision data and bone boxes stay valid on
// both paths, since no positions are involved.
void Mesh::ChannelWritten(int channel)
{
    if (channel == kChannelTexCoord0 || channel == kChannelTexCoord1)
    {
        SetChannelsDirty(1u << channel, false);
        return;
    }
    m_VerticesDirty = true;
    SendToMessageUsers(kOnDidModifyMesh);
}

void Mesh::SetNormals(const Vector3f* data, uint32_t count)
{
    // Null data is passed on as a count of 0, so a null array removes the channel, whatever count
    // came with it. The other channel setters do the same.
    if (!PrepareChannel(kChannelNormal, data != nullptr ? count : 0, "normals"))
        return;
    WriteChannel(m_VertexData, kChannelNormal, data, count);
    ChannelWritten(kChannelNormal);
}

void Mesh::SetTangents(const Vector4f* data, uint32_t count)
{
    if (!PrepareChannel(kChannelTangent, data != nullptr ? count : 0, "tangents"))
        return;
    WriteChannel(m_VertexData, kChannelTangent, data, count);
    ChannelWritten(kChannelTangent);
}

void Mesh::SetUV(int set, const Vector2f* data, uint32_t count)
{
    // Other set numbers are ignored without an error.
    if (set != 0 && set != 1)
        return;
    const int channel = set == 0 ? kChannelTexCoord0 : kChannelTexCoord1;
    if (!PrepareChannel(channel, data != nullptr ? count : 0, set == 0 ? "uv" : "uv2"))
        return;
    WriteChannel(m_VertexData, channel, data, count);
    ChannelWritten(channel);
}

void Mesh::SetColors32(const ColorRGBA32* data, uint32_t count)
{
    if (!PrepareChannel(kChannelColor, data != nullptr ? count : 0, "colors"))
        return;
    WriteChannel(m_VertexData, kChannelColor, data, count);
    ChannelWritten(kChannelColor);
}

// Colours are stored as bytes, so the floats are rounded on the way in and GetColors returns them
// only to that precision. WriteChannel cannot be used because each value has to be converted.
void Mesh::SetColors(const ColorRGBAf* data, uint32_t count)
{
    if (!PrepareChannel(kChannelColor, data != nullptr ? count : 0, "colors"))
        return;
    StrideIteratorOf<ColorRGBA32> out = m_VertexData.MakeStrideIterator<ColorRGBA32>(kChannelColor);
    for (uint32_t i = 0; i < count && out.pointer != nullptr; ++i)
    {
        const ColorRGBA32 color(NormalizedToByte(data[i].r), NormalizedToByte(data[i].g), NormalizedToByte(data[i].b),
                                NormalizedToByte(data[i].a));
        std::memcpy(&out[i], &color, sizeof(color));
    }
    ChannelWritten(kChannelColor);
}

void Mesh::GetVertices(Vector3f* out) const
{
    ReadChannel(m_VertexData, kChannelVertex, out);
}

void Mesh::GetNormals(Vector3f* out) const
{
    ReadChannel(m_VertexData, kChannelNormal, out);
}

void Mesh::GetTangents(Vector4f* out) const
{
    ReadChannel(m_VertexData, kChannelTangent, out);
}

void Mesh::GetColors32(ColorRGBA32* out) const
{
    ReadChannel(m_VertexData, kChannelColor, out);
}

void Mesh::GetColors(ColorRGBAf* out) const
{
    StrideIteratorOf<ColorRGBA32> in = m_VertexData.MakeStrideIterator<ColorRGBA32>(kChannelColor);
    if (in.pointer == nullptr || out == nullptr)
        return;
    // Converts one colour per vertex, so the array needs room for the whole vertex count, as with
    // the plain getters.
    for (uint32_t i = 0; i < GetVertexCount(); ++i)
    {
        ColorRGBA32 c;
        std::memcpy(&c, &in[i], sizeof(c));
        out[i].r = ByteToNormalized(c.r);
        out[i].g = ByteToNormalized(c.g);
        out[i].b = ByteToNormalized(c.b);
        out[i].a = ByteToNormalized(c.a);
    }
}

void Mesh::GetUV(int set, Vector2f* out) const
{
    // With any other set number, as with an absent channel, the caller's array is left untouched.
    if (set == 0 || set == 1)
        ReadChannel(m_VertexData, set == 0 ? kChannelTexCoord0 : kChannelTexCoord1, out);
}
