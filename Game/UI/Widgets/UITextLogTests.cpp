// Text logs on a label of the block font at scale 10 (a line is 10 pixels high, a letter 10
// wide): recycled entries, wrapping once per entry, the page of a log and of a chat window, the
// wheel while selected, clearing, and the sizes taken from a box collider at start.
#include <gtest/gtest.h>
#include "Tests/Support/ScriptedPhysicsTestFixture.h"
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UITextLogTest : public UISpriteProbeTest
    {
    protected:
        // This makes the font as well as the log, so a test that calls it again must first destroy
        // both G and F.
        std::string Log(const std::string& script) { return Sprites("font F\nlog G F\n" + script); }
        static const char* TenLines() { return "log-add G L1 L2 L3 L4 L5 L6 L7 L8 L9 L10"; }
        // Each state line from its line count on.
        static std::string Tails(const std::string& states)
        {
            // Cuts off the entries part, so the page tests compare only the line count, the offset
            // and the shown lines. Every state line must end in a newline, since the next one is
            // looked for just past it.
            std::string out;
            for (size_t at = 0; at < states.size();)
            {
                size_t end = states.find('\n', at);
                std::string line = states.substr(at, end - at);
                out += line.substr(line.find(" lines ") + 1) + "\n";
                at = end + 1;
            }
            return out;
        }
    };
}

// With a limit of 2, A and B fill the log, and adding C takes over A's entry object. The object
// remembered as the oldest is therefore the newest at the end.
TEST_F(UITextLogTest, TheOldestEntryIsReusedAtTheLimit)
{
    EXPECT_EQ("entries B,C lines 2 offset 0 shows B|C\nTrue\n",
        Log("log-set G limit 2\nlog-add G A\nlog-keep-oldest G\nlog-add G B C\nlog-state G\nlog-newest-is-kept G"));
    EXPECT_EQ("entries E lines 1 offset 0 shows E\n", Sprites("log H F\nlog-set H limit 0\nlog-add H D E\nlog-state H")) << "a limit below one keeps one";
}

// At 50 pixels a line holds five letters, so the eight a's take two lines and bb a third. The
// entry keeps its unwrapped text.
TEST_F(UITextLogTest, EachEntryIsWrappedToTheLineWidthOnce)
{
    EXPECT_EQ("entries aaaaaaaa,bb lines 3 offset 0 shows aaaaa|aaa|bb\n", Log("log-set G width 50\nlog-add G aaaaaaaa bb\nlog-state G"));
}

TEST_F(UITextLogTest, PagesOfALogAndOfAChatWindow)
{
    // A page of 40 holds four lines, so the offset is limited to 10 - 4 = 6. Order 1 counts the
    // offset from the newest line: 2 leaves out L9 and L10 and shows L5 to L8. A page of 0 shows
    // everything.
    struct Case { const char* settings; const char* state; };
    for (Case c : { Case{ "log-set G offset 8", "lines 10 offset 6 shows L7|L8|L9|L10" },
                    Case{ "log-set G offset 2", "lines 10 offset 2 shows L3|L4|L5|L6" },
                    Case{ "log-set G order 1\nlog-set G offset 0", "lines 10 offset 0 shows L7|L8|L9|L10" },
                    Case{ "log-set G order 1\nlog-set G offset 2", "lines 10 offset 2 shows L5|L6|L7|L8" },
                    Case{ "log-set G order 1\nlog-set G offset 9", "lines 10 offset 6 shows L1|L2|L3|L4" },
                    Case{ "log-set G page 0\nlog-set G offset 0", "lines 10 offset 0 shows L1|L2|L3|L4|L5|L6|L7|L8|L9|L10" } })
    {
        Sprites("destroy-now G F");
        EXPECT_EQ(std::string(c.state) + "\n", Tails(Log(std::string("log-set G page 40\n") + TenLines() + "\n" + c.settings + "\nlog-set G refresh x\nlog-state G")))
            << c.settings;
    }
}

// Here 0.5 moves five lines: 6 becomes 1, and the next turn stops at 0. In order 1 the offset
// grows instead, 0.2 taking it from 0 to 2, so the same direction still leads to older lines.
TEST_F(UITextLogTest, TheWheelScrollsOnlyWhileSelected)
{
    std::string script = std::string("log-set G page 40\n") + TenLines() + "\nlog-set G offset 6\nlog-set G refresh x\nlog-set G wheel 0.5\nlog-state G\n"
        + "log-set G selected on\nlog-set G wheel 0.5\nlog-state G\nlog-set G wheel 0.5\nlog-state G\n"
        + "log-set G order 1\nlog-set G wheel 0.2\nlog-state G";
    EXPECT_EQ("lines 10 offset 6 shows L7|L8|L9|L10\n"
              "lines 10 offset 1 shows L2|L3|L4|L5\n"
              "lines 10 offset 0 shows L1|L2|L3|L4\n"
              "lines 10 offset 2 shows L5|L6|L7|L8\n",
        Tails(Log(script)));
}

// Clearing empties the entries and the label at once, but the count of 10 stays until the next add
// wraps the lines again.
TEST_F(UITextLogTest, ClearingShowsNothingAndKeepsTheCountUntilTheNextAdd)
{
    EXPECT_EQ("entries  lines 10 offset 0 shows \"\"\nentries A lines 1 offset 0 shows A\n",
        Log(std::string(TenLines()) + "\nlog-clear G\nlog-state G\nlog-add G A\nlog-state G"));
}

// With physics, for the collider's bounds.
class UITextLogStartTest : public UIToolkitHostedTest<ScriptedPhysicsTest>
{
};

TEST_F(UITextLogStartTest, StartFindsTheLabelAndTakesItsSizesFromTheCollider)
{
    float width = 120.0f, height = 30.0f;
    Probe("LogProbe", "MakeBoxed", { &width, &height });
    // Start runs in this frame and takes the page from the collider's height and the line width
    // from its width. The label's own wrap stays 0.
    Frame();
    EXPECT_EQ("page 30 width 120 label wrap 0", ProbeText("LogProbe", "BoxedSizes"));
}
