/*
 * Builds clip sets from small fixture clips and reads back the merged lists, the value layout, the
 * curve tables and the layer masks. A test normally declares its TestClip objects first, then
 * calls Build, whose owning pointer destroys the set at the end of the scope. The set's clip
 * entries point at the fixtures' muscle clips, so the clips have to outlive the set. Expected
 * curve numbers follow from the order of a clip's bindings: a position or scale takes three
 * curves, a rotation four, a float or reference one.
 */
#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Animation/AnimationSetTestClips.h"
#include "Tests/Support/ControllerBuilder.h"

using namespace AnimationSetTestClips;


TEST(AnimationSetBindingsTest, ValueCountsAndMuscles)
{
    EXPECT_EQ(3, GetTransformValueCount(1));
    EXPECT_EQ(4, GetTransformValueCount(2));
    EXPECT_EQ(3, GetTransformValueCount(3));
    EXPECT_EQ(1, GetTransformValueCount(7));
    // The three cases differ in one field at a time: custom type 8 on class 95 makes a muscle, and
    // changing either the custom type or the class undoes it.
    EXPECT_TRUE(IsMuscleBinding(FloatBinding(0, 1, 95, 8)));
    EXPECT_FALSE(IsMuscleBinding(FloatBinding(0, 1, 95, 0)));
    EXPECT_FALSE(IsMuscleBinding(FloatBinding(0, 1, 114, 8)));
}

TEST(AnimationSetBindingsTest, OrderPutsTransformsFirstByAttributeThenPath)
{
    // The attribute is compared before the path, so path 9 with attribute 1 precedes path 1 with
    // attribute 2.
    EXPECT_TRUE(AnimationSetBindingLess(TransformBinding(9, 1), TransformBinding(1, 2)));
    EXPECT_TRUE(AnimationSetBindingLess(TransformBinding(1, 2), TransformBinding(2, 2)));
    // Being a transform outweighs the other fields: the largest path still sorts before a float of
    // class 1 at path 0.
    EXPECT_TRUE(AnimationSetBindingLess(TransformBinding(0xFFFFFFFF, 3), FloatBinding(0, 0, 1)));
    EXPECT_TRUE(AnimationSetBindingLess(FloatBinding(5, 0, 23), FloatBinding(0, 0, 114)));
    GenericBinding reference = FloatBinding(0, 0, 114);
    reference.isPPtrCurve = 1;
    // Same class on both sides; the float has the larger path, attribute and custom type and still
    // goes first, so the reference flag is compared before those three.
    EXPECT_TRUE(AnimationSetBindingLess(FloatBinding(9, 9, 114, 9), reference));
    // Equal bindings must not be less than one another, or the order would not be a strict weak
    // ordering, which std::sort requires.
    EXPECT_FALSE(AnimationSetBindingLess(TransformBinding(1, 2), TransformBinding(1, 2)));
}

TEST(AnimationSetBindingsTest, NoControllerGivesNoSet)
{
    EXPECT_EQ(nullptr, CreateAnimationSetBindings(nullptr, {}));
    // An empty clip list is not a failure; the controller here has one layer and no state machine.
    EXPECT_NE(nullptr, Build({}, TestController(0))) << "a controller without clips has an empty set";
}

TEST(AnimationSetBindingsTest, ConstantsEqualInEveryClipStayConstantOthersAreAnimated)
{
    // Curves: position of 10 (3), position of 20 (3), scale of 10 (3); the first three animated.
    const std::vector<GenericBinding> list = { TransformBinding(10, 1), TransformBinding(20, 1), TransformBinding(10, 3) };
    // Curves 0 to 2 are animated, so the six constants are curves 3 to 8: 1, 2, 3 for the position
    // of 20 and 1, 1, 1 for the scale of 10.
    TestClip first(list, 3, { 1, 2, 3, 1, 1, 1 });
    TestClip same(list, 3, { 1, 2, 3, 1, 1, 1 });
    // Differs in its last constant alone, which belongs to the scale of 10.
    TestClip differs(list, 3, { 1, 2, 3, 1, 1, 2 });
    TestClip animated(list, 9, {});

    SetPtr equal = Build({ &first, &same });
    ASSERT_NE(nullptr, equal);
    // Animated transforms lead the list and this count marks where the constant ones begin.
    EXPECT_EQ(1u, equal->animatedTransformCount);
    ASSERT_EQ(3u, equal->transformBindings.size());
    EXPECT_EQ(10u, equal->transformBindings[0].path);
    // Constants in map order: position of 20, then scale of 10.
    EXPECT_EQ(20u, equal->transformBindings[1].path);
    EXPECT_EQ(3u, equal->transformBindings[2].attribute);
    EXPECT_EQ((std::vector<float>{ 1, 2, 3, 1, 1, 1 }), equal->constantValues);

    SetPtr different = Build({ &first, &differs });
    // One differing float makes the whole scale animated, which leaves the three values of the
    // position of 20.
    EXPECT_EQ(2u, different->animatedTransformCount);
    EXPECT_EQ((std::vector<float>{ 1, 2, 3 }), different->constantValues);

    SetPtr withAnimated = Build({ &first, &animated });
    // Being animated in one clip is enough, even where the other clip holds constants.
    EXPECT_EQ(3u, withAnimated->animatedTransformCount);
    EXPECT_TRUE(withAnimated->constantValues.empty());
}

TEST(AnimationSetBindingsTest, ABindingOfOneClipIsConstantInItsConstantSection)
{
    TestClip first({ TransformBinding(10, 1) }, 3, {});
    // The rotation of 30 occupies curves 3 to 6, the constant section. Its absence from the first
    // clip does not count as a different value.
    TestClip second({ TransformBinding(10, 1), TransformBinding(30, 2) }, 3, { 0, 0, 0, 1 });
    SetPtr set = Build({ &first, &second });
    EXPECT_EQ(1u, set->animatedTransformCount);
    ASSERT_EQ(2u, set->transformBindings.size());
    EXPECT_EQ(30u, set->transformBindings[1].path);
    EXPECT_EQ((std::vector<float>{ 0, 0, 0, 1 }), set->constantValues);
}

TEST(AnimationSetBindingsTest, ConstantsPastTheClipDataMakeTheBindingAnimated)
{
    // The rotation of 20 would need curves 3 to 6, but three animated curves and two constants end
    // at curve 4. The binding falls back to animated.
    TestClip clip({ TransformBinding(10, 1), TransformBinding(20, 2) }, 3, { 0, 0 });
    SetPtr set = Build({ &clip });
    EXPECT_EQ(2u, set->animatedTransformCount);
    EXPECT_TRUE(set->constantValues.empty());
}

TEST(AnimationSetBindingsTest, LayoutIndexTablesAndCurveCounts)
{
    GenericBinding reference = FloatBinding(7, 70, 212, 23);
    reference.isPPtrCurve = 1;
    // Left out of the generic list, yet it still occupies a curve of its clip, here curve 4.
    const GenericBinding muscle = FloatBinding(0, 5, 95, 8);
    const GenericBinding weight = FloatBinding(0, AnimationNameHash("GravityWeight"), 95);
    // Curves of the first clip: position 0 to 2, float 3, muscle 4. Curves of the second:
    // reference 0, float 1, weight 2, position 3 to 5.
    TestClip first({ TransformBinding(10, 1), FloatBinding(1, 100), muscle }, 5, {});
    TestClip second({ reference, FloatBinding(1, 100), weight, TransformBinding(10, 1) }, 6, {});

    SetPtr set = Build({ &first, &second }, TestController(2, { 999, AnimationNameHash("GravityWeight") }));

    // One float per distinct generic binding; the muscle takes no value.
    ASSERT_EQ(2u, set->genericBindings.size());
    // The weight comes before the float of class 114 because the lower class sorts first, whatever
    // clip it came from.
    EXPECT_EQ(95, set->genericBindings[0].classID);
    EXPECT_EQ(100u, set->genericBindings[1].attribute);
    ASSERT_EQ(1u, set->referenceBindings.size());
    ASSERT_EQ(4u, set->layout.size());
    EXPECT_EQ(kAnimatorValueFloat, (int)set->layout[0].m_Type);
    EXPECT_EQ(1u, set->layout[1].m_Index);
    EXPECT_EQ(kAnimatorValueReference, (int)set->layout[2].m_Type);
    // A reference is identified by its attribute (70, not path 7), a transform value by its path
    // (10).
    EXPECT_EQ(70u, set->layout[2].m_ID);
    EXPECT_EQ(kAnimatorValuePosition, (int)set->layout[3].m_Type);
    EXPECT_EQ(10u, set->layout[3].m_ID);

    ASSERT_EQ(2u, set->clipSet->m_ClipCount);
    const vavizav::animation::ClipSetClip& a = set->clipSet->m_Clips[0];
    const vavizav::animation::ClipSetClip& b = set->clipSet->m_Clips[1];
    EXPECT_EQ((std::vector<uint16_t>{ 0 }), Table(a.m_PositionIndices, 1));
    // Tables follow the set's order, weight then float. 0xFFFF marks a binding the clip lacks; the
    // float sits at the clip's curve 3.
    EXPECT_EQ((std::vector<uint16_t>{ 0xFFFF, 3 }), Table(a.m_FloatIndices, 2));
    EXPECT_EQ((std::vector<uint16_t>{ 0xFFFF }), Table(a.m_ReferenceIndices, 1));
    // With no rotation in the layout there is no table, rather than an empty one.
    EXPECT_EQ(nullptr, a.m_RotationIndices);
    EXPECT_EQ(5u, a.m_CurveCount);
    EXPECT_EQ((std::vector<uint16_t>{ 3 }), Table(b.m_PositionIndices, 1));
    EXPECT_EQ((std::vector<uint16_t>{ 2, 1 }), Table(b.m_FloatIndices, 2));
    EXPECT_EQ((std::vector<uint16_t>{ 0 }), Table(b.m_ReferenceIndices, 1));
    EXPECT_EQ(6u, b.m_CurveCount);

    EXPECT_EQ(0, set->gravityWeightIndex);
    ASSERT_EQ(2u, set->clipSet->m_ValueCount);
    // Entries follow the controller's parameters: 999 matches no binding and gets -1, the weight's
    // hash finds float 0.
    EXPECT_EQ(-1, set->clipSet->m_ValueMap[0]);
    EXPECT_EQ(0, set->clipSet->m_ValueMap[1]);
}

TEST(AnimationSetBindingsTest, MuscleIndicesRaiseTheCurvesToEvaluate)
{
    TestClip clip({ FloatBinding(1, 100) }, 1, {});
    clip.muscle.m_IndexArray[4] = 11;
    SetPtr set = Build({ &clip });
    // The single binding needs one curve, but a muscle slot names curve 11, so evaluation has to
    // reach 11 + 1 = 12.
    EXPECT_EQ(12u, set->clipSet->m_Clips[0].m_CurveCount);
}

TEST(AnimationSetBindingsTest, AHumanClipOfMuscleCurvesAloneEvaluatesThemAll)
{
    // No binding at all: only the muscle slots say how many curves there are.
    TestClip clip({}, 3, {});
    clip.muscle.m_IndexArray[8] = 2;
    clip.muscle.m_IndexArray[60] = 0;
    // Filled in by hand because data() of an empty vector need not be null, and the null pointer
    // is part of the case.
    std::vector<AnimationSetClipSource> sources = { AnimationSetClipSource{ &clip.muscle, nullptr, 0 } };
    TestController controller(1);
    SetPtr set(CreateAnimationSetBindings(controller.constant, sources));
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(3u, set->clipSet->m_Clips[0].m_CurveCount);
}

TEST(AnimationSetBindingsTest, AClipWithoutMuscleClipTakesPartWithoutBindings)
{
    TestClip clip({ FloatBinding(1, 100) }, 1, {});
    std::vector<AnimationSetClipSource> sources = { AnimationSetClipSource(), clip.Source() };
    TestController controller(2);
    SetPtr set(CreateAnimationSetBindings(controller.constant, sources));
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(2u, set->clipSet->m_ClipCount);
    EXPECT_EQ(nullptr, set->clipSet->m_Clips[0].m_Clip);
    // The slot stays in place but is marked as having no clip, so later slots keep their numbers.
    EXPECT_EQ(-1, set->clipSet->m_Clips[0].m_ClipIndex);
    EXPECT_EQ(nullptr, set->clipSet->m_Clips[0].m_FloatIndices);
    // The index refers to the caller's list, where the source without a muscle clip still counts
    // as entry 0.
    EXPECT_EQ(1, set->clipSet->m_Clips[1].m_ClipIndex);
    EXPECT_EQ((std::vector<uint16_t>{ 0 }), Table(set->clipSet->m_Clips[1].m_FloatIndices, 1));
}

TEST(AnimationSetBindingsTest, LayerMasksEnableFloatsAndWeightedIDs)
{
    TestClip clip({ TransformBinding(10, 1), TransformBinding(20, 1), FloatBinding(1, 100) }, 7, {});
    TestController controller(1, {}, 2);
    // Has to precede Build, which reads the masks. Layer 0 is left without one to show the
    // default.
    controller.Mask(1, { { 10, 1.0f }, { 20, 0.0f } });
    SetPtr set = Build({ &clip }, controller);
    ASSERT_EQ(2u, set->clipSet->m_LayerCount);
    // The layout: the float, then the positions of 10 and 20.
    for (uint32_t l = 0; l < 2; l++)
    {
        const vavizav::ValueArrayMask* mask = set->clipSet->m_LayerMasks[l];
        ASSERT_NE(nullptr, mask);
        ASSERT_EQ(1u, mask->m_FloatCount);
        ASSERT_EQ(2u, mask->m_PositionCount);
        EXPECT_TRUE(mask->m_FloatValues[0]) << l;
        EXPECT_TRUE(mask->m_PositionValues[0]) << l;
        // The weight of 0 switches off the position of 20 in layer 1. Layer 0 has no mask and
        // keeps it, and the float, which the mask does not name, stays on in both.
        EXPECT_EQ(l == 0, mask->m_PositionValues[1]) << l;
    }
}

TEST(AnimationSetBindingsTest, AControllerConstantGivesEveryMotionSlotItsClipInTheClipSet)
{
    // One layer, two states: state 0 plays clip 1 of the list, state 1 clip 5, which is not in it.
    vavizav::memory::ChainedAllocator allocator;
    vavizav::statemachine::StateConstant* states[2];
    const uint32_t clipIDs[2] = { 1, 5 };
    for (uint32_t s = 0; s < 2; s++)
    {
        vavizav::blendtree::BlendTreeConstant* tree = vavizav::blendtree::CreateSingleClipBlendTree(clipIDs[s], allocator);
        states[s] = vavizav::statemachine::CreateStateConstant(nullptr, 0, 1.0f, false, false, 0.0f, &tree, 1, 100 + s, 200 + s, 0, true, allocator);
    }
    vavizav::statemachine::StateMachineConstant* machine = vavizav::statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, 1, allocator);
    vavizav::animation::LayerConstant* layer = vavizav::animation::CreateLayerConstant(0, 0, allocator);
    const ControllerBuilder::Parameters parameters =
        ControllerBuilder::MakeParameters({ { 999, vavizav::kFloatType }, { 100, vavizav::kFloatType } }, allocator);
    vavizav::animation::ControllerConstant* constant =
        vavizav::animation::CreateControllerConstant(&layer, 1, &machine, 1, parameters.constant, parameters.defaults, allocator);
    ASSERT_NE(nullptr, constant);

    // No state plays this clip, but it still takes part in the merge. Its bindings are the second
    // clip's in the other order, so a table taken from the wrong clip would show.
    TestClip first({ TransformBinding(10, 1), FloatBinding(0, 100, 95) }, 4, {});
    TestClip second({ FloatBinding(0, 100, 95), TransformBinding(10, 1) }, 4, {});
    SetPtr set(CreateAnimationSetBindings(constant, { first.Source(), second.Source() }));
    ASSERT_NE(nullptr, set);

    const vavizav::animation::ClipSet* clipSet = set->clipSet;
    ASSERT_NE(nullptr, clipSet);
    ASSERT_EQ(2u, clipSet->m_ClipCount);
    const vavizav::animation::ClipSetClip& played = clipSet->m_Clips[0];
    EXPECT_EQ(&second.muscle, played.m_Clip);
    EXPECT_EQ(1, played.m_ClipIndex);
    // The second clip: its float at curve 0, its position from curve 1 on, four curves evaluated.
    EXPECT_EQ(4u, played.m_CurveCount);
    EXPECT_EQ((std::vector<uint16_t>{ 1 }), Table(played.m_PositionIndices, 1));
    EXPECT_EQ((std::vector<uint16_t>{ 0 }), Table(played.m_FloatIndices, 1));
    // An unknown clip ID leaves an empty slot and does not make the creation fail.
    EXPECT_EQ(nullptr, clipSet->m_Clips[1].m_Clip) << "clip 5 is not in the list";
    EXPECT_EQ(-1, clipSet->m_Clips[1].m_ClipIndex);

    // The layout as values, a layer mask over them, and the float that drives parameter 100.
    ASSERT_NE(nullptr, clipSet->m_Values);
    ASSERT_EQ(set->layout.size(), size_t(clipSet->m_Values->m_Count));
    for (size_t v = 0; v < set->layout.size(); v++)
    {
        EXPECT_EQ(set->layout[v].m_ID, clipSet->m_Values->m_ValueArray[v].m_ID);
        EXPECT_EQ(set->layout[v].m_Index, clipSet->m_Values->m_ValueArray[v].m_Index);
    }
    ASSERT_NE(nullptr, clipSet->m_LayerMasks[0]);
    EXPECT_TRUE(clipSet->m_LayerMasks[0]->m_PositionValues[0]);
    // Parameter 100 is second in the controller's list and is driven by float 0 of the layout.
    EXPECT_EQ(0, clipSet->m_ValueMap[1]);
    EXPECT_EQ(-1, clipSet->m_ValueMap[0]);
}
