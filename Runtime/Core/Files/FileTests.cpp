#include "Tests/Support/FileTestFixture.h"
#include <vector>
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    std::vector<double> gSleeps;
    std::string gAppearAfterSleep;
    size_t gAppearAtSleep = 0;

    void RecordSleep(double seconds)
    {
        gSleeps.push_back(seconds);
        if (!gAppearAfterSleep.empty() && gSleeps.size() == gAppearAtSleep)
        {
            FILE* file = fopen(gAppearAfterSleep.c_str(), "wb");
            fputs("late", file);
            fclose(file);
        }
    }

    class FileTests : public FileTestFixture
    {
    protected:
        void SetUp() override
        {
            FileTestFixture::SetUp();
            gSleeps.clear();
            gAppearAfterSleep.clear();
            gAppearAtSleep = 0;
            SetFileRetrySleepFunction(RecordSleep);
        }

        void TearDown() override
        {
            SetFileRetrySleepFunction(NULL);
            FileTestFixture::TearDown();
        }
    };
}

TEST_F(FileTests, RetryOpenOfAMissingPathMakesFiveAttemptsThenReports)
{
    File file;
    LogEntryCapture log;
    EXPECT_FALSE(file.Open(Path("never"), kReadPermission, kFileOpenRetry));

    EXPECT_EQ((std::vector<double>{ 0.2, 0.2, 0.2, 0.2 }), gSleeps);
    EXPECT_EQ(1, log.Count("Failed to open file at path: " + m_Root + "/never")) << log.Describe();
    EXPECT_EQ(1u, log.Size());
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTests, QuietRetryFailsSilently)
{
    File file;
    LogEntryCapture log;
    EXPECT_FALSE(file.Open(Path("never"), kReadPermission, kFileOpenRetry | kFileOpenQuiet));
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    EXPECT_EQ(4u, gSleeps.size());
}

TEST_F(FileTests, WithoutRetryOneAttemptIsMade)
{
    File file;
    LogEntryCapture log;
    EXPECT_FALSE(file.Open(Path("never"), kReadPermission));
    EXPECT_EQ(1, log.Count("Failed to open file at path: " + m_Root + "/never")) << log.Describe();
    EXPECT_TRUE(gSleeps.empty());
}

TEST_F(FileTests, RetryFindsAFileThatAppearsLate)
{
    gAppearAfterSleep = m_Root + "/late";
    gAppearAtSleep = 2;
    File file;
    LogEntryCapture log;
    ASSERT_TRUE(file.Open(Path("late"), kReadPermission, kFileOpenRetry));
    EXPECT_EQ(0u, log.Size()) << log.Describe();
    EXPECT_EQ(2u, gSleeps.size());
    char buffer[8] = {};
    EXPECT_EQ(4u, file.Read(buffer, sizeof(buffer)));
    EXPECT_STREQ("late", buffer);
    EXPECT_TRUE(file.Close());
}

TEST_F(FileTests, WriteThenReadKeepsThePosition)
{
    File file;
    ASSERT_TRUE(file.Open(Path("data"), kWritePermission));
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_TRUE(file.Write("hello ", 6));
    EXPECT_TRUE(file.Write("world", 5));
    EXPECT_EQ(11, file.GetPosition());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ("hello world", ReadFile("data"));

    ASSERT_TRUE(file.Open(Path("data"), kReadPermission));
    char buffer[32] = {};
    EXPECT_EQ(5u, file.Read(buffer, 5));
    EXPECT_EQ(5, file.GetPosition());
    // A short read at the end returns what was there.
    EXPECT_EQ(6u, file.Read(buffer, sizeof(buffer)));
    EXPECT_STREQ(" world", buffer);
    EXPECT_EQ(11, file.GetPosition());
    EXPECT_TRUE(file.Close());
}

TEST_F(FileTests, PositionedAccessSeeksOnlyWhenNeeded)
{
    WriteFile("data", "0123456789");
    File file;
    ASSERT_TRUE(file.Open(Path("data"), kReadWritePermission));
    char buffer[4] = {};
    EXPECT_EQ(3u, file.ReadAt(4, buffer, 3));
    EXPECT_STREQ("456", buffer);
    EXPECT_EQ(7, file.GetPosition());
    EXPECT_EQ(3u, file.ReadAt(1, buffer, 3));
    EXPECT_STREQ("123", buffer);
    EXPECT_TRUE(file.WriteAt(8, "xy", 2));
    EXPECT_EQ(10, file.GetPosition());
    EXPECT_TRUE(file.WriteAt(0, "A", 1));
    EXPECT_EQ(0u, file.ReadAt(-5, buffer, 1));
    EXPECT_EQ(-1, file.GetPosition());
    // After the failed access the next one seeks again.
    EXPECT_EQ(1u, file.ReadAt(1, buffer, 1));
    EXPECT_EQ('1', buffer[0]);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ("A1234567xy", ReadFile("data"));
}

TEST_F(FileTests, AppendStartsAtTheEnd)
{
    WriteFile("log", std::string(100, 'a'));
    File file;
    ASSERT_TRUE(file.Open(Path("log"), kAppendPermission));
    EXPECT_EQ(100, file.GetPosition());
    EXPECT_TRUE(file.Write("b", 1));
    EXPECT_EQ(101, file.GetPosition());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(std::string(100, 'a') + "b", ReadFile("log"));
}

TEST_F(FileTests, UnopenedFilesAreReported)
{
    File file;
    char buffer[4];
    LogEntryCapture log;
    EXPECT_EQ(0u, file.Read(buffer, 4));
    EXPECT_EQ(0u, file.ReadAt(0, buffer, 4));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.WriteAt(0, "x", 1));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(2, log.Count("Reading failed because the file was not opened")) << log.Describe();
    EXPECT_EQ(2, log.Count("Writing failed because the file was not opened")) << log.Describe();
}

TEST_F(FileTests, AnUnknownModeOpensNothing)
{
    WriteFile("data", "x");
    EXPECT_EQ(nullptr, OpenFileStream(Path("data"), 4));
    EXPECT_EQ(nullptr, OpenFileStream(Path("data"), -1));
    File file;
    EXPECT_FALSE(file.Open(Path("data"), 7, kFileOpenQuiet));
}

TEST_F(FileTests, AFailedCloseIsAFailedWrite)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The device accepts the buffered write and fails when the buffer is flushed at close.
    LogEntryCapture log;
    File file;
    ASSERT_TRUE(file.Open("/dev/full", kWritePermission));
    EXPECT_TRUE(file.Write("abc", 3));
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(1, log.Count("Closing file /dev/full")) << log.Describe();
    EXPECT_FALSE(file.IsOpen());

    LogEntryCapture writeLog;
    EXPECT_FALSE(WriteBytesToFile("abc", 3, "/dev/full"));
    EXPECT_EQ(1, writeLog.Count("Closing file /dev/full")) << writeLog.Describe();
}

TEST_F(FileTests, WholeFileHelpers)
{
    EXPECT_TRUE(WriteBytesToFile("payload", 7, Path("whole")));
    EXPECT_EQ("payload", ReadFile("whole"));
    EXPECT_EQ(7u, GetFileLength(Path("whole")));
    EXPECT_EQ(0u, GetFileLength(Path("missing")));

    core::string text("stale");
    EXPECT_TRUE(ReadFileToString(text, Path("whole")));
    EXPECT_EQ("payload", text);
    EXPECT_FALSE(ReadFileToString(text, Path("missing")));

    WriteFile("empty", "");
    EXPECT_TRUE(ReadFileToString(text, Path("empty")));
    EXPECT_EQ("", text);

    char buffer[8] = {};
    EXPECT_TRUE(ReadFileIntoBuffer(Path("whole"), buffer, 0, 4));
    EXPECT_EQ(std::string("payl"), std::string(buffer, 4));
    EXPECT_TRUE(ReadFileIntoBuffer(Path("whole"), buffer, 0, 7));
    EXPECT_FALSE(ReadFileIntoBuffer(Path("whole"), buffer, 0, 8));
    EXPECT_FALSE(ReadFileIntoBuffer(Path("missing"), buffer, 0, 1));

    LogEntryCapture log;
    EXPECT_FALSE(WriteBytesToFile("x", 1, Path("no/such/folder/file")));
    EXPECT_EQ(1, log.Count("Failed to open file at path: " + m_Root + "/no/such/folder/file")) << log.Describe();
}

TEST_F(FileTests, AFolderIsNotReadAsAFile)
{
    MakeFolder("folder");
    core::string text("kept");
    EXPECT_FALSE(ReadFileToString(text, Path("folder")));
    EXPECT_EQ(0u, GetFileLength(Path("folder")));
    char buffer[1];
    EXPECT_FALSE(ReadFileIntoBuffer(Path("folder"), buffer, 0, 1));
}

TEST_F(FileTests, RelativePathsOpenInTheCurrentDirectory)
{
    core::string saved = GetCurrentDirectoryString();
    SetCurrentDirectory(core::string(m_Root.c_str()));
    EXPECT_TRUE(WriteBytesToFile("rel", 3, "relative.txt"));
    SetCurrentDirectory(saved);
    EXPECT_EQ("rel", ReadFile("relative.txt"));
}
