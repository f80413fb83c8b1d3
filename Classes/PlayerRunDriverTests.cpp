// Run files: their lines read into steps or refused naming file and line; the steps taken at
// the start of frames, each wait holding the steps after it, over hooks the test answers.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Classes/PlayerRunDriver.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Input/PlatformTouch.h"
#include "Platform/OAuthKit/OAuthSignInViewController.h"
#include "Platform/Security/Keychain.h"
#include "Platform/UrlLoading/URLConnection.h"
#include "Platform/Views/ViewController.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // Stands in for the game, the server and the screen: the hooks answer from these fields, and a
    // test changes them between frames to let a wait hold or a step fail.
    struct RunFake
    {
        std::string level;
        bool active = false;
        // The count the log hook returns for whatever command it is asked about; a test sets -1 to
        // play a server that cannot be asked.
        int commands = 0;
        // What the next settling of transfers brings to the server's log, and the seconds it takes.
        int arriving = 0;
        // Handed back by the settle hook as the seconds it used, which the driver takes off what
        // the wait has left.
        double settleCost = 0.0;
        bool input = true;
        bool keyboard = true;
        std::string alertButton;
        bool signInWaiting = false;
        // What the hooks were asked to do, in order. The plain queries (level, active object,
        // input, view point, sign-in waiting) add nothing here, so a frame in which a wait only
        // looks leaves it empty.
        std::vector<std::string> calls;
    };
    // The hook lambdas capture nothing, so they reach the running test's fake through this
    // pointer, which is set in SetUp and cleared at the end of TearDown.
    RunFake* gRunFake = nullptr;

    class PlayerRunDriverTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            gRunFake = &m_Fake;
            // The hooks are shared by the whole process, so a copy is kept before they are
            // replaced; the default-hook test further down needs the real ones back.
            m_Saved = GetPlayerRunDriverHooks();
            PlayerRunDriverHooks& hooks = GetPlayerRunDriverHooks();
            hooks.loadedLevel = []() { return gRunFake->level; };
            // One path is known, and it holds a space on purpose: the run file's lines must keep
            // such a path whole.
            hooks.activeObject = [](const std::string& path) { return gRunFake->active && path == "Root/Child Object"; };
            // The port is recorded with the command, which shows that the setup's serverPort
            // reaches the question.
            hooks.serverCommandCount = [](int port, int command) {
                gRunFake->calls.push_back("log " + std::to_string(port) + " " + std::to_string(command));
                return gRunFake->commands;
            };
            hooks.moveServerClock = [](int, long long seconds) {
                gRunFake->calls.push_back("server clock " + std::to_string(seconds));
                return true;
            };
            hooks.inputEnabled = []() { return gRunFake->input; };
            hooks.moveGameClock = [](long long seconds) { gRunFake->calls.push_back("game clock +" + std::to_string(seconds)); };
            hooks.seed = [](unsigned seed) { gRunFake->calls.push_back("seed " + std::to_string(seed)); };
            hooks.touch = [](int frame, int finger, int phase, float x, float y) {
                char text[96];
                snprintf(text, sizeof(text), "frame %d finger %d phase %d at %g %g", frame, finger, phase, x, y);
                gRunFake->calls.push_back(text);
            };
            // The point is filled in even when the object is missing; the returned bool alone
            // tells the driver whether it may be used.
            hooks.objectViewPoint = [](const std::string& path, float& x, float& y) {
                x = 100.0f;
                y = 50.0f;
                return gRunFake->active && path == "Root/Child Object";
            };
            // The call is recorded before the answer is given, so a step that fails for want of a
            // keyboard still shows that it asked.
            hooks.keyboardType = [](const std::string& text) {
                gRunFake->calls.push_back("type " + text);
                return gRunFake->keyboard;
            };
            hooks.keyboardKey = [](int key) {
                gRunFake->calls.push_back("key " + std::to_string(key));
                return gRunFake->keyboard;
            };
            hooks.answerAlert = [](const std::string& title) {
                gRunFake->calls.push_back("alert " + title);
                return title == gRunFake->alertButton;
            };
            hooks.foreground = [](bool leave) { gRunFake->calls.push_back(leave ? "leave" : "return"); };
            hooks.platformLines = []() {
                gRunFake->calls.push_back("platform");
                return std::vector<std::string>{ "badge 3", "url http://a.example/" };
            };
            hooks.screenshot = [](const std::string& path) { gRunFake->calls.push_back("screenshot " + path); };
            hooks.end = [](bool failed) { gRunFake->calls.push_back(failed ? "end failed" : "end"); };
            hooks.answerURL = [](const std::string& prefix, int status, const std::string& body) {
                gRunFake->calls.push_back("answer " + prefix + " " + std::to_string(status) + " [" + body + "]");
            };
            // Whatever was on its way is counted here, before the log is asked, and then zeroed so
            // that it arrives once.
            hooks.settleTransfers = [](double seconds) {
                // The cast drops the fraction, so 1.5 seconds left over are recorded as "settle
                // 1".
                gRunFake->calls.push_back("settle " + std::to_string((int)seconds));
                gRunFake->commands += gRunFake->arriving;
                gRunFake->arriving = 0;
                return gRunFake->settleCost;
            };
            hooks.signInWaiting = []() { return gRunFake->signInWaiting; };
            // Answering uses up the waiting view: a second answer without a new view returns
            // false, which the driver turns into a failed run.
            hooks.answerSignIn = [](bool approve, const std::string& verifier) {
                gRunFake->calls.push_back(approve ? "signin approve " + verifier : "signin deny");
                const bool waiting = gRunFake->signInWaiting;
                gRunFake->signInWaiting = false;
                return waiting;
            };
            // The process number keeps test processes that run at the same time from writing each
            // other's run file.
            m_Path = std::string(testing::TempDir()) + "/duroz-run-" + std::to_string(getpid()) + ".run";
            // A clock inherited from the shell would let the test of a missing fixed clock pass
            // its 'clock' step, so it is dropped before each test.
            unsetenv("DUROZ_GAME_CLOCK");
        }
        void TearDown() override
        {
            // The real hooks go back before gRunFake becomes null, since a fake hook called after
            // that would read through a null pointer.
            GetPlayerRunDriverHooks() = m_Saved;
            ResetPlayerRunDriver();
            remove(m_Path.c_str());
            unsetenv("DUROZ_GAME_CLOCK");
            gRunFake = nullptr;
        }

        bool Read(const std::string& text, std::vector<PlayerRunStep>& steps, std::string& error)
        {
            // The stream is a temporary, closed at the end of this statement; the text is
            // therefore on disk before the reader opens the file.
            std::ofstream(m_Path) << text;
            return ReadPlayerRunFile(m_Path, steps, error);
        }

        // The file started as the player starts it; then frames from 1 on.
        void Start(const std::string& text, int port = 7000)
        {
            std::vector<PlayerRunStep> steps;
            std::string error;
            // A failed ASSERT leaves this helper but not the test that called it, so the frames
            // after it would run without the new file.
            ASSERT_TRUE(Read(text, steps, error)) << error;
            // The same path goes into the setup because the driver puts it in front of its failure
            // messages, as in "FILE:2: wait scene ...".
            PlayerRunDriverSetup setup;
            setup.file = m_Path;
            setup.steps = steps;
            setup.serverPort = port;
            setup.screenshot = "/out/frame.png";
            StartPlayerRunDriver(setup);
        }
        // The calls of one frame.
        std::vector<std::string> Frame(int frame)
        {
            // Emptied first, so that the result holds this frame's calls and a test can compare
            // the whole list.
            m_Fake.calls.clear();
            StepPlayerRunDriver(frame);
            return m_Fake.calls;
        }
        // The calls once the application's change was delivered.
        std::vector<std::string> Delivered()
        {
            m_Fake.calls.clear();
            // Takes the steps that a 'pause' or 'resume' held back; they run outside a frame,
            // after the change of foreground has reached the game.
            ContinuePlayerRunDriver();
            return m_Fake.calls;
        }

        RunFake m_Fake;
        PlayerRunDriverHooks m_Saved{};
        std::string m_Path;
    };

    using StepCalls = std::vector<std::string>;
}

TEST_F(PlayerRunDriverTest, MalformedLinesAreRefusedNamingFileAndLine)
{
    // A line that must be refused and a part of the message it must bring; the rest of the wording
    // is left free.
    struct Case
    {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        { "wait", "a wait is" },
        { "wait scene", "needs a scene name" },
        { "wait active", "needs a game object path" },
        { "wait command x", "'wait command' needs a command number" },
        { "wait frames 0", "'wait frames' needs a number of frames" },
        { "wait scene Town within 0", "'within' needs a number of frames" },
        { "wait input now", "a wait is" },
        { "touch 16 began 1 2", "a finger from 0 to 15" },
        { "touch 0 lifted 1 2", "a touch is" },
        { "tap 1", "a tap is" },
        { "tap 1 2 3", "a tap is" },
        // Points outside any screen, and a finger that is not down.
        { "tap 1e30 1e30", "a point in view points from 0 to 16384" },
        { "tap -1 5", "a point in view points from 0 to 16384" },
        { "tap 5 16385", "a point in view points from 0 to 16384" },
        { "tap nan 5", "a point in view points from 0 to 16384" },
        { "tap 5 inf", "a point in view points from 0 to 16384" },
        { "touch 0 began 1e30 2", "a point in view points from 0 to 16384" },
        { "touch 0 moved 1 2", "finger 0 is not down" },
        { "touch 2 ended 1 2", "finger 2 is not down" },
        { "pause", "'pause' has no 'resume' before the file's end" },
        { "type", "a type step is" },
        { "key enter", "a key step is" },
        { "alert", "an alert step is" },
        { "answer https://a.example/", "an answer step is" },
        { "answer ftp://a.example/ 200", "an http or https URL" },
        { "answer https://a.example/ 99", "a status from 100 to 599" },
        { "answer https://a.example/ 600 {}", "a status from 100 to 599" },
        { "signin", "a signin step is" },
        { "signin approve", "a signin step is" },
        { "signin deny now", "a signin step is" },
        { "wait signin now", "a wait is" },
        { "resume", "needs a 'pause' before it" },
        { "pause now", "no step 'pause'" },
        { "platform", "a platform step is" },
        { "platform a/b", "without a folder" },
        { "platform shot.png", "does not end in '.png'" },
        { "clock 60", "'clock +S'" },
        { "seed -1", "'seed N'" },
        { "screenshot Frame3", "does not begin with 'Frame'" },
        { "screenshot a/b", "without a folder" },
        { "quit now", "no step 'quit'" },
        { "jump 3", "no step 'jump'" },
    };
    for (const Case& c : cases)
    {
        std::vector<PlayerRunStep> steps;
        std::string error;
        // A comment, an empty line and a good step come first, so the bad line is the fourth:
        // skipped lines must still count in the number reported.
        EXPECT_FALSE(Read(std::string("# a comment\n\nprint first\n") + c.line + "\n", steps, error)) << c.line;
        // Position 0 means that the message begins with the file and line, not just that it holds
        // them somewhere.
        EXPECT_EQ(0u, error.find(m_Path + ":4: ")) << error;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.line << ": " << error;
    }
    std::vector<PlayerRunStep> steps;
    std::string error;
    // A file that cannot be opened has no line to name, so only the reason is looked for.
    EXPECT_FALSE(ReadPlayerRunFile(m_Path + ".missing", steps, error));
    EXPECT_NE(std::string::npos, error.find("cannot be read")) << error;

    // No frames are stepped while the application is away, so a wait there could not end; the
    // reader refuses it at the wait's own line, 3, not at the 'pause'.
    EXPECT_FALSE(Read("pause\nprint away\nwait frames 2\nresume\n", steps, error));
    EXPECT_EQ(0u, error.find(m_Path + ":3: a wait between 'pause' and 'resume' never holds")) << error;
    EXPECT_FALSE(Read("pause\npause\n", steps, error));
    EXPECT_EQ(0u, error.find(m_Path + ":2: 'pause' while already paused")) << error;
    EXPECT_FALSE(Read("pause\nprint away\nquit\n", steps, error));
    EXPECT_EQ(0u, error.find(m_Path + ":3: 'quit' while paused")) << error;
    EXPECT_FALSE(Read("touch 1 began 5 5\ntouch 1 ended 5 5\ntouch 1 moved 6 6\n", steps, error));
    EXPECT_EQ(0u, error.find(m_Path + ":3: ")) << error;
    EXPECT_NE(std::string::npos, error.find("finger 1 is not down")) << error;
    // Both ends of the range, 0 and 16384, are accepted, two fingers may be down together, and a
    // finger that went up may begin again.
    EXPECT_TRUE(Read("touch 1 began 0 0\ntouch 0 began 16384 16384\ntouch 1 ended 5 5\ntouch 1 began 5 5\ntouch 1 moved 6 6\ntap 0 16384\n", steps, error))
        << error;

    // The path's own space must not end it: "within 5" is cut from the end of the line and
    // "Root/Child Object" stays in one piece.
    ASSERT_TRUE(Read("wait active Root/Child Object within 5\nprint  two  spaces \ntouch 3 began 1.5 0\ntouch 3 moved 1.5 2.25\n", steps, error)) << error;
    ASSERT_EQ(4u, steps.size());
    EXPECT_EQ(PlayerRunStep::kWaitActive, steps[0].kind);
    EXPECT_EQ("Root/Child Object", steps[0].text);
    EXPECT_EQ(5, steps[0].within);
    // One space after the word separates it from the text; of the two written here the second
    // belongs to the text.
    EXPECT_EQ(" two  spaces ", steps[1].text) << "print keeps its text as written";
    EXPECT_EQ(kPlatformTouchMoved, steps[3].phase);
    EXPECT_FLOAT_EQ(2.25f, steps[3].y);
}

TEST_F(PlayerRunDriverTest, AWaitHoldsTheStepsAfterItUntilTheFrameItHoldsIn)
{
    // Two waits split the file into three groups of steps: the first print at once, the tap in the
    // frame that finds Town, and the rest three frames later.
    Start("print start\nwait scene Town\nprint in town\ntap 10 20\nwait frames 3\nscreenshot\nscreenshot after\nquit\nprint never\n");
    EXPECT_EQ(StepCalls{}, Frame(1)) << "print writes to the output, not a hook";
    EXPECT_EQ(StepCalls{}, Frame(2));
    // Changed between frames 2 and 3, so frame 3 is the first that can see the level, and the
    // steps behind the wait run in that same frame.
    m_Fake.level = "Town";
    EXPECT_EQ(StepCalls({ "frame 3 finger 0 phase 0 at 10 20" }), Frame(3));
    EXPECT_EQ(StepCalls({ "frame 4 finger 0 phase 3 at 10 20" }), Frame(4)) << "a tap's finger goes up the next frame";
    EXPECT_EQ(StepCalls{}, Frame(5));
    // The frame wait began in frame 3 and asks for 3, so it holds in frame 6. A bare 'screenshot'
    // takes the setup's path; a named one goes into the same folder with .png added.
    EXPECT_EQ(StepCalls({ "screenshot /out/frame.png", "screenshot /out/after.png", "end" }), Frame(6));
    EXPECT_EQ(StepCalls{}, Frame(7)) << "nothing after the end";
}

TEST_F(PlayerRunDriverTest, EachWaitForACommandNeedsOneMoreOfThem)
{
    // The same command is waited for twice with another wait between them, to show that the number
    // of commands already used up outlives other steps.
    Start("wait command 1\nprint a\nwait active Root/Child Object\nwait command 1\nseed 9\n");
    m_Fake.commands = 1;
    m_Fake.active = true;
    // One logged command meets the first wait. The second then needs a count of 2, asks within the
    // same frame and gets 1, so the log is read twice and 'seed' stays back.
    EXPECT_EQ(StepCalls({ "settle 5", "log 7000 1", "settle 5", "log 7000 1" }), Frame(1))
        << "the first wait holds, the second waits for a second command";
    // Only the second wait is left, so one question is asked; it still has its full 5 seconds
    // because the settling so far cost 0.
    EXPECT_EQ(StepCalls({ "settle 5", "log 7000 1" }), Frame(2));
    m_Fake.commands = 2;
    // With a count of 2 the second wait holds, and 'seed' and the end follow in the same frame.
    EXPECT_EQ(StepCalls({ "settle 5", "log 7000 1", "seed 9", "end" }), Frame(3)) << "the file's end ends the run";
}

TEST_F(PlayerRunDriverTest, AWaitForACommandSettlesTheTransfersFirstWithinItsSeconds)
{
    // The request in flight reaches the server while the transfers settle: the wait ends in
    // that frame, not in whichever frame the load of the machine lets it arrive.
    Start("wait command 48\nprint got it\nwait command 48\nseed 1\n");
    m_Fake.arriving = 1;
    // The count is 0 when the frame begins. The first settling raises it to 1 before the log is
    // read, which ends the first wait; the second wait then settles on its own 5 seconds.
    EXPECT_EQ(StepCalls({ "settle 5", "log 7000 48", "settle 5", "log 7000 48" }), Frame(1));
    // A transfer that does not end spends the wait's seconds once; later frames only ask.
    m_Fake.settleCost = 3.5;
    // This settling uses 3.5 of the second wait's 5 seconds and leaves 1.5 for the frames after
    // it.
    EXPECT_EQ(StepCalls({ "settle 5", "log 7000 48" }), Frame(2));
    m_Fake.settleCost = 1.5;
    // The 1.5 seconds left are offered, recorded without their fraction, and used up entirely.
    EXPECT_EQ(StepCalls({ "settle 1", "log 7000 48" }), Frame(3));
    // Nothing is left to spend, so the transfers are not settled again and a frame costs no more
    // than the question to the log.
    EXPECT_EQ(StepCalls({ "log 7000 48" }), Frame(4));
    m_Fake.commands = 2;
    // A wait without seconds left can still end: the log is asked each frame, and the count of 2
    // lets the rest of the file run.
    EXPECT_EQ(StepCalls({ "log 7000 48", "seed 1", "end" }), Frame(5));
}

TEST_F(PlayerRunDriverTest, AWaitNotMetInTimeFailsTheRunNamingItsLine)
{
    Start("print a\nwait scene Nowhere within 3\nprint never\n");
    // A failure's reason goes to standard output along with the text of 'print', so the output is
    // captured to read both.
    testing::internal::CaptureStdout();
    // The wait begins in frame 1 and may stay unmet for 3 frames, so frames 1 to 3 are quiet and
    // frame 4 is the first that is too late.
    for (int frame = 1; frame <= 3; frame++)
        EXPECT_EQ(StepCalls{}, Frame(frame)) << frame;
    EXPECT_EQ(StepCalls({ "end failed" }), Frame(4));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find(m_Path + ":2: wait scene Nowhere did not hold within 3 frames")) << output;
    EXPECT_EQ(std::string::npos, output.find("never")) << output;
}

TEST_F(PlayerRunDriverTest, InputAndServerFailuresAndTheClock)
{
    Start("wait input within 2\nclock +60\n");
    m_Fake.input = false;
    EXPECT_EQ(StepCalls{}, Frame(1));
    m_Fake.input = true;
    testing::internal::CaptureStdout();
    // SetUp removed DUROZ_GAME_CLOCK, so there is no start time to count from, and the step fails
    // before either clock hook is called.
    EXPECT_EQ(StepCalls({ "end failed" }), Frame(2)) << "the clock needs the run's fixed clock";
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(":2: 'clock' needs the run's fixed clock"));

    setenv("DUROZ_GAME_CLOCK", "1700000000", 1);
    Start("clock +60\nclock +15\n");
    // The game is told the difference and the server the resulting time. The differences add up:
    // 1700000000 + 60 gives 1700000060, and 15 more gives 1700000075.
    EXPECT_EQ(StepCalls({ "game clock +60", "server clock 1700000060", "game clock +15", "server clock 1700000075", "end" }), Frame(1));

    Start("wait command 4\n");
    // A negative count means that the log could not be read. Waiting longer would not help, so the
    // run fails in the first frame instead of using up its frames.
    m_Fake.commands = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(StepCalls({ "settle 5", "log 7000 4", "end failed" }), Frame(1));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("cannot be asked for its log"));
}

TEST_F(PlayerRunDriverTest, ObjectTapsKeysAlertsAndTheForegroundTakeTheirStepsInOrder)
{
    // One file goes through a tap on an object, the keyboard, an alert and a trip to the
    // background, then fails on its eleventh line.
    Start("tap Root/Child Object\nwait frames 1\ntype  hello world\nkey done\nkey cancel\nalert Not now\npause\nprint away\nresume\n"
          "wait frames 1\ntap Root/Missing\nprint never\n");
    m_Fake.active = true;
    m_Fake.alertButton = "Not now";
    testing::internal::CaptureStdout();
    EXPECT_EQ(StepCalls({ "frame 1 finger 0 phase 0 at 100 50" }), Frame(1)) << "down at the object's view point";
    // The finger lifts before the frame's new steps run, so the release comes ahead of the typing.
    // 'key done' arrives as 0 and 'key cancel' as 2.
    EXPECT_EQ(StepCalls({ "frame 2 finger 0 phase 3 at 100 50", "type  hello world", "key 0", "key 2", "alert Not now", "leave" }), Frame(2))
        << "up the next frame; the text as written after one space";
    // The 'pause' stopped the steps in frame 2. Stepping another frame must not pass it, because
    // the game has not yet been told that it left.
    EXPECT_EQ(StepCalls{}, Frame(3)) << "nothing is taken before the change was delivered";
    // The print and the 'resume' run in this delivery; the 'resume' in turn holds what follows
    // until its own delivery.
    EXPECT_EQ(StepCalls({ "return" }), Delivered()) << "the steps after the pause run once it was delivered";
    EXPECT_EQ(StepCalls{}, Frame(4));
    // The wait starts inside the delivery, which is no frame of its own, so it cannot hold until
    // the next frame is stepped.
    EXPECT_EQ(StepCalls{}, Delivered()) << "the wait after the resume counts from the last frame";
    // The hook knows no Root/Missing, so no finger goes down and the run ends as failed.
    EXPECT_EQ(StepCalls({ "end failed" }), Frame(5));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("away")) << output;
    EXPECT_NE(std::string::npos, output.find(m_Path + ":11: tap Root/Missing: no active object")) << output;
    EXPECT_EQ(std::string::npos, output.find("never")) << output;
}

TEST_F(PlayerRunDriverTest, KeysWithoutAKeyboardAndUnknownAlertButtonsFailTheRun)
{
    // A file of one step, the hook call it must make, and the message expected after the file's
    // path.
    struct Case
    {
        const char* file;
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        { "type abc\n", "type abc", ":1: type: no keyboard is on screen" },
        { "key return\n", "key 1", ":1: key return: no keyboard is on screen" },
        { "alert OK\n", "alert OK", ":1: alert OK: no open alert has that button" },
    };
    // The keyboard refuses both text and keys, and the one alert button has a title that the file
    // does not ask for.
    m_Fake.keyboard = false;
    m_Fake.alertButton = "Cancel";
    for (const Case& c : cases)
    {
        // Each case starts a new run over the one that just failed, so starting has to clear the
        // ended state as well as replace the steps.
        Start(c.file);
        testing::internal::CaptureStdout();
        // The hook is asked first and its refusal fails the run, hence two calls in one frame.
        EXPECT_EQ(StepCalls({ c.call, "end failed" }), Frame(1)) << c.file;
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, output.find(m_Path + c.message)) << output;
    }
}

TEST_F(PlayerRunDriverTest, APlatformStepWritesTheRecordsBesideTheScreenshot)
{
    // A folder of its own, since the records are really written to disk here, unlike the
    // screenshots, which end in a hook.
    const std::string folder = std::string(testing::TempDir()) + "/duroz-run-platform-" + std::to_string(getpid());
    ASSERT_EQ(0, system(("mkdir -p '" + folder + "'").c_str()));
    std::vector<PlayerRunStep> steps;
    std::string error;
    // Read is used instead of Start because this test chooses the screenshot's path itself.
    ASSERT_TRUE(Read("platform Early.platform\nwait frames 1\nplatform Late.platform\n", steps, error)) << error;
    PlayerRunDriverSetup setup;
    setup.file = m_Path;
    setup.steps = steps;
    // The folder of this path decides where the records go; frame.png is not written by these
    // steps.
    setup.screenshot = folder + "/frame.png";
    StartPlayerRunDriver(setup);
    EXPECT_EQ(StepCalls({ "platform" }), Frame(1));
    EXPECT_EQ(StepCalls({ "platform", "end" }), Frame(2));
    for (const char* name : { "/Early.platform", "/Late.platform" })
    {
        std::ifstream file(folder + name);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Each line from the hook ends in a newline, the last one too, and both files get the full
        // list.
        EXPECT_EQ("badge 3\nurl http://a.example/\n", text) << name;
    }

    // This subfolder was not created, so opening the file fails. The setup keeps its steps, and
    // the first of them is the one that is reported.
    setup.screenshot = folder + "/missing/frame.png";
    StartPlayerRunDriver(setup);
    testing::internal::CaptureStdout();
    // The lines are collected before the file is opened, so the hook's call appears although
    // nothing could be written.
    EXPECT_EQ(StepCalls({ "platform", "end failed" }), Frame(1));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(":1: platform: '" + folder + "/missing/Early.platform' cannot be written"));
    ASSERT_EQ(0, system(("rm -rf '" + folder + "'").c_str()));
}

TEST_F(PlayerRunDriverTest, AnswersAndTheSignInViewTakeTheirStepsAndASignInNobodyWaitsForFailsTheRun)
{
    Start("answer https://api.example/1/  200  {\"id\":  1}\nanswer http://api.example/oauth/ 204\nwait signin within 5\n"
          "signin approve v3rifier\nprint signed in\nsignin deny\nprint never\n");
    testing::internal::CaptureStdout();
    // Spaces around the status are dropped, those inside the body stay, and a missing body becomes
    // an empty one.
    EXPECT_EQ(StepCalls({ "answer https://api.example/1/ 200 [{\"id\":  1}]", "answer http://api.example/oauth/ 204 []" }), Frame(1))
        << "the body as written after the status";
    EXPECT_EQ(StepCalls{}, Frame(2)) << "no view waits yet";
    m_Fake.signInWaiting = true;
    EXPECT_EQ(StepCalls({ "signin approve v3rifier", "signin deny", "end failed" }), Frame(3));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("signed in")) << output;
    EXPECT_NE(std::string::npos, output.find(m_Path + ":6: signin deny: no sign-in view waits for an answer")) << output;
    EXPECT_EQ(std::string::npos, output.find("never")) << output;

    // The view's wait obeys 'within' like the others: begun in frame 1 with 2 frames allowed, it
    // fails in frame 3.
    Start("wait signin within 2\nprint never\n");
    m_Fake.signInWaiting = false;
    testing::internal::CaptureStdout();
    EXPECT_EQ(StepCalls{}, Frame(1));
    EXPECT_EQ(StepCalls{}, Frame(2));
    EXPECT_EQ(StepCalls({ "end failed" }), Frame(3));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find(":1: wait signin did not hold within 2 frames"));
}

namespace
{
    // Keeps how a sign-in ended, so that the test can turn the run loop until it has and then look
    // at the result.
    struct RunSignInEnd : OAuthSignInDelegate
    {
        void SignInFinished(OAuthSignInViewController&, OAuthAuthentication&, const OAuthSignInError* error) override
        {
            ended = true;
            // Success is stored as 0. The field starts at 1, so a sign-in that never reported
            // cannot pass for a successful one.
            code = error != nullptr ? error->code : 0;
        }
        bool ended = false;
        int code = 1;
    };

    // Turns the main run loop until the condition holds, at most 500 times. The limit makes a
    // sign-in that hangs fail the test instead of blocking it.
    template<class Condition>
    bool TurnsUntilSignIn(Condition condition)
    {
        for (int turn = 0; turn < 500 && !condition(); turn++)
            RunLoop::Main().RunOnce(0.02);
        // Asked once more, because the last turn may have been the one that met it.
        return condition();
    }
}

// The player's own hooks: a run's answers reach the sign-in view's transfers, and its signin
// steps the view shown over the root controller, without any network.
TEST(PlayerRunDriverDefaultHooks, AnswersAndSignInStepsCompleteAServiceSignInWithoutTheNetwork)
{
    // The keychain is pointed at a temporary folder, so tokens kept during the sign-in stay out of
    // the one the player uses.
    const std::string folder = MakeTemporaryFolder("run-signin");
    ASSERT_FALSE(folder.empty());
    Keychain::SetFolderForTesting(folder.c_str());
    // The list of answered requests is compared as a whole at the end, so anything an earlier test
    // left there must go first.
    URLConnection::ClearAnswersForTesting();
    // This test does not use the fixture, so these are the player's own hooks and not the fakes.
    const PlayerRunDriverHooks& hooks = GetPlayerRunDriverHooks();
    // One prefix covers both the request token and the access token address, so both exchanges get
    // the same body.
    hooks.answerURL("https://sign.example/oauth/", 200, "oauth_token=run-token&oauth_token_secret=run-secret");
    ViewController root;
    ViewController::SetRootViewController(&root);
    EXPECT_FALSE(hooks.signInWaiting()) << "no view is shown";
    // With no view shown there is nothing to answer, and the hook says so instead of failing.
    EXPECT_FALSE(hooks.answerSignIn(false, ""));

    // Approval and denial each get a new authentication and view, so the token of the first pass
    // cannot show up in the second.
    for (const bool approve : { true, false })
    {
        OAuthAuthentication auth("HMAC-SHA1", "key", "secret");
        RunSignInEnd end;
        OAuthSignInViewController view("", "", "https://sign.example/oauth/request_token", "https://sign.example/oauth/authorize",
                                       "https://sign.example/oauth/access_token", &auth, "run-item", &end);
        root.PresentModalViewController(&view, false);
        // Showing the view only starts the exchange; the hook must not report it as waiting until
        // the request token has come.
        EXPECT_FALSE(hooks.signInWaiting()) << "the request token comes on a later turn";
        ASSERT_TRUE(TurnsUntilSignIn([&]() { return hooks.signInWaiting(); })) << approve;
        EXPECT_TRUE(hooks.answerSignIn(approve, "run-verifier"));
        // The view stays on screen until it is dismissed below, but it takes no second answer.
        EXPECT_FALSE(hooks.signInWaiting()) << "answered once";
        ASSERT_TRUE(TurnsUntilSignIn([&]() { return end.ended; })) << approve;
        EXPECT_EQ(approve ? 0 : int(OAuthSignInError::kDenied), end.code);
        // A denied sign-in must leave the authentication without a token, although the prepared
        // body would have supplied one.
        EXPECT_EQ(approve ? "run-token" : "", std::string(auth.GetToken().c_str()));
        // The view is a local of this pass, so the root lets go of it before it goes out of scope.
        root.DismissModalViewController(false);
    }
    // Approval makes two requests, for the request token and the access token. Denial stops after
    // the first, which gives three in all, in this order.
    const std::vector<core::string> expected = { "POST https://sign.example/oauth/request_token (0 bytes)",
                                                 "POST https://sign.example/oauth/access_token (0 bytes)",
                                                 "POST https://sign.example/oauth/request_token (0 bytes)" };
    EXPECT_EQ(expected, URLConnection::GetAnsweredForTesting());

    // The root controller is a local too, so the global pointer to it is cleared before the test
    // returns.
    ViewController::SetRootViewController(nullptr);
    URLConnection::ClearAnswersForTesting();
    Keychain::ResetForTesting();
    RemoveTemporaryFolder(folder);
}
