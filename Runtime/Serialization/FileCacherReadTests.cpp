/*
 * Checks the file block cache against a 10000-byte temporary file, and the in-memory block source
 * against small arrays. The fixture writes the file before each of its tests, and expected bytes
 * are taken from the same pattern it was written from. Small block sizes and a maximum of two
 * blocks force eviction and reads across block borders. The missing-file tests need no fixture,
 * because their path must not exist.
 */
#include <gtest/gtest.h>
#include "Runtime/Serialization/FileCacherRead.h"
#include "Runtime/Serialization/MemoryCacherReadBlocks.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryTestFolder.h"

namespace
{
    std::vector<unsigned char> CacherPattern(size_t size)
    {
        std::vector<unsigned char> bytes(size);
        // A period of 253 doesn't divide the block sizes used here, so blocks start with different
        // bytes: with 2048-byte blocks, 0, 24 and 48. A block delivered in place of another is
        // noticed.
        for (size_t i = 0; i < size; i++)
            bytes[i] = static_cast<unsigned char>(i % 253);
        return bytes;
    }

    class FileCacherReadTest : public testing::Test
    {
    protected:
        void SetUp() override { m_Path = m_Folder.Write("asset.bin", m_Bytes); }
        TemporaryTestFolder m_Folder;
        // Initialized with the fixture object, so the bytes are ready when SetUp writes them.
        std::vector<unsigned char> m_Bytes = CacherPattern(10000);
        std::string m_Path;
    };
}

TEST_F(FileCacherReadTest, LastBlockIsShorter)
{
    FileCacherRead cacher(m_Path.c_str(), 7168, 2);
    EXPECT_EQ(10000u, cacher.GetFileLength());
    EXPECT_EQ(m_Path, cacher.GetPathName().c_str());
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    cacher.LockCacheBlock(1, &begin, &end);
    ASSERT_NE(nullptr, begin);
    // 10000 - 7168 = 2832, so end marks the end of the file data and end[-1] is its last byte.
    EXPECT_EQ(2832, end - begin);
    EXPECT_EQ(m_Bytes[7168], begin[0]);
    EXPECT_EQ(m_Bytes[9999], end[-1]);
    cacher.UnlockCacheBlock(1);
}

TEST_F(FileCacherReadTest, LockedBlocksStayBeyondTheMaximumUntilUnlocked)
{
    FileCacherRead cacher(m_Path.c_str(), 2048, 2);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    cacher.LockCacheBlock(0, &begin, &end);
    cacher.LockCacheBlock(1, &begin, &end);
    // Both cached blocks are locked, so nothing can be evicted and the third goes beyond the
    // maximum of 2.
    cacher.LockCacheBlock(2, &begin, &end);
    EXPECT_EQ(3u, cacher.GetCachedBlockCount());
    // Three blocks exceed two, and block 1 is the only unlocked one, so it goes at once.
    cacher.UnlockCacheBlock(1);
    EXPECT_EQ(2u, cacher.GetCachedBlockCount());
    EXPECT_FALSE(cacher.IsBlockCached(1));
    // The count is already back at 2, so these two unlocks evict nothing.
    cacher.UnlockCacheBlock(0);
    cacher.UnlockCacheBlock(2);
    EXPECT_EQ(2u, cacher.GetCachedBlockCount());
}

TEST_F(FileCacherReadTest, LeastRecentlyUsedUnlockedBlockIsEvicted)
{
    FileCacherRead cacher(m_Path.c_str(), 2048, 2);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    cacher.LockCacheBlock(0, &begin, &end);
    cacher.UnlockCacheBlock(0);
    cacher.LockCacheBlock(1, &begin, &end);
    // Block 0 is both the oldest and the only unlocked block, so it makes room for block 2.
    cacher.LockCacheBlock(2, &begin, &end);
    EXPECT_FALSE(cacher.IsBlockCached(0));
    EXPECT_TRUE(cacher.IsBlockCached(1));
    EXPECT_TRUE(cacher.IsBlockCached(2));
    // Block 2 of 2048 bytes starts at file offset 4096.
    EXPECT_EQ(m_Bytes[4096], begin[0]);
    cacher.UnlockCacheBlock(1);
    cacher.UnlockCacheBlock(2);
}

TEST_F(FileCacherReadTest, DirectReadPastTheEndIsReportedAndZeroFilled)
{
    FileCacherRead cacher(m_Path.c_str(), 7168, 2);
    // The 0xEE fill proves that the trailing zeros are written by the call and weren't there
    // before.
    std::vector<uint8_t> out(20, 0xEE);
    {
        ScopedLogCapture log;
        // Only 10 of the 20 bytes exist from 9990 on; they must still arrive, followed by 10
        // zeros.
        cacher.DirectRead(out.data(), 9990, 20);
        EXPECT_TRUE(log.Contains("m_FileSize - position < size"));
    }
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 10, m_Bytes.begin() + 9990));
    EXPECT_EQ(std::vector<uint8_t>(10, 0), std::vector<uint8_t>(out.begin() + 10, out.end()));
    // A fresh capture for a read within the file shows that the message is limited to overruns.
    ScopedLogCapture quiet;
    cacher.DirectRead(out.data(), 0, 20);
    EXPECT_EQ("", quiet.Text());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), m_Bytes.begin()));
}

TEST_F(FileCacherReadTest, ReadFileCacheSpansBlocks)
{
    FileCacherRead cacher(m_Path.c_str(), 1024, 2);
    std::vector<uint8_t> out(3000);
    // Bytes 1000 to 3999 take 24 from block 0, all of blocks 1 and 2, and 928 from block 3: four
    // blocks through a cache meant for two.
    ReadFileCache(cacher, out.data(), 1000, out.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), m_Bytes.begin() + 1000));
}

TEST(FileCacherRead, MissingFileIsReportedAndDeliversNothing)
{
    ScopedLogCapture log;
    FileCacherRead cacher("/nonexistent/duroz/sharedassets0.assets", 7168, 2);
    EXPECT_TRUE(log.Contains("Could not open file /nonexistent/duroz/sharedassets0.assets for read"));
    EXPECT_EQ(0u, cacher.GetFileLength());
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    // Locking still works without a file, but the range is empty.
    cacher.LockCacheBlock(0, &begin, &end);
    EXPECT_EQ(begin, end);
    cacher.UnlockCacheBlock(0);
}

TEST(FileCacherRead, AddressOfMemoryIsUnsupported)
{
    FileCacherRead cacher("/nonexistent/duroz/x", 7168, 2);
    // Capturing starts after construction, so the report about the missing file isn't part of this
    // log.
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, cacher.GetAddressOfMemory());
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}

TEST(MemoryCacherReadBlocks, DirectReadJoinsBlocksAndSizeZeroCopiesNothing)
{
    uint8_t first[8] = { 0, 1, 2, 3, 4, 5, 6, 7 };
    uint8_t second[8] = { 8, 9, 10, 11, 12, 13, 14, 15 };
    uint8_t third[8] = { 16, 17, 18 };
    uint8_t* blocks[3] = { first, second, third };
    // 19 bytes in blocks of 8 make 8 + 8 + 3, so the third array is used only for its first 3
    // bytes.
    MemoryCacherReadBlocks cacher(blocks, 19, 8);
    EXPECT_EQ("none", cacher.GetPathName());
    EXPECT_EQ(first, cacher.GetAddressOfMemory());

    uint8_t out[10];
    memset(out, 0xEE, sizeof(out));
    cacher.DirectRead(out, 5, 0);
    EXPECT_EQ(0xEE, out[0]);
    // Three bytes come from the first block and seven from the second, giving the values 5 to 14.
    cacher.DirectRead(out, 5, 10);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(5 + i, out[i]);

    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    cacher.LockCacheBlock(2, &begin, &end);
    EXPECT_EQ(3, end - begin);
    // Block 3 would start at 24, past the 19 bytes, and yields a null range.
    cacher.LockCacheBlock(3, &begin, &end);
    EXPECT_EQ(nullptr, begin);
}
