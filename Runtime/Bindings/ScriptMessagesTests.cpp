/*
 * Drives the object search, the name lookup, the message walks and the managed component queries
 * in a live scripting runtime, and compares the managed objects and recorded text that come back.
 * Message receivers are behaviours of the managed class MessageTarget, whose calls are read with
 * TakeRecorded as entries joined by semicolons. Two static string fields of that class name the
 * argument text on which a receiver calls a native hook, which destroys or adds game objects in
 * the middle of a walk. The hooks are static functions, so the one that adds a child reaches the
 * running fixture through a global pointer set in SetUp and cleared in TearDown. Expected text
 * that names a receiver about to be destroyed has to be built before the message is sent.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Bindings/ScriptMessages.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    class ScriptMessagesTest;
    // The runtime hands a hook nothing but the managed component, so the fixture is found here.
    // Null until SetUp has got past its skip check, and again from TearDown on.
    ScriptMessagesTest* gCurrentTest = nullptr;

    class ScriptMessagesTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or fatal failure inside the base call returns from that call only. Without
            // this check the lines below would go on to bind calls and write managed fields
            // without a set-up runtime.
            if (IsSkipped() || HasFatalFailure())
                return;
            gCurrentTest = this;
            // Each name has to match the managed declaration, written as namespace, class and
            // method. The signatures must agree too: both hooks take one managed object and return
            // nothing.
            static const ScriptingInternalCall kCalls[] = {
                { "DurozTests.NativeHooks::DestroyGameObject", &DestroyGameObjectOf },
                { "DurozTests.NativeHooks::AddChild", &AddChildTo },
            };
            BindScriptingInternalCalls(kCalls);
            // Static fields belong to the class in its domain and not to a test, so a trigger text
            // left by one test could otherwise fire in the next.
            SetStatic("destroyOn", nullptr);
            SetStatic("addChildOn", nullptr);
        }

        void TearDown() override
        {
            // Cleared before the base tears down, so that the global does not point to a fixture
            // already being taken apart.
            gCurrentTest = nullptr;
            ScriptBehaviourTest::TearDown();
        }

        // A null value stores a null reference, which switches the trigger off. For a field of
        // reference type Mono takes the object pointer itself and not the address of a variable
        // holding it, hence the plain last argument.
        static void SetStatic(const char* field, const char* value)
        {
            MonoClass* klass = TestClass("MessageTarget");
            MonoString* text = value != nullptr ? CreateScriptingStringFromCString(value) : nullptr;
            mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), text);
        }

        MonoBehaviour* AddTarget(GameObject* gameObject) { return AddBehaviour(gameObject, MakeScript("MessageTarget")); }

        // The check is an EXPECT because an ASSERT can't be used in a function that returns a
        // value. A failed parenting is therefore reported while the test goes on with an
        // unparented object.
        GameObject* MakeChild(GameObject* parent)
        {
            GameObject* child = MakeGameObject();
            EXPECT_TRUE(child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>()));
            return child;
        }

        static MonoObject* Text(const char* text) { return (MonoObject*)CreateScriptingStringFromCString(text); }
        // The entry one receiver is expected to record: ID -12 and the text "bye" give
        // "Hello:-12:bye". It reads the ID from the receiver, which must still be alive.
        static std::string Hello(const Object* receiver, const char* who) { return "Hello:" + std::to_string(receiver->GetInstanceID()) + ":" + who; }

        // A null array and an empty one both give an empty vector, so the test of refused types
        // compares the returned array itself with null.
        static std::vector<MonoObject*> Found(MonoArray* array)
        {
            std::vector<MonoObject*> found;
            for (uintptr_t i = 0; array != nullptr && i < GetScriptingArrayLength(array); i++)
                found.push_back(ScriptingArrayGetObject(array, i));
            return found;
        }

        static MonoArray* FindOfClass(MonoClass* klass, int mode) { return FindAllObjectsOfType(GetScriptingTypeObject(klass), mode); }

        // Runs while the receiver's own method is still being called. The destruction is
        // immediate, so the walk finds the game object gone as soon as that method returns.
        static void DestroyGameObjectOf(MonoObject* component)
        {
            // The cached pointer carries no type of its own: the cast holds only because the
            // managed side passes a component.
            Duroz::Component* native = static_cast<Duroz::Component*>(GetCachedPtrFromScriptingWrapperNullSafe(component));
            DestroyObjectImmediate(native->GetGameObject());
        }

        // Puts a new game object with a receiver of its own under the caller's. It is parented
        // while the walk is visiting that caller, and the fixture keeps the receiver so that the
        // test can name it in the expected text.
        static void AddChildTo(MonoObject* component)
        {
            Duroz::Component* native = static_cast<Duroz::Component*>(GetCachedPtrFromScriptingWrapperNullSafe(component));
            GameObject* child = gCurrentTest->MakeChild(native->GetGameObject());
            gCurrentTest->m_AddedChild = gCurrentTest->AddTarget(child);
        }

        // Stays null unless the hook ran, which the broadcast test asserts before it reads the ID.
        MonoBehaviour* m_AddedChild = nullptr;
    };
}

TEST_F(ScriptMessagesTest, FindObjectsOfTypeListsRunTimeObjectsNewestFirstByMode)
{
    MonoBehaviour* first = AddTarget(MakeGameObject());
    MonoBehaviour* second = AddTarget(MakeGameObject());
    MonoBehaviour* inactive = AddTarget(MakeGameObject(false));
    MonoBehaviour* hidden = AddTarget(MakeGameObject());
    // The flag is set on the game object, yet its behaviour is expected to vanish from the first
    // two searches with it.
    hidden->GetGameObject()->SetHideFlags(4);
    // A behaviour of another class, which would turn up in the lists if the search matched the
    // native type alone.
    AddBehaviour(MakeGameObject(), MakeScript("Unrelated"));
    MonoClass* target = TestClass("MessageTarget");

    // The modes widen step by step: two behaviours here, three once the inactive one counts, four
    // with the hidden one. Creation order is first, second, inactive, hidden, so each list reads
    // backwards from that.
    const std::vector<MonoObject*> scene = Found(FindOfClass(target, kFindSceneObjects));
    EXPECT_EQ((std::vector<MonoObject*>{ second->GetInstance(), first->GetInstance() }), scene);
    const std::vector<MonoObject*> assets = Found(FindOfClass(target, kFindObjectsIncludingAssets));
    EXPECT_EQ((std::vector<MonoObject*>{ inactive->GetInstance(), second->GetInstance(), first->GetInstance() }), assets);
    const std::vector<MonoObject*> all = Found(FindOfClass(target, kFindAllObjects));
    EXPECT_EQ((std::vector<MonoObject*>{ hidden->GetInstance(), inactive->GetInstance(), second->GetInstance(), first->GetInstance() }), all);

    MonoArray* array = FindOfClass(target, kFindSceneObjects);
    EXPECT_EQ(target, mono_class_get_element_class(mono_object_get_class((MonoObject*)array))) << "an array of the requested class";
}

TEST_F(ScriptMessagesTest, FindObjectsOfTypeFindsScriptObjectsAndActiveGameObjects)
{
    // A script object has no game object whose active state could rule it out, so the scene search
    // lists it.
    MonoBehaviour* settings = Make<MonoBehaviour>();
    settings->SetScript(PPtr<MonoScript>(MakeScript("SettingsAsset")));
    EXPECT_EQ((std::vector<MonoObject*>{ settings->GetInstance() }), Found(FindOfClass(TestClass("SettingsAsset"), kFindSceneObjects)));

    GameObject* active = MakeGameObject();
    GameObject* inactive = MakeGameObject(false);
    // Other game objects may exist besides these two, so the test looks for each of them and
    // doesn't compare the whole list.
    const std::vector<MonoObject*> found = Found(FindOfClass(EngineClass("GameObject"), kFindSceneObjects));
    EXPECT_NE(found.end(), std::find(found.begin(), found.end(), GetScriptingObject(active)));
    EXPECT_EQ(found.end(), std::find(found.begin(), found.end(), GetScriptingObject(inactive)));
}

TEST_F(ScriptMessagesTest, FindObjectsOfTypeRefusesTypesThatAreNoEngineObjects)
{
    FullLogRecorder log;
    // Both refusals return null and log an error, but with different texts: a class outside the
    // engine's is named in the message, while a null type has no name to give. The recorder keeps
    // them in the order of the calls.
    EXPECT_EQ(nullptr, FindOfClass(mono_get_string_class(), kFindSceneObjects));
    EXPECT_EQ(nullptr, FindAllObjectsOfType(nullptr, kFindSceneObjects));
    EXPECT_EQ((std::vector<std::string>{ "FindAllObjectsOfType: The type has to be derived from RivizAdudiv.Object. Type is String.",
                                         "FindAllObjectsOfType: Invalid Type" }),
              log.Texts(kLogModeError));
}

TEST_F(ScriptMessagesTest, GetComponentByNameFindsEngineAndBehaviourClasses)
{
    GameObject* gameObject = MakeGameObject();
    AddBehaviour(gameObject, MakeScript("Unrelated"));
    MonoBehaviour* target = AddTarget(gameObject);
    // The class name finds the script among the scripting manager's, as the player's are.
    RegisterRuntimeScript((MonoScript*)target->GetScript());
    EXPECT_EQ(GetScriptingObject(gameObject->QueryComponent<Transform>()), GetComponentByName(*gameObject, "Transform"));
    EXPECT_EQ(target->GetInstance(), GetComponentByName(*gameObject, "MessageTarget"));
    EXPECT_EQ(nullptr, GetComponentByName(*gameObject, ""));
    EXPECT_EQ(nullptr, GetComponentByName(*gameObject, "NoSuchClass"));
    // Knowing the script is not enough: the name resolves to a class here as well, but this game
    // object carries no behaviour of it.
    EXPECT_EQ(nullptr, GetComponentByName(*MakeGameObject(), "MessageTarget"));
}

// A script name finds its class among the scripting manager's scripts, and with it behaviours of
// derived classes; a script object the manager does not know names nothing.
TEST_F(ScriptMessagesTest, GetComponentByNameTakesTheClassOfTheManagersScript)
{
    GameObject* gameObject = MakeGameObject();
    MonoBehaviour* derived = AddBehaviour(gameObject, MakeScript("DerivedTarget"));
    MonoScript* base = MakeScript("BaseTarget");
    // Makes sure the class itself resolves, so that the null on the next line can only come from
    // the missing registration.
    ASSERT_NE(nullptr, base->GetClass());
    EXPECT_EQ(nullptr, GetComponentByName(*gameObject, "BaseTarget")) << "an unregistered script is not the manager's";
    RegisterRuntimeScript(base);
    // The same call now succeeds with nothing changed but the registration. The object holds a
    // DerivedTarget only, so the match goes by inheritance and not by equal names.
    EXPECT_EQ(derived->GetInstance(), GetComponentByName(*gameObject, "BaseTarget"));
}

TEST_F(ScriptMessagesTest, SendMessageCallsEveryBehaviourThatHasTheMethod)
{
    FullLogRecorder log;
    GameObject* gameObject = MakeGameObject();
    MonoBehaviour* first = AddTarget(gameObject);
    // Sits between the two receivers to show that a behaviour without the method is passed over
    // and does not end the walk.
    AddBehaviour(gameObject, MakeScript("Unrelated"));
    MonoBehaviour* second = AddTarget(gameObject);
    second->SetEnabled(false);
    // Taking the record also empties it, which drops whatever the set-up above recorded, so that
    // the later comparison sees the message calls alone.
    TakeRecorded();
    EXPECT_TRUE(SendScriptMessage(*gameObject, "Hello", Text("all"), 0));
    EXPECT_EQ(Hello(first, "all") + ";" + Hello(second, "all"), TakeRecorded()) << "disabled behaviours receive it too";
    EXPECT_FALSE(SendScriptMessage(*gameObject, "Nobody", nullptr, 0));
    EXPECT_TRUE(log.entries.empty()) << "a message without receiver is not reported: " << log.Describe();
}

TEST_F(ScriptMessagesTest, SendMessageToAnInactiveGameObjectCallsNothing)
{
    GameObject* gameObject = MakeGameObject(false);
    AddTarget(gameObject);
    TakeRecorded();
    // The target does have the method, so false here means that no behaviour was called, not that
    // none was suited.
    EXPECT_FALSE(SendScriptMessage(*gameObject, "Hello", Text("x"), 0));
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(ScriptMessagesTest, ReceiverDestroyingTheGameObjectEndsTheWalk)
{
    GameObject* gameObject = MakeGameObject();
    MonoBehaviour* first = AddTarget(gameObject);
    AddTarget(gameObject);
    TakeRecorded();
    SetStatic("destroyOn", "bye");
    // Built before the send, since the receiver and its ID are gone afterwards.
    const std::string expected = Hello(first, "bye");
    // The result stays true although the only receiver called no longer exists. The second target
    // is on the same game object and is destroyed before its turn.
    EXPECT_TRUE(SendScriptMessage(*gameObject, "Hello", Text("bye"), 0));
    EXPECT_EQ(expected, TakeRecorded());
}

TEST_F(ScriptMessagesTest, BroadcastGoesDepthFirstAndReachesChildrenAddedOnTheWay)
{
    // The tree is root with child and sibling below it, and a grandchild below child. Depth first
    // means that the grandchild is called before the sibling.
    GameObject* root = MakeGameObject();
    MonoBehaviour* rootTarget = AddTarget(root);
    GameObject* child = MakeChild(root);
    MonoBehaviour* childTarget = AddTarget(child);
    MonoBehaviour* grandchildTarget = AddTarget(MakeChild(child));
    MonoBehaviour* sibling = AddTarget(MakeChild(root));
    TakeRecorded();
    // The root's receiver is called first and adds its child behind the sibling, so the new one
    // comes last. It is reached only because the number of children is read during the walk; a
    // count of two taken at the start would leave it out.
    SetStatic("addChildOn", "walk");
    EXPECT_TRUE(BroadcastScriptMessage(*root, "Hello", Text("walk"), 0));
    ASSERT_NE(nullptr, m_AddedChild);
    EXPECT_EQ(Hello(rootTarget, "walk") + ";" + Hello(childTarget, "walk") + ";" + Hello(grandchildTarget, "walk") + ";" +
                  Hello(sibling, "walk") + ";" + Hello(m_AddedChild, "walk"),
              TakeRecorded());
}

TEST_F(ScriptMessagesTest, BroadcastEndsWhereAReceiverDestroyedTheWalkedObject)
{
    GameObject* root = MakeGameObject();
    GameObject* parent = MakeChild(root);
    MonoBehaviour* first = AddTarget(MakeChild(parent));
    // Passed over: the first child at index 0 is destroyed, this one moves from index 1 to 0, and
    // the walk goes on with index 1, where nothing is left.
    AddTarget(MakeChild(parent));
    // This receiver gets the same text and destroys its own game object too, so its ID also has to
    // be read before the broadcast.
    MonoBehaviour* after = AddTarget(MakeChild(root));
    TakeRecorded();
    SetStatic("destroyOn", "go");
    // The first receiver destroys its own game object. The walk goes on by child index, read
    // again after each child, so the sibling that moved into its place is passed over.
    const std::string expected = Hello(first, "go") + ";" + Hello(after, "go");
    EXPECT_TRUE(BroadcastScriptMessage(*root, "Hello", Text("go"), 0));
    EXPECT_EQ(expected, TakeRecorded());
}

TEST_F(ScriptMessagesTest, BroadcastStopsUnderAParentThatAReceiverDestroyed)
{
    GameObject* root = MakeGameObject();
    GameObject* parent = MakeChild(root);
    // The root has no receiver, so the true result below comes from this one, which takes its
    // whole subtree with it before the child is reached.
    MonoBehaviour* parentTarget = AddTarget(parent);
    AddTarget(MakeChild(parent));
    TakeRecorded();
    SetStatic("destroyOn", "go");
    const std::string expected = Hello(parentTarget, "go");
    EXPECT_TRUE(BroadcastScriptMessage(*root, "Hello", Text("go"), 0));
    EXPECT_EQ(expected, TakeRecorded()) << "the destroyed parent's children are not walked";
}

TEST_F(ScriptMessagesTest, SendMessageUpwardsWalksToTheRoot)
{
    GameObject* root = MakeGameObject();
    MonoBehaviour* rootTarget = AddTarget(root);
    GameObject* parent = MakeChild(root);
    MonoBehaviour* parentTarget = AddTarget(parent);
    GameObject* child = MakeChild(parent);
    MonoBehaviour* childTarget = AddTarget(child);
    TakeRecorded();
    EXPECT_TRUE(SendScriptMessageUpwards(*child, "Hello", Text("up"), 0));
    EXPECT_EQ(Hello(childTarget, "up") + ";" + Hello(parentTarget, "up") + ";" + Hello(rootTarget, "up"), TakeRecorded());

    // The second send starts from an emptied record. The child destroys itself in its own call,
    // and with it goes the link to the parent, so neither parent nor root is called again.
    SetStatic("destroyOn", "up");
    const std::string expected = Hello(childTarget, "up");
    EXPECT_TRUE(SendScriptMessageUpwards(*child, "Hello", Text("up"), 0));
    EXPECT_EQ(expected, TakeRecorded()) << "the walk ends with the destroyed object";
}

TEST_F(ScriptMessagesTest, ManagedMessageMethodsReachTheWalks)
{
    GameObject* gameObject = MakeGameObject();
    MonoBehaviour* target = AddTarget(gameObject);
    TakeRecorded();
    // The 3 is the number of parameters, which picks the overload taking name, argument and
    // options.
    MonoMethod* send = mono_class_get_method_from_name(EngineClass("GameObject"), "SendMessage", 3);
    ASSERT_NE(nullptr, send);
    int options = 1;
    // Mono takes references as the pointers themselves but value types by address, hence the
    // ampersand on the options alone.
    void* arguments[3] = { CreateScriptingStringFromCString("Hello"), Text("managed"), &options };
    MonoObject* raised = nullptr;
    mono_runtime_invoke(send, GetScriptingObject(gameObject), arguments, &raised);
    EXPECT_EQ(nullptr, raised);
    MonoMethod* fromComponent = mono_class_get_method_from_name(EngineClass("Component"), "BroadcastMessage", 3);
    ASSERT_NE(nullptr, fromComponent);
    // The same arguments go through a component this time. The object has no children, so the
    // broadcast reaches one behaviour and the record holds two equal entries, one for each call.
    mono_runtime_invoke(fromComponent, target->GetInstance(), arguments, &raised);
    EXPECT_EQ(nullptr, raised);
    EXPECT_EQ(Hello(target, "managed") + ";" + Hello(target, "managed"), TakeRecorded());
}

namespace
{
    // Calls the engine's managed methods by reflection, so the managed wrapper and the native
    // query behind it are tested together.
    class ComponentQueryBindingTest : public ScriptBehaviourTest
    {
    protected:
        // Without raisedText an exception fails the test. With it the exception's text is handed
        // back, empty when nothing was raised, and the caller judges it.
        static MonoObject* Invoke(const char* className, const char* name, MonoObject* self, void** arguments, int count, std::string* raisedText = nullptr)
        {
            MonoMethod* method = mono_class_get_method_from_name(EngineClass(className), name, count);
            EXPECT_NE(nullptr, method) << className << "." << name;
            if (method == nullptr)
                return nullptr;
            MonoObject* raised = nullptr;
            MonoObject* result = mono_runtime_invoke(method, self, arguments, &raised);
            if (raisedText != nullptr)
                *raisedText = raised != nullptr ? ToText((MonoObject*)mono_object_to_string(raised, nullptr)) : std::string();
            else
                EXPECT_EQ(nullptr, raised) << name << " threw";
            return result;
        }
        // A null class gives a null type argument, so a class that was not found shows up in the
        // query's answer and does not crash the helper.
        static void* TypeOf(MonoClass* klass) { return klass != nullptr ? GetScriptingTypeObject(klass) : nullptr; }
        static std::vector<MonoObject*> Elements(MonoArray* array)
        {
            std::vector<MonoObject*> elements;
            for (uintptr_t i = 0; array != nullptr && i < GetScriptingArrayLength(array); i++)
                elements.push_back(ScriptingArrayGetObject(array, i));
            return elements;
        }
    };
}

TEST_F(ComponentQueryBindingTest, GetComponentFindsEngineAndScriptClassesFromBothSides)
{
    GameObject* holder = MakeGameObject();
    MonoBehaviour* derived = AddBehaviour(holder, MakeScript("DerivedTarget"));
    MonoObject* self = GetScriptingObject(holder);
    MonoObject* transform = GetScriptingObject(holder->QueryComponent<Transform>());

    void* byTransform[] = { TypeOf(EngineClass("Transform")) };
    EXPECT_EQ(transform, Invoke("GameObject", "GetComponent", self, byTransform, 1));
    void* byBase[] = { TypeOf(TestClass("BaseTarget")) };
    EXPECT_EQ(derived->GetInstance(), Invoke("GameObject", "GetComponent", self, byBase, 1)) << "a script base class finds the derived behaviour";
    EXPECT_EQ(transform, Invoke("Component", "GetComponent", derived->GetInstance(), byTransform, 1)) << "from a component of the object";
    void* byCamera[] = { TypeOf(EngineClass("Camera")) };
    EXPECT_EQ(nullptr, Invoke("GameObject", "GetComponent", self, byCamera, 1));

    for (const char* side : { "GameObject", "Component" })
    {
        std::string raised;
        // One argument that is null, which is not the same as passing no arguments: the managed
        // method gets a null type.
        void* none[] = { nullptr };
        Invoke(side, "GetComponent", std::string(side) == "GameObject" ? self : derived->GetInstance(), none, 1, &raised);
        // Position 0 means the text begins with this message; whatever the runtime appends, such
        // as a stack trace, is ignored.
        EXPECT_EQ(0u, raised.find("System.ArgumentException: Type cannot be null.")) << side << ": " << raised;
    }
}

TEST_F(ComponentQueryBindingTest, GetComponentsAnswersTypedOrComponentArrays)
{
    GameObject* holder = MakeGameObject();
    GameObject* child = MakeGameObject(false);
    child->QueryComponent<Transform>()->SetParent(holder->QueryComponent<Transform>());
    MonoBehaviour* onHolder = AddBehaviour(holder, MakeScript("DerivedTarget"));
    MonoBehaviour* onChild = AddBehaviour(child, MakeScript("DerivedTarget"));

    void* byComponent[] = { TypeOf(EngineClass("Component")) };
    // Asked for the base class, the query returns the transform as well, in component order, in an
    // array whose elements are typed as Component.
    MonoArray* all = (MonoArray*)Invoke("Component", "GetComponents", onHolder->GetInstance(), byComponent, 1);
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(EngineClass("Component"), mono_class_get_element_class(mono_object_get_class((MonoObject*)all)));
    EXPECT_EQ((std::vector<MonoObject*>{ GetScriptingObject(holder->QueryComponent<Transform>()), onHolder->GetInstance() }), Elements(all));

    void* byBase[] = { TypeOf(TestClass("BaseTarget")) };
    // Here the array has the requested script class as its element type, although the behaviour
    // found is of the derived class.
    MonoArray* typed = (MonoArray*)Invoke("Component", "GetComponentsWithCorrectReturnType", onHolder->GetInstance(), byBase, 1);
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(TestClass("BaseTarget"), mono_class_get_element_class(mono_object_get_class((MonoObject*)typed)));
    EXPECT_EQ((std::vector<MonoObject*>{ onHolder->GetInstance() }), Elements(typed));

    // Booleans are value types, so they are passed by address and must outlive the three calls
    // that share them.
    MonoBoolean yes = 1, no = 0;
    // The calls below differ in the last two flags. The fourth entry lets inactive objects in:
    // with it the child's behaviour is listed, without it only the holder's. The fifth turns the
    // search towards the ancestors.
    void* inChildren[] = { TypeOf(TestClass("BaseTarget")), &yes, &yes, &yes, &no };
    EXPECT_EQ((std::vector<MonoObject*>{ onHolder->GetInstance(), onChild->GetInstance() }),
              Elements((MonoArray*)Invoke("GameObject", "GetComponentsInternal", GetScriptingObject(holder), inChildren, 5)));
    void* activeOnly[] = { TypeOf(TestClass("BaseTarget")), &yes, &yes, &no, &no };
    EXPECT_EQ((std::vector<MonoObject*>{ onHolder->GetInstance() }),
              Elements((MonoArray*)Invoke("GameObject", "GetComponentsInternal", GetScriptingObject(holder), activeOnly, 5)))
        << "the inactive child is left out";
    // Starting from the child, its own behaviour comes first and the holder's second, the reverse
    // of the downward order.
    void* inParents[] = { TypeOf(TestClass("BaseTarget")), &yes, &yes, &yes, &yes };
    EXPECT_EQ((std::vector<MonoObject*>{ onChild->GetInstance(), onHolder->GetInstance() }),
              Elements((MonoArray*)Invoke("GameObject", "GetComponentsInternal", GetScriptingObject(child), inParents, 5)));
}
