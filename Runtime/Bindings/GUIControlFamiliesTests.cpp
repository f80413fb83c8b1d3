// Toolbars and selection grids, texture drawing with its scale modes and the window delegate,
// from C# inside passes over one control-ID list, with the style draws recorded.
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>
#include "Runtime/IMGUI/TextMeshGenerator.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Support/GUIPassTestFixture.h"

namespace
{
    // "x:red" of every text a style drew, in order.
    std::string gGridTexts;

    // Fills the texture slot of the draw calls, so backgrounds drawn by a style leave no trace and
    // only texts are recorded.
    void IgnoreGridTexture(const Rectf&, Texture*, const ColorRGBAf&, const RectOffset&)
    {
    }

    // Appends one "x:red" entry per text, in drawing order. Position and colour identify the
    // button and the state it was drawn in, which is all the grid tests need.
    void RecordGridText(const GUIStyle&, const Rectf& rect, TextMeshGenerator& generator)
    {
        gGridTexts += (gGridTexts.empty() ? "" : " ") + std::to_string((int)rect.x) + ":" + std::to_string((int)generator.GetColor().r);
    }

    // Runs the C# grid, toolbar, texture and window calls inside GUI passes, with the style draws
    // replaced by the two functions above. Passes share the fixture's control ID list, so a press
    // in one pass can be released in a later one.
    class GUIControlFamiliesTest : public GUIPassTest
    {
    protected:
        GUIControlFamiliesTest() : GUIPassTest(GUIStyleDrawCalls{ &IgnoreGridTexture, &RecordGridText }) {}
        void SetUp() override
        {
            GUIPassTest::SetUp();
            // The recorder is a global that outlives a test, so entries of an earlier test are
            // dropped here.
            gGridTexts.clear();
        }
        std::string InPass(int type, float x, float y, const char* method, void** arguments = nullptr, int count = -1)
        {
            return GUIPassTest::InPass(type, x, y, "GUIFamilyCalls", method, arguments, count);
        }
        // Runs one pass with the mouse at the given x and at y 10. The defaults give four buttons
        // in a single row; with 100-wide buttons, x 150 falls on button 1 and x 250 on button 2.
        std::string Grid(int type, float x, int selected, int xCount = 4, int count = 4, bool enabled = true)
        {
            // Made on first use and kept for the rest of the test, so repeated passes get the same
            // texture.
            if (m_Background == nullptr)
            {
                m_Background = Make<Texture2D>();
                m_Background->InitTexture(4, 4, kTexFormatRGBA32);
            }
            MonoBoolean on = enabled ? 1 : 0;
            // Value arguments are passed by address and the object as itself, as Mono's invoke
            // expects; the locals must stay alive until the call returns.
            void* arguments[] = { &selected, &xCount, &count, &on, GetScriptingObject(m_Background) };
            return InPass(type, x, 10.0f, "Grid", arguments, 5);
        }

        Texture2D* m_Background = nullptr;
    };
}

TEST_F(GUIControlFamiliesTest, GridRectsGapsSpacingAndHitTests)
{
    // In the fourth group two columns share a width of 21. The edge at 10.5 rounds to 10, so the
    // first column is 10 wide and the second runs from 10 to 21, which is 11; the rows keep their
    // 10.5.
    EXPECT_EQ("0,0,100,20 100,0,100,20 200,0,100,20 300,0,100,20"
              "|7 200,30,100,30 0,60,100,30"
              "|0,0,20,20 30,0,20,20 60,0,20,20"
              "|0,0,10,10.5 10,0,11,10.5 0,10.5,10,10.5 10,10.5,11,10.5"
              "|0 15 39"
              "|-1 0 0 1 -1",
              ToText(CallTestStatic("GUIFamilyCalls", "Geometry")))
        << "four in a row; seven in threes; the first style's gap throughout; halves to even along x only; spacing for 1, 2 and 5 columns "
           "(10 + 15 + 7 * 2); hit tests: only inside (the far edge is outside), the nearest, a tie keeps the lower, the nearest below, none";
}

TEST_F(GUIControlFamiliesTest, APressMakesTheGridHotAndTheReleaseReturnsTheNearestButton)
{
    // The next three passes depend on their order: the press takes the hot control, the drag
    // outside keeps it, and the release gives it up and picks a button.
    EXPECT_EQ("0 hot False 12 ", Grid(kEventMouseDown, 150.0f, 0)) << "a press on a button: hot, used, selection unchanged";
    EXPECT_EQ("0 hot False 12 ", Grid(kEventMouseDrag, 600.0f, 0));
    EXPECT_EQ("3 free True 12 ", Grid(kEventMouseUp, 600.0f, 0)) << "released outside: the nearest button, and a change";
    // The grid is no longer hot here, so the release over button 1 leaves selection 2 as it was.
    EXPECT_EQ("2 free False 1 ", Grid(kEventMouseUp, 150.0f, 2)) << "a release it does not hold";
    // A fresh list, so that the empty check below sees only IDs taken by the grids without buttons
    // or columns.
    m_List = ControlIDList();
    EXPECT_EQ("2 free False 0 ", Grid(kEventMouseDown, 150.0f, 2, 4, 0)) << "no buttons";
    EXPECT_TRUE(m_List.entries.empty()) << "take no control ID";

    FullLogRecorder log;
    // Zero columns with the default four buttons: the selection comes back unchanged, no control
    // ID is taken and one warning is logged.
    EXPECT_EQ("2 free False 0 ", Grid(kEventMouseDown, 150.0f, 2, 0));
    EXPECT_TRUE(m_List.entries.empty());
    int warnings = 0;
    for (const FullLogEntry& entry : log.entries)
        warnings += entry.text.find("columns") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, warnings) << log.Describe();
}

TEST_F(GUIControlFamiliesTest, TheSelectedButtonIsDrawnLastAndHoverFollowsTheHotControl)
{
    // Red bytes: normal 10, hover 20, active 30, on 40, on hover 50, on active 60.
    EXPECT_EQ("2 free False 7 tip1", Grid(kEventRepaint, 150.0f, 2));
    EXPECT_EQ("0:10 100:20 300:10 200:40", gGridTexts) << "the hovered button's tooltip becomes the GUI's";
    // The recorder appends, so it is emptied before a pass whose texts are compared.
    gGridTexts.clear();
    // An ID no grid here holds, standing for some other control that has the mouse.
    GUIState::SetHotControl(999);
    Grid(kEventRepaint, 150.0f, 2);
    EXPECT_EQ("0:10 100:10 300:10 200:40", gGridTexts) << "another control is hot: nothing hovers";
    // Without this the press below would meet a hot control that belongs to something else.
    GUIState::SetHotControl(0);

    // Held: the button under the mouse is hovered and active; the others are active without the
    // hover a drawn active state needs; the selected one over another button stays on.
    Grid(kEventMouseDown, 150.0f, 2);
    // Drops whatever the press pass recorded; only the repaint that follows is compared.
    gGridTexts.clear();
    Grid(kEventRepaint, 150.0f, 2);
    EXPECT_EQ("0:10 100:30 300:10 200:40", gGridTexts);
    gGridTexts.clear();
    // The mouse moves from button 1 to button 2 while the grid stays hot, so button 1 falls back
    // to 10 and the selected one goes from 40 to 60.
    Grid(kEventRepaint, 250.0f, 2);
    EXPECT_EQ("0:10 100:10 300:10 200:60", gGridTexts) << "the selected button held under the mouse: on and active";
}

TEST_F(GUIControlFamiliesTest, ToolbarsFindTheirVariantsInTheSkin)
{
    EXPECT_EQ("tab:tab<F>,tab<M>,tab<L>|tab:tab<M>,tab<M>,tab<M>|tab:tab,tab,tab|button:button,button,button",
              InPass(kEventRepaint, 0.0f, 0.0f, "VariantStyles"))
        << "all three; the ends fall back to the middle; the middle to the style; a null style is the skin's button";
}

TEST_F(GUIControlFamiliesTest, ScaleModesFitCropOrStretch)
{
    // Returns the results of the scale modes for one image aspect, joined by "|": stretch, crop,
    // fit, then a mode that does not exist.
    auto scaled = [](float aspect) {
        void* arguments[] = { &aspect };
        return ToText(CallTestStatic("GUIFamilyCalls", "Scaled", arguments, 1));
    };
    // A wide image in a 100 x 100 rect at (10, 20). Cropping keeps the rect and shows the middle
    // half of the width, from 0.25. Fitting gives a height of 100 / 2 = 50, centred at 20 + 25 =
    // 45.
    EXPECT_EQ("True 10,20,100,100 0,0,1,1|True 10,20,100,100 0.25,0,0.5,1|True 10,45,100,50 0,0,1,1|False 0,0,0,0 0,0,0,0", scaled(2.0f));
    // The tall counterpart: cropping takes the middle half of the height, and fitting gives a
    // width of 50 at 10 + 25 = 35.
    EXPECT_EQ("True 10,20,100,100 0,0,1,1|True 10,20,100,100 0,0.25,1,0.5|True 35,20,50,100 0,0,1,1|False 0,0,0,0 0,0,0,0", scaled(0.5f));
    EXPECT_EQ("True 10,20,100,100 0,0,1,1|True 10,20,100,100 0,0,1,1|True 10,20,100,100 0,0,1,1|False 0,0,0,0 0,0,0,0", scaled(1.0f));
    const std::string nan = scaled(std::numeric_limits<float>::quiet_NaN());
    // Comparisons with NaN are false, which decides the branch taken. Only the start of the text
    // is checked.
    EXPECT_EQ(0u, nan.find("True 10,20,100,100 0,0,1,1|True 10,20,100,100 NaN,0,NaN,1|True 10,NaN,100,NaN")) << "NaN takes the first branch: " << nan;
}

TEST_F(GUIControlFamiliesTest, TexturesDrawOnRepaintWithTheClampedColourAndTheChosenMaterial)
{
    // Twice as wide as high, so cropping it into a square rect shows the middle half, 0.25 to
    // 0.75.
    Texture2D* wide = Make<Texture2D>();
    ASSERT_TRUE(wide->InitTexture(200, 100, kTexFormatRGBA32));
    Texture2D* square = Make<Texture2D>();
    ASSERT_TRUE(square->InitTexture(64, 64, kTexFormatRGBA32));
    void* arguments[] = { GetScriptingObject(wide), GetScriptingObject(square) };

    FullLogRecorder log;
    // The host has no GUI materials: both are null here, so the record's material is too.
    EXPECT_EQ("0,0,100,100 0.25,0,0.5,1 255,0,127,255 200x100 none 0000\n"
              "0,25,100,50 0,0,1,1 255,0,127,255 64x64 none 0000\n"
              "5,5,10,10 -1,2,3,4 255,0,127,255 64x64 none 0000",
              InPass(kEventRepaint, 0.0f, 0.0f, "Textures", arguments, 2))
        << "crop, an explicit aspect of 2 on a square texture, an unknown mode drawing nothing, a null texture, texture coordinates as given";
    // Counts the matching entries instead of just finding one, so a warning logged twice fails
    // too.
    int warnings = 0;
    for (const FullLogEntry& entry : log.entries)
        warnings += entry.text.find("null texture") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, warnings) << log.Describe();

    // A second recorder, since the first already holds the warning. It must stay empty: on other
    // events even the null texture goes unreported.
    FullLogRecorder quiet;
    EXPECT_EQ("", InPass(kEventMouseDown, 0.0f, 0.0f, "Textures", arguments, 2)) << "other events draw nothing";
    EXPECT_TRUE(quiet.entries.empty()) << quiet.Describe();
}

TEST_F(GUIControlFamiliesTest, TheWindowDelegateRunsWithTheWindowsSkinAndLayoutGroup)
{
    // Forces the window's size when forceRect is 1 and passes shrink on as a managed boolean. The
    // result joins the skin inside, the skin afterwards, the window's rect and the entry's width.
    auto run = [this](int type, int forceRect, bool shrink) {
        MonoBoolean flag = shrink ? 1 : 0;
        void* arguments[] = { &forceRect, &flag };
        return InPass(type, 0.0f, 0.0f, "WindowDelegate", arguments, 2);
    };
    // The entry stretches to the window's forced width: it was laid out after the function.
    EXPECT_EQ("window|caller|120,120,80,80|120", run(kEventLayout, 1, false)) << "the window's skin inside, the caller's after; the forced size";
    EXPECT_EQ("window|caller|120,120,80,80|7", run(kEventRepaint, 1, true)) << "no layout after the function on other events";
    EXPECT_EQ("window|caller|120,120,80,80|120", run(kEventLayout, 1, true)) << "a layout event lays out anew";
    // Without a forced size the rect is not fixed by the test, so only the two skins and the
    // absence of the forced rect are checked.
    const std::string open = run(kEventLayout, 0, false);
    EXPECT_EQ(0u, open.find("window|caller|")) << open;
    EXPECT_EQ(std::string::npos, open.find("120,120,80,80")) << "no forced size: " << open;
}
