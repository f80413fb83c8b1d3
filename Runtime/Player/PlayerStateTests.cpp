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
