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

#include "Tests/Support/PlayerStateTestFixture.h"

using namespace PlayerStateTesting;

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
