#include <gtest/gtest.h>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "Platform/CrashReporter/CrashReporter.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
// A report laid out by hand, independent of the handler's writer.
struct ReportBytes
{
    std::vector<uint8_t> bytes;
    template<class T>
    ReportBytes& Put(T value)
    {
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(uint8_t(uint64_t(value) >> (8 * i)));
        return *this;
    }
    ReportBytes& Text(const std::string& text)
    {
        Put<uint16_t>(uint16_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
};

ReportBytes MakeReport(bool withTimestamp, int64_t timestamp, std::vector<uint64_t> frames)
{
    ReportBytes report;
    report.bytes = {'D', 'Z', 'C', 'R'};
    report.Put<uint16_t>(1).Put<uint16_t>(withTimestamp ? 1 : 0).Put<int64_t>(timestamp);
    report.Put<int32_t>(SIGSEGV).Put<int32_t>(1).Put<uint64_t>(0x10).Put<uint32_t>(4242).Text("game");
    report.Put<uint16_t>(uint16_t(frames.size()));
    for (uint64_t frame : frames)
        report.Put<uint64_t>(frame);
    return report;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(CrashReportParse, ReadsAHandMadeReportAndRendersIt)
{
    const ReportBytes report = MakeReport(true, 1700000000, {0x1234, 0xabcdef});
    CrashReport parsed;
    ASSERT_TRUE(parsed.Parse(report.bytes.data(), report.bytes.size()));
    EXPECT_TRUE(parsed.HasTimestamp());
    EXPECT_EQ(1700000000, parsed.GetTimestamp());
    EXPECT_EQ(SIGSEGV, parsed.GetSignal());
    EXPECT_EQ(0x10u, parsed.GetFaultAddress());
    EXPECT_EQ(4242u, parsed.GetProcessId());
    EXPECT_EQ("game", std::string(parsed.GetProcessName().c_str()));
    ASSERT_EQ(2u, parsed.GetFrameCount());
    EXPECT_EQ(0xabcdefu, parsed.GetFrame(1));
    const std::string text = parsed.GetText().c_str();
    EXPECT_NE(std::string::npos, text.find("Process: game [4242]\n"));
    EXPECT_NE(std::string::npos, text.find("Date: 2023-11-14 22:13:20 +0000\n"));
    EXPECT_NE(std::string::npos, text.find("Signal: 11 (SIGSEGV), code 1\n"));
    EXPECT_NE(std::string::npos, text.find("0x0000000000abcdef\n"));
}

TEST(CrashReportParse, WithoutTimestampTheDateIsUnknown)
{
    const ReportBytes report = MakeReport(false, 99, {});
    CrashReport parsed;
    ASSERT_TRUE(parsed.Parse(report.bytes.data(), report.bytes.size()));
    EXPECT_FALSE(parsed.HasTimestamp());
    EXPECT_EQ(0, parsed.GetTimestamp());
    EXPECT_NE(std::string::npos, std::string(parsed.GetText().c_str()).find("Date: unknown\n"));
}

TEST(CrashReportParse, RefusesDamagedBytes)
{
    const std::vector<uint8_t> good = MakeReport(true, 5, {1, 2, 3}).bytes;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {{"empty", {}}, {"truncated", {good.begin(), good.end() - 1}}, {"trailing", good}};
    cases[2].bytes.push_back(0);
    cases.push_back({"wrong magic", good});
    cases.back().bytes[0] = 'X';
    cases.push_back({"wrong version", good});
    cases.back().bytes[4] = 2;
    cases.push_back({"too many frames", MakeReport(true, 5, std::vector<uint64_t>(CrashReport::kMaxFrames + 1, 7)).bytes});
    cases.push_back({"header only", {good.begin(), good.begin() + 20}});
    for (const Case& c : cases)
    {
        CrashReport parsed;
        EXPECT_FALSE(parsed.Parse(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(0u, parsed.GetFrameCount()) << c.what;
    }
    CrashReport parsed;
    EXPECT_FALSE(parsed.Parse(nullptr, 4));
}

TEST(CrashReporterInstall, AFaultingChildLeavesOneReadableReport)
{
    const std::string folder = MakeTemporaryFolder("crashreporter");
    ASSERT_FALSE(folder.empty());
    const std::string reports = folder + "/nested/CrashReports";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!CrashReporter::Install(reports.c_str()))
            _exit(3);
        // Not null, so the fault is the hardware's and not a sanitizer's report.
        *reinterpret_cast<volatile int*>(uintptr_t(16)) = 1;
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(reports))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ("-" + std::to_string(child) + ".crash", names[0].substr(names[0].find('-')));
    const std::vector<uint8_t> bytes = ReadWholeFile(reports + "/" + names[0]);
    CrashReport parsed;
    ASSERT_TRUE(parsed.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(SIGSEGV, parsed.GetSignal());
    EXPECT_EQ(16u, parsed.GetFaultAddress());
    EXPECT_EQ(uint32_t(child), parsed.GetProcessId());
    EXPECT_TRUE(parsed.HasTimestamp());
    EXPECT_GT(parsed.GetFrameCount(), 0u);
    EXPECT_EQ(std::to_string(parsed.GetTimestamp()), names[0].substr(0, names[0].find('-')));
    RemoveTemporaryFolder(folder);
}

TEST(CrashReporterInstall, AFolderThatCannotBeMadeIsRefused)
{
    const std::string folder = MakeTemporaryFolder("crashreporter");
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder + "/file") << "x";
    EXPECT_FALSE(CrashReporter::Install((folder + "/file/reports").c_str()));
    EXPECT_FALSE(CrashReporter::Install(""));
    EXPECT_FALSE(CrashReporter::IsInstalled());
    RemoveTemporaryFolder(folder);
}
