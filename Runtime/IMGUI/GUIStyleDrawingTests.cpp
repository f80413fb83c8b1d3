// What a GUI style draws (recorded in place of the device draws), which state it draws with, how
// content is placed, the native label, button and toggle, and the measuring and text-field
// drawing, on a bitmap font made in code.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIDefaultResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include "Runtime/IMGUI/GUITextureClip.h"
#include "Runtime/IMGUI/Style/GUIStyle.h"
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Renderers/Font.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/FontTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // The arguments of one texture draw, plus the clip rectangle in force at that moment. The
    // texture is kept as its instance ID, 0 for none, so a record holds no pointer to it.
    struct DrawnTexture
    {
        Rectf rect;
        int texture;
        ColorRGBAf color;
        RectOffset border;
        Rectf clip;
    };
    // Colour and size are read from the generator during the call; the record does not keep the
    // generator.
    struct DrawnText
    {
        Rectf rect;
        Rectf clip;
        ColorRGBA32 color;
        Vector2f size;
    };
    // Globals, because the draw call table holds plain function pointers, which cannot carry a
    // recorder object. SetUp empties both.
    std::vector<DrawnTexture> gDrawnTextures;
    std::vector<DrawnText> gDrawnTexts;

    void RecordTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, const RectOffset& border)
    {
        // The clip is read here and not after Draw, because DrawContent puts the visible rectangle
        // back before it returns.
        gDrawnTextures.push_back(DrawnTexture{ rect, texture != nullptr ? texture->GetInstanceID() : 0, color, border, GetGUITextureClipRect() });
    }

    void RecordText(const GUIStyle&, const Rectf& rect, TextMeshGenerator& generator)
    {
        gDrawnTexts.push_back(DrawnText{ rect, GetGUITextureClipRect(), generator.GetColor(), generator.GetSize() });
    }

    ::testing::AssertionResult SameRect(const Rectf& expected, const Rectf& actual)
    {
        if (expected.x == actual.x && expected.y == actual.y && expected.width == actual.width && expected.height == actual.height)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.width << ", " << actual.height << "), expected ("
                                             << expected.x << ", " << expected.y << ", " << expected.width << ", " << expected.height << ")";
    }

    // Replaces the device draws with the recorders and installs a fixed-width font as the default,
    // so that expected sizes can be worked out by hand. A style without a font of its own then
    // measures 8 per character and 16 per line.
    class GUIStyleDrawingTest : public FontTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture comes first here and last in TearDown, so it is set up for as long
            // as the font and the textures are in use.
            FontTest::SetUp();
            InitBuiltinTextures();
            GUIState::SetHotControl(0);
            // Hover is masked by this flag, which lives outside the state that TearDown destroys,
            // so it is set afresh for each test.
            GetGUIPersistentState().allowHover = true;
            gDrawnTextures.clear();
            gDrawnTexts.clear();
            GetGUIStyleDrawCalls() = GUIStyleDrawCalls{ &RecordTexture, &RecordText };
            // Advance 8, line 16 at size 16, ascent 13, and one kerning pair.
            m_Font = CreateFixedFont();
            m_Font->SetLineSpacing(16.0f);
            m_Font->SetFontSize(16);
            m_Font->SetAscent(13.0f);
            // Makes "AV" 8 + 8 - 2 = 14 wide, which the measuring test relies on.
            m_Font->GetKerningValues().push_back(FontKerningPair{ 'A', 'V', -2.0f });
            InitializeDefaultFont(m_Font);
        }
        void TearDown() override
        {
            // The table is shared by the whole process, so the recorders must not stay in it for
            // later suites.
            GetGUIStyleDrawCalls() = GetDeviceGUIStyleDrawCalls();
            // Takes the test font out as the default before the base fixture is torn down.
            InitializeDefaultFont(nullptr);
            DestroyGUIState();
            GUIState::SetHotControl(0);
            CleanupBuiltinTextures();
            FontTest::TearDown();
        }

        // The event with its mouse, seen through one clip at visible (the event's local space).
        GUIState& Event(int type, Vector2f mouse = Vector2f(-1000.0f, -1000.0f), Rectf visible = Rectf(0.0f, 0.0f, 400.0f, 300.0f))
        {
            GUIState& state = GetGUIState();
            InputEvent& event = *state.m_CurrentEvent;
            // The clips are set up under a layout event; the type the test asked for is written
            // last.
            event.type = kEventLayout;
            // Callers give the mouse in the clip's local space, so the clip origin is added before
            // the push. With visible at (0, 50) a mouse at (20, 15) goes in as (20, 65).
            event.mousePosition = Vector2f(mouse.x + visible.x, mouse.y + visible.y);
            state.m_ClipStack.Clear();
            state.m_ClipStack.Begin(event);
            state.m_ClipStack.Push(event, visible, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
            event.type = type;
            return state;
        }

        // What the end of a pass does to them.
        static void ClearTooltips()
        {
            GUIState& state = GetGUIState();
            // Beginning a pass also resets the colours, m_Enabled and m_Changed, so a test must
            // set its own values after calling this.
            state.BeginGUIPass(nullptr);
            state.EndGUIPass();
        }

        Texture2D* MakeTexture(int width, int height)
        {
            Texture2D* texture = Create<Texture2D>();
            EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32));
            return texture;
        }

        // The image is an instance ID, with 0 for none, and a default tooltip is empty, so Draw
        // sets no tooltip for it.
        static GUIContent Content(const char* text, int image = 0, const char* tooltip = "")
        {
            GUIContent content;
            content.text = UTF16String(text);
            content.tooltip = UTF16String(tooltip);
            content.image = image;
            return content;
        }

        Font* m_Font = nullptr;
    };
}

TEST(RectOffset, RemoveAndAddWorkFromTheEdges)
{
    RectOffset offset;
    offset.left = 1;
    offset.right = 2;
    offset.top = 3;
    offset.bottom = 4;
    EXPECT_EQ(3, offset.GetHorizontal());
    EXPECT_EQ(7, offset.GetVertical());
    // From (10, 20, 30, 40) the near edges move in to 11 and 23 and the far ones from 40 and 60 to
    // 38 and 56, which leaves 27 x 33.
    EXPECT_TRUE(SameRect(Rectf(11.0f, 23.0f, 27.0f, 33.0f), offset.Remove(Rectf(10.0f, 20.0f, 30.0f, 40.0f))));
    // Outwards the edges become 9, 17, 42 and 64, so 33 x 47.
    EXPECT_TRUE(SameRect(Rectf(9.0f, 17.0f, 33.0f, 47.0f), offset.Add(Rectf(10.0f, 20.0f, 30.0f, 40.0f))));
    // The far edge comes from x + width, so a large x keeps the far edge where it was.
    const Rectf removed = offset.Remove(Rectf(1e7f, 0.0f, 3.0f, 7.0f));
    // At this size neighbouring floats are 1 apart, so the sum is exact and the far edge can be
    // compared without a tolerance.
    EXPECT_EQ(1e7f + 3.0f - 2.0f, removed.x + removed.width);
}

TEST_F(GUIStyleDrawingTest, TheRectangleSnapsByItsEdgesAndOnlyVerticalCullingSkipsIt)
{
    GUIStyle style;
    style.states[0].background = PPtr<Object>(MakeTexture(8, 8));
    style.border.left = 3;
    // Grows the background upwards, so each drawn rectangle starts 2 above the snapped one and is
    // 2 taller.
    style.overflow.top = 2;
    // The visible rectangle is 100 high, and the positions below are in its local space, where it
    // runs from 0 to 100.
    GUIState& state = Event(kEventRepaint, Vector2f(-1000.0f, -1000.0f), Rectf(0.0f, 50.0f, 400.0f, 100.0f));
    const GUIContent empty = Content("");
    // First row: the top 20.6 snaps to 21 and the bottom 30.8 to 31; less the overflow of 2 that
    // is y 19 and height 12. The second row replaces the width of 30 with the fixed 50.
    const struct
    {
        Rectf position;
        float fixedWidth;
        bool drawn;
        Rectf drawnAt;
    } cases[] = {
        { Rectf(10.4f, 20.6f, 30.2f, 10.2f), 0.0f, true, Rectf(10.0f, 19.0f, 31.0f, 12.0f) },
        { Rectf(10.0f, 20.0f, 30.0f, 10.0f), 50.0f, true, Rectf(10.0f, 18.0f, 50.0f, 12.0f) },
        // Wholly above the visible rect (y1 < 0), and wholly below it.
        { Rectf(10.0f, -30.0f, 30.0f, 20.0f), 0.0f, false, Rectf() },
        { Rectf(10.0f, 100.5f, 30.0f, 20.0f), 0.0f, false, Rectf() },
        // Wholly to its left: still drawn.
        { Rectf(-200.0f, 10.0f, 30.0f, 20.0f), 0.0f, true, Rectf(-200.0f, 8.0f, 30.0f, 22.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position.x + c.position.y);
        gDrawnTextures.clear();
        // One style serves all rows, so the fixed width is written each time, 0 included, which
        // means the width of the position counts.
        style.fixedWidth = c.fixedWidth;
        style.Draw(state, c.position, empty, false, false, false, false);
        ASSERT_EQ(c.drawn ? 1u : 0u, gDrawnTextures.size());
        if (!c.drawn)
            continue;
        EXPECT_TRUE(SameRect(c.drawnAt, gDrawnTextures[0].rect)) << "grown by the overflow";
        EXPECT_EQ(3, gDrawnTextures[0].border.left);
        EXPECT_TRUE(SameRect(state.m_ClipStack.GetVisibleRect(), gDrawnTextures[0].clip));
    }
}

TEST_F(GUIStyleDrawingTest, TheStateComesFromTheFlagsAndOnlyStatesWithABackground)
{
    // Indices into the states array; the "on" states start at 4.
    enum
    {
        kNormal = 0,
        kHover = 1,
        kActive = 2,
        kFocused = 3,
        kOnNormal = 4,
        kOnHover = 5,
        kOnActive = 6
    };
    // Has no background for the focused state, which is what makes focus fall back to hover in the
    // table.
    GUIStyle withHover;
    for (int s : { kNormal, kHover, kActive, kOnNormal, kOnHover, kOnActive })
        withHover.states[s].background = PPtr<Object>(MakeTexture(4, 4));
    // Only the normal state has a background, so each flag set on this style must end at normal.
    GUIStyle plain;
    plain.states[kNormal].background = withHover.states[kNormal].background;
    GUIStyle focusedToo = withHover;
    focusedToo.states[kFocused].background = PPtr<Object>(MakeTexture(4, 4));

    const struct
    {
        const char* what;
        const GUIStyle* style;
        bool hover, active, on, focus, enabled;
        int expected;
    } cases[] = {
        { "hover without a hover background", &plain, true, false, false, false, true, kNormal },
        { "hover", &withHover, true, false, false, false, true, kHover },
        { "focus falls back to hover with the mouse elsewhere", &withHover, false, false, false, true, true, kHover },
        { "focus with its own background", &focusedToo, false, false, false, true, true, kFocused },
        { "active needs hover", &withHover, false, true, false, false, true, kNormal },
        { "active and hover", &withHover, true, true, false, false, true, kActive },
        { "on and hover", &withHover, true, false, true, false, true, kOnHover },
        { "on with nothing else", &withHover, false, false, true, false, true, kOnNormal },
        { "disabled and on", &withHover, true, true, true, false, false, kOnNormal },
        { "disabled and on without an on background", &plain, true, true, true, false, false, kNormal },
        { "disabled and off", &withHover, true, true, false, true, false, kNormal },
    };
    GUIState& state = GetGUIState();
    for (const auto& c : cases)
    {
        // Written in each row, since GetStyleState reads it from the state and not from a
        // parameter.
        state.m_Enabled = c.enabled ? 1 : 0;
        // Called directly, past Draw, so the flags count as given and the allow-hover setting
        // plays no part.
        const GUIStyleState& chosen = c.style->GetStyleState(state, c.hover, c.active, c.on, c.focus);
        // Compares addresses: the result is a reference into the style's own array, not a copy.
        EXPECT_EQ(&c.style->states[c.expected], &chosen) << c.what;
    }
    state.m_Enabled = 1;
}

TEST_F(GUIStyleDrawingTest, DrawingByControlIDDerivesHoverActiveFocusAndTheTooltips)
{
    GUIStyle style;
    style.states[0].background = PPtr<Object>(MakeTexture(4, 4));
    style.states[1].background = PPtr<Object>(MakeTexture(4, 4));
    style.states[2].background = PPtr<Object>(MakeTexture(4, 4));
    style.states[1].textColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    const Rectf rect(10.0f, 10.0f, 50.0f, 20.0f);
    const GUIContent content = Content("", 0, "tip");
    // Looks at the last record only, so the records need not be cleared between the draws below.
    auto drawnTexture = [&]() { return gDrawnTextures.empty() ? 0 : gDrawnTextures.back().texture; };

    // Over the control, no hot control: hover, mouse used, mouse tooltip.
    GUIState& state = Event(kEventRepaint, Vector2f(20.0f, 15.0f));
    // Cleared first, so that the 1 checked below can only come from this draw.
    state.m_MouseUsed = 0;
    style.Draw(state, rect, content, 7, false);
    EXPECT_EQ(style.states[1].background.GetInstanceID(), drawnTexture());
    EXPECT_EQ(1, state.m_MouseUsed);
    ASSERT_NE(nullptr, state.m_MouseTooltip);
    EXPECT_TRUE(*state.m_MouseTooltip == UTF16String("tip"));

    // The far edge is outside.
    Event(kEventRepaint, Vector2f(60.0f, 15.0f));
    // The rectangle runs from 10 to 60 and its far edge does not belong to it, so a mouse at x 60
    // gives the normal state.
    style.Draw(state, rect, content, 7, false);
    EXPECT_EQ(style.states[0].background.GetInstanceID(), drawnTexture());

    // Hot and over it: active.
    GUIState::SetHotControl(7);
    Event(kEventRepaint, Vector2f(20.0f, 15.0f));
    // Hot and under the mouse sets hover as well as active, and the active state needs both.
    style.Draw(state, rect, content, 7, false);
    EXPECT_EQ(style.states[2].background.GetInstanceID(), drawnTexture());
    // Another control hot: not drawn hovered, but under the mouse it still shows its tooltip.
    GUIState::SetHotControl(8);
    // The tooltip from the earlier draws would otherwise make the check below pass by itself.
    ClearTooltips();
    style.Draw(state, rect, content, 7, false);
    EXPECT_EQ(style.states[0].background.GetInstanceID(), drawnTexture());
    EXPECT_NE(nullptr, state.m_MouseTooltip);
    GUIState::SetHotControl(0);

    // Keyboard control, mouse elsewhere: focus falls back to hover; the keyboard tooltip is set.
    ClearTooltips();
    // The default mouse position lies far outside the rectangle, so neither hover nor a mouse
    // tooltip can come from it.
    Event(kEventRepaint);
    state.m_KeyboardControl = 7;
    style.Draw(state, rect, content, 7, false);
    EXPECT_EQ(style.states[1].background.GetInstanceID(), drawnTexture());
    ASSERT_NE(nullptr, state.m_KeyboardTooltip);
    EXPECT_EQ(nullptr, state.m_MouseTooltip);
    // Without show-keyboard-focus (a window without focus) it is not focused.
    state.m_ShowKeyboardFocus = 0;
    style.Draw(state, rect, content, 7, false);
    EXPECT_EQ(style.states[0].background.GetInstanceID(), drawnTexture());
    state.m_ShowKeyboardFocus = 1;
    state.m_KeyboardControl = 0;

    // Hover is not drawn while hover is not allowed.
    GetGUIPersistentState().allowHover = false;
    Event(kEventRepaint, Vector2f(20.0f, 15.0f));
    // The mouse is over the control and no control is hot, so the masked flag alone leads to the
    // normal state.
    style.Draw(state, rect, content, 7, false);
    EXPECT_EQ(style.states[0].background.GetInstanceID(), drawnTexture());
    GetGUIPersistentState().allowHover = true;
}

TEST_F(GUIStyleDrawingTest, ColoursMultiplyAndADisabledGUIHalvesTheirAlpha)
{
    GUIStyle style;
    style.states[0].background = PPtr<Object>(MakeTexture(4, 4));
    style.states[0].textColor = ColorRGBAf(0.5f, 1.0f, 1.0f, 1.0f);
    Texture2D* image = MakeTexture(6, 6);
    GUIState& state = Event(kEventRepaint);
    state.m_Color = ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f);
    state.m_BackgroundColor = ColorRGBAf(0.5f, 1.0f, 1.0f, 0.8f);
    state.m_ContentColor = ColorRGBAf(1.0f, 1.0f, 0.5f, 1.0f);
    state.m_Enabled = 0;
    style.Draw(state, Rectf(0.0f, 0.0f, 100.0f, 20.0f), Content("ab", image->GetInstanceID()), false, false, false, false);
    ASSERT_EQ(2u, gDrawnTextures.size());
    // Colour times background colour is (0.5, 0.5, 1, 0.8), and the disabled GUI halves the alpha
    // to 0.4. The background is drawn before the content, so it is record 0.
    EXPECT_EQ(ColorRGBAf(0.5f, 0.5f, 1.0f, 0.4f), gDrawnTextures[0].color) << "background";
    // The image uses colour times content colour, (1, 0.5, 0.5, 1), with the alpha halved; the
    // style's text colour does not touch it.
    EXPECT_EQ(ColorRGBAf(1.0f, 0.5f, 0.5f, 0.5f), gDrawnTextures[1].color) << "image";
    ASSERT_EQ(1u, gDrawnTexts.size());
    // The text multiplies in the style's text colour too, which brings red to 0.5. Both sides go
    // through the same conversion to 8-bit channels, so they compare equal.
    EXPECT_EQ(ColorRGBA32(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f)), gDrawnTexts[0].color) << "text";
    state.m_Enabled = 1;
}

TEST_F(GUIStyleDrawingTest, ContentRectsPlaceImageAndTextByPositionAndAlignment)
{
    Rectf imageRect, textRect;
    float width = 0.0f, height = 0.0f;
    // Spans 10 to 110 across and 20 to 60 down.
    const Rectf R(10.0f, 20.0f, 100.0f, 40.0f);
    // Image left: the text one pixel right of the image, both centred vertically (unrounded).
    GUIStyle::CalcContentRects(R, Vector2f(20.0f, 20.0f), Vector2f(30.0f, 15.0f), imageRect, textRect, width, height, 0, 0, Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(SameRect(Rectf(10.0f, 20.0f, 20.0f, 20.0f), imageRect));
    // The text starts at 10 + 20 + 1 = 31, and (20 - 15) / 2 moves it down 2.5, which is left
    // unrounded.
    EXPECT_TRUE(SameRect(Rectf(31.0f, 22.5f, 30.0f, 15.0f), textRect));
    // 20 + 30, without the pixel between image and text.
    EXPECT_EQ(50.0f, width);
    EXPECT_EQ(20.0f, height);
    // An image taller than the rectangle is scaled down to it; a small one is never scaled up.
    GUIStyle::CalcContentRects(R, Vector2f(40.0f, 80.0f), Vector2f(0.0f, 0.0f), imageRect, textRect, width, height, 0, 0, Vector2f(0.0f, 0.0f));
    // The scale is min(40 / 80, 100 / 40) = 0.5, so 20 x 40.
    EXPECT_TRUE(SameRect(Rectf(10.0f, 20.0f, 20.0f, 40.0f), imageRect));
    GUIStyle::CalcContentRects(R, Vector2f(5.0f, 5.0f), Vector2f(0.0f, 0.0f), imageRect, textRect, width, height, 2, 4, Vector2f(0.0f, 0.0f));
    // 10 + 95 / 2 = 57.5 and 20 + 35 / 2 = 37.5, and both halves round up.
    EXPECT_TRUE(SameRect(Rectf(58.0f, 38.0f, 5.0f, 5.0f), imageRect)) << "image only, centred: " << imageRect.x << ", " << imageRect.y;
    // Image above, centred horizontally; the content offset moves everything.
    GUIStyle::CalcContentRects(R, Vector2f(10.0f, 10.0f), Vector2f(30.0f, 15.0f), imageRect, textRect, width, height, 1, 1, Vector2f(2.0f, 3.0f));
    // The content is 30 wide, so it starts at 10 + 35 + 2 = 47 and 20 + 3 = 23. The image is
    // centred over the text, 10 further right, and the text follows 10 lower.
    EXPECT_TRUE(SameRect(Rectf(57.0f, 23.0f, 10.0f, 10.0f), imageRect));
    EXPECT_TRUE(SameRect(Rectf(47.0f, 33.0f, 30.0f, 15.0f), textRect));
    // Lower right, and an alignment beyond 8 at the upper left.
    GUIStyle::CalcContentRects(R, Vector2f(0.0f, 0.0f), Vector2f(30.0f, 15.0f), imageRect, textRect, width, height, 3, 8, Vector2f(0.0f, 0.0f));
    // Right and bottom: 10 + 70 across and 20 + 25 down.
    EXPECT_TRUE(SameRect(Rectf(80.0f, 45.0f, 30.0f, 15.0f), textRect));
    GUIStyle::CalcContentRects(R, Vector2f(0.0f, 0.0f), Vector2f(30.0f, 15.0f), imageRect, textRect, width, height, 3, 9, Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(SameRect(Rectf(10.0f, 20.0f, 30.0f, 15.0f), textRect));
    // An unknown image position produces nothing.
    GUIStyle::CalcContentRects(R, Vector2f(10.0f, 10.0f), Vector2f(30.0f, 15.0f), imageRect, textRect, width, height, 5, 0, Vector2f(0.0f, 0.0f));
    // The text rectangle and the width still held values from the call before, so the zeros show
    // that the outputs are reset even for a position the function does not know.
    EXPECT_EQ(0.0f, imageRect.width);
    EXPECT_EQ(0.0f, textRect.width);
    EXPECT_EQ(0.0f, width);
}

TEST_F(GUIStyleDrawingTest, TextClippingClipsOnlyContentThatDoesNotFitAndAnEmptyClipDrawsNothing)
{
    GUIStyle style;
    style.textClipping = 1;
    // Takes 4 off the width in all, so a control 18 wide leaves 14 for its content.
    style.padding.left = style.padding.right = 2;
    GUIState& state = Event(kEventRepaint);
    const Rectf visible = state.m_ClipStack.GetVisibleRect();
    // "ab" is 16 wide: it fits in 40 - 4 and draws with the clip rect at the visible rect.
    style.Draw(state, Rectf(0.0f, 0.0f, 40.0f, 20.0f), Content("ab"), false, false, false, false);
    ASSERT_EQ(1u, gDrawnTexts.size());
    EXPECT_TRUE(SameRect(visible, gDrawnTexts[0].clip));
    // Too wide for 14: clipped to the content rectangle moved by the offsets, then back.
    style.contentOffset = Vector2f(1.0f, 0.0f);
    style.clipOffset = Vector2f(-3.0f, 0.0f);
    style.Draw(state, Rectf(0.0f, 0.0f, 18.0f, 20.0f), Content("abcdef"), false, false, false, false);
    ASSERT_EQ(2u, gDrawnTexts.size());
    // The content starts at 2 and moves by 1 - 3, so the clip begins at 0 with the full 14 of
    // width.
    EXPECT_TRUE(SameRect(Rectf(0.0f, 0.0f, 14.0f, 20.0f), gDrawnTexts[1].clip)) << "cut at the visible rect's left edge";
    // The narrow clip holds for the draw only; afterwards the visible rectangle is back.
    EXPECT_TRUE(SameRect(visible, GetGUITextureClipRect()));
    // Moved wholly outside the visible rect: nothing.
    style.clipOffset = Vector2f(-100.0f, 0.0f);
    // The clip now covers -97 to -83, which does not meet the visible rectangle, so drawing stops
    // before the text. The count stays at 2.
    style.Draw(state, Rectf(0.0f, 0.0f, 18.0f, 20.0f), Content("abcdef"), false, false, false, false);
    EXPECT_EQ(2u, gDrawnTexts.size());
    EXPECT_TRUE(SameRect(visible, GetGUITextureClipRect()));
}

TEST_F(GUIStyleDrawingTest, AButtonClicksOnPressAndReleaseInsideOrOnSpaceWithKeyboardControl)
{
    GUIStyle style;
    const Rectf rect(10.0f, 10.0f, 50.0f, 20.0f);
    const GUIContent content = Content("ok");
    // Kept over all runs, so the button finds its entry again and a press in one run can be
    // matched with a release in the next.
    ControlIDList list;
    GUIState& state = GetGUIState();
    int changed = 0;
    // One pass of the button over the event, so that its ID is the same each time.
    auto run = [&](int type, Vector2f mouse, int character = 0, bool enabled = true) {
        Event(type, mouse);
        state.BeginGUIPass(&list);
        // After BeginGUIPass, which would set it back to 1.
        state.m_Enabled = enabled ? 1 : 0;
        state.m_CurrentEvent->character = (uint16_t)character;
        const bool clicked = state.DoButton(rect, content, style);
        // A pass starts with the flag at 0, so this tells about the one run only.
        changed = state.m_Changed;
        state.EndGUIPass();
        return clicked;
    };
    // Press, drag off, release outside: no click, hot control released, event used.
    EXPECT_FALSE(run(kEventMouseDown, Vector2f(20.0f, 15.0f)));
    // The press made the button hot, so this is the button's ID. It is used further down to give
    // the button keyboard control.
    const int id = GUIState::GetHotControl();
    EXPECT_NE(0, id);
    EXPECT_EQ(kEventUsed, state.m_CurrentEvent->type);
    EXPECT_FALSE(run(kEventMouseDrag, Vector2f(100.0f, 15.0f)));
    EXPECT_EQ(kEventUsed, state.m_CurrentEvent->type) << "a drag of the hot button is used";
    // The release ends the hot state and uses the event even outside the rectangle, but only a
    // release inside counts as a click.
    EXPECT_FALSE(run(kEventMouseUp, Vector2f(100.0f, 15.0f)));
    EXPECT_EQ(0, GUIState::GetHotControl());
    EXPECT_EQ(kEventUsed, state.m_CurrentEvent->type);
    EXPECT_EQ(0, changed);
    // Press outside, release inside: never hot, no click.
    EXPECT_FALSE(run(kEventMouseDown, Vector2f(100.0f, 15.0f)));
    // A press outside is left unused, so a control elsewhere can still take it.
    EXPECT_EQ(kEventMouseDown, state.m_CurrentEvent->type);
    EXPECT_FALSE(run(kEventMouseUp, Vector2f(20.0f, 15.0f)));
    // Press and release inside: a click that sets the changed flag.
    run(kEventMouseDown, Vector2f(20.0f, 15.0f));
    EXPECT_TRUE(run(kEventMouseUp, Vector2f(20.0f, 15.0f)));
    EXPECT_EQ(1, changed);
    // With keyboard control it clicks on space and on no other character.
    state.m_KeyboardControl = id;
    EXPECT_FALSE(run(kEventKeyDown, Vector2f(), 'a'));
    // A key the button does not react to stays available to other controls.
    EXPECT_EQ(kEventKeyDown, state.m_CurrentEvent->type);
    EXPECT_TRUE(run(kEventKeyDown, Vector2f(), ' '));
    EXPECT_EQ(kEventUsed, state.m_CurrentEvent->type);
    EXPECT_EQ(1, changed);
    // A disabled GUI sees no mouse or key events; the button only draws.
    EXPECT_FALSE(run(kEventKeyDown, Vector2f(), ' ', false));
    state.m_KeyboardControl = 0;
    EXPECT_FALSE(run(kEventMouseDown, Vector2f(20.0f, 15.0f), 0, false));
    EXPECT_EQ(0, GUIState::GetHotControl());
    // The real event keeps its type; the disabled button neither uses it nor becomes hot.
    EXPECT_EQ(kEventMouseDown, state.m_CurrentEvent->type);
    gDrawnTexts.clear();
    EXPECT_FALSE(run(kEventRepaint, Vector2f(20.0f, 15.0f), 0, false));
    EXPECT_EQ(1u, gDrawnTexts.size());
}

TEST_F(GUIStyleDrawingTest, AToggleClickedTwiceIsBackAtItsValueAndDrawsItsOnState)
{
    GUIStyle style;
    style.states[0].background = PPtr<Object>(MakeTexture(4, 4));
    style.states[4].background = PPtr<Object>(MakeTexture(4, 4));
    // The toggle gets its ID, 42, as an argument, so the clicks need no pass and no control list.
    const Rectf rect(0.0f, 0.0f, 20.0f, 20.0f);
    const GUIContent content = Content("");
    bool value = false;
    GUIState& state = GetGUIState();
    for (int click = 0; click < 2; click++)
    {
        // No pass begins in this loop to clear the flag, so the test does it before each click.
        state.m_Changed = 0;
        Event(kEventMouseDown, Vector2f(5.0f, 5.0f));
        // The press alone returns the value it was given; the change comes with the release.
        EXPECT_EQ(value, state.DoToggle(rect, 42, value, content, style));
        Event(kEventMouseUp, Vector2f(5.0f, 5.0f));
        value = state.DoToggle(rect, 42, value, content, style);
        // The first click turns false into true, the second turns it back.
        EXPECT_EQ(click == 0, value);
        EXPECT_EQ(1, state.m_Changed) << click;
    }
    Event(kEventRepaint);
    state.DoToggle(rect, 42, true, content, style);
    // One record after two clicks and a repaint: the presses and releases drew nothing.
    ASSERT_EQ(1u, gDrawnTextures.size());
    EXPECT_EQ(style.states[4].background.GetInstanceID(), gDrawnTextures[0].texture);
}

TEST_F(GUIStyleDrawingTest, ALabelUsesNoEventAndSetsItsTooltipOnlyUnderTheMouseInTheVisibleRect)
{
    GUIStyle style;
    const GUIContent content = Content("hi", 0, "label tip");
    // Read before the label runs, to compare with the counter afterwards.
    const int nextID = GetGUIPersistentState().nextControlID;
    GUIState& state = Event(kEventMouseDown, Vector2f(5.0f, 5.0f));
    state.DoLabel(Rectf(0.0f, 0.0f, 50.0f, 20.0f), content, style);
    EXPECT_EQ(kEventMouseDown, state.m_CurrentEvent->type);
    EXPECT_EQ(nullptr, state.m_MouseTooltip) << "only on repaint";
    EXPECT_EQ(nextID, GetGUIPersistentState().nextControlID) << "a label takes no control ID";

    // The label in the last row reaches from -20 to 30, so the mouse at -5 is over it but left of
    // the visible rectangle, which starts at 0.
    const struct
    {
        Vector2f mouse;
        Rectf label;
        bool tooltip;
    } cases[] = {
        { Vector2f(5.0f, 5.0f), Rectf(0.0f, 0.0f, 50.0f, 20.0f), true },
        { Vector2f(60.0f, 5.0f), Rectf(0.0f, 0.0f, 50.0f, 20.0f), false },
        // Over the label but outside the visible rect (the label reaches left of it).
        { Vector2f(-5.0f, 5.0f), Rectf(-20.0f, 0.0f, 50.0f, 20.0f), false },
    };
    for (const auto& c : cases)
    {
        // The end of a pass drops the mouse tooltip, so one left by the row before cannot decide
        // this row.
        state.EndGUIPass();
        state.BeginGUIPass(nullptr);
        Event(kEventRepaint, c.mouse);
        state.DoLabel(c.label, content, style);
        EXPECT_EQ(c.tooltip, state.m_MouseTooltip != nullptr) << c.mouse.x;
        EXPECT_EQ(kEventRepaint, state.m_CurrentEvent->type);
    }
    state.EndGUIPass();
}

TEST_F(GUIStyleDrawingTest, ANullManagedContentWarnsAndIsEmpty)
{
    // Has to exist before the conversion, so that the warning is caught.
    LogEntryCapture log;
    // A null managed object still yields a content that can be drawn: no text, no tooltip and
    // image 0, with a single scripting warning.
    GUIContent& converted = ConvertGUIContent(nullptr);
    EXPECT_EQ(0, converted.text.length);
    EXPECT_EQ(0, converted.tooltip.length);
    EXPECT_EQ(0, converted.image);
    EXPECT_EQ(1, log.Count("GUIContent is null. Use GUIContent.none.", kLogModeScriptingWarning)) << log.Describe();
}

TEST_F(GUIStyleDrawingTest, MeasuringGivesSizesHeightsAndMinMaxWidthsOnTheBitmapFont)
{
    GUIState& state = Event(kEventLayout);
    GUIStyle style;
    // The padding adds 5 to each width and 9 to each height expected below.
    style.padding.left = 2;
    style.padding.right = 3;
    style.padding.top = 4;
    style.padding.bottom = 5;
    // Empty content, image left: one line high plus the padding.
    EXPECT_EQ(Vector2f(5.0f, 16.0f + 9.0f), style.CalcSize(state, Content("")));
    // Two characters at 8 each and one line of 16, plus the padding.
    EXPECT_EQ(Vector2f(16.0f + 5.0f, 16.0f + 9.0f), style.CalcSize(state, Content("ab")));
    // Kerned: "AV" is 8 + 8 - 2.
    EXPECT_EQ(14.0f + 5.0f, style.CalcSize(state, Content("AV")).x);
    Texture2D* image = MakeTexture(10, 30);
    // The image stands left of the text: the widths add up to 10 + 16 = 26, and the taller of the
    // two, 30, gives the height.
    EXPECT_EQ(Vector2f(26.0f + 5.0f, 30.0f + 9.0f), style.CalcSize(state, Content("ab", image->GetInstanceID())));
    style.fixedWidth = 77.0f;
    // A fixed size replaces the measured one as a whole, so the padding is not added to it.
    EXPECT_EQ(77.0f, style.CalcSize(state, Content("ab")).x);
    style.fixedHeight = 11.0f;
    EXPECT_EQ(Vector2f(77.0f, 11.0f), style.CalcSize(state, Content("ab")));
    // Back to 0, meaning not fixed; otherwise the checks below would only return these values.
    style.fixedWidth = style.fixedHeight = 0.0f;

    // Word-wrapped at 40 - 5 = 35: "aaaa bbbb" takes two lines.
    style.wordWrap = true;
    // Nine characters need 72, but each word of 32 fits into 35, so the break falls at the space:
    // two lines of 16.
    EXPECT_EQ(32.0f + 9.0f, style.CalcHeight(state, Content("aaaa bbbb"), 40.0f));
    style.imagePosition = GUIStyle::kImageAbove;
    // With the image above, the heights add up: one text line of 16 and the image's 30.
    EXPECT_EQ(16.0f + 30.0f + 9.0f, style.CalcHeight(state, Content("ab", image->GetInstanceID()), 100.0f));
    style.imagePosition = GUIStyle::kImageLeft;

    // Min and max width: a 200-pixel text wraps down to 32.
    float minWidth = 0.0f, maxWidth = 0.0f;
    // 25 characters, 25 x 8 = 200, in a single word.
    const GUIContent wide = Content("aaaaaaaaaaaaaaaaaaaaaaaaa");
    style.CalcMinMaxWidth(state, wide, minWidth, maxWidth);
    EXPECT_EQ(32.0f + 5.0f, minWidth);
    EXPECT_EQ(200.0f + 5.0f, maxWidth);
    style.wordWrap = false;
    // Without word wrap the content cannot get narrower, so both widths are the full 10 + 16 plus
    // the padding.
    style.CalcMinMaxWidth(state, Content("ab", image->GetInstanceID()), minWidth, maxWidth);
    EXPECT_EQ(26.0f + 5.0f, minWidth);
    EXPECT_EQ(26.0f + 5.0f, maxWidth);

    // A style font size without a style font measures at the default font's own size.
    GUIStyle sized;
    sized.fontSize = 32;
    sized.CalcMinMaxWidth(state, Content("ab"), minWidth, maxWidth);
    // Two characters at 8 each; the style's size of 32 would have given 32.
    EXPECT_EQ(16.0f, maxWidth);
    // The line height is the font's at the style's size.
    EXPECT_EQ(32.0f, sized.GetLineHeight());
}

TEST_F(GUIStyleDrawingTest, CharactersThatFitCountUntilTheWidthAndACharacterWithoutAdvanceGivesMinusOne)
{
    GUIStyle style;
    style.padding.left = 4;
    EXPECT_EQ(3, style.GetNumCharactersThatFitWithinWidth(UTF16String("abc"), 100.0f));
    // Of the 24 given, the left padding takes 4; the remaining 20 hold two characters of 8, and a
    // third would need 24.
    EXPECT_EQ(2, style.GetNumCharactersThatFitWithinWidth(UTF16String("abcdef"), 4.0f + 20.0f));
    // The two escaped bytes are one character in UTF-8. The result is -1 for the whole string, not
    // the count of 1 reached before it.
    EXPECT_EQ(-1, style.GetNumCharactersThatFitWithinWidth(UTF16String("a\xC3\xA9"), 100.0f)) << "no glyph, no advance";
}

TEST_F(GUIStyleDrawingTest, TheCursorAndSelectionsDrawWhiteRectanglesOfTheLineHeight)
{
    GUIStyle style;
    style.wordWrap = true;
    GUIState& state = Event(kEventRepaint);
    const ColorRGBAf cursor(1.0f, 0.0f, 0.0f, 1.0f), selection(0.0f, 0.0f, 1.0f, 0.5f);
    // Cursor, selection and underline are filled rectangles, drawn as a white texture tinted with
    // their colour, so the records are told apart by rectangle and colour.
    const int white = GetWhiteTexture()->GetInstanceID();

    // A cursor after the last character of a text that fills the control stays one pixel inside.
    const GUIContent full = Content("abcd");
    // Equal first and last positions mean a cursor and not a selection.
    style.DrawWithTextSelection(state, Rectf(0.0f, 0.0f, 32.0f, 16.0f), full, false, false, false, true, false, 4, 4, cursor, selection);
    ASSERT_EQ(1u, gDrawnTextures.size());
    EXPECT_EQ(white, gDrawnTextures[0].texture);
    // After four characters the cursor belongs at x 32, which is the right edge of the control; it
    // is drawn at 31 so that it stays visible.
    EXPECT_TRUE(SameRect(Rectf(31.0f, 0.0f, 1.0f, 16.0f), gDrawnTextures[0].rect));
    EXPECT_EQ(cursor, gDrawnTextures[0].color);

    // A selection over exactly two lines: the middle rectangle has zero height.
    gDrawnTextures.clear();
    const GUIContent twoLines = Content("aaaa bbbb");
    style.DrawWithTextSelection(state, Rectf(0.0f, 0.0f, 40.0f, 40.0f), twoLines, false, false, false, true, false, 1, 7, cursor, selection);
    // A selection over several lines takes three rectangles: the rest of the first line, the full
    // lines between, and the start of the last line.
    ASSERT_EQ(3u, gDrawnTextures.size());
    // Character 1 starts at x 8, and the rectangle runs from there to the right edge at 40.
    EXPECT_TRUE(SameRect(Rectf(8.0f, 0.0f, 32.0f, 16.0f), gDrawnTextures[0].rect));
    EXPECT_TRUE(SameRect(Rectf(0.0f, 16.0f, 40.0f, 0.0f), gDrawnTextures[1].rect));
    // The second line begins at character 5, so position 7 lies two characters in: 16, and one
    // pixel more.
    EXPECT_TRUE(SameRect(Rectf(0.0f, 16.0f, 17.0f, 16.0f), gDrawnTextures[2].rect));
    EXPECT_EQ(selection, gDrawnTextures[0].color);

    // The composition underline: max(1, 16 x 0.03) thick, 16 x 0.95 - 1 below the cursor line.
    gDrawnTextures.clear();
    style.DrawWithTextSelection(state, Rectf(0.0f, 0.0f, 100.0f, 20.0f), full, false, false, false, true, true, 1, 3, cursor, selection);
    ASSERT_EQ(2u, gDrawnTextures.size());
    // From position 1 at x 8 to position 3 at x 24, plus one pixel, is 17. The thickness is 1,
    // because 16 x 0.03 is only 0.48.
    EXPECT_TRUE(SameRect(Rectf(8.0f, 16.0f * 0.95f - 1.0f, 17.0f, 1.0f), gDrawnTextures[0].rect));
    EXPECT_TRUE(SameRect(Rectf(24.0f, 0.0f, 1.0f, 16.0f), gDrawnTextures[1].rect)) << "the cursor at the composition's end";

    // Nothing with the GUI disabled (a style without background draws no background either).
    gDrawnTextures.clear();
    state.m_Enabled = 0;
    style.DrawWithTextSelection(state, Rectf(0.0f, 0.0f, 100.0f, 20.0f), full, false, false, false, true, false, 1, 3, cursor, selection);
    // Appends to the same records, so the single check below covers both calls.
    style.DrawCursor(state, Rectf(0.0f, 0.0f, 100.0f, 20.0f), full, 1, cursor);
    EXPECT_TRUE(gDrawnTextures.empty());
    state.m_Enabled = 1;
    style.DrawCursor(state, Rectf(0.0f, 0.0f, 100.0f, 20.0f), full, 1, cursor);
    ASSERT_EQ(1u, gDrawnTextures.size());
    // Position 1 is one character in, so x is 8, and the cursor is one pixel wide and a line high.
    EXPECT_TRUE(SameRect(Rectf(8.0f, 0.0f, 1.0f, 16.0f), gDrawnTextures[0].rect));
}
