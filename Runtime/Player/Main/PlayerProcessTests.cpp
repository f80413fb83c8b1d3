/*
 * Checks process set-up and clean-up through three registered pairs that leave a trace of their
 * order. The initialisers have run before the tests start, so their trace waits in shared
 * variables that the tests read. The clean-ups show only when a process exits, so a death test
 * ends a child process and matches what they print to stderr.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Player/Main/PlayerProcess.h"

namespace
{
    // Filled by the initialisers below when the test main sets the process up.
    std::string gInitOrder;
    bool gMainThreadKnownDuringInit = false;
    int gInitRuns = 0;
    // Set by a child process just before it exits, so that only it reports its clean-ups.
    bool gReportCleanups = false;

    void RecordInit(const char* name)
    {
        gInitOrder += name;
        gInitOrder += " ";
        gInitRuns++;
        gMainThreadKnownDuringInit = Thread::CurrentThreadIsMainThread();
    }

    void ReportCleanup(const char* name)
    {
        if (gReportCleanups)
            fprintf(stderr, "cleanup %s\n", name);
    }

    void InitLate() { RecordInit("3"); }
    void CleanupLate() { ReportCleanup("3"); }
    void InitEarly() { RecordInit("-2"); }
    void CleanupEarly() { ReportCleanup("-2"); }
    void InitMiddle() { RecordInit("0"); }
    void CleanupMiddle() { ReportCleanup("0"); }

    // Declared as 3, -2, 0, so neither declaration order nor its reverse could pass for the
    // ascending order expected.
    RegisterRuntimeInitializeAndCleanup sLate(InitLate, CleanupLate, 3);
    RegisterRuntimeInitializeAndCleanup sEarly(InitEarly, CleanupEarly, -2);
    RegisterRuntimeInitializeAndCleanup sMiddle(InitMiddle, CleanupMiddle, 0);
}

TEST(PlayerProcess, SetUpRecordsMainThreadAndRunsInitialisersInAscendingOrder)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_TRUE(gMainThreadKnownDuringInit);
    EXPECT_EQ("-2 0 3 ", gInitOrder);
}

TEST(PlayerProcess, SecondSetUpDoesNothing)
{
    int runs = gInitRuns;
    ASSERT_EQ(3, runs);
    PlayerProcessInitialize();
    EXPECT_EQ(runs, gInitRuns);
}

TEST(PlayerProcess, CleanupsRunInReverseOrderAtExit)
{
    // This style starts the child by running the test program again, so set-up and its atexit
    // registration happen there too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            gReportCleanups = true;
            exit(0);
        },
        testing::ExitedWithCode(0), "cleanup 3\n(.*\n)?cleanup 0\n(.*\n)?cleanup -2\n");
}
