/*
 * Checks the folder paths and the processor count against values the tests can predict.
 * Environment variables are swapped through scoped objects and folder overrides are dropped in
 * TearDown, so one test's settings don't reach the next. Paths are compared as exact text, so a
 * changed separator or a trailing slash counts as a failure.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Foundation/ProcessorInfo.h"

namespace
{
    // Sets an environment variable for one test and restores it.
    class ScopedEnvironment
    {
    public:
        ScopedEnvironment(const char* name, const char* value)
            : m_Name(name)
        {
            const char* old = getenv(name);
            // An unset variable and an empty one differ: the first has to be unset again at the
            // end, the second set back to empty text.
            m_HadValue = old != nullptr;
            // The text is copied because setenv or unsetenv may invalidate the pointer getenv
            // returned.
            if (m_HadValue)
                m_Old = old;
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        ~ScopedEnvironment()
        {
            if (m_HadValue)
                setenv(m_Name.c_str(), m_Old.c_str(), 1);
            else
                unsetenv(m_Name.c_str());
        }
    private:
        std::string m_Name;
        std::string m_Old;
        bool m_HadValue;
    };

    class SystemFoldersTests : public testing::Test
    {
    protected:
        // Runs after a failed expectation too, so a forced root can't leak into later tests.
        void TearDown() override { SystemFolders::ResetForTesting(); }
    };
}

TEST_F(SystemFoldersTests, ThePackageIsTheExecutablesFolder)
{
    core::string package = SystemFolders::Get(SystemFolders::kPackage);
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(executable.parent_path().string(), package.c_str());
}

TEST_F(SystemFoldersTests, UserFoldersLiveUnderTheDataHome)
{
    ScopedEnvironment data("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ("/data/home/Duroz/Documents", SystemFolders::Get(SystemFolders::kDocuments));
    EXPECT_EQ("/data/home/Duroz/Library", SystemFolders::Get(SystemFolders::kLibrary));
    EXPECT_EQ("/data/home/Duroz/Library/Caches", SystemFolders::Get(SystemFolders::kCaches));
    EXPECT_EQ("/data/home/Duroz", SystemFolders::Get(SystemFolders::kHome));
    EXPECT_EQ("/data/home/Duroz/Library", GetLibraryFolderPath());

    // These objects stack on the earlier ones and unwind in reverse: XDG_DATA_HOME first goes back
    // to /data/home, then to what it was before the test.
    ScopedEnvironment noData("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", "/home/player");
    EXPECT_EQ("/home/player/.local/share/Duroz/Documents", SystemFolders::Get(SystemFolders::kDocuments));

    ScopedEnvironment noHome("HOME", nullptr);
    // With neither variable set the answer is empty, not a relative or root-level path.
    EXPECT_EQ("", SystemFolders::Get(SystemFolders::kDocuments));
    EXPECT_EQ("", SystemFolders::Get(SystemFolders::kCaches));
}

TEST_F(SystemFoldersTests, TestsPointTheFoldersAtARoot)
{
    SystemFolders::SetRootForTesting("/tmp/root");
    EXPECT_EQ("/tmp/root/App", SystemFolders::Get(SystemFolders::kPackage));
    EXPECT_EQ("/tmp/root/Documents", SystemFolders::Get(SystemFolders::kDocuments));
    EXPECT_EQ("/tmp/root/Library", GetLibraryFolderPath());
    EXPECT_EQ("/tmp/root/Library/Caches", SystemFolders::Get(SystemFolders::kCaches));
    EXPECT_EQ("/tmp/root", SystemFolders::Get(SystemFolders::kHome));

    // An empty override counts as an answer and affects this one folder; Documents still follows
    // the root.
    SystemFolders::SetFolderForTesting(SystemFolders::kCaches, "");
    EXPECT_EQ("", SystemFolders::Get(SystemFolders::kCaches));
    EXPECT_EQ("/tmp/root/Documents", SystemFolders::Get(SystemFolders::kDocuments));

    SystemFolders::ResetForTesting();
    EXPECT_NE("/tmp/root/Documents", SystemFolders::Get(SystemFolders::kDocuments));
}

TEST(ProcessorInfoTests, TheCountCanBeForcedForTests)
{
    int system = GetProcessorCount();
    EXPECT_EQ(sysconf(_SC_NPROCESSORS_ONLN), system);
    SetProcessorCountForTesting(1);
    EXPECT_EQ(1, GetProcessorCount());
    SetProcessorCountForTesting(64);
    EXPECT_EQ(64, GetProcessorCount());
    SetProcessorCountForTesting(0);
    // Zero removes the forced count, which also leaves later tests with the system's number.
    EXPECT_EQ(system, GetProcessorCount());
}
