/*
 * Tests the hand tables, the creation and copying of hands, and the two skeleton operations. The
 * table and memory tests stand alone, while the skeleton tests share a fixture that builds a small
 * hand with evenly spaced phalanges, so expected lengths can be worked out by hand. The pose test
 * first sets up the axes, then writes muscles and reads them back through the inverse conversion.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Animator/vavizav/Hand.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;
using vavizav::math::float4;
using VavizavChecks::ExpectNear;

namespace
{
    // Hands of nothing: the allocator that has no memory.
    class NoMemory : public memory::Allocator
    {
    public:
        // Forces the failure path of CreateHand, which must return null without constructing
        // anything.
        void* Allocate(size_t, size_t) override { return nullptr; }
        void Deallocate(void*) override {}
    };
}

TEST(HandTest, TablesMapBonesMusclesAndNames)
{
    // Bone 3 is the index proximal: no muscle on x, spread 4 + 1 = 5 on y, stretch 4 + 0 = 4 on z.
    EXPECT_EQ(-1, hand::HandMuscleFromBone(3, 0));
    EXPECT_EQ(5, hand::HandMuscleFromBone(3, 1));
    EXPECT_EQ(4, hand::HandMuscleFromBone(3, 2));
    EXPECT_EQ(6, hand::HandMuscleFromBone(4, 2));
    EXPECT_EQ(-1, hand::HandMuscleFromBone(4, 1));
    // The last bone holds the last muscle, 4 * 4 + 3 = 19; bone 15 and muscle 20 are the first
    // values out of range.
    EXPECT_EQ(19, hand::HandMuscleFromBone(14, 2));
    EXPECT_EQ(-1, hand::HandMuscleFromBone(15, 2));
    EXPECT_EQ(14, hand::HandBoneFromMuscle(19));
    EXPECT_EQ(-1, hand::HandBoneFromMuscle(20));
    // Round trip: each muscle must turn up on exactly one axis of the bone it maps to, which
    // catches the two tables drifting apart.
    for (int m = 0; m < hand::kMuscleCount; m++)
    {
        const int bone = hand::HandBoneFromMuscle(m);
        int found = 0;
        for (int axis = 0; axis < 3; axis++)
            found += hand::HandMuscleFromBone(bone, axis) == m ? 1 : 0;
        EXPECT_EQ(1, found) << m;
    }
    // Wrapping in std::string compares the text; two plain char pointers would compare addresses.
    EXPECT_EQ(std::string("Little"), hand::FingerName(4));
    EXPECT_EQ(std::string("Intermediate"), hand::PhalangeName(1));
    EXPECT_EQ(std::string("3 Stretched"), hand::FingerMuscleName(3));
    EXPECT_EQ(nullptr, hand::FingerName(5));

    const skeleton::AxesDescription& ring = hand::HandBoneDefaultAxes(9);
    // Tolerance 0 works because the values are stored literals with no arithmetic in between.
    ExpectNear(float4(0.0f, -0.04f, 0.3f, 1.0f), ring.q, 0.0f, "ring q");
    ExpectNear(float4(-1.0f, 1.0f, -1.0f, -1.0f), ring.sgn, 0.0f, "ring sgn");
    EXPECT_EQ(1, ring.type);
    EXPECT_EQ(0, ring.axis);
    ExpectNear(float4(0.0f, 1.0f, 0.0f, 0.0f), hand::HandBoneDefaultAxes(1).up, 0.0f, "thumb up");
    ExpectNear(float4(0.0f, 0.0f, -40.0f, 0.0f), hand::HandBoneDefaultAxes(2).min, 0.0f, "thumb distal");
}

TEST(HandTest, CreateHandFillsMinusOneOrReturnsNull)
{
    NoMemory none;
    EXPECT_EQ(nullptr, hand::CreateHand(none));
    memory::VavizavAllocator heap;
    human::Hand* created = hand::CreateHand(heap);
    ASSERT_NE(nullptr, created);
    for (int32_t index : created->m_HandBoneIndex)
        EXPECT_EQ(-1, index);
    // Dirties one entry so that the clear has something to undo.
    created->m_HandBoneIndex[3] = 9;
    hand::ClearHandBoneIndex(created->m_HandBoneIndex);
    EXPECT_EQ(-1, created->m_HandBoneIndex[3]);
    hand::DestroyHand(created, heap);

    human::HandPose pose;
    pose.m_Grab = 1.0f;
    pose.m_DoFArray[7] = 0.5f;
    pose.m_GrabX.t.x = 3.0f;
    human::HandPose copy;
    // The source has a grab of 1, so a 0 in the copy shows that the muscles alone were taken.
    hand::HandPoseCopyDoF(pose, copy);
    EXPECT_EQ(0.5f, copy.m_DoFArray[7]);
    EXPECT_EQ(0.0f, copy.m_Grab);
    human::HandPoseReset(pose);
    EXPECT_EQ(0.0f, pose.m_Grab);
    EXPECT_EQ(0.0f, pose.m_DoFArray[7]);
    EXPECT_EQ(0.0f, pose.m_GrabX.t.x);
}

namespace
{
    // Supplies a skeleton of 16 nodes with 15 axes, a global and a local pose, and a node index
    // for each hand bone. A test removes a phalange by setting its index to -1.
    class HandSkeletonTest : public ::testing::Test
    {
    protected:
        // Node 0 the hand; each phalange one unit further along x, in finger-major order.
        void SetUp() override
        {
            skeleton = skeleton::CreateSkeleton(1 + hand::kBoneCount, hand::kBoneCount, m_Allocator);
            global = skeleton::CreateSkeletonPose(skeleton, m_Allocator);
            local = skeleton::CreateSkeletonPose(skeleton, m_Allocator);
            for (int b = 0; b < hand::kBoneCount; b++)
            {
                const int node = 1 + b;
                // Proximals hang from the hand and other phalanges from the node before. Bone 4 is
                // node 5 with parent 4.
                skeleton->m_Node[node].m_ParentId = b % 3 == 0 ? 0 : node - 1;
                // Axes are numbered like bones, which lets AxesOf index the array by bone.
                skeleton->m_Node[node].m_AxesId = b;
                // Neighbours in a finger lie exactly 1 apart, so an axes length equals the size of
                // the scale used. Bone 4 sits at (2, 1, 0).
                global->m_X[node].t = float4(float(b % 3 + 1), float(b / 3), 0.0f, 0.0f);
                indices[b] = node;
            }
        }

        const skeleton::Axes& AxesOf(int bone) const { return skeleton->m_AxesArray[bone]; }

        memory::ChainedAllocator m_Allocator;
        // Shares its name with the namespace; before :: the compiler looks up only namespaces and
        // types, so skeleton::CreateSkeleton still resolves.
        skeleton::Skeleton* skeleton = nullptr;
        skeleton::SkeletonPose* global = nullptr;
        skeleton::SkeletonPose* local = nullptr;
        int32_t indices[hand::kBoneCount];
    };
}

TEST_F(HandSkeletonTest, SetupAxesPicksTheChildPhalangeOrFallsBack)
{
    // Index: all three. Middle: no distal. Ring: only the intermediate. Little: only the distal.
    indices[3 * 2 + 2] = -1;
    indices[3 * 3 + 0] = -1;
    indices[3 * 3 + 2] = -1;
    indices[3 * 4 + 0] = -1;
    indices[3 * 4 + 1] = -1;
    // The middle finger's distal node is moved off to make its length tell.
    hand::HandSetupAxes(indices, global, skeleton, true);
    EXPECT_NEAR(1.0f, AxesOf(3).m_Length, 1e-5f) << "proximal: the intermediate at 1";
    EXPECT_NEAR(1.0f, AxesOf(4).m_Length, 1e-5f) << "intermediate: the distal at 1";
    EXPECT_NEAR(0.75f, AxesOf(5).m_Length, 1e-5f) << "distal: the intermediate at -0.75";
    EXPECT_NEAR(0.75f, AxesOf(7).m_Length, 1e-5f) << "intermediate without distal: the proximal at -0.75";
    EXPECT_EQ(1.0f, AxesOf(10).m_Length) << "intermediate alone: no child";
    EXPECT_EQ(1.0f, AxesOf(14).m_Length) << "distal alone: no child";
    EXPECT_EQ(1.0f, AxesOf(12).m_Length) << "a missing bone is left alone";
    // Setup writes type 1, so a 3 here shows that the missing bone's axes were not written.
    EXPECT_EQ(3u, AxesOf(12).m_Type);
    ExpectNear(float4(-1.0f, -1.0f, -1.0f, -1.0f), AxesOf(3).m_Sgn, 0.0f, "mirror keeps the signs");
    // The right hand's frames are mirrored.
    hand::HandSetupAxes(indices, global, skeleton, false);
    // The second setup overwrites the same axes: compared with the mirrored run, x and z change
    // sign while y and w stay.
    ExpectNear(float4(1.0f, -1.0f, 1.0f, -1.0f), AxesOf(3).m_Sgn, 0.0f, "right hand signs");
}

TEST_F(HandSkeletonTest, PoseToSkeletonPutsSpreadOnTheProximalOnly)
{
    // The axes must exist first, since both the write and the read back convert through them.
    hand::HandSetupAxes(indices, global, skeleton, true);
    float muscles[hand::kMuscleCount] = {};
    // Index: "1 Stretched" 0.3, "Spread" 0.5, "2 Stretched" -0.2, "3 Stretched" 0.4.
    muscles[4] = 0.3f;
    muscles[5] = 0.5f;
    muscles[6] = -0.2f;
    muscles[7] = 0.4f;
    hand::HandPoseToSkeleton(indices, skeleton, muscles, local);
    const struct
    {
        int bone;
        float4 values;
    } cases[] = {
        { 3, float4(0.0f, 0.5f, 0.3f, 0.0f) },
        { 4, float4(0.0f, 0.0f, -0.2f, 0.0f) },
        { 5, float4(0.0f, 0.0f, 0.4f, 0.0f) },
        { 0, float4(0.0f) },
    };
    for (const auto& c : cases)
    {
        float4 read;
        // Reads the local rotation back as axis values. Node is 1 + bone because node 0 is the
        // hand.
        skeleton::RotationToAxes(read, skeleton, local, 1 + c.bone);
        ExpectNear(c.values, read, 2e-4f, "axis values");
    }
}
