#include <gtest/gtest.h>
#include "Platform/Foundation/PlayerCommandLine.h"
#include "Runtime/Core/Files/CommandLine.h"

namespace
{
    int gInitializeCalls = 0;
    bool gBatchmodeSeenByInitialize = true;
    void CountInitialize()
    {
        gInitializeCalls++;
        // The set-up runs before the arguments are stored.
        gBatchmodeSeenByInitialize = IsBatchmode();
    }
}

TEST(PlayerCommandLineTests, TheProcessSetUpRunsFirstThenTheArgumentsReachTheEngine)
{
    const char* const argv[] = { "player", "-batchmode", "-logFile", "out.txt" };
    SetProcessInitializeFunction(&CountInitialize);
    StoreCommandLineArguments(0, nullptr);
    EXPECT_EQ(1, ParsePlayerCommandLine(4, argv));
    SetProcessInitializeFunction(nullptr);
    EXPECT_EQ(1, gInitializeCalls);
    EXPECT_FALSE(gBatchmodeSeenByInitialize);
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(IsAutomated());
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_EQ("out.txt", GetFirstValueForARGV("logFile"));
}
