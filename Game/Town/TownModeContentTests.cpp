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
    for (const auto& c : cases)
        EXPECT_EQ(c.screen, Text("Screen", { String(c.field) })) << c.field;
}
