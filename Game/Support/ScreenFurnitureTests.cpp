// The design screen on a 2D camera, the loading overlay, busy icon and modal dialogs from the
// game's prefabs, and the usage reports arriving at the loopback server, hosted over real levels.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Platform/Foundation/SystemFolders.h"
#include "Tests/Support/GameSceneLevels.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestScreenManager.h"

// Named: the folder's test files share one translation unit.
namespace ScreenFurnitureTests
{
    // The variable is set in InfoReporterTest::SetUp and unset in the base TearDown, so the server
    // address of one test can't reach the next.
    const char kEndpointSetting[] = "DUROZ_REPORT_ADDRESS";

    // Base of both the reporter and the dialog fixtures below. A derived SetUp must call this one
    // first and then check for a skip or a fatal failure itself, since an early return here does
    // not stop the caller.
    class ScreenFurnitureTest : public PluginBehaviourTest
    {
    protected:
        GameSceneLevels m_Levels;
        std::string m_Root;
        // Null until SetUp gets as far as installing the manager. TearDown hands the manager back
        // through ReleaseScreenManager, so the pointer must not be used after that.
        TestScreenManager* m_Screen = nullptr;

        void SetUp() override
        {
            m_Root = MakeTemporaryFolder("furniture");
            ASSERT_FALSE(m_Root.empty());
            // The root is redirected before the base fixture starts, so folders looked up during
            // that start already lie in the temporary folder.
            SystemFolders::SetRootForTesting(m_Root.c_str());
            PluginBehaviourTest::SetUp();
            // ASSERT macros and skips leave just the function they stand in. Without this check
            // the levels would be begun on a fixture that did not come up.
            if (IsSkipped() || HasFatalFailure())
                return;
            std::string error;
            ASSERT_TRUE(m_Levels.Begin(error)) << error;
            m_Screen = &InstallTestScreenManager();
            SetScreen(1136, 640);
        }
        void TearDown() override
        {
            // GoogleTest runs TearDown even when SetUp was skipped or failed, and then there may
            // be no probe image to call into.
            if (ProbeImage() != nullptr)
            {
                Probe("ScreenFurnitureProbe", "DropCameras");
                Probe("ScreenFurnitureProbe", "DropOverlay");
                Probe("ScreenFurnitureProbe", "DropReporter");
            }
            // This frame runs while the levels and the screen are still in place, so work that the
            // drops leave to a frame is done before either goes.
            Frame(0.02);
            unsetenv(kEndpointSetting);
            m_Levels.End();
            ReleaseScreenManager();
            PluginBehaviourTest::TearDown();
            // The levels are closed in two steps around the base TearDown: End before it, Release
            // after it. The folder is removed last, once the system folders no longer point at it.
            m_Levels.Release();
            SystemFolders::ResetForTesting();
            RemoveTemporaryFolder(m_Root);
        }

        // Preloading moves on from within the frames, so a level that was asked for needs frames
        // to arrive.
        void BeforeFrameWork() override { m_Levels.PreloadStep(); }

        // Needs the manager from SetUp. It just writes the two fields and tells nobody, so tests
        // set the size before they make the camera that is to use it.
        void SetScreen(int width, int height)
        {
            m_Screen->width = width;
            m_Screen->height = height;
        }
        // The state is read straight after the operation with no frame between. Removal that waits
        // for a frame shows up only after the test has run one.
        std::string Overlay(const char* operation)
        {
            Probe("ScreenFurnitureProbe", "Overlay", { String(operation) });
            return ProbeText("ScreenFurnitureProbe", "OverlayState");
        }
        void LoadLevel(const char* name)
        {
            Probe("ScreenFurnitureProbe", "LoadLevel", { String(name) });
            // The probe call asks for the level, and these two frames carry the load through
            // before the test looks at the result.
            Frame(0.02);
            Frame(0.02);
        }
    };
}

using namespace ScreenFurnitureTests;

TEST_F(ScreenFurnitureTest, TheDesignScreenFollowsTheAspectAndLetterboxesOutsideItsRange)
{
    struct Case
    {
        int width, height;
        const char* expected;
    };
    // The accepted aspects run from 3:2 to 16:9 at a design height of 640. 1024x768 is 1.333,
    // below 1.5, so the width stays 960 and the view takes 1.333 / 1.5 = 0.888889 of the height,
    // with (1 - 0.888889) / 2 = 0.055556 below it. 2436x1125 is 2.1653, above 1.7778, so the
    // design width stops at 640 * 16 / 9 = 1137.778 and the view takes 1.7778 / 2.1653 = 0.821018
    // of the width. The camera stands at half the width and minus half the height.
    const Case cases[] = {
        { 960, 640, "design 960x640 rect 0,0,1,1 at 480,-320,-10 ortho True 320" },
        { 1136, 640, "design 1136x640 rect 0,0,1,1 at 568,-320,-10 ortho True 320" },
        { 1024, 768, "design 960x640 rect 0,0.055556,1,0.888889 at 480,-320,-10 ortho True 320" },
        { 2436, 1125, "design 1137.778x640 rect 0.089491,0,0.821018,1 at 568.8889,-320,-10 ortho True 320" },
    };
    for (const Case& c : cases)
    {
        SetScreen(c.width, c.height);
        Probe("ScreenFurnitureProbe", "MakeCamera", { String("Camera2D") });
        Frame(0.02);
        EXPECT_EQ(c.expected, ProbeText("ScreenFurnitureProbe", "CameraState", { String("Camera2D") })) << c.width << "x" << c.height;
        // Each round reuses the name Camera2D, so the old camera has to go before the next is made
        // and looked up.
        Probe("ScreenFurnitureProbe", "DropCameras");
    }
}

TEST_F(ScreenFurnitureTest, OneBlackBackgroundCameraPaintsTheBarsWhateverTheNumberOfSetups)
{
    // This 4:3 size leaves bars above and below the design view, which the main camera's reduced
    // rectangle does not paint.
    SetScreen(1024, 768);
    Probe("ScreenFurnitureProbe", "MakeCamera", { String("Camera2D") });
    Frame(0.02);
    // The depth is the lowest finite float, so this camera draws before those with a higher depth.
    // With mask 0 it draws no objects and just clears to black, and the design camera then paints
    // over the middle.
    EXPECT_EQ("depth -3.40282347E+38 clear SolidColor colour 0,0,0 mask 0 ortho True 320 under Camera2D at 0,0,0",
              ProbeText("ScreenFurnitureProbe", "BackgroundState"));
    Probe("ScreenFurnitureProbe", "MakeCamera", { String("SecondCamera") });
    Frame(0.02);
    std::string name = "ScreenSetupBackground";
    // Unboxing yields a pointer into the managed object, so the number is copied out at once
    // rather than kept as a pointer.
    int count = *static_cast<int*>(mono_object_unbox(Probe("ScreenFurnitureProbe", "CountNamed", { String(name) })));
    EXPECT_EQ(1, count);
}

TEST_F(ScreenFurnitureTest, TheOverlayIsOnePerSceneAndHoldsBackTheBusyIcon)
{
    EXPECT_EQ("overlay none x0 icon none x0", Overlay("hide")) << "hiding what was never shown";
    EXPECT_EQ("overlay LoadingOverlay x1 icon none x0", Overlay("show"));
    // Showing twice must leave the count at x1: the second call finds the overlay of this scene
    // and adds none.
    EXPECT_EQ("overlay LoadingOverlay x1 icon none x0", Overlay("show"));
    EXPECT_EQ("overlay LoadingOverlay x1 icon none x0", Overlay("icon")) << "no icon under the overlay";
    Overlay("hide");
    // The hidden overlay gets a frame to go before the icon is asked for, since an overlay still
    // present would hold the icon back.
    Frame(0.02);
    EXPECT_EQ("overlay none x0 icon BusyIcon at -24,-24,-500 scale 0.5,0.5,1 x1", Overlay("icon"))
        << "no setup ran: the design size is still zero";

    // Here the icon exists before the overlay. The overlay refuses a new icon but does not remove
    // one already shown, as the last expectation confirms.
    Overlay("show");
    LoadLevel("MyTownScene");
    EXPECT_EQ("overlay none x0 icon BusyIcon at -24,-24,-500 scale 0.5,0.5,1 x1", ProbeText("ScreenFurnitureProbe", "OverlayState"))
        << "the overlay went with its scene, the icon stayed";
    EXPECT_EQ("overlay LoadingOverlay x1 icon BusyIcon at -24,-24,-500 scale 0.5,0.5,1 x1", Overlay("show"));
}

TEST_F(ScreenFurnitureTest, TheBusyIconSitsInTheDesignCornerUntilAPositionIsSet)
{
    Probe("ScreenFurnitureProbe", "MakeCamera", { String("Camera2D") });
    Frame(0.02);
    // The icon sits 24 units inside the corner of the design size: 1136 / 2 - 24 = 544 and 640 / 2
    // - 24 = 296. With a design size of zero the same sum gives the -24,-24 of the test above.
    EXPECT_EQ("overlay none x0 icon BusyIcon at 544,296,-500 scale 0.5,0.5,1 x1", Overlay("icon"));
    float x = 10, y = 20, z = -30;
    Probe("ScreenFurnitureProbe", "SetIconPosition", { &x, &y, &z });
    EXPECT_EQ("overlay none x0 icon BusyIcon at 10,20,-30 scale 0.5,0.5,1 x1", ProbeText("ScreenFurnitureProbe", "OverlayState"))
        << "the shown icon moves";
    Overlay("hideicon");
    Frame(0.02);
    x = 1;
    // No icon is shown at this moment, so the position has to be remembered. Only x differs from
    // the earlier call, and y and z keep 20 and -30.
    Probe("ScreenFurnitureProbe", "SetIconPosition", { &x, &y, &z });
    EXPECT_EQ("overlay none x0 icon BusyIcon at 1,20,-30 scale 0.5,0.5,1 x1", Overlay("icon")) << "the next icon comes there";
}

namespace ScreenFurnitureTests
{
    // The query of a request as its key=value pairs, in order.
    std::vector<std::string> QueryPairs(const std::string& path)
    {
        // Values stay escaped, so the tests can check the escaping itself. A path without a
        // question mark gives an empty list.
        std::vector<std::string> pairs;
        const size_t start = path.find('?');
        if (start == std::string::npos)
            return pairs;
        size_t at = start + 1;
        while (at <= path.size())
        {
            // For the last pair find returns npos, which min cuts down to the path's size. In
            // "/s?a=1&b=2" the first pair ends at 6, the second at 10, and at becomes 11, beyond
            // the size of 10, which ends the loop.
            const size_t end = std::min(path.find('&', at), path.size());
            pairs.push_back(path.substr(at, end - at));
            at = end + 1;
        }
        return pairs;
    }

    // Puts one space between the pairs, so that a single expectation covers several of them and a
    // failure prints them all.
    std::string Joined(const std::vector<std::string>& pairs)
    {
        std::string text;
        for (const std::string& pair : pairs)
            text += (text.empty() ? "" : " ") + pair;
        return text;
    }

    // Points the reporter at the loopback server that the base fixture holds. Each test makes its
    // own reporter, after the address has been set.
    class InfoReporterTest : public ScreenFurnitureTest
    {
    protected:
        void SetUp() override
        {
            ScreenFurnitureTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            // The final 1 overwrites a value the environment may already hold, so reports can't go
            // to an address set outside the test.
            setenv(kEndpointSetting, m_Server.Url("/stats").c_str(), 1);
        }
        void MakeReporter(const char* name)
        {
            // The blank in the configuration text is deliberate: it must arrive escaped, as
            // cfg=cfg+one.
            Probe("ScreenFurnitureProbe", "MakeReporter", { String(name), String("cfg one") });
            Frame(0.02);
        }
        void SetRecords(bool present)
        {
            MonoBoolean flag = present ? 1 : 0;
            // These two numbers come back in the reports as uid=4242 and lv=lv17. They are passed
            // by address and need to live just for the length of the call.
            int user = 4242, level = 17;
            Probe("ScreenFurnitureProbe", "SetRecords", { &flag, &user, &level });
        }
        // Sends one report and waits for the server to have it; "" when none came.
        std::string Report(const char* kind, const char* a, const char* b = "", const char* c = "", const char* d = "")
        {
            // The count taken before sending tells the new request from earlier ones. The last
            // request is then taken as the answer, which relies on one report being under way at a
            // time.
            const size_t before = m_Server.Requests().size();
            Probe("ScreenFurnitureProbe", "Report", { String(kind), String(a), String(b), String(c), String(d) });
            if (!FramesUntil([&] { return m_Server.Requests().size() > before; }, 5.0))
                return "";
            return m_Server.Requests().back().path;
        }
    };
}

TEST_F(InfoReporterTest, EachReportCarriesItsValuesInTheTablesOrderUnderTheirOwnKeys)
{
    MakeReporter("Reporter");
    SetRecords(true);
    // One argument holds a blank, the other a two-byte UTF-8 letter. They must arrive as a+b and,
    // byte by byte in lower-case hex, as %c3%a4.
    const std::string report = Report("report", "a b", "\xC3\xA4");
    ASSERT_FALSE(report.empty()) << "no request reached the server";
    EXPECT_EQ("/stats", report.substr(0, report.find('?')));
    const std::vector<std::string> pairs = QueryPairs(report);
    ASSERT_EQ(15u, pairs.size()) << report;
    // Values that depend on the machine, such as the language, the device and the model, are
    // checked by their key alone, the fixed ones in full.
    EXPECT_EQ("lang=", pairs[0].substr(0, 5));
    EXPECT_EQ("scr=1136x640 cfg=cfg+one app=LumTownClient kind=ios", Joined({ pairs[1], pairs[2], pairs[3], pairs[4] }));
    EXPECT_EQ("dev=", pairs[5].substr(0, 4));
    EXPECT_GT(pairs[5].size(), 4u) << "the device identifier";
    EXPECT_EQ("ver=3011 ev1=a+b ev2=%c3%a4 uid=4242", Joined({ pairs[6], pairs[7], pairs[8], pairs[9] }));
    // Cutting 5 characters drops "lang=" and cutting 6 drops "lang2=", which leaves the two values
    // to compare.
    EXPECT_EQ(pairs[0].substr(5), pairs[10].substr(6)) << "the language again: " << pairs[10];
    EXPECT_EQ("lv=lv17", pairs[11]);
    EXPECT_EQ("os=", pairs[12].substr(0, 3));
    EXPECT_EQ("model=", pairs[13].substr(0, 6));
    EXPECT_EQ("Linux+8.0", pairs[12].substr(3)) << "the system text, escaped";
    EXPECT_EQ("end=1", pairs[14]);

    struct Case
    {
        const char* kind;
        const char* keys;
    };
    // The same four arguments go to each kind, and the kind decides how many are sent: short sends
    // one, report two, c three, and b all four, the last under the key extra.
    const Case cases[] = {
        { "short", "lang ss cfg app kind dev ver ev end" },
        { "report", "lang scr cfg app kind dev ver ev1 ev2 uid lang2 lv os model end" },
        { "c", "lang scr cfg app kind dev ver ev1 ev2 ev3 uid lang2 lv os model end" },
        { "b", "lang scr cfg app kind dev ver ev1 ev2 ev3 uid lang2 lv os model extra end" },
    };
    for (const Case& c : cases)
    {
        const std::string sent = Report(c.kind, "one", "two", "three", "x y");
        std::vector<std::string> keys;
        for (const std::string& pair : QueryPairs(sent))
            keys.push_back(pair.substr(0, pair.find('=')));
        EXPECT_EQ(c.keys, Joined(keys)) << sent;
        if (std::string(c.kind) == "b")
        {
            EXPECT_NE(std::string::npos, sent.find("&ev3=three&uid=4242&")) << sent;
            EXPECT_NE(std::string::npos, sent.find("&extra=x+y&end=1")) << sent;
        }
    }
}

TEST_F(InfoReporterTest, OneReporterLivesAcrossLevelsAndAMissingRecordOrServerChangesNothing)
{
    MakeReporter("Reporter");
    LoadLevel("TitleScene");
    // The second reporter must give way to the one that came through the level load, and its whole
    // object goes, not just its behaviour.
    MakeReporter("SecondReporter");
    EXPECT_EQ("Reporter", ProbeText("ScreenFurnitureProbe", "ReporterName"));
    std::string second = "SecondReporter";
    EXPECT_EQ(0, *static_cast<int*>(mono_object_unbox(Probe("ScreenFurnitureProbe", "CountNamed", { String(second) }))));

    SetRecords(false);
    // Report is not used here because it would wait out its limit for a request that must not
    // come. The count is compared after a short run of frames instead.
    const size_t before = m_Server.Requests().size();
    Probe("ScreenFurnitureProbe", "Report", { String("report"), String("a"), String("b"), String(""), String("") });
    Frame(0.02, 0.2);
    EXPECT_EQ(before, m_Server.Requests().size()) << "no request with empty records";
    // This also shows that the refused report left the reporter able to send.
    EXPECT_FALSE(Report("short", "still").empty()) << "the short report needs no record";
}

TEST_F(InfoReporterTest, TheLoggedUrlMasksTheDeviceIdentifier)
{
    MakeReporter("Reporter");
    // The capture has to be open before the report is sent, or the logged line would be missed.
    LogEntryCapture log;
    const std::string sent = Report("short", "masked");
    ASSERT_FALSE(sent.empty());
    const size_t from = sent.find("&dev="), to = sent.find("&ver=");
    // "&dev=" is 5 characters long, so requiring to > from + 5 means the identifier is not empty.
    // An empty one would be found in any message and make the last check in the loop meaningless.
    ASSERT_TRUE(from != std::string::npos && to > from + 5) << sent;
    const std::string identifier = sent.substr(from + 5, to - from - 5);
    int logged = 0;
    for (const LogEntryCapture::Entry& entry : log.Entries())
    {
        // Other log lines are passed over. The text "masked" sent above marks the ones that belong
        // to this report.
        if (entry.message.find("ev=masked") == std::string::npos)
            continue;
        logged++;
        EXPECT_NE(std::string::npos, entry.message.find("&dev=****&")) << entry.message;
        EXPECT_EQ(std::string::npos, entry.message.find(identifier)) << entry.message;
    }
    EXPECT_EQ(1, logged) << log.Describe();
}

TEST_F(InfoReporterTest, TheLanguageIsReadAtEverySend)
{
    // A single reporter sends both reports, so a language kept from its start or from the first
    // send would show up as English in the second.
    MakeReporter("Reporter");
    SetRecords(true);
    Probe("ScreenFurnitureProbe", "SetLanguage", { String("English") });
    const std::vector<std::string> first = QueryPairs(Report("report", "one", "two"));
    Probe("ScreenFurnitureProbe", "SetLanguage", { String("Deutsch") });
    const std::vector<std::string> second = QueryPairs(Report("report", "one", "two"));
    ASSERT_EQ(15u, first.size());
    ASSERT_EQ(15u, second.size());
    EXPECT_EQ("lang=English lang2=English", Joined({ first[0], first[10] }));
    EXPECT_EQ("lang=Deutsch lang2=Deutsch", Joined({ second[0], second[10] }));
}

namespace ScreenFurnitureTests
{
    // The modal dialogs from the game's prefabs, answered through their buttons' messages.
    class ResourceDialogsTest : public ScreenFurnitureTest
    {
    protected:
        void SetUp() override
        {
            ScreenFurnitureTest::SetUp();
            if (IsSkipped() || HasFatalFailure())
                return;
            // Open dialogs and heard answers are held on the managed side, so they are cleared
            // before the test as well as after it.
            Probe("DialogProbe", "Reset");
        }
        void TearDown() override
        {
            if (ProbeImage() != nullptr)
            {
                Probe("DialogProbe", "Reset");
                Probe("DialogProbe", "DropPictureAtlas");
                Probe("DialogProbe", "DropCameras");
            }
            ScreenFurnitureTest::TearDown();
        }

        // Returns the description of the latest open dialog, or "<null>" when none is open. No
        // frame is run, so whatever a dialog does when it starts has not happened yet.
        std::string Show(const char* kind, const char* text = "", bool plainFont = false)
        {
            // The managed side reads its flag through an address, so the C++ bool is first turned
            // into a MonoBoolean.
            MonoBoolean plain = plainFont ? 1 : 0;
            return ProbeText("DialogProbe", "Show", { String(kind), String(text), &plain });
        }
        std::string Latest() { return ProbeText("DialogProbe", "DescribeLatest"); }
        std::string Heard() { return ProbeText("DialogProbe", "Heard"); }
        // The probe method must take no arguments and return an int, since the boxed result is
        // read as one without a check.
        int Int(const char* method) { return *static_cast<int*>(mono_object_unbox(Probe("DialogProbe", method))); }
        bool Input() { return *static_cast<MonoBoolean*>(mono_object_unbox(Probe("DialogProbe", "Input"))) != 0; }
        void SetInput(bool on)
        {
            MonoBoolean flag = on ? 1 : 0;
            Probe("DialogProbe", "SetInput", { &flag });
        }
        // The answer goes to the latest open dialog, so stacked dialogs have to be answered from
        // the top down.
        void Answer(bool yes)
        {
            MonoBoolean flag = yes ? 1 : 0;
            Probe("DialogProbe", "Answer", { &flag });
        }
    };
}

TEST_F(ResourceDialogsTest, DialogsStackAlongZSurviveALevelLoadAndUnstackWhenAnswered)
{
    EXPECT_EQ("Message(Clone) at 0,0,0 text 'first'", Show("message", "first"));
    // Each further open dialog stands 3 units along z from the one before: 0, 3, 6, 9.
    EXPECT_EQ("Confirm(Clone) at 0,0,3 text 'second'", Show("confirm", "second"));
    EXPECT_EQ(2, Int("OpenCount"));

    LoadLevel("MyTownScene");
    EXPECT_EQ(2, Int("CountAlive")) << "both dialogs outlive the scene";
    EXPECT_EQ("Confirm(Clone) at 0,0,3 text 'second'", Latest());

    Answer(true);
    EXPECT_EQ("Message(Clone) at 0,0,0 text 'first'", Latest()) << "the answered one is no longer open";
    Probe("DialogProbe", "Close");
    EXPECT_EQ("yes,close", Heard());
    EXPECT_EQ(0, Int("OpenCount"));
    EXPECT_EQ("<null>", Latest());
    // An answer takes the dialog off the open list at once, but its object lives until a frame has
    // run. OpenCount and CountAlive therefore differ in between.
    Frame(0.02);
    EXPECT_EQ(0, Int("CountAlive")) << "each answered dialog destroyed itself";
    // With the stack empty again, z starts over at 0.
    EXPECT_EQ("Choice(Clone) at 0,0,0 text 'third' choices 'left' 'right'", Show("choice", "third"));
}

// A dialog is laid out about the middle of the screen: it opens where the camera that takes
// the presses first looks, on a layer that camera draws (the town's interface camera has the
// screen's top left at the origin and draws the interface's layer only; the map's camera under
// it may be anywhere).
TEST_F(ResourceDialogsTest, ADialogOpensWhereTheFrontCameraLooksOnALayerItDraws)
{
    struct View
    {
        float depth, x, y, z;
        int mask;
    };
    // Mask -1 stands for all layers. The shift binds tighter than the or, so the map's mask holds
    // layers 9 and 0, while the interface's holds just layer 5. Its depth of 1 puts it in front of
    // the map.
    const View everything = { 0.0f, 0.0f, 0.0f, -1000.0f, -1 };
    const View map = { 0.0f, -544.0f, -160.0f, 0.0f, 1 << 9 | 1 };
    const View ui = { 1.0f, 568.0f, -320.0f, -1000.0f, 1 << 5 };
    const struct
    {
        const char* scene;
        std::vector<View> cameras;
        const char* first;
        const char* second;
    } cases[] = {
        { "one camera for all", { everything }, "0,0,0 on 0", "0,0,3 on 0" },
        { "the town's interface over its map", { map, ui }, "568,-320,0 on 5", "568,-320,3 on 5" },
        { "no camera", {}, "0,0,0 on 0", "0,0,3 on 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        Probe("DialogProbe", "Reset");
        Probe("DialogProbe", "DropCameras");
        // Each view is copied, because the probe takes the addresses of writable values and the
        // table is const.
        for (View v : c.cameras)
            Probe("DialogProbe", "Camera", { &v.depth, &v.x, &v.y, &v.z, &v.mask });
        Frame(0.02);
        Show("confirm", "first");
        EXPECT_EQ(c.first, ProbeText("DialogProbe", "PlaceOfLatest"));
        Show("message", "second");
        EXPECT_EQ(c.second, ProbeText("DialogProbe", "PlaceOfLatest"));
    }
}

TEST_F(ResourceDialogsTest, APressRunsItsCallbackOnceAndRestoresTheInputSwitch)
{
    struct Case
    {
        const char* kind;
        const char* taps;
        const char* heard;
    };
    // The second press lands on the same button or on the other one, and in both cases a single
    // answer may be heard. The first row has no callback for the pressed button, yet the dialog
    // must still close.
    const Case cases[] = {
        { "confirm-noyes", "same", "" },
        { "confirm", "other", "yes" },
        { "confirm", "same", "yes" },
        { "message", "same", "close" },
        { "choice", "other", "first" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " " + c.taps);
        Probe("DialogProbe", "Reset");
        // Input starts switched off so that the restored value differs from the one the dialog
        // sets. Starting with it on would prove nothing.
        SetInput(false);
        Show(c.kind, "question");
        Frame(0.02);
        EXPECT_TRUE(Input()) << "the dialog turns input on when it starts";
        Probe("DialogProbe", "TapTwice", { String(c.taps) });
        EXPECT_EQ(c.heard, Heard());
        EXPECT_EQ(0, Int("OpenCount"));
        EXPECT_FALSE(Input()) << "restored to its value before the dialog";
        Frame(0.02);
        EXPECT_EQ(0, Int("CountAlive"));
    }
}

TEST_F(ResourceDialogsTest, TextsComeFromTheCallerTheTableOrThePrefab)
{
    // The content's language text holds the keys.
    Probe("DialogProbe", "SetLanguage", { String("English") });
    // A key that the table lacks is shown as it is.
    EXPECT_EQ("Message(Clone) at 0,0,0 text 'no_such_key'", Show("message-key", "no_such_key"));
    EXPECT_EQ("Choice(Clone) at 0,0,3 text 'Pick one' choices 'Apples' 'Pears'", Show("choice-key", "choice_text"));
    // These two are the third and fourth open dialogs, hence z 6 and 9. The text passed along must
    // not replace the one in the prefab.
    Show("fixed-a-arg", "ignored");
    Show("fixed-b-arg", "ignored");
    Frame(0.02);
    EXPECT_EQ("FixedB(Clone) at 0,0,9 text 'Fixed text B'", Latest()) << "the prefab's own text";
    Probe("DialogProbe", "Close");
    EXPECT_EQ("FixedA(Clone) at 0,0,6 text 'Fixed text A'", Latest());
}

TEST_F(ResourceDialogsTest, AnAssignedPrefabReplacesTheResourceOfItsFamilyUntilCleared)
{
    Probe("DialogProbe", "AssignPrefab", { String("message"), String("Dialogs/FixedA") });
    // Comparing find with 0 checks how the description begins and leaves the rest open.
    EXPECT_EQ(0u, Show("message", "hello").find("FixedA(Clone) at 0,0,0 text 'hello'"));
    // This kind has a prefab of its own but belongs to the message family, so the assigned one
    // wins.
    EXPECT_EQ(0u, Show("fixed-b").find("FixedA(Clone) at 0,0,3"));
    EXPECT_EQ("Confirm(Clone) at 0,0,6 text 'other family'", Show("confirm", "other family")) << "only its own family";
    Probe("DialogProbe", "AssignPrefab", { String("message"), String("") });
    EXPECT_EQ(0u, Show("fixed-b").find("FixedB(Clone) at 0,0,9"));

    EXPECT_EQ(4, Int("OpenCount"));

    // A prefab without the family's behaviour opens nothing, and leaves nothing to start.
    Probe("DialogProbe", "Reset");
    // The four dialogs from above need a frame to go, or they would be counted among the living
    // below.
    Frame(0.02);
    Probe("DialogProbe", "AssignPrefab", { String("confirm"), String("Dialogs/Message") });
    SetInput(false);
    ConsoleCapture console;
    EXPECT_EQ("<null>", Show("confirm", "no behaviour"));
    EXPECT_TRUE(console.Contains("The dialog prefab Message has no ConfirmDialog")) << console.Text();
    // A clone left behind by the failed show would start in this frame, be counted as alive and
    // switch the input on. The three checks below rule that out.
    Frame(0.02);
    EXPECT_EQ(0, Int("OpenCount"));
    EXPECT_EQ(0, Int("CountAlive"));
    EXPECT_FALSE(Input());
}

TEST_F(ResourceDialogsTest, APlainFontDialogUsesTheDefaultSystemFont)
{
    Show("message", "plain", true);
    Frame(0.02);
    EXPECT_EQ("", ProbeText("DialogProbe", "FontName"));
    // No reset comes between the two dialogs, so the plain font must hold for its own dialog and
    // not carry over to the next.
    Show("confirm", "prefab's font", false);
    Frame(0.02);
    EXPECT_EQ("Noto Sans CJK JP", ProbeText("DialogProbe", "FontName"));
}

TEST_F(ResourceDialogsTest, AMessageWhoseAnimationEndsGoesWithoutItsCallback)
{
    SetInput(false);
    float seconds = 1;
    Probe("DialogProbe", "ShowAnimated", { &seconds });
    // Three frames of 0.02 make 0.06, far short of the 1 asked for, so the dialog must still be
    // there.
    for (int i = 0; i < 3; i++)
        Frame(0.02);
    EXPECT_EQ(1, Int("CountAlive")) << "still playing";
    EXPECT_TRUE(Input());
    // The end of the animation does not count as an answer. The object goes, but the callback, the
    // open list and the input switch are left alone.
    Probe("DialogProbe", "StopAnimation");
    Frame(0.02);
    EXPECT_EQ(0, Int("CountAlive"));
    EXPECT_EQ("", Heard());
    EXPECT_EQ(1, Int("OpenCount")) << "never answered";
    EXPECT_TRUE(Input()) << "left as the dialog set it";
}

TEST_F(ResourceDialogsTest, ThePictureTakesTheNamedSpriteAtItsPixelSize)
{
    Probe("DialogProbe", "PlacePictureAtlas");
    EXPECT_EQ("PictureConfirm(Clone) at 0,0,0 text 'with a picture'", Show("picture", "with a picture"));
    // The scale is the sprite's size in pixels, 30 by 10, with z left at 1.
    EXPECT_EQ("wide of DialogPictureAtlas scale 30,10,1", ProbeText("DialogProbe", "Picture"));

    Probe("DialogProbe", "DropPictureAtlas");
    ConsoleCapture console;
    // A missing atlas costs the dialog its picture and logs a line, but the dialog still opens.
    EXPECT_EQ("PictureConfirm(Clone) at 0,0,3 text 'no atlas'", Show("picture", "no atlas"));
    EXPECT_TRUE(console.Contains("No picture atlas on an object named DialogPictureAtlas")) << console.Text();
    EXPECT_EQ(2, Int("OpenCount"));
}

TEST_F(ResourceDialogsTest, TheSampleOpensOneDialogOfEachKindThatLogsItsAnswer)
{
    ConsoleCapture console;
    Probe("DialogProbe", "RunSample", { String("message") });
    Probe("DialogProbe", "RunSample", { String("confirm") });
    Probe("DialogProbe", "RunSample", { String("choice") });
    EXPECT_EQ(3, Int("OpenCount"));
    MonoBoolean second = 0;
    // The choice was opened last and so is answered first, then the confirm, then the message. A
    // flag of 0 picks the second choice, logged as "right".
    Probe("DialogProbe", "Choose", { &second });
    Answer(false);
    Probe("DialogProbe", "Close");
    for (const char* line : { "DialogSample: right", "DialogSample: no", "DialogSample: message closed" })
        EXPECT_TRUE(console.Contains(line)) << line << "\n" << console.Text();
    EXPECT_EQ(0, Int("OpenCount"));
}
