// The component that drives a game object's hierarchy from an animation controller and an
// avatar: its stored references and modes, the evaluation data built from them, and its place
// in the animator manager's lists.
#pragma once

#include <vector>
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/UserList.h"

class Avatar;
class Renderer;
class RuntimeAnimatorController;

namespace vavizav
{
namespace animation
{
    struct AvatarConstant;
    struct AnimatorInput;
    struct AnimatorOutput;
    struct AnimatorMemory;
    struct AvatarWorkspace;
    struct ControllerConstant;
}
}
struct AnimationSetBindings;

struct AnimatorEvaluationData
{
    const vavizav::animation::AvatarConstant* avatarConstant = nullptr;
    vavizav::animation::AnimatorInput* input = nullptr;
    vavizav::animation::AnimatorOutput* output = nullptr;
    vavizav::animation::AnimatorMemory* memory = nullptr;
    vavizav::animation::AvatarWorkspace* workspace = nullptr;
    const vavizav::animation::ControllerConstant* controllerConstant = nullptr;
    const AnimationSetBindings* animationSet = nullptr;
    bool ownsAvatarConstant = false;
};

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
    const std::vector<Renderer*>& GetContainedRenderers() const { return m_Renderers; }
    void Rebind();

    const AnimatorEvaluationData& GetEvaluationData() const { return m_EvaluationData; }
    const vavizav::animation::AvatarConstant* GetAvatarConstant();

    Avatar* GetAvatar() const { return m_Avatar; }
    void SetAvatar(Avatar* avatar);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const { return m_Controller; }
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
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

    // The manager keeps these.
    int GetUpdateListIndex() const { return m_UpdateListIndex; }
    void SetUpdateListIndex(int index) { m_UpdateListIndex = index; }
    int GetFixedListIndex() const { return m_FixedListIndex; }
    void SetFixedListIndex(int index) { m_FixedListIndex = index; }

private:
    void RebuildForChangedReference();
    bool IsInTheListOfItsMode() const;
    void ClearRenderers();
    static void RendererEvent(void* userData, Object* sender, int eventType);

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

    float m_Speed = 1.0f;
    std::vector<Renderer*> m_Renderers;
    UserListNode m_AvatarNode;
    UserListNode m_ControllerNode;
};
