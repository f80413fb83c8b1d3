/*
 * Drives the download base class with ScriptedWWW, which stands in for a platform transport:
 * Deliver appends bytes and reports them, FinishRequest reports the end. Fixture containers are
 * cut at chosen offsets, and the tests then look at the download and at the stream it created. A
 * stream works on its own thread, so results are read only after WaitAndUpdate. The last part
 * replaces the registered create function to see what CreateWWW passes on.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Core/Web/FileStream.h"
#include "Runtime/Core/Web/WWW.h"
#include "Tests/Support/WebTestFixtures.h"
#include <nlohmann/json.hpp>

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    const char kWWWUrl[] = "http://127.0.0.1/x/b.dat?k=1";

    // A download whose data arrives as the test hands it over, the way the platform transport
    // calls back: data-arrived after every piece, once more when the request finishes.
    class ScriptedWWW : public WWW
    {
    public:
        // When given, destroyed is set to true by the destructor, which lets a test observe the
        // deletion without touching the freed object. The bool must outlive the download.
        ScriptedWWW(const char* url, bool cached = false, int version = 0, uint32_t crc = 0, bool* destroyed = nullptr)
            : WWW(cached, version, crc)
            , m_Url(url)
            , m_Finished(false)
            , m_Locks(0)
            , m_Destroyed(destroyed)
        {
        }
        ~ScriptedWWW()
        {
            if (m_Destroyed != nullptr)
                *m_Destroyed = true;
        }

        void Deliver(const Bytes& bytes, size_t begin, size_t end)
        {
            // The buffer keeps everything received so far, since FeedDurozWebStream parses from
            // the start until it has decided and afterwards skips the bytes it has already fed.
            m_Received.insert(m_Received.end(), bytes.begin() + begin, bytes.begin() + end);
            FeedDurozWebStream(false);
        }
        void FinishRequest()
        {
            // No bytes come with this call, so an existing stream that has been fed everything
            // receives a null pointer, length 0 and the completion flag.
            m_Finished = true;
            FeedDurozWebStream(true);
        }
        int Locks() const { return m_Locks; }

        virtual const uint8_t* GetData() { return m_Received.data(); }
        virtual const uint8_t* GetPartialData() const { return m_Received.data(); }
        virtual size_t GetSize() { return m_Received.size(); }
        virtual size_t GetPartialSize() const { return m_Received.size(); }
        virtual double GetETA() const { return 0.0; }
        // A counter in place of a real lock: 0 after the feeds shows that locks and unlocks
        // balanced.
        virtual void LockPartialData() { m_Locks++; }
        virtual void UnlockPartialData() { m_Locks--; }
        virtual void Cancel() {}
        virtual float GetProgress() const { return m_Finished ? 1.0f : 0.0f; }
        virtual float GetUploadProgress() const { return 1.0f; }
        virtual const char* GetUrl() const { return m_Url.c_str(); }
        virtual bool CanAccessData() const { return true; }
        virtual void BlockUntilDone() {}
        virtual int GetKind() const { return kPlainDownload; }
        virtual bool IsDoneImpl() { return m_Finished; }

    private:
        std::string m_Url;
        Bytes m_Received;
        bool m_Finished;
        int m_Locks;
        bool* m_Destroyed;
    };

    // Downloads are reference counted, so the smart pointer gives up its one reference instead of
    // deleting the object itself.
    struct Release
    {
        void operator()(WWW* www) const { www->Release(); }
    };
    using DownloadPtr = std::unique_ptr<ScriptedWWW, Release>;

    // The cuts are ascending end offsets, and the total size is added as the last one. { 100, 700
    // } delivers [0, 100), [100, 700) and [700, size); no cuts deliver everything at once.
    void DeliverAll(ScriptedWWW& www, const Bytes& bytes, std::vector<size_t> cuts = {})
    {
        size_t at = 0;
        cuts.push_back(bytes.size());
        for (size_t cut : cuts)
        {
            www.Deliver(bytes, at, cut);
            at = cut;
        }
        www.FinishRequest();
        // A plain file has no stream to wait for. For a container the wait lets the worker finish
        // before the caller checks errors, entries or the cache.
        if (www.GetDurozWebStream() != nullptr)
            www.GetDurozWebStream()->WaitAndUpdate();
    }
}

// The first five bytes, "<html", already match neither signature, so the decision falls on the
// first delivery. Without a stream, IsDone follows the transport's own flag and IsCached the
// constructor argument, which is why both cached values are run.
TEST(WWW, APlainFileNeverGetsAWebStream)
{
    for (bool cached : { false, true })
    {
        const std::string text = "<html>not a container, no NUL byte anywhere</html>";
        const Bytes bytes(text.begin(), text.end());
        DownloadPtr www(new ScriptedWWW(kWWWUrl, cached, 3));
        www->Deliver(bytes, 0, 5);
        www->Deliver(bytes, 5, bytes.size());
        EXPECT_EQ(nullptr, www->GetDurozWebStream());
        EXPECT_FALSE(www->IsDone());
        www->FinishRequest();
        EXPECT_EQ(nullptr, www->GetDurozWebStream());
        EXPECT_TRUE(www->IsDone());
        EXPECT_EQ(cached, www->IsCached());
        EXPECT_EQ(nullptr, www->GetError());
        EXPECT_EQ(0u, www->GetContainerFileSize());
        EXPECT_EQ(0, www->Locks());
    }
}

// Recognised on the callback that completes the header and fed from the container's first byte.
TEST(WWW, AHeaderSplitOverThreeCallbacksIsRecognisedWhenComplete)
{
    for (const char* name : { "web_v3_basic", "raw_v3_basic", "bundle_web_v3" })
    {
        WebFixture fixture = WebFixture::Load(name);
        const nlohmann::json& fields = fixture.Info().at("header_fields");
        // Both cuts fall inside fields: one shortly after the player version begins, the other
        // three bytes into the level table. At the second cut the header size is already readable,
        // but it exceeds the bytes at hand, so the parser keeps waiting.
        const size_t first = fields.at("player_version").get<size_t>() + 2;
        const size_t second = fields.at("level_table").get<size_t>() + 3;
        DownloadPtr www(new ScriptedWWW(kWWWUrl));
        www->Deliver(fixture.bytes, 0, first);
        EXPECT_EQ(nullptr, www->GetDurozWebStream()) << name;
        www->Deliver(fixture.bytes, first, second);
        EXPECT_EQ(nullptr, www->GetDurozWebStream()) << name;
        www->Deliver(fixture.bytes, second, fixture.HeaderSize());
        ASSERT_NE(nullptr, www->GetDurozWebStream()) << name;
        // Only the header has been delivered, so the stream cannot have finished yet.
        EXPECT_FALSE(www->IsDone());
        www->Deliver(fixture.bytes, fixture.HeaderSize(), fixture.bytes.size());
        www->FinishRequest();
        DurozWebStream* stream = www->GetDurozWebStream();
        stream->WaitAndUpdate();
        EXPECT_EQ(nullptr, www->GetError()) << name;
        EXPECT_TRUE(www->IsDone()) << name;
        // Counts the bytes of the first two deliveries too, which arrived before the stream
        // existed.
        EXPECT_EQ(int(fixture.bytes.size()), stream->GetBytesReceived()) << name;
        EXPECT_EQ(fixture.Info().at("complete_file_size").get<uint32_t>(), www->GetContainerFileSize()) << name;
        Mutex::AutoLock lock(DurozWebStream::GetStreamListMutex());
        ASSERT_NE(nullptr, stream->GetFileStream());
        EXPECT_EQ(fixture.Info().at("entries").size(), stream->GetFileStream()->GetEntries().size()) << name;
        EXPECT_EQ(0, www->Locks());
    }
}

// Each of these headers is accepted by ParseWebFileHeader, because without a stream GetError would
// return null. The failures are raised later, by the stream itself.
TEST(WWW, AStreamFailureIsReportedWithTheURL)
{
    struct Case
    {
        const char* fixture;
        const char* error;
    };
    for (const Case& c : { Case{ "raw_v1", "Invalid Duroz Web File (Can't parse header)." },
                           Case{ "web_truncated", "Bad file length." },
                           Case{ "web_lzma_header_12_bytes", "Invalid Duroz Web File (LZMA header to short, got 12, needed 13)." } })
    {
        WebFixture fixture = WebFixture::Load(c.fixture);
        DownloadPtr www(new ScriptedWWW(kWWWUrl));
        DeliverAll(*www, fixture.bytes);
        ASSERT_NE(nullptr, www->GetError()) << c.fixture;
        EXPECT_EQ(std::string(c.error) + " URL: " + kWWWUrl, www->GetError());
        // A failed stream counts as done; otherwise a caller polling IsDone would never stop.
        EXPECT_TRUE(www->IsDone());
        // An error of the download's own comes first.
        www->SetError("Failed downloading");
        // The first GetError call stored the stream's text in m_Error, so this also shows that
        // SetError replaces a text stored earlier.
        EXPECT_STREQ("Failed downloading", www->GetError());
    }
}

TEST(WWW, ACachedContainerIsCommittedUnderItsURLAndVersion)
{
    // Declared before the download and therefore destroyed after it, so the cache is there for as
    // long as the stream is.
    TestWebStreamCache cache;
    WebFixture fixture = WebFixture::Load("web_v3_basic");
    DownloadPtr www(new ScriptedWWW(kWWWUrl, true, 7, fixture.CRC()));
    DeliverAll(*www, fixture.bytes, { 100, 700 });
    EXPECT_EQ(nullptr, www->GetError());
    EXPECT_TRUE(www->IsCached());
    ASSERT_NE(nullptr, www->GetDurozWebStream());
    EXPECT_EQ(kWWWUrl, www->GetDurozWebStream()->GetCacheName());
    EXPECT_EQ(7, www->GetDurozWebStream()->GetVersion());
    EXPECT_EQ(fixture.CRC(), www->GetDurozWebStream()->GetExpectedCRC());
    // Exactly one commit although the data came in three pieces, in the folder belonging to this
    // URL and version.
    ASSERT_EQ(1u, cache.Added().size());
    EXPECT_EQ(cache.EntryFolder(kWWWUrl, 7), cache.Added()[0].first);

    // A cache without room: the download carries on in memory and is not cached after all.
    TestWebStreamCache full;
    full.SetFreeSpace(0, false);
    DownloadPtr uncached(new ScriptedWWW(kWWWUrl, true, 7));
    DeliverAll(*uncached, fixture.bytes);
    EXPECT_EQ(nullptr, uncached->GetError());
    // The constructor was given true; the answer changes because the stream's cache name is now
    // empty.
    EXPECT_FALSE(uncached->IsCached());
    EXPECT_TRUE(full.Added().empty());
}

// Covers both ways a priority reaches the worker: one set before the stream exists is remembered
// and applied on creation, one set later is forwarded directly.
TEST(WWW, ThePriorityGoesToTheStreamWorker)
{
    WebFixture fixture = WebFixture::Load("raw_v3_300k");
    DownloadPtr www(new ScriptedWWW(kWWWUrl));
    EXPECT_EQ(Thread::kNormalPriority, www->GetThreadPriority());
    www->SetThreadPriority(Thread::kBelowNormalPriority);
    // 1000 bytes are enough to complete this header but not the file, so the second change meets a
    // stream still in use.
    www->Deliver(fixture.bytes, 0, 1000);
    ASSERT_NE(nullptr, www->GetDurozWebStream());
    EXPECT_EQ(Thread::kBelowNormalPriority, www->GetDurozWebStream()->GetThread().GetPriority());
    www->SetThreadPriority(Thread::kLowPriority);
    EXPECT_EQ(Thread::kLowPriority, www->GetDurozWebStream()->GetThread().GetPriority());
    www->Deliver(fixture.bytes, 1000, fixture.bytes.size());
    www->FinishRequest();
    www->GetDurozWebStream()->WaitAndUpdate();
    EXPECT_EQ(nullptr, www->GetError());
}

// The count goes from 1 to 2 with Retain, back to 1 with the first Release and to 0 with the
// second. A raw pointer is used because DownloadPtr would release once more.
TEST(WWW, TheLastReleaseDeletesTheDownloadAndItsStream)
{
    bool destroyed = false;
    WebFixture fixture = WebFixture::Load("web_v3_basic");
    ScriptedWWW* www = new ScriptedWWW(kWWWUrl, false, 0, 0, &destroyed);
    // The request is never finished, so the download is deleted while its stream has not yet been
    // told that the data is complete.
    www->Deliver(fixture.bytes, 0, fixture.bytes.size());
    www->Retain();
    www->Release();
    EXPECT_FALSE(destroyed);
    www->Release();
    EXPECT_TRUE(destroyed);
}

namespace
{
    struct CreatedRequest
    {
        std::string url;
        WWW::HeaderMap headers;
        bool cached;
        int version;
        uint32_t crc;
    };
    // Holds the arguments of the latest CreateScripted call only, so a case must check them before
    // the next one is created.
    CreatedRequest gCreated;

    WWW* CreateScripted(const char* url, const void*, int, const WWW::HeaderMap& headers, bool cached, int version, uint32_t crc)
    {
        // The URL becomes a std::string here, so it must not be null, although CreateWWW itself
        // accepts null.
        gCreated = CreatedRequest{ url, headers, cached, version, crc };
        return new ScriptedWWW(url, cached, version, crc);
    }
}

TEST(WWW, CreateWWWAddsTheVersionHeaderToHTTPRequestsOnly)
{
    WWW::HeaderMap headers;
    headers["Accept"] = "*/*";
    // The shell's transport registers itself when its object is linked in.
    SetWWWCreateFunction(nullptr);
    EXPECT_EQ(nullptr, CreateWWW(kWWWUrl, nullptr, 0, headers, false, 0, 0)) << "no transport registered";

    SetWWWCreateFunction(CreateScripted);
    struct Case
    {
        const char* url;
        bool versioned;
    };
    // Only the first four characters count: "https" and a bare "http" qualify, while "htt" is too
    // short and the FTP address has "http" only in its path.
    for (const Case& c : { Case{ "http://127.0.0.1/a", true }, Case{ "https://127.0.0.1/a", true }, Case{ "http", true },
                           Case{ "file:///tmp/a.dat", false }, Case{ "htt", false }, Case{ "ftp://127.0.0.1/http", false } })
    {
        WWW* www = CreateWWW(c.url, nullptr, 0, headers, true, 4, 0x1234);
        ASSERT_NE(nullptr, www) << c.url;
        EXPECT_EQ(c.url, gCreated.url);
        EXPECT_EQ("*/*", gCreated.headers["Accept"]);
        // "Accept" alone makes 1 header, and the added version header makes 2.
        EXPECT_EQ(c.versioned ? 2u : 1u, gCreated.headers.size()) << c.url;
        if (c.versioned)
        {
            EXPECT_EQ("4.5.4p2", gCreated.headers["X-Duroz-Version"]) << c.url;
        }
        EXPECT_TRUE(gCreated.cached);
        EXPECT_EQ(4, gCreated.version);
        EXPECT_EQ(0x1234u, gCreated.crc);
        // A created download starts with a count of 1 that belongs to the caller of CreateWWW, so
        // this deletes it.
        www->Release();
    }
    EXPECT_EQ(1u, headers.size()) << "the caller's map is left alone";
    // The registration is shared by the whole process; left in place, it would hand scripted
    // downloads to later callers.
    SetWWWCreateFunction(nullptr);
}
