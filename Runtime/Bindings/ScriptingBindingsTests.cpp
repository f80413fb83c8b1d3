#include <gtest/gtest.h>
#include <set>
#include <string>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Bindings/ScriptingBindings.h"
#include <mono/metadata/tokentype.h>

// This binary calls none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

// As in the runtime's own tests: what mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

namespace
{
    // Every method of the engine assembly that is declared as an internal call, by the name the
    // runtime binds it under.
    std::set<std::string> DeclaredInternalCalls(MonoImage* image)
    {
        std::set<std::string> names;
        const MonoTableInfo* types = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
        int rows = mono_table_info_get_rows(types);
        for (int row = 1; row < rows; row++)
        {
            MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | (row + 1));
            if (klass == nullptr)
                continue;
            void* iterator = nullptr;
            while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
            {
                uint32_t implementationFlags = 0;
                mono_method_get_flags(method, &implementationFlags);
                if ((implementationFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) == 0)
                    continue;
                std::string nameSpace = mono_class_get_namespace(klass);
                names.insert((nameSpace.empty() ? "" : nameSpace + ".") + mono_class_get_name(klass) + "::" + mono_method_get_name(method));
            }
        }
        return names;
    }

    class ScriptingBindingsTest : public HostedRuntimeTest
    {
    };
}

TEST_F(ScriptingBindingsTest, EveryDeclaredInternalCallIsRegisteredAndNothingElse)
{
    std::set<std::string> declared = DeclaredInternalCalls(TheHostedRuntime().engine);
    std::set<std::string> registered;
    for (const char* name : GetRegisteredScriptingInternalCalls())
        EXPECT_TRUE(registered.insert(name).second) << name << " is registered twice";

    ASSERT_FALSE(declared.empty()) << "the engine assembly declares no internal call";
    EXPECT_EQ(1u, declared.count("RivizAdudiv.Object::CompareBaseObjectsInternal"));
    for (const std::string& name : declared)
        EXPECT_EQ(1u, registered.count(name)) << name << " is declared but has no registration";
    for (const std::string& name : registered)
        EXPECT_EQ(1u, declared.count(name)) << name << " is registered but the engine assembly declares no such internal call";
}

// The runtime binds a registered call when managed code first calls it.
TEST_F(ScriptingBindingsTest, RegisteredCallsAreBoundByTheRuntime)
{
    MonoClass* object = EngineClass("Object");
    MonoMethod* compare = mono_class_get_method_from_name(object, "CompareBaseObjectsInternal", 2);
    ASSERT_NE(nullptr, compare);
    void* arguments[2] = { nullptr, nullptr };
    MonoObject* raised = nullptr;
    MonoObject* result = mono_runtime_invoke(compare, nullptr, arguments, &raised);
    ASSERT_EQ(nullptr, raised) << mono_class_get_name(mono_object_get_class(raised));
    EXPECT_TRUE(*(MonoBoolean*)mono_object_unbox(result)) << "null equals null";
}

TEST_F(ScriptingBindingsTest, DebugLogEntryTakesTheErrorMode)
{
    LogEntryRecorder log;
    MonoMethod* logError = mono_class_get_method_from_name(EngineClass("Debug"), "LogError", 1);
    ASSERT_NE(nullptr, logError);
    void* arguments[1] = { CreateScriptingStringFromCString("from behaviour code") };
    MonoObject* raised = nullptr;
    mono_runtime_invoke(logError, nullptr, arguments, &raised);
    ASSERT_EQ(nullptr, raised);
    arguments[0] = nullptr;
    mono_runtime_invoke(logError, nullptr, arguments, &raised);
    ASSERT_EQ(nullptr, raised);
    EXPECT_EQ(1, log.Count("from behaviour code", kLogModeScriptingError)) << log.Describe();
    EXPECT_EQ(1, log.Count("Null", kLogModeScriptingError)) << log.Describe();
}
