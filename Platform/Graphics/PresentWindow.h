// The optional window: it shows every frame presented on one layer (the first that presents
// after it opens), drawn by SDL2's software renderer from the read-back frame. Headless runs
// never open it. Main thread only.
#pragma once

#include <cstdint>

class GLLayer;

class PresentWindow
{
public:
    // False, with a message, when there is no display to open a window on.
    static bool Open(const char* title);
    static void Close();
    static bool IsOpen();
    // Test control: frames shown so far, and a pixel of the window as the X server holds it
    // (from the top left); false when it cannot be read.
    static int GetShownFrameCount();
    static bool ReadWindowPixel(int x, int y, uint8_t rgba[4]);
    static void GetWindowSize(int& width, int& height);
};
