// Mesh: its life (users, fences, messages), the whole-mesh operations and the copy a renderer
// owns. The rest of the class lives beside it by concern:
//   MeshChannels.cpp       the vertex layout and the channels: positions, normals, tangents, UVs, colours
//   MeshSubMeshes.cpp      sub-meshes, their indices and topologies, the local boxes
//   MeshSkin.cpp           bone weights, bind poses and the skin caches
//   MeshVBO.cpp            the GPU buffers: upload, colour fill, the data a VBO receives
//   MeshSerialization.cpp  the stored form and the checks of loaded data
#include "Runtime/Renderers/Mesh.h"

#include <cstring>
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Renderers/MeshIndexFreeList.h"
#include "Runtime/Renderers/MeshInternal.h"

// Carries a mesh from creation through editing, sharing and instancing to release. Clear and
// RecalculateNormals wait on the stored fence before touching the geometry, then leave dirty flags
// for the next upload and tell the users. Those users sit in two linked lists, one reached by
// object messages and one by hook notifications. A copy takes over shapes and stream compression
// before its vertices, because the layout of the vertex block is worked out from them.
DUROZ_IMPLEMENT_OBJECT_CLASS(Mesh)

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
    // One empty sub-mesh is the resting state of a mesh without geometry; Clear returns to the
    // same state.
    m_SubMeshes.push_back(MeshInternal::EmptySubMesh(0));
    m_CollisionMesh.Init();
    // The heads must be set up before a node is added or a message sent: the walk over the users
    // ends when it comes back to the head.
    m_ObjectUsers.MakeEmptyHead();
    m_HookUsers.MakeEmptyHead();
}

Mesh::~Mesh()
{
    // Does nothing when the release already ran; otherwise the users are told here, while their
    // nodes are still linked.
    ReleaseBeforeDelete();
    // The users hear nothing more; their nodes just leave the lists.
    m_HookUsers.UnlinkMembers();
    m_ObjectUsers.UnlinkMembers();
}

// Runs once: the flag is set before anything else, so a second call, such as the destructor's,
// returns at once. The fence is waited on before the buffer is deleted, and the users hear of the
// deletion while the buffer and the identifier still exist.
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
    // 0 means that no identifier was taken, so only a real one goes back to the free list.
    if (m_InternalMeshID != 0)
        GetMeshIndexFreeList().Release(m_InternalMeshID);
    m_InternalMeshID = 0;
    return true;
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_CollisionMesh.Awake((int)mode);
    // A mesh that is not readable may lose its CPU vertices in this step, so work that needs them
    // has to come before it.
    FinishUpload(!m_IsReadable);
    // A mesh that is awakened again keeps the identifier it has.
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
    // The list is circular, so inserting before the head appends at the end and keeps the order of
    // registration.
    node.InsertBefore(m_ObjectUsers);
}

void Mesh::AddHookUser(ObjectUserNode& node)
{
    node.InsertBefore(m_HookUsers);
}

// A later fence replaces an earlier one that was not waited on. The separate flag lets every fence
// value, 0 included, count as a real one.
void Mesh::SetCPUFence(uint32_t fence)
{
    m_CPUFence = fence;
    m_Fenced = true;
}

// Clearing the flag makes each stored fence cost one wait at most; further edits go straight
// through until a new fence is set.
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
        // Taken before the message goes out, because the receiver may unlink its own node while
        // handling it.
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
// Whole-mesh operations

void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnCPUFence();
    // Read before the vertex data is replaced: afterwards the mask may be 0, and the vertices
    // would not be marked dirty.
    const uint32_t before = GetAvailableChannels();
    m_SubMeshes.clear();
    m_SubMeshes.push_back(MeshInternal::EmptySubMesh(0));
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
            // The swap hands the old block to the local, which takes it away at the end of the
            // scope; the mesh is left with no vertices and no channels.
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    SetChannelsDirty(before, true);
    NotifyObjectUsers(m_HookUsers, kObjectUserBoundsChanged);
}

// Sums the cross products of the triangles at each vertex, then normalises. A cross product is
// twice as long as the triangle's area, so larger faces weigh more without an extra step. With
// products (4, 0, 0) and (0, 0, 3) at one vertex the sum is (4, 0, 3), its length 5 and the normal
// (0.8, 0, 0.6).
void CalculateNormals(StrideIteratorOf<Vector3f> positions, const uint32_t* triangles, uint32_t vertexCount, uint32_t triangleCount,
                      StrideIteratorOf<Vector3f> normals)
{
    // The channel is used as the accumulator, so values from an earlier run or a fresh block must
    // not remain in it.
    const Vector3f zero(0, 0, 0);
    for (uint32_t v = 0; v < vertexCount; ++v)
        std::memcpy(&normals[v], &zero, sizeof(zero));
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const uint32_t a = triangles[t * 3], b = triangles[t * 3 + 1], c = triangles[t * 3 + 2];
        // A triangle with even one index out of range is left out whole; its other corners get
        // nothing from it.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        const Vector3f pa = MeshInternal::ReadVector3(positions, a);
        // Triangles without area give a zero product and so do not disturb the sum.
        const Vector3f n = Cross(MeshInternal::ReadVector3(positions, b) - pa, MeshInternal::ReadVector3(positions, c) - pa);
        for (uint32_t v : { a, b, c })
        {
            const Vector3f sum = MeshInternal::ReadVector3(normals, v) + n;
            std::memcpy(&normals[v], &sum, sizeof(sum));
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const Vector3f n = MeshInternal::ReadVector3(normals, v);
        const float length = Magnitude(n);
        // Vertices used by no triangle, or whose faces cancel out, keep a zero normal instead of
        // being divided by zero.
        const Vector3f unit = length > 0.0f ? n / length : zero;
        std::memcpy(&normals[v], &unit, sizeof(unit));
    }
}

void Mesh::RecalculateNormals()
{
    // Vertices without their CPU copy (dropped after upload) leave nothing to work on.
    if (m_StreamCompression != 0 || (GetVertexCount() != 0 && m_VertexData.GetDataPtr() == nullptr))
        return;
    // Needed here as well as in ResizeVertices, which waits only when the layout changes; normals
    // that already exist are overwritten in place.
    WaitOnCPUFence();
    const uint32_t vertexCount = GetVertexCount();
    if (vertexCount != 0 && m_VertexData.HasChannel(kChannelVertex))
    {
        // Adds the normal channel if it is absent. The iterators below are made after this call
        // because a relayout can move the storage.
        ResizeVertices(vertexCount, GetAvailableChannels() | (1u << kChannelNormal));
        MeshIndices32 triangles(kMemTempAlloc);
        GetTriangles(triangles);
        CalculateNormals(m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex), triangles.data(), vertexCount, triangles.size() / 3,
                         m_VertexData.MakeStrideIterator<Vector3f>(kChannelNormal));
    }
    // Reached without positions too, so the users are told even when no normal was computed.
    m_VerticesDirty = true;
    SendToMessageUsers(kOnDidModifyMesh);
}

// Rebuilds this mesh's geometry from the source. Blend shapes and stream compression are not taken
// over here, yet the relayout depends on both, so a caller who wants them sets them first, as
// GetOrCreateInstanceFor does.
void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const uint32_t vertexCount = source.GetVertexCount();
    const uint32_t channels = source.GetAvailableChannels();
    // The skin decides the stream layout, so it comes before the relayout.
    m_Skin = source.m_Skin;
    ResizeVertices(vertexCount, channels);
    VertexData::CopyChannels(vertexCount, channels, source.m_VertexData, m_VertexData);

    StrideIteratorOf<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kChannelVertex);
    // Transforms in place, with the same pointer and stride for input and output. The routine
    // reads float triples, hence the format check.
    if (positions.pointer != nullptr && m_VertexData.GetChannel(kChannelVertex).format == kChannelFormatFloat)
        TransformPoints3x4Strided(matrix, positions.pointer, positions.stride, positions.pointer, positions.stride, (int)vertexCount);

    // The inverse transpose keeps normals perpendicular under uneven scale. With a scale of (2, 1,
    // 1), the normal direction (1, 1, 0) becomes (0.5, 1, 0), which still stands at a right angle
    // to the surface direction (1, -1, 0) scaled to (2, -1, 0).
    Matrix3x3f normalMatrix(matrix);
    normalMatrix.InvertTranspose();
    auto transformDirection = [&](uint8_t* at) {
        Vector3f v;
        std::memcpy(&v, at, sizeof(v));
        v = normalMatrix.MultiplyVector3(v);
        const float length = Magnitude(v);
        // Renormalised because the matrix may change the length; a vector too short to give a
        // reliable direction becomes zero.
        v = length > 1e-5f ? v / length : Vector3f(0, 0, 0);
        std::memcpy(at, &v, sizeof(v));
    };
    for (int c : { (int)kChannelNormal, (int)kChannelTangent })
    {
        uint8_t* at = m_VertexData.GetChannelBegin(c);
        // The lambda reads and writes three floats, so other formats and narrower channels are
        // passed over. A fourth component, as in a tangent, stays as copied.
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
// Instances

Mesh* Mesh::GetOrCreateInstanceFor(Mesh* current, Duroz::Component& owner)
{
    // Makes repeated calls cheap: once a component owns its mesh, it gets the same one back.
    if (current != nullptr && current->GetOwner() == owner.GetInstanceID())
        return current;
    // Only reports; the instance is still made.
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
        // The identity matrix leaves positions as they are, but normals and tangents still come
        // out with unit length.
        copy->CopyTransformed(*current, Matrix4x4f::identity);
        copy->SetName((core::string(current->GetName()) + " Instance").c_str());
        // This mark is what the first check looks for on the next call.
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
