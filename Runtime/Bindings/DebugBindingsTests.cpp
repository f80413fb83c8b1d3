// "RivizAdudiv.Debug" from behaviour code: the entries it writes (mode, text, file, line and
// context), the null rules of each overload, exceptions, the debug-build flag and the line
// drawing that draws nothing.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Bindings/DebugBindings.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
    const char kFile[] = "Runtime/Bindings/DebugBindings.cpp";
    const int kLine = 49;
    const char kNullMessage[] = "System.NullReferenceException|";

    struct DrawnLine
    {
        Vector3f start;
        Vector3f end;
        ColorRGBAf color;
        float duration;
        bool depthTest;
    };
    std::vector<DrawnLine> gLines;

    void RecordLine(const Vector3f& start, const Vector3f& end, const ColorRGBAf& color, float duration, bool depthTest)
    {
        gLines.push_back(DrawnLine{ start, end, color, duration, depthTest });
    }

    class DebugBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void TearDown() override
        {
            SetDebugLineListenerForTesting(nullptr);
            SetManagerPtrInContext(ManagerContext::kBuildSettings, m_SavedBuildSettings);
            ScriptBehaviourTest::TearDown();
        }

        static std::string Log(const char* call, bool nullMessage, MonoObject* context)
        {
            MonoBoolean isNull = nullMessage ? 1 : 0;
            void* arguments[3] = { CreateScriptingStringFromCString(call), &isNull, context };
            return ToText(CallTestStatic("DebugCalls", "Log", arguments, 3));
        }

        static void InternalLog(int level, const char* text)
        {
            MonoMethod* log = mono_class_get_method_from_name(EngineClass("Debug"), "Internal_Log", 3);
            ASSERT_NE(nullptr, log);
            void* arguments[3] = { &level, CreateScriptingStringFromCString(text), nullptr };
            MonoObject* raised = nullptr;
            mono_runtime_invoke(log, nullptr, arguments, &raised);
            EXPECT_EQ(nullptr, raised);
        }

        static bool IsDebugBuild()
        {
            MonoObject* answer = CallTestStatic("DebugCalls", "IsDebugBuild");
            return answer != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(answer)) != 0;
        }

        // The wrapper of a live game object.
        MonoObject* LiveContext() { return GetScriptingObject(MakeGameObject()); }

        Object* m_SavedBuildSettings = GetManagerFromContext(ManagerContext::kBuildSettings);
    };

    struct LogCase
    {
        const char* call;
        bool withContext;
        int mode;
        const char* text;
    };
}

TEST_F(DebugBindingsTest, EachLevelWritesItsModeAtTheUnitsFileAndLineWithTheContext)
{
    const LogCase cases[] = {
        { "Log", false, kLogModeScriptingLog, "described" },
        { "Log+context", true, kLogModeScriptingLog, "described" },
        { "LogWarning", false, kLogModeScriptingWarning, "described" },
        { "LogWarning+context", true, kLogModeScriptingWarning, "described" },
        { "LogError", false, kLogModeScriptingError, "described" },
        { "LogError+context", true, kLogModeScriptingError, "described" },
        { "print", false, kLogModeScriptingLog, "3" },
    };
    MonoObject* context = LiveContext();
    const int contextID = GetInstanceIDFromScriptingWrapper(context);
    for (const LogCase& c : cases)
    {
        SCOPED_TRACE(c.call);
        LogEntryRecorder log;
        EXPECT_EQ("none", Log(c.call, false, c.withContext ? context : nullptr));
        const std::vector<LogEntryRecorder::Entry> entries = log.Entries();
        ASSERT_EQ(1u, entries.size()) << log.Describe();
        EXPECT_EQ(c.text, entries[0].message);
        EXPECT_EQ(c.mode, entries[0].mode);
        EXPECT_EQ(kFile, entries[0].file);
        EXPECT_EQ(kLine, entries[0].line);
        EXPECT_EQ(c.withContext ? contextID : 0, entries[0].context);
    }
}

TEST_F(DebugBindingsTest, LevelsBeyondTwoAreErrorsAndADestroyedContextKeepsItsStaleID)
{
    const struct
    {
        int level;
        int mode;
    } levels[] = { { 0, kLogModeScriptingLog }, { 1, kLogModeScriptingWarning }, { 2, kLogModeScriptingError }, { 7, kLogModeScriptingError }, { -1, kLogModeScriptingError } };
    for (const auto& c : levels)
    {
        SCOPED_TRACE(c.level);
        LogEntryRecorder log;
        InternalLog(c.level, "level");
        const std::vector<LogEntryRecorder::Entry> entries = log.Entries();
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ(c.mode, entries[0].mode);
        EXPECT_EQ(0, entries[0].context);
    }

    GameObject* gameObject = MakeGameObject();
    MonoObject* context = GetScriptingObject(gameObject);
    const uint32_t handle = CreateScriptingGCHandle(context);
    const int staleID = gameObject->GetInstanceID();
    DestroyObjectImmediate(gameObject);
    LogEntryRecorder log;
    EXPECT_EQ("none", Log("Log+context", false, context));
    FreeScriptingGCHandle(handle);
    const std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(staleID, entries[0].context) << "the context is not resolved";
}

TEST_F(DebugBindingsTest, ANullMessageIsThePlaceholderForSomeOverloadsAndThrowsForTheOthers)
{
    const struct
    {
        const char* call;
        int mode;
    } placeholders[] = { { "Log", kLogModeScriptingLog }, { "Log+context", kLogModeScriptingLog }, { "LogError", kLogModeScriptingError } };
    MonoObject* context = LiveContext();
    for (const auto& c : placeholders)
    {
        SCOPED_TRACE(c.call);
        LogEntryRecorder log;
        EXPECT_EQ("none", Log(c.call, true, context));
        const std::vector<LogEntryRecorder::Entry> entries = log.Entries();
        ASSERT_EQ(1u, entries.size());
        EXPECT_EQ("Null", entries[0].message);
        EXPECT_EQ(c.mode, entries[0].mode);
    }
    for (const char* call : { "LogError+context", "LogWarning", "LogWarning+context" })
    {
        SCOPED_TRACE(call);
        LogEntryRecorder log;
        EXPECT_EQ(0u, Log(call, true, context).find(kNullMessage));
        EXPECT_TRUE(log.Entries().empty()) << log.Describe();
    }
}

TEST_F(DebugBindingsTest, AnExceptionIsOneEntryWithItsTraceAndContext)
{
    MonoObject* context = LiveContext();
    const int contextID = GetInstanceIDFromScriptingWrapper(context);
    LogEntryRecorder log;
    void* arguments[1] = { context };
    CallTestStatic("DebugCalls", "LogThrown", arguments, 1);
    std::vector<LogEntryRecorder::Entry> entries = log.Entries();
    ASSERT_EQ(1u, entries.size()) << log.Describe();
    EXPECT_EQ(kLogModeScriptingException, entries[0].mode);
    EXPECT_EQ("InvalidOperationException: logged on purpose", entries[0].message);
    EXPECT_NE(std::string::npos, entries[0].stackTrace.find("DebugCalls.LogThrown")) << entries[0].stackTrace;
    EXPECT_EQ(contextID, entries[0].context);

    LogEntryRecorder second;
    CallTestStatic("DebugCalls", "LogThrownWithoutContext");
    entries = second.Entries();
    ASSERT_EQ(1u, entries.size()) << second.Describe();
    EXPECT_EQ("InvalidOperationException: logged without context", entries[0].message);
    EXPECT_EQ(0, entries[0].context);
}

TEST_F(DebugBindingsTest, TheConsoleCallsAnswerAsThisPlayerHasNoConsole)
{
    {
        LogEntryRecorder log;
        CallTestStatic("DebugCalls", "OpenConsole");
        EXPECT_EQ(1, log.Count("Opening Console File is not supported on this platform.", kLogModeError)) << log.Describe();
        EXPECT_EQ(1u, log.Entries().size());
    }
    LogEntryRecorder log;
    EXPECT_EQ("before=False after=False", ToText(CallTestStatic("DebugCalls", "Console")));
    EXPECT_TRUE(log.Entries().empty()) << log.Describe();
}

TEST_F(DebugBindingsTest, TheDebugBuildFlagIsTheBuildSettingsOne)
{
    SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
    EXPECT_FALSE(IsDebugBuild()) << "no build settings";
    BuildSettings* settings = Make<BuildSettings>();
    SetManagerPtrInContext(ManagerContext::kBuildSettings, settings);
    settings->isDebugBuild = true;
    EXPECT_TRUE(IsDebugBuild());
    settings->isDebugBuild = false;
    EXPECT_FALSE(IsDebugBuild());
}

TEST_F(DebugBindingsTest, LinesAndRaysPassTheirDefaultsAndDrawNothing)
{
    const ColorRGBAf white(1, 1, 1, 1);
    const ColorRGBAf red(1, 0, 0, 0.5f);
    const Vector3f start(1, 2, 3);
    const Vector3f other(10, 20, 30);
    const Vector3f rayEnd(11, 22, 33);
    const struct
    {
        const char* call;
        Vector3f end;
        ColorRGBAf color;
        float duration;
        bool depthTest;
    } cases[] = {
        { "DrawLine(a, b)", other, white, 0.0f, true },
        { "DrawLine(a, b, c)", other, red, 0.0f, true },
        { "DrawLine(a, b, c, d)", other, red, 2.5f, true },
        { "DrawLine(a, b, c, d, false)", other, red, 2.5f, false },
        { "DrawRay(s, d)", rayEnd, white, 0.0f, true },
        { "DrawRay(s, d, c)", rayEnd, red, 0.0f, true },
        { "DrawRay(s, d, c, t)", rayEnd, red, 2.5f, true },
        { "DrawRay(s, d, c, t, false)", rayEnd, red, 2.5f, false },
    };
    SetDebugLineListenerForTesting(&RecordLine);
    LogEntryRecorder log;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        gLines.clear();
        void* arguments[1] = { CreateScriptingStringFromCString(c.call) };
        CallTestStatic("DebugCalls", "Draw", arguments, 1);
        ASSERT_EQ(1u, gLines.size());
        const DrawnLine& line = gLines[0];
        EXPECT_EQ(start, line.start);
        EXPECT_EQ(c.end, line.end);
        EXPECT_TRUE(c.color == line.color) << line.color.r << " " << line.color.g << " " << line.color.b << " " << line.color.a;
        EXPECT_EQ(c.duration, line.duration);
        EXPECT_EQ(c.depthTest, line.depthTest);
    }
    EXPECT_TRUE(log.Entries().empty()) << log.Describe();
}
