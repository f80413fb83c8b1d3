// The process-wide record of the screen: its size in pixels, the pending resolution and
// full-screen requests, the orientation asked for and the orientations the application may
// rotate to, sleep time-out and cursor state. The platform's subclass answers from the device;
// CreateScreenManager (defined with that subclass) makes the one instance.
// Orientation codes: 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right,
// 5 auto rotation. Enabled-orientation bits: 1 portrait, 2 upside down, 4 landscape left,
// 8 landscape right. Main thread only.
#pragma once

#include "Runtime/Core/Utility/dynamic_array.h"

class LowerResBlitTexture;
class PlayerSettings;

struct Resolution
{
    int width;
    int height;
    int refreshRate;
};

class ScreenManager
{
public:
    enum
    {
        kAutoRotation = 5
    };
    using Resolutions = dynamic_array<Resolution>;

    ScreenManager();
    // The blit texture goes with the manager.
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // Stored until the next ApplyRequestedResolution; a new request replaces the previous one.
    virtual void RequestResolution(int width, int height, bool fullScreen, int refreshRate);
    // Once per frame after rendering: true when a request was applied.
    virtual bool ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    virtual Resolutions GetResolutions() const;
    virtual Resolution GetCurrentResolution() const;
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    // Cursor operations with constant answers on this platform.
    virtual bool GetCursorVisibleInWindow() const { return true; }
    virtual void SetCursorVisibleInWindow(bool) {}
    // Minutes of idle time before the screen sleeps; -1 never.
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual bool GetCursorWarpAllowed() const { return true; }
    virtual void SetCursorWarpAllowed(bool) {}
    // The window-state flag the pause step clears; setting it re-applies the cursor visibility.
    virtual bool GetAllowCursorHide() const { return m_AllowCursorHide; }
    virtual void SetAllowCursorHide(bool allow);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_FullScreen; }
    // Modes of the camera render loop; none on this platform.
    virtual bool IsStereoscopic() const { return false; }
    virtual bool IsStereoscopicSideBySide() const { return false; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // Each value plus 0.5, truncated.
    virtual void SetWidthAndHeight(float width, float height);
    // Sets or clears the bit, then lets the views re-evaluate the allowed orientations.
    virtual void SetIsOrientationEnabled(int bit, bool enabled);

    // Stores the full-screen request (the scripts ask only when it differs from IsFullScreen).
    void RequestSetFullscreen(bool fullScreen) { m_RequestedFullScreen = fullScreen ? 1 : 0; }
    // -1 values mean none.
    virtual void GetRequestedResolution(int& width, int& height, int& fullScreen, int& refreshRate) const;
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // False also unlocks the cursor.
    void SetAllowCursorLock(bool allow);
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    bool IsOrientationEnabled(int bit) const { return (m_EnabledOrientations & bit) != 0; }
    int GetEnabledOrientations() const { return m_EnabledOrientations; }
    // The player settings' allowed auto-rotation orientations: portrait, upside down, landscape
    // right, landscape left, in that order.
    void EnableOrientationsFromSettings(const PlayerSettings& settings);
    // defaultScreenOrientation 0 to 3 -> 1, 2, 4, 3; other codes do nothing.
    void RequestOrientationFromSettings(int settingsCode);
    // Made on first use (again when something destroyed it); null while no texture subsystem
    // is there to make it.
    LowerResBlitTexture* GetLowerResBlitTexture();

protected:
    void SetFullScreenFlag(bool fullScreen) { m_FullScreen = fullScreen; }

private:
    int m_RequestedWidth;
    int m_RequestedHeight;
    int m_RequestedFullScreen;
    int m_RequestedRefreshRate;
    bool m_AllowCursorLock;
    bool m_AllowCursorHide;
    bool m_FullScreen;
    int m_Width;
    int m_Height;
    int m_EnabledOrientations;
    int m_ScreenOrientation;
    int m_RequestedOrientation;
    int m_LowerResBlitTextureID;
};

// Makes the platform's screen manager the one instance; a second call keeps the first.
void CreateScreenManager();
void ReleaseScreenManager();
// Null before CreateScreenManager.
ScreenManager* GetScreenManagerPtr();
// Creates it on first use.
ScreenManager& GetScreenManager();
// For CreateScreenManager: the new instance, deleted by ReleaseScreenManager.
void InstallScreenManager(ScreenManager* manager);

// Asked after the enabled orientations change (the views re-evaluate rotation); set by the shell.
using AttemptRotationHook = void (*)();
void SetAttemptRotationHook(AttemptRotationHook hook);
