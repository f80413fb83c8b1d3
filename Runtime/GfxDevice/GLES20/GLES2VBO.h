// Vertex buffers of the GL ES 2.0 device: GLES2VBO decides what sits in GL buffers and what is
// drawn from client memory; DynamicGLES2VBO is the device's one per-frame buffer.
#pragma once

#include "Platform/Graphics/GLApi.h"
#include "Runtime/GfxDevice/BufferedVBO.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

// Mesh buffer that may move between GL and client memory each time its data is set. The
// m_VerticesInBuffer and m_IndicesInBuffer flags record where data should be, the GL names what
// exists; a set flag with a name of 0 means the buffer was lost.
class GLES2VBO : public BufferedVBO
{
public:
    GLES2VBO();
    ~GLES2VBO() override;

    void SetVertexData(const VertexData& data) override;
    void SetIndexData(const IndexBufferData& data) override;
    void DrawIndexed(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                     uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount, int topology,
                           uint32_t firstVertex, uint32_t endVertex, uint32_t vertexCount) override;
    void RecreateBuffers() override;
    bool MapVertexStream(VertexStreamMapping& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override;
    bool UsesClientVertices() const override { return m_VertexBuffers[0] == 0; }
    bool UsesClientIndices() const override { return m_IndexBuffer == 0; }
    int GetGpuMemorySize() const override { return 0; }
    void ForgetBuffers() override;
    // 21
    virtual void DeleteBuffers();

    GLuint GetVertexBuffer(int i) const { return m_VertexBuffers[i]; }
    int GetCurrentVertexBuffer() const { return m_CurrentVertexBuffer; }
    GLuint GetIndexBuffer() const { return m_IndexBuffer; }
    GLenum GetVertexUsage() const { return m_VertexUsage; }
    GLenum GetIndexUsage() const { return m_IndexUsage; }

private:
    void UploadVertexData(bool recreate);
    void UploadIndexData();
    bool UseGLVertexBuffer() const;
    bool UseGLIndexBuffer() const;
    void Draw(const VertexChannelBindings& channels, const void* indices, GLuint elementBuffer, uint32_t indexCount, int topology,
              uint32_t vertexCount);
    void DrawQuadsAsTriangles(const VertexChannelBindings& channels, const uint16_t* quadIndices, uint32_t indexCount, uint32_t vertexCount);
    void DeleteVertexBuffer(int i);
    void DeleteIndexBuffer();

    // Copied from the vertex data, so draws do not depend on the caller's VertexData afterwards.
    ChannelInfo m_ChannelLayout[kVertexChannelCount];
    // Borrowed from the caller, never freed here.
    const uint16_t* m_IndexData;
    uint32_t m_IndexCount;
    // Slots 1 and 2 are filled only for dynamic data.
    GLuint m_VertexBuffers[3];
    // The slot that draws read and maps write, from 0 to 2; an upload sets it back to 0.
    int m_CurrentVertexBuffer;
    GLuint m_IndexBuffer;
    int m_IndexBufferSize;
    const uint16_t* m_QuadSourceIndices;
    GLenum m_VertexUsage;
    GLenum m_IndexUsage;
    bool m_VerticesInBuffer;
    bool m_IndicesInBuffer;
    // True only between a map through the OES call and its unmap.
    bool m_WholeBufferMapped;
};

// Lends two client areas that live as long as the object and are reused for every chunk. Only the
// index pattern for quads ever sits in a GL buffer.
class DynamicGLES2VBO : public DynamicVBO
{
public:
    enum
    {
        // Four vertices per quad make 65520 vertices, so the highest index, 65519, still fits in
        // 16 bits.
        kQuadPatternQuads = 16380
    };

    DynamicGLES2VBO();
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVB, void** outIB) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels) override;
    // The name is only forgotten, because it died with the context; the next quad chunk makes a
    // new buffer.
    void OnContextLost() override { m_QuadIndexBuffer = 0; }

    // The client vertex area (GL_ARRAY_BUFFER) or index area (GL_ELEMENT_ARRAY_BUFFER), grown to
    // at least bytes; null for another target.
    void* GetDynamicStagingMemory(GLenum target, size_t bytes);
    // The GL buffer to draw staged data from: 0, the data stays in client memory.
    GLuint FinishDynamicStaging() { return 0; }

    GLuint GetQuadIndexBuffer() const { return m_QuadIndexBuffer; }
    size_t GetVertexCapacity() const { return m_VertexCapacity; }
    size_t GetIndexCapacity() const { return m_IndexCapacity; }

private:
    void* GrowArea(void*& area, size_t& capacity, size_t bytes);

    // These point into m_VertexArea as ReleaseChunk found it, so they are valid only until that
    // area grows.
    const void* m_ChannelPointers[kVertexChannelCount];
    int m_RenderMode;
    // Allocated at the first quad chunk and kept until destruction.
    uint16_t* m_QuadPattern;
    GLuint m_QuadIndexBuffer;
    void* m_VertexArea;
    // In bytes, like m_IndexCapacity; neither ever shrinks.
    size_t m_VertexCapacity;
    void* m_IndexArea;
    size_t m_IndexCapacity;
};

// Makes the device's buffers of these classes (the device's default makers).
VBO* CreateGLES2VBO();
DynamicVBO* CreateDynamicGLES2VBO();
