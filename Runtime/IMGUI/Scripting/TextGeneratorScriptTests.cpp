// The managed text generator, driven from behaviour code over a fixed font.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Renderers/Font.h"
#include "Tests/Support/FixedFont.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probe calls none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    class TextGeneratorScriptTest : public ScriptBehaviourTest
    {
    };
}

TEST_F(TextGeneratorScriptTest, BehaviourCodePopulatesCachesAndReadsBack)
{
    Font* font = MakeFixedFont(*Make<Font>());
    MonoManager* manager = GetMonoManager();
    ASSERT_NE(nullptr, manager);
    MonoClass* probe = manager->FindClassInAssembly("TestBehaviours.dll", "DurozTests", "TextGeneratorProbe");
    ASSERT_NE(nullptr, probe);
    MonoMethod* run = mono_class_get_method_from_name(probe, "Run", 1);
    ASSERT_NE(nullptr, run);
    FullLogRecorder log;
    void* arguments[1] = { GetScriptingObject(font) };
    MonoObject* raised = nullptr;
    MonoObject* result = mono_runtime_invoke(run, nullptr, arguments, &raised);
    ASSERT_EQ(nullptr, raised);
    ASSERT_NE(nullptr, result);
    const std::string recorded = ScriptingStringToUTF8(reinterpret_cast<MonoString*>(result)).c_str();
    const std::string expected[] = {
        "populate:True False False count=8",
        "extents:True",
        "invalidated:True",
        "untouched=7.00 colour=255,0,128,255",
        "characters:3 -100.00,50.50 8.00",
        "lines:1 10",
        "rect:0.00,0.00,200.00,101.00 size=200.00",
        "list:8 same=True",
        "repaired:True False count=12",
        "no font:False counts=0,0,0 list=0",
        "disposed:NullReferenceException 'GetRef' NullReferenceException 'GetRef'",
        "negative:ArgumentOutOfRangeException",
        "grown:32",
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::string::npos, recorded.find(line)) << line << "\n" << recorded;
    EXPECT_EQ(1, log.Count("Font size and style overrides are only supported for dynamic fonts.")) << log.Describe();
    EXPECT_EQ(1, log.Count("Shrinking and growing text to fit is only supported for dynamic fonts.")) << log.Describe();
}

TEST_F(TextGeneratorScriptTest, FontCallsOfAFontThatIsNotDynamic)
{
    Font* font = MakeFixedFont(*Make<Font>());
    MonoClass* probe = GetMonoManager()->FindClassInAssembly("TestBehaviours.dll", "DurozTests", "FontProbe");
    ASSERT_NE(nullptr, probe);
    MonoMethod* run = mono_class_get_method_from_name(probe, "Run", 1);
    ASSERT_NE(nullptr, run);
    FullLogRecorder log;
    void* arguments[1] = { GetScriptingObject(font) };
    MonoObject* raised = nullptr;
    MonoObject* result = mono_runtime_invoke(run, nullptr, arguments, &raised);
    ASSERT_EQ(nullptr, raised);
    ASSERT_NE(nullptr, result);
    const std::string recorded = ScriptingStringToUTF8(reinterpret_cast<MonoString*>(result)).c_str();
    const std::string expected[] = {
        "dynamic:False",
        "missing:False 77",
        "override:True size=12 style=1 width=8.00",
        "names:0",
        "infos:95 then 2 65 0.25,0.13 -2.00,-4.00 9.50 3 2 True",
        "has:True False False",
        "gone:NullReferenceException ''",
    };
    for (const std::string& line : expected)
        EXPECT_NE(std::string::npos, recorded.find(line)) << line << "\n" << recorded;
    EXPECT_GE(log.Count("Font size and style overrides are only supported for dynamic fonts."), 1) << log.Describe();
    EXPECT_EQ(1, log.Count("Font.names can only be set for dynamic fonts.")) << log.Describe();
    font->SetConvertCase(Font::kDynamicFont);
    MonoMethod* getter = mono_class_get_method_from_name(mono_object_get_class(GetScriptingObject(font)), "get_dynamic", 0);
    ASSERT_NE(nullptr, getter);
    MonoObject* dynamic = mono_runtime_invoke(getter, GetScriptingObject(font), nullptr, &raised);
    ASSERT_NE(nullptr, dynamic);
    EXPECT_TRUE(*static_cast<MonoBoolean*>(mono_object_unbox(dynamic))) << "exactly the convert-case value -2";
}
