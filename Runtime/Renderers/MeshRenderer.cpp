/*
 * Draws meshes for renderers, singly or in batches, and chooses between the shared mesh and a
 * private copy with the scale baked in. UpdateCachedMesh resolves the reference and joins the
 * mesh's user list, and messages from the mesh and the transform then set flags. CheckMeshToRender
 * reads those flags to decide whether the scaled copy must be built, rebuilt or dropped.
 * RenderMultiple splits its entries into runs that can share one draw, and puts a fence on batched
 * meshes.
 */
#include "Runtime/Renderers/MeshRenderer.h"
#include <cmath>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Textures/BatchRenderer.h"
#include "Runtime/Textures/ImmediateDrawing.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(MeshRenderer)

namespace MeshRendererDetail
{
    const uint32_t kMaxDynamicBatchIndices = 32000;
    const uint32_t kMaxDynamicBatchVertices = 65535;
    const uint32_t kMaxDynamicBatchSubMeshVertices = 300;
    const uint32_t kMaxDynamicBatchAttributes = 900;
    const int kScaleChangedBit = 0x8;

    void OnTransformChanged(Object* receiver, int, MessageData* data)
    {
        // A message without data counts as mask 0, which marks the transform dirty but asks for no
        // scale check.
        static_cast<MeshRenderer*>(receiver)->TransformChanged(data != nullptr ? (int)data->value : 0);
    }
    void OnDidModifyMeshBounds(Object* receiver, int, MessageData*) { static_cast<MeshRenderer*>(receiver)->MeshBoundsChanged(); }
    void OnDidModifyMeshDelete(Object* receiver, int, MessageData*) { static_cast<MeshRenderer*>(receiver)->MeshDeleted(); }
    void OnDidModifyMesh(Object* receiver, int, MessageData*) { static_cast<MeshRenderer*>(receiver)->MeshChanged(); }

    int BitCount(uint32_t mask)
    {
        int count = 0;
        // Each round clears the lowest set bit, so the loop runs once per set bit: 1011 becomes
        // 1010, 1000, then 0, giving 3.
        for (; mask != 0; mask &= mask - 1)
            count++;
        return count;
    }

    // The index count an entry adds to a run: strips pay three joining indices per member.
    uint32_t RunIndices(const SubMesh& subMesh, bool first)
    {
        // A strip of 10 indices counts as 11 when it opens a run and 13 when it joins one.
        if (subMesh.topology == kPrimitiveTriangleStripDeprecated)
            return subMesh.indexCount + (first ? 1 : 3);
        return subMesh.indexCount;
    }

    struct EntryMesh
    {
        Mesh* mesh;
        VBO* vbo;
    };

    // The channels of the pass a mesh's vertices hold. The buffer's record of channels asked
    // for also counts those the mesh lacks; a batch laid out by it would take the stride of a
    // channel that a lacking mesh's copy does not write.
    uint32_t HeldChannels(Mesh& mesh, uint32_t channelMask)
    {
        VertexBufferData data;
        mesh.GetVertexBufferData(channelMask, data);
        uint32_t held = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if (data.channels[c].IsValid())
                held |= 1u << c;
        }
        return held & channelMask;
    }

    // A mesh without submeshes is reported as no mesh, which lets callers use GetSubMeshClamped on
    // what they get. The buffer can be null while the mesh is not, so it needs its own check.
    EntryMesh MeshOf(const BatchInstanceData& entry, uint32_t channelMask)
    {
        MeshRenderer* renderer = static_cast<MeshRenderer*>(entry.renderer);
        Mesh* mesh = renderer->GetMeshToRender();
        if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
            return EntryMesh{ nullptr, nullptr };
        return EntryMesh{ mesh, mesh->GetVBO(channelMask) };
    }

    void DrawOneByOne(const BatchInstanceData* entries, int first, int end, const VertexChannelBindings& channels, uint32_t channelMask,
                      const MaterialPropertyBlock* properties, float inverseScale)
    {
        GfxDevice& device = GetGfxDevice();
        for (int i = first; i < end; i++)
        {
            EntryMesh m = MeshOf(entries[i], channelMask);
            if (m.mesh == nullptr || m.vbo == nullptr)
                continue;
            if (properties != nullptr)
                device.SetMaterialProperties(*properties);
            // Set for each draw because an earlier dynamic batch in the same RenderMultiple call
            // leaves the device's inverse scale at 1.
            device.SetInverseScale(inverseScale);
            device.SetWorldMatrixAndType(entries[i].xform, entries[i].xformType);
            DrawVBOSubMesh(*m.vbo, *m.mesh, channels, entries[i].subsetIndex);
        }
    }
}

// Limits both the vertices and the vertices times channels. With 3 channels 300 vertices just pass
// (900); with 4 channels the most is 225. Compressed streams and meshes without index data are
// refused.
bool CanUseDynamicBatching(const Mesh& mesh, uint32_t channelMask, uint32_t vertexCount)
{
    using namespace MeshRendererDetail;
    if (mesh.GetStreamCompression() != 0 || mesh.GetIndexBuffer().empty() || vertexCount > kMaxDynamicBatchSubMeshVertices)
        return false;
    return vertexCount * (uint32_t)BitCount(channelMask) <= kMaxDynamicBatchAttributes;
}

// Out-of-range indices go to the nearest end: with 3 submeshes, -1 gives 0 and 7 gives 2. The mesh
// must have at least one submesh, since count - 1 would wrap around at zero.
const SubMesh& GetSubMeshClamped(const Mesh& mesh, int index)
{
    const uint32_t count = mesh.GetSubMeshCount();
    const uint32_t clamped = index < 0 ? 0u : ((uint32_t)index < count ? (uint32_t)index : count - 1);
    return mesh.GetSubMeshFast(clamped);
}

MeshRenderer::MeshRenderer(MemoryLabel label, CreationMode mode)
    : Super(kRendererMesh, label, mode)
    , m_CachedMesh(nullptr)
    , m_ScaledMesh(nullptr)
    , m_CheckScale(true)
    , m_MeshChanged(false)
{
    m_MeshNode.owner = this;
}

MeshRenderer::~MeshRenderer()
{
    FreeScaledMesh();
    // The list node belongs to this renderer, so it must leave the mesh's user list before the
    // renderer's memory goes.
    m_MeshNode.RemoveFromList();
}

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    FreeScaledMesh();
}

void MeshRenderer::SetSubsetIndex(int materialIndex, int subsetIndex)
{
    Super::SetSubsetIndex(materialIndex, subsetIndex);
    FreeScaledMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Brings m_CachedMesh in line with m_Mesh. Nothing happens if the resolved pointer is unchanged;
// changes inside the same mesh arrive through MeshChanged instead.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh == m_CachedMesh)
        return;
    // Subset indices refer to the previous mesh's submeshes. When no mesh was cached, as on the
    // first assignment, they are kept.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CheckScale = true;
    m_MeshChanged = true;
    m_CachedMesh = mesh;
    SetTransformDirty();
    // The node has to leave the old mesh's list before it joins the new one.
    m_MeshNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddObjectUser(m_MeshNode);
}

// The copy is held by instance ID, not by pointer, so a copy destroyed elsewhere shows up as null
// here rather than as a dangling pointer.
Mesh* MeshRenderer::GetScaledMesh() const
{
    return m_ScaledMesh != nullptr ? static_cast<Mesh*>(FindObjectByInstanceID(m_ScaledMesh->meshID)) : nullptr;
}

// Destroys the copy first, because the record holds the ID needed to find it. This also clears
// m_CheckScale, so a caller that wants the scale examined again must set the flag afterwards.
void MeshRenderer::FreeScaledMesh()
{
    if (m_ScaledMesh == nullptr)
        return;
    if (Mesh* copy = GetScaledMesh())
        DestroySingleObject(copy);
    DUROZ_DELETE(m_ScaledMesh, kMemRenderer);
    m_ScaledMesh = nullptr;
    m_CheckScale = false;
}

// Returns the cached mesh, or a copy transformed by the scale matrix when the transform type has
// bit 2 set. The matrix work is done only while m_CheckScale is set; otherwise the last choice
// stands. Renderers in a static batch skip the check.
Mesh* MeshRenderer::CheckMeshToRender()
{
    if (m_CachedMesh == nullptr)
        return nullptr;
    Mesh* scaled = GetScaledMesh();
    // The record outlived its mesh. Dropping it and asking for a new check lets the code below
    // build another copy.
    if (m_ScaledMesh != nullptr && scaled == nullptr)
    {
        FreeScaledMesh();
        m_CheckScale = true;
    }
    if (!m_CheckScale || IsPartOfStaticBatch())
        return scaled != nullptr ? scaled : m_CachedMesh;
    m_CheckScale = false;
    Matrix4x4f matrix, scale;
    float uniformScale = 1.0f;
    const int type = GetTransform().GetLocalToWorldMatrixAndScaleType(matrix, scale, uniformScale);
    // No copy is needed without bit 2, and none can be made when the mesh has no vertex data in
    // memory.
    if ((type & 2) == 0 || m_CachedMesh->GetVertexData().GetDataPtr() == nullptr)
    {
        FreeScaledMesh();
        m_MeshChanged = false;
        return m_CachedMesh;
    }
    // The copy is reused if the geometry is unchanged and all 16 matrix elements are within 1e-5.
    // The comparison is with the scale last baked, not the last one seen, so small steps add up
    // until they force a rebuild.
    if (m_ScaledMesh != nullptr && !m_MeshChanged)
    {
        bool same = true;
        for (int i = 0; i < 16 && same; i++)
            same = std::fabs(m_ScaledMesh->scale.m_Data[i] - scale.m_Data[i]) < 1e-5f;
        if (same)
            return scaled;
    }
    // An existing copy is refilled below; a new object is made only when there is none.
    if (m_ScaledMesh == nullptr)
    {
        Mesh* copy = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        if (copy == nullptr)
            return m_CachedMesh;
        copy->Reset();
        copy->AwakeFromLoad(kAwakeCreatedByCode);
        copy->SetHideFlags(13);
        m_ScaledMesh = DUROZ_NEW(ScaledMesh, kMemRenderer);
        m_ScaledMesh->meshID = copy->GetInstanceID();
        scaled = copy;
    }
    m_MeshChanged = false;
    m_ScaledMesh->scale = scale;
    scaled->CopyTransformed(*m_CachedMesh, scale);
    return scaled;
}

// Normally the bounds are those of the whole mesh. In a static batch the mesh may hold other
// renderers' geometry too, so only the submeshes this renderer's materials select are counted.
void MeshRenderer::UpdateLocalAABB()
{
    AABB& local = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        local = AABB::zero;
        return;
    }
    if (!IsPartOfStaticBatch())
    {
        local = m_CachedMesh->GetLocalAABB();
        return;
    }
    if (m_CachedMesh->GetSubMeshCount() == 0)
    {
        local = AABB::zero;
        return;
    }
    if (GetMaterialCount() == 1)
    {
        local = GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(0)).localAABB;
        return;
    }
    MinMaxBox box;
    for (int i = 0; i < GetMaterialCount(); i++)
    {
        const AABB& part = GetSubMeshClamped(*m_CachedMesh, GetSubsetIndex(i)).localAABB;
        box.Encapsulate(part.GetMin());
        box.Encapsulate(part.GetMax());
    }
    // The box is turned into centre and half size: corners (0,0,0) and (4,2,2) give centre (2,1,1)
    // and extent (2,1,1). With no materials the loop adds nothing and the bounds are zero.
    if (box.IsEmpty())
        local = AABB::zero;
    else
        local = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

int MeshRenderer::GetCachedMeshID() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

int MeshRenderer::GetMeshInternalID() const
{
    return m_CachedMesh != nullptr ? (int)m_CachedMesh->GetInternalMeshID() : 0;
}

void MeshRenderer::TransformChanged(int changeMask)
{
    // Only a change with the scale bit calls for a new look at the scaled copy; mask 0x4 just
    // marks the transform dirty, while 0xC does both.
    if ((changeMask & MeshRendererDetail::kScaleChangedBit) != 0)
        m_CheckScale = true;
    SetTransformDirty();
}

void MeshRenderer::MeshBoundsChanged()
{
    SetTransformDirty();
}

// Only the cached pointer is cleared. m_Mesh keeps its reference, so UpdateCachedMesh can pick the
// mesh up again if it resolves later.
void MeshRenderer::MeshDeleted()
{
    m_CachedMesh = nullptr;
}

// Both flags are needed: m_CheckScale gets CheckMeshToRender past its early return, and
// m_MeshChanged stops it from reusing the copy because the scale is the same.
void MeshRenderer::MeshChanged()
{
    m_MeshChanged = true;
    m_CheckScale = true;
    SetTransformDirty();
}

// Walks the entries in order and extends a run [p, end) for as long as the next entry fits. Static
// batch indices 7, 7, 0, 0 give a static run of two, then at best a dynamic run of two. Entries
// are not reordered, so compatible ones must be adjacent to be batched.
void MeshRenderer::RenderMultiple(const BatchInstanceData* entries, int count, const VertexChannelBindings& channels)
{
    using namespace MeshRendererDetail;
    if (entries == nullptr || count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Read up front, because dynamic batches below overwrite the device's value and single draws
    // need the original.
    const float inverseScale = device.GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale).w;
    // The block of the first entry serves the whole call, so entries that need different
    // properties must not be passed together.
    const MaterialPropertyBlock* properties = static_cast<MeshRenderer*>(entries[0].renderer)->GetCustomProperties();
    if (properties != nullptr)
        device.SetMaterialProperties(*properties);
    const uint32_t channelMask = channels.GetSourceMap();
    BuildSettings* settings = GetBuildSettingsPtr();
    const bool dynamicBatching = settings != nullptr && settings->enableDynamicBatching;

    for (int p = 0; p < count;)
    {
        EntryMesh first = MeshOf(entries[p], channelMask);
        if (first.mesh == nullptr || first.vbo == nullptr)
        {
            p++;
            continue;
        }
        Mesh& mesh = *first.mesh;
        const uint32_t c = HeldChannels(mesh, channelMask);
        const int type = entries[p].xformType;
        const SubMesh& s = GetSubMeshClamped(mesh, entries[p].subsetIndex);
        const int topology = s.topology;
        uint32_t indices = RunIndices(s, true);
        const int batchID = entries[p].renderer->GetStaticBatchIndex();
        int end = p + 1;

        if (batchID != 0)
        {
            const uint32_t capacity = (uint32_t)GetMaxStaticBatchIndices();
            for (; end < count; end++)
            {
                const BatchInstanceData& e = entries[end];
                if (e.xformType != type || e.renderer->GetStaticBatchIndex() != batchID)
                    break;
                EntryMesh m = MeshOf(e, channelMask);
                if (m.mesh == nullptr)
                    break;
                const SubMesh& es = GetSubMeshClamped(*m.mesh, e.subsetIndex);
                // All members must use the first entry's vertex buffer, since the batch is drawn
                // from that one buffer with one set of indices.
                if (es.topology != topology || m.vbo != first.vbo || HeldChannels(*m.mesh, channelMask) != c ||
                    indices + RunIndices(es, false) > capacity)
                    break;
                indices += RunIndices(es, false);
            }
            IndexBufferInfo info;
            mesh.GetIndexBufferInfo(info);
            // A single entry gains nothing from batching, and without index data in memory the
            // ranges cannot be submitted; both cases are drawn one by one.
            if (end - p >= 2 && info.indices != nullptr)
            {
                device.BeginStaticBatching(channels, (GfxPrimitiveType)topology);
                for (int i = p; i < end; i++)
                {
                    const SubMesh& es = GetSubMeshClamped(mesh, entries[i].subsetIndex);
                    device.StaticBatchMesh(es.firstVertex, es.vertexCount, IndexBufferData{ info.indices, info.count }, es.firstByte,
                                           es.indexCount);
                }
                device.EndStaticBatching(*first.vbo, entries[p].xform, type);
                mesh.SetCPUFence(device.InsertFence());
            }
            else
                DrawOneByOne(entries, p, end, channels, channelMask, properties, inverseScale);
            p = end;
            continue;
        }

        // At this point end is p + 1, so an entry that cannot start a batch is drawn alone and the
        // walk moves on by one.
        const bool canStart = dynamicBatching && topology != kPrimitiveLineStrip && indices < kMaxDynamicBatchIndices &&
                              CanUseDynamicBatching(mesh, channelMask, s.vertexCount);
        if (!canStart)
        {
            DrawOneByOne(entries, p, end, channels, channelMask, properties, inverseScale);
            p = end;
            continue;
        }
        uint32_t vertices = s.vertexCount;
        for (; end < count; end++)
        {
            const BatchInstanceData& e = entries[end];
            if (e.xformType != type || e.renderer->GetStaticBatchIndex() != 0)
                break;
            EntryMesh m = MeshOf(e, channelMask);
            if (m.mesh == nullptr)
                break;
            const SubMesh& es = GetSubMeshClamped(*m.mesh, e.subsetIndex);
            // Totals are tested before the entry is added. At 65400 vertices, an entry of 135
            // still fits and one of 136 ends the run. Held channels must match because the batch
            // has a single vertex layout.
            if (es.topology != topology || !CanUseDynamicBatching(*m.mesh, channelMask, es.vertexCount) ||
                vertices + es.vertexCount > kMaxDynamicBatchVertices || indices + RunIndices(es, false) > kMaxDynamicBatchIndices ||
                m.vbo == nullptr || HeldChannels(*m.mesh, channelMask) != c)
                break;
            vertices += es.vertexCount;
            indices += RunIndices(es, false);
        }
        // A run without vertices or indices has nothing to draw and is skipped.
        if (vertices == 0 || indices == 0)
        {
            p = end;
            continue;
        }
        if (end - p < 2)
        {
            DrawOneByOne(entries, p, end, channels, channelMask, properties, inverseScale);
            p = end;
            continue;
        }
        // The totals must cover what the loop below submits, which is why the run was counted with
        // the same submesh choice and channel set.
        device.BeginDynamicBatching(channels, c, vertices, indices, (GfxPrimitiveType)topology);
        int lastType = type;
        for (int i = p; i < end; i++)
        {
            EntryMesh m = MeshOf(entries[i], channelMask);
            if (m.mesh == nullptr)
                continue;
            const SubMesh& es = GetSubMeshClamped(*m.mesh, entries[i].subsetIndex);
            VertexBufferData data;
            m.mesh->GetVertexBufferData(c, data);
            IndexBufferInfo info;
            m.mesh->GetIndexBufferInfo(info);
            device.DynamicBatchMesh(entries[i].xform, VertexData(data), es.firstVertex, es.vertexCount, IndexBufferData{ info.indices, info.count },
                                    es.firstByte, es.indexCount);
            lastType = entries[i].xformType;
        }
        // Each member's matrix went in with its geometry, so no per-object inverse scale applies
        // to the combined draw.
        device.SetInverseScale(1.0f);
        // With bit 1 set, the two low bits are replaced by 2: type 1 becomes 2 and type 5 becomes
        // 6. Other types pass unchanged.
        if ((lastType & 1) != 0)
            lastType = (lastType & ~3) | 2;
        device.EndDynamicBatching(lastType);
        // The meshes wait on this fence before their geometry changes.
        const uint32_t fence = device.InsertFence();
        // Members may come from different meshes, so each needs the fence, unlike a static run,
        // where the first mesh alone receives it.
        for (int i = p; i < end; i++)
        {
            if (Mesh* used = static_cast<MeshRenderer*>(entries[i].renderer)->GetMeshToRender())
                used->SetCPUFence(fence);
        }
        p = end;
    }
}

void MeshRenderer::InitializeClass()
{
    MessageHandler* handler = GetMessageHandlerPtr();
    if (handler == nullptr)
        return;
    // Only the transform message carries a value, the change mask, so it alone is registered with
    // an int parameter.
    handler->RegisterMessageCallback(kClassID, kOnTransformChanged, &MeshRendererDetail::OnTransformChanged, kMessageParameterInt);
    handler->RegisterMessageCallback(kClassID, kOnDidModifyMeshBounds, &MeshRendererDetail::OnDidModifyMeshBounds, 0);
    handler->RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &MeshRendererDetail::OnDidModifyMeshDelete, 0);
    handler->RegisterMessageCallback(kClassID, kOnDidModifyMesh, &MeshRendererDetail::OnDidModifyMesh, 0);
}
