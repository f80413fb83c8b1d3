// Automatic layout from C# OnGUI code through the GUI dispatch: the placeholders of the layout
// pass, the rects of the passes after it, group arithmetic, options, spaces and the errors.
#include <gtest/gtest.h>
#include <string>
#include "Tests/Support/OnGUIDispatchTestFixture.h"

namespace
{
    class GUILayoutTest : public OnGUIDispatchTest
    {
    protected:
        MonoBehaviour* Probe(const char* scenario)
        {
            MonoBehaviour* behaviour = AddBehaviour(MakeGameObject(), MakeScript("LayoutProbe"));
            MonoObject* instance = behaviour->GetInstance();
            EXPECT_NE(nullptr, instance);
            if (instance != nullptr)
                SetInstanceString(behaviour, "scenario", scenario);
            return behaviour;
        }

        // The layout pass, then the key-down pass, of one queued key-down.
        std::string KeyDown() { return Input(kEventKeyDown); }
        // The rects of the pass after the layout; the probe leaves the GUI afterwards.
        std::string Rects(const char* scenario)
        {
            MonoBehaviour* probe = Probe(scenario);
            const std::string all = KeyDown();
            probe->SetEnabled(false);
            const size_t split = all.find(';');
            return split == std::string::npos ? "(one pass: " + all + ")" : all.substr(split + 1);
        }
    };
}

TEST_F(GUILayoutTest, TheLayoutPassGetsPlaceholdersAndTheNextPassTheLaidOutRects)
{
    Probe("interpolate");
    EXPECT_EQ("layout:0,0,1,1 0,0,1,1;0,0,20,10 20,0,20,10", KeyDown()) << "min 10 / max 30 twice in 40: t = 0.5";
    EXPECT_EQ("layout:0,0,1,1 0,0,1,1;0,0,20,10 20,0,20,10", KeyDown()) << "the same tree again";
}

TEST_F(GUILayoutTest, GroupsShareOutStretchRoundOnTheirAxisAndHonourOptions)
{
    const struct
    {
        const char* scenario;
        const char* rects;
    } cases[] = {
        // 100 with one child of weight 1: it takes the 40 beyond both maxima.
        { "stretch", "0,0,70,10 70,0,30,10" },
        // A flexible space of weight 10000 beside weight 1 takes 10000/10001 of the extra 90.
        { "flexible", "90,0,10,10" },
        // A child meant at 10.5 sits at 10, one at 11.5 at 12; the running x keeps the fractions.
        { "rounding", "0,0,10,1 10,0,1,1 12,0,1,1" },
        // MaxWidth 50 after MinWidth 80 gives 50/50, the reverse 80/80.
        { "options", "0,0,50,1 50,0,80,1" },
        // Space(10): 0 x 10 in a vertical group, 10 x 0 in a horizontal one.
        { "spaces", "0,0,5,5 0,15,5,5 0,20,5,5 15,20,5,5" },
        // Margins of 4 between neighbours collapse to 4; the empty-style group takes the outer ones.
        { "margins", "0,0,10,10 14,0,10,10" },
        // Aspect 2 laid out 300 wide is 150 high.
        { "aspect", "0,0,300,150" },
        // A used event gets the placeholder and takes no entry.
        { "used", "0,0,4,4 0,0,1,1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rects, Rects(c.scenario)) << c.scenario;
}

TEST_F(GUILayoutTest, TwoBehavioursKeepTheirOwnTrees)
{
    Probe("interpolate");
    Probe("stretch");
    EXPECT_EQ("layout:0,0,1,1 0,0,1,1;layout:0,0,1,1 0,0,1,1;0,0,20,10 20,0,20,10;0,0,70,10 70,0,30,10", KeyDown());
}

TEST_F(GUILayoutTest, OneRectTooManyRaisesAndALastRectBeforeAnyLogs)
{
    const std::string tooMany = Rects("oneTooMany");
    EXPECT_EQ(0u, tooMany.find("0,0,4,4 raised ")) << tooMany;
    for (const char* part : { "control 1", "only 1 controls", "KeyDown" })
        EXPECT_NE(std::string::npos, tooMany.find(part)) << part << " in " << tooMany;

    FullLogRecorder log;
    EXPECT_EQ("0,0,1,1 0,0,4,4 0,0,4,4", Rects("lastRect"));
    int errors = 0;
    for (const FullLogEntry& entry : log.entries)
        errors += entry.text.find("You cannot call GetLast immediately after beginning a group.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, errors) << log.Describe();
    EXPECT_EQ("ArgumentException", ToText(CallTestStatic("LayoutProbe", "GroupOfString")));

    const std::string mismatch = Rects("groupMismatch");
    EXPECT_EQ(0u, mismatch.find(" raised ")) << mismatch;
    EXPECT_EQ(mismatch.size() - 7, mismatch.rfind("KeyDown")) << "the message ends with the event type: " << mismatch;
    EXPECT_EQ("True|False", ToText(CallTestStatic("LayoutClassCalls", "Caches"))) << "behaviours and windows have caches of their own";
}

TEST_F(GUILayoutTest, ALayoutButtonPressedInsideItsRectReturnsTrueOnce)
{
    Probe("button");
    // The button uses the press and the release, after which the last rect is the placeholder.
    EXPECT_EQ("layout:0,0,1,1;0,0,1,1", Input(kEventMouseDown, 5.0f, 5.0f));
    EXPECT_EQ("layout:0,0,1,1;pressed 0,0,1,1", Input(kEventMouseUp, 5.0f, 5.0f));
    EXPECT_EQ("layout:0,0,1,1;0,0,40,20", Input(kEventMouseUp, 5.0f, 5.0f)) << "once; an unused event gets the laid-out rect";
}

TEST_F(GUILayoutTest, EntriesApplyTheirOptionsAndMeasureGridsAndWrappedText)
{
    EXPECT_EQ("unchanged|System.InvalidCastException|Int32 1 0|1 0", ToText(CallTestStatic("LayoutClassCalls", "OptionKinds")))
        << "an unknown option kind, an int where a float belongs, the expand values, stretching from the style unless its width is fixed";
    EXPECT_EQ("20,20,30,30 0|0,0,0,0 0|0,0,0,0 0", ToText(CallTestStatic("LayoutClassCalls", "Grids")))
        << "five cells two a row make three rows; none or fewer than one a row keep the options' sizes";
    EXPECT_EQ("40,40 40,40", ToText(CallTestStatic("LayoutClassCalls", "WordWrapHeight")));
}

TEST_F(GUILayoutTest, AScrollGroupKeepsItsRoomAndMeasuresItsContentBesideTheBar)
{
    EXPECT_EQ("500|200|90|10 32", ToText(CallTestStatic("LayoutClassCalls", "ScrollGroup")))
        << "content 500 in 200: client height 500, rect 200, re-measured 10 narrower; a scrolling axis asks for at most 32";
}
