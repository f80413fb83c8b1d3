// The widget base (change tracking, rebuilds, pivots, pixel snapping), the panel's tracked
// transform records, and the toolkit's functions over widget trees (depths, new widgets,
// colliders, snapping, bounds).
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UIWidgetTest : public UIPanelTest
    {
    };
}

TEST_F(UIWidgetTest, SettersWithTheCurrentValueChangeNothing)
{
    Run("widget Panel/W A 0");
    Frame();
    Frame();
    EXPECT_EQ("False\nFalse\n", Run("changed Panel/W\nmaterial-changes"));
    EXPECT_EQ("False\nFalse\n", Run("color Panel/W 1 1 1 1\npivot Panel/W 4\ndepth Panel/W 0\nchanged Panel/W\nmaterial-changes"));
    // A new depth re-sorts the batch without refilling the widget.
    EXPECT_EQ("False\nTrue\n", Run("depth Panel/W 5\nchanged Panel/W\nmaterial-changes"));
    EXPECT_EQ("True\n", Run("color Panel/W 1 1 1 0.5\nchanged Panel/W"));
    Frame();
    EXPECT_EQ("False\nTrue\n", Run("changed Panel/W\npivot Panel/W 0\nchanged Panel/W"));
    // Without a panel the depth is only stored.
    EXPECT_EQ("7\nnone\nFalse\n", Run("widget Panel/Bare none 0\ndepth Panel/Bare 7\ndepth-of Panel/Bare\npanel-of Panel/Bare\nrebuild Panel/Bare still"));
}

TEST_F(UIWidgetTest, ARebuildAnswersTrueOnceAfterAChangeAndMovesOnlyRetransform)
{
    Run("widget Panel/W A 0\nfills Panel/W off");
    EXPECT_EQ("True\nFalse\nnone\n", Run("rebuild Panel/W still\nrebuild Panel/W still\npanel-first Panel/W")) << "no vertex added, still a change";
    Run("fills Panel/W on\ncolor Panel/W 1 0 0 1");
    EXPECT_EQ("True\n(-0.5,-0.5,0)\nFalse\n", Run("rebuild Panel/W still\npanel-first Panel/W\nrebuild Panel/W still"));
    Run("move Panel/W 10 0");
    EXPECT_EQ("False\n(9.5,-0.5,0)\n2\n", Run("rebuild Panel/W moved\npanel-first Panel/W\nfill-count Panel/W"));
}

TEST_F(UIWidgetTest, AScaleZOtherThanOneIsResetInTheNextUpdate)
{
    Run("widget Panel/W A 0\nscale Panel/W 3 4 0.5");
    EXPECT_EQ("(0,0,0) (3,4,0.5)\n", Run("transform Panel/W"));
    Frame();
    EXPECT_EQ("(0,0,0) (3,4,1)\n", Run("transform Panel/W"));
}

TEST_F(UIWidgetTest, PivotFractions)
{
    Run("widget Panel/W A 0");
    const char* expected[] = { "0,0", "-0.5,0", "-1,0", "0,0.5", "-0.5,0.5", "-1,0.5", "0,1", "-0.5,1", "-1,1", "0,0" };
    for (int pivot = 0; pivot < 10; pivot++)
        EXPECT_EQ(std::string(expected[pivot]) + "\n", Run("pivot Panel/W " + std::to_string(pivot) + "\nfraction Panel/W")) << pivot;
}

TEST_F(UIWidgetTest, SnappingToPixels)
{
    Run("widget Panel/W A 0");
    struct Case { const char* pivot; const char* scale; const char* expected; };
    for (Case c : { Case{ "4", "3 3 7", "(10.5,7.5,0) (3,3,1)" }, Case{ "4", "4 4 1", "(10,8,0) (4,4,1)" }, Case{ "4", "-3 3 1", "(10,7.5,0) (-3,3,1)" },
                    Case{ "8", "3 3 1", "(10,8,0) (3,3,1)" }, Case{ "1", "3 3 1", "(10.5,8,0) (3,3,1)" }, Case{ "3", "2.6 3.4 1", "(10,7.5,0) (3,3,1)" } })
    {
        EXPECT_EQ(std::string(c.expected) + "\n",
            Run(std::string("pivot Panel/W ") + c.pivot + "\nscale Panel/W " + c.scale + "\nmove Panel/W 10.3 7.8 0.4\nsnap Panel/W\ntransform Panel/W"))
            << c.pivot << " " << c.scale;
    }
}

TEST_F(UIWidgetTest, TrackedTransformRecords)
{
    Run("object Panel/Off\ninactive Panel/Off\nrecord Panel/Off");
    EXPECT_EQ("False\n", Run("move Panel/Off 5 0\nrecord-changed")) << "an inactive object's moves are not changes";
    Run("object Panel/On\nrecord Panel/On");
    EXPECT_EQ("True\nFalse\n", Run("record-changed\nrecord-changed"));
    // Moves below the equality threshold are not recorded, so they add up.
    EXPECT_EQ("False\nFalse\nFalse\nTrue\n",
        Run("move Panel/On 0.000003 0\nrecord-changed\nmove Panel/On 0.000006 0\nrecord-changed\nmove Panel/On 0.000009 0\nrecord-changed\n"
            "move Panel/On 0.000012 0\nrecord-changed"));
    EXPECT_EQ("True\nFalse\n", Run("inactive Panel/On\nrecord-changed\nmove Panel/On 8 0\nrecord-changed"));

    // A widget at alpha 0.001 counts as hidden: one change, then none while it moves.
    Run("widget Panel/W A 0\nrecord Panel/W widget");
    EXPECT_EQ("True\nTrue\nFalse\n", Run("record-changed\nalpha Panel/W 0.001\nrecord-changed\nmove Panel/W 3 0\nrecord-changed"));
    EXPECT_EQ("False\nTrue\n", Run("enable Panel/W off\nalpha Panel/W 1\nrecord-changed\nenable Panel/W on\nrecord-changed")) << "a disabled widget is hidden";
    // The visibility flag goes to the widget when there is one.
    EXPECT_EQ("own -1 get 1 widget 1\nown 0 get 0\n", Run("record-set-visible 1\nrecord-flags\nrecord Panel/On\nrecord-set-visible 0\nrecord-flags"));
}

TEST_F(UIWidgetTest, DepthsAndNewWidgets)
{
    EXPECT_EQ("0\n", Run("object Panel/Box\nnext-depth Panel/Box"));
    Run("widget Panel/Box/W3 A 3\nwidget Panel/Box/W7 A 7\nobject Panel/Box/Hidden\nwidget Panel/Box/Hidden/W9 A 9\ninactive Panel/Box/Hidden");
    EXPECT_EQ("8\n", Run("next-depth Panel/Box")) << "widgets on inactive objects do not count";
    Run("layer Panel/Box 4");
    EXPECT_EQ("DurozTests.ProbeWidget depth 8 (0,0,0) (100,100,1) layer 4 parent Box\n", Run("create-widget Panel/Box"));
}

TEST_F(UIWidgetTest, ABoxColliderAroundTheWidgets)
{
    Run("object Panel/F\nwidget Panel/F/W A 3 10\nmove Panel/F/W 5 0\nsphere Panel/F");
    const std::string fitted = Run("fit-box Panel/F");
    EXPECT_NE(std::string::npos, fitted.find(" trigger True centre (5,0,-1) size (10,10,0)")) << fitted;
    Frame();
    const std::string id = fitted.substr(3, fitted.find(' ', 3) - 3);
    EXPECT_EQ("BoxCollider " + id + "\n", Run("colliders Panel/F")) << "the sphere went";
    EXPECT_EQ(0u, Run("fit-box Panel/F").find("id " + id + " ")) << "the box is reused";
}

TEST_F(UIWidgetTest, SnappingATreeStopsAtWidgets)
{
    Run("object Panel/Plain\nmove Panel/Plain 1.4 2.6 0.5\nscale Panel/Plain 1.2 0.8 1.5\n"
        "widget Panel/Plain/W A 0\nscale Panel/Plain/W 3 3 1\nmove Panel/Plain/W 10.3 7.8 0\n"
        "object Panel/Plain/W/Below\nmove Panel/Plain/W/Below 0.3 0.3 0\nsnap-tree Panel/Plain");
    EXPECT_EQ("(1,3,0) (1,1,2)\n(10.5,7.5,0) (3,3,1)\n(0.3,0.3,0) (1,1,1)\n", Run("transform Panel/Plain\ntransform Panel/Plain/W\ntransform Panel/Plain/W/Below"));
}

TEST_F(UIWidgetTest, WidgetBounds)
{
    Run("object Panel/Empty\nmove Panel/Empty 7 8 0\npanel-move 100 0 0 0 1");
    EXPECT_EQ("(0,0,0) (0,0,0)\n(107,8,0) (0,0,0)\n", Run("bounds-local Panel/Empty\nbounds-world Panel/Empty"));
    Run("object Panel/Two\nwidget Panel/Two/A A 0 10\nwidget Panel/Two/B A 0 20\nmove Panel/Two/B 30 0\npivot Panel/Two/A 0");
    // A from (0, -10) to (10, 0); B from (20, -10) to (40, 10).
    EXPECT_EQ("(20,0,0) (40,20,0)\n(120,0,0) (40,20,0)\n(120,0,0) (40,20,0)\n",
        Run("bounds-local Panel/Two\nbounds-world Panel/Two\nbounds-local Root Panel/Two"));
}
