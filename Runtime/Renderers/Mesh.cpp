#include "Runtime/Renderers/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Renderers/CompressedMesh.h"
#include "Runtime/Renderers/MeshIndexFreeList.h"
#include "Runtime/Renderers/TriangleStrips.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(Mesh)

namespace
{
    const uint32_t kPositionBit = 1u << kChannelVertex;

    SubMesh EmptySubMesh(uint32_t firstByte)
    {
        SubMesh subMesh;
        subMesh.firstByte = firstByte;
        subMesh.indexCount = 0;
        subMesh.topology = kPrimitiveTriangles;
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        subMesh.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return subMesh;
    }

    AABB BoxOf(const MinMaxBox& box)
    {
        return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }

    uint32_t PrimitiveCount(int topology, uint32_t n)
    {
        switch (topology)
        {
            case kPrimitiveTriangles: return n / 3;
            // Strips shorter than one primitive hold none.
            case kPrimitiveTriangleStripDeprecated: return n >= 2 ? n - 2 : 0;
            case kPrimitiveQuads: return n / 4 * 2;
            case kPrimitiveLines: return n / 2;
            case kPrimitiveLineStrip: return n >= 1 ? n - 1 : 0;
            case kPrimitivePoints: return n;
            default: return 0;
        }
    }

    template<class T>
    void WriteChannel(const VertexData& data, int channel, const T* values, uint32_t count)
    {
        StrideIteratorOf<T> out = data.MakeStrideIterator<T>(channel);
        if (out.pointer == nullptr)
            return;
        for (uint32_t i = 0; i < count; ++i)
            std::memcpy(&out[i], &values[i], sizeof(T));
    }

    template<class T>
    void ReadChannel(const VertexData& data, int channel, T* out)
    {
        StrideIteratorOf<T> in = data.MakeStrideIterator<T>(channel);
        if (in.pointer == nullptr || out == nullptr)
            return;
        for (uint32_t i = 0; i < data.GetVertexCount(); ++i)
            std::memcpy(&out[i], &in[i], sizeof(T));
    }

    Vector3f ReadVector3(const StrideIteratorOf<Vector3f>& it, size_t i)
    {
        Vector3f v;
        std::memcpy(&v, &it[i], sizeof(v));
        return v;
    }
}

// ---------------------------------------------------------------------------------------------
// Life

Mesh::Mesh(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_MeshCompression(0)
    , m_StreamCompression(0)
    , m_IsReadable(true)
    , m_KeepVertices(false)
    , m_KeepIndices(false)
    , m_InternalMeshID(0)
    , m_MeshUsageFlags(0)
    , m_IndexBuffer(kMemVertexData)
    , m_SubMeshes(kMemGeometry)
    , m_BindPose(label)
    , m_BoneNameHashes(label)
    , m_RootBoneNameHash(0)
    , m_CachedBonesAABB(label)
    , m_Skin(label)
    , m_CachedSkin2(label)
    , m_CachedSkin1(label)
    , m_MaxBoneIndex(-1)
    , m_LocalAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
    , m_CPUFence(0)
    , m_Fenced(false)
    , m_Owner(0)
    , m_VerticesDirty(true)
    , m_IndicesDirty(true)
    , m_IsDynamic(false)
    , m_VBOOption(false)
    , m_ReleasedBeforeDelete(false)
    , m_VBO(nullptr)
    , m_ChannelsInVBO(0)
{
    m_SubMeshes.push_back(EmptySubMesh(0));
    m_CollisionMesh.Init();
    m_ObjectUsers.MakeEmptyHead();
    m_HookUsers.MakeEmptyHead();
}

Mesh::~Mesh()
{
    ReleaseBeforeDelete();
    // The users hear nothing more; their nodes just leave the lists.
    m_HookUsers.UnlinkMembers();
    m_ObjectUsers.UnlinkMembers();
}

bool Mesh::ReleaseBeforeDelete()
{
    if (m_ReleasedBeforeDelete)
        return true;
    m_ReleasedBeforeDelete = true;
    WaitOnCPUFence();
    SendToMessageUsers(kOnDidModifyMeshDelete);
    NotifyObjectUsers(m_HookUsers, kObjectUserDeleted);
    m_CollisionMesh.Release();
    if (m_VBO != nullptr)
        GetGfxDevice().DeleteVBO(m_VBO);
    m_VBO = nullptr;
    if (m_InternalMeshID != 0)
        GetMeshIndexFreeList().Release(m_InternalMeshID);
    m_InternalMeshID = 0;
    return true;
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_CollisionMesh.Awake((int)mode);
    FinishUpload(!m_IsReadable);
    if (m_InternalMeshID == 0)
        m_InternalMeshID = GetMeshIndexFreeList().Allocate();
}

void Mesh::AwakeOnLoadingThread()
{
    Super::AwakeOnLoadingThread();
    m_CollisionMesh.PrepareFromUsageFlags(*this);
}

void Mesh::AddObjectUser(MessageUserNode& node)
{
    node.InsertBefore(m_ObjectUsers);
}

void Mesh::AddHookUser(ObjectUserNode& node)
{
    node.InsertBefore(m_HookUsers);
}

void Mesh::SetCPUFence(uint32_t fence)
{
    m_CPUFence = fence;
    m_Fenced = true;
}

void Mesh::WaitOnCPUFence()
{
    if (!m_Fenced)
        return;
    GetGfxDevice().WaitOnFence(m_CPUFence);
    m_Fenced = false;
}

void Mesh::SendToMessageUsers(const MessageIdentifier& message)
{
    for (MessageUserNode* node = m_ObjectUsers.next; node != &m_ObjectUsers;)
    {
        MessageUserNode* next = node->next;
        MessageData data = MessageData::ObjectPointer(this, kClassID_Mesh);
        SendMessageToObject(node->owner, message, data);
        node = next;
    }
}

void Mesh::NotifyBoundsChanged()
{
    SendToMessageUsers(kOnDidModifyMeshBounds);
    NotifyObjectUsers(m_HookUsers, kObjectUserBoundsChanged);
}

// ---------------------------------------------------------------------------------------------
// Layout

const uint32_t* Mesh::GetStreamsLayout() const
{
    if (!m_Skin.empty() || !m_Shapes.channels.empty())
        return VertexData::kSkinStreamMasks;
    return VertexData::kDefaultStreamMasks;
}

const ChannelFormatDimension* Mesh::GetChannelsFormat() const
{
    if (GetGraphicsCaps().hasVertexHalf)
    {
        if (m_StreamCompression == 2)
            return VertexData::kCompactFormats;
        if (m_StreamCompression == 1)
            return VertexData::kHalfFormats;
    }
    return VertexData::kDefaultFormats;
}

uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channels)
{
    channels &= kAllVertexChannelsMask;
    const uint32_t* masks = GetStreamsLayout();
    const ChannelFormatDimension* formats = GetChannelsFormat();
    const uint32_t old = m_VertexData.GetChannelMask();
    if (vertexCount == m_VertexData.GetVertexCount() && channels == old && m_VertexData.StreamsFit(masks) &&
        m_VertexData.FormatsMatch(formats))
        return 0;
    WaitOnCPUFence();
    m_VertexData.Resize(vertexCount, channels, masks, formats);
    if (!m_Skin.empty())
    {
        BoneInfluence none;
        std::memset(&none, 0, sizeof(none));
        m_Skin.resize_initialized(vertexCount, none);
    }
    return channels & ~old;
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    m_VerticesDirty |= channels != 0;
    m_IndicesDirty |= indicesChanged;
    if ((channels & kPositionBit) || indicesChanged)
    {
        m_CollisionMesh.MarkDirty();
        m_CachedBonesAABB.clear();
    }
    SendToMessageUsers(kOnDidModifyMesh);
}

void Mesh::RelayoutStreams()
{
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
}

void Mesh::SetBlendShapeData(const BlendShapeData& shapes)
{
    m_Shapes = shapes;
    RelayoutStreams();
}

// ---------------------------------------------------------------------------------------------
// Sub-meshes and bounds

const uint16_t* Mesh::GetSubMeshIndices(uint32_t index) const
{
    if (index >= m_SubMeshes.size() || m_IndexBuffer.empty() || m_SubMeshes[index].firstByte >= m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[index].firstByte);
}

namespace
{
    // The indices a sub-mesh may read: never past the end of the index data.
    uint32_t AvailableIndexCount(const dynamic_array<uint8_t>& buffer, const SubMesh& subMesh)
    {
        if (subMesh.firstByte >= buffer.size())
            return 0;
        return std::min(subMesh.indexCount, (buffer.size() - subMesh.firstByte) / 2);
    }
}

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t count = 0;
    for (const SubMesh& subMesh : m_SubMeshes)
        count += PrimitiveCount(subMesh.topology, subMesh.indexCount);
    return count;
}

void Mesh::RecalculateSubMeshVertexRange(uint32_t index)
{
    SubMesh& subMesh = m_SubMeshes[index];
    const uint16_t* indices = GetSubMeshIndices(index);
    const uint32_t n = AvailableIndexCount(m_IndexBuffer, subMesh);
    if (indices == nullptr || n == 0)
    {
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        return;
    }
    uint32_t low = 0xFFFFFFFFu, high = 0;
    for (uint32_t i = 0; i < n; ++i)
    {
        low = std::min<uint32_t>(low, indices[i]);
        high = std::max<uint32_t>(high, indices[i]);
    }
    subMesh.firstVertex = low;
    subMesh.vertexCount = high - low + 1;
}

void Mesh::RecalculateSubMeshBounds(uint32_t index)
{
    SubMesh& subMesh = m_SubMeshes[index];
    const uint16_t* indices = GetSubMeshIndices(index);
    const uint32_t n = AvailableIndexCount(m_IndexBuffer, subMesh);
    const StrideIteratorOf<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex);
    MinMaxBox box;
    bool any = false;
    if (indices != nullptr && positions.pointer != nullptr)
        any = EncapsulateIndexedPoints(box, positions.pointer, (size_t)positions.stride, GetVertexCount(), indices, n);
    subMesh.localAABB = any ? BoxOf(box) : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void Mesh::RecalculateBoundsInternal()
{
    const uint32_t vertexCount = GetVertexCount();
    const StrideIteratorOf<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex);
    MinMaxBox box;
    if (positions.pointer != nullptr)
    {
        EncapsulatePoints(box, positions.pointer, (size_t)positions.stride, vertexCount);
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
        {
            if (shape.index < vertexCount)
                box.Encapsulate(ReadVector3(positions, shape.index) + shape.vertex);
        }
    }
    if (vertexCount != 0 && positions.pointer != nullptr)
        m_LocalAABB = BoxOf(box);
    else
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    for (uint32_t s = 0; s < m_SubMeshes.size(); ++s)
        RecalculateSubMeshBounds(s);
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

void Mesh::SetBounds(const AABB& box)
{
    m_LocalAABB = box;
    NotifyBoundsChanged();
}

// ---------------------------------------------------------------------------------------------
// Skin

void Mesh::ClearSkinCaches()
{
    m_CachedBonesAABB.clear();
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    m_MaxBoneIndex = -1;
}

uint32_t Mesh::GetHighestBoneIndex()
{
    if (m_MaxBoneIndex < 0)
    {
        // Unsigned, so that a negative index from a file counts as beyond every bone.
        uint32_t highest = 0;
        for (const BoneInfluence& influence : m_Skin)
            for (int k = 0; k < 4; ++k)
                highest = std::max(highest, (uint32_t)influence.boneIndex[k]);
        m_MaxBoneIndex = highest;
    }
    return (uint32_t)m_MaxBoneIndex;
}

const void* Mesh::GetSkinInfluences(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
        case 4:
            return m_Skin.data();
        case 2:
            if (m_CachedSkin2.size() != m_Skin.size())
            {
                m_CachedSkin2.resize_uninitialized(m_Skin.size());
                for (uint32_t v = 0; v < m_Skin.size(); ++v)
                {
                    const BoneInfluence& in = m_Skin[v];
                    BoneInfluence2& out = m_CachedSkin2[v];
                    const float sum = in.weight[0] + in.weight[1];
                    // Two zero weights would divide 0 by 0: the first bone takes the vertex.
                    if (sum > 0.0f)
                    {
                        out.weight[0] = in.weight[0] / sum;
                        out.weight[1] = in.weight[1] / sum;
                    }
                    else
                    {
                        out.weight[0] = 1.0f;
                        out.weight[1] = 0.0f;
                    }
                    out.boneIndex[0] = in.boneIndex[0];
                    out.boneIndex[1] = in.boneIndex[1];
                }
            }
            return m_CachedSkin2.data();
        case 1:
            if (m_CachedSkin1.size() != m_Skin.size())
            {
                m_CachedSkin1.resize_uninitialized(m_Skin.size());
                for (uint32_t v = 0; v < m_Skin.size(); ++v)
                    m_CachedSkin1[v] = m_Skin[v].boneIndex[0];
            }
            return m_CachedSkin1.data();
        default:
            return nullptr;
    }
}

const dynamic_array<BoneBoundsBox>& Mesh::GetBoneBounds()
{
    const uint32_t boneCount = m_BindPose.size();
    if (m_CachedBonesAABB.size() == boneCount)
        return m_CachedBonesAABB;
    m_CachedBonesAABB.resize_initialized(boneCount, BoneBoundsBox());

    const uint32_t vertexCount = GetVertexCount();
    const StrideIteratorOf<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex);
    if (positions.pointer == nullptr || m_Skin.size() != vertexCount)
        return m_CachedBonesAABB;

    dynamic_array<Vector3f> low(kMemTempAlloc);
    dynamic_array<Vector3f> high(kMemTempAlloc);
    const bool shapes = !m_Shapes.vertices.empty();
    if (shapes)
    {
        low.resize_uninitialized(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v)
            low[v] = ReadVector3(positions, v);
        high = low;
        for (const BlendShapeVertex& shape : m_Shapes.vertices)
        {
            if (shape.index >= vertexCount)
                continue;
            const Vector3f p = ReadVector3(positions, shape.index) + shape.vertex;
            Vector3f& lo = low[shape.index];
            Vector3f& hi = high[shape.index];
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const BoneInfluence& influence = m_Skin[v];
        for (int k = 0; k < 4; ++k)
        {
            const int bone = influence.boneIndex[k];
            if (!(influence.weight[k] > 0.0f) || bone < 0 || (uint32_t)bone >= boneCount)
                continue;
            const Matrix4x4f& pose = m_BindPose[bone];
            if (shapes)
            {
                m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(low[v]));
                m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(high[v]));
            }
            else
                m_CachedBonesAABB[bone].Encapsulate(pose.MultiplyPoint3(ReadVector3(positions, v)));
        }
    }
    return m_CachedBonesAABB;
}

bool Mesh::SetBoneWeights(const BoneInfluence* influences, uint32_t count)
{
    WaitOnCPUFence();
    ClearSkinCaches();
    if (count != 0 && count != GetVertexCount())
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return false;
    }
    if (count != 0 && influences != nullptr)
    {
        m_Skin.assign(influences, influences + count);
        SendToMessageUsers(kOnDidModifyMesh);
    }
    else
        m_Skin.clear();
    // The skin decides between the one-stream and the two-stream layout.
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
    return true;
}

void Mesh::SetBindposes(const Matrix4x4f* matrices, uint32_t count)
{
    if (matrices == nullptr || count == 0)
        m_BindPose.clear();
    else
        m_BindPose.assign(matrices, matrices + count);
}

// ---------------------------------------------------------------------------------------------
// Vertex channels

void Mesh::FillDefaultChannelValues(uint32_t firstVertex, uint32_t count, uint32_t channels)
{
    if (firstVertex >= GetVertexCount())
        return;
    count = std::min(count, GetVertexCount() - firstVertex);
    channels &= GetAvailableChannels();
    const bool copyUV = m_VertexData.HasChannel(kChannelTexCoord0);
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        uint8_t* base = m_VertexData.GetChannelBegin(c);
        if (!(channels & (1u << c)) || base == nullptr)
            continue;
        const int stride = m_VertexData.GetChannelStride(c);
        const ChannelInfo& info = m_VertexData.GetChannel(c);
        const int bytes = GetChannelFormatSize(info.format) * info.dimension;
        const ChannelInfo& uvInfo = m_VertexData.GetChannel(kChannelTexCoord0);
        const bool sameAsUV = uvInfo.format == info.format && uvInfo.dimension == info.dimension;
        for (uint32_t v = firstVertex; v < firstVertex + count; ++v)
        {
            uint8_t* at = base + (size_t)v * stride;
            if (c == kChannelColor)
                std::memset(at, 0xFF, (size_t)bytes);
            else if (c == kChannelTexCoord1 && copyUV && sameAsUV)
                std::memcpy(at, m_VertexData.GetChannelBegin(kChannelTexCoord0) + (size_t)v * m_VertexData.GetChannelStride(kChannelTexCoord0),
                            (size_t)bytes);
            else
                std::memset(at, 0, (size_t)bytes);
        }
    }
}

void Mesh::SetVertices(const Vector3f* data, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    if (count >= 0x10000)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    const uint32_t old = GetVertexCount();
    if (count < old)
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
        for (uint32_t i = 0; i < m_IndexBuffer.size() / 2; ++i)
        {
            if (indices[i] >= count)
            {
                ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.");
                return;
            }
        }
    }
    if (data == nullptr && count != 0)
        return;
    WaitOnCPUFence();
    if (count != old)
    {
        const uint32_t others = GetAvailableChannels() & ~kPositionBit;
        ResizeVertices(count, GetAvailableChannels() | kPositionBit);
        // New vertices would otherwise hold whatever the block held.
        if (count > old && others != 0)
            FillDefaultChannelValues(old, count - old, others);
    }
    else
        ResizeVertices(count, GetAvailableChannels() | kPositionBit);
    WriteChannel(m_VertexData, kChannelVertex, data, count);
    SetChannelsDirty(kPositionBit, false);
    if (count != old)
    {
        RecalculateBoundsInternal();
        NotifyBoundsChanged();
    }
}

bool Mesh::PrepareChannel(int channel, uint32_t count, const char* name)
{
    if (m_StreamCompression != 0)
        return false;
    WaitOnCPUFence();
    const uint32_t bit = 1u << channel;
    if (count == 0)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
        ChannelWritten(channel);
        return false;
    }
    if (count != GetVertexCount())
    {
        ErrorString(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name));
        return false;
    }
    // Also brings a channel of another format to the mesh's own.
    ResizeVertices(count, GetAvailableChannels() | bit);
    return true;
}

void Mesh::ChannelWritten(int channel)
{
    if (channel == kChannelTexCoord0 || channel == kChannelTexCoord1)
    {
        SetChannelsDirty(1u << channel, false);
        return;
    }
    m_VerticesDirty = true;
    SendToMessageUsers(kOnDidModifyMesh);
}

void Mesh::SetNormals(const Vector3f* data, uint32_t count)
{
    if (!PrepareChannel(kChannelNormal, data != nullptr ? count : 0, "normals"))
        return;
    WriteChannel(m_VertexData, kChannelNormal, data, count);
    ChannelWritten(kChannelNormal);
}

void Mesh::SetTangents(const Vector4f* data, uint32_t count)
{
    if (!PrepareChannel(kChannelTangent, data != nullptr ? count : 0, "tangents"))
        return;
    WriteChannel(m_VertexData, kChannelTangent, data, count);
    ChannelWritten(kChannelTangent);
}

void Mesh::SetUV(int set, const Vector2f* data, uint32_t count)
{
    if (set != 0 && set != 1)
        return;
    const int channel = set == 0 ? kChannelTexCoord0 : kChannelTexCoord1;
    if (!PrepareChannel(channel, data != nullptr ? count : 0, set == 0 ? "uv" : "uv2"))
        return;
    WriteChannel(m_VertexData, channel, data, count);
    ChannelWritten(channel);
}

void Mesh::SetColors32(const ColorRGBA32* data, uint32_t count)
{
    if (!PrepareChannel(kChannelColor, data != nullptr ? count : 0, "colors"))
        return;
    WriteChannel(m_VertexData, kChannelColor, data, count);
    ChannelWritten(kChannelColor);
}

void Mesh::SetColors(const ColorRGBAf* data, uint32_t count)
{
    if (!PrepareChannel(kChannelColor, data != nullptr ? count : 0, "colors"))
        return;
    StrideIteratorOf<ColorRGBA32> out = m_VertexData.MakeStrideIterator<ColorRGBA32>(kChannelColor);
    for (uint32_t i = 0; i < count && out.pointer != nullptr; ++i)
    {
        const ColorRGBA32 color(NormalizedToByte(data[i].r), NormalizedToByte(data[i].g), NormalizedToByte(data[i].b),
                                NormalizedToByte(data[i].a));
        std::memcpy(&out[i], &color, sizeof(color));
    }
    ChannelWritten(kChannelColor);
}

void Mesh::GetVertices(Vector3f* out) const
{
    ReadChannel(m_VertexData, kChannelVertex, out);
}

void Mesh::GetNormals(Vector3f* out) const
{
    ReadChannel(m_VertexData, kChannelNormal, out);
}

void Mesh::GetTangents(Vector4f* out) const
{
    ReadChannel(m_VertexData, kChannelTangent, out);
}

void Mesh::GetColors32(ColorRGBA32* out) const
{
    ReadChannel(m_VertexData, kChannelColor, out);
}

void Mesh::GetColors(ColorRGBAf* out) const
{
    StrideIteratorOf<ColorRGBA32> in = m_VertexData.MakeStrideIterator<ColorRGBA32>(kChannelColor);
    if (in.pointer == nullptr || out == nullptr)
        return;
    for (uint32_t i = 0; i < GetVertexCount(); ++i)
    {
        ColorRGBA32 c;
        std::memcpy(&c, &in[i], sizeof(c));
        out[i].r = ByteToNormalized(c.r);
        out[i].g = ByteToNormalized(c.g);
        out[i].b = ByteToNormalized(c.b);
        out[i].a = ByteToNormalized(c.a);
    }
}

void Mesh::GetUV(int set, Vector2f* out) const
{
    if (set == 0 || set == 1)
        ReadChannel(m_VertexData, set == 0 ? kChannelTexCoord0 : kChannelTexCoord1, out);
}

// ---------------------------------------------------------------------------------------------
// Indices

void Mesh::AppendSubMeshTriangles(MeshIndices32& out, uint32_t index) const
{
    if (index >= m_SubMeshes.size())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& subMesh = m_SubMeshes[index];
    const uint16_t* indices = GetSubMeshIndices(index);
    const uint32_t n = indices != nullptr ? AvailableIndexCount(m_IndexBuffer, subMesh) : 0;
    switch (subMesh.topology)
    {
        case kPrimitiveTriangles:
            for (uint32_t i = 0; i < n; ++i)
                out.push_back(indices[i]);
            break;
        case kPrimitiveQuads:
            for (uint32_t q = 0; q + 4 <= n; q += 4)
            {
                const uint32_t a = indices[q], b = indices[q + 1], c = indices[q + 2], d = indices[q + 3];
                const uint32_t six[6] = { a, b, c, a, c, d };
                out.insert(out.end(), six, six + 6);
            }
            break;
        case kPrimitiveTriangleStripDeprecated:
            AppendStripTriangles(indices, n, out);
            break;
        default:
            ErrorString("Failed getting triangles. Submesh topology is lines or points.");
            break;
    }
}

void Mesh::GetTriangles(MeshIndices32& out) const
{
    out.clear();
    for (uint32_t s = 0; s < m_SubMeshes.size(); ++s)
        AppendSubMeshTriangles(out, s);
}

void Mesh::GetSubMeshTriangles(MeshIndices32& out, uint32_t subMesh) const
{
    out.clear();
    AppendSubMeshTriangles(out, subMesh);
}

void Mesh::GetIndices(MeshIndices32& out, uint32_t subMesh) const
{
    out.clear();
    if (subMesh >= m_SubMeshes.size())
    {
        ErrorString("Failed getting indices. Submesh index is out of bounds.");
        return;
    }
    const uint16_t* indices = GetSubMeshIndices(subMesh);
    const uint32_t n = indices != nullptr ? AvailableIndexCount(m_IndexBuffer, m_SubMeshes[subMesh]) : 0;
    for (uint32_t i = 0; i < n; ++i)
        out.push_back(indices[i]);
}

bool Mesh::GetTriangle(uint32_t triangle, uint32_t out[3]) const
{
    MeshIndices32 all(kMemTempAlloc);
    GetTriangles(all);
    if ((uint64_t)triangle * 3 + 3 > all.size())
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] = all[(size_t)triangle * 3 + k];
    return true;
}

bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t index, int topology, int options)
{
    WaitOnCPUFence();
    const bool onlyRoom = (options & kIndicesOnlyMakeRoom) != 0;
    const bool sixteen = (options & kIndices16Bit) != 0;
    if (indices == nullptr && count != 0 && !onlyRoom)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (index >= m_SubMeshes.size())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    if (!onlyRoom)
    {
        const uint32_t vertexCount = GetVertexCount();
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint32_t value = sixteen ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
            if (value >= vertexCount)
            {
                ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
                return false;
            }
        }
    }

    SubMesh& subMesh = m_SubMeshes[index];
    const uint32_t first = std::min<uint32_t>(subMesh.firstByte, m_IndexBuffer.size());
    const uint32_t oldBytes = std::min<uint32_t>(subMesh.indexCount * 2u, m_IndexBuffer.size() - first);
    const uint32_t newBytes = count * 2u;
    if (newBytes < oldBytes)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + first + newBytes, m_IndexBuffer.begin() + first + oldBytes);
    else if (newBytes > oldBytes)
    {
        dynamic_array<uint8_t> room(kMemTempAlloc);
        room.resize_initialized(newBytes - oldBytes, 0);
        m_IndexBuffer.insert(m_IndexBuffer.begin() + first + oldBytes, room.begin(), room.end());
    }
    subMesh.firstByte = first;
    subMesh.indexCount = count;
    subMesh.topology = topology;
    for (uint32_t k = index + 1; k < m_SubMeshes.size(); ++k)
        m_SubMeshes[k].firstByte = m_SubMeshes[k - 1].firstByte + 2u * m_SubMeshes[k - 1].indexCount;
    if (!onlyRoom && count != 0)
    {
        uint16_t* out = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + first);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = sixteen ? static_cast<const uint16_t*>(indices)[i] : (uint16_t) static_cast<const uint32_t*>(indices)[i];
    }

    if (options & kIndicesWholeMeshRange)
    {
        SubMesh& whole = m_SubMeshes[0];
        whole.firstVertex = 0;
        whole.vertexCount = GetVertexCount();
        whole.localAABB = m_LocalAABB;
        NotifyObjectUsers(m_HookUsers, kObjectUserBoundsChanged);
    }
    else
    {
        RecalculateSubMeshVertexRange(index);
        RecalculateSubMeshBounds(index);
        NotifyBoundsChanged();
    }
    if (options & kIndicesMarkCollisionDirty)
        m_CollisionMesh.MarkDirty();
    SetChannelsDirty(0, true);
    return true;
}

bool Mesh::SetTriangles(const uint32_t* indices, uint32_t count, uint32_t subMesh, int topology)
{
    return SetIndices(indices, count, subMesh, topology, kIndicesMarkCollisionDirty);
}

void Mesh::SetSubMeshCount(uint32_t count)
{
    WaitOnCPUFence();
    const uint32_t current = m_SubMeshes.size();
    if (count == current)
        return;
    if (count == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        // The device copy of the indices must go with them.
        m_IndicesDirty = true;
        NotifyObjectUsers(m_HookUsers, kObjectUserBoundsChanged);
        return;
    }
    if (count < current)
    {
        const uint32_t cut = std::min<uint32_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size());
        m_IndexBuffer.resize_uninitialized(cut);
        m_SubMeshes.resize_uninitialized(count);
        NotifyObjectUsers(m_HookUsers, kObjectUserBoundsChanged);
        return;
    }
    while (m_SubMeshes.size() < count)
        m_SubMeshes.push_back(EmptySubMesh(m_IndexBuffer.size()));
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

VertexData* Mesh::GetVertexDataForWriting()
{
    if (m_StreamCompression != 0)
        return nullptr;
    WaitOnCPUFence();
    return &m_VertexData;
}

bool Mesh::SetSubMeshes(const SubMesh* subMeshes, uint32_t count, const uint16_t* indices, uint32_t indexCount, const AABB& bounds,
                        uint32_t channelsWritten)
{
    WaitOnCPUFence();
    uint64_t next = 0;
    bool laidOut = indices != nullptr || indexCount == 0;
    for (uint32_t s = 0; s < count && laidOut; ++s)
    {
        laidOut = subMeshes[s].firstByte == next * 2u && (subMeshes[s].topology != kPrimitiveTriangles || subMeshes[s].indexCount % 3 == 0);
        next += subMeshes[s].indexCount;
    }
    if (!laidOut || next != indexCount)
    {
        ErrorString("Failed setting sub-meshes. They must lie one after the other over the supplied indices, triangle lists of whole triangles.");
        return false;
    }
    uint16_t highest = 0;
    for (uint32_t i = 0; i < indexCount; ++i)
        highest = indices[i] > highest ? indices[i] : highest;
    if (indexCount != 0 && highest >= GetVertexCount())
    {
        ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
        return false;
    }
    // Room first, so that a failed allocation leaves the mesh as it was.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(indices);
    if (!m_SubMeshes.reserve(count) || !m_IndexBuffer.assign(bytes, bytes + (size_t)indexCount * 2u))
        return false;
    m_SubMeshes.assign(subMeshes, subMeshes + count);
    m_LocalAABB = bounds;
    SetChannelsDirty(channelsWritten, true);
    NotifyBoundsChanged();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Whole-mesh operations

void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnCPUFence();
    const uint32_t before = GetAvailableChannels();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(EmptySubMesh(0));
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    // The skin goes first, so that the emptied layout already follows the mesh without it.
    m_Skin.clear();
    ClearSkinCaches();
    if (GetVertexCount() != 0)
    {
        if (keepVertexLayout)
            ResizeVertices(0, before);
        else
        {
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    SetChannelsDirty(before, true);
    NotifyObjectUsers(m_HookUsers, kObjectUserBoundsChanged);
}

void CalculateNormals(StrideIteratorOf<Vector3f> positions, const uint32_t* triangles, uint32_t vertexCount, uint32_t triangleCount,
                      StrideIteratorOf<Vector3f> normals)
{
    const Vector3f zero(0, 0, 0);
    for (uint32_t v = 0; v < vertexCount; ++v)
        std::memcpy(&normals[v], &zero, sizeof(zero));
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t a = triangles[t * 3], b = triangles[t * 3 + 1], c = triangles[t * 3 + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        const Vector3f pa = ReadVector3(positions, a);
        const Vector3f n = Cross(ReadVector3(positions, b) - pa, ReadVector3(positions, c) - pa);
        for (uint32_t v : { a, b, c })
        {
            const Vector3f sum = ReadVector3(normals, v) + n;
            std::memcpy(&normals[v], &sum, sizeof(sum));
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const Vector3f n = ReadVector3(normals, v);
        const float length = Magnitude(n);
        const Vector3f unit = length > 0.0f ? n / length : zero;
        std::memcpy(&normals[v], &unit, sizeof(unit));
    }
}

void Mesh::RecalculateNormals()
{
    // Vertices without their CPU copy (dropped after upload) leave nothing to work on.
    if (m_StreamCompression != 0 || (GetVertexCount() != 0 && m_VertexData.GetDataPtr() == nullptr))
        return;
    WaitOnCPUFence();
    const uint32_t vertexCount = GetVertexCount();
    if (vertexCount != 0 && m_VertexData.HasChannel(kChannelVertex))
    {
        ResizeVertices(vertexCount, GetAvailableChannels() | (1u << kChannelNormal));
        MeshIndices32 triangles(kMemTempAlloc);
        GetTriangles(triangles);
        CalculateNormals(m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex), triangles.data(), vertexCount, triangles.size() / 3,
                         m_VertexData.MakeStrideIterator<Vector3f>(kChannelNormal));
    }
    m_VerticesDirty = true;
    SendToMessageUsers(kOnDidModifyMesh);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const uint32_t vertexCount = source.GetVertexCount();
    const uint32_t channels = source.GetAvailableChannels();
    // The skin decides the stream layout, so it comes before the relayout.
    m_Skin = source.m_Skin;
    ResizeVertices(vertexCount, channels);
    VertexData::CopyChannels(vertexCount, channels, source.m_VertexData, m_VertexData);

    StrideIteratorOf<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex);
    if (positions.pointer != nullptr && m_VertexData.GetChannel(kChannelVertex).format == kChannelFormatFloat)
        TransformPoints3x4Strided(matrix, positions.pointer, positions.stride, positions.pointer, positions.stride, (int)vertexCount);

    Matrix3x3f normalMatrix(matrix);
    normalMatrix.InvertTranspose();
    auto transformDirection = [&](uint8_t* at) {
        Vector3f v;
        std::memcpy(&v, at, sizeof(v));
        v = normalMatrix.MultiplyVector3(v);
        const float length = Magnitude(v);
        v = length > 1e-5f ? v / length : Vector3f(0, 0, 0);
        std::memcpy(at, &v, sizeof(v));
    };
    for (int c : { (int)kChannelNormal, (int)kChannelTangent })
    {
        uint8_t* at = m_VertexData.GetChannelBegin(c);
        if (at == nullptr || m_VertexData.GetChannel(c).format != kChannelFormatFloat || m_VertexData.GetChannel(c).dimension < 3)
            continue;
        const int stride = m_VertexData.GetChannelStride(c);
        for (uint32_t v = 0; v < vertexCount; ++v, at += stride)
            transformDirection(at);
    }

    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(channels, true);
    ClearSkinCaches();
}

// ---------------------------------------------------------------------------------------------
// GPU buffers

VBO* Mesh::GetUpdatedVBO(uint32_t channels)
{
    if (channels == 0)
        channels = kPositionBit;
    // The CPU copy may be gone: the device's copy is all there is.
    if (!m_IsReadable && !m_KeepVertices && m_VBO != nullptr)
        return m_VBO;
    if (m_IsDynamic && m_VBO != nullptr && m_VBO->IsVertexBufferLost())
        m_VerticesDirty = true;
    if ((channels & ~m_ChannelsInVBO) != 0 || m_VerticesDirty || m_IndicesDirty)
        UpdateVBO(channels);
    return m_VBO;
}

void Mesh::UpdateVBO(uint32_t channels)
{
    GfxDevice& device = GetGfxDevice();
    if (m_IndexBuffer.empty())
    {
        if (m_VBO != nullptr)
            device.DeleteVBO(m_VBO);
        m_VBO = nullptr;
        return;
    }
    if (m_VBO == nullptr)
    {
        m_VBO = device.CreateVBO();
        if (m_VBO == nullptr)
            return;
        m_VBO->ReservedBoolHook(m_VBOOption);
    }
    const uint32_t uploaded = m_ChannelsInVBO;
    if (m_VerticesDirty || (channels & ~uploaded) != 0)
    {
        if (m_IsDynamic)
            m_VBO->SetStreamMode(0, kStreamModeDynamic);
        VertexBufferData data;
        GetVertexBufferData(channels | uploaded, data);
        m_VBO->SetVertexData(VertexData(data));
    }
    if (m_IndicesDirty)
    {
        if (m_IsDynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferInfo info;
        GetIndexBufferInfo(info);
        m_VBO->SetIndexData(IndexBufferData{ info.indices, info.count });
    }
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_ChannelsInVBO = channels | uploaded;
}

bool Mesh::UploadToVBO(uint32_t channels, VBO& vbo)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData data;
    GetVertexBufferData(channels, data);
    vbo.SetVertexData(VertexData(data));
    IndexBufferInfo info;
    GetIndexBufferInfo(info);
    vbo.SetIndexData(IndexBufferData{ info.indices, info.count });
    return true;
}

void Mesh::FinishUpload(bool dropCpuCopy)
{
    if (dropCpuCopy)
        m_IsReadable = false;
    m_CachedBonesAABB.clear();
    ClearSkinCaches();
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
    if (!m_Skin.empty())
        return;
    if (m_IsReadable)
    {
        UpdateVBO(GetAvailableChannels());
        return;
    }
    const uint32_t colour = m_KeepVertices ? 0u : 1u << kChannelColor;
    UpdateVBO(GetAvailableChannels() | colour);
    if (m_VBO == nullptr)
        return;
    if (!m_KeepVertices && !m_VBO->UsesClientVertices())
    {
        WaitOnCPUFence();
        m_VertexData.Deallocate();
        m_VBO->ReleaseClientVertices();
    }
    if (!m_KeepIndices && !m_VBO->UsesClientIndices())
        m_IndexBuffer.clear();
}

void Mesh::EnsureColorChannel(uint32_t channels)
{
    const uint32_t colour = 1u << kChannelColor;
    if (m_VertexData.GetDataPtr() == nullptr || (channels & colour) == 0 || m_VertexData.HasChannel(kChannelColor))
        return;
    const uint32_t count = GetVertexCount();
    ResizeVertices(count, GetAvailableChannels() | colour);
    StrideIteratorOf<ColorRGBA32> out = m_VertexData.MakeStrideIterator<ColorRGBA32>(kChannelColor);
    if (out.pointer == nullptr)
        return;
    const uint32_t white = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < count; i++)
        std::memcpy(static_cast<void*>(&out[i]), &white, 4);
}

void Mesh::GetVertexBufferData(uint32_t channels, VertexBufferData& out)
{
    EnsureColorChannel(channels);
    std::memcpy(out.channels, m_VertexData.GetChannels(), sizeof(out.channels));
    std::memcpy(out.streams, m_VertexData.GetStreams(), sizeof(out.streams));
    const ChannelInfo& uv = out.channels[kChannelTexCoord0];
    ChannelInfo& uv2 = out.channels[kChannelTexCoord1];
    if (!uv2.IsValid() && uv.IsValid())
    {
        uv2 = uv;
        out.streams[uv.stream].channelMask |= 1u << kChannelTexCoord1;
    }
    out.buffer = m_VertexData.GetDataPtr();
    out.bufferSize = m_VertexData.GetDataSize();
    out.vertexCount = m_VertexData.GetVertexCount();
}

void Mesh::GetIndexBufferInfo(IndexBufferInfo& out) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    out.count = m_IndexBuffer.size() / 2;
    out.topologyMask = 0;
    for (const SubMesh& subMesh : m_SubMeshes)
    {
        if (subMesh.topology >= 0 && subMesh.topology < 32)
            out.topologyMask |= 1u << subMesh.topology;
    }
}

Mesh* Mesh::GetOrCreateInstanceFor(Mesh* current, Duroz::Component& owner)
{
    if (current != nullptr && current->GetOwner() == owner.GetInstanceID())
        return current;
    if (!IsWorldPlaying())
        ErrorStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use MeshFilter.sharedMesh instead.",
                          owner.GetInstanceID());
    if (current != nullptr && current->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        if (copy == nullptr)
            return nullptr;
        copy->m_BindPose = current->m_BindPose;
        copy->m_Shapes = current->m_Shapes;
        copy->m_BoneNameHashes = current->m_BoneNameHashes;
        copy->m_RootBoneNameHash = current->m_RootBoneNameHash;
        copy->m_MeshUsageFlags = current->m_MeshUsageFlags;
        copy->m_StreamCompression = current->m_StreamCompression;
        copy->CopyTransformed(*current, Matrix4x4f::identity);
        copy->SetName((core::string(current->GetName()) + " Instance").c_str());
        copy->m_Owner = owner.GetInstanceID();
        return copy;
    }
    Mesh* mesh = current;
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        if (mesh == nullptr)
            return nullptr;
    }
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->m_Owner = owner.GetInstanceID();
    mesh->AwakeFromLoad(kAwakeCreatedByCode);
    return mesh;
}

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
        kMinimumSerializedSize = 16
    };
};

template<class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A mesh holds no references.
    if constexpr (std::is_same<TransferFunction, PPtrRemapTransfer>::value)
        return;
    transfer.SetVersion(8);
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
        dynamic_array<uint8_t> indexBuffer(kMemVertexData);
        dynamic_array<BoneInfluence> skin(kMemVertexData);
        VertexData vertexData;
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(vertexData, "m_VertexData");
        if (transfer.IsWriting())
            compressed.Compress(*this, m_MeshCompression);
    }
    transfer.Align();
    transfer.Transfer(compressed, "m_CompressedMesh");
    bool loaded = true;
    if (transfer.IsReading() && !plain)
        loaded = compressed.Decompress(*this);
    TRANSFER(m_LocalAABB);
    TRANSFER(m_MeshUsageFlags);

    if (transfer.IsReading())
    {
        m_VerticesDirty = true;
        m_IndicesDirty = true;
        ClearSkinCaches();
        if (!loaded)
            MakeEmpty();
        else
            CheckLoadedData();
    }
}
DUROZ_IMPLEMENT_SERIALIZE(Mesh)

void Mesh::MakeEmpty()
{
    m_VertexData.Deallocate();
    VertexData empty;
    m_VertexData.Swap(empty);
    m_IndexBuffer.clear();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(EmptySubMesh(0));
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
            std::memcpy(&index, bytes + 2 * i, 2);
            highest = index > highest ? index : highest;
        }
        if (highest >= vertexCount)
            refusal = "an index past the vertices";
    }
    for (uint32_t s = 0; s < m_SubMeshes.size() && refusal == nullptr; s++)
    {
        const SubMesh& subMesh = m_SubMeshes[s];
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
        if (refusal == nullptr && (uint64_t)shape.firstVertex + shape.vertexCount > shapes.vertices.size())
            refusal = "a blend shape outside its vertices";
    }
    for (const MeshBlendShapeChannel& channel : shapes.channels)
    {
        if (refusal == nullptr &&
            (channel.frameIndex < 0 || channel.frameCount < 0 || (uint64_t)channel.frameIndex + (uint64_t)channel.frameCount > shapes.shapes.size()))
            refusal = "a blend-shape channel outside its frames";
    }
    if (refusal == nullptr && !shapes.fullWeights.empty() && shapes.fullWeights.size() != shapes.shapes.size())
        refusal = "blend-shape weights other than one per frame";
    if (refusal == nullptr)
        return true;
    ErrorStringObject(Format("The mesh '%s' is corrupt (%s); the mesh is left empty.", GetName(), refusal), GetInstanceID());
    MakeEmpty();
    return false;
}
