// The game's sound players, screen fader and hierarchy helpers, hosted: Game.dll on the toolkit
// with a real audio manager over a manually mixed kit, preferences of the case's own and the
// frames' game time moved by the test.
#include <string>
#include <gtest/gtest.h>
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Objects/GameObject.h"
#include "Tests/Support/TestScreenManager.h"
#include "Tests/Support/GameProbeTestFixture.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    MonoBoolean kOn = 1;
    MonoBoolean kOff = 0;

    class GameSupportTest : public GameProbeTest
    {
    protected:
        GameSupportTest() : GameProbeTest("GameSupportProbe") {}

        void TearDown() override
        {
            if (GameProbes() != nullptr)
            {
                Call("DropPlayer");
                Call("DropFader");
                Call("DropTree");
                Call("DropWidget");
            }
            GameProbeTest::TearDown();
        }

        void PlayLoop(int number) { Call("PlayLoop", { &number }); }
        void FadeOut(float seconds, const char* tag) { Call("FadeOut", { &seconds, String(tag) }); }
        void FadeIn(float seconds, const char* tag) { Call("FadeIn", { &seconds, String(tag) }); }
    };
}

TEST_F(GameSupportTest, ALoopPlaysOnceOnAChildUntilAnotherReplacesIt)
{
    Call("MakePlayer");
    PlayLoop(0);
    EXPECT_EQ("Town:0:True:False:False current 0", Text("Loops"));
    const int first = Int("FirstLoopInstance");
    // The loop already playing is not restarted and gets no second object.
    PlayLoop(0);
    Frame();
    EXPECT_EQ("Town:0:True:False:False current 0", Text("Loops"));
    EXPECT_EQ(first, Int("FirstLoopInstance"));

    PlayLoop(1);
    Frame();
    EXPECT_EQ("MiniGame:1:True:False:False current 1", Text("Loops"));

    Call("ClearChildren");
    Frame();
    EXPECT_EQ("current 2", Text("Loops"));
    // A loop stays past its clip's length.
    PlayLoop(0);
    for (int i = 0; i < 4; i++)
        FrameOf(0.5);
    EXPECT_EQ("Town:0:True:False:False current 0", Text("Loops"));
}

TEST_F(GameSupportTest, TheMuteSwitchIsStoredAndReachesTheLoops)
{
    Call("MakePlayer");
    PlayLoop(0);
    // Setting the value it has writes nothing.
    Call("SetMute", { &kOff });
    EXPECT_EQ("unset", Text("MutePreference"));

    Call("SetMute", { &kOn });
    EXPECT_EQ("1", Text("MutePreference"));
    EXPECT_EQ("Town:0:True:True:False current 0", Text("Loops"));
    PlayLoop(1);
    Frame();
    EXPECT_EQ("MiniGame:1:True:True:False current 1", Text("Loops")) << "a loop started while muted";

    // The switch survives a restart.
    Call("DropPlayer");
    Call("MakePlayer");
    EXPECT_TRUE(Flag("PlayerMuted"));
    Call("SetMute", { &kOff });
    EXPECT_EQ("0", Text("MutePreference"));
}

TEST_F(GameSupportTest, ASinglePlayGoesWithItsObjectAtTheClipsEnd)
{
    Call("PlayOnce");
    FrameOf(0.25);
    EXPECT_TRUE(Flag("Exists", { String("OneSound") }));
    FrameOf(0.2);
    EXPECT_TRUE(Flag("Exists", { String("OneSound") }));
    FrameOf(0.1);
    EXPECT_FALSE(Flag("Exists", { String("OneSound") }));
}

TEST_F(GameSupportTest, AnEffectPlaysAsAOneShotBesideTheListener)
{
    Call("MakePlayer");
    Call("MakeListener");
    int number = 2;
    Call("PlaySe", { &number });
    dynamic_array<Object*> objects(kMemTempAlloc);
    FindObjectsOfType(kClassID_GameObject, &objects, false);
    AudioSource* source = nullptr;
    for (Object* object : objects)
    {
        if (std::string(object->GetName()) == "Listener")
            source = static_cast<GameObject*>(object)->QueryComponent<AudioSource>();
    }
    ASSERT_NE(nullptr, source);
    EXPECT_EQ(1, source->GetOneShotCount());
}

TEST_F(GameSupportTest, AFadeRunsItsStepsAndCallsBackOnce)
{
    Call("MakeFader");
    EXPECT_TRUE(Flag("FaderIsInstance"));
    EXPECT_EQ("0 (0,0,0,0) False []", Text("FaderState"));

    FadeOut(0.5f, "out");
    // The first step shows the start of the fade.
    EXPECT_EQ("0 (0,0,0,0) True []", Text("FaderState"));
    FrameOf(0.25);
    EXPECT_EQ("0.5 (0,0,0,127) True []", Text("FaderState"));
    // Asked again while going out: its handler at once, the first goes on.
    FadeOut(0.5f, "again");
    EXPECT_EQ("0.5 (0,0,0,127) True [again]", Text("FaderState"));
    FrameOf(0.25);
    EXPECT_EQ("1 (0,0,0,255) True [again,out]", Text("FaderState"));
    FrameOf(0.25);
    EXPECT_EQ("1 (0,0,0,255) True [again,out]", Text("FaderState")) << "a fade out leaves the screen covered";

    // A fade in of no time is done within its first step: clear, called back, hidden.
    FadeIn(0.0f, "in");
    EXPECT_EQ("0 (0,0,0,0) False [again,out,in]", Text("FaderState"));
}

TEST_F(GameSupportTest, AFadeInAbandonsAFadeOutAndTimeScaleZeroHoldsIt)
{
    Call("MakeFader");
    float red = 1.0f, none = 0.0f;
    Call("SetFaderColor", { &red, &none, &none });
    FadeOut(1.0f, "out");
    FrameOf(0.5);
    EXPECT_EQ("0.5 (255,0,0,127) True []", Text("FaderState"));

    FadeIn(1.0f, "in");
    EXPECT_EQ("1 (255,0,0,255) True []", Text("FaderState"));
    m_Time->SetTimeScale(0.0f);
    FrameAfter(0.5);
    EXPECT_EQ("1 (255,0,0,255) True []", Text("FaderState"));
    m_Time->SetTimeScale(1.0f);
    FrameOf(0.5);
    FrameOf(0.5);
    EXPECT_EQ("0 (255,0,0,0) False [in]", Text("FaderState")) << "only the fade in's handler";
}

TEST_F(GameSupportTest, TheFaderCoversTheScreenInFrontOfEverything)
{
    TestScreenManager& screen = InstallTestScreenManager();
    screen.width = 320;
    screen.height = 480;
    Call("MakeFader");
    EXPECT_EQ("320,480,-800", Text("FaderScale"));
    ReleaseScreenManager();
}

TEST_F(GameSupportTest, HierarchyHelpersReachEveryDescendant)
{
    Call("MakeTree");
    int layer = 9;
    Call("SetLayerTree", { &layer });
    EXPECT_EQ("TreeRoot:True:9 TreeChild0:True:9 TreeGrandChild0:True:9 TreeChild1:False:9 TreeGrandChild1:True:9", Text("Tree"));
    Call("SetActiveTree", { &kOff });
    EXPECT_EQ("TreeRoot:False:9 TreeChild0:False:9 TreeGrandChild0:False:9 TreeChild1:False:9 TreeGrandChild1:False:9", Text("Tree"));
    Call("SetActiveTree", { &kOn });
    EXPECT_EQ("TreeRoot:True:9 TreeChild0:True:9 TreeGrandChild0:True:9 TreeChild1:True:9 TreeGrandChild1:True:9", Text("Tree"));
}

TEST_F(GameSupportTest, FittingShrinksByTheLargerSideOnly)
{
    struct Case
    {
        float maxX, maxY, x, y;
        const char* expected;
    };
    const Case cases[] = {
        { 100, 100, 300, 150, "100,50,1 doubled 200,100,1" },
        { 100, 100, 80, 150, "53.3,100,1 doubled 106.7,200,1" },
        { 100, 100, 150, 150, "100,100,1 doubled 200,200,1" },
        // y exceeds its maximum but x is the larger: unchanged.
        { 100, 10, 50, 40, "50,40,1 doubled 100,80,1" },
    };
    for (Case c : cases)
        EXPECT_EQ(c.expected, Text("Fit", { &c.maxX, &c.maxY, &c.x, &c.y })) << c.x << " x " << c.y;
}

TEST_F(GameSupportTest, AWatchedWidgetIsFlaggedOncePerColourChange)
{
    Call("MakeWatchedWidget");
    Frame();
    EXPECT_EQ(0, Int("WidgetChanges"));
    float red = 0.5f;
    Call("SetWidgetColor", { &red });
    Frame();
    Frame();
    EXPECT_EQ(1, Int("WidgetChanges"));
    red = 0.25f;
    Call("SetWidgetColor", { &red });
    Frame();
    EXPECT_EQ(2, Int("WidgetChanges"));
}
