/*
 * Answers questions about a humanoid rig from constant tables for the body and from the hand
 * functions for the fingers. Bones and muscles are numbered alike: body entries first, then the
 * left hand, then the right, so division and remainder split a finger index into a hand and an
 * index within that hand. The index lookups check their range first and answer -1, false, 0 or
 * null outside it. The combined name lists are the one thing built at run time, on first request,
 * and do not change afterwards.
 */
#include "Runtime/Animator/vavizav/HumanTrait.h"

#include "Runtime/Animator/vavizav/Hand.h"

#include <string>

namespace vavizav
{
namespace human
{
    namespace
    {
        // One row of the body table. The row number is the bone index, and parent holds the row
        // number of another bone.
        struct BodyBone
        {
            const char* name;
            int32_t parent;
            bool required;
            // Per dof (twist, side to side, front-back); -1 for none.
            int32_t muscles[3];
            // Degrees, in the same dof order as muscles. Where muscles holds -1 the bounds are 0
            // and are not looked up.
            float minimum[3];
            float maximum[3];
        };

        // Rows must stay in BodyBoneIndex order, since the index is the key. Parents stand before
        // their children, so a walk in index order meets the parent first. Muscles 0 to 51 each
        // appear once, which lets the searches below stop at the first match.
        const BodyBone kBodyBones[kBodyBoneCount] = {
            { "Hips", -1, true, { -1, -1, -1 }, { 0, 0, 0 }, { 0, 0, 0 } },
            { "LeftUpperLeg", 0, true, { 20, 19, 18 }, { -60, -60, -90 }, { 60, 60, 50 } },
            { "RightUpperLeg", 0, true, { 28, 27, 26 }, { -60, -60, -90 }, { 60, 60, 50 } },
            { "LeftLowerLeg", 1, true, { 22, -1, 21 }, { -90, 0, -80 }, { 90, 0, 80 } },
            { "RightLowerLeg", 2, true, { 30, -1, 29 }, { -90, 0, -80 }, { 90, 0, 80 } },
            { "LeftFoot", 3, true, { -1, 24, 23 }, { 0, -30, -50 }, { 0, 30, 50 } },
            { "RightFoot", 4, true, { -1, 32, 31 }, { 0, -30, -50 }, { 0, 30, 50 } },
            { "Spine", 0, true, { 2, 1, 0 }, { -40, -40, -40 }, { 40, 40, 40 } },
            { "Chest", 7, false, { 5, 4, 3 }, { -40, -40, -40 }, { 40, 40, 40 } },
            { "Neck", 8, false, { 8, 7, 6 }, { -40, -40, -40 }, { 40, 40, 40 } },
            { "Head", 9, true, { 11, 10, 9 }, { -40, -40, -40 }, { 40, 40, 40 } },
            { "LeftShoulder", 8, false, { -1, 35, 34 }, { 0, -15, -15 }, { 0, 15, 30 } },
            { "RightShoulder", 8, false, { -1, 44, 43 }, { 0, -15, -15 }, { 0, 15, 30 } },
            { "LeftUpperArm", 11, true, { 38, 37, 36 }, { -90, -100, -60 }, { 90, 100, 100 } },
            { "RightUpperArm", 12, true, { 47, 46, 45 }, { -90, -100, -60 }, { 90, 100, 100 } },
            { "LeftLowerArm", 13, true, { 40, -1, 39 }, { -90, 0, -80 }, { 90, 0, 80 } },
            { "RightLowerArm", 14, true, { 49, -1, 48 }, { -90, 0, -80 }, { 90, 0, 80 } },
            { "LeftHand", 15, true, { -1, 42, 41 }, { 0, -40, -80 }, { 0, 40, 80 } },
            { "RightHand", 16, true, { -1, 51, 50 }, { 0, -40, -80 }, { 0, 40, 80 } },
            { "LeftToes", 5, false, { -1, -1, 25 }, { 0, 0, -50 }, { 0, 0, 50 } },
            { "RightToes", 6, false, { -1, -1, 33 }, { 0, 0, -50 }, { 0, 0, 50 } },
            { "LeftEye", 10, false, { -1, 13, 12 }, { 0, -20, -10 }, { 0, 20, 15 } },
            { "RightEye", 10, false, { -1, 15, 14 }, { 0, -20, -10 }, { 0, 20, 15 } },
            { "Jaw", 10, false, { -1, 17, 16 }, { 0, -10, -10 }, { 0, 10, 10 } },
        };

        // The position is the muscle number used in kBodyBones: entry 18, "Left Upper Leg
        // Front-Back", is row 1, dof 2. A list that is too short would still compile and leave
        // null pointers, which NameLists must not assign to a std::string.
        const char* const kBodyMuscleNames[kBodyMuscleCount] = {
            "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right",
            "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
            "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right",
            "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
            "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back",
            "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out",
            "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
            "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out",
            "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up",
            "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up",
            "Right Hand In-Out",
        };

        // Bit n stands for body bone n. Bits 0-7, 10 and 13-18 are set, 15 bones in all; chest
        // (8), neck (9), shoulders (11, 12), toes, eyes and jaw are optional. RequiredBone answers
        // from this mask, so a change of bone order has to move the bits too.
        const uint32_t kRequiredBoneMask = 0x7E4FF;

        // Built once: every name in index order, with the pointer tables over them.
        struct NameLists
        {
            // The strings own the text because finger names are put together at run time; the
            // pointer tables below merely refer to them. A copy of this struct would still point
            // into the original's strings.
            std::string muscleText[kMuscleCount];
            std::string boneText[kBoneCount];
            const char* muscles[kMuscleCount];
            const char* bones[kBoneCount];

            NameLists()
            {
                for (int i = 0; i < kBodyMuscleCount; i++)
                    muscleText[i] = kBodyMuscleNames[i];
                for (int i = 0; i < kBodyBoneCount; i++)
                    boneText[i] = kBodyBones[i].name;
                for (int handSide = 0; handSide < 2; handSide++)
                {
                    // A std::string, so that the + chains below concatenate text.
                    const std::string side = handSide == 0 ? "Left " : "Right ";
                    // Four muscles per finger. For the right hand and k = 5 the slot is 52 + 20 +
                    // 5 = 77, finger 5 / 4 = 1 and muscle 5 % 4 = 1, giving "Right Index Spread".
                    for (int k = 0; k < kHandMuscleCount; k++)
                        muscleText[kBodyMuscleCount + handSide * kHandMuscleCount + k] = side + hand::FingerName(k / 4) + " " + hand::FingerMuscleName(k % 4);
                    // Three phalanges per finger: for the left hand and k = 4 the slot is 24 + 4 =
                    // 28, finger 1, phalanx 1, "Left Index Intermediate".
                    for (int k = 0; k < kHandBoneCount; k++)
                        boneText[kBodyBoneCount + handSide * kHandBoneCount + k] = side + hand::FingerName(k / 3) + " " + hand::PhalangeName(k % 3);
                }
                // Pointers are taken last, once the text is final, because assigning to a string
                // can move its buffer.
                for (int i = 0; i < kMuscleCount; i++)
                    muscles[i] = muscleText[i].c_str();
                for (int i = 0; i < kBoneCount; i++)
                    bones[i] = boneText[i].c_str();
            }
        };

        const NameLists& Names()
        {
            // A function-local static is constructed on the first call, and the language makes
            // that safe when several threads arrive at once. The returned pointers hold until
            // static destruction at exit.
            static const NameLists lists;
            return lists;
        }

        // The hand (0 left, 1 right) and the finger-muscle index of a finger muscle.
        bool SplitFingerMuscle(int32_t muscle, int32_t& side, int32_t& k)
        {
            // For a body muscle or an index out of range, side and k are left as they were.
            if (muscle < kBodyMuscleCount || muscle >= kMuscleCount)
                return false;
            // Muscle 73 gives 73 - 52 = 21, so side 1 and k 1.
            side = (muscle - kBodyMuscleCount) / kHandMuscleCount;
            k = (muscle - kBodyMuscleCount) % kHandMuscleCount;
            return true;
        }
    }

    int32_t MuscleFromBone(int32_t bone, int32_t dof)
    {
        // Both arguments are checked before either indexes a table.
        if (bone < 0 || bone >= kBoneCount || dof < 0 || dof > 2)
            return -1;
        if (bone < kBodyBoneCount)
            return kBodyBones[bone].muscles[dof];
        // Bone 39 gives 39 - 24 = 15, so side 1 and hand bone 0; with dof 1 the hand muscle is 1
        // and the result 52 + 20 + 1 = 73.
        const int32_t side = (bone - kBodyBoneCount) / kHandBoneCount;
        const int32_t muscle = hand::HandMuscleFromBone((bone - kBodyBoneCount) % kHandBoneCount, dof);
        // A missing muscle has to be caught before the offset is added; -1 on the left hand would
        // otherwise become 51, a valid body muscle.
        return muscle < 0 ? -1 : kBodyMuscleCount + side * kHandMuscleCount + muscle;
    }

    int32_t BoneFromMuscle(int32_t muscle)
    {
        // Also keeps -1 out of the search below, where it would match the empty dofs of the hips
        // and return bone 0.
        if (muscle < 0 || muscle >= kMuscleCount)
            return -1;
        int32_t side = 0, k = 0;
        if (SplitFingerMuscle(muscle, side, k))
            return kBodyBoneCount + side * kHandBoneCount + hand::HandBoneFromMuscle(k);
        // The inverse of the table is not stored, so this scans at most 24 rows of 3 dofs.
        for (int32_t bone = 0; bone < kBodyBoneCount; bone++)
        {
            for (int32_t dof = 0; dof < 3; dof++)
            {
                if (kBodyBones[bone].muscles[dof] == muscle)
                    return bone;
            }
        }
        return -1;
    }

    bool RequiredBone(int32_t bone)
    {
        // The range test must come first: shifting by a negative count or by 32 or more is
        // undefined.
        return bone >= 0 && bone < kBodyBoneCount && (kRequiredBoneMask & (1u << bone)) != 0;
    }

    int32_t RequiredBoneCount()
    {
        int32_t count = 0;
        for (int32_t bone = 0; bone < kBodyBoneCount; bone++)
            count += RequiredBone(bone) ? 1 : 0;
        return count;
    }

    int32_t GetParentBone(int32_t bone)
    {
        if (bone < 0 || bone >= kBoneCount)
            return -1;
        if (bone < kBodyBoneCount)
            return kBodyBones[bone].parent;
        const int32_t hand = (bone - kBodyBoneCount) / kHandBoneCount;
        // Bone 39 has k = 0 and hangs off 18, the right hand; bone 53 has k = 14, 14 % 3 = 2, and
        // hangs off 52. The literals 17 and 18 are the rows of the two hands in kBodyBones.
        const int32_t k = (bone - kBodyBoneCount) % kHandBoneCount;
        // The proximal hangs off the hand bone, the others off the phalanx before them.
        return k % 3 == 0 ? (hand == 0 ? 17 : 18) : bone - 1;
    }

    namespace
    {
        // Finds the bone and axis a muscle drives and reads one end of that axis's range. An
        // unknown muscle yields 0, which a caller can't tell from a real bound of 0.
        float DefaultBound(int32_t muscle, bool maximum)
        {
            if (muscle < 0 || muscle >= kMuscleCount)
                return 0.0f;
            int32_t side = 0, k = 0;
            // The side is dropped from here on, so both hands share their ranges: muscles 53 and
            // 73 both become k = 1.
            if (SplitFingerMuscle(muscle, side, k))
            {
                // The finger bone's default frame holds the range on the muscle's axis.
                const int32_t bone = hand::HandBoneFromMuscle(k);
                const skeleton::AxesDescription& axes = hand::HandBoneDefaultAxes(bone);
                for (int32_t axis = 0; axis < 3; axis++)
                {
                    if (hand::HandMuscleFromBone(bone, axis) == k)
                        return maximum ? axes.max[axis] : axes.min[axis];
                }
                return 0.0f;
            }
            // Muscle 34 is found in the LeftShoulder row at dof 2 and gives -15 or 30.
            for (const BodyBone& bone : kBodyBones)
            {
                for (int32_t dof = 0; dof < 3; dof++)
                {
                    if (bone.muscles[dof] == muscle)
                        return maximum ? bone.maximum[dof] : bone.minimum[dof];
                }
            }
            return 0.0f;
        }
    }

    float GetMuscleDefaultMin(int32_t muscle) { return DefaultBound(muscle, false); }
    float GetMuscleDefaultMax(int32_t muscle) { return DefaultBound(muscle, true); }

    // Reads the table directly and doesn't build the lists, so the pointer may differ from the one
    // in BoneNames(); compare the text, not the address.
    const char* BodyBoneName(int32_t index) { return index >= 0 && index < kBodyBoneCount ? kBodyBones[index].name : nullptr; }
    const char* LeftHandBoneName(int32_t index) { return index >= 0 && index < kHandBoneCount ? BoneNames()[kFirstLeftHandBone + index] : nullptr; }
    const char* RightHandBoneName(int32_t index) { return index >= 0 && index < kHandBoneCount ? BoneNames()[kFirstRightHandBone + index] : nullptr; }
    const char* const* MuscleNames() { return Names().muscles; }
    const char* const* BoneNames() { return Names().bones; }
}
}
