/*
 * Checks the installed hooks end to end: a small report is written into the crash-report folder
 * under a temporary root, then listed, read and removed through the hook table alone. The table is
 * process-wide, so it is emptied before and after the test.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "Classes/Duroz/CrashReportStore.h"
#include "Classes/ServiceBindingShell.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Bindings/ServiceBindingHooks.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    class ServiceBindingShellTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("servicehooks");
            ASSERT_FALSE(m_Root.empty());
            // The root has to be redirected before the test asks for the crash-report folder, or
            // the report would land outside the temporary folder.
            SystemFolders::SetRootForTesting(m_Root.c_str());
            GetServiceBindingHooks() = ServiceBindingHooks{};
        }
        void TearDown() override
        {
            GetServiceBindingHooks() = ServiceBindingHooks{};
            SystemFolders::ResetForTesting();
            RemoveTemporaryFolder(m_Root);
        }
        std::string m_Root;
    };
}

// The bindings list, read and remove the reports of the shell's store once it installed itself.
TEST_F(ServiceBindingShellTest, TheHooksAnswerFromTheCrashReportFolder)
{
    const std::string folder = GetCrashReportFolder().c_str();
    std::filesystem::create_directories(folder);
    // Version 1, signal 7, process 77, frames 0x1000 and 0x2000, no timestamp.
    const unsigned char bytes[] = { 0x08, 0x01, 0x18, 0x07, 0x30, 0x4d, 0x42, 0x04, 0x80, 0x20, 0x80, 0x40, 0x48, 0x02 };
    // The array has no terminating zero, so the length is given. The stream is a temporary that
    // closes at the end of the statement, so the whole report is on disk before the hooks look for
    // it.
    std::ofstream(folder + "/untimed.crash", std::ios::binary) << std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));

    InstallServiceBindingHooks();
    const ServiceBindingHooks& hooks = GetServiceBindingHooks();
    ASSERT_NE(nullptr, hooks.getCrashReports);
    std::vector<core::string> identifiers;
    hooks.getCrashReports(identifiers);
    ASSERT_EQ(1u, identifiers.size());
    EXPECT_EQ("untimed.crash", identifiers[0]);
    // Starts at a value the report can't give, so the 0.0 expected below proves that the call
    // wrote it.
    double seconds = -1;
    core::string text;
    ASSERT_TRUE(hooks.getCrashReportData("untimed.crash", seconds, text));
    EXPECT_EQ(0.0, seconds);
    // The process number, 0x4d in the bytes, appears in the text as 77.
    EXPECT_NE(std::string::npos, std::string(text.c_str()).find("[77]"));
    EXPECT_TRUE(hooks.removeCrashReport("untimed.crash"));
    // The first call took the file away, so a second removal of the same name reports failure.
    EXPECT_FALSE(hooks.removeCrashReport("untimed.crash"));
    identifiers.clear();
    hooks.getCrashReports(identifiers);
    EXPECT_TRUE(identifiers.empty());
}
