// The game-object services that look at behaviours' script classes or take managed strings.
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/GameObjectUtility.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
    using GameObjectUtilityScriptTest = ScriptBehaviourTest;
}

// Checks that a script lookup matches a behaviour through its script's class or a base of it, and
// that the text form names the exact class.
TEST_F(GameObjectUtilityScriptTest, BehavioursAreFoundByTheirScriptClassOrABase)
{
    GameObject* gameObject = MakeGameObject();
    MonoScript* derivedScript = MakeScript("DerivedUnrelated");
    MonoBehaviour* derived = AddBehaviour(gameObject, derivedScript);
    MonoScript* baseScript = MakeScript("UnrelatedBehaviour");
    // The only behaviour runs DerivedUnrelated, yet asking for its base UnrelatedBehaviour finds
    // it too.
    EXPECT_EQ(derived, GetComponentOfClassOrScript(*gameObject, kClassID_MonoBehaviour, baseScript));
    EXPECT_EQ(derived, GetComponentOfClassOrScript(*gameObject, kClassID_MonoBehaviour, derivedScript));
    // RequiresCamera is not a base of the attached class, and NoSuchClass names no class, so both
    // lookups end in null.
    EXPECT_EQ(nullptr, GetComponentOfClassOrScript(*gameObject, kClassID_MonoBehaviour, MakeScript("RequiresCamera")));
    EXPECT_EQ(nullptr, GetComponentOfClassOrScript(*gameObject, kClassID_MonoBehaviour, MakeScript("NoSuchClass")));
    EXPECT_EQ(derived, AsMonoBehaviour(derived));
    // With a null script the class ID alone decides, so a built-in component such as Transform can
    // be asked for.
    EXPECT_EQ(gameObject->QueryComponentExact<Transform>(), GetComponentOfClassOrScript(*gameObject, kClassID_Transform, nullptr));

    derived->SetName("Walker");
    EXPECT_EQ("Walker (DurozTests.DerivedUnrelated)", ObjectToString(derived));
}

TEST_F(GameObjectUtilityScriptTest, TagNamesFromManagedStrings)
{
    // These two names already have tag numbers, 5 and 0, so the undefined-tag exception stays out
    // of this test.
    EXPECT_EQ(5, TagFromScriptingString(mono_string_new(mono_domain_get(), "MainCamera")));
    EXPECT_EQ(0, TagFromScriptingString(mono_string_new(mono_domain_get(), "Untagged")));
}

TEST_F(GameObjectUtilityScriptTest, APendingAuthorizationRequestMakesTheHiddenDialogWithItsBehaviourOnce)
{
    MonoScript* script = MakeScript("UserAuthorizationDialog", 0, "RivizAdudiv", "RivizAdudiv.dll");
    ASSERT_NE(nullptr, script->GetClass()) << "the engine assembly has the dialog's class";
    // The script is registered before the manager exists, and the dialog behaviour is later
    // checked to run this same script.
    RegisterRuntimeScript(script);
    UserAuthorizationManager manager;
    AsyncOperation* request = manager.RequestUserAuthorization(4);
    MonoBehaviour* dialog = manager.GetDialogBehaviour();
    ASSERT_NE(nullptr, dialog);
    GameObject* gameObject = dialog->GetGameObject();
    ASSERT_NE(nullptr, gameObject);
    EXPECT_STREQ("", gameObject->GetName()) << "the dialog has no name";
    EXPECT_EQ(1, gameObject->GetHideFlags()) << "hidden in the hierarchy";
    EXPECT_NE(nullptr, gameObject->QueryComponentExact<Transform>());
    EXPECT_EQ(script, (MonoScript*)dialog->GetScript());
    EXPECT_EQ(dialog, manager.GetDialogBehaviour()) << "made once while the request is pending";

    // The ID is noted while the object is alive, because the pointer must not be used once the
    // reply has destroyed the dialog.
    const int dialogObject = gameObject->GetInstanceID();
    manager.ReplyToUserAuthorizationRequest(false, false);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(nullptr, manager.GetDialogBehaviour());
    EXPECT_EQ(nullptr, FindObjectByInstanceID(dialogObject)) << "the dialog goes once nothing is pending";
    // The request outlives the dialog: IsDone is read after the reply, and the test then gives up
    // its own reference.
    request->Release();
}
