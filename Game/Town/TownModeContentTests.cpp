// The town scene's hub as the content makes it: each screen field holds its screen, on the
// interface layer with its blocker, and every reference the screen and its parts need is filled.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    class TownModeContentTest : public GameLevelsProbeTest
    {
    protected:
        TownModeContentTest() : GameLevelsProbeTest("TownModeContentProbe") {}
    };
}

TEST_F(TownModeContentTest, EveryScreenOfTheHubIsWiredInTheTownScene)
{
    // Entering the level is asserted, because every lookup below needs the loaded town scene.
    ASSERT_TRUE(EnterLevel("Town"));
    const struct
    {
        const char* field;
        const char* screen;
    } cases[] = {
        { "ObjectScreenAPrefab", "TownModeB" },
        { "ModeDPanelPrefab", "TownModeD" },
        { "CharacterScreenPrefab", "TownModeC" },
        { "ModeEPanelPrefab", "TownModeE / PanelPrefab" },
        { "ObjectScreenBPrefab", "TownModeG / PopupPrefab" },
        { "BatchScreenPrefab", "TownModeF / PanelPrefab" },
    };
    // All fields are compared even if one fails, and the field's name is added so that a missing
    // reference can be told from the others.
    for (const auto& c : cases)
        EXPECT_EQ(c.screen, Text("Screen", { String(c.field) })) << c.field;
}

TEST_F(TownModeContentTest, TheHubsAreaButtonOpensTheAreaPopupAndItsCloseGivesTheTownBack)
{
    ASSERT_TRUE(EnterLevel("Town"));
    EXPECT_EQ("rows 2 / panel", Text("AreaPopup"));
    Frame();
    Call("PressAreaButton");
    // The popup is there in the same frame as the press but still without panels. They are filled
    // in over the next two frames, up to one for the own area plus one for each of the table's two
    // rows.
    EXPECT_EQ("menu False camera False popups 1 under hub 1 panels 0", Text("Town"));
    Frame();
    Frame();
    EXPECT_EQ("menu False camera False popups 1 under hub 1 panels 3", Text("Town")) << "the own area and the table's two";
    Call("CloseAreas");
    Frame();
    EXPECT_EQ("menu True camera True popups 0 under hub 0 panels 0", Text("Town"));
}

TEST_F(TownModeContentTest, TheHubsStoreButtonOpensTheStoreScreenAndItsCloseGivesTheTownBack)
{
    ASSERT_TRUE(EnterLevel("Town"));
    Frame();
    Call("PressStoreButton");
    Frame();
    // The blocker is as large as the whole 1136 x 640 design screen, so nothing of the town beside
    // the store screen can be pressed.
    EXPECT_EQ("menu False screens 1 under hub blocker 1136x640 layer 5 OnCloseButton", Text("Store"));
    Call("CloseStore");
    Frame();
    EXPECT_EQ("menu True screens 0", Text("Store"));
}
