// Grids of equal cells, snapping a scroll panel to its nearest child, and tables whose rows and
// columns take their largest cell: orders, skipped children, requests before Start, the spring
// and the momentum, an empty container, spacing and direction.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UIGridLayoutTest : public UISpriteProbeTest
    {
    protected:
        void SetUp() override
        {
            UISpriteProbeTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("ScrollProbe", "Make");
        }
        std::string Layout(const std::string& script) { return ProbeText("ScrollProbe", "Run", { String(script) }); }
    };
}

TEST_F(UIGridLayoutTest, CellsInRowsOrColumnsInChildOrderOrByName)
{
    struct Case { const char* flow; const char* options; const char* positions; };
    for (Case c : { Case{ "0", "", "0,0,0 10,0,0 20,0,0 0,-20,5 10,-20,0" },
                    Case{ "1", "", "0,0,0 0,-20,0 0,-40,0 10,0,5 10,-20,0" },
                    Case{ "0", " sort", "20,0,0 0,-20,0 0,0,0 10,0,5 10,-20,0" } })
    {
        Layout("destroy-now G\nobject G\nobject G/c\nobject G/d\nobject G/a\nobject G/b\nobject G/e\nmove G/b 0 0 5\n"
               + std::string("grid G ") + c.flow + " 3 10 20" + c.options);
        Frame();
        EXPECT_EQ(std::string(c.positions) + "\n", Layout("positions G c d a b e")) << c.flow << c.options;
    }
    // An inactive child keeps its place and takes no cell, unless every child counts.
    Layout("destroy-now G\nobject G\nobject G/a\nobject G/b\nobject G/c\nmove G/b 7 7 0\ninactive G/b\ngrid G 0 0 10 20\nobject H\nobject H/a\nobject H/b\n"
           "move H/b 7 7 0\ninactive H/b\ngrid H 0 0 10 20 all");
    Frame();
    EXPECT_EQ("0,0,0 7,7,0 10,0,0\n0,0,0 10,0,0\n", Layout("positions G a b c\npositions H a b"));
}

TEST_F(UIGridLayoutTest, ArrangingBeforeStartWaitsForIt)
{
    EXPECT_EQ("True\n3,3,0\n", Layout("object G\nobject G/a\nobject G/b\nmove G/b 3 3 0\ngrid G 0 0 10 20\ngrid-arrange G\ngrid-pending G\npositions G b"));
    Frame();
    Frame();
    EXPECT_EQ("False\n10,0,0\n", Layout("grid-pending G\npositions G b"));
}

TEST_F(UIGridLayoutTest, SnappingSpringsThePanelToTheChildWhereTheContentHeads)
{
    Layout("scroll\nobject Panel/L\nobject Panel/L/a\nobject Panel/L/b\nobject Panel/L/c\nmove Panel/L/a -40 0 0\nmove Panel/L/c 40 0 0\nsnap-to-child Panel/L");
    EXPECT_EQ("enabled True centred b spring 0,0,0 strength 8\n", Layout("snap-state Panel/L")) << "enabling centres the nearest";
    // Momentum 10 along x with the factor 35 aims 35 to the left: the child at -40 is centred.
    EXPECT_EQ("enabled True centred a spring 40,0,0 strength 8\n(0,0,0)\n", Layout("set-momentum 10 0 0\nsnap-recenter Panel/L\nsnap-state Panel/L\nmomentum"));
    // The panel's drag end reaches the snap; an axis the panel does not scroll is not moved.
    EXPECT_EQ("enabled True centred c spring 0,0,0 strength 8\n", Layout("axis 0 1 1\nset-momentum -10 0 0\ndrag-ended\nsnap-state Panel/L"));
}

TEST_F(UIGridLayoutTest, SnappingNeedsAScrollPanelAndChildren)
{
    FullLogRecorder log;
    Layout("object X\nsnap-to-child X");
    EXPECT_EQ("enabled False centred none spring none\n", Layout("snap-state X"));
    ASSERT_EQ(1u, log.entries.size()) << log.Describe();
    EXPECT_NE(std::string::npos, log.entries[0].text.find("UIScrollPanel"));
    // Of two equally near children the first wins; an empty container centres nothing.
    Layout("scroll\nobject Panel/T\nobject Panel/T/a\nobject Panel/T/b\nmove Panel/T/a -10 0 0\nmove Panel/T/b 10 0 0\nsnap-to-child Panel/T\nobject Panel/E\nsnap-to-child Panel/E");
    EXPECT_EQ("enabled True centred a spring 10,0,0 strength 8\n", Layout("snap-state Panel/T"));
    EXPECT_EQ(0u, Layout("snap-state Panel/E").find("enabled True centred none"));
}

TEST_F(UIGridLayoutTest, TableColumnsAndRowsTakeTheirLargestCell)
{
    // Widgets of sizes 10, 20 and 30 side by side with 2 either side: left edges at 2, 16, 40.
    Layout("object T\nwidget T/a A 0 10\nwidget T/b A 0 20\nwidget T/c A 0 30\ntable T 0 2 0\n"
           "object U\nwidget U/a A 0 20\nwidget U/b A 0 20\nwidget U/c A 0 20\nwidget U/d A 0 20\ntable U 2 0 3\n"
           "object W\nwidget W/a A 0 20\nwidget W/b A 0 20\nwidget W/c A 0 20\ntable W 2 0 3 up\n"
           "object S\nwidget S/b A 0 10\nwidget S/a A 0 10\nwidget S/c A 0 10\nwidget S/i A 0 10\nmove S/i 9 9 0\ninactive S/i\ntable S 0 0 0 sorted\n"
           "object E\ntable E 0 0 0\ntable-arrange E\ntable-pending E");
    Frame();
    EXPECT_EQ("7,-15,0 26,-15,0 55,-15,0\n10,-13,0 30,-13,0 10,-39,0 30,-39,0\n10,7,0 30,7,0 10,33,0\n15,-5,0 5,-5,0 25,-5,0 9,9,0\n2\n",
        Layout("positions T a b c\npositions U a b c d\npositions W a b c\npositions S b a c i\ntable-arranged E")) << "an empty table arranged at Start and again for the request before it";
}
