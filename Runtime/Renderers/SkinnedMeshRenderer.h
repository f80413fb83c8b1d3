// SkinnedMeshRenderer: draws a mesh deformed by bones and blend shapes. Bones are the
// transforms it lists, or, with an empty list, the skeleton of an Animator above it. While a
// camera sees it the renderer is in the process-wide skinned list, which SkinAllSkinnedMeshes
// skins once a frame into each renderer's own vertex buffer, by CPU jobs or by the device.
#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Objects/ListLinks.h"
#include "Runtime/Objects/ObjectUsers.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/Renderer.h"

class GPUSkinningInfo;
class SkinnedMeshRenderer;
class VBO;
struct BoneMatricesJob;
struct SkinMeshInfo;

struct SkinnedRendererListNode : ListLinks<SkinnedRendererListNode>
{
    SkinnedMeshRenderer* owner = nullptr;
};

// What a skinning preparation is asked for.
enum SkinningFlags
{
    kSkinWithoutVertexBuffer = 1, // neither make nor fill the vertex buffer (baking)
    kSkinIntoCpuOutput = 2,       // the skinned vertices go to the renderer's CPU output
    kSkinRelativeToRootPosition = 4, // bone matrices moved by minus the root's position only
    kSkinOnDeviceAllowed = 8
};

class SkinnedMeshRenderer : public Renderer
{
    DUROZ_DECLARE_OBJECT_CLASS(SkinnedMeshRenderer, Renderer)
    DUROZ_DECLARE_SERIALIZE()
public:
    SkinnedMeshRenderer(MemoryLabel label, CreationMode mode);
    ~SkinnedMeshRenderer() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void Deactivate(int operation) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // m_Mesh resolved, or null.
    Mesh* GetMesh() const;
    void SetMesh(Mesh* mesh);
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void UpdateCachedMesh();

    const dynamic_array<PPtr<Transform>>& GetBones() const { return m_Bones; }
    // A non-empty list replaces the Animator's skeleton.
    void SetBones(const dynamic_array<PPtr<Transform>>& bones);
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    void SetRootBone(PPtr<Transform> root) { m_RootBone = root; }
    // m_RootBone when it resolves, else the renderer's own transform.
    Transform& GetRootBoneTransform();
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    // The bounds that follow the bones with m_UpdateWhenOffscreen, else m_AABB as stored.
    AABB GetLocalAABB();
    void SetLocalAABB(const AABB& box);
    const AABB& GetStoredAABB() const { return m_AABB; }
    bool IsStoredAABBDirty() const { return m_DirtyAABB; }

    // The cached mesh's channel count; 0 without one.
    int GetBlendShapeCount() const { return m_BlendShapeCount; }
    // 0 unless the index is below both the blend-shape count and the stored weights.
    float GetBlendShapeWeight(int index) const;
    // Below the blend-shape count the weights grow with zeros as needed; otherwise an error.
    void SetBlendShapeWeight(int index, float weight);
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    // The cloth that simulates this renderer sets itself here.
    Duroz::Component* GetAttachedCloth() const { return m_Cloth; }
    void SetAttachedCloth(Duroz::Component* cloth) { m_Cloth = cloth; }
    const dynamic_array<uint8_t>& GetCpuSkinOutput() const { return m_CpuSkinOutput; }

    VBO* GetSkinVertexBuffer() const { return m_VBO; }
    GPUSkinningInfo* GetDeviceSkinning() const { return m_DeviceSkinning; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    bool IsInSkinnedList() const { return m_SkinNode.IsInList(); }
    bool IsSkinDirty() const { return m_SkinDirty; }
    bool HasSkeletonMapping() const { return m_SkeletonMappingCount > 0; }

    // Skinning (SkinnedMeshRendererSkinning.cpp). The job record is filled instead of the bone
    // matrices when the bones come from an Animator whose module computes them on workers.
    bool PrepareSkin(uint32_t channelMask, int flags, SkinMeshInfo& info, BoneMatricesJob* job);
    bool PrepareSkinWithDevice(uint32_t channelMask, int flags, SkinMeshInfo& info, BoneMatricesJob* job);
    // The GL ES devices have no CPU fences, so none is stored on the mesh.
    void SubmitSkin(SkinMeshInfo& info, bool lastDeviceTask, int flags);
    // Skins on the CPU into the vertex buffer at once, for a draw.
    bool SkinImmediately(uint32_t channelMask);
    bool GetBoneWorldMatrices(Matrix4x4f* out, int count);
    // root x bone world matrix x bind pose.
    bool GetSkinMatrices(const Matrix4x4f& root, Matrix4x4f* out, int count);
    bool GetBoneBounds(const Matrix4x4f* matrices, int count, MinMaxBox& out);
    // The bones' box in the root bone's space.
    bool ComputeBoneLocalAABB(AABB& out);
    // The current pose as plain geometry, in the renderer's own space.
    void BakeMesh(Mesh& destination);
    // Copies the CPU skin output into the vertex buffer.
    void UploadCpuSkinOutput();

    // The message handlers' bodies.
    void OnBecameVisible();
    void OnBecameInvisible();
    void MeshDeleted();
    void MeshChanged() { m_MeshChanged = true; }

    // Registers the message handlers, the blend-shape animation binding and the player loop's
    // skinning hook.
    static void InitializeClass();
    static void CleanupClass();
    // The renderers a camera sees, most recently seen first.
    static SkinnedRendererListNode& GetSkinnedList();

private:
    void UpdateSkinListMembership(bool active);
    bool BuildSkeletonMapping();
    void DropSkeletonMapping();
    static void OnAnimatorEvent(void* userData, Object* sender, int eventType);
    int GetBonesPerVertex() const;
    bool PrepareVertexBuffer(bool boneSkinning, bool blendShapes, bool deviceSkinning, int flags);
    bool IsSkinnedCase() const;

    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh;
    MessageUserNode m_MeshNode;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    dynamic_array<uint16_t> m_SkeletonMapping;
    int m_SkeletonMappingCount;
    Object* m_CachedAnimator;
    int m_BlendShapeCount;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB;
    int m_Quality;
    bool m_UpdateWhenOffscreen;
    bool m_DirtyAABB;
    bool m_Visible;
    VBO* m_VBO;
    dynamic_array<uint8_t> m_CpuSkinOutput;
    uint32_t m_ChannelMask;
    bool m_MeshChanged;
    bool m_SkinDirty;
    Duroz::Component* m_Cloth;
    GPUSkinningInfo* m_DeviceSkinning;
    SkinnedRendererListNode m_SkinNode;
};

// The frame's batch: every renderer of the skinned list, prepared here, skinned by CPU jobs or
// the device. For rendering (the player loop) cloth renderers stay out while the world plays;
// otherwise (the physics step) only they take part, and the list receives them.
void SkinAllSkinnedMeshes(bool forRendering, dynamic_array<SkinnedMeshRenderer*>* renderers);
// After the cloth simulation: each renderer's CPU output into its vertex buffer.
void UploadClothSkinnedVertices(const dynamic_array<SkinnedMeshRenderer*>& renderers);
// The buffer drawn with the range, topology and vertices of the sub-mesh (clamped to the last).
void DrawSkinnedVBO(VBO& vbo, const Mesh& mesh, const VertexChannelBindings& channels, int subMeshIndex, uint32_t channelMask);
