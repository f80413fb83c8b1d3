// The per-frame vertex buffer that batches and immediate geometry are written into.
#pragma once

#include <cstdint>

class ChannelAssigns;

class DynamicVBO
{
public:
    DynamicVBO() : m_LastChunkShaderChannelMask(0), m_LastChunkStride(0), m_LastChunkVertices(0), m_LastChunkIndices(0), m_LendedChunk(false) {}
    virtual ~DynamicVBO() {}

    virtual bool GetChunk(uint32_t shaderChannelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVB, void** outIB) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const ChannelAssigns& channels) = 0;
    virtual void OnContextLost() {}

protected:
    uint32_t m_LastChunkShaderChannelMask;
    uint32_t m_LastChunkStride;
    uint32_t m_LastChunkVertices;
    uint32_t m_LastChunkIndices;
    bool m_LendedChunk;
};
