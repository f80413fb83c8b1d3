// Behaviour scripts in a scene using the social API and banners as a game would: signing in to
// a scripted Game Center, running the offline platform, showing and moving a banner.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Classes/Duroz/DisplayManager.h"
#include "Classes/Duroz/DurozADBanner.h"
#include "Classes/Duroz/GameCenter.h"
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include "Classes/PlatformEvents.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/GameKit/GameKitSession.h"
#include "Platform/Views/Screen.h"
#include "Runtime/Bindings/AdBindings.h"
#include "Runtime/Bindings/GameCenterBindings.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/ScreenManager.h"
#include "Tests/Support/DeviceProfileTesting.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    // Runs scripts with the Game Center and ad bindings installed and a 320 by 480 main view. The
    // tests run frames and then compare the lines the scripts logged, so both the content and the
    // order of the answers are checked.
    class SocialSceneTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            // A skip or fatal failure inside the base call returns only from that call, so this
            // function has to stop by itself.
            if (IsSkipped() || HasFatalFailure())
                return;
            SetGfxDevice(&m_Device);
            // Copied before the installs below overwrite the hooks, so that TearDown can put the
            // earlier ones back.
            m_SavedGameCenter = GetGameCenterBindingHooks();
            m_SavedAds = GetAdBindingHooks();
            InstallGameCenterBindingHooks();
            InstallAdBindingHooks();
            ResetGameCenterForTesting();
            GameKitSession::Shared().Reset();
            UseDeviceProfile("5.0");
            SetPlatformEventInvokerForTesting(nullptr);
            Screen::ResetForTesting(320, 480, 1);
            DisplayManager::Instance().MainDisplay()->CreateView(false);
            UpdateSurfaceSize(320, 480, 1);
            // Whatever the set-up queued is delivered now rather than in a test's first frame.
            FireQueuedPlatformEvents();
        }
        void TearDown() override
        {
            // The scripts go first, while the display, the hooks and the graphics device they may
            // use are still in place.
            ScriptBehaviourTest::TearDown();
            DrainScriptingReleaseQueue();
            ResetGameCenterForTesting();
            GameKitSession::Shared().Reset();
            ResetDeviceInfoForTesting();
            DisplayManager::Release();
            Screen::ResetForTesting(32, 32, 1);
            ResetScreenStateForTesting();
            GetGameCenterBindingHooks() = m_SavedGameCenter;
            GetAdBindingHooks() = m_SavedAds;
            // The device is a member of this fixture, so the global pointer must be dropped before
            // the fixture is destroyed.
            SetGfxDevice(nullptr);
        }

        // Frames as the player runs them, with the shell's end-of-frame steps.
        void RunFrames(int count)
        {
            // An answer to a request made during a frame is delivered after that frame's script
            // code. Completions run ahead of the callback queue, so a callback queued by a
            // completion is run in the same pass.
            for (int i = 0; i < count; ++i)
            {
                RunFrame();
                GameKitSession::Shared().RunPendingCompletions();
                RunGameCenterCallbackQueue();
                FireQueuedPlatformEvents();
            }
        }

        MonoBehaviour* AddScene(const char* className)
        {
            return AddBehaviour(MakeGameObject(), MakeScript(className));
        }

        TestGfxDevice m_Device;
        GameCenterBindingHooks m_SavedGameCenter{};
        AdBindingHooks m_SavedAds{};
    };
}

TEST_F(SocialSceneTest, AScriptSignsInReportsLoadsAndLogsWhatArrives)
{
    GameKitSession::Script script;
    script.signInSucceeds = true;
    script.alias = "Me";
    script.playerID = "G:1";
    script.leaderboardScores = PlatformArray::Create();
    GameKitScore* score = GameKitScore::Create("board");
    score->value = 42;
    script.leaderboardScores->Add(score);
    // The test's own reference goes once the array has the score; the expected count of 1 relies
    // on the array keeping it.
    score->Release();
    script.leaderboardTitle = "Weekly";
    GameKitSession::Shared().SetScript(script);
    ConsoleCapture quiet;
    FullLogRecorder log;
    AddScene("GameCenterScene");
    // Answers arrive only in the steps after a frame, so a script that waits for one answer before
    // its next request needs several frames.
    RunFrames(6);
    // Released after the frames in which the session may hand the scores out.
    script.leaderboardScores->Release();
    EXPECT_EQ((std::vector<std::string>{ "signed in True as Me", "score reported True", "leaderboard True Weekly 1 scores", "friends True 0" }),
              log.Texts(kLogModeScriptingLog))
        << log.Describe();
}

TEST_F(SocialSceneTest, AScriptRunsTheOfflinePlatform)
{
    FullLogRecorder log;
    AddScene("LocalSocialScene");
    // All three lines must be there after a single frame and its closing steps.
    RunFrames(1);
    EXPECT_EQ((std::vector<std::string>{ "local friends 3", "local descriptions 3", "local scores 4 best 300" }), log.Texts(kLogModeScriptingLog)) << log.Describe();
}

TEST_F(SocialSceneTest, AScriptShowsABannerAtTheBottomMovesItAndHearsItLoad)
{
    FullLogRecorder log;
    AddScene("BannerScene");
    RunFrames(1);
    View* main = DisplayManager::Instance().MainDisplay()->view;
    // Fatal on purpose, because the next line indexes the first subview. The cast there relies on
    // the banner being the one view the scene added.
    ASSERT_EQ(1u, main->GetSubviews().size());
    AdBannerView* banner = static_cast<AdBannerView*>(main->GetSubviews()[0]);
    // The load is simulated twice, yet the expected log holds one loaded line.
    banner->SimulateAdLoaded();
    banner->SimulateAdLoaded();
    RunFrames(2);
    // The screen is 480 high, so a banner at 430 leaves 50 down to the lower edge.
    EXPECT_EQ((std::vector<std::string>{ "banner at 430", "banner moved to 240", "banner loaded True" }), log.Texts(kLogModeScriptingLog)) << log.Describe();
}
