// The optional window: it shows every frame presented on one layer (the first that presents
// after it opens), drawn by SDL2's software renderer from the read-back frame. Headless runs
// never open it. Its left mouse button stands in for a finger, and its keys are the engine's key
// codes. Opened without a window manager's placement, it is centred on its screen and kept
// inside it. Main thread only.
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
    // A key of the keyboard pressed (true) or released, as the engine's key code (the ASCII
    // code of the unshifted key for letters, digits, punctuation, space, return, escape; 256 up
    // for the keypad, arrows, function keys and modifiers). Held keys' repeats are not told.
    using KeyCallback = void (*)(int keyCode, bool pressed, void* userData);
    static void SetKeyCallback(KeyCallback callback, void* userData);
    // The engine's key code of a key symbol of the window library; 0 for a key it has none for.
    static int KeyCodeOfSymbol(int symbol);
    // Hands the window's pending mouse and key events to the callbacks; each shown frame does it
    // too.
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
    // Test control: where the X server has the window's top left on its screen, and the screen's
    // size; false without a window on X.
    static bool GetWindowPlacement(int& x, int& y, int& screenWidth, int& screenHeight);
};
