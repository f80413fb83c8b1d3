/*
 * Checks the frame's order and flags by letting hooks, managers, audio, a behaviour and the device
 * append names to one shared trace. The fixture installs these recorders before each test and
 * empties the slots afterwards, since the loop's globals outlive a test. A fake clock decides how
 * much time a frame sees, which makes the number of fixed steps exact. Most tests run frames,
 * clear the trace, change one condition and then count names or compare the whole list. Two tests
 * look past the trace: one reads the null device's own record, another a particle system's state.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Player/GUIManagerHooks.h"
#include "Runtime/Network/NetworkHooks.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Tests/Support/ObjectModelTestFixture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/ParticleHooks.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Player/Main/PlayerLoop.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Player/ShaderHooks.h"
#include "Runtime/Player/TextureHooks.h"
#include "Tests/Support/FakeClock.h"
#include "Tests/Support/TestScreenManager.h"

namespace
{
    using Names = std::vector<std::string>;

    // One static list for the whole program, because the hooks are plain function pointers and
    // cannot carry a pointer to the fixture. It keeps its content between tests, so SetUp clears
    // it.
    Names& Trace()
    {
        static Names trace;
        return trace;
    }

// The lambda captures nothing, which is what lets it convert to the void (*)() type of the hook
// slots.
#define RECORD(name) [] { Trace().push_back(name); }

    // Records the call and still runs the real update, so delta time and fixed steps follow the
    // fake clock.
    class RecordingTimeManager : public TimeManager
    {
    public:
        RecordingTimeManager()
            : TimeManager(kMemBaseObject, kCreateObjectDefault) {}
        void Update() override
        {
            Trace().push_back("time");
            TimeManager::Update();
        }
    };

    // Puts the mask into the name, so a pass with mask 4 appears as "delayed4", and also keeps the
    // bare numbers so that the passes can be compared without the steps between them.
    class RecordingDelayedCalls : public DelayedCallManager
    {
    public:
        RecordingDelayedCalls()
            : DelayedCallManager(kMemBaseObject, kCreateObjectDefault) {}
        void Update(int mask) override
        {
            Trace().push_back("delayed" + std::to_string(mask));
            masks.push_back(mask);
            DelayedCallManager::Update(mask);
        }
        std::vector<int> masks;
    };

    class RecordingAudio : public IAudio
    {
    public:
        void FixedUpdate() override { Trace().push_back("audioFixed"); }
        void Update() override { Trace().push_back("audioUpdate"); }
        void UpdateVideoTextures() override { Trace().push_back("videoTextures"); }
    };

    // On all four update lists; the second Update list is the UpdateManager's.
    class TickedBehaviour : public Behaviour
    {
    public:
        TickedBehaviour()
            : Behaviour(kMemBaseObject, kCreateObjectDefault)
            , m_Update(this)
            , m_Fixed(this)
            , m_Late(this)
            , m_Second(this)
        {
            // Because Update is reached from both the behaviour list and the UpdateManager list, a
            // full frame shows "Update" twice: once before the first "delayed2" and once after
            // "sendMessages".
            GetBehaviourManager().AddBehaviour(m_Update, 0);
            GetFixedBehaviourManager().AddBehaviour(m_Fixed, 0);
            GetLateBehaviourManager().AddBehaviour(m_Late, 0);
            GetUpdateManager().AddBehaviour(m_Second, 0);
        }
        void Update() override { Trace().push_back("Update"); }
        void FixedUpdate() override
        {
            Trace().push_back("FixedUpdate");
            if (onFixedUpdate != nullptr)
                onFixedUpdate();
        }
        void LateUpdate() override { Trace().push_back("LateUpdate"); }

        // Runs inside each fixed step, after the name is recorded. As a plain function pointer it
        // takes only lambdas without captures, so tests pass data through statics or globals.
        void (*onFixedUpdate)() = nullptr;

    private:
        BehaviourListNode m_Update;
        BehaviourListNode m_Fixed;
        BehaviourListNode m_Late;
        BehaviourListNode m_Second;
    };

    // The device the tests drive: answers as they say, records what it is asked.
    class TestDevice : public NullGfxDevice
    {
    public:
        // Independent of recovers: HandleInvalidState never changes it. With valid false and
        // recovers true the device claims a recovery that does not happen.
        bool valid = true;
        bool recovers = true;
        bool presentsImmediately = true;
        int handleCalls = 0;
        // A copy taken during the present, since the loop zeroes the live stats as soon as the
        // present is over.
        FrameTimingStats statsAtPresent = {};

        bool IsValidState() override { return valid; }
        bool HandleInvalidState() override
        {
            Trace().push_back("handleInvalidState");
            handleCalls++;
            return recovers;
        }
        bool ShouldPresentImmediately() const override { return presentsImmediately; }
        void BeginFrame() override
        {
            Trace().push_back("beginFrame");
            // Passed on to the base, which tracks whether a frame is open; PlayerRender asks for
            // that before it begins one.
            NullGfxDevice::BeginFrame();
        }
        void EndFrame() override
        {
            Trace().push_back("endFrame");
            NullGfxDevice::EndFrame();
        }
        void PresentFrame() override
        {
            // Unlike BeginFrame and EndFrame this does not reach the base, so the base's record
            // does not see these presents.
            Trace().push_back("present");
            statsAtPresent = GetFrameTimingStats();
        }
        void ResetFrameStats() override { Trace().push_back("resetFrameStats"); }
    };
    // Owned by this file: created by InstallRecordingHooks and deleted by RemoveHooks. Device()
    // may be used only between the two.
    TestDevice* gDevice = nullptr;
    TestDevice& Device()
    {
        return *gDevice;
    }

    void InstallRecordingHooks()
    {
        gDevice = new TestDevice();
        SetGfxDevice(gDevice);

        GetSubstanceSystemHooks().update = RECORD("substance");
        TestScreenManager& screen = InstallTestScreenManager();
        // The cursor test in the loop compares the mouse position with this size; the expected
        // frame has the cursor inside.
        screen.width = 320;
        screen.height = 480;
        screen.onAllowCursorHide = [](bool inside) { Trace().push_back(inside ? "cursorInside" : "cursorOutside"); };
        screen.onApply = [] {
            Trace().push_back("applyResolution");
            // False means no resolution change, so presentedOnce stays set from frame to frame.
            return false;
        };
        CameraHooks& cameras = GetCameraHooks();
        cameras.notifyBecameInvisible = RECORD("becameInvisible");
        cameras.clearIntermediateRenderers = RECORD("clearIntermediate");
        // The argument becomes part of the name, so a changed age would fail the comparison with
        // "ageRenderTextures15".
        cameras.ageUnusedRenderTextures = [](int age) { Trace().push_back("ageRenderTextures" + std::to_string(age)); };
        cameras.renderOffscreenCameras = RECORD("offscreenCameras");
        cameras.renderCameras = RECORD("cameras");
        GUIManagerHooks& gui = GetGUIManagerHooks();
        gui.processInputEvents = RECORD("guiInput");
        gui.repaint = RECORD("guiRepaint");
        // Makes the loop pass 1 to the mouse event sender, which shows up as "mouseEvents1".
        gui.getMouseUsed = [] { return true; };
        gui.clearEventQueue = RECORD("guiClearQueue");
        gui.garbageCollectTextGenerators = [](int age) { Trace().push_back("textGenerators" + std::to_string(age)); };
        GetParticleHooks().updateLegacyEmitters = RECORD("legacyEmitters");
        RendererHooks& renderers = GetRendererHooks();
        renderers.updatePendingSceneNodes = RECORD("sceneNodes");
        renderers.skinAllSkinnedMeshes = [](bool forRendering, dynamic_array<SkinnedMeshRenderer*>* list) {
            // The loop has to ask for all meshes, for rendering, with no list. Other arguments
            // record a different name and break the expected order.
            Trace().push_back(forRendering && list == nullptr ? "skin" : "skinWrongArguments");
        };
        GetShaderHooks().processPendingResets = RECORD("shaderResets");
        // Stays silent in most tests, because it is called only for a network manager that sits in
        // its slot.
        GetNetworkHooks().networkFrameUpdate = [](GlobalGameManager&) { Trace().push_back("network"); };
        // The presentFrame slot is left empty here; the shell test fills it for itself.
        ShellFrameCalls& platform = GetShellFrameCalls();
        platform.fireQueuedPlatformEvents = RECORD("platformEvents");
        platform.flushSendMessageQueue = RECORD("sendMessages");
        platform.runGameCenterCallbackQueue = RECORD("gameCenter");

        PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
        callbacks.animatorFixedLate = RECORD("animatorFixedLate");
        callbacks.animatorUpdateLate = RECORD("animatorUpdateLate");
        callbacks.animatorUpdate = RECORD("animatorUpdate");
        callbacks.animatorFixed = RECORD("animatorFixed");
        callbacks.physicsFixedStep = RECORD("physicsFixedStep");
        callbacks.physicsInterpolation = RECORD("physicsInterpolation");
        callbacks.physicsTimeStopped = RECORD("physicsTimeStopped");
        callbacks.physicsCloth = RECORD("physicsCloth");
        callbacks.physicsFixedStart = RECORD("physicsFixedStart");
        callbacks.physics2DInterpolation = RECORD("physics2DInterpolation");
        callbacks.physics2DFixedStep = RECORD("physics2DFixedStep");
        callbacks.navigationUpdate = RECORD("navigationUpdate");
        callbacks.animationUpdate = RECORD("animationUpdate");
        callbacks.canvasBeforeCameras = RECORD("canvasBeforeCameras");
        callbacks.canvasAfterCameras = RECORD("canvasAfterCameras");
        callbacks.canvasUpdate = RECORD("canvasUpdate");
        // Replaces the default sender, so no managed method is invoked and the flag can be read
        // from the trace.
        SetMouseEventSender([](int mouseUsed) { Trace().push_back("mouseEvents" + std::to_string(mouseUsed)); });
    }

    // Puts back the state in which no module is registered. The device is unregistered before it
    // is deleted, so the global never points at freed memory.
    void RemoveHooks()
    {
        SetGfxDevice(nullptr);
        delete gDevice;
        gDevice = nullptr;
        GetSubstanceSystemHooks() = SubstanceSystemHooks{};
        ReleaseScreenManager();
        GetCameraHooks() = CameraHooks{};
        GetGUIManagerHooks() = GUIManagerHooks{};
        GetParticleHooks() = ParticleHooks{};
        GetRendererHooks() = RendererHooks{};
        GetShaderHooks() = ShaderHooks{};
        GetNetworkHooks() = NetworkHooks{};
        GetShellFrameCalls() = ShellFrameCalls{};
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
        SetMouseEventSender(nullptr);
        SetIAudio(nullptr);
        // A test may leave presentedOnce or presentPending set; without this reset the next test's
        // first frame would not count as a first frame.
        GetPlayerLoopState() = PlayerLoopState{};
        GetFrameTimingStats() = FrameTimingStats{};
    }

    // The managers the loop reaches through their slots, a behaviour on every update list and
    // every hook recording into one trace.
    class PlayerLoopTest : public ObjectModelTest
    {
    protected:
        void SetUp() override
        {
            ObjectModelTest::SetUp();
            // Cleared before the hooks go in, so a test starts without names left by the one
            // before.
            Trace().clear();
            m_Time = new RecordingTimeManager();
            SetTimeManager(m_Time);
            m_Calls = new RecordingDelayedCalls();
            SetDelayedCallManager(m_Calls);
            m_Input = Create<InputManager>();
            SetManagerPtrInContext(ManagerContext::kInputManager, m_Input);
            m_Build = Create<BuildSettings>();
            SetManagerPtrInContext(ManagerContext::kBuildSettings, m_Build);
            // Its constructor joins all four update lists, so the behaviour ticks from the first
            // frame without being attached to a game object.
            m_Behaviour = DUROZ_NEW(TickedBehaviour, kMemBaseObject)();
            AllocateNextLowestInstanceID(m_Behaviour);
            // Points at a fixture member; RemoveHooks sets it back to null in TearDown, while the
            // member still exists.
            SetIAudio(&m_Audio);
            InstallRecordingHooks();
        }

        void TearDown() override
        {
            // Comes before the deletes, so no hook is installed any more while the managers go
            // away.
            RemoveHooks();
            delete m_Time;
            delete m_Calls;
            ObjectModelTest::TearDown();
        }

        // Frames until the next one runs exactly two fixed steps of 0.02.
        void RunStartFrames()
        {
            PlayerLoop(false, true);
            m_Clock.Advance(0.02);
            PlayerLoop(false, true);
            // 0.045 holds two steps of 0.02 and leaves 0.005, too little for a third. The advance
            // is made here but used by the test's own next frame.
            m_Clock.Advance(0.045);
            Trace().clear();
            m_Calls->masks.clear();
        }

        // Compares whole names: counting "Update" does not pick up "LateUpdate" or "FixedUpdate".
        static int Count(const std::string& name)
        {
            int count = 0;
            for (const std::string& entry : Trace())
                count += entry == name ? 1 : 0;
            return count;
        }

        FakeClock m_Clock;
        RecordingTimeManager* m_Time = nullptr;
        RecordingDelayedCalls* m_Calls = nullptr;
        InputManager* m_Input = nullptr;
        BuildSettings* m_Build = nullptr;
        TickedBehaviour* m_Behaviour = nullptr;
        RecordingAudio m_Audio;
    };

    // One pass of the fixed-step loop. "physicsFixedStart" is not part of it, because it comes
    // once, ahead of the first pass.
    const Names kFixedStep = { "audioFixed", "FixedUpdate", "animatorFixed", "animationUpdate", "physicsFixedStep",
                               "physics2DFixedStep", "animatorFixedLate", "delayed1" };

    // The full trace of one rendered frame on a valid device that presents immediately.
    // "physicsTimeStopped" and "network" are absent, since time is running and no network manager
    // is in its slot.
    Names ExpectedFrameWithTwoFixedSteps()
    {
        Names expected = { "substance", "cursorInside", "time", "becameInvisible", "ageRenderTextures15", "textGenerators5",
                           "canvasUpdate", "delayed4", "platformEvents", "physicsFixedStart" };
        expected.insert(expected.end(), kFixedStep.begin(), kFixedStep.end());
        expected.insert(expected.end(), kFixedStep.begin(), kFixedStep.end());
        const Names rest = { "physicsInterpolation", "physics2DInterpolation", "guiInput", "mouseEvents1", "navigationUpdate",
                             "Update", "delayed2", "animatorUpdate", "animationUpdate", "animatorUpdateLate", "LateUpdate",
                             "delayed2", "audioUpdate", "legacyEmitters", "physicsCloth", "sceneNodes", "skin", "sendMessages",
                             "Update", "videoTextures",
                             "canvasBeforeCameras", "beginFrame", "offscreenCameras", "cameras", "canvasAfterCameras",
                             "guiRepaint", "delayed32", "endFrame", "present", "clearIntermediate", "applyResolution",
                             "guiClearQueue", "shaderResets", "gameCenter", "resetFrameStats" };
        expected.insert(expected.end(), rest.begin(), rest.end());
        return expected;
    }
}

TEST_F(PlayerLoopTest, AFrameWithTwoFixedStepsRunsEveryStepInOrder)
{
    RunStartFrames();
    // Read beforehand because the counter is global and goes on rising across tests; only the
    // difference of one matters.
    const int fontFrame = GetFontFrameCounter();
    EXPECT_TRUE(PlayerLoop(false, true));
    EXPECT_EQ(ExpectedFrameWithTwoFixedSteps(), Trace());
    // Startup, two fixed steps, the dynamic passes after Update and after LateUpdate, then end of
    // frame.
    EXPECT_EQ((std::vector<int>{ 4, 1, 1, 2, 2, 32 }), m_Calls->masks);
    EXPECT_EQ(fontFrame + 1, GetFontFrameCounter());
    EXPECT_EQ(2u, Device().statsAtPresent.fixedStepCount) << "the device reads the stats at present";
    EXPECT_EQ(0u, GetFrameTimingStats().fixedStepCount) << "and they are cleared after it";
    EXPECT_FALSE(GetPlayerLoopState().inPlayerLoop);
    EXPECT_TRUE(GetPlayerLoopState().presentedOnce);
    EXPECT_FALSE(GetPlayerLoopState().presentPending);
}

// Finalisers queue what they ask of the engine; the frame releases it before anything else runs.
TEST_F(PlayerLoopTest, WhatFinalisersQueuedIsReleasedAtTheStartOfTheNextFrame)
{
    RunStartFrames();
    // The queue keeps only the pointer until the next frame, so the text needs storage that lasts
    // at least that long.
    static char released[] = "released";
    QueueScriptingRelease([](void* name) { Trace().push_back(static_cast<const char*>(name)); }, released);
    EXPECT_EQ(1u, GetQueuedScriptingReleaseCount());
    EXPECT_TRUE(Trace().empty()) << "queueing released at once";
    EXPECT_TRUE(PlayerLoop(false, true));
    ASSERT_FALSE(Trace().empty());
    // Index 0 puts the release ahead of "substance", the first hook a normal frame records.
    EXPECT_EQ("released", Trace()[0]);
    EXPECT_EQ(1, Count("released"));
    EXPECT_EQ(0u, GetQueuedScriptingReleaseCount());
}

// Started after Update and finished before the renderers' scene nodes are refreshed, the
// particle frame update advances every playing system by the frame's time, once.
TEST_F(PlayerLoopTest, APlayingParticleSystemAdvancesByTheFrameTime)
{
    Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    AddComponent(*gameObject, kClassID_Transform, nullptr);
    ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*gameObject, kClassID_ParticleSystem, nullptr));
    // Switched off before activation, so that the start frames do not advance the system; it
    // begins with the Play call below.
    system->GetReadOnlyState().playOnAwake = false;
    system->GetEmissionModule().GetRate().SetScalar(100.0f);
    gameObject->Activate();
    RunStartFrames();
    system->Play();
    // Taken after the start frames, so the difference comes from a single frame.
    const float before = system->GetState().t;
    EXPECT_TRUE(PlayerLoop(false, true));
    EXPECT_NEAR(before + m_Time->GetDeltaTime(), system->GetState().t, 1e-5f);
    EXPECT_NEAR(0.045f, m_Time->GetDeltaTime(), 1e-5f);
    // 100 times 0.045 is 4.5, and only whole particles are emitted. A second update in the same
    // frame would give more than 4.
    EXPECT_EQ(4, system->GetParticleCount()) << "100 a second for 0.045 s";
    DestroyObjectImmediate(gameObject);
}

TEST_F(PlayerLoopTest, TimedStepsAddTheirTicksToTheirAccumulators)
{
    RunStartFrames();
    // Each fixed behaviour tick takes 7 ticks of the host clock.
    m_Behaviour->onFixedUpdate = [] { FakeClock::Ticks() += 7; };
    EXPECT_TRUE(PlayerLoop(false, true));
    // Two fixed steps of 7 ticks each. The physics scope opens after the behaviour scope has
    // closed, so it measures 0.
    EXPECT_EQ(14u, Device().statsAtPresent.fixedBehaviourTicks);
    EXPECT_EQ(0u, Device().statsAtPresent.physicsTicks);
}

TEST_F(PlayerLoopTest, AFrameWithoutADueFixedStepRunsNoFixedWork)
{
    RunStartFrames();
    // Uses up the two steps that RunStartFrames left due, leaving about 0.005 of unspent time.
    PlayerLoop(false, true);
    Trace().clear();
    // About 0.006 is now waiting, still less than the 0.02 a step needs.
    m_Clock.Advance(0.001);
    PlayerLoop(false, true);
    EXPECT_EQ(0, Count("physicsFixedStart"));
    EXPECT_EQ(0, Count("FixedUpdate"));
    EXPECT_EQ(0, Count("delayed1"));
    // The count is written in frames without steps too, so it is 0 and not the 2 of the frame
    // before.
    EXPECT_EQ(0u, Device().statsAtPresent.fixedStepCount);
}

TEST_F(PlayerLoopTest, AStoppedTimeScaleCallsItsPhysicsHookEveryFrame)
{
    RunStartFrames();
    PlayerLoop(false, true);
    m_Time->SetTimeScale(0.0f);
    for (int frame = 0; frame < 2; frame++)
    {
        Trace().clear();
        // At normal speed 0.1 would make several fixed steps due; at scale 0 none may run, while
        // the hook is still called once per frame.
        m_Clock.Advance(0.1);
        PlayerLoop(false, true);
        EXPECT_EQ(1, Count("physicsTimeStopped"));
        EXPECT_EQ(0, Count("FixedUpdate"));
    }
}

TEST_F(PlayerLoopTest, ANestedFrameIsRefusedAndTheOuterOneGoesOn)
{
    RunStartFrames();
    LogEntryCapture log;
    // Static so that the lambda can write to it without a capture.
    static bool nestedResult = false;
    m_Behaviour->onFixedUpdate = [] { nestedResult = PlayerLoop(false, true); };
    EXPECT_TRUE(PlayerLoop(false, true));
    EXPECT_TRUE(nestedResult);
    // One refusal for each of the two fixed steps, as the nested call is made from FixedUpdate.
    EXPECT_EQ(2, log.Count("PlayerLoop called recursively!"));
    EXPECT_EQ(1, Count("time")) << "the nested calls did nothing";
    EXPECT_FALSE(GetPlayerLoopState().inPlayerLoop);
}

TEST_F(PlayerLoopTest, WithoutMouseEventsInTheBuildNoMouseEventCallIsMade)
{
    m_Build->usesOnMouseEvents = false;
    PlayerLoop(false, true);
    // Searches for part of a name, so both "mouseEvents0" and "mouseEvents1" would be caught.
    for (const std::string& entry : Trace())
        EXPECT_EQ(std::string::npos, entry.find("mouseEvents"));
    m_Build->usesOnMouseEvents = true;
    // An empty slot counts as the mouse not being used, so the sender gets 0.
    GetGUIManagerHooks().getMouseUsed = nullptr;
    PlayerLoop(false, true);
    // The trace was not cleared between the frames; the count is 1 because the first frame added
    // no such entry.
    EXPECT_EQ(1, Count("mouseEvents0")) << "the GUI did not use the mouse";
}

TEST_F(PlayerLoopTest, ALostDeviceThatCannotRecoverSkipsTheFrameAndTimeStands)
{
    RunStartFrames();
    LogEntryCapture log;
    Device().valid = false;
    Device().recovers = false;
    // Set by hand to show that a picture waiting to be presented is dropped when the device is
    // lost.
    GetPlayerLoopState().presentPending = true;
    const double before = m_Time->GetCurTime();
    EXPECT_FALSE(PlayerLoop(false, true));
    EXPECT_EQ(1, log.Count("Skipped frame because GfxDevice is in invalid state (device lost)", kLogModeLog));
    // Nothing else may run, not even the early hooks, and so time does not move either.
    EXPECT_EQ((Names{ "handleInvalidState" }), Trace());
    EXPECT_DOUBLE_EQ(before, m_Time->GetCurTime());
    EXPECT_FALSE(GetPlayerLoopState().presentPending);
    EXPECT_FALSE(GetPlayerLoopState().inPlayerLoop);

    // valid stays false, so the loop passes its first check on the claim alone and the later
    // validity checks still hold back the render-only steps.
    Device().recovers = true;
    Trace().clear();
    EXPECT_TRUE(PlayerLoop(false, true)) << "a device that recovers runs the frame";
    EXPECT_EQ(1, Count("time"));
    EXPECT_EQ(0, Count("physicsCloth")) << "render-only steps wait for a valid device";
}

TEST_F(PlayerLoopTest, PlayerRenderSkipsOnlyTheDrawingOfALostDevice)
{
    LogEntryCapture log;
    Device().valid = false;
    Device().recovers = false;
    // HandleInvalidState refuses at the first attempt, so this call logs and returns after one
    // try.
    PlayerRender(false);
    EXPECT_EQ(1, log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)", kLogModeLog));
    EXPECT_EQ(0, Count("cameras"));

    // A device that claims to recover and stays invalid gives up in the end.
    Device().recovers = true;
    // Each claim of recovery leads to another try, until the limit of eight attempts ends the loop
    // with the same message.
    PlayerRender(false);
    EXPECT_EQ(2, log.Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)", kLogModeLog));

    Device().valid = true;
    Trace().clear();
    // The expected list has no "beginFrame": the first call opened a frame and returned before
    // ending it, so the device is still inside.
    PlayerRender(true);
    EXPECT_EQ((Names{ "offscreenCameras", "cameras", "canvasAfterCameras", "guiRepaint", "endFrame", "present" }), Trace())
        << "already inside the frame begun above";
    EXPECT_FALSE(GetPlayerLoopState().presentPending);
}

TEST_F(PlayerLoopTest, ALatePresentingDeviceShowsThePreviousFrameAtTheNextFrameStart)
{
    Device().presentsImmediately = false;
    // presentedOnce is still false, so the frame is shown at its own end and nothing stays
    // pending.
    PlayerLoop(false, true);
    EXPECT_EQ(1, Count("present")) << "the very first frame is presented at once";
    Trace().clear();
    // Nothing is pending at its start and presentedOnce is set by now, so this frame is drawn but
    // not shown.
    PlayerLoop(false, true);
    EXPECT_EQ(0, Count("present"));
    EXPECT_TRUE(GetPlayerLoopState().presentPending) << "this frame waits for the next";
    Trace().clear();
    PlayerLoop(false, true);
    EXPECT_EQ(1, Count("present"));
    // The waiting picture has to appear before time moves on, so its entry comes earlier in the
    // trace.
    EXPECT_LT(std::find(Trace().begin(), Trace().end(), "present"), std::find(Trace().begin(), Trace().end(), "time"));

    // After a resolution change the next frame is presented as the first one is.
    TestScreenManager& screen = static_cast<TestScreenManager&>(GetScreenManager());
    // True reports an applied change. The frame below still shows the previous picture at its
    // start, but its own is dropped when both flags are cleared.
    screen.onApply = [] { return true; };
    PlayerLoop(false, true);
    EXPECT_FALSE(GetPlayerLoopState().presentPending);
    EXPECT_FALSE(GetPlayerLoopState().presentedOnce);
    screen.onApply = nullptr;
    Trace().clear();
    PlayerLoop(false, true);
    // The single present comes from the end of this frame, as nothing was pending at its start.
    EXPECT_EQ(1, Count("present"));
    EXPECT_EQ(Trace().back(), "gameCenter") << "no stats reset at the end for a late-presenting device";
}

TEST_F(PlayerLoopTest, BatchModeAndNoRenderingLeaveOutTheirSteps)
{
    // Batch mode leaves out the cursor, PlayerRender and the present, yet the end-of-frame calls
    // still run and so does cloth, which depends on performRendering and a valid device.
    PlayerLoop(true, true);
    for (const char* left : { "cursorInside", "beginFrame", "cameras", "present", "endFrame" })
        EXPECT_EQ(0, Count(left)) << left;
    EXPECT_EQ(1, Count("delayed32"));
    EXPECT_EQ(1, Count("physicsCloth"));

    Trace().clear();
    // Without rendering the whole render block goes, including the end-of-frame calls. The canvas
    // hook before it and the cursor test do not depend on performRendering.
    PlayerLoop(false, false);
    for (const char* left : { "becameInvisible", "skin", "videoTextures", "physicsCloth", "delayed32", "cameras", "present" })
        EXPECT_EQ(0, Count(left)) << left;
    EXPECT_EQ(1, Count("canvasBeforeCameras"));
    EXPECT_EQ(1, Count("cursorInside"));
}

TEST_F(PlayerLoopTest, ATextFieldThatGainsFocusClearsTheAxesOnce)
{
    // Sets the flag in the middle of the frame, after the loop has sampled it as false, as a text
    // field gaining focus would.
    GetGUIManagerHooks().processInputEvents = [] { GetInputManager().SetTextFieldInput(true); };
    m_Input->SetKeyState(275, 1);
    m_Input->GetAxes()[0].value = 0.5f;
    // The flag goes from false to true in this frame, so the key and the axis value are cleared at
    // its end.
    PlayerLoop(false, true);
    EXPECT_FALSE(m_Input->GetKey(275));
    EXPECT_FLOAT_EQ(0.0f, m_Input->GetAxes()[0].value);

    m_Input->SetKeyState(275, 1);
    // The flag is still set from the frame before, so the sample and the final value agree and the
    // key stays down.
    PlayerLoop(false, true);
    EXPECT_TRUE(m_Input->GetKey(275)) << "the flag was already set: nothing is cleared";
}

TEST_F(PlayerLoopTest, NetworkManagersThatExistGetTheirFrameUpdate)
{
    // Another kind of manager will do here, because the hook takes a GlobalGameManager reference
    // and ignores it.
    BuildSettings* standIn = Create<BuildSettings>();
    SetManagerPtrInContext(ManagerContext::kNetworkManager, standIn);
    PlayerLoop(false, true);
    // Only one of the two slots the loop visits is filled, so the hook is called once.
    EXPECT_EQ(1, Count("network"));
    // Emptied by the test itself, since RemoveHooks does not touch this slot.
    SetManagerPtrInContext(ManagerContext::kNetworkManager, nullptr);
}

TEST_F(PlayerLoopTest, TheNullDeviceIsValidAndPresentsEveryFrame)
{
    // With no device set, the loop falls back to the null device, so this test reads its record
    // and not the trace.
    SetGfxDevice(nullptr);
    NullGfxDevice& device = GetNullGfxDevice();
    // The null device is shared, so counts left by earlier use have to go before the frames are
    // counted.
    device.Reset();
    PlayerLoop(false, true);
    PlayerLoop(false, true);
    const NullGfxDevice::Record& record = device.GetRecord();
    EXPECT_EQ(2, record.beginFrameCount);
    EXPECT_EQ(2, record.endFrameCount);
    EXPECT_EQ(2, record.presentCount);
    // One reset per frame: this device presents immediately, so only the reset at the end of the
    // loop is reached.
    EXPECT_EQ(2, record.resetFrameStatsCount);
    EXPECT_FALSE(device.IsInsideFrame());
    device.Reset();
}

TEST_F(PlayerLoopTest, TheShellShowsEachFrameRightAfterTheDevicePresentsIt)
{
    GetShellFrameCalls().presentFrame = RECORD("shellPresent");
    PlayerLoop(false, true);
    // Adds no second "shellPresent", because batch mode reaches neither of the loop's calls to
    // present.
    PlayerLoop(true, true);
    GetShellFrameCalls().presentFrame = nullptr;
    ASSERT_EQ(1, Count("shellPresent")) << "a batch-mode frame presents nothing";
    const auto present = std::find(Trace().begin(), Trace().end(), "present");
    ASSERT_NE(Trace().end(), present);
    // The assertions above guarantee an entry after "present"; the shell has to follow the device
    // directly, with no other step between them.
    EXPECT_EQ("shellPresent", *(present + 1));
}
