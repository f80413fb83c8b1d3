/*
 * Ties a renderer to its mesh and bones, works out bone matrices and bounds, and draws the skinned
 * vertices. Setting or loading a mesh refreshes the cached pointer, links the renderer into the
 * mesh's users and drops the skeleton mapping, which is rebuilt when matrices are next needed.
 * Bone matrices come from the listed Transforms or, when none are listed, from an Animator found
 * up the hierarchy. Visibility messages and renderer updates decide whether the renderer is in the
 * shared skinned list. Render skins on the spot when the vertices are stale, then draws from the
 * skinned buffer.
 */
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include <cmath>
#include "Runtime/Core/Math/Matrix4x4Routines.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Core/Utility/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GPUSkinningInfo.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/BlendshapePropertyBinding.h"
#include "Runtime/Serialization/ObjectSerialization.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Properties/MaterialPropertyBlock.h"
#include "Runtime/Textures/ImmediateDrawing.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(SkinnedMeshRenderer)

namespace SkinnedMeshRendererDetail
{
    // Animator events: 3 its skeleton changed.
    const int kAnimatorSkeletonChangedEvent = 3;

    // The message handler calls plain functions, so these four pass the message on to the member.
    // The cast relies on InitializeClass registering them under this class's ID.
    void OnBecameVisible(Object* receiver, int, MessageData*) { static_cast<SkinnedMeshRenderer*>(receiver)->OnBecameVisible(); }
    void OnBecameInvisible(Object* receiver, int, MessageData*) { static_cast<SkinnedMeshRenderer*>(receiver)->OnBecameInvisible(); }
    void OnDidModifyMesh(Object* receiver, int, MessageData*) { static_cast<SkinnedMeshRenderer*>(receiver)->MeshChanged(); }
    void OnDidModifyMeshDelete(Object* receiver, int, MessageData*) { static_cast<SkinnedMeshRenderer*>(receiver)->MeshDeleted(); }

    // Bone matrix work arrays: up to 31 bones on the stack.
    class MatrixScratch
    {
    public:
        // A count of 31 stays in the inline array, 32 goes to the heap. Heap matrices start
        // uninitialised, so a caller must fill them before reading.
        explicit MatrixScratch(int count)
            : m_Heap(kMemTempAlloc)
        {
            if (count > kInline)
                m_Heap.resize_uninitialized((uint32_t)count);
        }
        // An empty heap array means the inline one is in use. The pointer is valid only as long as
        // this object lives.
        Matrix4x4f* Get() { return m_Heap.empty() ? m_Inline : m_Heap.data(); }

    private:
        enum
        {
            kInline = 31
        };
        Matrix4x4f m_Inline[kInline];
        dynamic_array<Matrix4x4f> m_Heap;
    };

    // The extent is half the size: a box from (0, 0, 0) to (4, 2, 0) gives centre (2, 1, 0) and
    // extent (2, 1, 0).
    AABB ToCenterExtent(const MinMaxBox& box)
    {
        return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    }

    // Exact comparison is intended: GetBoneBounds uses it to recognise infinities, which are
    // stored and compared without rounding.
    bool AllEqual(const Vector3f& v, float value)
    {
        return v.x == value && v.y == value && v.z == value;
    }
}

SkinnedRendererListNode& SkinnedMeshRenderer::GetSkinnedList()
{
    static SkinnedRendererListNode head;
    // A null link marks a head that has not been set up; the first call makes it an empty list.
    if (head.previous == nullptr)
        head.MakeEmptyHead();
    return head;
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, CreationMode mode)
    : Super(kRendererSkinnedMesh, label, mode)
    , m_CachedMesh(nullptr)
    , m_Bones(kMemDynamicArray)
    , m_SkeletonMapping(kMemDynamicArray)
    , m_SkeletonMappingCount(0)
    , m_CachedAnimator(nullptr)
    , m_BlendShapeCount(0)
    , m_BlendShapeWeights(label)
    , m_AABB(AABB::zero)
    , m_Quality(0)
    , m_UpdateWhenOffscreen(false)
    , m_DirtyAABB(true)
    , m_Visible(false)
    , m_VBO(nullptr)
    , m_CpuSkinOutput(kMemDynamicArray)
    , m_ChannelMask(0)
    , m_MeshChanged(false)
    , m_SkinDirty(false)
    , m_Cloth(nullptr)
    , m_DeviceSkinning(nullptr)
{
    // List nodes lead back to the renderer through their owner, so it is set before either node
    // can be linked.
    m_MeshNode.owner = this;
    m_SkinNode.owner = this;
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // Also takes this renderer's callback off the animator, which would otherwise call into a
    // destroyed object.
    DropSkeletonMapping();
    GfxDevice& device = GetGfxDevice();
    // The skinning object points at the buffer: it goes first.
    if (m_DeviceSkinning != nullptr)
        device.DeleteGPUSkinningInfo(m_DeviceSkinning);
    m_DeviceSkinning = nullptr;
    if (m_VBO != nullptr)
        device.DeleteVBO(m_VBO);
    m_VBO = nullptr;
    // Both nodes are members of this object, so a list still holding one would point into freed
    // memory.
    m_SkinNode.RemoveFromList();
    m_MeshNode.RemoveFromList();
}

// Field order and the Align calls, which pad after the bools, make up the serialized layout.
// Cached state such as m_CachedMesh and the skeleton mapping is left out and rebuilt after
// loading.
template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Quality);
    TRANSFER(m_UpdateWhenOffscreen);
    transfer.Align();
    TRANSFER(m_Mesh);
    TRANSFER(m_Bones);
    transfer.Align();
    TRANSFER(m_BlendShapeWeights);
    TRANSFER(m_RootBone);
    TRANSFER(m_AABB);
    TRANSFER(m_DirtyAABB);
    transfer.Align();
}
DUROZ_IMPLEMENT_SERIALIZE(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB::zero;
}

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Awake can run more than once on an object; the test keeps an existing skinning object from
    // being replaced and lost. The pointer may stay null when the device gives none.
    if (m_DeviceSkinning == nullptr)
        m_DeviceSkinning = GetGfxDevice().CreateGPUSkinningInfo();
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
    Duroz::GameObject* gameObject = GetGameObject();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActive());
    SetTransformDirty();
    // Needs the channel count that UpdateCachedMesh has just set. Two saved weights on a mesh with
    // five channels become five, the last three 0; surplus weights are cut off.
    m_BlendShapeWeights.resize_initialized((uint32_t)m_BlendShapeCount, 0.0f);
}

void SkinnedMeshRenderer::Deactivate(int operation)
{
    Super::Deactivate(operation);
    m_SkinNode.RemoveFromList();
    DropSkeletonMapping();
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh.Resolve();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// Brings the cached pointer and all that hangs on it in line with m_Mesh. The blend-shape count
// and the mapping are refreshed even when the mesh is the same one.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    if (mesh != m_CachedMesh)
    {
        m_MeshChanged = true;
        m_CachedMesh = mesh;
        SetDirty();
        SetTransformDirty();
        // The node can be in one list at a time, so it leaves the old mesh's users before it joins
        // the new mesh's.
        m_MeshNode.RemoveFromList();
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode);
    }
    m_BlendShapeCount = m_CachedMesh != nullptr ? (int)m_CachedMesh->GetBlendShapeChannelCount() : 0;
    DropSkeletonMapping();
}

// Clears the cached pointer but leaves m_Mesh as it is, so a later UpdateCachedMesh resolves the
// reference afresh.
void SkinnedMeshRenderer::MeshDeleted()
{
    m_CachedMesh = nullptr;
    m_BlendShapeCount = 0;
    m_MeshNode.RemoveFromList();
}

void SkinnedMeshRenderer::SetBones(const dynamic_array<PPtr<Transform>>& bones)
{
    m_Bones.assign(bones.begin(), bones.end());
    // Listed bones replace the Animator as the source of matrices, so the mapping and its event
    // subscription are no longer needed.
    if (!m_Bones.empty())
        DropSkeletonMapping();
}

// Falls back to the renderer's own Transform when no root bone is set or it no longer resolves.
Transform& SkinnedMeshRenderer::GetRootBoneTransform()
{
    if (Transform* root = m_RootBone.Resolve())
        return *root;
    return GetTransform();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    Duroz::GameObject* gameObject = GetGameObject();
    // One request is enough to start with: while the option is on, UpdateRenderer queues the
    // renderer again each time it runs.
    SetPendingUpdate(gameObject != nullptr && gameObject->IsActive());
    SetDirty();
}

AABB SkinnedMeshRenderer::GetLocalAABB()
{
    // The refresh comes before either box is chosen because it can write both: m_AABB too is
    // recomputed there while m_DirtyAABB is set.
    if (IsTransformInfoDirty())
        GetUpdatedTransformInfo();
    return m_UpdateWhenOffscreen ? m_TransformInfo.localAABB : m_AABB;
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& box)
{
    m_AABB = box;
    // From now on the given box holds; with the flag still set, the next refresh would overwrite
    // it with a computed one.
    m_DirtyAABB = false;
    // The world box follows at the next refresh.
    SetDirty();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // The array can be shorter than the channel count, since a new mesh changes the count without
    // resizing the weights. With 2 weights and 5 channels, index 3 reads as 0.
    if (index < 0 || index >= m_BlendShapeCount || (uint32_t)index >= m_BlendShapeWeights.size())
        return 0.0f;
    return m_BlendShapeWeights[index];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight)
{
    // A negative index is out of bounds too, not a position before the array.
    if (index < 0 || index >= m_BlendShapeCount)
    {
        ErrorStringObject(Format("Array index (%d) is out of bounds (size=%d)", index, (int)m_BlendShapeWeights.size()), GetInstanceID());
        return;
    }
    // Grows the array to the full channel count on the first write past its end, so the new slots
    // before and after the index are 0.
    if ((uint32_t)index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized((uint32_t)m_BlendShapeCount, 0.0f);
    m_BlendShapeWeights[index] = weight;
}

void SkinnedMeshRenderer::UpdateSkinListMembership(bool active)
{
    // All three conditions must hold. Callers pass the game object's active state and update
    // m_Visible before calling.
    const bool member = m_Visible && active && m_Enabled;
    if (member == m_SkinNode.IsInList())
        return;
    // Inserting before the head's successor puts the renderer at the front; in an empty list that
    // successor is the head itself.
    if (member)
        m_SkinNode.InsertBefore(*GetSkinnedList().next);
    else
        m_SkinNode.RemoveFromList();
}

void SkinnedMeshRenderer::OnBecameVisible()
{
    m_Visible = true;
    // A box that depends on other Transforms can have gone stale without a change to this object's
    // own Transform.
    if (m_UpdateWhenOffscreen || !m_RootBone.IsNull())
        SetTransformDirty();
    Duroz::GameObject* gameObject = GetGameObject();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActive());
    // Makes Render skin before it draws if the flag is still set by then.
    m_SkinDirty = true;
}

void SkinnedMeshRenderer::OnBecameInvisible()
{
    m_Visible = false;
    Duroz::GameObject* gameObject = GetGameObject();
    UpdateSkinListMembership(gameObject != nullptr && gameObject->IsActive());
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    Duroz::GameObject* gameObject = GetGameObject();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    // Bounds that follow the bones, or a root elsewhere in the hierarchy, are refreshed at
    // every drain.
    if (m_Enabled && active && (m_UpdateWhenOffscreen || !m_RootBone.IsNull()))
    {
        // Queues the renderer again from inside its own update, which keeps it coming back without
        // further calls.
        SetPendingUpdate(true);
        SetTransformDirty();
    }
    // Recomputed at each update, so a change of m_Enabled or of the active state reaches the list
    // here.
    UpdateSkinListMembership(active);
    Super::UpdateRenderer();
}

// ---------------------------------------------------------------------------------------------
// Skeleton mapping

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int eventType)
{
    // A dying animator must not stay cached either.
    if (eventType == SkinnedMeshRendererDetail::kAnimatorSkeletonChangedEvent || eventType == kObjectEventWillDestroy)
        static_cast<SkinnedMeshRenderer*>(userData)->DropSkeletonMapping();
}

// Leaves a count of 0, which is what makes GetBoneWorldMatrices build the mapping again. With no
// animator cached it only clears the array and count.
void SkinnedMeshRenderer::DropSkeletonMapping()
{
    if (m_CachedAnimator != nullptr)
        m_CachedAnimator->RemoveEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    m_CachedAnimator = nullptr;
    m_SkeletonMapping.clear();
    m_SkeletonMappingCount = 0;
}

// Finds the Animator that drives this renderer and has it match the mesh's bone name hashes to its
// skeleton. On failure the count stays 0, so the next request for matrices tries again.
bool SkinnedMeshRenderer::BuildSkeletonMapping()
{
    DropSkeletonMapping();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return false;
    const dynamic_array<uint32_t>& hashes = mesh->GetBoneNameHashes();
    // Both arrays are indexed by bone, so unequal lengths mean that no index can be relied on.
    if (mesh->GetBindposes().size() != hashes.size())
    {
        ErrorStringObject("Bones do not match bindpose.", mesh->GetInstanceID());
        return false;
    }
    // The Animator of the object or of its nearest ancestor that has one.
    Object* animator = nullptr;
    Duroz::GameObject* own = GetGameObject();
    // Starts at the renderer's own object and stops at the first Animator, so a nearer one wins
    // over one higher up.
    for (Transform* at = own != nullptr ? own->QueryComponent<Transform>() : nullptr; at != nullptr && animator == nullptr;
         at = at->GetParent())
    {
        if (Duroz::GameObject* gameObject = at->GetGameObject())
            animator = gameObject->QueryComponentExactType(kClassID_Animator);
    }
    if (animator == nullptr)
        return false;
    m_CachedAnimator = animator;
    // Subscribed before binding is tried, so the animator stays cached even if binding fails. The
    // drop at the top of this function keeps a retry from subscribing twice.
    animator->AddEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || hashes.empty())
        return false;
    m_SkeletonMapping.resize_uninitialized(hashes.size());
    if (!animation->BindBones(*animator, hashes.data(), (int)hashes.size(), m_SkeletonMapping.data()))
    {
        m_SkeletonMapping.clear();
        return false;
    }
    m_SkeletonMappingCount = (int)hashes.size();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bones and bounds

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    // A quality of 0 means no choice of its own: the current quality level decides or, without
    // quality settings, the value of a default-made QualitySetting.
    if (m_Quality != 0)
        return m_Quality;
    QualitySettings* settings = GetQualitySettingsPtr();
    return settings != nullptr ? settings->GetCurrent().blendWeights : QualitySetting().blendWeights;
}

// A missing mesh counts as skinned too, so a true result does not mean that m_CachedMesh can be
// used.
bool SkinnedMeshRenderer::IsSkinnedCase() const
{
    return m_CachedMesh == nullptr || !m_CachedMesh->GetSkin().empty();
}

// Fills out with bone-to-world matrices. An empty bone list on a mesh with bindposes selects the
// Animator; otherwise the listed Transforms are read.
bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* out, int count)
{
    Mesh* mesh = m_CachedMesh;
    if (m_Bones.empty() && mesh != nullptr && !mesh->GetBindposes().empty())
    {
        if (m_SkeletonMappingCount == 0 && !BuildSkeletonMapping())
            return false;
        IAnimation* animation = GetIAnimation();
        // Checked again after the build, because the caller may ask for more bones than were
        // mapped.
        if (animation == nullptr || m_CachedAnimator == nullptr || count > m_SkeletonMappingCount)
            return false;
        return animation->ComputeBoneMatrices(*m_CachedAnimator, m_SkeletonMapping.data(), count, out);
    }
    // More bones than asked for are accepted and the extra ones ignored; fewer are refused before
    // out is written.
    if (count <= 0 || (int)m_Bones.size() < count)
        return false;
    bool resolved = false;
    for (int i = 0; i < count; ++i)
    {
        Transform* bone = m_Bones[i].Resolve();
        if (bone == nullptr)
        {
            // A missing bone gets identity instead of failing the whole pose. With one of three
            // bones gone the result is still true; only when none resolves is it false, and out
            // then holds identities.
            out[i].SetIdentity();
            continue;
        }
        bone->GetLocalToWorldMatrix(out[i]);
        resolved = true;
    }
    return resolved;
}

bool SkinnedMeshRenderer::GetSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count)
{
    if (m_CachedMesh == nullptr || (int)m_CachedMesh->GetBindposes().size() < count || !GetBoneWorldMatrices(out, count))
        return false;
    // Works in place: out goes in as bone-to-world matrices and comes back as root × bone ×
    // bindpose, so each bindpose is applied to a vertex first.
    MultiplyMatrixArrayWithBase4x4(&root, out, m_CachedMesh->GetBindposes().data(), out, count);
    return true;
}

// Joins the bones' boxes in whatever space the matrices lead to: world space for
// UpdateTransformInfo, root space for ComputeBoneLocalAABB. On failure out is left untouched.
bool SkinnedMeshRenderer::GetBoneBounds(const Matrix4x4f* matrices, int count, MinMaxBox& out)
{
    Mesh* mesh = m_CachedMesh;
    // The skin may not refer to a bone without a matrix: a highest index of 30 needs a count of at
    // least 31.
    if (mesh == nullptr || count < 0 || mesh->GetHighestBoneIndex() >= (uint32_t)count)
        return false;
    const dynamic_array<BoneBoundsBox>& boxes = mesh->GetBoneBounds();
    if (boxes.size() < (uint32_t)count)
        return false;
    MinMaxBox result;
    for (int i = 0; i < count; ++i)
    {
        const BoneBoundsBox& box = boxes[i];
        // A box still at its infinite start values belongs to a bone without vertices;
        // transforming it would spoil the joined box.
        if (SkinnedMeshRendererDetail::AllEqual(box.m_Min, INFINITY) || SkinnedMeshRendererDetail::AllEqual(box.m_Max, -INFINITY))
            continue;
        const AABB moved = TransformAABB(SkinnedMeshRendererDetail::ToCenterExtent(box), matrices[i]);
        result.Encapsulate(moved.GetMin());
        result.Encapsulate(moved.GetMax());
    }
    // No bone with vertices gives no box rather than one of infinities.
    if (result.IsEmpty())
        return false;
    out = result;
    return true;
}

// Computes the box in the space of the root bone, the space in which m_AABB is kept.
bool SkinnedMeshRenderer::ComputeBoneLocalAABB(AABB& out)
{
    if (m_CachedMesh == nullptr)
        return false;
    const int count = (int)m_CachedMesh->GetBindposes().size();
    SkinnedMeshRendererDetail::MatrixScratch scratch(count);
    Matrix4x4f* matrices = scratch.Get();
    if (!GetBoneWorldMatrices(matrices, count))
        return false;
    const Matrix4x4f worldToRoot = GetRootBoneTransform().GetWorldToLocalMatrix();
    // Turns each bone-to-world matrix into a bone-to-root one in place.
    for (int i = 0; i < count; ++i)
        matrices[i] = worldToRoot * matrices[i];
    MinMaxBox box;
    if (!GetBoneBounds(matrices, count, box))
        return false;
    out = SkinnedMeshRendererDetail::ToCenterExtent(box);
    return true;
}

// Fills m_TransformInfo: first the matrix and scale type used for drawing, then the world and
// local boxes. The boxes come from the current bones if the renderer updates offscreen and the
// bones can be read, otherwise from the stored m_AABB.
void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform& root = GetRootBoneTransform();
    Vector3f position;
    Quaternionf rotation;
    const int rootType = root.GetPositionAndRotationWithType(position, rotation);
    TransformInfo& info = m_TransformInfo;
    const bool blendShapesOnly = m_CachedMesh != nullptr && m_CachedMesh->GetSkin().empty();
    if (blendShapesOnly && rootType != 0)
    {
        // Nothing moves the vertices into the root's space: the scale stays in the matrix.
        root.GetLocalToWorldMatrix(info.worldMatrix);
        float scale = 1.0f;
        info.transformType = ClassifyMatrixScale(info.worldMatrix, 1e-5f, scale);
        // A scale of 2 gives 0.5; a scale of 0 gives 1 instead of a division by zero.
        info.invScale = scale != 0.0f ? 1.0f / scale : 1.0f;
    }
    else
    {
        // Only the mirroring flag is kept, as the matrix below holds just position and rotation.
        // For skinned meshes the scale already reaches the vertices through the bone matrices.
        info.transformType = rootType & kOddNegativeScale;
        info.worldMatrix.SetTR(position, rotation);
        info.invScale = 1.0f;
    }
    // Blended bones shorten normals: the device renormalises them.
    if (GetBonesPerVertex() != 1)
        info.transformType |= kNonUniformScale;

    if (m_UpdateWhenOffscreen && IsSkinnedCase() && m_CachedMesh != nullptr)
    {
        const int count = (int)m_CachedMesh->GetBindposes().size();
        SkinnedMeshRendererDetail::MatrixScratch scratch(count);
        MinMaxBox box;
        if (GetBoneWorldMatrices(scratch.Get(), count) && GetBoneBounds(scratch.Get(), count, box))
        {
            info.worldAABB = SkinnedMeshRendererDetail::ToCenterExtent(box);
            // The bones give a world box directly, so the local one is derived from it, the
            // reverse of the path below. m_AABB is not changed here.
            info.localAABB = InverseTransformAABB(info.worldAABB, position, rotation);
            return;
        }
    }

    // Computed once and then kept, unless the bones cannot be read: then the flag stays set, the
    // box is zero for now and the next refresh tries again.
    if (m_DirtyAABB)
    {
        if (blendShapesOnly)
        {
            m_AABB = m_CachedMesh->GetLocalAABB();
            m_DirtyAABB = false;
        }
        else
        {
            AABB box;
            if (ComputeBoneLocalAABB(box))
            {
                m_AABB = box;
                m_DirtyAABB = false;
            }
            else
                m_AABB = AABB::zero;
        }
    }

    // With scale, the world box needs the full matrix. The local box has position and rotation
    // taken out again but keeps the scale: under a uniform scale of 2, an extent of 1 in m_AABB
    // becomes 2 in info.localAABB.
    if (rootType != 0)
    {
        Matrix4x4f full;
        root.GetLocalToWorldMatrix(full);
        info.worldAABB = TransformAABB(m_AABB, full);
        Matrix4x4f toWorldMatrixSpace;
        toWorldMatrixSpace.SetTRInverse(position, rotation);
        info.localAABB = TransformAABB(m_AABB, toWorldMatrixSpace * full);
    }
    else
    {
        // Without scale the root's space and the drawing space are the same, so the stored box is
        // used as it is.
        info.localAABB = m_AABB;
        info.worldAABB = TransformAABBByPositionRotation(m_AABB, position, rotation);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void DrawSkinnedVBO(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& channels, int subMeshIndex, uint32_t)
{
    // The skinned buffer holds all of the mesh's vertices: a sub-mesh draws as from the mesh's own.
    DrawVBOSubMesh(vbo, mesh, channels, subMeshIndex);
}

// Draws one sub-mesh from the skinned buffer, first bringing that buffer up to date if needed.
// Without a mesh, or when skinning fails, nothing is drawn.
void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelBindings& channels)
{
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    if (mesh->GetSkin().empty() && mesh->GetBlendShapeChannelCount() == 0)
    {
        ErrorStringObject("SkinnedMeshRenderer requires a mesh with skinning or blendshape information.", GetInstanceID());
        return;
    }
    uint32_t channelMask = channels.GetSourceMap();
    // Cloth asks for normals even when the shader's channels do not include them.
    if (m_Cloth != nullptr)
        channelMask |= 1u << kChannelNormal;
    // The null test must come before the question whether the buffer is lost, as that is asked of
    // the buffer itself.
    if (m_SkinDirty || m_MeshChanged || m_VBO == nullptr || m_VBO->IsVertexBufferLost())
    {
        if (!SkinImmediately(channelMask))
            return;
    }
    // Tested again because the block above can be entered with no buffer, and the draw
    // dereferences it.
    if (m_VBO == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetMaterialProperties(*m_CustomProperties);
    DrawSkinnedVBO(*m_VBO, *mesh, channels, subsetIndex, channelMask);
}

// ---------------------------------------------------------------------------------------------
// Class

void SkinnedMeshRenderer::InitializeClass()
{
    // Connects the class to the rest of the engine: message callbacks, old field names, the
    // blend-shape binding and the skinning hook. Without a message handler only the callbacks are
    // left out.
    if (MessageHandler* handler = GetMessageHandlerPtr())
    {
        handler->RegisterMessageCallback(kClassID, kOnBecameVisible, &SkinnedMeshRendererDetail::OnBecameVisible, 0);
        handler->RegisterMessageCallback(kClassID, kOnBecameInvisible, &SkinnedMeshRendererDetail::OnBecameInvisible, 0);
        handler->RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &SkinnedMeshRendererDetail::OnDidModifyMeshDelete, 0);
        handler->RegisterMessageCallback(kClassID, kOnDidModifyMesh, &SkinnedMeshRendererDetail::OnDidModifyMesh, 0);
    }
    // Lets data saved with the field name m_LodMesh load into m_Mesh.
    RegisterFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterBlendshapeBinding();
    // Callers reach the skinning pass through this pointer; CleanupClass sets it back to null, so
    // it has to be tested before use.
    GetRendererHooks().skinAllSkinnedMeshes = &SkinAllSkinnedMeshes;
}

void SkinnedMeshRenderer::CleanupClass()
{
    ReleaseBlendshapeBinding();
    GetRendererHooks().skinAllSkinnedMeshes = nullptr;
}
