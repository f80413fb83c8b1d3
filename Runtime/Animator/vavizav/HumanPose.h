// A humanoid pose in muscle space: the body root, four limb goals, two hand poses and the 52
// body muscles, with the mask that selects its elements and the operations that copy, combine,
// mirror and layer such poses. None allocates.
#pragma once

#include <cstdint>
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/HumanTrait.h"
#include "Runtime/Animator/vavizav/Math.h"

namespace vavizav
{
namespace human
{
    // A declaration is enough here, since the header uses Human through a pointer alone.
    struct Human;

    // The order is relied on: left and right of a pair differ in the lowest bit, which mirroring
    // uses to find the partner, and feet come before hands. Goal g also has mask bit kFirstGoalBit
    // + g.
    enum
    {
        kLeftFootGoal = 0,
        kRightFootGoal,
        kLeftHandGoal,
        kRightHandGoal,
        kLastGoal
    };

    // Mirroring exchanges m_X between the left and right slots but leaves both weights where they
    // are, so the weights belong to the slot.
    struct HumanGoal
    {
        math::xform m_X;
        float m_WeightT = 0.0f;
        float m_WeightR = 0.0f;

        static const char* GetTypeString() { return "HumanGoal"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_X, "m_X");
            transfer.Transfer(m_WeightT, "m_WeightT");
            transfer.Transfer(m_WeightR, "m_WeightR");
        }
    };

    // HumanPoseClear zeroes the finger muscles of a hand and keeps its other members;
    // HandPoseReset resets the whole struct.
    struct HandPose
    {
        math::xform m_GrabX;
        float m_DoFArray[kHandMuscleCount] = {};
        float m_Override = 0.0f;
        float m_CloseOpen = 0.0f;
        float m_InOut = 0.0f;
        float m_Grab = 0.0f;

        static const char* GetTypeString() { return "HandPose"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_GrabX, "m_GrabX");
            transfer::StaticVector(transfer, m_DoFArray, "m_DoFArray");
            transfer.Transfer(m_Override, "m_Override");
            transfer.Transfer(m_CloseOpen, "m_CloseOpen");
            transfer.Transfer(m_InOut, "m_InOut");
            transfer.Transfer(m_Grab, "m_Grab");
        }
    };

    // Grab transform identity, finger muscles and the four hand values 0.
    void HandPoseReset(HandPose& pose);

    // A default-constructed pose is the neutral one: identity transforms and zero muscles.
    struct HumanPose
    {
        math::xform m_RootX;
        math::float4 m_LookAtPosition;
        math::float4 m_LookAtWeight;
        // Indexed by the goal enum above.
        HumanGoal m_GoalArray[kLastGoal];
        HandPose m_LeftHandPose;
        HandPose m_RightHandPose;
        // Muscles 0 to 17 have no opposite. 18 to 25 pair with 26 to 33, and 34 to 42 with 43 to
        // 51; HumanPoseMirror depends on this layout.
        float m_DoFArray[kBodyMuscleCount] = {};

        static const char* GetTypeString() { return "HumanPose"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_RootX, "m_RootX");
            transfer.Transfer(m_LookAtPosition, "m_LookAtPosition");
            transfer.Transfer(m_LookAtWeight, "m_LookAtWeight");
            transfer::StaticVector(transfer, m_GoalArray, "m_GoalArray", 56, transfer::PlainElement(transfer));
            transfer.Transfer(m_LeftHandPose, "m_LeftHandPose");
            transfer.Transfer(m_RightHandPose, "m_RightHandPose");
            transfer::StaticVector(transfer, m_DoFArray, "m_DoFArray");
        }
    };

    // Bits: 0 the root, 1 to 52 the muscles, 53 to 56 the goals, 57 and 58 the fingers.
    struct HumanPoseMask
    {
        // The ranges must stay adjacent and match the array sizes: 1 + 52 muscles gives 53, and 53
        // + 4 goals gives 57.
        enum
        {
            kRootBit = 0,
            kFirstMuscleBit = 1,
            kFirstGoalBit = 53,
            kLeftHandBit = 57,
            kRightHandBit = 58,
            kBitCount = 59
        };
        // Holds bits 0 to 31, word1 the rest. A new mask selects nothing.
        uint32_t word0 = 0;
        uint32_t word1 = 0;

        // Bit 53, for example, is bit 53 - 32 = 21 of word1. The argument has to be non-negative
        // and below 64, as higher values would wrap onto bits of word1.
        bool Test(int bit) const { return ((bit < 32 ? word0 : word1) & (1u << (bit % 32))) != 0; }
        void Set(int bit, bool value)
        {
            uint32_t& word = bit < 32 ? word0 : word1;
            word = value ? word | (1u << (bit % 32)) : word & ~(1u << (bit % 32));
        }

        static const char* GetTypeString() { return "HumanPoseMask"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(word0, "word0");
            transfer.Transfer(word1, "word1");
        }
    };

    void HumanPoseMaskSetFull(HumanPoseMask& mask);
    // Bits past kBitCount are ignored.
    bool HumanPoseMaskIsFull(const HumanPoseMask& mask);
    // Every leg muscle (18 to 33) is in.
    bool HumanPoseMaskHasLegs(const HumanPoseMask& mask);

    // Identity for a value that is not one of the four goals.
    math::float4 GetGoalOrientationOffset(int32_t goal);

    void HumanPoseClear(HumanPose& pose);
    // destination keeps its root and goals when musclesOnly is true.
    void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly);
    // Elements outside the mask are reset, not kept.
    void HumanPoseMaskCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
    // out may be a or b, here and in HumanPoseSub, because an element is computed before it is
    // stored.
    void HumanPoseAdd(HumanPose& out, const HumanPose& a, const HumanPose& b);
    void HumanPoseSub(HumanPose& out, const HumanPose& a, const HumanPose& b);
    void HumanPoseWeight(HumanPose& out, const HumanPose& in, float weight);
    // Works in place; applying it twice gives the pose back.
    void HumanPoseMirror(HumanPose& pose);
    // poses and weights must both hold count entries, and out must not be among the poses. Weights
    // summing to less than 1 fill the rotation up with identity; translations and muscles simply
    // shrink.
    void HumanPoseBlend(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count);
    // Moves out towards the layer within the mask. A weight of 0 or less changes nothing, and 1 or
    // more copies.
    void HumanPoseOverrideLayer(HumanPose& out, const HumanPose& layer, float weight, const HumanPoseMask& mask);
    // Expects the layer to be a delta such as HumanPoseSub produces. A weight of 0 or less changes
    // nothing; there is no upper limit.
    void HumanPoseAdditiveLayer(HumanPose& out, const HumanPose& layer, float weight, const HumanPoseMask& mask);

    // The foot's height above the ground in the reference pose (its axes' length); 0 without one.
    float HumanGetFootBottomHeight(const Human* human, bool left);
}
}
