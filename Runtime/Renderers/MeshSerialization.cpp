// Mesh: the stored form, and the checks that leave a corrupt loaded mesh empty.
#include "Runtime/Renderers/Mesh.h"

#include <cstring>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Renderers/CompressedMesh.h"
#include "Runtime/Renderers/MeshInternal.h"

// ---------------------------------------------------------------------------------------------
// Stored form

template<>
struct SerializeTraits<SubMesh>
{
    static const char* GetTypeString() { return "SubMesh"; }
    template<class TransferFunction>
    static void Transfer(SubMesh& data, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.firstByte, "firstByte");
        transfer.Transfer(data.indexCount, "indexCount");
        transfer.Transfer(data.topology, "topology");
        transfer.Transfer(data.firstVertex, "firstVertex");
        transfer.Transfer(data.vertexCount, "vertexCount");
        transfer.Transfer(data.localAABB, "localAABB");
    }
    enum
    {
        kIsBasicType = 0,
        // Five 4-byte values and a box of six floats: 20 + 24 = 44 bytes.
        kMinimumSerializedSize = 44
    };
};

template<>
struct SerializeTraits<BoneInfluence>
{
    static const char* GetTypeString() { return "BoneInfluence"; }
    template<class TransferFunction>
    static void Transfer(BoneInfluence& data, TransferFunction& transfer)
    {
        // Each element is stored as a field with its own name, all four weights before the four
        // bone indices, so names and order are both part of the stored form.
        static const char* const kWeights[4] = { "weight[0]", "weight[1]", "weight[2]", "weight[3]" };
        static const char* const kBones[4] = { "boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]" };
        for (int i = 0; i < 4; i++)
            transfer.Transfer(data.weight[i], kWeights[i]);
        for (int i = 0; i < 4; i++)
            transfer.Transfer(data.boneIndex[i], kBones[i]);
    }
    enum
    {
        kIsBasicType = 0,
        kMinimumSerializedSize = 32
    };
};

template<>
struct SerializeTraits<BlendShapeVertex>
{
    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template<class TransferFunction>
    static void Transfer(BlendShapeVertex& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.vertex, "vertex");
        transfer.Transfer(data.normal, "normal");
        transfer.Transfer(data.tangent, "tangent");
        transfer.Transfer(data.index, "index");
    }
    enum
    {
        kIsBasicType = 0,
        // Three vectors of 12 bytes and a 4-byte index.
        kMinimumSerializedSize = 40
    };
};

template<>
struct SerializeTraits<MeshBlendShape>
{
    static const char* GetTypeString() { return "MeshBlendShape"; }
    template<class TransferFunction>
    static void Transfer(MeshBlendShape& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.firstVertex, "firstVertex");
        transfer.Transfer(data.vertexCount, "vertexCount");
        transfer.Transfer(data.hasNormals, "hasNormals");
        transfer.Transfer(data.hasTangents, "hasTangents");
        // The two flags take one byte each, so the fields end at byte 10; the padding brings the
        // entry to the 12 bytes given below.
        transfer.Align();
    }
    enum
    {
        kIsBasicType = 0,
        kMinimumSerializedSize = 12
    };
};

template<>
struct SerializeTraits<MeshBlendShapeChannel>
{
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template<class TransferFunction>
    static void Transfer(MeshBlendShapeChannel& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.name, "name");
        // A name can have any length, so the position is aligned again before the 4-byte values.
        // An empty name takes just its 4-byte length, which with the three values after it gives
        // the minimum of 16.
        transfer.Align();
        transfer.Transfer(data.nameHash, "nameHash");
        transfer.Transfer(data.frameIndex, "frameIndex");
        transfer.Transfer(data.frameCount, "frameCount");
    }
    enum
    {
        kIsBasicType = 0,
        kMinimumSerializedSize = 16
    };
};

template<>
struct SerializeTraits<BlendShapeData>
{
    static const char* GetTypeString() { return "BlendShapeData"; }
    template<class TransferFunction>
    static void Transfer(BlendShapeData& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.vertices, "vertices");
        transfer.Transfer(data.shapes, "shapes");
        transfer.Transfer(data.channels, "channels");
        transfer.Transfer(data.fullWeights, "fullWeights");
    }
    enum
    {
        kIsBasicType = 0,
        // Four empty arrays, each stored as a 4-byte count.
        kMinimumSerializedSize = 16
    };
};

// One routine serves reading, writing and describing the layout, so the order of the calls is the
// stored order. The compression level comes early because it decides which form the vertex, index
// and skin data take further down.
template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A mesh holds no references.
    if constexpr (std::is_same<TransferFunction, PPtrRemapTransfer>::value)
        return;
    transfer.SetVersion(8);
    // Reading overwrites arrays that a draw already issued may still be using, so it waits for the
    // fence before the first of them is touched.
    if (transfer.IsReading())
        WaitOnCPUFence();
    TRANSFER(m_SubMeshes);
    TRANSFER(m_Shapes);
    TRANSFER(m_BindPose);
    TRANSFER(m_BoneNameHashes);
    TRANSFER(m_RootBoneNameHash);
    TRANSFER(m_MeshCompression);
    TRANSFER(m_StreamCompression);
    TRANSFER(m_IsReadable);
    TRANSFER(m_KeepVertices);
    TRANSFER(m_KeepIndices);
    transfer.Align();

    // Copies between objects always carry the plain data.
    const bool plain = m_MeshCompression == 0 || transfer.IsSerializingForInMemoryCopy();
    // Transferred in both forms to keep the sequence of fields the same; it stays empty when the
    // plain data is written.
    CompressedMesh compressed;
    if (plain || transfer.IsTypeTreeTransfer())
    {
        TRANSFER(m_IndexBuffer);
        transfer.Align();
        TRANSFER(m_Skin);
        TRANSFER(m_VertexData);
    }
    else
    {
        // In the compressed form the plain fields are still stored under their usual names, but
        // from empty locals. When reading, the locals take what is there and are dropped, and the
        // mesh is filled by Decompress.
        dynamic_array<uint8_t> indexBuffer(kMemVertexData);
        dynamic_array<BoneInfluence> skin(kMemVertexData);
        VertexData vertexData;
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
        // Has to run before the compressed data is transferred below, or an empty block would be
        // written.
        if (transfer.IsWriting())
            compressed.Compress(*this, m_MeshCompression);
    }
    transfer.Align();
    transfer.Transfer(compressed, "m_CompressedMesh");
    bool loaded = true;
    // Decompress works on what has just been read, so it follows the transfer. A failure is only
    // noted here: the remaining fields still have to be read to keep the stream in step.
    if (transfer.IsReading() && !plain)
        loaded = compressed.Decompress(*this);
    TRANSFER(m_LocalAABB);
    TRANSFER(m_MeshUsageFlags);

    // Done after the last field, so that emptying a bad mesh also resets the bounds just read. The
    // dirty flags and cleared caches keep buffers made from the old data from being used.
    if (transfer.IsReading())
    {
        m_VerticesDirty = true;
        m_IndicesDirty = true;
        ClearSkinCaches();
        // CheckLoadedData empties the mesh itself when it refuses it, so both branches end with a
        // mesh that is either consistent or empty.
        if (!loaded)
            MakeEmpty();
        else
            CheckLoadedData();
    }
}
DUROZ_IMPLEMENT_SERIALIZE(Mesh)

void Mesh::MakeEmpty()
{
    // Leaves a state that passes CheckLoadedData: no vertices, indices or skin, and zero bounds.
    m_VertexData.Deallocate();
    VertexData empty;
    m_VertexData.Swap(empty);
    m_IndexBuffer.clear();
    m_SubMeshes.clear();
    // One empty sub-mesh is kept because GetSubMeshClamped needs at least one to clamp to.
    m_SubMeshes.push_back(MeshInternal::EmptySubMesh(0));
    m_Skin.clear();
    m_BindPose.clear();
    m_BoneNameHashes.clear();
    m_Shapes.Clear();
    m_LocalAABB = AABB::zero;
    ClearSkinCaches();
    m_VerticesDirty = true;
    m_IndicesDirty = true;
}

bool Mesh::CheckLoadedData()
{
    // Returns true when the data is consistent. Otherwise the first reason found is kept, logged
    // and the mesh emptied. The checks build on each other: indices are scanned only once their
    // byte count is known to be even, and blend-shape channels are checked against shapes, which
    // are checked against vertices.
    const uint32_t vertexCount = GetVertexCount();
    const uint32_t indexBytes = m_IndexBuffer.size();
    const char* refusal = nullptr;
    if (vertexCount > kMaxVertexCount)
        refusal = "more than 65535 vertices";
    else if (indexBytes % 2 != 0)
        refusal = "an odd index byte count";
    else if (!m_Skin.empty() && m_Skin.size() != vertexCount)
        refusal = "skin entries other than one per vertex";
    if (refusal == nullptr && indexBytes >= 2)
    {
        // The largest index, in one pass without an early exit, so that it vectorizes.
        const uint8_t* bytes = m_IndexBuffer.data();
        const uint32_t indexCount = indexBytes / 2;
        uint16_t highest = 0;
        for (uint32_t i = 0; i < indexCount; i++)
        {
            uint16_t index;
            // The buffer is an array of bytes, so an index is copied out instead of being read
            // through a cast pointer.
            std::memcpy(&index, bytes + 2 * i, 2);
            highest = index > highest ? index : highest;
        }
        // With 4 vertices, 3 is the highest index allowed. With no vertices, even index 0 is
        // refused.
        if (highest >= vertexCount)
            refusal = "an index past the vertices";
    }
    for (uint32_t s = 0; s < m_SubMeshes.size() && refusal == nullptr; s++)
    {
        const SubMesh& subMesh = m_SubMeshes[s];
        // The sum is taken in 64 bits: a first byte of 0xFFFFFFFE with one index would wrap to 0
        // in 32 bits and pass. With 36 index bytes, a start at 24 leaves room for 6 indices (24 +
        // 12 = 36), and a seventh is refused.
        if (subMesh.firstByte % 2 != 0 || (uint64_t)subMesh.firstByte + 2ull * subMesh.indexCount > indexBytes)
            refusal = "a sub-mesh outside the indices";
        else if (subMesh.indexCount != 0 && (uint64_t)subMesh.firstVertex + subMesh.vertexCount > vertexCount)
            refusal = "a sub-mesh vertex range past the vertices";
    }
    const BlendShapeData& shapes = m_Shapes;
    for (const BlendShapeVertex& vertex : shapes.vertices)
    {
        if (refusal == nullptr && vertex.index >= vertexCount)
            refusal = "a blend-shape vertex past the vertices";
    }
    for (const MeshBlendShape& shape : shapes.shapes)
    {
        // The range runs over the blend-shape vertices, not the mesh's own, and may end exactly at
        // their count.
        if (refusal == nullptr && (uint64_t)shape.firstVertex + shape.vertexCount > shapes.vertices.size())
            refusal = "a blend shape outside its vertices";
    }
    for (const MeshBlendShapeChannel& channel : shapes.channels)
    {
        // The signs are tested before the casts: a frame index of -1 would become the largest
        // 64-bit value, and with a count of 1 the sum would wrap to 0 and pass.
        if (refusal == nullptr &&
            (channel.frameIndex < 0 || channel.frameCount < 0 || (uint64_t)channel.frameIndex + (uint64_t)channel.frameCount > shapes.shapes.size()))
            refusal = "a blend-shape channel outside its frames";
    }
    // The weights may be absent altogether, but if there are any, there must be one for each
    // shape.
    if (refusal == nullptr && !shapes.fullWeights.empty() && shapes.fullWeights.size() != shapes.shapes.size())
        refusal = "blend-shape weights other than one per frame";
    if (refusal == nullptr)
        return true;
    ErrorStringObject(Format("The mesh '%s' is corrupt (%s); the mesh is left empty.", GetName(), refusal), GetInstanceID());
    MakeEmpty();
    return false;
}
