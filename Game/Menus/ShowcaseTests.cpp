// The character showcase and the message banner, hosted: a seeded Random, a model loader the
// case answers, clips that advance as the player loop advances them.
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Animation/Animation.h"
#include "Tests/Support/GameProbeTestFixture.h"

namespace
{
    // Seeding comes before Make in the cases that depend on random picks, so that a run can be
    // repeated. State is read back as text and cut apart here.
    class ShowcaseTest : public GameProbeSceneTest
    {
    protected:
        ShowcaseTest() : GameProbeSceneTest("ShowcaseProbe") {}

        void Seed(int seed) { Call("Seed", { &seed }); }
        // Scripts run first and the clips are moved after them, so a script sees a clip's new
        // position one step later. Cases that wait for a clip to end must allow for that step.
        void Step(double seconds)
        {
            FrameOf(seconds);
            Animation::UpdateAll();
        }
        // A null result becomes -1, which no real distance can be, so it cannot pass for an
        // arrival at 0.
        float Distance()
        {
            MonoObject* result = Call("Distance");
            return result != nullptr ? *static_cast<float*>(mono_object_unbox(result)) : -1.f;
        }
        // The requested model names, one for each showcase started so far.
        std::vector<std::string> Requested()
        {
            std::vector<std::string> names;
            // The added comma closes the last name like the others, and empty pieces are skipped:
            // "a,b" gives two names and an empty text gives none.
            std::string all = Text("Requested") + ",";
            for (size_t at = 0, next; (next = all.find(',', at)) != std::string::npos; at = next + 1)
                if (next > at)
                    names.push_back(all.substr(at, next - at));
            return names;
        }
    };
}

TEST_F(ShowcaseTest, ConsecutiveShowcasesNeverShowTheSameModel)
{
    Seed(7);
    for (int i = 0; i < 12; i++)
    {
        Call("Make");
        Frame();
    }
    std::vector<std::string> names = Requested();
    // Fatal on purpose, since names[0] is read below.
    ASSERT_EQ(12u, names.size());
    // Neighbours alone are compared. A model may come back after another has been shown.
    for (size_t i = 1; i < names.size(); i++)
        EXPECT_NE(names[i - 1], names[i]) << "showcase " << i;
    EXPECT_EQ(0u, names[0].find("showcase_")) << names[0];
}

TEST_F(ShowcaseTest, TargetsStayInsideTheDesignArea)
{
    Seed(3);
    // 960 x 640: x within 480 - 90 of the centre, y from -120 to 320 - 240.
    int n = 400;
    // The probe draws 400 targets and returns the extremes in the order min x, max x, min y, max
    // y.
    std::istringstream in(Text("TargetBounds", { &n }));
    float minX, maxX, minY, maxY;
    in >> minX >> maxX >> minY >> maxY;
    EXPECT_GE(minX, -390.f);
    EXPECT_LE(maxX, 390.f);
    EXPECT_GE(minY, -120.f);
    EXPECT_LE(maxY, 80.f);
    // The limits above would also hold if all targets sat at the centre. These lower bounds on the
    // spread rule that out.
    EXPECT_LT(minX, -300.f) << "the targets spread over the area";
    EXPECT_GT(maxX, 300.f);
    EXPECT_LT(minY, -80.f);
    EXPECT_GT(maxY, 40.f);
}

TEST_F(ShowcaseTest, TheModelWalksToItsTargetAndATapActsThenWandersAfresh)
{
    Seed(11);
    Call("Make");
    Frame();
    // Until the loader answers there is no model, and the target is still the starting point.
    EXPECT_EQ("at 0,0,-10 scale 2 target 0,0 anime 14 models 0", Text("Showcase"));
    Call("AnswerModel");
    EXPECT_EQ(1, Int("Models"));
    // The frames after the answer let the model get its first target before the distance is
    // measured.
    Frame();
    Frame();
    const float before = Distance();
    Step(0.5);
    // 64 units a second for 0.5 s is 32. The target must be at least that far off for the check to
    // hold, which the fixed seed settles.
    EXPECT_NEAR(before - 32.f, Distance(), 0.5f) << "64 units a second at scale 2";
    const std::string walking = Text("Showcase");
    // The 6 skips "anime " and stoi stops at the first character that is no digit, so the rest of
    // the line does no harm.
    const int anime = std::stoi(walking.substr(walking.find("anime ") + 6));
    EXPECT_TRUE(anime >= 4 && anime <= 7) << "a walking row: " << walking;

    // Keeps the text from "target " up to " anime", to be searched for word for word after the
    // tap.
    const std::string target = walking.substr(walking.find("target "), walking.find(" anime") - walking.find("target "));
    Call("Tap");
    const std::string acting = Text("Showcase");
    const int act = std::stoi(acting.substr(acting.find("anime ") + 6));
    EXPECT_TRUE(act == 8 || act == 9) << acting;
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(std::string::npos, Text("Showcase").find(target)) << "a fresh target after the action: " << Text("Showcase") << " was " << target;
}

TEST_F(ShowcaseTest, AModelArrivingAfterTheShowcaseWentIsDropped)
{
    Call("Make");
    Frame();
    // The order is the point: the request is still open when its showcase goes, and the answer
    // comes afterwards.
    Call("DestroyLast");
    Call("AnswerModel");
    Frame();
    EXPECT_EQ(0, Int("Models"));
}

TEST_F(ShowcaseTest, ABannerWithoutSetupNeverStarts)
{
    // Four seconds outlast the whole run of a banner that was set up, about 3 s in the next case,
    // yet the prefab's own text is still in place.
    Call("Banner", { nullptr });
    for (int i = 0; i < 4; i++)
        Step(1.0);
    EXPECT_EQ("here finished False plain 'prefab' typed ''", Text("BannerState"));
}

TEST_F(ShowcaseTest, ABannerSlidesInTypesWaitsASecondSlidesOutAndFinishesGone)
{
    // The empty text must pass through the same stages as a typed one: it waits and slides out
    // too.
    struct Case { const char* text; } cases[] = { { "" }, { "hi" } };
    for (const Case& c : cases)
    {
        // Both cases share one test, so the banner of the first is cleared before the second is
        // made.
        Call("Drop");
        Call("Reset");
        Call("Banner", { String(c.text) });
        Frame();
        EXPECT_EQ(std::string("here finished False plain '' typed ''"), Text("BannerState")) << c.text;
        // 0.6 s covers the slide in, and the three short steps leave time for the two letters of
        // "hi".
        Step(0.6);
        Step(0.05);
        Step(0.05);
        Step(0.05);
        EXPECT_EQ(std::string("here finished False plain '' typed '") + c.text + "'", Text("BannerState")) << c.text;
        // Half of the one-second pause: the banner must still be there.
        Step(0.5);
        EXPECT_EQ(std::string("here finished False plain '' typed '") + c.text + "'", Text("BannerState")) << "the second's pause: " << c.text;
        // 1.8 s covers the rest of the pause and the slide out, and the plain frame after it lets
        // the banner go.
        Step(0.6);
        Step(0.6);
        Step(0.6);
        Frame();
        EXPECT_EQ("gone finished True", Text("BannerState")) << c.text;
    }
}
