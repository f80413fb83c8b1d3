// The per-renderer GPU skinning object that a device with GPU skinning hands out. The renderer
// fills it through the setters, gives it the source vertices and skin records, then every frame
// the bone poses, and queues it.
#pragma once

#include <cstdint>

class VBO;
class Matrix4x4f;
struct BoneInfluence;

class GPUSkinningInfo
{
public:
    GPUSkinningInfo()
        : m_VertexCount(0)
        , m_ChannelMap(0)
        , m_Stride(0)
        , m_DestVBO(nullptr)
        , m_BonesPerVertex(4) {}
    virtual ~GPUSkinningInfo() {}
    GPUSkinningInfo(const GPUSkinningInfo&) = delete;
    GPUSkinningInfo& operator=(const GPUSkinningInfo&) = delete;

    virtual int GetVertexCount() const { return m_VertexCount; }
    virtual uint32_t GetChannelMap() const { return m_ChannelMap; }
    virtual int GetStride() const { return m_Stride; }
    virtual VBO* GetDestVBO() const { return m_DestVBO; }
    virtual int GetBonesPerVertex() const { return m_BonesPerVertex; }
    virtual void SetVertexCount(int count) { m_VertexCount = count; }
    virtual void SetChannelMap(uint32_t map) { m_ChannelMap = map; }
    virtual void SetStride(int stride) { m_Stride = stride; }
    virtual void SetDestVBO(VBO* vbo) { m_DestVBO = vbo; }
    virtual void SetBonesPerVertex(int bones) { m_BonesPerVertex = bones; }
    // Skin records: an int32 index (1 bone), BoneInfluence2 (2) or BoneInfluence (4) per vertex.
    virtual void UpdateSourceData(const void* vertices, const BoneInfluence* skins, bool dirty) = 0;
    virtual void UpdateSourceBones(int boneCount, const Matrix4x4f* poses) = 0;
    // False until source data was taken, and again once the device lost it.
    virtual bool HasSourceData() const = 0;
    // Queues the object; returns the calls since the queue last ran. last runs the queue.
    virtual int SkinMesh(bool last) = 0;

protected:
    int m_VertexCount;
    uint32_t m_ChannelMap;
    int m_Stride;
    VBO* m_DestVBO;
    int m_BonesPerVertex;
};
