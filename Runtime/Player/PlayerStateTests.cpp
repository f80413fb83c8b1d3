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

#include "Tests/Support/GameObjectTestFixture.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/FakeClock.h"

namespace
{
    struct HeardMessage
    {
        int messageID;
        intptr_t value;
    };
    std::vector<HeardMessage> gHeard;
    bool gCancelQuit = false;

    // Stands in for behaviour code: hears the player's messages and may cancel the quit.
    void HearMessage(Object*, int messageID, MessageData* data)
    {
        gHeard.push_back(HeardMessage{ messageID, data->value });
        if (messageID == kOnApplicationQuit.messageID && gCancelQuit)
            GetInputManager().SetQuitRequested(false);
    }
    bool HandlesPlayerMessages(Object*, int messageID, MessageData*)
    {
        return messageID == kOnApplicationPause.messageID || messageID == kOnApplicationQuit.messageID;
    }

    // The global managers the player state reads, and one active game object with a behaviour.
    class PlayerStateTest : public HierarchyTest
    {
    protected:
        void SetUp() override
        {
            HierarchyTest::SetUp();
            gHeard.clear();
            gCancelQuit = false;
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, Create<PlayerSettings>());
            SetManagerPtrInContext(ManagerContext::kInputManager, Create<InputManager>());
            SetManagerPtrInContext(ManagerContext::kBuildSettings, Create<BuildSettings>());
            m_Time = Create<TimeManager>();
            SetTimeManager(m_Time);
            m_Time->ResetTime();
            GameObject* listener = MakeGameObject("listener");
            m_ListenerID = listener->GetInstanceID();
            AddComponent(*listener, kClassID_MonoBehaviour, nullptr);
            SetScriptBehaviourMessageHooks(ScriptBehaviourMessageHooks{ &HearMessage, &HandlesPlayerMessages });
        }
        void TearDown() override
        {
            SetPlayerPauseState(kPlayerRunning);
            for (int slot : { ManagerContext::kPlayerSettings, ManagerContext::kInputManager, ManagerContext::kBuildSettings, ManagerContext::kTimeManager })
                SetManagerPtrInContext(slot, nullptr);
            HierarchyTest::TearDown();
        }

        std::vector<intptr_t> PauseValues() const
        {
            std::vector<intptr_t> values;
            for (const HeardMessage& message : gHeard)
            {
                if (message.messageID == kOnApplicationPause.messageID)
                    values.push_back(message.value);
            }
            return values;
        }

        FakeClock m_Clock;
        TimeManager* m_Time = nullptr;
        int m_ListenerID = 0;
    };
}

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

TEST_F(PlayerStateTest, AQuitCancelledInOnApplicationQuitLeavesThePlayerRunning)
{
    gCancelQuit = true;
    EXPECT_FALSE(PlayerCleanup(true, false));
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
    ASSERT_EQ(1u, gHeard.size());
    EXPECT_EQ(kOnApplicationQuit.messageID, gHeard[0].messageID);
    EXPECT_FALSE(GetInputManager().GetQuitRequested());
    EXPECT_NE(nullptr, GetBuildSettingsPtr()) << "nothing was shut down";
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(m_ListenerID));
}

#include "Platform/Defaults/UserDefaults.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    enum
    {
        kDontSave = 4
    };

    // What was still alive when each game object's component heard it was being destroyed.
    struct Snapshot
    {
        std::string gameObject;
        bool assetAlive, dontSaveAssetAlive, buildSettingsAlive;
    };

    // The whole shutdown: it ends the classes of the process, so each case has a process.
    class PlayerCleanupOwnProcess : public PlayerStateTest
    {
    protected:
        void SetUp() override
        {
            PlayerStateTest::SetUp();
            m_Folder = MakeTemporaryFolder("player-cleanup");
            UserDefaults::SetPathForTesting((m_Folder + "/prefs.json").c_str());
        }
        void TearDown() override
        {
            PlayerStateTest::TearDown();
            RemoveTemporaryFolder(m_Folder);
        }

        RecordingComponent* AddSnapshotTaker(GameObject* gameObject)
        {
            RecordingComponent* recorder = AddRecorder(gameObject);
            const std::string name = gameObject->GetName();
            recorder->onWillDestroy = [this, name] {
                m_Snapshots.push_back(Snapshot{ name, FindObjectByInstanceIDLocked(m_Asset) != nullptr,
                                                FindObjectByInstanceIDLocked(m_DontSaveAsset) != nullptr, GetBuildSettingsPtr() != nullptr });
            };
            return recorder;
        }

        std::string m_Folder;
        int m_Asset = 0;
        int m_DontSaveAsset = 0;
        std::vector<Snapshot> m_Snapshots;
    };
}

TEST_F(PlayerCleanupOwnProcess, AForcedFullCleanupDestroysGameObjectsThenOtherObjectsThenTheManagers)
{
    gCancelQuit = true;
    // Made first, so a pass in instance-ID order alone would reach it before the other.
    GameObject* hidden = MakeGameObject("hidden");
    hidden->SetHideFlags(kDontSave);
    AddSnapshotTaker(hidden);
    AddSnapshotTaker(MakeGameObject("scene"));
    Object* asset = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
    Object* dontSaveAsset = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
    dontSaveAsset->SetHideFlags(kDontSave);
    m_Asset = asset->GetInstanceID();
    m_DontSaveAsset = dontSaveAsset->GetInstanceID();

    EXPECT_TRUE(PlayerCleanup(true, true)) << "a forced quit goes on although behaviour code cancelled it";
    EXPECT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    ASSERT_EQ(2u, m_Snapshots.size());
    EXPECT_EQ("scene", m_Snapshots[0].gameObject) << "game objects not marked DontSave go first";
    EXPECT_EQ("hidden", m_Snapshots[1].gameObject);
    for (const Snapshot& snapshot : m_Snapshots)
    {
        EXPECT_TRUE(snapshot.assetAlive) << snapshot.gameObject;
        EXPECT_TRUE(snapshot.dontSaveAssetAlive) << snapshot.gameObject;
        EXPECT_TRUE(snapshot.buildSettingsAlive) << snapshot.gameObject << ": managers go last";
    }
    EXPECT_EQ(0, FindObjectsOfType(kClassID_Object, nullptr, false)) << "nothing outlives the engine";
    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
        EXPECT_EQ(nullptr, GetManagerFromContext(slot)) << slot;
}
