/*
 * Checks the bundle cache against real folders and files: tests write entry folders with a data
 * file and an "__info" record, open or query the cache, then compare both the accounting and what
 * is left on disk. Where the accounting of entries already on disk matters, the files come first,
 * then SetCurrentCache, then WaitUntilReady, because the scan started by opening is what counts
 * them. The CachedLoadTest group queues loads with QueueLoadFromCache, pumps preloading until they
 * finish and checks the error text, the bundle's instance ID and which files stay registered with
 * the persistent manager.
 */
#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include "Runtime/Serialization/AssetBundles/AsyncCachedDurozWebStream.h"
#include "Runtime/Serialization/AssetBundles/BundleCacheTestFixture.h"
#include "Runtime/Serialization/AssetBundles/SHA1Digest.h"

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    // Carries a host, a directory and a query around "b.dat", so the name tests can show that none
    // of the three reaches the digest.
    const char kUrl[] = "http://127.0.0.1/x/b.dat?k=1";

    // Seconds since the epoch, the unit of the times in the records. The clock may tick between a
    // call and its check, so comparisons leave a few seconds of slack.
    long long Now()
    {
        return (long long)time(nullptr);
    }
}

TEST_F(BundleCacheTest, EntryName_IsTheDigestOfTheFileNameAndVersion)
{
    // Known digests of "b.dat@3" and "b.dat".
    EXPECT_EQ("684eb1daf0832f0cc648292738461d4b5b2713b7", Text(CacheEntryName(kUrl, 3)));
    // Version 0 adds no "@0": the digest is that of the bare file name.
    EXPECT_EQ("2bf69a3bb6c5c3ec7e24f734fa8aeddbc1edd8bb", Text(CacheEntryName(kUrl, 0)));
    // Both URLs reduce to "b.dat", so the same file name and version on two servers share one
    // entry.
    EXPECT_EQ(Text(CacheEntryName(kUrl, 3)), Text(CacheEntryName("https://example.invalid/other/b.dat", 3)));
    EXPECT_EQ(Text(CacheEntryName("b.dat", 3)), Text(CacheEntryName(kUrl, 3)));
    // 7 is the length of "b.dat@3" without its terminating null, which must not enter the digest.
    EXPECT_EQ("684eb1daf0832f0cc648292738461d4b5b2713b7", Text(ComputeSHA1Hex("b.dat@3", 7)));
}

TEST_F(BundleCacheTest, SetUp_OpensSharedUnderTheLibraryFolderAndRegistersWithTheStreams)
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    EXPECT_TRUE(GetCachingManager().GetEnabled());
    EXPECT_EQ("Shared", Text(cache.GetFolderName()));
    EXPECT_EQ(SharedFolder(), Text(cache.GetPath("", false)));
    // The largest signed 64-bit value: by default the size sets no practical limit.
    EXPECT_EQ(UINT64_C(0x7FFFFFFFFFFFFFFF), cache.GetMaximumBytes());
    EXPECT_EQ(kMaxCacheExpirationDelay, cache.GetExpirationDelay());
    // The first GetCachingManager call above registered the interface; without it this pointer
    // could still be null.
    ASSERT_NE(nullptr, GetWebStreamCacheInterface());
    EXPECT_EQ(CacheRoot() + "/Temp", Text(GetWebStreamCacheInterface()->GetTempCachePath()));
    EXPECT_TRUE(std::filesystem::is_directory(CacheRoot() + "/Temp"));
}

TEST_F(BundleCacheTest, SetExpirationDelay_AboveTheLimitLogsAndStoresTheLimit)
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    // Creates the cache folder first, since the test reads the "__info" written there by the later
    // SetExpirationDelay call.
    cache.GetPath("", true);
    ConsoleCapture console;
    cache.SetExpirationDelay(20000000);
    EXPECT_NE(std::string::npos, console.Text().find("Cache expiration may not be higher then 12960000"));
    EXPECT_EQ(12960000, cache.GetExpirationDelay());
    cache.SetExpirationDelay(3600);
    EXPECT_EQ(3600, cache.GetExpirationDelay());
    // The renewed expiration time, the marker and the oldest entry's time (none).
    EXPECT_EQ(std::to_string(cache.GetExpirationTime()) + "\n1\n0\n", ReadText(SharedFolder() + "/__info"));
    // One second less than the delay, because Now is read later. With the delay set at second 100
    // the expiration is 3700; a check at second 101 still passes with 101 + 3599 = 3700.
    EXPECT_GE(cache.GetExpirationTime(), Now() + 3599);
}

TEST_F(BundleCacheTest, ReadEntryInfo_AcceptsOnlyCompleteRecords)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // A record is "-1", the last-use time, the number of files and that many names, one per line.
    // The second case promises two names and holds one, the third lists none. The last five hold
    // names that are not plain files of the entry: ones with a slash or backslash, "..", and the
    // cache's own "__info" and "__lock".
    const Case cases[] = {
        { "-1\n1700000000\n2\na\nb\n", true },
        { "-1\n1700000000\n2\na\n", false },
        { "-1\n1700000000\n0\n", false },
        { "1\n1700000000\n1\na\n", false },
        { "-1\nnot a time\n1\na\n", false },
        { "-1\n1700000000\n", false },
        { "", false },
        { "-1\n1700000000\n1\n../x\n", false },
        { "-1\n1700000000\n1\n__info\n", false },
        { "-1\n1700000000\n1\n__lock\n", false },
        { "-1\n1700000000\n1\na\\b\n", false },
        { "-1\n1700000000\n1\n..\n", false },
    };
    const std::string folder = m_Root + "/entry";
    for (const Case& c : cases)
    {
        WriteFile(folder + "/__info", c.text);
        int time = 0;
        // Fresh in each round, so values read from an earlier record cannot satisfy the checks of
        // a later one.
        AssetBundleFileNames names;
        EXPECT_EQ(c.valid, Cache::ReadEntryInfo(folder.c_str(), time, &names)) << c.text;
        // After a refusal the contents of time and names are left unchecked; callers should look
        // at the result first.
        if (c.valid)
        {
            EXPECT_EQ(1700000000, time);
            ASSERT_EQ(2u, names.size());
            EXPECT_EQ("b", Text(names[1]));
        }
    }
    AssetBundleFileNames names;
    names.push_back("one");
    // The return value is the length of the text written, so this also rules out the 0 that
    // reports failure.
    EXPECT_EQ(EntryInfo(1234, { "one" }).size(), Cache::WriteEntryInfo(folder.c_str(), 1234, names));
    EXPECT_EQ(EntryInfo(1234, { "one" }), ReadText(folder + "/__info"));
}

// The scan counts fresh entries, deletes expired ones and counts an unreadable one with time 0,
// which makes it the first to go when space runs out.
TEST_F(BundleCacheTest, Scan_AccountsEntriesAndEvictionTakesTheOldestFirst)
{
    const std::string expired = SharedFolder() + "/expired";
    const std::string unreadable = SharedFolder() + "/unreadable";
    const std::string older = SharedFolder() + "/older";
    const std::string newer = SharedFolder() + "/newer";
    WriteFile(expired + "/data", std::string(100, 'e'));
    // 100 seconds beyond the longest delay, so the entry counts as expired and the scan removes
    // its folder.
    WriteFile(expired + "/__info", EntryInfo(Now() - kMaxCacheExpirationDelay - 100, { "data" }));
    // Gets no "__info", so it has no last-use time to read and adds just its 1000 data bytes to
    // the total.
    WriteFile(unreadable + "/data", std::string(1000, 'u'));
    WriteFile(older + "/data", std::string(2000, 'o'));
    WriteFile(older + "/__info", EntryInfo(Now() - 500, { "data" }));
    WriteFile(newer + "/data", std::string(3000, 'n'));
    WriteFile(newer + "/__info", EntryInfo(Now() - 10, { "data" }));
    // The record file takes space too: an entry's size is its data plus its "__info".
    const uint64_t olderSize = std::filesystem::file_size(older + "/data") + std::filesystem::file_size(older + "/__info");
    const uint64_t newerSize = std::filesystem::file_size(newer + "/data") + std::filesystem::file_size(newer + "/__info");

    // Opened after the files are written, since the scan accounts what it finds in the folder. The
    // limit of 10000 leaves a little under 4000 bytes free beside the three surviving entries.
    ASSERT_TRUE(GetCachingManager().SetCurrentCache("Shared", 10000, false));
    Cache& cache = GetCachingManager().GetCurrentCache();
    // The scan runs on its own thread; reading the counts before it ends would see a partial
    // total.
    cache.WaitUntilReady();
    EXPECT_FALSE(std::filesystem::exists(expired));
    EXPECT_EQ(3u, cache.GetEntryCount());
    EXPECT_EQ(1000 + olderSize + newerSize, cache.GetBytesUsed());
    // The cache's own record names the oldest entry's time: the unreadable one's 0.
    EXPECT_NE(std::string::npos, ReadText(SharedFolder() + "/__info").find("\n1\n0\n"));

    {
        // An entry in use stays; the next oldest goes instead.
        HeldLock inUse(unreadable + "/data");
        // Asks for 500 bytes more than are free. The unreadable entry would go first but is held,
        // so the older one goes; its 2000 data bytes cover the 500, and the newer entry can stay.
        EXPECT_TRUE(cache.FreeSpace(cache.GetFreeBytes() + 500));
        EXPECT_TRUE(std::filesystem::exists(unreadable));
        EXPECT_FALSE(std::filesystem::exists(older));
        EXPECT_TRUE(std::filesystem::exists(newer));
    }
    // With the lock gone, one byte more than is free is enough to evict the unreadable entry, now
    // the oldest, and nothing else.
    EXPECT_TRUE(cache.FreeSpace(cache.GetFreeBytes() + 1));
    EXPECT_FALSE(std::filesystem::exists(unreadable));
    EXPECT_TRUE(std::filesystem::exists(newer));
    EXPECT_EQ(newerSize, cache.GetBytesUsed());
    // 20000 bytes exceed the limit of 10000, so no eviction could make them fit.
    EXPECT_FALSE(cache.FreeSpace(20000));
}

TEST_F(BundleCacheTest, MarkAsUsed_RefreshesTheEntryAndMakesItTheNewest)
{
    // Versions 3 and 5 of one URL have separate folders, so they are used and evicted
    // independently.
    const std::string folder = EntryFolder(kUrl, 3);
    const std::string other = EntryFolder(kUrl, 5);
    WriteFile(folder + "/data", std::string(10, 'd'));
    // Version 3 starts as the older of the two, 1000 seconds against 500. Without MarkAsUsed it
    // would be evicted first, which is what gives the check at the end its meaning.
    WriteFile(folder + "/__info", EntryInfo(Now() - 1000, { "data" }));
    WriteFile(other + "/data", std::string(10, 'o'));
    WriteFile(other + "/__info", EntryInfo(Now() - 500, { "data" }));
    ASSERT_TRUE(GetCachingManager().SetCurrentCache("Shared", 100000, false));
    Cache& cache = GetCachingManager().GetCurrentCache();
    cache.WaitUntilReady();
    ASSERT_EQ(2u, cache.GetEntryCount());

    EXPECT_TRUE(IsVersionCached(kUrl, 3));
    EXPECT_FALSE(IsVersionCached(kUrl, 4));
    // A version without an entry is refused; marking does not create one.
    EXPECT_FALSE(MarkAsUsed(kUrl, 4));
    EXPECT_TRUE(MarkAsUsed(kUrl, 3));
    int time = 0;
    ASSERT_TRUE(Cache::ReadEntryInfo(folder.c_str(), time, nullptr));
    // The record on disk was rewritten, not just the one in memory; the five seconds allow for a
    // slow run.
    EXPECT_GE(time, Now() - 5);
    // The scanned record moved too: eviction now takes the other entry first.
    EXPECT_TRUE(cache.FreeSpace(cache.GetFreeBytes() + 1));
    EXPECT_TRUE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(BundleCacheTest, CleanCache_DeletesTheFolderUnlessAnEntryIsInUse)
{
    const std::string folder = EntryFolder(kUrl, 3);
    WriteFile(folder + "/data", std::string(10, 'd'));
    WriteFile(folder + "/__info", EntryInfo(Now(), { "data" }));
    Cache& cache = GetCachingManager().GetCurrentCache();
    {
        // One locked file in one entry is enough to keep the whole cache folder.
        HeldLock inUse(folder + "/data");
        EXPECT_FALSE(cache.CleanCache());
        EXPECT_TRUE(std::filesystem::exists(folder));
    }
    EXPECT_TRUE(cache.CleanCache());
    // The cache folder itself goes, not just the entries in it, and the used bytes drop to 0 with
    // it.
    EXPECT_FALSE(std::filesystem::exists(SharedFolder()));
    EXPECT_EQ(0u, cache.GetBytesUsed());
}

TEST_F(BundleCacheTest, SweepTempCacheFolders_KeepsOnlyRunningDownloads)
{
    const std::string running = CacheRoot() + "/Temp/running";
    const std::string abandoned = CacheRoot() + "/Temp/abandoned";
    const std::string unlocked = CacheRoot() + "/Temp/unlocked";
    WriteFile(running + "/data", "x");
    // A lock file that nobody holds does not protect its folder: what counts is the held lock, not
    // the file's presence.
    WriteFile(abandoned + "/__lock", "");
    // No lock file at all, which the sweep also treats as left behind.
    WriteFile(unlocked + "/data", "x");
    HeldLock lock(running + "/__lock");
    SweepTempCacheFolders();
    EXPECT_TRUE(std::filesystem::exists(running));
    EXPECT_FALSE(std::filesystem::exists(abandoned));
    EXPECT_FALSE(std::filesystem::exists(unlocked));
}

TEST_F(BundleCacheTest, CacheList_OpensEveryFolderButTempAndDropsExpiredOnes)
{
    // A cache's own record starts with its expiration time: Kept has 1000 seconds left, Gone ran
    // out 1000 seconds ago.
    WriteFile(CacheRoot() + "/Kept/__info", std::to_string(Now() + 1000) + "\n1\n0\n");
    WriteFile(CacheRoot() + "/Gone/__info", std::to_string(Now() - 1000) + "\n1\n0\n");
    std::filesystem::create_directories(CacheRoot() + "/Temp");
    // Shared has no "__info" here; a folder without a record is listed, not taken for expired.
    std::filesystem::create_directories(SharedFolder());
    // The list is kept once built, so it is dropped to make GetCacheList read the folders just
    // written.
    ClearCacheList();
    const CacheList& caches = GetCacheList();
    std::vector<std::string> names;
    for (Cache* cache : caches)
    {
        cache->WaitUntilReady();
        names.push_back(Text(cache->GetFolderName()));
        EXPECT_TRUE(cache->GetAppendIdentifier());
    }
    // Sorted because the order in which a folder lists its contents is not something to rely on.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{ "Kept", "Shared" }), names);
    EXPECT_FALSE(std::filesystem::exists(CacheRoot() + "/Gone"));
    ClearCacheList();
}

class CachedLoadTest : public BundleCacheTest
{
protected:
    // Queues a load of kUrl, pumps preloading until it is done and hands the resulting bundle to
    // Keep. The caller receives the operation, finished or failed, and must call Release on it.
    AsyncCachedDurozWebStream* LoadAndWait(int version, uint32_t crc)
    {
        AsyncCachedDurozWebStream* operation = QueueLoadFromCache(kUrl, version, crc);
        EXPECT_TRUE(PumpPreloadingUntil([operation]() { return operation->IsDone(); }));
        Keep(static_cast<AssetBundle*>(FindObjectByInstanceIDLocked(operation->GetBundleInstanceID())));
        return operation;
    }
};

TEST_F(CachedLoadTest, LoadsTheBundleOfAnEntryWithItsRecord)
{
    const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
    const std::string folder = EntryFolder(kUrl, 3);
    WriteEntryFromFixture(folder, fixture, Now() - 100);
    // The first round passes 0 and the second the real checksum. The second also shows that the
    // first left nothing behind that blocks loading the same files again.
    for (uint32_t crc : { 0u, fixture.CRC() })
    {
        AsyncCachedDurozWebStream* operation = LoadAndWait(3, crc);
        EXPECT_EQ("", Text(operation->GetError()));
        EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
        Object* object = FindObjectByInstanceIDLocked(operation->GetBundleInstanceID());
        ASSERT_NE(nullptr, object);
        ASSERT_TRUE(object->IsDerivedFrom(kClassID_AssetBundle));
        AssetBundle* bundle = static_cast<AssetBundle*>(object);
        ASSERT_NE(nullptr, bundle->GetCachedFiles());
        EXPECT_EQ(3, bundle->GetCachedFiles()->version);
        EXPECT_EQ(2u, bundle->GetCachedFiles()->names.size());
        Object* hero = bundle->Load("hero", kClassID_GameObject);
        ASSERT_NE(nullptr, hero);
        EXPECT_STREQ("Hero", hero->GetName());
        // The entry was written 100 seconds old, so a recent time can only come from the load.
        int time = 0;
        ASSERT_TRUE(Cache::ReadEntryInfo(folder.c_str(), time, nullptr));
        EXPECT_GE(time, Now() - 5) << "a load refreshes the entry";
        // The bundle must be unloaded before the next round, whose load would otherwise meet files
        // of the same name already registered.
        UnloadAssetBundle(bundle, true);
        EXPECT_FALSE(GetPersistentManager()->IsFileLoaded("CAB-4d7a1c3e9b2f4a60"));
        operation->Release();
    }
}

TEST_F(CachedLoadTest, CRCMismatchDeletesTheEntry)
{
    const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
    const std::string folder = EntryFolder(kUrl, 3);
    WriteEntryFromFixture(folder, fixture, Now());
    // XOR with a non-zero constant always gives a different value, whatever the fixture's checksum
    // is.
    const uint32_t wrong = fixture.CRC() ^ 0x5A5A5A5A;
    AsyncCachedDurozWebStream* operation = LoadAndWait(3, wrong);
    char expected[200];
    snprintf(expected, sizeof(expected), "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached AssetBundle", wrong, fixture.CRC());
    EXPECT_EQ(expected, Text(operation->GetError()));
    // No permanent failure: WWWCached answers this result with a new download, and the deleted
    // entry leaves room for the replacement.
    EXPECT_FALSE(operation->HasFailed());
    EXPECT_EQ(0, operation->GetBundleInstanceID());
    EXPECT_FALSE(std::filesystem::exists(folder));
    operation->Release();
}

TEST_F(CachedLoadTest, FailuresLeaveNothingRegistered)
{
    const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
    const std::string folder = EntryFolder(kUrl, 3);
    {
        // Nothing has been written to the entry folder yet, so there is no record to read.
        AsyncCachedDurozWebStream* operation = LoadAndWait(3, 0);
        EXPECT_EQ("Could not read __info file.", Text(operation->GetError()));
        operation->Release();
    }
    WriteEntryFromFixture(folder, fixture, Now());
    // The record still lists this file, so reading it succeeds and the load fails later, while the
    // files are being opened.
    std::filesystem::remove(folder + "/CAB-4d7a1c3e9b2f4a60-shared");
    {
        ConsoleCapture console;
        AsyncCachedDurozWebStream* operation = LoadAndWait(3, 0);
        EXPECT_EQ("Cannot load cached AssetBundle.", Text(operation->GetError()));
        EXPECT_FALSE(operation->HasFailed());
        operation->Release();
    }
    // The first file registered before the second failed; it must not block the next load.
    EXPECT_FALSE(GetPersistentManager()->IsFileLoaded("CAB-4d7a1c3e9b2f4a60"));

    // Restores the complete entry, so that the name clash is what stops the third load.
    WriteEntryFromFixture(folder, fixture, Now());
    AssetBundle* memory = Keep(CreateAssetBundleFromMemoryImmediate(fixture.bytes.data(), fixture.bytes.size(), true));
    ASSERT_NE(nullptr, memory);
    AsyncCachedDurozWebStream* operation = LoadAndWait(3, 0);
    EXPECT_EQ("Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.", Text(operation->GetError()));
    // Unlike the two cases before, this one is final: downloading again would meet the same clash,
    // so WWWCached passes the error on instead.
    EXPECT_TRUE(operation->HasFailed());
    operation->Release();
}
