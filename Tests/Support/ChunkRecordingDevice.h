// Test helper: the test device whose dynamic vertex buffer lends real memory and keeps what
// each chunk received, for renderers that write their geometry each frame.
#pragma once

#include <cstring>
#include <vector>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Tests/Support/TestGfxDevice.h"

class RecordedChunkVBO : public DynamicVBO
{
public:
    struct Chunk
    {
        uint32_t channelMask;
        int mode;
        uint32_t maxVertices, maxIndices;
        // What the release said was written; the draws made after it.
        uint32_t vertices, indices;
        int draws;
        std::vector<uint8_t> vertexBytes;
        std::vector<uint16_t> indexData;
    };

    bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, int mode, void** outVB, void** outIB) override
    {
        requests++;
        if (refuse)
            return false;
        chunks.push_back(Chunk{ mask, mode, maxVertices, maxIndices, 0, 0, 0, std::vector<uint8_t>(maxVertices * (size_t)vertexSize, 0xCD),
                                std::vector<uint16_t>(maxIndices, 0) });
        *outVB = chunks.back().vertexBytes.data();
        *outIB = maxIndices != 0 ? chunks.back().indexData.data() : nullptr;
        m_LendedChunk = true;
        return true;
    }
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override
    {
        chunks.back().vertices = actualVertices;
        chunks.back().indices = actualIndices;
        m_LendedChunk = false;
    }
    void DrawChunk(const VertexChannelBindings&) override
    {
        if (!chunks.empty())
            chunks.back().draws++;
    }

    // Bytes lent per vertex.
    uint32_t vertexSize = 24;
    bool refuse = false;
    int requests = 0;
    std::vector<Chunk> chunks;
};

// One vertex of position, colour and uv, as line strips write it.
struct RecordedStripVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(RecordedStripVertex) == 24, "laid out as the strip writes it");

inline std::vector<RecordedStripVertex> StripVerticesOf(const RecordedChunkVBO::Chunk& chunk)
{
    std::vector<RecordedStripVertex> vertices(chunk.vertices);
    if (!vertices.empty())
        memcpy(vertices.data(), chunk.vertexBytes.data(), vertices.size() * sizeof(RecordedStripVertex));
    return vertices;
}

class ChunkRecordingDevice : public TestGfxDevice
{
public:
    DynamicVBO& GetDynamicVBO() override { return chunkVBO; }

    RecordedChunkVBO chunkVBO;
};
