// A vertex buffer that keeps a packed CPU copy of the mesh's streams: the GL buffer is filled
// from it, draws without a GL buffer read it, and writers lock a stream of it.
#pragma once

#include "Runtime/GfxDevice/VBO.h"

class BufferedVBO : public VBO
{
public:
    BufferedVBO();
    ~BufferedVBO() override;

    // The copy's slots: a CPU-writable stream of the copy; false for mode 0 or no copy.
    bool MapVertexStream(VertexStreamMapping& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    // Frees the copy; data size and vertex count stay.
    void ReleaseClientVertices() override;

    // accepted[mode] says which streams to keep.
    void CopyVertexStreams(const VertexData& data, const bool accepted[3]);
    void CopyAllVertexStreams(const VertexData& data);

    // Null and stride 0 for an absent channel.
    const void* GetChannelPointer(int channel, int& stride) const;
    void GetChannelPointersAndStrides(const void* pointers[kVertexChannelCount], int strides[kVertexChannelCount]) const;
    void GetChannelOffsetsAndStrides(size_t offsets[kVertexChannelCount], int strides[kVertexChannelCount]) const;
    int GetCopyCapacity() const { return m_Capacity; }
    const uint8_t* GetCopy() const { return m_Copy; }
    int GetDataSize() const { return m_DataSize; }
    int GetVertexCount() const { return m_VertexCount; }
    const ChannelInfo& GetChannel(int c) const { return m_Channels[c]; }

protected:
    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_CopyStreams[kMaxVertexStreams];
    uint8_t* m_Copy;
    int m_DataSize;
    int m_VertexCount;
    int m_Capacity;
};
