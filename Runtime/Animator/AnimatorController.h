// The authored controller asset: a controller constant with the names of its hashed identifiers
// and the clips its motions play, all of the constant in one chained allocator, and the clip
// bindings built from them on load.
#pragma once

#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animator/vavizav/StringTable.h"

class AnimatorController : public RuntimeAnimatorController
{
    DUROZ_DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController)
    DUROZ_DECLARE_SERIALIZE()
public:
    AnimatorController(MemoryLabel label, CreationMode mode);
    ~AnimatorController() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    static void InitializeClass();

    const vavizav::animation::ControllerConstant* GetAsset() override { return m_Controller; }
    const AnimationSetBindings* GetAnimationSetBindings() override { return m_AnimationSetBindings; }
    Clips GetAnimationClips() override { return m_AnimationClips; }
    const core::string& StringFromID(uint32_t id) override;
    Clips GetAnimationClipsToRegister() override { return GetAnimationClips(); }

    const vavizav::memory::ChainedAllocator& GetAllocator() const { return m_Allocator; }
    // For the data builder: drops the constant and hands out the allocator a new one is built
    // in, which SetBuiltController then adopts with its names and clips.
    vavizav::memory::ChainedAllocator& BeginBuild();
    void SetBuiltController(vavizav::animation::ControllerConstant* constant, const vavizav::TOSMap& names, const Clips& clips);
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    const vavizav::TOSMap& GetTOS() const { return m_TOS; }

private:
    static void OnDidModifyMotionMessage(Object* receiver, int messageID, MessageData* data);
    void ReleaseConstant();

    Clips m_AnimationClips;
    vavizav::memory::ChainedAllocator m_Allocator;
    vavizav::animation::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    AnimationSetBindings* m_AnimationSetBindings = nullptr;
    vavizav::TOSMap m_TOS;
};
