// The managed Facebook binding of Game.dll: its login state and its Graph requests against the
// loopback Graph stand-in, frame by frame.
#include <gtest/gtest.h>
#include "Platform/Security/Keychain.h"
#include "Platform/Social/SocialSession.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"
#include "Tests/Support/TemporaryTestFolder.h"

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
    // The token the Graph stand-in accepts (Tests/Servers/loopback_http_server.py).
    const char kGraphToken[] = "EAAB-loopback%7Etoken";

    class FacebookScriptingTest : public PluginBehaviourTest
    {
    protected:
        TemporaryTestFolder m_KeychainFolder;

        void SetUp() override
        {
            // The session keeps its token in the keychain: this case's own.
            Keychain::SetFolderForTesting(m_KeychainFolder.Path().c_str());
            SocialSession::Active().ResetForTesting();
            PluginBehaviourTest::SetUp();
        }
        void TearDown() override
        {
            StopRoutinesAndDestroy({});
            SocialSession::Active().ResetForTesting();
            Keychain::SetFolderForTesting(nullptr);
            PluginBehaviourTest::TearDown();
        }

        void SignIn()
        {
            SocialSession::Active().ScriptOutcome(SocialSession::kSucceed, kGraphToken, { "user_about_me", "read_friendlists", "publish_actions" });
            Probe("FacebookProbe", "Init", { String("") });
            SocialSession::Active().Open({ "user_about_me" }, nullptr);
            Frame();
            ASSERT_TRUE(SocialSession::Active().IsOpen());
        }

        // Runs one Graph request to its end; its state.
        std::string Graph(const std::string& path, int method, const char* parameters = nullptr, const char* image = nullptr)
        {
            Probe("FacebookProbe", "Graph", { String(m_Server.Url("/graph/")), String(path), &method,
                                              parameters != nullptr ? String(parameters) : nullptr,
                                              image != nullptr ? String(image) : nullptr });
            EXPECT_TRUE(FramesUntil([&]() { return ProbeText("FacebookProbe", "GraphState").find("done=True") == 0; }));
            return ProbeText("FacebookProbe", "GraphState");
        }
    };
}

TEST_F(FacebookScriptingTest, RightAfterInitTheLoginStateReadsFailedAndQueriesAreEscaped)
{
    Probe("FacebookProbe", "Init", { String("Receiver") });
    EXPECT_EQ("Failed", ProbeText("FacebookProbe", "LoginWork"));
    EXPECT_EQ("[][][a+b=x%26y&n=3]", ProbeText("FacebookProbe", "Queries"));
}

TEST_F(FacebookScriptingTest, AGetCarriesTheFixedParameterAndTokenAndReadsErrorsFromTheReply)
{
    SignIn();
    EXPECT_EQ("done=True error=False text={\"id\": \"1001\", \"name\": \"Player One\"}", Graph("me", 1, "fields=id"));
    EXPECT_EQ("done=True error=True text={\"error\": {\"message\": \"asked for\", \"type\": \"OAuthException\"}}", Graph("error", 1));
    EXPECT_EQ("done=True error=True text=<null>", Graph("empty", 1)) << "no bytes";
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("/graph/me?fields=id&format=json&access_token=EAAB-loopback%257Etoken", requests[0].path);
    EXPECT_EQ("application/x-www-form-urlencoded", requests[0].Header("Content-Type"));

    // Signed out, the stand-in refuses the request.
    SocialSession::Active().Close();
    EXPECT_EQ(0u, Graph("me", 1).find("done=True error=True text={\"error\": {\"message\": \"bad token\""));
}

TEST_F(FacebookScriptingTest, OtherMethodsEndAtOnceSendingNothing)
{
    SignIn();
    for (int method : { 0, 3 })
        EXPECT_EQ("done=True error=False text=<null>", Graph("me", method)) << method;
    EXPECT_TRUE(m_Server.Requests().empty());
}

TEST_F(FacebookScriptingTest, APostIsAMultipartBodyThatAStandardParserReads)
{
    SignIn();
    const std::string state = Graph("me/photos", 2, "message=hello town&caption=one", "PNG\x01\r\n--x");
    EXPECT_EQ("done=True error=False text={\"id\": \"post-1\", \"parts\": ["
              "{\"name\": \"message\", \"filename\": null, \"type\": null, \"value\": \"hello town\"}, "
              "{\"name\": \"caption\", \"filename\": null, \"type\": null, \"value\": \"one\"}, "
              "{\"name\": \"format\", \"filename\": null, \"type\": null, \"value\": \"json\"}, "
              "{\"name\": \"access_token\", \"filename\": null, \"type\": null, \"value\": \"EAAB-loopback~token\"}, "
              "{\"name\": \"method\", \"filename\": null, \"type\": null, \"value\": \"POST\"}, "
              "{\"name\": \"source\", \"filename\": \"source\", \"type\": \"application/octet-stream\", \"value\": \"PNG\\u0001\\r\\n--x\\u0000\\u00ff\"}], "
              "\"closed\": true, \"defects\": 0}",
              state);
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ("/graph/me/photos", requests[0].path);
    EXPECT_EQ(0u, requests[0].Header("Content-Type").find("multipart/form-data; boundary=")) << requests[0].Header("Content-Type");
}
