// Script objects made by behaviour code, and Destroy, DestroyImmediate and UnloadAsset called
// from behaviour code.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Bindings/ScriptObjectBindings.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Reaches the operations through static methods of the managed class ScriptObjectProbes, so a
    // test covers the passing of arguments from managed code as well as the native work. Script
    // objects have no game object to be destroyed with, which is why the makers record them in
    // m_Made for the tear-down.
    class ScriptObjectTest : public ScriptBehaviourTest
    {
    protected:
        static MonoObject* Probe(const char* method, void** arguments, int count)
        {
            return CallTestStatic("ScriptObjectProbes", method, arguments, count);
        }
        MonoObject* ByName(const char* className)
        {
            void* arguments[] = { CreateScriptingStringFromCString(className) };
            return Remember(Probe("ByName", arguments, 1));
        }
        // A null class goes over as a null Type reference, which is how the null case of
        // CreateInstance is reached.
        MonoObject* ByType(MonoClass* klass)
        {
            void* arguments[] = { klass != nullptr ? (void*)GetScriptingTypeObject(klass) : nullptr };
            return Remember(Probe("ByType", arguments, 1));
        }
        // Keeps the instance ID and not the pointer, because a test may destroy the object itself
        // and an ID can still be looked up afterwards. Null, and a wrapper whose ID is 0, are
        // passed through unrecorded. The argument is returned so that the call can be wrapped
        // around a probe.
        MonoObject* Remember(MonoObject* made)
        {
            if (made != nullptr && GetInstanceIDFromScriptingWrapper(made) != 0)
                m_Made.push_back(GetInstanceIDFromScriptingWrapper(made));
            return made;
        }
        static void Destroy(Object* target, float delay)
        {
            // Follows the runtime's invoke convention: a reference goes in as the object pointer,
            // a value type as the address of the value, hence &delay.
            void* arguments[] = { GetScriptingObject(target), &delay };
            Probe("Destroy", arguments, 2);
        }
        static void DestroyImmediate(Object* target, bool allowAssets)
        {
            // A managed bool is read through this address, so the flag is first copied into a
            // MonoBoolean instead of passing the address of a C++ bool.
            MonoBoolean allow = allowAssets ? 1 : 0;
            void* arguments[] = { GetScriptingObject(target), &allow };
            Probe("DestroyImmediate", arguments, 2);
        }
        static void UnloadAsset(Object* target)
        {
            void* arguments[] = { target != nullptr ? GetScriptingObject(target) : nullptr };
            Probe("UnloadAsset", arguments, 1);
        }
        // Looks the object up by instance ID, so an object that no longer exists gives null
        // instead of a stale pointer. The dynamic_cast also gives null when the ID belongs to an
        // object of another class.
        static MonoBehaviour* NativeOf(MonoObject* instance)
        {
            return dynamic_cast<MonoBehaviour*>(FindObjectByInstanceID(GetInstanceIDFromScriptingWrapper(instance)));
        }
        // Takes an ID because the pointer may not be read once the object is gone; tests therefore
        // fetch the ID before they destroy.
        static bool Exists(int instanceID) { return FindObjectByInstanceID(instanceID) != nullptr; }

        // A script object works: it is a behaviour without game object with a run-time ID, bound
        // to this instance, awoken and enabled, and its field initializers ran once.
        static void ExpectWorkingSettings(MonoObject* made)
        {
            // ASSERT macros return from the function they stand in, so this helper has to be void,
            // and a failure here ends the helper but not the test that called it.
            ASSERT_NE(nullptr, made);
            MonoBehaviour* behaviour = NativeOf(made);
            ASSERT_NE(nullptr, behaviour);
            EXPECT_LT(behaviour->GetInstanceID(), 0);
            EXPECT_EQ(nullptr, behaviour->GetGameObject());
            EXPECT_EQ(made, behaviour->GetInstance());
            EXPECT_EQ(kScriptTypeScriptableObjectDerived, behaviour->GetScriptType());
            EXPECT_EQ("Settings.Awake;Settings.OnEnable", TakeRecorded());
            void* arguments[] = { made };
            EXPECT_EQ(7, *(int*)mono_object_unbox(Probe("VolumeOf", arguments, 1)));
        }
    };
}

// Covers two separate refusals: a script that is registered but whose class is not a
// ScriptableObject, and a name for which no script exists. Only the first needs a registration.
TEST_F(ScriptObjectTest, CreateInstanceByNameRefusesWhatIsNoScriptObjectClass)
{
    RegisterRuntimeScript(MakeScript("LifecycleRecorder"));
    struct Case
    {
        const char* name;
        const char* error;
    };
    // The texts are compared whole, so a change to the logged wording has to be made here as well.
    const Case cases[] = {
        { "LifecycleRecorder", "Instance of LifecycleRecorder couldn't be created. The the script class needs to derive from ScriptableObject." },
        { "NoSuchClass", "Instance of NoSuchClass couldn't be created because there is no script with that name." },
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case keeps the error of the first case out of the one-element
        // list expected for the second.
        FullLogRecorder log;
        EXPECT_EQ(nullptr, ByName(c.name)) << c.name;
        EXPECT_EQ((std::vector<std::string>{ c.error }), log.Texts(kLogModeError)) << log.Describe();
    }
    // An empty record shows that the refusal came before LifecycleRecorder could run a callback.
    EXPECT_EQ("", TakeRecorded());
}

TEST_F(ScriptObjectTest, CreateInstanceByNameMakesAnAwokenScriptObjectWithoutTheNewWarning)
{
    // Creation by name finds the class through a registered script. The script carries the
    // namespace Game, while the lookup below uses the plain class name.
    RegisterRuntimeScript(MakeScript("Settings", 0, "Game"));
    FullLogRecorder log;
    MonoObject* made = ByName("Settings");
    ExpectWorkingSettings(made);
    // The managed constructor makes its registration on this path too; silence shows that it
    // recognised an object already being created and did not warn as it does for new.
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
    EXPECT_EQ(GetScriptingObjectClass(made), TestClass("Settings", "Game"));
}

// No script is made or registered here on purpose: the type alone has to be enough, in contrast to
// creation by name.
TEST_F(ScriptObjectTest, CreateInstanceByTypeNeedsNoScriptAsset)
{
    FullLogRecorder log;
    ExpectWorkingSettings(ByType(TestClass("Settings", "Game")));
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
}

TEST_F(ScriptObjectTest, CreateInstanceByTypeOfNullAnswersNullSilently)
{
    FullLogRecorder log;
    EXPECT_EQ(nullptr, ByType(nullptr));
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
}

TEST_F(ScriptObjectTest, NewWarnsWithTheFullClassNameAndStillWorks)
{
    FullLogRecorder log;
    MonoObject* made = Remember(Probe("NewGameSettings", nullptr, 0));
    ExpectWorkingSettings(made);
    // The warning names the class in two ways: with its namespace at the start and without it
    // after "new". Game.Settings therefore ends in "new Settings", while GlobalSettings, which has
    // no namespace, reads the same in both places.
    EXPECT_EQ((std::vector<std::string>{ "Game.Settings must be instantiated using the ScriptableObject.CreateInstance method instead of new Settings." }),
              log.Texts(kLogModeWarning))
        << log.Describe();

    FullLogRecorder global;
    ASSERT_NE(nullptr, Remember(Probe("NewGlobalSettings", nullptr, 0)));
    EXPECT_EQ((std::vector<std::string>{ "GlobalSettings must be instantiated using the ScriptableObject.CreateInstance method instead of new GlobalSettings." }),
              global.Texts(kLogModeWarning))
        << global.Describe();
}

// A chain of three game objects with one recorder each shows how far the immediate disabling
// reaches. Parent and child give two OnDisable entries, and the grandchild stays enabled until the
// whole hierarchy is destroyed in the next frame.
TEST_F(ScriptObjectTest, DestroyWithoutDelayDisablesTheObjectAndItsDirectChildrenAtOnce)
{
    MonoScript* script = MakeScript("LifecycleRecorder");
    GameObject* parent = MakeGameObject();
    GameObject* child = MakeGameObject();
    GameObject* grandchild = MakeGameObject();
    child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
    grandchild->QueryComponent<Transform>()->SetParent(child->QueryComponent<Transform>());
    MonoBehaviour* onParent = AddBehaviour(parent, script);
    MonoBehaviour* onChild = AddBehaviour(child, script);
    MonoBehaviour* onGrandchild = AddBehaviour(grandchild, script);
    const int parentID = parent->GetInstanceID();
    const int grandchildID = grandchild->GetInstanceID();
    // Drops what adding the behaviours recorded, so that the next comparison sees just the
    // callbacks caused by Destroy.
    TakeRecorded();

    Destroy(parent, 0.0f);
    EXPECT_EQ("OnDisable;OnDisable", TakeRecorded());
    EXPECT_FALSE(onParent->GetEnabled());
    EXPECT_FALSE(onChild->GetEnabled());
    EXPECT_TRUE(onGrandchild->GetEnabled());
    // Destroy has disabled the behaviours but not yet deleted the object; that is left to the
    // delayed-call pass inside RunFrame.
    EXPECT_TRUE(Exists(parentID));

    RunFrame();
    EXPECT_FALSE(Exists(parentID));
    EXPECT_FALSE(Exists(grandchildID));
}

TEST_F(ScriptObjectTest, DestroyOfAComponentWithADelayLeavesItWorkingUntilTheDelayHasPassed)
{
    GameObject* holder = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(holder, MakeScript("LifecycleRecorder"));
    const int behaviourID = behaviour->GetInstanceID();
    // Runs one frame and discards its record, so that callbacks belonging to a behaviour's first
    // frame do not mix with the ordinary frame checked below.
    RunFrame();
    TakeRecorded();

    Destroy(behaviour, 5.0f);
    EXPECT_TRUE(behaviour->GetEnabled());
    // Moves the clock to 4.9 of the 5 seconds, just short of the due time. The further 0.1 below
    // reaches it, and the next frame deletes the behaviour.
    m_Time->SetCurTime(m_Time->GetCurTime() + 4.9);
    RunFrame();
    ASSERT_TRUE(Exists(behaviourID));
    EXPECT_TRUE(behaviour->GetEnabled());
    // A complete set of frame callbacks without OnDisable shows that a pending Destroy does not
    // affect the behaviour before its time.
    EXPECT_EQ("FixedUpdate;Update;LateUpdate", TakeRecorded());

    m_Time->SetCurTime(m_Time->GetCurTime() + 0.1);
    RunFrame();
    EXPECT_FALSE(Exists(behaviourID));
    // The Transform is what remains: destroying a component leaves its game object in place.
    EXPECT_EQ(1, holder->GetComponentCount());
}

// NaN compares false with every number, so the condition "0 or less" does not hold and the
// immediate disabling is skipped. The delay does not hold the deletion back either, so the object
// goes in the next frame's pass.
TEST_F(ScriptObjectTest, DestroyWithANaNDelayDisablesNothingAtOnceAndGoesInTheNextPass)
{
    GameObject* holder = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(holder, MakeScript("LifecycleRecorder"));
    const int holderID = holder->GetInstanceID();
    TakeRecorded();
    Destroy(holder, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ("", TakeRecorded());
    RunFrame();
    EXPECT_FALSE(Exists(holderID));
}

// Runs the same deletion with the flag off and on and expects the asset to be gone both times. The
// flag value is streamed into the failure message to tell the two rounds apart.
TEST_F(ScriptObjectTest, DestroyImmediateOfAnAssetIgnoresTheAllowAssetsFlag)
{
    for (bool allow : { false, true })
    {
        Object* asset = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
        const int assetID = asset->GetInstanceID();
        DestroyImmediate(asset, allow);
        EXPECT_FALSE(Exists(assetID)) << allow;
    }
    GameObject* holder = MakeGameObject();
    const int holderID = holder->GetInstanceID();
    DestroyImmediate(holder, true);
    EXPECT_FALSE(Exists(holderID));
}

TEST_F(ScriptObjectTest, UnloadAssetDeletesAssetsAndRefusesGameObjectsAndComponents)
{
    {
        FullLogRecorder log;
        UnloadAsset(nullptr);
        EXPECT_TRUE(log.entries.empty()) << log.Describe();
    }

    GameObject* holder = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(holder, MakeScript("LifecycleRecorder"));
    // The casts give both elements the type Object*, which the braced list needs to deduce a
    // single element type.
    for (Object* refused : { (Object*)holder, (Object*)behaviour })
    {
        FullLogRecorder log;
        UnloadAsset(refused);
        // Exactly one error is expected per refusal, and the object must still be found
        // afterwards.
        EXPECT_EQ(1u, log.Texts(kLogModeError).size()) << log.Describe();
        EXPECT_TRUE(Exists(refused->GetInstanceID()));
    }
    // Two components are the Transform at index 0 and the behaviour at index 1, so the refusal has
    // not detached the behaviour either.
    EXPECT_EQ(2, holder->GetComponentCount());
    EXPECT_EQ(behaviour, holder->GetComponentPtrAtIndex(1));

    Object* asset = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
    const int assetID = asset->GetInstanceID();
    UnloadAsset(asset);
    EXPECT_FALSE(Exists(assetID));
}

// A script object is an asset: UnloadAsset deletes it, though its native class is a component.
TEST_F(ScriptObjectTest, UnloadAssetDeletesAScriptObject)
{
    MonoObject* made = ByType(TestClass("Settings", "Game"));
    ASSERT_NE(nullptr, made);
    MonoBehaviour* settings = NativeOf(made);
    ASSERT_NE(nullptr, settings);
    const int settingsID = settings->GetInstanceID();
    TakeRecorded();
    FullLogRecorder log;
    UnloadAsset(settings);
    EXPECT_FALSE(Exists(settingsID));
    EXPECT_TRUE(log.Texts(kLogModeError).empty()) << log.Describe();
}

// OnDisable run by Destroy may end the behaviour or its game object: the rest of Destroy is
// skipped without touching them (ASan sees any use) and nothing is logged.
TEST_F(ScriptObjectTest, DestroyStopsWhenOnDisableDestroyedItsObject)
{
    // Opened before both halves of the test, so the empty-log check at the end covers the
    // behaviour that ends itself as well as the one that ends its game object.
    FullLogRecorder log;
    GameObject* holder = MakeGameObject();
    MonoBehaviour* self = AddBehaviour(holder, MakeScript("DestroysSelfOnDisable"));
    const int selfID = self->GetInstanceID();
    TakeRecorded();
    Destroy(self, 0.0f);
    EXPECT_EQ("DestroysSelfOnDisable.OnDisable", TakeRecorded());
    // No frame has run since Destroy, so it was the behaviour's own OnDisable that ended it and
    // not the delayed pass.
    EXPECT_FALSE(Exists(selfID));
    EXPECT_EQ(1, holder->GetComponentCount()) << "the holder keeps its Transform";

    GameObject* doomed = MakeGameObject();
    GameObject* child = MakeGameObject();
    child->QueryComponent<Transform>()->SetParent(doomed->QueryComponent<Transform>());
    // The order matters: the destroying behaviour is added first, so that a recorder on the same
    // object and one on the child are still waiting to be disabled when the game object
    // disappears. Those are the behaviours Destroy must no longer touch.
    AddBehaviour(doomed, MakeScript("DestroysGameObjectOnDisable"));
    AddBehaviour(doomed, MakeScript("LifecycleRecorder"));
    AddBehaviour(child, MakeScript("LifecycleRecorder"));
    const int doomedID = doomed->GetInstanceID();
    const int childID = child->GetInstanceID();
    MonoClass* klass = TestClass("DestroysGameObjectOnDisable");
    MonoClassField* target = mono_class_get_field_from_name(klass, "target");
    ASSERT_NE(nullptr, target);
    // Gives the class the game object its OnDisable is to destroy. For a field of reference type
    // this function takes the object pointer itself, not the address of a variable holding it.
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass), target, GetScriptingObject(doomed));
    TakeRecorded();

    Destroy(doomed, 0.0f);
    // A static field keeps its object reachable for the garbage collector, so it is cleared to let
    // the wrapper go and to leave no target behind for later tests.
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass), target, nullptr);
    EXPECT_FALSE(Exists(doomedID));
    EXPECT_FALSE(Exists(childID));
    // Pins only the start of the record. The trailing semicolon means that at least one more entry
    // follows, since destroying the hierarchy still runs callbacks of the other behaviours; their
    // number and order are left open.
    EXPECT_EQ(0u, TakeRecorded().find("DestroysGameObjectOnDisable.OnDisable;")) << "the first OnDisable ended the object";
    // Runs the delayed-call pass once more, to show that nothing left over from the interrupted
    // Destroy logs a message.
    RunFrame();
    EXPECT_TRUE(log.entries.empty()) << log.Describe();
}

namespace
{
    class CreatePrimitiveBindingTest : public ScriptObjectTest
    {
    protected:
        static MonoObject* CreatePrimitive(int type)
        {
            MonoMethod* method = mono_class_get_method_from_name(EngineClass("GameObject"), "CreatePrimitive", 1);
            // ASSERT cannot be used in a function that returns a value, so the failure is noted
            // with EXPECT and the null case is left by hand.
            EXPECT_NE(nullptr, method);
            if (method == nullptr)
                return nullptr;
            void* arguments[] = { &type };
            // A managed exception is delivered here instead of passing into native code, so a call
            // that raises is reported by the check below. This also holds for the shapes that do
            // not exist: they must answer null without raising.
            MonoObject* raised = nullptr;
            MonoObject* made = mono_runtime_invoke(method, nullptr, arguments, &raised);
            EXPECT_EQ(nullptr, raised);
            return made;
        }
    };
}

TEST_F(CreatePrimitiveBindingTest, AnswersTheWrapperOfTheNewGameObject)
{
    // Shape 3 is the one named "Cube". The values 6 and -1 further down lie outside the known
    // shapes on either side.
    MonoObject* cube = CreatePrimitive(3);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(EngineClass("GameObject"), mono_object_get_class(cube));
    Object* made = FindObjectByInstanceID(GetInstanceIDFromScriptingWrapper(cube));
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsDerivedFrom(kClassID_GameObject));
    EXPECT_STREQ("Cube", made->GetName());
    // The object returned to managed code must be the same one the native object has cached, so
    // that there is a single wrapper and reference comparisons hold.
    EXPECT_EQ(cube, made->GetCachedScriptingObject());
    EXPECT_EQ(nullptr, CreatePrimitive(6)) << "no such shape";
    EXPECT_EQ(nullptr, CreatePrimitive(-1));
    // With its components, before the fixture's clean-up takes them one by one.
    DestroyObjectImmediate(made);
}


namespace
{
    // Calls the GameObject entry points through static methods of the managed class UtilityCalls,
    // then checks the native objects behind the returned wrappers.
    class GameObjectEntryPointTest : public ScriptBehaviourTest
    {
    protected:
        static MonoObject* Call(const char* method, void** arguments = nullptr, int count = 0)
        {
            return CallTestStatic("UtilityCalls", method, arguments, count);
        }
        // Kept with the helpers' objects, so that tear-down destroys it as a whole game object.
        Duroz::GameObject* Native(MonoObject* wrapper)
        {
            Object* native = static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(wrapper));
            // static_cast does not check the class, so it is tested first. A null wrapper, one
            // without a native object and one for some other kind of object all give null.
            if (native == nullptr || !native->IsDerivedFrom(kClassID_GameObject))
                return nullptr;
            m_Made.push_back(native->GetInstanceID());
            return static_cast<Duroz::GameObject*>(native);
        }
        // Unlike Native, records nothing for tear-down: it is used for components, which go with
        // their game object.
        static Object* NativeObject(MonoObject* wrapper) { return static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(wrapper)); }
    };
}

TEST_F(GameObjectEntryPointTest, NewGameObjectsAreNamedHaveATransformAndAreTheirOwnWrappers)
{
    MonoObject* unnamed = Call("NewGameObject");
    Duroz::GameObject* gameObject = Native(unnamed);
    ASSERT_NE(nullptr, gameObject);
    EXPECT_STREQ("New Game Object", gameObject->GetName());
    EXPECT_NE(nullptr, gameObject->QueryComponentExact<Transform>());
    EXPECT_EQ(1, gameObject->GetComponentCount());
    EXPECT_EQ(unnamed, GetScriptingObject(gameObject)) << "the object under construction is the wrapper";

    void* arguments[] = { CreateScriptingStringFromCString("Lamp") };
    Duroz::GameObject* named = Native(Call("NewNamedGameObject", arguments, 1));
    ASSERT_NE(nullptr, named);
    EXPECT_STREQ("Lamp", named->GetName());
}

TEST_F(GameObjectEntryPointTest, AddComponentByNameGivesTheWrapperOrLogsTheRefusal)
{
    MonoObject* holder = GetScriptingObject(MakeGameObject());
    Duroz::GameObject* gameObject = Native(holder);
    LogEntryCapture log;
    // The three names take three paths: an engine component class is added, an unknown name is
    // reported as not existing, and GameObject, which exists but is no component, gets a message
    // of its own.
    void* camera[] = { holder, CreateScriptingStringFromCString("RivizAdudiv.Camera") };
    MonoObject* added = Call("AddByName", camera, 2);
    ASSERT_NE(nullptr, added);
    EXPECT_TRUE(NativeObject(added)->IsDerivedFrom(kClassID_Camera));
    EXPECT_EQ(gameObject, static_cast<Duroz::Component*>(NativeObject(added))->GetGameObject());

    void* nope[] = { holder, CreateScriptingStringFromCString("Nope") };
    EXPECT_EQ(nullptr, Call("AddByName", nope, 2));
    EXPECT_EQ(1, log.Count("Can't add component because class 'Nope' doesn't exist!", kLogModeLog)) << log.Describe();

    void* notComponent[] = { holder, CreateScriptingStringFromCString("GameObject") };
    EXPECT_EQ(nullptr, Call("AddByName", notComponent, 2));
    EXPECT_EQ(1, log.Count("Can't add component because 'GameObject' is not derived from Component.", kLogModeLog)) << log.Describe();
}

TEST_F(GameObjectEntryPointTest, ABehaviourOfTheAssembliesIsAddedByNameWithoutAScriptInTheData)
{
    MonoClass* addedByName = TestClass("AddedByName");
    ASSERT_NE(nullptr, addedByName);
    // The test proves nothing if a script for this class is already there, so this is asserted
    // first. For the same reason the script made by the call is recorded for tear-down.
    ASSERT_EQ(nullptr, FindRuntimeScript(addedByName));
    MonoObject* holder = GetScriptingObject(MakeGameObject());
    void* qualified[] = { holder, CreateScriptingStringFromCString("DurozTests.AddedByName") };
    MonoObject* added = Call("AddByName", qualified, 2);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(addedByName, GetScriptingObjectClass(added));
    MonoScript* script = FindRuntimeScript(addedByName);
    ASSERT_NE(nullptr, script);
    m_Made.push_back(script->GetInstanceID());
    EXPECT_EQ(script, static_cast<MonoBehaviour*>(NativeObject(added))->GetScript().Resolve());

    // The same class is asked for again without its namespace; both spellings have to lead to the
    // one script.
    void* plain[] = { holder, CreateScriptingStringFromCString("AddedByName") };
    MonoObject* again = Call("AddByName", plain, 2);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(script, static_cast<MonoBehaviour*>(NativeObject(again))->GetScript().Resolve()) << "the script made once serves later adds";

    LogEntryCapture log;
    // UtilityCalls exists in the test assembly but is no behaviour. It is reported as not
    // existing, unlike the engine class GameObject, which is reported as not derived from
    // Component.
    void* notBehaviour[] = { holder, CreateScriptingStringFromCString("DurozTests.UtilityCalls") };
    EXPECT_EQ(nullptr, Call("AddByName", notBehaviour, 2));
    EXPECT_EQ(1, log.Count("Can't add component because class 'DurozTests.UtilityCalls' doesn't exist!", kLogModeLog)) << log.Describe();
}

TEST_F(GameObjectEntryPointTest, ABehaviourTypeAddsAMonoBehaviourWithANewScript)
{
    MonoClass* addedByType = TestClass("AddedByType");
    ASSERT_NE(nullptr, addedByType);
    ASSERT_EQ(nullptr, FindRuntimeScript(addedByType));
    MonoObject* holder = GetScriptingObject(MakeGameObject());
    void* arguments[] = { holder };
    MonoObject* added = Call("AddBehaviourByType", arguments, 1);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(addedByType, GetScriptingObjectClass(added));
    // Asserted before the static_cast to MonoBehaviour below, which would not notice a component
    // of another class.
    ASSERT_EQ(kClassID_MonoBehaviour, NativeObject(added)->GetClassID());
    MonoScript* script = FindRuntimeScript(addedByType);
    ASSERT_NE(nullptr, script);
    m_Made.push_back(script->GetInstanceID());
    EXPECT_EQ(script, static_cast<MonoBehaviour*>(NativeObject(added))->GetScript().Resolve());

    MonoObject* camera = Call("AddCameraByType", arguments, 1);
    ASSERT_NE(nullptr, camera);
    EXPECT_TRUE(NativeObject(camera)->IsDerivedFrom(kClassID_Camera)) << "an engine class by its name";
}

TEST_F(GameObjectEntryPointTest, ANullTypeInTheConstructorsListAddsNothing)
{
    void* arguments[] = { CreateScriptingStringFromCString("Listed") };
    Duroz::GameObject* gameObject = Native(Call("NewGameObjectWithBehaviour", arguments, 1));
    ASSERT_NE(nullptr, gameObject);
    EXPECT_EQ(2, gameObject->GetComponentCount()) << "the transform and the behaviour";
    // The constructor may have made a script for AddedByType. It is handed to tear-down because
    // ABehaviourTypeAddsAMonoBehaviourWithANewScript requires that none exists when it starts.
    if (MonoScript* script = FindRuntimeScript(TestClass("AddedByType")))
        m_Made.push_back(script->GetInstanceID());
}

TEST_F(GameObjectEntryPointTest, ADestroyedGameObjectRaisesANullReference)
{
    // The text is the exception's type, a bar and its message; nothing after the bar means that
    // the message is empty.
    EXPECT_EQ("System.NullReferenceException|", ToText(Call("AddToDestroyed")));
}
