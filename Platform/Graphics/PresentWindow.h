// The optional window: it shows every frame presented on one layer (the first that presents
// after it opens), drawn by SDL2's software renderer from the read-back frame. Headless runs
// never open it. Its left mouse button stands in for a finger. Main thread only.
#pragma once

#include <cstdint>
#include <string>

class GLLayer;

class PresentWindow
{
public:
    // The left button's press (0), drag (1) and release (3), at a position in the window as a
    // fraction of its size (0 to 1, origin top left).
    using MouseCallback = void (*)(int phase, float x, float y, void* userData);
    static void SetMouseCallback(MouseCallback callback, void* userData);
    // Hands the window's pending mouse events to the callback; each shown frame does it too.
    static void PumpEvents();
    // Told once when the user closes the window (the window stays until Close).
    using CloseCallback = void (*)(void* userData);
    static void SetCloseCallback(CloseCallback callback, void* userData);

    // False, with a message, when there is no display to open a window on: logged, or given
    // in failure (and not logged) when the caller asks for it there.
    static bool Open(const char* title, std::string* failure = nullptr);
    static void Close();
    static bool IsOpen();
    // Test control: frames shown so far, and a pixel of the window as the X server holds it
    // (from the top left); false when it cannot be read.
    static int GetShownFrameCount();
    static bool ReadWindowPixel(int x, int y, uint8_t rgba[4]);
    static void GetWindowSize(int& width, int& height);
};
