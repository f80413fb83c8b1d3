/*
 * Packs a mesh's vertex channels, indices and skin into bit-packed vectors and unpacks them again.
 * Compress gathers each channel into a tight array and packs it with a bit size chosen by level;
 * normals and tangents lose their z, and skin weights become steps of 1/31. Decompress checks the
 * item counts against one another, unpacks into local arrays, and writes to the mesh only once
 * nothing has been refused. Both directions rely on conventions the record does not spell out,
 * such as the order of the signs and the rule that ends a vertex's weights, so they must change
 * together.
 */
#include "Runtime/Renderers/CompressedMesh.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Serialization/ObjectSerialization.h"

namespace CompressedMeshDetail
{
    // Bit sizes by level 1, 2, 3.
    const int kPositionBits[3] = { 20, 16, 10 };
    const int kUVBits[3] = { 16, 10, 8 };
    const int kNormalBits[3] = { 8, 8, 6 };

    // Levels count from 1 and the tables from 0, so level 2 reads table[1]: 16 bits for positions,
    // 10 for UVs, 8 for normals. Any other level gives 0 instead of reading outside the table.
    int BitsAt(const int table[3], int level)
    {
        return level >= 1 && level <= 3 ? table[level - 1] : 0;
    }

    // One channel's values packed tightly, as the packers read them.
    std::vector<float> GatherChannel(const VertexData& data, int channel, int components)
    {
        const uint32_t count = data.GetVertexCount();
        std::vector<float> values((size_t)count * components);
        const uint8_t* at = data.GetChannelBegin(channel);
        if (at == nullptr)
            return std::vector<float>();
        const int stride = data.GetChannelStride(channel);
        // The source steps by the channel's stride while the result has no gaps. Each component is
        // copied as 4 raw bytes, so the channel must hold 32-bit floats. With a stride of 32 and
        // three components, vertex 2 is read from byte 64 and lands at values[6].
        for (uint32_t v = 0; v < count; v++)
            std::memcpy(&values[(size_t)v * components], at + (size_t)v * stride, (size_t)components * 4);
        return values;
    }

    // The reverse of GatherChannel. The vertex data must already be resized with this channel in
    // float format, and values must hold components floats for each vertex; a null channel start
    // means nothing is written.
    void ScatterChannel(const VertexData& data, int channel, const float* values, int components)
    {
        uint8_t* at = data.GetChannelBegin(channel);
        if (at == nullptr)
            return;
        const int stride = data.GetChannelStride(channel);
        for (uint32_t v = 0; v < data.GetVertexCount(); v++)
            std::memcpy(at + (size_t)v * stride, values + (size_t)v * components, (size_t)components * 4);
    }

    // Most items a per-vertex vector holds: four bone indices to each vertex.
    const uint64_t kMaxItemsWithoutBytes = 4ull * Mesh::kMaxVertexCount;

    // A template because the float and integer vectors both carry m_BitSize, m_NumItems and
    // m_Data. For example, 100 items of 10 bits need 125 bytes; a longer m_Data still passes, a
    // shorter one does not.
    template<class Vector>
    bool ClaimFits(const Vector& vector)
    {
        if (vector.m_BitSize > 32)
            return false;
        if (vector.m_BitSize == 0)
            return vector.m_NumItems <= kMaxItemsWithoutBytes;
        return PackedBitBytes(vector.m_NumItems, vector.m_BitSize) <= vector.m_Data.size();
    }

    // The result is always false, so Decompress can report the reason and leave in one statement.
    bool RefuseCompressedMesh(const Mesh& mesh, const char* refusal)
    {
        ErrorStringObject(Format("The compressed mesh '%s' is corrupt (%s); the mesh is left empty.", mesh.GetName(), refusal),
                          mesh.GetInstanceID());
        return false;
    }

    // The decoded z of a unit vector from x and y and its sign; x and y rescaled when they lie
    // outside the unit circle.
    void CompleteUnitVector(float& x, float& y, float& z, bool positive)
    {
        // With x = 0.6 and y = 0, zz is 0.64 and z is 0.8, or -0.8 when positive is false.
        // Quantising can push x and y slightly outside the circle: 0.8 and 0.8 give zz = -0.28, so
        // both are divided by 1.131 to become 0.707 and z is 0.
        const float zz = 1.0f - x * x - y * y;
        if (zz >= 0.0f)
            z = std::sqrt(zz);
        else
        {
            const float length = std::sqrt(x * x + y * y);
            if (length > 0.0f)
            {
                x /= length;
                y /= length;
            }
            z = 0.0f;
        }
        if (!positive)
            z = -z;
    }
}

void CompressedMesh::Compress(Mesh& mesh, int level)
{
    using namespace CompressedMeshDetail;
    const VertexData& data = mesh.m_VertexData;
    const uint32_t count = data.GetVertexCount();
    // Normals and tangents are read as floats below, so they are packed only when the stream
    // compression is 0; otherwise the record gets neither.
    const bool floats = mesh.m_StreamCompression == 0;

    if (data.HasChannel(kChannelVertex))
    {
        std::vector<float> positions = GatherChannel(data, kChannelVertex, 3);
        // Each vertex is one group of 3 floats, 12 bytes apart, which is the same shape Decompress
        // passes to UnpackFloats.
        m_Vertices.PackFloats(positions.data(), 3, 12, (int)count, BitsAt(kPositionBits, level), false);
    }
    // The index buffer is sized in bytes and an index takes two, so 72 bytes are 36 indices.
    const uint32_t indexCount = mesh.m_IndexBuffer.size() / 2;
    std::vector<uint16_t> indices(indexCount);
    if (indexCount != 0)
        std::memcpy(indices.data(), mesh.m_IndexBuffer.data(), (size_t)indexCount * 2);
    m_Triangles.PackInts16(indices.data(), (int)indexCount);

    const bool hasUV = data.HasChannel(kChannelTexCoord0), hasUV2 = data.HasChannel(kChannelTexCoord1);
    if (hasUV && hasUV2)
    {
        // The two sets go one after the other, not interleaved: with 100 vertices the first fills
        // items 0 to 199 and the second 200 to 399. Decompress finds the second at item count * 2
        // and knows it is there because the total is four items per vertex.
        std::vector<float> both = GatherChannel(data, kChannelTexCoord0, 2);
        std::vector<float> second = GatherChannel(data, kChannelTexCoord1, 2);
        both.insert(both.end(), second.begin(), second.end());
        m_UV.PackFloats(both.data(), 2, 8, (int)count * 2, BitsAt(kUVBits, level), true);
    }
    else if (hasUV)
    {
        std::vector<float> uv = GatherChannel(data, kChannelTexCoord0, 2);
        m_UV.PackFloats(uv.data(), 2, 8, (int)count, BitsAt(kUVBits, level), true);
    }
    else if (hasUV2)
        ErrorStringObject("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be dropped.",
                          mesh.GetInstanceID());

    if (floats && data.HasChannel(kChannelNormal))
    {
        std::vector<float> normals = GatherChannel(data, kChannelNormal, 3);
        std::vector<float> xy((size_t)count * 2);
        std::vector<uint32_t> signs(count);
        for (uint32_t v = 0; v < count; v++)
        {
            xy[v * 2] = normals[v * 3];
            xy[v * 2 + 1] = normals[v * 3 + 1];
            // Only x and y are packed. Decompress works out the size of z from unit length, so its
            // sign is all that must be kept; a z of exactly 0 is stored as not positive.
            signs[v] = normals[v * 3 + 2] > 0.0f ? 1 : 0;
        }
        m_Normals.PackFloats(xy.data(), 2, 8, (int)count, BitsAt(kNormalBits, level), false);
        m_NormalSigns.PackInts(signs.data(), (int)count);
    }
    if (floats && data.HasChannel(kChannelTangent))
    {
        std::vector<float> tangents = GatherChannel(data, kChannelTangent, 4);
        std::vector<float> xy((size_t)count * 2);
        std::vector<uint32_t> signs((size_t)count * 2);
        for (uint32_t v = 0; v < count; v++)
        {
            xy[v * 2] = tangents[v * 4];
            xy[v * 2 + 1] = tangents[v * 4 + 1];
            // Two signs per vertex, z first and then w. The size of w is not kept: it comes back
            // as 1 or -1.
            signs[v * 2] = tangents[v * 4 + 2] > 0.0f ? 1 : 0;
            signs[v * 2 + 1] = tangents[v * 4 + 3] > 0.0f ? 1 : 0;
        }
        m_Tangents.PackFloats(xy.data(), 2, 8, (int)count, BitsAt(kNormalBits, level), false);
        m_TangentSigns.PackInts(signs.data(), (int)count * 2);
    }
    if (data.HasChannel(kChannelColor))
    {
        // A colour is copied as one 32-bit word per vertex, without splitting it into its bytes.
        std::vector<uint32_t> colors(count);
        const uint8_t* at = data.GetChannelBegin(kChannelColor);
        const int stride = data.GetChannelStride(kChannelColor);
        for (uint32_t v = 0; v < count; v++)
            std::memcpy(&colors[v], at + (size_t)v * stride, 4);
        m_Colors.PackInts(colors.data(), (int)count);
    }

    if (!mesh.m_Skin.empty())
    {
        std::vector<uint32_t> weights, bones;
        for (const BoneInfluence& influence : mesh.m_Skin)
        {
            // The highest slot with a non-zero weight; zero slots below it are still stored,
            // because slots are told apart only by position. If slots 1 to 3 are all zero, last
            // stays 0 and one weight is written.
            int last = 0;
            for (int k = 3; k >= 1; k--)
            {
                if (influence.weight[k] != 0.0f)
                {
                    last = k;
                    break;
                }
            }
            int sum = 0;
            int k = 0;
            for (; k <= last && k <= 2; k++)
            {
                // The cast rounds down, so the steps can fall short of 31: weights 0.5, 0.3 and
                // 0.2 become 15, 9 and 6, which total 30.
                const int w = (int)(influence.weight[k] * 31.0f);
                weights.push_back((uint32_t)w);
                bones.push_back((uint32_t)influence.boneIndex[k]);
                sum += w;
                // A total of 31 ends the vertex, just as it does in Decompress, which has no other
                // mark for where the next vertex begins. Later slots are dropped.
                if (sum >= 31)
                {
                    k++;
                    break;
                }
            }
            if (sum < 31)
            {
                // With four bones in use, only the fourth bone index is stored, and its weight is
                // whatever the first three leave. Otherwise the shortfall goes to the last weight,
                // turning 15, 9, 6 into 15, 9, 7; without it the decoder would read on into the
                // next vertex's weights.
                if (last == 3)
                    bones.push_back((uint32_t)influence.boneIndex[k]);
                else if (!weights.empty())
                    weights.back() += (uint32_t)(31 - sum);
            }
        }
        m_Weights.PackInts(weights.data(), (int)weights.size());
        m_BoneIndices.PackInts(bones.data(), (int)bones.size());
    }
}

// Runs in stages: check the claims, unpack into locals, check indices and rebuild the skin, then
// write to the mesh. No step after the last refusal test may fail, or the mesh would be left half
// changed.
bool CompressedMesh::Decompress(Mesh& mesh) const
{
    using namespace CompressedMeshDetail;
    const uint32_t vertexItems = m_Vertices.m_NumItems;
    const uint32_t count = vertexItems / 3;
    // Every claim is held to the bytes behind it before anything is sized from it; a bit size
    // of 0 needs no bytes, so such a vector may claim no more than a per-vertex one can hold.
    const char* refusal = nullptr;
    // This test comes first, and the vertex count is bounded next, because the later tests
    // multiply count and the arrays below are sized from these numbers. The chain stops at the
    // first reason found.
    if (!ClaimFits(m_Vertices) || !ClaimFits(m_UV) || !ClaimFits(m_BindPoses) || !ClaimFits(m_Normals) || !ClaimFits(m_Tangents) ||
        !ClaimFits(m_Weights) || !ClaimFits(m_NormalSigns) || !ClaimFits(m_TangentSigns) || !ClaimFits(m_BoneIndices) ||
        !ClaimFits(m_Triangles) || !ClaimFits(m_Colors))
        refusal = "packed data shorter than its items, or a bit size over 32";
    else if (vertexItems % 3 != 0 || count > Mesh::kMaxVertexCount)
        refusal = "vertex count";
    else if (m_UV.m_NumItems != 0 && m_UV.m_NumItems < count * 2)
        refusal = "uv count";
    else if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != count * 2 || m_NormalSigns.m_NumItems != count))
        refusal = "normal count";
    else if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != count * 2 || m_TangentSigns.m_NumItems != count * 2))
        refusal = "tangent count";
    else if (m_Colors.m_NumItems != 0 && m_Colors.m_NumItems != count)
        refusal = "colour count";
    else if (m_BindPoses.m_NumItems % 16 != 0)
        refusal = "bind pose count";
    // A vertex takes one to three stored weights and at most four bone indices.
    else if (m_Weights.m_NumItems > count * 3 || m_BoneIndices.m_NumItems > count * 4)
        refusal = "skin past the vertices";
    if (refusal != nullptr)
        return RefuseCompressedMesh(mesh, refusal);

    std::vector<uint16_t> indices(m_Triangles.m_NumItems);
    // uv has room for both sets whether or not the second is present; normals and tangents hold
    // just x and y until z is worked out.
    std::vector<float> positions((size_t)count * 3), uv((size_t)count * 4), normals((size_t)count * 2), tangents((size_t)count * 2);
    std::vector<uint32_t> normalSigns(m_NormalSigns.m_NumItems), tangentSigns(m_TangentSigns.m_NumItems), colors(m_Colors.m_NumItems);
    std::vector<uint32_t> weights(m_Weights.m_NumItems), bones(m_BoneIndices.m_NumItems);
    std::vector<float> bindPoses(m_BindPoses.m_NumItems);
    // The second set counts as present only at exactly four items per vertex. The test on count
    // keeps an empty mesh, where 0 equals 0, from claiming one.
    const bool hasUV = m_UV.m_NumItems != 0, hasUV2 = m_UV.m_NumItems == count * 4 && count != 0;
    // The && chain stops at the first vector that fails. Optional float vectors with no items are
    // passed over, since they do not hold the count groups that would be asked of them.
    const bool unpacked = m_Triangles.UnpackInts16(indices.data()) && m_Vertices.UnpackFloats(positions.data(), 3, 12, 0, (int)count) &&
                          (!hasUV || m_UV.UnpackFloats(uv.data(), 2, 8, 0, (int)count)) &&
                          (!hasUV2 || m_UV.UnpackFloats(uv.data() + count * 2, 2, 8, (int)count * 2, (int)count)) &&
                          (m_Normals.m_NumItems == 0 || (m_Normals.UnpackFloats(normals.data(), 2, 8, 0, (int)count) &&
                                                         m_NormalSigns.UnpackInts(normalSigns.data()))) &&
                          (m_Tangents.m_NumItems == 0 || (m_Tangents.UnpackFloats(tangents.data(), 2, 8, 0, (int)count) &&
                                                          m_TangentSigns.UnpackInts(tangentSigns.data()))) &&
                          m_Colors.UnpackInts(colors.data()) && m_Weights.UnpackInts(weights.data()) &&
                          m_BoneIndices.UnpackInts(bones.data()) &&
                          (m_BindPoses.m_NumItems == 0 || m_BindPoses.UnpackFloats(bindPoses.data(), 16, 64, 0, -1));
    if (!unpacked)
        refusal = "packed data shorter than its items, or a bit size over 32";
    // With no vertices, any index at all is refused. The first reason found is the one reported.
    for (uint16_t index : indices)
    {
        if (refusal == nullptr && index >= count)
            refusal = "index past the vertices";
    }

    // The skin: a vertex's slots fill until their weights reach 31, slot 3 takes the rest.
    dynamic_array<BoneInfluence> skin(kMemVertexData);
    if (refusal == nullptr && !weights.empty())
    {
        skin.resize_uninitialized(count);
        // Slots that receive no weight must read as weight 0 and bone 0, and so must vertices left
        // over when the stored weights run out.
        std::memset(static_cast<void*>(skin.data()), 0, sizeof(BoneInfluence) * count);
        // Weights and bones need separate cursors because a fourth slot takes a bone index but no
        // weight.
        size_t w = 0, b = 0;
        uint32_t vertex = 0;
        while (refusal == nullptr && w < weights.size())
        {
            if (vertex >= count || b >= bones.size())
            {
                refusal = "skin past the vertices";
                break;
            }
            BoneInfluence& influence = skin[vertex];
            int sum = 0;
            // Weights 12, 9 and 6 total 27, so slot 3 takes the next bone with weight 4/31.
            // Weights 15, 9 and 7 reach 31 at slot 2, and the next weight belongs to the next
            // vertex. A single 31 ends the vertex after one bone.
            for (int s = 0; s < 4; s++)
            {
                if (s == 3)
                {
                    if (b >= bones.size())
                    {
                        refusal = "skin bone indices";
                        break;
                    }
                    influence.weight[3] = (float)((31 - sum) / 31.0);
                    influence.boneIndex[3] = (int32_t)bones[b++];
                    break;
                }
                if (w >= weights.size() || b >= bones.size())
                {
                    refusal = "skin weights";
                    break;
                }
                influence.weight[s] = (float)(weights[w] / 31.0);
                influence.boneIndex[s] = (int32_t)bones[b++];
                sum += (int)weights[w++];
                if (sum >= 31)
                    break;
            }
            vertex++;
        }
    }
    if (refusal != nullptr)
        return RefuseCompressedMesh(mesh, refusal);

    mesh.m_IndexBuffer.resize_uninitialized((uint32_t)indices.size() * 2);
    if (!indices.empty())
        std::memcpy(mesh.m_IndexBuffer.data(), indices.data(), indices.size() * 2);
    // The skin is replaced even when the record has no weights, which leaves the mesh without one.
    // The old skin is released with the local.
    mesh.m_Skin.swap(skin);
    // The channel mask is built from what the record holds, and Resize must run before any channel
    // is written, as it lays out the storage that ScatterChannel fills.
    uint32_t channels = 0;
    if (count != 0)
        channels |= 1u << kChannelVertex;
    if (m_Normals.m_NumItems != 0)
        channels |= 1u << kChannelNormal;
    if (hasUV)
        channels |= 1u << kChannelTexCoord0;
    if (hasUV2)
        channels |= 1u << kChannelTexCoord1;
    if (m_Tangents.m_NumItems != 0)
        channels |= 1u << kChannelTangent;
    if (m_Colors.m_NumItems != 0)
        channels |= 1u << kChannelColor;
    // Decoded values are floats: the default formats, whatever the stream compression says.
    mesh.m_VertexData.Resize(count, channels, mesh.GetStreamsLayout(), VertexData::kDefaultFormats);
    const VertexData& data = mesh.m_VertexData;
    ScatterChannel(data, kChannelVertex, positions.data(), 3);
    if (hasUV)
        ScatterChannel(data, kChannelTexCoord0, uv.data(), 2);
    if (hasUV2)
        ScatterChannel(data, kChannelTexCoord1, uv.data() + count * 2, 2);
    // A bind pose is 16 floats copied as they are. When the record has none, the mesh keeps the
    // bind poses it already had.
    if (!bindPoses.empty())
    {
        mesh.m_BindPose.resize_uninitialized((uint32_t)bindPoses.size() / 16);
        std::memcpy(static_cast<void*>(mesh.m_BindPose.data()), bindPoses.data(), bindPoses.size() * 4);
    }
    if (m_Normals.m_NumItems != 0)
    {
        std::vector<float> full((size_t)count * 3);
        for (uint32_t v = 0; v < count; v++)
        {
            // These are copies because CompleteUnitVector may rescale x and y as well as fill in
            // z.
            float x = normals[v * 2], y = normals[v * 2 + 1], z;
            CompleteUnitVector(x, y, z, normalSigns[v] != 0);
            full[v * 3] = x;
            full[v * 3 + 1] = y;
            full[v * 3 + 2] = z;
        }
        ScatterChannel(data, kChannelNormal, full.data(), 3);
    }
    if (m_Tangents.m_NumItems != 0)
    {
        std::vector<float> full((size_t)count * 4);
        for (uint32_t v = 0; v < count; v++)
        {
            float x = tangents[v * 2], y = tangents[v * 2 + 1], z;
            CompleteUnitVector(x, y, z, tangentSigns[v * 2] != 0);
            full[v * 4] = x;
            full[v * 4 + 1] = y;
            full[v * 4 + 2] = z;
            // The second sign of each pair is w, and only the value 1 gives 1.0.
            full[v * 4 + 3] = tangentSigns[v * 2 + 1] == 1 ? 1.0f : -1.0f;
        }
        ScatterChannel(data, kChannelTangent, full.data(), 4);
    }
    if (m_Colors.m_NumItems != 0)
    {
        uint8_t* at = data.GetChannelBegin(kChannelColor);
        const int stride = data.GetChannelStride(kChannelColor);
        for (uint32_t v = 0; at != nullptr && v < count; v++)
            std::memcpy(at + (size_t)v * stride, &colors[v], 4);
    }
    return true;
}

// One body serves both reading and writing, so this order is the stored order. It differs from the
// order of the fields in the class; moving a line changes the layout of the data.
template<class TransferFunction>
void CompressedMesh::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Vertices);
    TRANSFER(m_UV);
    TRANSFER(m_BindPoses);
    TRANSFER(m_Normals);
    TRANSFER(m_Tangents);
    TRANSFER(m_Weights);
    TRANSFER(m_NormalSigns);
    TRANSFER(m_TangentSigns);
    TRANSFER(m_BoneIndices);
    TRANSFER(m_Triangles);
    TRANSFER(m_Colors);
}

// The template's body is visible only here, so each transfer type that is used elsewhere needs its
// own line or the program will not link.
template void CompressedMesh::Transfer(BinaryReadTransfer&);
template void CompressedMesh::Transfer(BinaryWriteTransfer&);
template void CompressedMesh::Transfer(PPtrRemapTransfer&);
template void CompressedMesh::Transfer(TypeTreeBuildTransfer&);
