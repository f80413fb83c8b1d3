// Hosted tests of Game.dll: the toolkit's fixture with Game.UI.dll, Game.dll and the probes of
// TestPlugins.dll (Tests/Managed/Plugins), and calls of one probe class's static methods.
#pragma once

#include <string>
#include <utility>
#include <vector>
#include "Tests/Support/UIToolkitTestFixture.h"

class GameProbeTest : public UIToolkitTest
{
protected:
    // The probe class whose methods Call and the readers below run.
    explicit GameProbeTest(const char* probeClass) { s_ProbeClass = probeClass; }

    void SetUp() override
    {
        AddHostedAssembly(EngineManagedFolder() + "/Game.UI.dll");
        AddHostedAssembly(EngineManagedFolder() + "/Game.dll");
        AddHostedAssembly(FixtureManagedFolder() + "/TestPlugins.dll");
        UIToolkitTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(GameProbes() != nullptr) << "the runtime of this process started before Game.dll and TestPlugins.dll were asked for";
    }

    static MonoImage* GameProbes() { return AddedImage(FixtureManagedFolder() + "/TestPlugins.dll"); }
    static MonoObject* Call(const char* method, std::vector<void*> arguments = {})
    {
        return ProbeIn(GameProbes(), s_ProbeClass, method, std::move(arguments));
    }
    static std::string Text(const char* method, std::vector<void*> arguments = {})
    {
        return TextOf(Call(method, std::move(arguments)));
    }
    static bool Flag(const char* method, std::vector<void*> arguments = {})
    {
        return FlagOf(Call(method, std::move(arguments)));
    }
    static int Int(const char* method, std::vector<void*> arguments = {})
    {
        return IntOf(Call(method, std::move(arguments)));
    }

private:
    static inline const char* s_ProbeClass = "";
};

// A probe whose static Reset() makes the case's scene before each case and Drop() removes it.
class GameProbeSceneTest : public GameProbeTest
{
protected:
    explicit GameProbeSceneTest(const char* probeClass) : GameProbeTest(probeClass) {}

    void SetUp() override
    {
        GameProbeTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Call("Reset");
    }

    void TearDown() override
    {
        if (GameProbes() != nullptr)
            Call("Drop");
        GameProbeTest::TearDown();
    }
};
