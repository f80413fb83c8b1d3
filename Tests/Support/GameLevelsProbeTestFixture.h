// A probe's hosted cases on the game content's levels, whose dialogs and loading prefabs are the
// game's own: the levels come before the case's objects, then the probe's Reset (with the
// arguments the case gives) makes its scene, and Drop removes it before the levels end.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Objects/TextAsset.h"
#include "Tests/Support/GameProbeTestFixture.h"
#include "Tests/Support/GameSceneLevels.h"

class GameLevelsProbeTest : public GameProbeTest
{
protected:
    explicit GameLevelsProbeTest(const char* probeClass) : GameProbeTest(probeClass) {}

    void SetUp() override
    {
        GameProbeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(m_Levels.Begin(error)) << error;
        Call("Reset", ResetArguments());
    }

    void TearDown() override
    {
        if (GameProbes() != nullptr)
            Call("Drop");
        m_Levels.End();
        GameProbeTest::TearDown();
        m_Levels.Release();
    }

    virtual std::vector<void*> ResetArguments() { return {}; }

    // Loads one of the levels and runs frames until it has come in (its objects replace the
    // case's: make them after); false when it does not within a few seconds.
    bool EnterLevel(const char* name)
    {
        ProbeIn(GameProbes(), "QueueProbe", "LoadLevel", { String(name) });
        for (int i = 0; i < 1000; i++)
        {
            m_Levels.PreloadStep();
            FrameOf(0.02);
            MonoObject* level = ProbeIn(GameProbes(), "QueueProbe", "Level", {});
            if (level != nullptr && ToText(level) == name)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // A text table's language asset of the case's "key = text" lines.
    MonoObject* LanguageAsset(const char* lines)
    {
        TextAsset* texts = Make<TextAsset>();
        texts->SetName("English");
        texts->SetScript(core::string(lines), true);
        return GetScriptingObject(texts);
    }

    GameSceneLevels m_Levels;
};
