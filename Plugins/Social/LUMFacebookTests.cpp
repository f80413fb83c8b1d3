// The Facebook sign-in component of Game.dll in a test scene: the session stand-in signs in,
// the loopback Graph stand-in serves profiles and friend pages, and the component's requests go
// through the request queue to the protocol server. Each mode calls back once, with UI input
// off, and its object goes next frame.
#include <gtest/gtest.h>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Security/Keychain.h"
#include "Platform/Social/SocialSession.h"
#include "Tests/Support/SocialGameServerTestFixture.h"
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
    const char kGraphToken[] = "EAAB-loopback%7Etoken";
    // The query that every Graph GET ends with.
    const char kTokenQuery[] = "format=json&access_token=EAAB-loopback%257Etoken";

    enum Mode
    {
        kSignIn = 0,
        kSignOut = 1,
        kFriends = 2,
        kPostFeed = 3,
        kPostPhoto = 4,
        kPostLink = 5,
        kSyncFriends = 6
    };

    class LUMFacebookTest : public SocialGameServerTest
    {
    protected:
        TemporaryTestFolder m_KeychainFolder;

        void SetUp() override
        {
            // The session keeps its token in the keychain: this case's own.
            Keychain::SetFolderForTesting(m_KeychainFolder.Path().c_str());
            SocialSession::Active().ResetForTesting();
            SetReachable(true);
            PluginBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            StartGameServer();
        }
        void TearDown() override
        {
            StopGameServerAndDestroy({ "LUMFacebook", "ScreenFader" });
            SocialSession::Active().ResetForTesting();
            Keychain::SetFolderForTesting(nullptr);
            ResetDeviceInfoForTesting();
            PluginBehaviourTest::TearDown();
        }

        static void SetReachable(bool reachable)
        {
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.reachabilityReadable = true;
            profile.reachabilityFlags = reachable ? uint32_t(kReachabilityReachable) : 0u;
            SetDeviceProfileForTesting(profile);
        }
        static void SignInWillSucceed()
        {
            SocialSession::Active().ScriptOutcome(SocialSession::kSucceed, kGraphToken,
                                                  { "user_about_me", "read_friendlists", "publish_actions" });
        }

        void StartMode(int mode, const char* text = nullptr, const char* imagePath = nullptr)
        {
            Probe("FacebookProbe", "StartMode", { &mode, String(m_Server.Url("/graph/")),
                                                  text != nullptr ? String(text) : nullptr,
                                                  imagePath != nullptr ? String(imagePath) : nullptr });
        }
        // Frames until the callback came; what it saw. The next frame must take the object away.
        std::string RunToCallback()
        {
            std::string callbacks;
            EXPECT_TRUE(FramesUntil([&]() {
                callbacks = ProbeText("FacebookProbe", "TakeCallbacks");
                return !callbacks.empty();
            }));
            EXPECT_EQ("object=True input=False", ProbeText("FacebookProbe", "ModeObject"));
            Frame();
            EXPECT_EQ("object=False input=True", ProbeText("FacebookProbe", "ModeObject"));
            Frame();
            EXPECT_EQ("", ProbeText("FacebookProbe", "TakeCallbacks")) << "one callback only";
            return callbacks;
        }
        std::vector<std::string> RequestPaths()
        {
            std::vector<std::string> paths;
            for (const LoopbackHttpServer::Request& request : m_Server.Requests())
                paths.push_back(request.method + " " + request.path);
            return paths;
        }
        std::string Saved() { return ProbeText("FacebookProbe", "Saved"); }
        std::string Accounts() { return ProbeText("FacebookProbe", "SavedAccounts"); }
        void SetSavedFacebook(const char* id)
        {
            Probe("FacebookProbe", "SetSavedFacebook", { String(id), String("Old Name") });
        }
        void AddSavedAccount(int id, const char* label, const char* twitterId, const char* facebookId)
        {
            Probe("FacebookProbe", "AddSavedAccount", { &id, String(label), twitterId != nullptr ? String(twitterId) : nullptr,
                                                        facebookId != nullptr ? String(facebookId) : nullptr });
        }
    };
}

TEST_F(LUMFacebookTest, WithoutNetworkTheMessageLeadsToAFadeAndTheRestartSceneWithoutCallback)
{
    SetReachable(false);
    StartMode(kSignIn);
    Frame();
    EXPECT_EQ("Message:net_error_no_connection", ProbeText("FacebookProbe", "LatestDialog"));
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ("object=True input=True", ProbeText("FacebookProbe", "ModeObject")) << "waits for the player, the dialog taking touches";

    Probe("FacebookProbe", "CloseLatestDialog");
    EXPECT_EQ("object=True input=False", ProbeText("FacebookProbe", "ModeObject")) << "the dialog restored the switch";
    Frame(0.1);
    EXPECT_EQ("object=False input=True", ProbeText("FacebookProbe", "ModeObject"));
    // The fade takes half a second of game time, then the scene changes.
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    EXPECT_EQ(" argument=", ProbeText("FacebookProbe", "SceneChanges"));
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    EXPECT_EQ("Title argument=0", ProbeText("FacebookProbe", "SceneChanges"));
    EXPECT_EQ("", ProbeText("FacebookProbe", "TakeCallbacks"));
    EXPECT_TRUE(RequestPaths().empty());
    EXPECT_EQ(0, SocialSession::Active().GetRequestCount());
}

TEST_F(LUMFacebookTest, AFailedSignInCallsBackFailedAndAFailedPublishSignInSendsNothing)
{
    StartMode(kSignIn);
    EXPECT_EQ("failed=True friends= object=True input=False", RunToCallback());
    EXPECT_EQ(SocialSession::kOpenRequest, SocialSession::Active().GetLastRequestKind());

    StartMode(kPostFeed, "hello");
    EXPECT_EQ("failed=True friends= object=True input=False", RunToCallback());
    EXPECT_EQ((SocialSession::Permissions{ "publish_actions" }), SocialSession::Active().GetLastAskedPermissions());
    EXPECT_TRUE(RequestPaths().empty());
}

TEST_F(LUMFacebookTest, SignOutForgetsTheSavedAccountAndDoesNotFail)
{
    SetSavedFacebook("1001");
    SignInWillSucceed();
    StartMode(kSignIn);
    EXPECT_EQ("failed=False friends= object=True input=False", RunToCallback());
    StartMode(kSignOut);
    EXPECT_EQ("failed=False friends= object=True input=False", RunToCallback());
    EXPECT_EQ("facebook=<null>/<null> saves=1", Saved());
    EXPECT_FALSE(SocialSession::Active().IsOpen());
}

TEST_F(LUMFacebookTest, FriendPagesGiveEveryIdInOrderAndOnlyThePagingParametersGoOn)
{
    SignInWillSucceed();
    StartMode(kFriends);
    EXPECT_EQ("failed=False friends=101,102,103,104,105 object=True input=False", RunToCallback());
    const std::string fields = "fields=id%2cname";
    EXPECT_EQ((std::vector<std::string>{
                  "GET /graph/me/friends?" + fields + "&" + kTokenQuery,
                  "GET /graph/me/friends?" + fields + "&limit=2&offset=2&after=cur+sor%3d1&" + kTokenQuery,
                  "GET /graph/me/friends?" + fields + "&limit=2&offset=4&after=cur+sor%3d2&" + kTokenQuery,
              }),
              RequestPaths());
}

TEST_F(LUMFacebookTest, FeedAndLinkPostsSendTheirFieldsToTheFeed)
{
    SignInWillSucceed();
    StartMode(kPostFeed, "hello town");
    EXPECT_EQ("failed=False friends= object=True input=False", RunToCallback());
    StartMode(kPostLink, "look");
    EXPECT_EQ("failed=False friends= object=True input=False", RunToCallback());
    const std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(2u, requests.size());
    const char* feedFields[] = { "message\"\r\n\r\nhello town\r\n" };
    const char* linkFields[] = { "message\"\r\n\r\nlook\r\n", "link\"\r\n\r\nhttp://example.invalid/town\r\n",
                                 "name\"\r\n\r\nTown\r\n", "caption\"\r\n\r\nCaption\r\n",
                                 "description\"\r\n\r\nDescription\r\n" };
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ("POST /graph/me/feed", requests[i].method + " " + requests[i].path);
        EXPECT_EQ(std::string::npos, requests[i].body.find("filename=")) << "no file part";
    }
    for (const char* field : feedFields)
        EXPECT_NE(std::string::npos, requests[0].body.find(std::string("name=\"") + field)) << field;
    for (const char* field : linkFields)
        EXPECT_NE(std::string::npos, requests[1].body.find(std::string("name=\"") + field)) << field;
}

TEST_F(LUMFacebookTest, APhotoPostSendsTheFileAndAnUnreadableFileFails)
{
    TemporaryTestFolder folder;
    const std::string image = folder.Write("photo.png", { 0x89, 'P', 'N', 'G', 0x00, 0xff });
    SignInWillSucceed();
    StartMode(kPostPhoto, "my town", image.c_str());
    EXPECT_EQ("failed=False friends= object=True input=False", RunToCallback());
    std::vector<LoopbackHttpServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/graph/me/photos", requests[0].path);
    EXPECT_NE(std::string::npos, requests[0].body.find(std::string("name=\"source\"; filename=\"source\"")));
    // The log holds the body's bytes as latin-1 characters, written in UTF-8.
    EXPECT_NE(std::string::npos, requests[0].body.find(std::string("\xc2\x89PNG\0\xc3\xbf", 8)));

    StartMode(kPostPhoto, "my town", (folder.Path() + "/none.png").c_str());
    EXPECT_EQ("failed=True friends= object=True input=False", RunToCallback());
    EXPECT_EQ(1u, m_Server.Requests().size());
}

TEST_F(LUMFacebookTest, ASyncRegistersFriendsAndMergesThemIntoTheSavedList)
{
    SignInWillSucceed();
    SetSavedFacebook("1001");
    SetOwnUserId(5);
    // 30 was a Facebook friend and is a Twitter one too; 31 only on Facebook; 7 was on Twitter.
    AddSavedAccount(30, "Tw", "tw30", "fb30");
    AddSavedAccount(31, "Gone", nullptr, "fb31");
    AddSavedAccount(7, "Seven", "tw7", nullptr);
    ServerFriends("7:101;5:103;8:1/feed?x=1;9:missing");
    StartMode(kSyncFriends);
    EXPECT_EQ("failed=False friends=101,102,103,104,105 object=True input=False", RunToCallback());

    // No link request for the saved id; each other friend: one user request, one profile.
    EXPECT_EQ("113:101,102,103,104,105;83:7;83:8;83:9", Sent());
    const std::vector<std::string> paths = RequestPaths();
    ASSERT_EQ(7u, paths.size());
    EXPECT_EQ(std::string("GET /graph/me?") + kTokenQuery, paths[3]);
    EXPECT_EQ(std::string("GET /graph/101?") + kTokenQuery, paths[4]);
    EXPECT_EQ(std::string("GET /graph/1%2Ffeed%3Fx%3D1?") + kTokenQuery, paths[5]) << "one escaped path segment";
    EXPECT_EQ(std::string("GET /graph/missing?") + kTokenQuery, paths[6]);

    // The last friend's profile failed: the others are merged all the same.
    EXPECT_EQ("30:Tw:0:tw30:-/-|7:User7:7:tw7:101/Friend 101|8:User8:8:-:1/feed?x=1/Friend 1/feed?x=1", Accounts());
    EXPECT_EQ("facebook=1001/Player One saves=2", Saved());
}

TEST_F(LUMFacebookTest, TheLinkAnswersDecideWhatIsSavedAndSent)
{
    const struct
    {
        const char* linkAnswer;
        const char* dialogAnswer;
        const char* sent;
        const char* failed;
        const char* saved;
    } cases[] = {
        { "ok", nullptr, "109:1001;113:101,102,103,104,105", "False", "facebook=1001/Player One" },
        { "177", "no", "109:1001;113:101,102,103,104,105", "False", "facebook=1001/Player One" },
        { "177", "yes", "109:1001;111:1001;113:101,102,103,104,105", "False", "facebook=1001/Player One" },
        { "178", nullptr, "109:1001", "True", "facebook=999/Old Name" },
        { "146", nullptr, "109:1001", "True", "facebook=999/Old Name" },
    };
    SignInWillSucceed();
    ServerFriends("");
    for (const auto& entry : cases)
    {
        SetSavedFacebook("999");
        Answer(109, entry.linkAnswer);
        StartMode(kSyncFriends);
        if (entry.dialogAnswer != nullptr)
        {
            ASSERT_TRUE(FramesUntil([&]() { return ProbeText("FacebookProbe", "LatestDialog") != "<none>"; })) << entry.linkAnswer;
            EXPECT_EQ("Confirm:social_relink_question", ProbeText("FacebookProbe", "LatestDialog"));
            for (int i = 0; i < 3; ++i)
                Frame();
            EXPECT_EQ("", ProbeText("FacebookProbe", "TakeCallbacks")) << "waits for the answer";
            const MonoBoolean yes = std::string(entry.dialogAnswer) == "yes";
            Probe("FacebookProbe", "AnswerLatestDialog", { const_cast<MonoBoolean*>(&yes) });
        }
        EXPECT_EQ(std::string("failed=") + entry.failed + " friends=101,102,103,104,105 object=True input=False", RunToCallback())
            << entry.linkAnswer;
        EXPECT_EQ(entry.sent, Sent()) << entry.linkAnswer;
        EXPECT_EQ(0u, Saved().find(entry.saved)) << entry.linkAnswer << ": " << Saved();
    }
}

TEST_F(LUMFacebookTest, NoFriendsOrNoneRegisteredLeaveOnlyTheOtherServicesLinks)
{
    SignInWillSucceed();
    const struct
    {
        const char* friendsPath;
        const char* registerAnswer;
        const char* sent;
        const char* friends;
    } cases[] = {
        { "me/nofriends", "ok", "", "" },
        { "me/friends", "179", "113:101,102,103,104,105", "101,102,103,104,105" },
    };
    for (const auto& entry : cases)
    {
        Probe("FacebookProbe", "ResetSaveData");
        SetSavedFacebook("1001");
        Probe("FacebookProbe", "SetFriendsPath", { String(entry.friendsPath) });
        Answer(113, entry.registerAnswer);
        AddSavedAccount(30, "Tw", "tw30", "fb30");
        AddSavedAccount(31, "Gone", nullptr, "fb31");
        StartMode(kSyncFriends);
        EXPECT_EQ(std::string("failed=False friends=") + entry.friends + " object=True input=False", RunToCallback());
        EXPECT_EQ(entry.sent, Sent());
        EXPECT_EQ("30:Tw:0:tw30:-/-", Accounts()) << entry.friendsPath;
    }
}

TEST_F(LUMFacebookTest, ARefusedRegistrationFailsTheSyncAndKeepsTheSavedList)
{
    SignInWillSucceed();
    SetSavedFacebook("1001");
    AddSavedAccount(31, "Kept", nullptr, "fb31");
    Answer(113, "146");
    StartMode(kSyncFriends);
    EXPECT_EQ("failed=True friends=101,102,103,104,105 object=True input=False", RunToCallback());
    EXPECT_EQ("31:Kept:0:-:fb31/F Kept", Accounts());
}

TEST_F(LUMFacebookTest, WithoutASavedIdTheProfileIsLinkedOneFriendGoesAloneAndA179ReadsNoEarlierList)
{
    SignInWillSucceed();
    Probe("FacebookProbe", "ResetSaveData");
    ASSERT_EQ("facebook=<null>/<null> saves=0", Saved());
    SetOwnUserId(5);
    Probe("FacebookProbe", "SetFriendsPath", { String("me/onefriend") });
    // The search lists the player and two others: one user request each for the others.
    ServerFriends("7:101;5:101;8:102");
    StartMode(kSyncFriends);
    EXPECT_EQ("failed=False friends=101 object=True input=False", RunToCallback());
    EXPECT_EQ("109:1001;113:101;83:7;83:8", Sent());
    EXPECT_EQ("facebook=1001/Player One saves=2", Saved());
    EXPECT_EQ("7:User7:7:-:101/Friend 101|8:User8:8:-:102/Friend 102", Accounts());

    // The same search answered 179: the list of the earlier reply is not read again, and the
    // friends it brought are no longer linked.
    Answer(113, "179");
    StartMode(kSyncFriends);
    EXPECT_EQ("failed=False friends=101 object=True input=False", RunToCallback());
    EXPECT_EQ("113:101", Sent());
    EXPECT_EQ("", Accounts());
    EXPECT_EQ("facebook=1001/Player One saves=4", Saved());
}
