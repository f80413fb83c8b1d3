/*
 * Runs one engine frame as a fixed sequence: PlayerLoop calls the managers directly and optional
 * modules through hook slots, where a null slot is skipped. RunFixedSteps repeats its part for as
 * long as a fixed step is due, and RunDelayedCalls makes a pass between stages with the mask of
 * that stage. PlayerRender draws and marks a frame pending; PresentFrame shows it, clears that
 * mark and zeroes the timing stats. They share the file-level globals, which the getters hand out
 * by reference. presentPending and presentedOnce outlive a frame and decide whether a picture is
 * shown at the end of its own frame or at the start of the next.
 */
#include "Runtime/Player/Main/PlayerLoop.h"
#include "Runtime/Player/Main/ShellFrameCalls.h"
#include <cmath>
#include <cstring>
#include "Runtime/Player/CameraHooks.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/TimeSinceStartup.h"
#include "Runtime/Core/Web/DurozWebStream.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/GUIManagerHooks.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInvocation.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Network/NetworkHooks.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/ParticleHooks.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/InputManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/RendererHooks.h"
#include "Runtime/Serialization/PreloadManager.h"
#include "Runtime/Player/ShaderHooks.h"
#include "Runtime/Player/TextureHooks.h"

namespace
{
    PlayerLoopCallbacks gCallbacks = {};
    ShellFrameCalls gShellFrameCalls = {};
    FrameTimingStats gFrameStats = {};
    PlayerLoopState gState = {};

    // A device that keeps claiming recovery while staying invalid must not hang the frame.
    const int kMaximumRecoveryAttempts = 8;

    void DefaultMouseEventSender(int mouseUsed)
    {
        MonoManager* mono = GetMonoManager();
        // With no script runtime, or with an empty method slot, the event is dropped without a
        // message.
        if (mono == nullptr || mono->GetCommonClasses().doSendMouseEvents == nullptr)
            return;
        ScriptingInvocation invocation(mono->GetCommonClasses().doSendMouseEvents);
        invocation.arguments.AddInt(mouseUsed);
        invocation.arguments.AddInt(1);
        invocation.Invoke();
    }

    // Never null: it starts at the default and SetMouseEventSender swaps null for the default, so
    // PlayerLoop calls it without a check.
    MouseEventSender gMouseEventSender = &DefaultMouseEventSender;

    inline void Call(void (*hook)())
    {
        if (hook != nullptr)
            hook();
    }

    // Adds the ticks the scope took to one accumulator.
    class TimedScope
    {
    public:
        explicit TimedScope(uint64_t& accumulator)
            : m_Accumulator(accumulator)
            , m_Start(GetHostTicks()) {}
        ~TimedScope() { m_Accumulator += GetHostTicks() - m_Start; }
        // A copy would add the same span a second time when it is destroyed.
        TimedScope(const TimedScope&) = delete;
        TimedScope& operator=(const TimedScope&) = delete;

    private:
        // Held by reference, so the accumulator must outlive the scope. Several scopes may feed
        // one field: animationTicks collects the fixed-step and the per-frame animation work.
        uint64_t& m_Accumulator;
        uint64_t m_Start;
    };

    // A frame makes one startup pass, one pass per fixed step, two dynamic passes and, when
    // rendering, an end-of-frame pass. With two fixed steps the masks are 4, 1, 1, 2, 2, 32.
    void RunDelayedCalls(int mask)
    {
        DelayedCallManager* calls = GetDelayedCallManagerPtr();
        if (calls == nullptr)
            return;
        TimedScope timed(gFrameStats.delayedCallTicks);
        calls->Update(mask);
    }

    void UpdateCursorInsideWindow(const InputManager* input)
    {
        ScreenManager* screen = GetScreenManagerPtr();
        if (screen == nullptr || input == nullptr)
            return;
        const float width = (float)screen->GetWidth();
        const float height = (float)screen->GetHeight();
        const Vector2f& position = input->GetMousePosition();
        // All four edges count as inside: in a 320 by 480 window x = 320 is still inside and x =
        // 320.5 is not.
        screen->SetAllowCursorHide(position.x >= 0.0f && position.x <= width && position.y >= 0.0f && position.y <= height);
    }

    // StepFixedTime both answers whether a step is due and takes it, so it is called just once per
    // pass. Without a time manager there are no steps and the count is 0.
    void RunFixedSteps(TimeManager* time)
    {
        uint32_t steps = 0;
        while (time != nullptr && time->StepFixedTime())
        {
            // Waiting for the first due step means a frame without one does not call the start
            // hook.
            if (steps == 0)
                Call(gCallbacks.physicsFixedStart);
            steps++;
            if (IAudio* audio = GetIAudio())
                audio->FixedUpdate();
            {
                TimedScope timed(gFrameStats.fixedBehaviourTicks);
                GetFixedBehaviourManager().Update();
            }
            {
                TimedScope timed(gFrameStats.animationTicks);
                Call(gCallbacks.animatorFixed);
                Call(gCallbacks.animationUpdate);
            }
            {
                TimedScope timed(gFrameStats.physicsTicks);
                Call(gCallbacks.physicsFixedStep);
                Call(gCallbacks.physics2DFixedStep);
            }
            Call(gCallbacks.animatorFixedLate);
            RunDelayedCalls(kRunFixedFrameRate);
        }
        // Assigned rather than added, so a device that presents late reads the count of the frame
        // it is about to show.
        gFrameStats.fixedStepCount = steps;
    }

    void UpdateNetworkManagers()
    {
        void (*update)(GlobalGameManager&) = GetNetworkHooks().networkFrameUpdate;
        if (update == nullptr)
            return;
        for (int slot : { (int)ManagerContext::kNetworkManager, (int)ManagerContext::kMasterServerInterface })
        {
            // An empty slot is passed over. The cast relies on these slots holding nothing but
            // GlobalGameManager objects.
            if (Object* manager = GetManagerFromContext(slot))
                update(*static_cast<GlobalGameManager*>(manager));
        }
    }

    // Asked again before each render-only step, because PlayerLoop goes on once recovery is
    // claimed, even if the device is still invalid.
    bool DeviceIsValid()
    {
        return GetGfxDevice().IsValidState();
    }
}

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return gCallbacks;
}

ShellFrameCalls& GetShellFrameCalls()
{
    return gShellFrameCalls;
}

FrameTimingStats& GetFrameTimingStats()
{
    return gFrameStats;
}

PlayerLoopState& GetPlayerLoopState()
{
    return gState;
}

void SetMouseEventSender(MouseEventSender sender)
{
    gMouseEventSender = sender != nullptr ? sender : &DefaultMouseEventSender;
}

void PresentFrame()
{
    // The device goes first because it reads gFrameStats while presenting; zeroing them earlier
    // would hand it empty numbers.
    GetGfxDevice().PresentFrame();
    Call(gShellFrameCalls.presentFrame);
    gState.presentPending = false;
    gFrameStats = FrameTimingStats{};
}

void PresentFrameIfDue(bool presentsImmediately)
{
    // With a late-presenting device the first frame is shown here, the second is left pending, and
    // the third PlayerLoop call presents that second frame before time moves on.
    if (presentsImmediately || !gState.presentedOnce)
        PresentFrame();
    gState.presentedOnce = true;
}

void PlayerRender(bool presentNow)
{
    GfxDevice& device = GetGfxDevice();
    // Attempts 0 to 7 may each call HandleInvalidState; at attempt 8 the limit stops the loop,
    // after nine validity checks. The frame is opened before the check, and opened again if
    // recovery has closed it.
    for (int attempt = 0;; attempt++)
    {
        if (!device.IsInsideFrame())
            device.BeginFrame();
        if (device.IsValidState())
            break;
        if (attempt >= kMaximumRecoveryAttempts || !device.HandleInvalidState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }

    const CameraHooks& cameras = GetCameraHooks();
    Call(cameras.renderOffscreenCameras);
    Call(cameras.renderCameras);
    Call(gCallbacks.canvasAfterCameras);
    Call(GetGUIManagerHooks().repaint);

    // Raised before the optional present, which clears it; the other order would leave a frame
    // already shown marked as waiting.
    gState.presentPending = true;
    if (presentNow)
    {
        device.EndFrame();
        PresentFrame();
    }
}

bool PlayerLoop(bool batchMode, bool performRendering)
{
    // 1. Behaviour code that causes a nested frame is refused; the outer frame goes on.
    if (gState.inPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    // Every later return has to clear this flag, or all following frames would be refused as
    // recursive.
    gState.inPlayerLoop = true;
    // What managed finalisers asked of the engine since the last frame.
    DrainScriptingReleaseQueue();

    // 2. A lost device skips the whole frame; time does not advance.
    GfxDevice& device = GetGfxDevice();
    if (!device.IsValidState())
    {
        // A picture rendered before the loss is dropped, not shown by a later frame.
        gState.presentPending = false;
        if (!device.HandleInvalidState())
        {
            LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
            gState.inPlayerLoop = false;
            return false;
        }
    }

    // 3.
    Call(GetSubstanceSystemHooks().update);

    InputManager* input = GetInputManagerPtr();
    TimeManager* time = GetTimeManagerPtr();
    // 4.
    if (!batchMode)
        UpdateCursorInsideWindow(input);

    // 5. A device that presents late shows the previous frame now.
    const bool presentsImmediately = device.ShouldPresentImmediately();
    if (!presentsImmediately)
    {
        // Late-presenting devices reset their stats here, after the previous frame is shown; the
        // others do so at the end of the loop. Either way a frame that is not skipped resets them
        // once.
        if (!batchMode && gState.presentPending)
            PresentFrame();
        device.ResetFrameStats();
    }

    // 6 to 8.
    if (time != nullptr)
        time->Update();
    UpdateAllWebStreams();
    GetPreloadManager().UpdatePreloading();

    // 9 and 10.
    const CameraHooks& cameras = GetCameraHooks();
    if (performRendering)
        Call(cameras.notifyBecameInvisible);
    if (cameras.ageUnusedRenderTextures != nullptr)
        cameras.ageUnusedRenderTextures(15);
    const GUIManagerHooks& gui = GetGUIManagerHooks();
    if (gui.garbageCollectTextGenerators != nullptr)
        gui.garbageCollectTextGenerators(5);

    // 11 to 13.
    Call(gCallbacks.canvasUpdate);
    // Done ahead of the startup calls, the fixed steps and Update, so that code in those stages
    // reads this frame's axes.
    if (input != nullptr)
        input->UpdateAxes();
    RunDelayedCalls(kRunStartupFrame);

    // 14 and 15.
    if (time != nullptr && std::fabs(time->GetTimeScale()) < 1e-6f)
        Call(gCallbacks.physicsTimeStopped);
    Call(gShellFrameCalls.fireQueuedPlatformEvents);

    // 16 and 17.
    RunFixedSteps(time);
    Call(gCallbacks.physicsInterpolation);
    Call(gCallbacks.physics2DInterpolation);

    // 18 to 20.
    const bool textFieldInputBefore = input != nullptr && input->GetTextFieldInput();
    // The text field flag is sampled just above because this hook may change it; the end of the
    // frame compares the two values.
    Call(gui.processInputEvents);
    BuildSettings* build = GetBuildSettingsPtr();
    if (build != nullptr && build->usesOnMouseEvents)
        gMouseEventSender(gui.getMouseUsed != nullptr && gui.getMouseUsed() ? 1 : 0);

    // 21 and 22.
    Call(gCallbacks.navigationUpdate);
    {
        TimedScope timed(gFrameStats.behaviourTicks);
        GetBehaviourManager().Update();
    }
    RunDelayedCalls(kRunDynamicFrameRate);

    // 23.
    {
        TimedScope timed(gFrameStats.animationTicks);
        Call(gCallbacks.animatorUpdate);
        Call(gCallbacks.animationUpdate);
        Call(gCallbacks.animatorUpdateLate);
    }
    UpdateNetworkManagers();

    // 24 and 25.
    ParticleSystem::BeginUpdateAll();
    {
        TimedScope timed(gFrameStats.behaviourTicks);
        GetLateBehaviourManager().Update();
    }
    // Same mask as the pass after Update, so there is one dynamic pass on each side of LateUpdate.
    RunDelayedCalls(kRunDynamicFrameRate);

    // 26.
    IAudio* audio = GetIAudio();
    if (audio != nullptr)
        audio->Update();
    Call(GetParticleHooks().updateLegacyEmitters);
    if (performRendering && DeviceIsValid())
        Call(gCallbacks.physicsCloth);
    // Closes the update begun before LateUpdate. It is finished and synced before the scene nodes
    // are refreshed and meshes are skinned.
    ParticleSystem::EndUpdateAll();
    ParticleSystem::SyncJobs();
    const RendererHooks& renderers = GetRendererHooks();
    Call(renderers.updatePendingSceneNodes);

    // 27.
    if (performRendering && DeviceIsValid() && renderers.skinAllSkinnedMeshes != nullptr)
    {
        TimedScope timed(gFrameStats.skinningTicks);
        renderers.skinAllSkinnedMeshes(true, nullptr);
    }

    // 28 to 30.
    Call(gShellFrameCalls.flushSendMessageQueue);
    GetUpdateManager().Update();
    if (performRendering && DeviceIsValid() && audio != nullptr)
        audio->UpdateVideoTextures();

    // 31. End-of-frame coroutines see the rendered frame.
    Call(gCallbacks.canvasBeforeCameras);
    if (performRendering)
    {
        // The scope closes after the present inside it has zeroed the stats, so with an immediate
        // device these ticks are counted towards the next present.
        TimedScope timed(gFrameStats.renderingTicks);
        if (batchMode)
            RunDelayedCalls(kEndOfFrame);
        else
        {
            // Asked not to present, because that would also end the frame, and the end-of-frame
            // calls have to run between the drawing and EndFrame.
            PlayerRender(false);
            RunDelayedCalls(kEndOfFrame);
            device.EndFrame();
            PresentFrameIfDue(presentsImmediately);
        }
    }

    // 32 and 33. After a resolution change the next frame counts as a first frame.
    Call(cameras.clearIntermediateRenderers);
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen != nullptr && screen->ApplyRequestedResolution())
    {
        // With both flags down the next frame presents nothing at its start and shows its own
        // picture at its end.
        gState.presentPending = false;
        gState.presentedOnce = false;
    }

    // 34 to 36. Keys typed into a newly focused text field do not reach the axes.
    if (input != nullptr)
        input->EndFrame();
    Call(gui.clearEventQueue);
    GetFontFrameCounter()++;
    Call(GetShaderHooks().processPendingResets);
    // Only a change from unset to set during this frame clears the axes; a field that already had
    // focus leaves them alone.
    if (input != nullptr && !textFieldInputBefore && input->GetTextFieldInput())
        input->ResetInputAxes();

    // 37 to 40.
    GetMemoryLabelManager().FrameMaintenance(false);
    Call(gShellFrameCalls.runGameCenterCallbackQueue);
    if (presentsImmediately)
        device.ResetFrameStats();
    gState.inPlayerLoop = false;
    return true;
}
