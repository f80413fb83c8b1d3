// Exceptions that nothing caught: the handler logs the whole inner chain, outermost first, then
// ends the process only on the main thread; a behaviour's own thread that throws is logged and
// then ended by the runtime (child processes).
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"

namespace
{
    class UnhandledExceptionHandlerTest : public ScriptBehaviourTest
    {
    protected:
        static bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }
    };
}

TEST_F(UnhandledExceptionHandlerTest, AChainIsLoggedOutermostFirstAndAWorkerThreadGoesOn)
{
    FullLogRecorder log;
    MonoBoolean notAnException = 0;
    void* arguments[] = { &notAnException };
    EXPECT_EQ("returned", ToText(CallTestStatic("UnhandledCalls", "HandleOnWorker", arguments, 1)));
    const std::vector<std::string> errors = log.Texts(kLogModeScriptingError);
    ASSERT_EQ(3u, errors.size()) << log.Describe();
    EXPECT_TRUE(StartsWith(errors[0], "Unhandled Exception: System.InvalidOperationException: outer")) << errors[0];
    EXPECT_TRUE(StartsWith(errors[1], "Inner Exception: System.ArgumentException: middle")) << errors[1];
    EXPECT_TRUE(StartsWith(errors[2], "Inner Exception: System.FormatException: inner")) << errors[2];
    EXPECT_EQ(3u, log.entries.size()) << log.Describe();

    // An exception object that is no Exception logs nothing; the worker still returns.
    notAnException = 1;
    EXPECT_EQ("returned", ToText(CallTestStatic("UnhandledCalls", "HandleOnWorker", arguments, 1)));
    EXPECT_EQ(3u, log.entries.size()) << log.Describe();
}

namespace
{
    class UnhandledExceptionHandlerDeathTest : public UnhandledExceptionHandlerTest
    {
    protected:
        void SetUp() override
        {
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            UnhandledExceptionHandlerTest::SetUp();
        }

        // Into the stream the death test reads.
        static void LogToStderr() { SetConsoleStream(stderr); }
    };
}

TEST_F(UnhandledExceptionHandlerDeathTest, OnTheMainThreadTheHandlerLogsThenAborts)
{
    EXPECT_EXIT(
        {
            LogToStderr();
            CallTestStatic("UnhandledCalls", "HandleOnMainThread");
            fprintf(stderr, "still running\n");
            std::_Exit(0);
        },
        testing::KilledBySignal(SIGABRT), "Unhandled Exception: System.InvalidOperationException: outer");
}

TEST_F(UnhandledExceptionHandlerDeathTest, ABehavioursThreadThatThrowsIsLoggedThenTheRuntimeEndsTheProcess)
{
    EXPECT_EXIT(
        {
            LogToStderr();
            // As the engine does once the script assemblies are in, here for the case's domain.
            CallStaticMethodByClassName("UnhandledExceptionHandler", "RegisterUECatcher", nullptr);
            AddBehaviour(MakeGameObject(), MakeScript("WorkerThrower"));
            RunFrame();
            // The runtime ends the process from the worker; the main thread only waits for it.
            std::this_thread::sleep_for(std::chrono::seconds(20));
            fprintf(stderr, "still running\n");
            std::_Exit(0);
        },
        testing::ExitedWithCode(1), "Unhandled Exception: System.InvalidOperationException: outer(.|\n)*Inner Exception: System.ArgumentException: middle(.|\n)*Inner Exception: System.FormatException: inner");
}
