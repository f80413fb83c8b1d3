// The native HTTP client through its flat entry points, against the loopback server.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "Platform/Application/StatusBar.h"
#include "Platform/UrlLoading/URLRequest.h"
#include "Plugins/Http/HttpRequestClient.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TurnRunLoop.h"

// Declared by hand. C linkage leaves parameter types out of the symbol name, so a signature that
// differs from the definition would still link and then misbehave at run time; change both
// together.
extern "C"
{
    void* HttpRequestClient_initWithURL(const char* url, const char* key);
    void HttpRequestClient_start(void* handle);
    void HttpRequestClient_cancel(void* handle);
    void HttpRequestClient_setMethod(void* handle, const char* method);
    void HttpRequestClient_setHeader(void* handle, const char* name, const char* value);
    void HttpRequestClient_setBody(void* handle, const char* body);
    void HttpRequestClient_release(void* handle);
    int HttpRequestClient_getRequestWork(void* handle);
    void HttpRequestClient_getResultData(void** data, int* length, void* handle);
    void HttpRequestClient_setEnableLogging(unsigned char enabled);
    void HttpRequestClient_removeAllCachedResponses();
}

namespace
{
    class HttpRequestClientTest : public testing::Test
    {
    protected:
        // Without a running server each case would merely wait for its time-out, so a failed start
        // ends the test here.
        void SetUp() override { ASSERT_TRUE(m_Server.IsRunning()); }
        void TearDown() override { HttpRequestClient_setEnableLogging(0); }

        // The caller owns the returned handle and has to pass it to HttpRequestClient_release. The
        // client is created but not started, which leaves room to set its method, headers and
        // body.
        void* Client(const std::string& path, const char* key = "key")
        {
            return HttpRequestClient_initWithURL(m_Server.Url(path).c_str(), key);
        }

        // Relies on the order of the states: finished and failed both compare as at least
        // kFinished, created and running do not. A true result therefore means an end of either
        // kind, and callers check which one. The run loop is turned while waiting.
        static bool WaitEnded(void* client, double seconds = 10.0)
        {
            return TurnUntil([client]() { return HttpRequestClient_getRequestWork(client) >= HttpRequestClient::kFinished; }, seconds);
        }

        // Copies the bytes into a string before freeing the block, and takes the length from the
        // call because the data may contain NUL bytes.
        static std::string Result(void* client)
        {
            void* data = nullptr;
            // The entry point writes 0 or more, so a length still at -1 means it was left
            // untouched and comes back as "<no length>".
            int length = -1;
            HttpRequestClient_getResultData(&data, &length, client);
            std::string result = length > 0 ? std::string(static_cast<const char*>(data), size_t(length)) : std::string();
            EXPECT_NE(nullptr, data) << "a block to free even for no data";
            free(data);
            return length >= 0 ? result : "<no length>";
        }

        LoopbackHttpServer m_Server;
    };
}

TEST_F(HttpRequestClientTest, ErrorStatusesAreRepliesAndAnEmptyBodyIsNoData)
{
    const struct
    {
        const char* path;
        const char* body;
    } cases[] = {
        { "/status?code=404", "status page" },
        { "/length?n=3", "\x00\x01\x02" },
        { "/empty", "" },
    };
    for (const auto& entry : cases)
    {
        void* client = Client(entry.path);
        EXPECT_EQ(HttpRequestClient::kCreated, HttpRequestClient_getRequestWork(client));
        HttpRequestClient_start(client);
        EXPECT_EQ(HttpRequestClient::kRunning, HttpRequestClient_getRequestWork(client));
        ASSERT_TRUE(WaitEnded(client)) << entry.path;
        EXPECT_EQ(HttpRequestClient::kFinished, HttpRequestClient_getRequestWork(client)) << entry.path;
        // The three-byte body begins with a NUL, for which strlen would give 0, so its length is
        // stated; the other bodies are plain texts.
        const std::string expected = std::string(entry.body, entry.path == std::string("/length?n=3") ? 3 : strlen(entry.body));
        EXPECT_EQ(expected, Result(client)) << entry.path;
        HttpRequestClient_release(client);
    }
}

TEST_F(HttpRequestClientTest, TheRequestIsAReloadingGetWithItsHeadersAndTheIndicatorShowsWhileItRuns)
{
    void* client = Client("/echo");
    HttpRequestClient_setHeader(client, "Content-Type", "application/x-www-form-urlencoded");
    HttpRequestClient_setHeader(client, "X-One", "1");
    // The byte c3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte, so the value is
    // not valid UTF-8.
    HttpRequestClient_setHeader(client, "X-Bad", "\xc3\x28");
    // Refers to the request inside the client, so it may be read only until the release below.
    const URLRequest& request = static_cast<HttpRequestClient*>(client)->GetRequest();
    EXPECT_EQ(URLRequest::kReloadIgnoringLocalCacheData, request.cachePolicy);
    EXPECT_EQ(5.0, request.timeoutInterval);
    EXPECT_FALSE(IsNetworkActivityIndicatorVisible());
    HttpRequestClient_start(client);
    // Checked right after the start with no turn of the run loop in between: the indicator comes
    // on with the call itself, not with the first reply.
    EXPECT_TRUE(IsNetworkActivityIndicatorVisible());
    ASSERT_TRUE(WaitEnded(client));
    EXPECT_FALSE(IsNetworkActivityIndicatorVisible());
    HttpRequestClient_release(client);
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("application/x-www-form-urlencoded", requests[0].Header("Content-Type"));
    EXPECT_EQ("1", requests[0].Header("X-One"));
    // A value that is not UTF-8 arrives as no text.
    EXPECT_EQ("", requests[0].Header("X-Bad"));

    const int before = URLCache::SharedURLCache().GetRemoveAllCountForTesting();
    HttpRequestClient_removeAllCachedResponses();
    EXPECT_EQ(before + 1, URLCache::SharedURLCache().GetRemoveAllCountForTesting());
}

TEST_F(HttpRequestClientTest, ASecondStartCancelsTheFirstTransfer)
{
    void* client = Client("/hold?seconds=2");
    HttpRequestClient_start(client);
    // Waits until the first request has reached the server. A second start made earlier could
    // cancel it before it was sent, and the count of two below would then depend on timing.
    ASSERT_TRUE(TurnUntil([&]() { return m_Server.Requests().size() == 1; }));
    // Changes the same client while its first transfer is still held. The second start has to send
    // the new method and body.
    HttpRequestClient_setMethod(client, "POST");
    HttpRequestClient_setBody(client, "second");
    HttpRequestClient_start(client);
    ASSERT_TRUE(WaitEnded(client));
    EXPECT_EQ(HttpRequestClient::kFinished, HttpRequestClient_getRequestWork(client));
    EXPECT_EQ("held", Result(client)) << "only the second transfer's reply";
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("second", requests[1].body);
    // Cancelling after the end is allowed and must leave the client fit for release.
    HttpRequestClient_cancel(client);
    HttpRequestClient_release(client);
    EXPECT_FALSE(IsNetworkActivityIndicatorVisible());
}

TEST_F(HttpRequestClientTest, AnUnparsableURLNeverStarts)
{
    // An empty text, a text that is no URL, and bytes that are not UTF-8, which the entry point
    // turns into no text. In each case start leaves the state at created, and the result is still
    // a block to free with length 0.
    for (const char* url : { "", "not a url", "\xff\xfe" })
    {
        void* client = HttpRequestClient_initWithURL(url, "k");
        HttpRequestClient_start(client);
        EXPECT_EQ(HttpRequestClient::kCreated, HttpRequestClient_getRequestWork(client)) << url;
        EXPECT_FALSE(IsNetworkActivityIndicatorVisible());
        EXPECT_EQ("", Result(client));
        HttpRequestClient_release(client);
    }
}

// The time-out counts silence only: a reply whose bytes come two seconds apart takes longer than
// five seconds in all and still succeeds.
TEST_F(HttpRequestClientTest, ASlowButLiveReplyOutlastsTheTimeOut)
{
    // Four bytes two seconds apart take more than five seconds, yet each gap is shorter than the
    // time-out. The wait is raised to 20 seconds because the default of 10 would leave little
    // room.
    void* client = Client("/trickle?size=4&every=2");
    HttpRequestClient_start(client);
    ASSERT_TRUE(WaitEnded(client, 20.0));
    EXPECT_EQ(HttpRequestClient::kFinished, HttpRequestClient_getRequestWork(client));
    EXPECT_EQ("tttt", Result(client));
    HttpRequestClient_release(client);
}

// The one case that waits out the 5-second time-out.
TEST_F(HttpRequestClientTest, NoAnswerFailsAfterFiveSecondsWithNoDataAndLogsTheErrorNotTheData)
{
    HttpRequestClient_setEnableLogging(1);
    LogEntryCapture log;
    // This request is started first and stays unanswered while a second client completes, which
    // shows that the two do not disturb each other and that each log line carries the key of its
    // own client.
    void* held = Client("/hold", "held-key");
    HttpRequestClient_start(held);
    void* answered = Client("/cookie", "answered-key");
    HttpRequestClient_start(answered);
    ASSERT_TRUE(WaitEnded(answered));
    EXPECT_EQ("cookie", Result(answered));
    HttpRequestClient_release(answered);
    // Turns the loop for four seconds, which must pass without an end. The next wait adds up to
    // five more, so the failure has to come within about nine seconds of this point.
    EXPECT_FALSE(WaitEnded(held, 4.0)) << "not before 5 seconds";
    ASSERT_TRUE(WaitEnded(held, 5.0));
    EXPECT_EQ(HttpRequestClient::kFailed, HttpRequestClient_getRequestWork(held));
    EXPECT_EQ("", Result(held));
    HttpRequestClient_release(held);
    EXPECT_EQ(1, log.Count("Request callback key=answered-key", kLogModeLog)) << log.Describe();
    EXPECT_EQ(1, log.Count("Connection failed! Error - URLErrorDomain -1001 The request timed out. (key=held-key)", kLogModeLog)) << log.Describe();
    // With logging on, neither the cookie sent by the server nor the body of the reply may appear
    // in any captured entry.
    const std::string all = log.Describe();
    EXPECT_EQ(std::string::npos, all.find("loopback-session-secret")) << all;
    EXPECT_EQ(std::string::npos, all.find("cookie\n")) << all;
}
