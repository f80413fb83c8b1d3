/*
 * Tests InitCleanupRegistry on instances of its own, not on the process-wide one. The registered
 * functions append their names to gCalls, and the tests compare that text to check both which
 * functions ran and in what order. The last test also counts error reports through the console
 * print hook.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Core/Utility/InitializeAndCleanup.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    std::string gCalls;

    void InitA() { gCalls += "initA "; }
    void CleanupA() { gCalls += "cleanupA "; }
    void InitB() { gCalls += "initB "; }
    void CleanupB() { gCalls += "cleanupB "; }
    void InitC() { gCalls += "initC "; }

    // Registered functions take no arguments and can't capture, so the init reaches its registry
    // through this global.
    InitCleanupRegistry* gGrowingRegistry = nullptr;
    void InitThatRegistersMore()
    {
        gCalls += "initGrow ";
        // Order -100 would come first if the table were sorted again; the test expects it last.
        gGrowingRegistry->Register(InitC, nullptr, -100);
    }

    class InitCleanupRegistryTest : public ::testing::Test
    {
    protected:
        void SetUp() override { gCalls.clear(); }
        // The braces zero the count and the table, as the class has no constructor to do it.
        InitCleanupRegistry registry{};
    };
}

TEST_F(InitCleanupRegistryTest, InitsRunByAscendingOrderAndCleanupsInReverse)
{
    // Registered against their order values, so a table left unsorted would fail here.
    registry.Register(InitA, CleanupA, 5);
    registry.Register(InitB, CleanupB, -1);

    registry.RunInitializers();
    EXPECT_EQ("initB initA ", gCalls);
    gCalls.clear();
    registry.RunCleanups();
    EXPECT_EQ("cleanupA cleanupB ", gCalls);
}

TEST_F(InitCleanupRegistryTest, MissingFunctionsAreSkipped)
{
    registry.Register(nullptr, CleanupA, 0);
    registry.Register(InitB, nullptr, 1);
    registry.RunInitializers();
    registry.RunCleanups();
    EXPECT_EQ("initB cleanupA ", gCalls);
}

TEST_F(InitCleanupRegistryTest, EntriesAddedByAnInitRunTooWithoutBeingSorted)
{
    gGrowingRegistry = &registry;
    registry.Register(InitThatRegistersMore, nullptr, 0);
    registry.Register(InitA, nullptr, 1);
    registry.RunInitializers();
    EXPECT_EQ("initGrow initA initC ", gCalls);
    EXPECT_EQ(3, registry.GetCount());
}

TEST_F(InitCleanupRegistryTest, EmptyRegistryDoesNothing)
{
    registry.RunInitializers();
    registry.RunCleanups();
    EXPECT_EQ("", gCalls);
}

namespace
{
    int gErrorsPrinted = 0;
    int CountErrors(int consoleType, const char*, va_list)
    {
        if (consoleType == kConsoleError)
            gErrorsPrinted++;
        // Any value but 1 takes the output, which keeps the expected error off the console.
        return 0;
    }
}

TEST_F(InitCleanupRegistryTest, FullTableRefusesAndReports)
{
    for (int i = 0; i < InitCleanupRegistry::kCapacity; i++)
        ASSERT_TRUE(registry.Register(InitA, nullptr, i));
    gErrorsPrinted = 0;
    // Hooked just around the refused call, so exactly one report is expected.
    SetConsolePrintHook(CountErrors);
    EXPECT_FALSE(registry.Register(InitB, nullptr, 0));
    SetConsolePrintHook(nullptr);
    EXPECT_EQ(1, gErrorsPrinted);
    EXPECT_EQ(InitCleanupRegistry::kCapacity, registry.GetCount());
    registry.RunInitializers();
    // The refused entry must not have overwritten one of the accepted ones.
    EXPECT_EQ(std::string::npos, gCalls.find("initB"));
}
