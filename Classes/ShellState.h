// The shell's process-wide flags: the application controller sets them over the application's
// life, the display and view code read them. Main thread only.
#pragma once

struct ShellState
{
    bool playerStarted = false;   // set by showGameUI: frames run from then on
    bool didResignActive = false; // from the end of a resign to the end of the next activation
    bool skipPresent = false;     // a frame run directly by the shell is not presented
    bool gfxInited = false;       // surface recreation requests count from here on
    // What the main surface may use, known once the device exists.
    bool hasDiscardFramebuffer = false;
    bool hasMultisample = false;
    bool hasPackedDepthStencil = false;
};
ShellState& GetShellState();
