/*
 * Drives CachedWriter over a contiguous sink and a block sink and compares what arrives with a
 * known byte pattern. Each round trip follows the same order: attach the sink, write, complete,
 * and only then inspect the result. Two tests call the block sink directly, to check its block
 * count and its unsupported address query.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/BlockMemoryCacheWriter.h"
#include "Runtime/Serialization/CachedReader.h"
#include "Runtime/Serialization/CachedWriter.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    std::vector<uint8_t> WriterPattern(size_t size)
    {
        std::vector<uint8_t> bytes(size);
        // Neighbouring bytes differ by 13 modulo 256 (1, 14, 27, ...), so a lost or doubled byte
        // shows up in the comparison.
        for (size_t i = 0; i < size; i++)
            bytes[i] = static_cast<uint8_t>(i * 13 + 1);
        return bytes;
    }
}

TEST(MemoryCacheWriter, HoldsExactlyTheBytesWritten)
{
    dynamic_array<uint8_t> out;
    MemoryCacheWriter sink(out);
    CachedWriter writer;
    writer.InitWrite(sink);
    const std::vector<uint8_t> bytes = WriterPattern(10);
    writer.Write(bytes.data(), bytes.size());
    EXPECT_EQ(10u, writer.GetPosition());
    EXPECT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(10u, out.size());
    // Capacity is checked as well as size: completing must leave no spare room behind the 10
    // bytes.
    EXPECT_EQ(10u, out.capacity());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin()));
}

TEST(MemoryCacheWriter, WritesInAnyPiecesAcrossBlocks)
{
    // Zero covers completing without a single write; 255, 256 and 257 lie just below, at and just
    // above a multiple of 256.
    const size_t sizes[] = { 0, 1, 255, 256, 257, 512, 1000 };
    for (size_t total : sizes)
    {
        const std::vector<uint8_t> bytes = WriterPattern(total);
        dynamic_array<uint8_t> out;
        MemoryCacheWriter sink(out);
        CachedWriter writer;
        writer.InitWrite(sink);
        size_t at = 0;
        // Pieces grow as 1, 4, 13, 40, 121, 364, and the last is cut to what remains. For 1000
        // bytes the first six make 543, so the seventh is 457 long.
        for (size_t piece = 1; at < total; piece = piece * 3 + 1)
        {
            const size_t n = piece < total - at ? piece : total - at;
            writer.Write(bytes.data() + at, n);
            at += n;
        }
        EXPECT_TRUE(writer.CompleteWriting());
        ASSERT_EQ(total, out.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin())) << total;
    }
}

TEST(CachedWriter, AlignAfterFiveBytesWritesThreeZeros)
{
    dynamic_array<uint8_t> out;
    MemoryCacheWriter sink(out);
    CachedWriter writer;
    writer.InitWrite(sink);
    const uint8_t five[5] = { 9, 9, 9, 9, 9 };
    writer.Write(five, 5);
    // Offset 5 is padded through 6 and 7 to 8; the second call finds 8 already aligned and writes
    // nothing.
    writer.Align4();
    EXPECT_EQ(8u, writer.GetPosition());
    writer.Align4();
    EXPECT_EQ(8u, writer.GetPosition());
    writer.CompleteWriting();
    const uint8_t expected[8] = { 9, 9, 9, 9, 9, 0, 0, 0 };
    ASSERT_EQ(8u, out.size());
    EXPECT_EQ(0, memcmp(expected, out.data(), 8));
}

TEST(MemoryCacheWriter, ForeignMemoryIsCopiedNotWrittenInto)
{
    uint8_t foreign[4] = { 1, 2, 3, 4 };
    dynamic_array<uint8_t> out;
    // The array starts out on memory it doesn't own. Writing 4 bytes, as many as the foreign
    // buffer holds, shows that the sink moves to its own storage even when the data would fit.
    out.assign_external(foreign, foreign + 4);
    MemoryCacheWriter sink(out);
    CachedWriter writer;
    writer.InitWrite(sink);
    const uint32_t value = 0xA0B0C0D0;
    writer.Write(value);
    writer.CompleteWriting();
    EXPECT_TRUE(out.owns_data());
    ASSERT_EQ(4u, out.size());
    EXPECT_EQ(0, memcmp(&value, out.data(), 4));
    EXPECT_EQ(1, foreign[0]);
    EXPECT_EQ(4, foreign[3]);
}

TEST(BlockMemoryCacheWriter, CompletingKeepsOneBlockBeyondTheSize)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    // Completing is called without any writes, so the block count follows from the given size
    // alone. The second, smaller size shows that blocks are also given back.
    EXPECT_TRUE(sink.CompleteWriting(512));
    EXPECT_EQ(3u, sink.GetBlockCount());
    EXPECT_EQ(512u, sink.GetFileLength());
    EXPECT_TRUE(sink.CompleteWriting(10));
    EXPECT_EQ(1u, sink.GetBlockCount());
    EXPECT_FALSE(sink.WritesToFile());
}

TEST(BlockMemoryCacheWriter, ReadsBackThroughMemoryBlocks)
{
    const std::vector<uint8_t> bytes = WriterPattern(1000);
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    CachedWriter writer;
    writer.InitWrite(sink);
    // The split at 300 makes the second write begin away from the start of the data, and both
    // calls must join without a gap.
    writer.Write(bytes.data(), 300);
    writer.Write(bytes.data() + 300, 700);
    ASSERT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(1000u, sink.GetFileLength());

    // The reader works on the sink's own blocks, so the sink has to stay alive until the read is
    // done.
    MemoryCacherReadBlocks source(sink.GetCacheBlocks(), sink.GetFileLength(), sink.GetCacheSize());
    CachedReader reader;
    reader.InitRead(source, 0, 1000);
    std::vector<uint8_t> got(1000);
    reader.Read(got.data(), got.size());
    EXPECT_EQ(1000u, reader.End());
    EXPECT_EQ(bytes, got);
}

TEST(CacheWriterBase, AddressOfMemoryIsUnsupportedByDefault)
{
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, sink.GetAddressOfMemory());
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}
