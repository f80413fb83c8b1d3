/*
 * Checks how an animation set binds to a small root/arm/hand hierarchy and how evaluated values
 * get back into it. The usual path is to build a set from a test clip, bind it, create a value
 * array for the bound layout, fill it by hand, call the writers and look at the objects. Values
 * are indexed per type, so a position and a rotation can both have index 0. Skeleton and
 * exposed-transform lists are bound from an avatar record instead and freed by hand. Some tests
 * destroy a bound object midway to check that the bindings let go of it.
 */
#include <gtest/gtest.h>
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationSetTestClips.h"
#include "Runtime/Animation/AnimatorHierarchyBinding.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"
#include "Tests/Support/GameObjectTestFixture.h"

using namespace AnimationSetTestClips;

namespace
{
    // Lets a smart pointer free bindings through DestroyAnimatorBindings rather than a plain
    // delete, also when an ASSERT leaves the test early.
    struct BindingsDeleter
    {
        void operator()(AnimatorBindings* bindings) const { DestroyAnimatorBindings(bindings); }
    };
    using BindingsPtr = std::unique_ptr<AnimatorBindings, BindingsDeleter>;

    // A value array for an evaluated layout, freed with the test.
    struct TestValues
    {
        // The layout normally comes from the evaluation of a binding, so the array has as many
        // positions, rotations, scales and floats as that binding's curves need.
        explicit TestValues(const vavizav::ValueArrayConstant* layout)
            : values(vavizav::CreateValueArray(layout, allocator)) {}

        // Must stay declared before values: members are initialised in declaration order, and the
        // constructor allocates the array from this allocator.
        vavizav::memory::ChainedAllocator allocator;
        // Memory of the allocator above, so it is not freed on its own.
        vavizav::ValueArray* values;
    };

    // Gives each test the chain root, arm, hand. Paths are relative to the root: "arm", then
    // "arm/hand", while the root itself is addressed by path 0.
    class AnimatorBindingsTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture is set up before the first transform is made.
            HierarchyTest::SetUp();
            root = MakeTransform("root");
            arm = MakeTransform("arm", root);
            hand = MakeTransform("hand", arm);
        }

        // Binds to the fixture's root and hands ownership to the caller. The controller comes
        // before the avatar here, the reverse of BindAnimatorHierarchy. The set, controller and
        // avatar must outlive the result, so tests declare them before it.
        BindingsPtr Bind(const AnimationSetBindings& set, bool optimise, vavizav::animation::ControllerConstant* controller = nullptr,
                         const AnimatorAvatarRecord* avatar = nullptr)
        {
            return BindingsPtr(BindAnimatorHierarchy(set, *root, avatar, controller, optimise));
        }

        Transform* root = nullptr;
        Transform* arm = nullptr;
        Transform* hand = nullptr;
        const uint32_t armPath = AnimationNameHash("arm");
        const uint32_t handPath = AnimationNameHash("arm/hand");
    };
}

// With the optimisation on, constant curves whose values the transforms already hold are left out
// of the bindings; one that differs brings them back.
TEST_F(AnimatorBindingsTest, ConstantsAlreadyInPlaceStopAtTheAnimatedBindings)
{
    arm->SetLocalPosition(Vector3f(1, 2, 3));
    hand->SetLocalScale(Vector3f(2, 2, 2));
    // The hand's position is animated; the arm's position and the hand's scale are constant.
    TestClip clip({ TransformBinding(handPath, 1), TransformBinding(armPath, 1), TransformBinding(handPath, 3) }, 3,
                  { 1, 2, 3.000005f, 2, 2, 2 });
    // The set puts animated transform bindings first and constant ones after them, which is what
    // lets a binding stop after the first animatedTransformCount entries.
    SetPtr set = Build({ &clip });
    ASSERT_EQ(1u, set->animatedTransformCount);
    ASSERT_EQ(3u, set->transformBindings.size());

    // The arm holds z = 3 and the clip says 3.000005; a difference that small counts as in place.
    // Both constants match, so one curve of three remains and the layout shrinks with it.
    BindingsPtr inPlace = Bind(*set, true);
    EXPECT_EQ(1u, inPlace->transformCurves.size());
    EXPECT_TRUE(inPlace->constantTransformsInPlace);
    EXPECT_EQ(1u, inPlace->evaluation.layout->m_Count);
    EXPECT_EQ(1u, inPlace->evaluation.defaults->m_PositionCount);

    // Without the optimisation the same scene binds all three curves, matching or not, and the
    // flag stays false.
    BindingsPtr whole = Bind(*set, false);
    EXPECT_EQ(3u, whole->transformCurves.size());
    EXPECT_FALSE(whole->constantTransformsInPlace);
    EXPECT_EQ(3u, whole->evaluation.layout->m_Count);

    // The scale moved: everything up to it is written again.
    hand->SetLocalScale(Vector3f(2, 2, 2.0001f));
    // 2.0001 against the constant 2 is too far off. The scale is the last binding, so the arm's
    // position before it is bound again too, although it still matches.
    BindingsPtr moved = Bind(*set, true);
    EXPECT_EQ(3u, moved->transformCurves.size());
    EXPECT_FALSE(moved->constantTransformsInPlace);
}

// A path that leads to no transform keeps its place in the curve list with a null target, so the
// curves after it keep their indices.
TEST_F(AnimatorBindingsTest, TransformCurvesBindByPathAndTakeDefaults)
{
    arm->SetLocalPosition(Vector3f(4, 5, 6));
    TestClip clip({ TransformBinding(armPath, 1), TransformBinding(AnimationNameHash("missing"), 2), TransformBinding(handPath, 3) }, 10, {});
    SetPtr set = Build({ &clip });
    // The clip's 10 values are 3 for the position, 4 for the rotation and 3 for the scale.
    BindingsPtr bindings = Bind(*set, false);
    ASSERT_EQ(3u, bindings->transformCurves.size());
    EXPECT_EQ(arm, bindings->transformCurves[0].targetObject);
    EXPECT_EQ(nullptr, bindings->transformCurves[1].targetObject);
    EXPECT_EQ(hand, bindings->transformCurves[2].targetObject);
    EXPECT_EQ(3, bindings->transformCurves[2].bindType);
    // 11 is 3 + 8: a bound position alone gives 3, as the next test shows, and the scale curve
    // brings the 8.
    EXPECT_EQ(11, bindings->transformChangeMask);
    EXPECT_FALSE(HasRootTransformCurve(*bindings));
    // The defaults are read from the transform at bind time: (4, 5, 6) from the arm, with the
    // unused fourth component at 0.
    const vavizav::math::float4& position = bindings->evaluation.defaults->m_PositionValues[0];
    EXPECT_EQ((std::vector<float>{ 4, 5, 6, 0 }), (std::vector<float>{ position.x, position.y, position.z, position.w }));
    EXPECT_EQ(1.0f, bindings->evaluation.defaults->m_ScaleValues[0].x);
}

// Binds a single position curve, then follows its value through the writer and the change
// notification.
TEST_F(AnimatorBindingsTest, APositionOnlyHierarchySendsTheRotationBitToo)
{
    TestClip clip({ TransformBinding(armPath, 1) }, 3, {});
    SetPtr set = Build({ &clip });
    BindingsPtr bindings = Bind(*set, false);
    // Bits 1 and 2 together, although no rotation curve is bound.
    EXPECT_EQ(3, bindings->transformChangeMask);

    TestValues test(bindings->evaluation.layout);
    test.values->m_PositionValues[0] = vavizav::math::float4(7, 8, 9, 0);
    WriteTransformCurves(*bindings, *test.values, *root);
    EXPECT_EQ(Vector3f(7, 8, 9), arm->GetLocalPosition());
    // Sent after the write, as the writers leave notification to this call. The root stands at the
    // origin, so the arm's world position equals its local one.
    SendTransformChanges(*root, *bindings, nullptr, true);
    EXPECT_EQ(Vector3f(7, 8, 9), arm->GetPosition());
}

// WriteTransformCurves skips curves that target the root, and WriteRootTransform writes those
// alone. A caller can therefore treat root motion apart from the rest of the pose.
TEST_F(AnimatorBindingsTest, TheRootIsWrittenOnlyByTheRootWriter)
{
    TestClip clip({ TransformBinding(0, 1), TransformBinding(armPath, 1), TransformBinding(0, 2) }, 10, {});
    SetPtr set = Build({ &clip });
    BindingsPtr bindings = Bind(*set, false);
    ASSERT_TRUE(HasRootTransformCurve(*bindings));
    // Both indices are 0 because they count within their own type: the root's position is the
    // first position and its rotation the first quaternion. A missing scale is -1.
    EXPECT_EQ(0, bindings->rootPosition);
    EXPECT_EQ(0, bindings->rootRotation);
    EXPECT_EQ(-1, bindings->rootScale);

    TestValues test(bindings->evaluation.layout);
    vavizav::ValueArray& values = *test.values;
    ASSERT_EQ(2u, values.m_PositionCount);
    ASSERT_EQ(1u, values.m_QuaternionCount);
    values.m_PositionValues[0] = vavizav::math::float4(1, 1, 1, 0);
    values.m_PositionValues[1] = vavizav::math::float4(2, 2, 2, 0);
    // Deliberately not of unit length: the root writer has to normalise it, so w = 2 reads back as
    // 1.
    values.m_QuaternionValues[0] = vavizav::math::float4(0, 0, 0, 2);
    // The root's position at index 0 is passed over, yet the arm still takes index 1, so a skipped
    // curve uses up its value index.
    WriteTransformCurves(*bindings, values, *root);
    EXPECT_EQ(Vector3f(0, 0, 0), root->GetLocalPosition());
    EXPECT_EQ(Vector3f(2, 2, 2), arm->GetLocalPosition());

    WriteRootTransform(*bindings, values, *root);
    EXPECT_EQ(Vector3f(1, 1, 1), root->GetLocalPosition());
    EXPECT_NEAR(1.0f, root->GetLocalRotation().w, 1e-6f);
    EXPECT_EQ(Vector3f(2, 2, 2), arm->GetLocalPosition());
}

// Generic curves reach component fields such as m_Enabled. A curve whose path finds nothing stays
// in the list unbound, and its value goes nowhere.
TEST_F(AnimatorBindingsTest, GenericCurvesWriteFieldsAndUnmatchedPathsStayUnbound)
{
    // Transform-class bindings of other attributes take no value.
    TestClip fields({ FloatBinding(armPath, AnimationNameHash("m_LocalPosition.z"), 4) }, 1, {});
    // Class 4 is the transform class; its float attribute is dropped while the set is built,
    // before anything is bound.
    EXPECT_TRUE(Build({ &fields })->genericBindings.empty());

    Animation* armAnimation = static_cast<Animation*>(AddComponent(*arm->GetGameObject(), Animation::kClassID, nullptr));
    const uint32_t nowhere = AnimationNameHash("nowhere");
    TestClip flags({ FloatBinding(armPath, AnimationNameHash("m_Enabled"), Animation::kClassID),
                     FloatBinding(nowhere, AnimationNameHash("m_Enabled"), Animation::kClassID) },
                   2, {});
    SetPtr set = Build({ &flags });
    ASSERT_EQ(2u, set->genericBindings.size());
    // The test does not rely on the order the set gives the two bindings. It looks up which one is
    // the arm's; the other is then 1 - bound.
    const size_t bound = set->genericBindings[0].path == armPath ? 0 : 1;
    BindingsPtr bindings = Bind(*set, false);
    EXPECT_EQ(armAnimation, bindings->genericCurves[bound].targetObject);
    // A bind type of 0 marks a curve as unbound.
    EXPECT_EQ(0, bindings->genericCurves[1 - bound].bindType);
    // The arm's component is enabled, so its default reads 1; the unbound curve has nothing to
    // read and gets 0.
    EXPECT_EQ(1.0f, bindings->evaluation.defaults->m_FloatValues[bound]);
    EXPECT_EQ(0.0f, bindings->evaluation.defaults->m_FloatValues[1 - bound]);

    TestValues test(bindings->evaluation.layout);
    // Each value is the opposite of its default, so a write to the arm shows. The unbound curve's
    // 1 must be ignored.
    test.values->m_FloatValues[bound] = 0.0f;
    test.values->m_FloatValues[1 - bound] = 1.0f;
    WriteGenericCurves(*bindings, *test.values);
    EXPECT_FALSE(armAnimation->GetEnabled());
}

// Bindings hold raw object pointers, so destroying a component has to clear the curves that target
// it. The other curves must go on working.
TEST_F(AnimatorBindingsTest, DestroyingABoundComponentClearsOnlyItsCurves)
{
    Animation* armAnimation = static_cast<Animation*>(AddComponent(*arm->GetGameObject(), Animation::kClassID, nullptr));
    Animation* handAnimation = static_cast<Animation*>(AddComponent(*hand->GetGameObject(), Animation::kClassID, nullptr));
    TestClip clip({ TransformBinding(handPath, 1), FloatBinding(armPath, AnimationNameHash("m_Enabled"), Animation::kClassID),
                    FloatBinding(handPath, AnimationNameHash("m_Enabled"), Animation::kClassID) },
                  5, {});
    SetPtr set = Build({ &clip });
    BindingsPtr bindings = Bind(*set, false);
    ASSERT_EQ(2u, bindings->genericCurves.size());
    ASSERT_EQ(armAnimation, bindings->genericCurves[0].targetObject);
    ASSERT_EQ(handAnimation, bindings->genericCurves[1].targetObject);

    // Happens while the bindings are alive: the arm's curve must lose both its target and its bind
    // type, and the hand's curves must keep theirs.
    DestroyObjectImmediate(armAnimation);
    EXPECT_EQ(0, bindings->genericCurves[0].bindType);
    EXPECT_EQ(nullptr, bindings->genericCurves[0].targetObject);
    EXPECT_EQ(handAnimation, bindings->genericCurves[1].targetObject);
    EXPECT_EQ(hand, bindings->transformCurves[0].targetObject);

    // Writing after the destruction shows that the cleared curve is skipped and that the hand
    // still takes float 1 and position 0, with no shift of indices.
    TestValues test(bindings->evaluation.layout);
    test.values->m_FloatValues[0] = 1.0f;
    test.values->m_FloatValues[1] = 0.0f;
    test.values->m_PositionValues[0] = vavizav::math::float4(3, 3, 3, 0);
    WriteGenericCurves(*bindings, *test.values);
    WriteTransformCurves(*bindings, *test.values, *root);
    EXPECT_FALSE(handAnimation->GetEnabled());
    EXPECT_EQ(Vector3f(3, 3, 3), hand->GetLocalPosition());
}

// Binding writes into the controller's own default array when a curve drives one of its values.
TEST_F(AnimatorBindingsTest, ControllerValuesDrivenByCurvesTakeTheirDefaults)
{
    Animation* armAnimation = static_cast<Animation*>(AddComponent(*arm->GetGameObject(), Animation::kClassID, nullptr));
    // Disabled, so that the m_Enabled curve takes 0 as its default.
    armAnimation->SetEnabled(false);
    const uint32_t speed = AnimationNameHash("Speed");
    TestClip clip({ FloatBinding(0, speed, 95), FloatBinding(armPath, AnimationNameHash("m_Enabled"), Animation::kClassID) }, 2, {});
    TestController controller(1, { speed });
    vavizav::ValueArray& controllerDefaults = *controller.constant->m_DefaultValues;
    // A start value other than 0, so the later check proves that binding replaced it.
    controllerDefaults.m_FloatValues[0] = 7.0f;
    SetPtr set = Build({ &clip }, controller);
    BindingsPtr bindings = Bind(*set, false, controller.constant);
    ASSERT_EQ(1u, set->clipSet->m_ValueCount);
    // Controller value 0 is driven by generic curve 0, the "Speed" curve.
    ASSERT_EQ(0, set->clipSet->m_ValueMap[0]);
    // The cache leaves the animator's own values to the animator, so their default is 0.
    EXPECT_EQ(0.0f, controllerDefaults.m_FloatValues[0]);
    EXPECT_EQ(0.0f, bindings->evaluation.defaults->m_FloatValues[1]);
    // One entry per controller layer, and the test controller has one.
    EXPECT_EQ(1u, bindings->evaluation.layerHasRootMotionBone.size());
}

// A skeleton list resolves the nodes of human bones and their parents up to the root; other nodes
// stay null.
TEST_F(AnimatorBindingsTest, SkeletonTransformsFollowHumanBonesAndTheirAncestors)
{
    AnimatorAvatarRecord avatar;
    avatar.skeletonIDs = { 0, armPath, handPath, AnimationNameHash("other") };
    avatar.skeletonParents = { -1, 0, 1, 0 };
    // The hand, node 2, is the one human bone. Its parent links lead to node 1 and then node 0, so
    // those resolve too, while node 3 lies on no such chain.
    avatar.humanSkeletonIndices = { 2 };
    AnimatorSkeletonTransforms* list = BindSkeletonTransforms(*root, avatar);
    ASSERT_EQ(4u, list->nodes.size());
    EXPECT_EQ(root, list->nodes[0]);
    EXPECT_EQ(arm, list->nodes[1]);
    EXPECT_EQ(hand, list->nodes[2]);
    EXPECT_EQ(nullptr, list->nodes[3]);
    EXPECT_EQ(3, list->changeMask);

    // All four nodes get the same pose, node 3 with its null transform included. The rotation has
    // length 3, so w = 1 afterwards shows that it was normalised.
    std::vector<AnimatorSkeletonNodePose> pose(4, AnimatorSkeletonNodePose{ Vector3f(9, 9, 9), Quaternionf(0, 0, 0, 3), Vector3f(1, 1, 1) });
    WriteSkeletonPose(*list, pose);
    EXPECT_EQ(Vector3f(0, 0, 0), root->GetLocalPosition());
    EXPECT_EQ(Vector3f(9, 9, 9), hand->GetLocalPosition());
    EXPECT_NEAR(1.0f, hand->GetLocalRotation().w, 1e-6f);

    // The list follows object destruction as the curves do: the hand's entry turns null, and the
    // arm's stays.
    DestroyObjectImmediate(hand->GetGameObject());
    EXPECT_EQ(nullptr, list->nodes[2]);
    EXPECT_EQ(arm, list->nodes[1]);
    DestroySkeletonTransforms(list);
}

// No transform curves are bound here. Defaults and the in-place check use the avatar's pose, while
// generic curves still bind to real components.
TEST_F(AnimatorBindingsTest, WithoutTheHierarchyTheSkeletonPoseStandsInForTransforms)
{
    Animation* armAnimation = static_cast<Animation*>(AddComponent(*arm->GetGameObject(), Animation::kClassID, nullptr));
    AnimatorAvatarRecord avatar;
    avatar.skeletonIDs = { 0, armPath, handPath };
    avatar.skeletonParents = { -1, 0, 1 };
    avatar.skeletonNameIDs = { 0, armPath, handPath };
    avatar.skeletonPose = { { Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1) },
                            { Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1) },
                            { Vector3f(5, 5, 5), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1) } };
    // The hand's position is animated; the arm's position is constant and equal to the pose.
    TestClip clip({ TransformBinding(handPath, 1), FloatBinding(armPath, AnimationNameHash("m_Enabled"), Animation::kClassID),
                    TransformBinding(armPath, 1) },
                  4, { 1, 2, 3 });
    SetPtr set = Build({ &clip });
    // The 4 animated values are the hand's position and the m_Enabled float; the arm's position
    // takes the three constants.
    ASSERT_EQ(1u, set->animatedTransformCount);

    // The arm's constant (1, 2, 3) equals the pose of node 1, so it is left out. The hand's
    // position is the one that remains.
    BindingsPtr bindings(BindAnimatorWithoutHierarchy(*set, *root, &avatar, nullptr, true));
    EXPECT_TRUE(bindings->transformCurves.empty());
    EXPECT_TRUE(bindings->constantTransformsInPlace);
    EXPECT_EQ(0, bindings->transformChangeMask);
    ASSERT_EQ(1u, bindings->genericCurves.size());
    EXPECT_EQ(armAnimation, bindings->genericCurves[0].targetObject);
    ASSERT_EQ(1u, bindings->evaluation.defaults->m_PositionCount);
    // 5 comes from the pose of node 2; the hand's real transform was never moved there.
    EXPECT_EQ(5.0f, bindings->evaluation.defaults->m_PositionValues[0].x);
    // nodeValueIndices maps a skeleton node to its value: the hand has position 0, and the arm has
    // none because its constant was left out.
    EXPECT_EQ(0, bindings->evaluation.nodeValueIndices[2].position);
    EXPECT_EQ(-1, bindings->evaluation.nodeValueIndices[1].position);

    // Changed after the first binding on purpose: whether constants are in place is decided at
    // bind time, so it takes a second binding to notice z = 4 against the constant 3.
    avatar.skeletonPose[1].position = Vector3f(1, 2, 4);
    BindingsPtr moved(BindAnimatorWithoutHierarchy(*set, *root, &avatar, nullptr, true));
    EXPECT_FALSE(moved->constantTransformsInPlace);
    ASSERT_EQ(2u, moved->evaluation.defaults->m_PositionCount);
    // The arm's default is taken from the pose, so it is 4 and not the clip's 3.
    EXPECT_EQ(4.0f, moved->evaluation.defaults->m_PositionValues[1].z);
}

// Matches the root's direct children against the skeleton name IDs. "loose" has no entry there and
// the hand is a grandchild, so the arm alone is listed, with pose node 1.
TEST_F(AnimatorBindingsTest, ExposedTransformsAreTheRootsChildrenWithAPoseNode)
{
    Transform* loose = MakeTransform("loose", root);
    AnimatorAvatarRecord avatar;
    avatar.skeletonNameIDs = { 0, armPath, handPath };
    AnimatorSkeletonTransforms* list = BindExposedTransforms(*root, avatar);
    ASSERT_EQ(1u, list->exposed.size());
    EXPECT_EQ(arm, list->exposed[0].transform);
    EXPECT_EQ(1, list->exposed[0].poseNode);

    std::vector<AnimatorSkeletonNodePose> pose(3, AnimatorSkeletonNodePose{ Vector3f(), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1) });
    // World space: the writer sets position and rotation globally and normalises the rotation.
    pose[1].position = Vector3f(4, 0, 0);
    pose[1].rotation = Quaternionf(0, 0, 0, 2);
    WriteExposedTransforms(*list, pose);
    EXPECT_EQ(Vector3f(4, 0, 0), arm->GetPosition());
    EXPECT_NEAR(1.0f, arm->GetRotation().w, 1e-6f);
    EXPECT_EQ(Vector3f(0, 0, 0), loose->GetPosition());

    // The entry stays in the list with a null transform, and the second write must step over it.
    DestroyObjectImmediate(arm->GetGameObject());
    EXPECT_EQ(nullptr, list->exposed[0].transform);
    WriteExposedTransforms(*list, pose);
    DestroySkeletonTransforms(list);
}

namespace
{
    // Remembers the references written through it and answers the word it was bound with.
    class RecordingReferenceBinding : public IAnimationBinding
    {
    public:
        float GetFloatValue(const GenericBoundCurve&) const override { return 0.0f; }
        void SetFloatValue(const GenericBoundCurve&, float) const override {}
        // Stores the curve's target word with the instance ID, so a test can tell which curve
        // wrote what. The method is const, hence the mutable list.
        void SetPPtrValue(const GenericBoundCurve& bound, int instanceID) const override { written.push_back({ bound.GetTargetWord(), instanceID }); }
        int GetPPtrValue(const GenericBoundCurve& bound) const override { return bound.GetTargetWord() * 10; }
        bool GenerateBinding(const core::string&, bool, GenericBinding&) const override { return false; }
        int BindValue(Object&, const GenericBinding&, GenericBoundCurve&) const override { return kUnboundProperty; }
        mutable std::vector<std::pair<int, int>> written;
    };
}

// Fills the bindings by hand instead of binding a hierarchy, so the reference writer is tested
// alone with a custom binding.
TEST_F(AnimatorBindingsTest, ObjectReferenceCurvesWriteThroughTheirCustomBinding)
{
    RecordingReferenceBinding custom;
    AnimatorBindings bindings;
    for (int word : { 1, 2 })
    {
        GenericBoundCurve curve;
        curve.bindType = 23;
        curve.customBinding = &custom;
        curve.SetTargetWord(word);
        bindings.referenceCurves.push_back(curve);
    }
    // An unbound curve at the end: its value, 60, must not reach the custom binding.
    bindings.referenceCurves.push_back(GenericBoundCurve());
    vavizav::memory::ChainedAllocator allocator;
    vavizav::ValueArray* values = vavizav::CreateValueArray(vavizav::CreateValueArrayConstant(vavizav::kIntType, 3, allocator), allocator);
    ASSERT_NE(nullptr, values);
    for (int i = 0; i < 3; i++)
        values->m_IntValues[i] = 40 + 10 * i;
    // Curve i takes integer i, so word 1 receives 40 and word 2 receives 50, in list order.
    WriteObjectReferenceCurves(bindings, *values);
    EXPECT_EQ((std::vector<std::pair<int, int>>{ { 1, 40 }, { 2, 50 } }), custom.written);
}

// The last argument of SendTransformChanges chooses the target: true notifies the root's children,
// false the root itself. In both cases the change spreads down the hierarchy.
TEST_F(AnimatorBindingsTest, TransformChangesGoToTheRootOrItsChildren)
{
    Transform* sibling = MakeTransform("sibling");
    TestClip clip({ TransformBinding(armPath, 1) }, 3, {});
    SetPtr set = Build({ &clip });
    BindingsPtr bindings = Bind(*set, false);
    AnimatorSkeletonTransforms skeleton;

    // Cleared first, so that a flag set later can come from the notification alone.
    for (Transform* transform : { root, arm, hand, sibling })
        transform->SetHasChanged(false);
    // The empty skeleton list adds no bits, so the bindings' mask decides. The hand is flagged
    // although no curve targets it, as it sits below the arm.
    SendTransformChanges(*root, *bindings, &skeleton, true);
    EXPECT_FALSE(root->GetHasChanged());
    EXPECT_TRUE(arm->GetHasChanged());
    EXPECT_TRUE(hand->GetHasChanged());

    arm->SetHasChanged(false);
    SendTransformChanges(*root, *bindings, nullptr, false);
    EXPECT_TRUE(root->GetHasChanged());
    EXPECT_TRUE(arm->GetHasChanged());
    EXPECT_FALSE(sibling->GetHasChanged());

    // Nothing bound: nothing sent.
    AnimatorBindings empty;
    root->SetHasChanged(false);
    // Both masks are 0, which suppresses the notification altogether, even for the root.
    SendTransformChanges(*root, empty, &skeleton, false);
    EXPECT_FALSE(root->GetHasChanged());
}
