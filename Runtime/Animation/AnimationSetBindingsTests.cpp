#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Animation/AnimationSetTestClips.h"

using namespace AnimationSetTestClips;


TEST(AnimationSetBindingsTest, ValueCountsAndMuscles)
{
    EXPECT_EQ(3, GetTransformValueCount(1));
    EXPECT_EQ(4, GetTransformValueCount(2));
    EXPECT_EQ(3, GetTransformValueCount(3));
    EXPECT_EQ(1, GetTransformValueCount(7));
    EXPECT_TRUE(IsMuscleBinding(FloatBinding(0, 1, 95, 8)));
    EXPECT_FALSE(IsMuscleBinding(FloatBinding(0, 1, 95, 0)));
    EXPECT_FALSE(IsMuscleBinding(FloatBinding(0, 1, 114, 8)));
}

TEST(AnimationSetBindingsTest, OrderPutsTransformsFirstByAttributeThenPath)
{
    EXPECT_TRUE(AnimationSetBindingLess(TransformBinding(9, 1), TransformBinding(1, 2)));
    EXPECT_TRUE(AnimationSetBindingLess(TransformBinding(1, 2), TransformBinding(2, 2)));
    EXPECT_TRUE(AnimationSetBindingLess(TransformBinding(0xFFFFFFFF, 3), FloatBinding(0, 0, 1)));
    EXPECT_TRUE(AnimationSetBindingLess(FloatBinding(5, 0, 23), FloatBinding(0, 0, 114)));
    GenericBinding reference = FloatBinding(0, 0, 114);
    reference.isPPtrCurve = 1;
    EXPECT_TRUE(AnimationSetBindingLess(FloatBinding(9, 9, 114, 9), reference));
    EXPECT_FALSE(AnimationSetBindingLess(TransformBinding(1, 2), TransformBinding(1, 2)));
}

TEST(AnimationSetBindingsTest, NoControllerGivesNoSet)
{
    EXPECT_EQ(nullptr, CreateAnimationSetBindings(nullptr, {}));
}

TEST(AnimationSetBindingsTest, ConstantsEqualInEveryClipStayConstantOthersAreAnimated)
{
    // Curves: position of 10 (3), position of 20 (3), scale of 10 (3); the first three animated.
    const std::vector<GenericBinding> list = { TransformBinding(10, 1), TransformBinding(20, 1), TransformBinding(10, 3) };
    TestClip first(list, 3, { 1, 2, 3, 1, 1, 1 });
    TestClip same(list, 3, { 1, 2, 3, 1, 1, 1 });
    TestClip differs(list, 3, { 1, 2, 3, 1, 1, 2 });
    TestClip animated(list, 9, {});

    SetPtr equal = Build({ &first, &same });
    ASSERT_NE(nullptr, equal);
    EXPECT_EQ(1u, equal->animatedTransformCount);
    ASSERT_EQ(3u, equal->transformBindings.size());
    EXPECT_EQ(10u, equal->transformBindings[0].path);
    // Constants in map order: position of 20, then scale of 10.
    EXPECT_EQ(20u, equal->transformBindings[1].path);
    EXPECT_EQ(3u, equal->transformBindings[2].attribute);
    EXPECT_EQ((std::vector<float>{ 1, 2, 3, 1, 1, 1 }), equal->constantValues);

    SetPtr different = Build({ &first, &differs });
    EXPECT_EQ(2u, different->animatedTransformCount);
    EXPECT_EQ((std::vector<float>{ 1, 2, 3 }), different->constantValues);

    SetPtr withAnimated = Build({ &first, &animated });
    EXPECT_EQ(3u, withAnimated->animatedTransformCount);
    EXPECT_TRUE(withAnimated->constantValues.empty());
}

TEST(AnimationSetBindingsTest, ABindingOfOneClipIsConstantInItsConstantSection)
{
    TestClip first({ TransformBinding(10, 1) }, 3, {});
    TestClip second({ TransformBinding(10, 1), TransformBinding(30, 2) }, 3, { 0, 0, 0, 1 });
    SetPtr set = Build({ &first, &second });
    EXPECT_EQ(1u, set->animatedTransformCount);
    ASSERT_EQ(2u, set->transformBindings.size());
    EXPECT_EQ(30u, set->transformBindings[1].path);
    EXPECT_EQ((std::vector<float>{ 0, 0, 0, 1 }), set->constantValues);
}

TEST(AnimationSetBindingsTest, ConstantsPastTheClipDataMakeTheBindingAnimated)
{
    TestClip clip({ TransformBinding(10, 1), TransformBinding(20, 2) }, 3, { 0, 0 });
    SetPtr set = Build({ &clip });
    EXPECT_EQ(2u, set->animatedTransformCount);
    EXPECT_TRUE(set->constantValues.empty());
}

TEST(AnimationSetBindingsTest, LayoutIndexTablesAndCurveCounts)
{
    GenericBinding reference = FloatBinding(7, 70, 212, 23);
    reference.isPPtrCurve = 1;
    const GenericBinding muscle = FloatBinding(0, 5, 95, 8);
    const GenericBinding weight = FloatBinding(0, AnimationNameHash("GravityWeight"), 95);
    TestClip first({ TransformBinding(10, 1), FloatBinding(1, 100), muscle }, 5, {});
    TestClip second({ reference, FloatBinding(1, 100), weight, TransformBinding(10, 1) }, 6, {});

    AnimatorControllerRecord controller;
    controller.values.push_back({ 999, 0, 1, 0 });
    controller.values.push_back({ AnimationNameHash("GravityWeight"), 0, 1, 1 });
    SetPtr set = Build({ &first, &second }, controller);

    // One float per distinct generic binding; the muscle takes no value.
    ASSERT_EQ(2u, set->genericBindings.size());
    EXPECT_EQ(95, set->genericBindings[0].classID);
    EXPECT_EQ(100u, set->genericBindings[1].attribute);
    ASSERT_EQ(1u, set->referenceBindings.size());
    ASSERT_EQ(4u, set->layout.size());
    EXPECT_EQ(kAnimatorValueFloat, (int)set->layout[0].m_Type);
    EXPECT_EQ(1u, set->layout[1].m_Index);
    EXPECT_EQ(kAnimatorValueReference, (int)set->layout[2].m_Type);
    EXPECT_EQ(70u, set->layout[2].m_ID);
    EXPECT_EQ(kAnimatorValuePosition, (int)set->layout[3].m_Type);
    EXPECT_EQ(10u, set->layout[3].m_ID);

    const AnimationSetClip& a = set->animationSet.clips[0];
    const AnimationSetClip& b = set->animationSet.clips[1];
    EXPECT_EQ((std::vector<uint16_t>{ 0 }), a.positions);
    EXPECT_EQ((std::vector<uint16_t>{ 0xFFFF, 3 }), a.floats);
    EXPECT_EQ((std::vector<uint16_t>{ 0xFFFF }), a.references);
    EXPECT_EQ(5u, a.curveCount);
    EXPECT_EQ((std::vector<uint16_t>{ 3 }), b.positions);
    EXPECT_EQ((std::vector<uint16_t>{ 2, 1 }), b.floats);
    EXPECT_EQ((std::vector<uint16_t>{ 0 }), b.references);
    EXPECT_EQ(6u, b.curveCount);

    EXPECT_EQ(0, set->animationSet.gravityWeightIndex);
    EXPECT_EQ((std::vector<int>{ -1, 0 }), set->animationSet.controllerValueBinding);
}

TEST(AnimationSetBindingsTest, MuscleIndicesRaiseTheCurvesToEvaluate)
{
    TestClip clip({ FloatBinding(1, 100) }, 1, {});
    clip.muscle.m_IndexArray[4] = 11;
    SetPtr set = Build({ &clip });
    EXPECT_EQ(12u, set->animationSet.clips[0].curveCount);
}

TEST(AnimationSetBindingsTest, AClipWithoutMuscleClipTakesPartWithoutBindings)
{
    TestClip clip({ FloatBinding(1, 100) }, 1, {});
    std::vector<AnimationSetClipSource> sources = { AnimationSetClipSource(), clip.Source() };
    AnimatorControllerRecord controller;
    SetPtr set(CreateAnimationSetBindings(&controller, sources));
    ASSERT_EQ(2u, set->animationSet.clips.size());
    EXPECT_EQ((std::vector<uint16_t>{ 0xFFFF }), set->animationSet.clips[0].floats);
    EXPECT_EQ(0u, set->animationSet.clips[0].curveCount);
    EXPECT_EQ(1, set->animationSet.clips[1].clipIndex);
}

TEST(AnimationSetBindingsTest, LayerMasksEnableFloatsAndWeightedIDs)
{
    TestClip clip({ TransformBinding(10, 1), TransformBinding(20, 1), FloatBinding(1, 100) }, 7, {});
    AnimatorControllerRecord controller;
    controller.layers.resize(2);
    controller.layers[1].hasMask = true;
    controller.layers[1].mask = { { 10, 1.0f }, { 20, 0.0f } };
    SetPtr set = Build({ &clip }, controller);
    ASSERT_EQ(2u, set->animationSet.layerMasks.size());
    EXPECT_EQ((std::vector<bool>{ true, true, true }), set->animationSet.layerMasks[0]);
    EXPECT_EQ((std::vector<bool>{ true, true, false }), set->animationSet.layerMasks[1]);
    EXPECT_EQ(2, set->animationSet.layerCount);
}
