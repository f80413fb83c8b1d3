// Test helper: the null device with vertex buffers that record what they are given and drawn,
// and a record of the batching calls, for code that draws meshes.
#pragma once

#include <string>
#include <vector>
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"

// Vertex buffers and a device that render nothing and append what they are given to public vectors
// for a test to read back. CreateVBO keeps each buffer's pointer in `created`, so the test can
// reach the uploads and draws of a buffer that the code under test made. Batching and world-matrix
// calls go into `calls` as text in order of arrival, so a whole sequence can be compared. The
// device owns its buffers: DeleteVBO frees one early and the destructor frees the rest.
class RecordingVBO : public VBO
{
public:
    struct VertexUpload
    {
        uint32_t channelMask;
        ChannelInfo uv;
        ChannelInfo uv2;
        uint32_t vertexCount;
        bool hasData;
    };
    struct Draw
    {
        uint32_t firstIndexByte, indexCount;
        int topology;
        uint32_t firstVertex, vertexCount;
    };

    void SetVertexData(const VertexData& data) override
    {
        uint32_t mask = 0;
        // A channel may sit in any stream, so the masks are joined: streams with 0x3 and 0x8 are
        // recorded as 0xB.
        for (int s = 0; s < kMaxVertexStreams; s++)
            mask |= data.GetStream(s).channelMask;
        // The vertex bytes are not copied; only whether there was a data pointer is kept.
        vertexUploads.push_back(VertexUpload{ mask, data.GetChannel(kChannelTexCoord0), data.GetChannel(kChannelTexCoord1), data.GetVertexCount(),
                                              data.GetDataPtr() != nullptr });
    }
    void SetIndexData(const IndexBufferData& data) override { indexUploads.push_back(data.count); }
    void DrawIndexed(const VertexChannelBindings&, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t firstVertex,
                     uint32_t vertexCount) override
    {
        draws.push_back(Draw{ firstIndexByte, indexCount, topology, firstVertex, vertexCount });
    }
    void DrawCustomIndexed(const VertexChannelBindings&, const void*, uint32_t, int, uint32_t, uint32_t, uint32_t) override {}
    // Mapping is always refused and the mapping argument is left unfilled.
    bool MapVertexStream(VertexStreamMapping&, int) override { return false; }
    void UnmapVertexStream(int) override {}
    bool IsVertexBufferLost() const override { return lost; }
    bool UsesClientVertices() const override { return clientVertices; }
    bool UsesClientIndices() const override { return clientIndices; }
    void ReleaseClientVertices() override { releasedClientVertices++; }
    int GetGpuMemorySize() const override { return 0; }

    std::vector<VertexUpload> vertexUploads;
    std::vector<uint32_t> indexUploads;
    std::vector<Draw> draws;
    // The test sets these three flags to choose what the buffer reports about itself; nothing here
    // changes them.
    bool lost = false;
    bool clientVertices = false;
    bool clientIndices = false;
    int releasedClientVertices = 0;
};

class RecordingVBODevice : public NullGfxDevice
{
public:
    VBO* CreateVBO() override
    {
        RecordingVBO* vbo = new RecordingVBO();
        created.push_back(vbo);
        return vbo;
    }
    void DeleteVBO(VBO* vbo) override
    {
        // Counts calls, so a null pointer raises it too.
        deleted++;
        // The slot is set to null rather than erased, so later buffers keep their index: deleting
        // the first of three leaves {null, b, c}. It also keeps the destructor from deleting the
        // buffer again.
        for (RecordingVBO*& live : created)
        {
            if (live == vbo)
                live = nullptr;
        }
        delete vbo;
    }
    ~RecordingVBODevice() override
    {
        for (RecordingVBO* vbo : created)
            delete vbo;
    }

    void BeginStaticBatching(const VertexChannelBindings&, GfxPrimitiveType) override { calls.push_back("BeginStatic"); }
    int StaticBatchMesh(uint32_t, uint32_t, const IndexBufferData&, uint32_t, uint32_t indexCount) override
    {
        calls.push_back("StaticMesh " + std::to_string(indexCount));
        return 1;
    }
    void EndStaticBatching(VBO&, const Matrix4x4f&, int) override { calls.push_back("EndStatic"); }
    void BeginDynamicBatching(const VertexChannelBindings&, uint32_t, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType) override
    {
        calls.push_back("BeginDynamic " + std::to_string(maxVertices) + " " + std::to_string(maxIndices));
    }
    int DynamicBatchMesh(const Matrix4x4f&, const VertexData&, uint32_t, uint32_t vertexCount, const IndexBufferData&, uint32_t, uint32_t) override
    {
        calls.push_back("DynamicMesh " + std::to_string(vertexCount));
        return 1;
    }
    void EndDynamicBatching(int transformType) override { calls.push_back("EndDynamic " + std::to_string(transformType)); }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType) override
    {
        // Only the type reaches the text; the matrix goes on to the base class.
        calls.push_back("World " + std::to_string(transformType));
        NullGfxDevice::SetWorldMatrixAndType(matrix, transformType);
    }

    // The live buffers made, null for deleted ones.
    std::vector<RecordingVBO*> created;
    int deleted = 0;
    std::vector<std::string> calls;
};

// Makes the device the process's device for its lifetime.
class ScopedGfxDevice
{
public:
    explicit ScopedGfxDevice(GfxDevice& device) { SetGfxDevice(&device); }
    // Leaves no device installed rather than the one before, so scopes do not nest. The device is
    // not owned and must outlive the scope.
    ~ScopedGfxDevice() { SetGfxDevice(nullptr); }
    ScopedGfxDevice(const ScopedGfxDevice&) = delete;
    ScopedGfxDevice& operator=(const ScopedGfxDevice&) = delete;
};
