// Interface sounds at the stored volume, played as one-shots beside the scene's listener (found,
// or added to a camera), and the volume's cache in front of the stored preference.
#include <gtest/gtest.h>
#include "Tests/Support/UIToolkitTestFixture.h"

namespace
{
    class UISoundTest : public UIToolkitTest
    {
    protected:
        void SetUp() override
        {
            UIToolkitTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            Probe("UISoundProbe", "MakeClip");
        }
        std::string Play(float volume, float pitch = 1.0f) { return ProbeText("UISoundProbe", "Play", { &volume, &pitch }); }
        void Store(float volume) { Probe("UISoundProbe", "Store", { &volume }); }
        std::string Stored() { return ProbeText("UISoundProbe", "Stored"); }
        float GetVolume() { return ProbeFloat("UISoundProbe", "GetVolume"); }
        void SetVolume(float volume) { Probe("UISoundProbe", "SetVolume", { &volume }); }
        void Call(const char* method, const std::string& name) { Probe("UISoundProbe", method, { String(name) }); }
        // The mean magnitude of what the next 2048 frames mix.
        float MixedLevel() { return MeanAbsolute(MixCaptured(2048)); }
    };
}

TEST_F(UISoundTest, TheStoredVolumeScalesTheSoundAndTooQuietPlaysNothing)
{
    Store(0.5f);
    Call("MakeListener", "Listener");
    EXPECT_EQ("none", Play(0.02f)) << "0.01 is not above the threshold";
    EXPECT_EQ(0.0f, MixedLevel());
    EXPECT_EQ("Listener listener True priority 255 pitch 1", Play(0.03f));
    const float interfaceLevel = MixedLevel();
    EXPECT_GT(interfaceLevel, 0.0f);

    // The same clip as a plain one-shot at 0.015, and at twice that.
    float same = 0.015f;
    Probe("UISoundProbe", "PlayPlainOneShot", { &same });
    EXPECT_NEAR(interfaceLevel, MixedLevel(), interfaceLevel * 1e-3f);
    float louder = 0.03f;
    Probe("UISoundProbe", "PlayPlainOneShot", { &louder });
    EXPECT_NEAR(2.0f * interfaceLevel, MixedLevel(), interfaceLevel * 1e-2f);
    EXPECT_EQ("none", ProbeText("UISoundProbe", "PlayWithoutClip"));
}

TEST_F(UISoundTest, ThePitchIsSetOnTheSource)
{
    Call("MakeListener", "Listener");
    EXPECT_EQ("Listener listener True priority 255 pitch 1.5", Play(1.0f, 1.5f));
    EXPECT_EQ("Listener listener True priority 255 pitch 1", Play(1.0f));
}

TEST_F(UISoundTest, SettingTheCachedValueWritesNothing)
{
    SetVolume(1.0f);
    EXPECT_EQ("none", Stored());
    SetVolume(0.25f);
    EXPECT_EQ("0.25", Stored());
    EXPECT_EQ(0.25f, GetVolume());
    Store(0.75f);
    EXPECT_EQ(0.25f, GetVolume()) << "read once, then cached";
}

TEST_F(UISoundTest, BeforeTheFirstReadTheCacheHoldsOne)
{
    Store(0.5f);
    SetVolume(1.0f);
    EXPECT_EQ("0.5", Stored()) << "1 is what the cache held";
    EXPECT_EQ(0.5f, GetVolume());
}

TEST_F(UISoundTest, WithoutListenerAndCameraNothingPlaysAndNothingIsLogged)
{
    FullLogRecorder log;
    EXPECT_EQ("none", Play(1.0f));
    EXPECT_EQ(0.0f, MixedLevel());
    EXPECT_EQ("", log.Describe());
}

TEST_F(UISoundTest, AListenerIsAddedToACameraAndFoundAgainWhenDestroyed)
{
    Call("MakeCamera", "ViewCamera");
    EXPECT_EQ("ViewCamera listener True priority 255 pitch 1", Play(1.0f));
    // A destroyed listener is looked for again: none left, so the camera gets a new one.
    Call("DestroyListener", "ViewCamera");
    EXPECT_EQ("ViewCamera listener True priority 255 pitch 1", Play(1.0f));
    // Its object gone, the listener of another object is found.
    Call("MakeListener", "Other");
    Call("DestroyObject", "ViewCamera");
    EXPECT_EQ("Other listener True priority 255 pitch 1", Play(1.0f));
}
