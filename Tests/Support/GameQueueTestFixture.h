// The game's request queue in a test scene, talking to the loopback protocol server: a home of
// the case's own (the queue and the settings keep their files in its cache folder), a reachable
// network, the game's scenes as levels to load, the connection manager and the queue.
#pragma once

#include <algorithm>
#include <string>
#include <vector>
#include <nlohmann/json_fwd.hpp>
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
    size_t m_RequestsSeen = 0;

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

    // The game requests the server logged since the last look.
    std::vector<nlohmann::json> ReceivedRequests();
    // The command numbers of requests, joined by commas.
    static std::string Commands(const std::vector<nlohmann::json>& requests);
    std::string ReceivedCommands() { return Commands(ReceivedRequests()); }

    // Frames until count callbacks that the probe class recorded came; they, one a line.
    std::string CollectCallbacks(const char* probeClass, size_t count, double gameSeconds = 0.02, double frameWait = 0.01)
    {
        std::string all;
        size_t lines = 0;
        EXPECT_TRUE(FramesUntil([&]() {
            const std::string taken = ProbeText(probeClass, "TakeCallbacks");
            if (!taken.empty())
            {
                all += (all.empty() ? "" : "\n") + taken;
                lines += 1 + std::count(taken.begin(), taken.end(), '\n');
            }
            return lines >= count;
        }, 60.0, gameSeconds, frameWait)) << "callbacks so far: " << all;
        return all;
    }

    static void SetReachable(bool reachable)
    {
        DeviceProfile profile = GetMachineDeviceProfile();
        profile.reachabilityReadable = true;
        profile.reachabilityFlags = reachable ? uint32_t(kReachabilityReachable) : 0u;
        SetDeviceProfileForTesting(profile);
    }
};
