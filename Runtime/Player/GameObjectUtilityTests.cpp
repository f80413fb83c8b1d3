/*
 * Exercises creation by component name, tag and class searches, broadcasts and text output on
 * hierarchies built from the fixture's helpers. Each test makes its own objects and compares
 * results as ordered lists, so the order in which components are found is checked as well as the
 * set. The broadcast test also plugs an action into the Light's message handling, which lets one
 * receiver destroy another while the broadcast is still running.
 */
#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/GameObjectUtility.h"

namespace
{
    class GameObjectUtilityTest : public HierarchyTest
    {
    protected:
        // Shared through a static because the action is a plain function pointer and cannot carry
        // the target itself.
        static GameObject* gDestroyOnFirstDelivery;
        static void DestroyTheOther(Object*)
        {
            if (gDestroyOnFirstDelivery != nullptr)
                DestroyObjectImmediate(gDestroyOnFirstDelivery);
            // Cleared after the first delivery, so later receivers run the same action without
            // touching the destroyed object.
            gDestroyOnFirstDelivery = nullptr;
        }
    };
    Duroz::GameObject* GameObjectUtilityTest::gDestroyOnFirstDelivery = nullptr;
}

TEST_F(GameObjectUtilityTest, CreationAddsWhatItCanAndLogsTheRest)
{
    ScopedLogCapture log;
    // The unknown name sits between two good ones, which shows that the list is read on to its
    // null end after a refusal.
    GameObject& gameObject = CreateGameObject("made", "Transform", "NoSuchClass", "MeshRenderer", nullptr);
    EXPECT_TRUE(log.Contains("Can't add component because class 'NoSuchClass' doesn't exist!"));
    EXPECT_STREQ("made", gameObject.GetName());
    EXPECT_TRUE(gameObject.IsActive());
    // Objects made at run time get negative instance IDs.
    EXPECT_LT(gameObject.GetInstanceID(), 0);
    EXPECT_EQ((std::vector<int>{ kClassID_Transform, kClassID_MeshRenderer }), ClassesOf(gameObject));

    GameObject& hidden = CreateGameObjectWithComponents("hidden", false, 1, "Light", nullptr);
    EXPECT_FALSE(hidden.IsSelfActive());
    EXPECT_EQ(1, hidden.GetHideFlags());
    // The Light brought its Transform.
    EXPECT_EQ((std::vector<int>{ kClassID_Transform, kClassID_Light }), ClassesOf(hidden));
    // The hide flags given for the game object reach its components too: index 1 is the Light,
    // after the Transform at index 0.
    EXPECT_EQ(1, hidden.GetComponentPtrAtIndex(1)->GetHideFlags());

    // A null first name is an empty list, and no Transform is added unasked.
    GameObject& empty = CreateGameObject("empty", nullptr);
    EXPECT_EQ(0, empty.GetComponentCount());
}

TEST_F(GameObjectUtilityTest, TagSearchesAndTheMainCamera)
{
    GameObject* first = MakeGameObject("first");
    GameObject* disabled = MakeGameObject("disabled");
    GameObject* inactive = MakeGameObject("inactive", false);
    GameObject* main = MakeGameObject("main");
    // All three carry tag 5 and a Camera, so only the enabled and active states can tell them
    // apart.
    for (GameObject* gameObject : { disabled, inactive, main })
    {
        gameObject->SetTag(5);
        AddComponent(*gameObject, kClassID_Camera, nullptr);
    }
    first->SetTag(7);
    static_cast<Behaviour*>(disabled->QueryComponentExactType(kClassID_Camera))->SetEnabled(false);

    // The camera on "disabled" is off and "inactive" is not active, which leaves the camera on
    // "main".
    EXPECT_EQ(main->QueryComponentExactType(kClassID_Camera), FindMainCamera());
    EXPECT_EQ(first, FindActiveGameObjectWithTag(7));
    EXPECT_EQ(nullptr, FindActiveGameObjectWithTag(9));
    dynamic_array<GameObject*> tagged(kMemTempAlloc);
    FindActiveGameObjectsWithTag(5, tagged);
    // The tag search looks at game objects alone, so "disabled" is listed although its camera is
    // off.
    EXPECT_EQ((std::vector<GameObject*>{ disabled, main }), std::vector<GameObject*>(tagged.begin(), tagged.end()));
    main->SetActive(false);
    EXPECT_EQ(nullptr, FindMainCamera());
}

TEST_F(GameObjectUtilityTest, ClassSearchesOverTheHierarchy)
{
    Transform* root = MakeTransform("root");
    Transform* child = MakeTransform("child", root);
    Transform* grandchild = MakeTransform("grandchild", child);
    Component* rootLight = AddComponent(*root->GetGameObject(), kClassID_Light, nullptr);
    Component* childLight = AddComponent(*child->GetGameObject(), kClassID_Light, nullptr);
    Component* renderer = AddComponent(*grandchild->GetGameObject(), kClassID_SkinnedMeshRenderer, nullptr);
    // This also makes the grandchild inactive in the hierarchy, though its own flag stays on.
    child->GetGameObject()->SetActive(false);

    dynamic_array<Component*> found(kMemTempAlloc);
    GetComponentsOfClassInChildren(*root->GetGameObject(), false, kClassID_Behaviour, found);
    // Only the root's Light is a Behaviour on an active object; the Transform is a Component but
    // no Behaviour.
    EXPECT_EQ((std::vector<Component*>{ rootLight }), std::vector<Component*>(found.begin(), found.end()));
    found.clear();
    GetComponentsOfClassInChildren(*root->GetGameObject(), true, kClassID_Component, found);
    // Every component derives from Component, so the full order shows: an object's own components
    // first, then those of its children.
    EXPECT_EQ((std::vector<Component*>{ root, rootLight, child, childLight, grandchild, renderer }), std::vector<Component*>(found.begin(), found.end()));
    found.clear();
    CollectComponentsOfClassInHierarchy(*root->GetGameObject(), kClassID_Light, found);
    // This search has no activity filter and so reaches the Light of the inactive child.
    EXPECT_EQ((std::vector<Component*>{ rootLight, childLight }), std::vector<Component*>(found.begin(), found.end()));

    // The climb starts at the object itself and passes through inactive parents: the grandchild
    // has no Light, so its parent's is found before the root's.
    EXPECT_EQ(childLight, FindExactComponentInAncestors(*grandchild->GetGameObject(), kClassID_Light));
    EXPECT_EQ(grandchild, FindExactComponentInAncestors(*grandchild->GetGameObject(), kClassID_Transform));
    // The exact search refuses a SkinnedMeshRenderer for Renderer, while the next one accepts
    // derived classes.
    EXPECT_EQ(nullptr, FindExactComponentInAncestors(*grandchild->GetGameObject(), kClassID_Renderer));
    EXPECT_EQ(renderer, FindComponentInAncestors(*grandchild->GetGameObject(), kClassID_Renderer));
    // The renderer lies below the root, and the search only goes up.
    EXPECT_EQ(nullptr, FindComponentInAncestors(*root->GetGameObject(), kClassID_Renderer));

    EXPECT_EQ(rootLight, GetComponentOfClassOrScript(*root->GetGameObject(), kClassID_Behaviour, nullptr));
    // The Light is a Behaviour but not a MonoBehaviour, so the narrower class finds nothing.
    EXPECT_EQ(nullptr, GetComponentOfClassOrScript(*root->GetGameObject(), kClassID_MonoBehaviour, nullptr));
    EXPECT_EQ(nullptr, AsMonoBehaviour(rootLight));
    EXPECT_EQ(nullptr, AsMonoBehaviour(nullptr));
}

TEST_F(GameObjectUtilityTest, ABroadcastSkipsWhatAnEarlierReceiverDestroyed)
{
    // Run-time IDs fall, so the last made is reached first.
    GameObject* destroyed = MakeGameObject("destroyed");
    GameObject* inactive = MakeGameObject("inactive", false);
    GameObject* kept = MakeGameObject("kept");
    GameObject* first = MakeGameObject("first");
    std::vector<Component*> lights;
    for (GameObject* gameObject : { destroyed, inactive, kept, first })
        lights.push_back(AddComponent(*gameObject, kClassID_Light, nullptr));
    // The object made first is reached last, so it is still waiting when the first receiver
    // destroys it.
    gDestroyOnFirstDelivery = destroyed;
    LightAction() = &DestroyTheOther;
    // Drops what the setup recorded, so that only the broadcast's deliveries are compared.
    RecordedMessages().clear();

    MessageData none;
    SendMessageToAllActiveGameObjects(kOnTransformChanged, none);
    std::vector<Object*> receivers;
    for (const RecordedMessage& message : RecordedMessages())
        receivers.push_back(message.receiver);
    // lights[3] is reached first and destroys the owner of lights[0]; lights[2] follows, and
    // lights[1] is passed over as inactive.
    EXPECT_EQ((std::vector<Object*>{ lights[3], lights[2] }), receivers);
}

TEST_F(GameObjectUtilityTest, ObjectsAsText)
{
    GameObject* lamp = MakeGameObject("Lamp");
    Component* light = AddComponent(*lamp, kClassID_Light, nullptr);
    EXPECT_EQ("Lamp (RivizAdudiv.Light)", ObjectToString(light));
    EXPECT_EQ("Lamp (RivizAdudiv.GameObject)", ObjectToString(lamp));
    EXPECT_EQ("null", ObjectToString(nullptr));
    ScopedLogCapture log;
    OpenConsoleFile();
    EXPECT_TRUE(log.Contains("Opening Console File is not supported on this platform."));
}
