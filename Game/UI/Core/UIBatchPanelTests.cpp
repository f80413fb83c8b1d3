// The widget panel: registration and its errors, one batch per material filled in depth order,
// culling against the clip area with its pause while the area keeps moving, the batch objects'
// place, layer and visibility in the hierarchy, keeping content inside, and finding a panel.
#include <algorithm>
#include <gtest/gtest.h>
#include "Runtime/Player/LevelLoading.h"
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UIBatchPanelTest : public UIPanelTest
    {
    protected:
        static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
    };
}

TEST_F(UIBatchPanelTest, OneBatchPerMaterialInDepthOrderAndNoneWithoutWidgets)
{
    Frame();
    EXPECT_EQ("no batches\n", Run("batches"));
    Run("widget Panel/W1 A 0\nwidget Panel/W2 A 0\nwidget Panel/W3 B 0");
    Frame();
    EXPECT_EQ("A[W1 W2] B[W3]\nW1 W2 W3\n", Run("batches\norder"));
    // Equal depths keep their registration order through a re-sort.
    Run("depth Panel/W1 1\nwidget Panel/W4 A 1");
    Frame();
    EXPECT_EQ("A[W2 W1 W4] B[W3]\nW2 W3 W1 W4\n", Run("batches\norder"));
    // The material whose last widget became invisible loses its batch object.
    Run("alpha Panel/W3 0");
    Frame();
    EXPECT_EQ("A[W2 W1 W4]\n", Run("batches"));
    EXPECT_EQ(std::string::npos, Run("batch-objects").find("[B]"));
}

// A widget whose rebuild throws is left out and reported once; the panel draws the rest and
// takes the widget back once it rebuilds again.
TEST_F(UIBatchPanelTest, AWidgetWhoseRebuildThrowsIsReportedOnceAndTheRestIsDrawn)
{
    Run("widget Panel/W1 A 1\nwidget Panel/W2 A 2\nwidget Panel/W3 A 3\nwidget Panel/W4 B 4\nthrows Panel/W2 on");
    FullLogRecorder log;
    Frame();
    EXPECT_EQ("A[W1 W3] B[W4]\n", Run("batches"));
    for (int i = 0; i < 3; i++)
    {
        Run("move Panel/W2 " + std::to_string(i + 1) + " 0");
        Frame();
    }
    EXPECT_EQ("A[W1 W3] B[W4]\n", Run("batches"));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("A widget's rebuild failed and it is not drawn: \"Root/Panel/W2\": System.InvalidOperationException: the probe's fill fails",
        FirstLine(log.entries[0].text));
    Run("throws Panel/W2 off\nmove Panel/W2 5 0");
    Frame();
    EXPECT_EQ("A[W1 W2 W3] B[W4]\n", Run("batches"));
}

// A fill asks about each widget's node again once any node has left the panel: a widget whose
// node went is reported and left out, and drawn again once it registers anew.
TEST_F(UIBatchPanelTest, AWidgetWhoseNodeLeftIsReportedAndNotDrawn)
{
    Run("widget Panel/W1 A 0\nwidget Panel/W2 A 1\nwidget Panel/W3 A 2");
    Frame();
    EXPECT_EQ("A[W1 W2 W3]\n", Run("batches"));
    FullLogRecorder log;
    Run("untrack Panel/W2\nalpha Panel/W1 0.5");
    Frame();
    EXPECT_EQ("A[W1 W3]\nW1 W2 W3\n", Run("batches\norder"));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("A widget of the panel has no tracked transform and is not drawn: \"Root/Panel/W2\"", FirstLine(log.entries[0].text));
    Run("register Panel/W2\nalpha Panel/W1 0.75");
    Frame();
    EXPECT_EQ("A[W1 W2 W3]\n", Run("batches"));
    EXPECT_EQ(1u, log.entries.size()) << log.Describe();
}

// A widget destroyed without leaving the panel (it never woke, so it never unregisters) leaves
// the widget list at the next fill, the others keeping their order.
TEST_F(UIBatchPanelTest, AFillDropsDestroyedWidgetsAndKeepsTheOrder)
{
    Run("widget Panel/W1 A 0\nobject Panel/Off\ninactive Panel/Off\nwidget-on Panel/Off A\ndepth Panel/Off 1\n"
        "register Panel/Off\nwidget Panel/W3 A 2\nwidget Panel/W4 A 3");
    Frame();
    EXPECT_EQ("A[W1 W3 W4]\nW1 Off W3 W4\n", Run("batches\norder"));
    Run("destroy Panel/Off");
    Frame();
    Run("alpha Panel/W1 0.5");
    Frame();
    EXPECT_EQ("A[W1 W3 W4]\nW1 W3 W4\n", Run("batches\norder"));
}

TEST_F(UIBatchPanelTest, DisabledWidgetsAndWidgetsOnInactiveObjectsDoNotRegister)
{
    Run("object Panel/Off\ninactive Panel/Off\nwidget-on Panel/Off A\nobject Panel/Disabled\nwidget-on Panel/Disabled A disabled\n"
        "object Panel/On\nwidget-on Panel/On A");
    Frame();
    EXPECT_EQ("On\nOn*\nA[On]\n", Run("order\nnodes\nbatches"));
    // A widget without a material does not register either.
    Run("widget Panel/Bare none 0");
    Frame();
    EXPECT_EQ("On\nnone\n", Run("order\npanel-of Panel/Bare"));
}

TEST_F(UIBatchPanelTest, AWidgetOnThePanelsOwnObjectLogsItsPath)
{
    FullLogRecorder log;
    Run("widget-on Panel A");
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("A widget must be below its panel, not on the panel's own object: \"Root/Panel\" is not drawn", FirstLine(log.entries[0].text));
    Frame();
    EXPECT_EQ("\nno batches\n", Run("order\nbatches"));
}

// A button sprite whose only child is a label: disabling the label must keep the sprite's node.
TEST_F(UIBatchPanelTest, UntrackingKeepsNodesThatWidgetsOrTrackedChildrenStillUse)
{
    Run("widget Panel/Sprite A 0\nwidget Panel/Sprite/Label A 1\nobject Panel/Group\nwidget Panel/Group/Below A 2");
    Frame();
    FullLogRecorder log;
    Run("enable Panel/Sprite/Label off");
    Frame();
    EXPECT_EQ("A[Sprite Below]\nSprite* Group Below*\n", Run("batches\nnodes"));
    // Moving the sprite rebuilds it: its node is still scanned.
    Run("move Panel/Sprite 5 0");
    Frame();
    EXPECT_EQ("(4.5,-0.5,0)\n", Run("first-vertex"));
    // A widget leaving while a tracked widget lies below it keeps its node, without the widget.
    Run("widget Panel/Outer B 0\nwidget Panel/Outer/Inner B 1\nmaterial Panel/Outer none");
    Frame();
    EXPECT_EQ("A[Sprite Below] B[Inner]\nSprite* Group Below* Outer Inner*\n", Run("batches\nnodes"));
    // The last widget of a chain takes the chain's nodes with it.
    Run("material Panel/Group/Below none\nmaterial Panel/Outer/Inner none");
    Frame();
    EXPECT_EQ("A[Sprite]\nSprite*\n", Run("batches\nnodes"));
    EXPECT_EQ("", log.Describe());
}

TEST_F(UIBatchPanelTest, MovingAnIntermediateObjectRebuildsTheWidgetBelowIt)
{
    Run("object Panel/Mid\nwidget Panel/Mid/W A 0 10");
    Frame();
    EXPECT_EQ("(-5,-5,0)\n", Run("first-vertex"));
    Run("move Panel/Mid 100 0");
    Frame();
    EXPECT_EQ("(95,-5,0)\n", Run("first-vertex"));
    // A scan that finds nothing changed refills nothing.
    Frame();
    EXPECT_EQ("1\n", Run("fill-count Panel/Mid/W"));
}

TEST_F(UIBatchPanelTest, BatchObjectsFollowThePanelAndTakeItsLayer)
{
    Run("panel-move 10 20 0 90 2\nwidget Panel/W A 0");
    Frame();
    const std::string objects = Run("batch-objects");
    EXPECT_EQ(0u, objects.find("_UIDrawBatch [A] layer 0 flags 13 parent none at (10,20,0) turn 90 scale (2,2,1) id ")) << objects;
    const int id = std::stoi(objects.substr(objects.find(" id ") + 4));
    const dynamic_array<int>& kept = GetLevelLoadState().dontDestroyOnLoadIDs;
    EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), id)) << "the batch object survives level loads";

    // A new layer: the widget is moved to it with one warning, the batch object takes it.
    FullLogRecorder log;
    Run("object Panel/Plain\npanel-layer 8");
    Frame();
    EXPECT_EQ("0 8 W=8 Plain=8\n", Run("layers"));
    EXPECT_EQ(0u, Run("batch-objects").find("_UIDrawBatch [A] layer 8 "));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_EQ("A widget must be on its panel's layer: moved to the panel's layer", FirstLine(log.entries[0].text));
    Frame();
    EXPECT_EQ(1u, log.entries.size());

    // The debug view shows the batch objects in the hierarchy and hides them again.
    Run("debug-view 2");
    EXPECT_EQ(0u, Run("batch-objects").find("_UIDrawBatch [A] layer 8 flags 12 "));
    Run("debug-view 1");
    EXPECT_EQ(0u, Run("batch-objects").find("_UIDrawBatch [A] layer 8 flags 13 "));
}

TEST_F(UIBatchPanelTest, RebuildNowBroadcastsPanelRefreshFirst)
{
    Run("widget Panel/W1 A 0\nwidget Panel/W2 A 1\nhide-on-refresh Panel/W2");
    Frame();
    EXPECT_EQ("\nA[W1 W2]\n", Run("refreshes\nbatches"));
    // The refresh hides W2, and the update that follows at once drops it.
    EXPECT_EQ("W1 W2\nA[W1]\n", Run("rebuild-now\nrefreshes\nbatches"));
}

TEST_F(UIBatchPanelTest, WithoutClippingEveryVisibleWidgetCountsWhereverItIs)
{
    Run("widget Panel/Far A 0 10\nmove Panel/Far 100000 -100000");
    struct Case { const char* alpha; const char* visible; };
    for (Case c : { Case{ "1", "True" }, Case{ "0.001", "True" }, Case{ "0.0005", "False" }, Case{ "NaN", "True" } })
        EXPECT_EQ(std::string(c.visible) + "\n", Run(std::string("alpha Panel/Far ") + c.alpha + "\nvisible Panel/Far")) << c.alpha;
    Run("alpha Panel/Far 1\nenable Panel/Far off");
    EXPECT_EQ("False\n", Run("visible Panel/Far"));
}

TEST_F(UIBatchPanelTest, CullingPausesWhileTheClipAreaKeepsChanging)
{
    Run("widget Panel/In A 0 10\nwidget Panel/Out A 1 10\nmove Panel/Out 200 0\nclip 1 0 0 100 100");
    Frame();
    EXPECT_EQ("A[In]\n", Run("batches")) << "the first change keeps culling on";
    m_Clock.Advance(0.05);
    Run("clip 1 1 0 100 100");
    Frame();
    EXPECT_EQ("A[In Out]\n", Run("batches")) << "a second change pauses culling";
    m_Clock.Advance(0.1);
    Frame();
    EXPECT_EQ("A[In Out]\n", Run("batches"));
    m_Clock.Advance(0.06);
    Frame();
    EXPECT_EQ("A[In]\n", Run("batches")) << "0.15 s after the last change";
    // A coordinate that is no number counts as inside.
    Run("move Panel/Out NaN 0");
    Frame();
    EXPECT_EQ("True\nA[In Out]\n", Run("visible Panel/Out\nbatches"));
}

TEST_F(UIBatchPanelTest, AZeroClipSizeIsTheScreens)
{
    const std::string screen = Run("screen");
    const int width = std::stoi(screen);
    const int height = std::stoi(screen.substr(screen.find(' ') + 1));
    ASSERT_GT(width, 40);
    ASSERT_GT(height, 40);
    const std::string inside = std::to_string(width / 2 - 10);
    const std::string outside = std::to_string(width / 2 + 10);
    Run("widget Panel/In A 0 10\nwidget Panel/Out A 0 10\nmove Panel/In " + inside + " 0\nmove Panel/Out " + outside + " 0\nclip 1 0 0 0 0");
    Frame();
    EXPECT_EQ("A[In]\n", Run("batches"));
    char range[64];
    snprintf(range, sizeof(range), "0 0 %g %g\n", width * 0.5, height * 0.5);
    EXPECT_EQ(range, Run("clip-range"));
}

TEST_F(UIBatchPanelTest, KeepingContentInsideTheClipArea)
{
    Run("feather 10 10\nclip 1 0 0 100 100\nobject Panel/Content\nwidget Panel/Content/W A 0 20\nmove Panel/Content 60 0");
    EXPECT_EQ("True (40,0,0) no spring\n", Run("keep-inside Panel/Content immediate"));
    EXPECT_EQ("False (40,0,0) no spring\n", Run("keep-inside Panel/Content immediate")) << "it fits";
    // The soft edge narrows the area by the feather on each side; a spring moves it there.
    Run("clip 3 0 0 100 100");
    EXPECT_EQ("True (40,0,0) spring on (30,0,0) 13 real local\n", Run("keep-inside Panel/Content spring"));
    EXPECT_EQ("True (30,0,0) spring off (30,0,0) 13 real local\n", Run("keep-inside Panel/Content immediate")) << "an immediate move stops the spring";
}

TEST_F(UIBatchPanelTest, FindingAPanel)
{
    EXPECT_EQ("Panel\nnone\nnone\n", Run("object Panel/Child\nfind-panel Panel/Child create\nfind-panel Root create\nfind-panel Root look"));
    // Below a root without a panel, the root gets one and its layer, except below other panels.
    Run("object Other\nobject Other/Deep\nobject Panel/Kept\nlayer Root 5");
    EXPECT_EQ("none\nRoot\nRoot\n", Run("find-panel Other look\nfind-panel Other/Deep create\nfind-panel Other look"));
    EXPECT_EQ("5 0 Child=0 Kept=0\n5\n5\n", Run("layers\nlayer-of Other\nlayer-of Other/Deep"));
}
