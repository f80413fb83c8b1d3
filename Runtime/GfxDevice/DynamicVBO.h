// The per-frame vertex buffer that batches and immediate geometry are written into.
#pragma once

#include <cstdint>

class VertexChannelBindings;

// Primitive codes of a chunk: how DrawChunk draws what was written.
enum DynamicChunkMode
{
    // GetChunk takes the mode as a plain int, so the compiler does not check that a caller passes
    // one of these values.
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3,
    kDrawIndexedLines = 4,
    kDrawIndexedPoints = 5,
    kDrawIndexedQuads = 6
};

// The base only stores the description of the last chunk and hands it out through the getters. The
// constructor zeroes it; after that, updates come from a subclass through the protected fields.
class DynamicVBO
{
public:
    DynamicVBO()
        : m_LastChunkShaderChannelMask(0)
        , m_LastChunkStride(0)
        , m_LastChunkVertices(0)
        , m_LastChunkIndices(0)
        , m_LendedChunk(false) {}
    virtual ~DynamicVBO() {}

    virtual bool GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVB, void** outIB) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const VertexChannelBindings& channels) = 0;
    // Empty rather than pure, so a subclass with nothing to drop on a context loss need not
    // override it.
    virtual void OnContextLost() {}

    bool IsChunkLocked() const { return m_LendedChunk; }
    uint32_t GetLastChunkChannelMask() const { return m_LastChunkShaderChannelMask; }
    uint32_t GetLastChunkStride() const { return m_LastChunkStride; }
    uint32_t GetLastChunkVertices() const { return m_LastChunkVertices; }
    uint32_t GetLastChunkIndices() const { return m_LastChunkIndices; }

protected:
    uint32_t m_LastChunkShaderChannelMask;
    uint32_t m_LastChunkStride;
    uint32_t m_LastChunkVertices;
    uint32_t m_LastChunkIndices;
    bool m_LendedChunk;
};
