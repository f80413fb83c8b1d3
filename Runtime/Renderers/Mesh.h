// Mesh: the geometry asset. Vertex channels in a VertexData, 16-bit indices divided into
// sub-meshes, optional skin (bone influences and bind poses) and blend shapes, and a local
// box. It tells the components and renderers that use it when its geometry, bounds or
// existence changes.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectUsers.h"
#include "Runtime/Renderers/VertexData/BlendShapeData.h"
#include "Runtime/Renderers/VertexData/VertexData.h"
#include "Runtime/Utilities/MeshCollisionCache.h"

struct Vector2f;
struct Vector4f;
struct ColorRGBA32;
struct ColorRGBAf;
class MessageIdentifier;
class Mesh;
class VBO;
namespace Duroz
{
    class Component;
}

// What a vertex buffer receives for indices: all sub-meshes' indices back to back, and the
// topologies used (bit t for topology t).
struct IndexBufferInfo
{
    const uint16_t* indices;
    uint32_t count;
    uint32_t topologyMask;
};

// An index range of the mesh's index data.
struct SubMesh
{
    uint32_t firstByte;
    uint32_t indexCount;
    int topology; // GfxPrimitiveType
    uint32_t firstVertex; // smallest index used
    uint32_t vertexCount; // largest - smallest + 1; 0 when empty
    AABB localAABB;
};

// Empty: minimum +infinity, maximum -infinity.
using BoneBoundsBox = MinMaxBox;

typedef dynamic_array<uint32_t> MeshIndices32;

class Mesh : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(Mesh, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
    friend class CompressedMesh;

public:
    enum
    {
        kMaxVertexCount = 0xFFFF
    };
    // Options of SetIndices.
    enum
    {
        kIndices16Bit = 0x01,
        kIndicesMarkCollisionDirty = 0x04,
        kIndicesOnlyMakeRoom = 0x08,
        kIndicesWholeMeshRange = 0x10
    };

    Mesh(MemoryLabel label, CreationMode mode);
    ~Mesh() override;

    bool ReleaseBeforeDelete() override;
    // Collision data, then a mesh identifier when the mesh has none.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Cooks the collision data the usage flags ask for.
    void AwakeOnLoadingThread() override;
    bool HasClassProperty() const override { return true; }

    // 0 until the mesh is first made ready.
    uint32_t GetInternalMeshID() const { return m_InternalMeshID; }

    // Vertex data and layout.
    const VertexData& GetVertexData() const { return m_VertexData; }
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }
    uint8_t GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(uint8_t compression) { m_StreamCompression = compression; }
    uint8_t GetMeshCompression() const { return m_MeshCompression; }
    // 1 to 3 store the mesh compressed in files; copies between objects stay plain.
    void SetMeshCompression(uint8_t level) { m_MeshCompression = level; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // The stream masks and format table every relayout passes: two streams with skin or blend
    // shapes, the format table of the stream compression.
    const uint32_t* GetStreamsLayout() const;
    const ChannelFormatDimension* GetChannelsFormat() const;
    // Relayouts when the count, the channels, the stream assignment or a format no longer fit;
    // returns the channels added.
    uint32_t ResizeVertices(uint32_t vertexCount, uint32_t channels);
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    bool AreVerticesDirty() const { return m_VerticesDirty; }
    bool AreIndicesDirty() const { return m_IndicesDirty; }

    // Sub-meshes and indices.
    uint32_t GetSubMeshCount() const { return m_SubMeshes.size(); }
    const SubMesh& GetSubMeshFast(uint32_t index) const { return m_SubMeshes[index]; }
    // Null when the index data is empty or the sub-mesh starts at or beyond its end.
    const uint16_t* GetSubMeshIndices(uint32_t index) const;
    uint32_t GetTotalIndexCount() const { return m_IndexBuffer.size() / 2; }
    uint32_t GetPrimitiveCount() const;
    const dynamic_array<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }

    // Bounds.
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    // Recomputes the mesh box and every sub-mesh box, then tells the users.
    void RecalculateBounds();
    void SetBounds(const AABB& box);

    // Skin.
    const dynamic_array<BoneInfluence>& GetSkin() const { return m_Skin; }
    const dynamic_array<Matrix4x4f>& GetBindposes() const { return m_BindPose; }
    const dynamic_array<BoneBoundsBox>& GetBoneBounds();
    // The largest bone index of the skin taken as unsigned (a negative one is huge); 0 without skin.
    uint32_t GetHighestBoneIndex();
    // 4: the skin; 2: BoneInfluence2 per vertex; 1: a bone index per vertex; else null.
    const void* GetSkinInfluences(int bonesPerVertex);

    // Blend shapes; setting them relayouts the streams.
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    void SetBlendShapeData(const BlendShapeData& shapes);
    uint32_t GetBlendShapeChannelCount() const { return m_Shapes.channels.size(); }
    const char* GetBlendShapeName(int index) const { return ::GetBlendShapeName(m_Shapes, index); }
    int GetBlendShapeIndex(const char* name) const { return ::GetBlendShapeIndex(m_Shapes, name); }
    int GetBlendShapeIndexByHash(uint32_t hash) const { return ::GetBlendShapeIndexByHash(m_Shapes, hash); }

    // GPU buffers. GetVBO uploads what changed or what the channels add (0 counts as
    // position); null without indices.
    VBO* GetVBO(uint32_t channels)
    {
        // Every draw asks: a static buffer holding what is asked for is answered here.
        const uint32_t asked = channels != 0 ? channels : 1u << kChannelVertex;
        if (m_VBO != nullptr && !m_IsDynamic && !m_VerticesDirty && !m_IndicesDirty && (asked & ~m_ChannelsInVBO) == 0)
            return m_VBO;
        return GetUpdatedVBO(channels);
    }
    void UpdateVBO(uint32_t channels);
    // Fills a caller's buffer; false without indices. The mesh's own flags stay.
    bool UploadToVBO(uint32_t channels, VBO& vbo);
    // The upload step after load: a non-readable mesh without skin drops its CPU copy once the
    // device holds it.
    void FinishUpload(bool dropCpuCopy);
    // Every channel the mesh has, uv2 read from uv when absent; colour added when asked for.
    void GetVertexBufferData(uint32_t channels, VertexBufferData& out);
    void GetIndexBufferInfo(IndexBufferInfo& out) const;
    // A mesh asked for colours it lacks gains a white colour channel.
    void EnsureColorChannel(uint32_t channels);
    uint32_t GetChannelsInVBO() const { return m_ChannelsInVBO; }
    VBO* GetExistingVBO() const { return m_VBO; }
    bool GetKeepVertices() const { return m_KeepVertices; }
    void SetKeepVertices(bool keep) { m_KeepVertices = keep; }
    bool GetKeepIndices() const { return m_KeepIndices; }
    void SetKeepIndices(bool keep) { m_KeepIndices = keep; }

    // Users. Nodes are appended; messages and hooks go first to last.
    void AddObjectUser(MessageUserNode& node);
    void AddHookUser(ObjectUserNode& node);

    // The fence batched drawing stores; geometry changes wait on it first.
    void SetCPUFence(uint32_t fence);
    bool IsFenced() const { return m_Fenced; }

    // The mesh that belongs to the component alone: the current one when it does, else a copy
    // (" Instance" added to its name), or a new empty mesh named after the component.
    static Mesh* GetOrCreateInstanceFor(Mesh* current, Duroz::Component& owner);
    const dynamic_array<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    void SetBoneNameHashes(const uint32_t* hashes, uint32_t count) { m_BoneNameHashes.assign(hashes, hashes + count); }
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }
    int GetOwner() const { return m_Owner; }
    void SetOwner(int instanceID) { m_Owner = instanceID; }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    const MeshCollisionCache& GetCollisionCache() const { return m_CollisionMesh; }
    MeshCollisionCache& GetCollisionCache() { return m_CollisionMesh; }
    // The physics kit's meshes for mesh colliders, made on first request.
    void* GetTriangleCollisionData() { return m_CollisionMesh.GetTriangleMesh(*this); }
    void* GetConvexCollisionData() { return m_CollisionMesh.GetConvexMesh(*this); }

    // Editing. The channel setters and RecalculateNormals do nothing while the stream
    // compression is non-zero.
    void SetVertices(const Vector3f* data, uint32_t count);
    void SetNormals(const Vector3f* data, uint32_t count);
    void SetTangents(const Vector4f* data, uint32_t count);
    void SetUV(int set, const Vector2f* data, uint32_t count);
    void SetColors32(const ColorRGBA32* data, uint32_t count);
    void SetColors(const ColorRGBAf* data, uint32_t count);
    void GetVertices(Vector3f* out) const;
    void GetNormals(Vector3f* out) const;
    void GetTangents(Vector4f* out) const;
    void GetColors32(ColorRGBA32* out) const;
    void GetColors(ColorRGBAf* out) const;
    void GetUV(int set, Vector2f* out) const;
    void FillDefaultChannelValues(uint32_t firstVertex, uint32_t count, uint32_t channels);

    void GetTriangles(MeshIndices32& out) const;
    void GetSubMeshTriangles(MeshIndices32& out, uint32_t subMesh) const;
    void GetIndices(MeshIndices32& out, uint32_t subMesh) const;
    bool GetTriangle(uint32_t triangle, uint32_t out[3]) const;
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int topology, int options);
    bool SetTriangles(const uint32_t* indices, uint32_t count, uint32_t subMesh, int topology);
    void SetSubMeshCount(uint32_t count);
    // For a mesh its maker fills whole (the canvas's batch), without the setters' copies and
    // recomputations: after ResizeVertices, the vertices are written into this storage (null
    // under stream compression)...
    VertexData* GetVertexDataForWriting();
    // ...then every sub-mesh is set at once, with its ranges and box as the caller worked them
    // out (what RecalculateBounds gives), over the indices back to back, and the mesh's box; the
    // channels written and the indices are marked dirty and the users told. Refuses (error,
    // nothing changed) sub-meshes that do not lie one after the other over all the indices, a
    // triangle list not of whole triangles, and an index at or beyond the vertex count.
    bool SetSubMeshes(const SubMesh* subMeshes, uint32_t count, const uint16_t* indices, uint32_t indexCount, const AABB& bounds,
                      uint32_t channelsWritten);

    void Clear(bool keepVertexLayout);
    void RecalculateNormals();
    bool SetBoneWeights(const BoneInfluence* influences, uint32_t count);
    void SetBindposes(const Matrix4x4f* matrices, uint32_t count);
    void RelayoutStreams();
    void MarkDynamic() { m_IsDynamic = true; }
    bool IsDynamic() const { return m_IsDynamic; }
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

private:
    // GetVBO past its check: uploads what is missing.
    VBO* GetUpdatedVBO(uint32_t channels);
    // After a read: refuses (error, mesh left empty) data that breaks the mesh's invariants.
    bool CheckLoadedData();
    void MakeEmpty();
    void WaitOnCPUFence();
    void RecalculateBoundsInternal();
    void RecalculateSubMeshBounds(uint32_t subMesh);
    void RecalculateSubMeshVertexRange(uint32_t subMesh);
    void NotifyBoundsChanged();
    void SendToMessageUsers(const MessageIdentifier& message);
    void ClearSkinCaches();
    // The channel setters' common steps; false when nothing may be written.
    bool PrepareChannel(int channel, uint32_t count, const char* name);
    void ChannelWritten(int channel);
    void AppendSubMeshTriangles(MeshIndices32& out, uint32_t subMesh) const;

    VertexData m_VertexData;
    uint8_t m_MeshCompression;
    uint8_t m_StreamCompression;
    bool m_IsReadable;
    bool m_KeepVertices;
    bool m_KeepIndices;
    uint32_t m_InternalMeshID;
    int m_MeshUsageFlags;
    dynamic_array<uint8_t> m_IndexBuffer;
    dynamic_array<SubMesh> m_SubMeshes;
    dynamic_array<Matrix4x4f> m_BindPose;
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash;
    dynamic_array<BoneBoundsBox> m_CachedBonesAABB;
    dynamic_array<BoneInfluence> m_Skin;
    dynamic_array<BoneInfluence2> m_CachedSkin2;
    dynamic_array<int32_t> m_CachedSkin1;
    int64_t m_MaxBoneIndex; // -1 until computed
    AABB m_LocalAABB;
    MeshCollisionCache m_CollisionMesh;
    MessageUserNode m_ObjectUsers;
    ObjectUserNode m_HookUsers;
    uint32_t m_CPUFence;
    bool m_Fenced;
    int m_Owner;
    bool m_VerticesDirty;
    bool m_IndicesDirty;
    bool m_IsDynamic;
    bool m_VBOOption;
    bool m_ReleasedBeforeDelete;
    VBO* m_VBO;
    uint32_t m_ChannelsInVBO;
};

// The vertex normals of a triangle list: each the normalised sum of its triangles' face
// normals weighted by their area (a zero sum stays zero).
void CalculateNormals(StrideIteratorOf<Vector3f> positions, const uint32_t* triangles, uint32_t vertexCount, uint32_t triangleCount,
                      StrideIteratorOf<Vector3f> normals);
