// The hosted fixture of the town's character tests: Game.dll's probes, the character and map
// object classes that the town adds by name, and a probe class with Reset and Drop.
#pragma once

#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Mono/Behaviours/MonoScript.h"
#include "Tests/Support/GameProbeTestFixture.h"

class TownCharacterTest : public GameProbeTest
{
protected:
    explicit TownCharacterTest(const char* probeClass) : GameProbeTest(probeClass) {}

    void SetUp() override
    {
        GameProbeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* name : { "MapObject", "MapObjectAttachment", "CharacterVariantA", "CharacterVariantB",
                 "CharacterVariantC", "CharacterVariantD" })
            RegisterRuntimeScript(MakeScript(name, 0, "", "Game.dll"));
        Call("Reset");
    }
    void TearDown() override
    {
        if (GameProbes() != nullptr)
            Call("Drop");
        GameProbeTest::TearDown();
    }

    // The town grid's probe, under the character probes.
    static MonoObject* Grid(const char* method, std::vector<void*> arguments = {})
    {
        return ProbeIn(GameProbes(), "TownGridProbe", method, std::move(arguments));
    }
};
