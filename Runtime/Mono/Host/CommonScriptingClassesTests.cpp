#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"

// The engine-facing managed methods, called the way the engine calls them: through the entries
// of the common record.
namespace
{
    class CommonScriptingMethodsTest : public HostedRuntimeTest
    {
    protected:
        static const CommonScriptingClasses& Common() { return Manager().GetCommonClasses(); }

        static MonoObject* CallWithType(ScriptingMethod* method, MonoClass* klass)
        {
            ScriptingInvocation invocation(method);
            invocation.arguments.AddObject((MonoObject*)GetScriptingTypeObject(klass));
            MonoException* exception = nullptr;
            MonoObject* result = invocation.Invoke(&exception);
            EXPECT_EQ(nullptr, exception);
            return result;
        }

        // The element types' names, "null" for empty slots; "none" for a null array.
        static std::string TypeNames(MonoObject* array)
        {
            if (array == nullptr)
                return "none";
            std::string names;
            for (uintptr_t i = 0; i < GetScriptingArrayLength((MonoArray*)array); i++)
            {
                MonoObject* type = ScriptingArrayGetObject((MonoArray*)array, i);
                names += (i == 0 ? "" : ",") + std::string(type != nullptr ? mono_class_get_name(GetScriptingClassFromType((MonoReflectionType*)type)) : "null");
            }
            return names;
        }

        static std::string TypeName(MonoObject* type)
        {
            return type != nullptr ? mono_class_get_name(GetScriptingClassFromType((MonoReflectionType*)type)) : "none";
        }
    };
}

TEST_F(CommonScriptingMethodsTest, RequiredComponentsOfABehaviourClass)
{
    struct Case
    {
        MonoClass* klass;
        const char* required;
    };
    const Case cases[] = {
        // Directly below MonoBehaviour with one attribute: its three slots as they are.
        { TestClass("RequiresTransform"), "Transform,null,null" },
        // Every level's non-null types, the most derived class first.
        { TestClass("RequiresTransformBelow"), "Transform,Transform" },
        { TestClass("RequiresTwoLevelsBelow"), "Transform,Camera" },
        // One type two levels down: that type alone, without the empty slots.
        { TestClass("RequiresOneTwoLevelsBelow"), "Transform" },
        { TestClass("DerivedBehaviour"), "none" },
        { EngineClass("MonoBehaviour"), "none" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.required, TypeNames(CallWithType(Common().getRequiredComponents, c.klass))) << mono_class_get_name(c.klass);
}

TEST_F(CommonScriptingMethodsTest, ClassNearestTheBehaviourBaseThatForbidsASecondInstance)
{
    EXPECT_EQ("SingleBase", TypeName(CallWithType(Common().getParentTypeDisallowingMultipleInclusion, TestClass("SingleDerived"))));
    EXPECT_EQ("SingleBase", TypeName(CallWithType(Common().getParentTypeDisallowingMultipleInclusion, TestClass("SingleBase"))));
    EXPECT_EQ("none", TypeName(CallWithType(Common().getParentTypeDisallowingMultipleInclusion, TestClass("DerivedBehaviour"))));
    EXPECT_EQ("none", TypeName(CallWithType(Common().getParentTypeDisallowingMultipleInclusion, EngineClass("MonoBehaviour"))));
}

TEST_F(CommonScriptingMethodsTest, EditorScriptsAreThoseRunInEditMode)
{
    EXPECT_TRUE(IsBoxedTrue(CallWithType(Common().checkIsEditorScript, TestClass("EditModeDerived"))));
    EXPECT_FALSE(IsBoxedTrue(CallWithType(Common().checkIsEditorScript, TestClass("DerivedBehaviour"))));
    EXPECT_FALSE(IsBoxedTrue(CallWithType(Common().checkIsEditorScript, EngineClass("MonoBehaviour"))));
}

TEST_F(CommonScriptingMethodsTest, InvokeByNameLetsTheBinderConvertTheArgument)
{
    MonoObject* target = InstantiateScriptingObject(TestClass("InvokeTarget"));
    struct Case
    {
        MonoObject* argument;
        const char* recorded;
    };
    int16_t small = 7;
    const Case cases[] = {
        { nullptr, "Take()" },
        { mono_value_box(mono_domain_get(), mono_get_int16_class(), &small), "Take(int 7)" },
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(Common().invokeMember);
        invocation.arguments.AddObject(target);
        invocation.arguments.AddString("Take");
        invocation.arguments.AddObject(c.argument);
        MonoException* exception = nullptr;
        invocation.Invoke(&exception);
        EXPECT_EQ(nullptr, exception);
        EXPECT_EQ(c.recorded, TakeRecorded());
    }

    int32_t three = 3;
    ScriptingInvocation invocation(Common().invokeStatic);
    invocation.arguments.AddObject((MonoObject*)GetScriptingTypeObject(TestClass("InvokeTarget")));
    invocation.arguments.AddString("TakeStatic");
    invocation.arguments.AddObject(mono_value_box(mono_domain_get(), mono_get_int32_class(), &three));
    MonoException* exception = nullptr;
    invocation.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ("TakeStatic(double 3)", TakeRecorded());
}

TEST_F(CommonScriptingMethodsTest, InvokeByNameOfAMissingMethodHandsTheExceptionBack)
{
    LogEntryRecorder log;
    ScriptingInvocation invocation(Common().invokeMember);
    invocation.arguments.AddObject(InstantiateScriptingObject(TestClass("InvokeTarget")));
    invocation.arguments.AddString("Nope");
    invocation.arguments.AddObject(nullptr);
    MonoException* exception = nullptr;
    invocation.Invoke(&exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("MissingMethodException", mono_class_get_name(mono_object_get_class((MonoObject*)exception)));
    EXPECT_EQ(1u, log.Entries().size()) << log.Describe();
}

TEST_F(CommonScriptingMethodsTest, DisplayListIsRebuiltFromTheNativeHandles)
{
    MonoClass* display = EngineClass("Display");
    MonoClassField* handleField = mono_class_get_field_from_name(display, "nativeDisplay");
    auto mainHandle = [display, handleField]() {
        MonoObject* raised = nullptr;
        MonoObject* main = mono_runtime_invoke(mono_class_get_method_from_name(display, "get_main", 0), nullptr, nullptr, &raised);
        EXPECT_EQ(nullptr, raised);
        void* handle = nullptr;
        mono_field_get_value(main, handleField, &handle);
        return (uintptr_t)handle;
    };
    EXPECT_EQ(0u, mainHandle()) << "the placeholder display before the first rebuild";

    MonoArray* handles = mono_array_new(mono_domain_get(), mono_get_intptr_class(), 2);
    mono_array_set(handles, void*, 0, (void*)0x100);
    mono_array_set(handles, void*, 1, (void*)0x200);
    ScriptingInvocation rebuild(Common().recreateDisplayList);
    rebuild.arguments.AddArray(handles);
    MonoException* exception = nullptr;
    rebuild.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
    EXPECT_EQ(0x100u, mainHandle());

    // An empty list raises and leaves the main display as it was.
    ScriptingInvocation empty(Common().recreateDisplayList);
    empty.logException = false;
    empty.arguments.AddArray(mono_array_new(mono_domain_get(), mono_get_intptr_class(), 0));
    empty.Invoke(&exception);
    ASSERT_NE(nullptr, exception);
    EXPECT_STREQ("IndexOutOfRangeException", mono_class_get_name(mono_object_get_class((MonoObject*)exception)));
    EXPECT_EQ(0x100u, mainHandle());

    // Without a handler the update event does nothing.
    ScriptingInvocation fire(Common().fireDisplaysUpdated);
    fire.Invoke(&exception);
    EXPECT_EQ(nullptr, exception);
}
