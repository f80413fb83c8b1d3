/*
 * Checks immediate destruction, the component removal rules and batch deletion by instance ID on
 * small hierarchies built through the fixture. Where an object is expected to vanish, its instance
 * ID is saved first and looked up afterwards, because its pointer can no longer be read.
 * Notification order comes from the event record shared by the recording components, which tests
 * clear once set-up is done. Refusals are checked by the exact logged text and by the object still
 * being there.
 */
#include <gtest/gtest.h>
#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Objects/WillDestroyGameObjectCallback.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Shaders/Material.h"

namespace
{
    class DestroyObjectTest : public HierarchyTest
    {
    protected:
        // Takes an ID instead of a pointer, so it can still be asked once the object's memory is
        // gone.
        static bool Alive(int instanceID) { return FindObjectByInstanceIDLocked(instanceID) != nullptr; }
    };
}

TEST_F(DestroyObjectTest, AGameObjectGoesWithItsWholeHierarchy)
{
    Transform* root = MakeTransform("root");
    Transform* child = MakeTransform("child", root);
    Transform* grandchild = MakeTransform("grandchild", child);
    Transform* sibling = MakeTransform("sibling");
    RecordingComponent* recorder = AddRecorder(child->GetGameObject());
    // Collected before the destroy call, since GetInstanceID on any of these objects would read
    // freed memory afterwards.
    const int ids[] = { root->GetGameObject()->GetInstanceID(), root->GetInstanceID(), child->GetGameObject()->GetInstanceID(),
                        grandchild->GetGameObject()->GetInstanceID(), recorder->GetInstanceID() };
    // Drops what set-up recorded, so the lists compared below hold events of the destruction
    // alone.
    ComponentEvents().clear();

    DestroyObjectImmediate(root->GetGameObject());
    for (int id : ids)
        EXPECT_FALSE(Alive(id)) << id;
    EXPECT_TRUE(Alive(sibling->GetInstanceID()));
    // The hierarchy's single recorder sits on the child, so one entry per event is expected; a
    // second would mean it was told twice.
    EXPECT_EQ((std::vector<std::string>{ "child" }), EventsOf("willDestroy"));
    EXPECT_EQ((std::vector<std::string>{ "child" }), EventsOf("deactivate"));
}

// The process-wide callback hears of each game object, parent before child, before the
// object's components are told.
TEST_F(DestroyObjectTest, TheWillDestroyCallbackComesFirstParentBeforeChild)
{
    // Static because the callback is a lambda without captures and can reach no local variable. It
    // therefore outlives the test body and is cleared before use.
    static std::vector<std::string> heard;
    heard.clear();
    Transform* root = MakeTransform("root");
    Transform* child = MakeTransform("child", root);
    MakeTransform("grandchild", child);
    AddRecorder(root->GetGameObject());
    AddRecorder(child->GetGameObject());
    ComponentEvents().clear();
    Duroz::SetWillDestroyGameObjectCallback([](GameObject& gameObject) {
        // Counts the will-destroy events recorded so far, which places this call among the
        // component notifications.
        int told = 0;
        for (const ComponentEvent& event : ComponentEvents())
            told += event.what == "willDestroy" ? 1 : 0;
        // An object already marked as destroying would add ":destroying" to its entry. The
        // expected strings have none, so the callback must run before that mark is set.
        heard.push_back(std::string(gameObject.GetName()) + (gameObject.IsDestroying() ? ":destroying" : "") + ":" + std::to_string(told));
    });
    DestroyObjectImmediate(root->GetGameObject());
    // The callback is process-wide; left in place, it would also run for game objects destroyed by
    // later tests.
    Duroz::SetWillDestroyGameObjectCallback(nullptr);
    // The root is heard with no recorder told, the child after the root's one, and the grandchild,
    // which has no recorder itself, after both: 0, 1, 2.
    EXPECT_EQ((std::vector<std::string>{ "root:0", "child:1", "grandchild:2" }), heard)
        << "each before its own components' will-destroy step, after its parent's";
}

TEST_F(DestroyObjectTest, AChildGameObjectLeavesItsParent)
{
    Transform* root = MakeTransform("root");
    Transform* child = MakeTransform("child", root);
    DestroyObjectImmediate(child->GetGameObject());
    // The root survives and may be read; a count of 0 shows it keeps no entry for the destroyed
    // child.
    EXPECT_EQ(0, root->GetChildCount());
}

TEST_F(DestroyObjectTest, AComponentIsTakenOffItsGameObject)
{
    GameObject* owner = MakeGameObject("owner");
    RecordingComponent* recorder = AddRecorder(owner);
    ComponentEvents().clear();
    DestroyObjectImmediate(recorder);
    // Reading the owner is valid because it outlives its component; the one component left is its
    // Transform.
    EXPECT_EQ(1, owner->GetComponentCount());
    EXPECT_EQ((std::vector<std::string>{ "owner" }), EventsOf("deactivate"));
    EXPECT_EQ((std::vector<std::string>{ "owner" }), EventsOf("willDestroy"));
}

TEST_F(DestroyObjectTest, RefusalsLeaveEverythingInPlace)
{
    GameObject* owner = MakeGameObject("owner");
    Transform* transform = TransformOf(owner);
    {
        // Each refusal gets a capture of its own, so a message logged by one cannot satisfy the
        // check of another.
        ScopedLogCapture log;
        DestroyObjectImmediate(transform);
        EXPECT_TRUE(log.Contains("Can't destroy Transform component of 'owner'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed."));
    }
    EXPECT_EQ(transform, TransformOf(owner));

    Object* bundle = Create<AssetBundle>();
    {
        ScopedLogCapture log;
        DestroyObjectImmediate(bundle);
        EXPECT_TRUE(log.Contains("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an asset bundle."));
    }
    EXPECT_TRUE(Alive(bundle->GetInstanceID()));

    SetDisableImmediateDestruction(true);
    {
        ScopedLogCapture log;
        DestroyObjectImmediate(owner);
        EXPECT_TRUE(log.Contains("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event callbacks or OnValidate. You must use Destroy instead."));
    }
    // The setting holds until it is changed, so it is switched back before anything else is
    // destroyed.
    SetDisableImmediateDestruction(false);
    EXPECT_TRUE(Alive(owner->GetInstanceID()));

    // Null has no result to look at; the check is that the call returns normally.
    DestroyObjectImmediate(nullptr);
    Object* material = Create<Duroz::Material>();
    const int materialID = material->GetInstanceID();
    DestroyObjectImmediate(material);
    EXPECT_FALSE(Alive(materialID));
}

TEST_F(DestroyObjectTest, DeletingByIDSkipsMissingAndRepeatedIDs)
{
    Object* first = Create<Duroz::Material>();
    Object* second = Create<Texture2D>();
    Object* kept = Create<Texture2D>();
    // Two live objects, a zero, the first ID again and an ID expected to belong to nothing. When
    // the repeat is reached, its object has already left the map, so it must be passed over and
    // not deleted twice.
    const int ids[] = { first->GetInstanceID(), 0, second->GetInstanceID(), first->GetInstanceID(), -999998 };
    DeleteObjectsByID(ids, 5);
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_FALSE(Alive(ids[2]));
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
}

TEST_F(DestroyObjectTest, AComponentOthersDependOnStays)
{
    GameObject* owner = MakeGameObject("owner");
    Component* rigidbody = AddComponent(*owner, kClassID_Rigidbody, nullptr);
    ASSERT_NE(nullptr, AddComponent(*owner, kClassID_HingeJoint, nullptr));
    ASSERT_NE(nullptr, rigidbody);
    core::string error;
    EXPECT_FALSE(CanRemoveComponent(*rigidbody, &error));
    EXPECT_EQ("Can't remove Rigidbody because HingeJoint depends on it", error);
    {
        ScopedLogCapture log;
        DestroyObjectImmediate(rigidbody);
        EXPECT_TRUE(log.Contains("Can't remove Rigidbody because HingeJoint depends on it"));
    }
    EXPECT_TRUE(Alive(rigidbody->GetInstanceID()));
    // The skip flag passes over the rule.
    const int rigidbodyID = rigidbody->GetInstanceID();
    DestroyObjectImmediate(rigidbody, true);
    EXPECT_FALSE(Alive(rigidbodyID));

    // Two dependents, in component order; with a second one of its class the component may go.
    GameObject* text = MakeGameObject("text");
    Component* first = AddComponent(*text, kClassID_FixedJoint, nullptr);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, AddComponent(*text, kClassID_ConstantForce, nullptr));
    // Nothing here added a Rigidbody by hand: it came along as a requirement of the components
    // added above.
    Component* body = text->QueryComponentExactType(kClassID_Rigidbody);
    ASSERT_NE(nullptr, body);
    EXPECT_FALSE(CanRemoveComponent(*body, &error));
    EXPECT_EQ("Can't remove Rigidbody because FixedJoint, ConstantForce depends on it", error);
    Component* second = ProduceComponent(*text, kClassID_Rigidbody, nullptr, nullptr);
    ASSERT_NE(nullptr, second);
    // The string still holds the refusal from the previous call, so finding it empty proves that
    // success clears it.
    EXPECT_TRUE(CanRemoveComponent(*body, &error));
    EXPECT_EQ("", error);
    const int bodyID = body->GetInstanceID();
    DestroyObjectImmediate(body);
    EXPECT_FALSE(Alive(bodyID));
    // The lookup now finds the remaining Rigidbody, so the joint and the force still have one on
    // their game object.
    EXPECT_EQ(second, text->QueryComponentExactType(kClassID_Rigidbody));
}

TEST_F(DestroyObjectTest, RemovalAnswersForTransformsAndStrangers)
{
    GameObject* owner = MakeGameObject("owner");
    // Starts with text so that a string left alone can be told from one that was emptied.
    core::string error("untouched");
    EXPECT_FALSE(CanRemoveComponent(*TransformOf(owner), &error));
    EXPECT_EQ("Can't destroy Transform component of 'owner'. If you want to destroy the game object, please call 'Destroy' on the game object instead. Destroying the transform component is not allowed.", error);
    // Without a game object nothing is said.
    Component* loose = static_cast<Component*>(CreateObjectFromClassID(kClassID_BoxCollider, 0, kMemBaseObject, kCreateObjectDefault));
    // Seeded again, because the Transform refusal has just overwritten it.
    error = "untouched";
    EXPECT_FALSE(CanRemoveComponent(*loose, &error));
    EXPECT_EQ("untouched", error);
    EXPECT_EQ("BoxCollider", GetComponentDisplayName(*loose));
    DestroyObjectImmediate(loose);
}
