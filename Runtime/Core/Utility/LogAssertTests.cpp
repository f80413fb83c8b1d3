/*
 * Drives the logging functions and checks what arrives at the console print hook, the log
 * callback, the entry listener and the added handlers. The fixture's hook stores console output in
 * gConsole and RecordCallback fills gCallbacks, so a test logs first and reads these globals
 * afterwards. The fixture resets both and takes the hooks out again, while the other capture
 * globals are reset by the tests that use them. The last two tests run without the fixture,
 * because they look at the real output stream and the log path.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Platform/Foundation/SystemFolders.h"

namespace
{
    // One call of the print hook. The raw format is kept beside the expanded text, so a test can
    // tell which form was chosen and not only what it produced.
    struct ConsoleLine
    {
        int consoleType;
        std::string format;
        std::string text;
    };

    struct CallbackEntry
    {
        std::string message;
        std::string stacktrace;
        int logType;
    };

    // Guards the additions to gConsole and gCallbacks, which can come from a worker thread. The
    // tests read both without it, so a worker must have finished before they look.
    std::mutex gCaptureMutex;
    std::vector<ConsoleLine> gConsole;
    // What CaptureConsole returns: 0 keeps the text off stdout, 1 lets it be printed as well, and
    // another value such as 7 becomes the result of PrintToConsole.
    int gHookAnswer = 0;
    std::vector<CallbackEntry> gCallbacks;

    int CaptureConsole(int consoleType, const char* format, va_list args)
    {
        // Longer text is cut at 8191 characters. The longest line printed by these tests is 1023
        // characters and a line break.
        char buffer[8192];
        vsnprintf(buffer, sizeof(buffer), format, args);
        std::lock_guard<std::mutex> lock(gCaptureMutex);
        gConsole.push_back(ConsoleLine{ consoleType, format, buffer });
        return gHookAnswer;
    }

    // Copies both strings, so an entry stays readable after the pointers given to the callback
    // have expired.
    void RecordCallback(const char* message, const char* stacktrace, int logType)
    {
        std::lock_guard<std::mutex> lock(gCaptureMutex);
        gCallbacks.push_back(CallbackEntry{ message, stacktrace, logType });
    }

    // Every hook of the logging state starts and ends empty; console output is captured.
    class LogMessageTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gConsole.clear();
            gCallbacks.clear();
            gHookAnswer = 0;
            SetConsolePrintHook(CaptureConsole);
        }
        // Runs after a failed ASSERT as well, so no hook leaks into the next test. Log handlers
        // are not covered here: a test that adds one has to remove it.
        void TearDown() override
        {
            SetConsolePrintHook(nullptr);
            SetLogCallback(nullptr, false);
            SetLogPreprocessCallback(nullptr);
            SetLogEntryListener(nullptr);
        }
    };
}

// The message gets a line break of its own before it fills the first %s, so the format's space and
// line break follow on a separate line. The empty file name leaves two spaces after "Filename:".
TEST_F(LogMessageTest, EntryIsPrintedInTheMultiLineFormBecauseTheConsoleTextEndsInALineBreak)
{
    LogMessage("Something failed", 0, "", 12, kLogModeError, 0, 0);

    ASSERT_EQ(1u, gConsole.size());
    EXPECT_EQ(kConsoleError, gConsole[0].consoleType);
    EXPECT_EQ("%s \n(Filename: %s Line: %li)\n\n", gConsole[0].format);
    EXPECT_EQ("Something failed\n \n(Filename:  Line: 12)\n\n", gConsole[0].text);
}

// The break inside the message does not count as the closing one; another is still added after
// "second".
TEST_F(LogMessageTest, MessageHoldingALineBreakKeepsItAndGetsTheSameForm)
{
    LogMessage("first\nsecond", 0, "Foo.cpp", 7, kLogModeError, 0, 0);

    ASSERT_EQ(1u, gConsole.size());
    EXPECT_EQ("first\nsecond\n \n(Filename: Foo.cpp Line: 7)\n\n", gConsole[0].text);
}

// A nonzero error number puts an Error field in front of Filename; with 0 the field is left out
// altogether.
TEST_F(LogMessageTest, ErrorNumberSelectsTheErrorForm)
{
    LogMessage("Something failed", 5, "", 12, kLogModeError, 0, 0);

    ASSERT_EQ(1u, gConsole.size());
    EXPECT_EQ("%s \n(Error: %li Filename: %s Line: %li)\n\n", gConsole[0].format);
    EXPECT_EQ("Something failed\n \n(Error: 5 Filename:  Line: 12)\n\n", gConsole[0].text);
}

// The second argument is the trace for the callback and the third the one for the console, so
// "callback trace" must not show up in the printed text. The console trace is appended as it is,
// here with its own line break.
TEST_F(LogMessageTest, ConsoleStacktraceFollowsTheMessage)
{
    LogMessageWithStacktrace("Boom", "callback trace", "at Foo()\n", 0, "", 3, kLogModeScriptingException, 0, 0);

    ASSERT_EQ(1u, gConsole.size());
    EXPECT_EQ("Boom\nat Foo()\n \n(Filename:  Line: 3)\n\n", gConsole[0].text);
}

// Log type and console printer are derived separately from the mode bits and need not agree:
// 0x1000 is a warning to the callback but goes to the error printer, and 0x804 is an error printed
// as a plain log.
TEST_F(LogMessageTest, ModeChoosesLogTypeAndConsolePrinter)
{
    struct Case
    {
        int mode;
        int logType;
        int consoleType;
    };
    // Rows with several bits pin down which bit wins. 0x4100 prints as an error, yet 0x20104,
    // which also holds 0x100, prints as a log because of its 0x4. Mode 0 shows the fallbacks: log
    // type log, error printer.
    const Case cases[] = {
        { 0x1, kLogTypeError, kConsoleError },
        { 0x2, kLogTypeAssert, kConsoleAssert },
        { 0x4, kLogTypeLog, kConsoleLog },
        { 0x200, kLogTypeWarning, kConsoleWarning },
        { 0x80, kLogTypeWarning, kConsoleWarning },
        { 0x1000, kLogTypeWarning, kConsoleError },
        { 0x11, kLogTypeError, kConsoleError },
        { 0x8011, kLogTypeError, kConsoleError },
        { 0x804, kLogTypeError, kConsoleLog },
        { 0x40001, kLogTypeError, kConsoleError },
        { 0x4400, kLogTypeLog, kConsoleLog },
        { 0x4200, kLogTypeWarning, kConsoleWarning },
        { 0x4100, kLogTypeError, kConsoleError },
        { 0x20104, kLogTypeException, kConsoleLog },
        { 0x100000, kLogTypeError, kConsoleError },
        { 0x0, kLogTypeLog, kConsoleError },
    };
    SetLogCallback(RecordCallback, false);
    for (const Case& c : cases)
    {
        // Each row must start empty, since the checks below expect exactly one entry and read
        // index 0.
        gConsole.clear();
        gCallbacks.clear();
        LogMessage("entry", 0, "", 1, c.mode, 0, 0);
        // All rows log the same text, so only this trace tells which mode a failure belongs to.
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        ASSERT_EQ(1u, gCallbacks.size());
        EXPECT_EQ(c.logType, gCallbacks[0].logType);
        ASSERT_EQ(1u, gConsole.size());
        EXPECT_EQ(c.consoleType, gConsole[0].consoleType);
    }
}

namespace
{
    void CallbackThatLogsAgain(const char* message, const char* stacktrace, int logType)
    {
        // RecordCallback has to return, and so release gCaptureMutex, before the next line logs:
        // that entry reaches CaptureConsole, which locks the same non-recursive mutex.
        RecordCallback(message, stacktrace, logType);
        LogMessage("inner entry", 0, "", 2, kLogModeError, 0, 0);
    }
}

// The inner entry is made while the callback for the outer one is still running. It is printed but
// does not enter the callback again, which would otherwise recurse without end. The outer text
// stands first in gConsole, so printing comes before the callback.
TEST_F(LogMessageTest, EntryMadeFromInsideTheLogCallbackIsLoggedButNotHandedBack)
{
    SetLogCallback(CallbackThatLogsAgain, false);
    LogMessage("outer entry", 0, "", 1, kLogModeError, 0, 0);

    ASSERT_EQ(1u, gCallbacks.size());
    EXPECT_EQ("outer entry", gCallbacks[0].message);
    ASSERT_EQ(2u, gConsole.size());
    EXPECT_EQ("outer entry\n \n(Filename:  Line: 1)\n\n", gConsole[0].text);
    EXPECT_EQ("inner entry\n \n(Filename:  Line: 2)\n\n", gConsole[1].text);

    // Neither the log nor the callback stays muted afterwards.
    SetLogCallback(RecordCallback, false);
    LogMessage("next entry", 0, "", 3, kLogModeError, 0, 0);
    // Nothing was cleared in between, so the new entry is the third console line and the second
    // callback entry.
    EXPECT_EQ(3u, gConsole.size());
    ASSERT_EQ(2u, gCallbacks.size());
    EXPECT_EQ("next entry", gCallbacks[1].message);
}

namespace
{
    int LogFromThread(void*)
    {
        LogMessage("from worker", 0, "", 9, kLogModeLog, 0, 0);
        return 0;
    }

    // ASSERT_TRUE returns from the function it stands in, which must therefore return void. A
    // failure here does not end the calling test by itself.
    void LogFromWorkerThread()
    {
        Thread worker;
        ASSERT_TRUE(worker.Run(LogFromThread, nullptr));
        // The caller reads the captured entries without a lock as soon as this function returns,
        // so the worker has to be done by then.
        worker.WaitForExit(false);
    }
}

TEST_F(LogMessageTest, WorkerThreadEntriesReachTheCallbackOnlyWhenAllowed)
{
    // The rule under test tells the main thread from all others, so the test must itself stand on
    // the main one.
    ASSERT_TRUE(Thread::CurrentThreadIsMainThread());

    // With false as second argument the worker's entry is still printed and only the callback is
    // left out; with true it gets both.
    SetLogCallback(RecordCallback, false);
    LogFromWorkerThread();
    EXPECT_TRUE(gCallbacks.empty());
    ASSERT_EQ(1u, gConsole.size());
    EXPECT_EQ("from worker\n \n(Filename:  Line: 9)\n\n", gConsole[0].text);

    SetLogCallback(RecordCallback, true);
    LogFromWorkerThread();
    ASSERT_EQ(1u, gCallbacks.size());
    EXPECT_EQ("from worker", gCallbacks[0].message);
    EXPECT_EQ(kLogTypeLog, gCallbacks[0].logType);
}

TEST_F(LogMessageTest, PrintHookReturningZeroSuppressesAndOneLetsThrough)
{
    gHookAnswer = 0;
    // Only one stdout capture can be active at a time, so each part ends its capture with
    // GetCapturedStdout before the next begins.
    testing::internal::CaptureStdout();
    LogMessage("held back", 0, "", 1, kLogModeError, 0, 0);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(1u, gConsole.size());

    gHookAnswer = 1;
    testing::internal::CaptureStdout();
    LogMessage("let through", 0, "", 2, kLogModeError, 0, 0);
    EXPECT_EQ("let through\n \n(Filename:  Line: 2)\n\n", testing::internal::GetCapturedStdout());
    // The hook sees the text whether or not it lets it through, so the count grows in both parts.
    EXPECT_EQ(2u, gConsole.size());

    SetConsolePrintHook(nullptr);
    testing::internal::CaptureStdout();
    PrintToConsole("plain %d\n", 3);
    EXPECT_EQ("plain 3\n", testing::internal::GetCapturedStdout());
}

TEST_F(LogMessageTest, HookAnswerOtherThanOneIsReturned)
{
    gHookAnswer = 7;
    EXPECT_EQ(7, PrintToConsole("x"));
    ASSERT_EQ(1u, gConsole.size());
    // A direct print has a console type of its own, apart from those that logged entries get from
    // their mode.
    EXPECT_EQ(kConsolePrint, gConsole[0].consoleType);
}

namespace
{
    // The fixture does not reset this counter; the test sets it to 0 before it installs the hook.
    int gPreprocessCalls = 0;

    // Strings, file and line come by reference, so changes made here reach the callback and the
    // console. The unnamed integers come by value and cannot be changed.
    void RewriteEntry(core::string& message, core::string& callbackStacktrace, core::string& consoleStacktrace,
                      int, core::string& file, int& line, int, int)
    {
        gPreprocessCalls++;
        message = "rewritten " + message;
        callbackStacktrace = "callback trace";
        consoleStacktrace = "console trace";
        file = "Other.cpp";
        line = 99;
        LogMessage("from the hook", 0, "", 1, kLogModeError, 0, 0);
    }
}

// An entry logged inside the preprocess hook vanishes completely: callback and console each hold
// one entry. This is stricter than for the log callback, where the inner entry is still printed.
TEST_F(LogMessageTest, PreprocessHookRewritesTheEntryAndCannotRecurse)
{
    gPreprocessCalls = 0;
    SetLogPreprocessCallback(RewriteEntry);
    SetLogCallback(RecordCallback, false);
    LogMessage("text", 0, "", 1, kLogModeError, 0, 0);

    EXPECT_EQ(1, gPreprocessCalls);
    ASSERT_EQ(1u, gCallbacks.size());
    EXPECT_EQ("rewritten text", gCallbacks[0].message);
    EXPECT_EQ("callback trace", gCallbacks[0].stacktrace);
    ASSERT_EQ(1u, gConsole.size());
    // "console trace" has no line break at its end and none is added, so the format's space
    // follows it directly.
    EXPECT_EQ("rewritten text\nconsole trace \n(Filename: Other.cpp Line: 99)\n\n", gConsole[0].text);

    // LogMessageWithStacktrace passes the hook by.
    LogMessageWithStacktrace("direct", "", "", 0, "", 4, kLogModeError, 0, 0);
    EXPECT_EQ(1, gPreprocessCalls);
}

namespace
{
    struct ListenerEntry
    {
        std::string text;
        int errorNumber, line, mode, context, identifier;
        std::string file;
    };
    std::vector<ListenerEntry> gListened;

    void Listen(const char* text, int errorNumber, const char* file, int line, int mode, int context, int identifier)
    {
        // The values follow the field order of ListenerEntry, where file stands last, and not the
        // order of the parameters.
        gListened.push_back(ListenerEntry{ text, errorNumber, line, mode, context, identifier, file });
    }

    std::vector<std::pair<int, std::string>> gHandled;
    std::vector<std::string> gHandledFormats;

    // Takes no lock, as Listen does not either, so both are meant for entries logged on the test's
    // own thread.
    void Handle(int logType, const char* format, va_list args)
    {
        char buffer[1024];
        vsnprintf(buffer, sizeof(buffer), format, args);
        gHandled.push_back(std::make_pair(logType, std::string(buffer)));
        gHandledFormats.push_back(format);
    }
}

// The listener gets the message and the callback trace joined by a line break, so an empty trace
// leaves "numbered\n". Handlers get the message without a trace, in a format that depends on the
// error number.
TEST_F(LogMessageTest, ListenerAndHandlersReceiveTheEntry)
{
    gListened.clear();
    gHandled.clear();
    gHandledFormats.clear();
    SetLogEntryListener(Listen);
    AddLogHandler(Handle);

    LogMessageWithStacktrace("msg", "trace", "", 0, "File.cpp", 5, kLogModeWarning, 1234, 77);
    LogMessage("numbered", 42, "", 6, kLogModeError, 0, 0);
    // Ends only the handler's share: the listener still hears the third entry, hence three
    // listened and two handled.
    RemoveLogHandler(Handle);
    LogMessage("after removal", 0, "", 7, kLogModeError, 0, 0);

    ASSERT_EQ(3u, gListened.size());
    EXPECT_EQ("msg\ntrace", gListened[0].text);
    EXPECT_EQ("File.cpp", gListened[0].file);
    EXPECT_EQ(5, gListened[0].line);
    EXPECT_EQ(kLogModeWarning, gListened[0].mode);
    EXPECT_EQ(1234, gListened[0].context);
    EXPECT_EQ(77, gListened[0].identifier);
    EXPECT_EQ("numbered\n", gListened[1].text);
    EXPECT_EQ(42, gListened[1].errorNumber);

    ASSERT_EQ(2u, gHandled.size());
    EXPECT_EQ(kLogTypeWarning, gHandled[0].first);
    EXPECT_EQ("%s\n\n", gHandledFormats[0]);
    EXPECT_EQ("msg\n\n", gHandled[0].second);
    EXPECT_EQ(kLogTypeError, gHandled[1].first);
    EXPECT_EQ("%s (Error: %d)\n\n", gHandledFormats[1]);
    EXPECT_EQ("numbered (Error: 42)\n\n", gHandled[1].second);
}

TEST_F(LogMessageTest, EngineMacrosLogWithTheirModes)
{
    SetLogCallback(RecordCallback, false);
    core::string text("as engine string");
    ErrorString(text);
    WarningString("warned");
    LogString("logged");
    AssertString("asserted");

    ASSERT_EQ(4u, gConsole.size());
    EXPECT_EQ(kConsoleError, gConsole[0].consoleType);
    // Position 0 means that the text starts this way. The comparison stops before the line number,
    // which changes whenever code above the macro moves.
    EXPECT_EQ(0u, gConsole[0].text.find("as engine string\n \n(Filename:  Line: "));
    EXPECT_EQ(kConsoleWarning, gConsole[1].consoleType);
    EXPECT_EQ(kConsoleLog, gConsole[2].consoleType);
    EXPECT_EQ(kConsoleAssert, gConsole[3].consoleType);
    ASSERT_EQ(4u, gCallbacks.size());
    EXPECT_EQ(kLogTypeAssert, gCallbacks[3].logType);
}

TEST_F(LogMessageTest, PrintLinesSplitsAtLineBreaksAndAtTheMaximum)
{
    struct Case
    {
        std::string text;
        int maximum;
        std::vector<std::string> lines;
    };
    const std::string longLine(2000, 'x');
    // With the default maximum, 2000 characters split into 1023 and 977. With 3, "abcdefg" becomes
    // "abc", "def" and "g", and the line break then starts "hi" afresh. Empty lines print nothing.
    const Case cases[] = {
        { "\r\nab\r\n\ncd", -1, { "ab\n", "cd\n" } },
        { longLine, -1, { std::string(1023, 'x') + "\n", std::string(977, 'x') + "\n" } },
        { "abcdefg\nhi", 3, { "abc\n", "def\n", "g\n", "hi\n" } },
        { "\n\r\n", -1, {} },
        { "", -1, {} },
        // A maximum that would never advance is taken as the default.
        { "abc", 0, { "abc\n" } },
    };
    for (const Case& c : cases)
    {
        // Shortens the 2000-character case for the failure output; substr simply stops at the end
        // of shorter texts.
        SCOPED_TRACE(c.text.substr(0, 20));
        gConsole.clear();
        PrintLinesToConsole(c.text.c_str(), c.maximum);
        ASSERT_EQ(c.lines.size(), gConsole.size());
        for (size_t i = 0; i < c.lines.size(); i++)
        {
            EXPECT_EQ(kConsolePrint, gConsole[i].consoleType);
            // The line travels as an argument and not as the format, so a percent sign in it is
            // printed as it is.
            EXPECT_EQ("%s\n", gConsole[i].format);
            EXPECT_EQ(c.lines[i], gConsole[i].text);
        }
    }
}

TEST(ConsoleStream, PrintsToAReplacedStreamAndBackToStdout)
{
    FILE* file = tmpfile();
    ASSERT_NE(nullptr, file);
    SetConsoleStream(file);
    testing::internal::CaptureStdout();
    // The result is the number of characters written: "to file\n" has 8.
    EXPECT_EQ(8, PrintToConsole("to %s\n", "file"));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    // Besides going back to the start, a reposition is required between writing to and reading
    // from the same C stream.
    rewind(file);
    char line[32] = {};
    ASSERT_NE(nullptr, fgets(line, sizeof(line), file));
    EXPECT_STREQ("to file\n", line);

    // With no stream at all nothing is printed.
    SetConsoleStream(nullptr);
    EXPECT_EQ(nullptr, GetConsoleStream());
    EXPECT_EQ(0, PrintToConsole("nowhere"));

    // Must come before fclose, or the console would still point at a closed stream.
    RestoreConsoleStream();
    EXPECT_EQ(stdout, GetConsoleStream());
    testing::internal::CaptureStdout();
    PrintToConsole("back\n");
    EXPECT_EQ("back\n", testing::internal::GetCapturedStdout());
    fclose(file);
}

TEST(ConsoleLogPath, IsAFileInTheLibraryLogsFolderFixedAtStartUp)
{
    // Read before the root is changed below, so the expected path reflects the folders as they
    // were at the start.
    const core::string library = SystemFolders::Get(SystemFolders::kLibrary);
    ASSERT_FALSE(library.empty()) << "the test environment names a Library folder";
    const core::string expected = library + "/Logs/Player.log";
    EXPECT_EQ(expected, GetConsoleLogPath());
    // Later changes to the folders leave the path as it was set.
    SystemFolders::SetRootForTesting("/elsewhere");
    EXPECT_EQ(expected, GetConsoleLogPath());
    // Gives later tests the normal folders again. The checks before it are EXPECTs, so a mismatch
    // does not skip this step.
    SystemFolders::ResetForTesting();
}
