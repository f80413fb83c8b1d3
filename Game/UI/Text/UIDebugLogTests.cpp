// The on-screen debug log: the lines it keeps, the one object that draws them, and the engine's
// log outside play mode.
#include <gtest/gtest.h>
#include "Runtime/Objects/WorldPlayState.h"
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    // The cases log numbered lines through a managed probe and compare one summary: the number of
    // kept lines, the first and last of them, and the number of drawing objects. The play state
    // decides whether a line is kept for the screen or goes to the engine's log.
    class UIDebugLogTest : public UIToolkitTest
    {
    protected:
        void TearDown() override
        {
            // One case turns play mode off, so it is restored before the base class tears down.
            SetWorldPlaying(true);
            UIToolkitTest::TearDown();
        }
        static std::string Log(int from, int to)
        {
            // Integers go to the managed method by address, so both must live until the call
            // returns.
            return ProbeText("DebugLogProbe", "Log", { &from, &to });
        }
    };
}

TEST_F(UIDebugLogTest, PlayModeKeepsTheLast21LinesDrawnByOneObject)
{
    EXPECT_EQ("1 line 1 line 1 1", Log(1, 1)) << "the first line makes the object";
    // After 25 lines the oldest of the 21 kept is 25 - 21 + 1 = 5.
    EXPECT_EQ("21 line 5 line 25 1", Log(2, 25)) << "later lines reuse it";
    Probe("DebugLogProbe", "DestroyLogObject");
    // The kept lines outlive the object: one more line moves the range from 5..25 to 6..26.
    EXPECT_EQ("21 line 6 line 26 1", Log(26, 26)) << "a destroyed object is made again";
}

TEST_F(UIDebugLogTest, OutsidePlayModeALineGoesToTheEngineLogOnly)
{
    SetWorldPlaying(false);
    // The recorder must exist before the line is logged, or it would miss the entry.
    FullLogRecorder log;
    EXPECT_EQ("0 - 0", Log(1, 1));
    int logged = 0;
    for (const FullLogEntry& entry : log.entries)
        logged += entry.text.find("line 1") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, logged) << log.Describe();
}
