// The quit that behaviour code may cancel, and the whole engine shutdown.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/IMGUI/UTF16String.h"
#include "Runtime/Player/Main/PlayerCleanup.h"
#include "Runtime/Renderers/Font.h"
#include "Tests/Support/PlayerStateTestFixture.h"

using namespace PlayerStateTesting;

namespace
{
    class PlayerQuitTest : public PlayerStateTest
    {
    };
}

// Asks for a full cleanup without force, so a refusal that was ignored would destroy the engine
// and show in the checks on the build settings and the listener.
TEST_F(PlayerQuitTest, AQuitCancelledInOnApplicationQuitLeavesThePlayerRunning)
{
    gCancelQuit = true;
    EXPECT_FALSE(PlayerCleanup(true, false));
    EXPECT_EQ(kPlayerRunning, GetPlayerState());
    // Exactly one message was heard, so the refusal did not lead to a second round of asking.
    ASSERT_EQ(1u, gHeard.size());
    EXPECT_EQ(kOnApplicationQuit.messageID, gHeard[0].messageID);
    EXPECT_FALSE(GetInputManager().GetQuitRequested());
    EXPECT_NE(nullptr, GetBuildSettingsPtr()) << "nothing was shut down";
    EXPECT_NE(nullptr, FindObjectByInstanceIDLocked(m_ListenerID));
}

#include "Platform/Defaults/UserDefaults.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestScreenManager.h"

namespace
{
    enum
    {
        // Marks the objects that the first pass of each pair must leave for the second.
        kDontSave = 4
    };

    // Counts the waits for the device to finish its rendering.
    class FinishCountingDevice : public NullGfxDevice
    {
    public:
        // Stays 0 if the engine is torn down without waiting for the device.
        int finishes = 0;
        void FinishRendering() override { finishes++; }
    };

    // What was still alive when each game object's component heard it was being destroyed.
    struct Snapshot
    {
        // A copy of the name, as the game object is gone by the time the snapshots are compared.
        std::string gameObject;
        bool assetAlive, dontSaveAssetAlive, buildSettingsAlive;
    };

    // The whole shutdown: it ends the classes of the process, so each case has a process.
    class PlayerCleanupOwnProcess : public PlayerStateTest
    {
    protected:
        // The temporary folder takes the user defaults, since PlayerCleanup syncs the preferences
        // on its way.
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

        // The name is captured by value, but the asset IDs are read through the fixture when the
        // object is destroyed. Recorders can therefore be added before m_Asset and m_DontSaveAsset
        // are set.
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
    // Behaviour code refuses the quit here as well; force is what makes PlayerCleanup go on.
    gCancelQuit = true;
    // Made first, so a pass in instance-ID order alone would reach it before the other.
    GameObject* hidden = MakeGameObject("hidden");
    // The flag moves this object to the second pass. Without it both objects would go in the
    // first, and "hidden" could be recorded ahead of "scene".
    hidden->SetHideFlags(kDontSave);
    AddSnapshotTaker(hidden);
    AddSnapshotTaker(MakeGameObject("scene"));
    Object* asset = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
    Object* dontSaveAsset = CreateObjectFromClassID(kClassID_Material, 0, kMemBaseObject, kCreateObjectDefault);
    dontSaveAsset->SetHideFlags(kDontSave);
    m_Asset = asset->GetInstanceID();
    m_DontSaveAsset = dontSaveAsset->GetInstanceID();
    Font* font = static_cast<Font*>(CreateObjectFromClassID(kClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    // Puts one entry into the text mesh cache, so the count of 0 at the end proves a flush and not
    // a cache that was empty all along.
    TextMeshGenerator::Get(UTF16String("cached"), font, 0, 0, 0.0f, 16.0f, 1.0f, false, true, ColorRGBA32(255, 255, 255, 255), 0, 0);
    ASSERT_EQ(1u, TextMeshGenerator::GetEntryCount());
    FinishCountingDevice device;
    SetGfxDevice(&device);
    InstallTestScreenManager();
    // Static because the hooks are plain function pointers: their lambdas cannot capture, so they
    // reach the list and the asset ID without it.
    static std::vector<std::string> steps;
    steps.clear();
    static int assetID = 0;
    // Assigned apart from the declaration, since a static's initializer runs just once, while the
    // ID belongs to this run.
    assetID = m_Asset;
    EngineLifecycleHooks& hooks = GetEngineLifecycleHooks();
    hooks.releasePooledRenderTextures = [] {
        // Looks the asset up at the moment of the call, so the logged text shows that the pooled
        // textures were released before the passes over other objects began.
        steps.push_back(std::string("release textures") + (FindObjectByInstanceIDLocked(assetID) != nullptr ? " while assets live" : ""));
    };
    hooks.destroyRenderTexturePool = [] { steps.push_back("texture pool"); };
    hooks.destroyGUIManager = [] { steps.push_back("GUI manager"); };

    EXPECT_TRUE(PlayerCleanup(true, true)) << "a forced quit goes on although behaviour code cancelled it";
    // The device is a local of this test, so the global pointer must be dropped before the test
    // returns.
    SetGfxDevice(nullptr);
    GetEngineLifecycleHooks() = EngineLifecycleHooks{};
    // The two destroy hooks come after the objects and classes are gone, in the order in which
    // CleanupEngine runs them.
    EXPECT_EQ((std::vector<std::string>{ "release textures while assets live", "texture pool", "GUI manager" }), steps);
    EXPECT_EQ(1, device.finishes) << "the device finished its rendering before objects went";
    EXPECT_EQ(nullptr, GetScreenManagerPtr()) << "the screen manager is released";
    EXPECT_EQ(kPlayerPausedOrQuitting, GetPlayerState());
    // One snapshot for each game object: a second one for the same object would mean that it was
    // destroyed twice.
    ASSERT_EQ(2u, m_Snapshots.size());
    EXPECT_EQ("scene", m_Snapshots[0].gameObject) << "game objects not marked DontSave go first";
    EXPECT_EQ("hidden", m_Snapshots[1].gameObject);
    for (const Snapshot& snapshot : m_Snapshots)
    {
        // Both assets must be alive for both game objects, so even the DontSave game object goes
        // before the first ordinary asset.
        EXPECT_TRUE(snapshot.assetAlive) << snapshot.gameObject;
        EXPECT_TRUE(snapshot.dontSaveAssetAlive) << snapshot.gameObject;
        EXPECT_TRUE(snapshot.buildSettingsAlive) << snapshot.gameObject << ": managers go last";
    }
    // Counts objects of every class without collecting them, so a survivor of any pass shows up
    // here.
    EXPECT_EQ(0, FindObjectsOfType(kClassID_Object, nullptr, false)) << "nothing outlives the engine";
    EXPECT_EQ(0u, TextMeshGenerator::GetEntryCount()) << "cached text meshes go with the engine";
    // Starts at 0, unlike the loop in CleanupEngine, so the slot that is cleared separately is
    // checked too.
    for (int slot = 0; slot < ManagerContext::kManagerCount; slot++)
        EXPECT_EQ(nullptr, GetManagerFromContext(slot)) << slot;
}
