// The component that drives a game object's hierarchy from an animation controller and an
// avatar: its stored references and modes, the evaluation data built from them, its place in
// the animator manager's lists and the two-phase update that advances and writes it.
#pragma once

#include <vector>
#include "Runtime/Animator/AnimatorStateControl.h"
#include "Runtime/Animator/AvatarPlayback.h"
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/UserList.h"

class AnimationClip;
class Avatar;
class Renderer;
class RuntimeAnimatorController;
class Transform;
struct AnimationSetBindings;
struct AnimatorAvatarRecord;
struct AnimatorBindings;
struct AnimatorSkeletonTransforms;
struct AnimatorParameterTarget;
struct AnimatorGoalTarget;
struct AnimatorFrameLists;

namespace vavizav
{
namespace animation
{
    struct AvatarConstant;
    struct AnimatorInput;
    struct AnimatorOutput;
    struct AnimatorMemory;
    struct AvatarWorkspace;
    struct ClipSetMemory;
    struct ControllerConstant;
}
}

struct AnimatorEvaluationData
{
    const vavizav::animation::AvatarConstant* avatarConstant = nullptr;
    vavizav::animation::AnimatorInput* input = nullptr;
    vavizav::animation::AnimatorOutput* output = nullptr;
    vavizav::animation::AnimatorMemory* memory = nullptr;
    vavizav::animation::AvatarWorkspace* workspace = nullptr;
    const vavizav::animation::ControllerConstant* controllerConstant = nullptr;
    vavizav::animation::ClipSetMemory* clipSetMemory = nullptr;
    AnimatorBindings* clipBindings = nullptr;
    AnimatorSkeletonTransforms* avatarBindings = nullptr;
    const AnimationSetBindings* animationSet = nullptr;
    // What the bindings read of the avatar; kept as long as they are.
    AnimatorAvatarRecord* avatarRecord = nullptr;
    // The pose step's lists, sized once, so a frame allocates nothing.
    AnimatorFrameLists* frameLists = nullptr;
    bool ownsAvatarConstant = false;
    // A clip of the controller has animation events (a clip that gains one tells its users,
    // which rebuild this data).
    bool clipsHaveEvents = false;
    // Non-zero once the memory is one block of this many bytes (recording and playback).
    uint32_t memoryBlobSize = 0;
};

// One step of complete evaluation data: its state machines advance by the input's delta time,
// then the controller's layers are sampled and blended into the output.
void EvaluateAnimatorController(const AnimatorEvaluationData& data);

class Animator : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(Animator, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2
    };
    enum
    {
        kCullingAlwaysAnimate = 0,
        kCullingBasedOnRenderers = 1
    };
    enum
    {
        kRecorderOff = 0,
        kRecorderPlayback = 1,
        kRecorderRecording = 2
    };

    Animator(MemoryLabel label, CreationMode mode);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Changed mask bits: 1 position, 2 rotation, 8 scale.
    void OnTransformChanged(int mask);

    // Builds the evaluation data when it is missing; false when it still cannot be built.
    bool IsReady();
    void CreateEvaluationData();
    void ReleaseEvaluationData();
    void SyncManagerMembership();
    void InitVisibility();
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible);
    const std::vector<Renderer*>& GetContainedRenderers() const { return m_Renderers; }
    void Rebind();
    // Poses the hierarchy with the clip at the time: 1 when done here, 0 when the clip is no
    // animator clip (or has no muscle data) and the legacy sampling must do it.
    int SampleClip(AnimationClip& clip, float time);

    // Both phases over the animators; mode-2 animators advance by unscaledDeltaTime.
    static void UpdateAnimators(Animator* const* animators, int count, float deltaTime, bool runPhase1, bool runPhase2, float unscaledDeltaTime);

    const AnimatorEvaluationData& GetEvaluationData() const { return m_EvaluationData; }
    // Asks the memory for one level of what the update's passes read of this animator: 0 the
    // animator, 1 its skeleton bindings, 2 their node list, 3 the node transforms, 4 their
    // children lists. A pass runs the stages on the animators ahead of the one it works on; each
    // stage reads only what the stage before it asked for.
    template<int Stage>
    void PrefetchSkeletonTransforms() const;
    const vavizav::animation::AvatarConstant* GetAvatarConstant();
    // Null unless the last evaluation filled it.
    const vavizav::animation::AnimatorOutput* GetSkeletonPoseOutput() const;
    bool IsHuman() const;
    bool HasRootMotion() const;

    // What the parameter, state and goal operations act on; null parts before the data exists.
    AnimatorParameterTarget GetParameterTarget() const;
    AnimatorStateTarget GetStateTarget() const;
    AnimatorGoalTarget GetGoalTarget() const;
    AnimatorMatch& GetMatch() { return m_Match; }

    Avatar* GetAvatar() const;
    void SetAvatar(Avatar* avatar);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    bool HasController() const { return !m_Controller.IsNull(); }
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool value);
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode);
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int mode);
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool value) { m_ApplyRootMotion = value; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetAllowConstantClipSamplingOptimization(bool value) { m_AllowConstantClipSamplingOptimization = value; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    bool GetLogWarnings() const { return m_LogWarnings; }
    void SetLogWarnings(bool value) { m_LogWarnings = value; }
    bool GetFireEvents() const { return m_FireEvents; }
    void SetFireEvents(bool value) { m_FireEvents = value; }
    int GetRecorderMode() const { return m_RecorderMode; }

    // Recording and playback of the evaluation memory.
    void MakeMemoryContiguous();
    void StartRecording(int frameCount);
    void StopRecording();
    void StartPlayback();
    void StopPlayback();
    float GetPlaybackTime() const;
    void SetPlaybackTime(float time);
    void PlaybackSeek(float time);
    float GetRecorderStartTime() const { return m_Recorder.GetStartTime(); }
    float GetRecorderStopTime() const { return m_Recorder.GetStopTime(); }
    const AvatarPlayback& GetRecorder() const { return m_Recorder; }
    float GetPendingPlaybackDelta() const { return m_PendingPlaybackDelta; }

    // Root, body and avatar queries; neutral without evaluation data.
    Vector3f GetRootPosition() const;
    void SetRootPosition(const Vector3f& position);
    Quaternionf GetRootRotation() const;
    void SetRootRotation(const Quaternionf& rotation);
    Vector3f GetBodyPosition() const;
    void SetBodyPosition(const Vector3f& position);
    Quaternionf GetBodyRotation() const;
    void SetBodyRotation(const Quaternionf& rotation);
    float GetGravityWeight() const;
    float GetPivotWeight() const;
    float GetFeetPivotActive() const;
    void SetFeetPivotActive(float value);
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool value);
    bool GetLayersAffectMassCenter() const;
    void SetLayersAffectMassCenter(bool value);
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    bool IsOptimizable() const;
    Transform* GetAvatarRoot() const;
    Transform* GetBoneTransform(int humanBone) const;
    bool IsBoneTransform(const Transform* transform) const;
    core::string GetStats() const;

    // Root motion and target of the last update.
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    const Vector3f& GetPivotPosition() const { return m_PivotPosition; }
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }

    // The manager keeps these.
    int GetUpdateListIndex() const { return m_UpdateListIndex; }
    void SetUpdateListIndex(int index) { m_UpdateListIndex = index; }
    int GetFixedListIndex() const { return m_FixedListIndex; }
    void SetFixedListIndex(int index) { m_FixedListIndex = index; }

private:
    void RebuildForChangedReference();
    void ReleaseSamplingData();
    void SampleHumanDefaultPose(Transform& transform);
    bool IsInTheListOfItsMode() const;
    void ClearRenderers();
    static void RendererEvent(void* userData, Object* sender, int eventType);
    bool HasControllerMemory() const;
    bool IsPlayingBack() const;

    void PrepareDeltaTime(float deltaTime);
    static int UpdateControllerJob(void* animator);
    void MatchTarget();
    // Whether the events step has anything to do for this animator.
    bool WillFireEvents() const;
    void FireEvents();
    void ApplyRootMotion();
    void ApplyBuiltinRootMotion();
    void WriteRootTransformValues(Transform& transform);
    void SendOnAnimatorIK(int layer);
    static int RetargetJob(void* animator);
    static int IKJob(void* animator);
    static int EvaluatePoseJob(void* animator);
    // Retarget, IK and pose of one human animator.
    static int HumanPoseJob(void* animator);
    void WriteBack();
    void RecordFrame(float deltaTime);

    int m_UpdateListIndex = -1;
    int m_FixedListIndex = -1;
    bool m_Visible = false;

    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    int m_CullingMode = kCullingAlwaysAnimate;
    int m_UpdateMode = kUpdateNormal;
    bool m_ApplyRootMotion = true;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    vavizav::memory::VavizavAllocator m_Allocator;
    AnimatorEvaluationData m_EvaluationData;
    // Clip sampling builds into its own allocator, freed as a whole.
    vavizav::memory::ChainedAllocator m_SamplingAllocator;
    AnimatorEvaluationData m_SamplingData;
    AnimationSetBindings* m_SamplingSet = nullptr;

    Vector3f m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_DeltaRotation = Quaternionf::identity;
    Vector3f m_PivotPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_TargetPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_TargetRotation = Quaternionf::identity;
    AnimatorMatch m_Match;

    float m_Speed = 1.0f;
    bool m_LogWarnings = true;
    bool m_FireEvents = true;
    std::vector<Renderer*> m_Renderers;
    UserListNode m_AvatarNode;
    UserListNode m_ControllerNode;

    // Phase 2: run the IK step, run the pose evaluation step.
    bool m_PhaseIK = false;
    bool m_PhaseEvaluate = false;

    int m_RecorderMode = kRecorderOff;
    float m_PendingPlaybackDelta = 0.0f;
    float m_PlaybackTime = 0.0f;
    AvatarPlayback m_Recorder;
};
