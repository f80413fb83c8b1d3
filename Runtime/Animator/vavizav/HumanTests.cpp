/*
 * Checks how a Human record is created, filled from a rig's global pose and then used to turn
 * muscles into bone rotations. Each test builds a synthetic rig from option flags, some of which
 * leave bones out, and compares the record with hand-written tables. The early tests cover masses,
 * axes and colliders, the middle ones the mass centre and body orientation, and the last ones
 * muscles and goal frames. Exact comparisons are used where a value must be copied or left
 * untouched, and small tolerances where floats are computed along different routes.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include "Runtime/Animator/vavizav/Human.h"
#include "Tests/Support/HumanRig.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;
using namespace vavizav::human;
using vavizav::math::float4;
using vavizav::math::xform;
using VavizavChecks::ExpectNear;
using VavizavChecks::ExpectSameRotation;

namespace
{
    // Rigs and humans are carved from one allocator that lives as long as the test. A test may
    // therefore call SetUp several times and still read a human from an earlier call, although
    // m_Rig then describes only the latest rig.
    class HumanSetupTest : public ::testing::Test
    {
    protected:
        HumanRig::Rig MakeRig(unsigned options) { return HumanRig::Build(options, m_Allocator); }
        // Taking a parameter, this does not override the framework's SetUp(), so nothing runs it
        // automatically. Each test calls it with the rig it wants, and MakeHuman works on the
        // stored m_Rig so that later checks can read the same poses.
        Human* SetUp(unsigned options)
        {
            m_Rig = MakeRig(options);
            return HumanRig::MakeHuman(m_Rig, m_Allocator);
        }

        // Declared before m_Rig so that it is destroyed after it.
        memory::ChainedAllocator m_Allocator;
        HumanRig::Rig m_Rig;
    };

    // Converts degrees to radians. Axis limits are compared exactly with this product, so a
    // differently rounded constant would fail the test.
    float Degrees(float d) { return d * 0.017453292f; }

    // Compares bits, so 0.0 and -0.0 count as different. Going field by field keeps any padding
    // between the members of Axes out of the result.
    void ExpectSameAxes(const skeleton::Axes& expected, const skeleton::Axes& actual)
    {
        EXPECT_TRUE(memcmp(&expected.m_PreQ, &actual.m_PreQ, sizeof(float4)) == 0);
        EXPECT_TRUE(memcmp(&expected.m_PostQ, &actual.m_PostQ, sizeof(float4)) == 0);
        EXPECT_TRUE(memcmp(&expected.m_Sgn, &actual.m_Sgn, sizeof(float4)) == 0);
        EXPECT_TRUE(memcmp(&expected.m_Limit, &actual.m_Limit, sizeof(skeleton::Limit)) == 0);
        EXPECT_EQ(expected.m_Length, actual.m_Length);
        EXPECT_EQ(expected.m_Type, actual.m_Type);
    }
}

TEST_F(HumanSetupTest, CreateHumanHasNewRecordValuesAndUsesOnlyItsAllocator)
{
    HumanRig::Rig rig = MakeRig(HumanRig::kFull);
    // A fresh allocator, separate from the one that holds the rig, so that its head can only
    // become non-null through CreateHuman.
    memory::ChainedAllocator own;
    Human* h = CreateHuman(rig.skeleton, rig.localPose, 2, 5, own);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(h) % 16);
    EXPECT_EQ(rig.skeleton, h->m_Skeleton.Get());
    EXPECT_EQ(rig.localPose, h->m_SkeletonPose.Get());
    ASSERT_EQ(2u, h->m_HandlesCount);
    // The last handle and the last collider are the ones inspected, which shows that
    // initialisation reaches the end of both arrays.
    EXPECT_EQ(0xffffffffu, h->m_Handles[1].m_ID);
    ASSERT_EQ(5u, h->m_ColliderCount);
    EXPECT_EQ(1u, h->m_ColliderArray[4].m_Type);
    EXPECT_TRUE(h->m_LeftHand.IsNull());
    EXPECT_FALSE(h->m_HasRightHand);
    EXPECT_EQ(1.0f, h->m_Scale);
    EXPECT_EQ(0.5f, h->m_UpperLegTwist);
    EXPECT_EQ(0.05f, h->m_ArmStretch);
    EXPECT_EQ(0.0f, h->m_FeetSpacing);
    // Divided by their sum accumulated in bone order, which in floats is a hair under 82.5.
    float total = 0.0f;
    // The order of addition matters: the exact check below needs the same rounded total that
    // CreateHuman divides by. The second check against 82.5 allows a few units in the last place.
    for (float mass : kDefaultBoneMass)
        total += mass;
    EXPECT_NEAR(82.5f, total, 1e-5f);
    float sum = 0.0f;
    for (int b = 0; b < kLastBone; b++)
    {
        EXPECT_EQ(kDefaultBoneMass[b] / total, h->m_HumanBoneMass[b]) << b;
        EXPECT_FLOAT_EQ(kDefaultBoneMass[b] / 82.5f, h->m_HumanBoneMass[b]) << b;
        EXPECT_EQ(-1, h->m_HumanBoneIndex[b]);
        EXPECT_EQ(-1, h->m_ColliderIndex[b]);
        sum += h->m_HumanBoneMass[b];
    }
    EXPECT_NEAR(1.0f, sum, 1e-6f);
    // Everything came from the allocator passed in.
    EXPECT_NE(nullptr, own.GetHead());
    DestroyHuman(h, own);
    // Destroying null must be accepted without effect.
    DestroyHuman(nullptr, own);

    // No room: null, nothing left half made.
    std::vector<uint8_t> small(sizeof(Human) + 32);
    memory::InPlaceAllocator tight(small.data(), small.size());
    EXPECT_EQ(nullptr, CreateHuman(rig.skeleton, rig.localPose, 0, 40, tight));
}

// A missing bone hands its mass to a neighbour instead of losing it. Toes give to the foot, 0.8 +
// 0.2 = 1.0. Neck and shoulders give to the chest, and the chest to the spine. With all of these
// gone the spine holds 2.5 + 24 + 1 + 0.5 + 0.5 = 28.5, which works only if the chest passes its
// mass on after it has received the others.
TEST_F(HumanSetupTest, AbsentBonesPassTheirMassesOnInOrder)
{
    const struct
    {
        unsigned options;
        struct
        {
            int32_t bone;
            float mass; // before the division by 82.5
        } expected[6];
    } cases[] = {
        { HumanRig::kFull, { { kSpine, 2.5f }, { kChest, 24.0f }, { kNeck, 1.0f }, { kLeftShoulder, 0.5f }, { kLeftFoot, 0.8f }, { kLeftToes, 0.2f } } },
        { HumanRig::kNoNeck, { { kSpine, 2.5f }, { kChest, 25.0f }, { kNeck, 0.0f }, { kRightShoulder, 0.5f }, { kHead, 4.0f }, { kJaw, 0.0f } } },
        { HumanRig::kNoChest | HumanRig::kNoNeck | HumanRig::kNoShoulders,
          { { kSpine, 28.5f }, { kChest, 0.0f }, { kNeck, 0.0f }, { kLeftShoulder, 0.0f }, { kRightShoulder, 0.0f }, { kHead, 4.0f } } },
        { HumanRig::kNoShoulders, { { kChest, 25.0f }, { kSpine, 2.5f }, { kLeftShoulder, 0.0f }, { kRightShoulder, 0.0f }, { kNeck, 1.0f }, { kHips, 12.0f } } },
        { HumanRig::kNoToes, { { kLeftFoot, 1.0f }, { kRightFoot, 1.0f }, { kLeftToes, 0.0f }, { kRightToes, 0.0f }, { kSpine, 2.5f }, { kChest, 24.0f } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        const Human* h = SetUp(c.options);
        // The sum over all bones catches mass that was dropped or counted twice, even at bones the
        // row does not list.
        float sum = 0.0f;
        for (float m : h->m_HumanBoneMass)
            sum += m;
        EXPECT_NEAR(1.0f, sum, 1e-6f);
        for (const auto& e : c.expected)
            EXPECT_NEAR(e.mass / 82.5f, h->m_HumanBoneMass[e.bone], 2e-7f) << e.bone;
    }
}

// Limits and signs come from a fixed table per bone, while lengths are measured on the rig. Left
// and right share limits and differ in signs, as the two upper legs show.
TEST_F(HumanSetupTest, AxesTakeTheTableLimitsSignsAndChildLengths)
{
    const Human* h = SetUp(HumanRig::kFull);
    // Limits are in degrees here. Some lengths are a fraction of a distance: the right hand's
    // 0.125 is half of the 0.25 lower arm, and the toes take half of about 0.144, so 0.072.
    const struct
    {
        int32_t bone;
        float min[3], max[3], sgn[3];
        float length;
    } rows[] = {
        { kHips, { -40, -40, -40 }, { 40, 40, 40 }, { 1, 1, 1 }, 0.1f },
        { kLeftUpperLeg, { -60, -60, -90 }, { 60, 60, 50 }, { 1, 1, 1 }, 0.4f },
        { kRightUpperLeg, { -60, -60, -90 }, { 60, 60, 50 }, { -1, -1, 1 }, 0.4f },
        { kRightLowerLeg, { -90, 0, -80 }, { 90, 0, 80 }, { -1, 1, -1 }, 0.45f },
        // A foot's length is its height above the ground.
        { kLeftFoot, { 0, -30, -50 }, { 0, 30, 50 }, { 1, 1, 1 }, 0.1f },
        { kRightFoot, { 0, -30, -50 }, { 0, 30, 50 }, { 1, -1, 1 }, 0.1f },
        { kSpine, { -40, -40, -40 }, { 40, 40, 40 }, { 1, 1, 1 }, 0.2f },
        { kHead, { -40, -40, -40 }, { 40, 40, 40 }, { 1, 1, 1 }, 0.1f },
        { kLeftShoulder, { 0, -15, -15 }, { 0, 15, 30 }, { 1, 1, -1 }, 0.15f },
        { kRightUpperArm, { -90, -100, -60 }, { 90, 100, 100 }, { -1, 1, 1 }, 0.25f },
        { kLeftLowerArm, { -90, 0, -80 }, { 90, 0, 80 }, { 1, 1, -1 }, 0.25f },
        { kRightHand, { 0, -40, -80 }, { 0, 40, 80 }, { 1, 1, 1 }, 0.125f },
        { kLeftToes, { 0, 0, -50 }, { 0, 0, 50 }, { 1, 1, 1 }, 0.5f * std::sqrt(0.08f * 0.08f + 0.12f * 0.12f) },
        { kRightEye, { 0, -20, -10 }, { 0, 20, 15 }, { 1, -1, -1 }, 0.1f },
        { kJaw, { 0, -10, -10 }, { 0, 10, 10 }, { 1, 1, -1 }, 0.1f },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(BodyBoneName(r.bone));
        const skeleton::Axes& axes = HumanRig::AxesOfBone(h, r.bone);
        for (int d = 0; d < 3; d++)
        {
            EXPECT_EQ(Degrees(r.min[d]), axes.m_Limit.m_Min[d]) << d;
            EXPECT_EQ(Degrees(r.max[d]), axes.m_Limit.m_Max[d]) << d;
            EXPECT_EQ(r.sgn[d], axes.m_Sgn[d]) << d;
        }
        // The fourth component belongs to no degree of freedom and must keep its neutral value.
        EXPECT_EQ(0.0f, axes.m_Limit.m_Min.w);
        EXPECT_EQ(1.0f, axes.m_Sgn.w);
        EXPECT_EQ(1u, axes.m_Type);
        EXPECT_NEAR(r.length, axes.m_Length, 1e-6f);
    }
    // Limbs point at their child.
    ExpectNear(float4(0.0f, -1.0f, 0.0f, 0.0f), HumanRig::BoneAxis(h, m_Rig.globalPose, kLeftUpperLeg), 1e-6f, "upper leg");
    ExpectNear(float4(1.0f, 0.0f, 0.0f, 0.0f), HumanRig::BoneAxis(h, m_Rig.globalPose, kRightLowerArm), 1e-6f, "lower arm");
    // A hand measures itself against its lower arm but points on, away from it.
    ExpectNear(float4(-1.0f, 0.0f, 0.0f, 0.0f), HumanRig::BoneAxis(h, m_Rig.globalPose, kLeftHand), 1e-6f, "hand");

    // An absent bone answers the new-record values.
    const Human* noNeck = SetUp(HumanRig::kNoNeck);
    skeleton::Axes none;
    // A value no default has, so the checks below prove that the call overwrites the output even
    // when the bone is absent.
    none.m_Length = 7.0f;
    GetHumanBoneAxes(none, noNeck, kNeck);
    ExpectSameAxes(skeleton::Axes(), none);
    // The literals pin the defaults themselves. The comparison with a fresh Axes alone would still
    // pass if the constructor changed.
    EXPECT_EQ(3u, none.m_Type);
    EXPECT_EQ(1.0f, none.m_Length);
    EXPECT_EQ(-1.0f, none.m_Limit.m_Max.y);
    skeleton::Axes present;
    GetHumanBoneAxes(present, noNeck, kSpine);
    ExpectSameAxes(HumanRig::AxesOfBone(noNeck, kSpine), present);
}

// With the neck gone, the bones around it have to find another target to measure and point at. The
// chest takes the head at 0.3, and the spine still stops at the chest at 0.2.
TEST_F(HumanSetupTest, WithoutNeckSpineAndChestPointAtHeadAndHeadBackAtChest)
{
    const Human* h = SetUp(HumanRig::kNoNeck);
    const float4 up(0.0f, 1.0f, 0.0f, 0.0f);
    // Spine stops at Chest on the way.
    EXPECT_NEAR(0.2f, HumanRig::AxesOfBone(h, kSpine).m_Length, 1e-6f);
    EXPECT_NEAR(0.3f, HumanRig::AxesOfBone(h, kChest).m_Length, 1e-6f);
    ExpectNear(up, HumanRig::BoneAxis(h, m_Rig.globalPose, kSpine), 1e-6f, "spine");
    ExpectNear(up, HumanRig::BoneAxis(h, m_Rig.globalPose, kChest), 1e-6f, "chest");
    // Towards Chest with scale -0.5: half the distance, pointing away from it.
    EXPECT_NEAR(0.15f, HumanRig::AxesOfBone(h, kHead).m_Length, 1e-6f);

    const Human* bare = SetUp(HumanRig::kNoChest | HumanRig::kNoNeck);
    // With the chest gone too, the spine reaches the head over both stretches, 0.2 + 0.3 = 0.5.
    EXPECT_NEAR(0.5f, HumanRig::AxesOfBone(bare, kSpine).m_Length, 1e-6f);
    EXPECT_NEAR(0.25f * 0.5f, HumanRig::AxesOfBone(bare, kHead).m_Length, 1e-6f);
}

// First checks the numbering with a gap in the bones, then compares sizes, centres, limits and
// motion types with a table. The second part creates the human by hand, because the colliders have
// to be marked between creation and setup.
TEST_F(HumanSetupTest, CollidersAreNumberedDenselyAndFollowTheTable)
{
    const Human* noChest = SetUp(HumanRig::kNoChest);
    EXPECT_EQ(-1, noChest->m_ColliderIndex[kChest]);
    // The neck takes the number right after the spine's 7, so a missing chest leaves no hole and
    // later bones move down by one.
    EXPECT_EQ(8, noChest->m_ColliderIndex[kNeck]);
    EXPECT_EQ(7, noChest->m_ColliderIndex[kSpine]);
    EXPECT_EQ(22, noChest->m_ColliderIndex[kJaw]);

    // Upper arms 2 apart; marked limits show which rows keep their created values.
    m_Rig = MakeRig(HumanRig::kFull);
    for (size_t node = 0; node < m_Rig.boneOfNode.size(); node++)
    {
        const int32_t bone = m_Rig.boneOfNode[node];
        const bool left = bone == kLeftUpperArm || bone == kLeftLowerArm || bone == kLeftHand;
        const bool right = bone == kRightUpperArm || bone == kRightLowerArm || bone == kRightHand;
        // The whole arm moves together, so the lengths inside it stay the same and only the
        // distance between the two arms grows, by 1.6.
        if (left || right)
            m_Rig.globalPose->m_X[node].t.x += left ? -0.8f : 0.8f;
    }
    Human* h = CreateHuman(m_Rig.skeleton, m_Rig.localPose, 0, m_Rig.skeleton->m_AxesCount, m_Allocator);
    // The bone map has to be filled before setup, since a new record holds -1 for every bone.
    for (int32_t b = 0; b < kBodyBoneCount; b++)
        h->m_HumanBoneIndex[b] = m_Rig.bones[b];
    const float4 createdRotation = math::normalize(float4(0.1f, 0.2f, 0.3f, 0.9f));
    for (uint32_t i = 0; i < h->m_ColliderCount; i++)
    {
        human::Collider& c = h->m_ColliderArray[i];
        // In the table, 99 marks a limit that setup must not write. The odd rotation, the 8 in the
        // scale's w and the 3 in the centre's z serve the same purpose for every row.
        c.m_MinLimitX = c.m_MaxLimitX = c.m_MaxLimitY = c.m_MaxLimitZ = 99.0f;
        c.m_X.q = createdRotation;
        c.m_X.s = float4(5.0f, 6.0f, 7.0f, 8.0f);
        c.m_X.t.z = 3.0f;
    }
    HumanSetupFromPose(h, m_Rig.globalPose);
    // Runs after HumanSetupFromPose, because collider sizes follow the axis lengths found there.
    HumanSetupColliders(h, m_Rig.globalPose);
    for (int32_t b = 0; b < kBodyBoneCount; b++)
        EXPECT_EQ(b, h->m_ColliderIndex[b]);

    // Both are distances on the widened rig, and many sizes are multiples of them. The left foot's
    // Y size is 0.85 * 2 = 1.7, and its centre sits at -0.25 * 1.7 = -0.425.
    const float A = 2.0f, G = 0.2f;
    // Reads the finished axis length, so the table must be built after setup. Most centres lie at
    // half this length along the bone.
    auto L = [&](int32_t bone) { return HumanRig::AxesOfBone(h, bone).m_Length; };
    const struct
    {
        int32_t bone;
        uint32_t type, mx, my, mz;
        // In the order minimum X, maximum X, maximum Y, maximum Z.
        float limits[4];
        // Eyes and jaw expect 6 and 7 here, the values marked above: only their X size is written.
        float s[3];
        float t[2];
    } rows[] = {
        { kHips, 1, 0, 0, 0, { 99, 99, 99, 99 }, { L(kHips), G, 1.5f * G }, { 0, 0 } },
        { kLeftUpperLeg, 4, 2, 2, 2, { -70, 10, 45, 60 }, { L(kLeftUpperLeg), 0.175f * L(kLeftUpperLeg), 0.175f * L(kLeftUpperLeg) }, { 0.5f * L(kLeftUpperLeg), 0 } },
        { kRightLowerLeg, 4, 2, 1, 2, { 0, 130, 0, 10 }, { L(kRightLowerLeg), 0.175f * L(kRightLowerLeg), 0.175f * L(kRightLowerLeg) }, { 0.5f * L(kRightLowerLeg), 0 } },
        { kLeftFoot, 1, 2, 2, 2, { -45, 20, 30, 50 }, { L(kLeftFoot), 0.85f * A, 0.4f * A }, { 0.5f * L(kLeftFoot), -0.25f * 0.85f * A } },
        { kSpine, 2, 2, 2, 2, { -7, 7, 7, 7 }, { L(kSpine), 0.8f * G, 1.2f * G }, { 0.5f * L(kSpine), 0 } },
        { kChest, 1, 2, 2, 2, { -11, 11, 11, 11 }, { L(kChest), 1.2f, 2.0f }, { 0.5f * L(kChest), 0 } },
        { kNeck, 2, 2, 2, 2, { -10, 10, 20, 5 }, { L(kNeck), 0.33f * L(kNeck), 0.33f * L(kNeck) }, { 0.5f * L(kNeck), 0.1f * L(kNeck) } },
        { kHead, 2, 2, 2, 2, { -5, 8, 20, 10 }, { 1.2f, 0.9f, 0.8f }, { 0.5f * L(kHead), 0.2f * 1.2f } },
        { kRightShoulder, 0, 0, 0, 0, { 99, 99, 99, 99 }, { L(kRightShoulder), 0.2f * A, 0.1f * A }, { 0.5f * L(kRightShoulder), 0 } },
        { kLeftUpperArm, 4, 2, 2, 2, { -100, 100, 20, 45 }, { L(kLeftUpperArm), 0.25f * L(kLeftUpperArm), 0.25f * L(kLeftUpperArm) }, { 0.5f * L(kLeftUpperArm), 0 } },
        { kLeftLowerArm, 4, 2, 1, 2, { -130, 0, 5, 20 }, { L(kLeftLowerArm), 0.25f * L(kLeftLowerArm), 0.25f * L(kLeftLowerArm) }, { 0.5f * L(kLeftLowerArm), 0 } },
        { kRightLowerArm, 4, 2, 1, 2, { 0, 130, 5, 20 }, { L(kRightLowerArm), 0.25f * L(kRightLowerArm), 0.25f * L(kRightLowerArm) }, { 0.5f * L(kRightLowerArm), 0 } },
        { kRightHand, 1, 2, 2, 2, { -30, 30, 40, 25 }, { L(kRightHand), 0.2f * L(kRightHand), 0.5f * L(kRightHand) }, { 0.5f * L(kRightHand), 0 } },
        { kLeftToes, 0, 0, 0, 0, { 99, 99, 99, 99 }, { L(kLeftToes), 0.2f * A, 0.4f * A }, { 0.5f * L(kLeftToes), -0.5f * 0.2f * A } },
        { kLeftEye, 0, 0, 0, 0, { 99, 99, 99, 99 }, { L(kLeftEye), 6.0f, 7.0f }, { 0.5f * L(kLeftEye), 0 } },
        { kJaw, 0, 0, 0, 0, { 99, 99, 99, 99 }, { L(kJaw), 6.0f, 7.0f }, { 0.5f * L(kJaw), 0 } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(BodyBoneName(r.bone));
        // Goes through the index rather than the bone number, as users of the array must do once
        // bones are missing.
        const human::Collider& c = h->m_ColliderArray[h->m_ColliderIndex[r.bone]];
        EXPECT_EQ(r.type, c.m_Type);
        EXPECT_EQ(r.mx, c.m_XMotionType);
        EXPECT_EQ(r.my, c.m_YMotionType);
        EXPECT_EQ(r.mz, c.m_ZMotionType);
        // Collider limits are kept in degrees, unlike the axis limits, which are in radians.
        EXPECT_EQ(r.limits[0], c.m_MinLimitX);
        EXPECT_EQ(r.limits[1], c.m_MaxLimitX);
        EXPECT_EQ(r.limits[2], c.m_MaxLimitY);
        EXPECT_EQ(r.limits[3], c.m_MaxLimitZ);
        ExpectNear(float4(r.s[0], r.s[1], r.s[2], 8.0f), c.m_X.s, 1e-5f, "size");
        ExpectNear(float4(r.t[0], r.t[1], 3.0f, 0.0f), c.m_X.t, 1e-5f, "centre");
        EXPECT_TRUE(memcmp(&createdRotation, &c.m_X.q, sizeof(float4)) == 0);
    }
}

// Three colliders go to the first three bones in bone order, numbered 0 to 2. The remaining bones
// stay at -1, so an index has to be checked before it is used, even for a bone that is present.
TEST_F(HumanSetupTest, FewerCollidersThanBonesNumberOnlyWhatThereIs)
{
    m_Rig = MakeRig(HumanRig::kFull);
    Human* h = CreateHuman(m_Rig.skeleton, m_Rig.localPose, 0, 3, m_Allocator);
    for (int32_t b = 0; b < kBodyBoneCount; b++)
        h->m_HumanBoneIndex[b] = m_Rig.bones[b];
    HumanSetupFromPose(h, m_Rig.globalPose);
    HumanSetupColliders(h, m_Rig.globalPose);
    EXPECT_EQ(2, h->m_ColliderIndex[kRightUpperLeg]);
    EXPECT_EQ(-1, h->m_ColliderIndex[kLeftLowerLeg]);
    EXPECT_EQ(-1, h->m_ColliderIndex[kJaw]);
}

TEST_F(HumanSetupTest, BodyRootIsTheMassCentreFacingTheBodyOrientation)
{
    const Human* h = SetUp(HumanRig::kFull);
    ExpectSameRotation(math::quatIdentity(), h->m_RootX.q, 1e-6f, "T-pose orientation");
    // The mass centre's height doubles as the human's scale. That is why retargeting multiplies
    // translations by m_Scale: a root at height 1 ends up at the height of this body's centre.
    EXPECT_EQ(h->m_RootX.t.y, h->m_Scale);
    float4 centre;
    HumanComputeMassCentre(centre, h, m_Rig.globalPose);
    // Bitwise equality holds because the root stores the result of the same computation on the
    // same pose.
    EXPECT_TRUE(memcmp(&centre, &h->m_RootX.t, sizeof(float4)) == 0);
    // Symmetric left and right; between the feet and the head; the scale is the centre's height.
    EXPECT_NEAR(0.0f, centre.x, 1e-6f);
    EXPECT_GT(centre.y, 0.9f);
    EXPECT_LT(centre.y, 1.3f);
    ExpectNear(float4(1.0f), h->m_RootX.s, 0.0f, "root scale");

    // Moving the whole rig moves the centre with it.
    const float4 shift(0.5f, -0.25f, 2.0f, 0.0f);
    for (uint32_t i = 0; i < m_Rig.globalPose->m_Count; i++)
        m_Rig.globalPose->m_X[i].t = m_Rig.globalPose->m_X[i].t + shift;
    float4 moved;
    HumanComputeMassCentre(moved, h, m_Rig.globalPose);
    ExpectNear(centre + shift, moved, 1e-5f, "moved centre");

    // Every part centre at one point: the centre is that point.
    for (uint32_t i = 0; i < m_Rig.globalPose->m_Count; i++)
        m_Rig.globalPose->m_X[i].t = float4(0.3f, 0.7f, -0.2f, 0.0f);
    HumanComputeMassCentre(moved, h, m_Rig.globalPose);
    ExpectNear(float4(0.3f, 0.7f, -0.2f, 0.0f), moved, 1e-6f, "one point");
}

TEST_F(HumanSetupTest, BodyOrientationFollowsTheRotatedRigInEveryBranch)
{
    // Near half turns about X, Y and Z reach the three other branches of the matrix conversion.
    const float4 rotations[] = {
        math::normalize(float4(0.0f, std::sin(0.3f), 0.0f, std::cos(0.3f))),
        math::normalize(float4(std::sin(1.45f), 0.1f, 0.0f, std::cos(1.45f))),
        math::normalize(float4(0.05f, std::sin(1.45f), 0.0f, std::cos(1.45f))),
        math::normalize(float4(0.0f, 0.05f, std::sin(1.45f), std::cos(1.45f))),
    };
    for (const float4& r : rotations)
    {
        // A fresh rig each round, or the rotations would pile up.
        m_Rig = MakeRig(HumanRig::kFull);
        // Only positions are turned and the nodes' rotations stay as they were. The orientation
        // found below must therefore come from where the bones are.
        for (uint32_t i = 0; i < m_Rig.globalPose->m_Count; i++)
            m_Rig.globalPose->m_X[i].t = math::quatRotate(r, m_Rig.globalPose->m_X[i].t);
        Human* h = HumanRig::MakeHuman(m_Rig, m_Allocator);
        ExpectSameRotation(r, h->m_RootX.q, 1e-5f, "root");
        float4 orientation;
        // The orientation is measured against m_RootX, which setup has already filled. Clearing it
        // gives the absolute rotation.
        h->m_RootX = xform();
        HumanComputeBodyOrientation(orientation, h, m_Rig.globalPose);
        ExpectSameRotation(r, orientation, 1e-5f, "orientation");
        // Against a turned root the result is relative to it.
        h->m_RootX.q = r;
        HumanComputeBodyOrientation(orientation, h, m_Rig.globalPose);
        ExpectSameRotation(math::quatIdentity(), orientation, 1e-5f, "relative");
    }
}

TEST_F(HumanSetupTest, SecondRootAboveTheHipsSetsUpAsThePlainRig)
{
    const Human* plain = SetUp(HumanRig::kFull);
    // Copied before the next SetUp replaces m_Rig, because the plain axes are read through it
    // further down.
    const HumanRig::Rig plainRig = m_Rig;
    const Human* extra = SetUp(HumanRig::kExtraParent);
    // Node 1 has no parent and is itself the parent of the hips, so the skeleton has two roots.
    // Setup works from global positions and should not notice the extra level.
    ASSERT_EQ(-1, m_Rig.skeleton->m_Node[1].m_ParentId);
    ASSERT_EQ(1, m_Rig.skeleton->m_Node[extra->m_HumanBoneIndex[kHips]].m_ParentId);
    // The second root keeps its transform in local form; the hips are relative to it.
    EXPECT_TRUE(VavizavChecks::Identical(m_Rig.globalPose->m_X[1], m_Rig.localPose->m_X[1]));
    ExpectNear(float4(0.0f, 0.5f, 0.0f, 0.0f), m_Rig.localPose->m_X[extra->m_HumanBoneIndex[kHips]].t, 1e-6f, "hips");
    ExpectNear(plain->m_RootX, extra->m_RootX, 1e-6f, "root");
    for (int32_t b = 0; b < kBodyBoneCount; b++)
    {
        SCOPED_TRACE(BodyBoneName(b));
        const skeleton::Axes& a = plainRig.skeleton->m_AxesArray[plainRig.skeleton->m_Node[plain->m_HumanBoneIndex[b]].m_AxesId];
        const skeleton::Axes& e = HumanRig::AxesOfBone(extra, b);
        ExpectNear(a.m_PreQ, e.m_PreQ, 1e-6f, "pre");
        ExpectNear(a.m_PostQ, e.m_PostQ, 1e-6f, "post");
        EXPECT_EQ(a.m_Length, e.m_Length);
    }
}

// Missing bones pass their muscles on in other directions than their masses: the neck adds to the
// head, not to the chest. A missing neck turns muscle 9 into 0.10 + 0.07 = 0.17.
TEST_F(HumanSetupTest, MissingBoneMusclesMoveToPresentOnes)
{
    HumanPose pose;
    // Each muscle gets its own value, so a value moved to the wrong place shows up.
    for (int m = 0; m < kBodyMuscleCount; m++)
        pose.m_DoFArray[m] = 0.01f * float(m + 1);
    const HumanPose before = pose;
    const float* b = before.m_DoFArray;

    HumanPose full = pose;
    HumanRedistributeMissingBoneMuscles(SetUp(HumanRig::kFull), full);
    EXPECT_EQ(0, memcmp(before.m_DoFArray, full.m_DoFArray, sizeof(full.m_DoFArray)));

    // Shoulder muscles are weighted when they move to the upper arm. The weights equal the ratios
    // of the two bones' ranges in the axes test, 30 / 200 = 0.15 and 45 / 160 = 0.28125. Muscle 36
    // becomes 0.37 + 0.15 * 0.35 = 0.4225.
    const struct
    {
        unsigned options;
        struct
        {
            int32_t muscle;
            float value;
        } expected[8];
    } cases[] = {
        { HumanRig::kNoNeck, { { 6, 0 }, { 7, 0 }, { 8, 0 }, { 9, b[9] + b[6] }, { 10, b[10] + b[7] }, { 11, b[11] + b[8] }, { 3, b[3] }, { 34, b[34] } } },
        { HumanRig::kNoChest, { { 3, 0 }, { 4, 0 }, { 5, 0 }, { 0, b[0] + b[3] }, { 1, b[1] + b[4] }, { 2, b[2] + b[5] }, { 6, b[6] }, { 9, b[9] } } },
        { HumanRig::kNoShoulders,
          { { 34, 0 }, { 35, 0 }, { 36, b[36] + 0.15f * b[34] }, { 37, b[37] + 0.28125f * b[35] }, { 43, 0 }, { 44, 0 }, { 45, b[45] + 0.15f * b[43] }, { 46, b[46] + 0.28125f * b[44] } } },
        { HumanRig::kNoChest | HumanRig::kNoNeck, { { 0, b[0] + b[3] }, { 9, b[9] + b[6] }, { 3, 0 }, { 6, 0 }, { 38, b[38] }, { 47, b[47] }, { 5, 0 }, { 11, b[11] + b[8] } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        // Redistribution edits the pose in place, so each case starts from its own copy.
        HumanPose p = before;
        HumanRedistributeMissingBoneMuscles(SetUp(c.options), p);
        for (const auto& e : c.expected)
            EXPECT_FLOAT_EQ(e.value, p.m_DoFArray[e.muscle]) << e.muscle;
    }
}

TEST_F(HumanSetupTest, MusclesBecomeBoneRotationsAndHandsOnlyWhenPresent)
{
    Human* h = SetUp(HumanRig::kFull | HumanRig::kFingers);
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(m_Rig.skeleton, m_Allocator);
    // An arbitrary rotation written to every node, so that a node still holding these exact bits
    // was not touched.
    const float4 marker = math::normalize(float4(0.3f, -0.4f, 0.5f, 0.7f));
    for (uint32_t i = 0; i < local->m_Count; i++)
        local->m_X[i].q = marker;

    // Zero muscles: every body bone at its zero-value rotation.
    HumanPose zero;
    // Cleared after setup, although the rig has fingers on both sides. The flag alone decides
    // whether the hand is written.
    h->m_HasLeftHand = false;
    HumanMusclesToSkeletonPose(h, zero, local);
    // Starts at 1 to leave out the hips, which have no muscles. HumanRetargetToSkeleton relies on
    // this and sets the hips itself.
    for (int32_t b = 1; b < kBodyBoneCount; b++)
    {
        const skeleton::Axes& axes = HumanRig::AxesOfBone(h, b);
        ExpectSameRotation(math::normalize(math::quatMul(axes.m_PreQ, math::quatConj(axes.m_PostQ))), local->m_X[h->m_HumanBoneIndex[b]].q, 1e-6f,
                           BodyBoneName(b));
    }
    EXPECT_TRUE(memcmp(&marker, &local->m_X[h->m_HumanBoneIndex[kHips]].q, sizeof(float4)) == 0) << "the hips are the root's";
    EXPECT_TRUE(memcmp(&marker, &local->m_X[m_Rig.leftHand[4]].q, sizeof(float4)) == 0) << "left hand off";
    EXPECT_FALSE(memcmp(&marker, &local->m_X[m_Rig.rightHand[4]].q, sizeof(float4)) == 0) << "right hand on";

    // Muscle values land on the bone's degrees of freedom and read back.
    HumanPose pose;
    // Small values of both signs, from -0.15 at m % 7 = 0 to 0.15 at 6, with zero at 3.
    for (int m = 0; m < kBodyMuscleCount; m++)
        pose.m_DoFArray[m] = 0.05f * float(m % 7) - 0.15f;
    for (int32_t b = 1; b < kBodyBoneCount; b++)
    {
        SCOPED_TRACE(BodyBoneName(b));
        HumanBoneMusclesToRotation(h, pose, local, b);
        float4 values;
        skeleton::RotationToAxes(values, m_Rig.skeleton, local, h->m_HumanBoneIndex[b]);
        for (int32_t d = 0; d < 3; d++)
        {
            // A negative result means that no muscle drives this degree of freedom, which must
            // then read back as zero.
            const int32_t muscle = MuscleFromBone(b, d);
            EXPECT_NEAR(muscle >= 0 ? pose.m_DoFArray[muscle] : 0.0f, values[d], 2e-4f) << d;
        }
    }

    // An absent bone leaves the pose alone.
    Human* noNeck = SetUp(HumanRig::kNoNeck);
    skeleton::SkeletonPose* other = skeleton::CreateSkeletonPose(m_Rig.skeleton, m_Allocator);
    for (uint32_t i = 0; i < other->m_Count; i++)
        other->m_X[i].q = marker;
    HumanBoneMusclesToRotation(noNeck, pose, other, kNeck);
    // Looks at all nodes: with an index of -1, a stray write could land anywhere.
    for (uint32_t i = 0; i < other->m_Count; i++)
        EXPECT_TRUE(memcmp(&marker, &other->m_X[i].q, sizeof(float4)) == 0) << i;
}

// The goal frame is the bone rotation times the axes' m_PostQ, and the inverse multiplies by its
// conjugate. Both functions take a skeleton node, not a bone number.
TEST_F(HumanSetupTest, GoalFrameRotationAndItsInverse)
{
    const Human* h = SetUp(HumanRig::kFull);
    const int32_t node = h->m_HumanBoneIndex[kLeftHand];
    const float4 q = math::normalize(float4(0.2f, -0.5f, 0.1f, 0.8f));
    float4 goal, back;
    HumanGoalFrameRotation(goal, h, node, q);
    ExpectNear(math::normalize(math::quatMul(q, HumanRig::AxesOfBone(h, kLeftHand).m_PostQ)), goal, 1e-6f, "goal frame");
    HumanBoneFromGoalRotation(back, h, node, goal);
    ExpectSameRotation(q, back, 1e-6f, "inverse");
    // The root node has no axes: the rotation stays.
    HumanGoalFrameRotation(goal, h, 0, q);
    ExpectSameRotation(q, goal, 1e-6f, "no axes");
}
