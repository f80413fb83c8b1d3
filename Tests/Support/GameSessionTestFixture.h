// Screens of the game against the loopback protocol server, signed to its address with the
// settings of the client's versions, in a process whose runtime also hosts the UI toolkit.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json_fwd.hpp>
#include "Tests/Support/GameQueueTestFixture.h"

class GameSessionTest : public GameQueueTest
{
protected:
    void SetUp() override
    {
        // Whichever case of the binary starts the runtime must bring what every other hosts.
        AddHostedAssembly(EngineManagedFolder() + "/Game.UI.dll");
        AddHostedAssembly(FixtureManagedFolder() + "/TestUI.dll");
        GameQueueTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Probe("QueueProbe", "SetServer", { String(m_Game.ServerUrl()) });
    }

    // The replies, with the settings of the versions QueueProbe.SetServer gives the client.
    void Scenario(nlohmann::json replies);
};
