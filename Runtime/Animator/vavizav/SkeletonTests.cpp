/*
 * Exercises skeleton creation, pose conversion, node maps, joint axes and the limb solvers on
 * small hand-built skeletons. Three fixtures build on one another: the first makes skeletons and
 * poses and frees them after the test, the second adds a joint with its own frame and limits, the
 * third a bent limb of two bones. Exact comparison is used where a value is copied or computed by
 * the same operation, and a tolerance where it passes through an inverse or a normalisation.
 * Entries that a call must write or leave alone are often filled beforehand with values that no
 * correct result has.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Animator/vavizav/Skeleton.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;
using namespace vavizav::math;
using namespace vavizav::skeleton;
using VavizavChecks::ExpectNear;
using VavizavChecks::ExpectSameRotation;
using VavizavChecks::Identical;

namespace
{
    // Owns all skeletons and poses listed in its two vectors and frees them in its destructor, so
    // a test that returns early on a failed ASSERT releases them too. A skeleton created without
    // MakeSkeleton has to be added to m_Skeletons by hand.
    class SkeletonPoseTest : public ::testing::Test
    {
    protected:
        ~SkeletonPoseTest() override
        {
            for (SkeletonPose* pose : m_Poses)
                DestroySkeletonPose(pose, m_Allocator);
            for (Skeleton* skeleton : m_Skeletons)
                DestroySkeleton(skeleton, m_Allocator);
        }

        // Takes one parent index per node, parents first, with -1 for a root. The parents' number
        // becomes the node count, so an empty list gives an empty skeleton.
        Skeleton* MakeSkeleton(const std::vector<int32_t>& parents, uint32_t axesCount = 0)
        {
            Skeleton* skeleton = CreateSkeleton(uint32_t(parents.size()), axesCount, m_Allocator);
            for (size_t i = 0; i < parents.size(); i++)
            {
                skeleton->m_Node[i].m_ParentId = parents[i];
                // Identifiers start at 100 so that they never equal an index here; code that mixed
                // up the two would fail the lookups.
                skeleton->m_ID[i] = uint32_t(100 + i);
            }
            m_Skeletons.push_back(skeleton);
            return skeleton;
        }

        SkeletonPose* MakePose(const Skeleton* skeleton)
        {
            SkeletonPose* pose = CreateSkeletonPose(skeleton, m_Allocator);
            m_Poses.push_back(pose);
            return pose;
        }

        // A pose of unit rotations and non-zero scales that differs per node.
        SkeletonPose* MakeVariedPose(const Skeleton* skeleton)
        {
            SkeletonPose* pose = MakePose(skeleton);
            for (uint32_t i = 0; i < pose->m_Count; i++)
            {
                const float f = float(i) + 1.0f;
                // Node 0 gets position (0.3, -0.2, 0.15) and scale (1.1, 0.9, 1.15). The z scale
                // falls by 0.05 per node and would reach zero at the 24th, where a pose could no
                // longer be turned back to local, so skeletons used with this must stay smaller.
                pose->m_X[i] = xform(float4(0.3f * f, -0.2f * f, 0.1f + f * 0.05f, 0.0f), normalize(float4(0.1f * f, 0.3f, -0.2f, 1.0f + f * 0.1f)),
                                     float4(1.0f + 0.1f * f, 0.9f, 1.2f - 0.05f * f, 1.0f));
            }
            return pose;
        }

        // As a member it outlives the destructor body, which still hands records back to it.
        vavizav::memory::VavizavAllocator m_Allocator;
        std::vector<Skeleton*> m_Skeletons;
        std::vector<SkeletonPose*> m_Poses;
    };

    // A quaternion of four nines is far from unit length, so no conversion of the varied poses
    // yields this value, and an entry that still holds it was not written.
    const xform kSentinel(float4(9.0f), float4(9.0f), float4(9.0f));
}

TEST_F(SkeletonPoseTest, NewRecordsHaveTheirDefaults)
{
    Skeleton* skeleton = MakeSkeleton({ -1, 0 }, 2);
    Skeleton* fresh = CreateSkeleton(1, 0, m_Allocator);
    // Created directly, so it is registered here to be freed with the others.
    m_Skeletons.push_back(fresh);
    EXPECT_EQ(-1, fresh->m_Node[0].m_ParentId);
    EXPECT_EQ(0u, fresh->m_AxesCount);
    EXPECT_EQ(-1, skeleton->m_Node[1].m_AxesId);
    const Axes& axes = skeleton->m_AxesArray[1];
    EXPECT_EQ(3u, axes.m_Type);
    EXPECT_EQ(1.0f, axes.m_Length);
    // A new limit has its minimum above its maximum, which marks it as not yet set.
    EXPECT_EQ(1.0f, axes.m_Limit.m_Min.x);
    EXPECT_EQ(-1.0f, axes.m_Limit.m_Max.w);
    EXPECT_EQ(1.0f, axes.m_PreQ.w);
    Skeleton* empty = MakeSkeleton({});
    // Counts of zero allocate nothing, so the pointers stay null.
    EXPECT_TRUE(empty->m_Node.IsNull());
    EXPECT_TRUE(empty->m_AxesArray.IsNull());
    SkeletonPose* pose = MakePose(skeleton);
    ASSERT_EQ(2u, pose->m_Count);
    EXPECT_TRUE(Identical(xform(), pose->m_X[1]));
    // The transforms need 16-byte alignment of their own; that of the pose record does not carry
    // over to a separate allocation.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(pose->m_X.Get()) % 16);
    // Destroying null must do nothing.
    DestroySkeletonPose(nullptr, m_Allocator);
    DestroySkeleton(nullptr, m_Allocator);
}

TEST_F(SkeletonPoseTest, LocalToGlobalAndBackReturnsTheInputAlsoInPlace)
{
    // Nodes 1 and 5 hang below 0, nodes 2 and 3 below 1, and node 4 below 3: this covers siblings,
    // a chain of four and a last node whose parent is far back in the order.
    Skeleton* skeleton = MakeSkeleton({ -1, 0, 1, 1, 3, 0 });
    SkeletonPose* local = MakeVariedPose(skeleton);
    SkeletonPose* global = MakePose(skeleton);
    SkeletonPoseLocalToGlobal(skeleton, local, global);
    EXPECT_TRUE(Identical(local->m_X[0], global->m_X[0]));
    for (uint32_t i = 1; i < skeleton->m_Count; i++)
    {
        // Repeats the product the conversion forms, from the parent's finished global value, so
        // the match can be exact. A child computed before its parent would differ.
        const xform expected = global->m_X[skeleton->m_Node[i].m_ParentId] * local->m_X[i];
        EXPECT_TRUE(Identical(expected, global->m_X[i])) << i;
    }
    SkeletonPose* back = MakePose(skeleton);
    SkeletonPoseGlobalToLocal(skeleton, global, back);
    // The inverse rounds, so the way back is compared with a tolerance.
    for (uint32_t i = 0; i < skeleton->m_Count; i++)
        ExpectNear(local->m_X[i], back->m_X[i], 1e-5f, "separate poses");

    // Holds the same values as local, since the varied pose depends on the node index alone. The
    // result in place can therefore be compared exactly with the one from separate poses.
    SkeletonPose* same = MakeVariedPose(skeleton);
    SkeletonPoseLocalToGlobal(skeleton, same, same);
    for (uint32_t i = 0; i < skeleton->m_Count; i++)
        EXPECT_TRUE(Identical(global->m_X[i], same->m_X[i])) << i;
    SkeletonPoseGlobalToLocal(skeleton, same, same);
    for (uint32_t i = 0; i < skeleton->m_Count; i++)
        ExpectNear(local->m_X[i], same->m_X[i], 1e-5f, "in place");
}

TEST_F(SkeletonPoseTest, ALaterNodeWithoutParentIsARootOfItsOwn)
{
    // Nodes 0 and 1 form one tree, nodes 2 and 3 another. Taking index 0 as the only root would
    // multiply node 2 by a parent it does not have.
    Skeleton* skeleton = MakeSkeleton({ -1, 0, -1, 2 });
    SkeletonPose* local = MakeVariedPose(skeleton);
    SkeletonPose* global = MakePose(skeleton);
    SkeletonPoseLocalToGlobal(skeleton, local, global);
    EXPECT_TRUE(Identical(local->m_X[2], global->m_X[2]));
    EXPECT_TRUE(Identical(local->m_X[2] * local->m_X[3], global->m_X[3]));
    SkeletonPose* back = MakePose(skeleton);
    SkeletonPoseGlobalToLocal(skeleton, global, back);
    // A root is copied in both directions, so no rounding is allowed here; node 3 goes through the
    // inverse and gets a tolerance.
    EXPECT_TRUE(Identical(global->m_X[2], back->m_X[2]));
    ExpectNear(local->m_X[3], back->m_X[3], 1e-5f, "below the second root");
}

TEST_F(SkeletonPoseTest, ChainConversionsUpdateOnlyTheChainUpToTheStopNode)
{
    // 0 - 1 - 3 - 4, with 2 below 1 and 5 below 0.
    Skeleton* skeleton = MakeSkeleton({ -1, 0, 1, 1, 3, 0 });
    SkeletonPose* local = MakeVariedPose(skeleton);
    SkeletonPose* full = MakePose(skeleton);
    SkeletonPoseLocalToGlobal(skeleton, local, full);

    // The third field lists the nodes the walk must write: from the node up to and including the
    // stop node, or up to the root if the stop node is not met.
    struct Case
    {
        int32_t node;
        int32_t stop;
        std::vector<int> updated;
    };
    const Case cases[] = {
        { 4, 4, { 4 } },
        { 4, 1, { 1, 3, 4 } },
        // A stop node that is no ancestor: the walk ends at the root.
        { 4, 5, { 0, 1, 3, 4 } },
        { 0, 0, { 0 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "node " << c.node << " stop " << c.stop);
        SkeletonPose* global = MakePose(skeleton);
        // Starts from the right global pose and spoils just the chain. Afterwards the whole pose
        // must be right again: spoiled entries were rebuilt, and the others still hold correct
        // values.
        SkeletonPoseCopy(full, global);
        for (int i : c.updated)
            global->m_X[i] = kSentinel;
        // The stop node's parent is taken as already right.
        SkeletonPoseChainLocalToGlobal(skeleton, local, global, c.node, c.stop);
        for (uint32_t i = 0; i < skeleton->m_Count; i++)
            EXPECT_TRUE(Identical(full->m_X[i], global->m_X[i])) << i;

        SkeletonPose* rotations = MakePose(skeleton);
        SkeletonPoseCopy(full, rotations);
        // Only the rotation is spoiled, because this variant leaves position and scale as they
        // are. It normalises at each link, hence the tolerance below.
        for (int i : c.updated)
            rotations->m_X[i].q = float4(9.0f);
        SkeletonPoseChainLocalToGlobalRotation(skeleton, local, rotations, c.node, c.stop);
        for (uint32_t i = 0; i < skeleton->m_Count; i++)
            ExpectNear(full->m_X[i].q, rotations->m_X[i].q, 1e-5f, "rotation");

        SkeletonPose* back = MakePose(skeleton);
        // Here every entry starts as the sentinel, so a write outside the chain shows even if the
        // value written would be correct.
        for (uint32_t i = 0; i < back->m_Count; i++)
            back->m_X[i] = kSentinel;
        SkeletonPoseChainGlobalToLocal(skeleton, full, back, c.node, c.stop);
        SkeletonPose* backRotations = MakePose(skeleton);
        for (uint32_t i = 0; i < backRotations->m_Count; i++)
            backRotations->m_X[i].q = float4(9.0f);
        SkeletonPoseChainGlobalToLocalRotation(skeleton, full, backRotations, c.node, c.stop);
        for (uint32_t i = 0; i < skeleton->m_Count; i++)
        {
            // For node 4 and stop node 1, nodes 1, 3 and 4 must match the local pose, while 0, 2
            // and 5 must still hold nines. Node 0 is read from the full pose as the parent of 1
            // but not written.
            const bool inChain = std::find(c.updated.begin(), c.updated.end(), int(i)) != c.updated.end();
            if (inChain)
            {
                ExpectNear(local->m_X[i], back->m_X[i], 1e-5f, "back");
                ExpectNear(local->m_X[i].q, backRotations->m_X[i].q, 1e-5f, "back rotation");
            }
            else
            {
                EXPECT_TRUE(Identical(kSentinel, back->m_X[i])) << i;
                EXPECT_EQ(9.0f, backRotations->m_X[i].q.x) << i;
            }
        }
    }
}

TEST_F(SkeletonPoseTest, MapsAndCopiesMatchNodesByIdentifier)
{
    Skeleton* a = MakeSkeleton({ -1, 0, 1, 2 });
    Skeleton* b = MakeSkeleton({ -1, 0, 1 });
    // a: 100 101 102 103; b: 102 777 100.
    b->m_ID[0] = 102;
    b->m_ID[1] = 777;
    b->m_ID[2] = 100;
    EXPECT_EQ(2, SkeletonFindNode(b, 100));
    EXPECT_EQ(-1, SkeletonFindNode(b, 101));
    int32_t forward[4];
    SkeletonMapNodes(forward, a, b);
    // 100 is found at index 2 and 102 at index 0; 101 and 103 are missing from b.
    EXPECT_EQ((std::vector<int32_t>{ 2, -1, 0, -1 }), std::vector<int32_t>(forward, forward + 4));

    // Two sources on one target: the larger source index wins.
    const int32_t shared[4] = { 1, -1, 1, 0 };
    int32_t reverse[3];
    SkeletonInvertMap(reverse, shared, a, b);
    // Source 0 writes entry 1, source 2 overwrites it, and source 3 writes entry 0. Nothing maps
    // to entry 2, so it keeps -1.
    EXPECT_EQ((std::vector<int32_t>{ 3, 2, -1 }), std::vector<int32_t>(reverse, reverse + 3));

    SkeletonPose* poseA = MakeVariedPose(a);
    SkeletonPose* poseB = MakePose(b);
    SkeletonPoseCopyMatching(a, poseA, b, poseB);
    EXPECT_TRUE(Identical(poseA->m_X[2], poseB->m_X[0]));
    // No node of a has the identifier 777, so this entry keeps the identity it was created with.
    EXPECT_TRUE(Identical(xform(), poseB->m_X[1]));
    EXPECT_TRUE(Identical(poseA->m_X[0], poseB->m_X[2]));

    SkeletonPose* mapped = MakePose(b);
    // Only the first two nodes of poseA are copied, to entries 2 and 0; identifiers play no part
    // in this call.
    const int32_t map[2] = { 2, 0 };
    SkeletonPoseCopyMapped(poseA, mapped, 2, map);
    EXPECT_TRUE(Identical(poseA->m_X[0], mapped->m_X[2]));
    EXPECT_TRUE(Identical(poseA->m_X[1], mapped->m_X[0]));

    // A plain copy takes as many as both have.
    SkeletonPose* shorter = MakePose(b);
    SkeletonPoseCopy(poseA, shorter);
    // The source has four nodes and the destination three, so the fourth is left out.
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(Identical(poseA->m_X[i], shorter->m_X[i])) << i;
}

namespace
{
    // Provides a joint in which nothing is symmetric: the two frame rotations differ, one sign is
    // negative, and each minimum differs in size from its maximum. Frames applied in the wrong
    // order, or a limit taken from the wrong side, would change the results.
    class SkeletonAxesTest : public SkeletonPoseTest
    {
    protected:
        // One node with axes of the given kind, below a root without.
        Skeleton* MakeJoint(uint32_t type)
        {
            Skeleton* skeleton = MakeSkeleton({ -1, 0 }, 1);
            // The root keeps its axes index of -1 and serves the tests of nodes without axes.
            skeleton->m_Node[1].m_AxesId = 0;
            Axes& axes = skeleton->m_AxesArray[0];
            axes.m_Type = type;
            axes.m_PreQ = normalize(float4(0.1f, -0.2f, 0.3f, 0.9f));
            axes.m_PostQ = normalize(float4(-0.3f, 0.2f, 0.1f, 0.8f));
            axes.m_Sgn = float4(1.0f, -1.0f, 1.0f, 1.0f);
            axes.m_Limit.m_Min = float4(-1.0f, -0.5f, -0.8f, 0.0f);
            axes.m_Limit.m_Max = float4(0.9f, 0.6f, 1.2f, 0.0f);
            return skeleton;
        }
    };
}

TEST_F(SkeletonAxesTest, AxesToRotationAndBackIsTheIdentityForTheTangentKinds)
{
    // Rest position, mixed signs inside the limits, and both ends of the range, where a value of 1
    // or -1 stands for the limit itself.
    const float4 inputs[] = {
        float4(0.0f, 0.0f, 0.0f, 0.0f),
        float4(0.5f, -0.3f, 0.7f, 0.0f),
        float4(-0.9f, 0.8f, -0.4f, 0.0f),
        float4(1.0f, -1.0f, 1.0f, 0.0f),
    };
    // Kinds 1, 2 and 0 are joined by 7, a number with no name in the enum, which must make the
    // round trip as well.
    for (uint32_t type : { 1u, 2u, 0u, 7u })
    {
        Skeleton* skeleton = MakeJoint(type);
        SkeletonPose* pose = MakePose(skeleton);
        for (const float4& v : inputs)
        {
            SCOPED_TRACE(testing::Message() << "kind " << type << " input " << v.x << " " << v.y << " " << v.z);
            AxesToRotation(skeleton, pose, v, 1);
            // The rotation has to come out as a unit quaternion; the reverse conversion alone
            // might hide a wrong length.
            EXPECT_NEAR(1.0f, dot(pose->m_X[1].q, pose->m_X[1].q), 1e-5f);
            float4 out;
            RotationToAxes(out, skeleton, pose, 1);
            ExpectNear(v, out, 2e-4f, "round trip");
        }
    }
}

// The two directions are not inverses for this kind: angles go in as radians, but come back as
// fractions of the limit on their side of zero.
TEST_F(SkeletonAxesTest, EulerKindComesBackDividedByTheLimits)
{
    Skeleton* skeleton = MakeJoint(Axes::kEulerType);
    SkeletonPose* pose = MakePose(skeleton);
    const float4 angles(0.4f, -0.3f, 0.25f, 0.0f);
    AxesToRotation(skeleton, pose, angles, 1);
    float4 out;
    RotationToAxes(out, skeleton, pose, 1);
    const Limit& limit = skeleton->m_AxesArray[0].m_Limit;
    // A positive angle is divided by the maximum, a negative one by the size of the minimum: 0.4 /
    // 0.9 is about 0.444, and -0.3 / 0.5 is -0.6.
    ExpectNear(float4(0.4f / 0.9f, -0.3f / 0.5f, 0.25f / 1.2f, 0.0f), out, 1e-4f, "divided");
    ExpectNear(LimitProject(limit, angles), out, 1e-4f, "projected");
}

// With y at a quarter turn, x and z turn about the same line, so only their sum or difference can
// be recovered. The conversion must put all of it into x and return a z of exactly 0.
TEST_F(SkeletonAxesTest, EulerPolesFoldTheRemainingTurnIntoX)
{
    Skeleton* skeleton = MakeJoint(Axes::kEulerType);
    Axes& axes = skeleton->m_AxesArray[0];
    axes.m_PreQ = quatIdentity();
    axes.m_PostQ = quatIdentity();
    // Unit limits: the projection leaves the angles as they are.
    axes.m_Limit.m_Min = float4(-1.0f, -1.0f, -1.0f, 0.0f);
    axes.m_Limit.m_Max = float4(1.0f, 1.0f, 1.0f, 0.0f);
    SkeletonPose* pose = MakePose(skeleton);
    const float x = 0.3f, z = 0.2f;
    for (float y : { float(M_PI_2), -float(M_PI_2) })
    {
        SCOPED_TRACE(y);
        AxesToRotation(skeleton, pose, float4(x, y, z, 0.0f), 1);
        float4 out;
        RotationToAxes(out, skeleton, pose, 1);
        EXPECT_EQ(0.0f, out.z);
        EXPECT_NEAR(y, out.y, 1e-5f);
        // For x = 0.3 and z = 0.2 the upper pole gives 0.1 and the lower one 0.5.
        EXPECT_NEAR(y > 0.0f ? x - z : x + z, out.x, 1e-4f);
    }
}

TEST_F(SkeletonAxesTest, AZeroWGoesThroughTheSmallReplacement)
{
    Skeleton* skeleton = MakeJoint(0);
    SkeletonPose* pose = MakePose(skeleton);
    // Node 0 has no axes: the rotation's own ratios.
    pose->m_X[0].q = float4(1.0f, 0.0f, 0.0f, 0.0f);
    float4 out;
    RotationToAxes(out, skeleton, pose, 0);
    // A half turn has w = 0, and x / w would be infinite. The expected 1e6 is the ratio for a w of
    // 1e-6 in its place.
    EXPECT_NEAR(1e6f, out.x, 1.0f);
    EXPECT_EQ(0.0f, out.w);
    // With axes: the angle is near a half turn and still finite.
    Axes& axes = skeleton->m_AxesArray[0];
    axes.m_PreQ = quatIdentity();
    axes.m_PostQ = quatIdentity();
    // With a maximum of pi on x, a half turn projects to 1.
    axes.m_Limit.m_Max = float4(float(M_PI), 1.0f, 1.0f, 0.0f);
    pose->m_X[1].q = float4(1.0f, 0.0f, 0.0f, 0.0f);
    RotationToAxes(out, skeleton, pose, 1);
    EXPECT_NEAR(1.0f, out.x, 1e-4f);
    EXPECT_TRUE(std::isfinite(out.y) && std::isfinite(out.z));
    // Without axes the input is read as tangents.
    AxesToRotation(skeleton, pose, float4(1.0f, 0.0f, 0.0f, 0.0f), 0);
    // A tangent of 1 gives equal x and w, about 0.707 each after normalising, which is a quarter
    // turn about x.
    ExpectNear(normalize(float4(1.0f, 0.0f, 0.0f, 1.0f)), pose->m_X[0].q, 1e-6f, "no axes");
}

TEST_F(SkeletonAxesTest, SetupAxesFillsTheFrameLengthAndLimits)
{
    Skeleton* skeleton = MakeSkeleton({ -1, 0, 1 }, 1);
    skeleton->m_Node[1].m_AxesId = 0;
    SkeletonPose* global = MakePose(skeleton);
    global->m_X[0].q = normalize(float4(0.0f, 0.3f, 0.0f, 1.0f));
    global->m_X[1] = xform(float4(0.0f, 1.0f, 0.0f, 0.0f), normalize(float4(0.2f, 0.0f, 0.1f, 1.0f)), float4(1.0f));
    // The child lies 2 units along +Z from node 1. The length is that distance times the size of
    // the scale, 2 * 1.5 = 3, and the negative scale turns the main axis round to -Z.
    global->m_X[2].t = float4(0.0f, 1.0f, 2.0f, 0.0f);
    AxesDescription description;
    description.q = float4(0.0f, 0.125f, 0.125f, 1.0f);
    description.up = float4(0.0f, 1.0f, 0.0f, 0.0f);
    description.min = float4(-40.0f, -20.0f, -60.0f, 0.0f);
    description.max = float4(40.0f, 30.0f, 60.0f, 0.0f);
    description.sgn = float4(1.0f, -1.0f, 1.0f, 1.0f);
    description.type = 1;
    description.axis = 0;

    SetupAxes(skeleton, global, description, 1, 2, true, -1.5f);
    // A copy, because the next call writes to the same entry.
    const Axes mirrored = skeleton->m_AxesArray[0];
    EXPECT_EQ(1u, mirrored.m_Type);
    EXPECT_NEAR(3.0f, mirrored.m_Length, 1e-5f);
    EXPECT_NEAR(-40.0f * 0.017453292f, mirrored.m_Limit.m_Min.x, 1e-6f);
    EXPECT_NEAR(30.0f * 0.017453292f, mirrored.m_Limit.m_Max.y, 1e-6f);
    EXPECT_EQ(0.0f, mirrored.m_Limit.m_Max.w);
    ExpectNear(description.sgn, mirrored.m_Sgn, 0.0f, "sign");
    // The frame's X axis is the scaled direction to the child: -Z here.
    const float4 frame = quatMul(global->m_X[1].q, mirrored.m_PostQ);
    ExpectNear(float4(0.0f, 0.0f, -1.0f, 0.0f), quatRotate(frame, float4(1.0f, 0.0f, 0.0f, 0.0f)), 1e-5f, "main axis");
    ExpectNear(float4(0.0f, 1.0f, 0.0f, 0.0f), quatRotate(frame, float4(0.0f, 0.0f, 1.0f, 0.0f)), 1e-5f, "up");
    const float4 described = normalize(description.q);
    // m_PreQ leads from the parent's space to the described rotation applied to the frame; the
    // parent's own rotation is taken out by its conjugate.
    ExpectSameRotation(normalize(quatMul(quatMul(quatConj(global->m_X[0].q), described), frame)), mirrored.m_PreQ, 1e-5f, "pre");

    // The mirrored side: x and z signs negated, the described rotation conjugated.
    SetupAxes(skeleton, global, description, 1, 2, false, -1.5f);
    const Axes& other = skeleton->m_AxesArray[0];
    ExpectNear(float4(-1.0f, -1.0f, -1.0f, 1.0f), other.m_Sgn, 0.0f, "mirrored sign");
    // Uses the frame of the first call again, since the side is expected to change the signs and
    // the described rotation only.
    ExpectSameRotation(normalize(quatMul(quatMul(quatConj(global->m_X[0].q), quatConj(described)), frame)), other.m_PreQ, 1e-5f, "mirrored pre");

    // Without a child: the length is |scale| and the frame the identity.
    SetupAxes(skeleton, global, description, 1, -1, true, -0.75f);
    EXPECT_EQ(0.75f, skeleton->m_AxesArray[0].m_Length);
    // An identity frame means that m_PostQ just undoes the node's own global rotation.
    ExpectSameRotation(quatConj(global->m_X[1].q), skeleton->m_AxesArray[0].m_PostQ, 1e-5f, "no child");
    // A node without axes is left alone.
    SetupAxes(skeleton, global, description, 2, -1, true, 5.0f);
    // Node 2 has an axes index of -1, so a scale of 5 must not reach the single axes entry.
    EXPECT_EQ(0.75f, skeleton->m_AxesArray[0].m_Length);
}

TEST_F(SkeletonAxesTest, ReplaceSwingKeepTwistTakesTheTargetsSwingAndKeepsTheTwist)
{
    Skeleton* skeleton = MakeJoint(1);
    // Without a post rotation the bone axis is plain x, which keeps the expected result a simple
    // product.
    skeleton->m_AxesArray[0].m_PostQ = quatIdentity();
    // A twist about the bone axis (x) and a target that swings.
    const float4 twist = normalize(float4(0.4f, 0.0f, 0.0f, 1.0f));
    // No x part, so this rotation is all swing and adds no twist of its own.
    const float4 target = normalize(float4(0.0f, 0.3f, 0.2f, 1.0f));
    float4 q = twist;
    ReplaceSwingKeepTwist(skeleton, target, q, 1);
    ExpectSameRotation(normalize(quatMul(target, twist)), q, 1e-5f, "swing and twist");
    // Without axes nothing changes.
    float4 untouched = twist;
    ReplaceSwingKeepTwist(skeleton, target, untouched, 0);
    ExpectNear(twist, untouched, 0.0f, "no axes");
}

namespace
{
    // The solver tests change the local pose and read the global one, so both are built anew for
    // each test. The base fixture frees them.
    class LimbSolverTest : public SkeletonAxesTest
    {
    protected:
        void SetUp() override
        {
            // Root, top, middle, end: two bones of length 1, bent at the middle.
            skeleton = MakeSkeleton({ -1, 0, 1, 2 }, 1);
            // Only the middle joint has axes; top and end are nodes without.
            skeleton->m_Node[2].m_AxesId = 0;
            skeleton->m_AxesArray[0].m_Type = 0;
            skeleton->m_AxesArray[0].m_Limit.m_Min = float4(-1.0f, -1.0f, -1.0f, 0.0f);
            skeleton->m_AxesArray[0].m_Limit.m_Max = float4(1.0f, 1.0f, 1.0f, 0.0f);
            local = MakePose(skeleton);
            local->m_X[1].t = float4(0.0f, 1.0f, 0.0f, 0.0f);
            local->m_X[2].t = float4(1.0f, 0.0f, 0.0f, 0.0f);
            // A z of 0.2 against a w of 1 bends the limb by about 22.6 degrees, which puts the end
            // about 1.96 from the top rather than the full 2.
            local->m_X[2].q = normalize(float4(0.0f, 0.0f, 0.2f, 1.0f));
            local->m_X[3].t = float4(1.0f, 0.0f, 0.0f, 0.0f);
            global = MakePose(skeleton);
            SkeletonPoseLocalToGlobal(skeleton, local, global);
        }

        Skeleton* skeleton = nullptr;
        SkeletonPose* local = nullptr;
        SkeletonPose* global = nullptr;
    };
}

TEST_F(LimbSolverTest, StretchLeavesNearGoalsAndStretchesFarOnesByAtMostItsAmount)
{
    const float4 top = global->m_X[1].t;
    const xform middle = local->m_X[2];
    const xform end = local->m_X[3];
    const float k = 0.1f;
    // A goal at 1.7 is within reach of the limb, so the bones must keep their exact offsets.
    LimbStretch(skeleton, 1, 2, 3, top + float4(1.7f, 0.0f, 0.0f, 0.0f), float4(k), local, global);
    EXPECT_TRUE(Identical(middle, local->m_X[2]));
    EXPECT_TRUE(Identical(end, local->m_X[3]));

    // A goal at 100 cannot be reached; each bone grows from 1 to 1.1 and no further.
    LimbStretch(skeleton, 1, 2, 3, top + float4(100.0f, 0.0f, 0.0f, 0.0f), float4(k), local, global);
    EXPECT_NEAR(middle.t.x * (1.0f + k), local->m_X[2].t.x, 1e-5f);
    EXPECT_NEAR(end.t.x * (1.0f + k), local->m_X[3].t.x, 1e-5f);
    EXPECT_TRUE(Identical(xform(float4(0.0f, 1.0f, 0.0f, 0.0f), quatIdentity(), float4(1.0f)), local->m_X[1]));
}

TEST_F(LimbSolverTest, TwoBoneSolveReachesTheGoalAtFullWeightAndRestoresAtZero)
{
    // Kept as copies, since the solver writes to the local pose.
    const float4 top = local->m_X[1].q;
    const float4 middle = local->m_X[2].q;
    // About 1.37 from the top joint, within the reach of 2, so bending alone can get there.
    const float4 goal = global->m_X[1].t + float4(1.2f, 0.6f, 0.3f, 0.0f);

    TwoBoneSolve(skeleton, 1, 2, 3, goal, 0.0f, local, global);
    ExpectSameRotation(normalize(top), local->m_X[1].q, 1e-5f, "top");
    ExpectSameRotation(normalize(middle), local->m_X[2].q, 1e-5f, "middle");

    // The first call was given the global pose to write to, so it is rebuilt before the next
    // solve.
    SkeletonPoseLocalToGlobal(skeleton, local, global);
    TwoBoneSolve(skeleton, 1, 2, 3, goal, 1.0f, local, global);
    // The end position is measured after a fresh conversion, so the local rotations alone must
    // carry the solution.
    SkeletonPoseLocalToGlobal(skeleton, local, global);
    ExpectNear(goal, global->m_X[3].t, 1e-3f, "end at the goal");
}
