// The player state and the process-wide settings, without an engine started.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
    std::vector<int> gNotifiedRates;

    void RecordRate(int rate)
    {
        gNotifiedRates.push_back(rate);
    }
}

TEST(PlayerState, TheTargetFrameRateReadsMinusOneUntilSetAndEachSetTellsTheShell)
{
    EXPECT_EQ(-1, GetTargetFrameRate());
    GetPlayerStateHooks().targetFrameRateChanged = &RecordRate;
    SetTargetFrameRate(30);
    SetTargetFrameRate(60);
    GetPlayerStateHooks().targetFrameRateChanged = nullptr;
    EXPECT_EQ(60, GetTargetFrameRate());
    EXPECT_EQ((std::vector<int>{ 30, 60 }), gNotifiedRates);
    SetTargetFrameRate(-1);
}

TEST(PlayerState, APauseBeforeTheGlobalManagersAreLoadedIsIgnored)
{
    ASSERT_EQ(nullptr, GetBuildSettingsPtr());
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
    SetPlayerPauseState(kPlayerPausedOrQuitting);
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
}

TEST(PlayerState, RunInBackgroundReadsFalseWithoutPlayerSettings)
{
    SetRunInBackground(true);
    EXPECT_FALSE(GetRunInBackground());
}

#include "Runtime/Objects/GameObjectTestFixture.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/FakeClock.h"

namespace
{
    struct HeardMessage
    {
        int messageID;
        intptr_t value;
    };
    std::vector<HeardMessage> gHeard;
    bool gCancelQuit = false;

    // Stands in for behaviour code: hears the player's messages and may cancel the quit.
    void HearMessage(Object*, int messageID, MessageData* data)
    {
        gHeard.push_back(HeardMessage{ messageID, data->value });
        if (messageID == kOnApplicationQuit.messageID && gCancelQuit)
            GetInputManager().SetQuitRequested(false);
    }
    bool HandlesPlayerMessages(Object*, int messageID, MessageData*)
    {
        return messageID == kOnApplicationPause.messageID || messageID == kOnApplicationQuit.messageID;
    }

    // The global managers the player state reads, and one active game object with a behaviour.
    class PlayerStateTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            gHeard.clear();
            gCancelQuit = false;
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, Create<PlayerSettings>());
            SetManagerPtrInContext(ManagerContext::kInputManager, Create<InputManager>());
            SetManagerPtrInContext(ManagerContext::kBuildSettings, Create<BuildSettings>());
            m_Time = Create<TimeManager>();
            SetTimeManager(m_Time);
            m_Time->ResetTime();
            GameObject* listener = MakeGameObject("listener");
            m_ListenerID = listener->GetInstanceID();
            AddComponent(*listener, kClassID_MonoBehaviour, nullptr);
            SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &HearMessage, &HandlesPlayerMessages });
        }
        void TearDown() override
        {
            SetPlayerPauseState(kPlayerRunning);
            for (int slot : { ManagerContext::kPlayerSettings, ManagerContext::kInputManager, ManagerContext::kBuildSettings, ManagerContext::kTimeManager })
                SetManagerPtrInContext(slot, nullptr);
            HierarchyTest::TearDown();
        }

        std::vector<intptr_t> PauseValues() const
        {
            std::vector<intptr_t> values;
            for (const HeardMessage& message : gHeard)
            {
                if (message.messageID == kOnApplicationPause.messageID)
                    values.push_back(message.value);
            }
            return values;
        }

        FakeClock m_Clock;
        TimeManager* m_Time = nullptr;
        int m_ListenerID = 0;
    };
}

TEST_F(PlayerStateTest, OnlyAChangeOfStateIsSentAsOnApplicationPause)
{
    SetPlayerPauseState(kPlayerRunning);
    EXPECT_TRUE(PauseValues().empty()) << "resuming a running player sends nothing";
    SetPlayerPauseState(kPlayerPausedOrQuitting);
    SetPlayerPauseState(kPlayerPausedOrQuitting);
    EXPECT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    EXPECT_EQ((std::vector<intptr_t>{ 1 }), PauseValues());
    SetPlayerPauseState(kPlayerRunning);
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
    EXPECT_EQ((std::vector<intptr_t>{ 1, 0 }), PauseValues());
}

TEST_F(PlayerStateTest, TheFrameAfterAChangeAdvancesByOneNominalStepTimesTheTimeScale)
{
    m_Time->SetTimeScale(0.5f);
    m_Time->Update();
    m_Time->Update();
    for (int state : { kPlayerPausedOrQuitting, kPlayerRunning })
    {
        SetPlayerPauseState(state);
        const double before = m_Time->GetCurTime();
        m_Clock.Advance(30.0);
        m_Time->Update();
        EXPECT_NEAR(0.01, m_Time->GetCurTime() - before, 1e-6) << state;
        m_Clock.Advance(0.1);
        const double after = m_Time->GetCurTime();
        m_Time->Update();
        EXPECT_NEAR(0.05, m_Time->GetCurTime() - after, 1e-6) << "then real time again, scaled";
    }
}

TEST_F(PlayerStateTest, AQuitCancelledInOnApplicationQuitLeavesThePlayerRunning)
{
    gCancelQuit = true;
    EXPECT_FALSE(PlayerCleanup(true, false));
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
    ASSERT_EQ(1u, gHeard.size());
    EXPECT_EQ(kOnApplicationQuit.messageID, gHeard[0].messageID);
    EXPECT_FALSE(GetInputManager().GetQuitRequested());
    EXPECT_NE(nullptr, GetBuildSettingsPtr()) << "nothing was shut down";
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(m_ListenerID));
}
