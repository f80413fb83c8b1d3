// Hosted tests of the town: Game.dll's probes with the town's components registered by class
// name, as the player's scripts are found, and TownGridProbe's grid, fixed server clock and
// unsent request queue made fresh for each case.
#pragma once

#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Tests/Support/GameProbeTestFixture.h"

class TownProbeTest : public GameProbeTest
{
protected:
    TownProbeTest() : GameProbeTest("TownGridProbe") {}

    void SetUp() override
    {
        GameProbeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterRuntimeScript(MakeScript("MapObject", 0, "", "Game.dll"));
        RegisterRuntimeScript(MakeScript("MapObjectAttachment", 0, "", "Game.dll"));
        Call("Reset");
    }
    void TearDown() override
    {
        if (GameProbes() != nullptr)
            Call("Drop");
        GameProbeTest::TearDown();
    }
};

// The same town after the grid's first frame: its start reads the master tables and resets
// the kinds, so cases define their kinds after it.
class StartedTownTest : public TownProbeTest
{
protected:
    void SetUp() override
    {
        TownProbeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Frame();
    }
};
