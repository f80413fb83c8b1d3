// Test helper: a synthetic humanoid rig in T-pose (right along +X, up along +Y, forward +Z),
// hips at (0, 1, 0), as a human skeleton with its global reference pose and bone maps, in the
// variants the human set-up, retargeting and the avatar builder are tested on.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Animator/vavizav/Hand.h"
#include "Runtime/Animator/vavizav/Human.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"

namespace HumanRig
{
    // Bit flags to combine with |. kFull is the whole body without fingers: kFingers and
    // kExtraParent add joints, while the kNo flags drop them.
    enum Options : unsigned
    {
        kFull = 0,
        kNoChest = 1 << 0,
        kNoNeck = 1 << 1,
        kNoShoulders = 1 << 2,
        // A node without a parent after node 0 above the hips: a second root.
        kExtraParent = 1 << 3,
        kFingers = 1 << 4,
        kNoToes = 1 << 5
    };

    // Build allocates the skeleton and both poses from the caller's allocator. The struct has no
    // destructor to free them, and a copy of it points to the same objects.
    struct Rig
    {
        vavizav::skeleton::Skeleton* skeleton = nullptr;
        vavizav::skeleton::SkeletonPose* globalPose = nullptr;
        // Made for the human's reference pose; the set-up fills it.
        vavizav::skeleton::SkeletonPose* localPose = nullptr;
        // Node index of each body bone, -1 where the options left the bone out.
        int32_t bones[vavizav::human::kBodyBoneCount];
        int32_t leftHand[vavizav::human::kHandBoneCount];
        int32_t rightHand[vavizav::human::kHandBoneCount];
        // Human bone (0..53) of each node, -1 for the roots.
        std::vector<int32_t> boneOfNode;
    };

    namespace detail
    {
        struct Joint
        {
            int32_t bone;   // 0..53, -1 for the extra parent
            int32_t parent; // bone, -1 for the root node
            // Global position, not an offset from the parent: Build copies it unchanged into the
            // global pose.
            float x, y, z;
        };

        // Bones numbered from kBodyBoneCount up are finger bones, present only with kFingers. Body
        // bones without a case here, such as the hips, eyes and jaw, are in every variant. Build
        // deals with the extra parent's -1 before it asks.
        inline bool Absent(int32_t bone, unsigned options)
        {
            using namespace vavizav::human;
            if (bone >= kBodyBoneCount)
                return (options & kFingers) == 0;
            switch (bone)
            {
                case kChest: return (options & kNoChest) != 0;
                case kNeck: return (options & kNoNeck) != 0;
                case kLeftShoulder:
                case kRightShoulder: return (options & kNoShoulders) != 0;
                case kLeftToes:
                case kRightToes: return (options & kNoToes) != 0;
                default: return false;
            }
        }

        // Parents come before their children, because Build numbers nodes in list order and looks
        // up a parent's node while adding the child. The extra parent is first so that its node
        // exists when the hips are added. The list holds the joints of all variants; Build filters
        // them.
        inline std::vector<Joint> Joints()
        {
            using namespace vavizav::human;
            std::vector<Joint> joints = {
                { -1, -1, 0.0f, 0.5f, 0.0f },
                { kHips, -1, 0.0f, 1.0f, 0.0f },
                { kLeftUpperLeg, kHips, -0.1f, 0.95f, 0.0f },
                { kLeftLowerLeg, kLeftUpperLeg, -0.1f, 0.55f, 0.0f },
                { kLeftFoot, kLeftLowerLeg, -0.1f, 0.1f, 0.0f },
                { kLeftToes, kLeftFoot, -0.1f, 0.02f, 0.12f },
                { kRightUpperLeg, kHips, 0.1f, 0.95f, 0.0f },
                { kRightLowerLeg, kRightUpperLeg, 0.1f, 0.55f, 0.0f },
                { kRightFoot, kRightLowerLeg, 0.1f, 0.1f, 0.0f },
                { kRightToes, kRightFoot, 0.1f, 0.02f, 0.12f },
                { kSpine, kHips, 0.0f, 1.1f, 0.0f },
                { kChest, kSpine, 0.0f, 1.3f, 0.0f },
                { kNeck, kChest, 0.0f, 1.5f, 0.0f },
                { kHead, kNeck, 0.0f, 1.6f, 0.0f },
                { kLeftEye, kHead, -0.03f, 1.65f, 0.08f },
                { kRightEye, kHead, 0.03f, 1.65f, 0.08f },
                { kJaw, kHead, 0.0f, 1.58f, 0.05f },
                { kLeftShoulder, kChest, -0.05f, 1.45f, 0.0f },
                { kLeftUpperArm, kLeftShoulder, -0.2f, 1.45f, 0.0f },
                { kLeftLowerArm, kLeftUpperArm, -0.45f, 1.45f, 0.0f },
                { kLeftHand, kLeftLowerArm, -0.7f, 1.45f, 0.0f },
                { kRightShoulder, kChest, 0.05f, 1.45f, 0.0f },
                { kRightUpperArm, kRightShoulder, 0.2f, 1.45f, 0.0f },
                { kRightLowerArm, kRightUpperArm, 0.45f, 1.45f, 0.0f },
                { kRightHand, kRightLowerArm, 0.7f, 1.45f, 0.0f },
            };
            // Fingers along the arm, spread front to back, the thumb forward and lower.
            for (int side = 0; side < 2; side++)
            {
                const float sign = side == 0 ? -1.0f : 1.0f;
                const int32_t first = side == 0 ? kFirstLeftHandBone : kFirstRightHandBone;
                const int32_t handBone = side == 0 ? kLeftHand : kRightHand;
                for (int finger = 0; finger < 5; finger++)
                {
                    // From 0.04 for the thumb down to -0.04 for finger 4.
                    const float z = 0.04f - 0.02f * float(finger);
                    const float y = finger == 0 ? 1.43f : 1.45f;
                    for (int phalange = 0; phalange < 3; phalange++)
                    {
                        // Three bones in a row per finger: finger 1, phalange 2 is first + 5 and
                        // its parent first + 4. Phalange 0 hangs from the hand, since bone - 1
                        // would not belong to the same finger.
                        const int32_t bone = first + 3 * finger + phalange;
                        const int32_t parent = phalange == 0 ? handBone : bone - 1;
                        // The phalanges sit at 0.75, 0.78 and 0.81 from the middle, past the hand
                        // at 0.7; the sign mirrors them to the left.
                        joints.push_back({ bone, parent, sign * (0.75f + 0.03f * float(phalange)), y, z });
                    }
                }
            }
            return joints;
        }
    }

    // The nearest present ancestor becomes a node's parent, as the builder makes it.
    inline Rig Build(unsigned options, vavizav::memory::Allocator& allocator)
    {
        using namespace vavizav;
        const std::vector<detail::Joint> joints = detail::Joints();
        // Doubles as the record of which bones are present: -1 means no node, or none yet.
        std::vector<int32_t> nodeOfBone(human::kBoneCount, -1);
        std::vector<int32_t> parents;
        std::vector<math::float4> positions;
        Rig rig;
        const bool extra = (options & kExtraParent) != 0;
        // Node 0: the hips' parent in the full rig, at the origin.
        parents.push_back(-1);
        positions.push_back(math::float4(0.0f));
        rig.boneOfNode.push_back(-1);
        int32_t extraNode = -1;
        for (const detail::Joint& joint : joints)
        {
            if (joint.bone == -1)
            {
                if (!extra)
                    continue;
                // Becomes node 1, as its joint is first in the list, so the hips are node 2
                // instead of 1.
                extraNode = int32_t(parents.size());
                parents.push_back(-1);
                rig.boneOfNode.push_back(-1);
                positions.push_back(math::float4(joint.x, joint.y, joint.z, 0.0f));
                continue;
            }
            // A skipped bone keeps -1 in nodeOfBone, which sends its children further up in the
            // search below.
            if (detail::Absent(joint.bone, options))
                continue;
            int32_t parent = 0;
            if (joint.bone == human::kHips)
                parent = extra ? extraNode : 0;
            else
            {
                int32_t bone = joint.parent;
                // With kNoShoulders, an upper arm starts at its listed parent, the shoulder, finds
                // no node there and steps up with GetParentBone until a bone has one. The hips are
                // never absent and come before the other bones, so the climb has a node to end on.
                while (bone != -1 && nodeOfBone[bone] == -1)
                    bone = human::GetParentBone(bone);
                parent = nodeOfBone[bone];
            }
            // The size before the push is the index the new node gets. parents, boneOfNode and
            // positions must grow together, as one index serves all three.
            nodeOfBone[joint.bone] = int32_t(parents.size());
            parents.push_back(parent);
            rig.boneOfNode.push_back(joint.bone);
            positions.push_back(math::float4(joint.x, joint.y, joint.z, 0.0f));
        }

        // Human bones get an axes record and roots get none: kFull gives 25 nodes and 24 records,
        // kFingers alone 55 and 54.
        uint32_t axesCount = 0;
        for (int32_t bone : rig.boneOfNode)
            axesCount += bone >= 0 ? 1 : 0;
        rig.skeleton = skeleton::CreateSkeleton(uint32_t(parents.size()), axesCount, allocator);
        rig.globalPose = skeleton::CreateSkeletonPose(rig.skeleton, allocator);
        rig.localPose = skeleton::CreateSkeletonPose(rig.skeleton, allocator);
        int32_t nextAxes = 0;
        for (size_t i = 0; i < parents.size(); i++)
        {
            rig.skeleton->m_Node[i].m_ParentId = parents[i];
            // Records are handed out in node order without gaps, so the hips take record 0 whether
            // they are node 1 or node 2.
            rig.skeleton->m_Node[i].m_AxesId = rig.boneOfNode[i] >= 0 ? nextAxes++ : -1;
            // Node 3 gets ID 1003, so an ID cannot be mistaken for a node index and still match.
            rig.skeleton->m_ID[i] = uint32_t(1000 + i);
            // Rotation is identity and scale one for every node, so only the positions tell which
            // way a bone points.
            rig.globalPose->m_X[i] = math::xform(positions[i], math::quatIdentity(), math::float4(1.0f));
        }
        // Bones without a node pass their -1 on, here and in the hand maps below.
        for (int32_t b = 0; b < human::kBodyBoneCount; b++)
            rig.bones[b] = nodeOfBone[b];
        for (int32_t k = 0; k < human::kHandBoneCount; k++)
        {
            rig.leftHand[k] = nodeOfBone[human::kFirstLeftHandBone + k];
            rig.rightHand[k] = nodeOfBone[human::kFirstRightHandBone + k];
        }
        return rig;
    }

    // Goes from bone to node to axes record. The bone must be present in the rig, because an
    // absent one has -1 as its node index and nothing here checks for it.
    inline const vavizav::skeleton::Axes& AxesOfBone(const vavizav::human::Human* h, int32_t bone)
    {
        return h->m_Skeleton->m_AxesArray[h->m_Skeleton->m_Node[h->m_HumanBoneIndex[bone]].m_AxesId];
    }

    // Where the bone's frame X axis points in the global pose: the bone's own axis.
    inline vavizav::math::float4 BoneAxis(const vavizav::human::Human* h, const vavizav::skeleton::SkeletonPose* globalPose, int32_t bone)
    {
        using namespace vavizav;
        const math::float4& q = globalPose->m_X[h->m_HumanBoneIndex[bone]].q;
        // m_PostQ applies first, then the node's global rotation. In the pose Build makes, q is
        // identity, so the result is the X axis turned by m_PostQ alone.
        return math::quatRotate(math::quatMul(q, AxesOfBone(h, bone).m_PostQ), math::float4(1.0f, 0.0f, 0.0f, 0.0f));
    }

    // The human of the rig as an avatar build sets it up: one collider per axes record, no
    // handles, masses merged, frames, root and colliders from the reference pose, then hands.
    inline vavizav::human::Human* MakeHuman(const Rig& rig, vavizav::memory::Allocator& allocator)
    {
        using namespace vavizav;
        human::Human* h = human::CreateHuman(rig.skeleton, rig.localPose, 0, rig.skeleton->m_AxesCount, allocator);
        // The set-up calls below get the human and a pose but no bone map, so the map must be in
        // the human before they run.
        for (int32_t b = 0; b < human::kBodyBoneCount; b++)
            h->m_HumanBoneIndex[b] = rig.bones[b];
        // One entry answers for both hands, since kFingers adds all thirty finger bones or none.
        if (rig.leftHand[0] != -1)
        {
            h->m_LeftHand = hand::CreateHand(allocator);
            h->m_RightHand = hand::CreateHand(allocator);
            for (int32_t k = 0; k < human::kHandBoneCount; k++)
            {
                h->m_LeftHand->m_HandBoneIndex[k] = rig.leftHand[k];
                h->m_RightHand->m_HandBoneIndex[k] = rig.rightHand[k];
            }
            h->m_HasLeftHand = true;
            h->m_HasRightHand = true;
        }
        human::HumanMergeMissingBoneMasses(h);
        human::HumanSetupFromPose(h, rig.globalPose);
        human::HumanSetupColliders(h, rig.globalPose);
        if (h->m_HasLeftHand)
        {
            // The last argument is true for the left hand and false for the right.
            hand::HandSetupAxes(h->m_LeftHand->m_HandBoneIndex, rig.globalPose, rig.skeleton, true);
            hand::HandSetupAxes(h->m_RightHand->m_HandBoneIndex, rig.globalPose, rig.skeleton, false);
        }
        return h;
    }
}
