// The process-wide record of the screen: its size in pixels, a pending resolution request, the
// orientation asked for and the orientations the application may rotate to.
// Orientation codes: 1 portrait, 2 portrait upside down, 3 landscape left, 4 landscape right,
// 5 auto rotation. Enabled-orientation bits: 1 portrait, 2 upside down, 4 landscape left,
// 8 landscape right.
#pragma once

class PlayerSettings;

class ScreenManager
{
public:
    enum { kAutoRotation = 5 };

    ScreenManager();
    virtual ~ScreenManager() {}

    // Stored until applied; -1 values mean none.
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate);
    void GetRequestedResolution(int& width, int& height, int& fullScreen, int& refreshRate) const;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Each value plus 0.5, truncated.
    void SetWidthAndHeight(float width, float height);

    void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    int GetScreenOrientation() const { return m_ScreenOrientation; }
    void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }

    // Sets or clears the bit, then lets the views re-evaluate the allowed orientations.
    void SetIsOrientationEnabled(int bit, bool enabled);
    bool IsOrientationEnabled(int bit) const { return (m_EnabledOrientations & bit) != 0; }
    int GetEnabledOrientations() const { return m_EnabledOrientations; }

    // The player settings' allowed auto-rotation orientations: portrait, upside down, landscape
    // right, landscape left, in that order.
    void EnableOrientationsFromSettings(const PlayerSettings& settings);
    // defaultScreenOrientation 0 to 3 -> 1, 2, 4, 3; other codes do nothing.
    void RequestOrientationFromSettings(int settingsCode);

private:
    int m_RequestedWidth;
    int m_RequestedHeight;
    int m_RequestedFullScreen;
    int m_RequestedRefreshRate;
    int m_Width;
    int m_Height;
    int m_EnabledOrientations;
    int m_ScreenOrientation;
    int m_RequestedOrientation;
};

void CreateScreenManager();
void ReleaseScreenManager();
// Null before CreateScreenManager.
ScreenManager* GetScreenManagerPtr();
ScreenManager& GetScreenManager();

// Asked after the enabled orientations change (the views re-evaluate rotation); set by the shell.
using AttemptRotationHook = void (*)();
void SetAttemptRotationHook(AttemptRotationHook hook);
