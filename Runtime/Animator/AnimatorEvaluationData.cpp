// Animator: the evaluation data made from the avatar and the controller and released, clips
// sampled outside the update, and a human's default pose.
#include "Runtime/Animator/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHierarchyBinding.h"
#include "Runtime/Animator/AnimatorParameters.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarEvaluation.h"
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/ControllerConstant.h"
#include "Runtime/Animator/vavizav/HumanIK.h"
#include "Runtime/Animator/vavizav/ValueArray.h"
#include "Runtime/Animator/AnimatorInternal.h"

// Named: every file of this folder may share one unit.
namespace AnimatorComponentDetail
{
    Quaternionf ToQuaternion(const math::float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

    // The avatar as the bindings read it; null without a skeleton.
    AnimatorAvatarRecord* MakeAvatarRecord(const animation::AvatarConstant& avatar)
    {
        const vavizav::skeleton::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
        const vavizav::skeleton::SkeletonPose* pose = avatar.m_AvatarSkeletonPose.Get();
        if (skeleton == nullptr || skeleton->m_Count == 0)
            return nullptr;
        // The caller owns the record and frees it with DUROZ_DELETE under kMemAnimation. Names,
        // parents and poses are pushed once per node, so one index fits all three lists.
        AnimatorAvatarRecord* record = DUROZ_NEW(AnimatorAvatarRecord, kMemAnimation)();
        for (uint32_t i = 0; i < skeleton->m_Count; i++)
        {
            record->skeletonIDs.push_back(skeleton->m_ID[i]);
            record->skeletonParents.push_back(skeleton->m_Node[i].m_ParentId);
            // A node the pose doesn't cover keeps this identity pose. With 5 nodes and a pose of
            // 3, nodes 3 and 4 get zero translation, no rotation and a scale of 1, and the list
            // still has 5 entries.
            AnimatorSkeletonNodePose node = { Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity, Vector3f(1.0f, 1.0f, 1.0f) };
            if (pose != nullptr && i < pose->m_Count)
            {
                const math::xform& x = pose->m_X[i];
                node = { ToVector(x.t), ToQuaternion(x.q), ToVector(x.s) };
            }
            record->skeletonPose.push_back(node);
        }
        // The name IDs and the human indices have counts of their own, so they can't be filled in
        // the node loop above.
        for (uint32_t i = 0; i < avatar.m_SkeletonNameIDCount; i++)
            record->skeletonNameIDs.push_back(avatar.m_SkeletonNameIDArray[i]);
        for (uint32_t i = 0; i < avatar.m_HumanSkeletonIndexCount; i++)
            record->humanSkeletonIndices.push_back(avatar.m_HumanSkeletonIndexArray[i]);
        record->rootMotionBoneIndex = avatar.m_RootMotionBoneIndex;
        return record;
    }

    std::vector<AnimatorSkeletonNodePose> PoseNodes(const vavizav::skeleton::SkeletonPose& pose)
    {
        std::vector<AnimatorSkeletonNodePose> nodes;
        FillPoseNodes(nodes, pose);
        return nodes;
    }
}
using namespace AnimatorComponentDetail;

// Builds in stages: first the parts that need only an avatar, then those that need a controller
// with its bindings. Returning between the stages is normal and leaves the finished parts in
// place, so users of the data must expect the controller's parts to be null. A failed allocation,
// by contrast, releases everything. On an inactive object nothing is touched, not even data built
// earlier.
void Animator::CreateEvaluationData()
{
    Duroz::GameObject* gameObject = GetGameObject();
    Transform* transform = TransformOf(*this);
    if (gameObject == nullptr || !gameObject->IsActive() || transform == nullptr)
        return;
    // The release also resets the data to its defaults, and the code below counts on that:
    // pointers it doesn't reach stay null and clipsHaveEvents starts out false.
    ReleaseEvaluationData();

    AnimatorEvaluationData& data = m_EvaluationData;
    if (Avatar* avatar = m_Avatar)
    {
        data.avatarConstant = avatar->GetAsset();
        // The link is made even if the avatar has no constant, so the animator is among its users
        // either way.
        m_AvatarNode.SetTarget(&avatar->GetUserList());
    }
    if (data.avatarConstant == nullptr)
    {
        data.avatarConstant = animation::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), m_Allocator);
        // Marks the constant made here as this animator's to destroy. One that came from the
        // avatar belongs to the avatar and must be left alone on release.
        data.ownsAvatarConstant = data.avatarConstant != nullptr;
    }
    data.input = animation::CreateAnimatorInput(data.avatarConstant, m_Allocator);
    data.memory = animation::CreateAnimatorMemory(data.avatarConstant, m_Allocator);
    data.workspace = animation::CreateAvatarWorkspace(data.avatarConstant, m_Allocator);
    data.output = animation::CreateAnimatorOutput(data.avatarConstant, m_HasTransformHierarchy, m_Allocator);
    // The four are checked together: if one is missing, the release destroys those that were made,
    // so later code finds all of them or none.
    if (data.input == nullptr || data.memory == nullptr || data.workspace == nullptr || data.output == nullptr)
    {
        ReleaseEvaluationData();
        return;
    }
    data.frameLists = DUROZ_NEW(AnimatorFrameLists, kMemAnimation)();
    if (data.avatarConstant != nullptr)
        data.avatarRecord = MakeAvatarRecord(*data.avatarConstant);
    if (data.avatarRecord != nullptr)
    {
        data.avatarBindings =
            m_HasTransformHierarchy ? BindSkeletonTransforms(*transform, *data.avatarRecord) : BindExposedTransforms(*transform, *data.avatarRecord);
    }
    // The memory starts from the transform as it stands now, before any evaluation.
    data.memory->m_AvatarX.t = Position(transform->GetPosition());
    data.memory->m_AvatarX.q = Rotation(transform->GetRotation());
    data.memory->m_AvatarX.s = Scale(transform->GetWorldScaleLossy());

    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return;
    // Linked before the checks below can return, so a controller that has no constant or bindings
    // yet still counts this animator among its dependants.
    m_ControllerNode.SetTarget(&controller->GetDependants());
    data.controllerConstant = controller->GetAsset();
    data.animationSet = controller->GetAnimationSetBindings();
    if (data.controllerConstant == nullptr || data.animationSet == nullptr || data.animationSet->clipSet == nullptr)
        return;

    // The bindings copy the defaults of curve-driven parameters into the controller's values.
    animation::ControllerConstant* writable = const_cast<animation::ControllerConstant*>(data.controllerConstant);
    data.clipBindings = m_HasTransformHierarchy
                            ? BindAnimatorHierarchy(*data.animationSet, *transform, data.avatarRecord, writable, m_AllowConstantClipSamplingOptimization)
                            : BindAnimatorWithoutHierarchy(*data.animationSet, *transform, data.avatarRecord, writable,
                                                           m_AllowConstantClipSamplingOptimization);
    if (data.clipBindings == nullptr)
        return;
    // The layout comes from the bindings, and the controller's memory, its workspace and the
    // dynamic values are all made to it. It may be null; the dynamic values are then null as well,
    // which the check below doesn't take for a failure.
    const vavizav::ValueArrayConstant* values = data.clipBindings->evaluation.layout;
    animation::ControllerMemory* controllerMemory = animation::CreateControllerMemory(data.controllerConstant, data.avatarConstant, values, m_Allocator);
    data.clipSetMemory = animation::CreateClipSetMemory(data.animationSet->clipSet, data.clipBindings->constantTransformsInPlace ? 1 : 0, m_Allocator);
    data.workspace->m_ControllerWorkspace = animation::CreateControllerWorkspace(data.controllerConstant, data.avatarConstant, values, m_Allocator);
    data.output->m_DynamicValues = values != nullptr ? vavizav::CreateValueArray(values, m_Allocator) : nullptr;
    const uint32_t layers = data.controllerConstant->m_LayerCount;
    // One record per layer. With no layers the pointer stays null, and that too is no failure.
    data.input->m_GotoStateInfos = layers > 0 ? vavizav::transfer::AllocateRecords<vavizav::statemachine::GotoStateInfo>(m_Allocator, layers) : nullptr;
    if (controllerMemory == nullptr || data.clipSetMemory == nullptr || data.workspace->m_ControllerWorkspace == nullptr ||
        (values != nullptr && data.output->m_DynamicValues == nullptr) || (layers > 0 && data.input->m_GotoStateInfos == nullptr))
    {
        // The controller memory isn't attached to data.memory yet, so the release below can't
        // reach it and it has to be destroyed by hand. The other parts already hang on the data.
        animation::DestroyControllerMemory(controllerMemory, m_Allocator);
        ReleaseEvaluationData();
        return;
    }
    // From here on ReleaseEvaluationData finds the controller memory through data.memory and
    // destroys it.
    data.memory->m_ControllerMemory = controllerMemory;
    // A change of the list rebuilds this data, so the events step reads the list kept here.
    data.frameLists->clips = controller->GetAnimationClips();
    for (const PPtr<AnimationClip>& reference : data.frameLists->clips)
    {
        const AnimationClip* clip = reference;
        // One clip with events is enough to set the flag, and a reference that resolves to no clip
        // is passed over.
        data.clipsHaveEvents = data.clipsHaveEvents || (clip != nullptr && clip->HasEvents());
    }
}

// Also runs on half-built data, as each failed step of CreateEvaluationData ends here, so the
// parts reached through another record are guarded by null checks. Inner parts go before the
// records that hold them, and the avatar constant goes after the parts that were made from it.
void Animator::ReleaseEvaluationData()
{
    // Skinned meshes drop what they mapped to the old skeleton.
    InvokeEvent(3);
    AnimatorEvaluationData& data = m_EvaluationData;
    animation::DestroyClipSetMemory(data.clipSetMemory, m_Allocator);
    DestroyAnimatorBindings(data.clipBindings);
    DestroySkeletonTransforms(data.avatarBindings);
    if (data.workspace != nullptr)
    {
        // Has to come before DestroyAvatarWorkspace below, as the avatar workspace holds the only
        // pointer to this one.
        animation::DestroyControllerWorkspace(data.workspace->m_ControllerWorkspace, m_Allocator);
        data.workspace->m_ControllerWorkspace = nullptr;
    }
    if (data.output != nullptr)
    {
        vavizav::DestroyValueArray(data.output->m_DynamicValues, m_Allocator);
        data.output->m_DynamicValues = nullptr;
    }
    animation::DestroyAnimatorOutput(data.output, m_Allocator);
    animation::DestroyAnimatorInput(data.input, m_Allocator);
    // With a blob size set, the memory goes back in a single call and its controller memory isn't
    // destroyed separately. Otherwise the controller memory goes first, while data.memory can
    // still be read to find it.
    if (data.memoryBlobSize != 0)
        m_Allocator.Deallocate(data.memory);
    else
    {
        if (data.memory != nullptr)
            animation::DestroyControllerMemory(data.memory->m_ControllerMemory.Get(), m_Allocator);
        animation::DestroyAnimatorMemory(data.memory, m_Allocator);
    }
    animation::DestroyAvatarWorkspace(data.workspace, m_Allocator);
    if (data.ownsAvatarConstant)
        animation::DestroyAvatarConstant(const_cast<animation::AvatarConstant*>(data.avatarConstant), m_Allocator);
    if (data.avatarRecord != nullptr)
        DUROZ_DELETE(data.avatarRecord, kMemAnimation);
    if (data.frameLists != nullptr)
        DUROZ_DELETE(data.frameLists, kMemAnimation);
    // Clears the pointers just freed together with the ownership flag and the blob size, so a
    // second release finds nothing left to destroy.
    data = AnimatorEvaluationData();
    // Takes the animator off the controller's and the avatar's lists; CreateEvaluationData links
    // it again.
    m_ControllerNode.Clear();
    m_AvatarNode.Clear();
    ReleaseSamplingData();
}

// The parts taken from m_SamplingAllocator need no destroy calls of their own, because releasing
// the allocator frees them all at once. The bindings and the set are made without it, so they are
// destroyed explicitly, the bindings before the set they were built from.
void Animator::ReleaseSamplingData()
{
    DestroyAnimatorBindings(m_SamplingData.clipBindings);
    DestroyAnimationSetBindings(m_SamplingSet);
    m_SamplingSet = nullptr;
    m_SamplingData = AnimatorEvaluationData();
    m_SamplingAllocator.Release();
}

// Wraps the clip in a controller of one layer and one state, evaluates it once and writes the
// values to the hierarchy. Returns 1 only after the curves were written and 0 in all other cases,
// including the one that puts a human into its default pose. After a success the sampling data
// stays until the next sample or release.
int Animator::SampleClip(AnimationClip& clip, float time)
{
    if (!clip.IsAnimatorMotion())
        return 0;
    // A successful call leaves its data behind, so it is dropped here before the allocator is used
    // again.
    ReleaseSamplingData();
    Transform* transform = TransformOf(*this);
    const ClipMuscleConstant* muscle = clip.GetMuscleClip();
    if (transform == nullptr)
        return 0;
    if (muscle == nullptr)
    {
        // Nothing to sample: a human is put into its default pose, and the legacy path goes on.
        SampleHumanDefaultPose(*transform);
        return 0;
    }
    namespace sm = vavizav::statemachine;
    vavizav::memory::ChainedAllocator& allocator = m_SamplingAllocator;
    AnimatorEvaluationData& data = m_SamplingData;
    Avatar* avatar = m_Avatar;
    data.avatarConstant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    // No ownership flag is needed here, unlike in CreateEvaluationData: the constant comes from
    // the sampling allocator and goes when that is released.
    if (data.avatarConstant == nullptr)
        data.avatarConstant = animation::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::xform(), allocator);

    // One layer playing one state of this clip, named by the clip.
    const uint32_t stateID = AnimatorStringToHash(clip.GetName());
    // Each step runs only if the one before it gave a result, so a failed allocation passes down
    // from tree to state to machine and ends as a null controller. The single check after the
    // chain then covers every step.
    vavizav::blendtree::BlendTreeConstant* tree = vavizav::blendtree::CreateSingleClipBlendTree(0, allocator);
    sm::StateConstant* state = tree != nullptr ? sm::CreateStateConstant(nullptr, 0, 1.0f, true, false, 0.0f, &tree, 1, stateID, stateID, 0, false, allocator) : nullptr;
    sm::StateMachineConstant* machine = state != nullptr ? sm::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, allocator) : nullptr;
    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
    vavizav::ValueArrayConstant* parameters = vavizav::CreateValueArrayConstant(nullptr, 0, allocator);
    vavizav::ValueArray* defaults = parameters != nullptr ? vavizav::CreateValueArray(parameters, allocator) : nullptr;
    animation::ControllerConstant* controller =
        machine != nullptr && layer != nullptr && defaults != nullptr
            ? animation::CreateControllerConstant(&layer, 1, &machine, 1, parameters, defaults, allocator)
            : nullptr;
    if (data.avatarConstant == nullptr || controller == nullptr)
    {
        ReleaseSamplingData();
        return 0;
    }
    const dynamic_array<GenericBinding>& generic = clip.GetBindingConstant().genericBindings;
    m_SamplingSet = CreateAnimationSetBindings(controller, { AnimationSetClipSource{ muscle, generic.data(), generic.size() } });
    data.animationSet = m_SamplingSet;
    data.controllerConstant = controller;
    // Bound without an avatar record and with the constant clip optimization off. The clip set
    // memory below is accordingly created with 0, where CreateEvaluationData asks the bindings.
    data.clipBindings = m_SamplingSet != nullptr ? BindAnimatorHierarchy(*m_SamplingSet, *transform, nullptr, controller, false) : nullptr;
    if (data.clipBindings == nullptr)
    {
        ReleaseSamplingData();
        return 0;
    }
    const vavizav::ValueArrayConstant* values = data.clipBindings->evaluation.layout;
    data.input = animation::CreateAnimatorInput(data.avatarConstant, allocator);
    data.memory = animation::CreateAnimatorMemory(data.avatarConstant, allocator);
    data.workspace = animation::CreateAvatarWorkspace(data.avatarConstant, allocator);
    data.output = animation::CreateAnimatorOutput(data.avatarConstant, true, allocator);
    animation::ControllerMemory* controllerMemory = animation::CreateControllerMemory(controller, data.avatarConstant, values, allocator);
    data.clipSetMemory = animation::CreateClipSetMemory(m_SamplingSet->clipSet, 0, allocator);
    if (data.input == nullptr || data.memory == nullptr || data.workspace == nullptr || data.output == nullptr || controllerMemory == nullptr ||
        data.clipSetMemory == nullptr)
    {
        // The controller memory needs no separate destroy here, even though it isn't attached yet,
        // because it came from the sampling allocator.
        ReleaseSamplingData();
        return 0;
    }
    data.workspace->m_ControllerWorkspace = animation::CreateControllerWorkspace(controller, data.avatarConstant, values, allocator);
    data.output->m_DynamicValues = values != nullptr ? vavizav::CreateValueArray(values, allocator) : nullptr;
    data.memory->m_ControllerMemory = controllerMemory;
    // Missing dynamic values end the sampling even when the layout is null, since everything
    // written below is read from them.
    if (data.workspace->m_ControllerWorkspace == nullptr || data.output->m_DynamicValues == nullptr)
    {
        ReleaseSamplingData();
        return 0;
    }

    // The state stands at the clip's time; a step of 0 samples it there.
    const float length = muscle->m_StopTime - muscle->m_StartTime;
    // The time is stored as a fraction of the clip's length. For a clip from 1 to 3 seconds, time
    // 2.5 gives (2.5 - 1) / 2 = 0.75. Nothing is clamped here, so time 4 gives 1.5. A clip without
    // length stands at 0, which also avoids a division by zero.
    controllerMemory->m_StateMachineMemory[0]->m_CurrentStatePreviousTime = length > 0.0f ? (time - muscle->m_StartTime) / length : 0.0f;
    data.input->m_DeltaTime = 0.0f;
    EvaluateAnimatorController(data);

    const vavizav::ValueArray& sampled = *data.output->m_DynamicValues;
    WriteTransformCurves(*data.clipBindings, sampled, *transform);
    if (HasRootTransformCurve(*data.clipBindings))
        WriteRootTransform(*data.clipBindings, sampled, *transform);
    // Sent after both the transform curves and the root are written, so one round of messages
    // covers them together.
    SendTransformChanges(*transform, *data.clipBindings, nullptr, false);
    WriteGenericCurves(*data.clipBindings, sampled);
    WriteObjectReferenceCurves(*data.clipBindings, sampled);
    return 1;
}

// Borrows m_SamplingAllocator for its temporary records and releases it at the end. That would
// pull the memory from under live sampling data, so it must be called with none in place, as
// SampleClip does by releasing first.
void Animator::SampleHumanDefaultPose(Transform& transform)
{
    Avatar* avatar = m_Avatar;
    const animation::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    // The pose is written through bound skeleton transforms, so an animator without a transform
    // hierarchy has nothing to write to.
    if (constant == nullptr || !constant->IsHuman() || constant->m_Human->m_Skeleton.IsNull() || !m_HasTransformHierarchy)
        return;
    AnimatorAvatarRecord* record = MakeAvatarRecord(*constant);
    AnimatorSkeletonTransforms* bones = record != nullptr ? BindSkeletonTransforms(transform, *record) : nullptr;
    vavizav::memory::ChainedAllocator& allocator = m_SamplingAllocator;
    animation::AnimatorMemory* memory = animation::CreateAnimatorMemory(constant, allocator);
    animation::AvatarWorkspace* workspace = animation::CreateAvatarWorkspace(constant, allocator);
    animation::AnimatorOutput* output = animation::CreateAnimatorOutput(constant, true, allocator);
    // All allocations are tested in one place, so a failure only skips the work and still reaches
    // the cleanup below.
    if (bones != nullptr && memory != nullptr && workspace != nullptr && output != nullptr && output->m_HumanPoseGoalOutput != nullptr &&
        output->m_SkeletonPoseOutput != nullptr && workspace->m_BodySkeletonPose != nullptr)
    {
        memory->m_AvatarX.t = Position(transform.GetPosition());
        memory->m_AvatarX.q = Rotation(transform.GetRotation());
        memory->m_AvatarX.s = Scale(transform.GetWorldScaleLossy());
        // Every muscle at 0, the body where the rig's reference pose has it.
        const vavizav::human::Human* human = constant->m_Human.Get();
        vavizav::human::HumanPose pose;
        vavizav::human::HumanPoseClear(pose);
        pose.m_RootX = human->m_RootX;
        // The pose passes through two stages. Retargeting turns the muscle values into a body
        // skeleton pose in the workspace, and HumanPoseToSkeleton then brings that to the avatar's
        // skeleton in the output, from which the bones are written.
        vavizav::human::HumanRetargetToSkeleton(human, pose, nullptr, memory->m_AvatarX, *output->m_HumanPoseGoalOutput, workspace->m_BodySkeletonPose,
                                                workspace->m_BodySkeletonPoseA);
        animation::HumanPoseToSkeleton(constant, *output, *memory, *workspace);
        WriteSkeletonPose(*bones, PoseNodes(*output->m_SkeletonPoseOutput));
        // A change mask of 0 ends the loop before the first child, so no messages go out when no
        // change was noted.
        for (int i = 0; bones->changeMask != 0 && i < transform.GetChildCount(); i++)
        {
            if (Transform* child = transform.GetChild(i))
                child->SendTransformChanged(bones->changeMask);
        }
    }
    // The bones and the record don't come from the sampling allocator, so they are freed one by
    // one before it is released.
    DestroySkeletonTransforms(bones);
    if (record != nullptr)
        DUROZ_DELETE(record, kMemAnimation);
    m_SamplingAllocator.Release();
}
