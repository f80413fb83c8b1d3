#include <gtest/gtest.h>
#include "Platform/Foundation/PlayerCommandLine.h"
#include "Runtime/Core/Files/CommandLine.h"
#include "Runtime/Core/Threads/Thread.h"

TEST(PlayerCommandLineTests, TheProcessArgumentsReachTheEngine)
{
    const char* const argv[] = { "player", "-batchmode", "-logFile", "out.txt" };
    ParsePlayerCommandLine(4, argv);
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_TRUE(IsBatchmode());
    EXPECT_FALSE(IsAutomated());
    EXPECT_FALSE(IsHumanControllingUs());
    EXPECT_EQ("out.txt", GetFirstValueForARGV("logFile"));
}
