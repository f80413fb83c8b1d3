// The Game Center back end over the kit's stand-in: sign-in, friends and users with photos,
// achievement descriptions, achievements and progress, scores and leaderboards, the screens;
// what reaches the test assembly's "GameCenterPlatform" and in which frame. Kit answers that
// arrive on another thread wait for the main thread.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Classes/Duroz/GameCenter.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/GameKit/GameKitSession.h"
#include "Platform/Views/ViewController.h"
#include "Runtime/Mono/MonoTestFixture.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"
#include "Runtime/Textures/Texture2D.h"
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

    std::vector<std::string> gImagesMade;

    void RecordImage(Texture2D* texture)
    {
        gImagesMade.push_back(std::to_string(texture->GetDataWidth()) + "x" + std::to_string(texture->GetDataHeight()));
    }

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

    class GameCenterTest : public HostedRuntimeTest
    {
    protected:
        void SetUp() override
        {
            HostedRuntimeTest::SetUp();
            if (HasFatalFailure() || IsSkipped())
                return;
            ASSERT_TRUE(LoadGameCenterAssembly()) << "TestGameCenter.dll not built into " << FixtureManagedFolder();
            ResetGameCenterForTesting();
            GameKitSession::Shared().Reset();
            UseSystemVersion("5.0");
            SetGameCenterImageListenerForTesting(&RecordImage);
            gImagesMade.clear();
            TakeRecorded();
        }
        void TearDown() override
        {
            for (PlatformObject* object : m_Owned)
                object->Release();
            m_Owned.clear();
            ResetGameCenterForTesting();
            GameKitSession::Shared().Reset();
            SetGameCenterImageListenerForTesting(nullptr);
            ResetDeviceInfoForTesting();
            UnloadGameCenterAssembly();
            HostedRuntimeTest::TearDown();
        }

        // The manager finds the test assembly's classes for this case only.
        bool LoadGameCenterAssembly()
        {
            const std::string path = FixtureManagedFolder() + "/TestGameCenter.dll";
            static MonoImage* root = OpenTestAssembly(path);
            MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
            m_GameCenterImage = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
            if (root == nullptr || m_GameCenterImage == nullptr)
                return false;
            MonoManager& manager = Manager();
            ScriptingAssemblyNames names = manager.GetAssemblyNames();
            m_GameCenterIndex = static_cast<int>(names.size());
            names.push_back("TestGameCenter.dll");
            manager.SetAssemblyNames(names);
            manager.SetAssemblyImage(m_GameCenterIndex, m_GameCenterImage);
            manager.RebuildClassIDTables();
            manager.SetupCommonClasses();
            return manager.GetCommonClasses().gameCenterPlatform != nullptr;
        }

        void UnloadGameCenterAssembly()
        {
            if (m_GameCenterIndex < 0)
                return;
            MonoManager& manager = Manager();
            manager.SetAssemblyImage(m_GameCenterIndex, nullptr);
            ScriptingAssemblyNames names = manager.GetAssemblyNames();
            names.resize(m_GameCenterIndex);
            manager.SetAssemblyNames(names);
            manager.RebuildClassIDTables();
            manager.SetupCommonClasses();
            m_GameCenterIndex = -1;
        }

        std::string TakeRecorded()
        {
            MonoClass* recorder = m_GameCenterImage != nullptr ? mono_class_from_name(m_GameCenterImage, "DurozTests", "GameCenterRecorder") : nullptr;
            MonoMethod* take = recorder != nullptr ? mono_class_get_method_from_name(recorder, "Take", 0) : nullptr;
            if (take == nullptr)
                return "(no recorder)";
            MonoObject* raised = nullptr;
            MonoObject* text = mono_runtime_invoke(take, nullptr, nullptr, &raised);
            return raised == nullptr ? ToText(text) : "(recorder threw)";
        }

        static void UseSystemVersion(const char* version)
        {
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.systemVersion = version;
            SetDeviceProfileForTesting(profile);
        }

        // Kept for the case; the script takes its own references.
        template<class T>
        T* Own(T* object)
        {
            m_Owned.push_back(object);
            return object;
        }

        GameKitSession::Script SignedInScript()
        {
            GameKitSession::Script script;
            script.signInSucceeds = true;
            script.alias = "Me";
            script.playerID = "G:1";
            return script;
        }

        void SignIn(const GameKitSession::Script& script)
        {
            GameKitSession::Shared().SetScript(script);
            ConsoleCapture quiet;
            GameCenterAuthenticate();
            RunGameCenterCallbackQueue();
            ASSERT_EQ("AuthenticateCallbackWrapper(1)", TakeRecorded());
        }

        // Frames until nothing is held or queued; what each frame delivered.
        std::vector<std::string> RunFrames(bool kitAnswersOnAnotherThread)
        {
            std::vector<std::string> frames;
            for (int frame = 0; frame < 20; ++frame)
            {
                if (kitAnswersOnAnotherThread)
                    GameKitSession::Shared().RunPendingCompletionsOnThread();
                else
                    GameKitSession::Shared().RunPendingCompletions();
                RunGameCenterCallbackQueue();
                const std::string recorded = TakeRecorded();
                if (recorded.empty() && GameKitSession::Shared().GetPendingCompletionCount() == 0)
                    break;
                frames.push_back(recorded);
            }
            return frames;
        }

        GameKitPlayer* Player(const char* alias, const char* id, PlatformError* photoError, bool photo)
        {
            GameKitPlayer* player = Own(GameKitPlayer::Create(alias, id, true));
            player->photoError = static_cast<PlatformError*>(PlatformRetain(photoError));
            if (photo)
                player->photo = PlatformData::Create(kGameCenterTestPhoto, sizeof(kGameCenterTestPhoto));
            return player;
        }

        std::vector<PlatformObject*> m_Owned;
        MonoImage* m_GameCenterImage = nullptr;
        int m_GameCenterIndex = -1;
    };
}

TEST_F(GameCenterTest, WithoutTheKitOrBelowFourPointOneSignInAnswersZeroAtOnce)
{
    struct Case
    {
        bool available;
        const char* version;
    };
    for (const Case& c : { Case{ false, "7.0" }, Case{ true, "4.0" } })
    {
        ResetGameCenterForTesting();
        GameKitSession::Script script = SignedInScript();
        script.available = c.available;
        GameKitSession::Shared().SetScript(script);
        UseSystemVersion(c.version);
        ConsoleCapture console;
        GameCenterAuthenticate();
        EXPECT_EQ("Warning, GameCenter is not supported on this device\n", console.Text()) << c.version;
        EXPECT_EQ("AuthenticateCallbackWrapper(0)", TakeRecorded()) << c.version;
        EXPECT_FALSE(GameCenterIsAuthenticated());
        EXPECT_STREQ("", GameCenterUserName());
        EXPECT_STREQ("", GameCenterUserID());
        RunGameCenterCallbackQueue();
        EXPECT_EQ("", TakeRecorded()) << "nothing was queued";
    }
}

TEST_F(GameCenterTest, FromFiveTheSignInLoadsThePhotoAndQueuesOne)
{
    GameKitSession::Script script = SignedInScript();
    script.localPhoto = Own(PlatformData::Create(kGameCenterTestPhoto, sizeof(kGameCenterTestPhoto)));
    GameKitSession::Shared().SetScript(script);
    ConsoleCapture console;
    GameCenterAuthenticate();
    EXPECT_EQ("", TakeRecorded()) << "the answer is queued";
    EXPECT_EQ("User authenticated (>iOS5)\nUsing cached image\n", console.Text());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("AuthenticateCallbackWrapper(1)", TakeRecorded());
    EXPECT_EQ(std::vector<std::string>{ "3x2" }, gImagesMade);
    EXPECT_TRUE(GameCenterIsAuthenticated());
    EXPECT_STREQ("Me", GameCenterUserName());
    EXPECT_STREQ("G:1", GameCenterUserID());

    GameCenterAuthenticate();
    EXPECT_EQ("AuthenticateCallbackWrapper(1)", TakeRecorded()) << "signed in: at once";
}

TEST_F(GameCenterTest, BelowFiveTheSignInStoresAPlaceholder)
{
    UseSystemVersion("4.3");
    GameKitSession::Shared().SetScript(SignedInScript());
    ConsoleCapture console;
    GameCenterAuthenticate();
    EXPECT_EQ("User authenticated\n", console.Text());
    EXPECT_EQ(std::vector<std::string>{ "76x76" }, gImagesMade);
    RunGameCenterCallbackQueue();
    EXPECT_EQ("AuthenticateCallbackWrapper(1)", TakeRecorded());
}

TEST_F(GameCenterTest, AFailedSignInPrintsTheErrorAndQueuesZero)
{
    ConsoleCapture console;
    GameCenterAuthenticate();
    EXPECT_EQ("Failed to authenticate local user The requested operation could not be completed because local player has not been authenticated.\n", console.Text());
    EXPECT_EQ("", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("AuthenticateCallbackWrapper(0)", TakeRecorded());
}

TEST_F(GameCenterTest, TwoQueuedResultsArriveOneFrameApartInOrder)
{
    GameKitSession::Script script;
    script.scoreError = Own(PlatformError::Create("GKErrorDomain", 2, "cancelled"));
    GameKitSession::Shared().SetScript(script);
    GameCenterResetAllAchievements();
    GameCenterReportScore(10, "board");
    EXPECT_EQ("", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("TriggerResetAchievementCallback(1)", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("ScoreCallbackWrapper(0)", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("", TakeRecorded());
    const GameKitSession::ReportList reports = GameKitSession::Shared().TakeReports();
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("score board 10", std::string(reports[1].c_str()));
}

TEST_F(GameCenterTest, FriendsBeforeSignInAnswerZeroAtOnce)
{
    ConsoleCapture console;
    GameCenterLoadFriends();
    EXPECT_EQ("Must authenticate first\n", console.Text());
    EXPECT_EQ("FriendsCallbackWrapper(0)", TakeRecorded());
}

TEST_F(GameCenterTest, NoFriendListQueuesOnlyTheTrigger)
{
    SignIn(SignedInScript());
    GameCenterLoadFriends();
    EXPECT_EQ("", TakeRecorded());
    EXPECT_EQ(std::vector<std::string>{ "TriggerFriendsCallbackWrapper(1)" }, RunFrames(false));
}

TEST_F(GameCenterTest, AnEmptyPlayerListClearsThenTriggers)
{
    GameKitSession::Script script = SignedInScript();
    script.friendIDs = Own(Strings({ "G:7" }));
    SignIn(script);
    GameCenterLoadFriends();
    EXPECT_EQ("ClearFriends(0)", TakeRecorded());
    EXPECT_EQ(std::vector<std::string>{ "TriggerFriendsCallbackWrapper(1)" }, RunFrames(false));
}

TEST_F(GameCenterTest, TwoFriendsWithOnePhotoFailing)
{
    GameKitSession::Script script = SignedInScript();
    script.friendIDs = Own(Strings({ "G:2", "G:3" }));
    PlatformError* noPhoto = Own(PlatformError::Create("GKErrorDomain", 3, "no photo"));
    script.players = Own(PlatformArray::Create());
    script.players->Add(Player("Ann", "G:2", noPhoto, false));
    script.players->Add(Player("Bob", "G:3", nullptr, true));
    SignIn(script);
    gImagesMade.clear();
    ConsoleCapture console;
    GameCenterLoadFriends();
    EXPECT_EQ("ClearFriends(2);SetFriends(Ann,G:2,1,null,0);SetFriends(Bob,G:3,1,null,1);SetFriendImage(image,0);SetFriendImage(image,1)", TakeRecorded());
    EXPECT_EQ((std::vector<std::string>{ "76x76", "3x2" }), gImagesMade);
    EXPECT_EQ("Failed to download image: no photo\nThe user probably does not have a profile photo set up\nUsing cached image\n", console.Text());
    EXPECT_EQ(std::vector<std::string>{ "TriggerFriendsCallbackWrapper(1)" }, RunFrames(false));
}

TEST_F(GameCenterTest, BelowFiveFriendsGetPlaceholdersAndNoPhotoRequests)
{
    UseSystemVersion("4.3");
    GameKitSession::Script script = SignedInScript();
    script.friendIDs = Own(Strings({ "G:2" }));
    script.players = Own(PlatformArray::Create());
    script.players->Add(Player("Ann", "G:2", nullptr, true));
    SignIn(script);
    gImagesMade.clear();
    GameCenterLoadFriends();
    EXPECT_EQ("ClearFriends(1);SetFriends(Ann,G:2,1,image,0)", TakeRecorded());
    EXPECT_EQ(std::vector<std::string>{ "76x76" }, gImagesMade);
    EXPECT_EQ(std::vector<std::string>{ "TriggerFriendsCallbackWrapper(1)" }, RunFrames(false));
}

TEST_F(GameCenterTest, AnswersFromAnotherThreadReachManagedCodeOnTheMainThreadInOrder)
{
    GameKitSession::Script script = SignedInScript();
    script.friendIDs = Own(Strings({ "G:2", "G:3" }));
    script.players = Own(PlatformArray::Create());
    script.players->Add(Player("Ann", "G:2", nullptr, true));
    script.players->Add(Player("Bob", "G:3", nullptr, true));
    SignIn(script);
    GameKitSession::Shared().SetHoldCompletions(true);
    GameCenterLoadFriends();
    GameCenterLoadUsers(Own(Strings({ "G:3" })));
    GameKitSession::Shared().RunPendingCompletionsOnThread();
    EXPECT_EQ("", TakeRecorded()) << "nothing managed runs on the kit's thread";
    const std::vector<std::string> frames = RunFrames(true);
    std::string all;
    for (const std::string& frame : frames)
        all += frame + "|";
    // The friend IDs come first, then the players: the users' request, one step shorter, leads.
    EXPECT_EQ("ClearUsers(1);SetUser(Bob,G:3,1,null,0)|"
              "ClearFriends(2);SetFriends(Ann,G:2,1,null,0);SetFriends(Bob,G:3,1,null,1);SetUserImage(image,0);TriggerUsersCallbackWrapper()|"
              "SetFriendImage(image,0);SetFriendImage(image,1);TriggerFriendsCallbackWrapper(1)|",
              all)
        << "overlapping loads trigger once each, after their own images";
}

TEST_F(GameCenterTest, UsersThatTheKitCannotLoadTriggerWithoutClearing)
{
    GameKitSession::Script script = SignedInScript();
    script.playersError = Own(PlatformError::Create("GKErrorDomain", 1, "unknown"));
    SignIn(script);
    ConsoleCapture console;
    GameCenterLoadUsers(Own(Strings({ "G:9" })));
    GameCenterLoadUsers(nullptr);
    EXPECT_EQ("Error while loading user list\n", console.Text());
    EXPECT_EQ("", TakeRecorded());
    EXPECT_EQ((std::vector<std::string>{ "TriggerUsersCallbackWrapper()", "TriggerUsersCallbackWrapper()" }), RunFrames(false));
}

TEST_F(GameCenterTest, ProgressAtOrBelowTheCachedValueIsNotReported)
{
    GameKitSession::Script script;
    script.achievements = Own(PlatformArray::Create());
    GameKitAchievement* half = Own(GameKitAchievement::Create("half"));
    half->percentComplete = 50.0;
    half->lastReportedDate = 100.0;
    GameKitAchievement* done = Own(GameKitAchievement::Create("done"));
    done->percentComplete = 100.0;
    script.achievements->Add(half);
    script.achievements->Add(done);
    GameKitSession::Shared().SetScript(script);
    {
        ConsoleCapture quiet;
        GameCenterLoadAchievements();
    }
    EXPECT_EQ("AchievementCallbackWrapper([half/50/0/0/978307300,done/100/1/0/978307200])", TakeRecorded());

    struct Case
    {
        const char* identifier;
        double progress;
        const char* printed;
        const char* queued;
    };
    const Case cases[] = {
        { "half", 50.0, "Looking for half, cache count is 2\nAlready reported half\n", "ProgressCallbackWrapper(0)" },
        { "done", 50.0, "Looking for done, cache count is 2\nAlready reported done\n", "ProgressCallbackWrapper(0)" },
        { "half", 60.0, "Looking for half, cache count is 2\nReporting achievement half, with 60.000000\n", "ProgressCallbackWrapper(1)" },
        { "new", 10.0, "Looking for new, cache count is 2\nReporting achievement new, with 10.000000\n", "ProgressCallbackWrapper(1)" },
        { "new", 10.0, "Looking for new, cache count is 3\nAlready reported new\n", "ProgressCallbackWrapper(0)" },
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        GameCenterReportProgress(c.identifier, c.progress);
        EXPECT_EQ(c.printed, console.Text()) << c.identifier << " " << c.progress;
        EXPECT_EQ("", TakeRecorded());
        RunGameCenterCallbackQueue();
        EXPECT_EQ(c.queued, TakeRecorded()) << c.identifier << " " << c.progress;
    }
    const GameKitSession::ReportList reports = GameKitSession::Shared().TakeReports();
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ("achievement half 60", std::string(reports[0].c_str()));
    EXPECT_EQ("achievement new 10", std::string(reports[1].c_str()));
}

TEST_F(GameCenterTest, AReportLoadsTheCacheFirst)
{
    GameKitSession::Script script;
    script.achievements = Own(PlatformArray::Create());
    GameKitAchievement* half = Own(GameKitAchievement::Create("half"));
    half->percentComplete = 50.0;
    script.achievements->Add(half);
    GameKitSession::Shared().SetScript(script);
    ConsoleCapture console;
    GameCenterReportProgress("half", 40.0);
    EXPECT_EQ("Adding to cache half - 50.000000\nLooking for half, cache count is 1\nAlready reported half\n", console.Text());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("ProgressCallbackWrapper(0)", TakeRecorded());
}

TEST_F(GameCenterTest, ACacheThatCannotLoadAnswersZero)
{
    GameKitSession::Script script;
    script.achievementsError = Own(PlatformError::Create("GKErrorDomain", 6, "signed out"));
    GameKitSession::Shared().SetScript(script);
    ConsoleCapture console;
    GameCenterReportProgress("any", 10.0);
    EXPECT_EQ("Failed to populate achievement cache\n", console.Text());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("ProgressCallbackWrapper(0)", TakeRecorded());
    GameCenterLoadAchievements();
    EXPECT_EQ("AchievementCallbackWrapper([])", TakeRecorded());
}

TEST_F(GameCenterTest, ScoreLoadsAnswerAtOnceAlsoWhenTheyFail)
{
    GameKitSession::Script script;
    script.leaderboardScores = Own(PlatformArray::Create());
    GameKitScore* score = Own(GameKitScore::Create("board"));
    score->value = 5000000000LL;
    score->formattedValue = "5,000,000,000";
    score->playerID = "G:4";
    score->rank = 1;
    score->date = 10.0;
    script.leaderboardScores->Add(score);
    GameKitSession::Shared().SetScript(script);
    GameCenterLoadScores("board");
    EXPECT_EQ("ScoreLoaderCallbackWrapper([board/5000000000/978307210/5,000,000,000/G:4/1])", TakeRecorded());

    script.leaderboardError = Own(PlatformError::Create("GKErrorDomain", 1, "offline"));
    GameKitSession::Shared().SetScript(script);
    GameCenterLoadScores("board");
    EXPECT_EQ("ScoreLoaderCallbackWrapper([])", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("", TakeRecorded()) << "a plain score load queues nothing";
}

TEST_F(GameCenterTest, ALeaderboardLoadFillsTheObjectThenQueuesOne)
{
    MonoClass* boardClass = mono_class_from_name(m_GameCenterImage, "RivizAdudiv.SocialPlatforms.GameCenter", "GcLeaderboard");
    ASSERT_NE(nullptr, boardClass);
    MonoObject* board = mono_object_new(mono_domain_get(), boardClass);

    GameKitSession::Script script;
    script.leaderboardScores = Own(PlatformArray::Create());
    GameKitScore* score = Own(GameKitScore::Create("board"));
    score->value = 7;
    score->formattedValue = "7";
    score->playerID = "G:4";
    score->rank = 2;
    script.leaderboardScores->Add(score);
    script.leaderboardLocalScore = score;
    script.leaderboardMaxRange = 40;
    script.leaderboardTitle = "Weekly";
    GameKitSession::Shared().SetScript(script);
    GcLeaderboardHolder* holder = GcLeaderboardLoadScores(board, "board", 1, 10, 0, 1);
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(1, holder->leaderboard->rangeLocation);
    EXPECT_EQ(10, holder->leaderboard->rangeLength);
    EXPECT_FALSE(GcLeaderboardIsLoading(holder));
    EXPECT_EQ("SetScores([board/7/978307200/7/G:4/2]);SetLocalScore(board/7/978307200/7/G:4/2);SetMaxRange(40);SetTitle(Weekly)", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("LeaderboardCallbackWrapper(1)", TakeRecorded());
    GcLeaderboardDispose(holder);

    script.leaderboardLocalScore = nullptr;
    script.leaderboardTitle = nullptr;
    GameKitSession::Shared().SetScript(script);
    GameKitSession::Shared().SetHoldCompletions(true);
    ConsoleCapture console;
    holder = GcLeaderboardLoadScoresWithUsers(board, "board", 0, Own(Strings({ "G:4" })));
    EXPECT_TRUE(GcLeaderboardIsLoading(holder));
    GcLeaderboardDispose(holder);
    GameKitSession::Shared().RunPendingCompletionsOnThread();
    RunGameCenterCallbackQueue();
    EXPECT_EQ("No local player score found\n", console.Text());
    EXPECT_EQ("SetScores([board/7/978307200/7/G:4/2]);SetMaxRange(40);SetTitle();LeaderboardCallbackWrapper(1)", TakeRecorded())
        << "an answer after Dispose still reaches the object";

    script.leaderboardError = Own(PlatformError::Create("GKErrorDomain", 1, "offline"));
    GameKitSession::Shared().SetScript(script);
    holder = GcLeaderboardLoadScores(board, "board", 1, 10, 0, 1);
    EXPECT_EQ("", TakeRecorded());
    RunGameCenterCallbackQueue();
    EXPECT_EQ("LeaderboardCallbackWrapper(0)", TakeRecorded());
    GcLeaderboardDispose(holder);
}

TEST_F(GameCenterTest, DescriptionsWithoutImagesEndWithOneTrigger)
{
    GameKitSession::Script script;
    script.achievementDescriptions = Own(PlatformArray::Create());
    GameKitAchievementDescription* first = Own(GameKitAchievementDescription::Create("a", "A"));
    first->achievedDescription = "got";
    first->unachievedDescription = "not yet";
    first->maximumPoints = 10;
    GameKitAchievementDescription* second = Own(GameKitAchievementDescription::Create("b", "B"));
    second->hidden = true;
    second->image = PlatformData::Create(kGameCenterTestPhoto, sizeof(kGameCenterTestPhoto));
    script.achievementDescriptions->Add(first);
    script.achievementDescriptions->Add(second);
    GameKitSession::Shared().SetScript(script);
    ConsoleCapture console;
    GameCenterLoadAchievementDescriptions();
    EXPECT_EQ("ClearAchievementDescriptions(2);SetAchievementDescription(a,A,got,not yet,0,10,null,0);"
              "SetAchievementDescription(b,B,,,1,0,null,1);SetAchievementDescriptionImage(image,1)",
              TakeRecorded());
    EXPECT_EQ("Failed to load achievement image nr 0\n", console.Text());
    EXPECT_EQ(std::vector<std::string>{ "TriggerAchievementDescriptionCallback()" }, RunFrames(false));

    script.achievementDescriptions = Own(PlatformArray::Create());
    GameKitSession::Shared().SetScript(script);
    GameCenterLoadAchievementDescriptions();
    EXPECT_EQ("ClearAchievementDescriptions(0)", TakeRecorded());
    EXPECT_EQ(std::vector<std::string>{ "TriggerAchievementDescriptionCallback()" }, RunFrames(false));

    script.descriptionsError = Own(PlatformError::Create("GKErrorDomain", 1, "offline"));
    GameKitSession::Shared().SetScript(script);
    GameCenterLoadAchievementDescriptions();
    EXPECT_EQ((std::vector<std::string>{ "ClearAchievementDescriptions(0)", "TriggerAchievementDescriptionCallback()" }), RunFrames(false));
}

TEST_F(GameCenterTest, TheScreensArePresentedOnTheRootControllerUntilTheyFinish)
{
    ViewController root;
    ViewController* saved = ViewController::GetRootViewController();
    ViewController::SetRootViewController(&root);
    GameCenterShowLeaderboardUI("board", 1);
    GameKitViewController* shown = static_cast<GameKitViewController*>(root.GetModalViewController());
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(GameKitViewController::kLeaderboard, shown->GetScreenKind());
    EXPECT_EQ("board", std::string(shown->GetCategory().c_str()));
    EXPECT_EQ(1, shown->GetTimeScope());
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
    const ShellFrameCalls saved = GetShellFrameCalls();
    InstallGameCenterFrameCall();
    ASSERT_NE(nullptr, GetShellFrameCalls().runGameCenterCallbackQueue);
    GameCenterReportScore(1, "board");
    GetShellFrameCalls().runGameCenterCallbackQueue();
    EXPECT_EQ("ScoreCallbackWrapper(1)", TakeRecorded());
    GetShellFrameCalls() = saved;
}
