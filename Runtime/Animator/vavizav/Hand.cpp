/*
 * Holds constant tables that tie finger bones, muscles and names together, and uses them to set up
 * finger joint frames and to pose a skeleton. HandSetupAxes has to run on a skeleton before
 * HandPoseToSkeleton, because the second turns muscle values into rotations through the axes that
 * the first writes. Both read the same array of 15 node indices, in which a negative entry marks a
 * missing phalange to skip. The lookups check their index first and answer a bad one with null, -1
 * or the first table row.
 */
#include "Runtime/Animator/vavizav/Hand.h"

namespace vavizav
{
namespace hand
{
    using math::float4;
    using skeleton::AxesDescription;

    namespace
    {
        // Three lists laid end to end: fingers from 0, phalanges from 5, muscle kinds from 8.
        // Muscle kind 3 is read at 5 + 3 + 3 = 11, "3 Stretched".
        const char* const kNames[kFingerCount + kPhalangeCount + kFingerMuscleKindCount] = {
            "Thumb", "Index", "Middle", "Ring", "Little", "Proximal", "Intermediate", "Distal", "1 Stretched", "Spread", "2 Stretched", "3 Stretched",
        };

        // Per phalange, the muscle kind on x, y and z; -1 for none.
        const int32_t kPhalangeMuscle[kPhalangeCount][3] = { { -1, 1, 0 }, { -1, -1, 2 }, { -1, -1, 3 } };
        // The inverse of kPhalangeMuscle, written out. Kinds 0 and 1 share the proximal phalange,
        // so its bone appears twice: muscles 4 to 7 give bones 3, 3, 4, 5. A change here must be
        // matched in kPhalangeMuscle and in HandPoseToSkeleton.
        const int32_t kBoneOfMuscle[kMuscleCount] = { 0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14 };

        // Fills one default frame. The x range is 0 to 0, spread is symmetric about 0 on y, and
        // stretch has its own two limits on z.
        AxesDescription Finger(float qy, float qz, float spread, float stretchMin, float stretchMax, float sgnY, float sgnZ, bool thumb)
        {
            AxesDescription d;
            // With w fixed at 1 the quaternion is not of unit length once qy or qz differs from 0.
            d.q = float4(0.0f, qy, qz, 1.0f);
            d.up = thumb ? float4(0.0f, 1.0f, 0.0f, 0.0f) : float4(0.0f, 0.0f, 1.0f, 0.0f);
            d.min = float4(0.0f, -spread, stretchMin, 0.0f);
            d.max = float4(0.0f, spread, stretchMax, 0.0f);
            d.sgn = float4(-1.0f, sgnY, sgnZ, -1.0f);
            d.type = 1;
            d.axis = 0;
            return d;
        }

        // Rows are in bone order, three to a finger. Only proximal rows have a spread other than
        // 0, in step with kPhalangeMuscle, which gives y a muscle on the proximal alone.
        const AxesDescription kDefaultAxes[kBoneCount] = {
            Finger(0.125f, 0.125f, 25.0f, -20.0f, 20.0f, -1.0f, 1.0f, true),
            Finger(-0.2f, 0.0f, 0.0f, -40.0f, 35.0f, 1.0f, 1.0f, true),
            Finger(-0.2f, 0.0f, 0.0f, -40.0f, 35.0f, 1.0f, 1.0f, true),
            Finger(0.08f, 0.3f, 20.0f, -50.0f, 50.0f, -1.0f, -1.0f, false),
            Finger(0.0f, 0.33f, 0.0f, -45.0f, 45.0f, 1.0f, -1.0f, false),
            Finger(0.0f, 0.33f, 0.0f, -45.0f, 45.0f, 1.0f, -1.0f, false),
            Finger(0.04f, 0.3f, 7.5f, -50.0f, 50.0f, -1.0f, -1.0f, false),
            Finger(0.0f, 0.33f, 0.0f, -45.0f, 45.0f, 1.0f, -1.0f, false),
            Finger(0.0f, 0.33f, 0.0f, -45.0f, 45.0f, 1.0f, -1.0f, false),
            Finger(-0.04f, 0.3f, 7.5f, -50.0f, 50.0f, 1.0f, -1.0f, false),
            Finger(0.0f, 0.33f, 0.0f, -45.0f, 45.0f, 1.0f, -1.0f, false),
            Finger(0.0f, 0.33f, 0.0f, -45.0f, 45.0f, 1.0f, -1.0f, false),
            Finger(-0.08f, 0.3f, 20.0f, -50.0f, 50.0f, 1.0f, -1.0f, false),
            Finger(0.0f, 0.33f, 0.0f, -45.0f, 45.0f, 1.0f, -1.0f, false),
            Finger(0.0f, 0.33f, 0.0f, -45.0f, 45.0f, 1.0f, -1.0f, false),
        };
    }

    const char* FingerName(int32_t finger) { return finger >= 0 && finger < kFingerCount ? kNames[finger] : nullptr; }
    const char* PhalangeName(int32_t phalange) { return phalange >= 0 && phalange < kPhalangeCount ? kNames[kFingerCount + phalange] : nullptr; }
    const char* FingerMuscleName(int32_t kind)
    {
        return kind >= 0 && kind < kFingerMuscleKindCount ? kNames[kFingerCount + kPhalangeCount + kind] : nullptr;
    }

    int32_t HandMuscleFromBone(int32_t bone, int32_t axis)
    {
        if (bone < 0 || bone >= kBoneCount || axis < 0 || axis > 2)
            return -1;
        // Bone 4 on z: 4 % 3 = 1 selects the second row, whose z kind is 2, and finger 4 / 3 = 1
        // makes it muscle 4 * 1 + 2 = 6.
        const int32_t kind = kPhalangeMuscle[bone % kPhalangeCount][axis];
        return kind < 0 ? -1 : kFingerMuscleKindCount * (bone / kPhalangeCount) + kind;
    }

    int32_t HandBoneFromMuscle(int32_t muscle) { return muscle >= 0 && muscle < kMuscleCount ? kBoneOfMuscle[muscle] : -1; }

    // An index out of range gets the row of bone 0, so the reference is valid for any input.
    const AxesDescription& HandBoneDefaultAxes(int32_t bone) { return kDefaultAxes[bone >= 0 && bone < kBoneCount ? bone : 0]; }

    void ClearHandBoneIndex(int32_t (&indices)[kBoneCount])
    {
        for (int32_t& index : indices)
            index = -1;
    }

    human::Hand* CreateHand(memory::Allocator& allocator)
    {
        // The hand is built in place in the allocator's memory, so it must go back through
        // DestroyHand with the same allocator and not through delete.
        void* memory = allocator.Allocate(sizeof(human::Hand), 4);
        return memory != nullptr ? new (memory) human::Hand() : nullptr;
    }

    void DestroyHand(human::Hand* hand, memory::Allocator& allocator)
    {
        if (hand != nullptr)
            allocator.Deallocate(hand);
    }

    void HandPoseCopyDoF(const human::HandPose& source, human::HandPose& destination)
    {
        // Copies the finger muscles alone; the grab values and the rest of the destination pose
        // keep what they had.
        for (int32_t m = 0; m < kMuscleCount; m++)
            destination.m_DoFArray[m] = source.m_DoFArray[m];
    }

    // Gives each present phalange its axes, aimed at a neighbour in the same finger. Needs the
    // global pose, as directions and lengths come from node positions.
    void HandSetupAxes(const int32_t* handBoneIndex, const skeleton::SkeletonPose* globalPose, skeleton::Skeleton* skeleton, bool mirror)
    {
        for (int32_t finger = 0; finger < kFingerCount; finger++)
        {
            const int32_t* nodes = handBoneIndex + kPhalangeCount * finger;
            for (int32_t phalange = 0; phalange < kPhalangeCount; phalange++)
            {
                const int32_t node = nodes[phalange];
                if (node < 0)
                    continue;
                int32_t child = -1;
                float scale = 1.0f;
                // The proximal looks only forward. The intermediate prefers the distal and falls
                // back to the proximal; the distal has only the intermediate to look back to, even
                // if the proximal exists.
                if (phalange == 0)
                    child = nodes[1];
                else if (phalange == 1 && nodes[2] >= 0)
                    child = nodes[2];
                else if (nodes[phalange - 1] >= 0)
                {
                    // Without the next phalange the frame points back to the one before, shortened.
                    child = nodes[phalange - 1];
                    scale = -0.75f;
                }
                // With no neighbour the scale returns to 1, so a lone phalange gets a neutral
                // length.
                skeleton::SetupAxes(skeleton, globalPose, HandBoneDefaultAxes(kPhalangeCount * finger + phalange), node, child < 0 ? -1 : child, mirror,
                                    child < 0 ? 1.0f : scale);
            }
        }
    }

    void HandPoseToSkeleton(const int32_t* handBoneIndex, const skeleton::Skeleton* skeleton, const float* fingerMuscles, skeleton::SkeletonPose* localPose)
    {
        for (int32_t finger = 0; finger < kFingerCount; finger++)
        {
            for (int32_t phalange = 0; phalange < kPhalangeCount; phalange++)
            {
                const int32_t node = handBoneIndex[kPhalangeCount * finger + phalange];
                if (node < 0)
                    continue;
                // Four values per finger: the index finger reads from muscle 4 on.
                const float* muscles = fingerMuscles + kFingerMuscleKindCount * finger;
                const float spread = phalange == 0 ? muscles[1] : 0.0f;
                // Skips kind 1, the spread: phalanges 0, 1 and 2 read kinds 0, 2 and 3.
                const float stretch = muscles[phalange == 0 ? 0 : phalange + 1];
                skeleton::AxesToRotation(skeleton, localPose, float4(0.0f, spread, stretch, 0.0f), node);
            }
        }
    }
}
}
