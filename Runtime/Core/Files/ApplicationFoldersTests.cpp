#include "Tests/Support/FileTestFixture.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Platform/Foundation/SystemFolders.h"

namespace
{
    class ApplicationFoldersTests : public FileTestFixture
    {
    protected:
        void SetUp() override
        {
            FileTestFixture::SetUp();
            SystemFolders::SetRootForTesting(m_Root.c_str());
        }
        void TearDown() override
        {
            SystemFolders::ResetForTesting();
            FileTestFixture::TearDown();
        }
    };
}

TEST_F(ApplicationFoldersTests, DataFoldersLieInsideThePackage)
{
    // The package folder is asked once per process, so only its shape is checked here.
    core::string package = GetApplicationFolder();
    EXPECT_EQ("/App", package.substr(package.size() - 4));
    EXPECT_EQ(package + "/Data", GetDataFolder());
    EXPECT_EQ(package + "/Data/Raw", GetRawDataFolder());

    // Later changes of the platform's answer do not move it.
    SystemFolders::SetFolderForTesting(SystemFolders::kPackage, "/elsewhere");
    EXPECT_EQ(package, GetApplicationFolder());
}

TEST_F(ApplicationFoldersTests, UserFoldersAreCreatedWithTheirParents)
{
    EXPECT_FALSE(Exists("Library"));
    EXPECT_EQ(Path("Documents"), GetPersistentDataPath());
    EXPECT_TRUE(std::filesystem::is_directory(m_Root + "/Documents"));
    EXPECT_EQ(Path("Library/Caches"), GetTemporaryCachePath());
    EXPECT_TRUE(std::filesystem::is_directory(m_Root + "/Library/Caches"));
    // Asking again finds them.
    EXPECT_EQ(Path("Library/Caches"), GetTemporaryCachePath());

    SystemFolders::SetFolderForTesting(SystemFolders::kDocuments, Path("deep/er/Docs").c_str());
    EXPECT_EQ(Path("deep/er/Docs"), GetPersistentDataPath());
    EXPECT_TRUE(std::filesystem::is_directory(m_Root + "/deep/er/Docs"));
}

TEST_F(ApplicationFoldersTests, UserFoldersAreEmptyWhenThePlatformHasNoneOrTheyCannotBeMade)
{
    SystemFolders::SetFolderForTesting(SystemFolders::kDocuments, "");
    EXPECT_EQ("", GetPersistentDataPath());

    WriteFile("blocker", "x");
    SystemFolders::SetFolderForTesting(SystemFolders::kCaches, Path("blocker/Caches").c_str());
    EXPECT_EQ("", GetTemporaryCachePath());
    SystemFolders::SetFolderForTesting(SystemFolders::kCaches, Path("blocker").c_str());
    EXPECT_EQ("", GetTemporaryCachePath());
    EXPECT_EQ("x", ReadFile("blocker"));
}
