// The device the frame benchmarks draw on: the null device with vertex buffers and a dynamic
// buffer of CPU memory, and texture combiners, so that shaders pass and meshes draw. It does no
// GL: each draw is appended, with the world matrix it was given, to a list that keeps its
// memory from one frame to the next, as a command buffer would.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

class RecordingGfxDevice : public NullGfxDevice
{
public:
    struct Draw
    {
        const void* buffer;
        uint32_t firstIndexByte, indexCount;
        int topology;
        uint32_t firstVertex, vertexCount;
        Matrix4x4f world;
        int transformType;
    };

    class Buffer : public VBO
    {
    public:
        explicit Buffer(RecordingGfxDevice& device)
            : m_Device(device) {}
        void SetVertexData(const VertexData&) override {}
        void SetIndexData(const IndexBufferData&) override {}
        void DrawIndexed(const VertexChannelBindings&, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t firstVertex,
                         uint32_t vertexCount) override
        {
            m_Device.Record(this, firstIndexByte, indexCount, topology, firstVertex, vertexCount);
        }
        void DrawCustomIndexed(const VertexChannelBindings&, const void*, uint32_t indexCount, int topology, uint32_t firstVertex, uint32_t,
                               uint32_t vertexCount) override
        {
            m_Device.Record(this, 0, indexCount, topology, firstVertex, vertexCount);
        }
        bool MapVertexStream(VertexStreamMapping&, int) override { return false; }
        void UnmapVertexStream(int) override {}
        bool IsVertexBufferLost() const override { return false; }
        int GetGpuMemorySize() const override { return 0; }

    private:
        RecordingGfxDevice& m_Device;
    };

    // Lends chunks of its own memory, which grows to the largest chunk asked for.
    class Chunks : public DynamicVBO
    {
    public:
        explicit Chunks(RecordingGfxDevice& device)
            : m_Device(device) {}
        bool GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, int, void** vertices, void** indices) override
        {
            // 60 bytes hold every channel of one vertex.
            if (m_Vertices.size() < (size_t)maxVertices * 60)
                m_Vertices.resize((size_t)maxVertices * 60);
            if (m_Indices.size() < (size_t)maxIndices + 1)
                m_Indices.resize((size_t)maxIndices + 1);
            m_LastChunkShaderChannelMask = mask;
            m_LendedChunk = true;
            *vertices = m_Vertices.data();
            *indices = m_Indices.data();
            return true;
        }
        void ReleaseChunk(uint32_t vertices, uint32_t indices) override
        {
            m_LastChunkVertices = vertices;
            m_LastChunkIndices = indices;
            m_LendedChunk = false;
        }
        void DrawChunk(const VertexChannelBindings&) override
        {
            m_Device.Record(this, 0, m_LastChunkIndices, kPrimitiveTriangles, 0, m_LastChunkVertices);
        }
        const uint8_t* GetVertices() const { return m_Vertices.data(); }
        const uint16_t* GetIndices() const { return m_Indices.data(); }

    private:
        RecordingGfxDevice& m_Device;
        std::vector<uint8_t> m_Vertices;
        std::vector<uint16_t> m_Indices;
    };

    RecordingGfxDevice()
        : m_Chunks(*this) {}

    VBO* CreateVBO() override { return new Buffer(*this); }
    void DeleteVBO(VBO* vbo) override { delete vbo; }
    DynamicVBO& GetDynamicVBO() override { return m_Chunks; }
    TextureCombinersHandle CreateTextureCombiners(int, const TextureCombinerStage*, const ShaderLab::PropertySheet*, bool, bool) override
    {
        return TextureCombinersHandle(this);
    }
    void DeleteTextureCombiners(TextureCombinersHandle& combiners) override { combiners.object = nullptr; }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType) override
    {
        m_TransformType = transformType;
        NullGfxDevice::SetWorldMatrixAndType(matrix, transformType);
    }

    void Record(const void* buffer, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t firstVertex, uint32_t vertexCount)
    {
        m_Draws.push_back(Draw{ buffer, firstIndexByte, indexCount, topology, firstVertex, vertexCount, m_World, m_TransformType });
    }
    // Forgets the draws; their memory stays.
    void ClearDraws() { m_Draws.clear(); }
    const std::vector<Draw>& GetDraws() const { return m_Draws; }
    const Chunks& GetChunks() const { return m_Chunks; }

    // Immediate-mode vertices go into a list that Begin empties, keeping its memory.
    void ImmediateBegin(GfxPrimitiveType) override { m_ImmediateVertices.clear(); }
    void ImmediateVertex(float x, float y, float z) override { m_ImmediateVertices.push_back(Vector3f(x, y, z)); }
    size_t GetImmediateVertexCount() const { return m_ImmediateVertices.size(); }

private:
    Chunks m_Chunks;
    std::vector<Draw> m_Draws;
    std::vector<Vector3f> m_ImmediateVertices;
    int m_TransformType = 0;
};

// Makes the device the process's device for its lifetime.
class UseGfxDevice
{
public:
    explicit UseGfxDevice(GfxDevice& device) { SetGfxDevice(&device); }
    ~UseGfxDevice() { SetGfxDevice(nullptr); }
    UseGfxDevice(const UseGfxDevice&) = delete;
    UseGfxDevice& operator=(const UseGfxDevice&) = delete;
};
