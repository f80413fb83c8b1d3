// The game's application root and its scene navigator over the game's test scenes: scene
// changes keep their history, additive scenes hide and restore the scene below them, and the
// root keeps its services across level loads and saves the local data when paused.
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "Platform/Foundation/SystemFolders.h"
#include "Tests/Support/GameSceneLevels.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

// Named: the folder's test files share one translation unit.
namespace AppRootTests
{
    const char kA[] = "TitleScene";
    const char kB[] = "MyTownScene";
    const char kC[] = "EventTopScene";
    const char kD[] = "BootScene";

    // Cases steer the navigator by words: Do sends an operation and an argument to
    // SceneNavigatorProbe and runs one frame, and State returns the loaded scene, the history and
    // the last argument as one line to compare. The levels come from GameSceneLevels, which
    // BeforeFrameWork moves along.
    class AppRootTest : public PluginBehaviourTest
    {
    protected:
        GameSceneLevels m_Levels;
        std::string m_Root;

        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("approot");
            ASSERT_FALSE(m_Root.empty());
            // Redirected before the base fixture starts, so that whatever runs from there on finds
            // its folders inside the temporary one.
            SystemFolders::SetRootForTesting(m_Root.c_str());
            PluginBehaviourTest::SetUp();
            // A return or skip in the base SetUp ends only that function, so its outcome has to be
            // checked before the levels are begun.
            if (IsSkipped() || HasFatalFailure())
                return;
            std::string error;
            ASSERT_TRUE(m_Levels.Begin(error)) << error;
        }
        void TearDown() override
        {
            // The root is stopped while the levels are still in place. The temporary folder goes
            // last, once the system folders no longer point into it.
            StopRoutinesAndDestroy({ "AppRoot" });
            m_Levels.End();
            PluginBehaviourTest::TearDown();
            m_Levels.Release();
            SystemFolders::ResetForTesting();
            RemoveTemporaryFolder(m_Root);
        }

        // Do runs a single frame and then expects the new scene, so each frame must move the
        // levels on before its own work.
        void BeforeFrameWork() override { m_Levels.PreloadStep(); }

        // The root as the start-up scene carries it.
        void MakeRoot() { AddGameBehaviour("AppRoot", "AppRoot"); }

        // One navigator operation, then the frame in which the level it asked for comes in.
        std::string Do(const std::string& operation, const std::string& argument = "")
        {
            // The answer is taken before the frame runs: it tells whether the navigator accepted
            // the operation, not whether the level has arrived.
            const std::string answer = ProbeText("SceneNavigatorProbe", "Do", { String(operation), String(argument) });
            Frame(0.02);
            return answer;
        }
        std::string State() { return ProbeText("SceneNavigatorProbe", "State"); }
        std::string Actives() { return ProbeText("SceneNavigatorProbe", "Actives"); }
        bool Exists(const char* name)
        {
            // The probe returns a boxed bool. No object at all reads as "does not exist".
            MonoObject* found = Probe("SceneNavigatorProbe", "Exists", { String(name) });
            return found != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(found)) != 0;
        }
        std::string Pushed(const char* from, const char* to) { return std::string(from) + ">" + to; }
    };

    TEST_F(AppRootTest, BackReturnsToWhereTheTopEntryCameFrom)
    {
        MakeRoot();
        Do(std::string("change ") + kA);
        EXPECT_EQ(std::string("loaded ") + kA + " history  argument ", State());
        // With an empty history, back answers False and leaves the scene as it was. State then has
        // two spaces before "argument", with the empty history between them.
        EXPECT_EQ("False", Do("back"));
        EXPECT_EQ(std::string("loaded ") + kA + " history  argument ", State());
        Do(std::string("push ") + kB, "to B");
        EXPECT_EQ(std::string("loaded ") + kB + " history " + Pushed(kA, kB) + " argument to B", State());
        // The entry TitleScene>MyTownScene is taken off and its left side becomes the scene to
        // load, with the new argument.
        EXPECT_EQ("True", Do("back", "returned"));
        EXPECT_EQ(std::string("loaded ") + kA + " history  argument returned", State());
    }

    TEST_F(AppRootTest, BackToKeepsTheReturnPointAndChangeSceneForgetsTheHistory)
    {
        MakeRoot();
        Do(std::string("change ") + kA);
        Do(std::string("push ") + kB);
        // Only the right side of the top entry changes, from TitleScene>MyTownScene to
        // TitleScene>EventTopScene, which is why the next back still leads to TitleScene.
        Do(std::string("backto ") + kC);
        EXPECT_EQ(std::string("loaded ") + kC + " history " + Pushed(kA, kC) + " argument ", State());
        EXPECT_EQ("True", Do("back"));
        EXPECT_EQ(std::string("loaded ") + kA + " history  argument ", State());
        Do(std::string("push ") + kB);
        Do(std::string("push ") + kC);
        Do(std::string("change ") + kD);
        EXPECT_EQ(std::string("loaded ") + kD + " history  argument ", State());
        EXPECT_EQ("False", Do("back"));
    }

    TEST_F(AppRootTest, BackToFirstLeavesOneEntryFromTheSceneLeftToTheFirst)
    {
        MakeRoot();
        Do(std::string("change ") + kA);
        Do(std::string("push ") + kB);
        // One entry is not enough for "first": it answers False. Two more pushes make three
        // entries, and then it succeeds, leaving a single entry from BootScene to TitleScene.
        EXPECT_EQ("False", Do("first"));
        Do(std::string("push ") + kC);
        Do(std::string("push ") + kD);
        EXPECT_EQ("True", Do("first", "home"));
        EXPECT_EQ(std::string("loaded ") + kA + " history " + Pushed(kD, kA) + " argument home", State());
    }

    TEST_F(AppRootTest, AnAdditiveSceneHidesTheActiveObjectsBelowAndPoppingRestoresThem)
    {
        // Below, a scene whose root holds only the children the case adds.
        MakeRoot();
        Do(std::string("change ") + kC);
        Probe("SceneNavigatorProbe", "AddChildren", { String(kC) });
        Do(std::string("pushadd ") + kB, "over");
        EXPECT_TRUE(Exists(kB));
        EXPECT_EQ(std::string(kC) + "=False Shown=False Below=False Off=False", Actives());
        // The loaded scene is still the one below, because an additive scene joins it without
        // replacing it; only the history names the added one.
        EXPECT_EQ(std::string("loaded ") + kC + " history " + Pushed(kC, kB) + " argument over", State());
        EXPECT_EQ("True", Do("popadd"));
        EXPECT_FALSE(Exists(kB));
        // What was inactive before the push stays so.
        EXPECT_EQ(std::string(kC) + "=True Shown=True Below=True Off=False", Actives());
        EXPECT_EQ("False", Do("popadd"));
    }

    TEST_F(AppRootTest, WithoutARootNamedLikeTheSceneNothingIsHiddenAndTheAddedRootStillGoes)
    {
        MakeRoot();
        Do(std::string("change ") + kA);
        // Without this object the push finds nothing to hide, and the pop must still remove the
        // scene it added.
        Do(std::string("destroy ") + kA);
        EXPECT_FALSE(Exists(kA));
        Do(std::string("pushadd ") + kC);
        EXPECT_TRUE(Exists(kC));
        EXPECT_EQ("True", Do("popadd"));
        EXPECT_FALSE(Exists(kC));
        Do(std::string("loadadd ") + kD);
        EXPECT_TRUE(Exists(kD));
    }

    TEST_F(AppRootTest, TheRootHoldsItsServicesAcrossLoadsAndSetsUpFourLoaders)
    {
        // Written before the root is made: the root readies itself as it wakes, and the text read
        // next must already say "cached True".
        ASSERT_EQ("saved True reads True", ProbeText("SceneNavigatorProbe", "WriteSettingsCache"));
        MakeRoot();
        // The root readies itself when it wakes: the boot scene waits for that.
        const std::string before = ProbeText("SceneNavigatorProbe", "Root");
        EXPECT_EQ(0u, before.find("bound True initialized True navigator True cached True | ")) << before;
        Do(std::string("change ") + kB);
        EXPECT_EQ(before, ProbeText("SceneNavigatorProbe", "Root"));
        EXPECT_TRUE(Exists("AppRoot"));
        Probe("SceneNavigatorProbe", "Setup");
        const std::string root = ProbeText("SceneNavigatorProbe", "Root");
        EXPECT_EQ(0u, root.find("bound True initialized True")) << root;
        std::vector<std::string> loaders;
        // Cuts the text at each " | ", which is three characters long. With separators at 50 and
        // 70 the piece is substr(53, 17); the last piece runs to the end.
        for (size_t at = root.find(" | "); at != std::string::npos;)
        {
            const size_t next = root.find(" | ", at + 3);
            loaders.push_back(root.substr(at + 3, next == std::string::npos ? std::string::npos : next - at - 3));
            at = next;
        }
        ASSERT_EQ(4u, loaders.size()) << root;
        const char* kinds[] = { "2 True ", "5 False ", "3 False ", "7 False " };
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(0u, loaders[i].find(kinds[i])) << loaders[i];
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE(loaders[i].substr(8), loaders[j].substr(8));
        }
    }

    TEST_F(AppRootTest, ARootWakingBesideALiveOneCarriesOnWithItsServicesAndTheEarlierOneGoes)
    {
        MakeRoot();
        const std::string first = ProbeText("SceneNavigatorProbe", "Services");
        ASSERT_EQ(0u, first.find("AppRoot ")) << first;
        AddGameBehaviour("LaterRoot", "AppRoot");
        Frame(0.02);
        // 7 is the length of "AppRoot", so only the name at the front is replaced and everything
        // after it must be identical: the later root has taken over the same services.
        EXPECT_EQ("LaterRoot" + first.substr(7), ProbeText("SceneNavigatorProbe", "Services"));
        EXPECT_FALSE(Exists("AppRoot"));
        // TearDown names only AppRoot, so the case has to remove this root itself.
        StopRoutinesAndDestroy({ "LaterRoot" });
    }

    TEST_F(AppRootTest, PausingSavesOnlyOnceAnAccountWasChosen)
    {
        MakeRoot();
        Probe("SceneNavigatorProbe", "Pause");
        EXPECT_EQ("", ProbeText("SceneNavigatorProbe", "SaveFile"));
        int id = 31;
        Probe("SceneNavigatorProbe", "ChooseAccount", { &id });
        const std::string file = ProbeText("SceneNavigatorProbe", "SaveFile");
        ASSERT_FALSE(file.empty());
        // Choosing the account gives the save file a path but does not write it; the pause below
        // does.
        EXPECT_FALSE(std::filesystem::exists(file));
        Probe("SceneNavigatorProbe", "Pause");
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}
