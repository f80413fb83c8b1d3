/*
 * Drives the window from both ends: a GL pattern is presented through a layer and read back from
 * the X server, and input is pushed into SDL's own queue and pumped out to recording callbacks.
 * The cases that open a window share a fixture that owns the GL objects and skips without a
 * display. The key table is checked with no window at all, and a last fixture strips the display
 * from the environment to see Open refuse. Callbacks receive pointers to locals of a case, so a
 * case that sets one clears it before returning.
 */
#include <gtest/gtest.h>
#include <SDL.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "Platform/Graphics/GLLayer.h"
#include "Platform/Graphics/PresentWindow.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Runs where an X server is given to it: CTest runs it under xvfb-run with
    // DUROZ_WINDOW_TEST set; a plain run of the binary has no display to open a window on.
    class PresentWindowTest : public GLTestFixture
    {
    protected:
        void SetUp() override
        {
            // The skip returns from SetUp, so the GL fixture is not started and the case's body
            // does not run. GoogleTest still calls TearDown afterwards.
            if (std::getenv("DUROZ_WINDOW_TEST") == nullptr)
                GTEST_SKIP() << "needs an X display: CTest runs it under xvfb-run";
            GLTestFixture::SetUp();
        }
        // Each case's window goes with its case, and with the last window SDL would close its
        // connection to the display: the next case would connect again, to a server that may be
        // resetting after losing its last client ("SDL found no display"). The process holds one
        // more use of SDL's video from the first window on, so every case after the first opens
        // its window on the connection that is already there.
        static bool OpenWindow()
        {
            if (!PresentWindow::Open("Duroz"))
                return false;
            // A static local is initialised once, on the first successful open, so SDL's use count
            // for video rises by one for the whole process however many cases come through here.
            // It comes after Open so that a failed open leaves nothing held.
            static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            return held;
        }
        void TearDown() override
        {
            PresentWindow::Close();
            // Zero means nothing was generated. After a skipped SetUp both names are still 0, so
            // no GL call is made. The deletes come before the base's TearDown because they need a
            // current context.
            if (m_Renderbuffer != 0)
                gGL.glDeleteRenderbuffers(1, &m_Renderbuffer);
            if (m_Framebuffer != 0)
                gGL.glDeleteFramebuffers(1, &m_Framebuffer);
            GLTestFixture::TearDown();
        }
        // A frame of the layer: left half red, right half blue, the top quarter green.
        void PresentPattern(GLLayer& layer)
        {
            // Overwrites both names, so a case that presents twice deletes the first pair itself.
            // A failing ASSERT in here leaves only this function, with the failure recorded, and
            // the case carries on.
            gGL.glGenRenderbuffers(1, &m_Renderbuffer);
            gGL.glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
            // The call is given only the layer, so the renderbuffer must already be bound, and the
            // layer must have its bounds by now because its size decides the storage.
            ASSERT_TRUE(Context().RenderbufferStorage(&layer));
            gGL.glGenFramebuffers(1, &m_Framebuffer);
            gGL.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
            gGL.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
            gGL.glEnable(GL_SCISSOR_TEST);
            // GL counts rows from the bottom, so in a 48 by 32 frame y 24 with height 8 is the top
            // quarter. It is painted last and covers the upper ends of both halves; in another
            // order red and blue would hide it.
            const struct
            {
                int x, y, w, h;
                float r, g, b;
            } parts[] = { { 0, 0, 24, 32, 1, 0, 0 }, { 24, 0, 24, 32, 0, 0, 1 }, { 0, 24, 48, 8, 0, 1, 0 } };
            for (const auto& p : parts)
            {
                // glClear ignores the viewport but obeys the scissor, which is what turns each
                // clear into a filled rectangle.
                gGL.glScissor(p.x, p.y, p.w, p.h);
                gGL.glClearColor(p.r, p.g, p.b, 1);
                gGL.glClear(GL_COLOR_BUFFER_BIT);
            }
            // Left on, the last rectangle would go on clipping later clears and framebuffer blits
            // in this context.
            gGL.glDisable(GL_SCISSOR_TEST);
            ASSERT_TRUE(Context().PresentRenderbuffer());
        }
        GLuint m_Renderbuffer = 0;
        GLuint m_Framebuffer = 0;
    };

    TEST_F(PresentWindowTest, TheWindowShowsThePresentedFrameUpright)
    {
        ASSERT_TRUE(OpenWindow());
        GLLayer layer;
        layer.SetBounds(48, 32);
        PresentPattern(layer);
        // Compared with 1 outright, not with a count taken before the present, so frames shown in
        // an earlier window must not be included.
        EXPECT_EQ(1, PresentWindow::GetShownFrameCount());
        int width = 0, height = 0;
        PresentWindow::GetWindowSize(width, height);
        // Open was given only a title, so this size can only have come from the presented layer.
        EXPECT_EQ(48, width);
        EXPECT_EQ(32, height);

        // The window's rows run from the top: GL's top quarter is its first rows.
        struct Probe
        {
            // Window row y is GL row 31 - y. Probe (4, 2) is GL row 29, inside 24 to 31, hence
            // green; (4, 20) is row 11, red; (40, 28) is row 3, blue. Shown upside down, (4, 2)
            // would read red and (40, 28) green; mirrored, the two lower probes would swap
            // colours.
            int x, y;
            uint8_t rgb[3];
        } probes[] = { { 4, 2, { 0, 255, 0 } }, { 40, 4, { 0, 255, 0 } }, { 4, 20, { 255, 0, 0 } }, { 40, 28, { 0, 0, 255 } } };
        for (const Probe& probe : probes)
        {
            uint8_t pixel[4] = {};
            ASSERT_TRUE(PresentWindow::ReadWindowPixel(probe.x, probe.y, pixel));
            // Only the three colour channels are compared; alpha is left out.
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(probe.rgb[c], pixel[c], 2) << probe.x << "," << probe.y << " channel " << c;
        }
    }

    struct WindowMouseEvent
    {
        int phase;
        float x, y;
    };

    // The user data must be the vector the case registered, and that vector must outlive the
    // registration.
    void RecordWindowMouse(int phase, float x, float y, void* userData)
    {
        static_cast<std::vector<WindowMouseEvent>*>(userData)->push_back(WindowMouseEvent{ phase, x, y });
    }

    TEST_F(PresentWindowTest, TheLeftButtonDragsAFingerAcrossTheWindow)
    {
        ASSERT_TRUE(OpenWindow());
        GLLayer layer;
        layer.SetBounds(48, 32);
        // A frame goes first because positions are told as fractions of the window's size, which
        // this present makes 48 by 32.
        PresentPattern(layer);
        std::vector<WindowMouseEvent> events;
        PresentWindow::SetMouseCallback(&RecordWindowMouse, &events);
        // The window's own event queue, as SDL fills it from the X server: a left drag, then a
        // right click, which is no finger.
        const struct
        {
            Uint32 type;
            Uint8 button;
            // Seven events must give three calls. The first motion has no button down, and the
            // last three belong to the right button, so only the left press, the motion during it
            // and the left release are told.
            int x, y;
        } input[] = { { SDL_MOUSEMOTION, 0, 4, 4 }, { SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 12, 8 }, { SDL_MOUSEMOTION, 0, 36, 24 },
                      { SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 36, 24 }, { SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 20, 20 },
                      { SDL_MOUSEMOTION, 0, 30, 30 }, { SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 30 } };
        for (const auto& in : input)
        {
            SDL_Event event = {};
            event.type = in.type;
            // SDL_Event is a union, so the type decides which member may be filled. The motion's
            // button mask stays 0, so a drag has to be recognised from the press that came before
            // it.
            if (in.type == SDL_MOUSEMOTION)
            {
                event.motion.x = in.x;
                event.motion.y = in.y;
            }
            else
            {
                event.button.button = in.button;
                event.button.x = in.x;
                event.button.y = in.y;
            }
            // SDL returns 1 for a queued event, 0 for a filtered one and a negative number on
            // error.
            ASSERT_EQ(1, SDL_PushEvent(&event));
        }
        PresentWindow::PumpEvents();
        // Cleared while the vector still exists; a later pump would otherwise write through a
        // dangling pointer.
        PresentWindow::SetMouseCallback(nullptr, nullptr);

        ASSERT_EQ(3u, events.size());
        // Press at 12/48 and 8/32, which is (0.25, 0.25); drag and release at 36/48 and 24/32,
        // which is (0.75, 0.75).
        const WindowMouseEvent expected[] = { { 0, 12 / 48.0f, 8 / 32.0f }, { 1, 36 / 48.0f, 24 / 32.0f }, { 3, 36 / 48.0f, 24 / 32.0f } };
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(expected[i].phase, events[i].phase) << i;
            EXPECT_FLOAT_EQ(expected[i].x, events[i].x) << i;
            EXPECT_FLOAT_EQ(expected[i].y, events[i].y) << i;
        }
    }
}

namespace
{
    TEST_F(PresentWindowTest, TheCloseButtonIsReportedOnce)
    {
        ASSERT_TRUE(OpenWindow());
        int closes = 0;
        // A lambda without captures converts to the plain function pointer the callback needs, so
        // the counter travels as user data.
        PresentWindow::SetCloseCallback([](void* count) { ++*static_cast<int*>(count); }, &closes);
        // Pumped before any close is pushed, so that the events of opening are consumed and shown
        // not to count.
        PresentWindow::PumpEvents();
        EXPECT_EQ(0, closes) << "opening is no close";

        // What SDL makes of the window manager's close: the window's event, then the quit that
        // the last window's close brings.
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(SDL_GetWindowFromID(1));
        ASSERT_EQ(1, SDL_PushEvent(&event));
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        ASSERT_EQ(1, SDL_PushEvent(&quit));
        // Both events are waiting in the same pump, yet the user closed the window once, so the
        // second must not be told again.
        PresentWindow::PumpEvents();
        PresentWindow::SetCloseCallback(nullptr, nullptr);
        EXPECT_EQ(1, closes);
        EXPECT_TRUE(PresentWindow::IsOpen()) << "the window stays until the application ends";
    }
}

namespace
{
    struct WindowKeyEvent
    {
        int code;
        bool pressed;
    };
    void RecordWindowKey(int code, bool pressed, void* events)
    {
        static_cast<std::vector<WindowKeyEvent>*>(events)->push_back(WindowKeyEvent{ code, pressed });
    }

    TEST_F(PresentWindowTest, KeysPressedAndReleasedReachTheKeyCallbackAsEngineCodesWithoutRepeats)
    {
        ASSERT_TRUE(PresentWindow::Open("Duroz"));
        std::vector<WindowKeyEvent> events;
        PresentWindow::SetKeyCallback(&RecordWindowKey, &events);
        // Of seven events four are told: the two repeats are dropped, and the audio key has engine
        // code 0, so it is not told either. Right is released while shift is still held, so the
        // releases need not mirror the presses.
        const struct
        {
            Uint32 type;
            SDL_Keycode symbol;
            Uint8 repeat;
        } input[] = { { SDL_KEYDOWN, SDLK_RIGHT, 0 }, { SDL_KEYDOWN, SDLK_RIGHT, 1 }, { SDL_KEYDOWN, SDLK_RIGHT, 1 }, { SDL_KEYDOWN, SDLK_LSHIFT, 0 },
                      { SDL_KEYUP, SDLK_RIGHT, 0 }, { SDL_KEYDOWN, SDLK_AUDIOPLAY, 0 }, { SDL_KEYUP, SDLK_LSHIFT, 0 } };
        for (const auto& in : input)
        {
            SDL_Event event = {};
            event.type = in.type;
            event.key.state = in.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.repeat = in.repeat;
            // Only the symbol is filled in, not the scancode, so the translation has to go by
            // symbol.
            event.key.keysym.sym = in.symbol;
            ASSERT_EQ(1, SDL_PushEvent(&event));
        }
        PresentWindow::PumpEvents();
        PresentWindow::SetKeyCallback(nullptr, nullptr);
        ASSERT_EQ(4u, events.size());
        const WindowKeyEvent expected[] = { { 275, true }, { 304, true }, { 275, false }, { 304, false } };
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(expected[i].code, events[i].code) << i;
            EXPECT_EQ(expected[i].pressed, events[i].pressed) << i;
        }
    }

    TEST_F(PresentWindowTest, TheWindowIsCentredOnItsScreenAndKeptInsideIt)
    {
        ASSERT_TRUE(PresentWindow::Open("Duroz"));
        GLLayer layer;
        layer.SetBounds(48, 32);
        PresentPattern(layer);
        int x = 0, y = 0, screenWidth = 0, screenHeight = 0;
        ASSERT_TRUE(PresentWindow::GetWindowPlacement(x, y, screenWidth, screenHeight));
        ASSERT_GT(screenHeight, 64);
        // Whole-number division: on a screen 1024 wide a window of 48 stands at (1024 - 48) / 2 =
        // 488.
        EXPECT_EQ((screenWidth - 48) / 2, x);
        EXPECT_EQ((screenHeight - 32) / 2, y);

        // Taller than the screen: its top stays on it.
        gGL.glDeleteRenderbuffers(1, &m_Renderbuffer);
        // PresentPattern generates new names into the same members, so the first pair must go now
        // or TearDown could no longer reach it.
        gGL.glDeleteFramebuffers(1, &m_Framebuffer);
        // Centring alone would put the top at (screenHeight - (screenHeight + 100)) / 2 = -50;
        // keeping the window inside the screen makes that 0. The width still fits, so x stays
        // centred.
        layer.SetBounds(64, screenHeight + 100);
        PresentPattern(layer);
        ASSERT_TRUE(PresentWindow::GetWindowPlacement(x, y, screenWidth, screenHeight));
        EXPECT_EQ((screenWidth - 64) / 2, x);
        EXPECT_EQ(0, y);
    }
}

TEST(PresentWindowKeys, TheWindowLibrarysKeySymbolsAreTheEnginesKeyCodes)
{
    // SDL's symbols up to 127 are already the engine's codes. Keys without a character carry bit
    // 30 over a scancode, so they need mapping: SDLK_UP is 1073741906 and becomes 273. The two
    // orders differ, as SDL puts keypad 0 after keypad 9 and lists the arrows from right to up, so
    // one offset will not do. Pause maps below 256, to 19. The last row must give 0: function keys
    // past F15, and 200, which is a plain number but not ASCII.
    const struct
    {
        SDL_Keycode symbol;
        int code;
    } keys[] = { { SDLK_a, 97 }, { SDLK_z, 122 }, { SDLK_0, 48 }, { SDLK_9, 57 }, { SDLK_SPACE, 32 }, { SDLK_RETURN, 13 }, { SDLK_ESCAPE, 27 },
                 { SDLK_BACKSPACE, 8 }, { SDLK_TAB, 9 }, { SDLK_DELETE, 127 }, { SDLK_COMMA, 44 }, { SDLK_SLASH, 47 }, { SDLK_LEFTBRACKET, 91 },
                 { SDLK_UP, 273 }, { SDLK_DOWN, 274 }, { SDLK_RIGHT, 275 }, { SDLK_LEFT, 276 }, { SDLK_RSHIFT, 303 }, { SDLK_LSHIFT, 304 },
                 { SDLK_RCTRL, 305 }, { SDLK_LCTRL, 306 }, { SDLK_RALT, 307 }, { SDLK_LALT, 308 }, { SDLK_LGUI, 310 }, { SDLK_F1, 282 },
                 { SDLK_F12, 293 }, { SDLK_F15, 296 }, { SDLK_KP_0, 256 }, { SDLK_KP_9, 265 }, { SDLK_KP_ENTER, 271 }, { SDLK_HOME, 278 },
                 { SDLK_PAGEDOWN, 281 }, { SDLK_CAPSLOCK, 301 }, { SDLK_PAUSE, 19 },
                 { SDLK_AUDIOPLAY, 0 }, { SDLK_F20, 0 }, { SDLK_UNKNOWN, 0 }, { 200, 0 } };
    for (const auto& key : keys)
        EXPECT_EQ(key.code, PresentWindow::KeyCodeOfSymbol(key.symbol)) << key.symbol;
}

namespace
{
    // Runs everywhere: the display is taken away for the case and given back after it.
    class PresentWindowWithoutDisplayTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            for (Saved& saved : m_Saved)
            {
                const char* value = std::getenv(saved.name);
                saved.had = value != nullptr;
                // Copied into a string before the variable is removed, since the pointer from
                // getenv need not stay valid after that.
                saved.value = value != nullptr ? value : "";
                unsetenv(saved.name);
            }
        }
        void TearDown() override
        {
            PresentWindow::Close();
            for (const Saved& saved : m_Saved)
            {
                // A variable that was unset is removed again rather than restored as empty,
                // because the two can mean different things to SDL.
                if (saved.had)
                    setenv(saved.name, saved.value.c_str(), 1);
                else
                    unsetenv(saved.name);
            }
        }

        struct Saved
        {
            const char* name;
            bool had;
            std::string value;
        };
        Saved m_Saved[3] = { { "DISPLAY", false, "" }, { "WAYLAND_DISPLAY", false, "" }, { "SDL_VIDEODRIVER", false, "" } };
    };

    TEST_F(PresentWindowWithoutDisplayTest, AVideoDriverThatShowsNothingIsRefusedWithTheReason)
    {
        // SDL can start these drivers without a display, so its video starting is no proof that a
        // window would be seen; Open has to refuse them by name.
        for (const char* driver : { "offscreen", "dummy" })
        {
            SCOPED_TRACE(driver);
            // Set before Open because SDL reads it when its video starts. TearDown puts the old
            // value back.
            setenv("SDL_VIDEODRIVER", driver, 1);
            // A new capture for each driver, so the count of 1 below belongs to this turn alone.
            LogEntryCapture log;
            EXPECT_FALSE(PresentWindow::Open("Duroz"));
            EXPECT_FALSE(PresentWindow::IsOpen());
            EXPECT_EQ(1, log.Count(std::string("The window could not be opened: SDL found no display, and its video driver \"") + driver +
                                   "\" shows nothing (DISPLAY must name a running X server)"))
                << log.Describe();
        }
    }

    TEST_F(PresentWindowWithoutDisplayTest, NoDisplayOpensNoWindow)
    {
        // SDL finds neither an X server nor a compositor, and falls back to what it has.
        LogEntryCapture log;
        EXPECT_FALSE(PresentWindow::Open("Duroz"));
        EXPECT_FALSE(PresentWindow::IsOpen());
        const std::vector<LogEntryCapture::Entry> entries = log.Entries();
        ASSERT_EQ(1u, entries.size()) << log.Describe();
        // Position 0 means the message starts with this text. The rest is left open because it
        // depends on what SDL falls back to.
        EXPECT_EQ(0u, entries[0].message.find("The window could not be opened: ")) << entries[0].message;
        EXPECT_EQ(kLogModeError, entries[0].mode);
    }
}
