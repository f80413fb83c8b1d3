// The town level as the game content builds it: once its interface's widgets have their panel,
// each object keeps the layer its source gives, so the cameras see and hit what they should.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameLevelsProbeTestFixture.h"

namespace
{
    class TownSceneTest : public GameLevelsProbeTest
    {
    protected:
        TownSceneTest() : GameLevelsProbeTest("SceneLayersProbe") {}
    };
}

// The map and the touch panel are on the map's layer; the menu object, whose panel draws its
// widgets on its own layer, the hub's buttons and the status bar's labels on the interface's,
// all under the same root.
TEST_F(TownSceneTest, TheTownsObjectsKeepTheirLayersOnceItsWidgetsHaveTheirPanel)
{
    ASSERT_TRUE(EnterLevel("Town"));
    const std::string paths = "Town/Map Town/TouchPanel Town/Menu Town/Menu/MenuRoot Town/Menu/MenuRoot/QuestButton "
                              "Town/Menu/StatusBar/StatusName";
    const std::string expected = "Town/Map=9 Town/TouchPanel=9 Town/Menu=5 Town/Menu/MenuRoot=5 Town/Menu/MenuRoot/QuestButton=5 "
                                 "Town/Menu/StatusBar/StatusName=5";
    EXPECT_EQ(expected, Text("Layers", { String(paths.c_str()) })) << "as loaded";
    EXPECT_LT(0, Int("GiveMaterials", { String("Town") }));
    Frame();
    Frame();
    EXPECT_EQ(expected, Text("Layers", { String(paths.c_str()) })) << "with the widgets in their panel";
}
