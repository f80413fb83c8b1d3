// The add and remove rules where behaviour classes take part: their required-component and
// single-instance attributes, and the names of behaviour dependents.
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its name. A "leak:" entry drops the reports whose
    // allocation stack contains a matching module, function or source file.
    return "leak:libmonosgen-2.0\n";
}

// The behaviours used here call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    class ComponentScriptRulesTest : public ScriptBehaviourTest
    {
    protected:
        // Gives the components in index order by display name, so that engine components and
        // behaviours can be compared in one list, such as "Camera" next to "RequiresCamera
        // (Script)".
        static std::vector<std::string> Contents(const GameObject& gameObject)
        {
            std::vector<std::string> names;
            for (int i = 0; i < gameObject.GetComponentCount(); i++)
                names.push_back(GetComponentDisplayName(*gameObject.GetComponentPtrAtIndex(i)).c_str());
            return names;
        }

        // Adds a behaviour through the public entry, so the requirement and single-instance rules
        // apply. The class is passed directly and needs no registered script asset.
        Duroz::Component* AddScript(GameObject* gameObject, const char* className, core::string* error = nullptr)
        {
            Duroz::Component* added = AddComponent(*gameObject, kClassID_MonoBehaviour, TestClass(className), error);
            // Only the behaviour that was asked for is recorded, not the components created to
            // meet its requirements. An instance ID is kept because it stays harmless to hold
            // after the component is destroyed, unlike a pointer.
            if (added != nullptr)
                m_Made.push_back(added->GetInstanceID());
            return added;
        }

        // Makes a script asset for the class and registers it with the runtime. After that the
        // class can be created as a requirement of another behaviour and found by
        // AddComponentByName.
        void RegisterScript(const char* className) { RegisterRuntimeScript(MakeScript(className)); }
    };
}

TEST_F(ComponentScriptRulesTest, ABehaviourGetsTheEngineComponentItRequires)
{
    GameObject* gameObject = MakeGameObject();
    Duroz::Component* behaviour = AddScript(gameObject, "RequiresCamera");
    ASSERT_NE(nullptr, behaviour);
    // The Camera is an engine component, so it is created without any script asset, and it is
    // placed before the behaviour that needs it.
    EXPECT_EQ((std::vector<std::string>{ "Transform", "Camera", "RequiresCamera (Script)" }), Contents(*gameObject));
    EXPECT_EQ(TestClass("RequiresCamera"), static_cast<MonoBehaviour*>(behaviour)->GetClass());
    // A second requiring behaviour finds the Camera there.
    ASSERT_NE(nullptr, AddScript(gameObject, "RequiresTwoLevelsBelow"));
    // Transform, one Camera and the two behaviours make four; a second Camera would make five.
    EXPECT_EQ(4, gameObject->GetComponentCount());
}

TEST_F(ComponentScriptRulesTest, ARequiredScriptIsAddedOnlyWhenItHasAScriptAsset)
{
    GameObject* without = MakeGameObject();
    ASSERT_NE(nullptr, AddScript(without, "RequiresUnrelated"));
    // A required script without an asset does not refuse the add: the behaviour is created and its
    // requirement stays unmet.
    EXPECT_EQ((std::vector<std::string>{ "Transform", "RequiresUnrelated (Script)" }), Contents(*without));

    // Registered only after the first object was checked, so the same AddScript call now gives a
    // different result.
    RegisterScript("UnrelatedBehaviour");
    GameObject* with = MakeGameObject();
    ASSERT_NE(nullptr, AddScript(with, "RequiresUnrelated"));
    EXPECT_EQ((std::vector<std::string>{ "Transform", "UnrelatedBehaviour (Script)", "RequiresUnrelated (Script)" }), Contents(*with));

    // A derived class on the object satisfies the requirement.
    GameObject* derived = MakeGameObject();
    ASSERT_NE(nullptr, AddScript(derived, "DerivedUnrelated"));
    ASSERT_NE(nullptr, AddScript(derived, "RequiresUnrelated"));
    // UnrelatedBehaviour is registered by now and could have been created. Its absence shows that
    // DerivedUnrelated was accepted in its place.
    EXPECT_EQ((std::vector<std::string>{ "Transform", "DerivedUnrelated (Script)", "RequiresUnrelated (Script)" }), Contents(*derived));
}

TEST_F(ComponentScriptRulesTest, ASingleInstanceBaseRefusesASecondBehaviour)
{
    GameObject* gameObject = MakeGameObject();
    ASSERT_NE(nullptr, AddScript(gameObject, "SingleBase"));
    core::string error;
    EXPECT_EQ(nullptr, AddScript(gameObject, "SingleDerived", &error));
    // The message names the class that was asked for first, then the base that permits a single
    // instance. Here that base is also the class of the behaviour already on the object.
    EXPECT_EQ("Can't add 'SingleDerived' to Holder because a 'SingleBase' is already added to the game object!", error);
    // Behaviours without the attribute may come more than once.
    EXPECT_NE(nullptr, AddScript(gameObject, "UnrelatedBehaviour"));
    EXPECT_NE(nullptr, AddScript(gameObject, "UnrelatedBehaviour"));
    // Transform, SingleBase and two UnrelatedBehaviours; the refused SingleDerived left nothing
    // behind.
    EXPECT_EQ(4, gameObject->GetComponentCount());
}

TEST_F(ComponentScriptRulesTest, AddingAScriptByName)
{
    // Looking up a script by name needs a registered asset, unlike adding it by its class.
    RegisterScript("RequiresCamera");
    GameObject* gameObject = MakeGameObject();
    core::string error;
    Duroz::Component* added = AddComponentByName(*gameObject, "RequiresCamera", &error);
    ASSERT_NE(nullptr, added) << error.c_str();
    // This add does not go through AddScript, so its ID has to be recorded by hand.
    m_Made.push_back(added->GetInstanceID());
    EXPECT_EQ((std::vector<std::string>{ "Transform", "Camera", "RequiresCamera (Script)" }), Contents(*gameObject));
    // The class exists in the test assembly, as other tests add it, but no asset is registered for
    // it here. The result therefore also depends on registrations of other tests not carrying
    // over.
    EXPECT_EQ(nullptr, AddComponentByName(*gameObject, "UnrelatedBehaviour", &error));
    EXPECT_EQ("Can't add component because class 'UnrelatedBehaviour' doesn't exist!", error);
}

TEST_F(ComponentScriptRulesTest, BehaviourDependentsAreNamedAsScripts)
{
    GameObject* gameObject = MakeGameObject();
    // GUILayer requires a Camera and brings it along; the behaviour added next finds that Camera
    // and reuses it.
    ASSERT_NE(nullptr, AddComponent(*gameObject, kClassID_GUILayer, nullptr));
    ASSERT_NE(nullptr, AddScript(gameObject, "RequiresCamera"));
    Duroz::Component* camera = gameObject->QueryComponentExactType(kClassID_Camera);
    ASSERT_NE(nullptr, camera);
    core::string error;
    EXPECT_FALSE(CanRemoveComponent(*camera, &error));
    // Dependents are listed in component order: the engine component by its class name, the
    // behaviour by its script class with the suffix.
    EXPECT_EQ("Can't remove Camera because GUILayer, RequiresCamera (Script) depends on it", error);
    FullLogRecorder log;
    // Immediate destruction asks the same question, logs the refusal once and leaves the Camera in
    // place.
    DestroyObjectImmediate(camera);
    EXPECT_EQ(1, log.Count("Can't remove Camera because GUILayer, RequiresCamera (Script) depends on it")) << log.Describe();
    EXPECT_EQ(camera, gameObject->QueryComponentExactType(kClassID_Camera));
}

TEST_F(ComponentScriptRulesTest, ARequiredBehaviourGoesOnlyWhenAnotherSatisfiesTheRequirement)
{
    RegisterScript("UnrelatedBehaviour");
    GameObject* gameObject = MakeGameObject();
    ASSERT_NE(nullptr, AddScript(gameObject, "RequiresUnrelated"));
    // Index 0 is the Transform, and the required UnrelatedBehaviour was created before the
    // behaviour that asked for it, so it is at index 1.
    Duroz::Component* required = gameObject->GetComponentPtrAtIndex(1);
    core::string error;
    EXPECT_FALSE(CanRemoveComponent(*required, &error));
    EXPECT_EQ("Can't remove UnrelatedBehaviour (Script) because RequiresUnrelated (Script) depends on it", error);
    // A derived behaviour satisfies it as well.
    ASSERT_NE(nullptr, AddScript(gameObject, "DerivedUnrelated"));
    // RequiresUnrelated is still there, but DerivedUnrelated would go on meeting its requirement
    // after the removal.
    EXPECT_TRUE(CanRemoveComponent(*required, &error));
    // A permitted removal clears the message that the earlier refusal left in the string.
    EXPECT_EQ("", error);
}

TEST_F(ComponentScriptRulesTest, ScriptsThatCannotBeBehavioursAreRefusedByTheirAssetName)
{
    GameObject* gameObject = MakeGameObject();
    struct Case
    {
        const char* className;
        const char* message;
    };
    // Each class breaks a different condition and gets its own message. The suffix `1 is how .NET
    // names a generic class with one type parameter.
    const Case cases[] = {
        { "AbstractBehaviour", "Can't add script behaviour AbstractBehaviour. The script class can't be abstract!" },
        { "GenericBehaviour`1", "Can't add script behaviour GenericBehaviour`1. Generic MonoBehaviours are not supported!" },
        { "SettingsAsset", "Can't add script behaviour SettingsAsset. The script needs to derive from MonoBehaviour!" },
    };
    for (const Case& c : cases)
    {
        MonoScript* script = MakeScript(c.className);
        // The refusal names the script asset, so the asset is given the class name that the
        // message expects.
        script->SetName(c.className);
        RegisterRuntimeScript(script);
        // Without a resolved class the call below would pass null and test something other than
        // these three refusals.
        ASSERT_NE(nullptr, script->GetClass()) << c.className;
        core::string error;
        EXPECT_EQ(nullptr, AddComponent(*gameObject, kClassID_MonoBehaviour, script->GetClass(), &error));
        EXPECT_EQ(c.message, error);
    }
    // Only the Transform is left, so none of the refused scripts was attached.
    EXPECT_EQ(1, gameObject->GetComponentCount());
}
