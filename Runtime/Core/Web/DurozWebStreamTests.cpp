#include <gtest/gtest.h>
#include <mutex>
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Core/Web/FileStream.h"
#include "Tests/Support/WebTestFixtures.h"
#include <nlohmann/json.hpp>

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    const char kUrl[] = "http://127.0.0.1/x/b.dat?k=1";
    const char kCantParseHeader[] = "Invalid Duroz Web File (Can't parse header).";

    // Holds the one reference a download would hold.
    class StreamHolder
    {
    public:
        StreamHolder(const char* cacheName = nullptr, int version = 0, uint32_t crc = 0)
            : m_Stream(new DurozWebStream(cacheName, version, crc))
        {
            m_Stream->Retain();
        }
        ~StreamHolder() { Release(); }
        void Release()
        {
            if (m_Stream != nullptr)
                m_Stream->Release();
            m_Stream = nullptr;
        }
        DurozWebStream* operator->() const { return m_Stream; }
        DurozWebStream& operator*() const { return *m_Stream; }

    private:
        DurozWebStream* m_Stream;
    };

    // Feeds the bytes cut at the given offsets, the last piece with download complete, and
    // waits for the worker.
    void FeedAndWait(DurozWebStream& stream, const Bytes& bytes, std::vector<size_t> cuts = {})
    {
        cuts.push_back(bytes.size());
        size_t at = 0;
        for (size_t i = 0; i < cuts.size(); i++)
        {
            const size_t end = std::max(at, std::min(cuts[i], bytes.size()));
            stream.FeedDownloadedData(bytes.data() + at, uint32_t(end - at), i + 1 == cuts.size());
            at = end;
        }
        stream.WaitAndUpdate();
    }

    std::string ErrorOf(const DurozWebStream& stream)
    {
        return stream.HasFailed() ? std::string(stream.GetError().c_str()) : std::string();
    }

    std::vector<size_t> HeaderFieldCuts(const WebFixture& fixture)
    {
        std::vector<size_t> cuts;
        for (const auto& field : fixture.Info().at("header_fields"))
            cuts.push_back(field.get<size_t>() + 1);
        std::sort(cuts.begin(), cuts.end());
        cuts.push_back(fixture.HeaderSize() + 1);
        return cuts;
    }

    void ExpectDirectory(const WebFixture& fixture, DurozWebStream& stream)
    {
        Mutex::AutoLock listLock(DurozWebStream::GetStreamListMutex());
        FileStream* files = stream.GetFileStream();
        ASSERT_NE(nullptr, files) << fixture.name;
        Mutex::AutoLock lock(files->GetEntryMutex());
        const nlohmann::json& expected = fixture.Info().at("entries");
        ASSERT_EQ(expected.size(), files->GetEntries().size()) << fixture.name;
        for (size_t i = 0; i < expected.size(); i++)
        {
            EXPECT_EQ(expected[i].at("name").get<std::string>(), files->GetEntries()[i].name.c_str()) << fixture.name;
            EXPECT_EQ(expected[i].at("offset").get<uint32_t>() + expected[i].at("size").get<uint32_t>(), files->GetEntries()[i].end);
        }
    }

    std::mutex gObservedMutex;
    std::vector<uint32_t> gObservedBlocks;

    void ObserveBlock(const DurozWebStream&, uint32_t used)
    {
        std::lock_guard<std::mutex> lock(gObservedMutex);
        gObservedBlocks.push_back(used);
    }

    class BlockObserver
    {
    public:
        BlockObserver()
        {
            gObservedBlocks.clear();
            DurozWebStream::SetProcessBlockObserverForTesting(ObserveBlock);
        }
        ~BlockObserver() { DurozWebStream::SetProcessBlockObserverForTesting(nullptr); }
        std::vector<uint32_t> Blocks()
        {
            std::lock_guard<std::mutex> lock(gObservedMutex);
            return gObservedBlocks;
        }
    };

    template<class Condition>
    bool WaitFor(Condition condition)
    {
        for (int i = 0; i < 1000 && !condition(); i++)
        {
            UpdateAllWebStreams();
            Thread::Sleep(0.01);
        }
        return condition();
    }
}

// Every fixture, fed as one piece and fed with its header cut at every field, ends with the
// text its manifest gives for a memory stream.
TEST(DurozWebStream, EveryFixtureEndsWithItsExpectedText)
{
    std::vector<std::string> names = WebFixture::Names();
    ASSERT_GT(names.size(), 40u);
    for (const std::string& name : names)
    {
        WebFixture fixture = WebFixture::Load(name);
        for (int mode = 0; mode < 2; mode++)
        {
            const std::string what = name + (mode == 0 ? " in one piece" : " split at the header fields");
            LogEntryCapture log;
            StreamHolder stream;
            FeedAndWait(*stream, fixture.bytes, mode == 0 ? std::vector<size_t>() : HeaderFieldCuts(fixture));
            ExpectFixtureOutcome(fixture, ErrorOf(*stream), what);
            EXPECT_TRUE(stream->IsDone()) << what;
            // A bundle case's texts come from loading the bundle, not from the stream.
            if (fixture.facts.contains("logged") && !fixture.facts.contains("bundle"))
            {
                for (const auto& text : fixture.facts.at("logged"))
                    EXPECT_EQ(1, log.Count(text.get<std::string>())) << what << "\n"
                                                                     << log.Describe();
            }
            if (fixture.Expected() == "ok")
            {
                EXPECT_EQ(int(fixture.bytes.size()), stream->GetBytesReceived()) << what;
                ExpectDirectory(fixture, *stream);
            }
        }
    }
}

TEST(DurozWebStream, SmallPiecesGiveTheSameResult)
{
    for (const char* name : { "web_v3_basic", "raw_v3_basic", "web_v3_two_levels", "bundle_web_v3", "web_truncated",
                              "web_lzma_header_12_bytes", "raw_v1", "web_corrupt_lzma_data" })
    {
        WebFixture fixture = WebFixture::Load(name);
        std::vector<size_t> cuts;
        for (size_t at = 7; at < fixture.bytes.size(); at += 7)
            cuts.push_back(at);
        StreamHolder stream;
        FeedAndWait(*stream, fixture.bytes, cuts);
        ExpectFixtureOutcome(fixture, ErrorOf(*stream), name);
    }
}

TEST(DurozWebStream, ChecksTheExpectedCRC)
{
    for (const char* name : { "web_v3_basic", "raw_v3_basic", "bundle_raw_v3", "bundle_web_v3", "raw_v3_300k" })
    {
        WebFixture fixture = WebFixture::Load(name);
        const nlohmann::json& mismatch = fixture.Info().at("crc_mismatch");
        {
            StreamHolder stream(nullptr, 0, fixture.CRC());
            FeedAndWait(*stream, fixture.bytes);
            EXPECT_EQ("", ErrorOf(*stream)) << name;
            EXPECT_TRUE(stream->IsDone()) << name;
        }
        StreamHolder stream(nullptr, 0, mismatch.at("provided").get<uint32_t>());
        FeedAndWait(*stream, fixture.bytes);
        EXPECT_EQ(mismatch.at("message").get<std::string>(), ErrorOf(*stream)) << name;
        EXPECT_TRUE(stream->IsDone()) << name;
    }
}

TEST(DurozWebStream, OnePieceOf300KiBIsQueuedAsBlocksOf128And128And44KiB)
{
    WebFixture fixture = WebFixture::Load("raw_v3_300k");
    ASSERT_EQ(307200u, fixture.bytes.size());
    BlockObserver observer;
    StreamHolder stream;
    FeedAndWait(*stream, fixture.bytes);
    EXPECT_EQ("", ErrorOf(*stream));
    EXPECT_EQ((std::vector<uint32_t>{ 131072, 131072, 45056 }), observer.Blocks());
    EXPECT_EQ(307200, stream->GetBytesReceived());
    EXPECT_TRUE(stream->IsDone());
    EXPECT_FLOAT_EQ(1.0f, stream->GetProgress());
}

// While the download goes on only full blocks are processed; a part-filled last block is
// refilled by the next piece.
TEST(DurozWebStream, APartlyFilledBlockWaitsUntilItIsFullOrTheDownloadIsComplete)
{
    WebFixture fixture = WebFixture::Load("raw_v3_300k");
    BlockObserver observer;
    StreamHolder stream;
    std::vector<size_t> cuts;
    for (size_t at = 50000; at < fixture.bytes.size(); at += 50000)
        cuts.push_back(at);
    FeedAndWait(*stream, fixture.bytes, cuts);
    EXPECT_EQ("", ErrorOf(*stream));
    EXPECT_EQ((std::vector<uint32_t>{ 131072, 131072, 45056 }), observer.Blocks());
}

TEST(DurozWebStream, AHeaderLargerThanTheFirstBlockCannotBeParsed)
{
    WebFixture fixture = WebFixture::Load("header_larger_than_block");
    ASSERT_GT(fixture.HeaderSize(), kWebStreamDownloadBlockSize);
    StreamHolder stream;
    FeedAndWait(*stream, fixture.bytes);
    EXPECT_EQ(kCantParseHeader, ErrorOf(*stream));
    EXPECT_FALSE(stream->IsHeaderParsed());
    EXPECT_TRUE(stream->IsDone());
}

// A stored container without a usable complete file size would give its data area a size
// that wraps to about 4 GiB.
TEST(DurozWebStream, RefusesAStoredContainerWithoutADataSize)
{
    for (const char* name : { "raw_v1", "raw_complete_size_below_header" })
    {
        TestWebStreamCache cache;
        WebFixture fixture = WebFixture::Load(name);
        StreamHolder stream(kUrl, 3);
        FeedAndWait(*stream, fixture.bytes);
        EXPECT_EQ(kCantParseHeader, ErrorOf(*stream)) << name;
        EXPECT_EQ(0, cache.FreeSpaceRequests()) << name;
        EXPECT_TRUE(cache.Added().empty()) << name;
    }
}

TEST(DurozWebStream, ACachedDownloadIsCommittedToTheCache)
{
    for (const char* name : { "web_v3_basic", "raw_v3_basic", "raw_v3_300k", "bundle_web_v3" })
    {
        TestWebStreamCache cache;
        WebFixture fixture = WebFixture::Load(name);
        ConsoleCapture console;
        StreamHolder stream(kUrl, 3);
        FeedAndWait(*stream, fixture.bytes);
        EXPECT_EQ("", ErrorOf(*stream)) << name;
        EXPECT_TRUE(stream->IsDone()) << name;
        EXPECT_EQ(kUrl, stream->GetCacheName());
        ASSERT_EQ(1u, cache.Added().size()) << name;
        EXPECT_EQ(cache.EntryFolder(kUrl, 3), cache.Added()[0].first);
        for (const auto& entry : fixture.Info().at("entries"))
            EXPECT_TRUE(std::filesystem::exists(cache.EntryFolder(kUrl, 3) + "/" + entry.at("name").get<std::string>()));
        EXPECT_NE(std::string::npos, console.Text().find(" cached to "));
        stream.Release();
        EXPECT_EQ(0u, cache.TempItemCount());
    }
}

// A disk cache that cannot take the first data turns the download into a memory download.
TEST(DurozWebStream, WithoutRoomOrWithBadNamesTheCachedDownloadCarriesOnInMemory)
{
    struct Case
    {
        const char* fixture;
        bool room;
    };
    for (const Case& c : { Case{ "web_v3_basic", false }, Case{ "raw_v3_basic", false }, Case{ "name_dotdot_x", true },
                           Case{ "name_lock", true }, Case{ "raw_name_dotdot_x", true } })
    {
        TestWebStreamCache cache;
        if (!c.room)
            cache.SetFreeSpace(0, false);
        WebFixture fixture = WebFixture::Load(c.fixture);
        StreamHolder stream(kUrl, 3);
        FeedAndWait(*stream, fixture.bytes);
        EXPECT_EQ("", ErrorOf(*stream)) << c.fixture;
        EXPECT_TRUE(stream->IsDone()) << c.fixture;
        EXPECT_EQ("", stream->GetCacheName()) << c.fixture;
        ExpectDirectory(fixture, *stream);
        EXPECT_TRUE(cache.Added().empty()) << c.fixture;
        EXPECT_TRUE(cache.SharedIsEmpty()) << c.fixture;
        EXPECT_EQ(0u, cache.TempItemCount()) << c.fixture;
    }
}

TEST(DurozWebStream, AShortDownloadFailsWithBadFileLengthAndCommitsNothing)
{
    for (const char* name : { "web_truncated", "raw_truncated" })
    {
        TestWebStreamCache cache;
        WebFixture fixture = WebFixture::Load(name);
        StreamHolder stream(kUrl, 3);
        FeedAndWait(*stream, fixture.bytes);
        EXPECT_EQ("Bad file length.", ErrorOf(*stream)) << name;
        EXPECT_TRUE(stream->IsDone()) << name;
        EXPECT_TRUE(cache.Added().empty()) << name;
        EXPECT_TRUE(cache.SharedIsEmpty()) << name;
        stream.Release();
        EXPECT_EQ(0u, cache.TempItemCount()) << name;
    }
}

TEST(DurozWebStream, ReleasingAnUnfinishedDownloadLeavesNoTrace)
{
    TestWebStreamCache cache;
    WebFixture fixture = WebFixture::Load("raw_v3_300k");
    StreamHolder stream(kUrl, 3);
    stream->FeedDownloadedData(fixture.bytes.data(), 2 * kWebStreamDownloadBlockSize, false);
    ASSERT_TRUE(WaitFor([&]() { return stream->GetBytesReceived() == int(2 * kWebStreamDownloadBlockSize); }));
    EXPECT_GT(cache.TempItemCount(), 1u);
    EXPECT_FALSE(stream->IsDone());
    stream.Release();
    EXPECT_EQ(0u, cache.TempItemCount());
    EXPECT_TRUE(cache.Added().empty());
    EXPECT_TRUE(cache.SharedIsEmpty());
}

TEST(DurozWebStream, ProgressQueriesOutsideTheLevelTableAreErrors)
{
    const char kOutOfRange[] = "GetProgressForLevel level index is out of range";
    {
        LogEntryCapture log;
        StreamHolder stream;
        EXPECT_EQ(0.0f, stream->GetProgress());
        EXPECT_EQ(0u, log.Size());
        WebFixture fixture = WebFixture::Load("web_v3_two_levels");
        FeedAndWait(*stream, fixture.bytes);
        EXPECT_EQ(0.0f, stream->GetProgressForLevel(-1));
        EXPECT_EQ(0.0f, stream->GetProgressForLevel(2));
        EXPECT_EQ(2, log.Count(kOutOfRange));
        EXPECT_EQ(1.0f, stream->GetProgressForLevel(0));
        EXPECT_EQ(1.0f, stream->GetProgress());
        EXPECT_EQ(2, stream->GetLevelsDone());
    }
    LogEntryCapture log;
    StreamHolder stream;
    WebFixture fixture = WebFixture::Load("web_v3_no_levels");
    FeedAndWait(*stream, fixture.bytes);
    EXPECT_EQ(0.0f, stream->GetProgress());
    EXPECT_EQ(0.0f, stream->GetProgress());
    EXPECT_EQ(2, log.Count(kOutOfRange));
    // Without level entries the content is complete once the worker is done with it.
    EXPECT_TRUE(stream->IsDone());
    EXPECT_EQ("", ErrorOf(*stream));
}

TEST(DurozWebStream, ProgressCountsContainerBytesAgainstTheLevelsCompressedEnd)
{
    WebFixture fixture = WebFixture::Load("raw_v3_300k");
    StreamHolder stream;
    stream->FeedDownloadedData(fixture.bytes.data(), kWebStreamDownloadBlockSize, false);
    ASSERT_TRUE(WaitFor([&]() { return stream->GetBytesReceived() > 0; }));
    EXPECT_FLOAT_EQ(float(kWebStreamDownloadBlockSize) / 307200.0f, stream->GetProgress());
    EXPECT_FALSE(stream->IsDone());
    stream->FeedDownloadedData(fixture.bytes.data() + kWebStreamDownloadBlockSize,
                               uint32_t(fixture.bytes.size() - kWebStreamDownloadBlockSize), true);
    stream->WaitAndUpdate();
    EXPECT_FLOAT_EQ(1.0f, stream->GetProgress());
}

// The data of a container of exactly one block is all processed before the download is
// known to be complete: the levels are complete, but with a CRC to check the stream is not
// done until the worker has finished.
TEST(DurozWebStream, WithAnExpectedCRCIsDoneWaitsForTheWorker)
{
    const Bytes container = BuildRawContainer({ { "one.bin", PatternBytes(5000, 3) } }, kWebStreamDownloadBlockSize);
    ASSERT_EQ(kWebStreamDownloadBlockSize, container.size());
    const uint32_t crc = CRC32Finish(CRC32(CRC32Init(), PatternBytes(5000, 3).data(), 5000));
    for (uint32_t expected : { 0u, crc })
    {
        StreamHolder stream(nullptr, 0, expected);
        stream->FeedDownloadedData(container.data(), uint32_t(container.size()), false);
        ASSERT_TRUE(WaitFor([&]() { return stream->AreAllLevelsComplete(); }));
        EXPECT_FALSE(stream->IsWorkerFinished());
        EXPECT_EQ(expected == 0, stream->IsDone()) << expected;
        stream->FeedDownloadedData(nullptr, 0, true);
        stream->WaitAndUpdate();
        EXPECT_TRUE(stream->IsWorkerFinished());
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ("", ErrorOf(*stream));
    }
}

namespace
{
    void PutBigEndian32(Bytes& bytes, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; i++)
            bytes[at + i] = uint8_t(value >> (24 - 8 * i));
    }

    size_t PeakFileMemory()
    {
        return GetMemoryLabelManager().GetAllocator(kMemFile)->GetPeakAllocatedMemorySize();
    }
}

// Every byte arrives and the decode ends, but the level table claims more data than there is:
// the download must end (failed) rather than wait for data that never comes.
TEST(DurozWebStream, ALevelEndingPastTheDataFailsWithBadFileLength)
{
    const Bytes good = BuildRawContainer({ { "one.bin", PatternBytes(3000, 5) } });
    Bytes bad = good;
    // The one level entry's uncompressed end lies at offset 37 of the header.
    const uint32_t dataSize = uint32_t(good.size() - 49);
    PutBigEndian32(bad, 37, dataSize + 1);
    for (const Bytes* bytes : { &good, static_cast<const Bytes*>(&bad) })
    {
        StreamHolder stream;
        FeedAndWait(*stream, *bytes);
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ(bytes == &good ? "" : "Bad file length.", ErrorOf(*stream));
    }
}

// Sizes in a container are claims: none of them may make the player set memory aside before
// the data arrives.
TEST(DurozWebStream, AClaimedSizeAllocatesNothingTheDataDoesNotProve)
{
    const size_t kBound = 64u << 20;
    {
        // A stored container of 3 KB claiming a complete size near 4 GB.
        Bytes claim = BuildRawContainer({ { "one.bin", PatternBytes(3000, 5) } });
        PutBigEndian32(claim, 41, 0xFFFFFF00u);
        PutBigEndian32(claim, 33, 0xFFFFFF00u);
        const size_t before = PeakFileMemory();
        StreamHolder stream;
        FeedAndWait(*stream, claim);
        EXPECT_TRUE(stream->IsDone());
        EXPECT_EQ("Bad file length.", ErrorOf(*stream));
        EXPECT_LT(PeakFileMemory() - before, kBound);
    }
    {
        // The same claim while the length of the download is not known yet: only the data
        // that came is stored.
        Bytes claim = BuildRawContainer({ { "one.bin", PatternBytes(3000, 5) } });
        PutBigEndian32(claim, 41, 0xFFFFFF00u);
        const size_t before = PeakFileMemory();
        StreamHolder stream;
        stream->FeedDownloadedData(claim.data(), uint32_t(claim.size()), false);
        stream->FeedDownloadedData(nullptr, 0, true);
        stream->WaitAndUpdate();
        EXPECT_EQ("Bad file length.", ErrorOf(*stream));
        EXPECT_LT(PeakFileMemory() - before, kBound);
    }
    {
        // An LZMA container whose decoded size says 0xFFFFFFFF.
        WebFixture fixture = WebFixture::Load("web_v3_basic");
        Bytes claim = fixture.bytes;
        const size_t sizeField = fixture.HeaderSize() + 5;
        for (int i = 0; i < 4; i++)
            claim[sizeField + i] = 0xFF;
        const size_t before = PeakFileMemory();
        StreamHolder stream;
        FeedAndWait(*stream, claim);
        EXPECT_TRUE(stream->IsDone());
        EXPECT_TRUE(stream->HasFailed());
        EXPECT_LT(PeakFileMemory() - before, kBound);
    }
}
