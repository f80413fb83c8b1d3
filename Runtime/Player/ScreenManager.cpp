#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/TextureHooks.h"

namespace
{
    ScreenManager* gScreenManager = nullptr;
    AttemptRotationHook gAttemptRotation = nullptr;
}

ScreenManager::ScreenManager()
    : m_RequestedWidth(-1)
    , m_RequestedHeight(-1)
    , m_RequestedFullScreen(-1)
    , m_RequestedRefreshRate(-1)
    , m_AllowCursorLock(true)
    , m_AllowCursorHide(false)
    , m_FullScreen(false)
    , m_Width(0)
    , m_Height(0)
    , m_EnabledOrientations(0)
    , m_ScreenOrientation(1)
    , m_RequestedOrientation(0)
    , m_LowerResBlitTextureID(0)
{
}

ScreenManager::~ScreenManager()
{
    const ScreenTextureHooks& hooks = GetScreenTextureHooks();
    if (hooks.releaseLowerResBlitTexture != nullptr)
        hooks.releaseLowerResBlitTexture(m_LowerResBlitTextureID);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    const ScreenTextureHooks& hooks = GetScreenTextureHooks();
    return hooks.getLowerResBlitTexture != nullptr ? hooks.getLowerResBlitTexture(m_LowerResBlitTextureID) : nullptr;
}

void ScreenManager::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    bool applied = false;
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullScreen == 1, m_RequestedRefreshRate);
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
        applied = true;
    }
    if (m_RequestedFullScreen != -1)
    {
        const bool fullScreen = m_RequestedFullScreen == 1;
        if (fullScreen != IsFullScreen())
            SetResolutionImmediate(GetWidth(), GetHeight(), fullScreen, 0);
        m_RequestedFullScreen = -1;
        applied = true;
    }
    return applied;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

ScreenManager::Resolutions ScreenManager::GetResolutions() const
{
    return Resolutions(kMemDefault);
}

Resolution ScreenManager::GetCurrentResolution() const
{
    return Resolution{ GetWidth(), GetHeight(), 0 };
}

void ScreenManager::SetAllowCursorHide(bool allow)
{
    m_AllowCursorHide = allow;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetWidthAndHeight(float width, float height)
{
    m_Width = int(width + 0.5f);
    m_Height = int(height + 0.5f);
}

void ScreenManager::SetIsOrientationEnabled(int bit, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= bit;
    else
        m_EnabledOrientations &= ~bit;
    if (gAttemptRotation != nullptr)
        gAttemptRotation();
}

void ScreenManager::GetRequestedResolution(int& width, int& height, int& fullScreen, int& refreshRate) const
{
    width = m_RequestedWidth;
    height = m_RequestedHeight;
    fullScreen = m_RequestedFullScreen;
    refreshRate = m_RequestedRefreshRate;
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(false);
}

void ScreenManager::EnableOrientationsFromSettings(const PlayerSettings& settings)
{
    SetIsOrientationEnabled(1, settings.allowedAutorotateToPortrait);
    SetIsOrientationEnabled(2, settings.allowedAutorotateToPortraitUpsideDown);
    SetIsOrientationEnabled(8, settings.allowedAutorotateToLandscapeRight);
    SetIsOrientationEnabled(4, settings.allowedAutorotateToLandscapeLeft);
}

void ScreenManager::RequestOrientationFromSettings(int settingsCode)
{
    static const int kOrientations[] = { 1, 2, 4, 3 };
    if (settingsCode >= 0 && settingsCode < 4)
        RequestOrientation(kOrientations[settingsCode]);
}

void InstallScreenManager(ScreenManager* manager)
{
    gScreenManager = manager;
}

void ReleaseScreenManager()
{
    if (gScreenManager == nullptr)
        return;
    DUROZ_DELETE(gScreenManager, kMemDefault);
    gScreenManager = nullptr;
}

ScreenManager* GetScreenManagerPtr()
{
    return gScreenManager;
}

ScreenManager& GetScreenManager()
{
    if (gScreenManager == nullptr)
        CreateScreenManager();
    return *gScreenManager;
}

void SetAttemptRotationHook(AttemptRotationHook hook)
{
    gAttemptRotation = hook;
}
