#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/Application/RunLoop.h"
#include "Platform/UrlLoading/URLConnection.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace
{
    class RecordingDelegate : public URLConnectionDelegate
    {
    public:
        void ConnectionDidReceiveResponse(URLConnection& connection, const URLResponse& response) override
        {
            calls.push_back("response " + std::to_string(response.statusCode));
            last = response;
            if (cancelAtResponse)
                connection.Cancel();
        }
        void ConnectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override
        {
            body.append(reinterpret_cast<const char*>(bytes), length);
            if (calls.empty() || calls.back() != "data")
                calls.push_back("data");
        }
        void ConnectionDidFailWithError(URLConnection&, const URLError& error) override
        {
            calls.push_back("fail " + std::to_string(error.code));
            failure = error;
            ended = true;
        }
        void ConnectionDidFinishLoading(URLConnection&) override
        {
            calls.push_back("finish");
            ended = true;
        }
        std::vector<std::string> calls;
        std::string body;
        URLResponse last;
        URLError failure;
        bool ended = false;
        bool cancelAtResponse = false;
    };

    bool TurnUntilEnded(RecordingDelegate& delegate)
    {
        for (int turn = 0; turn < 500 && !delegate.ended; turn++)
            RunLoop::Main().RunOnce(0.02);
        return delegate.ended;
    }

    URLRequest Request(const std::string& url)
    {
        URLRequest request;
        URL::Parse(url.c_str(), request.url);
        return request;
    }
}

TEST(URL, ParsesThePartsOfAnAbsoluteURL)
{
    URL url;
    ASSERT_TRUE(URL::Parse("https://a%20b:c%2Fd@127.0.0.1:8443/p/q.dat?x=1#frag", url));
    EXPECT_EQ("https", url.GetScheme());
    EXPECT_EQ("a b", url.GetUser());
    EXPECT_EQ("c/d", url.GetPassword());
    EXPECT_EQ("127.0.0.1", url.GetHost());
    EXPECT_TRUE(url.HasPort());
    EXPECT_EQ(8443, url.GetPort());
    EXPECT_EQ("/p/q.dat", url.GetPath());
    EXPECT_EQ("x=1", url.GetQuery());
    EXPECT_EQ("frag", url.GetFragment());
    EXPECT_TRUE(url.IsHTTP());

    ASSERT_TRUE(URL::Parse("http://127.0.0.1/", url));
    EXPECT_FALSE(url.HasPort());
    EXPECT_FALSE(url.HasQuery());
    EXPECT_FALSE(url.HasFragment());
    EXPECT_TRUE(url.GetUser().empty());

    for (const char* bad : { "", "not a url", "http://", "://x" })
    {
        EXPECT_FALSE(URL::Parse(bad, url)) << bad;
        EXPECT_FALSE(url.IsValid()) << bad;
    }
    EXPECT_FALSE(URL::Parse(nullptr, url));
}

TEST(URL, PercentDecodeDecodesEscapesOfTwoHexDigitsOnly)
{
    const struct
    {
        const char* text;
        std::string decoded;
    } cases[] = {
        { "open%20shop", "open shop" },
        { "%e3%81%82", "\xE3\x81\x82" },
        { "%zz%4", "%zz%4" },
        { "a%00b", std::string("a\0b", 3) },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        const core::string decoded = URL::PercentDecode(c.text);
        EXPECT_EQ(c.decoded, std::string(decoded.data(), decoded.size())) << c.text;
    }
    EXPECT_TRUE(URL::PercentDecode(nullptr).empty());
}

TEST(HTTPHeaderFields, SetReplacesAndAppendJoinsWithoutRegardToCase)
{
    HTTPHeaderFields fields;
    fields.Set("B", "1");
    fields.Set("a", "2");
    fields.Set("b", "3");
    fields.Append("Set-Cookie", "x");
    fields.Append("set-cookie", "y");
    ASSERT_EQ(3u, fields.Size());
    EXPECT_EQ("B", fields.GetFields()[0].first);
    EXPECT_EQ("3", fields.GetFields()[0].second);
    EXPECT_EQ("a", fields.GetFields()[1].first);
    EXPECT_EQ("x, y", *fields.Find("SET-COOKIE"));
    EXPECT_EQ(nullptr, fields.Find("missing"));
}

TEST(URLResponse, StatusTextsComeFromTheTableAndFallBackByClass)
{
    struct Case
    {
        int status;
        const char* text;
    };
    for (const Case& c : { Case{ 404, "not found" }, Case{ 401, "unauthorized" }, Case{ 500, "internal server error" },
                           Case{ 418, "client error" }, Case{ 599, "server error" }, Case{ 299, "success" }, Case{ 0, "server error" } })
    {
        EXPECT_STREQ(c.text, LocalizedStringForStatusCode(c.status)) << c.status;
    }
}

TEST(URLConnection, CallbacksArriveFromTheRunLoopNeverFromStart)
{
    RecordingDelegate delegate;
    URLConnection* connection = URLConnection::Start(Request("gopher://127.0.0.1/x"), &delegate);
    ASSERT_NE(nullptr, connection);
    EXPECT_TRUE(delegate.calls.empty()) << "even an unsupported URL fails on a later turn";
    ASSERT_TRUE(TurnUntilEnded(delegate));
    EXPECT_EQ(std::vector<std::string>({ "fail -1002" }), delegate.calls);
    EXPECT_EQ("unsupported URL", delegate.failure.localizedDescription);
    connection->Release();
}

TEST(URLConnection, ARefusedConnectionFailsWithADescription)
{
    // A port the loopback server held a moment ago and gave back: nothing listens there.
    int port = 0;
    {
        LoopbackHttpServer server;
        ASSERT_TRUE(server.IsRunning());
        port = server.GetPort();
    }
    RecordingDelegate delegate;
    URLConnection* connection = URLConnection::Start(Request("http://127.0.0.1:" + std::to_string(port) + "/"), &delegate);
    ASSERT_TRUE(TurnUntilEnded(delegate));
    EXPECT_EQ(std::vector<std::string>({ "fail -1004" }), delegate.calls);
    EXPECT_EQ("Could not connect to the server.", delegate.failure.localizedDescription);
    connection->Release();
}

TEST(URLConnection, HeadersWithLineBreaksAreNotSent)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    LogEntryCapture log;
    URLRequest request = Request(server.Url("/echo"));
    request.headers.Set("X-Good", "fine");
    request.headers.Set("X-Bad", "v\r\nX-Injected: 1");
    RecordingDelegate delegate;
    URLConnection* connection = URLConnection::Start(request, &delegate);
    ASSERT_TRUE(TurnUntilEnded(delegate));
    EXPECT_EQ(std::vector<std::string>({ "response 200", "data", "finish" }), delegate.calls);
    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("fine", requests[0].Header("X-Good"));
    EXPECT_FALSE(requests[0].HasHeader("X-Bad"));
    EXPECT_FALSE(requests[0].HasHeader("X-Injected"));
    EXPECT_EQ(1, log.Count("Skipped a request header whose name or value holds a line break or colon: X-Bad"));
    connection->Release();
}

TEST(URLConnection, AFileURLAnswersWithoutStatusOrHeaders)
{
    char path[] = "/tmp/duroz-url-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(5, write(fd, "local", 5));
    close(fd);
    RecordingDelegate delegate;
    URLConnection* connection = URLConnection::Start(Request(std::string("file://") + path), &delegate);
    ASSERT_TRUE(TurnUntilEnded(delegate));
    EXPECT_EQ(std::vector<std::string>({ "response 0", "data", "finish" }), delegate.calls);
    EXPECT_FALSE(delegate.last.isHTTP);
    EXPECT_EQ(0u, delegate.last.allHeaderFields.Size());
    EXPECT_EQ("local", delegate.body);
    connection->Release();
    unlink(path);
}

TEST(URLConnection, ARedirectIsFollowedAndOnlyTheLastReplyIsSeen)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    RecordingDelegate delegate;
    URLConnection* connection = URLConnection::Start(Request(server.Url("/redirect?to=/length%3Fn%3D10")), &delegate);
    ASSERT_TRUE(TurnUntilEnded(delegate));
    EXPECT_EQ(std::vector<std::string>({ "response 200", "data", "finish" }), delegate.calls);
    EXPECT_EQ(server.Url("/length?n=10"), delegate.last.url.GetAbsoluteString().c_str());
    EXPECT_EQ(nullptr, delegate.last.allHeaderFields.Find("X-Hop"));
    EXPECT_EQ(10, delegate.last.expectedContentLength);
    EXPECT_EQ(10u, delegate.body.size());
    EXPECT_EQ(2u, server.Requests().size());
    connection->Release();
}

// libcurl would send a request again on a new connection when the kept-alive one closes
// before any reply; a POST reaches the server once and fails, a GET is sent again.
TEST(URLConnection, APostWhoseKeptAliveConnectionClosesUnansweredFailsWithoutBeingSentAgain)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    for (const char* method : { "POST", "GET" })
    {
        SCOPED_TRACE(method);
        const size_t before = server.Requests().size();
        URLRequest first = Request(server.Url("/echo"));
        first.method = method;
        first.body.assign(4, 'a');
        RecordingDelegate opened;
        URLConnection* connection = URLConnection::Start(first, &opened);
        ASSERT_TRUE(TurnUntilEnded(opened));
        EXPECT_EQ(std::vector<std::string>({ "response 200", "data", "finish" }), opened.calls);
        connection->Release();

        URLRequest closed = Request(server.Url("/close"));
        closed.method = method;
        closed.body.assign(4, 'b');
        RecordingDelegate dropped;
        connection = URLConnection::Start(closed, &dropped);
        ASSERT_TRUE(TurnUntilEnded(dropped));
        const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
        ASSERT_LT(before + 1, requests.size());
        if (std::string(method) == "POST")
        {
            EXPECT_EQ(std::vector<std::string>({ "fail -1005" }), dropped.calls);
            EXPECT_EQ("The network connection was lost.", dropped.failure.localizedDescription);
            EXPECT_EQ(before + 2, requests.size()) << "the POST reached the server once";
        }
        else
        {
            // The control: the connection was kept alive, and libcurl does send again.
            EXPECT_EQ(before + 3, requests.size()) << "sent again on a new connection, closed again";
        }
        connection->Release();
    }
}

// Callbacks come from a turn of their own, outside libcurl: a delegate may stop the transfer
// from inside one, and nothing more arrives.
TEST(URLConnection, CancellingFromACallbackStopsTheTransferAtOnce)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    RecordingDelegate delegate;
    delegate.cancelAtResponse = true;
    URLConnection* connection = URLConnection::Start(Request(server.Url("/drip?chunks=20&delay=0.02")), &delegate);
    for (int turn = 0; turn < 500 && delegate.calls.empty(); turn++)
        RunLoop::Main().RunOnce(0.02);
    EXPECT_EQ(0, URLConnection::GetActiveConnectionCountForTesting());
    for (int turn = 0; turn < 10; turn++)
        RunLoop::Main().RunOnce(0.02);
    EXPECT_EQ(std::vector<std::string>({ "response 200" }), delegate.calls);
    EXPECT_TRUE(URLConnection::RunMainLoopUntilIdle(1.0));
    connection->Release();
}

TEST(URLConnection, ARequestSilentForItsTimeOutIntervalFailsAsTimedOut)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    RecordingDelegate delegate;
    URLRequest request = Request(server.Url("/hold"));
    request.timeoutInterval = 1.0;
    URLConnection* connection = URLConnection::Start(request, &delegate);
    ASSERT_TRUE(TurnUntilEnded(delegate));
    EXPECT_EQ(std::vector<std::string>({ "fail -1001" }), delegate.calls);
    EXPECT_EQ("The request timed out.", delegate.failure.localizedDescription);
    connection->Release();
}

TEST(URLConnection, FileURLsAreDecodedLocalPathsAndOthersFail)
{
    char folder[] = "/tmp/duroz-url-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string file = std::string(folder) + "/a b.txt";
    FILE* out = fopen(file.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::string big(600 * 1024, 'x');
    big[0] = 'f';
    fwrite(big.data(), 1, big.size(), out);
    fclose(out);
    const struct
    {
        std::string url;
        const char* calls;
    } cases[] = {
        { "file://" + std::string(folder) + "/a%20b.txt", "response 0,data,finish" },
        { "file://localhost" + std::string(folder) + "/a%20b.txt", "response 0,data,finish" },
        { "file://" + std::string(folder) + "/none", "fail -1100" },
        { "file://" + std::string(folder), "fail -1100" },
        { "file://elsewhere" + std::string(folder) + "/a%20b.txt", "fail -1002" },
        { "file://" + std::string(folder) + "/a%00b.txt", "fail -1002" },
    };
    for (const auto& entry : cases)
    {
        RecordingDelegate delegate;
        URLConnection* connection = URLConnection::Start(Request(entry.url), &delegate);
        EXPECT_TRUE(delegate.calls.empty());
        ASSERT_TRUE(TurnUntilEnded(delegate)) << entry.url;
        std::string calls;
        for (const std::string& call : delegate.calls)
            calls += (calls.empty() ? "" : ",") + call;
        EXPECT_EQ(entry.calls, calls) << entry.url;
        if (calls == "response 0,data,finish")
        {
            EXPECT_EQ(int64_t(big.size()), delegate.last.expectedContentLength);
            EXPECT_TRUE(delegate.body == big) << "the whole file, in order";
        }
        connection->Release();
    }
    unlink(file.c_str());
    rmdir(folder);
}

TEST(URLConnection, AMappedHostConnectsToTheLoopbackPortWithItsOwnAddress)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.IsRunning());
    URLConnection::MapHostToLoopbackForTesting("lum-settings.example", 80, server.GetPort());
    RecordingDelegate mapped;
    URLConnection* first = URLConnection::Start(Request("http://lum-settings.example/echo?t=1"), &mapped);
    ASSERT_TRUE(TurnUntilEnded(mapped));
    RecordingDelegate direct;
    URLConnection* second = URLConnection::Start(Request(server.Url("/echo")), &direct);
    ASSERT_TRUE(TurnUntilEnded(direct));
    URLConnection::ClearHostMappingsForTesting();
    EXPECT_EQ(std::vector<std::string>({ "response 200", "data", "finish" }), mapped.calls);
    EXPECT_EQ(std::vector<std::string>({ "response 200", "data", "finish" }), direct.calls);
    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("lum-settings.example", requests[0].Header("Host"));
    EXPECT_EQ("/echo?t=1", requests[0].path);
    EXPECT_EQ("127.0.0.1:" + std::to_string(server.GetPort()), requests[1].Header("Host"));
    first->Release();
    second->Release();
}

TEST(URLConnection, AnAnsweredPrefixRepliesOnLaterTurnsWithoutTheNetworkAndKeepsNoQueryOrBody)
{
    // A port nothing listens on: a transfer that reached the network would be refused.
    int port = 0;
    {
        LoopbackHttpServer server;
        ASSERT_TRUE(server.IsRunning());
        port = server.GetPort();
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    URLConnection::ClearAnswersForTesting();
    URLConnection::AnswerForTesting((base + "/1/").c_str(), 500, "first");
    URLConnection::AnswerForTesting((base + "/1/").c_str(), 200, "{\"id\": 1}");
    URLConnection::AnswerForTesting((base + "/1/statuses/").c_str(), 403, "");
    struct Case
    {
        std::string path;
        const char* method;
        std::vector<std::string> calls;
        std::string body;
    };
    const Case cases[] = {
        { "/1/update.json?oauth_token=t0ken", "POST", { "response 200", "data", "finish" }, "{\"id\": 1}" },
        { "/1/statuses/update.json", "GET", { "response 403", "finish" }, "" },
        { "/2/update.json", "GET", { "fail -1004" }, "" },
    };
    for (const Case& entry : cases)
    {
        RecordingDelegate delegate;
        URLRequest request = Request(base + entry.path);
        request.method = entry.method;
        const std::string form = "status=secret%20words";
        request.body.assign(form.begin(), form.end());
        URLConnection* connection = URLConnection::Start(request, &delegate);
        EXPECT_TRUE(delegate.calls.empty()) << entry.path << ": an answer comes on a later turn too";
        ASSERT_TRUE(TurnUntilEnded(delegate)) << entry.path;
        EXPECT_EQ(entry.calls, delegate.calls) << entry.path;
        EXPECT_EQ(entry.body, delegate.body) << entry.path;
        connection->Release();
    }
    const std::vector<core::string> answered = URLConnection::GetAnsweredForTesting();
    const std::vector<core::string> expected = { ("POST " + base + "/1/update.json (21 bytes)").c_str(),
                                                 ("GET " + base + "/1/statuses/update.json (21 bytes)").c_str() };
    EXPECT_EQ(expected, answered) << "neither the token of the query nor the form's words are kept";

    URLConnection::ClearAnswersForTesting();
    EXPECT_TRUE(URLConnection::GetAnsweredForTesting().empty());
    RecordingDelegate after;
    URLConnection* connection = URLConnection::Start(Request(base + "/1/update.json"), &after);
    ASSERT_TRUE(TurnUntilEnded(after));
    EXPECT_EQ(std::vector<std::string>({ "fail -1004" }), after.calls) << "cleared answers answer nothing";
    connection->Release();
}
