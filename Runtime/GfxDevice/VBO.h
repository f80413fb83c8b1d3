// The abstract vertex buffer: four vertex streams and an index list. The devices keep every live
// one in their list, so a lost context can reach them all. The order of the virtual operations
// is fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Renderers/VertexData/VertexData.h"

// The caller's index list; the buffer keeps the pointer, not a copy.
struct IndexBufferData
{
    const uint16_t* indices;
    uint32_t count;
};

// What MapVertexStream hands out: the stream's first vertex and its layout.
struct VertexStreamMapping
{
    void* data;
    uint32_t channelMask;
    uint32_t stride;
    uint32_t vertexCount;
};

enum VertexStreamMode
{
    kStreamModeNoAccess = 0,
    kStreamModeWritePersist = 1,
    kStreamModeDynamic = 2
};

class VBO
{
public:
    VBO();
    // 0, 1
    virtual ~VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    // 2-5
    virtual void SetVertexData(const VertexData& data) = 0;
    virtual void SetIndexData(const IndexBufferData& data) = 0;
    virtual void DrawIndexed(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                             uint32_t firstVertex, uint32_t vertexCount) = 0;
    virtual void DrawCustomIndexed(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount, int topology,
                                   uint32_t firstVertex, uint32_t endVertex, uint32_t vertexCount) = 0;
    // 6: the GL ES 3.0 device makes its buffers again at once after a lost context.
    virtual void RecreateBuffers() {}
    // 7-9
    virtual bool MapVertexStream(VertexStreamMapping& out, int stream) = 0;
    virtual void UnmapVertexStream(int stream) = 0;
    virtual bool IsStreamMapped(int stream) const { return m_StreamMapped[stream]; }
    // 10-14
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    virtual bool UsesClientVertices() const { return false; }
    virtual bool UsesClientIndices() const { return false; }
    virtual void ReleaseClientVertices() {}
    // 15-17
    virtual void ReservedBoolHook(bool) {}
    virtual void SetStreamMode(int stream, int mode) { m_StreamModes[stream] = (uint8_t)mode; }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    // 18-20
    virtual int GetGpuMemorySize() const = 0;
    // The GL ES 2.0 context is gone: forget the buffer names, upload again on next use.
    virtual void ForgetBuffers() {}
    virtual void ReservedHook() {}

    // Some stream with channels has the mode.
    bool HasStreamWithMode(int mode) const;
    int GetStreamMode(int stream) const { return m_StreamModes[stream]; }
    bool AreIndicesDynamic() const { return m_IndicesDynamic; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }

    VBOListNode& GetListNode() { return m_ListNode; }

protected:
    VBOListNode m_ListNode;
    StreamInfo m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams];
    bool m_StreamMapped[kMaxVertexStreams];
    uint8_t m_Reserved;
    bool m_IndicesDynamic;
};

// The default packed layout: position 12, normal 12, colour 4, uv 8, uv2 8, tangent 16 bytes.
int GetDefaultChannelByteSize(int channel);
int GetDefaultChannelDimension(int channel);
int GetDefaultChannelFormat(int channel);
// Writes (a, b, c, a, c, d) per quad for as many quads as fit in destinationBytes.
void FillQuadIndicesAsTriangles(uint16_t* destination, size_t destinationBytes, const uint16_t* quads, size_t quadCount);
// Triangle indices of quadCount consecutive quads of four vertices each: (1, 2, 0, 2, 3, 0) + 4q.
void FillConsecutiveQuadIndices(uint16_t* destination, size_t quadCount);
// Copies one stream's vertices out of the vertex data; nothing without storage.
void CopyVertexStream(const VertexData& data, void* destination, int stream);
