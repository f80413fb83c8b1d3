// The Game Center sign-in component and the managed Game Center plugin of Game.dll in a test
// scene: the kit stand-in signs the player in and knows the friends, the request queue takes the
// requests to the protocol server, and the test answers dialogs and the friend-request composer.
#include <gtest/gtest.h>
#include <memory>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/GameKit/GameKitSession.h"
#include "Plugins/GameCenter/GameCenterBinding.h"
#include "Tests/Support/GameKitScripts.h"
#include "Tests/Support/SocialGameServerTestFixture.h"

namespace
{
    // StartMode hands these values to the probe as plain ints, so renumbering one here would start
    // a different mode without any compile error.
    enum GameCenterMode
    {
        kCheckSignInMode = 0,
        kSignOutMode = 1,
        kFriendsMode = 2,
        kRequestFriendMode = 3,
        kSyncFriendsMode = 4
    };

    class LUMGameCenterTest : public SocialGameServerTest
    {
    protected:
        void SetUp() override
        {
            // The kit root and a reset binding come first, so no sign-in state of an earlier test
            // is there when the scene starts. TearDown goes the other way round: scene objects,
            // then binding, then kit.
            m_Kit.reset(new ScopedGameKitRoot());
            GameCenterBinding::SharedInstance().ResetForTesting();
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.reachabilityReadable = true;
            profile.reachabilityFlags = uint32_t(kReachabilityReachable);
            profile.systemVersion = "5.1";
            SetDeviceProfileForTesting(profile);
            // A fatal failure or skip inside the base set-up returns only from that call, so it is
            // asked for before the server starts. GoogleTest still runs TearDown afterwards.
            PluginBehaviourTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            StartGameServer();
        }
        void TearDown() override
        {
            StopGameServerAndDestroy({ "LUMGameCenter", "ScreenFader" });
            GameCenterBinding::SharedInstance().ResetForTesting();
            m_Kit.reset();
            ResetDeviceInfoForTesting();
            PluginBehaviourTest::TearDown();
        }

        static void ScriptKit(bool signInSucceeds)
        {
            GameKitFriendsScript script;
            // Only the sign-in outcome is chosen here. The other fields of the script keep their
            // defaults.
            script.signInSucceeds = signInSucceeds;
            ScriptGameKitFriends(script);
        }
        // Signed in as "G:1", remembered as remembered.
        void SignIn(const char* remembered = "G:1")
        {
            ScriptKit(true);
            Probe("GameCenterProbe", "AuthenticateOnce");
            // The sign-in must be complete as soon as the probe returns, so completions may not be
            // held before SignIn is called.
            ASSERT_EQ("name=[Me] id=[G:1] login=True auth=False", ProbeText("GameCenterProbe", "Player"));
            // An id other than G:1 makes the signed-in player differ from the remembered one,
            // which is how a test reaches the other-player message.
            Probe("GameCenterProbe", "RememberPlayer", { String(remembered) });
        }

        void StartMode(int mode, const char* message = nullptr)
        {
            // Mono takes a value argument by its address and a string as an object, hence &mode. A
            // missing message arrives as a managed null, not as an empty string.
            Probe("GameCenterProbe", "StartMode", { &mode, message != nullptr ? String(message) : nullptr });
        }
        static void AddAccount(int id, const char* label, const char* playerId, const char* facebookId)
        {
            // Without a facebookId the account has no Facebook link, which SavedAccounts prints as
            // "-". Such an account lives by its Game Center pair alone.
            Probe("GameCenterProbe", "AddSavedGameCenterAccount", { &id, String(label), String(playerId),
                                                                    facebookId != nullptr ? String(facebookId) : nullptr });
        }
        static void IntProbe(const char* className, const char* method, int value, const char* text = nullptr)
        {
            if (text != nullptr)
                Probe(className, method, { &value, String(text) });
            else
                Probe(className, method, { &value });
        }
        std::string ModeObject() { return ProbeText("GameCenterProbe", "ModeObject"); }
        // Reading also empties the record, so a second read shows only callbacks that came after
        // the first.
        std::string Callbacks() { return ProbeText("GameCenterProbe", "TakeCallbacks"); }
        std::string Dialog() { return ProbeText("FacebookProbe", "LatestDialog"); }
        // Frames until the callback came; the next frame must take the object away.
        // An open dialog has turned input on for its button.
        std::string RunToCallback(const char* whileCalled = "object=True input=False")
        {
            // The text is kept outside the lambda because the read that ends the wait has already
            // emptied the record.
            std::string callbacks;
            EXPECT_TRUE(FramesUntil([&]() {
                callbacks = Callbacks();
                return !callbacks.empty();
            }));
            EXPECT_EQ(whileCalled, ModeObject());
            // The object still exists in the frame of the callback, so its removal and the return
            // of input can be checked only one frame later.
            Frame();
            EXPECT_EQ("object=False input=True", ModeObject());
            Frame();
            EXPECT_EQ("", Callbacks()) << "one callback only";
            return callbacks;
        }
        void ExpectGoneWithoutCallback()
        {
            EXPECT_TRUE(FramesUntil([&]() { return ModeObject() == "object=False input=True"; }));
            // The extra frame gives a late callback time to appear. An earlier one would still be
            // in the record, since nothing has read it during the wait.
            Frame();
            EXPECT_EQ("", Callbacks());
        }

        // Held by pointer so that SetUp and TearDown choose when the kit root appears and goes,
        // instead of the fixture's constructor and destructor.
        std::unique_ptr<ScopedGameKitRoot> m_Kit;
    };
}

TEST_F(LUMGameCenterTest, ThePluginTurnsMissingTextsIntoEmptyOnesAndShowsNoPartialFriendList)
{
    EXPECT_EQ("name=[] id=[] login=False auth=False", ProbeText("GameCenterProbe", "Player"));
    EXPECT_EQ("loading=False 0:[] name(G:2)=[]", ProbeText("GameCenterProbe", "Friends"));

    // Twice: the kit is asked once.
    ScriptKit(true);
    // Held completions make the state in between visible: auth=True with no player yet. The second
    // call must not add a request, so the pending count stays 1.
    GameKitSession::Shared().SetHoldCompletions(true);
    Probe("GameCenterProbe", "AuthenticateOnce");
    Probe("GameCenterProbe", "AuthenticateOnce");
    EXPECT_EQ(1u, GameKitSession::Shared().GetPendingCompletionCount());
    EXPECT_EQ("name=[] id=[] login=False auth=True", ProbeText("GameCenterProbe", "Player"));
    GameKitSession::Shared().RunPendingCompletions();
    EXPECT_EQ("name=[Me] id=[G:1] login=True auth=False", ProbeText("GameCenterProbe", "Player"));

    // The friend ids came, their records not yet: nothing shows.
    Probe("GameCenterProbe", "LoadFriends");
    EXPECT_EQ("loading=True 0:[] name(G:2)=[]", ProbeText("GameCenterProbe", "Friends"));
    GameKitSession::Shared().RunPendingCompletions();
    // The count goes from 0 to 2 and the name lookup from empty to Two together, so a caller does
    // not see ids without names.
    EXPECT_EQ("loading=False 2:[G:2,G:3] name(G:2)=[Two]", ProbeText("GameCenterProbe", "Friends"));
}

TEST_F(LUMGameCenterTest, TheOwnPlayerCheckNeedsASignedInPlayerAndTheRememberedId)
{
    ScriptKit(true);
    Probe("GameCenterProbe", "RememberPlayer", { String("G:1") });
    MonoObject* own = Probe("GameCenterProbe", "IsOwn", { String("G:1") });
    EXPECT_FALSE(*static_cast<bool*>(mono_object_unbox(own))) << "no player signed in";
    // The id was stored before the sign-in but reads as empty while nobody is signed in. After the
    // sign-in the same id shows without being stored again, so it was withheld and not lost.
    EXPECT_EQ("", ProbeText("GameCenterProbe", "RememberedPlayer"));

    Probe("GameCenterProbe", "AuthenticateOnce");
    EXPECT_EQ("G:1", ProbeText("GameCenterProbe", "RememberedPlayer"));
    // Only the remembered id counts as the own player. A friend's id and the empty id are both
    // refused, even with a player signed in.
    for (const char* id : { "G:1", "G:2", "" })
    {
        own = Probe("GameCenterProbe", "IsOwn", { String(id) });
        EXPECT_EQ(std::string(id) == "G:1", *static_cast<bool*>(mono_object_unbox(own))) << id;
    }
}

TEST_F(LUMGameCenterTest, SignedOutTheCheckWaitsForTheMessageAndEndsWithoutCallbackOrFriendLoad)
{
    StartMode(kCheckSignInMode);
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ("Message:gamecenter_not_signed_in", Dialog());
    EXPECT_EQ("object=True input=True", ModeObject()) << "waits for the player, the dialog taking touches";
    Probe("FacebookProbe", "CloseLatestDialog");
    ExpectGoneWithoutCallback();

    // A calling mode calls back failed, having loaded nothing.
    StartMode(kFriendsMode);
    Frame();
    Probe("FacebookProbe", "CloseLatestDialog");
    // The message is closed by now, so input is still off at the callback, as RunToCallback
    // expects by default. The friends stay empty because the mode ended before the load.
    EXPECT_EQ("failed=True friends= dialog=<none> requesting=False", RunToCallback());
}

TEST_F(LUMGameCenterTest, AnotherPlayerFailsAtOnceAndClosingTheMessageRestartsTheGame)
{
    SignIn("G:9");
    StartMode(kFriendsMode);
    // The open message explains input=True here. The mode does not wait for the player to close
    // it, unlike the signed-out case.
    EXPECT_EQ("failed=True friends= dialog=Message:gamecenter_other_player requesting=False", RunToCallback("object=True input=True"))
        << "called back while the message is up";
    EXPECT_EQ(" argument=", ProbeText("FacebookProbe", "SceneChanges"));

    Probe("FacebookProbe", "CloseLatestDialog");
    Frame(0.1);
    // "object=" is 7 characters long, so this cuts out the 5 after it. The input part is left
    // unchecked while the fade runs.
    EXPECT_EQ("False", ProbeText("GameCenterProbe", "ModeObject").substr(7, 5));
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    EXPECT_EQ(" argument=", ProbeText("FacebookProbe", "SceneChanges")) << "the fade takes half a second";
    // Four frames of 0.1 make 0.4 seconds, short of the half second. Three more make 0.7, so the
    // scene change must fall among these.
    for (int i = 0; i < 3; ++i)
        Frame(0.1);
    EXPECT_EQ("Title argument=0", ProbeText("FacebookProbe", "SceneChanges"));

    // The check alone calls nobody back.
    StartMode(kCheckSignInMode);
    // The object goes although nobody closes the dialog, which the next line still finds.
    ExpectGoneWithoutCallback();
    EXPECT_EQ("Message:gamecenter_other_player", Dialog());
}

TEST_F(LUMGameCenterTest, FriendsAndTheFriendRequestCallBackWhenTheKitAndThePlayerAreDone)
{
    SignIn();
    // Holding starts only after SignIn, which needs its own completion at once. From here the
    // friend load stays open until the test releases it.
    GameKitSession::Shared().SetHoldCompletions(true);
    StartMode(kFriendsMode);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ("", Callbacks()) << "the load is under way";
    GameKitSession::Shared().RunPendingCompletions();
    EXPECT_EQ("failed=False friends=G:2,G:3 dialog=<none> requesting=False", RunToCallback());

    StartMode(kRequestFriendMode, "hi");
    for (int i = 0; i < 3; ++i)
        Frame();
    // The cast gives null both when nothing is presented and when another controller is, so the
    // one assertion covers both.
    auto* composer = dynamic_cast<GameKitFriendRequestComposeViewController*>(m_Kit->Root().GetModalViewController());
    ASSERT_NE(nullptr, composer);
    EXPECT_TRUE(composer->GetRecipients().empty()) << "the empty id names no recipient";
    EXPECT_EQ("hi", std::string(composer->GetMessage().c_str()));
    EXPECT_EQ("", Callbacks());
    composer->FinishForTesting();
    EXPECT_EQ(nullptr, m_Kit->Root().GetModalViewController());
    // The friend list is empty because this mode loads none. The callback had to wait for the
    // composer to finish.
    EXPECT_EQ("failed=False friends= dialog=<none> requesting=False", RunToCallback());

    // The plugin itself passes a given id as the one recipient.
    Probe("GameCenterProbe", "RequestFriend", { String("G:2"), String("hello") });
    composer = dynamic_cast<GameKitFriendRequestComposeViewController*>(m_Kit->Root().GetModalViewController());
    ASSERT_NE(nullptr, composer);
    ASSERT_EQ(1u, composer->GetRecipients().size());
    EXPECT_EQ("G:2", std::string(composer->GetRecipients()[0].c_str()));
    composer->FinishForTesting();
}

TEST_F(LUMGameCenterTest, ASyncRegistersThePlayerIdsAndMergesOnlyGameCenterPairsWithoutALink)
{
    SignIn();
    // The search reply below also contains the pair 7:G:1. As 7 is the own user, no 83 request may
    // go out for it.
    SetOwnUserId(7);
    // Kept: 201 (updated); 300 is gone from Game Center but Facebook still links it; 301 goes.
    AddAccount(201, "Old", "G:2", nullptr);
    AddAccount(300, "Both", "G:8", "fb300");
    AddAccount(301, "Gone", "G:9", nullptr);
    ServerFriends("201:G:2;7:G:1;202:G:3;203:G:4", "203");

    StartMode(kSyncFriendsMode);
    EXPECT_EQ("failed=False friends=G:2,G:3 dialog=<none> requesting=False", RunToCallback());
    // The search carries the kit's friend ids, then one user request follows for 201, 202 and 203,
    // in the order of the reply.
    EXPECT_EQ("114:G:2,G:3;83:201;83:202;83:203", Sent()) << "no link request";
    // Old becomes User201, 300 keeps its name and Facebook link but loses its pair (-/-), 301 is
    // dropped, and 202 is new at the end. 203 was asked for but is not saved.
    EXPECT_EQ("201:User201:1:-:G:2/Two|300:Both:0:fb300:-/-|202:User202:2:-:G:3/Three",
              ProbeText("GameCenterProbe", "SavedAccounts"));
    EXPECT_EQ("facebook=<null>/<null> saves=1", ProbeText("FacebookProbe", "Saved")) << "no account pair saved";
}

TEST_F(LUMGameCenterTest, SignOutEndsWithoutCallbackAndARefusedRegistrationFailsTheSync)
{
    StartMode(kSignOutMode);
    ExpectGoneWithoutCallback();
    EXPECT_EQ("<none>", Dialog());

    SignIn();
    // The search itself is refused. The kit had already delivered the friends, so the callback
    // still lists them beside failed=True, but no user request follows.
    Answer(114, "146");
    AddAccount(201, "Old", "G:2", nullptr);
    StartMode(kSyncFriendsMode);
    EXPECT_EQ("failed=True friends=G:2,G:3 dialog=<none> requesting=False", RunToCallback());
    EXPECT_EQ("114:G:2,G:3", Sent());
    // The refused sync must leave the saved account exactly as AddAccount made it, including its
    // old name and pair.
    EXPECT_EQ("201:Old:0:-:G:2/G Old", ProbeText("GameCenterProbe", "SavedAccounts"));
}

TEST_F(LUMGameCenterTest, OnlyTheRepliesOfThisSyncNameItsFriends)
{
    SignIn();
    SetOwnUserId(7);
    // 202's user request succeeds without a user record: 202 is left out, not given 201's.
    ServerFriends("201:G:2;202:G:3", "", "202");
    StartMode(kSyncFriendsMode);
    EXPECT_EQ("failed=False friends=G:2,G:3 dialog=<none> requesting=False", RunToCallback());
    // 202 was asked for, so its absence from the saved accounts comes from the empty reply and not
    // from a skipped request.
    EXPECT_EQ("114:G:2,G:3;83:201;83:202", Sent());
    EXPECT_EQ("201:User201:1:-:G:2/Two", ProbeText("GameCenterProbe", "SavedAccounts"));

    // A search answered without a friend list fails the sync: the earlier search's list is not
    // read again.
    Answer(114, "bare");
    StartMode(kSyncFriendsMode);
    EXPECT_EQ("failed=True friends=G:2,G:3 dialog=<none> requesting=False", RunToCallback());
    // Sent shows only what went out since its last read, so the 83 requests of the first sync do
    // not appear again.
    EXPECT_EQ("114:G:2,G:3", Sent());
    EXPECT_EQ("201:User201:1:-:G:2/Two", ProbeText("GameCenterProbe", "SavedAccounts"));
}
