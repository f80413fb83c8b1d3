// One frame of the engine: time, loading, input, fixed steps, behaviour updates with their
// delayed-call passes, animation, particles, audio, rendering and presentation, in a fixed
// order behaviour code relies on. Main thread only.
#pragma once

#include <cstdint>

// Optional modules' hooks, written once by their classes' initialisation; an empty slot is
// skipped.
struct PlayerLoopCallbacks
{
    void (*animatorFixedLate)();      // each fixed step, after the physics step
    void (*animatorUpdateLate)();     // after Update, after the animation hook
    void (*animatorUpdate)();         // after Update, first
    void (*animatorFixed)();          // each fixed step, after FixedUpdate
    void (*physicsFixedStep)();       // each fixed step
    void (*physicsInterpolation)();   // once after the fixed-step loop
    void (*physicsTimeStopped)();     // while the time scale is below 1e-6
    void (*physicsCloth)();           // before rendering
    void (*physicsFixedStart)();      // before the first fixed step of a frame
    void (*physics2DInterpolation)(); // once after the fixed-step loop
    void (*physics2DFixedStep)();     // each fixed step, after the 3D physics step
    void (*navigationUpdate)();       // before Update
    void (*animationUpdate)();        // each fixed step and after Update
    void (*canvasBeforeCameras)();    // before the render step
    void (*canvasAfterCameras)();     // inside PlayerRender, after the cameras
    void (*canvasUpdate)();           // near the frame start
};
PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// Host ticks spent per kind of work since the last present, and the frame's fixed steps.
struct FrameTimingStats
{
    uint64_t fixedBehaviourTicks;
    uint64_t physicsTicks;
    uint64_t behaviourTicks;
    uint64_t delayedCallTicks;
    uint64_t skinningTicks;
    uint64_t animationTicks;
    uint64_t renderingTicks;
    uint32_t fixedStepCount;
};
// Read by the device's present; zeroed at the end of every present.
FrameTimingStats& GetFrameTimingStats();

struct PlayerLoopState
{
    bool inPlayerLoop;   // the re-entry guard
    bool presentPending; // a frame was rendered and not yet presented
    bool presentedOnce;  // a frame was presented since the flags were last reset
};
PlayerLoopState& GetPlayerLoopState();

// True after a completed frame and when entered recursively (which is refused); false when the
// device was invalid and could not recover (the frame is skipped and time stands). batchMode
// skips the screen, presentation and PlayerRender; !performRendering the render-only steps.
bool PlayerLoop(bool batchMode, bool performRendering);
// Renders one frame; presents too when asked.
void PlayerRender(bool presentNow);
// Presents through the device, then the shell (ShellFrameCalls); clears the pending flag and
// the timing stats.
void PresentFrame();
// A device that presents late presents only the very first frame here.
void PresentFrameIfDue(bool presentsImmediately);

// Mouse events to objects, with the GUI's mouse-used flag; the default calls the managed
// SendMouseEvents.DoSendMouseEvents (mouseUsed, 1). Null restores the default.
using MouseEventSender = void (*)(int mouseUsed);
void SetMouseEventSender(MouseEventSender sender);
