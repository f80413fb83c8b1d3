// The scenario player on a scene the probe makes: scripts as text assets, a loader that answers
// at once, frames of 1/60 s.
#include <string>
#include <gtest/gtest.h>
#include "Runtime/Objects/TextAsset.h"
#include "Tests/Support/GameProbeTestFixture.h"

namespace
{
    class ScenarioPlayerTest : public GameProbeSceneTest
    {
    protected:
        ScenarioPlayerTest() : GameProbeSceneTest("ScenarioProbe") {}

        MonoObject* Script(const char* name, const std::string& text)
        {
            TextAsset* asset = Make<TextAsset>();
            asset->SetName(name);
            asset->SetScript(core::string(text.c_str(), text.size()), true);
            return GetScriptingObject(asset);
        }

        // Plays the one script "story" (beside another) and runs the first frame.
        void Play(const std::string& text, const char* scenario = "story")
        {
            MonoObject* scripts = Call("Scripts", { Script("other", "wait 9\n"), Script("story", text) });
            Call("Play", { scripts, String(scenario) });
            Step();
        }
        void Step() { FrameOf(1.0 / 60); }
        void Steps(int count)
        {
            for (int i = 0; i < count; i++)
                Step();
        }
        std::string State() { return Text("State"); }
    };
}

TEST_F(ScenarioPlayerTest, AScriptPlaysToItsEndAndReturns)
{
    FullLogRecorder log;
    // A byte-order mark first; fields split at runs of any separator.
    Play("\xEF\xBB\xBF" "load 0 pics\n"
         "show 0 b\n"
         "move,,0 ; 100|50\t1\n"
         "window 0\n"
         "text hello\n"
         "frobnicate 3\n"
         "wait 0.5\n"
         "ending\n"
         "close\n");
    EXPECT_EQ("screen 2 input True slot 0,0,0 scale 3,3 layer 0 a False b False windows 0 waiting False camera 100", State());
    EXPECT_EQ("pics.asset", Text("Loads"));
    // The lines that do not wait take effect in one frame; the text waits for the window.
    Step();
    EXPECT_EQ("screen 2 input True slot 0,0,-100 scale 3,3 layer 0 a False b True windows 1 area -200 960x640 label '' waiting False camera 100", State());
    Steps(3);
    EXPECT_NE(std::string::npos, State().find("label 'h' waiting True")) << State();
    // A tap while typing shows the whole text; the next one goes on.
    Call("Tap");
    EXPECT_NE(std::string::npos, State().find("label 'hello' waiting True")) << State();
    Steps(5);
    EXPECT_NE(std::string::npos, State().find("label 'hello' waiting True")) << State();
    EXPECT_EQ(0, log.Count("ScenarioPlayer: unknown command frobnicate"));
    Call("Tap");
    Steps(60);
    EXPECT_EQ(1, log.Count("ScenarioPlayer: unknown command frobnicate")) << log.Describe();
    EXPECT_NE(std::string::npos, State().find("slot 100,50,-100 ")) << "exactly at the target: " << State();
    EXPECT_NE(std::string::npos, State().find("camera 100")) << "the ending still fading: " << State();
    Steps(60);
    EXPECT_EQ("screen 2 input False gone to Town camera 320", State()) << "half the view height back on the camera";
}

TEST_F(ScenarioPlayerTest, AMissingScriptReturnsAtOnce)
{
    Play("wait 1\n", "nothere");
    // The start goes on after the play ended it: the input comes back on, as after any play's start.
    EXPECT_EQ("screen 2 input True gone to Town camera 100", State());
}

TEST_F(ScenarioPlayerTest, ACarriageReturnStaysInTheLastField)
{
    Play("load 0 pics\n\n ,;\nshow 0 a\nshow 0 b\r\nwait 9\n");
    Steps(2);
    EXPECT_NE(std::string::npos, State().find("a False b False")) << "no child named \"b\\r\": " << State();
}

TEST_F(ScenarioPlayerTest, ASecondWindowOpensAFrameLaterBesideTheFirst)
{
    Play("window 0\nwindow 0\nwait 9\n");
    EXPECT_NE(std::string::npos, State().find("windows 1")) << State();
    Step();
    EXPECT_NE(std::string::npos, State().find("windows 1")) << State();
    Step();
    EXPECT_NE(std::string::npos, State().find("windows 2")) << State();
}

TEST_F(ScenarioPlayerTest, PlayingAScenarioMarksItSeenThenFadesToTheScenarioScene)
{
    int none = 0, twelve = 12;
    EXPECT_FALSE(Flag("Unseen", { &none }));
    EXPECT_TRUE(Flag("Unseen", { &twelve }));
    EXPECT_FALSE(Flag("Pending")) << "no quest list";
    const std::string before = Text("Navigation");
    const int saves = std::stoi(before.substr(before.rfind(' ') + 1));
    Call("PlayScenario", { &twelve, String("Town") });
    EXPECT_FALSE(Flag("Unseen", { &twelve }));
    EXPECT_EQ(" input False flag12 True saves " + std::to_string(saves + 1), Text("Navigation")) << "saved before the fade";
    FrameOf(0.3);
    FrameOf(0.3);
    EXPECT_EQ("Scenario {12 Town False} input False flag12 True saves " + std::to_string(saves + 1), Text("Navigation"));
}

// Numbers too large for their field are script errors like any other bad field: the line is
// logged and skipped, and the script still ends in its finish (the return to the town).
TEST_F(ScenarioPlayerTest, ANumberTooLargeIsAScriptErrorAndTheScriptStillFinishes)
{
    const char* damaged[] = {
        "window 99999999999",
        "wait 1e39",
        "load 99999999999 pics",
        "effect 1 1 1e39 2",
    };
    for (const char* line : damaged)
    {
        SCOPED_TRACE(line);
        FullLogRecorder log;
        Play(std::string("wait 0.05\n") + line + "\nwait 0.05\n");
        Steps(30);
        EXPECT_EQ(1, log.Count(std::string("ScenarioPlayer: bad line ") + line)) << log.Describe();
        EXPECT_EQ("screen 2 input False gone to Town camera 100", State());
        Call("Drop");
        Call("Reset");
    }
}
