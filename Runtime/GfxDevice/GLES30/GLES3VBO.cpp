/*
 * Draws meshes and short-lived geometry on GL ES 3.0 from pooled buffer objects. GLES3VBO holds
 * vertex streams and 16-bit indices in GL buffers, with client copies from which RecreateBuffers
 * fills new ones after the context is lost; a ring of buffers per stream lets a stream be
 * rewritten while an earlier version is still in flight. Its draws meet in DrawWithIndexBuffer,
 * which takes a cached vertex array or sets the attributes directly, and marks the buffers used so
 * that the pool holds them back. DynamicGLES3VBO lends one chunk at a time: GetChunk, writing by
 * the caller, ReleaseChunk, then DrawChunk, which also gives the chunk up.
 */
#include "Runtime/GfxDevice/GLES30/GLES3VBO.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace gles3vbo_detail
{
    // Entry i is the shader target that feeds GL attribute i: position for 0, colour for 1, normal
    // for 2. Attributes 3 to 10 line up with texture units 0 to 7, which is why
    // AddTexGenAttributes writes to 3 + unit.
    const int kVertexArrayTargets[kVertexAttributesGLES30] = { kVertexCompVertex, kVertexCompColor, kVertexCompNormal, 5, 6, 7, 8, 9, 10, 11, 12 };
    // Components per source channel of a chunk, indexed by channel number. They have to agree with
    // GetDefaultChannelByteSize, because DrawChunk takes the offsets from that function and the
    // counts from here.
    const int kChunkComponents[kVertexChannelCount] = { 3, 3, 4, 2, 2, 4 };
    // In bytes. Chunk data below this size stays in client memory and is drawn from there; from
    // this size on it goes through a GL buffer.
    const int kChunkMappingThreshold = 1024;

    // The cast is unchecked, so the current device has to be the GL ES 3.0 one whenever these
    // objects draw.
    GfxDeviceGLES30& Device()
    {
        return static_cast<GfxDeviceGLES30&>(GetGfxDevice());
    }

    // Quads would fall into the default and be read as triangles, so the draw methods convert them
    // before they get here.
    GLenum GLModeOfTopology(int topology)
    {
        switch (topology)
        {
            case kPrimitiveTriangleStripDeprecated: return GL_TRIANGLE_STRIP;
            case kPrimitiveLines: return GL_LINES;
            case kPrimitiveLineStrip: return GL_LINE_STRIP;
            case kPrimitivePoints: return GL_POINTS;
            default: return GL_TRIANGLES;
        }
    }

    // Adding 63 and clearing the low six bits gives the next multiple of 64: 0 stays 0, 1 becomes
    // 64, 64 stays 64 and 100 becomes 128.
    uint32_t RoundUp64(uint32_t bytes) { return (bytes + 63u) & ~63u; }

    // False when the colour target is unfed or fed by another channel; both draw paths pass the
    // answer on to the device before they draw.
    bool FeedsColorFromMesh(const VertexChannelBindings& channels)
    {
        return channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor;
    }

    // Attributes 3 + unit copy the position (or normal) entry for each unit whose texgen needs it.
    void AddTexGenAttributes(VertexLayoutGLES30& layout, uint32_t presentChannels, GLuint positionBuffer, intptr_t positionOffset,
                             int positionFormat, int positionComponents, int positionStride, GLuint normalBuffer, intptr_t normalOffset,
                             int normalFormat, int normalComponents, int normalStride)
    {
        GfxDevice& device = GetGfxDevice();
        // The cap of 8 keeps 3 + u at 10 or below, the last attribute listed in
        // kVertexArrayTargets.
        int units = GetGraphicsCaps().maxTexImageUnits;
        if (units > 8)
            units = 8;
        if (device.IsAnyPositionRequiredForTexGen() && (presentChannels & (1u << kShaderChannelVertex)))
            for (int u = 0; u < units; ++u)
                if (device.IsPositionRequiredForTexGen(u))
                    layout.SetAttribute(3 + u, positionBuffer, positionOffset, positionFormat, positionComponents, positionStride);
        if (device.IsAnyNormalRequiredForTexGen() && (presentChannels & (1u << kShaderChannelNormal)))
            for (int u = 0; u < units; ++u)
                if (device.IsNormalRequiredForTexGen(u))
                    layout.SetAttribute(3 + u, normalBuffer, normalOffset, normalFormat, normalComponents, normalStride);
    }

    // Index buffers of a single draw: acquired, filled, drawn from, given back.
    DataBufferGLES30* TemporaryIndexBuffer(const void* indices, int bytes)
    {
        DataBufferGLES30* buffer = AcquireDataBuffer(GetDataBufferPool(), bytes, kDataBufferDynamicIndices);
        buffer->SetData(bytes, indices);
        return buffer;
    }
}


GLES3VBO::GLES3VBO()
    : m_VertexCount(0)
    , m_IndexCopy(kMemGfxDevice)
    , m_IndexBuffer(nullptr)
    , m_NextVertexArray(0)
{
    // All-zero records mean no buffers, no client copy, no channels and ring position 0, which the
    // other methods read as an empty stream.
    std::memset(m_StreamRecords, 0, sizeof(m_StreamRecords));
    std::memset(m_ChannelLayout, 0, sizeof(m_ChannelLayout));
    for (VertexArrayCacheEntry& entry : m_VertexArrays)
    {
        // A null record is what marks an entry as empty; lookups test it before they look at the
        // key.
        entry.key = 0xFFFFFFFFu;
        entry.record = nullptr;
    }
}

GLES3VBO::~GLES3VBO()
{
    DeleteBuffers();
}

// The ring slot last made current, which is the one draws read. Null when the stream holds no
// data.
DataBufferGLES30* GLES3VBO::GetCurrentBuffer(int stream) const
{
    const StreamRecord& s = m_StreamRecords[stream];
    return s.buffers[s.ringPosition];
}

// One filled stream is enough, since a mesh need not use all of them.
bool GLES3VBO::HasVertexData() const
{
    if (m_VertexCount == 0)
        return false;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (GetCurrentBuffer(s) != nullptr)
            return true;
    return false;
}

// The mode is read when a buffer is acquired, so changing it later affects only buffers acquired
// after that.
int GLES3VBO::StreamBufferKind(int stream) const
{
    return m_StreamModes[stream] == kStreamModeDynamic ? kDataBufferDynamicVertices : kDataBufferStaticVertices;
}

int GLES3VBO::IndexBufferKind() const
{
    return m_IndicesDynamic ? kDataBufferDynamicIndices : kDataBufferStaticIndices;
}

// Gives back every slot of the ring, not just the current one. Ring position, stride and channel
// mask stay as they were, and SetVertexData places its new buffer at that same position.
void GLES3VBO::ReleaseStreamBuffers(int stream)
{
    StreamRecord& s = m_StreamRecords[stream];
    for (DataBufferGLES30*& buffer : s.buffers)
    {
        if (buffer != nullptr)
            buffer->Release();
        buffer = nullptr;
    }
    if (s.clientCopy != nullptr)
        DUROZ_FREE(kMemGfxDevice, s.clientCopy);
    s.clientCopy = nullptr;
}

// Replaces all streams with newly acquired buffers instead of writing into the old ones, which
// earlier draws may still be reading. The cached vertex arrays name the old buffers, so they have
// to go as well.
void GLES3VBO::SetVertexData(const VertexData& data)
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        ReleaseStreamBuffers(s);
    ClearVertexArrayCache();
    const uint32_t count = data.GetVertexCount();
    const uint8_t* source = data.GetDataPtr();
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& info = data.GetStream(s);
        StreamRecord& record = m_StreamRecords[s];
        record.channelMask = info.channelMask;
        // A stream without channels gets stride 0, so its byte size comes out as 0 and
        // RecreateBuffers skips it.
        record.stride = info.channelMask != 0 ? info.stride : 0;
        if (info.channelMask == 0)
            continue;
        // Stride times vertex count: 100 vertices of 32 bytes take 3200.
        const int bytes = (int)(info.stride * count);
        DataBufferGLES30* buffer = AcquireDataBuffer(GetDataBufferPool(), bytes, StreamBufferKind(s));
        if (source != nullptr)
            buffer->SetData(bytes, source + info.offset);
        else
            buffer->Reserve(bytes);
        record.buffers[record.ringPosition] = buffer;
        // At least 16 bytes are allocated, so the copy exists even for zero vertices. It refills
        // the GL buffer after a context loss and is the memory lent by MapVertexStream when ranges
        // cannot be mapped.
        record.clientCopy = static_cast<uint8_t*>(DUROZ_MALLOC_ALIGNED(kMemGfxDevice, bytes > 0 ? bytes : 16, 16));
        if (source != nullptr && bytes > 0)
            std::memcpy(record.clientCopy, source + info.offset, (size_t)bytes);
    }
    std::memcpy(m_Streams, data.GetStreams(), sizeof(m_Streams));
    m_VertexCount = count;
    std::memcpy(m_ChannelLayout, data.GetChannels(), sizeof(m_ChannelLayout));
}

void GLES3VBO::SetIndexData(const IndexBufferData& data)
{
    // A null list holds no indices, whatever count came with it.
    const uint32_t count = data.indices != nullptr ? data.count : 0;
    const int bytes = (int)(count * 2);
    // Indices are overwritten in place only when no recent draw may still read them. Otherwise the
    // old buffer goes back to the pool, which holds it until it is out of use, and another takes
    // its place.
    if (m_IndexBuffer != nullptr && !m_IndexBuffer->IsInFlight())
        m_IndexBuffer->SetData(bytes, data.indices);
    else
    {
        if (m_IndexBuffer != nullptr)
            m_IndexBuffer->Release();
        m_IndexBuffer = AcquireDataBuffer(GetDataBufferPool(), bytes, IndexBufferKind());
        m_IndexBuffer->SetData(bytes, data.indices);
    }
    // The copy serves three uses: the bounds check in DrawIndexed, the conversion of quads, and
    // refilling the buffer after a context loss.
    m_IndexCopy.resize_uninitialized(count);
    if (count > 0)
        std::memcpy(m_IndexCopy.data(), data.indices, (size_t)bytes);
}

void GLES3VBO::DrawIndexed(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                           uint32_t, uint32_t vertexCount)
{
    if (!HasVertexData() || m_IndexBuffer == nullptr)
        return;
    // Nothing outside the indices given may be read.
    const uint64_t end = (uint64_t)firstIndexByte + (uint64_t)indexCount * 2;
    // The sum is taken in 64 bits so that large arguments cannot wrap past the check. With 300
    // indices (600 bytes), 3 indices from byte 594 end at 600 and are drawn, while 4 would end at
    // 602 and are refused. An odd start would split a 16-bit index.
    if (end > (uint64_t)m_IndexCopy.size() * 2 || (firstIndexByte & 1u) != 0)
        return;
    if (topology == kPrimitiveQuads)
    {
        // The conversion needs the indices in client memory, so it reads the copy; the byte offset
        // is halved to step in 16-bit indices.
        DrawQuadIndices(channels, m_IndexCopy.data() + firstIndexByte / 2, indexCount, vertexCount);
        return;
    }
    DrawWithIndexBuffer(m_IndexBuffer, channels, topology, indexCount, firstIndexByte, vertexCount);
}

void GLES3VBO::DrawQuadIndices(const VertexChannelBindings& channels, const uint16_t* quadIndices, uint32_t indexCount, uint32_t vertexCount)
{
    // Each quad turns from 4 indices into 2 triangles, 6 indices or 12 bytes. With 10 indices that
    // makes 2 quads, 24 bytes and 12 indices drawn; the 2 left over are ignored.
    const uint32_t quads = indexCount / 4;
    if (quads == 0)
        return;
    const size_t bytes = (size_t)quads * 12;
    uint16_t* triangles = static_cast<uint16_t*>(DUROZ_MALLOC_ALIGNED(kMemGfxDevice, bytes, 16));
    FillQuadIndicesAsTriangles(triangles, bytes, quadIndices, quads);
    DataBufferGLES30* buffer = gles3vbo_detail::TemporaryIndexBuffer(triangles, (int)bytes);
    DrawWithIndexBuffer(buffer, channels, kPrimitiveTriangles, quads * 6, 0, vertexCount);
    // Can follow the draw at once: DrawWithIndexBuffer has marked the buffer used, so the pool
    // keeps it from being handed out while the GPU may still read it.
    buffer->Release();
    DUROZ_FREE(kMemGfxDevice, triangles);
}

void GLES3VBO::DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount, int topology,
                                 uint32_t firstVertex, uint32_t endVertex, uint32_t)
{
    if (!HasVertexData() || indices == nullptr || indexCount == 0)
        return;
    // Used for the frame statistics alone. A reversed range counts as 0 instead of wrapping to a
    // huge number.
    const uint32_t vertices = endVertex > firstVertex ? endVertex - firstVertex : 0;
    // GL ES has no quads: a static batch of quads is converted like a mesh's own.
    if (topology == kPrimitiveQuads)
    {
        DrawQuadIndices(channels, static_cast<const uint16_t*>(indices), indexCount, vertices);
        return;
    }
    DataBufferGLES30* buffer = gles3vbo_detail::TemporaryIndexBuffer(indices, (int)(indexCount * 2));
    DrawWithIndexBuffer(buffer, channels, topology, indexCount, 0, vertices);
    buffer->Release();
}

VertexLayoutGLES30 GLES3VBO::BuildVertexLayoutGLES30(const VertexChannelBindings& channels) const
{
    VertexLayoutGLES30 layout;
    // The union of the channels held by any stream; a channel outside it has no data, and its
    // attribute is left unset.
    uint32_t present = 0;
    for (const StreamRecord& s : m_StreamRecords)
        present |= s.channelMask;
    const uint32_t targets = channels.GetTargetMap();
    // Resolves a source channel to the current buffer of its stream. The result therefore changes
    // with the ring position, which is why FindOrCreateVAO builds its key from those positions.
    // Colours have 4 components whatever dimension the channel states.
    const auto entry = [&](int c, GLuint& buffer, intptr_t& offset, int& format, int& components, int& stride) {
        const ChannelInfo& info = m_ChannelLayout[c];
        const int stream = info.stream & 3;
        const DataBufferGLES30* current = GetCurrentBuffer(stream);
        buffer = current != nullptr ? current->GetBuffer() : 0;
        offset = info.offset;
        format = info.format;
        components = info.format == kChannelFormatColor ? 4 : info.dimension;
        stride = (int)m_StreamRecords[stream].stride;
    };
    for (int i = 0; i < kVertexAttributesGLES30; ++i)
    {
        const int target = gles3vbo_detail::kVertexArrayTargets[i];
        if (!(targets & (1u << target)))
            continue;
        const int c = channels.GetSourceForTarget(target);
        if (c < 0 || c >= kVertexChannelCount || !(present & (1u << c)))
            continue;
        GLuint buffer;
        intptr_t offset;
        int format, components, stride;
        entry(c, buffer, offset, format, components, stride);
        layout.SetAttribute(i, buffer, offset, format, components, stride);
    }
    GLuint pb = 0, nb = 0;
    intptr_t po = 0, no = 0;
    int pf = 0, pc = 0, ps = 0, nf = 0, nc = 0, ns = 0;
    // Looked up even if the mesh lacks positions or normals; AddTexGenAttributes tests the channel
    // mask before it uses either entry.
    entry(kShaderChannelVertex, pb, po, pf, pc, ps);
    entry(kShaderChannelNormal, nb, no, nf, nc, ns);
    gles3vbo_detail::AddTexGenAttributes(layout, present, pb, po, pf, pc, ps, nb, no, nf, nc, ns);
    return layout;
}

// Returns the vertex array for these bindings and the current ring positions, making it on first
// use. Null is a normal answer and tells the caller to set the attributes itself.
const GLES3VBO::VertexArrayRecord* GLES3VBO::FindOrCreateVAO(const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    // Texgen layouts depend on device state, not on the buffer: they are never cached.
    if (device.IsAnyPositionRequiredForTexGen() || device.IsAnyNormalRequiredForTexGen())
        return nullptr;
    // One byte per stream, stream 0 highest: ring positions 1, 0, 2, 0 give 0x01000200. The key
    // holds positions and not buffer names, so whoever puts another buffer into a used slot has to
    // clear the cache.
    const uint32_t key = ((uint32_t)m_StreamRecords[0].ringPosition << 24) | ((uint32_t)m_StreamRecords[1].ringPosition << 16) |
        ((uint32_t)m_StreamRecords[2].ringPosition << 8) | (uint32_t)m_StreamRecords[3].ringPosition;
    for (const VertexArrayCacheEntry& entry : m_VertexArrays)
        if (entry.record != nullptr && entry.key == key && entry.bindings == channels)
            return entry.record;
    // Slots fill in order from 0 and the index wraps after the last one, so finding an occupied
    // slot here means that the whole cache is taken.
    VertexArrayCacheEntry& slot = m_VertexArrays[m_NextVertexArray];
    // Full until the next clear: such draws set their attributes directly.
    if (slot.record != nullptr)
        return nullptr;
    VertexArrayRecord* record = DUROZ_NEW(VertexArrayRecord, kMemGfxDevice)();
    record->layout = BuildVertexLayoutGLES30(channels);
    record->vertexArray = 0;
    gGL.glGenVertexArrays(1, &record->vertexArray);
    gGL.glBindVertexArray(record->vertexArray);
    const VertexLayoutGLES30& layout = record->layout;
    GLuint bound = 0;
    bool anyBound = false;
    for (int i = 0; i < kVertexAttributesGLES30; ++i)
    {
        if (!(layout.attributeMask & (1u << i)))
            continue;
        // glVertexAttribPointer records whichever array buffer is bound at the time, so the bind
        // has to come first; it is skipped while consecutive attributes share a buffer. anyBound
        // forces the first bind even if that buffer's name is 0, the starting value of bound.
        if (!anyBound || layout.buffers[i] != bound)
        {
            bound = layout.buffers[i];
            anyBound = true;
            gGL.glBindBuffer(GL_ARRAY_BUFFER, bound);
        }
        gGL.glEnableVertexAttribArray(i);
        const int format = layout.formats[i];
        // Formats numbered above the half float are normalised, so that a colour byte of 255 reads
        // as 1.0. Attribute 0, the position, keeps its raw values.
        const GLboolean normalized = format > kVertexFormatHalfGLES30 && i != 0 ? GL_TRUE : GL_FALSE;
        gGL.glVertexAttribPointer(i, layout.components[i], GLTypeOfVertexFormatGLES30(format), normalized, layout.strides[i],
                                  reinterpret_cast<const void*>(layout.offsets[i]));
    }
    // Unbound before anything else changes, so that later attribute and index buffer calls do not
    // alter the cached array.
    gGL.glBindVertexArray(0);
    gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    slot.key = key;
    slot.bindings = channels;
    slot.record = record;
    m_NextVertexArray = (m_NextVertexArray + 1) % kVertexArrayCacheSize;
    return record;
}

// Has to run whenever a ring slot that a cached array may name gets a different buffer, as the key
// would still match and the draw would read the old one.
void GLES3VBO::ClearVertexArrayCache()
{
    for (VertexArrayCacheEntry& entry : m_VertexArrays)
    {
        if (entry.record != nullptr)
        {
            // Name 0 skips the GL call; RecreateBuffers relies on this for names that are already
            // dead.
            if (entry.record->vertexArray != 0)
                gGL.glDeleteVertexArrays(1, &entry.record->vertexArray);
            DUROZ_DELETE(entry.record, kMemGfxDevice);
        }
        entry.record = nullptr;
        entry.key = 0xFFFFFFFFu;
        entry.bindings = VertexChannelBindings();
    }
    // Starting again at slot 0 keeps the fill order that the full-cache test in FindOrCreateVAO
    // depends on.
    m_NextVertexArray = 0;
}

int GLES3VBO::GetCachedVertexArrayCount() const
{
    int count = 0;
    for (const VertexArrayCacheEntry& entry : m_VertexArrays)
        if (entry.record != nullptr)
            ++count;
    return count;
}

void GLES3VBO::DrawWithIndexBuffer(DataBufferGLES30* indexBuffer, const VertexChannelBindings& channels, int topology,
                                   uint32_t indexCount, uint32_t offset, uint32_t vertexCount)
{
    GfxDeviceGLES30& device = gles3vbo_detail::Device();
    // Comes before the device prepares the draw, because building a new vertex array changes
    // bindings and leaves vertex array 0 and array buffer 0 bound.
    const VertexArrayRecord* record = FindOrCreateVAO(channels);
    device.SetColorAttributeFromMesh(gles3vbo_detail::FeedsColorFromMesh(channels));
    device.SetCurrentTopology(topology);
    device.BeforeDrawCall(false);
    if (record != nullptr)
        gGL.glBindVertexArray(record->vertexArray);
    else
        SetVertexAttributesGLES30(BuildVertexLayoutGLES30(channels));
    // The index buffer binding belongs to the bound vertex array, so it is set after that array is
    // bound and on each draw. This lets one cached array serve the mesh's own indices as well as
    // temporary ones.
    gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer->GetBuffer());
    // The ticks enclose the GL call alone, so drawTicks sums the time the CPU spends in it, not
    // the time the GPU takes to draw.
    const uint64_t start = GetHostTicks();
    gGL.glDrawElements(gles3vbo_detail::GLModeOfTopology(topology), (GLsizei)indexCount, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>((uintptr_t)offset));
    const uint64_t end = GetHostTicks();
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.AddDrawCall(topology, (int)indexCount, (int)vertexCount);
    stats.frame.drawTicks += (int64_t)(end - start);
    // Cleared while the vertex array is still bound, so the cached array does not go on referring
    // to an index buffer that may soon be back in the pool.
    gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (record != nullptr)
        gGL.glBindVertexArray(0);
    // Marks the current buffer of every stream, including streams these bindings did not read.
    // IsInFlight and the pool rely on the mark, so a draw path without it would let data be
    // overwritten too early.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (DataBufferGLES30* buffer = GetCurrentBuffer(s))
            buffer->MarkUsed();
    indexBuffer->MarkUsed();
}

// Lends memory for rewriting a whole stream; UnmapVertexStream has to follow before the data is
// drawn. False means that nothing was lent and out is unchanged.
bool GLES3VBO::MapVertexStream(VertexStreamMapping& out, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
        return false;
    StreamRecord& s = m_StreamRecords[stream];
    // Only a stream that holds vertex data can be written.
    if (s.channelMask == 0 || GetCurrentBuffer(stream) == nullptr || m_VertexCount == 0)
        return false;
    const int bytes = (int)(s.stride * m_VertexCount);
    // A buffer that a recent draw may still read is left alone and the next ring slot becomes
    // current: position 0 moves to 1, and the last position wraps to 0. Slots get their buffer the
    // first time they are reached, so a stream that is never rewritten in flight keeps a single
    // one.
    if (GetCurrentBuffer(stream)->IsInFlight())
    {
        s.ringPosition = (s.ringPosition + 1) % kRingSize;
        if (s.buffers[s.ringPosition] == nullptr)
            s.buffers[s.ringPosition] = AcquireDataBuffer(GetDataBufferPool(), bytes, StreamBufferKind(stream));
    }
    void* pointer = nullptr;
    // Mapping discards the old contents, so the caller has to write every vertex and cannot count
    // on reading earlier values. Without range mapping the client copy is lent, and
    // UnmapVertexStream uploads it.
    if (GetGraphicsCaps().gles.hasBufferRangeMapping)
        pointer = GetCurrentBuffer(stream)->MapRange(0, bytes, GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT);
    else
        pointer = s.clientCopy;
    if (pointer == nullptr)
        return false;
    out.data = pointer;
    out.channelMask = s.channelMask;
    out.stride = s.stride;
    out.vertexCount = m_VertexCount;
    m_StreamMapped[stream] = true;
    return true;
}

void GLES3VBO::UnmapVertexStream(int stream)
{
    // The flag makes an unmap without a successful map, or a second one, do nothing.
    if (stream < 0 || stream >= kMaxVertexStreams || !m_StreamMapped[stream])
        return;
    StreamRecord& s = m_StreamRecords[stream];
    DataBufferGLES30* buffer = GetCurrentBuffer(stream);
    if (buffer != nullptr)
    {
        if (GetGraphicsCaps().gles.hasBufferRangeMapping)
            buffer->Unmap();
        else
            buffer->SetData((int)(s.stride * m_VertexCount), s.clientCopy);
    }
    m_StreamMapped[stream] = false;
}

// For use after the context was lost. The old buffer objects are deleted here and not released, so
// the pool cannot hand out one whose GL name is dead. New ones are filled from the client copies.
void GLES3VBO::RecreateBuffers()
{
    if (m_IndexBuffer != nullptr)
    {
        m_IndexBuffer->ForgetGLBuffer();
        DUROZ_DELETE(m_IndexBuffer, kMemGfxDevice);
        const int bytes = (int)(m_IndexCopy.size() * 2);
        m_IndexBuffer = AcquireDataBuffer(GetDataBufferPool(), bytes, IndexBufferKind());
        m_IndexBuffer->SetData(bytes, m_IndexCopy.data());
    }
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        StreamRecord& s = m_StreamRecords[stream];
        for (DataBufferGLES30*& buffer : s.buffers)
        {
            if (buffer != nullptr)
            {
                buffer->ForgetGLBuffer();
                DUROZ_DELETE(buffer, kMemGfxDevice);
            }
            buffer = nullptr;
        }
        // Only slot 0 is refilled; MapVertexStream acquires buffers for the other slots again when
        // it reaches them.
        s.ringPosition = 0;
        const int bytes = (int)(s.stride * m_VertexCount);
        if (bytes > 0 && s.clientCopy != nullptr)
        {
            s.buffers[0] = AcquireDataBuffer(GetDataBufferPool(), bytes, StreamBufferKind(stream));
            s.buffers[0]->SetData(bytes, s.clientCopy);
        }
    }
    // The vertex array names died with the context: forgotten, not deleted.
    for (VertexArrayCacheEntry& entry : m_VertexArrays)
        if (entry.record != nullptr)
            entry.record->vertexArray = 0;
    ClearVertexArrayCache();
}

// Pointers are cleared as the buffers go back, so a second call finds nothing to release, as when
// the destructor runs after an explicit call. The vertex count stays, but HasVertexData turns
// false because no stream has a buffer.
void GLES3VBO::DeleteBuffers()
{
    if (m_IndexBuffer != nullptr)
        m_IndexBuffer->Release();
    m_IndexBuffer = nullptr;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        ReleaseStreamBuffers(s);
    ClearVertexArrayCache();
}

int GLES3VBO::GetGpuMemorySize() const
{
    // Counts every ring slot, so a stream that has been rewritten in flight weighs more than its
    // vertex data alone. Client copies are not included.
    int size = 0;
    for (const StreamRecord& s : m_StreamRecords)
        for (const DataBufferGLES30* buffer : s.buffers)
            if (buffer != nullptr)
                size += buffer->GetSize();
    if (m_IndexBuffer != nullptr)
        size += m_IndexBuffer->GetSize();
    return size;
}

// Makes stream 0 a target for transform feedback and returns its GL name, or 0 when the mesh has
// no vertex data. The stream's earlier contents are not carried over into a replaced or advanced
// buffer.
GLuint GLES3VBO::GetTransformFeedbackBuffer()
{
    StreamRecord& s = m_StreamRecords[0];
    if (GetCurrentBuffer(0) == nullptr || m_VertexCount == 0)
        return 0;
    const int bytes = (int)(s.stride * m_VertexCount);
    bool replaced = false;
    // Swaps the buffer in a slot for one of the feedback kind and notes that cached vertex arrays
    // are now out of date.
    const auto makeFeedbackBuffer = [&](DataBufferGLES30*& slot) {
        if (slot != nullptr)
            slot->Release();
        slot = AcquireDataBuffer(GetDataBufferPool(), bytes, kDataBufferTransformFeedback);
        slot->EnsureStorage(bytes);
        replaced = true;
    };
    // The first call on an ordinary mesh replaces the current buffer here. Once that buffer has
    // been drawn from, a following call moves on to the next slot below, and when the ring comes
    // round, slots that already have the feedback kind are reused without clearing the cache.
    if (GetCurrentBuffer(0)->GetKind() != kDataBufferTransformFeedback)
        makeFeedbackBuffer(s.buffers[s.ringPosition]);
    if (GetCurrentBuffer(0)->IsInFlight())
    {
        s.ringPosition = (s.ringPosition + 1) % kRingSize;
        DataBufferGLES30*& slot = s.buffers[s.ringPosition];
        if (slot == nullptr || slot->GetKind() != kDataBufferTransformFeedback)
            makeFeedbackBuffer(slot);
    }
    // Cached vertex arrays still point at the buffer that was given back.
    if (replaced)
        ClearVertexArrayCache();
    DataBufferGLES30* current = GetCurrentBuffer(0);
    // The GPU does the writing, so no upload records it; the write frame has to be noted by hand.
    current->MarkWritten();
    return current->GetBuffer();
}

DynamicGLES3VBO::DynamicGLES3VBO()
    : m_ClientVertices(kMemGfxDevice)
    , m_ClientIndices(kMemGfxDevice)
    , m_ChunkVertexBuffer(nullptr)
    , m_ChunkIndexBuffer(nullptr)
    , m_PrimitiveCode(0)
    , m_ChannelMask(0)
    , m_Stride(0)
    , m_VertexCount(0)
    , m_IndexCount(0)
    , m_QuadIndexBuffer(nullptr)
    , m_VertexRoom(0)
    , m_IndexRoom(0)
{
}

DynamicGLES3VBO::~DynamicGLES3VBO()
{
    ResetChunk();
    m_ClientVertices.clear();
    m_ClientIndices.clear();
}

// Returns the chunk's buffers to the pool and puts the object back to its empty state. The loop
// takes the addresses of the members so that it can null them too. With stride and rooms at 0, a
// ReleaseChunk without a chunk comes out with no vertices and no indices.
void DynamicGLES3VBO::ResetChunk()
{
    for (DataBufferGLES30** buffer : { &m_ChunkVertexBuffer, &m_ChunkIndexBuffer, &m_QuadIndexBuffer })
    {
        if (*buffer != nullptr)
            (*buffer)->Release();
        *buffer = nullptr;
    }
    m_PrimitiveCode = 0;
    m_ChannelMask = 0;
    m_Stride = 0;
    m_VertexCount = 0;
    m_IndexCount = 0;
    m_VertexRoom = 0;
    m_IndexRoom = 0;
    m_ClientVertices.resize_uninitialized(0);
    m_ClientIndices.resize_uninitialized(0);
}

bool DynamicGLES3VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVB, void** outIB)
{
    // What an earlier chunk left behind is not drawn any more; a chunk never released is still mapped.
    if (m_LendedChunk)
        for (DataBufferGLES30* buffer : { m_ChunkVertexBuffer, m_ChunkIndexBuffer })
            if (buffer != nullptr)
                buffer->Unmap();
    ResetChunk();
    // Channels are packed without gaps in ascending channel number. DrawChunk works out its
    // offsets in the same order, so the two loops have to stay in step.
    uint32_t stride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += (uint32_t)GetDefaultChannelByteSize(c);
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    const bool mapping = caps.hasBufferRangeMapping && !caps.keepDynamicBuffersUnmapped;
    // The rounded size is compared with the threshold: 40 vertices of 24 bytes make 960 and stay
    // in client memory, while 42 make 1008, rounded to 1024, and are mapped.
    const uint32_t vertexBytes = gles3vbo_detail::RoundUp64(maxVertices * stride);
    const uint32_t indexBytes = gles3vbo_detail::RoundUp64(maxIndices * 2);
    // Explicit flushing means that only the ranges ReleaseChunk flushes are sure to reach the
    // buffer, which spares the unused end of a chunk.
    const GLbitfield access = GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT;

    m_VertexRoom = vertexBytes;
    m_IndexRoom = indexBytes;
    // Vertices and indices choose separately, so a chunk may have its vertices in a mapped buffer
    // and its indices in client memory.
    if (mapping && vertexBytes >= (uint32_t)gles3vbo_detail::kChunkMappingThreshold)
    {
        m_ChunkVertexBuffer = AcquireDataBuffer(GetDataBufferPool(), (int)vertexBytes, kDataBufferDynamicVertices);
        void* p = m_ChunkVertexBuffer->MapRange(0, (int)vertexBytes, access);
        if (outVB != nullptr)
            *outVB = p;
        if (p == nullptr)
        {
            // A failed chunk is neither written nor drawn: what it took goes back at once.
            m_ChunkVertexBuffer->Release();
            m_ChunkVertexBuffer = nullptr;
            return false;
        }
    }
    else if (vertexBytes > 0)
    {
        if (m_ClientVertices.size() < vertexBytes)
            m_ClientVertices.resize_initialized(vertexBytes, 0);
        if (outVB != nullptr)
            *outVB = m_ClientVertices.data();
    }

    // When no indices are asked for, neither branch runs and the caller's index pointer keeps the
    // value it had.
    if (mapping && indexBytes >= (uint32_t)gles3vbo_detail::kChunkMappingThreshold)
    {
        m_ChunkIndexBuffer = AcquireDataBuffer(GetDataBufferPool(), (int)indexBytes, kDataBufferDynamicIndices);
        void* p = m_ChunkIndexBuffer->MapRange(0, (int)indexBytes, access);
        if (outIB != nullptr)
            *outIB = p;
        if (p == nullptr)
        {
            m_ChunkIndexBuffer->Release();
            m_ChunkIndexBuffer = nullptr;
            // The vertex buffer was mapped a moment ago and would stay mapped in the pool, so it
            // is unmapped before it goes back.
            if (m_ChunkVertexBuffer != nullptr)
            {
                m_ChunkVertexBuffer->Unmap();
                m_ChunkVertexBuffer->Release();
                m_ChunkVertexBuffer = nullptr;
            }
            return false;
        }
    }
    else if (indexBytes > 0)
    {
        // The array holds 16-bit elements, so the byte count is halved.
        if (m_ClientIndices.size() < indexBytes / 2)
            m_ClientIndices.resize_initialized(indexBytes / 2, 0);
        if (outIB != nullptr)
            *outIB = m_ClientIndices.data();
    }

    // Stored only on success: after a failure the stride is still 0, and ReleaseChunk then accepts
    // no vertices.
    m_PrimitiveCode = renderMode;
    m_ChannelMask = channelMask;
    m_Stride = stride;
    m_LendedChunk = true;
    return true;
}

void DynamicGLES3VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    // Counts beyond what the chunk holds would make the draw read past it.
    const uint32_t vertexRoom = m_VertexRoom;
    // The rooms are kept in bytes and after rounding, so they can exceed the request: 3 indices
    // take 6 bytes, rounded to 64, which leaves room for 32.
    const uint32_t indexRoom = m_IndexRoom / 2;
    if (m_Stride == 0 || actualVertices > vertexRoom / m_Stride)
        actualVertices = m_Stride == 0 ? 0 : vertexRoom / m_Stride;
    if (actualIndices > indexRoom)
        actualIndices = indexRoom;
    const uint32_t vertexBytes = actualVertices * m_Stride;
    if (m_ChunkVertexBuffer != nullptr)
    {
        // Rounding up cannot leave the mapped range: the room is itself a multiple of 64 and the
        // clamped byte count does not exceed it. The flush has to come before the unmap.
        m_ChunkVertexBuffer->FlushRange(0, (int)gles3vbo_detail::RoundUp64(vertexBytes));
        m_ChunkVertexBuffer->Unmap();
    }
    else if (vertexBytes >= (uint32_t)gles3vbo_detail::kChunkMappingThreshold)
    {
        // Client data that turned out large enough is uploaded now; smaller data stays put and
        // DrawChunk points GL at it. The upload is rounded, 1100 bytes to 1152 for instance, as
        // long as the client array holds that many.
        const int bytes = gles3vbo_detail::RoundUp64(vertexBytes) <= m_ClientVertices.size() ? (int)gles3vbo_detail::RoundUp64(vertexBytes) : (int)vertexBytes;
        m_ChunkVertexBuffer = AcquireDataBuffer(GetDataBufferPool(), bytes, kDataBufferDynamicVertices);
        m_ChunkVertexBuffer->Update(0, bytes, m_ClientVertices.data());
    }
    const uint32_t indexBytes = actualIndices * 2;
    if (m_ChunkIndexBuffer != nullptr)
    {
        m_ChunkIndexBuffer->FlushRange(0, (int)gles3vbo_detail::RoundUp64(indexBytes));
        m_ChunkIndexBuffer->Unmap();
    }
    else if (indexBytes >= (uint32_t)gles3vbo_detail::kChunkMappingThreshold)
    {
        // Same rule as for the vertices, with the array's element count doubled to compare bytes
        // with bytes.
        const int bytes = gles3vbo_detail::RoundUp64(indexBytes) <= m_ClientIndices.size() * 2 ? (int)gles3vbo_detail::RoundUp64(indexBytes) : (int)indexBytes;
        m_ChunkIndexBuffer = AcquireDataBuffer(GetDataBufferPool(), bytes, kDataBufferDynamicIndices);
        m_ChunkIndexBuffer->Update(0, bytes, m_ClientIndices.data());
    }
    m_VertexCount = actualVertices;
    m_IndexCount = actualIndices;
}

// Draws the chunk once and then gives it up, so each draw needs a new GetChunk and ReleaseChunk.
void DynamicGLES3VBO::DrawChunk(const VertexChannelBindings& channels)
{
    GfxDeviceGLES30& device = gles3vbo_detail::Device();
    const int n = (int)m_VertexCount;
    const int m = (int)m_IndexCount;
    const GLuint vertexName = m_ChunkVertexBuffer != nullptr ? m_ChunkVertexBuffer->GetBuffer() : 0;
    // With a GL buffer, attribute offsets count from its start. Without one the name is 0 and GL
    // takes them as addresses, so the address of the client array is added; that array must not be
    // resized before the draw.
    const intptr_t base = m_ChunkVertexBuffer != nullptr ? 0 : reinterpret_cast<intptr_t>(m_ClientVertices.data());

    VertexLayoutGLES30 layout;
    intptr_t channelOffsets[kVertexChannelCount] = {};
    int running = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        // The offset is noted before the channel's own size is added, so absent channels take no
        // space, matching the stride from GetChunk.
        channelOffsets[c] = running;
        if (m_ChannelMask & (1u << c))
            running += GetDefaultChannelByteSize(c);
    }
    const uint32_t targets = channels.GetTargetMap();
    for (int i = 0; i < kVertexAttributesGLES30; ++i)
    {
        const int target = gles3vbo_detail::kVertexArrayTargets[i];
        if (!(targets & (1u << target)))
            continue;
        const int c = channels.GetSourceForTarget(target);
        if (c < 0 || c >= kVertexChannelCount || !(m_ChannelMask & (1u << c)))
            continue;
        // Chunk colours are packed bytes, and the other channels are floats.
        const int format = c == kShaderChannelColor ? kVertexFormatByteColorGLES30 : kVertexFormatFloatGLES30;
        layout.SetAttribute(i, vertexName, base + channelOffsets[c], format, gles3vbo_detail::kChunkComponents[c], (int)m_Stride);
    }
    gles3vbo_detail::AddTexGenAttributes(layout, m_ChannelMask, vertexName, base + channelOffsets[kShaderChannelVertex], kVertexFormatFloatGLES30, 3,
                                         (int)m_Stride, vertexName, base + channelOffsets[kShaderChannelNormal], kVertexFormatFloatGLES30, 3, (int)m_Stride);

    if (m_PrimitiveCode <= kDrawIndexedQuads)
    {
        int topology = kPrimitiveTriangles;
        // Both quad codes keep the triangle topology, since that is how they are drawn below.
        if (m_PrimitiveCode == kDrawTriangleStrip || m_PrimitiveCode == kDrawIndexedTriangleStrip)
            topology = kPrimitiveTriangleStripDeprecated;
        else if (m_PrimitiveCode == kDrawIndexedLines)
            topology = kPrimitiveLines;
        else if (m_PrimitiveCode == kDrawIndexedPoints)
            topology = kPrimitivePoints;
        device.SetCurrentTopology(topology);
    }
    device.SetColorAttributeFromMesh(gles3vbo_detail::FeedsColorFromMesh(channels));
    device.BeforeDrawCall(false);
    // Set directly and not through a cached vertex array, because a chunk's buffers and addresses
    // last for a single draw.
    SetVertexAttributesGLES30(layout);

    // Null together with a bound index buffer means offset 0 in it; otherwise this is the address
    // of the client indices.
    const void* indexSource = nullptr;
    if (m_ChunkIndexBuffer != nullptr)
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ChunkIndexBuffer->GetBuffer());
    else
        indexSource = m_ClientIndices.empty() ? nullptr : m_ClientIndices.data();
    // Client indices must not be read as offsets into a buffer some earlier draw left bound.
    if (m_ChunkIndexBuffer == nullptr && m_PrimitiveCode != kDrawQuads)
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // No indices to read: only an empty list may be drawn.
    const bool haveIndices = m_ChunkIndexBuffer != nullptr || indexSource != nullptr || m == 0;

    int primitives = 0;
    switch (m_PrimitiveCode)
    {
        // Both codes read the indices as a plain triangle list; unlike for kDrawQuads, nothing is
        // converted.
        case kDrawIndexedTriangles:
        case kDrawIndexedQuads:
            if (haveIndices)
                gGL.glDrawElements(GL_TRIANGLES, m, GL_UNSIGNED_SHORT, indexSource);
            primitives = m / 3;
            break;
        case kDrawTriangleStrip:
            gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
            // A strip gives one triangle per vertex after the first two: 5 vertices make 3, and
            // fewer than 3 make none.
            primitives = n > 2 ? n - 2 : 0;
            break;
        case kDrawQuads:
        {
            // These quads have no indices of their own, so a list is generated for consecutive
            // groups of four vertices. With 8 vertices that is 2 quads, 12 indices and 24 bytes.
            const int quads = n / 4;
            if (quads > 0)
            {
                const size_t bytes = (size_t)quads * 12;
                uint16_t* list = static_cast<uint16_t*>(DUROZ_MALLOC_ALIGNED(kMemGfxDevice, bytes, 16));
                FillConsecutiveQuadIndices(list, (size_t)quads);
                m_QuadIndexBuffer = AcquireDataBuffer(GetDataBufferPool(), (int)bytes, kDataBufferStaticVertices);
                m_QuadIndexBuffer->SetData((int)bytes, list);
                gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer->GetBuffer());
                gGL.glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
                gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
                // The mark is needed before ResetChunk releases the buffer at the end of this
                // draw.
                m_QuadIndexBuffer->MarkUsed();
                DUROZ_FREE(kMemGfxDevice, list);
            }
            primitives = n / 2;
            break;
        }
        case kDrawIndexedTriangleStrip:
            if (haveIndices)
                gGL.glDrawElements(GL_TRIANGLE_STRIP, m, GL_UNSIGNED_SHORT, indexSource);
            primitives = m >= 3 ? m - 2 : 0;
            break;
        case kDrawIndexedLines:
            if (haveIndices)
                gGL.glDrawElements(GL_LINES, m, GL_UNSIGNED_SHORT, indexSource);
            primitives = m / 2;
            break;
        case kDrawIndexedPoints:
            if (haveIndices)
                gGL.glDrawElements(GL_POINTS, m, GL_UNSIGNED_SHORT, indexSource);
            primitives = m;
            break;
        default:
            break;
    }
    // Marked before ResetChunk releases them, so that the pool treats them as in flight and does
    // not hand them to the next chunk while this draw may still be reading.
    if (m_ChunkVertexBuffer != nullptr)
        m_ChunkVertexBuffer->MarkUsed();
    if (m_ChunkIndexBuffer != nullptr)
    {
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_ChunkIndexBuffer->MarkUsed();
    }
    // Later client-memory pointers must not be read as offsets into the chunk's buffer.
    gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Client memory and GL buffers are counted alike: the primitives worked out above and the
    // clamped vertex count.
    device.GetFrameStats().AddDrawnPrimitives(primitives, n);
    ResetChunk();
}
