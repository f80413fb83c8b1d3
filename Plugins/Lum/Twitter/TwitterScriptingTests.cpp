// The managed Twitter binding of Game.dll: its escaping and signing against the Python signer,
// its signed requests against the loopback server's OAuth stub, and sign-in through the native
// client.
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include "Platform/Application/Bundle.h"
#include "Platform/OAuthKit/OAuthKeychain.h"
#include "Platform/Security/Keychain.h"
#include "Plugins/Lum/Twitter/LMTwitter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OAuthReference.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TwitterStub.h"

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
    const char kManagedKey[] = "managedconsumerkey";
    const char kManagedSecret[] = "managedConsumerSecret42";
    const char kManagedToken[] = "11-managedtoken";
    const char kManagedTokenSecret[] = "managedTokenSecret11";
    const char kManagedItem[] = "ManagedTwitterItem";

    // The protocol parameters of RFC 5849's example, section 1.2.
    OAuthReferencePairs RfcOAuthPairs()
    {
        return { { "oauth_consumer_key", "dpf43f3p2l4k3l03" }, { "oauth_token", "nnch734d00sl2jdk" },
                 { "oauth_signature_method", "HMAC-SHA1" },    { "oauth_timestamp", "137131202" },
                 { "oauth_nonce", "chapoH" },                  { "oauth_version", "1.0" } };
    }

    // "name=value" lines, as the probe reads them.
    std::string PairLines(const OAuthReferencePairs& pairs)
    {
        std::string lines;
        for (const auto& pair : pairs)
            lines += pair.first + "=" + pair.second + "\n";
        return lines;
    }

    class TwitterScriptingTest : public PluginBehaviourTest
    {
    protected:
        void SetUp() override
        {
            PluginBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Folder = MakeTemporaryFolder("twitter-managed");
            ASSERT_FALSE(m_Folder.empty());
            Keychain::SetFolderForTesting((m_Folder + "/Keychain").c_str());
            Bundle::SetInfoForTesting("{\"CFBundleIdentifier\": \"com.duroz.twittertests\"}");
            ViewController::SetRootViewController(&m_Root);
            ASSERT_TRUE(m_Stub.SetUp(kManagedKey, kManagedSecret, kManagedToken, kManagedTokenSecret));
            LMTwitter::SetEndpoints(m_Server.Url("/twitter/ok").c_str(), m_Server.Url("/twitter/ok").c_str());
            m_Log.reset(new LogEntryCapture());
        }

        void TearDown() override
        {
            StopRoutinesAndDestroy({});
            if (m_Log != nullptr)
            {
                for (const LogEntryCapture::Entry& entry : m_Log->Entries())
                {
                    for (const char* secret : { kManagedSecret, kManagedTokenSecret, kManagedToken, "accesssecret", "kd94hf93k423kf44" })
                        EXPECT_EQ(std::string::npos, entry.message.find(secret)) << "a secret in the log: " << entry.message;
                }
                m_Log.reset();
            }
            ViewController::SetRootViewController(nullptr);
            LMTwitter::SetEndpoints("https://api.twitter.com", "https://upload.twitter.com");
            Bundle::SetInfoForTesting(nullptr);
            Keychain::ResetForTesting();
            RemoveTemporaryFolder(m_Folder);
            PluginBehaviourTest::TearDown();
        }

        static void StoreToken(const char* token, const char* secret)
        {
            ASSERT_TRUE(TwitterStub::StoreToken(kManagedItem, kManagedKey, kManagedSecret, token, secret));
        }

        static void Init(const char* key, const char* secret)
        {
            Probe("TwitterProbe", "Init", { String(key), String(secret), String(kManagedItem) });
        }

        // Signs in from the stored token.
        void SignedIn()
        {
            StoreToken(kManagedToken, kManagedTokenSecret);
            Init(kManagedKey, kManagedSecret);
            ASSERT_TRUE(ProbeBool("IsLogin"));
        }

        static bool ProbeBool(const char* method)
        {
            MonoObject* result = Probe("TwitterProbe", method);
            return result != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0;
        }

        static int ProbeInt(const char* method)
        {
            MonoObject* result = Probe("TwitterProbe", method);
            return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
        }

        std::string Request(const std::string& path, const std::string& lines, int method, bool media)
        {
            MonoBoolean mediaFlag = media ? 1 : 0;
            Probe("TwitterProbe", "Request", { String(m_Server.Url(path)), String(lines), &method, &mediaFlag });
            FramesUntil([&]() { return ProbeText("TwitterProbe", "State").find("done=True") == 0; });
            return ProbeText("TwitterProbe", "State");
        }

        // The last request the stub received.
        LoopbackHttpServer::Request Last()
        {
            const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
            return requests.empty() ? LoopbackHttpServer::Request() : requests.back();
        }

        TwitterStub m_Stub{ m_Server };
        ViewController m_Root;
        std::string m_Folder;
        std::unique_ptr<LogEntryCapture> m_Log;
    };
}

TEST_F(TwitterScriptingTest, EscapingNormalisingAndTheHeaderFollowTheProtocol)
{
    const std::pair<const char*, const char*> escapes[] = {
        { "a b!*'()~", "a%20b%21%2A%27%28%29~" }, { "", "" }, { "\xC3\xA9", "%C3%A9" }, { "-._~", "-._~" } };
    for (const auto& entry : escapes)
        EXPECT_EQ(entry.second, ProbeText("TwitterProbe", "Escape", { String(entry.first) })) << entry.first;
    EXPECT_EQ("", ProbeText("TwitterProbe", "Escape", { nullptr }));
    for (int c = 0x20; c < 0x7F; ++c)
    {
        const std::string text(1, char(c));
        EXPECT_EQ(OAuthReferenceEscape(text), ProbeText("TwitterProbe", "Escape", { String(text) })) << text;
    }

    EXPECT_EQ("oauth_consumer_key=k&oauth_nonce=n%201&status=hi%21",
              ProbeText("TwitterProbe", "Normalize", { String("status=hi!\noauth_signature=sig\noauth_nonce=n 1\noauth_consumer_key=k\n") }));
    EXPECT_EQ("OAuth oauth_nonce=\"7\", oauth_version=\"1.0\"", ProbeText("TwitterProbe", "Header", { String("oauth_version=1.0\noauth_nonce=7\n") }));
    EXPECT_EQ("b%20c=d%26e&a=1", ProbeText("TwitterProbe", "ParamString", { String("b c=d&e\na=1\n") }));
    for (const char* method : { "Normalize", "Header", "ParamString" })
        EXPECT_EQ("", ProbeText("TwitterProbe", method, { nullptr })) << method;

    Init(kManagedKey, kManagedSecret);
    EXPECT_EQ(3, ProbeInt("LoginWork")) << "Failed before any sign-in";
    const std::string nonces = ProbeText("TwitterProbe", "Nonces", { [] { static int count = 50; return &count; }() });
    std::istringstream words(nonces);
    std::string nonce;
    std::set<std::string> seen;
    while (words >> nonce)
    {
        EXPECT_EQ(std::string::npos, nonce.find_first_not_of("0123456789")) << nonce;
        const long long value = std::stoll(nonce);
        EXPECT_LE(123400, value);
        EXPECT_GT(2147483647LL, value);
        seen.insert(nonce);
    }
    EXPECT_EQ(50u, seen.size()) << "nonces drawn at once differ";
    MonoObject* stamp = Probe("TwitterProbe", "Timestamp");
    ASSERT_NE(nullptr, stamp);
    const long long now = static_cast<long long>(time(nullptr));
    EXPECT_NEAR(double(now), double(*static_cast<int64_t*>(mono_object_unbox(stamp))), 2.0);
}

TEST_F(TwitterScriptingTest, TheRfcExampleSignsAsPythonAndTheNativeKitDo)
{
    // RFC 5849 section 1.2, its token kept in the item as a sign-in would.
    OAuthAuthentication rfc("HMAC-SHA1", "dpf43f3p2l4k3l03", "kd94hf93k423kf44");
    rfc.SetToken("nnch734d00sl2jdk", "pfkkdhi9sl3r4s00");
    ASSERT_TRUE(TwitterStub::StoreToken(kManagedItem, "dpf43f3p2l4k3l03", "kd94hf93k423kf44", "nnch734d00sl2jdk", "pfkkdhi9sl3r4s00"));
    Init("dpf43f3p2l4k3l03", "kd94hf93k423kf44");
    ASSERT_TRUE(ProbeBool("IsLogin"));

    const OAuthReferencePairs oauth = RfcOAuthPairs();
    const std::string oauthLines = PairLines(oauth);
    OAuthReferencePairs all(oauth);
    all.insert(all.end(), { { "file", "vacation.jpg" }, { "size", "original" } });
    const std::vector<std::string> python = OAuthReferenceSignature("GET", "http://photos.example.net/photos", all, "kd94hf93k423kf44", "pfkkdhi9sl3r4s00");
    ASSERT_EQ(2u, python.size());

    const std::string managed = ProbeText("TwitterProbe", "Signature", { String("http://photos.example.net/photos"),
                                                                         String("file=vacation.jpg\nsize=original\n"), String(oauthLines), String("GET") });
    EXPECT_EQ(python[1], managed);
    URL url;
    ASSERT_TRUE(URL::Parse("http://photos.example.net/photos?file=vacation.jpg&size=original", url));
    const OAuthParameters native = rfc.SignedParameters("GET", url, OAuthParseFormText(url.GetQuery()), OAuthParameters(), "chapoH", "137131202");
    EXPECT_EQ(managed, native.back().second.c_str());
    EXPECT_EQ("oauth_signature", native.back().first);
}

// Secrets with reserved characters, spaces and non-ASCII text sign with their RFC 5849
// percent-encoding, as the reference and the native kit sign.
TEST_F(TwitterScriptingTest, SecretsWithReservedCharactersSignAsTheReferenceDoes)
{
    const struct
    {
        const char* consumerSecret;
        const char* tokenSecret;
    } cases[] = {
        { "kd94hf93k423kf44", "pfk+kdhi 9s/l3r~4s*00" },
        { "c&s=e+c r%t", "t!()*" },
        { "caf\xC3\xA9", "\xE6\x97\xA5 \xE6\x9C\xAC" },
    };
    const OAuthReferencePairs oauth = RfcOAuthPairs();
    const std::string oauthLines = PairLines(oauth);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tokenSecret);
        ASSERT_TRUE(TwitterStub::StoreToken(kManagedItem, "dpf43f3p2l4k3l03", c.consumerSecret, "nnch734d00sl2jdk", c.tokenSecret));
        Init("dpf43f3p2l4k3l03", c.consumerSecret);
        ASSERT_TRUE(ProbeBool("IsLogin"));
        const std::vector<std::string> python = OAuthReferenceSignature("GET", "http://photos.example.net/photos", oauth, c.consumerSecret, c.tokenSecret);
        ASSERT_EQ(2u, python.size());
        const std::string managed = ProbeText("TwitterProbe", "Signature", { String("http://photos.example.net/photos"), String(""),
                                                                             String(oauthLines), String("GET") });
        EXPECT_EQ(python[1], managed);
        OAuthAuthentication kit("HMAC-SHA1", "dpf43f3p2l4k3l03", c.consumerSecret);
        kit.SetToken("nnch734d00sl2jdk", c.tokenSecret);
        URL url;
        ASSERT_TRUE(URL::Parse("http://photos.example.net/photos", url));
        const OAuthParameters native = kit.SignedParameters("GET", url, OAuthParameters(), OAuthParameters(), "chapoH", "137131202");
        EXPECT_EQ(managed, native.back().second.c_str());
    }
}

TEST_F(TwitterScriptingTest, SignedGetFormPostAndMediaPostPassTheStubsChecks)
{
    SignedIn();
    EXPECT_EQ(std::string(kManagedToken) + " " + kManagedTokenSecret, ProbeText("TwitterProbe", "Token"));

    std::string state = Request("/twitter/ok/1/echo", "screen_name=a b\nq=caf\xC3\xA9!\n", 1, false);
    EXPECT_EQ(0u, state.find("done=True error=False text={\"ok\": true")) << state;
    LoopbackHttpServer::Request get = Last();
    EXPECT_EQ("GET", get.method);
    EXPECT_EQ("/twitter/ok/1/echo?screen_name=a%20b&q=caf%C3%A9%21", get.path);
    EXPECT_NE(std::string::npos, get.Header("Authorization").find("oauth_token=\"11-managedtoken\""));

    state = Request("/twitter/ok/1/echo", "status=hello & good*bye\n", 2, false);
    EXPECT_EQ(0u, state.find("done=True error=False text={\"ok\": true, \"params\": [[\"status\", \"hello & good*bye\"]]")) << state;
    LoopbackHttpServer::Request post = Last();
    EXPECT_EQ("POST", post.method);
    EXPECT_EQ("status=hello%20%26%20good%2Abye", post.body);
    EXPECT_EQ("application/x-www-form-urlencoded", post.Header("Content-Type"));

    // Text parts, then the file part named by its field and file name; a byte array without
    // "," or of another field is left out; the body closes after the last part written.
    state = Request("/twitter/ok/1/statuses/update_with_media.xml",
                    "status=with media\nmedia[],photo.jpg=bytes:JPEGBYTES\nnocomma=bytes:dropped\nother,x.jpg=bytes:dropped too\n", 2, true);
    EXPECT_EQ("done=True error=False text=<status/>", state);
    LoopbackHttpServer::Request media = Last();
    const std::string contentType = media.Header("Content-Type");
    ASSERT_EQ(0u, contentType.find("multipart/form-data; boundary=")) << contentType;
    const std::string boundary = contentType.substr(std::string("multipart/form-data; boundary=").size());
    EXPECT_EQ(40u, boundary.size());
    const std::string expected = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\nwith media\r\n--" + boundary +
                                 "\r\nContent-Disposition: form-data; name=\"media[]\"; filename=\"photo.jpg\"\r\n" +
                                 "Content-Type: application/octet-stream\r\n\r\nJPEGBYTES\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(expected, media.body);

    // The last byte array skipped, and none at all: still closed.
    Request("/twitter/ok/1/statuses/update_with_media.xml", "media[],a.jpg=bytes:A\nlast=bytes:skipped\n", 2, true);
    const std::string skipped = Last().body;
    EXPECT_EQ("--" + boundary + "--\r\n", skipped.substr(skipped.size() - boundary.size() - 6)) << skipped;
    Request("/twitter/ok/1/statuses/update_with_media.xml", "status=only text\n", 2, true);
    EXPECT_EQ("--" + boundary + "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\nonly text\r\n--" + boundary + "--\r\n", Last().body);

    EXPECT_EQ(0, m_Stub.Rejected()) << m_Stub.Describe();
    EXPECT_EQ(5, m_Stub.Verified()) << m_Stub.Describe();
}

TEST_F(TwitterScriptingTest, ErrorListsTransportFailuresAndUnknownMethodsEndTheRequest)
{
    SignedIn();
    EXPECT_EQ("done=True error=True text={\"errors\": [{\"code\": 34, \"message\": \"Sorry, that page does not exist\"}]}",
              Request("/twitter/ok/1/errors", "", 1, false));
    EXPECT_EQ("done=True error=True text=null", Request("/twitter/ok/1/errors-none-such", "x=1\n", 2, false)) << "a 404 reply";

    const size_t before = m_Server.Requests().size();
    int method = 3;
    MonoBoolean media = 0;
    Probe("TwitterProbe", "Request", { String(m_Server.Url("/twitter/ok/1/echo")), String("a=1\n"), &method, &media });
    EXPECT_EQ("done=True error=False text=null", ProbeText("TwitterProbe", "State")) << "ended at once";
    Frame();
    EXPECT_EQ(before, m_Server.Requests().size());

    // A token the service does not know: the stub refuses the signature with its error list,
    // which the native client's GET reads as the reply.
    StoreToken("99-unknown", "unknownSecret");
    ASSERT_TRUE(ProbeBool("IsLogin"));
    EXPECT_EQ(0u, Request("/twitter/ok/1/echo", "a=1\n", 1, false).find("done=True error=True text={\"errors\": [{\"code\": 32"));
    EXPECT_EQ(1, m_Stub.Rejected()) << m_Stub.Describe();
}

TEST_F(TwitterScriptingTest, SignInApprovedThroughTheViewThenSignOut)
{
    Init(kManagedKey, kManagedSecret);
    EXPECT_FALSE(ProbeBool("IsLogin"));
    Probe("TwitterProbe", "SignIn");
    EXPECT_EQ(1, ProbeInt("LoginWork"));
    OAuthSignInViewController* view = dynamic_cast<OAuthSignInViewController*>(m_Root.GetModalViewController());
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(FramesUntil([&]() { return view->GetState() == OAuthSignInViewController::kWaitingForAuthorization; }));
    const std::string authorization = view->GetAuthorizationURL().c_str();
    ASSERT_TRUE(view->ApproveForTesting(m_Stub.VerifierFor(authorization).c_str()));
    ASSERT_TRUE(FramesUntil([&]() { return ProbeInt("LoginWork") != 1; }));
    EXPECT_EQ(2, ProbeInt("LoginWork"));
    EXPECT_EQ(nullptr, m_Root.GetModalViewController());
    const std::string token = ProbeText("TwitterProbe", "Token");
    EXPECT_NE(std::string::npos, token.find("-accesstoken accesssecret")) << token;
    EXPECT_TRUE(ProbeBool("IsLogin"));

    // The new token signs requests the stub accepts.
    EXPECT_EQ(0u, Request("/twitter/ok/1/echo", "a=1\n", 1, false).find("done=True error=False")) ;
    EXPECT_EQ(0, m_Stub.Rejected()) << m_Stub.Describe();

    Probe("TwitterProbe", "SignOut");
    EXPECT_FALSE(ProbeBool("IsLogin"));
    EXPECT_EQ(2, ProbeInt("LoginWork")) << "sign-out leaves the state";
}
