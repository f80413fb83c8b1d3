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

// The started town with a second probe of the town's parts, whose static Reset() and Drop()
// frame each case around the town's own.
class TownPartProbeTest : public StartedTownTest
{
protected:
    explicit TownPartProbeTest(const char* partProbe) { s_PartProbe = partProbe; }

    void SetUp() override
    {
        StartedTownTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Part("Reset");
    }
    void TearDown() override
    {
        if (GameProbes() != nullptr)
            Part("Drop");
        StartedTownTest::TearDown();
    }

    static MonoObject* Part(const char* method, std::vector<void*> arguments = {})
    {
        return ProbeIn(GameProbes(), s_PartProbe, method, std::move(arguments));
    }
    static std::string PartText(const char* method, std::vector<void*> arguments = {})
    {
        return TextOf(Part(method, std::move(arguments)));
    }
    static bool PartFlag(const char* method, std::vector<void*> arguments = {})
    {
        return FlagOf(Part(method, std::move(arguments)));
    }

private:
    static inline const char* s_PartProbe = "";
};
