// Shared by the tests of the Object, GameObject, Component and Behaviour calls: a hosted scene
// whose objects the test makes natively, and the behaviour code of "ObjectCalls" (the test
// assembly) run on them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Objects/Transform.h"

class ObjectCallsTest : public ScriptBehaviourTest
{
protected:
    // Game objects that behaviour code made go whole, before the fixture takes the rest one by
    // one.
    void TearDown() override
    {
        for (int instanceID : m_Objects.Made())
        {
            Object* object = FindObjectByInstanceID(instanceID);
            if (object != nullptr && object->IsDerivedFrom(kClassID_GameObject))
                DestroyObjectImmediate(object);
        }
        ScriptBehaviourTest::TearDown();
    }

    static MonoObject* Call(const char* method, std::initializer_list<void*> arguments = {})
    {
        std::vector<void*> values(arguments);
        return CallTestStatic("ObjectCalls", method, values.data(), (int)values.size());
    }
    static std::string Text(const char* method, std::initializer_list<void*> arguments = {}) { return ToText(Call(method, arguments)); }
    template<class T>
    static T Value(const char* method, std::initializer_list<void*> arguments = {})
    {
        MonoObject* boxed = Call(method, arguments);
        EXPECT_NE(nullptr, boxed) << method;
        return boxed != nullptr ? *(T*)mono_object_unbox(boxed) : T();
    }

    static MonoObject* W(Object* object) { return GetScriptingObject(object); }
    static void* TypeOf(MonoClass* klass) { return GetScriptingTypeObject(klass); }
    static void* Str(const char* text) { return CreateScriptingStringFromCString(text); }
    static Object* Native(MonoObject* wrapper) { return static_cast<Object*>(GetCachedPtrFromScriptingWrapperNullSafe(wrapper)); }
    static std::vector<Object*> Natives(MonoObject* array)
    {
        std::vector<Object*> natives;
        for (uintptr_t i = 0; array != nullptr && i < GetScriptingArrayLength((MonoArray*)array); i++)
            natives.push_back(Native(ScriptingArrayGetObject((MonoArray*)array, i)));
        return natives;
    }

    GameObject* Named(const char* name, bool active = true)
    {
        GameObject* gameObject = MakeGameObject(active);
        gameObject->SetName(name);
        return gameObject;
    }
    GameObject* ChildOf(GameObject* parent, const char* name, bool active = true)
    {
        GameObject* child = Named(name, active);
        EXPECT_TRUE(child->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>()));
        return child;
    }
    MonoBehaviour* Probe(GameObject* gameObject, const char* className, bool enabled = true)
    {
        return AddBehaviour(gameObject, MakeScript(className), enabled);
    }
    template<class T>
    T* Attach(GameObject* gameObject)
    {
        return static_cast<T*>(AddComponent(*gameObject, T::kClassID, nullptr));
    }
};
