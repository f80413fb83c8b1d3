// The device's screen manager and the screen state the shell and the display code exchange
// with the engine: the size and orientation the main view reports, the rendering size the
// engine requests (reordered to fit the orientation), the resulting current size that Screen
// reports, and the orientation the engine requests. Main thread only.
#pragma once

#include "Runtime/Player/ScreenManager.h"

class ScreenManagerIPhone : public ScreenManager
{
public:
    ScreenManagerIPhone() {}

    // Recorded as the base does, then kept as the requested rendering size, its sides
    // exchanged when they do not fit the requested (or, for auto rotation, the current)
    // orientation; a side of 0 or less clears the request.
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate) override;
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate) override;
    Resolutions GetResolutions() const override;
    Resolution GetCurrentResolution() const override;
    bool GetShowCursor() const override { return true; }
    void SetShowCursor(bool) override {}
    bool GetLockCursor() const override { return false; }
    void SetLockCursor(bool) override {}
    bool GetCursorVisibleInWindow() const override { return true; }
    void SetCursorVisibleInWindow(bool) override {}
    // 15 while the system may dim the screen, -1 while its idle timer is disabled.
    int GetSleepTimeout() const override;
    // The idle timer is disabled exactly for -1 (never sleep).
    void SetSleepTimeout(int timeout) override;
    bool GetCursorWarpAllowed() const override { return true; }
    void SetCursorWarpAllowed(bool) override {}
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    bool IsStereoscopic() const override { return false; }
    bool IsStereoscopicSideBySide() const override { return false; }
    // The requested orientation; a requested rendering size that does not fit it turns.
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    // Not supported: scripts change orientation through RequestOrientation.
    void SetScreenOrientation(int orientation) override;
};

// From the main view each time its surface size is set: pixels and its content orientation.
void UpdateSurfaceSize(unsigned width, unsigned height, int orientation);
// From the display code after the main surface was recreated.
void SetRenderingSize(int width, int height);
// The requested rendering size while both its sides are above 0, else the current size.
void GetRequestedRenderingSize(int& width, int& height);
void GetReportedSurfaceSize(int& width, int& height);
// Test control: the screen state as at process start.
void ResetScreenStateForTesting();

// Whether (width, height) fits the orientation: portrait shapes for 1 and 2, landscape for 3
// and 4; any other orientation fits every size.
bool SizeFitsOrientation(int width, int height, int orientation);
