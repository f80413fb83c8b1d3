/*
 * Keeps one file-level record of screen sizes and orientations, written by the engine through the
 * manager's request methods and by the shell through the free functions. A view report stores the
 * surface size, derives the orientation, turns the requested size to match, and takes the current
 * size from the request or, without one, from the report. SetRenderingSize later overwrites just
 * the current size, so the size getters answer with whichever of those two calls came last.
 */
#include "Classes/Duroz/ScreenManagerIPhone.h"
#include <utility>
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    // Kept outside the object so the shell's plain functions can read it.
    struct ScreenState
    {
        int reportedWidth = 0;
        int reportedHeight = 0;
        int currentWidth = 0;
        int currentHeight = 0;
        int requestedWidth = -1;
        int requestedHeight = -1;
        int currentOrientation = 0;
        int requestedOrientation = 0;
    };
    ScreenState gState;

    // A request with a side of 0 or less is none at all: no side of it is used alone.
    bool HasRequestedSize()
    {
        return gState.requestedWidth > 0 && gState.requestedHeight > 0;
    }

    // Swaps the stored request in place, so a turn lasts until a later orientation swaps it back.
    // A square request and an orientation outside 1 to 4 leave it alone.
    void FitRequestedSize(int orientation)
    {
        if (HasRequestedSize() && !SizeFitsOrientation(gState.requestedWidth, gState.requestedHeight, orientation))
            std::swap(gState.requestedWidth, gState.requestedHeight);
    }

    // The view reports its content orientation; the surface's shape says which way it is held.
    int OrientationForShape(int orientation, unsigned width, unsigned height)
    {
        // The mapping is no plain pairing: 1 turns into 3 on a wide surface, yet 3 turns into 2 on
        // a tall one. Equal sides match no case and keep the orientation as given.
        if (orientation == 1 && width > height)
            return 3;
        if (orientation == 2 && width > height)
            return 4;
        if (orientation == 3 && width < height)
            return 2;
        if (orientation == 4 && width < height)
            return 1;
        return orientation;
    }
}

bool SizeFitsOrientation(int width, int height, int orientation)
{
    if (orientation == 1 || orientation == 2)
        return height >= width;
    if (orientation == 3 || orientation == 4)
        return width >= height;
    return true;
}

void ScreenManagerIPhone::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    // Auto rotation names no shape, so the orientation derived from the last view report stands
    // in. Before the first report that is 0, which fits every size.
    const int orientation = gState.requestedOrientation == kAutoRotation ? gState.currentOrientation : gState.requestedOrientation;
    gState.requestedWidth = width;
    gState.requestedHeight = height;
    if (width > 0 && height > 0)
        FitRequestedSize(orientation);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int)
{
    return true;
}

ScreenManager::Resolutions ScreenManagerIPhone::GetResolutions() const
{
    return Resolutions(kMemDefault);
}

Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return Resolution{ gState.currentWidth, gState.currentHeight, 60 };
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return IsScreenSleepAllowed() ? 15 : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    // The number itself is not kept: after 30 the getter answers 15.
    SetScreenSleepAllowed(timeout != -1);
}

int ScreenManagerIPhone::GetWidth() const
{
    return gState.currentWidth;
}

int ScreenManagerIPhone::GetHeight() const
{
    return gState.currentHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetScreenDPI();
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    gState.requestedOrientation = orientation;
    FitRequestedSize(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return gState.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintToConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void CreateScreenManager()
{
    if (GetScreenManagerPtr() != nullptr)
        return;
    InstallScreenManager(DUROZ_NEW(ScreenManagerIPhone, kMemDefault)());
}

void UpdateSurfaceSize(unsigned width, unsigned height, int orientation)
{
    gState.reportedWidth = int(width);
    gState.reportedHeight = int(height);
    gState.currentOrientation = OrientationForShape(orientation, width, height);
    // The turn must come before the current size is copied from the request. With 640 by 960
    // requested, a report of 1136 by 640 in orientation 3 makes the current size 960 by 640.
    FitRequestedSize(gState.currentOrientation);
    gState.currentWidth = HasRequestedSize() ? gState.requestedWidth : int(width);
    gState.currentHeight = HasRequestedSize() ? gState.requestedHeight : int(height);
}

// Leaves the request and the reported size alone, so a stored request still wins in
// GetRequestedRenderingSize.
void SetRenderingSize(int width, int height)
{
    gState.currentWidth = width;
    gState.currentHeight = height;
    GetCameraRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
}

void GetRequestedRenderingSize(int& width, int& height)
{
    width = HasRequestedSize() ? gState.requestedWidth : gState.currentWidth;
    height = HasRequestedSize() ? gState.requestedHeight : gState.currentHeight;
}

void GetReportedSurfaceSize(int& width, int& height)
{
    width = gState.reportedWidth;
    height = gState.reportedHeight;
}

void ResetScreenStateForTesting()
{
    gState = ScreenState();
}
