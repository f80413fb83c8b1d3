// Character slots, hosted: free slots, reservations and children, and the moving slots'
// one-frame report after their closest pass of the target while moving left.
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/GameProbeTestFixture.h"

namespace
{
    // These are variables because Reserve passes the address of a flag, and they are not const
    // because the argument list holds void*.
    MonoBoolean kSlotOn = 1;
    MonoBoolean kSlotOff = 0;

    class ChildLayoutTest : public GameProbeTest
    {
    protected:
        ChildLayoutTest() : GameProbeTest("TownSlotsProbe") {}

        void TearDown() override
        {
            if (GameProbes() != nullptr)
                Call("Drop");
            GameProbeTest::TearDown();
        }
        static void Make(bool moving, int slots)
        {
            MonoBoolean m = moving ? 1 : 0;
            Call("Make", { &m, &slots });
        }
        static void Place(int slot, float x, float y) { Call("Place", { &slot, &x, &y }); }
        static void Step(int slot, float dx, float dy) { Call("Step", { &slot, &dx, &dy }); }
        static void Reserve(int slot, bool on) { Call("Reserve", { &slot, on ? &kSlotOn : &kSlotOff }); }
    };
}

TEST_F(ChildLayoutTest, TheLowestSlotNeitherReservedNorHoldingAChildIsFree)
{
    Make(false, 3);
    Frame();
    EXPECT_EQ(3, Int("Count"));
    EXPECT_EQ(0, Int("Free"));
    // Slot 0 is ruled out by its reservation and slot 1 by its child, which leaves 2. With that
    // reserved as well the answer is -1, and freeing slot 0 makes it the lowest again.
    Reserve(0, true);
    int one = 1;
    Call("Occupy", { &one });
    EXPECT_EQ(2, Int("Free"));
    Reserve(2, true);
    EXPECT_EQ(-1, Int("Free"));
    Reserve(0, false);
    EXPECT_EQ(0, Int("Free"));
    Reserve(-1, true);
    Reserve(3, true);
    EXPECT_EQ(0, Int("Free")) << "reservations outside the slots are ignored";
    EXPECT_EQ("null null first", Text("Outside"));
}

TEST_F(ChildLayoutTest, AMovingSlotReportsOnlyTheFrameAfterItsClosestPassLeftward)
{
    // Slot 0 stands still, slot 1 moves left and away from the start, slot 2 passes the
    // target moving right, slot 3 the same pass moving left.
    Make(true, 4);
    Place(0, 100.0f, 0.0f);
    Place(1, -10.0f, 0.0f);
    Place(2, -30.0f, 5.0f);
    Place(3, 30.0f, 5.0f);
    Frame();
    EXPECT_EQ("0000|00", Text("AtTarget")) << "the first frame measures only";
    // Slot 3 goes 30, 20, 10, 0 and is reported at -10, in the fourth frame, when it is first
    // farther away. Slot 1 is closest where it starts, so its first step to -20 reports it. Both
    // reports last one frame; slot 2, moving right, gets none.
    const char* expected[] = { "0100|00", "0000|00", "0000|00", "0001|00", "0000|00", "0000|00", "0000|00" };
    for (const char* flags : expected)
    {
        Step(1, -10.0f, 0.0f);
        Step(2, 10.0f, 0.0f);
        Step(3, -10.0f, 0.0f);
        Frame();
        EXPECT_EQ(flags, Text("AtTarget"));
    }
}

TEST_F(ChildLayoutTest, AMovingSlotIsHandedOutAtTheTargetOnlyWhenFree)
{
    Make(true, 2);
    Place(0, -10.0f, 0.0f);
    Place(1, -10.0f, 2.0f);
    Frame();
    EXPECT_TRUE(Flag("HasFree")) << "free whatever the position";
    EXPECT_EQ(-1, Int("Free")) << "none at the target yet";
    Step(0, -10.0f, 0.0f);
    Step(1, -10.0f, 0.0f);
    // Reserved before the frame, the slot still reports its pass, so the report and being free are
    // separate conditions and Free needs both.
    Reserve(0, true);
    Frame();
    ASSERT_EQ("11|00", Text("AtTarget"));
    EXPECT_EQ(1, Int("Free")) << "the reserved one is passed over";
    int one = 1;
    Call("Occupy", { &one });
    EXPECT_EQ(-1, Int("Free")) << "nor one holding a character";
    EXPECT_FALSE(Flag("HasFree"));
    int riders = 4;
    // The ride is given 4 riders beforehand, so the 0 shows that starting clears the number.
    EXPECT_EQ(0, Int("RestartRiders", { &riders })) << "a start counts no riders";
}
