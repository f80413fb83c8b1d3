// Transforms as behaviour code moves them: pose round trips through parents, children and their
// enumerator, re-parenting and its refusals, sibling order, path search, the space conversions,
// turns and LookAt, and a destroyed transform.
#include <gtest/gtest.h>
#include "Runtime/Bindings/ObjectCallsTestFixture.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Serialization/TransferUtility.h"

namespace
{
    // Text a test call hands back when the managed side raises: exception type, a bar, then the
    // message. A raise without a message ends at the bar, as in the IsChildOf test with a null
    // parent.
    const char* const kOutOfBounds = "RivizAdudiv.DevorIdezodera|Transform child out of bounds";
    // The engine's own turns take radians while most managed calls here take degrees, so expected
    // values built on the engine side are multiplied by this.
    const float kDegreesToRadians = 0.0174532924f;

    ::testing::AssertionResult Near(const Vector3f& expected, const Vector3f& actual, float epsilon = 1e-5f)
    {
        // Each component is compared on its own and the bound is inclusive, so an epsilon of 0
        // demands equal values. A NaN component makes its comparison false and lands in the
        // failure branch.
        if (std::fabs(expected.x - actual.x) <= epsilon && std::fabs(expected.y - actual.y) <= epsilon && std::fabs(expected.z - actual.z) <= epsilon)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << "), got (" << actual.x << ", "
                                             << actual.y << ", " << actual.z << ")";
    }

    ::testing::AssertionResult Same(const Quaternionf& expected, const Quaternionf& actual)
    {
        // No tolerance is added here. Tests whose rotation may differ by rounding use
        // CompareApproximately instead; this one is for results that must come from the same
        // arithmetic.
        if (expected == actual)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w << "), got ("
                                             << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
    }

    // Helpers that drive the managed TransformCalls class through Run and read results back,
    // either through the managed side again (Get, Rotation) or straight from the engine (T,
    // ChildNames, Forward). Setting by one route and reading by the other shows that both see the
    // same state.
    class TransformBindingsTest : public ObjectCallsTest
    {
    protected:
        static MonoObject* Run(const char* method, std::initializer_list<void*> arguments = {})
        {
            // The elements of an initializer_list are const, so they are copied into a vector to
            // give the call a plain void* array that lives until it returns. Managed objects go in
            // as their own pointer, value types as the address of a local.
            std::vector<void*> values(arguments);
            return CallTestStatic("TransformCalls", method, values.data(), (int)values.size());
        }
        static std::string RunText(const char* method, std::initializer_list<void*> arguments = {}) { return ToText(Run(method, arguments)); }
        template<class T>
        static T Unboxed(MonoObject* boxed)
        {
            // EXPECT_NE records the failure but does not leave the function, so the next line
            // still has to handle null and returns a default value.
            EXPECT_NE(nullptr, boxed);
            // Inside this template T is the type parameter, not the helper function of the same
            // name. The unboxed bytes are read as they lie, so T must have the layout of the
            // managed value type.
            return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
        }

        static Transform* T(GameObject* gameObject) { return gameObject->QueryComponent<Transform>(); }
        // Needs a live object, because it goes through the native transform. Tests that want the
        // wrapper of a destroyed transform fetch it before destroying.
        static MonoObject* W(GameObject* gameObject) { return GetScriptingObject(T(gameObject)); }

        static Vector3f Get(GameObject* gameObject, const char* property) { return Unboxed<Vector3f>(Run("GetVector", { W(gameObject), Str(property) })); }
        static void Set(GameObject* gameObject, const char* property, Vector3f value) { Run("SetVector", { W(gameObject), Str(property), &value }); }
        static Quaternionf Rotation(GameObject* gameObject, bool local)
        {
            // The call takes the flag's address, so the bool is first turned into a local of the
            // type the managed parameter has.
            MonoBoolean flag = local ? 1 : 0;
            return Unboxed<Quaternionf>(Run("GetRotation", { W(gameObject), &flag }));
        }
        static void SetRotation(GameObject* gameObject, bool local, Quaternionf value)
        {
            MonoBoolean flag = local ? 1 : 0;
            Run("SetRotation", { W(gameObject), &flag, &value });
        }
        static Vector3f Convert(GameObject* gameObject, const char* which, Vector3f value)
        {
            return Unboxed<Vector3f>(Run("Convert", { W(gameObject), Str(which), &value }));
        }
        // Joins the names in sibling order, read from the engine rather than through the managed
        // enumerator. With one-letter names the result shows the order at a glance, such as
        // "CABD".
        static std::string ChildNames(GameObject* parent)
        {
            std::string names;
            for (int i = 0; i < T(parent)->GetChildCount(); i++)
                names += T(parent)->GetChild(i)->GetGameObject()->GetName();
            return names;
        }
        static Vector3f Forward(GameObject* gameObject) { return T(gameObject)->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)); }

        // Sets the local pose, which is also the world pose as long as the object has no parent.
        GameObject* Placed(const char* name, Vector3f position, Quaternionf rotation = Quaternionf::identity, Vector3f scale = Vector3f::one)
        {
            GameObject* gameObject = Named(name);
            T(gameObject)->SetLocalTRS(position, rotation, scale);
            return gameObject;
        }
        // Every character of children becomes one child, added in order: "AB" gives A at index 0
        // and B at index 1. An empty string gives a parent without children.
        GameObject* Family(const char* parentName, const char* children)
        {
            GameObject* parent = Named(parentName);
            for (const char* c = children; *c != '\0'; c++)
            {
                const char name[2] = { *c, '\0' };
                ChildOf(parent, name);
            }
            return parent;
        }
    };

    // Takes degrees and converts, because EulerToQuaternion expects radians.
    Quaternionf AboutY(float degrees)
    {
        return EulerToQuaternion(Vector3f(0.0f, degrees * kDegreesToRadians, 0.0f));
    }
}

TEST_F(TransformBindingsTest, PosesRoundTripThroughAScaledParent)
{
    GameObject* parent = Placed("Parent", Vector3f(10.0f, 0.0f, 0.0f), Quaternionf::identity, Vector3f(2.0f, 2.0f, 2.0f));
    GameObject* child = ChildOf(parent, "Child");
    // The parent sits at x = 10 with scale 2, so world (1, 2, 3) is stored as ((1 - 10) / 2, 2 /
    // 2, 3 / 2) = (-4.5, 1, 1.5).
    Set(child, "position", Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(Near(Vector3f(1.0f, 2.0f, 3.0f), Get(child, "position")));
    EXPECT_TRUE(Near(Vector3f(-4.5f, 1.0f, 1.5f), Get(child, "localPosition")));
    // The way back: 10 + 2 * 0.5 = 11 for x and 2 * -1 = -2 for z.
    Set(child, "localPosition", Vector3f(0.5f, 0.0f, -1.0f));
    EXPECT_TRUE(Near(Vector3f(11.0f, 0.0f, -2.0f), Get(child, "position")));

    Set(child, "localEulerAngles", Vector3f(0.0f, 90.0f, 0.0f));
    // The angles pass through a quaternion and back, in degrees, hence the wider tolerance.
    EXPECT_TRUE(Near(Vector3f(0.0f, 90.0f, 0.0f), Get(child, "localEulerAngles"), 1e-4f));

    // A quaternion of length 0 cannot be divided by its length, so it needs a case of its own; the
    // next one, of length 2, can simply be scaled down.
    SetRotation(child, true, Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Same(Quaternionf::identity, Rotation(child, true))) << "a zero rotation is stored as the identity";
    SetRotation(child, true, Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
    EXPECT_TRUE(Same(Quaternionf::identity, Rotation(child, true))) << "stored normalised";

    // With the parent turned by 90 degrees, a world turn of 30 has to be stored as 30 - 90 = -60
    // locally.
    T(parent)->SetLocalRotation(AboutY(90.0f));
    const Quaternionf world = AboutY(30.0f);
    SetRotation(child, false, world);
    EXPECT_TRUE(CompareApproximately(world, Rotation(child, false)));
    EXPECT_TRUE(CompareApproximately(AboutY(-60.0f), Rotation(child, true)));

    Set(child, "localScale", Vector3f(0.5f, 2.0f, 1.5f));
    EXPECT_TRUE(Near(Vector3f(0.5f, 2.0f, 1.5f), Get(child, "localScale")));
    // Both rotations go back to the identity so that the scale axes of parent and child line up.
    // The lossy scale is then the plain product: 2 * 0.5, 3 * 2, 4 * 1.5 = (1, 6, 6).
    T(parent)->SetLocalRotation(Quaternionf::identity);
    T(child)->SetLocalRotation(Quaternionf::identity);
    T(parent)->SetLocalScale(Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_TRUE(Near(Vector3f(1.0f, 6.0f, 6.0f), Get(child, "lossyScale"))) << "nested scales multiply";
}

TEST_F(TransformBindingsTest, TheTwoMatricesAreInverses)
{
    // Rotation combined with uneven scale on both levels, so that the inverse cannot be had by
    // merely transposing the rotation part.
    GameObject* parent = Placed("Parent", Vector3f(3.0f, -2.0f, 7.0f), AboutY(35.0f), Vector3f(2.0f, 1.0f, 0.5f));
    GameObject* child = ChildOf(parent, "Child");
    T(child)->SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), EulerToQuaternion(Vector3f(0.3f, -0.2f, 1.1f)), Vector3f(1.5f, 1.5f, 3.0f));
    MonoBoolean yes = 1, no = 0;
    const Matrix4x4f localToWorld = Unboxed<Matrix4x4f>(Run("Matrix", { W(child), &yes }));
    const Matrix4x4f worldToLocal = Unboxed<Matrix4x4f>(Run("Matrix", { W(child), &no }));
    EXPECT_TRUE((localToWorld * worldToLocal).IsIdentity(1e-4f));
    // The product above would be the identity even if both matrices arrived transposed. Comparing
    // a transformed point with the engine's result catches swapped rows and columns.
    EXPECT_TRUE(Near(T(child)->TransformPoint(Vector3f(1.0f, 1.0f, 1.0f)), localToWorld.MultiplyPoint3(Vector3f(1.0f, 1.0f, 1.0f)), 1e-4f))
        << "the matrix is the transform's, column by column";
}

TEST_F(TransformBindingsTest, GetChildAndTheEnumeratorRaiseOutsideTheChildren)
{
    GameObject* parent = Family("Parent", "AB");
    GameObject* lone = Named("Lone");
    // The call needs addresses for its int arguments, hence named locals instead of literals.
    int minusOne = -1, two = 2, one = 1, zero = 0;
    EXPECT_EQ(kOutOfBounds, RunText("Child", { W(parent), &minusOne }));
    // Two children have the indices 0 and 1, so 2 is the first one past the end; for the childless
    // object below, that is already 0.
    EXPECT_EQ(kOutOfBounds, RunText("Child", { W(parent), &two }));
    EXPECT_EQ("B (RivizAdudiv.Transform)", RunText("Child", { W(parent), &one }));
    EXPECT_EQ(kOutOfBounds, RunText("Child", { W(lone), &zero }));

    EXPECT_EQ("AB (2/2)", RunText("Names", { W(parent) }));
    EXPECT_EQ(" (0/0)", RunText("Names", { W(lone) })) << "no children: the first MoveNext is false";
    // Reading the enumerator before the first step and after the last one raises the same
    // exception as GetChild. Reset puts it back before the first child, so the next step yields A
    // again.
    EXPECT_EQ(std::string("before ") + kOutOfBounds + "; steps 2; after " + kOutOfBounds + "; after Reset A", RunText("EnumeratorEdges", { W(parent) }));
    EXPECT_EQ(std::string("before ") + kOutOfBounds + "; steps 0; after " + kOutOfBounds + "; after Reset nothing", RunText("EnumeratorEdges", { W(lone) }));
}

// The count is read again at each step and the index stays: the child after the one that left
// is passed over.
TEST_F(TransformBindingsTest, AChildLeavingDuringForeachSkipsTheNext)
{
    MonoBoolean destroy = 1, reparent = 0;
    GameObject* destroying = Family("Destroying", "ABCD");
    // B leaves from index 1 while it is being visited, C slides into index 1, and the next step
    // reads index 2, which is D. The loop therefore sees A, B, D although A, C, D remain.
    EXPECT_EQ("ABD", RunText("NamesChurning", { W(destroying), Str("B"), &destroy }));
    EXPECT_EQ("ACD", ChildNames(destroying));
    GameObject* moving = Family("Moving", "ABCD");
    EXPECT_EQ("ABD", RunText("NamesChurning", { W(moving), Str("B"), &reparent }));
    EXPECT_EQ("ACD", ChildNames(moving));
    // The leading slash finds roots only, so this also shows that B became one. The B of the first
    // family was destroyed and cannot be found in its place.
    EXPECT_EQ(nullptr, Transform::FindGameObjectByPath("/B")->GetParent());
}

TEST_F(TransformBindingsTest, ParentingKeepsTheWorldPoseAndRefusesCycles)
{
    GameObject* parent = Placed("Parent", Vector3f(10.0f, 0.0f, 0.0f), AboutY(90.0f), Vector3f(2.0f, 2.0f, 2.0f));
    GameObject* child = ChildOf(parent, "Child");
    T(child)->SetPosition(Vector3f(3.0f, 4.0f, 5.0f));
    GameObject* doomed = Named("Doomed");
    // Taken while the object is alive; afterwards the wrapper still exists but no longer stands
    // for a native transform.
    MonoObject* doomedTransform = W(doomed);
    DestroyObjectImmediate(doomed);

    // A destroyed parent is handled like null: the child is detached and keeps its world position,
    // and nothing is raised.
    Run("SetParent", { W(child), doomedTransform });
    EXPECT_EQ(nullptr, T(child)->GetParent()) << "a destroyed parent detaches";
    EXPECT_TRUE(Near(Vector3f(3.0f, 4.0f, 5.0f), T(child)->GetPosition(), 1e-4f));

    Run("SetParent", { W(child), W(parent) });
    EXPECT_EQ(T(parent), T(child)->GetParent());
    // Compares object pointers: the managed side must get the one wrapper that belongs to this
    // transform, not a new one of equal content.
    EXPECT_EQ(W(parent), Run("Parent", { W(child) }));
    EXPECT_TRUE(Near(Vector3f(3.0f, 4.0f, 5.0f), T(child)->GetPosition(), 1e-4f));
    // The child's world rotation is the identity, so under a parent turned by 90 degrees the local
    // rotation has to become -90.
    EXPECT_TRUE(CompareApproximately(AboutY(-90.0f), T(child)->GetLocalRotation())) << "the world rotation stays";

    // Created just before the refused call, so that the empty check covers the calls from here on.
    // The refusal of a cycle is silent: no exception and no log entry.
    FullLogRecorder log;
    Run("SetParent", { W(parent), W(child) });
    EXPECT_EQ(nullptr, T(parent)->GetParent()) << "a transform cannot go below its own child";
    EXPECT_EQ(T(parent), T(child)->GetParent());
    EXPECT_TRUE(log.entries.empty()) << log.Describe();

    Run("SetParent", { W(child), nullptr });
    EXPECT_EQ(nullptr, T(child)->GetParent());
    EXPECT_EQ(nullptr, Run("Parent", { W(child) }));
}

TEST_F(TransformBindingsTest, LeavingAParentBeingDeactivatedIsRefusedWithTheTransformAsContext)
{
    GameObject* parent = Named("Parent");
    GameObject* child = ChildOf(parent, "Child");
    Probe(child, "LeavesParentOnDisable");
    FullLogRecorder log;
    // The child's probe tries to leave its parent while this call is running. The recorded text
    // shows that the parent was still Parent right after the attempt.
    parent->Deactivate(0);
    EXPECT_EQ("parent Parent", TakeRecorded());
    EXPECT_EQ(T(parent), T(child)->GetParent());
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("Cannot change GameObject hierarchy while activating or deactivating the parent.", log.entries[0].text);
    EXPECT_EQ(kLogModeError, log.entries[0].mode);
    // The context is the instance ID of the transform, not that of its game object.
    EXPECT_EQ(T(child)->GetInstanceID(), log.entries[0].context);
}

TEST_F(TransformBindingsTest, RootSiblingOrderAndAncestry)
{
    GameObject* parent = Family("Parent", "ABCD");
    GameObject* grandchild = ChildOf(Transform::FindGameObjectByPath("Parent/B")->GetGameObject(), "G");
    GameObject* lone = Named("Lone");
    // A transform without a parent is its own root; from deeper down, the search climbs over all
    // levels, here from G past B to Parent.
    EXPECT_EQ(W(lone), Run("Root", { W(lone) }));
    EXPECT_EQ(W(parent), Run("Root", { W(grandchild) }));

    GameObject* c = Transform::FindGameObjectByPath("Parent/C")->GetGameObject();
    int minusFive = -5, ninetyNine = 99, one = 1;
    // Indices outside the range are clamped instead of refused: -5 puts C first, 99 puts it last.
    Run("SetSiblingIndex", { W(c), &minusFive });
    EXPECT_EQ("CABD", ChildNames(parent));
    Run("SetSiblingIndex", { W(c), &ninetyNine });
    EXPECT_EQ("ABDC", ChildNames(parent));
    // The index counts in the list as it is after the move: with C taken out, A B D remain, and C
    // goes in at 1 to give A C B D.
    Run("SetSiblingIndex", { W(c), &one });
    EXPECT_EQ("ACBD", ChildNames(parent));
    EXPECT_EQ(1, Unboxed<int>(Run("SiblingIndex", { W(c) })));
    Run("Last", { W(c) });
    EXPECT_EQ("ABDC", ChildNames(parent));
    Run("First", { W(c) });
    EXPECT_EQ("CABD", ChildNames(parent));
    // A transform without a parent reports 0, even though Parent is a root as well.
    EXPECT_EQ(0, Unboxed<int>(Run("SiblingIndex", { W(lone) })));

    // A transform counts as a child of itself, and the relation reaches over more than one level.
    // Only a null argument raises.
    EXPECT_EQ("True", RunText("IsChildOf", { W(lone), W(lone) }));
    EXPECT_EQ("True", RunText("IsChildOf", { W(grandchild), W(parent) }));
    EXPECT_EQ("False", RunText("IsChildOf", { W(parent), W(grandchild) }));
    EXPECT_EQ("System.NullReferenceException|", RunText("IsChildOf", { W(lone), nullptr }));
}

TEST_F(TransformBindingsTest, DetachChildrenKeepsWorldPosesAndStopsAtAChildThatCannotLeave)
{
    GameObject* parent = Placed("Parent", Vector3f(10.0f, 0.0f, 0.0f), AboutY(90.0f), Vector3f(2.0f, 2.0f, 2.0f));
    GameObject* a = ChildOf(parent, "A");
    GameObject* b = ChildOf(parent, "B");
    T(a)->SetLocalTRS(Vector3f(1.0f, 0.0f, 0.0f), AboutY(10.0f), Vector3f(1.0f, 1.0f, 1.0f));
    T(b)->SetLocalTRS(Vector3f(0.0f, 1.0f, 2.0f), Quaternionf::identity, Vector3f(0.5f, 0.5f, 0.5f));
    // World poses are recorded before the call, because detaching rewrites the local values to
    // keep them.
    const Vector3f positions[2] = { T(a)->GetPosition(), T(b)->GetPosition() };
    const Quaternionf rotations[2] = { T(a)->GetRotation(), T(b)->GetRotation() };
    Run("DetachChildren", { W(parent) });
    EXPECT_EQ(0, T(parent)->GetChildCount());
    GameObject* children[2] = { a, b };
    for (int i = 0; i < 2; i++)
    {
        EXPECT_EQ(nullptr, T(children[i])->GetParent());
        EXPECT_TRUE(Near(positions[i], T(children[i])->GetPosition(), 1e-4f));
        EXPECT_TRUE(CompareApproximately(rotations[i], T(children[i])->GetRotation()));
    }
    // B had local scale 0.5 under a parent of scale 2, a world scale of 1, and it must keep that
    // as a root.
    EXPECT_TRUE(Near(Vector3f(1.0f, 1.0f, 1.0f), T(b)->GetWorldScaleLossy(), 1e-5f));

    // The dying child is first; it cannot leave, and the one after it stays too.
    GameObject* holder = Named("Holder");
    GameObject* dying = ChildOf(holder, "Dying");
    Probe(dying, "DetachesSiblingsOnDestroy");
    GameObject* staying = ChildOf(holder, "Staying");
    DestroyObjectImmediate(dying);
    // The probe's text is written during the destruction, when both children are still attached.
    // Once that has finished, only Staying is left under the holder.
    EXPECT_EQ("detach returned, 2 left", TakeRecorded());
    EXPECT_EQ("Staying", ChildNames(holder));
    EXPECT_EQ(T(holder), T(staying)->GetParent());
}

TEST_F(TransformBindingsTest, FindFollowsNamesParentsAndRoots)
{
    GameObject* root = Named("Root");
    GameObject* b = ChildOf(root, "B");
    GameObject* c = ChildOf(b, "C");
    ChildOf(root, "X");
    EXPECT_EQ("C", RunText("Find", { W(root), Str("B/C") }));
    EXPECT_EQ("X", RunText("Find", { W(b), Str("../X") }));
    // With a leading slash the search starts at the roots, so it does not matter that it is called
    // on C, which lies below B.
    EXPECT_EQ("B", RunText("Find", { W(c), Str("/Root/B") }));
    EXPECT_EQ("null", RunText("Find", { W(root), Str("Missing") }));
    // A path that matches only in part gives null, not the last transform that was found on the
    // way.
    EXPECT_EQ("null", RunText("Find", { W(root), Str("B/Missing") }));
    EXPECT_EQ("null", RunText("Find", { W(c), Str("/B") })) << "a leading slash takes roots only";
}

TEST_F(TransformBindingsTest, ConversionsRoundTripAndDirectionsIgnorePositionAndScale)
{
    GameObject* parent = Placed("Parent", Vector3f(5.0f, 5.0f, 5.0f), AboutY(90.0f), Vector3f(3.0f, 3.0f, 3.0f));
    GameObject* child = ChildOf(parent, "Child");
    // Uneven scale and a tilt about two axes, so that a direction wrongly scaled or turned in the
    // wrong order would not come out right by chance.
    T(child)->SetLocalTRS(Vector3f(1.0f, -1.0f, 2.0f), EulerToQuaternion(Vector3f(0.4f, 0.0f, 0.2f)), Vector3f(1.0f, 2.0f, 0.5f));
    const Vector3f point(0.25f, 3.0f, -7.0f);
    const Vector3f world = Convert(child, "TransformPoint", point);
    EXPECT_TRUE(Near(T(child)->TransformPoint(point), world));
    EXPECT_TRUE(Near(point, Convert(child, "InverseTransformPoint", world), 1e-4f));

    // A turn of 90 degrees about y takes +z to +x. The result keeps length 1 although the parent
    // has scale 3.
    EXPECT_TRUE(Near(Vector3f(1.0f, 0.0f, 0.0f), Convert(parent, "TransformDirection", Vector3f(0.0f, 0.0f, 1.0f))));
    EXPECT_TRUE(Near(Vector3f(0.0f, 0.0f, 1.0f), Convert(parent, "InverseTransformDirection", Vector3f(1.0f, 0.0f, 0.0f))));
    const Vector3f direction = Convert(child, "TransformDirection", point);
    EXPECT_NEAR(Magnitude(point), Magnitude(direction), 1e-4f) << "rotation only";
    EXPECT_TRUE(Near(point, Convert(child, "InverseTransformDirection", direction), 1e-4f));
    // The overloads with three floats must agree exactly with the vector ones, hence the epsilon
    // of 0.
    for (const char* which : { "TransformPoint", "InverseTransformPoint", "TransformDirection", "InverseTransformDirection" })
        EXPECT_TRUE(Near(Convert(child, which, point), Convert(child, (std::string(which) + " floats").c_str(), point), 0.0f)) << which;
}

TEST_F(TransformBindingsTest, EulerAnglesAndTheAxesFollowTheWorldRotation)
{
    GameObject* parent = Placed("Parent", Vector3f(0.0f, 0.0f, 0.0f), AboutY(30.0f));
    GameObject* turned = ChildOf(parent, "Turned");
    T(turned)->SetLocalRotation(AboutY(60.0f));
    // The parent's 30 degrees and the local 60 add up to 90, which points forward along +x and
    // right along -z.
    EXPECT_TRUE(Near(Vector3f(0.0f, 90.0f, 0.0f), Get(turned, "eulerAngles"), 1e-3f));
    EXPECT_TRUE(Near(Vector3f(1.0f, 0.0f, 0.0f), Get(turned, "forward")));
    EXPECT_TRUE(Near(Vector3f(0.0f, 0.0f, -1.0f), Get(turned, "right")));
    EXPECT_TRUE(Near(Vector3f(0.0f, 1.0f, 0.0f), Get(turned, "up")));

    Set(turned, "eulerAngles", Vector3f(0.0f, 370.0f, 0.0f));
    EXPECT_TRUE(Near(Vector3f(0.0f, 10.0f, 0.0f), Get(turned, "eulerAngles"), 1e-3f)) << "normalised, not 370";
    // World 10 under a parent at 30 is local -20. The absolute value is needed because q and -q
    // are the same rotation, whose dot product may come out as -1.
    EXPECT_NEAR(1.0f, std::fabs(Dot(AboutY(-20.0f), T(turned)->GetLocalRotation())), 1e-6f) << "world angles, the rotation of 370 degrees";

    // Values are unit vectors, since the getter returns an axis of length 1: 0.6 squared plus 0.8
    // squared is 1. Each is given in world space, so the setter has to allow for the parent's 30
    // degrees.
    const struct
    {
        const char* axis;
        Vector3f local;
        Vector3f value;
    } cases[] = {
        { "forward", Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.0f, -0.6f, 0.8f) },
        { "up", Vector3f(0.0f, 1.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f) },
        { "right", Vector3f(1.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f) },
    };
    for (const auto& c : cases)
    {
        Set(turned, c.axis, c.value);
        // Checked through the engine first and then through the managed getter, so that a setter
        // and getter wrong in the same way do not cancel out.
        EXPECT_TRUE(Near(c.value, T(turned)->TransformDirection(c.local))) << c.axis;
        EXPECT_TRUE(Near(c.value, Get(turned, c.axis))) << c.axis;
    }
    Set(turned, "forward", Vector3f(0.0f, -0.6f, 0.8f));
    EXPECT_NEAR(0.0f, T(turned)->TransformDirection(Vector3f(1.0f, 0.0f, 0.0f)).y, 1e-5f) << "forward keeps the world's up: right stays level";
}

TEST_F(TransformBindingsTest, TranslateMovesAlongTheSpaceItNames)
{
    GameObject* moved = Placed("Moved", Vector3f(1.0f, 2.0f, 3.0f), AboutY(90.0f), Vector3f(2.0f, 2.0f, 2.0f));
    GameObject* reference = Placed("Reference", Vector3f(5.0f, 5.0f, 5.0f), AboutY(-90.0f));
    GameObject* gone = Named("Gone");
    MonoObject* goneWrapper = W(gone);
    DestroyObjectImmediate(gone);
    const Vector3f start(1.0f, 2.0f, 3.0f);
    // The object's x is the world's -z; the reference's x the world's +z. Scale does not count.
    const Vector3f own(1.0f, 2.0f, 2.0f), world(2.0f, 2.0f, 3.0f), alongReference(1.0f, 2.0f, 4.0f);
    // Space 0 is the world and 1 the object itself. The plain forms move along the own axes
    // whatever the space column says, and a null or destroyed reference transform means the world.
    // An unknown space, 2, moves along the own axes here, while the rotation tests below treat it
    // as the world.
    const struct
    {
        const char* form;
        int space;
        MonoObject* relativeTo;
        Vector3f expected;
    } cases[] = {
        { "vector", 0, nullptr, own },
        { "floats", 0, nullptr, own },
        { "vector space", 1, nullptr, own },
        { "floats space", 1, nullptr, own },
        { "vector space", 0, nullptr, world },
        { "floats space", 0, nullptr, world },
        { "vector space", 2, nullptr, own },
        { "vector transform", 0, W(reference), alongReference },
        { "floats transform", 0, W(reference), alongReference },
        { "vector transform", 0, nullptr, world },
        { "vector transform", 0, goneWrapper, world },
        { "floats transform", 0, goneWrapper, world },
    };
    for (const auto& c : cases)
    {
        // Every case starts from the same place, so that no step adds to the one before.
        T(moved)->SetPosition(start);
        Vector3f step(1.0f, 0.0f, 0.0f);
        int space = c.space;
        Run("TranslateBy", { W(moved), Str(c.form), &step, &space, c.relativeTo });
        EXPECT_TRUE(Near(c.expected, T(moved)->GetPosition())) << c.form << " space " << c.space;
    }
}

// Self: local rotation times the turn. Any other space: the world rotation r becomes
// r * ((r^-1 * q) * r), in that order.
TEST_F(TransformBindingsTest, RotateByEulerAnglesTurnsInTheSpaceItNames)
{
    // Tilted about two axes, so that turning about the own y and about the world's y give
    // different results.
    GameObject* turned = Placed("Turned", Vector3f(0.0f, 0.0f, 0.0f), EulerToQuaternion(Vector3f(0.5f, 0.0f, 0.25f)));
    const Quaternionf start = T(turned)->GetLocalRotation();
    const Quaternionf q = EulerToQuaternion(Vector3f(0.0f, 90.0f * kDegreesToRadians, 0.0f));
    const Quaternionf self = start * q;
    // In exact arithmetic this reduces to q * start, a turn about the world's axes.
    const Quaternionf world = start * ((Inverse(start) * q) * start);
    // Stops the test if the two expected rotations are too close, because a case could then pass
    // with the wrong space.
    ASSERT_FALSE(CompareApproximately(self, world, 1e-2f));
    const struct
    {
        const char* form;
        int space;
        Quaternionf expected;
    } cases[] = {
        { "vector", 0, self },
        { "floats", 0, self },
        { "vector space", 1, self },
        { "floats space", 1, self },
        { "vector space", 0, world },
        { "floats space", 0, world },
        { "vector space", 2, world },
    };
    for (const auto& c : cases)
    {
        T(turned)->SetLocalRotation(start);
        Vector3f euler(0.0f, 90.0f, 0.0f);
        int space = c.space;
        Run("RotateBy", { W(turned), Str(c.form), &euler, &space });
        EXPECT_TRUE(CompareApproximately(c.expected, T(turned)->GetLocalRotation())) << c.form << " space " << c.space;
    }
}

TEST_F(TransformBindingsTest, RotateAroundAPointMovesThePositionAndTurnsTheRotation)
{
    GameObject* orbiting = Placed("Orbiting", Vector3f(3.0f, 0.0f, 0.0f), AboutY(10.0f));
    GameObject* twin = Placed("Twin", Vector3f(3.0f, 0.0f, 0.0f), AboutY(10.0f));
    Vector3f point(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    float ninety = 90.0f;
    // The offset from the point is (2, 0, 0). Turned by 90 degrees about y it becomes (0, 0, -2),
    // which puts the object at (1, 0, -2).
    Run("RotateAroundPoint", { W(orbiting), &point, &up, &ninety });
    EXPECT_TRUE(Near(Vector3f(1.0f, 0.0f, -2.0f), T(orbiting)->GetPosition()));
    T(twin)->RotateAround(up, 90.0f * kDegreesToRadians);
    EXPECT_TRUE(Same(T(twin)->GetLocalRotation(), T(orbiting)->GetLocalRotation()));
}

// Each turn compared with the engine's own turn on a twin that starts alike: the factor and the
// axis the managed side sends are seen bit for bit.
TEST_F(TransformBindingsTest, TurnsSendTheirAnglesAndAxesAsDocumented)
{
    const Quaternionf start = EulerToQuaternion(Vector3f(0.5f, 0.0f, 0.25f));
    GameObject* turned = Placed("Turned", Vector3f(1.0f, 2.0f, 3.0f), start);
    GameObject* twin = Placed("Twin", Vector3f(1.0f, 2.0f, 3.0f), start);
    Vector3f up(0.0f, 1.0f, 0.0f);
    float ninety = 90.0f;
    struct Case
    {
        const char* method;
        int space;
        Vector3f twinAxis;
        float twinAngle;
        // Pointer to the engine method that the twin is turned with, so that one loop can cover
        // both kinds of turn.
        void (Transform::*twinTurn)(const Vector3f&, float);
    };
    // The own-axis rows compute their world axis once, here, while the twin is still at the start
    // rotation; this holds for every pass because the loop puts it back. RotateAxis converts
    // degrees to radians, whereas RotateAround and RotateAroundLocal hand on the 90 unchanged, so
    // the twin gets a bare 90 too.
    const Case cases[] = {
        { "RotateAxis", -1, T(twin)->TransformDirection(up), 90.0f * kDegreesToRadians, &Transform::RotateAround },
        { "RotateAxis", 1, T(twin)->TransformDirection(up), 90.0f * kDegreesToRadians, &Transform::RotateAround },
        { "RotateAxis", 0, up, 90.0f * kDegreesToRadians, &Transform::RotateAround },
        { "RotateAxis", 2, up, 90.0f * kDegreesToRadians, &Transform::RotateAround },
        { "RotateAround", 0, up, 90.0f, &Transform::RotateAround },
        { "RotateAroundLocal", 0, up, 90.0f, &Transform::RotateAroundLocal },
    };
    for (const Case& c : cases)
    {
        T(turned)->SetLocalRotation(start);
        T(twin)->SetLocalRotation(start);
        int space = c.space;
        // Only RotateAxis takes the space as a further argument, and the argument count has to
        // match the method.
        if (std::string(c.method) == "RotateAxis")
            Run(c.method, { W(turned), &up, &ninety, &space });
        else
            Run(c.method, { W(turned), &up, &ninety });
        (T(twin)->*c.twinTurn)(c.twinAxis, c.twinAngle);
        EXPECT_TRUE(Same(T(twin)->GetLocalRotation(), T(turned)->GetLocalRotation())) << c.method << " space " << c.space;
        // Guards against an empty match, in which neither the object nor the twin has turned at
        // all.
        EXPECT_FALSE(CompareApproximately(start, T(turned)->GetLocalRotation())) << c.method << " space " << c.space;
    }

    T(turned)->SetLocalRotation(start);
    // Read back rather than taken from start, because storing may normalise the value and the
    // comparison below allows no tolerance.
    const Quaternionf stored = T(turned)->GetLocalRotation();
    Vector3f tiny(0.0f, 0.0f, 0.001f);
    Run("RotateAroundLocal", { W(turned), &tiny, &ninety });
    EXPECT_TRUE(Same(stored, T(turned)->GetLocalRotation())) << "an axis of squared length 1e-6 changes nothing";
}

TEST_F(TransformBindingsTest, LookAtPointsForwardAtTheTarget)
{
    GameObject* looker = Placed("Looker", Vector3f(1.0f, 2.0f, 3.0f), AboutY(20.0f));
    const Quaternionf start = T(looker)->GetLocalRotation();
    Vector3f up(0.0f, 1.0f, 0.0f);
    Vector3f own(1.0f, 2.0f, 3.0f);
    // The direction to the target has length 0 here and gives no rotation to turn to.
    Run("LookAt", { W(looker), &own, &up });
    EXPECT_TRUE(Same(start, T(looker)->GetLocalRotation())) << "a target at the own position changes nothing";

    // The direction is (3, 0, 4) with length 5, so forward becomes (0.6, 0, 0.8).
    Vector3f target(4.0f, 2.0f, 7.0f);
    Run("LookAt", { W(looker), &target, &up });
    EXPECT_TRUE(Near(Vector3f(0.6f, 0.0f, 0.8f), Forward(looker)));
    EXPECT_TRUE(Near(up, T(looker)->TransformDirection(up))) << "level: up stays up";

    // The target is straight overhead, so the direction (0, 5, 0) runs along up and the two cannot
    // span a right axis. Forward must still be exact.
    Vector3f above(1.0f, 7.0f, 3.0f);
    Run("LookAt", { W(looker), &above, &up });
    EXPECT_TRUE(Near(Vector3f(0.0f, 1.0f, 0.0f), Forward(looker))) << "the direction parallel to up still points forward at it";

    GameObject* aim = Placed("Aim", Vector3f(1.0f, 2.0f, -2.0f));
    Run("LookAtTransform", { W(looker), W(aim), &up });
    EXPECT_TRUE(Near(Vector3f(0.0f, 0.0f, -1.0f), Forward(looker)));
    const Quaternionf before = T(looker)->GetLocalRotation();
    // The wrapper has to be fetched before the target is destroyed, for the calls that pass a dead
    // transform.
    MonoObject* aimWrapper = W(aim);
    DestroyObjectImmediate(aim);
    Run("LookAtTransform", { W(looker), nullptr, &up });
    Run("LookAtTransform", { W(looker), aimWrapper, &up });
    Run("LookAtTransform", { W(looker), W(looker), &up });
    Run("LookAtTarget", { W(looker), nullptr });
    Run("LookAtTarget", { W(looker), aimWrapper });
    EXPECT_TRUE(Same(before, T(looker)->GetLocalRotation())) << "no target, a destroyed one, or itself: nothing";

    // The forms without an up argument. The looker faces -z at this point, so a call that did
    // nothing would fail the check.
    Run("LookAtPoint", { W(looker), &target });
    EXPECT_TRUE(Near(Vector3f(0.6f, 0.0f, 0.8f), Forward(looker)));
    Run("LookAtTarget", { W(looker), W(Placed("Above", above)) });
    EXPECT_TRUE(Near(Vector3f(0.0f, 1.0f, 0.0f), Forward(looker))) << "up is the world's";
}

TEST_F(TransformBindingsTest, HasChangedIsSetByAMoveAndClearedByBehaviourCode)
{
    GameObject* moved = Named("Moved");
    Vector3f somewhere(1.0f, 0.0f, 0.0f);
    // All three readings come from a single managed call, so nothing on the native side can touch
    // the flag between them.
    EXPECT_EQ("cleared False, moved True, cleared again False", RunText("HasChanged", { W(moved), &somewhere }));
}

// position reads through parent pointers, and through the lookup while a parent reference is
// still an instance ID (as read back from a file): the same value either way.
TEST_F(TransformBindingsTest, PositionIsTheSameBeforeAndAfterParentReferencesAreResolved)
{
    GameObject* root = Placed("Root", Vector3f(10.0f, 0.0f, 0.0f), AboutY(90.0f), Vector3f(2.0f, 2.0f, 2.0f));
    GameObject* middle = ChildOf(root, "Middle");
    T(middle)->SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), AboutY(30.0f), Vector3f(1.0f, 0.5f, 1.0f));
    GameObject* leaf = ChildOf(middle, "Leaf");
    T(leaf)->SetLocalPosition(Vector3f(0.5f, -1.0f, 4.0f));
    // Taken while the parent pointers are resolved; it is the reference for both ways of reading,
    // compared with an epsilon of 0.
    const Vector3f expected = T(leaf)->GetPosition();
    EXPECT_TRUE(Near(expected, Get(leaf, "position"), 0.0f));

    // Writing each transform out and reading it back into itself turns its parent reference into
    // an instance ID. Leaf and middle cover both links of the chain; root has no parent to
    // resolve.
    for (GameObject* readBack : { leaf, middle })
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        WriteObjectToBuffer(*T(readBack), data);
        ReadObjectFromBuffer(*T(readBack), data);
    }
    Vector3f resolved;
    // Confirms that the references really are unresolved. It must run before the managed read
    // below, because that read resolves them and the slower path would go untested.
    ASSERT_FALSE(T(leaf)->GetPositionIfResolved(resolved));
    EXPECT_TRUE(Near(expected, Get(leaf, "position"), 0.0f));
    ASSERT_TRUE(T(leaf)->GetPositionIfResolved(resolved)) << "the lookup stored the pointers back";
    EXPECT_TRUE(Near(expected, resolved, 0.0f));
}

TEST_F(TransformBindingsTest, EveryCallOnADestroyedTransformRaisesANullReferenceWithoutMessage)
{
    GameObject* doomed = Family("Doomed", "A");
    GameObject* alive = Named("Alive");
    // W reads the native transform, so the wrapper has to be fetched before the object is
    // destroyed.
    MonoObject* wrapper = W(doomed);
    DestroyObjectImmediate(doomed);
    // The living transform serves as the argument for calls that need a second one, so that a
    // raise can only come from the destroyed one. An empty text is the pass.
    EXPECT_EQ("", RunText("NotRaisingOnDestroyed", { wrapper, W(alive) }));
}
