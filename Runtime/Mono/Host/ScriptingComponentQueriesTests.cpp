#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingComponentQueries.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/Transform.h"

namespace
{
    class ComponentQueryTest : public ScriptBehaviourTest
    {
    protected:
        MonoBehaviour* AddScript(GameObject* gameObject, const char* className)
        {
            return AddBehaviour(gameObject, MakeScript(className));
        }

        GameObject* MakeChild(GameObject* parent, bool active = true)
        {
            GameObject* child = MakeGameObject(active);
            child->QueryComponentExact<Transform>()->SetParent(parent->QueryComponentExact<Transform>());
            return child;
        }

        static MonoReflectionType* TypeOf(MonoClass* klass) { return GetScriptingTypeObject(klass); }

        static std::vector<Object*> Natives(MonoArray* array)
        {
            std::vector<Object*> objects;
            for (uintptr_t i = 0; i < GetScriptingArrayLength(array); i++)
                objects.push_back(static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(ScriptingArrayGetObject(array, i))));
            return objects;
        }
    };
}

TEST_F(ComponentQueryTest, EngineClassesMatchDerivedClassesExceptTheExactThree)
{
    GameObject* gameObject = MakeGameObject();
    Duroz::Component* camera = AddComponent(*gameObject, kClassID_Camera, nullptr);
    Duroz::Component* transform = gameObject->QueryComponentExact<Transform>();
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(GetScriptingObject(transform), GetComponentByType(*gameObject, TypeOf(EngineClass("Transform"))));
    EXPECT_EQ(GetScriptingObject(camera), GetComponentByType(*gameObject, TypeOf(EngineClass("Camera"))));
    // Behaviour is a base of Camera; Component of both, in list order.
    EXPECT_EQ(GetScriptingObject(camera), GetComponentByType(*gameObject, TypeOf(EngineClass("Behaviour"))));
    EXPECT_EQ((std::vector<Object*>{ transform, camera }), Natives(GetComponentsByType(*gameObject, TypeOf(EngineClass("Component")), false, false, true, false)));
    EXPECT_EQ(nullptr, GetComponentByType(*gameObject, TypeOf(EngineClass("Texture"))));
    EXPECT_EQ(camera, gameObject->QueryComponentByScriptingType(EngineClass("Camera")));
}

TEST_F(ComponentQueryTest, ScriptClassesMatchDerivedScripts)
{
    GameObject* gameObject = MakeGameObject();
    MonoBehaviour* derived = AddScript(gameObject, "DerivedUnrelated");
    MonoBehaviour* base = AddScript(gameObject, "UnrelatedBehaviour");
    EXPECT_EQ(derived->GetInstance(), GetComponentByType(*gameObject, TypeOf(TestClass("UnrelatedBehaviour"))));
    EXPECT_EQ(derived, gameObject->QueryComponentByScriptingType(TestClass("UnrelatedBehaviour")));
    EXPECT_EQ(nullptr, gameObject->QueryComponentByScriptingType(TestClass("RequiresCamera")));
    MonoArray* typed = GetComponentsByType(*gameObject, TypeOf(TestClass("UnrelatedBehaviour")), true, false, true, false);
    EXPECT_EQ((std::vector<Object*>{ derived, base }), Natives(typed));
    EXPECT_EQ(TestClass("UnrelatedBehaviour"), mono_class_get_element_class(mono_object_get_class((MonoObject*)typed)));
    MonoArray* untyped = GetComponentsByType(*gameObject, TypeOf(TestClass("DerivedUnrelated")), false, false, true, false);
    EXPECT_EQ((std::vector<Object*>{ derived }), Natives(untyped));
    EXPECT_EQ(EngineClass("Component"), mono_class_get_element_class(mono_object_get_class((MonoObject*)untyped)));
}

TEST_F(ComponentQueryTest, WalksTowardsChildrenAndParents)
{
    GameObject* root = MakeGameObject();
    GameObject* child = MakeChild(root);
    GameObject* inactive = MakeChild(root);
    inactive->SetActive(false);
    GameObject* belowInactive = MakeChild(inactive);
    GameObject* grandchild = MakeChild(child);
    Transform* rootT = root->QueryComponentExact<Transform>();
    Transform* childT = child->QueryComponentExact<Transform>();
    Transform* inactiveT = inactive->QueryComponentExact<Transform>();
    Transform* belowT = belowInactive->QueryComponentExact<Transform>();
    Transform* grandT = grandchild->QueryComponentExact<Transform>();
    MonoReflectionType* type = TypeOf(EngineClass("Transform"));

    EXPECT_EQ((std::vector<Object*>{ rootT, childT, grandT, inactiveT, belowT }), Natives(GetComponentsByType(*root, type, false, true, true, false)));
    EXPECT_EQ((std::vector<Object*>{ rootT, childT, grandT }), Natives(GetComponentsByType(*root, type, false, true, false, false)));
    EXPECT_EQ((std::vector<Object*>{ grandT, childT, rootT }), Natives(GetComponentsByType(*grandchild, type, false, true, false, true)));
    // Not recursive: the object alone, inactive or not.
    EXPECT_EQ((std::vector<Object*>{ inactiveT }), Natives(GetComponentsByType(*inactive, type, false, false, true, false)));
    EXPECT_TRUE(Natives(GetComponentsByType(*inactive, type, false, false, false, false)).empty());
    EXPECT_EQ(GetScriptingObject(inactiveT), GetComponentByType(*inactive, type));
}

TEST_F(ComponentQueryTest, ATypeOfNoClassFindsNothing)
{
    GameObject* gameObject = MakeGameObject();
    MonoArray* none = GetComponentsByType(*gameObject, nullptr, true, true, true, false);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, GetScriptingArrayLength(none));
    EXPECT_EQ(nullptr, GetComponentByClass(*gameObject, nullptr));
    EXPECT_EQ(nullptr, gameObject->QueryComponentByScriptingType(nullptr));
}
