/*
 * Checks the report reader on bytes built by hand and the reporter itself in a child process.
 * ReportBytes and MakeReport encode the fields without the packing code, so an error shared by
 * writer and reader would still show. The parse tests start from a good report and change, cut or
 * extend it. The install tests work in temporary folders, and the one that crashes forks first, so
 * that the signal ends the child and the parent can read what it left.
 */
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
// A report laid out by hand in the message's wire form, independent of the generated code.
struct ReportBytes
{
    std::vector<uint8_t> bytes;
    // Seven bits a byte, lowest first, with the top bit set while more follow: 4242 becomes 0x92
    // 0x21. The do loop gives zero its one byte.
    ReportBytes& Varint(uint64_t value)
    {
        do
        {
            uint8_t low = uint8_t(value & 0x7f);
            value >>= 7;
            bytes.push_back(uint8_t(low | (value != 0 ? 0x80 : 0)));
        }
        while (value != 0);
        return *this;
    }
    // The key is the field number shifted by three with wire type 0 in the low bits, so field 9
    // has the key 0x48. Returning the report lets calls be chained.
    ReportBytes& Field(int number, uint64_t value) { return Varint(uint64_t(number) << 3).Varint(value); }
    // Wire type 2: key, length, then the bytes. Field 7 with "game" is 0x3A 0x04 and the four
    // letters.
    ReportBytes& Delimited(int number, const std::vector<uint8_t>& payload)
    {
        Varint(uint64_t(number) << 3 | 2).Varint(payload.size());
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return *this;
    }
    ReportBytes& Text(int number, const std::string& text) { return Delimited(number, std::vector<uint8_t>(text.begin(), text.end())); }
    // The values are encoded into a payload of their own first, because the length in front counts
    // bytes and not values.
    ReportBytes& Packed(int number, const std::vector<uint64_t>& values)
    {
        ReportBytes payload;
        for (uint64_t value : values)
            payload.Varint(value);
        return Delimited(number, payload.bytes);
    }
};

// Fields 1 to 9: version, timestamp, signal, code, fault address, process id, process name,
// frames (packed), frame count.
ReportBytes MakeReport(bool withTimestamp, int64_t timestamp, std::vector<uint64_t> frames, uint32_t version = 1, const std::string& name = "game")
{
    ReportBytes report;
    report.Field(1, version);
    // A missing timestamp leaves the field out altogether, which is not the same as writing zero.
    if (withTimestamp)
        report.Field(2, uint64_t(timestamp));
    report.Field(3, SIGSEGV).Field(4, 1).Field(5, 0x10).Field(6, 4242).Text(7, name);
    // Without frames field 8 is left out, but field 9 still says 0.
    if (!frames.empty())
        report.Packed(8, frames);
    report.Field(9, frames.size());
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
    // The 99 is not written, so a timestamp of 0 below comes from the reader's own default.
    const ReportBytes report = MakeReport(false, 99, {});
    CrashReport parsed;
    ASSERT_TRUE(parsed.Parse(report.bytes.data(), report.bytes.size()));
    EXPECT_FALSE(parsed.HasTimestamp());
    EXPECT_EQ(0, parsed.GetTimestamp());
    EXPECT_NE(std::string::npos, std::string(parsed.GetText().c_str()).find("Date: unknown\n"));
}

// A newer writer's extra field is skipped.
TEST(CrashReportParse, UnknownFieldsAreSkipped)
{
    ReportBytes report = MakeReport(true, 5, {1, 2});
    // One varint and one length-delimited field, since the reader has to step over each in a
    // different way.
    report.Field(20, 7).Text(21, "later");
    CrashReport parsed;
    ASSERT_TRUE(parsed.Parse(report.bytes.data(), report.bytes.size()));
    EXPECT_EQ(2u, parsed.GetFrameCount());
}

TEST(CrashReportParse, RefusesDamagedBytes)
{
    const std::vector<uint8_t> good = MakeReport(true, 5, {1, 2, 3}).bytes;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {{"empty", {}}, {"trailing zero", good}};
    // A zero byte starts a field numbered 0 with no value after it, so the whole input must be
    // well formed and not just its beginning.
    cases[1].bytes.push_back(0);
    cases.push_back({"wrong version", MakeReport(true, 5, {1, 2, 3}, 2).bytes});
    // One frame over the limit, with a frame count that agrees, so the limit alone is what refuses
    // it.
    cases.push_back({"too many frames", MakeReport(true, 5, std::vector<uint64_t>(CrashReport::kMaxFrames + 1, 7)).bytes});
    // 256 characters, one more than the longest name accepted.
    cases.push_back({"name too long", MakeReport(true, 5, {1}, 1, std::string(256, 'n')).bytes});
    ReportBytes disagreeing;
    // Three frames against a stated count of 2.
    disagreeing.Field(1, 1).Field(3, SIGSEGV).Field(6, 1).Packed(8, {1, 2, 3}).Field(9, 2);
    cases.push_back({"frame count disagrees", disagreeing.bytes});
    ReportBytes withoutSignal;
    // The rest is consistent, with no frames and a count of 0, so it is the missing signal that
    // refuses it.
    withoutSignal.Field(1, 1).Field(6, 1).Field(9, 0);
    cases.push_back({"no signal", withoutSignal.bytes});
    ReportBytes longName;
    // The name claims 1000 bytes and a single one follows.
    longName.Field(1, 1).Field(3, SIGSEGV).Field(6, 1).Varint(7 << 3 | 2).Varint(1000).Varint(0x41);
    cases.push_back({"name past the end", longName.bytes});
    ReportBytes badWireType;
    // Protobuf defines no wire type 7, so the reader cannot tell how long the value would be.
    badWireType.Field(1, 1).Varint(3 << 3 | 7);
    cases.push_back({"wire type 7", badWireType.bytes});
    cases.push_back({"text", {'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'p', 'o', 'r', 't'}});
    cases.push_back({"old binary record", {'D', 'Z', 'C', 'R', 1, 0, 1, 0, 5, 0, 0, 0, 0, 0, 0, 0}});
    for (const Case& c : cases)
    {
        CrashReport parsed;
        EXPECT_FALSE(parsed.Parse(c.bytes.data(), c.bytes.size())) << c.what;
        // A refused report must hold nothing of what was read before the refusal.
        EXPECT_EQ(0u, parsed.GetFrameCount()) << c.what;
    }
    CrashReport parsed;
    EXPECT_FALSE(parsed.Parse(nullptr, 4));
}

// The frame count goes last, so a report cut short at any byte is refused, never half read.
TEST(CrashReportParse, EveryTruncationAndGarbageIsRefused)
{
    const std::vector<uint8_t> good = MakeReport(true, 1700000000, {0x1234, 0xabcdef, 0x7fffffffffff}).bytes;
    // Stops one short of the full size, since the whole report is valid. The last cut leaves the
    // frame count's key without its value.
    for (size_t length = 0; length < good.size(); ++length)
    {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + length);
        CrashReport parsed;
        EXPECT_FALSE(parsed.Parse(cut.data(), cut.size())) << "cut to " << length << " of " << good.size();
    }
    // Deterministic noise, alone and after a good report's first bytes.
    uint32_t state = 12345;
    // Even rounds are noise alone and odd rounds put it after some good bytes: round 3 has three
    // good bytes and four of noise.
    for (int round = 0; round < 200; ++round)
    {
        std::vector<uint8_t> noise(good.begin(), good.begin() + (round % 2 == 0 ? 0 : round % good.size()));
        for (int i = 0; i < 1 + round % 97; ++i)
        {
            // The fixed seed and wrapping 32-bit arithmetic give the same bytes on each run. The
            // top byte is taken because the low bits of such a generator repeat soon.
            state = state * 1664525u + 1013904223u;
            noise.push_back(uint8_t(state >> 24));
        }
        CrashReport parsed;
        EXPECT_FALSE(parsed.Parse(noise.data(), noise.size())) << "round " << round;
    }
}

TEST(CrashReporterInstall, AFaultingChildLeavesOneReadableReport)
{
    const std::string folder = MakeTemporaryFolder("crashreporter");
    ASSERT_FALSE(folder.empty());
    // Two levels that do not exist yet, so Install has to make both.
    const std::string reports = folder + "/nested/CrashReports";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child leaves through _exit, which skips the exit handlers inherited from the test
        // program. Status 3 means the installation failed and 4 that the write did not end the
        // process.
        if (!CrashReporter::Install(reports.c_str()))
            _exit(3);
        // Not null, so the fault is the hardware's and not a sanitizer's report.
        *reinterpret_cast<volatile int*>(uintptr_t(16)) = 1;
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // Death by signal shows that the handler passed the fault on after writing the report.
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
    // The name's first part and the record's timestamp come from one clock reading, so they must
    // match exactly.
    EXPECT_EQ(std::to_string(parsed.GetTimestamp()), names[0].substr(0, names[0].find('-')));
    RemoveTemporaryFolder(folder);
}

TEST(CrashReporterInstall, AFolderThatCannotBeMadeIsRefused)
{
    const std::string folder = MakeTemporaryFolder("crashreporter");
    ASSERT_FALSE(folder.empty());
    // The temporary stream closes at the end of the statement, so the file exists before Install
    // runs. Making "file" reports that it exists and is passed over; making "reports" below a
    // plain file then fails.
    std::ofstream(folder + "/file") << "x";
    EXPECT_FALSE(CrashReporter::Install((folder + "/file/reports").c_str()));
    EXPECT_FALSE(CrashReporter::Install(""));
    EXPECT_FALSE(CrashReporter::IsInstalled());
    RemoveTemporaryFolder(folder);
}
