// Vertex buffers of the GL ES 3.0 device. GLES3VBO keeps each stream in pooled GL buffers (a ring
// of up to three when one is still in flight) with a client copy that rebuilds them after a lost
// context, and caches up to 8 vertex array objects. DynamicGLES3VBO is the device's one
// per-frame buffer: large chunks are mapped pooled buffers, small ones stay in client memory.
#pragma once

#include "Platform/Graphics/GLApi.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GLES30/VertexLayoutGLES30.h"
#include "Runtime/GfxDevice/VBO.h"

class DataBufferGLES30;

class GLES3VBO : public VBO
{
public:
    enum
    {
        // The ring moves to the next position when a map or a feedback request finds the current
        // buffer in flight; a buffer not drawn since it was last written is reused in place.
        kRingSize = 3,
        kVertexArrayCacheSize = 8
    };

    struct StreamRecord
    {
        // Zero for a stream without channels; its buffers and clientCopy are then null as well.
        uint32_t channelMask;
        uint32_t stride;
        int ringPosition;
        DataBufferGLES30* buffers[kRingSize];
        // Holds the vertices as the mesh supplied them or, without range mapping, as the caller
        // wrote them through the mapping. Vertices captured by transform feedback do not reach it.
        uint8_t* clientCopy;
    };
    struct VertexArrayRecord
    {
        VertexLayoutGLES30 layout;
        GLuint vertexArray;
    };
    struct VertexArrayCacheEntry
    {
        uint32_t key;
        VertexChannelBindings bindings;
        VertexArrayRecord* record;
    };

    GLES3VBO();
    ~GLES3VBO() override;

    void SetVertexData(const VertexData& data) override;
    void SetIndexData(const IndexBufferData& data) override;
    void DrawIndexed(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                     uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount, int topology,
                           uint32_t firstVertex, uint32_t endVertex, uint32_t vertexCount) override;
    void RecreateBuffers() override;
    bool MapVertexStream(VertexStreamMapping& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    // The client copy outlives the GL context and the buffers are rebuilt from it, so callers need
    // not supply the mesh again.
    bool IsVertexBufferLost() const override { return false; }
    bool UsesClientVertices() const override { return false; }
    bool UsesClientIndices() const override { return true; }
    // Adds up the allocated ring buffers and the index buffer. Four vertices of 16 bytes in two
    // ring buffers plus 6 indices give 2 * 64 + 12 = 140.
    int GetGpuMemorySize() const override;
    void ForgetBuffers() override {}
    virtual void DeleteBuffers();

    // The GL buffer that receives the skinned vertices of stream 0; 0 without vertex data.
    GLuint GetTransformFeedbackBuffer();

    // Does not check stream, which must lie within 0 and kMaxVertexStreams - 1.
    const StreamRecord& GetStreamRecord(int stream) const { return m_StreamRecords[stream]; }
    DataBufferGLES30* GetCurrentBuffer(int stream) const;
    DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }
    const dynamic_array<uint16_t>& GetIndexCopy() const { return m_IndexCopy; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    const VertexArrayCacheEntry& GetVertexArrayCacheEntry(int i) const { return m_VertexArrays[i]; }
    int GetNextVertexArrayPosition() const { return m_NextVertexArray; }
    int GetCachedVertexArrayCount() const;
    VertexLayoutGLES30 BuildVertexLayoutGLES30(const VertexChannelBindings& channels) const;

private:
    bool HasVertexData() const;
    int StreamBufferKind(int stream) const;
    int IndexBufferKind() const;
    void ReleaseStreamBuffers(int stream);
    void ClearVertexArrayCache();
    // A vertex array records the GL buffers it was built with, so an entry must not be used as it
    // stands once a stream's current buffer has changed.
    const VertexArrayRecord* FindOrCreateVAO(const VertexChannelBindings& channels);
    void DrawWithIndexBuffer(DataBufferGLES30* indexBuffer, const VertexChannelBindings& channels, int topology, uint32_t indexCount,
                             uint32_t offset, uint32_t vertexCount);
    // Four quad indices become six triangle indices, so 12 become 18, held in a temporary pooled
    // index buffer.
    void DrawQuadIndices(const VertexChannelBindings& channels, const uint16_t* quadIndices, uint32_t indexCount, uint32_t vertexCount);

    StreamRecord m_StreamRecords[kMaxVertexStreams];
    ChannelInfo m_ChannelLayout[kVertexChannelCount];
    uint32_t m_VertexCount;
    dynamic_array<uint16_t> m_IndexCopy;
    DataBufferGLES30* m_IndexBuffer;
    VertexArrayCacheEntry m_VertexArrays[kVertexArrayCacheSize];
    // Wraps to 0 after the eighth entry, so 0 can mean an empty cache or a full one.
    int m_NextVertexArray;
};

class DynamicGLES3VBO : public DynamicVBO
{
public:
    DynamicGLES3VBO();
    ~DynamicGLES3VBO() override;

    // Call GetChunk, ReleaseChunk and DrawChunk in that order. ReleaseChunk unmaps a mapped
    // buffer, so nothing may be written through the returned pointers after it.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVB, void** outIB) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    // Ends the chunk: the vertex buffer is null and the vertex count 0 afterwards, so each draw
    // needs its own GetChunk.
    void DrawChunk(const VertexChannelBindings& channels) override;
    void OnContextLost() override { ResetChunk(); }

    // Null while the vertices are in client memory and again after DrawChunk. Without mapping, a
    // large chunk gets its buffer in ReleaseChunk.
    DataBufferGLES30* GetChunkVertexBuffer() const { return m_ChunkVertexBuffer; }
    DataBufferGLES30* GetChunkIndexBuffer() const { return m_ChunkIndexBuffer; }
    const dynamic_array<uint8_t>& GetClientVertexArea() const { return m_ClientVertices; }
    const dynamic_array<uint16_t>& GetClientIndexArea() const { return m_ClientIndices; }
    uint32_t GetChunkStride() const { return m_Stride; }
    uint32_t GetChunkVertexCount() const { return m_VertexCount; }
    uint32_t GetChunkIndexCount() const { return m_IndexCount; }

private:
    void ResetChunk();

    dynamic_array<uint8_t> m_ClientVertices;
    dynamic_array<uint16_t> m_ClientIndices;
    DataBufferGLES30* m_ChunkVertexBuffer;
    DataBufferGLES30* m_ChunkIndexBuffer;
    int m_PrimitiveCode;
    uint32_t m_ChannelMask;
    uint32_t m_Stride;
    uint32_t m_VertexCount;
    uint32_t m_IndexCount;
    DataBufferGLES30* m_QuadIndexBuffer;
    // Bytes the chunk handed out, which the released counts may not exceed.
    uint32_t m_VertexRoom;
    uint32_t m_IndexRoom;
};
