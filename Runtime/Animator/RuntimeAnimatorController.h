// What an animator plays: a controller constant, the clip bindings made from it, its clips in
// clip-index order and the names behind its hashed identifiers. It keeps the animators and
// override controllers that use it, and the clips it depends on, so that a change on either
// side reaches the other.
#pragma once

#include <vector>
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Player/UserList.h"

class AnimationClip;
struct MessageData;
struct AnimationSetBindings;

namespace vavizav
{
namespace animation
{
    struct ControllerConstant;
}
}

class RuntimeAnimatorController : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject)
public:
    using Clips = std::vector<PPtr<AnimationClip>>;

    RuntimeAnimatorController(MemoryLabel label, CreationMode mode);
    ~RuntimeAnimatorController() override;

    virtual const vavizav::animation::ControllerConstant* GetAsset() = 0;
    virtual const AnimationSetBindings* GetAnimationSetBindings() = 0;
    virtual Clips GetAnimationClips() = 0;
    // Empty when the identifier has no name.
    virtual const core::string& StringFromID(uint32_t id) = 0;
    // Links every existing clip of GetAnimationClipsToRegister both ways; the list is rebuilt.
    virtual void RegisterClipDependencies();
    virtual Clips GetAnimationClipsToRegister() = 0;

    // Last to first.
    void NotifyDependants(const MessageIdentifier& message) { m_Dependants.SendMessage(message); }
    UserList& GetDependants() { return m_Dependants; }
    const UserList& GetClipDependencies() const { return m_ClipDependencies; }

protected:
    // Tells the dependants the controller goes, then unlinks both lists; derived destructors call
    // it before they free what a dependant might still ask for.
    void NotifyDestruction();

private:
    UserList m_Dependants;
    UserList m_ClipDependencies;
};

// Shared by the controllers: the empty name, and the clip bindings of a constant and its clips
// in clip-index order (null without a constant).
const core::string& EmptyControllerName();
AnimationSetBindings* BuildAnimationSetBindings(const vavizav::animation::ControllerConstant* constant, const RuntimeAnimatorController::Clips& clips);
