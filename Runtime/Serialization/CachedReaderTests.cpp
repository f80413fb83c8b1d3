/*
 * Checks that CachedReader returns the same bytes and positions whichever block source lies
 * beneath it, and how it behaves at the limits of an object, a stream and a resource image. The
 * parameterized tests run over an array, a block table and a file, whose differing block sizes
 * move the boundaries. The remaining tests each build a small reader of their own. Failures are
 * observed through a ScopedLogCapture, which is created after InitRead where only the later access
 * is of interest.
 */
#include <gtest/gtest.h>
#include <memory>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryTestFolder.h"

namespace
{
    // The i / 251 term breaks the 256-byte period of i * 7: byte 0 is 0, but byte 256 is (1792 +
    // 1) & 0xff = 1, so data taken from the wrong block does not match by accident.
    std::vector<unsigned char> Pattern(size_t size)
    {
        std::vector<unsigned char> bytes(size);
        for (size_t i = 0; i < size; i++)
            bytes[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xff);
        return bytes;
    }

    enum SourceKind
    {
        kMemoryArray,
        kMemoryBlocks,
        kFile
    };

    // GoogleTest finds this overload by argument type, and PrintToStringParamName turns its text
    // into the test name suffix, so the names must stay free of spaces and punctuation.
    void PrintTo(SourceKind kind, std::ostream* out)
    {
        *out << (kind == kMemoryArray ? "MemoryArray" : kind == kMemoryBlocks ? "MemoryBlocks"
                                                                              : "File");
    }

    // One byte stream served by any of the three block sources.
    class StreamSource
    {
    public:
        StreamSource(SourceKind kind, const std::vector<unsigned char>& bytes)
        {
            m_Array.assign(bytes.begin(), bytes.end());
            if (kind == kMemoryArray)
                m_Cacher.reset(new MemoryCacheReader(m_Array));
            else if (kind == kMemoryBlocks)
            {
                const size_t blockSize = 100;
                // The table points into m_Array, which must therefore be filled before this loop
                // and not resized afterwards.
                for (size_t start = 0; start < bytes.size(); start += blockSize)
                    m_Blocks.push_back(m_Array.data() + start);
                m_Cacher.reset(new MemoryCacherReadBlocks(m_Blocks.data(), bytes.size(), blockSize));
            }
            else
                m_Cacher.reset(new FileCacherRead(m_Folder.Write("stream.bin", bytes).c_str(), 64, 2));
        }
        CacheReaderBase& Cacher() { return *m_Cacher; }

    private:
        TemporaryTestFolder m_Folder;
        dynamic_array<uint8_t> m_Array;
        std::vector<uint8_t*> m_Blocks;
        // Declared last so that it is destroyed first, before the array, block table and folder
        // that it may still refer to.
        std::unique_ptr<CacheReaderBase> m_Cacher;
    };

    // One object range: where it starts and the sizes of the consecutive reads that together fill
    // it exactly.
    struct ReadCase
    {
        size_t start;
        std::vector<size_t> pieces;
    };

    class CachedReaderSources : public testing::TestWithParam<SourceKind>
    {};
}

TEST_P(CachedReaderSources, ReadsInPiecesGiveTheStreamBytesInOrder)
{
    const std::vector<unsigned char> bytes = Pattern(2000);
    // A case can stay within a block for one source and cross a boundary for another: bytes 60 to
    // 68 cross at 64 in the file source but lie inside the first 100-byte block of the table.
    const ReadCase cases[] = {
        { 0, { 4, 4, 4 } },
        { 250, { 10 } },          // across a memory-array block boundary
        { 60, { 8 } },            // across a file block boundary
        { 3, { 1000 } },          // many blocks from an unaligned start
        { 0, { 1, 1999 } },       // direct read up to the very end
        { 256, { 512, 1, 300 } }, // whole blocks first, then a remainder
        { 1990, { 10 } },
        { 5, { 0, 7, 0, 900, 64, 128 } },
    };
    for (const ReadCase& c : cases)
    {
        StreamSource source(GetParam(), bytes);
        size_t total = 0;
        for (size_t piece : c.pieces)
            total += piece;
        CachedReader reader;
        reader.InitRead(source.Cacher(), c.start, total);
        // The extra byte is a guard: it must still hold 0xEE at the end, which shows that no read
        // wrote past its destination.
        std::vector<unsigned char> got(total + 1, 0xEE);
        size_t at = 0;
        for (size_t piece : c.pieces)
        {
            reader.Read(got.data() + at, piece);
            at += piece;
            EXPECT_EQ(c.start + at, reader.GetPosition());
        }
        EXPECT_EQ(c.start + total, reader.End());
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + total, bytes.begin() + c.start)) << "start " << c.start;
        EXPECT_EQ(0xEE, got[total]);
    }
}

TEST_P(CachedReaderSources, ReadingPastTheObjectReportsOnceAndYieldsZerosFromThenOn)
{
    const std::vector<unsigned char> bytes = Pattern(300);
    StreamSource source(GetParam(), bytes);
    CachedReader reader;
    // The object covers bytes 10 to 16 of a 300-byte stream, so only the object limit can be
    // violated below, not the stream limit.
    reader.InitRead(source.Cacher(), 10, 6);
    uint32_t first = 0;
    reader.Read(first);
    // Compares the low byte, which is the first one in the stream on a little-endian machine.
    EXPECT_EQ(bytes[10], first & 0xff);

    ScopedLogCapture log;
    uint32_t second = 0xFFFFFFFF;
    // Only 2 of the 4 bytes at position 14 belong to the object. The end, 18, exceeds 16, so the
    // value is zeroed as a whole and the position does not advance.
    reader.Read(second);
    EXPECT_EQ(0u, second);
    EXPECT_EQ(14u, reader.GetPosition());
    // The bytes are there, but the reader stays silent and zero for this object.
    uint8_t third = 0xFF;
    reader.Read(third);
    EXPECT_EQ(0, third);
    // Neither call may move a silenced reader: the window is empty, so both reach SetPosition,
    // which returns without changing the cursor.
    reader.Skip(1);
    reader.Align4();
    EXPECT_EQ(14u, reader.GetPosition());
    EXPECT_EQ(14u, reader.End());
    EXPECT_EQ(1, log.Count("corrupted!"));
    const std::string path = source.Cacher().GetPathName().c_str();
    EXPECT_TRUE(log.Contains("The file '" + path + "' is corrupted! Remove it and launch duroz again!\n"
                                                   "[Position out of bounds! 18 > 16]"))
        << log.Text();
}

INSTANTIATE_TEST_SUITE_P(AllSources, CachedReaderSources, testing::Values(kMemoryArray, kMemoryBlocks, kFile),
                         testing::PrintToStringParamName());

TEST(CachedReader, OneCallCanReportBeyondTheStreamAndBeyondTheObject)
{
    const std::vector<unsigned char> bytes = Pattern(6);
    dynamic_array<uint8_t> data;
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader cacher(data);
    CachedReader reader;
    // InitRead checks just the start position, so a 10-byte range over a 6-byte stream is accepted
    // silently and reported by the read.
    reader.InitRead(cacher, 0, 10);
    ScopedLogCapture log;
    uint8_t out[12];
    // Prefilled with a nonzero value so that the zeros checked below must have been written by the
    // reader.
    memset(out, 0xAA, sizeof(out));
    reader.Read(out, 12);
    EXPECT_TRUE(log.Contains("[Position out of bounds! 12 > 6]"));
    EXPECT_TRUE(log.Contains("[Position out of bounds! 12 > 10]"));
    EXPECT_EQ(2, log.Count("corrupted!"));
    for (uint8_t b : out)
        EXPECT_EQ(0, b);
}

TEST(CachedReader, PositionBeforeTheObjectIsReported)
{
    dynamic_array<uint8_t> data;
    data.resize_initialized(64, 1);
    MemoryCacheReader cacher(data);
    CachedReader reader;
    reader.InitRead(cacher, 8, 16);
    ScopedLogCapture log;
    // Position 4 lies in the stream but before the object's start at 8; the rejected move leaves
    // the reader at 8.
    reader.SetPosition(4);
    EXPECT_EQ(8u, reader.GetPosition());
    EXPECT_TRUE(log.Contains("The file 'MemoryStream' is corrupted! Remove it and launch duroz again!\n[Position out of bounds! 4 < 8]"));
}

TEST(CachedReader, ReadingExactlyToTheEndOfTheObjectIsSilent)
{
    dynamic_array<uint8_t> data;
    data.resize_initialized(600, 3);
    MemoryCacheReader cacher(data);
    CachedReader reader;
    reader.InitRead(cacher, 100, 500);
    ScopedLogCapture log;
    std::vector<uint8_t> out(500);
    // With 256-byte blocks this takes 156 bytes up to the boundary, 256 directly and 88 from the
    // last block. It ends exactly at 600, which passes because the limit checks are strict.
    reader.Read(out.data(), out.size());
    EXPECT_EQ(600u, reader.End());
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(std::vector<uint8_t>(500, 3), out);
}

TEST(CachedReader, AlignRoundsTheStreamPositionUpToFour)
{
    dynamic_array<uint8_t> data;
    data.resize_initialized(64, 0);
    MemoryCacheReader cacher(data);
    // The pairs are start and expected position. For 255 the result equals the end of the first
    // 256-byte block, so the cursor may rest there without switching blocks.
    const size_t cases[][2] = { { 8, 8 }, { 9, 12 }, { 11, 12 }, { 0, 0 }, { 255, 256 } };
    for (const auto& c : cases)
    {
        dynamic_array<uint8_t> big;
        big.resize_initialized(512, 0);
        MemoryCacheReader bigCacher(big);
        CachedReader reader;
        reader.InitRead(bigCacher, 0, 512);
        reader.SetPosition(c[0]);
        reader.Align4();
        EXPECT_EQ(c[1], reader.GetPosition()) << c[0];
        reader.End();
    }
}

TEST(CachedReader, SkipMovesWithinAndAcrossBlocks)
{
    const std::vector<unsigned char> bytes = Pattern(1024);
    dynamic_array<uint8_t> data;
    data.assign(bytes.begin(), bytes.end());
    MemoryCacheReader cacher(data);
    CachedReader reader;
    reader.InitRead(cacher, 0, 1024);
    reader.Skip(10);
    uint8_t b = 0;
    reader.Read(b);
    EXPECT_EQ(bytes[10], b);
    // The cursor is at 11 after the read, so the target is 611: beyond the first window, in block
    // 2 at offset 99 with 256-byte blocks.
    reader.Skip(600);
    reader.Read(b);
    EXPECT_EQ(bytes[611], b);
    EXPECT_EQ(612u, reader.End());
}

TEST(CachedReader, HugeSizesFromCorruptDataDoNotOverflow)
{
    dynamic_array<uint8_t> data;
    data.resize_initialized(16, 9);
    MemoryCacheReader cacher(data);
    CachedReader reader;
    reader.InitRead(cacher, 0, 16);
    ScopedLogCapture log;
    // The target lies far past both limits, so SetPosition silences the reader before moving it.
    // The position stays 0, and GetBytesLeft gives 0 although the 16-byte range is unread.
    reader.Skip(SIZE_MAX - 2);
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(0u, reader.GetBytesLeft());
    EXPECT_EQ(0u, reader.End());
}

TEST(CachedReader, FetchResourceImageDataChecksTheSpanAgainstTheImage)
{
    TemporaryTestFolder folder;
    const std::vector<unsigned char> imageBytes = Pattern(100);
    ResourceImage image(folder.Write("data.resS", imageBytes).c_str(), false);
    ASSERT_EQ(100u, image.GetSize());
    ResourceImageGroup group;
    group.resourceImages[kResourceImageDefault] = &image;

    dynamic_array<uint8_t> data;
    data.resize_initialized(8, 0);
    MemoryCacheReader cacher(data);
    CachedReader reader;
    reader.InitRead(cacher, 0, 8);
    reader.SetResourceImageGroup(group);

    {
        // The group is set but no image has been activated yet, so even a span that would fit is
        // refused and logged.
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, reader.FetchResourceImageData(0, 4));
        EXPECT_TRUE(log.Contains("Resource image for 'MemoryStream' couldn't be loaded!"));
    }

    // Looks the pointer up in the group at this moment, so the group has to be set first.
    reader.SetActiveResourceImage(kResourceImageDefault);
    // The last 10 bytes of the image: 90 + 10 = 100 touches the end without passing it.
    const uint8_t* inside = reader.FetchResourceImageData(90, 10);
    ASSERT_NE(nullptr, inside);
    EXPECT_EQ(imageBytes[90], inside[0]);

    // Each span breaks the limit of 100 differently. An empty span at 101 still fails because of
    // its offset, and in the last two pairs offset + size would wrap to 1 and seem to fit.
    const size_t outside[][2] = { { 91, 10 }, { 101, 0 }, { 0, 101 }, { SIZE_MAX, 2 }, { 2, SIZE_MAX } };
    for (const auto& span : outside)
    {
        ScopedLogCapture log;
        EXPECT_EQ(nullptr, reader.FetchResourceImageData(span[0], span[1]));
        EXPECT_TRUE(log.Contains("Resource image for 'MemoryStream' couldn't be loaded!")) << span[0] << " " << span[1];
    }
    reader.End();
}

// No InitRead is needed here: the record is built from the arguments and the active image's path,
// without touching a block source.
TEST(CachedReader, StreamedResourceInfoNamesTheActiveImage)
{
    ResourceImage streamed("/nowhere/level0.resS", true);
    ResourceImageGroup group;
    group.resourceImages[kResourceImageStreamed] = &streamed;
    CachedReader reader;
    reader.SetResourceImageGroup(group);
    reader.SetActiveResourceImage(kResourceImageStreamed);
    StreamedResource info = reader.GetStreamedResourceInfo(128, 64);
    EXPECT_EQ(128u, info.offset);
    EXPECT_EQ(64u, info.size);
    EXPECT_EQ("/nowhere/level0.resS", info.path);
    reader.ClearActiveResourceImage();
    EXPECT_EQ(nullptr, reader.GetActiveResourceImage());
}

// Construction logs the failure and leaves a usable object with its path and size 0, so
// FetchResourceImageData would refuse any nonempty span of it.
TEST(ResourceImage, UnreadableFileIsReportedAndKept)
{
    ScopedLogCapture log;
    ResourceImage image("/nonexistent/duroz/file.res", false);
    EXPECT_TRUE(log.Contains("Resource image couldn't be loaded completely"));
    EXPECT_EQ(0u, image.GetSize());
    EXPECT_EQ("/nonexistent/duroz/file.res", image.GetPath());
}
