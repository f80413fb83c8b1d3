#include <gtest/gtest.h>
#include <unistd.h>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include "Classes/PlayerRunDriver.h"
#include "Classes/WindowKeys.h"
#include "Classes/iPhoneInputTestFixture.h"

namespace
{
    class WindowKeysTest : public DeviceInputTest
    {
    protected:
        void TearDown() override
        {
            ResetWindowKeysForTesting();
            ResetPlayerRunDriver();
            DeviceInputTest::TearDown();
        }

        // One frame as the shell runs it: the queued keys go in, the axes follow, scripts read.
        void KeyFrame()
        {
            input->EndFrame();
            ApplyWindowKeys();
            input->UpdateAxes();
        }
        std::string State(int code) const
        {
            return std::string(input->GetKey(code) ? "held" : "-") + (input->GetKeyDown(code) ? " down" : "") + (input->GetKeyUp(code) ? " up" : "");
        }
    };

    // KeyCode's keyboard part (below Mouse0) from the scripting API's source.
    std::map<std::string, int> ScriptingKeyboardCodes()
    {
        std::ifstream in(std::string(DUROZ_SOURCE_DIR) + "/ScriptingAPI/Player/KeyCode.cs");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text = std::regex_replace(text, std::regex("//[^\n]*"), "");
        std::map<std::string, int> codes;
        const std::regex member(R"((\w+)\s*=\s*(\d+))");
        for (std::sregex_iterator it(text.begin(), text.end(), member), end; it != end; ++it)
        {
            const int code = std::stoi((*it)[2]);
            if (code > 0 && code < 323)
                codes[(*it)[1]] = code;
        }
        return codes;
    }
}

TEST(WindowKeyNames, EveryKeyboardKeyOfKeyCodeIsNamedAsTheScriptingAPINamesIt)
{
    const std::map<std::string, int> codes = ScriptingKeyboardCodes();
    ASSERT_GT(codes.size(), 120u);
    for (const auto& key : codes)
        EXPECT_EQ(key.second, KeyCodeFromName(key.first)) << key.first;
    EXPECT_EQ(275, KeyCodeFromName("RightArrow"));
    EXPECT_EQ(97, KeyCodeFromName("A"));
    EXPECT_EQ(49, KeyCodeFromName("Alpha1"));
    EXPECT_EQ(282, KeyCodeFromName("F1"));
    for (const char* none : { "", "None", "rightarrow", "right", "Mouse0", "JoystickButton0", "a" })
        EXPECT_EQ(0, KeyCodeFromName(none)) << none;
    EXPECT_EQ("UpArrow", KeyCodeName(273));
    EXPECT_EQ("", KeyCodeName(323));
}

TEST_F(WindowKeysTest, QueuedKeysReachTheKeyStateOnceAFrameAndTheAxesFollow)
{
    const int right = KeyCodeFromName("RightArrow");
    const int space = KeyCodeFromName("Space");
    QueueWindowKey(right, true);
    EXPECT_EQ("-", State(right)) << "nothing before the frame reads its input";
    KeyFrame();
    EXPECT_EQ("held down", State(right));
    EXPECT_FLOAT_EQ(1.0f, input->GetAxisRaw("Horizontal"));
    KeyFrame();
    EXPECT_EQ("held", State(right)) << "held with no edge in the frames after";
    QueueWindowKey(right, false);
    KeyFrame();
    EXPECT_EQ("- up", State(right));
    EXPECT_FLOAT_EQ(0.0f, input->GetAxisRaw("Horizontal"));

    // Pressed and released between two frames: the frame after sees both edges.
    QueueWindowKey(space, true);
    QueueWindowKey(space, false);
    KeyFrame();
    EXPECT_EQ("held down up", State(space));
    EXPECT_TRUE(input->GetButtonDown("Jump"));
    KeyFrame();
    EXPECT_EQ("-", State(space));

    // Codes that are no keyboard key are not queued.
    QueueWindowKey(323, true);
    QueueWindowKey(0, true);
    KeyFrame();
    EXPECT_FALSE(input->GetMouseButton(0));
}

TEST_F(WindowKeysTest, RunFileStepsPressAndReleaseKeysByTheirKeyCodeNames)
{
    const std::string path = std::string(testing::TempDir()) + "/duroz-keys-" + std::to_string(getpid()) + ".run";
    std::ofstream(path) << "press LeftArrow\npress LeftShift\nwait frames 2\nrelease LeftArrow\nrelease LeftShift\n";
    std::vector<PlayerRunStep> steps;
    std::string error;
    ASSERT_TRUE(ReadPlayerRunFile(path, steps, error)) << error;
    PlayerRunDriverSetup setup;
    setup.file = path;
    setup.steps = steps;
    StartPlayerRunDriver(setup);
    const int left = KeyCodeFromName("LeftArrow");
    const int shift = KeyCodeFromName("LeftShift");
    std::vector<std::string> seen;
    for (int frame = 1; frame <= 4; ++frame)
    {
        StepPlayerRunDriver(frame);
        KeyFrame();
        seen.push_back(State(left) + "/" + State(shift) + "/" + std::to_string((int)input->GetAxisRaw("Horizontal")));
    }
    EXPECT_EQ(std::vector<std::string>({ "held down/held down/-1", "held/held/-1", "- up/- up/0", "-/-/0" }), seen);

    const struct
    {
        const char* line;
        const char* reason;
    } bad[] = {
        { "press Right", ":1: a press step is 'press KEY', KEY a keyboard key's KeyCode name (RightArrow, Space, A, Alpha1, LeftShift, F1), not 'Right'" },
        { "release", ":1: a release step is 'release KEY'" },
        { "press Mouse0", "not 'Mouse0'" },
        { "press A B", ":1: a press step is" },
    };
    for (const auto& c : bad)
    {
        std::ofstream(path) << c.line << "\n";
        EXPECT_FALSE(ReadPlayerRunFile(path, steps, error)) << c.line;
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.line << ": " << error;
    }
    remove(path.c_str());
}
