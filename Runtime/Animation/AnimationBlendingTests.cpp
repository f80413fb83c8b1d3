/*
 * Checks how the states of a component become blend weights and then values on real transforms. A
 * fixture builds root, Arm and Hand; its helpers make clips and states, and Sample runs a whole
 * pass, after which a test reads the transforms or the bookkeeping in data. States sit at time 0.5
 * unless a test says otherwise, so a curve from a to b gives its midpoint. The weight table, the
 * sort test and the two single-clip tests call their function directly instead.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Support/GameObjectTestFixture.h"

namespace
{
    // The states vector owns the states, while data.states only borrows them as plain pointers, so
    // nothing may sample once the vector is cleared.
    class AnimationBlendingTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            // Clip paths are relative to root, which is why the tests write "Arm" and "Arm/Hand".
            // The names given here have to match them.
            root = MakeTransform("root");
            arm = MakeTransform("Arm", root);
            hand = MakeTransform("Hand", arm);
        }
        void TearDown() override
        {
            // States go before the base fixture's own tear-down, so that none is left pointing at
            // a clip or transform which that removes.
            states.clear();
            HierarchyTest::TearDown();
        }

        // Straight from a to b over (0, 1).
        static AnimationCurveVec3 Line(const Vector3f& a, const Vector3f& b)
        {
            AnimationCurveVec3 curve;
            KeyframeTpl<Vector3f> first(0.0f, a), last(1.0f, b);
            // The keys are one second apart, so b - a is the slope of the straight line. With
            // equal tangents at both ends the cubic has no bend, and time 0.5 gives exactly the
            // midpoint.
            first.outSlope = first.inSlope = last.inSlope = last.outSlope = b - a;
            curve.GetKeys().push_back(first);
            curve.GetKeys().push_back(last);
            return curve;
        }
        static AnimationCurveQuat Constant(const Quaternionf& q)
        {
            AnimationCurveQuat curve;
            // Two equal keys, because a curve with a single key does not animate; the zero slopes
            // keep the value flat between them.
            curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(0.0f, q));
            curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(1.0f, q));
            for (auto& key : curve.GetKeys())
                key.inSlope = key.outSlope = Quaternionf(0, 0, 0, 0);
            return curve;
        }

        AnimationClip* PositionClip(const char* path, const Vector3f& a, const Vector3f& b)
        {
            AnimationClip* clip = Create<AnimationClip>();
            Vector3Curve record;
            record.path = path;
            record.curve = Line(a, b);
            clip->GetPositionCurves().push_back(record);
            // The record went straight into the clip's list, so the clip has to be told; otherwise
            // its cached range would stay as it was before the curve.
            clip->ClipWasModified();
            return clip;
        }

        AnimationState* AddState(AnimationClip* clip, const char* name, float weight, int layer = 0, float time = 0.5f)
        {
            states.emplace_back(new AnimationState());
            AnimationState* state = states.back().get();
            // ClampForever holds the last pose, so a state set to time 1 shows the end of its
            // curve and does not wrap to the start.
            state->Init(name, clip, 0.0, kWrapModeClampForever, false);
            state->SetEnabled(true);
            state->SetWeightImmediate(weight, false);
            state->SetLayer(layer);
            state->SetTime(time);
            data.states.push_back(state);
            // data.states was changed directly, so the next pass has to be told to bind the new
            // curves and to sort the new state into its layer.
            data.dirtyBits |= AnimationState::kRebuildBindings | AnimationState::kResortStates;
            return state;
        }

        void Sample() { SampleAnimationStates(data, root); }

        Transform* root = nullptr;
        Transform* arm = nullptr;
        Transform* hand = nullptr;
        std::vector<std::unique_ptr<AnimationState>> states;
        AnimationSampleData data;
    };
}

// In the last case layer 2 takes 0.25 and leaves 0.75; layer 1 takes 0.5 of that, 0.375, and
// leaves 0.375, all of which goes to layer 0. In the first case a lone 0.3 is normalised to 1, and
// in the second 1 and 3 are divided by their sum of 4.
TEST(AnimationWeightsTest, LayersTakeWeightFromTheTopAndNormalise)
{
    const struct
    {
        std::vector<std::pair<int, float>> states; // layer, weight, in sort order
        std::vector<float> expected;
    } cases[] = {
        { { { 0, 0.3f } }, { 1.0f } },
        { { { 0, 1.0f }, { 0, 3.0f } }, { 0.25f, 0.75f } },
        { { { 1, 0.5f }, { 0, 1.0f } }, { 0.5f, 0.5f } },
        { { { 1, 1.0f }, { 0, 1.0f } }, { 1.0f, 0.0f } },
        { { { 2, 0.25f }, { 1, 0.5f }, { 0, 1.0f } }, { 0.25f, 0.375f, 0.375f } },
    };
    for (const auto& c : cases)
    {
        std::vector<std::unique_ptr<AnimationState>> owned;
        std::vector<AnimationState*> list;
        for (const auto& s : c.states)
        {
            owned.emplace_back(new AnimationState());
            owned.back()->SetLayer(s.first);
            owned.back()->SetWeight(s.second);
            list.push_back(owned.back().get());
        }
        // A plain array, since std::vector<bool> packs its elements and cannot hand out a const
        // bool pointer.
        std::unique_ptr<bool[]> counting(new bool[list.size()]);
        std::vector<float> weights(list.size());
        for (size_t i = 0; i < list.size(); i++)
            counting[i] = true;
        CalculateAnimationWeights(list.data(), int(list.size()), counting.get(), weights.data());
        for (size_t i = 0; i < list.size(); i++)
            EXPECT_NEAR(c.expected[i], weights[i], 1e-6f) << "case with " << list.size() << " states, entry " << i;
    }
}

// A weight of 0.3 with nothing to share it is normalised to 1, so Arm gets the whole midpoint (1,
// 2, 3) and not 0.3 of it.
TEST_F(AnimationBlendingTest, OneLightStateGivesItsFullPose)
{
    AddState(PositionClip("Arm", Vector3f(0, 0, 0), Vector3f(2, 4, 6)), "a", 0.3f);
    Sample();
    EXPECT_NEAR(1.0f, arm->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(2.0f, arm->GetLocalPosition().y, 1e-5f);
    EXPECT_NEAR(3.0f, arm->GetLocalPosition().z, 1e-5f);
    ASSERT_EQ(1u, data.animatedTransforms.size());
    EXPECT_EQ(arm, data.animatedTransforms[0]);
    // Only a position was written; the quaternion test below expects 2 for a rotation alone.
    EXPECT_EQ(1, data.transformChangeMask);
}

// The weights 1 and 3 become 0.25 and 0.75, so x is 0 * 0.25 + 4 * 0.75 = 3.
TEST_F(AnimationBlendingTest, StatesOfOneLayerMixByTheirWeights)
{
    AddState(PositionClip("Arm", Vector3f(0, 0, 0), Vector3f(0, 0, 0)), "a", 1.0f);
    AddState(PositionClip("Arm", Vector3f(4, 0, 0), Vector3f(4, 0, 0)), "b", 3.0f);
    Sample();
    EXPECT_NEAR(3.0f, arm->GetLocalPosition().x, 1e-5f);
    // Both clips animate one property: one bound curve.
    EXPECT_EQ(1u, data.boundCurves.size());
}

// The top layer takes its 0.5 and leaves 0.5 for the bottom one, so x is 4 * 0.5 = 2 although the
// bottom state has the larger weight.
TEST_F(AnimationBlendingTest, AHigherLayerTakesItsWeightFirst)
{
    AddState(PositionClip("Arm", Vector3f(0, 0, 0), Vector3f(0, 0, 0)), "top", 0.5f, 1);
    AddState(PositionClip("Arm", Vector3f(4, 0, 0), Vector3f(4, 0, 0)), "bottom", 1.0f, 0);
    Sample();
    EXPECT_NEAR(2.0f, arm->GetLocalPosition().x, 1e-5f);
}

// Weights are worked out per bound curve. The top state has full weight but no curve for Arm, so
// it takes no share there and the lower layer still gives 4, not 0.
TEST_F(AnimationBlendingTest, APropertyOnlyALowerLayerAnimatesTakesItsFullPose)
{
    AddState(PositionClip("Arm/Hand", Vector3f(1, 1, 1), Vector3f(1, 1, 1)), "top", 1.0f, 1);
    AddState(PositionClip("Arm", Vector3f(4, 0, 0), Vector3f(4, 0, 0)), "bottom", 1.0f, 0);
    Sample();
    EXPECT_NEAR(4.0f, arm->GetLocalPosition().x, 1e-5f);
    EXPECT_NEAR(1.0f, hand->GetLocalPosition().x, 1e-5f);
}

TEST_F(AnimationBlendingTest, OppositeQuaternionsDoNotCancel)
{
    // q and -q are the same rotation, yet their plain average is the zero quaternion. The blend
    // has to bring them to one sign before adding.
    const Quaternionf q = Normalize(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
    for (const Quaternionf& value : { q, -q })
    {
        AnimationClip* clip = Create<AnimationClip>();
        QuaternionCurve record;
        record.path = "Arm";
        record.curve = Constant(value);
        clip->GetRotationCurves().push_back(record);
        clip->ClipWasModified();
        AddState(clip, value.w > 0 ? "plus" : "minus", 1.0f);
    }
    Sample();
    const Quaternionf result = arm->GetLocalRotation();
    // Either sign is a right answer, hence the absolute value of the dot product.
    EXPECT_NEAR(1.0f, std::fabs(Dot(result, q)), 1e-5f);
    EXPECT_EQ(2, data.transformChangeMask);
}

TEST_F(AnimationBlendingTest, ManyActiveStatesGiveTheMaskedResult)
{
    float weighted = 0.0f, total = 0.0f;
    // 33 states are one more than kMaximumMaskedStates, so this pass cannot use the masked path;
    // the expected value is the plain weighted mean.
    for (int i = 0; i < 33; i++)
    {
        const float x = float(i), weight = 0.5f + 0.01f * float(i);
        AddState(PositionClip("Arm", Vector3f(x, 0, 0), Vector3f(x, 0, 0)), ("s" + std::to_string(i + 100)).c_str(), weight);
        weighted += x * weight;
        total += weight;
    }
    Sample();
    EXPECT_NEAR(weighted / total, arm->GetLocalPosition().x, 1e-4f);
    // One fewer fits the masked path and gives the same mix of what is left.
    for (AnimationState* state : data.states)
    {
        if (state->GetName() == "s132")
            state->SetEnabled(false);
    }
    Sample();
    EXPECT_EQ(32, data.activeCount);
    const float lastWeight = 0.5f + 0.01f * 32.0f;
    // The expected mean is the earlier one with the term of state 32, x = 32 and weight 0.82,
    // taken out of both sums.
    EXPECT_NEAR((weighted - 32.0f * lastWeight) / (total - lastWeight), arm->GetLocalPosition().x, 1e-4f);
}

TEST_F(AnimationBlendingTest, AnAdditiveStateAddsItsMotionOnce)
{
    AddState(PositionClip("Arm", Vector3f(1, 0, 0), Vector3f(1, 0, 0)), "base", 1.0f);
    // At time 1 the additive curve has moved by 1. Its weight of 2 counts as 1, so the result is 1
    // + 1 = 2 and not 3.
    AnimationState* additive = AddState(PositionClip("Arm", Vector3f(0, 0, 0), Vector3f(1, 0, 0)), "add", 2.0f, 0, 1.0f);
    additive->SetBlendMode(kAnimationBlendModeAdditive);
    Sample();
    EXPECT_NEAR(2.0f, arm->GetLocalPosition().x, 1e-5f);
    // A second pass must start again from the base pose. Adding to the position written by the
    // first pass would give 3.
    Sample();
    EXPECT_NEAR(2.0f, arm->GetLocalPosition().x, 1e-5f);
}

TEST_F(AnimationBlendingTest, OtherBlendModesTakeNoPart)
{
    AnimationState* state = AddState(PositionClip("Arm", Vector3f(5, 0, 0), Vector3f(5, 0, 0)), "off", 1.0f);
    // 2 is a mode the blend does not handle, so the state gets no weight and Arm keeps its
    // starting position instead of moving to 5.
    state->SetBlendMode(2);
    Sample();
    EXPECT_EQ(0.0f, arm->GetLocalPosition().x);
}

TEST_F(AnimationBlendingTest, MixingTransformsLimitAStateToTheirSubtree)
{
    AnimationClip* clip = PositionClip("Arm", Vector3f(3, 0, 0), Vector3f(3, 0, 0));
    Vector3Curve record;
    record.path = "Arm/Hand";
    record.curve = Line(Vector3f(7, 0, 0), Vector3f(7, 0, 0));
    clip->GetPositionCurves().push_back(record);
    clip->ClipWasModified();
    AnimationState* state = AddState(clip, "mixed", 1.0f);
    // The state's curve for Arm is still bound, but the state no longer counts for it, so Arm
    // stays at 0 while Hand moves to 7.
    state->AddMixingTransform(*hand, false);
    Sample();
    EXPECT_EQ(0.0f, arm->GetLocalPosition().x);
    EXPECT_NEAR(7.0f, hand->GetLocalPosition().x, 1e-5f);
    // Both are bound; the topmost animated transform stands for its subtree.
    ASSERT_EQ(1u, data.animatedTransforms.size());
    EXPECT_EQ(arm, data.animatedTransforms[0]);
}

TEST_F(AnimationBlendingTest, ASingleKeyCurveNeverAnimates)
{
    AnimationClip* clip = Create<AnimationClip>();
    Vector3Curve record;
    record.path = "Arm";
    record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(9, 9, 9)));
    clip->GetPositionCurves().push_back(record);
    AddState(clip, "single", 1.0f);
    Sample();
    // The curve is bound all the same; it just has no effect, so Arm does not jump to 9.
    EXPECT_EQ(1u, data.boundCurves.size());
    EXPECT_EQ(0.0f, arm->GetLocalPosition().x);
}

TEST_F(AnimationBlendingTest, StatesSortByLayerThenByDescendingName)
{
    AnimationClip* clip = PositionClip("Arm", Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    AddState(clip, "b", 1.0f, 0);
    AddState(clip, "a", 1.0f, 1);
    AddState(clip, "c", 1.0f, 0);
    AddState(clip, "bb", 1.0f, 0);
    SortAnimationStates(data);
    std::vector<std::string> names;
    for (AnimationState* state : data.states)
        names.push_back(state->GetName());
    // The layer decides first, which puts "a" ahead although it has the lowest name. Within layer
    // 0 "bb" comes before "b", since the longer string compares greater.
    EXPECT_EQ((std::vector<std::string>{ "a", "c", "bb", "b" }), names);
}

TEST_F(AnimationBlendingTest, ADestroyedTargetRebuildsFirst)
{
    AddState(PositionClip("Arm/Hand", Vector3f(1, 0, 0), Vector3f(1, 0, 0)), "a", 1.0f);
    Sample();
    ASSERT_EQ(hand, data.boundCurves[0].targetObject);
    // No dirty bit is set here: the pass itself has to notice that the target is gone. The rebuilt
    // curve stays in the list without a target, and hand must not be used after this call.
    DestroyGameObjectHierarchy(*hand->GetGameObject());
    Sample();
    ASSERT_EQ(1u, data.boundCurves.size());
    EXPECT_EQ(0, data.boundCurves[0].bindType);
    EXPECT_EQ(nullptr, data.boundCurves[0].targetObject);
}


TEST_F(AnimationBlendingTest, SamplingAClipOnceSkipsOneKeyCurvesAndWritesAZeroRotationAsTheIdentity)
{
    arm->SetLocalPosition(Vector3f(7, 0, 0));
    AnimationClip* clip = Create<AnimationClip>();
    Vector3Curve position;
    position.path = "Arm";
    position.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(1, 1, 1)));
    clip->GetPositionCurves().push_back(position);
    QuaternionCurve rotation;
    rotation.path = "Arm/Hand";
    for (float time : { 0.0f, 1.0f })
        rotation.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(time, Quaternionf(0, 0, 0, 0)));
    clip->GetRotationCurves().push_back(rotation);
    clip->ClipWasModified();
    // Hand starts away from the identity, so finding the identity afterwards proves that it was
    // written. A zero quaternion has no direction to normalise and needs this fallback.
    hand->SetLocalRotation(Quaternionf(0, 0.6f, 0, 0.8f));
    SampleAnimation(*root->GetGameObject(), *clip, 0.5f, kWrapModeOnce);
    EXPECT_EQ(7.0f, arm->GetLocalPosition().x);
    const Quaternionf q = hand->GetLocalRotation();
    EXPECT_EQ(0.0f, q.x);
    EXPECT_EQ(0.0f, q.y);
    EXPECT_EQ(0.0f, q.z);
    EXPECT_EQ(1.0f, q.w);
}

TEST_F(AnimationBlendingTest, SamplingAClipOnceWritesItsWrappedPose)
{
    AnimationClip* clip = PositionClip("Arm", Vector3f(0, 0, 0), Vector3f(2, 0, 0));
    AnimationCurve active;
    active.AddKey(Keyframe(0.0f, 0.0f));
    active.AddKey(Keyframe(1.0f, 0.0f));
    clip->SetCurve("Arm/Hand", 1, 0, "m_IsActive", &active);
    // Looping over a length of 1 turns 1.25 into 0.25, and 2 * 0.25 is 0.5. The same call writes
    // the 0 of m_IsActive, which switches Hand off.
    SampleAnimation(*root->GetGameObject(), *clip, 1.25f, kWrapModeLoop);
    EXPECT_NEAR(0.5f, arm->GetLocalPosition().x, 1e-5f);
    EXPECT_FALSE(hand->GetGameObject()->IsActive());
    // Played once, the time stops at the end of the clip, so x is the last key's 2.
    SampleAnimation(*root->GetGameObject(), *clip, 1.25f, kWrapModeOnce);
    EXPECT_NEAR(2.0f, arm->GetLocalPosition().x, 1e-5f);
}
