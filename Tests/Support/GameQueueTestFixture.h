// The game's request queue in a test scene, talking to the loopback protocol server: a home of
// the case's own (the queue and the settings keep their files in its cache folder), a reachable
// network, the game's scenes as levels to load, the connection manager and the queue.
#pragma once

#include <string>
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Tests/Support/GameSceneLevels.h"
#include "Tests/Support/LoopbackProtocolServer.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

class GameQueueTest : public PluginBehaviourTest
{
protected:
    LoopbackProtocolServer m_Game;
    GameSceneLevels m_Levels;
    std::string m_Root;

    void SetUp() override
    {
        m_Root = MakeTemporaryFolder("queue");
        ASSERT_FALSE(m_Root.empty());
        SystemFolders::SetRootForTesting(m_Root.c_str());
        SetReachable(true);
        PluginBehaviourTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_Game.IsRunning());
        std::string error;
        ASSERT_TRUE(m_Levels.Begin(error)) << error;
        Probe("QueueProbe", "Reset");
        AddGameBehaviour("VXNetConnectionManager", "VXNetConnectionManager");
        // The game keeps the queue on an object that outlives scene loads.
        DontDestroyOnLoad(AddGameBehaviour("LumRequestManager", "LumRequestManager")->GetGameObject());
    }
    void TearDown() override
    {
        if (ProbeImage() != nullptr)
        {
            Probe("QueueProbe", "CloseConnections");
            Probe("QueueProbe", "Reset");
        }
        StopRoutinesAndDestroy({ "LumRequestManager", "VXNetConnectionManager", "ScreenFader", "BusyIcon", "LoadingOverlay" });
        m_Levels.End();
        ResetDeviceInfoForTesting();
        PluginBehaviourTest::TearDown();
        m_Levels.Release();
        SystemFolders::ResetForTesting();
        RemoveTemporaryFolder(m_Root);
    }

    void BeforeFrameWork() override { m_Levels.PreloadStep(); }

    static void SetReachable(bool reachable)
    {
        DeviceProfile profile = GetMachineDeviceProfile();
        profile.reachabilityReadable = true;
        profile.reachabilityFlags = reachable ? uint32_t(kReachabilityReachable) : 0u;
        SetDeviceProfileForTesting(profile);
    }
};
