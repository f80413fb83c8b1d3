// Map object visuals, hosted on the grid probe's town with a loader that holds its answers:
// one load at a time town-wide, the 17th load of a frame a frame later, the mirrored visual's
// chosen child, connecting shapes, failed and late answers, and the small visual components.
#include <algorithm>
#include <string>
#include <gtest/gtest.h>
#include "Tests/Support/TownProbeTestFixture.h"

namespace
{
    // The flag says whether a load fails, so success is 0. HoldLoads with 0 keeps a load waiting
    // until Answer, while with 1 loads end without one, as the sixteen started in a single frame
    // below show.
    MonoBoolean kLoadFails = 1;
    MonoBoolean kLoadWorks = 0;

    class MapObjectVisualTest : public StartedTownTest
    {
    protected:
        // Registers a one-cell kind of category 3 with no build time, cycle, experience or bonus,
        // so that only the attributes differ between cases. Arguments go to the probe by address,
        // hence the named locals.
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
        // The children are one space-separated list in which a slash nests a child under another,
        // as in 0000092_b/top_anchor.
        static void Asset(const char* name, const char* children) { Call("VisualAsset", { String(name), String(children) }); }
        static std::string Shown(int x, int y) { return Text("Shown", { &x, &y }); }
        static int Asked()
        {
            // Asked names are joined by single spaces, so two names hold one space and count as 2.
            // Empty text needs its own answer, because the sum would make it 1.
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
    // Variant 0 shows the child named like the asset and variant 1 the one ending in _b, so a
    // single asset serves both objects.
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
    // Three objects now stand in the town and one load runs at a time, so three rounds are enough
    // even if each of them has to load.
    for (int i = 0; i < 3; i++)
    {
        Frame();
        Call("Answer", { &kLoadWorks });
    }
    EXPECT_EQ("scale -1 layer 9 shows ", Shown(7, 7)) << "a missing child leaves every child off";
}

TEST_F(MapObjectVisualTest, AConnectingPieceShowsItsNeighboursShapeAndReselectsWithoutALoad)
{
    // Attributes of 11 make the kind a connecting one; the other cases use 1, whose visual ignores
    // its neighbours.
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
    // The neighbours on both sides along x set bits 2 and 8 of the mask, and 2 + 8 gives the
    // suffix s10.
    EXPECT_EQ("scale -1 layer 9 shows 0000093_s10", Shown(5, 5));
    int x = 6, y = 5, id = 93, cx = 5;
    Call("Remove", { &x, &y });
    Frame();
    Frame();
    // One neighbour is left, so the mask is a single bit, 2 or 8. Either fits the s0 prefix with
    // one digit, and the grid itself says which side it is.
    const int mask = Int("Mask", { &id, &cx, &y });
    EXPECT_EQ("scale -1 layer 9 shows 0000093_s0" + std::to_string(mask), Shown(5, 5));
    EXPECT_EQ(3, Asked()) << "the removed neighbour made no new load";
    // Without the last neighbour the mask is 0. There is no s00 child: the plain id name is shown
    // instead.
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
    // The loads must not stay held here. With a held first load the others would wait for its
    // answer, and the limit of sixteen would never be reached.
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
    // The second object's load is under way when the object is removed, so its answer arrives with
    // nothing left to show it on.
    Call("Remove", { &x, &x });
    Frame();
    Call("Answer", { &kLoadWorks });
    EXPECT_FALSE(Flag("Busy")) << "an answer for a removed object still frees the load";
    x = 3;
    int building = 1;
    // State 1 is a construction, which asks for the building site's asset instead of the kind's
    // own.
    Call("SetState", { &x, &x, &building });
    Frame();
    ASSERT_EQ("0000092.asset 0000092.asset construction_site.asset", Text("Asked"));
    Call("Answer", { &kLoadFails });
    EXPECT_FALSE(Flag("Busy"));
    EXPECT_EQ("scale -1 layer 9 shows 0000092", Shown(3, 3)) << "a failed load keeps the old visual";
    // A failed load is not repeated by itself; marking the object dirty makes the request that
    // loads again.
    Call("Dirty", { &x, &x });
    Frame();
    EXPECT_EQ("0000092.asset 0000092.asset construction_site.asset construction_site.asset", Text("Asked"))
        << "and the next request loads again";
}

TEST_F(MapObjectVisualTest, AnAttachmentHangsUnderItsSidesAnchorOrStaysWhenTheAnchorIsMissing)
{
    struct Case
    {
        int kind, variant;
        const char* asset;
        const char* attachment;
    };
    // Bits 12 to 15 of the asset id are cleared for its name; no anchor leaves the attachment
    // under its object.
    const Case cases[] = {
        { 0x140000, 0, "1376256", "under attach_anchor z -5 keeps front" },
        { 0x140001, 1, "1376257", "under attach_anchor z 5 keeps back" },
        { 0x140002, 0, "0000000", "under attach_anchor z -5 keeps front" },
        { 0x140003, 0, "0000000", "under kind1310723 z 0 keeps front" },
    };
    Call("HoldLoads", { &kLoadWorks });
    int x = 20;
    for (const Case& c : cases)
    {
        int id = c.kind, category = 1, one = 1, zero = 0;
        Call("KindWith", { &id, &category, &one, &one, &one, &zero, &zero, &zero, &zero, &zero });
        const std::string idText = std::to_string(c.kind);
        const bool anchored = c.kind != 0x140003;
        // Both sides carry an anchor of the same name, one under the plain child and one under the
        // _b child, so the z sign and the kept child tell which side was used. The ids already
        // have seven digits and need no padding.
        Asset(idText.c_str(), anchored ? (idText + "/attach_anchor " + idText + "_b/attach_anchor base").c_str() : (idText + " base").c_str());
        Asset(c.asset, "front back");
        Put(c.kind, x++, 20, c.variant);
    }
    Call("Build");
    // Four objects need a visual and an attachment each, eight loads in all, so eight frames
    // suffice even at one load a frame. The inner loop drains whatever waits, including a load
    // begun by an earlier answer.
    for (int i = 0; i < 8; i++)
    {
        Frame();
        while (Int("WaitingLoads") > 0)
            Call("Answer", { &kLoadWorks });
    }
    x = 20;
    for (const Case& c : cases)
    {
        int y = 20;
        EXPECT_EQ(c.attachment, Text("AttachmentOf", { &x, &y })) << c.kind;
        EXPECT_NE(std::string::npos, Text("Asked").find(std::string(c.asset) + ".asset")) << c.kind;
        x++;
    }
}

TEST_F(MapObjectVisualTest, TheRandomizerTheMarkedSubtreeAndTheTapLink)
{
    struct Case
    {
        const char* conditions;
        int variant;
        const char* picked;
    };
    // Condition 1 admits variant 0 and condition 2 variant 1; a child without a condition, like c
    // in the first two rows, fits both. When every condition is 1, variant 1 finds nothing and the
    // pick is null.
    const Case cases[] = { { "1 2", 0, "a,c" }, { "1 2", 1, "b,c" }, { "1 1 1", 1, "null" }, { "", 1, "a,b,c" } };
    // The text gathers the different children picked over all draws, so there must be enough of
    // them for each candidate to turn up.
    int draws = 60;
    for (const Case& c : cases)
    {
        int variant = c.variant;
        EXPECT_EQ(c.picked, Text("Pick", { String("a b c"), String(c.conditions), &variant, &draws })) << c.conditions << " / " << c.variant;
    }
    MonoBoolean off = 0, on = 1;
    // m1 lies under the marked child and reads 0 in both directions: the walk does not go below
    // m_keep, so m1 keeps the state it started with.
    EXPECT_EQ("g:0 a:0 a1:0 m_keep:1 m1:0", Text("Recursive", { &off })) << "the marked child and its subtree stay";
    EXPECT_EQ("g:1 a:1 a1:1 m_keep:1 m1:0", Text("Recursive", { &on })) << "switched on alone";

    int shop = 95, category = 4, one = 1;
    Call("Kind", { &shop, &category, &one, &one });
    int area = 1, x = 9, waiting = 5, variant = 0, endIn = 3600, valueA = 0;
    Call("Put", { &shop, &area, &x, &x, &waiting, &variant, &endIn, &valueA });
    Call("Build");
    EXPECT_EQ("BatchScreen", Text("Link", { &x, &x })) << "the linked part taps its object once";
}
