/*
 * Turns a transform hierarchy and a HumanDescription into the constant an Avatar stores. The
 * transforms are flattened into one list, whose order becomes the node order of the full skeleton,
 * its poses and its name identifiers. The main checks run before anything is built, and later
 * steps dereference lookups that those checks proved to succeed. A humanoid build then derives a
 * second, smaller skeleton with its own node numbers; a generic one may derive a root-motion
 * chain. The build data lives in an allocator local to BuildAvatar, and the avatar is touched by
 * the final SetAsset call alone.
 */
#include "Runtime/Animator/AvatarBuilder.h"

#include <cstring>
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/vavizav/Allocator.h"
#include "Runtime/Animator/vavizav/AnimatorMemory.h"
#include "Runtime/Animator/vavizav/AvatarConstant.h"
#include "Runtime/Animator/vavizav/Hand.h"
#include "Runtime/Animator/vavizav/Human.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace AvatarBuilder
{
namespace
{
    namespace skeleton = vavizav::skeleton;
    namespace human = vavizav::human;
    namespace math = vavizav::math;

    const size_t kBuildBlockSize = 30720;
    const float kDegreesToRadians = 0.017453292f;

    // One gathered transform. The path is hashed into the skeleton's identifiers, while the name
    // is what description entries are matched against, so two entries may share a name and still
    // be different nodes.
    struct NamedTransform
    {
        core::string name;
        core::string path;
        Transform* transform;
    };
    using NamedTransforms = std::vector<NamedTransform>;

    // A transform without a game object yields a literal, so callers need no null check for that
    // case.
    const char* NameOf(const Transform& transform)
    {
        const Duroz::GameObject* gameObject = transform.GetGameObject();
        return gameObject != nullptr ? gameObject->GetName() : "";
    }

    // The first entry in list order wins. The pointer leads into the description's own vector and
    // is good only while that vector stays unchanged.
    const HumanBone* FindHumanBone(const HumanDescription& description, const char* humanName)
    {
        for (const HumanBone& bone : description.humanBones)
            if (bone.humanBoneName == humanName)
                return &bone;
        return nullptr;
    }

    // Returns the first match, which in a gathered list is the first in pre-order. Passing from =
    // 1 leaves node 0 out of the search; a start at or past the end gives -1.
    int FindNamed(const NamedTransforms& nodes, const core::string& name, size_t from = 0)
    {
        for (size_t i = from; i < nodes.size(); i++)
            if (nodes[i].name == name)
                return int(i);
        return -1;
    }

    // Matches by name alone, so one entry admits all transforms of that name, wherever they sit.
    bool IsSkeletonBone(const HumanDescription& description, const char* name)
    {
        for (const SkeletonBone& bone : description.skeletonBones)
            if (bone.name == name)
                return true;
        return false;
    }

    // Depth-first pre-order; with onlySkeletonBones the walk still descends through the others.
    void Gather(Transform& transform, const core::string& path, const HumanDescription* onlySkeletonBones, NamedTransforms& out)
    {
        const char* name = NameOf(transform);
        // A parent is pushed before its children are visited, so parents have lower indices than
        // their descendants; BuildHuman and the root-motion chain rely on that. A transform the
        // filter rejects is missing from the list, but its name stays in the paths of its
        // children.
        if (onlySkeletonBones == nullptr || IsSkeletonBone(*onlySkeletonBones, name))
            out.push_back({ core::string(name), path, &transform });
        for (int i = 0; i < transform.GetChildCount(); i++)
        {
            Transform* child = transform.GetChild(i);
            if (child == nullptr)
                continue;
            core::string childPath = path;
            // The topmost transform has an empty path, so its child gets "Hips" and not "/Hips";
            // the next level gets "Hips/Spine".
            if (!childPath.empty())
                childPath += "/";
            childPath += NameOf(*child);
            Gather(*child, childPath, onlySkeletonBones, out);
        }
    }

    // The names from the one below the topmost transform down to the root.
    core::string PathBelowTopmost(const Transform& root)
    {
        // Names are prepended on the way up and the loop stops at the transform without a parent,
        // so that one's name is left out. From Spine in Root/Hips/Spine the path grows from
        // "Spine" to "Hips/Spine". A nested build root thus gives its nodes the same paths as a
        // build from the top would.
        core::string path;
        for (const Transform* at = &root; at->GetParent() != nullptr; at = at->GetParent())
            path = path.empty() ? core::string(NameOf(*at)) : core::string(NameOf(*at)) + "/" + path;
        return path;
    }

    bool IsAncestorOrSelf(const Transform* ancestor, const Transform* transform)
    {
        for (const Transform* at = transform; at != nullptr; at = at->GetParent())
            if (at == ancestor)
                return true;
        return false;
    }

    // Looks at the description alone and returns the first problem found, or an empty string.
    // BuildHuman depends on the duplicate check: a node holds one index per group, so two bones
    // sharing a transform would overwrite each other.
    core::string ValidateHuman(const HumanDescription& description)
    {
        for (int b = 0; b < human::kBodyBoneCount; b++)
            if (human::RequiredBone(b) && FindHumanBone(description, human::BodyBoneName(b)) == nullptr)
                return Format("Required human bone '%s' not found", human::BodyBoneName(b));
        const std::vector<HumanBone>& bones = description.humanBones;
        // The first entry naming a transform that a later entry repeats in the field.
        auto repeated = [&](core::string HumanBone::*field, size_t& first, size_t& later) {
            // When this returns true, first and later still point at the pair, ready for the
            // message. Entries without a transform name are passed over, so several unassigned
            // bones do not count as sharing a transform.
            for (first = 0; first < bones.size(); first++)
            {
                if (bones[first].transformName.empty())
                    continue;
                for (later = first + 1; later < bones.size(); later++)
                    if (bones[later].*field == bones[first].*field)
                        return true;
            }
            return false;
        };
        size_t i = 0, j = 0;
        // The message names the later entry's transform first: Hips mapped to 'Hips' and, further
        // on, to 'Other' reads "with transform 'Other' and 'Hips'".
        if (repeated(&HumanBone::humanBoneName, i, j))
            return Format("Found duplicate human bone '%s' with transform '%s' and '%s'", bones[i].humanBoneName.c_str(), bones[j].transformName.c_str(),
                          bones[i].transformName.c_str());
        if (repeated(&HumanBone::transformName, i, j))
            return Format("Found duplicate transform '%s' for human bone '%s' and '%s'", bones[i].transformName.c_str(), bones[j].humanBoneName.c_str(),
                          bones[i].humanBoneName.c_str());
        return core::string();
    }

    // The transform of a human bone (0..53) in the working list, or null.
    Transform* BoneTransform(const HumanDescription& description, const NamedTransforms& nodes, int bone)
    {
        const HumanBone* entry = FindHumanBone(description, human::BoneNames()[bone]);
        if (entry == nullptr)
            return nullptr;
        const int node = FindNamed(nodes, entry->transformName);
        return node != -1 ? nodes[node].transform : nullptr;
    }

    // Works on the list after filtering, so a required bone whose transform was filtered out fails
    // here even though it exists in the scene. The first loop proves that the required transforms
    // are present, which lets the rest use hips and ancestorTransform without null checks.
    core::string ValidateHumanHierarchy(const HumanDescription& description, const NamedTransforms& nodes)
    {
        for (int b = 0; b < human::kBodyBoneCount; b++)
        {
            if (!human::RequiredBone(b))
                continue;
            const HumanBone* entry = FindHumanBone(description, human::BodyBoneName(b));
            if (entry == nullptr)
                return Format("Required human bone '%s' not found", human::BodyBoneName(b));
            if (FindNamed(nodes, entry->transformName) == -1)
                return Format("Transform '%s' for human bone '%s' not found", entry->transformName.c_str(), human::BodyBoneName(b));
        }
        Transform* hips = BoneTransform(description, nodes, human::kHips);
        Transform* hipsParent = hips->GetParent();
        if (hipsParent == nullptr)
            return Format("Hips bone '%s' must have a parent", NameOf(*hips));
        if (FindNamed(nodes, NameOf(*hipsParent)) == -1)
            return Format("Hips bone parent '%s' must be included in the HumanDescription Skeleton", NameOf(*hipsParent));
        for (int b = 0; b < human::kBoneCount; b++)
        {
            Transform* transform = BoneTransform(description, nodes, b);
            if (transform == nullptr)
                continue;
            // Climbs to the nearest required bone, because an optional one in between may have no
            // transform to compare with. For LeftHand this gives LeftLowerArm, so a hand moved
            // under the chest is rejected. A bone with no required bone above it is not checked.
            int ancestor = human::GetParentBone(b);
            while (ancestor != -1 && !human::RequiredBone(ancestor))
                ancestor = human::GetParentBone(ancestor);
            if (ancestor == -1)
                continue;
            Transform* ancestorTransform = BoneTransform(description, nodes, ancestor);
            // Follows the scene's parents, not the gathered ones. A transform in between that was
            // not gathered therefore passes here and is caught by the walk in BuildHuman.
            if (!IsAncestorOrSelf(ancestorTransform, transform))
                return Format("Transform '%s' is not an ancestor of '%s'", NameOf(*ancestorTransform), NameOf(*transform));
        }
        return core::string();
    }

    // G1 to G7; the working list on success.
    core::string GatherAndValidate(Duroz::GameObject& root, const HumanDescription& description, int avatarType, int options, NamedTransforms& nodes)
    {
        const bool humanoid = avatarType == kHumanoid;
        if (humanoid)
        {
            core::string error = ValidateHuman(description);
            if (!error.empty())
                return error;
        }
        Transform* rootTransform = root.QueryComponent<Transform>();
        if (rootTransform == nullptr)
            return "Transform not found";
        const core::string rootPath = PathBelowTopmost(*rootTransform);
        NamedTransforms all;
        Gather(*rootTransform, rootPath, nullptr, all);
        if (humanoid)
        {
            // ValidateHuman has already proved that this entry exists, so hips is not null. The
            // search covers the unfiltered list.
            const HumanBone* hips = FindHumanBone(description, human::BodyBoneName(human::kHips));
            if (FindNamed(all, hips->transformName) == -1)
                return Format("Transform '%s' for human bone '%s' not found", hips->transformName.c_str(), human::BodyBoneName(human::kHips));
        }
        else if (!description.rootMotionBoneName.empty() && FindNamed(all, description.rootMotionBoneName) == -1)
            return Format("Cannot find root motion transform '%s'", description.rootMotionBoneName.c_str());
        // Gather appends, so nodes has to come in empty. Without the filter the list just checked
        // is handed over by swap, which copies no strings.
        if ((options & kSkeletonBonesOnly) != 0)
            Gather(*rootTransform, rootPath, &description, nodes);
        else
            nodes.swap(all);
        return humanoid ? ValidateHumanHierarchy(description, nodes) : core::string();
    }

    math::xform LocalXform(const Transform& transform)
    {
        const Vector3f& t = transform.GetLocalPosition();
        const Quaternionf& q = transform.GetLocalRotation();
        const Vector3f& s = transform.GetLocalScale();
        return math::xform(math::float4(t.x, t.y, t.z, 0.0f), math::float4(q.x, q.y, q.z, q.w), math::float4(s.x, s.y, s.z, 1.0f));
    }

    // Uses the same layout as LocalXform, w 0 for the position and 1 for the scale, so a
    // description's values can replace a transform's values node by node.
    math::xform SkeletonBoneXform(const SkeletonBone& bone)
    {
        return math::xform(math::float4(bone.position.x, bone.position.y, bone.position.z, 0.0f),
                           math::float4(bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w),
                           math::float4(bone.scale.x, bone.scale.y, bone.scale.z, 1.0f));
    }

    // Both pointers lead into the allocator given to BuildHuman and live no longer than it does.
    // They are set on success alone.
    struct HumanBuild
    {
        skeleton::Skeleton* skeleton = nullptr;
        human::Human* human = nullptr;
    };

    // H1 to H12; an error when a bone's node does not reach the hips through gathered nodes.
    core::string BuildHuman(const HumanDescription& description, const NamedTransforms& nodes, const Transform* root, const skeleton::Skeleton* full,
                            const skeleton::SkeletonPose* globalReference, vavizav::memory::Allocator& allocator, HumanBuild& out)
    {
        const int n = int(nodes.size());
        std::vector<int32_t> bodyIndex(n, -1), leftIndex(n, -1), rightIndex(n, -1);
        // Ties a range of human bone numbers to the vector that maps nodes into it. Bone first + k
        // is stored as k, since the body and the two hands keep separate index arrays that start
        // at 0.
        struct Group
        {
            int first, count;
            std::vector<int32_t>* index;
        };
        const Group groups[] = { { 0, human::kBodyBoneCount, &bodyIndex },
                                 { human::kFirstLeftHandBone, human::kHandBoneCount, &leftIndex },
                                 { human::kFirstRightHandBone, human::kHandBoneCount, &rightIndex } };
        int counts[3] = { 0, 0, 0 };
        for (int g = 0; g < 3; g++)
        {
            for (int k = 0; k < groups[g].count; k++)
            {
                const HumanBone* entry = FindHumanBone(description, human::BoneNames()[groups[g].first + k]);
                if (entry == nullptr)
                    continue;
                // There is no break: if two transforms carry the entry's name, both receive k,
                // both are counted and both get axes.
                for (int i = 0; i < n; i++)
                    if (nodes[i].name == entry->transformName)
                        (*groups[g].index)[i] = k;
            }
            for (int i = 0; i < n; i++)
                counts[g] += (*groups[g].index)[i] != -1 ? 1 : 0;
        }
        // The last node with the hips' name wins, in step with m_HumanBoneIndex below, where later
        // writes replace earlier ones. The hierarchy check found such a node, so hips is a valid
        // index from here on.
        int hips = -1;
        for (int i = 0; i < n; i++)
            if (bodyIndex[i] == human::kHips)
                hips = i;

        std::vector<bool> marked(n, false);
        for (int i = 0; i < n; i++)
        {
            if (bodyIndex[i] == -1 && leftIndex[i] == -1 && rightIndex[i] == -1)
                continue;
            // Marks the bone and the nodes between it and the hips, so unmapped transforms on the
            // way keep their place in the human skeleton. If Pelvis between Hips and Spine was not
            // gathered, Spine's parent is -1, last stays at Spine, and the build fails because
            // Spine is not the root.
            int at = i;
            int last = i;
            while (at != -1 && at != hips)
            {
                marked[at] = true;
                last = at;
                at = full->m_Node[at].m_ParentId;
            }
            if (at == hips)
                marked[hips] = true;
            // The walk left the gathered nodes below the root: a transform between the bone and
            // the hips was not gathered.
            else if (nodes[last].transform != root)
                return Format("Transform '%s' is not an ancestor of '%s'", nodes[hips].name.c_str(), nodes[i].name.c_str());
        }

        int markedCount = 0;
        for (int i = 0; i < n; i++)
            markedCount += marked[i] ? 1 : 0;
        const uint32_t axesCount = uint32_t(counts[0] + counts[1] + counts[2]);
        // Node 0 is an extra one that stands for the hips' parent and has no axes. With Hips and
        // Spine as the marked and mapped nodes, this makes 3 nodes and 2 axes.
        skeleton::Skeleton* humanSkeleton = skeleton::CreateSkeleton(uint32_t(1 + markedCount), axesCount, allocator);
        const int32_t hipsParent = full->m_Node[hips].m_ParentId;
        humanSkeleton->m_ID[0] = hipsParent != -1 ? full->m_ID[hipsParent] : 0;
        humanSkeleton->m_Node[0].m_ParentId = -1;
        humanSkeleton->m_Node[0].m_AxesId = -1;
        int next = 1;
        int32_t nextAxes = 0;
        for (int i = 0; i < n; i++)
        {
            if (!marked[i])
                continue;
            humanSkeleton->m_ID[next] = full->m_ID[i];
            const int32_t parent = full->m_Node[i].m_ParentId;
            int32_t humanParent = -1;
            // The two skeletons number their nodes differently, so the parent is matched by
            // identifier. Searching the nodes placed so far is enough because parents come first
            // in the list. The hips find their parent at node 0, which took over its identifier
            // above.
            for (int k = 0; k < next && parent != -1; k++)
                if (humanSkeleton->m_ID[k] == full->m_ID[parent])
                {
                    humanParent = k;
                    break;
                }
            humanSkeleton->m_Node[next].m_ParentId = humanParent;
            const bool indexed = bodyIndex[i] != -1 || leftIndex[i] != -1 || rightIndex[i] != -1;
            // Axes go to mapped nodes alone, in node order, which is why axesCount was summed from
            // the mapped nodes and not from the marked ones.
            humanSkeleton->m_Node[next].m_AxesId = indexed ? nextAxes++ : -1;
            next++;
        }

        skeleton::SkeletonPose* firstPose = skeleton::CreateSkeletonPose(humanSkeleton, allocator);
        skeleton::SkeletonPose* globalPose = skeleton::CreateSkeletonPose(humanSkeleton, allocator);
        human::Human* h = human::CreateHuman(humanSkeleton, firstPose, 0, axesCount, allocator);
        // A hand without mapped bones is not created. The two flags set below guard the later uses
        // of these pointers.
        if (counts[1] > 0)
            h->m_LeftHand = vavizav::hand::CreateHand(allocator);
        if (counts[2] > 0)
            h->m_RightHand = vavizav::hand::CreateHand(allocator);
        h->m_HasLeftHand = counts[1] > 0;
        h->m_HasRightHand = counts[2] > 0;
        for (int i = 0; i < n; i++)
        {
            // The stored indices refer to the human skeleton, not to the full one, hence the
            // lookup by identifier. When two nodes share a bone, the later one replaces the
            // earlier.
            const int32_t node = skeleton::SkeletonFindNode(humanSkeleton, full->m_ID[i]);
            if (bodyIndex[i] != -1)
                h->m_HumanBoneIndex[bodyIndex[i]] = node;
            if (leftIndex[i] != -1 && h->m_HasLeftHand)
                h->m_LeftHand->m_HandBoneIndex[leftIndex[i]] = node;
            if (rightIndex[i] != -1 && h->m_HasRightHand)
                h->m_RightHand->m_HandBoneIndex[rightIndex[i]] = node;
        }
        h->m_ArmTwist = description.armTwist;
        h->m_ForeArmTwist = description.foreArmTwist;
        h->m_UpperLegTwist = description.upperLegTwist;
        h->m_LegTwist = description.legTwist;
        h->m_ArmStretch = description.armStretch;
        h->m_LegStretch = description.legStretch;
        h->m_FeetSpacing = description.feetSpacing;

        skeleton::SkeletonPoseCopyMatching(full, globalReference, humanSkeleton, globalPose);
        // Has to follow the copy, which writes into the same pose: node 0 ends up as identity
        // whatever transform the hips' parent had.
        globalPose->m_X[0] = math::xform();
        human::HumanMergeMissingBoneMasses(h);
        human::HumanSetupFromPose(h, globalPose);
        human::HumanSetupColliders(h, globalPose);
        if (h->m_HasLeftHand)
            vavizav::hand::HandSetupAxes(h->m_LeftHand->m_HandBoneIndex, globalPose, humanSkeleton, true);
        if (h->m_HasRightHand)
            vavizav::hand::HandSetupAxes(h->m_RightHand->m_HandBoneIndex, globalPose, humanSkeleton, false);

        // Custom limits: body bones, then each present hand.
        for (int b = 0; b < human::kBoneCount; b++)
        {
            // Bone numbers run through the body, the left hand and the right hand. Subtracting a
            // hand's first number gives the position in its own array, so kFirstLeftHandBone reads
            // element 0. -1 stands for an unmapped bone or an absent hand.
            int32_t node = -1;
            if (b < human::kBodyBoneCount)
                node = h->m_HumanBoneIndex[b];
            else if (b < human::kFirstRightHandBone)
                node = h->m_HasLeftHand ? h->m_LeftHand->m_HandBoneIndex[b - human::kFirstLeftHandBone] : -1;
            else
                node = h->m_HasRightHand ? h->m_RightHand->m_HandBoneIndex[b - human::kFirstRightHandBone] : -1;
            const HumanBone* entry = FindHumanBone(description, human::BoneNames()[b]);
            if (entry == nullptr || node == -1 || !entry->limit.customLimits)
                continue;
            const int32_t axes = humanSkeleton->m_Node[node].m_AxesId;
            if (axes == -1)
                continue;
            // The setup calls above come first, so the custom values are the last ones written to
            // this limit.
            skeleton::Limit& limit = humanSkeleton->m_AxesArray[axes].m_Limit;
            const Vector3f& lo = entry->limit.min;
            const Vector3f& hi = entry->limit.max;
            // The description holds degrees and the axes hold radians: -40 becomes about -0.698.
            // The w component is carried over unchanged.
            limit.m_Min = math::float4(lo.x * kDegreesToRadians, lo.y * kDegreesToRadians, lo.z * kDegreesToRadians, limit.m_Min.w);
            limit.m_Max = math::float4(hi.x * kDegreesToRadians, hi.y * kDegreesToRadians, hi.z * kDegreesToRadians, limit.m_Max.w);
        }
        out.skeleton = humanSkeleton;
        out.human = h;
        return core::string();
    }
}
}

// The error is cleared first, so an empty error afterwards means success, even if the caller
// passed in an old message. Both failing returns come before SetAsset, which is what keeps the
// avatar unchanged on failure.
void AvatarBuilder::BuildAvatar(core::string& error, Avatar& avatar, Duroz::GameObject& root, const HumanDescription& description, int avatarType,
                                int options)
{
    error.clear();
    NamedTransforms nodes;
    core::string message = GatherAndValidate(root, description, avatarType, options, nodes);
    if (!message.empty())
    {
        error = Format("AvatarBuilder '%s': %s", root.GetName(), message.c_str());
        return;
    }

    vavizav::memory::ChainedAllocator allocator(kBuildBlockSize);
    vavizav::TOSMap paths;
    const int n = int(nodes.size());
    skeleton::Skeleton* full = skeleton::CreateSkeleton(uint32_t(n), 0, allocator);
    for (int i = 0; i < n; i++)
    {
        // The parent is found by pointer, so repeated names do no harm. It stays -1 for the build
        // root and for a node whose parent was filtered out; the full skeleton can therefore have
        // several nodes without a parent.
        int32_t parent = -1;
        Transform* parentTransform = nodes[i].transform->GetParent();
        for (int k = 0; k < n && parentTransform != nullptr; k++)
            if (nodes[k].transform == parentTransform)
            {
                parent = k;
                break;
            }
        full->m_Node[i].m_ParentId = parent;
        full->m_Node[i].m_AxesId = -1;
        full->m_ID[i] = vavizav::AddName(paths, nodes[i].path);
    }
    skeleton::SkeletonPose* reference = skeleton::CreateSkeletonPose(full, allocator);
    skeleton::SkeletonPose* globalReference = skeleton::CreateSkeletonPose(full, allocator);
    // Runs parallel to the skeleton's nodes. Asking for at least one element avoids a zero-size
    // request when the filter matched nothing.
    uint32_t* nameIDs = static_cast<uint32_t*>(allocator.Allocate(sizeof(uint32_t) * size_t(n > 0 ? n : 1), alignof(uint32_t)));
    for (int i = 0; i < n; i++)
    {
        const core::string& path = nodes[i].path;
        const size_t slash = path.rfind('/');
        // Hashes the last path segment. In "Hips/Spine/Chest" the last slash is at 10 and the size
        // is 16, so the hash covers the 5 characters from 11 on, "Chest". A path without a slash
        // is hashed whole.
        nameIDs[i] = slash == core::string::npos ? vavizav::NameHash(path) : vavizav::NameHash(path.c_str() + slash + 1, path.size() - slash - 1);
    }
    // The reference pose is layered: current local values if asked for, then the description's
    // skeleton bones on top. A node without an entry keeps what it had. The global pose is
    // computed after both steps, since it is derived from the result.
    if ((options & kUseCurrentPose) != 0)
        for (int i = 0; i < n; i++)
            reference->m_X[i] = LocalXform(*nodes[i].transform);
    const std::vector<SkeletonBone>& bones = description.skeletonBones;
    if (!bones.empty() && n > 0)
    {
        // The first entry is compared with node 0 alone and the others search from node 1, so a
        // later entry that repeats the root's name cannot change the root's pose. Entries without
        // a match are ignored.
        if (bones[0].name == nodes[0].name)
            reference->m_X[0] = SkeletonBoneXform(bones[0]);
        for (size_t b = 1; b < bones.size(); b++)
        {
            const int node = FindNamed(nodes, bones[b].name, 1);
            if (node != -1)
                reference->m_X[node] = SkeletonBoneXform(bones[b]);
        }
    }
    skeleton::SkeletonPoseLocalToGlobal(full, reference, globalReference);
    // Holds the transforms' local values whatever the options and skeleton bones say, unlike the
    // reference pose.
    skeleton::SkeletonPose* defaultPose = skeleton::CreateSkeletonPose(full, allocator);
    for (int i = 0; i < n; i++)
        defaultPose->m_X[i] = LocalXform(*nodes[i].transform);

    math::xform rootMotionX;
    human::Human* h = nullptr;
    skeleton::Skeleton* rootMotionSkeleton = nullptr;
    int32_t rootMotionIndex = -1;
    if (avatarType == kHumanoid)
    {
        HumanBuild built;
        message = BuildHuman(description, nodes, root.QueryComponent<Transform>(), full, globalReference, allocator, built);
        if (!message.empty())
        {
            error = Format("AvatarBuilder '%s': %s", root.GetName(), message.c_str());
            return;
        }
        h = built.human;
    }
    else
    {
        // Is -1 when no bone is named, and also when the filter dropped the named transform, since
        // the earlier check searched the unfiltered list. No chain is built then, and rootMotionX
        // stays as constructed.
        rootMotionIndex = description.rootMotionBoneName.empty() ? -1 : FindNamed(nodes, description.rootMotionBoneName);
        if (rootMotionIndex != -1)
        {
            // A global transform, so it includes the ancestors: a bone 0.1 above a parent at
            // height 1.0 gives 1.1.
            rootMotionX = globalReference->m_X[rootMotionIndex];
            std::vector<bool> marked(n, false);
            for (int at = rootMotionIndex; at != -1; at = full->m_Node[at].m_ParentId)
                marked[at] = true;
            int count = 0;
            for (int i = 0; i < n; i++)
                count += marked[i] ? 1 : 0;
            rootMotionSkeleton = skeleton::CreateSkeleton(uint32_t(count), 0, allocator);
            int next = 0;
            for (int i = 0; i < n; i++)
            {
                if (!marked[i])
                    continue;
                // The marked nodes form one line from the top down to the bone, and parents come
                // first in the list, so the node before is the parent. Root, Hips, Spine get -1,
                // 0, 1.
                rootMotionSkeleton->m_Node[next].m_ParentId = next - 1;
                rootMotionSkeleton->m_Node[next].m_AxesId = -1;
                rootMotionSkeleton->m_ID[next] = full->m_ID[i];
                next++;
            }
        }
    }

    vavizav::animation::AvatarConstant* constant =
        vavizav::animation::CreateAvatarConstant(full, reference, defaultPose, h, rootMotionSkeleton, rootMotionIndex, rootMotionX, allocator);
    // Set before SetAsset, because the avatar keeps a copy: a later write to this constant would
    // not reach it.
    constant->m_SkeletonNameIDCount = uint32_t(n);
    constant->m_SkeletonNameIDArray = nameIDs;
    avatar.SetAsset(constant, paths);
}
