#include <gtest/gtest.h>
#include <cstdio>
#include "Classes/PlayerRunTouches.h"
#include "Classes/iPhoneInputTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    // The 320 x 480 main view on a 640 x 960 screen: a window point is two pixels, y up.
    class PlayerRunTouchesTest : public DeviceInputTest
    {
    protected:
        void SetUp() override
        {
            DeviceInputTest::SetUp();
            m_Folder = MakeTemporaryFolder("run-touches");
            ASSERT_FALSE(m_Folder.empty());
        }
        void TearDown() override
        {
            ResetPlayerRunTouches();
            RemoveTemporaryFolder(m_Folder);
            DeviceInputTest::TearDown();
        }

        std::string Write(const char* text)
        {
            const std::string path = m_Folder + "/fingers.touches";
            FILE* file = fopen(path.c_str(), "w");
            fputs(text, file);
            fclose(file);
            return path;
        }

        std::string m_Folder;
    };
}

TEST_F(PlayerRunTouchesTest, EachFrameGetsTheFingersItsLinesName)
{
    std::vector<PlayerRunTouch> touches;
    std::string error;
    ASSERT_TRUE(ReadPlayerRunTouches(Write("2 0 began 80 240\n\n3 0 moved 160 120\n3 1 began 10 20\n5 0 ended 160 120\n5 1 ended 10 20\n"), touches, error))
        << error;
    ASSERT_EQ(5u, touches.size());
    EXPECT_EQ(6, touches[4].line) << "a blank line still counts";

    DeliverPlayerRunTouches(touches, 1);
    EXPECT_TRUE(Frame().empty()) << "frame 1 names no finger";

    DeliverPlayerRunTouches(touches, 2);
    std::vector<Touch> seen = Frame();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0, seen[0].phase);
    EXPECT_EQ(Vector2f(160.0f, 480.0f), seen[0].position);

    DeliverPlayerRunTouches(touches, 3);
    seen = Frame();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(1, seen[0].phase);
    EXPECT_EQ(Vector2f(320.0f, 720.0f), seen[0].position);
    EXPECT_EQ(0, seen[1].phase);
    EXPECT_EQ(Vector2f(20.0f, 920.0f), seen[1].position);

    DeliverPlayerRunTouches(touches, 4);
    seen = Frame();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(2, seen[0].phase) << "a frame without lines leaves the fingers where they are";

    DeliverPlayerRunTouches(touches, 5);
    seen = Frame();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(3, seen[0].phase);
    EXPECT_EQ(3, seen[1].phase);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(PlayerRunTouchesTest, AMissingFileOrMalformedLineIsRefusedNamingFileAndLine)
{
    std::vector<PlayerRunTouch> touches;
    std::string error;
    EXPECT_FALSE(ReadPlayerRunTouches(m_Folder + "/none.touches", touches, error));
    EXPECT_EQ("--touches: '" + m_Folder + "/none.touches' cannot be read", error);

    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        { "1 0 began 1 2 3\n", ":1: a touch is \"FRAME FINGER PHASE X Y\", not '1 0 began 1 2 3'" },
        { "1 0 began 1 2\n1000001 0 ended 1 2\n", ":2: the frame is a number from 1 to 1000000, not '1000001'" },
        { "1 16 began 1 2\n", ":1: the finger is a number from 0 to 15, not '16'" },
        { "1 0 stationary 1 2\n", ":1: the phase is began, moved or ended, not 'stationary'" },
        { "1 0 began 1 nan\n", ":1: the position is two numbers of window points, not '1 nan'" },
        { "1 0 moved 1 2\n", ":1: finger 0 is not down" },
        { "1 0 began 1 2\n2 0 began 1 2\n", ":2: finger 0 is down already" },
        { "1 0 began 1 2\n2 0 ended 1 2\n3 0 ended 1 2\n", ":3: finger 0 is not down" },
        { "3 0 began 1 2\n2 0 ended 1 2\n", ":2: frame 2 comes after frame 3" },
    };
    for (const auto& bad : cases)
    {
        SCOPED_TRACE(bad.text);
        const std::string path = Write(bad.text);
        EXPECT_FALSE(ReadPlayerRunTouches(path, touches, error));
        EXPECT_EQ(path + bad.reason, error);
    }
}
