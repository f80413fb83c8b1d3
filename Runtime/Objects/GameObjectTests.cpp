/*
 * Checks how a game object activates, deactivates, queries, repairs and serialises its components.
 * Many tests build a small hierarchy through the fixture, attach recorders and empty the shared
 * event or message log, so that the expectations see just the step that follows. The repair tests
 * first bring a component list into a bad state, by calls that notify nobody or by a hand-built
 * byte buffer, and then run CheckConsistency under a log capture. The buffer builder and the
 * binary-form test spell out the same byte layout from two sides, so a change of the format has to
 * touch both.
 */
#include <cstring>
#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"

namespace
{
    class GameObjectTest : public HierarchyTest
    {
    protected:
        // A game object made without awake: its active state is still unknown.
        GameObject* MakeUnawokenGameObject(const char* name)
        {
            GameObject* gameObject = Create<GameObject>();
            gameObject->SetName(name);
            Transform* transform = Create<Transform>();
            transform->Reset();
            // Attached without notification, so that the object's state stays unknown. The
            // Transform is still needed, because the test goes on to parent the object through
            // TransformOf.
            gameObject->AddComponentNoNotify(*transform);
            return gameObject;
        }

        // Picks the arguments of one kind of event out of the shared log, in the order they
        // arrived. One entry per event means that an expected { 8, 8, 8 } also checks that exactly
        // three events came.
        static std::vector<int> ArgumentsOf(const char* what)
        {
            std::vector<int> arguments;
            for (const ComponentEvent& event : ComponentEvents())
            {
                if (event.what == what)
                    arguments.push_back(event.argument);
            }
            return arguments;
        }

        // Counts by exact class ID on the component itself, not on the class recorded in the list.
        // It dereferences each entry, so the list must not hold a component that cannot be found.
        static int CountTransforms(const GameObject* gameObject)
        {
            int count = 0;
            for (int i = 0; i < gameObject->GetComponentCount(); i++)
            {
                if (gameObject->GetComponentPtrAtIndex(i)->GetClassID() == kClassID_Transform)
                    count++;
            }
            return count;
        }
    };

    // The stored form of a game object, as a file holds it.
    struct StoredEntry
    {
        // The class recorded beside the reference. It may disagree with the object that instanceID
        // leads to, which is what the loading test makes use of.
        int32_t classID;
        int32_t instanceID;
    };

    // Builds the bytes by hand rather than by writing an object, so that a test can store entries
    // no real game object would write. Three entries and the name "loaded" give 4 + 36 + 4 + 4 + 6
    // + 2 + 2 + 1 = 59 bytes.
    dynamic_array<uint8_t> StoredGameObject(std::initializer_list<StoredEntry> entries, const char* name)
    {
        dynamic_array<uint8_t> data(kMemTempAlloc);
        auto append = [&data](const void* bytes, size_t size) {
            const uint8_t* begin = static_cast<const uint8_t*>(bytes);
            data.insert(data.end(), begin, begin + size);
        };
        const uint32_t count = (uint32_t)entries.size();
        append(&count, 4);
        for (const StoredEntry& entry : entries)
        {
            // The last two words together are the reference to the component: eight bytes, of
            // which the second word is zero for an object without a file, as the test of the
            // component part shows.
            const int32_t words[3] = { entry.classID, entry.instanceID, 0 };
            append(words, sizeof(words));
        }
        const uint32_t layer = 0;
        append(&layer, 4);
        // The length counts the letters alone: neither the terminating zero nor the padding after
        // the name is included.
        const uint32_t length = (uint32_t)strlen(name);
        append(&length, 4);
        append(name, length);
        const uint8_t padding[3] = { 0, 0, 0 };
        // The outer remainder turns a full word of padding into none: a length of 6 gives 2 bytes,
        // 5 gives 3, and 8 gives 0 instead of 4. The result is at most 3, the size of the array.
        append(padding, (4 - length % 4) % 4);
        const uint16_t tag = 0;
        // The tag takes two bytes and the flag one, with no padding behind them, so the buffer
        // ends three bytes past a word boundary.
        append(&tag, 2);
        const uint8_t active = 1;
        append(&active, 1);
        return data;
    }

    // The calls that reached the hook, in order. It outlives a single test, so a test must empty
    // it before installing the hook.
    std::vector<std::pair<const Duroz::GameObject*, MonoClass*>> gAskedTypes;
    // Answers with the last component, to show that the answer is the hook's.
    Duroz::Component* AnswerWithLastComponent(const Duroz::GameObject& gameObject, MonoClass* type)
    {
        gAskedTypes.push_back(std::make_pair(&gameObject, type));
        // Needs at least one component; with an empty list the index would be -1.
        return gameObject.GetComponentPtrAtIndex(gameObject.GetComponentCount() - 1);
    }
}

TEST_F(GameObjectTest, CreatedFromCodeItHasARunTimeIDAndNoComponents)
{
    GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    // Run-time IDs are handed out downwards in steps of two from a negative start, so the sign
    // tells them from the positive IDs that the persistent source can load.
    EXPECT_LT(gameObject->GetInstanceID(), 0);
    // Creation also enters the object in the instance ID map, so it can be found before it has a
    // component or has been activated.
    EXPECT_EQ(gameObject, FindObjectByInstanceID(gameObject->GetInstanceID()));
    EXPECT_EQ(0, gameObject->GetComponentCount());
    EXPECT_STREQ("", gameObject->GetName());
    EXPECT_EQ(0u, gameObject->GetLayer());
    EXPECT_EQ(0, gameObject->GetTag());
    EXPECT_FALSE(gameObject->IsSelfActive());
    EXPECT_FALSE(gameObject->IsActive());
    EXPECT_FALSE(ListContains(Duroz::GetActiveGameObjectLists().untagged, gameObject));
    EXPECT_FALSE(gameObject->GetIsStatic());
}

TEST_F(GameObjectTest, ActivationAwakesTheSubtreeChildrenFirst)
{
    // All three start inactive, so that the root's activation further down is the one step that
    // can awake the subtree.
    GameObject* root = MakeGameObject("root", false);
    GameObject* child = MakeGameObject("child", false);
    GameObject* grandchild = MakeGameObject("grandchild", false);
    TransformOf(child)->SetParent(TransformOf(root));
    TransformOf(grandchild)->SetParent(TransformOf(child));
    for (GameObject* gameObject : { root, child, grandchild })
        AddRecorder(gameObject);
    // Under an inactive parent the flag is set and nothing is awoken.
    child->SetActive(true);
    grandchild->SetActive(true);
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());
    // Adding a recorder logs an awake event even on an inactive object, with the argument 0. Left
    // in the log, those events would mix with the ones expected below.
    ComponentEvents().clear();

    root->SetActive(true);
    EXPECT_EQ((std::vector<std::string>{ "grandchild", "child", "root" }), EventsOf("awake"));
    // The same argument that a component gets when it is added to an active game object; see the
    // test of added components.
    EXPECT_EQ((std::vector<int>{ 8, 8, 8 }), ArgumentsOf("awake"));
    Duroz::GameObjectListNode* untagged = Duroz::GetActiveGameObjectLists().untagged;
    for (GameObject* gameObject : { root, child, grandchild })
    {
        EXPECT_TRUE(gameObject->IsActive());
        EXPECT_TRUE(ListContains(untagged, gameObject));
    }
    // The parent was activated last.
    EXPECT_EQ(root, LastOf(untagged));

    // Activating an object that is already active must be silent: a second awake would make
    // components set themselves up twice.
    ComponentEvents().clear();
    root->SetActive(true);
    EXPECT_TRUE(ComponentEvents().empty());
}

TEST_F(GameObjectTest, AnInactiveChildStaysAsleepAndIsDeactivatedOnlyWhenItsStateWasUnknown)
{
    for (bool known : { true, false })
    {
        ComponentEvents().clear();
        GameObject* root = MakeGameObject("root", false);
        GameObject* child = known ? MakeGameObject("child", false) : MakeUnawokenGameObject("child");
        TransformOf(child)->SetParent(TransformOf(root));
        AddRecorder(root);
        // AddRecorder would awake the component it adds. Here the child has to stay as it was
        // made, or the two rounds would no longer differ.
        RecordingComponent* recorder = RecordingComponent::Create();
        child->AddComponentNoNotify(*recorder);
        ComponentEvents().clear();

        root->SetActive(true);
        EXPECT_EQ((std::vector<std::string>{ "root" }), EventsOf("awake")) << known;
        EXPECT_FALSE(child->IsActive());
        // A child known to be inactive has nothing new to learn. One whose state is still unknown
        // is told once that it is inactive, so that its components start from a settled state.
        if (known)
            EXPECT_TRUE(EventsOf("deactivate").empty());
        else
            EXPECT_EQ((std::vector<std::string>{ "child" }), EventsOf("deactivate"));
        EXPECT_FALSE(ListContains(Duroz::GetActiveGameObjectLists().untagged, child));
    }
}

TEST_F(GameObjectTest, DeactivationReachesTheDeepestComponentsFirst)
{
    GameObject* root = MakeGameObject("root");
    GameObject* child = MakeGameObject("child");
    GameObject* grandchild = MakeGameObject("grandchild");
    TransformOf(child)->SetParent(TransformOf(root));
    TransformOf(grandchild)->SetParent(TransformOf(child));
    for (GameObject* gameObject : { root, child, grandchild })
        AddRecorder(gameObject);
    ComponentEvents().clear();

    root->SetActive(false);
    // The same children-first order as for activation: a parent's components are still in place
    // while those below them shut down.
    EXPECT_EQ((std::vector<std::string>{ "grandchild", "child", "root" }), EventsOf("deactivate"));
    EXPECT_EQ((std::vector<int>{ 0, 0, 0 }), ArgumentsOf("deactivate"));
    for (GameObject* gameObject : { root, child, grandchild })
    {
        EXPECT_FALSE(gameObject->IsActive());
        EXPECT_FALSE(ListContains(Duroz::GetActiveGameObjectLists().untagged, gameObject));
    }
    // Deactivation from above clears the active state but leaves the child's own flag, and with
    // that flag a later activation of the root awakes the child again.
    EXPECT_TRUE(child->IsSelfActive());

    ComponentEvents().clear();
    // An object that is already inactive sends nothing on, whatever argument the call carries.
    root->Deactivate(3);
    EXPECT_TRUE(ComponentEvents().empty());
}

TEST_F(GameObjectTest, ReentrantActivationIsRefused)
{
    GameObject* gameObject = MakeGameObject("g");
    RecordingComponent* recorder = AddRecorder(gameObject);
    // Calls back into SetActive while the outer SetActive(false) is still telling the components,
    // the one moment at which the refusal can be seen.
    recorder->onDeactivate = [gameObject]() { gameObject->SetActive(true); };
    ScopedLogCapture log;
    gameObject->SetActive(false);
    EXPECT_EQ(1, log.Count("GameObject is already being activated or deactivated."));
    // The refused call must leave no trace: the outer deactivation runs to its end, the activating
    // mark is taken back, and the object is out of the active list.
    EXPECT_FALSE(gameObject->IsActive());
    EXPECT_FALSE(gameObject->IsActivating());
    EXPECT_FALSE(ListContains(Duroz::GetActiveGameObjectLists().untagged, gameObject));
}

TEST_F(GameObjectTest, ActiveFlagsSetRecursively)
{
    GameObject* root = MakeGameObject("root", false);
    GameObject* child = MakeGameObject("child", false);
    TransformOf(child)->SetParent(TransformOf(root));
    AddRecorder(root);
    AddRecorder(child);
    ComponentEvents().clear();

    // Writes the flags alone. No component hears of it, in contrast to SetActiveRecursively below.
    root->SetActiveFlagRecursively(true);
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_TRUE(ComponentEvents().empty());
    // Takes both flags back, so that the next call starts from a wholly inactive pair and its
    // awake events are its own doing.
    root->SetActiveFlagRecursively(false);

    root->SetActiveRecursively(true);
    EXPECT_EQ((std::vector<std::string>{ "child", "root" }), EventsOf("awake"));
    EXPECT_TRUE(child->IsActive());
}

TEST_F(GameObjectTest, AGameObjectOfAFileIsNeverActive)
{
    GameObject* gameObject = MakeGameObject("asset", false);
    gameObject->SetIsPersistent(true);
    gameObject->SetActive(true);
    // The object's own flag is stored as asked; being persistent is what keeps it from counting as
    // active. Awaking it from a load must not put it in the list either.
    EXPECT_TRUE(gameObject->IsSelfActive());
    EXPECT_FALSE(gameObject->IsActive());
    gameObject->AwakeFromLoad(kAwakeLoadedOnMainThread);
    EXPECT_FALSE(ListContains(Duroz::GetActiveGameObjectLists().untagged, gameObject));
    // Undone before the test ends, because destruction treats a persistent object differently:
    // DestroySingleObject turns to the persistent source first, if there is one.
    gameObject->SetIsPersistent(false);
}

TEST_F(GameObjectTest, ATagMovesTheGameObjectToTheEndOfTheTaggedList)
{
    GameObject* first = MakeGameObject("first");
    // Puts another object in the tagged list beforehand; in a list of one, being last would prove
    // nothing about the order.
    first->SetTag(2);
    GameObject* gameObject = MakeGameObject("g");
    AddRecorder(gameObject);
    // Taken once and used across the tag changes: the list heads it points to stay the same while
    // game objects move between the lists.
    const Duroz::ActiveGameObjectLists lists = Duroz::GetActiveGameObjectLists();
    EXPECT_TRUE(ListContains(lists.untagged, gameObject));
    RecordedMessages().clear();

    gameObject->SetTag(5);
    EXPECT_EQ(5, gameObject->GetTag());
    EXPECT_FALSE(ListContains(lists.untagged, gameObject));
    EXPECT_EQ(gameObject, LastOf(lists.tagged));
    EXPECT_TRUE(ListContains(lists.tagged, first));
    EXPECT_EQ(1u, RecordedMessages().size());

    // Tag 0 means untagged, so the object goes back to the other list, again at its end.
    gameObject->SetTag(0);
    EXPECT_EQ(gameObject, LastOf(lists.untagged));
    EXPECT_FALSE(ListContains(lists.tagged, gameObject));
}

TEST_F(GameObjectTest, LayersAbove31AreRefused)
{
    GameObject* gameObject = MakeGameObject("g");
    AddRecorder(gameObject);
    RecordedMessages().clear();
    gameObject->SetLayer(5);
    EXPECT_EQ(5u, gameObject->GetLayer());
    EXPECT_EQ(1u, RecordedMessages().size());
    {
        ScopedLogCapture log;
        // 32 is the first value out of range. The refusal must come before anything changes: the
        // layer stays 5, and the message count stays at the one from the accepted call.
        gameObject->SetLayer(32);
        EXPECT_TRUE(log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
    }
    EXPECT_EQ(5u, gameObject->GetLayer());
    EXPECT_EQ(1u, RecordedMessages().size());
}

TEST_F(GameObjectTest, AnAddedComponentIsAwokenForTheStateOfItsGameObject)
{
    for (bool active : { false, true })
    {
        ComponentEvents().clear();
        GameObject* gameObject = MakeGameObject("g", active);
        // Set before the component is added, to show that a newcomer takes over the flags its game
        // object already has.
        gameObject->SetHideFlags(2);
        RecordingComponent* recorder = AddRecorder(gameObject);
        EXPECT_EQ((std::vector<int>{ active ? 8 : 0 }), ArgumentsOf("awake"));
        EXPECT_EQ(gameObject, recorder->GetGameObject());
        EXPECT_EQ(2, recorder->GetHideFlags());
        // Index 0 belongs to the Transform that MakeGameObject supplies, so the first added
        // component comes at 1.
        EXPECT_EQ(1, gameObject->GetComponentIndex(recorder));
        EXPECT_EQ(kClassID_BoxCollider, gameObject->GetComponentClassIDAtIndex(1));
    }
}

TEST_F(GameObjectTest, HideFlagsReachEveryComponent)
{
    GameObject* gameObject = MakeGameObject("g");
    RecordingComponent* recorder = AddRecorder(gameObject);
    gameObject->SetHideFlags(5);
    EXPECT_EQ(5, gameObject->GetHideFlags());
    EXPECT_EQ(5, recorder->GetHideFlags());
    EXPECT_EQ(5, TransformOf(gameObject)->GetHideFlags());
}

TEST_F(GameObjectTest, ComponentQueries)
{
    // The list is now going to be Transform, box, sphere, renderer, at indices 0 to 3. The queries
    // below depend on this order wherever several components match.
    GameObject* gameObject = MakeGameObject("g");
    Component* box = AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
    Component* sphere = AddComponent(*gameObject, kClassID_SphereCollider, nullptr);
    Component* renderer = AddRenderer(gameObject);
    // The exact query ignores derived classes: two colliders are present, but neither has Collider
    // itself as its class. The implementation query accepts derived classes and answers with the
    // first in the list, the box.
    EXPECT_EQ(nullptr, gameObject->QueryComponentExactType(kClassID_Collider));
    EXPECT_EQ(sphere, gameObject->QueryComponentExactType(kClassID_SphereCollider));
    EXPECT_EQ(box, gameObject->QueryComponentImplementation(kClassID_Collider));
    EXPECT_EQ(box, gameObject->QueryComponent<Collider>()) << "the typed query finds the first of a derived class";
    // Every component derives from Component, so the answer is simply the first entry, and the
    // count for the same class further down is 4.
    EXPECT_EQ(TransformOf(gameObject), gameObject->QueryComponentImplementation(kClassID_Component));
    EXPECT_EQ(nullptr, gameObject->QueryComponentImplementation(kClassID_Rigidbody));
    EXPECT_EQ(2, gameObject->CountDerivedComponents(kClassID_Collider));
    EXPECT_EQ(4, gameObject->CountDerivedComponents(kClassID_Component));
    EXPECT_EQ(0, gameObject->CountDerivedComponents(kClassID_Behaviour));
    EXPECT_EQ(3, gameObject->GetComponentIndex(renderer));
    EXPECT_EQ(-1, gameObject->GetComponentIndex(nullptr));

    int someType = 0;
    // The pointer serves as an identity to compare and is not followed, so the address of any
    // local variable will do.
    MonoClass* type = reinterpret_cast<MonoClass*>(&someType);
    EXPECT_EQ(nullptr, gameObject->QueryComponentByScriptingType(type));
    gAskedTypes.clear();
    Duroz::SetQueryComponentByScriptingTypeFunction(&AnswerWithLastComponent);
    EXPECT_EQ(renderer, gameObject->QueryComponentByScriptingType(type));
    // A null type is answered before the hook is asked; the list of asked types at the end would
    // otherwise hold a second pair.
    EXPECT_EQ(nullptr, gameObject->QueryComponentByScriptingType(nullptr));
    // The hook is not tied to this game object, so it is removed here, or later tests would get
    // answers from it. Without a hook the query answers null, as it did at the start.
    Duroz::SetQueryComponentByScriptingTypeFunction(nullptr);
    EXPECT_EQ(nullptr, gameObject->QueryComponentByScriptingType(type));
    EXPECT_EQ((std::vector<std::pair<const Duroz::GameObject*, MonoClass*>>{ std::make_pair(gameObject, type) }), gAskedTypes);
}

TEST_F(GameObjectTest, DestructionSilencesTheMask)
{
    GameObject* gameObject = MakeGameObject("g");
    AddRecorder(gameObject);
    AddRenderer(gameObject);
    EXPECT_EQ(8u, gameObject->GetSupportedMessages());
    ComponentEvents().clear();
    gameObject->WillDestroyGameObject();
    EXPECT_TRUE(gameObject->IsDestroying());
    EXPECT_EQ((std::vector<std::string>{ "g" }), EventsOf("willDestroy"));
    // Asks for the mask to be worked out anew once destruction has begun. It must come out as 0,
    // not as the 8 it was before, so that no message is sent to components on their way out.
    gameObject->UpdateSupportedMessages();
    EXPECT_EQ(0u, gameObject->GetSupportedMessages());
}

TEST_F(GameObjectTest, ASecondTransformMovesToAnOrphanGameObject)
{
    GameObject* gameObject = MakeGameObject("g");
    Transform* elsewhere = MakeTransform("elsewhere");
    Transform* extra = Create<Transform>();
    extra->Reset();
    gameObject->AddComponentNoNotify(*extra);
    // Gives the extra Transform a parent, so that the test can see the repair take it out of that
    // hierarchy as well as off the game object.
    extra->SetParent(elsewhere);
    ASSERT_EQ(1, elsewhere->GetChildCount());

    ScopedLogCapture log;
    gameObject->CheckConsistency();
    EXPECT_EQ(1, log.Count("Object has multiple transform components. Created dummy GameObject and added transform to it!"));
    EXPECT_EQ(1, CountTransforms(gameObject));
    EXPECT_EQ(1, gameObject->GetComponentCount());
    GameObject* orphan = extra->GetGameObject();
    ASSERT_NE(nullptr, orphan);
    EXPECT_NE(gameObject, orphan);
    EXPECT_STREQ("!! ORPHAN TRANSFORM !!", orphan->GetName());
    // Index 0 shows that the orphan was made without a Transform of its own; otherwise it would
    // have two, the very state being repaired.
    EXPECT_EQ(0, orphan->GetComponentIndex(extra));
    EXPECT_EQ(nullptr, extra->GetParent());
    EXPECT_EQ(0, elsewhere->GetChildCount());
}

TEST_F(GameObjectTest, APersistentGameObjectKeepsItsTransforms)
{
    GameObject* gameObject = MakeGameObject("g");
    Transform* extra = Create<Transform>();
    gameObject->AddComponentNoNotify(*extra);
    gameObject->SetIsPersistent(true);
    ScopedLogCapture log;
    gameObject->CheckConsistency();
    // The exclamation mark right after "components" sets this message apart from the one logged
    // when the extra Transform is moved. Here the repair reports the state and leaves the list
    // alone.
    EXPECT_EQ(1, log.Count("Object has multiple transform components!"));
    EXPECT_EQ(2, CountTransforms(gameObject));
    gameObject->SetIsPersistent(false);
}

TEST_F(GameObjectTest, AMissingTransformIsAdded)
{
    GameObject* gameObject = Create<GameObject>();
    // Made without the rules, which would add the Transform first.
    Component* box = ProduceComponent(*gameObject, kClassID_BoxCollider, nullptr, nullptr);
    ScopedLogCapture log;
    gameObject->CheckConsistency();
    EXPECT_EQ(1, log.Count("Transform component could not be found on game object. Adding one!"));
    ASSERT_EQ(2, gameObject->GetComponentCount());
    // The missing Transform is appended, so the existing component keeps its index and the
    // Transform is not the first entry here.
    EXPECT_EQ(box, gameObject->GetComponentPtrAtIndex(0));
    Transform* transform = gameObject->QueryComponentExact<Transform>();
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(gameObject, transform->GetGameObject());
    // The tolerance of 0 asks for exactly one on each axis: an added Transform must have its
    // default values, not a scale of zero.
    ExpectVector3Near(Vector3f(1, 1, 1), transform->GetLocalScale(), 0);
}

TEST_F(GameObjectTest, ConsistencyRepairsTheComponentList)
{
    GameObject* gameObject = MakeGameObject("g");
    GameObject* other = MakeGameObject("other");
    Component* foreign = Create<BoxCollider>();
    gameObject->AddComponentNoNotify(*foreign);
    // The collider now stands in both lists, but its own reference names the later owner, so the
    // entry in the first list is the wrong one.
    other->AddComponentNoNotify(*foreign);
    Component* stray = Create<SphereCollider>();
    gameObject->AddComponentNoNotify(*stray);
    // The opposite damage: the entry is right and the component's reference back is gone. A null
    // reference can be mended, while one that names another object means the entry must go.
    stray->SetGameObjectInternal(nullptr);

    ScopedLogCapture log;
    gameObject->CheckConsistency();
    EXPECT_EQ(1, log.Count("Failed to load component (BoxCollider)! Removing it!"));
    EXPECT_EQ(1, log.Count("Component (SphereCollider) has a broken GameObject reference. Fixing!"));
    EXPECT_EQ(-1, gameObject->GetComponentIndex(foreign));
    // 13 is kHideFlagHideAndDontSave, that is 1 + 4 + 8: hidden in the hierarchy, not saved and
    // not editable.
    EXPECT_EQ(13, foreign->GetHideFlags());
    EXPECT_EQ(other, foreign->GetGameObject());
    EXPECT_EQ(1, other->GetComponentIndex(foreign));
    EXPECT_EQ(gameObject, stray->GetGameObject());
    // The list was Transform, foreign, stray; with the foreign entry removed, the stray one moves
    // from index 2 to 1.
    EXPECT_EQ(1, gameObject->GetComponentIndex(stray));
}

TEST_F(GameObjectTest, LoadedEntriesThatCannotBeHadAreDropped)
{
    Object* texture = Create<Texture2D>();
    Component* box = Create<BoxCollider>();
    GameObject* gameObject = Create<GameObject>();
    // A missing object, a texture where a component belongs, and a collider stored as a Transform.
    ReadObjectFromBuffer(*gameObject, StoredGameObject({ { kClassID_MeshRenderer, 777776 }, { kClassID_Light, texture->GetInstanceID() }, { kClassID_Transform, box->GetInstanceID() } }, "loaded"));
    // Reading keeps all three entries as stored. Sorting out the bad ones is left to
    // CheckConsistency, so code that runs in between can meet entries without a usable component.
    ASSERT_EQ(3, gameObject->GetComponentCount());
    EXPECT_STREQ("loaded", gameObject->GetName());
    EXPECT_TRUE(gameObject->IsSelfActive());
    // Sets the reference back to the game object by hand, so that the collider's entry is wrong in
    // its recorded class alone.
    box->SetGameObjectInternal(gameObject);

    ScopedLogCapture log;
    gameObject->CheckConsistency();
    EXPECT_EQ(1, log.Count("Component MeshRenderer could not be loaded when loading game object. Cleaning up!"));
    EXPECT_EQ(1, log.Count("Failed to load component (Light)! Removing it!"));
    // The collider's real class is recorded; lacking a Transform, one is added.
    EXPECT_EQ(1, log.Count("Transform component could not be found on game object. Adding one!"));
    // Three entries less the two dropped ones, plus the added Transform. The collider moves up to
    // index 0, now listed under its real class.
    ASSERT_EQ(2, gameObject->GetComponentCount());
    EXPECT_EQ(box, gameObject->GetComponentPtrAtIndex(0));
    EXPECT_EQ(kClassID_BoxCollider, gameObject->GetComponentClassIDAtIndex(0));
    EXPECT_EQ(kClassID_Transform, gameObject->GetComponentClassIDAtIndex(1));
}

TEST_F(GameObjectTest, AComponentMissingFromItsGameObjectsListIsAdded)
{
    GameObject* gameObject = MakeGameObject("g");
    Component* box = Create<BoxCollider>();
    // Sets one half of the link: the component names its game object, whose list knows nothing of
    // it. The check is then run on the component, not on the game object.
    box->SetGameObjectInternal(gameObject);
    ScopedLogCapture log;
    box->CheckConsistency();
    EXPECT_EQ(1, log.Count("CheckConsistency: GameObject does not reference component BoxCollider. Fixing."));
    EXPECT_EQ(1, gameObject->GetComponentIndex(box));

    // A component without game object, or one already listed, is left alone.
    Component* loose = Create<BoxCollider>();
    loose->CheckConsistency();
    box->CheckConsistency();
    // The capture covers the whole test, so a count that is still 1 shows that neither later check
    // repaired anything.
    EXPECT_EQ(1, log.Count("Fixing."));
    EXPECT_EQ(2, gameObject->GetComponentCount());
}

TEST_F(GameObjectTest, ComponentsAreNamedAfterTheirGameObject)
{
    GameObject* gameObject = MakeGameObject("hero");
    Component* box = AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
    EXPECT_STREQ("hero", box->GetName());
    // An attached component has no name of its own: reading and writing both go through to the
    // game object. A loose one answers with its class name and ignores a new name.
    box->SetName("villain");
    EXPECT_STREQ("villain", gameObject->GetName());
    Component* loose = Create<BoxCollider>();
    EXPECT_STREQ("BoxCollider", loose->GetName());
    loose->SetName("ignored");
    EXPECT_STREQ("BoxCollider", loose->GetName());
}

TEST_F(GameObjectTest, BinaryFormOfAGameObject)
{
    // Five letters, so that the name needs padding: 5 + 3 makes the 8 bytes counted in the size
    // below, 47 in all.
    GameObject* gameObject = MakeGameObject("Hero!");
    Component* box = AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
    gameObject->SetLayer(3);
    gameObject->SetTag(7);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToBuffer(*gameObject, data);
    // Count, two entries of three words, layer, name with padding, tag, active flag.
    ASSERT_EQ(4u + 24u + 4u + 4u + 8u + 2u + 1u, data.size());
    // The first 32 bytes are whole words: the count, two entries of three words each, and the
    // layer.
    int32_t words[8];
    memcpy(words, data.data(), sizeof(words));
    const int32_t expected[8] = { 2, kClassID_Transform, TransformOf(gameObject)->GetInstanceID(), 0, kClassID_BoxCollider, box->GetInstanceID(), 0, 3 };
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(expected[i], words[i]) << i;
    // The remaining 15 bytes, 32 + 15 = 47, so the whole buffer is checked. memcmp is needed
    // because the zeros among them would end a string comparison. The numbers are expected with
    // their low byte first.
    EXPECT_EQ(0, memcmp(data.data() + 32, "\x05\0\0\0Hero!\0\0\0\x07\0\x01", 15));

    GameObject* copy = Create<GameObject>();
    ReadObjectFromBuffer(*copy, data);
    EXPECT_STREQ("Hero!", copy->GetName());
    EXPECT_EQ(3u, copy->GetLayer());
    EXPECT_EQ(7, copy->GetTag());
    EXPECT_TRUE(copy->IsSelfActive());
    ASSERT_EQ(2, copy->GetComponentCount());
    // Has to be asked before the pointer is requested below, which needs the object itself.
    // Reading a game object must not load its components.
    EXPECT_FALSE(copy->GetComponentContainer()[1].component.IsResolved());
    EXPECT_EQ(kClassID_BoxCollider, copy->GetComponentClassIDAtIndex(1));
    EXPECT_EQ(box, copy->GetComponentPtrAtIndex(1));

    // The form for copies in memory leaves out the component list: 47 - 28 = 19 bytes. The size
    // also shows that the buffer's earlier contents were replaced, not added to.
    WriteObjectToBuffer(*gameObject, data, kSerializeForInMemoryCopy);
    EXPECT_EQ(4u + 12u + 2u + 1u, data.size());
}

TEST_F(GameObjectTest, TypeTreeOfAGameObject)
{
    GameObject* gameObject = MakeGameObject("g");
    TypeTree tree;
    GenerateTypeTree(*gameObject, tree);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("GameObject", tree.m_Type);
    EXPECT_EQ(4, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree& node : tree.m_Children)
        names.push_back(std::string(node.m_Name.c_str()));
    // The order matters as much as the names, since the fields lie in the binary form in this
    // order.
    EXPECT_EQ((std::vector<std::string>{ "m_Component", "m_Layer", "m_Name", "m_Tag", "m_IsActive" }), names);
    struct Field
    {
        const char* path;
        const char* type;
        int size;
    };
    // A size of -1 marks a field whose length depends on its contents. The pair's 12 bytes are the
    // 4 of the class ID and the 8 of the reference, matching the three words of a stored entry.
    const Field fields[] = {
        { "m_Component", "vector", -1 },
        { "m_Component.Array.data", "pair", 12 },
        { "m_Component.Array.data.first", "int", 4 },
        { "m_Component.Array.data.second", "PPtr<Component>", 8 },
        { "m_Layer", "unsigned int", 4 },
        { "m_Name", "string", -1 },
        { "m_Name.Array.data", "char", 1 },
        { "m_Tag", "UInt16", 2 },
        { "m_IsActive", "bool", 1 },
    };
    for (const Field& field : fields)
    {
        const TypeTree* node = FindTypeTreeByPath(tree, field.path);
        ASSERT_NE(nullptr, node) << field.path;
        EXPECT_EQ(field.type, node->m_Type) << field.path;
        EXPECT_EQ(field.size, node->m_ByteSize) << field.path;
    }
    // Masks before comparing, so the test asks for these three bits and lets any others be set.
    EXPECT_EQ(0x10041, FindTypeTreeByPath(tree, "m_Component")->m_MetaFlag & 0x10041);
}

TEST_F(GameObjectTest, TheComponentPartIsItsGameObjectReference)
{
    Component* component = Create<Component>();
    TypeTree tree;
    GenerateTypeTree(*component, tree);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("Component", tree.m_Type);
    ASSERT_EQ(1u, tree.m_Children.size());
    const TypeTree& reference = tree.m_Children.front();
    EXPECT_EQ("m_GameObject", reference.m_Name);
    EXPECT_EQ("PPtr<GameObject>", reference.m_Type);
    EXPECT_EQ(0x10041, reference.m_MetaFlag & 0x10041);

    TypeTree copyTree;
    // In a copy made in memory the reference to the game object is left out, just as the game
    // object leaves out its component list, so neither side of the link is carried over.
    GenerateTypeTree(*component, copyTree, kSerializeForInMemoryCopy);
    EXPECT_TRUE(copyTree.m_Children.empty());

    GameObject* gameObject = MakeGameObject("g");
    gameObject->AddComponentInternal(*component);
    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToBuffer(*component, data);
    // Eight bytes for the reference, the same size that the type tree gives for the references in
    // a game object's list: the instance ID, then a zero word.
    ASSERT_EQ(8u, data.size());
    int32_t words[2];
    memcpy(words, data.data(), sizeof(words));
    EXPECT_EQ(gameObject->GetInstanceID(), words[0]);
    EXPECT_EQ(0, words[1]);
}
