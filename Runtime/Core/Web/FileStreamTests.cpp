/*
 * Feeds prepared containers to the memory and disk-cache streams and compares what they hold,
 * write or report with the manifest that comes with each container. A typical test loads a
 * fixture, makes a compressed or raw stream by the fixture's flag, feeds it the data area whole or
 * in pieces, calls Finish and then looks at the error text, the entries or the cache folder.
 * Memory streams give their final verdict on the directory in Finish, while disk streams write as
 * the data arrives and use Finish to commit. Disk checks often come after the stream's scope has
 * closed, because its destructor removes a temporary folder that was not committed.
 */
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <memory>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Web/CRC32.h"
#include "Runtime/Core/Web/CompressedFileStream.h"
#include "Runtime/Core/Web/UncompressedFileStream.h"
#include "Tests/Support/WebTestFixtures.h"
#include <nlohmann/json.hpp>

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    // The error texts are compared whole, so a change of wording in the streams has to be made
    // here too.
    const char kCantReadDirectory[] = "Invalid Duroz Web File (Can't read Directory).";
    const char kCouldntWrite[] = "Couldn't write to cache file!";
    // Cache name of the disk streams; together with version 3 it selects the folder that the tests
    // look up with EntryFolder.
    const char kStreamUrl[] = "http://127.0.0.1/x/b.dat?k=1";

    // The size a raw stream has to be told before its first Feed, counted from the end of the
    // header because DataArea starts there. It comes from the manifest and not from the bytes at
    // hand, so the data of raw_truncated can end short of it.
    uint32_t RawTotal(const WebFixture& fixture)
    {
        return fixture.Info().at("complete_file_size").get<uint32_t>() - fixture.HeaderSize();
    }

    // A compressed stream takes its total from the LZMA header, so only the raw one is given a
    // size here.
    std::unique_ptr<FileStream> MakeMemoryStream(const WebFixture& fixture)
    {
        if (fixture.Info().at("compressed").get<bool>())
            return std::unique_ptr<FileStream>(new CompressedFileStreamMemory());
        UncompressedFileStream* stream = new UncompressedFileStream();
        stream->SetTotalSize(RawTotal(fixture));
        return std::unique_ptr<FileStream>(stream);
    }

    // Constructing the stream already creates the temporary folder and its lock file, so a test
    // cache has to exist before this call. The folder can then be inspected or prepared before any
    // data is fed.
    std::unique_ptr<FileStream> MakeDiskStream(const WebFixture& fixture, const char* url = kStreamUrl, int version = 3)
    {
        if (fixture.Info().at("compressed").get<bool>())
            return std::unique_ptr<FileStream>(new CompressedFileStreamDiskCache(url, version));
        UncompressedFileStreamDiskCache* stream = new UncompressedFileStreamDiskCache(url, version);
        stream->SetTotalSize(RawTotal(fixture));
        return std::unique_ptr<FileStream>(stream);
    }

    // Picks the downcast by kind. Whatever is not the compressed disk stream is taken for the raw
    // disk stream, so a memory stream must not be passed.
    const FileStreamDiskCache& DiskOf(const FileStream& stream)
    {
        if (stream.GetKind() == kCompressedFileStreamDiskCache)
            return static_cast<const CompressedFileStreamDiskCache&>(stream).GetDiskCache();
        return static_cast<const UncompressedFileStreamDiskCache&>(stream).GetDiskCache();
    }

    // The last piece may be shorter: 25 bytes in pieces of 13 go in as 13 and 12. A piece size of
    // 0 would never advance the loop.
    void FeedInPieces(FileStream& stream, const Bytes& data, size_t piece)
    {
        for (size_t at = 0; at < data.size(); at += piece)
            stream.Feed(data.data() + at, uint32_t(std::min(piece, data.size() - at)));
    }

    // Start and end are positions in the whole stream, and an entry may cross from one block into
    // the next, so each byte is located on its own. With blocks of 102400 bytes, position 102405
    // is byte 5 of block 1.
    uint32_t EntryCRCFromBlocks(const WebDirectoryEntry& entry)
    {
        uint32_t crc = CRC32Init();
        for (uint32_t position = entry.start; position < entry.end; position++)
            crc = CRC32(crc, entry.blocks[position / kWebStreamMemoryBlockSize] + position % kWebStreamMemoryBlockSize, 1);
        return CRC32Finish(crc);
    }

    // The stream's directory against the manifest, the bytes of every entry by their CRC.
    void ExpectDirectoryMatches(const WebFixture& fixture, const FileStream& stream)
    {
        // Taken before GetEntries and held until the last entry is compared, so the list is read
        // under the mutex that the stream offers for it.
        Mutex::AutoLock lock(stream.GetEntryMutex());
        const WebDirectory& entries = stream.GetEntries();
        const nlohmann::json& expected = fixture.Info().at("entries");
        // Fatal, because the loop indexes both lists with the same i. ASSERT leaves only this
        // helper; the calling test carries on afterwards.
        ASSERT_EQ(expected.size(), entries.size()) << fixture.name;
        for (size_t i = 0; i < entries.size(); i++)
        {
            EXPECT_EQ(expected[i].at("name").get<std::string>(), entries[i].name.c_str()) << fixture.name;
            EXPECT_EQ(expected[i].at("offset").get<uint32_t>(), entries[i].start) << fixture.name;
            EXPECT_EQ(expected[i].at("offset").get<uint32_t>() + expected[i].at("size").get<uint32_t>(), entries[i].end);
            // The helper reads through the block pointers, so contents are compared only for
            // entries that have them.
            if (entries[i].blocks != nullptr)
            {
                EXPECT_EQ(expected[i].at("crc32").get<uint32_t>(), EntryCRCFromBlocks(entries[i])) << fixture.name;
            }
        }
    }

    // Built from iterators, so zero bytes in a file are kept and binary contents compare in full.
    std::string FileContents(const std::string& path)
    {
        Bytes bytes = ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    // The range must lie inside data; the iterator arithmetic does not check it.
    std::string Slice(const Bytes& data, size_t offset, size_t size)
    {
        return std::string(data.begin() + offset, data.begin() + offset + size);
    }
}

TEST(FileStreamMemory, HoldsEveryPackedFileWhateverThePieceSize)
{
    for (const char* name : { "web_v3_basic", "web_v2_basic", "web_v1_basic", "raw_v3_basic", "raw_v2_basic",
                              "raw_v3_unpadded_header", "web_v3_two_levels", "raw_v3_two_levels", "web_v3_size_high_bits",
                              "bundle_raw_v3", "bundle_web_v3", "raw_v3_300k", "web_v3_total_204800" })
    {
        WebFixture fixture = WebFixture::Load(name);
        const Bytes data = fixture.DataArea();
        // The first piece of a compressed stream must hold the 13-byte LZMA header.
        for (size_t piece : { data.size(), size_t(1000), size_t(13) })
        {
            // Pieces of 13 bytes take up to 1539 calls of Feed for 20000 bytes, so larger
            // containers skip this size.
            if (piece == 13 && data.size() > 20000)
                continue;
            std::unique_ptr<FileStream> stream = MakeMemoryStream(fixture);
            FeedInPieces(*stream, data, piece);
            // The unpacked size: a compressed stream has learned it from the LZMA header by now, a
            // raw one was given it by RawTotal.
            EXPECT_EQ(fixture.Info().at("data_size").get<uint32_t>(), stream->GetTotalSize()) << name;
            EXPECT_EQ(stream->GetTotalSize(), stream->GetProcessedSize()) << name << " piece " << piece;
            stream->Finish();
            EXPECT_EQ("", Text(stream->GetError())) << name << " piece " << piece;
            ExpectDirectoryMatches(fixture, *stream);
        }
    }
}

TEST(FileStreamMemory, ChecksTheCRCOfThePackedFilesOnlyWhenOneIsExpected)
{
    for (const char* name : { "web_v3_basic", "raw_v3_basic", "bundle_web_v3" })
    {
        WebFixture fixture = WebFixture::Load(name);
        const nlohmann::json& mismatch = fixture.Info().at("crc_mismatch");
        struct Case
        {
            uint32_t crc;
            std::string error;
        };
        // Zero switches the check off, the fixture's own CRC matches, and the wrong one from the
        // manifest has to produce the exact message.
        for (const Case& c : { Case{ 0, "" }, Case{ fixture.CRC(), "" },
                               Case{ mismatch.at("provided").get<uint32_t>(), mismatch.at("message").get<std::string>() } })
        {
            // A new stream for each case, since an error stays with the stream that met it.
            std::unique_ptr<FileStream> stream = MakeMemoryStream(fixture);
            stream->SetExpectedCRC(c.crc);
            const Bytes data = fixture.DataArea();
            stream->Feed(data.data(), uint32_t(data.size()));
            stream->Finish();
            EXPECT_EQ(c.error, Text(stream->GetError())) << name << " crc " << c.crc;
        }
    }
}

TEST(CompressedFileStream, LzmaHeaderFaults)
{
    WebFixture shortHeader = WebFixture::Load("web_lzma_header_12_bytes");
    Bytes data = shortHeader.DataArea();
    ASSERT_EQ(12u, data.size());
    CompressedFileStreamMemory direct;
    uint32_t length = uint32_t(data.size());
    // Called directly instead of through Feed, so that the null result can be checked beside the
    // error text.
    EXPECT_EQ(nullptr, direct.ReadLzmaHeader(data.data(), length));
    EXPECT_EQ("Invalid Duroz Web File (LZMA header to short, got 12, needed 13).", Text(direct.GetError()));

    // Property byte 0xE1 is refused by the decoder library, whose error number is its own.
    WebFixture props = WebFixture::Load("web_bad_lzma_props");
    data = props.DataArea();
    CompressedFileStreamMemory badProps;
    // In LZMA the first property byte must be below 9 * 5 * 5 = 225, and 0xE1 is exactly 225, the
    // lowest value refused. The message prints all five property bytes in hex.
    badProps.Feed(data.data(), uint32_t(data.size()));
    EXPECT_EQ("Invalid Duroz Web File (Couldn't Decode LZMA Header, Error 8, props: e100008000)", Text(badProps.GetError()));

    WebFixture corrupt = WebFixture::Load("web_corrupt_lzma_data");
    data = corrupt.DataArea();
    CompressedFileStreamMemory corrupted;
    // The header passes here and the fault lies in the packed data, so Feed itself has to report
    // it without waiting for Finish.
    corrupted.Feed(data.data(), uint32_t(data.size()));
    EXPECT_EQ("Invalid Duroz Web File (Decompression Failure).", Text(corrupted.GetError()));

    WebFixture good = WebFixture::Load("web_v3_basic");
    data = good.DataArea();
    CompressedFileStreamMemory ok;
    length = uint32_t(data.size());
    // The header is 5 property bytes and an 8-byte size. The returned pointer skips these 13 bytes
    // and length, which is passed by reference, drops by 13, so the two together describe the
    // packed data that is left.
    EXPECT_EQ(data.data() + 13, ok.ReadLzmaHeader(data.data(), length));
    EXPECT_EQ(data.size() - 13, length);
    EXPECT_EQ(good.Info().at("lzma").at("size_used").get<uint32_t>(), ok.GetTotalSize());
}

TEST(CompressedFileStream, OnlyTheLowWordOfTheLzmaSizeCounts)
{
    WebFixture fixture = WebFixture::Load("web_v3_size_high_bits");
    // Guards the fixture: with no high bits set in the 64-bit field, the checks below would pass
    // without testing anything. A field of 0x100000064, for example, has to count as 0x64 = 100.
    ASSERT_NE(fixture.Info().at("lzma").at("size_field").get<uint64_t>(), fixture.Info().at("lzma").at("size_used").get<uint64_t>());
    CompressedFileStreamMemory stream;
    const Bytes data = fixture.DataArea();
    stream.Feed(data.data(), uint32_t(data.size()));
    EXPECT_EQ(fixture.Info().at("data_size").get<uint32_t>(), stream.GetTotalSize());
    EXPECT_EQ(stream.GetTotalSize(), stream.GetProcessedSize());
    EXPECT_EQ("", Text(stream.GetError()));
}

TEST(CompressedFileStream, ATotalOfExactlyTwoBlocksAllocatesThree)
{
    WebFixture fixture = WebFixture::Load("web_v3_total_204800");
    CompressedFileStreamMemory stream;
    const Bytes data = fixture.DataArea();
    stream.Feed(data.data(), uint32_t(data.size()));
    EXPECT_EQ(204800u, stream.GetTotalSize());
    // Two blocks of 102400 bytes already hold all 204800, where rounding up would give 2. The
    // expected count of 3 pins the behaviour at an exact multiple, so code that walks the block
    // array must not derive its length by rounding up.
    EXPECT_EQ(3u, stream.GetMemoryBlockCount());
    ASSERT_NE(nullptr, stream.GetMemoryBlocks());
}

// An entry is listed only once all its bytes are decoded; until then re-reading the directory
// neither lists it nor fails the stream.
TEST(FileStreamMemory, ListsAnEntryOnlyOnceItsBytesAreIn)
{
    for (const char* name : { "web_v3_two_levels", "raw_v3_two_levels" })
    {
        WebFixture fixture = WebFixture::Load(name);
        const Bytes data = fixture.DataArea();
        // Each pair in levels gives the position in the file where a level's data ends and the
        // unpacked size reached there. The header size is subtracted because data starts behind
        // the header.
        const size_t level0 = fixture.Info().at("levels")[0][0].get<size_t>() - fixture.HeaderSize();
        std::unique_ptr<FileStream> stream = MakeMemoryStream(fixture);
        stream->Feed(data.data(), uint32_t(level0));
        // At least and not exactly, because the bytes up to the cut may also yield some of the
        // next file.
        EXPECT_GE(stream->GetProcessedSize(), fixture.Info().at("levels")[0][1].get<uint32_t>());
        // The directory itself is complete at this point, so the read succeeds although the second
        // file's bytes are still missing.
        EXPECT_TRUE(stream->ReadDirectoryFromBlocks(true));
        {
            // Scoped so that the mutex is free again before the stream is fed and its directory
            // read once more.
            Mutex::AutoLock lock(stream->GetEntryMutex());
            ASSERT_EQ(1u, stream->GetEntries().size()) << name;
            EXPECT_EQ("level0.bin", stream->GetEntries()[0].name);
        }
        stream->Feed(data.data() + level0, uint32_t(data.size() - level0));
        // This repeated read may add only the new entry. If level0.bin were listed a second time,
        // the size check in ExpectDirectoryMatches would fail.
        EXPECT_TRUE(stream->ReadDirectoryFromBlocks(true));
        EXPECT_EQ("", Text(stream->GetError()));
        ExpectDirectoryMatches(fixture, *stream);
    }
}

TEST(FileStreamMemory, APrematureDirectoryReadIsDiscardedOnlyWhenAsked)
{
    WebFixture fixture = WebFixture::Load("raw_v3_basic");
    const Bytes data = fixture.DataArea();
    UncompressedFileStream stream;
    stream.SetTotalSize(RawTotal(fixture));
    stream.Feed(data.data(), 10);
    // The order of the two reads matters. With true a failed read leaves no error behind, so the
    // same stream can be asked again with false, which records it; the other way round the stream
    // would already have failed.
    EXPECT_FALSE(stream.ReadDirectoryFromBlocks(true));
    EXPECT_EQ("", Text(stream.GetError()));
    EXPECT_FALSE(stream.ReadDirectoryFromBlocks(false));
    EXPECT_EQ(kCantReadDirectory, Text(stream.GetError()));
}

TEST(UncompressedFileStream, DropsAPieceBeyondTheTotalAndKeepsTheEarlierData)
{
    WebFixture fixture = WebFixture::Load("raw_v3_basic");
    const Bytes data = fixture.DataArea();
    const uint32_t total = RawTotal(fixture);
    // Has to exist before the Feed that logs the message.
    LogEntryCapture log;
    UncompressedFileStream stream;
    stream.SetTotalSize(total);
    stream.Feed(data.data(), total);
    const Bytes extra(10, 0xEE);
    stream.Feed(extra.data(), 10);
    // The first number already includes the refused piece: with a total of 500 the text would read
    // 510 < 500.
    EXPECT_EQ(1, log.Count("Processing more than expected, " + std::to_string(total + 10) + " < " + std::to_string(total)))
        << log.Describe();
    // The count moves on although nothing was stored, so the processed size can exceed the total.
    // The stream does not count as failed, and Finish still reads the directory from the blocks
    // filled earlier.
    EXPECT_EQ(total + 10, stream.GetProcessedSize());
    stream.Finish();
    EXPECT_EQ("", Text(stream.GetError()));
    ExpectDirectoryMatches(fixture, stream);
}

// Offsets and sizes come from the container: an entry must lie inside the data that exists.
TEST(FileStreamMemory, RefusesDirectoriesThatNameBytesOutsideTheData)
{
    for (const char* name : { "dir_entry_offset_overflow", "dir_entry_exceeds_data", "name_embedded_nul", "dir_truncated" })
    {
        WebFixture fixture = WebFixture::Load(name);
        const Bytes data = fixture.DataArea();
        std::unique_ptr<FileStream> stream = MakeMemoryStream(fixture);
        stream->Feed(data.data(), uint32_t(data.size()));
        // All the data is in and still no error: a memory stream leaves the verdict on its
        // directory to Finish.
        EXPECT_EQ("", Text(stream->GetError())) << name;
        stream->Finish();
        EXPECT_EQ(kCantReadDirectory, Text(stream->GetError())) << name;
        Mutex::AutoLock lock(stream->GetEntryMutex());
        // Entries accepted before the bad one may remain in the list, so it is not expected to be
        // empty, only to stay within the data.
        for (const WebDirectoryEntry& entry : stream->GetEntries())
            EXPECT_LE(entry.end, stream->GetTotalSize()) << name;
    }
}

TEST(FileStreamMemory, AnEmptyDirectoryIsValid)
{
    WebFixture fixture = WebFixture::Load("web_v3_empty_directory");
    std::unique_ptr<FileStream> stream = MakeMemoryStream(fixture);
    const Bytes data = fixture.DataArea();
    stream->Feed(data.data(), uint32_t(data.size()));
    // A nonzero value turns the check on even though there is no file to sum.
    stream->SetExpectedCRC(0x12345678);
    stream->Finish();
    // The CRC of no files is CRC32Finish(CRC32Init()) = 0.
    EXPECT_EQ("CRC Mismatch. Provided 12345678, calculated 0 from downloaded data. Will not load AssetBundle", Text(stream->GetError()));
    // A second stream without an expected CRC shows that the empty directory is no error in
    // itself.
    std::unique_ptr<FileStream> plain = MakeMemoryStream(fixture);
    plain->Feed(data.data(), uint32_t(data.size()));
    plain->Finish();
    EXPECT_EQ("", Text(plain->GetError()));
    EXPECT_TRUE(plain->GetEntries().empty());
}

TEST(LzmaAlloc, TheDictionaryBlockIsSharedByOneDecoderAtATime)
{
    // The size that is served from the shared block. It is also the dictionary size in the
    // properties e100008000 above, whose last four bytes are 0x00800000 in little-endian order.
    const size_t dictionary = 0x800000;
    void* first = LzmaAlloc(dictionary);
    // The shared block is in use, so a second request of the same size has to be served from
    // elsewhere.
    void* second = LzmaAlloc(dictionary);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    LzmaFree(first);
    // Getting the same address again after the free shows that first was the shared block.
    void* third = LzmaAlloc(dictionary);
    EXPECT_EQ(first, third);
    void* other = LzmaAlloc(dictionary - 16);
    EXPECT_NE(first, other);
    LzmaFree(other);
    LzmaFree(second);
    // third is the same pointer as first, so each block is freed exactly once for each time it was
    // handed out.
    LzmaFree(third);

    // Two containers decoded one after the other use the same block.
    WebFixture fixture = WebFixture::Load("web_v3_basic");
    const Bytes data = fixture.DataArea();
    for (int i = 0; i < 2; i++)
    {
        CompressedFileStreamMemory stream;
        stream.Feed(data.data(), uint32_t(data.size()));
        // The stream still has its decoder here, so a request of the same size must get a
        // different address. first was freed above and now serves only as an address to compare
        // with.
        void* probe = LzmaAlloc(dictionary);
        EXPECT_NE(first, probe) << "the decoder holds the shared block";
        LzmaFree(probe);
        stream.Finish();
        // The stream is still in scope, so it must be Finish and not the destructor that gives the
        // block back.
        void* again = LzmaAlloc(dictionary);
        EXPECT_EQ(first, again);
        LzmaFree(again);
    }
}

// Gives each test its own cache, as gtest builds a new object for every test. The member outlives
// the streams made in the test body, so their destructors run while the cache still exists.
class FileStreamDiskCacheTest : public testing::Test
{
protected:
    TestWebStreamCache m_Cache;

    // Name and version have to equal the defaults of MakeDiskStream, or the tests would look at a
    // folder that no stream writes.
    std::string EntryFolder() { return m_Cache.EntryFolder(kStreamUrl, 3); }
    bool EntryExists() { return std::filesystem::exists(EntryFolder()); }
};

TEST(FileStreamDiskCache, CommitsEveryPackedFileAsACacheEntry)
{
    // Not every file system takes user attributes, so one is tried on a file in a cache root
    // first. The attribute check further down runs only where this worked.
    bool xattrsWork = false;
    {
        TestWebStreamCache probeCache;
        std::string probe = probeCache.Root() + "/probe";
        std::ofstream(probe) << "x";
        const char one = 1;
        xattrsWork = setxattr(probe.c_str(), "user.probe", &one, 1, 0) == 0;
    }
    for (const char* name : { "web_v3_basic", "raw_v3_basic", "bundle_raw_v3", "bundle_web_v3", "raw_v3_300k" })
    {
        TestWebStreamCache cache;
        const std::string folder = cache.EntryFolder(kStreamUrl, 3);
        WebFixture fixture = WebFixture::Load(name);
        const Bytes data = fixture.DataArea();
        ConsoleCapture console;
        {
            std::unique_ptr<FileStream> stream = MakeDiskStream(fixture);
            EXPECT_EQ(2u, cache.TempItemCount()) << "the temporary folder and its lock file";
            // The first piece ends where the first 131072 bytes of the file end, since the header
            // in front of it is not fed. The later pieces have the same reduced size.
            FeedInPieces(*stream, data, 131072 - fixture.HeaderSize());
            ASSERT_EQ("", Text(stream->GetError())) << name;
            // Nothing may appear under the final path before the commit, even with all files
            // written.
            EXPECT_FALSE(std::filesystem::exists(folder));
            stream->Finish();
            ASSERT_EQ("", Text(stream->GetError())) << name;
        }
        // The stream is destroyed by now, so this also shows that its destructor leaves a
        // committed entry alone.
        ASSERT_TRUE(std::filesystem::exists(folder)) << name;
        EXPECT_EQ(0u, cache.TempItemCount()) << name;
        uint64_t size = 0;
        std::string info = "-1\n1700000000\n" + std::to_string(fixture.Info().at("entries").size()) + "\n";
        for (const auto& entry : fixture.Info().at("entries"))
        {
            const std::string path = folder + "/" + entry.at("name").get<std::string>();
            const Bytes written = ReadBytes(path);
            EXPECT_EQ(entry.at("size").get<size_t>(), written.size()) << path;
            EXPECT_EQ(entry.at("crc32").get<uint32_t>(), CRC32Finish(CRC32(CRC32Init(), written.data(), written.size()))) << path;
            size += entry.at("size").get<uint64_t>();
            info += entry.at("name").get<std::string>() + "\n";
            char value = 0;
            if (xattrsWork)
            {
                // On Apple platforms this attribute keeps a file out of backups. getxattr returns
                // the length of the value, so the two checks ask for one byte and for that byte to
                // be 1; a missing attribute would give -1.
                EXPECT_EQ(1, getxattr(path.c_str(), "user.com.apple.MobileBackup", &value, 1));
                EXPECT_EQ(1, value);
            }
        }
        EXPECT_EQ(info, FileContents(folder + "/__info"));
        // The lock file serves the temporary folder only and must not end up in the committed
        // entry.
        EXPECT_FALSE(std::filesystem::exists(folder + "/__lock"));
        ASSERT_EQ(1u, cache.Added().size());
        EXPECT_EQ(folder, cache.Added()[0].first);
        // The size reported to the cache includes __info: files of 100 and 50 bytes with an __info
        // of 40 bytes count as 190.
        EXPECT_EQ(size + info.size(), cache.Added()[0].second);
        EXPECT_EQ(std::string(kStreamUrl) + " cached to " + folder + "\n", console.Text());
    }
}

TEST_F(FileStreamDiskCacheTest, RefusesEntryNamesThatAreNotPlainFileNames)
{
    for (const char* name : { "name_dotdot_x", "name_info", "name_lock", "name_empty", "name_dot", "name_dotdot", "name_slash",
                              "name_backslash", "raw_name_dotdot_x" })
    {
        WebFixture fixture = WebFixture::Load(name);
        const Bytes data = fixture.DataArea();
        {
            std::unique_ptr<FileStream> stream = MakeDiskStream(fixture);
            stream->Feed(data.data(), uint32_t(data.size()));
            EXPECT_EQ(fixture.facts.at("expected_disk").get<std::string>(), Text(stream->GetError())) << name;
            // Finish on a failed stream must neither commit nor replace the error with another
            // one.
            stream->Finish();
            EXPECT_EQ(kCouldntWrite, Text(stream->GetError())) << name;
        }
        EXPECT_TRUE(m_Cache.Added().empty()) << name;
        EXPECT_TRUE(m_Cache.SharedIsEmpty()) << name;
        EXPECT_EQ(0u, m_Cache.TempItemCount()) << name;
        // A name that climbs out of the temporary folder would leave its file x in one of these
        // two places.
        EXPECT_FALSE(std::filesystem::exists(m_Cache.Root() + "/Temp/x")) << name;
        EXPECT_FALSE(std::filesystem::exists(m_Cache.Root() + "/x")) << name;

        // The same container is fine in memory.
        std::unique_ptr<FileStream> memory = MakeMemoryStream(fixture);
        memory->Feed(data.data(), uint32_t(data.size()));
        memory->Finish();
        EXPECT_EQ("", Text(memory->GetError())) << name;
    }
}

// Files are written in one pass with one file open: the same name twice, or ranges out of
// order, would overwrite or leave holes.
TEST_F(FileStreamDiskCacheTest, RefusesRepeatedNamesAndUnorderedRanges)
{
    const Bytes duplicate = BuildRawContainer({ { "a.bin", PatternBytes(100, 1) }, { "a.bin", PatternBytes(50, 2) } });
    UncompressedFileStreamDiskCache stream(kStreamUrl, 3);
    // The header of these built containers takes 49 bytes; the total and the data both start
    // behind it.
    stream.SetTotalSize(uint32_t(duplicate.size() - 49));
    stream.Feed(duplicate.data() + 49, uint32_t(duplicate.size() - 49));
    EXPECT_EQ(kCouldntWrite, Text(stream.GetError()));

    // Swap the two offsets of a valid container so that the directory runs backwards.
    Bytes unordered = BuildRawContainer({ { "a.bin", PatternBytes(100, 1) }, { "b.bin", PatternBytes(100, 2) } });
    // Behind the header come 4 bytes and then the entries: the name with its terminating zero (6
    // bytes for a.bin), a 4-byte offset and a 4-byte size. The first offset is therefore at 49 + 4
    // + 6 = 59 and the second at 59 + 8 + 6 = 73.
    const size_t firstOffset = 49 + 4 + 6, secondOffset = firstOffset + 8 + 6;
    // Both files are 100 bytes long, so after swapping only the offsets each range still lies
    // inside the data and the order is the one thing wrong.
    std::swap_ranges(unordered.begin() + firstOffset, unordered.begin() + firstOffset + 4, unordered.begin() + secondOffset);
    UncompressedFileStreamDiskCache backwards(kStreamUrl, 3);
    backwards.SetTotalSize(uint32_t(unordered.size() - 49));
    backwards.Feed(unordered.data() + 49, uint32_t(unordered.size() - 49));
    EXPECT_EQ(kCouldntWrite, Text(backwards.GetError()));

    // In memory the order does not matter, because entries only refer to ranges of blocks that are
    // already filled.
    UncompressedFileStream memory;
    memory.SetTotalSize(uint32_t(unordered.size() - 49));
    memory.Feed(unordered.data() + 49, uint32_t(unordered.size() - 49));
    memory.Finish();
    EXPECT_EQ("", Text(memory.GetError()));
}

TEST_F(FileStreamDiskCacheTest, AShortDecodeCommitsNothing)
{
    for (const char* name : { "web_truncated", "raw_truncated" })
    {
        WebFixture fixture = WebFixture::Load(name);
        const Bytes data = fixture.DataArea();
        {
            std::unique_ptr<FileStream> stream = MakeDiskStream(fixture);
            stream->Feed(data.data(), uint32_t(data.size()));
            // Missing bytes are no error during Feed, which cannot know that no more will come.
            EXPECT_EQ("", Text(stream->GetError())) << name;
            EXPECT_LT(stream->GetProcessedSize(), stream->GetTotalSize()) << name;
            // Only a complete stream is committed: a raw one with 900 of 1000 bytes returns from
            // Finish without setting an error.
            stream->Finish();
            EXPECT_GT(m_Cache.TempItemCount(), 1u) << name << ": kept until the stream is destroyed";
        }
        // The scope above has ended, so the destructor has removed the temporary folder.
        EXPECT_TRUE(m_Cache.Added().empty()) << name;
        EXPECT_TRUE(m_Cache.SharedIsEmpty()) << name;
        EXPECT_EQ(0u, m_Cache.TempItemCount()) << name;
    }
}

// A cache file on a full disk: a small write only fails when the file is closed, a large one
// at once. Either way nothing is committed.
TEST_F(FileStreamDiskCacheTest, AFailedWriteOrCloseCommitsNothing)
{
    struct Case
    {
        const char* fixture;
        const char* entry;
    };
    for (const Case& c : { Case{ "raw_v3_basic", "first.bin" }, Case{ "web_v3_basic", "second.bin" }, Case{ "raw_v3_300k", "big.bin" } })
    {
        WebFixture fixture = WebFixture::Load(c.fixture);
        const Bytes data = fixture.DataArea();
        {
            std::unique_ptr<FileStream> stream = MakeDiskStream(fixture);
            const std::string folder = DiskOf(*stream).GetTempFolder().c_str();
            // On Linux /dev/full can be opened, but writes to it fail for lack of space. The link
            // must be planted after the constructor has made the folder and before Feed opens the
            // entry's file, which then leads to the device.
            ASSERT_EQ(0, symlink("/dev/full", (folder + "/" + c.entry).c_str()));
            stream->Feed(data.data(), uint32_t(data.size()));
            // A file is closed during the Feed that brings its last byte, so even a failure that
            // shows only on closing is known before Finish.
            EXPECT_EQ(kCouldntWrite, Text(stream->GetError())) << c.fixture;
            stream->Finish();
        }
        EXPECT_TRUE(m_Cache.Added().empty()) << c.fixture;
        EXPECT_TRUE(m_Cache.SharedIsEmpty()) << c.fixture;
        EXPECT_EQ(0u, m_Cache.TempItemCount()) << c.fixture;
    }
}

TEST_F(FileStreamDiskCacheTest, ReplacesAnExistingEntryFolder)
{
    std::filesystem::create_directories(EntryFolder());
    // A file that the new container does not have: it would survive if the commit merged into the
    // old folder instead of replacing it.
    std::ofstream(EntryFolder() + "/old.bin") << "old";
    WebFixture fixture = WebFixture::Load("raw_v3_basic");
    const Bytes data = fixture.DataArea();
    std::unique_ptr<FileStream> stream = MakeDiskStream(fixture);
    stream->Feed(data.data(), uint32_t(data.size()));
    stream->Finish();
    EXPECT_EQ("", Text(stream->GetError()));
    EXPECT_FALSE(std::filesystem::exists(EntryFolder() + "/old.bin"));
    EXPECT_TRUE(std::filesystem::exists(EntryFolder() + "/first.bin"));
    EXPECT_TRUE(std::filesystem::exists(EntryFolder() + "/second.bin"));
}

TEST_F(FileStreamDiskCacheTest, AFailedCommitKeepsTheTemporaryFolderUntilTheStreamIsDestroyed)
{
    // Lets the data files be written normally and makes only the __info file fail, so the error
    // arises in the commit.
    m_Cache.SetInfoWrites(false);
    WebFixture fixture = WebFixture::Load("web_v3_basic");
    const Bytes data = fixture.DataArea();
    {
        std::unique_ptr<FileStream> stream = MakeDiskStream(fixture);
        stream->Feed(data.data(), uint32_t(data.size()));
        stream->Finish();
        EXPECT_EQ("Couldn't write cache header file.", Text(stream->GetError()));
        const std::string folder = DiskOf(*stream).GetTempFolder().c_str();
        // The data files are still in the temporary folder, so the failed commit has not moved or
        // deleted them.
        EXPECT_TRUE(std::filesystem::exists(folder + "/first.bin"));
        EXPECT_TRUE(std::filesystem::exists(folder + "/second.bin"));
    }
    EXPECT_EQ(0u, m_Cache.TempItemCount());
    EXPECT_FALSE(EntryExists());
    EXPECT_TRUE(m_Cache.Added().empty());
}

TEST_F(FileStreamDiskCacheTest, AsksTheCacheForRoomAndFailsWithoutIt)
{
    WebFixture fixture = WebFixture::Load("web_v3_basic");
    const Bytes data = fixture.DataArea();
    struct Case
    {
        bool evictionHelps;
        const char* error;
    };
    for (const Case& c : { Case{ false, "Not enough space in cache to write file." }, Case{ true, "" } })
    {
        // Ten free bytes are too few for this container; the flag decides whether the cache can
        // gain enough room when asked.
        m_Cache.SetFreeSpace(10, c.evictionHelps);
        // The counter runs on across the cases, so each case compares with its value from just
        // before.
        const int requests = m_Cache.FreeSpaceRequests();
        std::unique_ptr<FileStream> stream = MakeDiskStream(fixture);
        stream->Feed(data.data(), uint32_t(data.size()));
        EXPECT_EQ(c.error, Text(stream->GetError()));
        EXPECT_EQ(requests + 1, m_Cache.FreeSpaceRequests());
    }
    // Eviction would not help here either, so success without a new request shows that the cache
    // is asked only when the free space falls short.
    m_Cache.SetFreeSpace(100000, false);
    std::unique_ptr<FileStream> roomy = MakeDiskStream(fixture);
    const int requests = m_Cache.FreeSpaceRequests();
    roomy->Feed(data.data(), uint32_t(data.size()));
    EXPECT_EQ("", Text(roomy->GetError()));
    EXPECT_EQ(requests, m_Cache.FreeSpaceRequests());
}

TEST_F(FileStreamDiskCacheTest, APieceWithTheEndOfOneFileAndTheStartOfTheNextLeavesOnlyTheSecondOpen)
{
    WebFixture fixture = WebFixture::Load("raw_v3_basic");
    const Bytes data = fixture.DataArea();
    const nlohmann::json& entries = fixture.Info().at("entries");
    // Ends the first piece 10 bytes into the second entry, so a single Feed has to finish
    // first.bin and begin second.bin.
    const size_t cut = entries[1].at("offset").get<size_t>() + 10;
    UncompressedFileStreamDiskCache stream(kStreamUrl, 3);
    stream.SetTotalSize(RawTotal(fixture));
    stream.Feed(data.data(), uint32_t(cut));
    ASSERT_EQ("", Text(stream.GetError()));
    const std::string folder = stream.GetDiskCache().GetTempFolder().c_str();
    // Finding the complete contents on disk while the stream is still in use shows that first.bin
    // was flushed and not merely buffered. The temporary path serves only until Finish, after
    // which the files are read from the entry folder.
    EXPECT_EQ(Slice(data, entries[0].at("offset").get<size_t>(), entries[0].at("size").get<size_t>()), FileContents(folder + "/first.bin"));
    EXPECT_EQ("second.bin", stream.GetDiskCache().GetOpenEntryName());
    stream.Feed(data.data() + cut, uint32_t(data.size() - cut));
    // The last byte closes the last file, so no entry is open before the commit.
    EXPECT_EQ("", stream.GetDiskCache().GetOpenEntryName());
    stream.Finish();
    EXPECT_EQ("", Text(stream.GetError()));
    EXPECT_EQ(Slice(data, entries[1].at("offset").get<size_t>(), entries[1].at("size").get<size_t>()),
              FileContents(EntryFolder() + "/second.bin"));
}

TEST_F(FileStreamDiskCacheTest, TheStoredDirectoryMustArriveWithTheFirstPiece)
{
    WebFixture fixture = WebFixture::Load("raw_v3_basic");
    const Bytes data = fixture.DataArea();
    UncompressedFileStreamDiskCache stream(kStreamUrl, 3);
    stream.SetTotalSize(RawTotal(fixture));
    // The same ten bytes leave a raw memory stream without an error, but a disk stream needs the
    // names and ranges before it can write anything.
    stream.Feed(data.data(), 10);
    EXPECT_EQ(kCantReadDirectory, Text(stream.GetError()));
}

TEST(FileStreamDiskCacheWithoutCache, FailsAtTheFirstData)
{
    // Guards the premise that no cache is left registered by another test. For the same reason
    // this test does not use the fixture class, which holds a cache.
    ASSERT_EQ(nullptr, GetWebStreamCacheInterface());
    for (const char* name : { "web_v3_basic", "raw_v3_basic" })
    {
        WebFixture fixture = WebFixture::Load(name);
        const Bytes data = fixture.DataArea();
        // Construction must get through without a cache; the error is only due with the first
        // data.
        std::unique_ptr<FileStream> stream = MakeDiskStream(fixture);
        stream->Feed(data.data(), uint32_t(data.size()));
        EXPECT_EQ(kCouldntWrite, Text(stream->GetError())) << name;
    }
}
