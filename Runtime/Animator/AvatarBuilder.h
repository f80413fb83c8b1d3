// Builds an avatar's constant from a transform hierarchy and a description of how its transforms
// map onto the human bones (humanoid) or which transform carries the root motion (generic).
#pragma once

#include <vector>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/CoreString.h"

class Avatar;
namespace Duroz
{
    class GameObject;
}

// Degrees; the limits replace the defaults when customLimits is set.
struct HumanLimit
{
    Vector3f min = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f max = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f center = Vector3f(0.0f, 0.0f, 0.0f);
    float axisLength = 0.0f;
    bool customLimits = false;
};

struct HumanBone
{
    core::string transformName;
    core::string humanBoneName;
    HumanLimit limit;
};

struct SkeletonBone
{
    core::string name;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f scale = Vector3f(1.0f, 1.0f, 1.0f);
    bool modified = false;
};

struct HumanDescription
{
    std::vector<HumanBone> humanBones;
    std::vector<SkeletonBone> skeletonBones;
    float armTwist = 0.5f;
    float foreArmTwist = 0.5f;
    float upperLegTwist = 0.5f;
    float legTwist = 0.5f;
    float armStretch = 0.05f;
    float legStretch = 0.05f;
    float feetSpacing = 0.0f;
    core::string rootMotionBoneName;
};

namespace AvatarBuilder
{
    enum AvatarType
    {
        kGeneric = 2,
        kHumanoid = 3
    };
    enum Options
    {
        // The reference pose starts from the transforms' local values.
        kUseCurrentPose = 1 << 0,
        // Only transforms named among the skeleton bones are gathered.
        kSkeletonBonesOnly = 1 << 8
    };

    // Fills the avatar, or leaves it unchanged and sets the error ("AvatarBuilder '<root>': ...").
    void BuildAvatar(core::string& error, Avatar& avatar, Duroz::GameObject& root, const HumanDescription& description, int avatarType,
                     int options);
}
