// The managed HttpRequestClient of Game.dll: its routines on the routine host, frame by frame.
#include <gtest/gtest.h>
#include "Platform/UrlLoading/URLRequest.h"
#include "Plugins/Http/HttpRequestClient.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    class HttpRequestClientScriptingTest : public PluginBehaviourTest
    {
    protected:
        void TearDown() override
        {
            // The routines stop first, then logging is switched off because that flag belongs to
            // the class and would carry over into the next test.
            StopRoutinesAndDestroy({});
            HttpRequestClient::SetLoggingEnabled(false);
            PluginBehaviourTest::TearDown();
        }

        std::string State() { return ProbeText("HttpProbe", "State"); }
        // Matches the start of the text, so it returns on the first idle frame whatever the
        // outcome; the tests compare the rest of the state themselves.
        bool WaitIdle()
        {
            return FramesUntil([&]() { return State().find("busy=False") == 0; });
        }
        // A name or value left out reaches the managed side as a null string rather than as an
        // empty one.
        void Native(const std::string& url, const char* name = nullptr, const char* value = nullptr)
        {
            Probe("HttpProbe", "Native", { String(url), name != nullptr ? String(name) : nullptr, value != nullptr ? String(value) : nullptr });
        }
    };
}

TEST_F(HttpRequestClientScriptingTest, NativeRequestsReadStatusRepliesAndCountAnEmptyBodyAsAnError)
{
    // A 404 still carries a body and so counts as a result, while a successful reply without a
    // body is reported as an error. Both end with work=2, so the work number alone does not tell
    // them apart.
    const struct
    {
        const char* path;
        const char* state;
    } cases[] = {
        { "/status?code=404", "busy=False error=False work=2 result=status page" },
        { "/empty", "busy=False error=True work=2 result=null" },
    };
    for (const auto& entry : cases)
    {
        Native(m_Server.Url(entry.path), "X-Extra", "e");
        // Read before another frame is turned: the native request has to be running as soon as the
        // routine has started.
        EXPECT_EQ(0u, State().find("busy=True error=False work=1 result=null")) << entry.path;
        ASSERT_TRUE(WaitIdle()) << State();
        EXPECT_EQ(entry.state, State()) << entry.path;
    }
    // The server lists requests in order of arrival, so entry 0 belongs to the 404 case.
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("application/x-www-form-urlencoded", requests[0].Header("Content-Type"));
    EXPECT_EQ("e", requests[0].Header("X-Extra"));
    EXPECT_EQ("", requests[0].body);
}

TEST_F(HttpRequestClientScriptingTest, AnUnparsableURLEndsTheRoutineInItsFirstFrame)
{
    // No frame is turned between the call and the check. The native client refuses to start, so
    // work stays at 0, its created value, and the routine has to finish at once instead of waiting
    // for an end that will not come.
    Native("no url at all");
    EXPECT_EQ("busy=False error=True work=0 result=null", State());
}

TEST_F(HttpRequestClientScriptingTest, WwwRequestsPostTheirBodyWithTheHeadersAndAnErrorTextIsAnError)
{
    Probe("HttpProbe", "Www", { String(m_Server.Url("/echo")), String("k=v"), String("X-Extra"), String("w") });
    ASSERT_TRUE(WaitIdle()) << State();
    // Only the beginning is compared, up to the opening brace of the echoed reply. The work=0 part
    // shows that this kind of request leaves the native state as it was.
    EXPECT_EQ(0u, State().find("busy=False error=False work=0 result={")) << State();
    ASSERT_EQ(1u, m_Server.Requests().size());
    const LoopbackHttpServer::Request request = m_Server.Requests()[0];
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ("k=v", request.body);
    EXPECT_EQ("application/x-www-form-urlencoded", request.Header("Content-Type"));
    EXPECT_EQ("w", request.Header("X-Extra"));

    // Sent without a header name or value. Unlike the 404 through the native client, a 500 here
    // ends as an error with no result, although the server did answer.
    Probe("HttpProbe", "Www", { String(m_Server.Url("/status?code=500")), String("x"), nullptr, nullptr });
    ASSERT_TRUE(WaitIdle()) << State();
    EXPECT_EQ("busy=False error=True work=0 result=null", State());
}

TEST_F(HttpRequestClientScriptingTest, RoutinesWaitToBeStartedAndASecondOneResetsTheOutcome)
{
    // Creating the two routines must not run any of their code, so neither reads busy. The two
    // frames that follow give a wrongly started one time to reach the server, which must still
    // have seen nothing.
    EXPECT_EQ("native=0 www=0 busy=False", ProbeText("HttpProbe", "Unstarted", { String(m_Server.Url("/echo")) }));
    Frame();
    Frame();
    EXPECT_TRUE(m_Server.Requests().empty());

    // Ends in an error on purpose, so that the second routine has an old outcome to clear: the
    // state goes from error=True work=2 back to error=False work=1 before the new reply arrives.
    Native(m_Server.Url("/empty"), "X-Extra", "e");
    ASSERT_TRUE(WaitIdle()) << State();
    EXPECT_EQ("busy=False error=True work=2 result=null", State());
    // Passed by address, as mono expects for value-type arguments; 1 asks the probe to empty the
    // header table before the second request.
    MonoBoolean clear = 1;
    Probe("HttpProbe", "Again", { String(m_Server.Url("/status?code=404")), &clear });
    EXPECT_EQ("busy=True error=False work=1 result=null", State());
    ASSERT_TRUE(WaitIdle()) << State();
    EXPECT_EQ("busy=False error=False work=2 result=status page", State());
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("e", requests[0].Header("X-Extra"));
    EXPECT_EQ("", requests[1].Header("X-Extra")) << "an emptied header table sends none";
}

TEST_F(HttpRequestClientScriptingTest, TheClassWideCallsReachTheNativeSide)
{
    MonoBoolean on = 1;
    Probe("HttpProbe", "SetEnableLogging", { &on });
    EXPECT_TRUE(HttpRequestClient::IsLoggingEnabled());
    // The cache is shared by the whole process and may have been emptied before, so the test
    // checks for a growth of one and not for a fixed count.
    const int before = URLCache::SharedURLCache().GetRemoveAllCountForTesting();
    Probe("HttpProbe", "RemoveAllCachedResponses");
    EXPECT_EQ(before + 1, URLCache::SharedURLCache().GetRemoveAllCountForTesting());
}
