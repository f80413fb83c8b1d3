#include "Platform/Graphics/PresentWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Platform/Foundation/SharedLibrary.h"
#include "Platform/Graphics/GLLayer.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

// SDL2 is opened when a window first opens rather than linked: linked, its dependencies cost
// every process of the engine their start-up, and only windowed runs use it.
#define DUROZ_WINDOW_FUNCTIONS(F) \
    F(SDL_CreateRenderer) \
    F(SDL_CreateTexture) \
    F(SDL_CreateWindow) \
    F(SDL_DestroyRenderer) \
    F(SDL_DestroyTexture) \
    F(SDL_DestroyWindow) \
    F(SDL_GetCurrentVideoDriver) \
    F(SDL_GetDisplayBounds) \
    F(SDL_GetError) \
    F(SDL_GetWindowDisplayIndex) \
    F(SDL_GetWindowSize) \
    F(SDL_GetWindowWMInfo) \
    F(SDL_InitSubSystem) \
    F(SDL_PollEvent) \
    F(SDL_QuitSubSystem) \
    F(SDL_RenderClear) \
    F(SDL_RenderCopyEx) \
    F(SDL_RenderPresent) \
    F(SDL_SetHint) \
    F(SDL_SetRenderDrawColor) \
    F(SDL_SetWindowPosition) \
    F(SDL_SetWindowSize) \
    F(SDL_UpdateTexture)

namespace
{
    const char* const kWindowLibraryName = "libSDL2-2.0.so.0";

    struct WindowLibrary
    {
#define DUROZ_WINDOW_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
        DUROZ_WINDOW_FUNCTIONS(DUROZ_WINDOW_FUNCTION_POINTER)
#undef DUROZ_WINDOW_FUNCTION_POINTER
    };
    WindowLibrary gSDL;

    bool OpenWindowLibrary(std::string& error)
    {
        void* library = OpenSharedLibrary(kWindowLibraryName, error);
        if (library == nullptr)
            return false;
        WindowLibrary loaded;
#define DUROZ_WINDOW_RESOLVE(name)                                                                                 \
    if ((loaded.name = reinterpret_cast<decltype(&::name)>(FindSharedLibraryFunction(library, kWindowLibraryName, #name, error))) == nullptr) \
        return false;
        DUROZ_WINDOW_FUNCTIONS(DUROZ_WINDOW_RESOLVE)
#undef DUROZ_WINDOW_RESOLVE
        gSDL = loaded;
        return true;
    }

    // Once per process; the library stays open to the end.
    bool LoadWindowLibrary(std::string& error)
    {
        static std::string failure;
        static const bool loaded = OpenWindowLibrary(failure);
        error = failure;
        return loaded;
    }

    struct WindowState
    {
        SDL_Window* window = nullptr;
        SDL_Renderer* renderer = nullptr;
        SDL_Texture* texture = nullptr;
        int textureWidth = 0;
        int textureHeight = 0;
        const GLLayer* layer = nullptr;
        int shownFrames = 0;
        bool buttonDown = false;
        bool closed = false;
    };
    WindowState gWindow;
    PresentWindow::MouseCallback gMouseCallback = nullptr;
    void* gMouseUserData = nullptr;
    PresentWindow::CloseCallback gCloseCallback = nullptr;
    void* gCloseUserData = nullptr;
    PresentWindow::KeyCallback gKeyCallback = nullptr;
    void* gKeyUserData = nullptr;

    // SDL's symbols of the keys that have no character, to the engine's codes.
    struct SymbolCode
    {
        SDL_Keycode symbol;
        int code;
    };
    const SymbolCode kSymbolCodes[] = {
        { SDLK_KP_0, 256 }, { SDLK_KP_1, 257 }, { SDLK_KP_2, 258 }, { SDLK_KP_3, 259 }, { SDLK_KP_4, 260 }, { SDLK_KP_5, 261 },
        { SDLK_KP_6, 262 }, { SDLK_KP_7, 263 }, { SDLK_KP_8, 264 }, { SDLK_KP_9, 265 }, { SDLK_KP_PERIOD, 266 }, { SDLK_KP_DIVIDE, 267 },
        { SDLK_KP_MULTIPLY, 268 }, { SDLK_KP_MINUS, 269 }, { SDLK_KP_PLUS, 270 }, { SDLK_KP_ENTER, 271 }, { SDLK_KP_EQUALS, 272 },
        { SDLK_UP, 273 }, { SDLK_DOWN, 274 }, { SDLK_RIGHT, 275 }, { SDLK_LEFT, 276 }, { SDLK_INSERT, 277 }, { SDLK_HOME, 278 },
        { SDLK_END, 279 }, { SDLK_PAGEUP, 280 }, { SDLK_PAGEDOWN, 281 }, { SDLK_F1, 282 }, { SDLK_F2, 283 }, { SDLK_F3, 284 },
        { SDLK_F4, 285 }, { SDLK_F5, 286 }, { SDLK_F6, 287 }, { SDLK_F7, 288 }, { SDLK_F8, 289 }, { SDLK_F9, 290 }, { SDLK_F10, 291 },
        { SDLK_F11, 292 }, { SDLK_F12, 293 }, { SDLK_F13, 294 }, { SDLK_F14, 295 }, { SDLK_F15, 296 }, { SDLK_NUMLOCKCLEAR, 300 },
        { SDLK_CAPSLOCK, 301 }, { SDLK_SCROLLLOCK, 302 }, { SDLK_RSHIFT, 303 }, { SDLK_LSHIFT, 304 }, { SDLK_RCTRL, 305 },
        { SDLK_LCTRL, 306 }, { SDLK_RALT, 307 }, { SDLK_LALT, 308 }, { SDLK_RGUI, 309 }, { SDLK_LGUI, 310 }, { SDLK_MODE, 313 },
        { SDLK_HELP, 315 }, { SDLK_PRINTSCREEN, 316 }, { SDLK_SYSREQ, 317 }, { SDLK_PAUSE, 19 }, { SDLK_MENU, 319 },
        { SDLK_APPLICATION, 319 }, { SDLK_CLEAR, 12 },
    };

    void SendKey(const SDL_KeyboardEvent& key)
    {
        if (gKeyCallback == nullptr || key.repeat != 0)
            return;
        const int code = PresentWindow::KeyCodeOfSymbol(key.keysym.sym);
        if (code != 0)
            gKeyCallback(code, key.state == SDL_PRESSED, gKeyUserData);
    }

    // Without a window manager the window stays where it was made; a manager may place it anew.
    void PlaceInsideScreen(SDL_Window* window, int width, int height)
    {
        SDL_Rect screen;
        const int display = gSDL.SDL_GetWindowDisplayIndex(window);
        if (gSDL.SDL_GetDisplayBounds(display < 0 ? 0 : display, &screen) != 0 || screen.w <= 0 || screen.h <= 0)
            return;
        // Centred; one larger than the screen keeps its top left on it.
        const int x = screen.x + (width < screen.w ? (screen.w - width) / 2 : 0);
        const int y = screen.y + (height < screen.h ? (screen.h - height) / 2 : 0);
        gSDL.SDL_SetWindowPosition(window, x, y);
    }

    // The window manager's close button gives a window event, then (for the last window) a
    // quit event: one close either way.
    void SendClose()
    {
        if (gWindow.closed)
            return;
        gWindow.closed = true;
        if (gCloseCallback != nullptr)
            gCloseCallback(gCloseUserData);
    }

    void SendMouse(int phase, int x, int y)
    {
        int width = 0, height = 0;
        gSDL.SDL_GetWindowSize(gWindow.window, &width, &height);
        if (gMouseCallback == nullptr || width <= 0 || height <= 0)
            return;
        gMouseCallback(phase, (float)x / (float)width, (float)y / (float)height, gMouseUserData);
    }

    void ShowFrame(const GLLayer& layer, void*)
    {
        WindowState& w = gWindow;
        if (w.window == nullptr)
            return;
        if (w.layer == nullptr)
            w.layer = &layer;
        if (w.layer != &layer || layer.GetLastFrame().empty())
            return;
        const int width = layer.GetFrameWidth(), height = layer.GetFrameHeight();
        if (w.texture == nullptr || w.textureWidth != width || w.textureHeight != height)
        {
            if (w.texture != nullptr)
                gSDL.SDL_DestroyTexture(w.texture);
            // RGBA bytes in memory order.
            w.texture = gSDL.SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
            w.textureWidth = width;
            w.textureHeight = height;
            gSDL.SDL_SetWindowSize(w.window, width, height);
            PlaceInsideScreen(w.window, width, height);
        }
        if (w.texture == nullptr)
            return;
        gSDL.SDL_UpdateTexture(w.texture, nullptr, layer.GetLastFrame().data(), width * 4);
        gSDL.SDL_RenderClear(w.renderer);
        // GL rows run bottom-up.
        gSDL.SDL_RenderCopyEx(w.renderer, w.texture, nullptr, nullptr, 0.0, nullptr, SDL_FLIP_VERTICAL);
        gSDL.SDL_RenderPresent(w.renderer);
        PresentWindow::PumpEvents();
        w.shownFrames++;
    }

    const char* const kNoDisplay = "SDL found no display (DISPLAY must name a running X server)";

    bool IsSet(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0';
    }

    // SDL falls back to these when it finds no display: a window would open and show nothing.
    bool ShowsNothing(const char* driver)
    {
        return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    }

    bool X11Handles(Display*& display, Window& window)
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (gWindow.window == nullptr || !gSDL.SDL_GetWindowWMInfo(gWindow.window, &info) || info.subsystem != SDL_SYSWM_X11)
            return false;
        display = info.info.x11.display;
        window = info.info.x11.window;
        return display != nullptr;
    }
}

bool PresentWindow::Open(const char* title, std::string* failure)
{
    if (gWindow.window != nullptr)
        return true;
    const auto fail = [failure](const char* reason) {
        const std::string text = std::string("The window could not be opened: ") + reason;
        if (failure != nullptr)
            *failure = text;
        else
            ErrorString(text.c_str());
        return false;
    };
    std::string unavailable;
    if (!LoadWindowLibrary(unavailable))
        return fail(unavailable.c_str());
    // Software all the way: the window surface must not be made through a GL renderer.
    gSDL.SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    gSDL.SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // SIGINT and SIGTERM stay the application's own (its run loop reads them).
    gSDL.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a runtime folder no compositor can be reached, and the Wayland library says so on
    // its own; only X is tried then (a driver the user names is kept).
    const bool driverNamed = IsSet("SDL_VIDEODRIVER");
    if (!driverNamed && !IsSet("XDG_RUNTIME_DIR") && !IsSet("WAYLAND_DISPLAY") && !IsSet("WAYLAND_SOCKET"))
        gSDL.SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (gSDL.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(driverNamed ? gSDL.SDL_GetError() : kNoDisplay);
    const char* driver = gSDL.SDL_GetCurrentVideoDriver();
    if (ShowsNothing(driver))
    {
        gSDL.SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(Format("SDL found no display, and its video driver \"%s\" shows nothing (DISPLAY must name a running X server)",
                           driver != nullptr ? driver : "")
                        .c_str());
    }
    gWindow.window = gSDL.SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64, SDL_WINDOW_SHOWN);
    if (gWindow.window != nullptr)
        gWindow.renderer = gSDL.SDL_CreateRenderer(gWindow.window, -1, SDL_RENDERER_SOFTWARE);
    if (gWindow.renderer == nullptr)
    {
        const std::string reason = gSDL.SDL_GetError();
        Close();
        return fail(reason.c_str());
    }
    gSDL.SDL_SetRenderDrawColor(gWindow.renderer, 0, 0, 0, 255);
    GLLayer::SetPresentObserver(&ShowFrame, nullptr);
    return true;
}

void PresentWindow::Close()
{
    GLLayer::SetPresentObserver(nullptr, nullptr);
    if (gWindow.texture != nullptr)
        gSDL.SDL_DestroyTexture(gWindow.texture);
    if (gWindow.renderer != nullptr)
        gSDL.SDL_DestroyRenderer(gWindow.renderer);
    if (gWindow.window != nullptr)
    {
        gSDL.SDL_DestroyWindow(gWindow.window);
        gSDL.SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    gWindow = WindowState();
}

void PresentWindow::SetMouseCallback(MouseCallback callback, void* userData)
{
    gMouseCallback = callback;
    gMouseUserData = userData;
}

void PresentWindow::SetKeyCallback(KeyCallback callback, void* userData)
{
    gKeyCallback = callback;
    gKeyUserData = userData;
}

int PresentWindow::KeyCodeOfSymbol(int symbol)
{
    // Keys with a character (letters lower case) are their ASCII code, as the engine's are.
    if (symbol == 8 || symbol == 9 || symbol == 13 || symbol == 27 || (symbol >= 32 && symbol <= 64) || (symbol >= 91 && symbol <= 122) || symbol == 127)
        return symbol;
    for (const SymbolCode& row : kSymbolCodes)
    {
        if (row.symbol == symbol)
            return row.code;
    }
    return 0;
}

void PresentWindow::SetCloseCallback(CloseCallback callback, void* userData)
{
    gCloseCallback = callback;
    gCloseUserData = userData;
}

void PresentWindow::PumpEvents()
{
    if (gWindow.window == nullptr)
        return;
    // Everything else is dropped, so the queue never fills.
    SDL_Event event;
    while (gSDL.SDL_PollEvent(&event))
    {
        switch (event.type)
        {
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && !gWindow.buttonDown)
                {
                    gWindow.buttonDown = true;
                    SendMouse(0, event.button.x, event.button.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (gWindow.buttonDown)
                    SendMouse(1, event.motion.x, event.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && gWindow.buttonDown)
                {
                    gWindow.buttonDown = false;
                    SendMouse(3, event.button.x, event.button.y);
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                SendKey(event.key);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE)
                    SendClose();
                break;
            case SDL_QUIT:
                SendClose();
                break;
            default:
                break;
        }
    }
}

bool PresentWindow::IsOpen()
{
    return gWindow.window != nullptr;
}

int PresentWindow::GetShownFrameCount()
{
    return gWindow.shownFrames;
}

void PresentWindow::GetWindowSize(int& width, int& height)
{
    width = height = 0;
    if (gWindow.window != nullptr)
        gSDL.SDL_GetWindowSize(gWindow.window, &width, &height);
}

bool PresentWindow::GetWindowPlacement(int& x, int& y, int& screenWidth, int& screenHeight)
{
    x = y = screenWidth = screenHeight = 0;
    Display* display = nullptr;
    Window window = 0;
    if (!X11Handles(display, window))
        return false;
    // Where the X server has it, whatever SDL was told.
    XSync(display, False);
    XWindowAttributes attributes;
    Window child = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child))
        return false;
    screenWidth = WidthOfScreen(attributes.screen);
    screenHeight = HeightOfScreen(attributes.screen);
    return true;
}

bool PresentWindow::ReadWindowPixel(int x, int y, uint8_t rgba[4])
{
    Display* display = nullptr;
    Window window = 0;
    if (!X11Handles(display, window))
        return false;
    XSync(display, False);
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const unsigned long masks[3] = { image->red_mask, image->green_mask, image->blue_mask };
    for (int c = 0; c < 3; ++c)
    {
        unsigned long mask = masks[c];
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            shift++;
        }
        const unsigned long value = (pixel >> shift) & mask;
        rgba[c] = mask != 0 ? (uint8_t)(value * 255 / mask) : 0;
    }
    rgba[3] = 255;
    XDestroyImage(image);
    return true;
}
