/*
 * Keeps one process-wide screen record, created on first use through the reference accessor and
 * freed explicitly. Requests are only stored for others to read; nothing here applies them.
 * Changes to the allowed orientations also call an optional hook.
 */
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
    ScreenManager* gScreenManager = nullptr;
    AttemptRotationHook gAttemptRotation = nullptr;
}

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1), m_RequestedHeight(-1), m_RequestedFullScreen(-1), m_RequestedRefreshRate(-1), m_Width(0), m_Height(0),
      m_EnabledOrientations(0), m_ScreenOrientation(1), m_RequestedOrientation(0)
{
}

void ScreenManager::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    // Stored as an integer so that -1 can still mean no request, next to 0 and 1.
    m_RequestedFullScreen = fullScreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::GetRequestedResolution(int& width, int& height, int& fullScreen, int& refreshRate) const
{
    width = m_RequestedWidth;
    height = m_RequestedHeight;
    fullScreen = m_RequestedFullScreen;
    refreshRate = m_RequestedRefreshRate;
}

void ScreenManager::SetWidthAndHeight(float width, float height)
{
    // Rounds positive sizes to the nearest pixel: 1079.6 becomes 1080.
    m_Width = int(width + 0.5f);
    m_Height = int(height + 0.5f);
}

void ScreenManager::SetIsOrientationEnabled(int bit, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= bit;
    else
        m_EnabledOrientations &= ~bit;
    // Runs after the mask is updated, so the hook sees the new value, and runs even if the bit did
    // not change.
    if (gAttemptRotation != nullptr)
        gAttemptRotation();
}

// Each call may invoke the hook, so it can see a partly updated mask.
void ScreenManager::EnableOrientationsFromSettings(const PlayerSettings& settings)
{
    SetIsOrientationEnabled(1, settings.allowedAutorotateToPortrait);
    SetIsOrientationEnabled(2, settings.allowedAutorotateToPortraitUpsideDown);
    SetIsOrientationEnabled(8, settings.allowedAutorotateToLandscapeRight);
    SetIsOrientationEnabled(4, settings.allowedAutorotateToLandscapeLeft);
}

void ScreenManager::RequestOrientationFromSettings(int settingsCode)
{
    // The last two are not in numeric order: code 2 gives 4 and code 3 gives 3.
    static const int kOrientations[] = { 1, 2, 4, 3 };
    if (settingsCode >= 0 && settingsCode < 4)
        RequestOrientation(kOrientations[settingsCode]);
}

void CreateScreenManager()
{
    if (gScreenManager == nullptr)
        gScreenManager = DUROZ_NEW(ScreenManager, kMemDefault)();
}

void ReleaseScreenManager()
{
    DUROZ_DELETE(gScreenManager, kMemDefault);
    // Cleared so that a later create makes a new object.
    gScreenManager = nullptr;
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}

ScreenManager& GetScreenManager()
{
    CreateScreenManager();
    return *gScreenManager;
}

void SetAttemptRotationHook(AttemptRotationHook hook)
{
    gAttemptRotation = hook;
}
