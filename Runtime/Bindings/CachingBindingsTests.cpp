// "RivizAdudiv.Caching" and the cached download from behaviour code, over a bundle cache in a
// temporary Library folder.
#include <ctime>
#include <nlohmann/json.hpp>
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Serialization/AssetBundles/BundleCacheTestFixture.h"
#include "Runtime/Serialization/AssetBundles/WWWCached.h"

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    const char kBundleUrl[] = "http://127.0.0.1/x/bundle.duroz3d?session=9";
    // Log entries are counted by this text, so it has to follow the wording the engine logs.
    const char kCachedDataMessage[] = "WWWCached data can only be accessed using the assetBundle property!";

    // An audio module that only counts what it was asked.
    class CountingAudio : public IAudio
    {
    public:
        // Both creators return null, so a test can learn from this module only whether it was
        // reached.
        Object* CreateAudioClipFromWWW(WWW&, bool, bool, int) override
        {
            calls++;
            return nullptr;
        }
        Object* CreateAudioClipOGGFromWWW(WWW&) override
        {
            calls++;
            return nullptr;
        }
        int calls = 0;
    };

    // The runtime's fixture starts the object model; the cache's surroundings come on top.
    class CachingBindingTest : public BundleCacheTestOn<ScriptBehaviourTest>
    {
    protected:
        void StartEngine() override {}

        // The loading thread has run in the case's domain: it ends (in the cache fixture's
        // tear-down) before the domain goes.
        void TearDown() override
        {
            // The order matters: the collection runs finalizers, which may queue native releases,
            // the drain then carries those out, and the base tear-down comes last, while the
            // domain is still there for the first two steps.
            CollectGarbageAndFinalize();
            DrainScriptingReleaseQueue();
            BundleCacheTestOn<ScriptBehaviourTest>::TearDown();
        }

        static MonoObject* Call(const char* className, const char* name, void** arguments, int count)
        {
            return CallTestStatic(className, name, arguments, count);
        }
        static std::string CallText(const char* name, void** arguments = nullptr, int count = 0)
        {
            MonoObject* text = Call("CachingCalls", name, arguments, count);
            // The marker keeps a null result apart from an empty string in the comparisons.
            return text != nullptr ? ScriptingStringToUTF8((MonoString*)text).c_str() : "<null>";
        }
        // T must be the exact managed return type, since the boxed bytes are simply read as a T. A
        // null result gives T(), so it looks the same as 0 or false.
        template<class T>
        static T CallValue(const char* className, const char* name, void** arguments, int count)
        {
            MonoObject* boxed = Call(className, name, arguments, count);
            return boxed != nullptr ? *static_cast<T*>(mono_object_unbox(boxed)) : T();
        }
        static MonoString* String(const std::string& text) { return mono_string_new(mono_domain_get(), text.c_str()); }
        bool IsCached(const std::string& url, int version)
        {
            // Mono's invoke convention: a reference argument is passed as the object itself, a
            // value argument as the address of its value.
            void* arguments[] = { String(url), &version };
            return CallValue<MonoBoolean>("CachingCalls", "IsCached", arguments, 2) != 0;
        }

        // A cache entry of ten bytes, accounted by a freshly opened manager.
        void WriteEntryAndReopen(const std::string& url, int version, long long time)
        {
            // Data and info file are both written before the manager is deleted, because the
            // manager created next reads the folder when it opens. Waiting until the cache is
            // ready keeps the checks from running ahead of that.
            const std::string folder = EntryFolder(url, version);
            WriteFile(folder + "/data", std::string(10, 'd'));
            WriteFile(folder + "/__info", EntryInfo(time, { "data" }));
            DeleteCachingManager();
            GetCachingManager().GetCurrentCache().WaitUntilReady();
        }

    };

    long long Now()
    {
        return (long long)time(nullptr);
    }
}

TEST_F(CachingBindingTest, FixedAnswersAndTheManagerFlags)
{
    // The first two answers are constants in the bindings; the last two come from the manager and
    // its current cache.
    EXPECT_EQ("delete=False;version=-1;enabled=True;ready=True", CallText("Facts"));
    MonoBoolean off = 0;
    void* arguments[] = { &off };
    Call("CachingCalls", "SetEnabled", arguments, 1);
    // The native flag is read directly, so the setter is tested without relying on the managed
    // getter.
    EXPECT_FALSE(GetCachingManager().GetEnabled());
}

TEST_F(CachingBindingTest, ExpirationDelayIsCappedWithAnError)
{
    LogEntryCapture log;
    // 20000000 lies above the limit of 12960000, so the limit is stored and one error is logged.
    int delay = 20000000;
    void* arguments[] = { &delay };
    EXPECT_EQ(12960000, CallValue<int>("CachingCalls", "SetExpirationDelay", arguments, 1));
    EXPECT_EQ(1, log.Count("Cache expiration may not be higher then 12960000")) << log.Describe();
    delay = 1000;
    EXPECT_EQ(1000, CallValue<int>("CachingCalls", "SetExpirationDelay", arguments, 1));
    // The count is still 1: setting the permitted 1000 added no second error.
    EXPECT_EQ(1, log.Count("Cache expiration may not be higher then 12960000"));
}

TEST_F(CachingBindingTest, SpaceIsSixtyFourBitAndFreeIsMaximumLessUsed)
{
    WriteEntryAndReopen(kBundleUrl, 1, Now());
    const uint64_t used = GetCachingManager().GetCurrentCache().GetBytesUsed();
    // With nothing used, free and maximum would be equal and the subtraction would go untested.
    ASSERT_GT(used, 0u);
    // This is five times 2^30 and does not fit in 32 bits, so a narrowed value anywhere on the way
    // would change the printed numbers.
    int64_t maximum = 5368709120LL;
    void* arguments[] = { &maximum };
    EXPECT_EQ(maximum, CallValue<int64_t>("CachingCalls", "SetMaximum", arguments, 1));
    const std::string free = std::to_string(maximum - int64_t(used));
    EXPECT_EQ("free=" + free + ";available=" + free + ";used=" + std::to_string(used) + ";occupied=" + std::to_string(used) +
                  ";maximum=5368709120",
              CallText("Space"));
}

TEST_F(CachingBindingTest, IndexListsTheCacheFoldersInListOrder)
{
    // A second cache folder with its own info file and one entry, placed beside the shared one, so
    // that the list has two members.
    WriteFile(CacheRoot() + "/Kept/__info", std::to_string(Now() + 1000) + "\n1\n0\n");
    WriteFile(CacheRoot() + "/Kept/entry/data", std::string(7, 'k'));
    WriteFile(CacheRoot() + "/Kept/entry/__info", EntryInfo(Now(), { "data" }));
    std::filesystem::create_directories(SharedFolder());
    // Drops the list so that the following call to GetCacheList picks up the folders just written.
    ClearCacheList();
    std::string expected;
    for (Cache* cache : GetCacheList())
    {
        cache->WaitUntilReady();
        // The expected text repeats the binding's narrowing to a signed 32-bit size and follows
        // the list's own order, so the comparison also checks the order.
        expected += std::string(expected.empty() ? "" : ";") + Text(cache->GetFolderName()) + "," +
                    std::to_string(int32_t(uint32_t(cache->GetBytesUsed()))) + "," + std::to_string(cache->GetExpirationTime());
    }
    ASSERT_EQ(2u, GetCacheList().size());
    // Shows that the added folder really is in the list; otherwise two matching texts could both
    // lack it.
    EXPECT_NE(std::string::npos, expected.find("Kept,")) << expected;
    EXPECT_EQ(expected, CallText("Index"));
    // The list must not outlive the temporary folders it describes.
    ClearCacheList();
}

TEST_F(CachingBindingTest, CleaningStopsAtAFileInUse)
{
    WriteEntryAndReopen(kBundleUrl, 2, Now());
    const std::string folder = EntryFolder(kBundleUrl, 2);
    {
        // The lock is held only within this block. While it lasts, cleaning by name and cleaning
        // the current cache both answer 0, and the entry's files stay.
        HeldLock inUse(folder + "/data");
        void* arguments[] = { String("Shared") };
        EXPECT_EQ(0, CallValue<MonoBoolean>("CachingCalls", "CleanNamed", arguments, 1));
        EXPECT_TRUE(std::filesystem::exists(folder + "/data"));
        EXPECT_TRUE(std::filesystem::exists(folder + "/__info"));
        EXPECT_EQ(0, CallValue<MonoBoolean>("CachingCalls", "Clean", nullptr, 0));
        EXPECT_TRUE(std::filesystem::exists(folder + "/data"));
    }
    // With the lock released the same call succeeds, removes the folder and brings the accounted
    // bytes and entries to zero.
    EXPECT_NE(0, CallValue<MonoBoolean>("CachingCalls", "Clean", nullptr, 0));
    EXPECT_FALSE(std::filesystem::exists(SharedFolder()));
    EXPECT_EQ(0u, GetCachingManager().GetCurrentCache().GetBytesUsed());
    EXPECT_EQ(0u, GetCachingManager().GetCurrentCache().GetEntryCount());
}

TEST_F(CachingBindingTest, EntriesAreFoundAndMarkedByUrlAndVersion)
{
    // Before the entry exists, both the query and the marking answer no.
    EXPECT_FALSE(IsCached(kBundleUrl, 4));
    int version = 4;
    void* arguments[] = { String(kBundleUrl), &version };
    EXPECT_EQ(0, CallValue<MonoBoolean>("CachingCalls", "MarkAsUsed", arguments, 2));
    // The entry is dated 100 seconds back, so a new time written by the marking can be told from
    // the old one.
    WriteEntryAndReopen(kBundleUrl, 4, Now() - 100);
    EXPECT_TRUE(IsCached(kBundleUrl, 4));
    // The version is part of the key: the same URL with version 5 is not found.
    EXPECT_FALSE(IsCached(kBundleUrl, 5));
    const long long before = Now();
    EXPECT_NE(0, CallValue<MonoBoolean>("CachingCalls", "MarkAsUsed", arguments, 2));
    const std::string info = ReadText(EntryFolder(kBundleUrl, 4) + "/__info");
    // The time of last use stands on the second line of the info file; stoll stops at the end of
    // that line.
    const long long written = std::stoll(info.substr(info.find('\n') + 1));
    // Greater or equal, because the marking may fall within the same second as the reading of the
    // clock.
    EXPECT_GE(written, before) << info;
}

TEST_F(CachingBindingTest, TheConsoleWriterPrintsTextUnchangedAndNullNot)
{
    ConsoleCapture console;
    LogEntryCapture log;
    // The percent sign would be altered or lost if the text were used as a format string.
    void* text[] = { String("50% done\n") };
    Call("CachingCalls", "WriteToLog", text, 1);
    void* none[] = { nullptr };
    Call("CachingCalls", "WriteToLog", none, 1);
    // Only the first call shows up: the null text added nothing, and neither call reached the log.
    EXPECT_EQ("50% done\n", console.Text());
    EXPECT_TRUE(log.Entries().empty()) << log.Describe();
}

TEST_F(CachingBindingTest, ACachedDownloadGivesOutOnlyItsBundle)
{
    // The entry is put in the cache beforehand, so the download below can be answered from there.
    WriteEntryFromFixture(EntryFolder(kBundleUrl, 3), WebFixture::Load("bundle_raw_v3"), Now());
    CountingAudio audio;
    IAudio* saved = GetIAudio();
    // The counting module replaces the process-wide one and lives on this test's stack, so the
    // saved module has to be put back before the test returns.
    SetIAudio(&audio);
    int version = 3;
    void* arguments[] = { String(kBundleUrl), &version };
    MonoObject* download = Call("WebCalls", "Cached", arguments, 2);
    ASSERT_NE(nullptr, download);
    void* self[] = { download };
    // Loading finishes only while preloading is pumped, so the test drives it until the managed
    // side reports that it is done.
    ASSERT_TRUE(PumpPreloadingUntil([&]() { return CallValue<MonoBoolean>("WebCalls", "IsDone", self, 1) != 0; }));

    LogEntryCapture log;
    void* withTexture[] = { download, nullptr };
    MonoObject* answers = Call("WebCalls", "CachedData", withTexture, 2);
    EXPECT_EQ("bytes=null\ntexture=null\nload=returned\nogg=null\nclip=null", std::string(ScriptingStringToUTF8((MonoString*)answers).c_str()));
    // One message for each of the five accesses: bytes, texture, texture load, ogg and clip.
    EXPECT_EQ(5, log.Count(kCachedDataMessage)) << log.Describe();
    // The refusal comes before the audio module is asked, so its counter stays at zero.
    EXPECT_EQ(0, audio.calls);
    SetIAudio(saved);

    MonoObject* wrapper = Call("WebCalls", "Bundle", self, 1);
    AssetBundle* bundle = Keep(static_cast<AssetBundle*>(GetCachedPtrFromScriptingWrapperNullSafe(wrapper)));
    ASSERT_NE(nullptr, bundle);
    // After all the refused accesses the bundle still opens and gives out its object.
    EXPECT_NE(nullptr, bundle->Load("hero", kClassID_GameObject));
    Call("WebCalls", "Dispose", self, 1);
}
