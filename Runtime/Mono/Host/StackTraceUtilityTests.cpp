/*
 * Checks how managed exceptions and call stacks become the text and line number shown in the log.
 * Managed probe methods throw or capture stacks at known source lines, and the expected text is
 * built from those lines, so editing the probe file does not break the tests. One group reads
 * exceptions through ExtractScriptingExceptionInfo, a second reads stacks as the managed code
 * formats them, and a table of cases feeds fixed text to the post-processing step. The project
 * folder is managed state that outlasts a call, so tests that depend on it set it first.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"

namespace
{
    class StackTraceUtilityTest : public HostedRuntimeTest
    {
    protected:
        static MonoObject* Probe(const char* method)
        {
            return CallTestStatic("StackProbes", method);
        }
        // The trace is fetched by managed code from the exception alone, which gives the tests a
        // piece of expected text that does not pass through the extraction.
        static std::string OwnTrace(MonoObject* exception)
        {
            void* arguments[1] = { exception };
            return ToText(CallTestStatic("StackProbes", "OwnTrace", arguments));
        }
        static MonoObject* InnerOf(MonoObject* exception)
        {
            MonoProperty* inner = mono_class_get_property_from_name(mono_get_exception_class(), "InnerException");
            return mono_property_get_value(inner, exception, nullptr, nullptr);
        }
        // The parameter count is part of the lookup, so an overload with another count is not
        // picked up.
        static MonoMethod* UtilityMethod(const char* name, int parameters)
        {
            return mono_class_get_method_from_name(EngineClass("StackTraceUtility"), name, parameters);
        }
        static void SetProjectFolder(const std::string& folder)
        {
            void* arguments[1] = { CreateScriptingStringFromCString(folder.c_str()) };
            MonoObject* raised = nullptr;
            // The method is static, hence the null target. The folder stays in force until the
            // next call, so a test that sets one should put back the empty string.
            mono_runtime_invoke(UtilityMethod("SetProjectFolder", 1), nullptr, arguments, &raised);
            EXPECT_EQ(nullptr, raised);
        }
        static std::string Postprocess(const char* text, bool strip)
        {
            MonoBoolean stripping = strip ? 1 : 0;
            // A null text is passed as a null reference and not as an empty string, so the managed
            // null case is reachable. The bool is a value argument and goes in by address, as a
            // MonoBoolean.
            void* arguments[2] = { text != nullptr ? CreateScriptingStringFromCString(text) : nullptr, &stripping };
            MonoObject* raised = nullptr;
            MonoObject* result = mono_runtime_invoke(UtilityMethod("PostprocessStacktrace", 2), nullptr, arguments, &raised);
            EXPECT_EQ(nullptr, raised);
            return ToText(result);
        }
        // Builds the position suffix of a frame, with the line looked up by its site name in the
        // probe source instead of being written into the test.
        static std::string At(const char* site)
        {
            return " (at " + BehaviourSourcePath("StackProbes.cs") + ":" + std::to_string(ThrowSiteLine(site, "StackProbes.cs")) + ")";
        }
        // Keeps the first count lines with their newlines, or the whole text if it has fewer. For
        // "a\nb\nc" and 2 the search stops at index 1 and then at 3, so the result is "a\nb\n".
        // Frames below the probes belong to the test's own call path and are cut off this way.
        static std::string FirstLines(const std::string& text, int count)
        {
            size_t end = 0;
            for (int i = 0; i < count && end != std::string::npos; i++)
                end = text.find('\n', end == 0 ? 0 : end + 1);
            return end == std::string::npos ? text : text.substr(0, end + 1);
        }
    };
}

TEST_F(StackTraceUtilityTest, AMessageOfBlanksShowsTheClassNameAlone)
{
    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(Probe("Blank"), info);
    // With nothing but blanks in the message, the usual colon after the class name is dropped as
    // well.
    EXPECT_EQ("InvalidOperationException", std::string(info.message.c_str()));
}

// Innermost first: its message, its trace, then each outer trace after the rethrow marker, then
// the stack of the caller.
TEST_F(StackTraceUtilityTest, AChainOfThreeGivesTheInnermostMessageAndEveryTraceInnermostFirst)
{
    MonoObject* outer = Probe("Chain");
    ASSERT_NE(nullptr, outer);
    MonoObject* middle = InnerOf(outer);
    MonoObject* innermost = InnerOf(middle);
    ASSERT_NE(nullptr, innermost);
    const std::string innermostTrace = OwnTrace(innermost);
    const std::string middleTrace = OwnTrace(middle);
    const std::string outerTrace = OwnTrace(outer);
    const std::string source = BehaviourSourcePath("StackProbes.cs") + ":";
    // Each trace is first shown to contain its own throw line. Without this, empty traces would
    // satisfy the long comparison below.
    EXPECT_NE(std::string::npos, innermostTrace.find(source + std::to_string(ThrowSiteLine("Innermost", "StackProbes.cs")))) << innermostTrace;
    EXPECT_NE(std::string::npos, middleTrace.find(source + std::to_string(ThrowSiteLine("Middle", "StackProbes.cs")))) << middleTrace;
    EXPECT_NE(std::string::npos, outerTrace.find(source + std::to_string(ThrowSiteLine("Outer", "StackProbes.cs")))) << outerTrace;

    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(outer, info);
    // The message comes from the innermost exception alone; the other two appear only in their
    // rethrow lines.
    EXPECT_EQ("ArgumentException: innermost", std::string(info.message.c_str()));
    const std::string expected = innermostTrace + "\nRethrow as InvalidOperationException: middle\n" + middleTrace +
        "\nRethrow as FormatException: outer\n" + outerTrace + "\n";
    const std::string raw = info.rawStackTrace.c_str();
    // Only the front part is compared, since the caller's stack that follows depends on how the
    // test was started.
    ASSERT_EQ(expected, raw.substr(0, expected.size()));
    // What follows is the formatted stack of the extraction's caller, in the "(at " form.
    EXPECT_EQ(std::string::npos, raw.substr(expected.size()).find("  in ")) << raw;
    // The line number belongs to the innermost throw, matching the message.
    EXPECT_EQ(ThrowSiteLine("Innermost", "StackProbes.cs"), info.line);
}

TEST_F(StackTraceUtilityTest, FormattedFramesNameClassMethodParametersAndPosition)
{
    // The innermost frame comes first, a colon separates class and method, and parameter types are
    // written without their namespace, as Int32.
    EXPECT_EQ("DurozTests.StackProbes:Leaf(Int32)" + At("Leaf") + "\nDurozTests.StackProbes:FormattedStack()" + At("FormattedStack") + "\n",
              FirstLines(ToText(Probe("FormattedStack")), 2));
}

// Formatting takes the project folder off the start of a file name only.
TEST_F(StackTraceUtilityTest, FormattingRemovesTheProjectFolderOnlyAtTheStart)
{
    // The folder ends in a slash, so what remains of the path does not begin with one.
    SetProjectFolder(std::string(DUROZ_SOURCE_DIR) + "/");
    const std::string line = "Tests/Managed/Behaviours/StackProbes.cs:" + std::to_string(ThrowSiteLine("Leaf", "StackProbes.cs"));
    EXPECT_EQ("DurozTests.StackProbes:Leaf(Int32) (at " + line + ")\n", FirstLines(ToText(Probe("FormattedStack")), 1));
    // This folder does occur in the path, but in the middle, so the full path must stay.
    SetProjectFolder("Tests/Managed/");
    EXPECT_EQ("DurozTests.StackProbes:Leaf(Int32)" + At("Leaf") + "\n", FirstLines(ToText(Probe("FormattedStack")), 1));
    // An empty folder removes nothing, and setting it also restores the state for the tests that
    // follow.
    SetProjectFolder("");
    EXPECT_EQ("DurozTests.StackProbes:Leaf(Int32)" + At("Leaf") + "\n", FirstLines(ToText(Probe("FormattedStack")), 1));
}

TEST_F(StackTraceUtilityTest, AFrameOfTheEnginesDebugClassHasNoPosition)
{
    LogEntryRecorder log;
    const std::string stack = ToText(Probe("StackWhileLogging"));
    // The frame that called into Debug keeps its position while the Debug frame ends after its
    // parameter list.
    EXPECT_EQ("DurozTests.Message:ToString()" + At("ToString") + "\nRivizAdudiv.Debug:LogError(Object)\n", FirstLines(stack, 2)) << stack;
    EXPECT_EQ(1, log.Count("message", kLogModeScriptingError)) << log.Describe();
}

struct PostprocessCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    // May be null, which stands for a null managed string.
    const char* input;
    bool strip;
    const char* projectFolder;
    const char* expected;
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the same
// namespace as the struct. Its output also supplies the names of the generated tests.
void PrintTo(const PostprocessCase& postprocessCase, std::ostream* out)
{
    *out << postprocessCase.name;
}

class StackTracePostprocessTest : public StackTraceUtilityTest, public testing::WithParamInterface<PostprocessCase>
{
};

TEST_P(StackTracePostprocessTest, GivesTheLogsText)
{
    const PostprocessCase& c = GetParam();
    // Set for every case, the empty string included, so that a folder from an earlier case cannot
    // affect this one.
    SetProjectFolder(c.projectFolder);
    EXPECT_EQ(c.expected, Postprocess(c.input, c.strip));
}

// Each non-empty result ends in a newline, even where the input did not. In system_run_collapses
// five lines become four: Select goes, Invoke ends its run and stays without a position, and
// Thread:Run keeps its position as the last line. The game view case drops that frame and all text
// after it. In project_folder_everywhere "C:\proj\Run.cs" keeps its folder, because "/proj/" is
// removed before the backslashes are turned; the other order would match it.
INSTANTIATE_TEST_SUITE_P(
    Texts, StackTracePostprocessTest,
    testing::Values(
        PostprocessCase{ "null", nullptr, true, "", "" },
        // A run of system frames keeps its last, without its position; the last line is never
        // taken for one.
        PostprocessCase{ "system_run_collapses",
                         "Game.Town:Build() (at /p/Town.cs:4)\n"
                         "System.Linq.Enumerable:Select() (at /sys/a.cs:1)\n"
                         "RivizAdudiv.MonoBehaviour:Invoke() (at /sys/b.cs:2)\n"
                         "Game.Town:Start() (at /p/Town.cs:9)\n"
                         "System.Threading.Thread:Run() (at /sys/c.cs:3)",
                         true, "",
                         "Game.Town:Build() (at /p/Town.cs:4)\n"
                         "RivizAdudiv.MonoBehaviour:Invoke()\n"
                         "Game.Town:Start() (at /p/Town.cs:9)\n"
                         "System.Threading.Thread:Run() (at /sys/c.cs:3)\n" },
        PostprocessCase{ "system_frames_stay_without_strip",
                         "System.Linq.Enumerable:Select() (at /sys/a.cs:1)\nSystem.Linq.Enumerable:Where() (at /sys/b.cs:2)\nGame.Town:Start()", false,
                         "", "System.Linq.Enumerable:Select() (at /sys/a.cs:1)\nSystem.Linq.Enumerable:Where() (at /sys/b.cs:2)\nGame.Town:Start()\n" },
        // The runtime's own frames: unmanaged and wrapper frames go, an unknown file goes, an IL
        // offset goes, and the file separator becomes "(at ".
        PostprocessCase{ "runtime_frames",
                         "  at Game.Town.Build (System.Int32 size) [0x0000c] in /src/Game/Town.cs:41 \n"
                         "  at (wrapper managed-to-native) System.Object.__icall_wrapper (intptr)\n"
                         "in (unmanaged) /usr/lib/libmonosgen-2.0.so.1(mono_runtime_invoke+0x4c)\n"
                         "  at (wrapper delegate-invoke) <Module>.invoke_void ()\n"
                         "  at <unknown method>\n"
                         "  at Game.Town.Start () [0x00001] in <4b1f2c0ed5a0491f9a2c8d2a5d6e1b2c>:0 \n"
                         "\n",
                         true, "",
                         "Game.Town.Build (System.Int32 size) (at /src/Game/Town.cs:41)\n"
                         "Game.Town.Start ()\n" },
        PostprocessCase{ "bracketed_lines_go_with_strip", "[Game.Town]\nGame.Town:Start()\n", true, "", "Game.Town:Start()\n" },
        PostprocessCase{ "bracketed_lines_stay_without_strip", "[Game.Town]\nGame.Town:Start()\n", false, "", "[Game.Town]\nGame.Town:Start()\n" },
        PostprocessCase{ "editor_game_view_ends_the_text", "Game.Town:Start()\nDurozEditor.GameView:DoRenderGameView()\nGame.Town:Late()\n", true, "",
                         "Game.Town:Start()\n" },
        // Post-processing takes the project folder out wherever it stands, and turns '\' into '/'.
        PostprocessCase{ "project_folder_everywhere", "Game.Town:Start() (at /proj/Game/Town.cs:3) from /proj/x\nGame.Town:Run() (at C:\\proj\\Run.cs:2)\n",
                         true, "/proj/", "Game.Town:Start() (at Game/Town.cs:3) from x\nGame.Town:Run() (at C:/proj/Run.cs:2)\n" },
        PostprocessCase{ "empty_project_folder_removes_nothing", "Game.Town:Start() (at /proj/Game/Town.cs:3)\n", true, "",
                         "Game.Town:Start() (at /proj/Game/Town.cs:3)\n" }),
    testing::PrintToStringParamName());
