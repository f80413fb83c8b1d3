/*
 * Tests two separate things: the crash report store and CustomSendAsynchronousRequest. The store
 * tests run against a temporary root folder, with reports that come from a child process that
 * really crashes or from files written by hand. The request tests send to a loopback server and
 * record in an AsyncAnswer what the callback received. They wait for the operation queue to finish
 * before they read that record.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include "Classes/Duroz/CrashReportStore.h"
#include "Classes/Duroz/URLConnectionExtended.h"
#include "Platform/CrashReporter/CrashReporter.h"
#include "Platform/Foundation/BlockOperationQueue.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/UrlLoading/URLRequest.h"
#include "Tests/Support/CurrentThreadName.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// Points the system folders at a new temporary root for each test, so the store never touches the
// real caches folder and a test starts with no report folder at all. Tests that need the folder
// get it from WriteFile or from the crash reporter.
class CrashReportStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = MakeTemporaryFolder("crashstore");
        ASSERT_FALSE(m_Root.empty());
        SystemFolders::SetRootForTesting(m_Root.c_str());
    }
    void TearDown() override
    {
        // The redirection ends before the root is removed, so no later lookup leads to a deleted
        // folder.
        SystemFolders::ResetForTesting();
        RemoveTemporaryFolder(m_Root);
    }
    std::string Folder() const { return GetCrashReportFolder().c_str(); }
    void WriteFile(const std::string& name, const std::string& bytes)
    {
        // Creates the folder on first use; later calls find it there and change nothing.
        std::filesystem::create_directories(Folder());
        std::ofstream(Folder() + "/" + name, std::ios::binary) << bytes;
    }
    // A report that crashed for real, in a child process.
    pid_t CrashChild()
    {
        // The child inherits the redirected root, so its report lands in this test's folder.
        // Installing the reporter in the child leaves the test process's own signal handling
        // alone.
        const pid_t child = fork();
        if (child == 0)
        {
            // _exit ends the child without running the exit handlers it shares with the test
            // process. Code 3 means the install failed and 4 that the bad write did not crash;
            // both fail the signal check in the parent.
            if (!InstallCrashReporter())
                _exit(3);
            *reinterpret_cast<volatile int*>(uintptr_t(16)) = 1;
            _exit(4);
        }
        int status = 0;
        // Once this returns the child is gone, so its report is as complete as it will ever be.
        // The signal check also demands that the reporter lets SIGSEGV end the process after
        // handling it.
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
        return child;
    }

    std::string m_Root;
};

std::vector<std::string> Names(const CrashReportList& list)
{
    return std::vector<std::string>(list.begin(), list.end());
}
} // namespace

TEST_F(CrashReportStoreTest, TheFolderIsInTheCaches)
{
    EXPECT_EQ(m_Root + "/Library/Caches/CrashReports", Folder());
}

TEST_F(CrashReportStoreTest, AMissingFolderListsNothingAndRemovesNothing)
{
    // The fixture creates the root but not the report folder, so here opendir and unlink both
    // fail.
    EXPECT_TRUE(GetCrashReports().empty());
    EXPECT_FALSE(RemoveCrashReport("1-2.crash"));
}

TEST_F(CrashReportStoreTest, ACrashedChildsReportIsListedAndReadWithTextAndTime)
{
    const pid_t child = CrashChild();
    const std::vector<std::string> names = Names(GetCrashReports());
    ASSERT_EQ(1u, names.size());
    // A value that no report can give, so the comparison below proves that time was written.
    double time = -1;
    core::string text;
    ASSERT_TRUE(GetCrashReportData(names[0].c_str(), time, text));
    // The file name begins with the crash time in seconds, up to the first hyphen: a name starting
    // "1700000000-" must read back as 1700000000.
    EXPECT_EQ(std::stod(names[0].substr(0, names[0].find('-'))), time);
    EXPECT_GT(time, 1.6e9);
    EXPECT_NE(std::string::npos, std::string(text.c_str()).find("[" + std::to_string(child) + "]"));
    EXPECT_NE(std::string::npos, std::string(text.c_str()).find("SIGSEGV"));
}

TEST_F(CrashReportStoreTest, AReportWithoutATimestampReadsWithTimeZero)
{
    // The message in wire form: version 1, signal 7 (SIGBUS), process 77, frames 0x1000 and
    // 0x2000 packed, frame count 2; no timestamp.
    const unsigned char bytes[] = {0x08, 0x01, 0x18, 0x07, 0x30, 0x4d, 0x42, 0x04, 0x80, 0x20, 0x80, 0x40, 0x48, 0x02};
    WriteFile("untimed.crash", std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)));
    // Starting at -1 shows that the 0 below was stored by the call and not left over.
    double time = -1;
    core::string text;
    ASSERT_TRUE(GetCrashReportData("untimed.crash", time, text));
    EXPECT_EQ(0.0, time);
    const std::string shown = text.c_str();
    EXPECT_NE(std::string::npos, shown.find("[77]")) << shown;
    EXPECT_NE(std::string::npos, shown.find("SIGBUS")) << shown;
    EXPECT_NE(std::string::npos, shown.find("0x0000000000002000")) << shown;
}

TEST_F(CrashReportStoreTest, ACorruptOrMissingReportPrintsTheFailureAndLeavesTheOutputs)
{
    WriteFile("bad.crash", "not a report");
    // The two names fail at different steps, one in parsing and the other in opening the file, yet
    // must look the same to the caller.
    for (const char* identifier : {"bad.crash", "absent.crash"})
    {
        // A new capture for each name, so the exact comparison also proves that the message is
        // printed once.
        ConsoleCapture console;
        double time = 7;
        core::string text = "kept";
        EXPECT_FALSE(GetCrashReportData(identifier, time, text)) << identifier;
        EXPECT_EQ("CrashReporter: failed to init crash report\n", console.Text()) << identifier;
        EXPECT_EQ(7, time);
        EXPECT_EQ("kept", text);
    }
}

TEST_F(CrashReportStoreTest, ACrashedChildsReportCutShortOrOverwrittenIsRefused)
{
    CrashChild();
    const std::vector<std::string> names = Names(GetCrashReports());
    ASSERT_EQ(1u, names.size());
    std::ifstream in(Folder() + "/" + names[0], std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure the cuts below differ: with 21 bytes they would leave 20, 10 and 1.
    ASSERT_GT(whole.size(), 20u);
    std::string garbage = whole;
    // Overwrites bytes 0, 3, 6 and so on, which keeps the length right while the content is wrong.
    for (size_t i = 0; i < garbage.size(); i += 3)
        garbage[i] = char(0xff);
    for (const std::string& bytes : {whole.substr(0, whole.size() - 1), whole.substr(0, whole.size() / 2), whole.substr(0, 1), garbage})
    {
        // The stream truncates the file when it opens it, so a shorter variant carries no tail of
        // the one before.
        WriteFile("damaged.crash", bytes);
        ConsoleCapture console;
        double time = 7;
        core::string text = "kept";
        EXPECT_FALSE(GetCrashReportData("damaged.crash", time, text)) << bytes.size();
        EXPECT_EQ("CrashReporter: failed to init crash report\n", console.Text());
        EXPECT_EQ(7, time);
        EXPECT_EQ("kept", text);
    }
    // The damage went into a file of its own, so the original must still parse. This shows that
    // the refusals came from the damage.
    double time = 0;
    core::string text;
    EXPECT_TRUE(GetCrashReportData(names[0].c_str(), time, text)) << "the whole file still reads";
}

TEST_F(CrashReportStoreTest, RemovingOneOfTwoLeavesOne)
{
    CrashChild();
    WriteFile("other.crash", "x");
    std::vector<std::string> names = Names(GetCrashReports());
    // Listing does not look inside files, so "other.crash" counts although it is no valid report.
    ASSERT_EQ(2u, names.size());
    EXPECT_TRUE(RemoveCrashReport(names[0].c_str()));
    EXPECT_EQ(std::vector<std::string>{names[1]}, Names(GetCrashReports()));
    // The second removal fails because the file is already gone.
    EXPECT_FALSE(RemoveCrashReport(names[0].c_str()));
}

TEST_F(CrashReportStoreTest, IdentifiersOutsideTheFolderAreRefused)
{
    WriteFile("keep.crash", "x");
    // The forbidden targets really exist, so a refusal cannot be mistaken for a missing file.
    // WriteFile has already created the caches folder this path needs.
    std::ofstream(m_Root + "/Library/Caches/x") << "outside";
    std::filesystem::create_directories(Folder() + "/sub");
    std::ofstream(Folder() + "/sub/inner") << "inner";
    // These cover a way up, a way down, the two dot names, the empty name and an absolute path.
    for (const char* identifier : {"../x", "sub/inner", "..", ".", "", "/etc/passwd"})
    {
        EXPECT_FALSE(RemoveCrashReport(identifier)) << identifier;
        ConsoleCapture console;
        double time = 0;
        core::string text;
        EXPECT_FALSE(GetCrashReportData(identifier, time, text)) << identifier;
        EXPECT_TRUE(console.Contains("CrashReporter: failed to init crash report\n")) << identifier;
    }
    EXPECT_FALSE(RemoveCrashReport(nullptr));
    // The return values alone would not show a file that was deleted and then reported as refused.
    EXPECT_TRUE(std::filesystem::exists(m_Root + "/Library/Caches/x"));
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/sub/inner"));
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/keep.crash"));
}

namespace
{
// Holds what the callback saw. The plain fields are filled on the queue's thread and calls is
// raised last, so a test that has seen the count may read the rest.
struct AsyncAnswer
{
    std::atomic<int> calls{0};
    std::string thread;
    int status = 0;
    std::string body;
    bool hadResponse = false;
    bool hadData = false;
    bool hadError = false;
    std::string errorText;
};

void RecordAnswer(const URLResponse* response, PlatformData* data, const URLError* error, void* user)
{
    AsyncAnswer& answer = *static_cast<AsyncAnswer*>(user);
    answer.thread = CurrentThreadName();
    // The three flags are overwritten by each answer, while status, body and errorText keep an
    // earlier answer's value if the new one brings none.
    answer.hadResponse = response != nullptr;
    answer.hadData = data != nullptr;
    answer.hadError = error != nullptr;
    if (response != nullptr)
        answer.status = response->statusCode;
    if (data != nullptr)
        answer.body.assign(reinterpret_cast<const char*>(data->GetBytes()), data->GetLength());
    if (error != nullptr)
        answer.errorText = error->localizedDescription.c_str();
    answer.calls++;
}

URLRequest RequestFor(const std::string& text)
{
    URLRequest request;
    URL::Parse(text.c_str(), request.url);
    return request;
}
} // namespace

TEST(CustomSendAsynchronousRequest, AnswersOnTheQueuesThreadWithResponseAndData)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    AsyncAnswer answer;
    {
        // The answer is declared outside this block, so it outlives the queue whose thread writes
        // to it.
        BlockOperationQueue queue("RequestQueue");
        CustomSendAsynchronousRequest(RequestFor(server.Url("/length?n=5")), queue, &RecordAnswer, &answer);
        queue.WaitUntilAllOperationsAreFinished();
    }
    ASSERT_EQ(1, answer.calls.load());
    EXPECT_EQ("RequestQueue", answer.thread);
    EXPECT_TRUE(answer.hadResponse);
    EXPECT_TRUE(answer.hadData);
    EXPECT_FALSE(answer.hadError);
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ(5u, answer.body.size());
}

TEST(CustomSendAsynchronousRequest, AFailureBringsOnlyTheError)
{
    AsyncAnswer answer;
    BlockOperationQueue queue("RequestQueue");
    // A port nobody listens on: the server's own, after it stopped.
    std::string url;
    {
        // The server stops at the end of the block, which leaves a well-formed address where a
        // connection should be refused.
        LoopbackHttpServer server;
        url = server.Url("/length?n=5");
    }
    CustomSendAsynchronousRequest(RequestFor(url), queue, &RecordAnswer, &answer);
    // This one fails for its scheme, without needing any server.
    CustomSendAsynchronousRequest(RequestFor("ftp://127.0.0.1/x"), queue, &RecordAnswer, &answer);
    queue.WaitUntilAllOperationsAreFinished();
    ASSERT_EQ(2, answer.calls.load());
    EXPECT_FALSE(answer.hadResponse);
    EXPECT_FALSE(answer.hadData);
    EXPECT_TRUE(answer.hadError);
    // Both answers share one record, so this text also shows that the second request was answered
    // last.
    EXPECT_EQ("unsupported URL", answer.errorText);
}
