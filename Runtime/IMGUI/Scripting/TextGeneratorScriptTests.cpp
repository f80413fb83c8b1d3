// The managed text generator, driven from behaviour code over a fixed font.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Renderers/Font.h"
#include "Tests/Support/FixedFont.h"

// The runtime's own allocations stay until the process ends: only what mono itself holds is
// left out of the leak report.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its name and ignores leaks whose stack matches the pattern
    // after "leak:"; entries go one per line.
    return "leak:libmonosgen-2.0\n";
}

namespace
{
    // The engine's population call, counted: the managed cache must not reach it when nothing changed.
    const char kPopulateCall[] = "RivizAdudiv.TextGenerator::INTERNAL_CALL_Populate_Internal";
    using PopulateFunction = MonoBoolean (*)(MonoObject*, MonoString*, MonoObject*, const ColorRGBAf*, int, int, MonoBoolean, int, int, const Vector2f*,
                                             const Vector2f*);
    // Null until the registration below finds the engine's function. CountedPopulate is bound only
    // after that, so it can forward without a check.
    PopulateFunction g_EnginePopulate = nullptr;
    // Runs on through the whole process without a reset, so a test has to compare the values
    // before and after.
    int g_NativePopulations = 0;

    // Registered as an untyped pointer, so the compiler does not check the parameters against the
    // managed declaration. They must stay the same as in PopulateFunction.
    MonoBoolean CountedPopulate(MonoObject* self, MonoString* text, MonoObject* font, const ColorRGBAf* color, int fontSize, int fontStyle,
                                MonoBoolean richText, int wrapMode, int anchor, const Vector2f* extents, const Vector2f* pivot)
    {
        g_NativePopulations++;
        return g_EnginePopulate(self, text, font, color, fontSize, fontStyle, richText, wrapMode, anchor, extents, pivot);
    }
}

// Runs after the engine's registration, so the counted call takes the engine's place.
void RegisterTestInternalCalls()
{
    // The engine's pointer has to be saved before the bind below puts the counted call under the
    // same name.
    for (const ScriptingInternalCall& call : GetRegisteredScriptingInternalCalls())
        if (std::strcmp(call.name, kPopulateCall) == 0)
            g_EnginePopulate = reinterpret_cast<PopulateFunction>(const_cast<void*>(call.function));
    // Without the engine's function the counted call would forward to null, so nothing is bound
    // and the caching test stops at its first assertion.
    if (g_EnginePopulate == nullptr)
        return;
    const ScriptingInternalCall counted[] = { { kPopulateCall, &CountedPopulate } };
    BindScriptingInternalCalls(counted);
}

namespace
{
    class TextGeneratorScriptTest : public ScriptBehaviourTest
    {
    protected:
        // What the probe's static Run(font) wrote; empty, with a failure, when it could not run.
        static std::string RunProbe(const char* className, Font* font, const char* methodName = "Run")
        {
            // A missing manager, class or method each ends in a null run, so one expectation
            // covers all three.
            MonoManager* manager = GetMonoManager();
            MonoClass* probe = manager != nullptr ? manager->FindClassInAssembly("TestBehaviours.dll", "DurozTests", className) : nullptr;
            MonoMethod* run = probe != nullptr ? mono_class_get_method_from_name(probe, methodName, 1) : nullptr;
            EXPECT_NE(nullptr, run) << className;
            if (run == nullptr)
                return std::string();
            // Mono takes a reference argument as the object pointer itself, not as a pointer to
            // it.
            void* arguments[1] = { GetScriptingObject(font) };
            // Given this out parameter, mono stores a managed exception here instead of treating
            // it as unhandled.
            MonoObject* raised = nullptr;
            MonoObject* result = mono_runtime_invoke(run, nullptr, arguments, &raised);
            EXPECT_EQ(nullptr, raised) << className;
            EXPECT_NE(nullptr, result) << className;
            // The cast relies on the probe returning a string. The converted temporary lives to
            // the end of the full expression, long enough for its characters to be copied.
            return raised == nullptr && result != nullptr ? ScriptingStringToUTF8(reinterpret_cast<MonoString*>(result)).c_str() : std::string();
        }
    };
}

TEST_F(TextGeneratorScriptTest, BehaviourCodePopulatesCachesAndReadsBack)
{
    Font* font = MakeFixedFont(*Make<Font>());
    // Must exist while the probe runs, or the counts below would miss what it logs.
    FullLogRecorder log;
    const std::string recorded = RunProbe("TextGeneratorProbe", font);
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
    // Looks for each fragment on its own, so order and additional output do not matter; a failure
    // prints the whole record.
    for (const std::string& line : expected)
        EXPECT_NE(std::string::npos, recorded.find(line)) << line << "\n" << recorded;
    // Exactly one of each warning: a repeated one fails the test too.
    EXPECT_EQ(1, log.Count("Font size and style overrides are only supported for dynamic fonts.")) << log.Describe();
    EXPECT_EQ(1, log.Count("Shrinking and growing text to fit is only supported for dynamic fonts.")) << log.Describe();
}

TEST_F(TextGeneratorScriptTest, AnUnchangedPopulationNeverReachesTheEngine)
{
    ASSERT_NE(nullptr, g_EnginePopulate) << "the engine registers the population call";
    Font* font = MakeFixedFont(*Make<Font>());
    const int before = g_NativePopulations;
    const std::string recorded = RunProbe("TextGeneratorProbe", font, "Cached");
    // Compared as a whole, unlike the fragments searched for in the other two tests.
    EXPECT_EQ("cached:True False False True", recorded);
    EXPECT_EQ(2, g_NativePopulations - before) << "the first population and the one after Invalidate";
}

// Runs the probe on a font that is not dynamic, then switches the same font to the dynamic value
// and asks the managed property again, so both answers of the getter are covered.
TEST_F(TextGeneratorScriptTest, FontCallsOfAFontThatIsNotDynamic)
{
    Font* font = MakeFixedFont(*Make<Font>());
    FullLogRecorder log;
    const std::string recorded = RunProbe("FontProbe", font);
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
    // C# compiles the getter of a property named dynamic to a method of this name without
    // parameters.
    MonoMethod* getter = mono_class_get_method_from_name(mono_object_get_class(GetScriptingObject(font)), "get_dynamic", 0);
    ASSERT_NE(nullptr, getter);
    MonoObject* raised = nullptr;
    MonoObject* dynamic = mono_runtime_invoke(getter, GetScriptingObject(font), nullptr, &raised);
    // Has to stop here on null, because the next step unboxes the result.
    ASSERT_NE(nullptr, dynamic);
    // A bool comes back boxed; unboxing gives the address of the value inside the object.
    EXPECT_TRUE(*static_cast<MonoBoolean*>(mono_object_unbox(dynamic))) << "exactly the convert-case value -2";
}
