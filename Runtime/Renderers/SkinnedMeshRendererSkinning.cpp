// The skinning side of SkinnedMeshRenderer: the frame's batch, the per-renderer preparation of
// a skinning task, its submission to CPU jobs or the device, baking and the cloth upload.
#include <algorithm>
#include <cstring>
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/InstanceIDMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/VertexData/SkinMeshInfo.h"
#include "Runtime/Serialization/TransferUtility.h"

namespace
{
    // A blend shape counts as active above this weight. Zero, tiny and negative weights don't
    // count on their own, though PrepareSkin still copies them when a higher index is active.
    const float kSkinningActiveWeight = 1e-4f;
    // Positions, normals and tangents: all a skinned stream may hold.
    const uint32_t kSkinningStreamChannels = (1u << kChannelVertex) | (1u << kChannelNormal) | (1u << kChannelTangent);

    // Gates the influence layout that PrepareSkin requests from the mesh; 3 is refused just like 0
    // or 8.
    bool IsSkinningBonesPerVertex(int bones)
    {
        return bones == 1 || bones == 2 || bones == 4;
    }

    // Restores what baking changes on the renderer for its duration.
    template<class T>
    class RestoreWhileBaking
    {
    public:
        // The initializer list saves the old value before the body overwrites the field, so
        // passing the field itself as the value changes nothing and just guards it against later
        // writes.
        RestoreWhileBaking(T& field, const T& value)
            : m_Field(field)
            , m_Saved(field)
        {
            field = value;
        }
        ~RestoreWhileBaking() { m_Field = m_Saved; }
        RestoreWhileBaking(const RestoreWhileBaking&) = delete;
        RestoreWhileBaking& operator=(const RestoreWhileBaking&) = delete;

    private:
        // A reference, so the guarded field must outlive the guard.
        T& m_Field;
        T m_Saved;
    };

    // The deformation reads and writes stream 0 alone, so a channel kept in another stream counts
    // as not skinned and its values stay those of the source mesh.
    bool HasSkinningChannelInStream0(const VertexData& data, int channel)
    {
        return data.HasChannel(channel) && data.GetChannel(channel).stream == 0;
    }
}


// ---------------------------------------------------------------------------------------------
// Preparation

bool SkinnedMeshRenderer::PrepareVertexBuffer(bool boneSkinning, bool blendShapes, bool deviceSkinning, int flags)
{
    // With neither bones nor blend shapes there is nothing to deform, and PrepareSkin passes the
    // failure on before it has allocated anything.
    if (!boneSkinning && !blendShapes)
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool withoutBuffer = (flags & kSkinWithoutVertexBuffer) != 0;
    bool created = false;
    if (!withoutBuffer)
    {
        // The buffer records stream 0's mode: dynamic means written by the CPU.
        if (!blendShapes && m_VBO != nullptr && (m_VBO->GetStreamMode(0) == kStreamModeDynamic) == deviceSkinning)
        {
            // The device skinning object still points at this buffer, so it is detached before the
            // deletion; PrepareSkinWithDevice sets the new buffer later.
            if (m_DeviceSkinning != nullptr)
                m_DeviceSkinning->SetDestVBO(nullptr);
            device.DeleteVBO(m_VBO);
            m_VBO = nullptr;
        }
        if (m_VBO == nullptr)
        {
            m_VBO = device.CreateVBO();
            if (m_VBO != nullptr)
            {
                created = true;
                // Blend shapes are applied on the CPU, so they make stream 0 dynamic. A buffer
                // that the device fills is not accessed by the CPU at all.
                const bool written = blendShapes || !deviceSkinning;
                m_VBO->SetStreamMode(0, written ? kStreamModeDynamic : kStreamModeNoAccess);
                m_VBO->SetIndicesDynamic(false);
            }
        }
    }
    if (m_VBO == nullptr)
        // Baking and cloth output need no buffer; drawing does.
        return (flags & (kSkinWithoutVertexBuffer | kSkinIntoCpuOutput)) != 0;
    // A buffer left from drawing is not touched by baking: no upload, and m_MeshChanged keeps its
    // value for the next draw.
    if (withoutBuffer)
        return true;
    const bool cpuWritten = blendShapes || !deviceSkinning;
    // The whole mesh is uploaded just when the buffer is new, the mesh has changed, or a
    // CPU-written buffer has lost its contents. In other frames the skinning overwrites stream 0
    // and the rest of the buffer stays valid.
    if (created || m_MeshChanged || (cpuWritten && m_VBO->IsVertexBufferLost()))
    {
        // With device skinning m_MeshChanged stays set here, because PrepareSkinWithDevice still
        // needs it to renew the device's source data and clears it afterwards.
        if (cpuWritten)
        {
            m_VBO->ReservedBoolHook(m_Cloth != nullptr);
            m_MeshChanged = false;
        }
        m_CachedMesh->UploadToVBO(m_ChannelMask, *m_VBO);
    }
    return true;
}

// Checks the mesh, chooses between bones, blend shapes and the device, readies the vertex buffer,
// then allocates and fills the block of info. On true the caller owns that block and must pass it
// to SubmitSkin or FreeSkinMeshInfoBlock; on false nothing is left to free. With a non-null job
// the bone matrices may still be unwritten on return: job->globalPose is then set, and the job has
// to run before info is used.
bool SkinnedMeshRenderer::PrepareSkin(uint32_t channelMask, int flags, SkinMeshInfo& info, BoneMatricesJob* job)
{
    // Cleared before the checks, so a mesh that can't be skinned also leaves the flag down.
    m_SkinDirty = false;
    Mesh* mesh = m_CachedMesh;
    // The deformation reads positions from stream 0.
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexData().GetDataPtr() == nullptr ||
        !HasSkinningChannelInStream0(mesh->GetVertexData(), kChannelVertex))
        return false;

    // The stored weights can be more or fewer than the mesh's channels, so the smaller count
    // bounds the loop and the later copy.
    const int weightCount = std::min((int)m_BlendShapeWeights.size(), m_BlendShapeCount);
    // This is the index of the last active weight plus one, not the number of active weights:
    // weights 0, 50, 0, 20, 0 give 4, and the two zeros among the first four are copied along.
    int activeBlendShapes = 0;
    for (int i = 0; i < weightCount; ++i)
        if (m_BlendShapeWeights[i] > kSkinningActiveWeight)
            activeBlendShapes = i + 1;

    const dynamic_array<Matrix4x4f>& bindPoses = mesh->GetBindposes();
    bool boneSkinning = false;
    bool blendShapes = false;
    // Without bone skinning, having blend shapes is enough to take this path, even when each
    // weight is zero; the task then runs with a blendShapeCount of 0. With bone skinning they must
    // be active, so a mesh whose shapes are idle can still go to the device.
    if (bindPoses.empty())
        blendShapes = m_BlendShapeCount != 0;
    else
    {
        // Influences index the matrix array, which has one entry per bind pose. With 40 bind poses
        // the valid indices are 0 to 39, so a highest index of 40 is refused before it could read
        // past the end.
        if (mesh->GetHighestBoneIndex() >= bindPoses.size())
        {
            ErrorStringObject("Bone influences do not match bones.", GetInstanceID());
            return false;
        }
        if (!mesh->GetSkin().empty())
        {
            boneSkinning = true;
            blendShapes = activeBlendShapes > 0;
        }
        else
            blendShapes = m_BlendShapeCount != 0;
    }

    const int bonesPerVertex = boneSkinning ? GetBonesPerVertex() : 0;
    if (boneSkinning && !IsSkinningBonesPerVertex(bonesPerVertex))
    {
        ErrorStringObject(Format("Skinned mesh quality %d is not 1, 2 or 4 bones per vertex; the mesh is not skinned.", bonesPerVertex),
                          GetInstanceID());
        return false;
    }

    PlayerSettings* settings = GetPlayerSettingsPtr();
    // The device is used for plain bone skinning alone. Cloth needs the vertices in CPU memory and
    // blend shapes are applied there. Baking and SkinImmediately don't pass kSkinOnDeviceAllowed,
    // so both skin on the CPU.
    const bool deviceSkinning = m_Cloth == nullptr && m_DeviceSkinning != nullptr && settings != nullptr && settings->gpuSkinning &&
                                (flags & kSkinOnDeviceAllowed) != 0 && boneSkinning && !blendShapes;

    const uint32_t channelsBefore = mesh->GetAvailableChannels();
    if ((channelMask & (1u << kChannelColor)) != 0)
        mesh->EnsureColorChannel(channelMask);
    // Has to be current before PrepareVertexBuffer, which uploads the channels of this mask.
    m_ChannelMask = mesh->GetAvailableChannels();
    // A colour channel added now is not in the buffer yet.
    if (m_ChannelMask != channelsBefore)
        m_MeshChanged = true;

    if (!PrepareVertexBuffer(boneSkinning, blendShapes, deviceSkinning, flags))
        return false;

    info.boneCount = boneSkinning ? (int)bindPoses.size() : 0;
    info.blendShapeCount = blendShapes ? activeBlendShapes : 0;
    info.vertexCount = (int)mesh->GetVertexCount();
    info.deviceSkinning = deviceSkinning;
    // The matrix and weight arrays that info points to are written after this call, and from here
    // on each failing exit must free the block.
    AllocateSkinMeshInfoBlock(info);

    if (boneSkinning)
    {
        info.bonesPerVertex = bonesPerVertex;
        info.influences = mesh->GetSkinInfluences(bonesPerVertex);
        Transform& root = GetRootBoneTransform();
        Matrix4x4f rootMatrix;
        // The relative case removes the root's position but keeps world orientation and scale:
        // with the root at (10, 0, 5), a world point (11, 2, 5) becomes (1, 2, 0). The other case
        // goes into the root's space, rotation included.
        if ((flags & kSkinRelativeToRootPosition) != 0)
            rootMatrix.SetTranslate(-root.GetPosition());
        else
            rootMatrix = root.GetWorldToLocalMatrixNoScale();
        bool deferred = false;
        // An empty bone list means the skeleton comes from the Animator. The mapping from mesh
        // bones to that skeleton is built on first need, and without one the mesh can't be
        // skinned.
        if (job != nullptr && m_Bones.empty())
        {
            if (m_SkeletonMappingCount == 0 && !BuildSkeletonMapping())
            {
                FreeSkinMeshInfoBlock(info);
                return false;
            }
            IAnimation* animation = GetIAnimation();
            const void* pose = animation != nullptr && m_CachedAnimator != nullptr ? animation->GetGlobalPose(*m_CachedAnimator) : nullptr;
            // Before the animator's first pose the matrices are made here, from its default pose.
            if (pose != nullptr && animation->GetBoneMatricesJob() != nullptr && m_SkeletonMappingCount >= info.boneCount)
            {
                // A non-null globalPose is what marks the record as in use for
                // SkinAllSkinnedMeshes. The output points straight into the block of info, so the
                // block must not be freed or submitted before the job is done.
                job->globalPose = pose;
                job->boneIndices = m_SkeletonMapping.data();
                job->boneCount = info.boneCount;
                job->outMatrices = info.boneMatrices;
                job->rootMatrix = rootMatrix;
                job->bindPoses = bindPoses.data();
                deferred = true;
            }
        }
        // Missing influences fail the preparation even when the matrices are deferred. Otherwise
        // the matrices are computed here, on the calling thread.
        if (info.influences == nullptr || (!deferred && !GetSkinMatrices(rootMatrix, info.boneMatrices, info.boneCount)))
        {
            FreeSkinMeshInfoBlock(info);
            return false;
        }
    }

    if (blendShapes && info.blendShapeCount > 0)
    {
        // blendShapeCount is never above the number of stored weights, so the copy stays within
        // m_BlendShapeWeights.
        std::memcpy(info.blendShapeWeights, m_BlendShapeWeights.data(), sizeof(float) * (size_t)info.blendShapeCount);
        info.blendShapeData = &mesh->GetBlendShapeData();
    }

    const VertexData& data = mesh->GetVertexData();
    const StreamInfo& stream = data.GetStream(0);
    // Points into the mesh's own vertex data without a copy, so that data must stay in place until
    // the task has run. Equal strides give the output the same layout as stream 0.
    info.source = data.GetDataPtr() + stream.offset;
    info.sourceStride = stream.stride;
    info.destinationStride = stream.stride;
    // This is a report and not a failure: the mesh is still skinned.
    if ((stream.channelMask & ~kSkinningStreamChannels) != 0)
        ErrorStringObject(Format("Skinned mesh stream should contain only positions, normals and tangents. channelMask was %x", stream.channelMask),
                          GetInstanceID());

    if (!deviceSkinning)
    {
        // The offsets are meaningful only together with their flags, since they are read even when
        // a channel is absent or lies in another stream. On the device path they are left out,
        // because the device gets a channel map instead.
        info.hasNormals = HasSkinningChannelInStream0(data, kChannelNormal);
        info.normalOffset = data.GetChannel(kChannelNormal).offset;
        info.hasTangents = HasSkinningChannelInStream0(data, kChannelTangent);
        info.tangentOffset = data.GetChannel(kChannelTangent).offset;
        if ((flags & kSkinIntoCpuOutput) != 0)
        {
            // Holds the whole of stream 0: 1000 vertices with a stride of 40 take 40000 bytes. The
            // destination is taken after the resize because growing the array can move it.
            m_CpuSkinOutput.resize_uninitialized((uint32_t)(stream.stride * mesh->GetVertexCount()));
            info.destination = m_CpuSkinOutput.data();
        }
    }
    return true;
}

// Runs PrepareSkin and, when that chose the device, also attaches the buffer and the source
// vertices. A task bound for the CPU passes through unchanged.
bool SkinnedMeshRenderer::PrepareSkinWithDevice(uint32_t channelMask, int flags, SkinMeshInfo& info, BoneMatricesJob* job)
{
    if (!PrepareSkin(channelMask, flags, info, job))
        return false;
    if (!info.deviceSkinning)
        return true;
    GPUSkinningInfo* skinning = m_DeviceSkinning;
    const StreamInfo& stream = m_CachedMesh->GetVertexData().GetStream(0);
    // Set on each call, since PrepareVertexBuffer may just have replaced the buffer.
    skinning->SetDestVBO(m_VBO);
    // The unskinned vertices and influences go to the device once and again after a mesh change;
    // in other frames the bone matrices are all that is sent.
    if (!skinning->HasSourceData() || m_MeshChanged)
    {
        skinning->SetVertexCount(info.vertexCount);
        skinning->SetChannelMap(stream.channelMask);
        skinning->SetStride(stream.stride);
        skinning->SetBonesPerVertex(info.bonesPerVertex);
        GetGfxDevice().UpdateSkinSourceData(skinning, info.source, static_cast<const BoneInfluence*>(info.influences), m_MeshChanged);
    }
    info.deviceSkinningObject = skinning;
    m_MeshChanged = false;
    return true;
}

// Takes over the block of a prepared info, so the bone matrices must be complete by now. It is
// called between the device's BeginSkinning and EndSkinning.
void SkinnedMeshRenderer::SubmitSkin(SkinMeshInfo& info, bool lastDeviceTask, int flags)
{
    GfxDevice& device = GetGfxDevice();
    if (info.deviceSkinning)
    {
        GPUSkinningInfo* skinning = static_cast<GPUSkinningInfo*>(info.deviceSkinningObject);
        device.UpdateSkinBonePoses(skinning, info.boneCount, info.boneMatrices);
        FreeSkinMeshInfoBlock(info);
        device.SkinOnGPU(skinning, lastDeviceTask);
        device.GetFrameStats().AddDeviceSkinnedMesh(info.vertexCount);
        return;
    }
    // One job per renderer; the device frees the block when the batch ends.
    device.SkinMesh(info, (flags & kSkinIntoCpuOutput) != 0 ? nullptr : m_VBO);
}

// A batch of one. Zero flags keep it on the CPU with the vertex buffer as target, and the null job
// makes PrepareSkin compute the bone matrices at once.
bool SkinnedMeshRenderer::SkinImmediately(uint32_t channelMask)
{
    GfxDevice& device = GetGfxDevice();
    device.BeginSkinning(1);
    SkinMeshInfo info;
    InitSkinMeshInfo(info);
    const bool prepared = PrepareSkinWithDevice(channelMask, 0, info, nullptr);
    if (prepared)
        SubmitSkin(info, false, 0);
    // Reached after a failed preparation too, so that each BeginSkinning has its end.
    device.EndSkinning();
    return prepared;
}

// ---------------------------------------------------------------------------------------------
// Baking

void SkinnedMeshRenderer::BakeMesh(Mesh& destination)
{
    if (m_CachedMesh == nullptr)
        return;
    // Baking into the renderer's own mesh would clear the source before it is read.
    Mesh* copy = nullptr;
    if (&destination == m_CachedMesh)
    {
        copy = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        if (copy == nullptr)
            return;
        copy->SetHideFlags(13);
        CopySerialized(*m_CachedMesh, *copy);
    }
    Mesh& source = copy != nullptr ? *copy : *m_CachedMesh;
    {
        // The renderer's own transform is the root while baking.
        RestoreWhileBaking<PPtr<Transform>> root(m_RootBone, PPtr<Transform>());
        // PrepareSkin reads m_CachedMesh, so the copy has to stand in for it. The guards end with
        // this scope, before the copy is destroyed below; otherwise the renderer would be left
        // pointing at a deleted mesh.
        RestoreWhileBaking<Mesh*> mesh(m_CachedMesh, &source);
        // This and the next guard change nothing themselves: they undo what PrepareSkin writes to
        // the two fields, so baking doesn't hide a pending skinning or alter the mask used for
        // drawing.
        RestoreWhileBaking<bool> dirty(m_SkinDirty, m_SkinDirty);
        RestoreWhileBaking<uint32_t> channels(m_ChannelMask, m_ChannelMask);

        SkinMeshInfo info;
        InitSkinMeshInfo(info);
        // The mask is the source's own, so colour is requested just when the mesh has it.
        if (PrepareSkin(source.GetAvailableChannels(), kSkinWithoutVertexBuffer, info, nullptr))
        {
            const uint32_t count = source.GetVertexCount();
            dynamic_array<uint8_t> skinned(kMemTempAlloc);
            skinned.resize_uninitialized((uint32_t)info.sourceStride * count);
            info.destination = skinned.data();
            DeformSkinnedMesh(info);
            // The result lies in the separate array, so the block can go at once; the offsets and
            // flags in info are still read below.
            FreeSkinMeshInfoBlock(info);

            const uint32_t channels = source.GetAvailableChannels();
            const VertexData& data = source.GetVertexData();
            const size_t stride = (size_t)info.sourceStride;
            dynamic_array<Vector3f> positions(kMemTempAlloc);
            positions.resize_uninitialized(count);
            // A position is taken from the first bytes of its vertex, while normals and tangents
            // add their offset. With a stride of 40 and a normal offset of 12, vertex 3 starts at
            // byte 120 and its normal at 132.
            for (uint32_t v = 0; v < count; ++v)
                std::memcpy(&positions[v], skinned.data() + v * stride, sizeof(Vector3f));

            destination.Clear(false);
            // The vertices already hold the pose, so the result carries no bone weights.
            destination.SetBoneWeights(nullptr, 0);
            destination.SetVertices(positions.data(), count);
            // The skinned channels come from the deformation, the others from the source.
            if (data.HasChannel(kChannelNormal))
            {
                dynamic_array<Vector3f> normals(kMemTempAlloc);
                normals.resize_uninitialized(count);
                if (info.hasNormals)
                    for (uint32_t v = 0; v < count; ++v)
                        std::memcpy(&normals[v], skinned.data() + v * stride + info.normalOffset, sizeof(Vector3f));
                else
                    source.GetNormals(normals.data());
                destination.SetNormals(normals.data(), count);
            }
            if (data.HasChannel(kChannelTangent))
            {
                dynamic_array<Vector4f> tangents(kMemTempAlloc);
                tangents.resize_uninitialized(count);
                // Tangents count as deformed only together with normals; otherwise the source's
                // tangents are copied as they are. The cloth hand-over in SkinAllSkinnedMeshes
                // applies the same rule.
                if (info.hasNormals && info.hasTangents)
                    for (uint32_t v = 0; v < count; ++v)
                        std::memcpy(&tangents[v], skinned.data() + v * stride + info.tangentOffset, sizeof(Vector4f));
                else
                    source.GetTangents(tangents.data());
                destination.SetTangents(tangents.data(), count);
            }
            if (data.HasChannel(kChannelColor))
            {
                dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
                colors.resize_uninitialized(count);
                source.GetColors32(colors.data());
                destination.SetColors32(colors.data(), count);
            }
            for (int set = 0; set < 2; ++set)
            {
                if (!data.HasChannel(kChannelTexCoord0 + set))
                    continue;
                dynamic_array<Vector2f> uvs(kMemTempAlloc);
                uvs.resize_uninitialized(count);
                source.GetUV(set, uvs.data());
                destination.SetUV(set, uvs.data(), count);
            }
            const uint32_t subMeshes = source.GetSubMeshCount();
            destination.SetSubMeshCount(subMeshes);
            for (uint32_t i = 0; i < subMeshes; ++i)
            {
                const SubMesh& subMesh = source.GetSubMeshFast(i);
                const uint16_t* indices = source.GetSubMeshIndices(i);
                // A sub-mesh without indices is kept as an empty one, so sub-mesh numbers stay
                // equal to those of the source.
                destination.SetIndices(indices, indices != nullptr ? subMesh.indexCount : 0, i, subMesh.topology,
                                       Mesh::kIndices16Bit | Mesh::kIndicesMarkCollisionDirty);
            }
            destination.SetChannelsDirty(channels, true);

            // Bounds from the bones, in the renderer's own space.
            const int boneCount = (int)source.GetBindposes().size();
            if (boneCount > 0)
            {
                dynamic_array<Matrix4x4f> matrices(kMemTempAlloc);
                matrices.resize_uninitialized((uint32_t)boneCount);
                MinMaxBox box;
                if (GetBoneWorldMatrices(matrices.data(), boneCount))
                {
                    // The same matrix that PrepareSkin used as the root while m_RootBone was null,
                    // so bounds and vertices share one space.
                    const Matrix4x4f worldToRenderer = GetTransform().GetWorldToLocalMatrixNoScale();
                    for (Matrix4x4f& matrix : matrices)
                        matrix = worldToRenderer * matrix;
                    // Turns corners into centre and half size: a box from (-1, 0, -1) to (1, 4, 1)
                    // becomes centre (0, 2, 0) and extent (1, 2, 1).
                    if (GetBoneBounds(matrices.data(), boneCount, box))
                        destination.SetBounds(AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f));
                }
            }
        }
    }
    if (copy != nullptr)
    {
        DestroySingleObject(copy);
        // The renderer's own mesh lost its blend shapes.
        m_BlendShapeCount = (int)m_CachedMesh->GetBlendShapeChannelCount();
    }
}

// ---------------------------------------------------------------------------------------------
// Cloth

void SkinnedMeshRenderer::UploadCpuSkinOutput()
{
    if (m_CpuSkinOutput.empty() || m_VBO == nullptr)
        return;
    VertexStreamMapping mapping;
    if (!m_VBO->MapVertexStream(mapping, 0))
        return;
    // The buffer and the output may differ in size, so the smaller one limits the copy.
    const size_t room = (size_t)mapping.stride * mapping.vertexCount;
    std::memcpy(mapping.data, m_CpuSkinOutput.data(), std::min(room, (size_t)m_CpuSkinOutput.size()));
    m_VBO->UnmapVertexStream(0);
}

void UploadClothSkinnedVertices(const dynamic_array<SkinnedMeshRenderer*>& renderers)
{
    for (SkinnedMeshRenderer* renderer : renderers)
        if (renderer != nullptr)
            renderer->UploadCpuSkinOutput();
}

// ---------------------------------------------------------------------------------------------
// The batch

void SkinAllSkinnedMeshes(bool forRendering, dynamic_array<SkinnedMeshRenderer*>* renderers)
{
    const bool playing = IsWorldPlaying();
    const int flags = forRendering ? kSkinOnDeviceAllowed
                                   : (playing ? kSkinIntoCpuOutput | kSkinRelativeToRootPosition : kSkinIntoCpuOutput);
    // Emptied before any early return, so the caller never finds the renderers of an earlier step.
    if (renderers != nullptr)
        renderers->clear();

    SkinnedRendererListNode& head = SkinnedMeshRenderer::GetSkinnedList();
    int listed = 0;
    // Counting first gives an upper bound for the arrays. They aren't resized afterwards, so the
    // addresses of records handed to worker jobs stay valid.
    for (SkinnedRendererListNode* node = head.next; node != &head; node = node->next)
        ++listed;
    if (listed == 0)
        return;

    dynamic_array<SkinnedMeshRenderer*> taking(kMemTempAlloc);
    dynamic_array<SkinMeshInfo> infos(kMemTempAlloc);
    dynamic_array<BoneMatricesJob> jobs(kMemTempAlloc);
    taking.reserve((uint32_t)listed);
    infos.resize_uninitialized((uint32_t)listed);
    jobs.resize_uninitialized((uint32_t)listed);

    int count = 0;
    // Index of the last device task, or -1 without one. SubmitSkin tells the device about it, and
    // CPU tasks may follow it in the batch.
    int lastDevice = -1;
    int skeletonJobs = 0;
    for (SkinnedRendererListNode* node = head.next; node != &head; node = node->next)
    {
        SkinnedMeshRenderer* renderer = node->owner;
        // A cloth renderer skins for its cloth only, while the world plays.
        const bool forCloth = renderer->GetAttachedCloth() != nullptr && playing;
        // While playing, cloth renderers are skipped for rendering and taken in the other pass,
        // and renderers without cloth the reverse. While not playing forCloth is false for each of
        // them, so rendering takes them all and the other pass none.
        if (forCloth == forRendering)
            continue;
        SkinMeshInfo& info = infos[count];
        BoneMatricesJob& job = jobs[count];
        InitSkinMeshInfo(info);
        // The slot at count is used again after a failed preparation, so a record that was already
        // partly filled must not survive into the next renderer's turn.
        std::memset(static_cast<void*>(&job), 0, sizeof(job));
        if (!renderer->PrepareSkinWithDevice(renderer->GetChannelMask(), flags, info, &job))
            continue;
        if (info.deviceSkinning)
            lastDevice = count;
        if (job.globalPose != nullptr)
            ++skeletonJobs;
        taking.push_back(renderer);
        ++count;
    }

    IAnimation* animation = GetIAnimation();
    IAnimation::BoneMatricesJobFunction skeletonJob = animation != nullptr ? animation->GetBoneMatricesJob() : nullptr;
    if (skeletonJobs > 0 && skeletonJob != nullptr)
    {
        JobScheduler* scheduler = GetJobScheduler();
        // Without a scheduler the group is -1 and the jobs run right here; a job the scheduler
        // does not accept is run here as well.
        const int group = scheduler != nullptr ? scheduler->BeginGroup(skeletonJobs) : -1;
        for (int i = 0; i < count; ++i)
        {
            if (jobs[i].globalPose == nullptr)
                continue;
            if (group < 0 || !scheduler->SubmitJob(group, skeletonJob, &jobs[i], nullptr))
                skeletonJob(&jobs[i]);
        }
        // Submission reads the matrices these jobs write and may free their blocks, so the workers
        // have to finish first.
        if (group >= 0)
            scheduler->WaitForGroup(group);
    }

    if (count == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    device.BeginSkinning(count);
    for (int i = 0; i < count; ++i)
        taking[i]->SubmitSkin(infos[i], i == lastDevice, flags);
    // Ends the batch before the cloth reads the CPU output below.
    device.EndSkinning();

    if (forRendering)
        return;
    IPhysics* physics = GetIPhysics();
    for (int i = 0; i < count; ++i)
    {
        SkinnedMeshRenderer* renderer = taking[i];
        const SkinMeshInfo& info = infos[i];
        const uint8_t* output = renderer->GetCpuSkinOutput().data();
        // Normals or tangents that were not skinned are passed as null. The pointers lead into the
        // renderer's own output array, with one vertex every destinationStride bytes.
        if (physics != nullptr && renderer->GetAttachedCloth() != nullptr && output != nullptr)
            physics->UpdateSkinnedCloth(*renderer->GetAttachedCloth(), output, info.hasNormals ? output + info.normalOffset : nullptr,
                                        info.hasNormals && info.hasTangents ? output + info.tangentOffset : nullptr, info.destinationStride);
        // Added even when there is no physics module, so the caller can still pass the list to
        // UploadClothSkinnedVertices.
        if (renderers != nullptr)
            renderers->push_back(renderer);
    }
}
