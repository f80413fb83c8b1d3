// The social data classes' defaults, the current platform and the offline platform with its
// fixed data, driven by behaviour code of the test assembly (LocalSocialProbe).
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Tests/Support/TestGfxDevice.h"

namespace
{
    class SocialClassesTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            SetGfxDevice(&m_Device);
        }
        void TearDown() override
        {
            // The scripting side goes down while the device is still set, and the global pointer
            // is cleared before m_Device dies with the fixture.
            ScriptBehaviourTest::TearDown();
            SetGfxDevice(nullptr);
        }

        // Runs a static method of LocalSocialProbe and returns its result as text; the cases
        // compare whole texts.
        static std::string Call(const char* method, void** arguments = nullptr)
        {
            return ToText(CallTestStatic("LocalSocialProbe", method, arguments));
        }
        static std::string ReportProgress(const char* id, double progress)
        {
            // Mono takes the string as the pointer itself but the double by its address.
            void* arguments[] = { mono_string_new(mono_domain_get(), id), &progress };
            return Call("ReportProgress", arguments);
        }
        static std::string ReportScoreAndLoad(int64_t value, const char* board)
        {
            void* arguments[] = { &value, mono_string_new(mono_domain_get(), board) };
            return Call("ReportScoreAndLoad", arguments);
        }
        static std::string WithBoard(const char* method, const char* board)
        {
            void* arguments[] = { mono_string_new(mono_domain_get(), board) };
            return Call(method, arguments);
        }

        // Owned by the fixture, while the global device pointer merely refers to it between SetUp
        // and TearDown.
        TestGfxDevice m_Device;
    };

    const char kNotAuthenticated[] = "Not authenticated with the local platform: call Authenticate first.";
}

TEST_F(SocialClassesTest, NewDataObjectsCarryTheirDefaults)
{
    EXPECT_EQ("1-10 scope 0 time 2 scores 0 max 0 filter 0 | score rank -1 formatted '' value 5 | profile state 3 default 3", Call("Defaults"));
}

TEST_F(SocialClassesTest, ClearingThePlatformGivesAFreshGameCenterPlatform)
{
    EXPECT_EQ("GameCenterPlatform,GameCenterPlatform,False", Call("FreshPlatform"));
}

TEST_F(SocialClassesTest, BeforeAuthenticationTheLocalPlatformLogsAndCallsNothing)
{
    Call("Install");
    // Made after Install, so the counts cover just the calls before authentication.
    FullLogRecorder log;
    EXPECT_EQ("called False loading False", Call("BeforeAuthentication"));
    EXPECT_EQ(2, log.Count(kNotAuthenticated)) << log.Describe();
    // Two script errors in all, and both are the message counted above, so nothing else went wrong
    // unnoticed.
    EXPECT_EQ(2u, log.Texts(kLogModeScriptingError).size()) << log.Describe();
}

// Each sign-in adds the fixed data again; requests by id use the first copy.
TEST_F(SocialClassesTest, TheFixedDataGrowsWithEachAuthentication)
{
    Call("Install");
    EXPECT_EQ("True True 1000", Call("Authenticate"));
    EXPECT_EQ("3 000 2 3 10,20,15, 1 [300#1,255#2,55#3,10#4]Leaderboard01", Call("Counts"));
    Call("Authenticate");
    // Each collection has doubled, 3 to 6 and 2 to 4 for instance, but each board still holds its
    // own four scores.
    EXPECT_EQ("6 000000 4 6 10,20,15,10,20,15, 2 [300#1,255#2,55#3,10#4]Leaderboard01[300#1,255#2,55#3,10#4]Leaderboard01", Call("Counts"));
}

TEST_F(SocialClassesTest, ProgressBelowTheStoredValueAddsASecondAchievement)
{
    Call("Install");
    Call("Authenticate");
    EXPECT_EQ("True Achievement01@50;", ReportProgress("Achievement01", 50.0));
    // 20 is below the stored 50, so the stored entry is not lowered and a new one with the same
    // identifier is added behind it.
    EXPECT_EQ("True Achievement01@50;Achievement01@20;", ReportProgress("Achievement01", 20.0));
    // Goes to the first entry with that identifier, raising it from 50 to 100, where the mark for
    // completed appears; the entry at 20 stays as it is.
    EXPECT_EQ("True Achievement01@100!;Achievement01@20;", ReportProgress("Achievement01", 100.0));
    FullLogRecorder log;
    EXPECT_EQ("False Achievement01@100!;Achievement01@20;", ReportProgress("Unknown", 5.0));
    EXPECT_EQ(1, log.Count("Achievement ID not found.")) << log.Describe();
}

TEST_F(SocialClassesTest, ScoresAreRankedByValueInStoredOrder)
{
    Call("Install");
    Call("Authenticate");
    // The new score is stored last but ranks first, and the others each move down one: 300 goes
    // from 1 to 2, and 10 from 4 to 5. Consumers must go by the rank and not by the position.
    EXPECT_EQ("True [300#2,255#3,55#4,10#5,400#1]", ReportScoreAndLoad(400, "Leaderboard01"));
    EXPECT_EQ("True High Scores [300#2,255#3,55#4,10#5,400#1] max 5 local 400", WithBoard("LoadBoard", "Leaderboard01"));
    FullLogRecorder log;
    EXPECT_EQ("False []", ReportScoreAndLoad(1, "Nowhere"));
    EXPECT_EQ(2, log.Count("Leaderboard not found.")) << "the report and the load";
    // Checks that an unknown board causes no script errors beyond those two.
    EXPECT_EQ(2u, log.Texts(kLogModeScriptingError).size()) << log.Describe();
}

// The colour of a pixel depends on x & y: 1 and 3 share bit 0, while 1 and 2 share none. The first
// figure of a sample is therefore either 1 or 0.5, and the second stays at 1.
TEST_F(SocialClassesTest, TheDummyTextureIsWhereXAndYShareABit)
{
    EXPECT_EQ("4x4 1/1 0.5/1 1/1 0.5/1", Call("DummyTexture"));
}
