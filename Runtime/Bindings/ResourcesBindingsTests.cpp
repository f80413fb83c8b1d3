/*
 * Calls the static Resources methods of the managed engine assembly through the embedded Mono
 * runtime and checks what they return or raise. The fixture puts a fresh resource manager into the
 * manager context, and tests that need entries add them to it before looking them up by path and
 * type. Load, LoadAll and GetBuiltin convert their arguments and go through Invoke, which hands
 * back either a result or the raised exception as text. Results are compared by identity with the
 * wrappers of the native objects.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/PlaceholderClasses.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Tests/Support/BuiltinResourceIDs.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Outcome of one managed call. A raised exception leaves result null and fills both strings; a
    // null result with an empty exceptionClass means that the method itself returned null.
    struct Call
    {
        MonoObject* result = nullptr;
        std::string exceptionClass;
        std::string exceptionMessage;
    };

    class ResourcesBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or fatal failure inside the base SetUp returns from that function alone, so
            // it has to be tested here before the fixture goes on.
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Resources = Make<ResourceManager>();
            SetManagerPtrInContext(ManagerContext::kResourceManager, m_Resources);
        }
        void TearDown() override
        {
            // The slot is emptied before the base teardown runs, so that teardown no longer
            // reaches this test's manager through the context. GoogleTest also runs TearDown after
            // a SetUp that returned early.
            SetManagerPtrInContext(ManagerContext::kResourceManager, nullptr);
            ScriptBehaviourTest::TearDown();
        }

        // Creates a native object of the class and notes its ID in the inherited m_Made. The ID is
        // read back from the object, since the parameter may be the default 0.
        Object* MakeObject(int classID, int instanceID = 0)
        {
            Object* object = CreateObjectFromClassID(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
            m_Made.push_back(object->GetInstanceID());
            return object;
        }

        static MonoObject* TypeOf(MonoClass* klass) { return (MonoObject*)GetScriptingTypeObject(klass); }

        // Resources.<method>(first, second) through the runtime, as behaviour code calls it.
        static Call Invoke(const char* method, void* first, void* second)
        {
            Call call;
            // Found by name and parameter count alone, so a second two-parameter overload of the
            // same name could not be told apart here.
            MonoMethod* target = mono_class_get_method_from_name(EngineClass("Resources"), method, 2);
            EXPECT_NE(nullptr, target) << method;
            // EXPECT_NE records the failure but does not return, so this check keeps a null method
            // away from mono_runtime_invoke.
            if (target == nullptr)
                return call;
            // Both arguments are reference types, which Mono takes as the object pointers
            // themselves; a value type would need a pointer to its data.
            void* arguments[2] = { first, second };
            MonoObject* raised = nullptr;
            // The methods are static, hence the null instance. With the last argument given, Mono
            // stores an exception there instead of leaving it unhandled.
            call.result = mono_runtime_invoke(target, nullptr, arguments, &raised);
            if (raised != nullptr)
            {
                MonoClass* klass = mono_object_get_class(raised);
                call.exceptionClass = std::string(mono_class_get_namespace(klass)) + "." + mono_class_get_name(klass);
                MonoProperty* message = mono_class_get_property_from_name(klass, "Message");
                MonoObject* text = message != nullptr ? mono_property_get_value(message, raised, nullptr, nullptr) : nullptr;
                // The converted text is a temporary that lives to the end of this statement, long
                // enough for the copy into std::string.
                call.exceptionMessage = ScriptingStringToUTF8((MonoString*)text).c_str();
                call.result = nullptr;
            }
            return call;
        }
        static Call Load(const char* path, MonoClass* klass)
        {
            return Invoke("Load", CreateScriptingStringFromCString(path), klass != nullptr ? TypeOf(klass) : nullptr);
        }
        static Call LoadAll(const char* path, MonoClass* klass)
        {
            return Invoke("LoadAll", CreateScriptingStringFromCString(path), klass != nullptr ? TypeOf(klass) : nullptr);
        }
        static Call GetBuiltin(MonoClass* klass, const char* path)
        {
            // The managed method takes the type first and the path second, the reverse of Load.
            // Here the path may be null as well.
            return Invoke("GetBuiltinResource", klass != nullptr ? TypeOf(klass) : nullptr, path != nullptr ? CreateScriptingStringFromCString(path) : nullptr);
        }

        // Copies a managed array into a vector so that it can be compared as a whole. A null array
        // gives an empty vector, so tests that care about the difference check the result for null
        // first.
        static std::vector<MonoObject*> Elements(MonoObject* array)
        {
            std::vector<MonoObject*> elements;
            if (array == nullptr)
                return elements;
            for (uintptr_t i = 0; i < GetScriptingArrayLength((MonoArray*)array); i++)
                elements.push_back(ScriptingArrayGetObject((MonoArray*)array, i));
            return elements;
        }

        ResourceManager* m_Resources = nullptr;
    };
}

TEST_F(ResourcesBindingsTest, LoadTakesTheFirstEntryOfTheManagedTypeOrAComponentOfIt)
{
    Object* material = MakeObject(kClassID_Material);
    Object* texture = MakeObject(kClassID_Texture2D);
    // Two entries share one path, and their order matters: a lookup for Object gives the material,
    // while one for Texture passes over it to the texture.
    m_Resources->AddResource("things/a", PPtr<Object>(material));
    m_Resources->AddResource("things/a", PPtr<Object>(texture));
    GameObject* prefab = MakeGameObject();
    MonoBehaviour* behaviour = AddBehaviour(prefab, MakeScript("LivenessBehaviour"));
    m_Resources->AddResource("prefab", PPtr<Object>(prefab));

    EXPECT_EQ(GetScriptingObject(texture), Load("Things/A", EngineClass("Texture")).result) << "paths differ only in ASCII case";
    EXPECT_EQ(GetScriptingObject(material), Load("things/a", EngineClass("Object")).result);
    EXPECT_EQ(nullptr, Load("things/a", EngineClass("Font")).result);
    EXPECT_EQ(nullptr, Load("things/missing", EngineClass("Object")).result);

    // The prefab entry is a game object: asked for a component type, Load answers with that
    // component of it, and with null when it carries none of that type.
    EXPECT_EQ(GetScriptingObject(prefab), Load("prefab", EngineClass("GameObject")).result);
    EXPECT_EQ(GetScriptingObject(prefab->QueryComponent<Transform>()), Load("prefab", EngineClass("Transform")).result);
    EXPECT_EQ(behaviour->GetInstance(), Load("prefab", TestClass("LivenessBehaviour")).result) << "a script component by its class";
    EXPECT_EQ(nullptr, Load("prefab", TestClass("LivenessScriptObject")).result);
}

TEST_F(ResourcesBindingsTest, LoadAllCollectsTheFolderByTypeInIndexOrder)
{
    Object* material = MakeObject(kClassID_Material);
    Object* texture = MakeObject(kClassID_Texture2D);
    Object* outside = MakeObject(kClassID_Texture2D);
    // Added as b before a, yet expected as a before b, so the order follows the path and not the
    // insertion. "uix/a" shares the letters of "ui" but lies outside that folder.
    m_Resources->AddResource("ui/b", PPtr<Object>(texture));
    m_Resources->AddResource("ui/a", PPtr<Object>(material));
    m_Resources->AddResource("uix/a", PPtr<Object>(outside));

    Call all = LoadAll("UI", EngineClass("Object"));
    ASSERT_NE(nullptr, all.result);
    EXPECT_EQ(EngineClass("Object"), mono_class_get_element_class(mono_object_get_class(all.result)));
    EXPECT_EQ((std::vector<MonoObject*>{ GetScriptingObject(material), GetScriptingObject(texture) }), Elements(all.result));
    EXPECT_EQ((std::vector<MonoObject*>{ GetScriptingObject(texture) }), Elements(LoadAll("ui", EngineClass("Texture")).result));
    EXPECT_EQ(0u, Elements(LoadAll("ui", EngineClass("Font")).result).size());
    // An empty path takes in the whole index, the "uix" entry included.
    EXPECT_EQ(3u, Elements(LoadAll("", EngineClass("Object")).result).size());
}

TEST_F(ResourcesBindingsTest, ANullTypeRaisesANullReference)
{
    // Nothing has been added to the index, so the exception cannot depend on a path being found.
    for (const Call& call : { Load("things/a", nullptr), LoadAll("things", nullptr), GetBuiltin(nullptr, "Arial.ttf") })
    {
        EXPECT_EQ("System.NullReferenceException", call.exceptionClass);
        EXPECT_EQ("(null)", call.exceptionMessage);
    }
}

TEST_F(ResourcesBindingsTest, BuiltinResourcesAreFoundByManagedTypeAndName)
{
    // The cast gives both list elements the type const char*; a bare nullptr would keep the loop's
    // list type from being deduced.
    for (const char* path : { "", static_cast<const char*>(nullptr) })
    {
        Call invalid = GetBuiltin(EngineClass("Font"), path);
        EXPECT_EQ("System.ArgumentException", invalid.exceptionClass);
        EXPECT_EQ("Invalid path", invalid.exceptionMessage);
    }

    // Remembers whether the test made the persistent manager, so that one which existed before is
    // left in place at the end.
    const bool ownPersistentManager = GetPersistentManager() == nullptr;
    if (ownPersistentManager)
        CreatePathNamePersistentManager();
    const int fontID = BuiltinResourceInstanceID(kClassID_Font, "Arial.ttf");
    ASSERT_NE(0, fontID);
    // Stands for the font loaded from the built-in file: the lookup finds it in memory.
    Object* font = CreateObjectFromClassID(kClassID_Font, fontID, kMemBaseObject, kCreateObjectDefault);

    EXPECT_EQ(GetScriptingObject(font), GetBuiltin(EngineClass("Font"), "Arial.ttf").result);
    {
        ScopedLogCapture log;
        // Built-in lookup matches the exact type: asking for Object misses the font, although Load
        // accepts a base class. Neither miss may write to the log.
        EXPECT_EQ(nullptr, GetBuiltin(EngineClass("Object"), "Arial.ttf").result) << "no entry of the base class";
        EXPECT_EQ(nullptr, GetBuiltin(EngineClass("Font"), "Missing.ttf").result);
        EXPECT_EQ("", log.Text());
    }
    // This font was created directly and not through MakeObject, so it is not in m_Made and the
    // test destroys it itself, while the persistent manager still exists.
    DestroySingleObject(font);
    if (ownPersistentManager)
        DeletePersistentManager();
}
