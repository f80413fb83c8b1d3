/*
 * These tests hold the blend tree weight functions and the tree walk to weights worked out by
 * hand. Weight tests go through Weights, which calls ComputeChildWeights on a bare node with x and
 * y given directly; walk tests go through Evaluate, which stores x and y as parameter values and
 * runs EvaluateBlendTree. Both paths share the fixture's scratch buffers, and the walk writes its
 * leaves and duration into the fixture's output, so a result has to be checked before the next
 * Evaluate overwrites it.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Animator/vavizav/ClipSet.h"
#include "Runtime/Animator/vavizav/BlendTree.h"
#include "Tests/Support/ControllerBuilder.h"

using namespace vavizav;
using namespace vavizav::blendtree;
namespace cb = ControllerBuilder;

namespace
{
    // These are parameter ids that nodes refer to, not indices. Evaluate relies on their being
    // registered first and in this order.
    const uint32_t kTreeX = 11, kTreeY = 12;

    class BlendTreeTest : public ::testing::Test
    {
    protected:
        // The workspace and output hold raw pointers into these vectors, so the vectors must have
        // their final size before data() is taken and must not be resized afterwards. Sixteen
        // slots cover the largest tree or node used with them, which has nine children.
        BlendTreeTest()
        {
            m_Parameters = cb::MakeParameters({ { kTreeX, kFloatType }, { kTreeY, kFloatType } }, m_Allocator);
            m_Leaves.resize(16);
            m_NodeWeights.resize(16);
            m_ChildWeights.resize(16);
            m_Neighbors.resize(16);
            m_Work.resize(16);
            // The last field, m_CutNeighbors, is left out and stays null, so this workspace tries
            // neighbours in list order. The test on the remembered neighbour uses it as its
            // reference.
            m_Workspace = { 16, m_NodeWeights.data(), m_ChildWeights.data(), m_Neighbors.data(), m_Work.data() };
            m_Output.m_Capacity = uint32_t(m_Leaves.size());
            m_Output.m_Leaves = m_Leaves.data();
        }

        // Prefilled with -7, which is no valid weight, so a child the function fails to write
        // shows up in the comparison instead of passing as 0.
        std::vector<float> Weights(const BlendTreeNodeConstant* node, float x, float y)
        {
            std::vector<float> w(node->m_ChildCount, -7.0f);
            ComputeChildWeights(*node, m_Workspace, w.data(), x, y);
            return w;
        }

        // Writes float slots 0 and 1, the places of kTreeX and kTreeY, straight into the defaults
        // and passes those as the current values. The values stay there until the next call.
        uint32_t Evaluate(const BlendTreeConstant* tree, float x, float y, const animation::ClipSet* set, uint32_t offset)
        {
            m_Parameters.defaults->m_FloatValues[0] = x;
            m_Parameters.defaults->m_FloatValues[1] = y;
            BlendTreeInput input{ m_Parameters.constant, m_Parameters.defaults };
            return EvaluateBlendTree(*tree, input, m_Output, m_Workspace, set, offset);
        }

        static void ExpectWeights(const std::vector<float>& expected, const std::vector<float>& actual, float tolerance = 1e-6f)
        {
            // A size mismatch leaves this helper before the loop can index past the shorter
            // vector. It ends only the helper, not the calling test.
            ASSERT_EQ(expected.size(), actual.size());
            for (size_t i = 0; i < expected.size(); i++)
                EXPECT_NEAR(expected[i], actual[i], tolerance) << "child " << i;
        }

        // Declared ahead of m_Parameters, so it is constructed before and destroyed after the data
        // made from it. The tests also build their nodes and trees from it and don't free them one
        // by one.
        memory::ChainedAllocator m_Allocator;
        cb::Parameters m_Parameters;
        std::vector<BlendTreeLeaf> m_Leaves;
        std::vector<float> m_NodeWeights, m_ChildWeights;
        std::vector<int32_t> m_Neighbors;
        std::vector<Vector2f> m_Work;
        BlendTreeWorkspace m_Workspace;
        BlendTreeOutput m_Output;
    };

    float WeightSum(const std::vector<float>& w)
    {
        float s = 0.0f;
        for (float v : w)
            s += v;
        return s;
    }
}

TEST_F(BlendTreeTest, OneDimensionSharesTheWeightBetweenTheTwoThresholdsAroundTheInput)
{
    const BlendTreeNodeConstant* node = cb::Node1D(kTreeX, { 1, 2, 3 }, { 0.0f, 1.0f, 2.0f }, m_Allocator);
    // Between two thresholds the share is linear: 0.25 lies a quarter of the way from 0 to 1, so
    // the first child keeps 0.75. Inputs outside the range give the end child everything, and an
    // input on a threshold gives that child alone the weight.
    const struct
    {
        float x;
        std::vector<float> weights;
    } rows[] = {
        { 1.5f, { 0.0f, 0.5f, 0.5f } }, { -3.0f, { 1.0f, 0.0f, 0.0f } }, { 5.0f, { 0.0f, 0.0f, 1.0f } },
        { 0.25f, { 0.75f, 0.25f, 0.0f } }, { 1.0f, { 0.0f, 1.0f, 0.0f } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.x);
        ExpectWeights(r.weights, Weights(node, r.x, 0.0f));
    }
    // Two equal thresholds: no 0 / 0, the weights still sum to 1.
    const BlendTreeNodeConstant* twin = cb::Node1D(kTreeX, { 1, 2, 3, 4 }, { 0.0f, 1.0f, 1.0f, 2.0f }, m_Allocator);
    // One input below the doubled threshold, one exactly on it and one above it.
    for (float x : { 0.5f, 1.0f, 1.5f })
    {
        SCOPED_TRACE(x);
        const std::vector<float> w = Weights(twin, x, 0.0f);
        for (float v : w)
            EXPECT_FALSE(std::isnan(v));
        EXPECT_NEAR(1.0f, WeightSum(w), 1e-6f);
    }
    // On the doubled threshold the later of the two equal children takes everything. This pins the
    // tie, which the sum alone would not.
    ExpectWeights({ 0.0f, 0.0f, 1.0f, 0.0f }, Weights(twin, 1.0f, 0.0f));
}

TEST_F(BlendTreeTest, SimpleDirectionalPicksTheTwoChildrenAroundTheInputDirection)
{
    const std::vector<Vector2f> ring = { Vector2f(1, 0), Vector2f(0, 1), Vector2f(-1, 0), Vector2f(0, -1) };
    const BlendTreeNodeConstant* plain = cb::Node2D(kBlendSimpleDirectional2D, kTreeX, kTreeY, { 1, 2, 3, 4 }, ring, m_Allocator);
    // The input is solved as a sum of the two child positions around it: 0.5 * (1, 0) + 0.5 * (0,
    // 1), which leaves no rest. For (0.25, 0) the right child gets 0.25 and the rest of 0.75 is
    // split four ways, 0.1875 each. For (2, 2) the raw weights 2 and 2 are divided by their sum 4.
    ExpectWeights({ 0.5f, 0.5f, 0.0f, 0.0f }, Weights(plain, 0.5f, 0.5f));
    // Inside the ring without a centre child the rest is spread evenly.
    ExpectWeights({ 0.25f + 0.75f / 4.0f, 0.75f / 4.0f, 0.75f / 4.0f, 0.75f / 4.0f }, Weights(plain, 0.25f, 0.0f));
    // At the origin there is no direction to pick a pair by, so the whole weight counts as rest.
    ExpectWeights({ 0.25f, 0.25f, 0.25f, 0.25f }, Weights(plain, 0.0f, 0.0f));
    // Past the ring the two children are scaled down to sum 1.
    ExpectWeights({ 0.5f, 0.5f, 0.0f, 0.0f }, Weights(plain, 2.0f, 2.0f));

    std::vector<Vector2f> withCentre = ring;
    withCentre.push_back(Vector2f(0, 0));
    const BlendTreeNodeConstant* centred = cb::Node2D(kBlendSimpleDirectional2D, kTreeX, kTreeY, { 1, 2, 3, 4, 5 }, withCentre, m_Allocator);
    // With a child at the origin the rest is no longer spread: 1 - 0.25 = 0.75 goes to that child,
    // here the last one.
    ExpectWeights({ 0.25f, 0.0f, 0.0f, 0.0f, 0.75f }, Weights(centred, 0.25f, 0.0f));
    ExpectWeights({ 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }, Weights(centred, 0.0f, 0.0f));

    const BlendTreeNodeConstant* twoCentres =
        cb::Node2D(kBlendSimpleDirectional2D, kTreeX, kTreeY, { 1, 2, 3 }, { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 0) }, m_Allocator);
    // Two children at the origin make the node weigh nothing. The zeros must be written, since the
    // buffer starts at -7.
    ExpectWeights({ 0.0f, 0.0f, 0.0f }, Weights(twoCentres, 0.5f, 0.2f));
    const BlendTreeNodeConstant* single = cb::Node2D(kBlendSimpleDirectional2D, kTreeX, kTreeY, { 1 }, { Vector2f(1, 1) }, m_Allocator);
    // A lone child takes the full weight whatever the input, even when it points away from the
    // child.
    ExpectWeights({ 1.0f }, Weights(single, -4.0f, 3.0f));
}

TEST_F(BlendTreeTest, FreeformWeightsArePartitionsOfOneAndExactAtTheChildren)
{
    // The child at the origin has no direction of its own, which the directional kind has to cope
    // with.
    const std::vector<Vector2f> positions = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(-1, 0), Vector2f(0.5f, -1) };
    for (uint32_t type : { uint32_t(kBlendFreeformCartesian2D), uint32_t(kBlendFreeformDirectional2D) })
    {
        SCOPED_TRACE(type);
        const BlendTreeNodeConstant* node = cb::Node2D(type, kTreeX, kTreeY, { 1, 2, 3, 4, 5 }, positions, m_Allocator);
        // Standing on a child must give it weight 1 and cut the others to 0, so a clip plays
        // unmixed at its own position.
        for (size_t c = 0; c < positions.size(); c++)
        {
            std::vector<float> expected(positions.size(), 0.0f);
            expected[c] = 1.0f;
            ExpectWeights(expected, Weights(node, positions[c].x, positions[c].y), 1e-5f);
        }
        // Points among the children and one well outside them, (2, -3). No exact weights are
        // expected here, only that none is negative and that they sum to 1.
        const Vector2f inputs[] = { Vector2f(0.3f, 0.2f), Vector2f(-0.5f, 0.5f), Vector2f(2.0f, -3.0f), Vector2f(0.7f, -0.6f) };
        for (const Vector2f& q : inputs)
        {
            const std::vector<float> w = Weights(node, q.x, q.y);
            EXPECT_NEAR(1.0f, WeightSum(w), 1e-5f);
            for (float v : w)
                EXPECT_GE(v, 0.0f);
        }
    }
    // Between two children on a line the cartesian weights are linear.
    const BlendTreeNodeConstant* line = cb::Node2D(kBlendFreeformCartesian2D, kTreeX, kTreeY, { 1, 2 }, { Vector2f(0, 0), Vector2f(2, 0) }, m_Allocator);
    // The input is 0.5 / 2 = 0.25 of the way to the second child.
    ExpectWeights({ 0.75f, 0.25f }, Weights(line, 0.5f, 0.0f));

    const BlendTreeNodeConstant* three =
        cb::Node2D(kBlendFreeformCartesian2D, kTreeX, kTreeY, { 1, 2, 3 }, { Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0) }, m_Allocator);
    // 9 is neither -1 nor a child index here, so an entry left unwritten fails the comparison.
    std::vector<int32_t> neighbors(3, 9);
    ComputeChildNeighbors(*three, m_Workspace, neighbors.data(), 1.0f, 0.0f);
    // At x = 1 the band of child 0 towards child 1 has fallen to 0, and so has that of child 2,
    // hence -1 for both. Child 1 stands on the input, where its bands towards 0 and 2 are equal,
    // and the tie goes to child 0.
    EXPECT_EQ((std::vector<int32_t>{ -1, 0, -1 }), neighbors);
}

TEST_F(BlendTreeTest, FreeformWeightsDoNotDependOnTheNeighbourTriedFirst)
{
    // A workspace keeps, per child, the neighbour that last cut its weight and tries it first;
    // over a walk of inputs its weights must be those of a workspace without that memory, bit
    // for bit, also where the neighbour lists are not in child order and where what is kept
    // points past a list.
    std::vector<Vector2f> positions = { Vector2f(0, 0) };
    // Eight children an eighth of a turn apart, at radius 1 for even i and 2 for odd i, around the
    // one at the origin.
    for (int i = 0; i < 8; i++)
        positions.push_back(Vector2f((i & 1 ? 2.0f : 1.0f) * std::cos(0.785398163f * float(i)), (i & 1 ? 2.0f : 1.0f) * std::sin(0.785398163f * float(i))));
    std::vector<uint32_t> cuts(16);
    // Starts the memory with arbitrary places. Nine children leave at most eight neighbours in a
    // list, so places 0 to 7; i = 2, 5 and 8 give 8, 9 and 10, which lie past the end of such a
    // list.
    for (size_t i = 0; i < cuts.size(); i++)
        cuts[i] = uint32_t(i * 37 % 11);
    // Separate scratch buffers, so that the two workspaces share no state and a difference can
    // come only from the order in which neighbours are tried.
    std::vector<float> nodeWeights(16), childWeights(16);
    std::vector<int32_t> neighbors(16);
    std::vector<Vector2f> work(16);
    BlendTreeWorkspace remembering = { 16, nodeWeights.data(), childWeights.data(), neighbors.data(), work.data(), cuts.data() };
    for (uint32_t type : { uint32_t(kBlendFreeformCartesian2D), uint32_t(kBlendFreeformDirectional2D) })
    {
        // The node is built anew in each round, so a reversal never undoes an earlier one. The
        // cuts carry over, so a round starts with places kept for another kind or list order.
        for (bool reversed : { false, true })
        {
            SCOPED_TRACE(::testing::Message() << type << (reversed ? " reversed lists" : ""));
            const BlendTreeNodeConstant* node = cb::Node2D(type, kTreeX, kTreeY, { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, positions, m_Allocator);
            const MotionNeighborList* lists = node->m_Blend2dData->m_ChildNeighborListArray.Get();
            // Reverses each list in place, which changes the order but not which neighbours it
            // holds. The condition skips the loop altogether when reversed is false.
            for (uint32_t c = 0; reversed && c < node->m_ChildCount; c++)
                std::reverse(lists[c].m_NeighborArray.Get(), lists[c].m_NeighborArray.Get() + lists[c].m_Count);
            // Kept to show below that the memory was really written; equal weights alone would
            // also pass if it were ignored.
            const std::vector<uint32_t> before = cuts;
            for (int step = 0; step < 60; step++)
            {
                // The input spirals out to radius 2.4 at step 48, beyond the outer children, and
                // starts again from the centre at step 50. Every seventh step jumps to the centre,
                // which makes the neighbour kept from the step before a poor guess.
                const float angle = 0.37f * float(step), radius = step % 7 == 0 ? 0.0f : 0.05f * float(step % 50);
                const float x = radius * std::cos(angle), y = radius * std::sin(angle);
                std::vector<float> kept(node->m_ChildCount, -7.0f);
                ComputeChildWeights(*node, remembering, kept.data(), x, y);
                const std::vector<float> plain = Weights(node, x, y);
                // Compares bytes because == would treat 0 and -0 as equal and would fail on
                // matching NaNs.
                for (uint32_t c = 0; c < node->m_ChildCount; c++)
                    EXPECT_EQ(0, std::memcmp(&plain[c], &kept[c], sizeof(float))) << "step " << step << " child " << c << ": " << plain[c] << " " << kept[c];
            }
            EXPECT_NE(before, cuts) << "the cutting neighbours were kept";
        }
    }
}

TEST_F(BlendTreeTest, TheWalkListsWeightedLeavesWithTheirSlotsAndDuration)
{
    // Root 1D over three leaves; the third plays reversed.
    BlendTreeConstant* tree = cb::Tree({ cb::Node1D(kTreeX, { 1, 2, 3 }, { 0.0f, 1.0f, 2.0f }, m_Allocator), cb::Leaf(100, 1.0f, m_Allocator),
                                     cb::Leaf(200, 2.0f, m_Allocator, true, 0.25f), cb::Leaf(300, -0.5f, m_Allocator) },
                                   m_Allocator);
    animation::ClipMuscleConstant clips[3];
    const float lengths[3] = { 1.0f, 3.0f, 4.0f };
    // Slots 5, 6, 7 play clips 0, 1, 2.
    animation::ClipSetClip entries[8];
    for (int i = 0; i < 3; i++)
    {
        // A start time other than 0 makes sure the length is taken as stop minus start rather than
        // as the stop time.
        clips[i].m_StartTime = 1.0f;
        clips[i].m_StopTime = 1.0f + lengths[i];
        entries[5 + i].m_Clip = &clips[i];
    }
    animation::ClipSet set;
    set.m_ClipCount = 8;
    set.m_Clips = entries;

    // At 1.5 the second and third leaves get half each. The first gets nothing and is left out, so
    // the list is packed from index 0 while clip slots still follow the leaf's place in the tree.
    ASSERT_EQ(2u, Evaluate(tree, 1.5f, 0.0f, &set, 5));
    EXPECT_EQ(200u, m_Leaves[0].m_ID);
    EXPECT_FLOAT_EQ(0.5f, m_Leaves[0].m_Weight);
    EXPECT_TRUE(m_Leaves[0].m_Mirror);
    EXPECT_FLOAT_EQ(0.25f, m_Leaves[0].m_CycleOffset);
    EXPECT_FALSE(m_Leaves[0].m_Reverse);
    EXPECT_EQ(300u, m_Leaves[1].m_ID);
    // A negative leaf duration means reversed play; its absolute value scales the clip length.
    EXPECT_TRUE(m_Leaves[1].m_Reverse);
    EXPECT_EQ(0xFFFFFFFFu, m_Leaves[2].m_ID);
    // Each clip length is scaled by its leaf's duration and weighted: 0.5 * 3 * 2 = 3 plus 0.5 * 4
    // * 0.5 = 1 gives 4.
    EXPECT_FLOAT_EQ(0.5f * 3.0f * 2.0f + 0.5f * 4.0f * 0.5f, m_Output.m_Duration);

    // The third leaf reads slot offset + 2 even when the second gets nothing.
    ASSERT_EQ(1u, Evaluate(tree, 2.0f, 0.0f, &set, 5));
    EXPECT_EQ(300u, m_Leaves[0].m_ID);
    EXPECT_FLOAT_EQ(4.0f * 0.5f, m_Output.m_Duration);

    // Without clip lengths a weighted leaf still counts, with duration 0.
    ASSERT_EQ(1u, Evaluate(tree, 0.0f, 0.0f, nullptr, 5));
    EXPECT_EQ(0.0f, m_Output.m_Duration);

    // An empty tree, and a tree whose parameter is missing, report duration 1 and no leaves.
    EXPECT_EQ(0u, Evaluate(cb::Tree({}, m_Allocator), 0.0f, 0.0f, &set, 0));
    EXPECT_EQ(1.0f, m_Output.m_Duration);
    BlendTreeConstant* missing = cb::Tree({ cb::Node1D(999, { 1, 2 }, { 0.0f, 1.0f }, m_Allocator), cb::Leaf(1, 1.0f, m_Allocator), cb::Leaf(2, 1.0f, m_Allocator) },
                                      m_Allocator);
    // Leftover weights from an earlier walk. If the root finds no parameter and the walk didn't
    // clear these, both leaves would be listed with 0.8.
    m_NodeWeights[1] = m_NodeWeights[2] = 0.8f;
    EXPECT_EQ(0u, Evaluate(missing, 0.0f, 0.0f, &set, 0));
    EXPECT_EQ(1.0f, m_Output.m_Duration);

    // A one-clip tree gives its leaf the whole weight.
    BlendTreeConstant* single = CreateSingleClipBlendTree(77, m_Allocator);
    ASSERT_EQ(1u, single->m_NodeCount);
    EXPECT_EQ(1.0f, single->m_NodeArray[0]->m_Duration);
    // The only node is a leaf and takes slot 6 itself, which plays clip 1 with length 3.
    ASSERT_EQ(1u, Evaluate(single, 0.0f, 0.0f, &set, 6));
    EXPECT_EQ(77u, m_Leaves[0].m_ID);
    EXPECT_EQ(1.0f, m_Leaves[0].m_Weight);
    EXPECT_FLOAT_EQ(3.0f, m_Output.m_Duration);
}

// Left and right are opposite (d = 0): no pair solves the input, and the nearer of the two alone
// takes the weight instead of both turning NaN.
TEST_F(BlendTreeTest, SimpleDirectionalWithOppositeChildrenWeighsTheNearerAlone)
{
    const BlendTreeNodeConstant* sides =
        cb::Node2D(kBlendSimpleDirectional2D, kTreeX, kTreeY, { 1, 2, 3 }, { Vector2f(-1, 0), Vector2f(1, 0), Vector2f(0, -1) }, m_Allocator);
    // Straight up is equally near to left and right; the tie goes to the right child.
    ExpectWeights({ 0.0f, 1.0f, 0.0f }, Weights(sides, 0.0f, 1.0f));
    // The lean to the left makes the left child the nearer one, and it takes 1 rather than a share
    // of 0.25.
    ExpectWeights({ 1.0f, 0.0f, 0.0f }, Weights(sides, -0.25f, 1.0f));
    // Between right and back a pair exists as before.
    ExpectWeights({ 0.0f, 0.5f, 0.5f }, Weights(sides, 0.5f, -0.5f));

    // The walk lists the leaf, so the state plays it.
    BlendTreeConstant* tree = cb::Tree({ cb::Node2D(kBlendSimpleDirectional2D, kTreeX, kTreeY, { 1, 2, 3 }, { Vector2f(-1, 0), Vector2f(1, 0), Vector2f(0, -1) }, m_Allocator),
                                         cb::Leaf(10, 1.0f, m_Allocator), cb::Leaf(20, 1.0f, m_Allocator), cb::Leaf(30, 1.0f, m_Allocator) },
                                       m_Allocator);
    // The same input as the first check, so the right child, leaf 20, wins again. A NaN weight
    // would break the count or the weight checked here.
    ASSERT_EQ(1u, Evaluate(tree, 0.0f, 1.0f, nullptr, 0));
    EXPECT_EQ(20u, m_Leaves[0].m_ID);
    EXPECT_EQ(1.0f, m_Leaves[0].m_Weight);
}

// An unknown kind weighs nothing and reads no parameter: its children get no weight from what a
// node before left in the buffer, and a second parameter naming a bool is never read as a float.
TEST_F(BlendTreeTest, AnUnknownKindWeighsNothingAndReadsNoParameter)
{
    // The two floats stay first because Evaluate writes float slots 0 and 1. Id 33 is the third
    // bool while there are only two floats, so its place among the bools has no float to match.
    m_Parameters = cb::MakeParameters({ { kTreeX, kFloatType }, { kTreeY, kFloatType }, { 31, kBoolType }, { 32, kBoolType }, { 33, kBoolType } }, m_Allocator);
    BlendTreeNodeConstant* node = cb::Node2D(kBlendSimpleDirectional2D, kTreeX, 33, { 1, 2 }, { Vector2f(1, 0), Vector2f(0, 1) }, m_Allocator);
    // Changed after building, so the node still carries complete 2D data and only its kind is
    // unknown.
    node->m_BlendType = 7;
    BlendTreeConstant* tree = cb::Tree({ node, cb::Leaf(10, 1.0f, m_Allocator), cb::Leaf(20, 1.0f, m_Allocator) }, m_Allocator);
    // ComputeChildWeights leaves the buffer alone for an unknown kind, so without clearing in the
    // walk both leaves would be listed with 0.5.
    for (float& w : m_ChildWeights)
        w = 0.5f;
    EXPECT_EQ(0u, Evaluate(tree, 1.0f, 1.0f, nullptr, 0));
    EXPECT_EQ(1.0f, m_Output.m_Duration);

    // A known kind whose parameter is not a float finds no parameter.
    node->m_BlendType = kBlendSimpleDirectional2D;
    // The y parameter exists by id but is a bool, so the node is treated like one whose parameter
    // is missing.
    EXPECT_EQ(0u, Evaluate(tree, 1.0f, 1.0f, nullptr, 0));
}
