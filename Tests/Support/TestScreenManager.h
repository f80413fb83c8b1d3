// Test helper: a screen manager whose size, resolution and pending request the test sets, and
// that reports the cursor-hide and apply calls to the test.
#pragma once

#include <functional>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/ScreenManager.h"

class TestScreenManager : public ScreenManager
{
public:
    int width = 0;
    int height = 0;
    Resolution current = { 0, 0, 0 };
    bool fullScreen = false;
    // Width, height, full screen (counts only when 1) and refresh rate; -1 is none.
    int pending[4] = { -1, -1, -1, -1 };
    std::vector<std::vector<int>> requests;
    std::function<void(bool)> onAllowCursorHide;
    std::function<bool()> onApply;

    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    Resolution GetCurrentResolution() const override { return current; }
    bool IsFullScreen() const override { return fullScreen; }
    void GetRequestedResolution(int& w, int& h, int& full, int& rate) const override
    {
        w = pending[0];
        h = pending[1];
        full = pending[2];
        rate = pending[3];
    }
    void RequestResolution(int w, int h, bool full, int rate) override { requests.push_back({ w, h, full ? 1 : 0, rate }); }
    void SetAllowCursorHide(bool allow) override
    {
        if (onAllowCursorHide)
            onAllowCursorHide(allow);
        ScreenManager::SetAllowCursorHide(allow);
    }
    bool ApplyRequestedResolution() override { return onApply ? onApply() : false; }
};

// Installs a new test screen manager as the one instance; ReleaseScreenManager deletes it.
inline TestScreenManager& InstallTestScreenManager()
{
    ReleaseScreenManager();
    TestScreenManager* screen = DUROZ_NEW(TestScreenManager, kMemDefault)();
    InstallScreenManager(screen);
    return *screen;
}
