/*
 * Drives WWWCached from request to bundle with a scripted transport in place of the platform's.
 * SetUp installs CreateScriptedDownload as the factory, so a download started by WWWCached adds a
 * Request to gTransport and feeds gTransport.answer to its stream. Tests set the answer, the
 * network error or the cache's state before creating the WWWCached, then check how many requests
 * were made and with which cached flag. GetCachedFiles on the bundle shows that it came from the
 * cache, GetWebStream that it came from memory.
 */
#include <ctime>
#include <nlohmann/json.hpp>
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Serialization/AssetBundles/AsyncCachedDurozWebStream.h"
#include "Runtime/Serialization/AssetBundles/BundleCacheTestFixture.h"
#include "Runtime/Serialization/AssetBundles/WWWCached.h"

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    // The query is not part of the entry's name, so entries for this URL are named after
    // "bundle.duroz3d" and the version.
    const char kBundleUrl[] = "http://127.0.0.1/x/bundle.duroz3d?session=9";

    // One call of the create function. The priority stays -1 until the download is given one,
    // which tells "never set" from a real value.
    struct Request
    {
        std::string url;
        bool cached;
        int version;
        uint32_t crc;
        int priority;
    };

    // The transport's script: what the server answers and what was asked of it.
    struct Transport
    {
        Bytes answer;
        // When not empty, the download ends with this error once it is waited on.
        std::string networkError;
        std::vector<Request> requests;
    };
    // Global because the create function is a plain function without a context argument; SetUp
    // resets it so that no test sees another's requests.
    Transport gTransport;

    // A download that receives the whole answer when it is created and finishes when waited on,
    // the way the platform transport calls back.
    class ScriptedDownload : public WWW
    {
    public:
        ScriptedDownload(const char* url, bool cached, int version, uint32_t crc)
            : WWW(cached, version, crc)
            , m_Url(url)
            , m_Finished(false)
        {
            m_Received = gTransport.answer;
            // False means that more may follow: the bytes are in, but the stream is not told of
            // the end until BlockUntilDone.
            FeedDurozWebStream(false);
        }

        const uint8_t* GetData() override { return m_Received.data(); }
        const uint8_t* GetPartialData() const override { return m_Received.data(); }
        size_t GetSize() override { return m_Received.size(); }
        size_t GetPartialSize() const override { return m_Received.size(); }
        double GetETA() const override { return 0.0; }
        void LockPartialData() override {}
        void UnlockPartialData() override {}
        void Cancel() override {}
        float GetProgress() const override { return m_Finished ? 1.0f : 0.5f; }
        float GetUploadProgress() const override { return 1.0f; }
        const char* GetUrl() const override { return m_Url.c_str(); }
        bool CanAccessData() const override { return true; }
        void SetThreadPriority(int priority) override
        {
            WWW::SetThreadPriority(priority);
            // Recorded on the newest request, which is the right one because WWWCached sets the
            // priority directly after creating a download.
            if (!gTransport.requests.empty())
                gTransport.requests.back().priority = priority;
        }
        void BlockUntilDone() override
        {
            if (!m_Finished)
            {
                m_Finished = true;
                // The error is set before the final feed, so it is already in place when the
                // stream is told that the data has ended.
                if (!gTransport.networkError.empty())
                    SetError(gTransport.networkError.c_str());
                FeedDurozWebStream(true);
            }
            // Runs on repeated calls too, so the stream's own work can go on after the transfer
            // has finished.
            if (GetDurozWebStream() != nullptr)
                GetDurozWebStream()->WaitAndUpdate();
        }
        int GetKind() const override { return kPlainDownload; }
        // Becomes true through BlockUntilDone alone; a test that just polls would never see the
        // download finish.
        bool IsDoneImpl() override { return m_Finished; }

    private:
        std::string m_Url;
        Bytes m_Received;
        bool m_Finished;
    };

    WWW* CreateScriptedDownload(const char* url, const void*, int, const WWW::HeaderMap&, bool cached, int version, uint32_t crc)
    {
        // Added before the download is returned, so that SetThreadPriority finds its request at
        // the back of the list.
        gTransport.requests.push_back(Request{ url, cached, version, crc, -1 });
        return new ScriptedDownload(url, cached, version, crc);
    }

    class WWWCachedTest : public BundleCacheTest
    {
    protected:
        void SetUp() override
        {
            BundleCacheTest::SetUp();
            gTransport = Transport();
            SetWWWCreateFunction(CreateScriptedDownload);
        }
        void TearDown() override
        {
            // Undone in the reverse order of SetUp: the script is removed before the cache fixture
            // is torn down.
            SetWWWCreateFunction(nullptr);
            BundleCacheTest::TearDown();
        }

        // The script holds the download until it has taken the bundle.
        AssetBundle* Download(int version, uint32_t crc, std::string* error = nullptr)
        {
            WWWCached* www = new WWWCached(kBundleUrl, version, crc);
            // Fetching the bundle blocks until the whole chain of cache load and downloads has
            // ended, so the error read next is the final one. It is copied into the caller's
            // string before Release, as the text belongs to the download.
            AssetBundle* bundle = Keep(GetAssetBundleFromWWW(*www));
            if (error != nullptr)
                *error = www->GetError() != nullptr ? www->GetError() : "";
            www->Release();
            return bundle;
        }
    };
}

TEST_F(WWWCachedTest, AMissIsDownloadedIntoTheCacheAndLoadedFromThere)
{
    const WebFixture fixture = WebFixture::Load("bundle_web_v3");
    gTransport.answer = fixture.bytes;
    ConsoleCapture console;
    AssetBundle* bundle = Download(7, fixture.CRC());
    ASSERT_NE(nullptr, bundle) << console.Text();
    ASSERT_EQ(1u, gTransport.requests.size());
    // The cache was enabled and ready, so the one request was made for storing in it.
    EXPECT_TRUE(gTransport.requests[0].cached);
    EXPECT_EQ(7, gTransport.requests[0].version);
    ASSERT_NE(nullptr, bundle->GetCachedFiles()) << "loaded from the cache, not from memory";
    EXPECT_EQ(7, bundle->GetCachedFiles()->version);
    EXPECT_NE(nullptr, bundle->Load("hero", kClassID_GameObject));
    EXPECT_TRUE(IsVersionCached(kBundleUrl, 7));
    EXPECT_NE(std::string::npos, console.Text().find(std::string("starting www download: ") + kBundleUrl + "\n"));
    EXPECT_NE(std::string::npos, console.Text().find(std::string("loading from cache: ") + kBundleUrl + "\n"));
    EXPECT_GT(GetCachingManager().GetCurrentCache().GetBytesUsed(), 0u);
}

TEST_F(WWWCachedTest, ACachedBundleLoadsWithoutADownload)
{
    const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
    WriteEntryFromFixture(EntryFolder(kBundleUrl, 3), fixture, (long long)time(nullptr));
    WWWCached* www = new WWWCached(kBundleUrl, 3, 0);
    // Polling IsDone moves the state machine but not the cache load, which needs preloading pumped
    // between the polls.
    ASSERT_TRUE(PumpPreloadingUntil([www]() { return www->IsDone(); }));
    EXPECT_FLOAT_EQ(1.0f, www->GetProgress());
    EXPECT_EQ(0.0, www->GetETA());
    AssetBundle* bundle = Keep(GetAssetBundleFromWWW(*www));
    ASSERT_NE(nullptr, bundle);
    // No request was made: the entry on disk was enough.
    EXPECT_TRUE(gTransport.requests.empty());
    EXPECT_NE(nullptr, bundle->Load("hero", kClassID_GameObject));
    www->Release();
}

TEST_F(WWWCachedTest, WithCachingDisabledTheBundleComesFromMemory)
{
    const WebFixture fixture = WebFixture::Load("bundle_web_v3");
    gTransport.answer = fixture.bytes;
    // Must come before the WWWCached is created, whose constructor reads the switch to choose
    // between cache and download.
    GetCachingManager().SetEnabled(false);
    AssetBundle* bundle = Download(1, 0);
    ASSERT_NE(nullptr, bundle);
    ASSERT_EQ(1u, gTransport.requests.size());
    EXPECT_FALSE(gTransport.requests[0].cached);
    EXPECT_EQ(nullptr, bundle->GetCachedFiles());
    EXPECT_NE(nullptr, bundle->GetWebStream());
    EXPECT_FALSE(IsVersionCached(kBundleUrl, 1));
}

// The cached copy does not match the CRC: deleted, downloaded again into the cache, loaded.
TEST_F(WWWCachedTest, ACachedBundleWithTheWrongCRCIsReplaced)
{
    const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
    const std::string folder = EntryFolder(kBundleUrl, 2);
    WriteEntryFromFixture(folder, fixture, (long long)time(nullptr));
    // Just the content changes. The record and the file names still match, so the checksum is what
    // exposes the entry.
    WriteFile(folder + "/CAB-4d7a1c3e9b2f4a60-shared", std::string("tampered"));
    gTransport.answer = fixture.bytes;
    // The load reports the mismatch and deletes the entry without a permanent failure, so
    // WWWCached downloads once more with the cache flag and then loads the new entry.
    AssetBundle* bundle = Download(2, fixture.CRC());
    ASSERT_NE(nullptr, bundle);
    ASSERT_EQ(1u, gTransport.requests.size());
    EXPECT_TRUE(gTransport.requests[0].cached);
    ASSERT_NE(nullptr, bundle->GetCachedFiles());
    // The file was written anew by the download, not just accepted as it was.
    EXPECT_NE("tampered", ReadText(folder + "/CAB-4d7a1c3e9b2f4a60-shared"));
}

// A container the cache has no room for carries on in memory: the bundle comes from the
// download's own stream and nothing is cached.
TEST_F(WWWCachedTest, AContainerTheCacheCannotTakeIsKeptInMemory)
{
    const WebFixture fixture = WebFixture::Load("bundle_raw_v3");
    gTransport.answer = fixture.bytes;
    // 16 bytes cannot hold the bundle, while the cache is still enabled and ready.
    GetCachingManager().GetCurrentCache().SetMaximumDiskSpace(16);
    std::string error;
    ConsoleCapture console;
    AssetBundle* bundle = Download(5, 0, &error);
    ASSERT_NE(nullptr, bundle) << error << console.Text();
    ASSERT_EQ(1u, gTransport.requests.size());
    // The download did ask for the cache; falling back to memory happened while it ran and needed
    // no second request.
    EXPECT_TRUE(gTransport.requests[0].cached);
    EXPECT_NE(nullptr, bundle->GetWebStream());
    EXPECT_EQ(nullptr, bundle->GetCachedFiles());
    EXPECT_FALSE(IsVersionCached(kBundleUrl, 5));
}

TEST_F(WWWCachedTest, ANetworkErrorEndsTheDownload)
{
    gTransport.networkError = "Couldn't resolve host";
    WWWCached* www = new WWWCached(kBundleUrl, 1, 0);
    // The cache holds no entry, so the wait passes through the miss and then the failing download.
    www->BlockUntilDone();
    ASSERT_NE(nullptr, www->GetError());
    EXPECT_EQ("Couldn't resolve host", std::string(www->GetError()));
    ConsoleCapture console;
    // Asking for the bundle afterwards gives null and logs the error behind a fixed introduction,
    // which comes from CanAccessData.
    EXPECT_EQ(nullptr, GetAssetBundleFromWWW(*www));
    EXPECT_NE(std::string::npos, console.Text().find("You are trying to load data from a www stream which had the following error when downloading.\nCouldn't resolve host"));
    www->Release();
}

TEST_F(WWWCachedTest, TheBytesAreNotOffered)
{
    WriteEntryFromFixture(EntryFolder(kBundleUrl, 3), WebFixture::Load("bundle_raw_v3"), (long long)time(nullptr));
    WWWCached* www = new WWWCached(kBundleUrl, 3, 0);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, www->GetData());
    EXPECT_EQ(0u, www->GetSize());
    const std::string text = console.Text();
    const std::string message = "WWWCached data can only be accessed using the assetBundle property!";
    const size_t first = text.find(message);
    ASSERT_NE(std::string::npos, first);
    // Searching from one past the first hit demands a second message: GetData and GetSize each log
    // their own.
    EXPECT_NE(std::string::npos, text.find(message, first + 1));
    // Lets the load still running finish and unloads its bundle, so that its files do not stay
    // registered for the next test.
    www->Cancel();
    www->Release();
}

TEST_F(WWWCachedTest, CancellingWhileTheCacheLoadRunsUnloadsItsBundle)
{
    WriteEntryFromFixture(EntryFolder(kBundleUrl, 3), WebFixture::Load("bundle_raw_v3"), (long long)time(nullptr));
    WWWCached* www = new WWWCached(kBundleUrl, 3, 0);
    // Called right after creation, without preloading having been pumped by the test; Cancel
    // itself pumps until the load has ended.
    www->Cancel();
    EXPECT_TRUE(www->IsDone());
    // The operation is kept until the WWWCached is destroyed, so its bundle ID can still be read
    // after the cancel.
    ASSERT_NE(nullptr, www->GetCacheOperation());
    // A non-zero ID proves that the load did produce a bundle; the next check shows that it was
    // unloaded and not merely never created.
    EXPECT_NE(0, www->GetCacheOperation()->GetBundleInstanceID());
    EXPECT_EQ(nullptr, FindObjectByInstanceIDLocked(www->GetCacheOperation()->GetBundleInstanceID()));
    EXPECT_FALSE(GetPersistentManager()->IsFileLoaded("CAB-4d7a1c3e9b2f4a60"));
    www->Release();
}

TEST_F(WWWCachedTest, APriorityGivenBeforeTheMissReachesTheDownload)
{
    gTransport.answer = WebFixture::Load("bundle_web_v3").bytes;
    WWWCached* www = new WWWCached(kBundleUrl, 4, 0);
    // At this point there is a cache load but no download, so the priority can only be stored for
    // later.
    www->SetThreadPriority(Thread::kLowPriority);
    // Stops as soon as a request appears, since the priority is passed on in the same step that
    // creates the download.
    ASSERT_TRUE(PumpPreloadingUntil([www]() { return www->IsDone() || !gTransport.requests.empty(); }));
    ASSERT_EQ(1u, gTransport.requests.size());
    EXPECT_EQ(Thread::kLowPriority, gTransport.requests[0].priority);
    // Finishes the transfer and hands the bundle to Keep, so it is not left without an owner.
    Keep(GetAssetBundleFromWWW(*www));
    www->Release();
}

// A download that fails in its container or cache (not on the network) is repeated as a plain
// download; that one's failure is the download's.
TEST_F(WWWCachedTest, AContainerFailureIsRetriedAsAPlainDownload)
{
    const WebFixture fixture = WebFixture::Load("bundle_web_v3");
    gTransport.answer = fixture.bytes;
    const uint32_t wrong = fixture.CRC() ^ 0x5A5A5A5A;
    std::string error;
    ConsoleCapture console;
    // The cached attempt fails on the checksum inside its stream, which starts a plain one. That
    // receives the same bytes and fails the same way, and as it is not cached its error ends the
    // request: two requests, no bundle.
    EXPECT_EQ(nullptr, Download(6, wrong, &error));
    ASSERT_EQ(2u, gTransport.requests.size());
    EXPECT_TRUE(gTransport.requests[0].cached);
    EXPECT_FALSE(gTransport.requests[1].cached);
    // Position 0 means that the error begins with the fixture's message; further text may follow
    // it.
    EXPECT_EQ(0u, error.find(fixture.Info().at("crc_mismatch").at("message").get<std::string>())) << error;
    EXPECT_FALSE(IsVersionCached(kBundleUrl, 6));
}
