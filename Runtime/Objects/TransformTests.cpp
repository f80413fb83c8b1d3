/*
 * Checks transforms through their public calls: world and local values, parenting and sibling
 * order, change messages, repair of damaged data and the serialized form. The tests build small
 * trees with the base fixture's MakeTransform, act on them, and compare the result with numbers
 * worked out by hand. Tests about messages share one record, RecordedMessages, which also collects
 * what the set-up sends, so they clear it just before the step under test. A transform's messages
 * show up there only if its game object has a component that handles them, which is why those
 * tests call AddRenderer or AddRecorder first.
 */
#include <cmath>
#include <limits>
#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    // Absolute, not relative: near 5 a float moves in steps of about 5e-7, so this leaves room for
    // some twenty steps of rounding. Much larger expected values would need a wider one.
    const float kTolerance = 1e-5f;
    const float kHalfSqrt2 = 0.70710678f;

    // 90 degrees about Y: takes +x to -z.
    const Quaternionf kQuarterTurnY(0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2);

    // Compares component by component, so q and -q count as different although they are the same
    // rotation. An expected value has to carry the sign that the transform code produces.
    void ExpectQuaternionNear(const Quaternionf& expected, const Quaternionf& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, kTolerance);
        EXPECT_NEAR(expected.y, actual.y, kTolerance);
        EXPECT_NEAR(expected.z, actual.z, kTolerance);
        EXPECT_NEAR(expected.w, actual.w, kTolerance);
    }

    class TransformTest : public HierarchyTest
    {
    protected:
        // Parent at (1, 2, 3), turned a quarter about Y, scaled 2; child at local (1, 0, 0).
        void MakeParentAndChild()
        {
            parent = MakeTransform("parent");
            parent->SetLocalTRS(Vector3f(1, 2, 3), kQuarterTurnY, Vector3f(2, 2, 2));
            // Attaching kept the world pose; the local values are set afresh.
            child = MakeTransform("child", parent);
            // Without this line the child would keep values that cancel the parent, such as a
            // local scale of 0.5 under the parent's 2.
            child->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f(1, 1, 1));
        }

        std::vector<std::string> ChildNames(Transform* transform)
        {
            std::vector<std::string> names;
            // Index order is sibling order, so comparing the returned list checks both which
            // children there are and how they are ordered.
            for (int i = 0; i < transform->GetChildCount(); i++)
                names.push_back(transform->GetChild(i)->GetName());
            return names;
        }

        // Both stay null until MakeParentAndChild runs; a test that uses them has to call it
        // first.
        Transform* parent = nullptr;
        Transform* child = nullptr;
    };
}

TEST_F(TransformTest, TheLocalScaleIsClassified)
{
    struct Case
    {
        Vector3f scale;
        int kind;
    };
    // A small deviation from 1 still counts as no scale, and zero on all axes counts as uniform.
    // Equal negative values do not count as uniform. The odd flag follows the number of negative
    // axes: (-1, -2, 3) has two and lacks it, (-1, -1, -1) has three and carries it.
    const Case cases[] = {
        { Vector3f(1, 1, 1), kNoScale },
        { Vector3f(1, 1.00005f, 1), kNoScale },
        { Vector3f(2, 2, 2), kUniformScale },
        { Vector3f(0, 0, 0), kUniformScale },
        { Vector3f(-1, -1, -1), kNonUniformScale | kOddNegativeScale },
        { Vector3f(2, 2, -2), kNonUniformScale | kOddNegativeScale },
        { Vector3f(1, 2, 3), kNonUniformScale },
        { Vector3f(-1, -2, 3), kNonUniformScale },
        { Vector3f(-1, 2, 3), kNonUniformScale | kOddNegativeScale },
    };
    // One transform goes through all the rows, so the type has to be worked out afresh each time.
    // The row (1, 2, 3) follows one with the odd flag and would fail if that flag were left
    // behind.
    Transform* transform = MakeTransform("t");
    for (const Case& c : cases)
    {
        transform->SetLocalScale(c.scale);
        EXPECT_EQ(c.kind, transform->GetLocalTransformType()) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformTest, ANewTransformIsReset)
{
    Transform* transform = MakeTransform("t");
    // Zero tolerance: the defaults must be exact, not merely close.
    ExpectVector3Near(Vector3f(0, 0, 0), transform->GetLocalPosition(), 0);
    ExpectVector3Near(Vector3f(1, 1, 1), transform->GetLocalScale(), 0);
    ExpectQuaternionNear(Quaternionf::identity, transform->GetLocalRotation());
    EXPECT_EQ(kNoScale, transform->GetLocalTransformType());
    // The changed flag is up from the start, so a test that wants to see it raised has to lower it
    // first.
    EXPECT_TRUE(transform->GetHasChanged());
    EXPECT_EQ(nullptr, transform->GetParent());
    EXPECT_EQ(0, transform->GetChildCount());
}

TEST_F(TransformTest, WorldValuesComposeUpTheChain)
{
    MakeParentAndChild();
    // (1, 2, 3) + quarter turn of (2, 0, 0) = (1, 2, 3) + (0, 0, -2).
    ExpectVector3Near(Vector3f(1, 2, 1), child->GetPosition(), kTolerance);
    // Turning the child about its own origin leaves its world position at (1, 2, 1), which the
    // following points build on.
    child->SetLocalRotation(kQuarterTurnY);
    // Two quarter turns about Y: half a turn.
    ExpectQuaternionNear(Quaternionf(0, 1, 0, 0), child->GetRotation());
    // Local (0, 0, 1) of the child: half-turned and doubled is (0, 0, -2), from (1, 2, 1).
    ExpectVector3Near(Vector3f(1, 2, -1), child->TransformPoint(Vector3f(0, 0, 1)), kTolerance);
    // The way back: (1, 2, -1) less (1, 2, 1) is (0, 0, -2), half-turned (0, 0, 2), and halved by
    // the parent's scale (0, 0, 1).
    ExpectVector3Near(Vector3f(0, 0, 1), child->InverseTransformPoint(Vector3f(1, 2, -1)), kTolerance);
    // Directions ignore scale, so the length stays 1 under a parent scaled by 2. Half a turn is
    // its own inverse, hence the same answer both ways.
    ExpectVector3Near(Vector3f(-1, 0, 0), child->TransformDirection(Vector3f(1, 0, 0)), kTolerance);
    ExpectVector3Near(Vector3f(-1, 0, 0), child->InverseTransformDirection(Vector3f(1, 0, 0)), kTolerance);

    Vector3f position;
    Quaternionf rotation;
    child->GetPositionAndRotation(position, rotation);
    ExpectVector3Near(Vector3f(1, 2, 1), position, kTolerance);
    ExpectQuaternionNear(Quaternionf(0, 1, 0, 0), rotation);
}

TEST_F(TransformTest, WorldSettersFindTheLocalValues)
{
    MakeParentAndChild();
    child->SetPosition(Vector3f(1, 2, -1));
    // Undo the parent: (0, 0, -4) turned back a quarter is (4, 0, 0), halved.
    ExpectVector3Near(Vector3f(2, 0, 0), child->GetLocalPosition(), kTolerance);
    ExpectVector3Near(Vector3f(1, 2, -1), child->GetPosition(), kTolerance);

    // The parent supplies a quarter turn of the wanted half turn, which leaves a quarter for the
    // child.
    child->SetRotation(Quaternionf(0, 1, 0, 0));
    ExpectQuaternionNear(kQuarterTurnY, child->GetLocalRotation());

    // Not normalised by the raw setter, normalised by the plain one.
    child->SetRotationRaw(Quaternionf(0, 2, 0, 0));
    // Taking out the parent's unit rotation keeps the length, so the 2 passed in survives in the
    // local value.
    EXPECT_NEAR(2.0f, Magnitude(child->GetLocalRotation()), kTolerance);
    child->SetRotation(Quaternionf(0, 2, 0, 0));
    EXPECT_NEAR(1.0f, Magnitude(child->GetLocalRotation()), kTolerance);

    // The target is the parent's own position, so the local position is zero. The quaternion of
    // length 3 must come out with length 1.
    child->SetPositionAndRotationNormalized(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 3));
    ExpectVector3Near(Vector3f(0, 0, 0), child->GetLocalPosition(), kTolerance);
    EXPECT_NEAR(1.0f, Magnitude(child->GetLocalRotation()), kTolerance);
}

TEST_F(TransformTest, ShortQuaternionsBecomeIdentity)
{
    Transform* transform = MakeTransform("t");
    // Too short to give a dependable direction. The all-zero quaternion below is the harder case,
    // as dividing it by its length would give NaN.
    transform->SetLocalRotation(Quaternionf(0, 0, 0, 1e-6f));
    ExpectQuaternionNear(Quaternionf::identity, transform->GetLocalRotation());
    transform->SetLocalTRS(Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 0), Vector3f(3, 3, 3));
    ExpectQuaternionNear(Quaternionf::identity, transform->GetLocalRotation());
    // Setting all three values at once also has to refresh the scale type, here for (3, 3, 3).
    EXPECT_EQ(kUniformScale, transform->GetLocalTransformType());
}

TEST_F(TransformTest, EulerAnglesAreInDegrees)
{
    Transform* transform = MakeTransform("t");
    transform->SetLocalEulerAngles(Vector3f(0, 90, 0));
    ExpectQuaternionNear(kQuarterTurnY, transform->GetLocalRotation());
    // The tolerance is wider because these are degrees: 1e-3 degrees is about 1.7e-5 radians.
    ExpectVector3Near(Vector3f(0, 90, 0), transform->GetLocalEulerAngles(), 1e-3f);
    transform->SetLocalEulerAngles(Vector3f(30, 0, 0));
    ExpectVector3Near(Vector3f(30, 0, 0), transform->GetLocalEulerAngles(), 1e-3f);
}

TEST_F(TransformTest, InverseTransformPointGivesZeroOnAZeroScaleAxis)
{
    Transform* transform = MakeTransform("t");
    // Undoing the scale means dividing by it: 7 / 2 = 3.5 and 9 / 1 = 9. On x, 5 / 0 would be
    // infinite, and the result there has to be 0 instead.
    transform->SetLocalScale(Vector3f(0, 2, 1));
    ExpectVector3Near(Vector3f(0, 3.5f, 9), transform->InverseTransformPoint(Vector3f(5, 7, 9)), kTolerance);
}

TEST_F(TransformTest, WorldScaleAndRotationScaleMatrices)
{
    MakeParentAndChild();
    child->SetLocalScale(Vector3f(3, 1, 0.5f));
    // The parent's scale is uniform, so there is no skew and the world scale is simply 2 times (3,
    // 1, 0.5).
    ExpectVector3Near(Vector3f(6, 2, 1), child->GetWorldScaleLossy(), kTolerance);

    // Setting the world rotation-and-scale under the parent gives back the local scale.
    Matrix3x3f wanted = child->GetWorldRotationAndScale();
    // Overwrites the scale so that the values checked below can only have come from the matrix.
    child->SetLocalScale(Vector3f(1, 1, 1));
    child->SetWorldRotationAndScale(wanted);
    ExpectVector3Near(Vector3f(3, 1, 0.5f), child->GetLocalScale(), kTolerance);
    EXPECT_EQ(kNonUniformScale, child->GetLocalTransformType());
}

TEST_F(TransformTest, RotationsByAxis)
{
    // The turned root makes world axes and the parent's axes differ; with an unturned root,
    // RotateAround and RotateAroundLocal could not be told apart.
    Transform* root = MakeTransform("root");
    root->SetLocalRotation(kQuarterTurnY);
    Transform* transform = MakeTransform("t", root);
    // Attaching kept the world rotation, so the local one would otherwise be the inverse of the
    // root's turn.
    transform->SetLocalRotation(Quaternionf::identity);

    // Local rotation about local X, composed on the right.
    transform->RotateLocal(Vector3f(1, 0, 0), (float)M_PI);
    // Angles are in radians: half a turn about X is (sin 90°, 0, 0, cos 90°) = (1, 0, 0, 0).
    ExpectQuaternionNear(Quaternionf(1, 0, 0, 0), transform->GetLocalRotation());

    // About the parent's Z, composed on the left.
    transform->SetLocalRotation(Quaternionf::identity);
    // The axis has length 4 on purpose: it need not be a unit vector, and its length must not leak
    // into the result.
    transform->RotateAroundLocal(Vector3f(0, 0, 4), (float)M_PI);
    ExpectQuaternionNear(Quaternionf(0, 0, 1, 0), transform->GetLocalRotation());

    // A world axis: world X is local Z here (the parent turns local Z onto world X).
    transform->SetLocalRotation(Quaternionf::identity);
    transform->RotateAround(Vector3f(1, 0, 0), (float)M_PI);
    ExpectQuaternionNear(Quaternionf(0, 0, 1, 0), transform->GetLocalRotation());

    // Degenerate axes leave the rotation alone.
    transform->SetLocalRotation(kQuarterTurnY);
    // An axis of length 1e-3 is already treated as having no direction, just like the zero axis in
    // the next call.
    transform->RotateAroundLocal(Vector3f(0, 0, 1e-3f), 1.0f);
    transform->RotateAround(Vector3f(0, 0, 0), 1.0f);
    ExpectQuaternionNear(kQuarterTurnY, transform->GetLocalRotation());
}

TEST_F(TransformTest, PositionForALocalPoint)
{
    MakeParentAndChild();
    // The child's local (0, 0, 1) lies (2, 0, 0) from its origin in the world.
    ExpectVector3Near(Vector3f(3, 5, 5), child->CalculatePositionForLocalPoint(Vector3f(5, 5, 5), Vector3f(0, 0, 1)), kTolerance);
    // The setter puts the child's origin at the (3, 5, 5) calculated above, so the local point
    // itself lands on (5, 5, 5).
    child->SetPositionForLocalPoint(Vector3f(5, 5, 5), Vector3f(0, 0, 1));
    ExpectVector3Near(Vector3f(5, 5, 5), child->TransformPoint(Vector3f(0, 0, 1)), kTolerance);
}

TEST_F(TransformTest, HierarchyQueries)
{
    // The tree is root with children a and b, and c under a.
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    Transform* b = MakeTransform("b", root);
    Transform* c = MakeTransform("c", a);
    EXPECT_EQ(root, &c->GetRoot());
    // A transform without a father is its own root, with depth 0 and sibling index 0.
    EXPECT_EQ(root, &root->GetRoot());
    EXPECT_EQ(2, c->GetDepth());
    EXPECT_EQ(0, root->GetDepth());
    EXPECT_TRUE(c->IsChildOf(*root));
    // IsChildOf accepts the transform itself and ancestors further up, not just the direct father.
    EXPECT_TRUE(c->IsChildOf(*c));
    EXPECT_FALSE(c->IsChildOf(*b));
    EXPECT_FALSE(root->IsChildOf(*c));
    EXPECT_EQ(1, b->GetSiblingIndex());
    EXPECT_EQ(0, root->GetSiblingIndex());
    EXPECT_EQ(a, c->GetParent());
    EXPECT_EQ((std::vector<std::string>{ "a", "b" }), ChildNames(root));
}

TEST_F(TransformTest, SetParentRefusesCycles)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    Transform* b = MakeTransform("b", a);
    RecordedMessages().clear();
    // b is a grandchild of root, so the check has to look beyond direct children. A transform as
    // its own father is refused too.
    EXPECT_FALSE(root->SetParent(b));
    EXPECT_FALSE(a->SetParent(a));
    // A refused call must leave both sides of the link as they were: the father pointers and the
    // child lists.
    EXPECT_EQ(nullptr, root->GetParent());
    EXPECT_EQ(root, a->GetParent());
    EXPECT_EQ((std::vector<std::string>{ "b" }), ChildNames(a));
    EXPECT_EQ(0, b->GetChildCount());
}

TEST_F(TransformTest, SetParentKeepingTheWorldPose)
{
    MakeParentAndChild();
    child->SetLocalRotation(kQuarterTurnY);
    // Uneven scale, but the turns are about Y and the parent's scale is uniform, so no skew arises
    // and the world pose can be kept exactly.
    child->SetLocalScale(Vector3f(1, 3, 1));
    // Taken before the move as the reference: position (1, 2, 1), half a turn about Y, scale (2,
    // 6, 2).
    const Vector3f position = child->GetPosition();
    const Quaternionf rotation = child->GetRotation();
    const Vector3f scale = child->GetWorldScaleLossy();

    EXPECT_TRUE(child->SetParent(nullptr));
    EXPECT_EQ(0, parent->GetChildCount());
    // Without a father, local and world values coincide, so the saved world values are compared
    // with the local ones.
    ExpectVector3Near(position, child->GetLocalPosition(), kTolerance);
    ExpectQuaternionNear(rotation, child->GetLocalRotation());
    ExpectVector3Near(scale, child->GetLocalScale(), kTolerance);

    EXPECT_TRUE(child->SetParent(parent));
    ExpectVector3Near(position, child->GetPosition(), kTolerance);
    // Back under the parent, the world scale (2, 6, 2) is divided by 2 again.
    ExpectVector3Near(Vector3f(1, 3, 1), child->GetLocalScale(), kTolerance);
}

TEST_F(TransformTest, SetParentKeepingTheLocalValues)
{
    MakeParentAndChild();
    Transform* other = MakeTransform("other");
    other->SetLocalPosition(Vector3f(10, 0, 0));
    // Options of 0 leave out kWorldPositionStays, so the local (1, 0, 0) is kept and the world
    // position becomes 10 + 1 = 11 on x.
    EXPECT_TRUE(child->SetParent(other, 0));
    ExpectVector3Near(Vector3f(1, 0, 0), child->GetLocalPosition(), kTolerance);
    ExpectVector3Near(Vector3f(11, 0, 0), child->GetPosition(), kTolerance);
}

TEST_F(TransformTest, SetParentToTheCurrentFatherMakesTheLastSiblingAndNotifies)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    MakeTransform("b", root);
    // Without a component that handles the message, a would send nothing and the check on the last
    // message could not hold.
    AddRenderer(a->GetGameObject());
    RecordedMessages().clear();
    EXPECT_TRUE(a->SetParent(root));
    EXPECT_EQ((std::vector<std::string>{ "b", "a" }), ChildNames(root));
    std::vector<std::pair<std::string, int>> messages = TransformMessages();
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(std::make_pair(std::string("a"), (int)kParentingChanged), messages.back());

    RecordedMessages().clear();
    // The second flag silences the message only; the father still changes.
    EXPECT_TRUE(a->SetParent(nullptr, kWorldPositionStays | kSetParentWithoutNotification));
    EXPECT_TRUE(TransformMessages().empty());
    EXPECT_EQ(nullptr, a->GetParent());
}

TEST_F(TransformTest, SiblingOrder)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    Transform* b = MakeTransform("b", root);
    Transform* c = MakeTransform("c", root);
    AddRenderer(b->GetGameObject());
    AddRenderer(c->GetGameObject());

    RecordedMessages().clear();
    // c is last already, and asking for that again sends nothing. SetSiblingIndex behaves
    // differently, as the next step shows.
    c->SetAsLastSibling();
    a->SetAsFirstSibling();
    EXPECT_TRUE(TransformMessages().empty());

    // The index it already has still notifies.
    b->SetSiblingIndex(1);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{ { "b", kParentingChanged } }), TransformMessages());

    c->SetAsFirstSibling();
    EXPECT_EQ((std::vector<std::string>{ "c", "a", "b" }), ChildNames(root));
    // A negative index is clamped to the front and one past the end to the back, so -3 acts as 0
    // and 99 as the last place.
    b->SetSiblingIndex(-3);
    EXPECT_EQ((std::vector<std::string>{ "b", "c", "a" }), ChildNames(root));
    b->SetSiblingIndex(99);
    EXPECT_EQ((std::vector<std::string>{ "c", "a", "b" }), ChildNames(root));
    // The index is the final place, counted with c taken out: c, a, b without c is a, b, and
    // inserting at 1 gives a, c, b.
    c->SetSiblingIndex(1);
    EXPECT_EQ((std::vector<std::string>{ "a", "c", "b" }), ChildNames(root));
    EXPECT_EQ(1, c->GetSiblingIndex());

    // Without a father nothing moves or notifies.
    RecordedMessages().clear();
    root->SetSiblingIndex(3);
    root->SetAsLastSibling();
    EXPECT_TRUE(RecordedMessages().empty());

    c->RemoveFromParent();
    EXPECT_EQ((std::vector<std::string>{ "a", "b" }), ChildNames(root));
}

TEST_F(TransformTest, ChangesNotifyTheSubtreeWithThePositionBit)
{
    MakeParentAndChild();
    AddRenderer(parent->GetGameObject());
    AddRenderer(child->GetGameObject());
    RecordedMessages().clear();

    // The parent already has this rotation, so setting an equal value still notifies. The child
    // gets the position bit as well because turning the parent swings it around.
    parent->SetLocalRotation(kQuarterTurnY);
    parent->SetLocalScale(Vector3f(1, 1, 1));
    // A change in the child is not reported by its parent.
    child->SetLocalPosition(Vector3f(0, 1, 0));
    const std::vector<std::pair<std::string, int>> expected = {
        { "parent", kRotationChanged },
        { "child", kRotationChanged | kPositionChanged },
        { "parent", kPositionRotationAndScaleChanged },
        { "child", kPositionRotationAndScaleChanged },
        { "child", kPositionChanged },
    };
    EXPECT_EQ(expected, TransformMessages());
}

TEST_F(TransformTest, OnlyTransformsWhoseGameObjectHandlesTheMessageSendIt)
{
    Transform* transform = MakeTransform("t");
    RecordedMessages().clear();
    transform->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(RecordedMessages().empty());

    GameObject* gameObject = transform->GetGameObject();
    // Adding or removing a component has to update what the game object handles, because the
    // transform sends its message only when there is a handler.
    Component* renderer = AddRenderer(gameObject);
    RecordedMessages().clear();
    transform->SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_EQ(1u, TransformMessages().size());

    gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(renderer));
    RecordedMessages().clear();
    transform->SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(TransformTest, SilentSettersSendNothing)
{
    Transform* transform = MakeTransform("t");
    AddRenderer(transform->GetGameObject());
    // Lowered first because a new transform starts with the flag up; otherwise the check below
    // would fail whatever the silent setters did.
    transform->SetHasChanged(false);
    RecordedMessages().clear();
    transform->SetPositionSilently(Vector3f(1, 0, 0));
    transform->SetRotationSilently(kQuarterTurnY);
    transform->SetPositionAndRotationSilently(Vector3f(2, 0, 0), kQuarterTurnY);
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_FALSE(transform->GetHasChanged());
    // Both values set in one call give one message with both bits, not two messages.
    transform->SetPositionAndRotation(Vector3f(3, 0, 0), kQuarterTurnY);
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{ { "t", kPositionAndRotationChanged } }), TransformMessages());
    EXPECT_TRUE(transform->GetHasChanged());
}

TEST_F(TransformTest, ResetNotifiesOnceAttached)
{
    Transform* transform = MakeTransform("t");
    AddRenderer(transform->GetGameObject());
    transform->SetLocalTRS(Vector3f(1, 2, 3), kQuarterTurnY, Vector3f(2, 2, 2));
    RecordedMessages().clear();
    transform->Reset();
    // One message covers all three values, although each of them was different before the reset.
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{ { "t", kEverythingChanged } }), TransformMessages());
    ExpectVector3Near(Vector3f(1, 1, 1), transform->GetLocalScale(), 0);
    EXPECT_EQ(kNoScale, transform->GetLocalTransformType());
}

TEST_F(TransformTest, BroadcastReachesTheSubtreeDepthFirst)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    Transform* b = MakeTransform("b", root);
    Transform* c = MakeTransform("c", a);
    for (Transform* t : { root, a, b, c })
        AddRecorder(t->GetGameObject());
    RecordedMessages().clear();
    // The message carries no data; only who receives it and in which order matters here.
    MessageData none;
    root->BroadcastMessageAny(kOnLayersChanged, none);
    std::vector<std::string> receivers;
    for (const RecordedMessage& message : RecordedMessages())
        receivers.push_back(static_cast<Component*>(message.receiver)->GetName());
    // c comes before b because a's subtree is finished before the next sibling. Going level by
    // level would give root, a, b, c.
    EXPECT_EQ((std::vector<std::string>{ "root", "a", "c", "b" }), receivers);
}

TEST_F(TransformTest, HierarchyChangesAreRefusedWhileActivating)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    Transform* other = MakeTransform("other");
    RecordingComponent* recorder = AddRecorder(a->GetGameObject());
    // Starts as true so that the test fails if the callback never runs, not only if SetParent
    // succeeds.
    bool moved = true;
    // Runs in the middle of root's deactivation, when its subtree is being walked and a change of
    // father would disturb that walk.
    recorder->onDeactivate = [&]() { moved = a->SetParent(other); };
    ScopedLogCapture log;
    root->GetGameObject()->SetActive(false);
    EXPECT_TRUE(log.Contains("Cannot change GameObject hierarchy while activating or deactivating the parent."));
    EXPECT_FALSE(moved);
    EXPECT_EQ(root, a->GetParent());
}

TEST_F(TransformTest, SetParentFailsForAGameObjectBeingDestroyed)
{
    Transform* a = MakeTransform("a");
    Transform* b = MakeTransform("b");
    // From here on b can neither take a child nor be moved under another father; the two calls
    // below try one each.
    b->GetGameObject()->WillDestroyGameObject();
    EXPECT_FALSE(a->SetParent(b));
    EXPECT_FALSE(b->SetParent(a));
    EXPECT_EQ(0, b->GetChildCount());
    EXPECT_EQ(0, a->GetChildCount());
}

TEST_F(TransformTest, ConsistencyRepairsValuesAndChildLinks)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    Transform* b = MakeTransform("b", root);
    Transform* stranger = MakeTransform("stranger");

    // Damaged data as a file could hold it: owner, ten floats, children, father.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Rotation x, y, z, w, then position, then scale. Each value that is not finite should become
    // 0 while its neighbours stay: position (inf, 5, nan) turns into (0, 5, 0) and scale (2, -inf,
    // 2) into (2, 0, 2).
    const float values[10] = { nan, 0, 0, 1, inf, 5, nan, 2, -inf, 2 };
    // Two good links, a and b, mixed with one that no object answers to, one to a transform that
    // does not have root as its father, and a second link to a.
    const int32_t children[5] = { a->GetInstanceID(), 123456, stranger->GetInstanceID(), b->GetInstanceID(), a->GetInstanceID() };
    dynamic_array<uint8_t> data(kMemTempAlloc);
    auto append = [&data](const void* bytes, size_t size) {
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        data.insert(data.end(), begin, begin + size);
    };
    // A reference is two 32-bit integers, the instance ID first and then 0 here.
    const int32_t owner[2] = { root->GetGameObject()->GetInstanceID(), 0 };
    append(owner, sizeof(owner));
    append(values, sizeof(values));
    const int32_t count = 5;
    append(&count, sizeof(count));
    for (int32_t id : children)
    {
        const int32_t reference[2] = { id, 0 };
        append(reference, sizeof(reference));
    }
    const int32_t noFather[2] = { 0, 0 };
    append(noFather, sizeof(noFather));
    ReadObjectFromBuffer(*root, data);
    // Reading takes the list as it stands, bad entries included; sorting them out is left to
    // CheckConsistency.
    EXPECT_EQ(5, root->GetChildCount());

    ScopedLogCapture log;
    root->CheckConsistency();
    EXPECT_EQ(1, log.Count("CheckConsistency: Transform child can't be loaded"));
    EXPECT_EQ(1, log.Count("CheckConsistency: Transform child has another parent"));
    EXPECT_EQ(1, log.Count("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent"));
    // The survivors keep their order and the first of the two links to a is the one kept; keeping
    // the later one would give b, a.
    EXPECT_EQ((std::vector<std::string>{ "a", "b" }), ChildNames(root));
    ExpectQuaternionNear(Quaternionf::identity, root->GetLocalRotation());
    ExpectVector3Near(Vector3f(0, 5, 0), root->GetLocalPosition(), 0);
    ExpectVector3Near(Vector3f(2, 0, 2), root->GetLocalScale(), 0);
    // The type has to match the repaired scale (2, 0, 2), not the damaged one.
    EXPECT_EQ(kNonUniformScale, root->GetLocalTransformType());
}

TEST_F(TransformTest, ConsistencyEntersTheTransformInItsFathersList)
{
    Transform* root = MakeTransform("root");
    Transform* a = MakeTransform("a", root);
    // Takes a out of root's list but leaves a's own father link in place, so the two sides
    // disagree until CheckConsistency puts the entry back.
    a->RemoveFromParent();
    EXPECT_EQ(0, root->GetChildCount());
    a->CheckConsistency();
    EXPECT_EQ((std::vector<std::string>{ "a" }), ChildNames(root));
}

TEST_F(TransformTest, BinaryFormRoundTripsAndLeavesLinksOutForCopies)
{
    MakeParentAndChild();
    Transform* second = MakeTransform("second", parent);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToBuffer(*parent, data);
    // Owner, ten floats, child count with two references, father.
    ASSERT_EQ(8u + 40u + 4u + 16u + 8u, data.size());
    float values[10];
    // Skips the 8 bytes of the owner reference. The floats follow as rotation, position and scale.
    memcpy(values, data.data() + 8, sizeof(values));
    const float expected[10] = { 0, kHalfSqrt2, 0, kHalfSqrt2, 1, 2, 3, 2, 2, 2 };
    for (int i = 0; i < 10; i++)
        EXPECT_NEAR(expected[i], values[i], kTolerance) << i;
    // Starting at byte 48: the count, then two integers for each child, then the father's ID. The
    // child IDs are therefore at 1 and 3 and the father at 5, which is 0 for none.
    int32_t links[6];
    memcpy(links, data.data() + 48, sizeof(links));
    EXPECT_EQ(2, links[0]);
    EXPECT_EQ(child->GetInstanceID(), links[1]);
    EXPECT_EQ(second->GetInstanceID(), links[3]);
    EXPECT_EQ(0, links[5]);

    Transform* copy = Create<Transform>();
    ReadObjectFromBuffer(*copy, data);
    // The scale type is not part of the data, so reading has to derive it from the scale.
    EXPECT_EQ(kUniformScale, copy->GetLocalTransformType());
    ExpectVector3Near(Vector3f(1, 2, 3), copy->GetLocalPosition(), 0);
    ASSERT_EQ(2, copy->GetChildCount());
    EXPECT_EQ(second, copy->GetChild(1));
    EXPECT_EQ(parent->GetGameObject(), copy->GetGameObject());

    WriteObjectToBuffer(*parent, data, kSerializeForInMemoryCopy);
    // Only the ten floats remain, and the size shows that writing replaces the buffer's former
    // content instead of adding to it.
    EXPECT_EQ(40u, data.size());
}

TEST_F(TransformTest, TypeTreeNamesEveryField)
{
    Transform* transform = MakeTransform("t");
    TypeTree tree;
    GenerateTypeTree(*transform, tree);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("Transform", tree.m_Type);
    // Meta flags pass down to the fields inside.
    struct Field
    {
        const char* path;
        const char* type;
        int meta;
    };
    // Paths name each node on the way down, so a vector's elements lie under Array and data.
    const Field fields[] = {
        { "m_GameObject", "PPtr<GameObject>", 0x10041 },
        { "m_LocalRotation", "Quaternionf", 0x800 },
        { "m_LocalRotation.w", "float", 0x800 },
        { "m_LocalPosition", "Vector3f", 0x800 },
        { "m_LocalScale.z", "float", 0x800 },
        { "m_Children", "vector", 0x10041 },
        { "m_Children.Array.data", "PPtr<Transform>", 0x10041 },
        { "m_Children.Array.data.m_PathID", "int", 0x10041 },
        { "m_Father", "PPtr<Transform>", 0x10001 },
        { "m_Father.m_FileID", "int", 0x10001 },
    };
    for (const Field& field : fields)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, field.path);
        // Ends the test when the path is missing, as the node is dereferenced right after.
        ASSERT_NE(nullptr, node) << field.path;
        EXPECT_EQ(field.type, node->m_Type) << field.path;
        // The mask keeps just the bits that occur in the table; other flags on a node are not
        // checked.
        EXPECT_EQ(field.meta, node->m_MetaFlag & 0x10841) << field.path;
    }
    std::vector<std::string> names;
    for (const TypeTree& node : tree.m_Children)
        names.push_back(std::string(node.m_Name.c_str()));
    // Order counts too: it is the order in which the binary form stores the fields.
    EXPECT_EQ((std::vector<std::string>{ "m_GameObject", "m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_Children", "m_Father" }), names);
    EXPECT_EQ(4, FindTypeTreeByPath(tree, "m_LocalScale.x")->m_ByteSize);

    TypeTree copyTree;
    GenerateTypeTree(*transform, copyTree, kSerializeForInMemoryCopy);
    names.clear();
    for (const TypeTree& node : copyTree.m_Children)
        names.push_back(std::string(node.m_Name.c_str()));
    // Agrees with the 40 bytes of the binary copy: 4 + 3 + 3 floats and no links.
    EXPECT_EQ((std::vector<std::string>{ "m_LocalRotation", "m_LocalPosition", "m_LocalScale" }), names);
}
