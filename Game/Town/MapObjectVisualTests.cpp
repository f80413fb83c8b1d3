// Map object visuals, hosted on the grid probe's town with a loader that holds its answers:
// one load at a time town-wide, the 17th load of a frame a frame later, the mirrored visual's
// chosen child, connecting shapes, failed and late answers, and the small visual components.
#include <algorithm>
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    MonoBoolean kLoadFails = 1;
    MonoBoolean kLoadWorks = 0;

    class MapObjectVisualTest : public TownProbeTest
    {
    protected:
        void SetUp() override
        {
            TownProbeTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Frame();
        }
        static void Kind(int id, int attributes)
        {
            int category = 3, one = 1, zero = 0;
            Call("KindWith", { &id, &category, &one, &one, &attributes, &zero, &zero, &zero, &zero, &zero });
        }
        static void Put(int id, int x, int y, int variant = 0)
        {
            int area = 1, state = 0, endIn = 3600, valueA = 0;
            Call("Put", { &id, &area, &x, &y, &state, &variant, &endIn, &valueA });
        }
        static void Asset(const char* name, const char* children) { Call("VisualAsset", { String(name), String(children) }); }
        static std::string Shown(int x, int y) { return Text("Shown", { &x, &y }); }
        static int Asked()
        {
            const std::string asked = Text("Asked");
            return asked.empty() ? 0 : int(std::count(asked.begin(), asked.end(), ' ')) + 1;
        }
    };
}

TEST_F(MapObjectVisualTest, TheVisualIsMirroredOnTheTownLayerShowingItsVariantsChild)
{
    Kind(92, 1);
    Put(92, 3, 3, 0);
    Put(92, 5, 5, 1);
    Call("Build");
    Call("HoldLoads", { &kLoadWorks });
    Asset("0000092", "0000092 0000092_b 0000092_b/top_anchor");
    Frame();
    Call("Answer", { &kLoadWorks });
    Frame();
    Call("Answer", { &kLoadWorks });
    EXPECT_EQ("scale -1 layer 9 shows 0000092", Shown(3, 3));
    EXPECT_EQ("scale -1 layer 9 shows 0000092_b", Shown(5, 5));
    int x = 3;
    Call("Dirty", { &x, &x });
    Frame();
    Frame();
    EXPECT_EQ(2, Asked()) << "a request under the loaded name only reselects";
    EXPECT_EQ(0, Int("WaitingLoads"));

    Asset("0000094", "other");
    Kind(94, 1);
    Put(94, 7, 7);
    Call("Build");
    for (int i = 0; i < 3; i++)
    {
        Frame();
        Call("Answer", { &kLoadWorks });
    }
    EXPECT_EQ("scale -1 layer 9 shows ", Shown(7, 7)) << "a missing child leaves every child off";
}

TEST_F(MapObjectVisualTest, AConnectingPieceShowsItsNeighboursShapeAndReselectsWithoutALoad)
{
    Kind(93, 11);
    Put(93, 5, 5);
    Put(93, 6, 5);
    Put(93, 4, 5);
    Call("Build");
    Call("HoldLoads", { &kLoadWorks });
    Asset("0000093", "0000093 0000093_s02 0000093_s08 0000093_s10");
    for (int i = 0; i < 3; i++)
    {
        Frame();
        Call("Answer", { &kLoadWorks });
    }
    Frame();
    EXPECT_EQ("scale -1 layer 9 shows 0000093_s10", Shown(5, 5));
    int x = 6, y = 5, id = 93, cx = 5;
    Call("Remove", { &x, &y });
    Frame();
    Frame();
    const int mask = Int("Mask", { &id, &cx, &y });
    EXPECT_EQ("scale -1 layer 9 shows 0000093_s0" + std::to_string(mask), Shown(5, 5));
    EXPECT_EQ(3, Asked()) << "the removed neighbour made no new load";
    x = 4;
    Call("Remove", { &x, &y });
    Frame();
    Frame();
    EXPECT_EQ("scale -1 layer 9 shows 0000093", Shown(5, 5)) << "alone: the id text's child";
}

TEST_F(MapObjectVisualTest, SixteenLoadsStartInAFrameAndTheSeventeenthWaitsOne)
{
    Kind(92, 1);
    for (int i = 0; i < 17; i++)
        Put(92, 10 + i, 10);
    Call("Build");
    Call("HoldLoads", { &kLoadFails });
    Frame();
    EXPECT_EQ(16, Asked());
    Frame();
    EXPECT_EQ(17, Asked());
}

TEST_F(MapObjectVisualTest, FailedAndLateAnswersFreeTheLoadAndChangeNothing)
{
    Kind(92, 1);
    Put(92, 3, 3);
    Put(92, 5, 5);
    Call("Build");
    Call("HoldLoads", { &kLoadWorks });
    Asset("0000092", "0000092");
    Frame();
    Call("Answer", { &kLoadWorks });
    ASSERT_EQ("scale -1 layer 9 shows 0000092", Shown(3, 3));
    Frame();
    int x = 5;
    Call("Remove", { &x, &x });
    Frame();
    Call("Answer", { &kLoadWorks });
    EXPECT_FALSE(Flag("Busy")) << "an answer for a removed object still frees the load";
    x = 3;
    int building = 1;
    Call("SetState", { &x, &x, &building });
    Frame();
    ASSERT_EQ("0000092.asset 0000092.asset construction_site.asset", Text("Asked"));
    Call("Answer", { &kLoadFails });
    EXPECT_FALSE(Flag("Busy"));
    EXPECT_EQ("scale -1 layer 9 shows 0000092", Shown(3, 3)) << "a failed load keeps the old visual";
    Call("Dirty", { &x, &x });
    Frame();
    EXPECT_EQ("0000092.asset 0000092.asset construction_site.asset construction_site.asset", Text("Asked"))
        << "and the next request loads again";
}
