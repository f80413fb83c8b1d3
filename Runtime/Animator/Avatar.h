// The asset that owns one avatar constant as a single relocatable blob in its own allocator,
// with the paths behind the constant's node identifiers. It tells its users when the constant
// changes and answers the human queries of animators and of behaviour code.
#pragma once

#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animator/vavizav/Math.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Player/UserList.h"

namespace vavizav
{
namespace animation
{
    struct AvatarConstant;
}
namespace skeleton
{
    struct Axes;
}
}

class Avatar : public NamedObject
{
    DUROZ_DECLARE_OBJECT_CLASS(Avatar, NamedObject)
    DUROZ_DECLARE_SERIALIZE()
public:
    Avatar(MemoryLabel label, CreationMode mode);
    ~Avatar() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    // Copies the constant into one blob of the avatar's own and the table beside it; both stay
    // the caller's. The users are told.
    void SetAsset(const vavizav::animation::AvatarConstant* constant, const vavizav::TOSMap& paths);
    const vavizav::animation::AvatarConstant* GetAsset() const { return m_Avatar; }
    const vavizav::TOSMap& GetTOS() const { return m_TOS; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    UserList& GetUserList() { return m_UserList; }
    const vavizav::memory::ChainedAllocator& GetAllocator() const { return m_Allocator; }

    bool IsValid() const { return m_Avatar != nullptr; }
    bool IsHuman() const;
    bool HasRootMotion() const;
    float GetHumanScale() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;

    // The human skeleton's node of a human bone (0..53), or -1.
    int HumanBoneToSkeletonIndex(int bone) const;
    float GetAxisLength(int bone) const;
    Quaternionf GetPreRotation(int bone) const;
    Quaternionf GetPostRotation(int bone) const;
    Vector3f GetLimitSign(int bone) const;
    bool HasCollider(int bone) const;
    // The rotation three muscle values stand for in the bone's joint frame.
    Quaternionf GetZYRoll(int bone, const Vector3f& muscles) const;
    // The bone's rotation without its twist, in the parent's frame.
    Quaternionf GetZYPostQ(int bone, const Quaternionf& parent, const Quaternionf& rotation) const;

    // Edits of the shared constant; nobody is told.
    void SetParameter(int id, float value);
    void SetMuscleMinMax(int muscle, float minDegrees, float maxDegrees);

private:
    const vavizav::skeleton::Axes* AxesOfBone(int bone) const;

    vavizav::memory::ChainedAllocator m_Allocator;
    vavizav::animation::AvatarConstant* m_Avatar = nullptr;
    vavizav::TOSMap m_TOS;
    uint32_t m_AvatarSize = 0;
    UserList m_UserList;
};
