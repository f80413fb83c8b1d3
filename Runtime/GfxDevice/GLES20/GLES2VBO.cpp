/*
 * Keeps mesh vertices and indices in GL buffers or, for small dynamic data, in client memory, and
 * draws from wherever they sit. Setting data picks the place and uploads; mapping and unmapping
 * then rewrite a vertex stream, and each draw describes the chosen source to the device channel by
 * channel. The per-frame buffer follows a fixed order instead: GetChunk lends memory, ReleaseChunk
 * records what was filled, DrawChunk submits it. A GL name of 0 means no buffer throughout, and
 * the tests for lost buffers rest on that.
 */
#include "Runtime/GfxDevice/GLES20/GLES2VBO.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/GfxDevice/GLES/GLESEntryPoints.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"

namespace
{
    // Core GL ES 2.0 cannot map buffers. These values belong to the mapping extensions and are
    // used only when the capability record reports one.
    const GLenum kWriteOnlyOES = 0x88B9;
    const GLbitfield kMapWriteBit = 0x0002, kMapInvalidateRangeBit = 0x0004, kMapInvalidateBufferBit = 0x0008;
    // Small dynamic data stays in client memory.
    const int kMaxClientVertexBytes = 1024;
    const uint32_t kMaxClientIndices = 512;

    using MapBufferRangeFunc = void* (*)(GLenum, GLintptr, GLsizeiptr, GLbitfield);
    using MapBufferFunc = void* (*)(GLenum, GLenum);
    using UnmapBufferFunc = GLboolean (*)(GLenum);

    // GPU memory of the buffers is accounted under the buffer name with the top bits set.
    void* AccountingKey(GLuint name)
    {
        // The key is a number, not an address to read: buffer 5 is accounted under 0xC0000005.
        return reinterpret_cast<void*>((uintptr_t)(name | 0xC0000000u));
    }
    void RegisterBuffer(GLuint name, size_t bytes)
    {
        // A buffer whose storage is specified again is registered again, so the old entry goes
        // first and its size is replaced, not added.
        UnregisterExternalAllocation(AccountingKey(name));
        RegisterExternalAllocation(AccountingKey(name), bytes, nullptr, "", __LINE__);
    }
    void DeleteBuffer(GLuint& name)
    {
        // The name is taken by reference and zeroed at the end, so a second call for the same slot
        // does nothing.
        if (name == 0)
            return;
        UnregisterExternalAllocation(AccountingKey(name));
        gGL.glDeleteBuffers(1, &name);
        name = 0;
    }

    GfxDeviceGLES20& Device()
    {
        // The cast is unchecked: this code may run only while the current device is the GL ES 2.0
        // one.
        return static_cast<GfxDeviceGLES20&>(GetGfxDevice());
    }

    GfxDeviceStats::FrameCounters& Frame()
    {
        return GetGfxDevice().GetFrameStats().frame;
    }
}

GLES2VBO::GLES2VBO()
    : m_IndexData(nullptr)
    , m_IndexCount(0)
    , m_CurrentVertexBuffer(0)
    , m_IndexBuffer(0)
    , m_IndexBufferSize(0)
    , m_QuadSourceIndices(nullptr)
    , m_VertexUsage(GL_STATIC_DRAW)
    , m_IndexUsage(GL_STATIC_DRAW)
    , m_VerticesInBuffer(false)
    , m_IndicesInBuffer(false)
    , m_WholeBufferMapped(false)
{
    // A zeroed layout gives every channel dimension 0, so none counts as supplied before
    // SetVertexData copies a real layout in.
    std::memset(m_ChannelLayout, 0, sizeof(m_ChannelLayout));
    m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
}

GLES2VBO::~GLES2VBO()
{
    // A virtual call made in a destructor runs this class's version, so an override in a derived
    // class is not reached from here.
    DeleteBuffers();
}

bool GLES2VBO::UseGLVertexBuffer() const
{
    // Both conditions are needed for client memory: dynamic data of 1024 bytes stays there, 1025
    // bytes go to GL, and static data goes to GL at any size.
    return !(HasStreamWithMode(kStreamModeDynamic) && m_DataSize <= kMaxClientVertexBytes);
}

bool GLES2VBO::UseGLIndexBuffer() const
{
    // Works like the vertex rule but counts indices, not bytes: 512 dynamic indices stay in the
    // caller's memory, 513 get a buffer.
    return !(m_IndicesDynamic && m_IndexCount <= kMaxClientIndices);
}

void GLES2VBO::SetVertexData(const VertexData& data)
{
    // The old size is read before the copy so that growth can be seen. Going from 2048 to 4096
    // bytes asks for new storage, while going from 4096 to 2048 overwrites the front of the
    // existing store.
    const int oldSize = m_DataSize;
    CopyAllVertexStreams(data);
    std::memcpy(m_Streams, data.GetStreams(), sizeof(m_Streams));
    std::memcpy(m_ChannelLayout, data.GetChannels(), sizeof(m_ChannelLayout));
    UploadVertexData(m_DataSize > oldSize);
}

void GLES2VBO::DeleteVertexBuffer(int i)
{
    DeleteBuffer(m_VertexBuffers[i]);
}

void GLES2VBO::DeleteIndexBuffer()
{
    DeleteBuffer(m_IndexBuffer);
}

// Brings the set of buffers in line with the stream modes, then uploads the client copy. Dynamic
// data uses three buffers and other data one. New names force recreate, because glBufferSubData
// can only write into storage that glBufferData has already made.
void GLES2VBO::UploadVertexData(bool recreate)
{
    const bool dynamic = HasStreamWithMode(kStreamModeDynamic);
    const int count = dynamic ? 3 : 1;
    bool generate[3] = { false, false, false };
    if (m_VertexBuffers[0] == 0)
    {
        for (int i = 0; i < count; ++i)
            generate[i] = true;
        recreate = true;
    }
    else if (dynamic && m_VertexBuffers[1] == 0)
    {
        // The mesh was static and has become dynamic: buffer 0 exists, but the other two still
        // have to be made. All three then get fresh storage with the new usage.
        generate[1] = generate[2] = true;
        recreate = true;
    }
    else if (!dynamic && m_VertexBuffers[1] != 0)
    {
        // The mesh is no longer dynamic, so only buffer 0 stays in use.
        DeleteVertexBuffer(1);
        DeleteVertexBuffer(2);
    }
    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    m_VerticesInBuffer = UseGLVertexBuffer();
    if (m_VerticesInBuffer)
    {
        GfxDeviceStats::FrameCounters& frame = Frame();
        // Every buffer of the set receives the same bytes. Whichever one MapVertexStream moves to
        // is then complete, even if only one stream of it is rewritten. The counters see each
        // copy: 4000 dynamic bytes count as 3 uploads and 12000 bytes.
        for (int i = 0; i < count; ++i)
        {
            if (generate[i])
                gGL.glGenBuffers(1, &m_VertexBuffers[i]);
            gGL.glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            if (recreate)
            {
                gGL.glBufferData(GL_ARRAY_BUFFER, m_DataSize, m_Copy, m_VertexUsage);
                RegisterBuffer(m_VertexBuffers[i], m_DataSize);
            }
            else
                gGL.glBufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, m_Copy);
            frame.vertexBufferUploads++;
            frame.vertexBufferUploadBytes += m_DataSize;
        }
        // The data now lives only in GL unless some stream is written on the CPU.
        if (!HasStreamWithMode(kStreamModeDynamic) && !HasStreamWithMode(kStreamModeWritePersist))
            ReleaseClientVertices();
    }
    // With a buffer left bound, GL would read later client vertex pointers as offsets into it.
    gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_CurrentVertexBuffer = 0;
}

void GLES2VBO::SetIndexData(const IndexBufferData& data)
{
    // Only the pointer is kept. The caller's array has to outlive the draws that read it: those
    // without an index buffer, and quad draws in every case.
    m_IndexData = data.indices;
    m_IndexCount = data.indices != nullptr ? data.count : 0;
    UploadIndexData();
    m_QuadSourceIndices = data.indices;
}

void GLES2VBO::UploadIndexData()
{
    m_IndexUsage = m_IndicesDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    m_IndicesInBuffer = UseGLIndexBuffer();
    if (m_IndicesInBuffer)
    {
        if (m_IndexBuffer == 0)
            gGL.glGenBuffers(1, &m_IndexBuffer);
        // Null indices give a store of zero bytes; 600 indices give 1200. The whole store is
        // specified anew on each call, so the count may change freely.
        const int bytes = m_IndexData != nullptr ? (int)(m_IndexCount * sizeof(uint16_t)) : 0;
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        gGL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_IndexData, m_IndexUsage);
        RegisterBuffer(m_IndexBuffer, bytes);
        GfxDeviceStats::FrameCounters& frame = Frame();
        frame.indexBufferUploads++;
        frame.indexBufferUploadBytes += bytes;
        m_IndexBufferSize = bytes;
        // Client index pointers need binding 0 here, as otherwise they would be taken as offsets.
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    else
        DeleteIndexBuffer();
}

// Common end of the indexed draws. With a nonzero elementBuffer, indices is a byte offset into
// that buffer; with 0 it is an address in client memory.
void GLES2VBO::Draw(const VertexChannelBindings& channels, const void* indices, GLuint elementBuffer, uint32_t indexCount, int topology,
                    uint32_t vertexCount)
{
    const GLuint arrayBuffer = m_VerticesInBuffer ? m_VertexBuffers[m_CurrentVertexBuffer] : 0;
    // Without a GL buffer the vertices come from the client copy; once that is gone there is
    // nothing left to draw from.
    if (arrayBuffer == 0 && m_Copy == nullptr)
        return;
    GfxDeviceGLES20::VertexChannelSource sources[kShaderChannelCount];
    size_t offsets[kVertexChannelCount];
    int strides[kVertexChannelCount];
    const void* pointers[kVertexChannelCount];
    GetChannelOffsetsAndStrides(offsets, strides);
    GetChannelPointersAndStrides(pointers, strides);
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_ChannelLayout[c];
        const StreamInfo& stream = m_CopyStreams[info.stream & 3];
        // GL takes both forms through the same pointer argument: a byte offset when an array
        // buffer is used, a real address when it is not.
        sources[c].pointer = arrayBuffer != 0 ? reinterpret_cast<const void*>(offsets[c]) : pointers[c];
        sources[c].stride = stream.stride;
        sources[c].format = info.format;
        // Dimension 0 marks a channel that its stream does not carry, whatever the layout says
        // about it.
        sources[c].dimension = stream.channelMask & (1u << c) ? info.dimension : 0;
    }
    Device().DrawIndexedWithChannels(arrayBuffer, elementBuffer, channels, sources, indices, (int)indexCount, topology, (int)vertexCount);
}

void GLES2VBO::DrawQuadsAsTriangles(const VertexChannelBindings& channels, const uint16_t* quadIndices, uint32_t indexCount,
                                    uint32_t vertexCount)
{
    // Four quad indices become six 16-bit triangle indices, which is 12 bytes per quad. Ten
    // indices make 2 quads, 24 bytes and 12 indices; the two left over are dropped. The temporary
    // array is passed as client memory, so it is freed only after Draw returns.
    const uint32_t quads = indexCount / 4;
    if (quadIndices == nullptr || quads == 0)
        return;
    uint16_t* triangles = static_cast<uint16_t*>(DUROZ_MALLOC_ALIGNED(kMemGfxDevice, quads * 12, 16));
    FillQuadIndicesAsTriangles(triangles, quads * 12, quadIndices, quads);
    // Converted quads are plain triangles, two per quad.
    Draw(channels, triangles, 0, quads * 6, kPrimitiveTriangles, vertexCount);
    DUROZ_FREE(kMemGfxDevice, triangles);
}

void GLES2VBO::DrawIndexed(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                           uint32_t, uint32_t vertexCount)
{
    // Quads are converted from the caller's array even when an index buffer exists, since that
    // buffer holds the quad indices unconverted and its contents cannot be read back here.
    if (topology == kPrimitiveQuads)
    {
        if (m_QuadSourceIndices != nullptr)
            DrawQuadsAsTriangles(channels, reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(m_QuadSourceIndices) + firstIndexByte),
                                 indexCount, vertexCount);
        return;
    }
    const uint8_t* base = m_IndexBuffer == 0 ? reinterpret_cast<const uint8_t*>(m_IndexData) : nullptr;
    if (base == nullptr && m_IndexBuffer == 0)
        return;
    // With an index buffer, base is null and the sum is just the offset. The offset counts bytes,
    // so a draw that starts at index 6 passes 12.
    Draw(channels, base + firstIndexByte, m_IndexBuffer, indexCount, topology, vertexCount);
}

void GLES2VBO::DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount, int topology,
                                 uint32_t, uint32_t, uint32_t vertexCount)
{
    // GL ES has no quads: a static batch of quads is converted like a mesh's own quads.
    if (topology == kPrimitiveQuads)
        DrawQuadsAsTriangles(channels, static_cast<const uint16_t*>(indices), indexCount, vertexCount);
    else
        Draw(channels, indices, 0, indexCount, topology, vertexCount);
}

void GLES2VBO::RecreateBuffers()
{
    // The old names must be dropped first: UploadVertexData makes new names only for slots that
    // hold 0.
    ForgetBuffers();
    // Only data this buffer still holds goes up again. A released client copy, or indices that
    // live in the caller's memory, stay lost: the mesh sends them again.
    if (m_DataSize > 0 && m_Copy != nullptr)
        UploadVertexData(true);
}

bool GLES2VBO::MapVertexStream(VertexStreamMapping& out, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
        return false;
    // Each map of dynamic data moves on to the next buffer, 0, 1, 2 and back to 0, so the write
    // does not touch the one drawn last, which the GPU may still be reading. Draws and the
    // matching unmap use this index too.
    m_CurrentVertexBuffer = HasStreamWithMode(kStreamModeDynamic) ? (m_CurrentVertexBuffer + 1) % 3 : 0;
    const StreamInfo& info = m_CopyStreams[stream];
    const GLintptr offset = info.offset;
    const GLsizeiptr range = (GLsizeiptr)info.stride * m_VertexCount;
    // The OES call can map only a full buffer, so it serves just a stream that fills it. One
    // stream of stride 32 with 100 vertices spans 3200 bytes and qualifies if m_DataSize is 3200;
    // with a second stream it does not.
    const bool whole = offset == 0 && range == m_DataSize;
    const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    const GLESEntryPoints& entry = GetGLES20EntryPoints();
    if (m_VerticesInBuffer && (caps.hasMapbufferRange || (whole && caps.hasMapbuffer)))
    {
        gGL.glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
        void* mapped = nullptr;
        bool wholeMap = false;
        if (caps.hasMapbufferRange)
        {
            // Invalidating lets the driver discard old contents instead of waiting for the GPU.
            // The whole buffer may be discarded only if the stream covers it; otherwise the other
            // streams in it would be lost.
            const GLbitfield access = kMapWriteBit | (whole ? kMapInvalidateBufferBit : kMapInvalidateRangeBit);
            mapped = reinterpret_cast<MapBufferRangeFunc>(entry.glMapBufferRange)(GL_ARRAY_BUFFER, offset, range, access);
        }
        else
        {
            mapped = reinterpret_cast<MapBufferFunc>(entry.glMapBufferOES)(GL_ARRAY_BUFFER, kWriteOnlyOES);
            wholeMap = true;
        }
        if (mapped == nullptr)
        {
            gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
            return false;
        }
        out.data = mapped;
        out.channelMask = info.channelMask;
        out.stride = info.stride;
        out.vertexCount = (uint32_t)m_VertexCount;
        // The new vertices are written straight to GL, so the client copy would be out of date
        // from here on. RecreateBuffers therefore has no vertices to send again after a map of
        // this kind.
        ReleaseClientVertices();
        m_StreamMapped[stream] = true;
        m_WholeBufferMapped = wholeMap;
        return true;
    }
    // Reached for data in client memory and for buffers that cannot be mapped as asked. The base
    // class lends the client copy, and UnmapVertexStream uploads it if a GL buffer is in use.
    return BufferedVBO::MapVertexStream(out, stream);
}

void GLES2VBO::UnmapVertexStream(int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
        return;
    m_StreamMapped[stream] = false;
    if (m_VerticesInBuffer)
    {
        const GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
        gGL.glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
        // This must mirror the choice made in MapVertexStream. With only the OES extension,
        // m_WholeBufferMapped tells a real mapping from a stream lent out of the client copy,
        // which is uploaded in full instead.
        if (caps.hasMapbufferRange || (caps.hasMapbuffer && m_WholeBufferMapped))
            reinterpret_cast<UnmapBufferFunc>(GetGLES20EntryPoints().glUnmapBuffer)(GL_ARRAY_BUFFER);
        else if (m_Copy != nullptr)
            gGL.glBufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, m_Copy);
        gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    m_WholeBufferMapped = false;
}

bool GLES2VBO::IsVertexBufferLost() const
{
    return m_VerticesInBuffer && m_VertexBuffers[m_CurrentVertexBuffer] == 0;
}

bool GLES2VBO::IsIndexBufferLost() const
{
    return m_IndicesInBuffer && m_IndexBuffer == 0;
}

void GLES2VBO::ForgetBuffers()
{
    // The names died with the context: nothing is deleted, and their accounting goes with them.
    for (GLuint& name : m_VertexBuffers)
    {
        if (name != 0)
            UnregisterExternalAllocation(AccountingKey(name));
        name = 0;
    }
    if (m_IndexBuffer != 0)
        UnregisterExternalAllocation(AccountingKey(m_IndexBuffer));
    m_IndexBuffer = 0;
    if (!m_VerticesInBuffer)
    {
        // Client vertices are given up as well, and the flag is set while the name is 0.
        // IsVertexBufferLost then reports true, so both kinds of mesh look lost alike.
        ReleaseClientVertices();
        m_VerticesInBuffer = true;
    }
    // Set even if the indices were in client memory, so that IsIndexBufferLost reports true until
    // SetIndexData runs again.
    m_IndicesInBuffer = true;
}

void GLES2VBO::DeleteBuffers()
{
    const int count = HasStreamWithMode(kStreamModeDynamic) ? 3 : 1;
    for (int i = 0; i < 3; ++i)
        if (i < count || m_VertexBuffers[i] != 0)
            DeleteVertexBuffer(i);
    DeleteIndexBuffer();
    gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

DynamicGLES2VBO::DynamicGLES2VBO()
    : m_RenderMode(0)
    , m_QuadPattern(nullptr)
    , m_QuadIndexBuffer(0)
    , m_VertexArea(nullptr)
    , m_VertexCapacity(8096)
    , m_IndexArea(nullptr)
    , m_IndexCapacity(4096)
{
    for (const void*& p : m_ChannelPointers)
        p = nullptr;
    m_VertexArea = DUROZ_MALLOC_ALIGNED(kMemGfxDevice, m_VertexCapacity, 32);
    m_IndexArea = DUROZ_MALLOC_ALIGNED(kMemGfxDevice, m_IndexCapacity, 32);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    DUROZ_FREE(kMemGfxDevice, m_VertexArea);
    DUROZ_FREE(kMemGfxDevice, m_IndexArea);
    DeleteBuffer(m_QuadIndexBuffer);
    if (m_QuadPattern != nullptr)
        DUROZ_FREE(kMemGfxDevice, m_QuadPattern);
}

void* DynamicGLES2VBO::GrowArea(void*& area, size_t& capacity, size_t bytes)
{
    // The area only grows; the old contents are not kept.
    if (capacity < bytes)
    {
        // Freeing before allocating means that every pointer handed out earlier for this area is
        // dead once it grows.
        DUROZ_FREE(kMemGfxDevice, area);
        area = DUROZ_MALLOC_ALIGNED(kMemGfxDevice, bytes, 32);
        capacity = bytes;
    }
    return area;
}

// Lends room for one chunk of interleaved vertices and, for modes that take them, 16-bit indices.
// The memory is reused by the next chunk and by GetDynamicStagingMemory, so a chunk has to be
// drawn before either is called again.
bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVB, void** outIB)
{
    m_LendedChunk = true;
    m_RenderMode = renderMode;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastChunkStride = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (channelMask & (1u << c))
            m_LastChunkStride += GetDefaultChannelByteSize(c);
    // Sizes round up to a multiple of 1024, and a maximum of 0 reserves 8 vertices. A stride of 24
    // with 100 vertices needs 2400 bytes and asks for 3072.
    const size_t vertexBytes = ((size_t)m_LastChunkStride * (maxVertices != 0 ? maxVertices : 8) + 1023) & ~(size_t)1023;
    void* vertices = GrowArea(m_VertexArea, m_VertexCapacity, vertexBytes);
    if (outVB != nullptr)
        *outVB = vertices;
    void* indices = nullptr;
    // Strips and quads are drawn without caller indices, so these modes hand back a null index
    // pointer.
    if (maxIndices > 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads)
    {
        const size_t indexBytes = ((size_t)maxIndices * 2 + 1023) & ~(size_t)1023;
        indices = GrowArea(m_IndexArea, m_IndexCapacity, indexBytes);
    }
    if (outIB != nullptr)
        *outIB = indices;
    return true;
}

void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    const bool arrays = m_RenderMode == kDrawTriangleStrip || m_RenderMode == kDrawQuads;
    // A chunk with nothing to draw clears its mask, which makes DrawChunk return at once.
    if (actualVertices == 0 || (!arrays && actualIndices == 0))
    {
        m_LastChunkShaderChannelMask = 0;
        return;
    }
    const uint8_t* p = static_cast<const uint8_t*>(m_VertexArea);
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (m_LastChunkShaderChannelMask & (1u << c))
        {
            // Present channels lie one after another inside each vertex, in channel order. If two
            // of them take 12 and 4 bytes, they start at 0 and 12 and the stride is 16.
            m_ChannelPointers[c] = p;
            p += GetDefaultChannelByteSize(c);
        }
        else
            m_ChannelPointers[c] = nullptr;
    }
}

void DynamicGLES2VBO::DrawChunk(const VertexChannelBindings& channels)
{
    const uint32_t mask = m_LastChunkShaderChannelMask;
    if (mask == 0 || m_RenderMode > kDrawIndexedQuads)
        return;
    GfxDeviceGLES20& device = Device();
    gGL.glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_RenderMode == kDrawQuads)
    {
        // The quad indices are uploaded on first use and shared by later quad chunks. The client
        // pattern is kept, so a lost context costs only a new upload.
        if (m_QuadIndexBuffer == 0)
        {
            if (m_QuadPattern == nullptr)
            {
                m_QuadPattern = static_cast<uint16_t*>(DUROZ_MALLOC_ALIGNED(kMemGfxDevice, kQuadPatternQuads * 12, 32));
                FillConsecutiveQuadIndices(m_QuadPattern, kQuadPatternQuads);
            }
            gGL.glGenBuffers(1, &m_QuadIndexBuffer);
            gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
            gGL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, kQuadPatternQuads * 12, m_QuadPattern, GL_STATIC_DRAW);
            RegisterBuffer(m_QuadIndexBuffer, kQuadPatternQuads * 12);
        }
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
    }
    else
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    int keyTopology = 0;
    if (m_RenderMode == kDrawTriangleStrip || m_RenderMode == kDrawIndexedTriangleStrip)
        keyTopology = 1;
    else if (m_RenderMode == kDrawIndexedLines)
        keyTopology = 3;
    else if (m_RenderMode == kDrawIndexedPoints)
        keyTopology = 5;
    device.SetCurrentTopology(keyTopology);
    device.SetColorFromMesh((mask & (1u << kShaderChannelColor)) != 0);
    device.BeforeDrawCall(false);

    static const int kComponents[kVertexChannelCount] = { 3, 3, 4, 2, 2, 4 };
    GfxDeviceGLES20::VertexChannelArrays arrays;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const bool present = (mask & (1u << c)) != 0;
        arrays.pointer[c] = present ? m_ChannelPointers[c] : nullptr;
        arrays.stride[c] = (int)m_LastChunkStride;
        arrays.components[c] = present ? kComponents[c] : 0;
        arrays.type[c] = c == kShaderChannelColor ? GL_UNSIGNED_BYTE : GL_FLOAT;
    }
    // The last argument holds the channels that the bindings read but the chunk lacks: a source
    // map of 0111 and a mask of 0101 leave 0010.
    device.SetupVertexAttributes(channels, arrays, channels.GetSourceMap() & ~mask);

    const int n = (int)m_LastChunkVertices;
    const int m = (int)m_LastChunkIndices;
    // The clock starts after state and attribute setup, so that work is not counted in drawTicks.
    const uint64_t start = GetHostTicks();
    int primitives = 0;
    switch (m_RenderMode)
    {
        case kDrawIndexedTriangles:
        case kDrawIndexedQuads:
            gGL.glDrawElements(GL_TRIANGLES, m, GL_UNSIGNED_SHORT, m_IndexArea);
            primitives = m / 3;
            break;
        case kDrawTriangleStrip:
            gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, n);
            // Each vertex after the second adds a triangle: 10 vertices give 8, and 2 or fewer
            // give none.
            primitives = n > 2 ? n - 2 : 0;
            break;
        case kDrawQuads:
        {
            // The pattern covers 16380 quads; more would read past the index buffer.
            const int quads = n / 4 < (int)kQuadPatternQuads ? n / 4 : (int)kQuadPatternQuads;
            // Null is offset 0 in the bound pattern buffer. Ten vertices make 2 quads, 12 indices
            // and 4 triangles; the last two vertices are not drawn.
            gGL.glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
            primitives = quads * 2;
            break;
        }
        case kDrawIndexedTriangleStrip:
            gGL.glDrawElements(GL_TRIANGLE_STRIP, m, GL_UNSIGNED_SHORT, m_IndexArea);
            primitives = m > 2 ? m - 2 : 0;
            break;
        case kDrawIndexedLines:
            gGL.glDrawElements(GL_LINES, m, GL_UNSIGNED_SHORT, m_IndexArea);
            primitives = m / 2;
            break;
        case kDrawIndexedPoints:
            gGL.glDrawElements(GL_POINTS, m, GL_UNSIGNED_SHORT, m_IndexArea);
            primitives = m;
            break;
        default:
            break;
    }
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.AddDrawnPrimitives(primitives, n);
    stats.frame.drawTicks += (int64_t)(GetHostTicks() - start);
    if (m_RenderMode == kDrawQuads)
        gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Hands out the same areas that GetChunk lends, so a call can overwrite or free a chunk that has
// not been drawn yet.
void* DynamicGLES2VBO::GetDynamicStagingMemory(GLenum target, size_t bytes)
{
    const size_t rounded = (bytes + 1023) & ~(size_t)1023;
    if (target == GL_ARRAY_BUFFER)
        return GrowArea(m_VertexArea, m_VertexCapacity, rounded);
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        return GrowArea(m_IndexArea, m_IndexCapacity, rounded);
    return nullptr;
}

VBO* CreateGLES2VBO()
{
    // The caller owns the object and has to release it under the same memory label, kMemGfxDevice.
    return DUROZ_NEW(GLES2VBO, kMemGfxDevice)();
}

DynamicVBO* CreateDynamicGLES2VBO()
{
    return DUROZ_NEW(DynamicGLES2VBO, kMemGfxDevice)();
}
