// The game-object services that look at behaviours' script classes or take managed strings.
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/GameObjectUtility.h"

namespace
{
    typedef ScriptBehaviourTest GameObjectUtilityScriptTest;
}

TEST_F(GameObjectUtilityScriptTest, BehavioursAreFoundByTheirScriptClassOrABase)
{
    GameObject* gameObject = MakeGameObject();
    MonoScript* derivedScript = MakeScript("DerivedUnrelated");
    MonoBehaviour* derived = AddBehaviour(gameObject, derivedScript);
    MonoScript* baseScript = MakeScript("UnrelatedBehaviour");
    EXPECT_EQ(derived, GetComponentOfClassOrScript(*gameObject, kClassID_MonoBehaviour, baseScript));
    EXPECT_EQ(derived, GetComponentOfClassOrScript(*gameObject, kClassID_MonoBehaviour, derivedScript));
    EXPECT_EQ(nullptr, GetComponentOfClassOrScript(*gameObject, kClassID_MonoBehaviour, MakeScript("RequiresCamera")));
    EXPECT_EQ(nullptr, GetComponentOfClassOrScript(*gameObject, kClassID_MonoBehaviour, MakeScript("NoSuchClass")));
    EXPECT_EQ(derived, AsMonoBehaviour(derived));
    EXPECT_EQ(gameObject->QueryComponentExact<Transform>(), GetComponentOfClassOrScript(*gameObject, kClassID_Transform, nullptr));

    derived->SetName("Walker");
    EXPECT_EQ("Walker (DurozTests.DerivedUnrelated)", ObjectToString(derived));
}

TEST_F(GameObjectUtilityScriptTest, TagNamesFromManagedStrings)
{
    EXPECT_EQ(5, TagFromScriptingString(mono_string_new(mono_domain_get(), "MainCamera")));
    EXPECT_EQ(0, TagFromScriptingString(mono_string_new(mono_domain_get(), "Untagged")));
}
