// The Game Center back end over the kit's stand-in, seen from behaviour code through the social
// API: sign-in, friends and users with photos, achievement descriptions, achievements and
// progress, scores and leaderboards, the screens; what reaches the callbacks and in which frame.
// Kit answers that arrive on another thread wait for the main thread.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Classes/Duroz/GameCenter.h"
#include "Runtime/Bindings/GameCenterBindings.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/GameKit/GameKitSession.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/DeviceProfileTesting.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // A 3 x 2 RGBA image, written with zlib and struct of Python's standard library.
    const uint8_t kGameCenterTestPhoto[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x03,
        0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41,
        0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b, 0xf5, 0x72, 0xb0,
        0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
    };

    // Sizes of the textures made for the managed side, oldest first, as text such as "3x2". SetUp
    // and SignIn empty it, so a case sees just the images made after its own sign-in.
    std::vector<std::string> gImagesMade;

    // Installed as the image listener, which is called as a texture is made. It keeps the size as
    // text and not the pointer, so nothing here depends on how long the texture lives.
    void RecordImage(Texture2D* texture)
    {
        gImagesMade.push_back(std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight()));
    }

    // The caller owns the returned array and normally hands it to Own. Each string is released
    // once it is added, which leaves the array's reference as the one that keeps it.
    PlatformArray* Strings(std::initializer_list<const char*> texts)
    {
        PlatformArray* array = PlatformArray::Create();
        for (const char* text : texts)
        {
            PlatformStringObject* string = PlatformStringObject::Create(text);
            array->Add(string);
            string->Release();
        }
        return array;
    }

    // Drives the back end through the managed "SocialProbe" class, whose callbacks record text
    // that TakeRecorded returns and empties. The kit, the device profile and the binding hooks are
    // process-wide, so SetUp puts them in a known state and TearDown undoes it.
    class GameCenterTest : public HostedRuntimeTest
    {
    protected:
        void SetUp() override
        {
            HostedRuntimeTest::SetUp();
            // A fatal failure or skip in the base SetUp only leaves that function, so it has to be
            // asked for here before the runtime is used.
            if (HasFatalFailure() || IsSkipped())
                return;
            ASSERT_NE(nullptr, Manager().GetCommonClasses().gameCenterPlatform);
            // Copied before the install below overwrites the table; TearDown writes this copy
            // back.
            m_SavedHooks = GetGameCenterBindingHooks();
            InstallGameCenterBindingHooks();
            ResetGameCenterForTesting();
            GameKitSession::Shared().Reset();
            // The default for the cases: the sign-in with photos starts at 5.0. Cases for older
            // systems set their own version afterwards.
            UseDeviceProfile("5.0");
            SetGameCenterImageListenerForTesting(&RecordImage);
            gImagesMade.clear();
            CallTestStatic("SocialProbe", "Begin");
            // Drops whatever the preparation recorded, so the first TakeRecorded of a case starts
            // empty.
            TakeRecorded();
        }
        void TearDown() override
        {
            // The platform keeps its loads for the process: they go while this test's hooks
            // still free them (the domain's finalizers come after the hooks are put back).
            Probe("DisposeLoads");
            // Comes after DisposeLoads, and drops the one reference per object that Own took over.
            for (PlatformObject* object : m_Owned)
                object->Release();
            m_Owned.clear();
            ResetGameCenterForTesting();
            GameKitSession::Shared().Reset();
            SetGameCenterImageListenerForTesting(nullptr);
            ResetDeviceInfoForTesting();
            GetGameCenterBindingHooks() = m_SavedHooks;
            HostedRuntimeTest::TearDown();
        }

        static MonoObject* Probe(const char* method, void** arguments = nullptr)
        {
            return CallTestStatic("SocialProbe", method, arguments);
        }

        // A null result counts as false. Otherwise the box is opened to reach the runtime's
        // one-byte boolean.
        static bool BoolResult(MonoObject* boxed)
        {
            return boxed != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0;
        }

        // The native request of the platform's load at that index.
        static const GcLeaderboardHolder* Load(int index)
        {
            // The runtime's invoke takes value types by address and object references as the
            // pointer itself; the argument arrays in the helpers below all follow this.
            void* arguments[] = { &index };
            MonoObject* boxed = Probe("LoadHandle", arguments);
            // The managed side returns its stored pointer in a box. The holder still belongs to
            // that managed load, so callers read it and must not dispose of it.
            return boxed != nullptr ? *static_cast<GcLeaderboardHolder**>(mono_object_unbox(boxed)) : nullptr;
        }

        static MonoString* String(const char* text)
        {
            return mono_string_new(mono_domain_get(), text);
        }

        static MonoArray* StringArray(std::initializer_list<const char*> texts)
        {
            // The array has its full length from the start, and its elements are set through the
            // runtime's reference setter so that the collector learns of each store.
            MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), texts.size());
            uintptr_t index = 0;
            for (const char* text : texts)
                mono_array_setref(array, index++, String(text));
            return array;
        }

        // The tag names the callback in the recorded text: "Second" gives "ScoreSecond(True)", and
        // an empty tag gives "Score(True)".
        static void ReportScore(int64_t value, const char* board, const char* tag = "")
        {
            void* arguments[] = { &value, String(board), String(tag) };
            Probe("ReportScore", arguments);
        }

        static void ReportProgress(const char* identifier, double progress)
        {
            void* arguments[] = { String(identifier), &progress };
            Probe("ReportProgress", arguments);
        }

        static void LoadUsers(MonoArray* ids)
        {
            void* arguments[] = { ids };
            Probe("LoadUsers", arguments);
        }

        static void LoadScores(const char* board)
        {
            void* arguments[] = { String(board) };
            Probe("LoadScores", arguments);
        }

        // A null filter means no user filter. With "again" set, the call adds another load to the
        // same board, which the loading-state case below relies on.
        static void LoadBoard(bool again, const char* board, int from, int count, int userScope, int timeScope, MonoArray* filter, const char* tag = "")
        {
            // Converted first because the invoke reads the argument through its address, which
            // must point at the runtime's boolean type and not at a C++ bool.
            MonoBoolean repeat = again ? 1 : 0;
            void* arguments[] = { &repeat, String(board), &from, &count, &userScope, &timeScope, filter, String(tag) };
            Probe("LoadBoard", arguments);
        }

        // Kept for the case; the script takes its own references.
        template<class T>
        T* Own(T* object)
        {
            // Takes over the creation reference and returns the object unchanged, so that creating
            // and keeping fit in one expression. TearDown releases it, therefore a case must not.
            m_Owned.push_back(object);
            return object;
        }

        // The smallest script with which a sign-in succeeds. Cases add friends, scores or errors
        // to their copy and pass it to SignIn, or to SetScript when they watch the sign-in itself.
        GameKitSession::Script SignedInScript()
        {
            GameKitSession::Script script;
            script.signInSucceeds = true;
            script.alias = "Me";
            script.playerID = "G:1";
            return script;
        }

        // Signed in through the social API; what the kit was scripted with stays for the case.
        void SignIn(const GameKitSession::Script& script)
        {
            GameKitSession::Shared().SetScript(script);
            // Keeps the sign-in's own messages out of the output that a case compares.
            ConsoleCapture quiet;
            Probe("Authenticate");
            // A first sign-in is answered from the queue, a repeated one at once. One frame run
            // here covers both, since the record is read only afterwards.
            RunGameCenterCallbackQueue();
            // Position 0 means the record starts with this text. The image size after the last
            // comma is left open because it depends on the version and the scripted photo. A
            // failed assertion leaves only SignIn; the calling case goes on.
            ASSERT_EQ(0u, TakeRecorded().find("Authenticate(True) True,Me,G:1,False,"));
            gImagesMade.clear();
        }

        // A number of frames; what each delivered, without the empty ones at the end.
        std::vector<std::string> RunFrames(bool kitAnswersOnAnotherThread)
        {
            std::vector<std::string> frames;
            // Eight passes give requests of several steps room to finish, as each pass can release
            // answers that the kit was only asked for in the pass before.
            for (int frame = 0; frame < 8; ++frame)
            {
                // The kit's answers are released before the queue runs, so an answer can be
                // handled in the same frame.
                if (kitAnswersOnAnotherThread)
                    GameKitSession::Shared().RunPendingCompletionsOnThread();
                else
                    GameKitSession::Shared().RunPendingCompletions();
                RunGameCenterCallbackQueue();
                frames.push_back(TakeRecorded());
            }
            // Only empty frames at the end go. One before a result stays, so { "",
            // "Descriptions[]" } tells that the answer came in the second frame.
            while (!frames.empty() && frames.back().empty())
                frames.pop_back();
            return frames;
        }

        // A player with an error, a photo, or neither. The player itself is kept for the case
        // through Own.
        GameKitPlayer* Player(const char* alias, const char* id, PlatformError* photoError, bool photo)
        {
            GameKitPlayer* player = Own(GameKitPlayer::Create(alias, id, true));
            // The case holds its own reference to the error through Own, so the player needs a
            // second one. Without an error, null is passed through.
            player->photoError = static_cast<PlatformError*>(PlatformRetain(photoError));
            // The new data's creation reference is handed to the player and not released here.
            if (photo)
                player->photo = PlatformData::Create(kGameCenterTestPhoto, sizeof(kGameCenterTestPhoto));
            return player;
        }

        // Objects whose creation reference the case holds until TearDown.
        std::vector<PlatformObject*> m_Owned;
        // The hook table as it was before SetUp, written back last before the base class shuts
        // down.
        GameCenterBindingHooks m_SavedHooks{};
    };
}

// Either condition alone is enough to refuse: the first case has a recent system without the kit,
// the second has the kit on a system that is too old.
TEST_F(GameCenterTest, WithoutTheKitOrBelowFourPointOneSignInAnswersFalseAtOnce)
{
    struct Case
    {
        bool available;
        const char* version;
    };
    for (const Case& c : { Case{ false, "7.0" }, Case{ true, "4.0" } })
    {
        // State and queue from the first case must not reach the second, which expects the same
        // warning and the same immediate answer.
        ResetGameCenterForTesting();
        GameKitSession::Script script = SignedInScript();
        script.available = c.available;
        GameKitSession::Shared().SetScript(script);
        UseDeviceProfile(c.version);
        ConsoleCapture console;
        Probe("Authenticate");
        EXPECT_EQ("Warning, GameCenter is not supported on this device\n", console.Text()) << c.version;
        // After the result come the signed-in flag, name, ID, underage flag and image size. Even
        // without a user there is an image, the 76x76 placeholder.
        EXPECT_EQ("Authenticate(False) False,,,False,76x76", TakeRecorded()) << c.version;
        EXPECT_FALSE(GameCenterIsAuthenticated());
        RunGameCenterCallbackQueue();
        EXPECT_EQ("", TakeRecorded()) << "nothing was queued";
    }
}

// Follows one answer through the queue: the photo is fetched and printed about during the request,
// while the callback waits for the end of the frame.
TEST_F(GameCenterTest, FromFiveTheSignInLoadsThePhotoAndQueuesTheAnswer)
{
    GameKitSession::Script script = SignedInScript();
    script.localPhoto = Own(PlatformData::Create(kGameCenterTestPhoto, sizeof(kGameCenterTestPhoto)));
    GameKitSession::Shared().SetScript(script);
    ConsoleCapture console;
    Probe("Authenticate");
    EXPECT_EQ("", TakeRecorded()) << "the answer is queued";
    EXPECT_EQ("User authenticated (>iOS5)\nUsing cached image\n", console.Text());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("Authenticate(True) True,Me,G:1,False,3x2", TakeRecorded());
    // A single entry shows that the photo replaced the need for a placeholder: no 76x76 texture
    // was made on the way.
    EXPECT_EQ(std::vector<std::string>{ "3x2" }, gImagesMade);

    // No frame is run between this call and the check, so the text can only come from an immediate
    // answer.
    Probe("Authenticate");
    EXPECT_EQ("Authenticate(True) True,Me,G:1,False,3x2", TakeRecorded()) << "signed in: at once";
}

// On older systems the placeholder is made during the sign-in itself, before the queued answer is
// delivered, and is then reused for later reads.
TEST_F(GameCenterTest, BelowFiveTheSignInStoresOnePlaceholder)
{
    UseDeviceProfile("4.3");
    GameKitSession::Shared().SetScript(SignedInScript());
    ConsoleCapture console;
    Probe("Authenticate");
    EXPECT_EQ("User authenticated\n", console.Text());
    EXPECT_EQ(std::vector<std::string>{ "76x76" }, gImagesMade);
    RunGameCenterCallbackQueue();
    EXPECT_EQ("Authenticate(True) True,Me,G:1,False,76x76", TakeRecorded());
    MonoObject* first = GameCenterUserImage();
    EXPECT_NE(nullptr, first);
    // The same wrapper comes back from both calls, and the unchanged list below shows that neither
    // made a second texture.
    EXPECT_EQ(first, GameCenterUserImage()) << "the placeholder is held";
    EXPECT_EQ(std::vector<std::string>{ "76x76" }, gImagesMade);
}

// No script is set, and the kit as SetUp reset it refuses the sign-in. The error is printed during
// the request; the false result still takes the queue.
TEST_F(GameCenterTest, AFailedSignInPrintsTheErrorAndQueuesFalse)
{
    ConsoleCapture console;
    Probe("Authenticate");
    EXPECT_EQ("Failed to authenticate local user The requested operation could not be completed because local player has not been authenticated.\n", console.Text());
    EXPECT_EQ("", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("Authenticate(False) False,,,False,76x76", TakeRecorded());
}

// Signed out, the platform refuses at once, before the request returns.
TEST_F(GameCenterTest, SignedOutRequestsAreRefusedAtOnce)
{
    // Counts the logged refusals: five requests, so five entries with the same text.
    LogEntryRecorder log;
    ReportScore(5, "board");
    ReportProgress("a", 10.0);
    Probe("LoadAchievements");
    LoadScores("board");
    LoadUsers(StringArray({ "G:2" }));
    // Callbacks that run in the same stretch are joined with ";", here in the order of the calls.
    EXPECT_EQ("Score(False);Progress(False);Achievements[];Scores[];Users[]", TakeRecorded());
    EXPECT_EQ(5, log.Count("Not authenticated with Game Center: sign in the local user first.", kLogModeScriptingLog)) << log.Describe();
    EXPECT_TRUE(GameKitSession::Shared().TakeReports().empty());
    // An empty result over all frames shows that the refusals left nothing behind in the queue.
    EXPECT_TRUE(RunFrames(false).empty());
}

TEST_F(GameCenterTest, TwoQueuedResultsArriveOneFrameApartInOrder)
{
    GameKitSession::Script script = SignedInScript();
    // Only the score report fails, which makes the two results differ and so makes their order
    // visible.
    script.scoreError = Own(PlatformError::Create("GKErrorDomain", 2, "cancelled"));
    SignIn(script);
    Probe("ResetAll");
    ReportScore(10, "board");
    EXPECT_EQ("", TakeRecorded());
    // Both results are waiting by now, and one frame hands over just one of them; the score's
    // needs the next frame.
    RunGameCenterCallbackQueue();
    EXPECT_EQ("Reset(True)", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("Score(False)", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("", TakeRecorded());
    const GameKitSession::ReportList reports = GameKitSession::Shared().TakeReports();
    // The first report belongs to the reset, so the score is at index 1. It was passed to the kit
    // although the kit then answered with an error.
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("score board 10", std::string(reports[1].c_str()));
}

// One callback per kind: the second request's callback takes both answers.
TEST_F(GameCenterTest, TwoScoreReportsBeforeTheAnswerBothReachTheSecondCallback)
{
    SignIn(SignedInScript());
    ReportScore(1, "board", "First");
    ReportScore(2, "board", "Second");
    // The tag "First" never appears: the second request replaced the callback before the first
    // answer was delivered.
    EXPECT_EQ((std::vector<std::string>{ "ScoreSecond(True)", "ScoreSecond(True)" }), RunFrames(false));
}

// This request gets as far as the back end, which prints to the console and answers without the
// queue, unlike the refusals above that go to the log.
TEST_F(GameCenterTest, FriendsBeforeSignInAnswerFalseAloneAtOnce)
{
    ConsoleCapture console;
    Probe("LoadFriends");
    EXPECT_EQ("Must authenticate first\n", console.Text());
    EXPECT_EQ("Friends(False)[]", TakeRecorded());
    EXPECT_TRUE(RunFrames(false).empty());
}

// Two ways to end with nobody: no list of IDs at all, then an ID for which no player comes back.
// Both count as success.
TEST_F(GameCenterTest, NoFriendListOrNoPlayersGiveNoFriends)
{
    SignIn(SignedInScript());
    Probe("LoadFriends");
    EXPECT_EQ("", TakeRecorded());
    EXPECT_EQ(std::vector<std::string>{ "Friends(True)[]" }, RunFrames(false));

    GameKitSession::Script script = SignedInScript();
    script.friendIDs = Own(Strings({ "G:7" }));
    SignIn(script);
    Probe("LoadFriends");
    // "(kept)" means that the managed friend array is the same object as in the previous answer,
    // as both have length 0.
    EXPECT_EQ(std::vector<std::string>{ "Friends(True)[](kept)" }, RunFrames(false)) << "no players: the empty array again";
}

// A photo that fails must not fail the whole request: Ann gets the placeholder, Bob his own 3x2
// image, and the answer is still true.
TEST_F(GameCenterTest, TwoFriendsWithOnePhotoFailing)
{
    GameKitSession::Script script = SignedInScript();
    script.friendIDs = Own(Strings({ "G:2", "G:3" }));
    PlatformError* noPhoto = Own(PlatformError::Create("GKErrorDomain", 3, "no photo"));
    script.players = Own(PlatformArray::Create());
    script.players->Add(Player("Ann", "G:2", noPhoto, false));
    script.players->Add(Player("Bob", "G:3", nullptr, true));
    SignIn(script);
    ConsoleCapture console;
    Probe("LoadFriends");
    EXPECT_EQ("", TakeRecorded());
    // Images are made in player order while the request runs, before any frame and thus before the
    // callback.
    EXPECT_EQ((std::vector<std::string>{ "76x76", "3x2" }), gImagesMade);
    EXPECT_EQ("Failed to download image: no photo\nThe user probably does not have a profile photo set up\nUsing cached image\n", console.Text());
    EXPECT_EQ(std::vector<std::string>{ "Friends(True)[Ann,G:2,True,3,76x76;Bob,G:3,True,3,3x2]" }, RunFrames(false));
}

// The same count again keeps the friend array and overwrites its profiles; another count makes
// a new one.
TEST_F(GameCenterTest, FriendsOfTheSameCountOverwriteTheKeptArray)
{
    struct Case
    {
        std::vector<const char*> players;
        const char* answered;
    };
    // The cases run in this order within one session, as each is judged against the array the one
    // before left: 2 players, 2 again (kept), then 1 (a new array).
    const Case cases[] = {
        { { "Ann", "Bob" }, "Friends(True)[Ann,A,True,3,76x76;Bob,B,True,3,76x76]" },
        { { "Cid", "Dee" }, "Friends(True)[Cid,C,True,3,76x76;Dee,D,True,3,76x76](kept)" },
        { { "Eve" }, "Friends(True)[Eve,E,True,3,76x76]" },
    };
    ConsoleCapture quiet;
    for (const Case& c : cases)
    {
        GameKitSession::Script script = SignedInScript();
        script.friendIDs = Own(PlatformArray::Create());
        script.players = Own(PlatformArray::Create());
        for (const char* alias : c.players)
        {
            // The ID is the alias's first letter, so "Ann" becomes "A" in the expected text. The
            // string must outlive the calls that take its c_str.
            const std::string id(1, alias[0]);
            PlatformStringObject* friendID = PlatformStringObject::Create(id.c_str());
            script.friendIDs->Add(friendID);
            friendID->Release();
            script.players->Add(Player(alias, id.c_str(), nullptr, false));
        }
        SignIn(script);
        Probe("LoadFriends");
        EXPECT_EQ(std::vector<std::string>{ c.answered }, RunFrames(false));
    }
}

// Ann does have a photo in the script, so the single 76x76 entry shows that it was never asked
// for.
TEST_F(GameCenterTest, BelowFiveFriendsGetPlaceholdersAndNoPhotoRequests)
{
    UseDeviceProfile("4.3");
    GameKitSession::Script script = SignedInScript();
    script.friendIDs = Own(Strings({ "G:2" }));
    script.players = Own(PlatformArray::Create());
    script.players->Add(Player("Ann", "G:2", nullptr, true));
    SignIn(script);
    Probe("LoadFriends");
    EXPECT_EQ(std::vector<std::string>{ "76x76" }, gImagesMade);
    EXPECT_EQ(std::vector<std::string>{ "Friends(True)[Ann,G:2,True,3,76x76]" }, RunFrames(false));
}

TEST_F(GameCenterTest, AnswersFromAnotherThreadReachManagedCodeOnTheMainThreadInOrder)
{
    GameKitSession::Script script = SignedInScript();
    script.friendIDs = Own(Strings({ "G:2", "G:3" }));
    script.players = Own(PlatformArray::Create());
    script.players->Add(Player("Ann", "G:2", nullptr, true));
    script.players->Add(Player("Bob", "G:3", nullptr, true));
    SignIn(script);
    // Set after the sign-in, which needs its answer at once. From here on the kit's answers wait
    // until they are released.
    GameKitSession::Shared().SetHoldCompletions(true);
    Probe("LoadFriends");
    LoadUsers(StringArray({ "G:3" }));
    GameKitSession::Shared().RunPendingCompletionsOnThread();
    EXPECT_EQ("", TakeRecorded()) << "nothing managed runs on the kit's thread";
    // Every further step of the two requests is also answered on the kit's thread, and is handled
    // only when the frame's queue call runs.
    const std::vector<std::string> frames = RunFrames(true);
    // Frames are joined with "|" after each, so the leading "|" in the expected text is an empty
    // first frame.
    std::string all;
    for (const std::string& frame : frames)
        all += frame + "|";
    // The users' request, one step shorter, leads; each trigger comes after its own images.
    EXPECT_EQ("|Users[Bob,G:3,True,3,3x2]|Friends(True)[Ann,G:2,True,3,3x2;Bob,G:3,True,3,3x2]|", all);
}

TEST_F(GameCenterTest, UsersThatTheKitCannotLoadTriggerWithEmptyResults)
{
    GameKitSession::Script script = SignedInScript();
    script.playersError = Own(PlatformError::Create("GKErrorDomain", 1, "unknown"));
    SignIn(script);
    ConsoleCapture console;
    LoadUsers(StringArray({ "G:9" }));
    LoadUsers(nullptr);
    // One message for two requests, yet both of them end with an empty answer, so a caller is
    // never left waiting.
    EXPECT_EQ("Error while loading user list\n", console.Text());
    EXPECT_EQ("", TakeRecorded());
    EXPECT_EQ((std::vector<std::string>{ "Users[]", "Users[]" }), RunFrames(false));
}

// The achievements are loaded first, so the cache holds half at 50 and done at 100 before any
// report is tried.
TEST_F(GameCenterTest, ProgressAtOrBelowTheCachedValueIsNotReported)
{
    GameKitSession::Script script = SignedInScript();
    script.achievements = Own(PlatformArray::Create());
    GameKitAchievement* half = Own(GameKitAchievement::Create("half"));
    half->percentComplete = 50.0;
    half->lastReportedDate = 100.0;
    GameKitAchievement* done = Own(GameKitAchievement::Create("done"));
    done->percentComplete = 100.0;
    script.achievements->Add(half);
    script.achievements->Add(done);
    SignIn(script);
    {
        // The inner block ends this capture before the loop opens its own for each case.
        ConsoleCapture quiet;
        Probe("LoadAchievements");
    }
    // Kit dates count seconds from the start of 2001, which is 978307200 in Unix time: 100 becomes
    // 978307300, and an unset date becomes 978307200.
    EXPECT_EQ("Achievements[half/50/False/False/978307300;done/100/True/False/978307200]", TakeRecorded());

    struct Case
    {
        const char* identifier;
        double progress;
        const char* printed;
        const char* queued;
    };
    // The order matters. The first report of "new" finds two entries and adds a third, so the same
    // report again finds three and is turned down as 10 is not above 10. For "half", 50 is refused
    // and 60 passes.
    const Case cases[] = {
        { "half", 50.0, "Looking for half, cache count is 2\nAlready reported half\n", "Progress(False)" },
        { "done", 50.0, "Looking for done, cache count is 2\nAlready reported done\n", "Progress(False)" },
        { "half", 60.0, "Looking for half, cache count is 2\nReporting achievement half, with 60.000000\n", "Progress(True)" },
        { "new", 10.0, "Looking for new, cache count is 2\nReporting achievement new, with 10.000000\n", "Progress(True)" },
        { "new", 10.0, "Looking for new, cache count is 3\nAlready reported new\n", "Progress(False)" },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        ReportProgress(c.identifier, c.progress);
        EXPECT_EQ(c.printed, console.Text()) << c.identifier << " " << c.progress;
        EXPECT_EQ("", TakeRecorded());
        RunGameCenterCallbackQueue();
        EXPECT_EQ(c.queued, TakeRecorded()) << c.identifier << " " << c.progress;
    }
    const GameKitSession::ReportList reports = GameKitSession::Shared().TakeReports();
    // Of five requests only the two that raised a value reached the kit; the other three were
    // answered from the cache.
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("achievement half 60", std::string(reports[0].c_str()));
    EXPECT_EQ("achievement new 10", std::string(reports[1].c_str()));
}

// Nothing loads the achievements here: the report fills the cache itself, then compares 40 with
// the loaded 50 and refuses.
TEST_F(GameCenterTest, AReportLoadsTheCacheFirst)
{
    GameKitSession::Script script = SignedInScript();
    script.achievements = Own(PlatformArray::Create());
    GameKitAchievement* half = Own(GameKitAchievement::Create("half"));
    half->percentComplete = 50.0;
    script.achievements->Add(half);
    SignIn(script);
    ConsoleCapture console;
    ReportProgress("half", 40.0);
    EXPECT_EQ("Adding to cache half - 50.000000\nLooking for half, cache count is 1\nAlready reported half\n", console.Text());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("Progress(False)", TakeRecorded());
}

// Without a cache there is nothing to compare with, so the report is answered false through the
// queue and not tried blindly.
TEST_F(GameCenterTest, ACacheThatCannotLoadAnswersFalse)
{
    GameKitSession::Script script = SignedInScript();
    script.achievementsError = Own(PlatformError::Create("GKErrorDomain", 6, "signed out"));
    SignIn(script);
    ConsoleCapture console;
    ReportProgress("any", 10.0);
    EXPECT_EQ("Failed to populate achievement cache\n", console.Text());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("Progress(False)", TakeRecorded());
    // Opened only now, so it counts just the entry from the direct load, which answers at once
    // with an empty list.
    LogEntryRecorder log;
    Probe("LoadAchievements");
    EXPECT_EQ("Achievements[]", TakeRecorded());
    EXPECT_EQ(1, log.Count("No achievements returned.", kLogModeScriptingLog)) << log.Describe();
}

// Values cross as two 32-bit halves; the low one is unsigned.
TEST_F(GameCenterTest, ScoreLoadsAnswerAtOnceWithWholeValuesAlsoWhenTheyFail)
{
    GameKitSession::Script script = SignedInScript();
    script.leaderboardScores = Own(PlatformArray::Create());
    // Chosen for the two halves: 5000000000 is 1 and 705032704, 4294967295 is 0 and a low half
    // with all bits set, which would read as -1 if signed, and the last is 256 and 5.
    const int64_t values[] = { 5000000000LL, 4294967295LL, (1LL << 40) + 5 };
    for (int64_t value : values)
    {
        GameKitScore* score = Own(GameKitScore::Create("board"));
        score->value = value;
        score->formattedValue = "f";
        score->playerID = "G:4";
        score->rank = 1;
        score->date = 10.0;
        script.leaderboardScores->Add(score);
    }
    SignIn(script);
    LoadScores("board");
    EXPECT_EQ("Scores[board/5000000000/978307210/f/G:4/1;board/4294967295/978307210/f/G:4/1;board/1099511627781/978307210/f/G:4/1]", TakeRecorded());

    // The kit works from the script last set, so the changed copy has to be set again. The sign-in
    // stays valid.
    script.leaderboardError = Own(PlatformError::Create("GKErrorDomain", 1, "offline"));
    GameKitSession::Shared().SetScript(script);
    LoadScores("board");
    EXPECT_EQ("Scores[]", TakeRecorded());
    EXPECT_TRUE(RunFrames(false).empty()) << "a plain score load queues nothing";
}

// The managed board is written before its callback is queued, so code that reads the board early
// already finds the scores.
TEST_F(GameCenterTest, ALeaderboardLoadFillsTheBoardThenAnswers)
{
    GameKitSession::Script script = SignedInScript();
    script.leaderboardScores = Own(PlatformArray::Create());
    GameKitScore* score = Own(GameKitScore::Create("board"));
    score->value = 7;
    score->formattedValue = "7";
    score->playerID = "G:4";
    score->rank = 2;
    script.leaderboardScores->Add(score);
    // The same object serves as a list entry and as the local player's score, which is why the two
    // parts of the expected text agree.
    script.leaderboardLocalScore = score;
    script.leaderboardMaxRange = 40;
    script.leaderboardTitle = "Weekly";
    SignIn(script);
    LoadBoard(false, "board", 1, 10, 0, 1, nullptr);
    EXPECT_FALSE(BoolResult(Probe("BoardLoading")));
    EXPECT_EQ("", TakeRecorded());
    EXPECT_EQ("[board/7/978307200/7/G:4/2] local board/7/978307200/7/G:4/2 max 40 title Weekly", ToText(Probe("Board")))
        << "the board is filled before the answer";
    RunGameCenterCallbackQueue();
    EXPECT_EQ("Board(True) [board/7/978307200/7/G:4/2] local board/7/978307200/7/G:4/2 max 40 title Weekly", TakeRecorded());

    script.leaderboardError = Own(PlatformError::Create("GKErrorDomain", 1, "offline"));
    GameKitSession::Shared().SetScript(script);
    LoadBoard(false, "board", 1, 10, 0, 1, nullptr);
    const std::vector<std::string> frames = RunFrames(false);
    // Exactly one frame delivers something, so a failed load is answered once, through the queue
    // like a successful one.
    ASSERT_EQ(1u, frames.size());
    // Just the beginning is compared: the result, the empty list and the local score's
    // replacement.
    EXPECT_EQ(0u, frames[0].find("Board(False) [] local Invalid/0/")) << frames[0];
    // One "True>False" for each of the two loads made above: the handle is set before the dispose
    // and zero after it. TearDown's later call repeats this harmlessly.
    EXPECT_EQ("True>False;True>False", ToText(Probe("DisposeLoads"))) << "Dispose zeroes the handle; again it does nothing";
}

// A user filter loads those players' scores with ranks 1 to 10 of all players; the first load of
// a board answers its loading state.
TEST_F(GameCenterTest, AUserFilterLoadsThosePlayersAndLoadingAsksTheFirstLoad)
{
    GameKitSession::Script script = SignedInScript();
    script.leaderboardScores = Own(PlatformArray::Create());
    SignIn(script);
    // Asks for 5 scores from rank 3 in scope 1. The checks below show that the filter overrides
    // all three: scope 0, and a range of 10 starting at 1.
    LoadBoard(false, "board", 3, 5, 1, 0, StringArray({ "G:4" }));
    const GcLeaderboardHolder* first = Load(0);
    ASSERT_NE(nullptr, first);
    const GameKitLeaderboard& kit = *first->leaderboard;
    EXPECT_EQ("board", std::string(kit.category.c_str()));
    EXPECT_EQ(0, kit.playerScope);
    EXPECT_EQ(0, kit.timeScope);
    EXPECT_EQ(1, kit.rangeLocation);
    EXPECT_EQ(10, kit.rangeLength);
    ASSERT_NE(nullptr, kit.playerIDs);
    ASSERT_EQ(1u, kit.playerIDs->GetCount());
    EXPECT_EQ("G:4", std::string(AsPlatformString(kit.playerIDs->GetObjectAt(0))->GetText().c_str()));

    // Keeps the second load unfinished, while the first has already completed and only its queued
    // callback is outstanding.
    GameKitSession::Shared().SetHoldCompletions(true);
    LoadBoard(true, "board", 1, 10, 0, 2, nullptr, "Again");
    const GcLeaderboardHolder* second = Load(1);
    ASSERT_NE(nullptr, second);
    // The second load is still running although the board reports false just below, because the
    // board asks its first load.
    EXPECT_TRUE(second->leaderboard->IsLoading());
    EXPECT_FALSE(BoolResult(Probe("BoardLoading"))) << "the first load of the board answers";
    GameKitSession::Shared().RunPendingCompletionsOnThread();
    const std::vector<std::string> frames = RunFrames(false);
    // The first load's result has waited in the queue since before the second request, so it takes
    // frame one and the second load takes frame two. Both carry the tag "Again".
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(0u, frames[0].find("BoardAgain(True) []")) << frames[0];
    EXPECT_EQ(0u, frames[1].find("BoardAgain(True) []")) << "both loads answer the latest callback, in completion order";
}

TEST_F(GameCenterTest, DescriptionsArriveWithTheirImagesInOneAnswer)
{
    GameKitSession::Script script = SignedInScript();
    script.achievementDescriptions = Own(PlatformArray::Create());
    GameKitAchievementDescription* first = Own(GameKitAchievementDescription::Create("a", "A"));
    first->achievedDescription = "got";
    first->unachievedDescription = "not yet";
    first->maximumPoints = 10;
    GameKitAchievementDescription* second = Own(GameKitAchievementDescription::Create("b", "B"));
    second->hidden = true;
    // The creation reference passes to the description, as with a player's photo.
    second->image = PlatformData::Create(kGameCenterTestPhoto, sizeof(kGameCenterTestPhoto));
    script.achievementDescriptions->Add(first);
    script.achievementDescriptions->Add(second);
    SignIn(script);
    ConsoleCapture console;
    Probe("LoadDescriptions");
    EXPECT_EQ("", TakeRecorded());
    // The first description has no image, so its position is printed and its image stays null; the
    // answer still carries both records.
    EXPECT_EQ("Failed to load achievement image nr 0\n", console.Text());
    EXPECT_EQ(std::vector<std::string>{ "Descriptions[a,A,got,not yet,False,10,null;b,B,,,True,0,3x2]" }, RunFrames(false));

    LogEntryRecorder log;
    // An empty list is a valid answer from the kit: one frame later comes an empty result, with an
    // entry in the log.
    script.achievementDescriptions = Own(PlatformArray::Create());
    GameKitSession::Shared().SetScript(script);
    Probe("LoadDescriptions");
    EXPECT_EQ(std::vector<std::string>{ "Descriptions[]" }, RunFrames(false));
    EXPECT_EQ(1, log.Count("No achievement descriptions returned.", kLogModeScriptingLog)) << log.Describe();

    script.descriptionsError = Own(PlatformError::Create("GKErrorDomain", 1, "offline"));
    GameKitSession::Shared().SetScript(script);
    Probe("LoadDescriptions");
    // With an error the empty result comes in the second frame, so code that waits for it must not
    // count on the next frame.
    EXPECT_EQ((std::vector<std::string>{ "", "Descriptions[]" }), RunFrames(false));
}

// Neither screen needs a sign-in here. The two are shown one after the other, as each must have
// left the root controller before the next check.
TEST_F(GameCenterTest, TheScreensArePresentedOnTheRootControllerUntilTheyFinish)
{
    ViewController root;
    // The test's root controller lives on the stack, so the former one has to be put back before
    // the case returns.
    ViewController* saved = ViewController::GetRootViewController();
    ViewController::SetRootViewController(&root);
    GameCenterShowLeaderboardUI("board", 1);
    GameKitViewController* shown = static_cast<GameKitViewController*>(root.GetModalViewController());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(GameKitViewController::kLeaderboard, shown->GetScreenKind());
    EXPECT_EQ("board", std::string(shown->GetCategory().c_str()));
    EXPECT_EQ(1, shown->GetTimeScope());
    // Plays the player closing the screen; the null check after it shows that finishing also
    // dismisses it from the root controller.
    shown->FinishForTesting();
    EXPECT_EQ(nullptr, root.GetModalViewController());

    GameCenterShowAchievementsUI();
    shown = static_cast<GameKitViewController*>(root.GetModalViewController());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(GameKitViewController::kAchievements, shown->GetScreenKind());
    shown->FinishForTesting();
    EXPECT_EQ(nullptr, root.GetModalViewController());
    ViewController::SetRootViewController(saved);
}

TEST_F(GameCenterTest, TheFrameEndSlotRunsTheQueue)
{
    SignIn(SignedInScript());
    // A copy of the whole table, since installing the call changes a table shared by the process.
    const ShellFrameCalls saved = GetShellFrameCalls();
    InstallGameCenterFrameCall();
    ASSERT_NE(nullptr, GetShellFrameCalls().runGameCenterCallbackQueue);
    ReportScore(1, "board");
    // Called through the installed slot and not by name, so the recorded score proves that the
    // slot leads to the queue.
    GetShellFrameCalls().runGameCenterCallbackQueue();
    EXPECT_EQ("Score(True)", TakeRecorded());
    GetShellFrameCalls() = saved;
}

// The description buffer's setters called by name with an index outside it: the image setter
// logs and stores nothing, the record setter raises the runtime's index exception.
TEST_F(GameCenterTest, DescriptionIndicesOutsideTheBufferAreLoggedOrRaise)
{
    MonoClass* platform = Manager().GetCommonClasses().gameCenterPlatform;
    MonoClass* record = Manager().GetCommonClasses().gcAchievementDescriptionData;
    ASSERT_NE(nullptr, platform);
    ASSERT_NE(nullptr, record);
    int size = 1;
    // Makes a buffer of one description, for which 0 is the only valid index.
    void* clear[] = { &size };
    MonoObject* raised = nullptr;
    mono_runtime_invoke(mono_class_get_method_from_name(platform, "ClearAchievementDescriptions", 1), nullptr, clear, &raised);
    ASSERT_EQ(nullptr, raised);

    LogEntryRecorder log;
    // Index 3 lies outside the buffer of size 1 and is used for both setters.
    int outside = 3;
    void* image[] = { nullptr, &outside };
    mono_runtime_invoke(mono_class_get_method_from_name(platform, "SetAchievementDescriptionImage", 2), nullptr, image, &raised);
    // The image setter handles the bad index itself, so no exception reaches the caller and the
    // log entry is the only sign.
    EXPECT_EQ(nullptr, raised);
    EXPECT_EQ(1, log.Count("Achievement description image index out of range.", kLogModeScriptingLog)) << log.Describe();

    MonoObject* data = mono_object_new(mono_domain_get(), record);
    // The record is a value type, so the invoke needs the address of the data inside the box and
    // not the boxed object.
    void* description[] = { mono_object_unbox(data), &outside };
    mono_runtime_invoke(mono_class_get_method_from_name(platform, "SetAchievementDescription", 2), nullptr, description, &raised);
    // The exception comes back through the last argument of the invoke, so it can be examined here
    // by its class name.
    ASSERT_NE(nullptr, raised);
    EXPECT_STREQ("IndexOutOfRangeException", mono_class_get_name(mono_object_get_class(raised)));
}
