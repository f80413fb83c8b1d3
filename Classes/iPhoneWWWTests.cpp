#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include "Classes/Duroz/WWWConnection.h"
#include "Classes/iPhoneWWW.h"
#include "Classes/HeaderMapConversion.h"
#include "Platform/Application/DisplayLink.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Foundation/AssertionHandler.h"
#include "Platform/UrlLoading/URLConnection.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/Core/Web/FileStream.h"
#include "Tests/Support/WebTestFixtures.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TurnRunLoop.h"
#include <nlohmann/json.hpp>

using WebFixture = BasicWebFixture<nlohmann::json>;

namespace
{
    struct ReleaseWWW
    {
        void operator()(WWW* www) const { www->Release(); }
    };
    using WWWPtr = std::unique_ptr<WWW, ReleaseWWW>;

    std::string Pattern(size_t n)
    {
        std::string bytes(n, '\0');
        for (size_t i = 0; i < n; i++)
            bytes[i] = char(i % 251);
        return bytes;
    }

    std::string Received(WWW& www)
    {
        const uint8_t* data = www.GetData();
        return data != nullptr ? std::string(reinterpret_cast<const char*>(data), www.GetSize()) : std::string();
    }

    std::vector<std::string> HeaderNames(const core::string& text)
    {
        std::vector<std::string> names;
        std::istringstream lines(std::string(text.c_str()));
        std::string line;
        while (std::getline(lines, line))
        {
            const size_t colon = line.find(": ");
            names.push_back(colon == std::string::npos ? "<malformed: " + line + ">" : line.substr(0, colon));
        }
        return names;
    }

    std::vector<std::string> gAssertions;
    void RecordWWWAssertion(const char* description)
    {
        gAssertions.push_back(description);
    }

    class iPhoneWWWTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(m_Server.IsRunning()) << "the loopback server did not start";
            SetWWWCreateFunction(CreateiPhoneWWW);
        }

        void TearDown() override
        {
            SetWWWConnectionDelegateClassName(nullptr);
            SetWWWRequestProviderClassName(nullptr);
            DurozWWWConnectionSelfSignedCertDelegate::SetAnchorCertificates("");
        }

        WWWPtr Get(const std::string& url, const WWW::HeaderMap& headers = WWW::HeaderMap())
        {
            return WWWPtr(CreateWWW(url.c_str(), nullptr, 0, headers, false, 0, 0));
        }

        WWWPtr Post(const std::string& url, const std::string& body, int length)
        {
            return WWWPtr(CreateWWW(url.c_str(), body.data(), length, WWW::HeaderMap(), false, 0, 0));
        }

        static bool Done(WWWPtr& www)
        {
            return TurnUntil([&] { return www->IsDone(); });
        }

        LoopbackHttpServer m_Server;
    };
}

TEST_F(iPhoneWWWTest, AGetWithALengthDeliversTheBytesHeadersAndProgress)
{
    WWWPtr www = Get(m_Server.Url("/length?n=3000"));
    ASSERT_NE(nullptr, www);
    EXPECT_FALSE(www->IsDone()) << "nothing arrives before the run loop turns";
    EXPECT_EQ(0.0f, www->GetProgress());
    ASSERT_TRUE(Done(www));

    EXPECT_EQ(Pattern(3000), Received(*www));
    EXPECT_EQ(nullptr, www->GetError());
    EXPECT_EQ(1.0f, www->GetProgress());
    EXPECT_EQ(0.0, www->GetETA());
    EXPECT_EQ(1.0f, www->GetUploadProgress());
    EXPECT_EQ(WWW::kPlainDownload, www->GetKind());
    EXPECT_EQ(3000u, static_cast<iPhoneWWW&>(*www).GetExpectedLength());
    EXPECT_EQ(m_Server.Url("/length?n=3000"), www->GetUrl());
    const std::vector<std::string> expected = { "Server", "Date", "Content-Type", "Content-Length" };
    EXPECT_EQ(expected, HeaderNames(www->GetResponseHeaders())) << www->GetResponseHeaders();
    EXPECT_NE(std::string::npos, std::string(www->GetResponseHeaders().c_str()).find("Content-Length: 3000\n"));
}

// A file URL is no exception: its transfer too is driven by the main run loop, so it completes
// across frames, and a behaviour that polls isDone inside one Update waits forever.
TEST_F(iPhoneWWWTest, AFileURLCompletesAsTheMainRunLoopTurnsOnly)
{
    const std::string folder = MakeTemporaryFolder("www-file");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/bytes.bin";
    std::ofstream(path, std::ios::binary) << Pattern(70000);
    WWWPtr www = Get("file://" + path);
    ASSERT_NE(nullptr, www);
    for (int i = 0; i < 1000; i++)
        ASSERT_FALSE(www->IsDone()) << "asked " << i + 1 << " times without a turn of the run loop";
    ASSERT_TRUE(Done(www));
    EXPECT_EQ(Pattern(70000), Received(*www));
    EXPECT_EQ(nullptr, www->GetError());
    RemoveTemporaryFolder(folder);
}

TEST_F(iPhoneWWWTest, ResponseHeadersKeepTheReplysOrderAndJoinARepeatedName)
{
    WWWPtr www = Get(m_Server.Url("/headers"));
    ASSERT_TRUE(Done(www));
    const std::string text = www->GetResponseHeaders().c_str();
    const std::vector<std::string> expected = { "Server", "Date", "X-Zeta", "X-Alpha", "X-Repeat", "Content-Type", "Content-Length" };
    EXPECT_EQ(expected, HeaderNames(www->GetResponseHeaders())) << text;
    EXPECT_NE(std::string::npos, text.find("X-Zeta: last letter first\nX-Alpha: 1\nX-Repeat: one, two\n")) << text;
}

TEST_F(iPhoneWWWTest, ProgressWhileTheDownloadRunsIsReceivedOverExpected)
{
    // The first chunk of a long reply with a length: progress is the share received so far.
    WWWPtr www = Get(m_Server.Url("/length?n=4000000"));
    ASSERT_TRUE(TurnUntil([&] { return www->GetSize() > 0 || www->IsDone(); }));
    if (!www->IsDone())
    {
        EXPECT_FLOAT_EQ(float(www->GetSize()) / 4000000.0f, www->GetProgress());
        EXPECT_GE(www->GetETA(), 0.0);
    }
    ASSERT_TRUE(Done(www));
    EXPECT_EQ(4000000u, www->GetSize());
    EXPECT_EQ(1.0f, www->GetProgress());
}

TEST_F(iPhoneWWWTest, APostSendsItsBodyWithTheLengthAndTheVersionHeader)
{
    WWWPtr www = Post(m_Server.Url("/echo"), "hello", 5);
    ASSERT_TRUE(Done(www));
    EXPECT_EQ(nullptr, www->GetError());
    EXPECT_EQ(1.0f, www->GetUploadProgress());
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("5", requests[0].Header("Content-Length"));
    EXPECT_EQ("4.5.4p2", requests[0].Header("X-Duroz-Version"));
    EXPECT_EQ("hello", requests[0].body);
    EXPECT_FALSE(requests[0].HasHeader("Expect"));
}

TEST_F(iPhoneWWWTest, APostOfLengthZeroGoesOutAsAGetWithTheCallersHeaders)
{
    WWW::HeaderMap headers;
    headers["X-Custom"] = "custom value";
    WWWPtr www(CreateWWW(m_Server.Url("/echo").c_str(), "ignored", 0, headers, false, 0, 0));
    ASSERT_TRUE(Done(www));
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("", requests[0].body);
    EXPECT_EQ("custom value", requests[0].Header("X-Custom"));
    EXPECT_EQ("4.5.4p2", requests[0].Header("X-Duroz-Version"));
}

TEST_F(iPhoneWWWTest, AStatusOutsideTheSuccessRangeIsAnErrorAndStopsTheTransfer)
{
    struct Case
    {
        int status;
        const char* error;
    };
    for (const Case& c : { Case{ 404, "404: not found" }, Case{ 500, "500: internal server error" }, Case{ 403, "403: forbidden" },
                           Case{ 299, nullptr } })
    {
        WWWPtr www = Get(m_Server.Url("/status?code=" + std::to_string(c.status)));
        ASSERT_TRUE(Done(www)) << c.status;
        if (c.error != nullptr)
        {
            ASSERT_NE(nullptr, www->GetError()) << c.status;
            EXPECT_STREQ(c.error, www->GetError());
        }
        else
        {
            EXPECT_EQ(nullptr, www->GetError()) << c.status;
        }
        EXPECT_EQ(1.0f, www->GetProgress());
        EXPECT_TRUE(URLConnection::RunMainLoopUntilIdle(5.0));
        EXPECT_EQ(0, URLConnection::GetActiveConnectionCountForTesting()) << c.status;
    }
}

TEST_F(iPhoneWWWTest, AChunkedReplyHasNoExpectedLengthAndNoProgressUntilDone)
{
    WWWPtr drip = Get(m_Server.Url("/drip?chunks=4&delay=0.1"));
    ASSERT_TRUE(TurnUntil([&] { return drip->GetSize() > 0 || drip->IsDone(); }));
    ASSERT_FALSE(drip->IsDone());
    EXPECT_EQ(0u, static_cast<iPhoneWWW&>(*drip).GetExpectedLength());
    EXPECT_EQ(0.0f, drip->GetProgress());
    ASSERT_TRUE(Done(drip));
    EXPECT_EQ(1.0f, drip->GetProgress());
    EXPECT_EQ(400u, drip->GetSize());

    WWWPtr chunked = Get(m_Server.Url("/chunked?n=5500"));
    ASSERT_TRUE(Done(chunked));
    EXPECT_EQ(Pattern(5500), Received(*chunked));
    EXPECT_EQ(nullptr, chunked->GetError());
}

TEST_F(iPhoneWWWTest, TheURLsCredentialsAnswerOneChallenge)
{
    const std::string base = "127.0.0.1:" + std::to_string(m_Server.GetPort());
    WWWPtr www = Get("http://user:pw@" + base + "/auth?k=1");
    EXPECT_EQ("http://" + base + "/auth?k=1", www->GetUrl()) << "no credentials in the request URL, the query kept";
    ASSERT_TRUE(Done(www));
    EXPECT_EQ(nullptr, www->GetError());
    std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_FALSE(requests[0].HasHeader("Authorization")) << "credentials go out only when challenged";
    EXPECT_EQ("Basic dXNlcjpwdw==", requests[1].Header("Authorization"));
    EXPECT_EQ("/auth?k=1", requests[1].path);
    EXPECT_NE(std::string::npos, Received(*www).find("\"path\": \"/auth?k=1\""));
}

TEST_F(iPhoneWWWTest, AWrongPasswordFailsAtTheSecondChallengeAndNoCredentialsAtTheFirst)
{
    const std::string base = "127.0.0.1:" + std::to_string(m_Server.GetPort());
    struct Case
    {
        std::string url;
        size_t requests;
    };
    for (const Case& c : { Case{ "http://user:wrong@" + base + "/auth", 2 }, Case{ "http://" + base + "/auth", 3 },
                           Case{ "http://user@" + base + "/auth", 4 } })
    {
        WWWPtr www = Get(c.url);
        ASSERT_TRUE(Done(www)) << c.url;
        ASSERT_NE(nullptr, www->GetError()) << c.url;
        EXPECT_STREQ("The user canceled authentication.", www->GetError());
        EXPECT_EQ(c.requests, m_Server.Requests().size()) << c.url;
        EXPECT_EQ("", Received(*www)) << "the challenge's own page is not the download";
    }
}

TEST_F(iPhoneWWWTest, ACancelledDownloadStopsWithoutErrorOrDone)
{
    WWWPtr www = Get(m_Server.Url("/drip?chunks=40&delay=0.05"));
    ASSERT_TRUE(TurnUntil([&] { return www->GetSize() > 0; }));
    www->Cancel();
    // The connection stops at the next chunk; nothing arrives after that.
    ASSERT_TRUE(TurnUntil([] { return URLConnection::GetActiveConnectionCountForTesting() == 0; }, 5.0));
    const size_t stopped = www->GetSize();
    EXPECT_LE(stopped, 200u);
    TurnFor(0.3);
    EXPECT_EQ(stopped, www->GetSize());
    EXPECT_FALSE(www->IsDone());
    EXPECT_EQ(nullptr, www->GetError());
}

TEST_F(iPhoneWWWTest, CancellingAFinishedDownloadChangesNothing)
{
    WWWPtr www = Get(m_Server.Url("/length?n=100"));
    ASSERT_TRUE(Done(www));
    www->Cancel();
    TurnFor(0.05);
    EXPECT_TRUE(www->IsDone());
    EXPECT_EQ(nullptr, www->GetError());
    EXPECT_EQ(Pattern(100), Received(*www));
}

TEST_F(iPhoneWWWTest, ADownloadIsInFlightFromItsStartUntilItIsDoneCancelledOrReleased)
{
    const int before = GetWWWDownloadsInFlight();
    WWWPtr finishing = Get(m_Server.Url("/length?n=100"));
    WWWPtr cancelled = Get(m_Server.Url("/drip?chunks=40&delay=0.05"));
    WWW* released = CreateWWW(m_Server.Url("/drip?chunks=40&delay=0.05").c_str(), nullptr, 0, WWW::HeaderMap(), false, 0, 0);
    EXPECT_EQ(before + 3, GetWWWDownloadsInFlight());
    ASSERT_TRUE(Done(finishing));
    EXPECT_EQ(before + 2, GetWWWDownloadsInFlight());
    cancelled->Cancel();
    cancelled->Cancel();
    EXPECT_EQ(before + 1, GetWWWDownloadsInFlight()) << "a cancel counts once";
    released->Release();
    EXPECT_EQ(before, GetWWWDownloadsInFlight());
    finishing.reset();
    cancelled.reset();
    EXPECT_EQ(before, GetWWWDownloadsInFlight()) << "a finished or cancelled download is not counted out again";
    TurnFor(0.1);
}

TEST_F(iPhoneWWWTest, TheLastReleaseOfARunningDownloadStopsItsTransfer)
{
    WWW* www = CreateWWW(m_Server.Url("/drip?chunks=40&delay=0.05").c_str(), nullptr, 0, WWW::HeaderMap(), false, 0, 0);
    ASSERT_TRUE(TurnUntil([&] { return www->GetSize() > 0; }));
    EXPECT_EQ(1, URLConnection::GetActiveConnectionCountForTesting());
    www->Retain();
    www->Release();
    EXPECT_EQ(1, URLConnection::GetActiveConnectionCountForTesting());
    www->Release();
    EXPECT_EQ(0, URLConnection::GetActiveConnectionCountForTesting());
    TurnFor(0.1);
}

TEST_F(iPhoneWWWTest, ClassNameSettingsThatNameTheWrongKindOfClassAreReported)
{
    AssertionHandler previous = SetAssertionHandler(RecordWWWAssertion);
    struct Case
    {
        const char* delegateClass;
        const char* providerClass;
        const char* assertion;
    };
    for (const Case& c : { Case{ "DurozWWWRequestDefaultProvider", nullptr, "You MUST subclass DurozWWWConnectionDelegate" },
                           Case{ "NoSuchClass", nullptr, "You MUST subclass DurozWWWConnectionDelegate" },
                           Case{ nullptr, "DurozWWWConnectionDelegate", "You MUST implement DurozWWWRequestProvider protocol" } })
    {
        gAssertions.clear();
        SetWWWConnectionDelegateClassName(c.delegateClass);
        SetWWWRequestProviderClassName(c.providerClass);
        WWWPtr www = Get(m_Server.Url("/length?n=10"));
        ASSERT_EQ(1u, gAssertions.size());
        EXPECT_EQ(c.assertion, gAssertions[0]);
        // The download fails instead of waiting for a request that never starts.
        EXPECT_TRUE(www->IsDone());
        ASSERT_NE(nullptr, www->GetError());
        EXPECT_STREQ(c.assertion, www->GetError());
    }
    SetAssertionHandler(previous);
    EXPECT_TRUE(m_Server.Requests().empty());
}

namespace
{
    class TaggingProvider : public DurozWWWRequestProvider
    {
    public:
        URLRequest* AllocRequestForHTTPMethod(const char* method, const URL& url, const HTTPHeaderFields& headers) const override
        {
            URLRequest* request = DurozWWWRequestDefaultProvider().AllocRequestForHTTPMethod(method, url, headers);
            request->headers.Set("X-Provided-By", "tagging provider");
            return request;
        }
    };
    const TaggingProvider gTaggingProvider;
}

TEST_F(iPhoneWWWTest, TheProviderSettingChoosesWhoMakesTheRequest)
{
    RegisterWWWConnectionClass(WWWConnectionClass{ "TaggingProvider", nullptr, &gTaggingProvider });
    SetWWWRequestProviderClassName("TaggingProvider");
    WWWPtr www = Get(m_Server.Url("/echo"));
    ASSERT_TRUE(Done(www));
    ASSERT_EQ(1u, m_Server.Requests().size());
    EXPECT_EQ("tagging provider", m_Server.Requests()[0].Header("X-Provided-By"));
}

TEST(iPhoneWWWStreams, AWebFileContainerIsRecognisedAndFedAsItDownloads)
{
    LoopbackHttpServer server("", "", WebFixtureFolder());
    ASSERT_TRUE(server.IsRunning());
    WebFixture fixture = WebFixture::Load("web_v3_basic");
    const std::string url = server.Url("/file/" + fixture.facts.at("file").get<std::string>());
    WWWPtr www(CreateWWW(url.c_str(), nullptr, 0, WWW::HeaderMap(), false, 0, 0));
    iPhoneWWW& download = static_cast<iPhoneWWW&>(*www);
    ASSERT_TRUE(TurnUntil([&] { return download.IsDownloadDone(); }));
    ASSERT_NE(nullptr, www->GetDurozWebStream());
    www->GetDurozWebStream()->WaitAndUpdate();
    EXPECT_TRUE(www->IsDone());
    EXPECT_EQ(nullptr, www->GetError());
    EXPECT_EQ(fixture.bytes, Bytes(www->GetData(), www->GetData() + www->GetSize()));
    EXPECT_EQ(fixture.Info().at("complete_file_size").get<uint32_t>(), www->GetContainerFileSize());
    Mutex::AutoLock lock(DurozWebStream::GetStreamListMutex());
    ASSERT_NE(nullptr, www->GetDurozWebStream()->GetFileStream());
    EXPECT_EQ(fixture.Info().at("entries").size(), www->GetDurozWebStream()->GetFileStream()->GetEntries().size());
}

TEST(iPhoneWWWUrls, StartUpRegisteredTheTransport)
{
    // No test here sets the create function: the start-up registry did.
    WWWPtr www(CreateWWW("http://127.0.0.1:9/none", nullptr, 0, WWW::HeaderMap(), false, 0, 0));
    ASSERT_NE(nullptr, www);
    EXPECT_NE(nullptr, dynamic_cast<iPhoneWWW*>(www.get()));
}

TEST(iPhoneWWWUrls, ExtractUserPassKeepsEverythingButTheCredentials)
{
    struct Case
    {
        const char* url;
        const char* user;
        const char* password;
        const char* stripped;
    };
    for (const Case& c : { Case{ "http://user:pw@127.0.0.1:8080/a/b?k=1&j=2#top", "user", "pw", "http://127.0.0.1:8080/a/b?k=1&j=2#top" },
                           Case{ "https://u%40x:p%3Aw@127.0.0.1/", "u@x", "p:w", "https://127.0.0.1/" },
                           Case{ "http://only@127.0.0.1/path", "only", "", "http://127.0.0.1/path" } })
    {
        URL url;
        ASSERT_TRUE(URL::Parse(c.url, url)) << c.url;
        DurozWWWConnectionDelegate delegate;
        const URL stripped = delegate.ExtractUserPassFromUrl(url);
        EXPECT_EQ(c.user, delegate.GetUser()) << c.url;
        EXPECT_EQ(c.password, delegate.GetPassword()) << c.url;
        EXPECT_EQ(c.stripped, stripped.GetAbsoluteString()) << c.url;
    }
}

TEST(iPhoneWWWUrls, TheHeaderMapBecomesHeaderFieldsWithEveryEntry)
{
    WWW::HeaderMap map;
    map["Accept"] = "*/*";
    map["X-Duroz-Version"] = "4.5.4p2";
    map["Empty"] = "";
    const HTTPHeaderFields fields = ConvertHeaderMap(map);
    ASSERT_EQ(3u, fields.Size());
    ASSERT_NE(nullptr, fields.Find("accept"));
    EXPECT_EQ("*/*", *fields.Find("accept"));
    EXPECT_EQ("4.5.4p2", *fields.Find("X-Duroz-Version"));
    EXPECT_EQ("", *fields.Find("Empty"));
    EXPECT_EQ(0u, ConvertHeaderMap(WWW::HeaderMap()).Size());
}

namespace
{
    double gFakeNow = 0.0;
    double FakeNow() { return gFakeNow; }
}

TEST(iPhoneWWWProgress, TimeRemainingIsWhatIsLeftOverTheRateSoFar)
{
    SetTimeSinceStartupSource(FakeNow);
    gFakeNow = 100.0;
    // A URL nothing listens on: the test drives the delegate by hand.
    iPhoneWWW* www = new iPhoneWWW("http://127.0.0.1:9/none", nullptr, 0, WWW::HeaderMap(), false, 0, 0);
    DurozWWWConnectionDelegate* delegate = www->GetConnectionDelegate();
    ASSERT_NE(nullptr, delegate);
    URLConnection& connection = *delegate->GetConnection();
    URLResponse response;
    URL::Parse("http://127.0.0.1:9/none", response.url);
    response.isHTTP = true;
    response.statusCode = 200;
    response.expectedContentLength = 1000;
    delegate->ConnectionDidReceiveResponse(connection, response);
    const std::string chunk(250, 'x');
    gFakeNow = 102.0;
    delegate->ConnectionDidReceiveData(connection, reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
    // 250 bytes in 2 s: 125 per second, 750 left.
    EXPECT_DOUBLE_EQ(6.0, www->GetETA());
    EXPECT_FLOAT_EQ(0.25f, www->GetProgress());
    // Less than 0.1 s counts as 0.1 s.
    gFakeNow = 100.01;
    delegate->ConnectionDidReceiveData(connection, reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
    EXPECT_DOUBLE_EQ(500.0 / 5000.0, www->GetETA());
    delegate->ConnectionDidFinishLoading(connection);
    EXPECT_EQ(0.0, www->GetETA());
    EXPECT_EQ(1.0f, www->GetProgress());
    SetTimeSinceStartupSource(nullptr);
    www->Release();
}

TEST(iPhoneWWWProgress, UploadProgressIsTheStoredShareUntilTheResponseArrives)
{
    iPhoneWWW* www = new iPhoneWWW("http://127.0.0.1:9/none", "abcd", 4, WWW::HeaderMap(), false, 0, 0);
    DurozWWWConnectionDelegate* delegate = www->GetConnectionDelegate();
    URLConnection& connection = *delegate->GetConnection();
    EXPECT_EQ(0.0f, www->GetUploadProgress());
    delegate->ConnectionDidSendBodyData(connection, 1, 1, 4);
    EXPECT_FLOAT_EQ(0.25f, www->GetUploadProgress());
    URLResponse response;
    response.isHTTP = true;
    response.statusCode = 204;
    delegate->ConnectionDidReceiveResponse(connection, response);
    EXPECT_EQ(1.0f, www->GetUploadProgress());
    www->Release();
}

namespace
{
    class TLSTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Folder = MakeTemporaryFolder("tls");
            ASSERT_FALSE(m_Folder.empty());
            ASSERT_TRUE(LoopbackHttpServer::MakeSelfSignedCertificate(m_Folder, m_Certificate, m_Key));
            m_Server.reset(new LoopbackHttpServer(m_Certificate, m_Key));
            ASSERT_TRUE(m_Server->IsRunning());
            SetWWWCreateFunction(CreateiPhoneWWW);
        }
        void TearDown() override
        {
            SetWWWConnectionDelegateClassName(nullptr);
            DurozWWWConnectionSelfSignedCertDelegate::SetAnchorCertificates("");
            m_Server.reset();
            RemoveTemporaryFolder(m_Folder);
        }
        std::string ReadCertificate() const
        {
            std::ifstream in(m_Certificate);
            return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        std::string m_Folder, m_Certificate, m_Key;
        std::unique_ptr<LoopbackHttpServer> m_Server;
    };
}

TEST_F(TLSTest, ASelfSignedServerIsTrustedOnlyThroughTheConfiguredAnchors)
{
    struct Case
    {
        const char* delegateClass;
        bool anchors;
        bool succeeds;
    };
    for (const Case& c : { Case{ "DurozWWWConnectionDelegate", true, false }, Case{ "DurozWWWConnectionSelfSignedCertDelegate", false, false },
                           Case{ "DurozWWWConnectionSelfSignedCertDelegate", true, true } })
    {
        SetWWWConnectionDelegateClassName(c.delegateClass);
        DurozWWWConnectionSelfSignedCertDelegate::SetAnchorCertificates(c.anchors ? ReadCertificate().c_str() : "");
        WWWPtr www(CreateWWW(m_Server->Url("/length?n=2000").c_str(), nullptr, 0, WWW::HeaderMap(), false, 0, 0));
        ASSERT_TRUE(TurnUntil([&] { return www->IsDone(); })) << c.delegateClass;
        if (c.succeeds)
        {
            EXPECT_EQ(nullptr, www->GetError()) << www->GetError();
            EXPECT_EQ(Pattern(2000), Received(*www));
        }
        else
        {
            EXPECT_NE(nullptr, www->GetError()) << c.delegateClass << " anchors " << c.anchors;
            EXPECT_EQ(0u, www->GetSize());
        }
    }
}

namespace
{
    void CountFrame(void* userData) { ++*static_cast<int*>(userData); }
    void CountTask(void* userData) { ++*static_cast<int*>(userData); }
}

TEST_F(iPhoneWWWTest, WaitingForASlowDownloadRunsNoFrameAndNoPostedTask)
{
    int frames = 0, tasks = 0;
    DisplayLink link(CountFrame, &frames);
    link.AddToRunLoop(RunLoop::Main());
    ASSERT_TRUE(TurnUntil([&] { return frames > 0; }));
    WWWPtr www = Get(m_Server.Url("/drip?chunks=4&delay=0.1"));
    RunLoop::Main().Post(CountTask, &tasks);
    const int before = frames;
    www->BlockUntilDone();
    EXPECT_TRUE(www->IsDone());
    const char* error = www->GetError();
    EXPECT_TRUE(error == nullptr || *error == 0) << error;
    EXPECT_EQ(before, frames);
    EXPECT_EQ(0, tasks);
    // Both run again once the main loop turns.
    EXPECT_TRUE(TurnUntil([&] { return frames > before && tasks == 1; }));
    link.Invalidate();
}
