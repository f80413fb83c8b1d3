// The boot scene's parts hosted: the boot loader with the keychain in a folder of the case, the
// player-data loader over a held request queue, the notice spawner, the log console, the
// diagnostic overlays and the name entry screen with the game's dialogs.
#include <cstdio>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Security/Keychain.h"
#include "Runtime/Bindings/DeviceBindingHooks.h"
#include "Runtime/Bindings/NotificationBindings.h"
#include "Tests/Support/GameLevelsProbeTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

namespace boot_screens_tests
{
    // One "key = text" line per entry; {0} takes a value, so the name "hero" makes "call you
    // hero?" in the confirmation.
    const char* kTexts =
        "name_entry_help = pick a name\n"
        "name_entry_empty = enter a name\n"
        "name_entry_confirm = call you {0}?\n"
        "name_entry_forbidden = not that name\n";

    // Stands outside the fixture because the hook that fills it captures nothing. SetUp empties
    // it, so a case sees just its own registrations.
    std::vector<int> gRegisteredTypes;
    // The fingers now down, shared by the two touch hooks that read it and by Finger and Lift,
    // which replace its content and then run a frame.
    std::vector<ScriptingTouch>& Fingers()
    {
        static std::vector<ScriptingTouch> touches;
        return touches;
    }

    // Joins the probe with a keychain folder, a notification hook and touch hooks that belong to
    // the case. Tests act through named probe calls, advance time with Frame or FrameOf, and
    // compare the text the probe gives back. Hooks and keychain are process-wide state, so
    // whatever SetUp replaces has to be put back in TearDown.
    class BootScreensTest : public GameLevelsProbeTest
    {
    protected:
        BootScreensTest() : GameLevelsProbeTest("BootScreensProbe") {}

        // Tests that reset the probe halfway pass these arguments again, so the fresh state has
        // the same texts.
        std::vector<void*> ResetArguments() override { return { LanguageAsset(kTexts) }; }

        void SetUp() override
        {
            m_Keychain = MakeTemporaryFolder("keychain");
            // A fatal check: with an empty path the keychain would not be pointed at a folder of
            // this case.
            ASSERT_FALSE(m_Keychain.empty());
            Keychain::SetFolderForTesting(m_Keychain.c_str());
            gRegisteredTypes.clear();
            // Copied before the next line replaces a hook; a later copy would make TearDown
            // restore the test's own lambda.
            m_SavedHooks = GetNotificationBindingHooks();
            GetNotificationBindingHooks().registerRemote = [](int types) { gRegisteredTypes.push_back(types); };
            m_SavedDevice = GetDeviceBindingHooks();
            Fingers().clear();
            GetDeviceBindingHooks().getTouchCount = []() { return int(Fingers().size()); };
            // An index outside the list returns false and leaves the touch as it was, which keeps
            // the vector access in range.
            GetDeviceBindingHooks().readTouch = [](int index, ScriptingTouch& touch) {
                if (index < 0 || index >= int(Fingers().size()))
                    return false;
                touch = Fingers()[size_t(index)];
                return true;
            };
            // Runs last, so the hooks, the empty finger list and the keychain folder are already
            // in place for whatever the base start-up does.
            GameLevelsProbeTest::SetUp();
        }

        void TearDown() override
        {
            // Goes first, the reverse of SetUp, so the base shuts down while the test's hooks and
            // keychain folder still stand.
            GameLevelsProbeTest::TearDown();
            GetNotificationBindingHooks() = m_SavedHooks;
            GetDeviceBindingHooks() = m_SavedDevice;
            Fingers().clear();
            Keychain::ResetForTesting();
            // The keychain lets go of the folder before the folder is removed below.
            Keychain::SetFolderForTesting(nullptr);
            RemoveTemporaryFolder(m_Keychain);
        }

        // Gives the waiting request as text, its number first, as in "13" or "18(hero|)", and an
        // empty string when nothing waits.
        std::string Queued() { return Text("Queued"); }
        void Answer(bool succeeded)
        {
            // Value arguments reach the probe by address, so they need a local that outlives the
            // call; text goes through String instead.
            MonoBoolean value = succeeded ? 1 : 0;
            Call("Answer", { &value });
        }
        // Answers every request the loader sends, in order, and fails the one of that number.
        std::string RunLoad(int failing = -1)
        {
            std::string sent;
            // The bound stops a loader that keeps sending from hanging the test. A full load needs
            // at most 19 rounds, well under 40.
            for (int i = 0; i < 40; ++i)
            {
                // The loader needs a frame to act on the last answer, so the queue is read after
                // it; an empty queue here means the load has ended.
                Frame();
                const std::string queued = Queued();
                if (queued.empty())
                    break;
                sent += (sent.empty() ? "" : " ") + queued;
                // The leading number decides: with failing = 63 the request "63" is refused and
                // the ones before it succeed. The default -1 matches no command, so everything
                // succeeds.
                Answer(std::stoi(queued) != failing);
            }
            Frame();
            return sent;
        }
        void Stage(int stage) { Call("SetStage", { &stage }); }

        void Type(const char* name, const char* second = "") { Call("Type", { String(name), String(second) }); }
        // Gives the latest dialog as "Message:..." or "Confirm:...", and an empty string when the
        // probe returns null.
        std::string Dialog() { return ProbeIn(GameProbes(), "DialogProbe", "Latest") != nullptr ? ToText(ProbeIn(GameProbes(), "DialogProbe", "Latest")) : ""; }
        void Confirm(bool yes)
        {
            MonoBoolean value = yes ? 1 : 0;
            ProbeIn(GameProbes(), "DialogProbe", "Answer", { &value });
            // The frame lets the screen act on the answer before the test looks at it.
            Frame();
        }
        void CloseMessage()
        {
            ProbeIn(GameProbes(), "DialogProbe", "Close");
            Frame();
        }
        // Opens the screen with or without the second text field and runs 40 frames of 0.05 s, two
        // seconds in all, so callers start with input already on.
        void OpenNames(bool withSecond)
        {
            MonoBoolean value = withSecond ? 1 : 0;
            Call("OpenNameEntry", { &value });
            // The fade-in's end turns input on.
            for (int i = 0; i < 40; ++i)
                FrameOf(0.05);
        }

        // One frame with one finger down at that height, or none.
        void Finger(float y)
        {
            // Value-initialised, so the fields not set below are zero instead of leftovers.
            ScriptingTouch touch{};
            touch.position = Vector2f(100.0f, y);
            touch.rawPosition = touch.position;
            // Replaces the whole list, so repeated calls move one finger and do not add more.
            Fingers() = { touch };
            Frame();
        }
        void Lift()
        {
            Fingers().clear();
            Frame();
        }
        // Reads the console's top line from its state text: in "first 0 shown 49 visible 49" the
        // number starts 6 characters after the start of "first ", which gives 0.
        int FirstLine()
        {
            const std::string state = Text("Console");
            return std::stoi(state.substr(state.find("first ") + 6));
        }

        // Path of the case's own folder; made in SetUp and deleted in TearDown.
        std::string m_Keychain;
        NotificationBindingHooks m_SavedHooks;
        DeviceBindingHooks m_SavedDevice;
    };

    // The full load in sending order, 19 numbers. The list below differs just in leaving out the
    // last, 23.
    const std::string kAllCommands = "13 25 37 36 32 33 35 34 61 62 63 66 38 94 95 71 72 131 23";
    const std::string kWithoutTutorialEnd = "13 25 37 36 32 33 35 34 61 62 63 66 38 94 95 71 72 131";
}

using namespace boot_screens_tests;

// Stages 6 and 7 stand on both sides of the limit. Stage -1 is below seven too, yet it sends the
// full list, so a plain "less than seven" test in the loader would fail here.
TEST_F(BootScreensTest, TheLoaderSendsItsCommandsOneAfterTheOtherAndSkipsTheTutorialEndBelowStageSeven)
{
    struct Case
    {
        int stage;
        std::string sent;
    };
    for (const Case& c : { Case{ 6, kWithoutTutorialEnd }, Case{ -1, kAllCommands }, Case{ 7, kAllCommands } })
    {
        SCOPED_TRACE(c.stage);
        Stage(c.stage);
        // The total is 19 for stage 6 as well, although just 18 commands are sent then.
        EXPECT_EQ(19, Int("MakeLoader")) << "the total is known once the loader wakes";
        Call("StartLoad");
        EXPECT_EQ("13", Queued()) << "one command at a time";
        EXPECT_EQ(c.sent, RunLoad());
        // The skipped command counts as done, so the progress reaches 19 of 19 in all three cases.
        EXPECT_EQ("done 19 running False failed none refreshed True", Text("Loader"));
    }
}

TEST_F(BootScreensTest, AFailedCommandEndsTheLoadAndAStartAgainBeginsAtTheFirst)
{
    Stage(3);
    Int("MakeLoader");
    Call("StartLoad");
    // The failing 63 is the eleventh request sent, so ten are done before it. The 66 that would
    // come next must not appear.
    EXPECT_EQ("13 25 37 36 32 33 35 34 61 62 63", RunLoad(63));
    EXPECT_EQ("done 10 running False failed 63 refreshed False", Text("Loader")) << "nothing sent after it, the store not copied";
    EXPECT_EQ("", Queued());

    // Restarts the same loader. The count and the failed number have to be cleared at once, before
    // the first answer, and the list starts again at 13 instead of at 63.
    Call("StartLoad");
    EXPECT_EQ("done 0 running True failed none refreshed False", Text("Loader"));
    EXPECT_EQ(kWithoutTutorialEnd, RunLoad());
    EXPECT_EQ("done 19 running False failed none refreshed True", Text("Loader"));
}

TEST_F(BootScreensTest, TheBootWaitsForTheServicesAndTheRequestLayerThenKeepsANewInstallId)
{
    // The device language is fixed so that the boot's choice is known: "ja" has to come out as
    // Japanese. It is set back to an empty list further down.
    UserDefaults::SetLanguagesForTesting(UserDefaults::Strings{ "ja" });
    Call("StartBoot");
    // The conditions are met one at a time; a null second value marks a probe call without an
    // argument.
    const std::vector<std::pair<const char*, const char*>> steps = { { "SetReady", nullptr }, { "AddAwaited", "queue" } };
    for (const auto& step : steps)
    {
        // Several frames pass before each condition is met, so a boot that went on after a fixed
        // number of frames would be caught by the unchanged state below.
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ("scenes  keychain False language  id none", Text("Boot")) << "still waiting before " << step.first;
        if (step.second != nullptr)
            Call(step.first, { String(step.second) });
        else
            Call(step.first);
    }
    Frame();
    EXPECT_EQ("scenes  keychain False language  id none", Text("Boot")) << "the connection manager is still missing";
    Call("AddAwaited", { String("connection") });
    Frame();
    Frame();
    EXPECT_EQ("scenes StartupScene keychain True language Japanese id 32 hex True", Text("Boot"));
    UserDefaults::SetLanguagesForTesting(UserDefaults::Strings());
    // Compares the whole list, so a second registration fails as well as a wrong value.
    EXPECT_EQ(std::vector<int>{ 7 }, gRegisteredTypes);
    const std::string id = Text("InstallId");
    // LogLines gives the log lines that contain the text, so an empty result means the id appears
    // in none of them.
    EXPECT_EQ("", Text("LogLines", { String(id.c_str()) })) << "the id is never logged";
}

TEST_F(BootScreensTest, AKeptInstallIdIsReusedAndAFailedStoreLogsOnceAndKeepsNothing)
{
    Call("AddAwaited", { String("queue") });
    Call("AddAwaited", { String("connection") });
    // Repeats a boot inside one case. The two awaited names were added above and hold for each
    // run, so SetReady is the last condition missing.
    auto boot = [&]() {
        Call("StartBoot");
        Call("SetReady");
        Frame();
        Frame();
    };
    // The kept id has the form the boot makes itself, 32 hexadecimal digits, and must come back
    // unchanged.
    Call("SetInstallId", { String("0123456789abcdef0123456789abcdef") });
    boot();
    EXPECT_EQ("0123456789abcdef0123456789abcdef", Text("InstallId"));
    EXPECT_EQ("StartupScene", Text("Scenes"));

    // Without this the kept id would be reused, the boot would have nothing to store, and the
    // write failure would not show.
    Call("DeleteInstallId");
    Keychain::SetWriteFailureForTesting(true);
    boot();
    // Switched off straight after the boot, so the last boot of this case can store its id.
    Keychain::SetWriteFailureForTesting(false);
    EXPECT_EQ("none", Text("InstallId"));
    // Equality with a single line also proves that the failure is logged once.
    EXPECT_EQ("BootLoader: the install id could not be stored", Text("LogLines", { String("install id") }));
    EXPECT_EQ("StartupScene,StartupScene", Text("Scenes")) << "the boot goes on without a kept id";

    boot();
    EXPECT_NE(std::string::npos, Text("Boot").find("id 32 hex True")) << "the next start makes another: " << Text("Boot");
}

// One keychain item holds the device's id for the boot, the start-up's sign-in and the title: a
// device that kept its id under the old item keeps that value, moved to the one item once.
TEST_F(BootScreensTest, TheBootKeepsTheDeviceIdInTheOneItemAndMovesAnOldOneOnce)
{
    Call("AddAwaited", { String("queue") });
    Call("AddAwaited", { String("connection") });
    auto boot = [&]() {
        Call("StartBoot");
        Call("SetReady");
        Frame();
        Frame();
    };
    // Both items are emptied, so this first boot has to make an id of its own.
    Call("DeleteInstallId");
    Call("DeleteOldInstallId");
    boot();
    const std::string made = Text("InstallId");
    EXPECT_EQ(32u, made.size()) << made;
    EXPECT_EQ(made, Text("AccountId")) << "the start-up signs in with the id the boot made";
    EXPECT_EQ("none", Text("OldInstallId"));

    // Two starting points for the move: no id under the one item, and a different id already
    // there. Both must end with the old item's value.
    for (const char* kept : { "", "fedcba9876543210fedcba9876543210" })
    {
        SCOPED_TRACE(kept);
        Call("DeleteInstallId");
        if (*kept != 0)
            Call("SetInstallId", { String(kept) });
        Call("SetOldInstallId", { String("0123456789abcdef0123456789abcdef") });
        boot();
        EXPECT_EQ("0123456789abcdef0123456789abcdef", Text("InstallId")) << "the old item's value wins: the title signed in with it";
        EXPECT_EQ("none", Text("OldInstallId")) << "moved, not copied";
        EXPECT_EQ("0123456789abcdef0123456789abcdef", Text("AccountId"));
        // The old item is gone by now, so this boot can find the value just under the one item; a
        // boot that made a new id or lost the moved one would show here.
        boot();
        EXPECT_EQ("0123456789abcdef0123456789abcdef", Text("InstallId")) << "moved once";
    }
}

TEST_F(BootScreensTest, TheNoticePanelOnlyForNoticeNumberOne)
{
    struct Case
    {
        int number;
        const char* spawned;
    };
    // The spawned text reads as object name, notice text, a flag and parent. For 2 and -1 the
    // message passed in is dropped: the default object has an empty text.
    for (const Case& c : { Case{ 1, "notice(Clone) 'maintenance at noon' True root" }, Case{ 2, "default(Clone) '' False root" },
                           Case{ -1, "default(Clone) '' False root" } })
    {
        SCOPED_TRACE(c.number);
        Call("Reset", ResetArguments());
        // A copy, because c is const and the probe takes a plain pointer to the value.
        int number = c.number;
        Call("SpawnNotice", { &number, String("maintenance at noon") });
        Frame();
        EXPECT_EQ(c.spawned, Text("Spawned"));
    }
}

TEST_F(BootScreensTest, TheConsoleSplitsMessagesAndShowsThemOnceTouched)
{
    Call("MakeConsole");
    // Taken before the test logs, so lines that were already there can be told from its own.
    const std::string before = Text("ConsoleLines");
    Call("Log", { String("first") });
    // One message with a line break must become two console lines.
    Call("Log", { String("second\nthird") });
    Frame();
    // The label's own start may log too (the test levels have no system-font shader): the
    // messages are compared as the first lines after what was there.
    EXPECT_EQ(0u, Text("ConsoleLines").find(before + (before.empty() ? "" : "|") + "first|second|third")) << Text("ConsoleLines");
    EXPECT_NE(std::string::npos, Text("Console").find("shown 0 visible 49")) << "shown only once a finger is down: " << Text("Console");
    // Sixty more lines make sure there are more than the 49 that fit, so the view is full.
    for (int i = 0; i < 60; ++i)
        Call("Log", { String(("line " + std::to_string(i)).c_str()) });
    Finger(100.0f);
    EXPECT_NE(std::string::npos, Text("Console").find("first 0 shown 49 visible 49")) << "as many lines as 640 units hold at 13: " << Text("Console");
}

TEST_F(BootScreensTest, ADragScrollsTheConsoleALineAFrameThenTenAFrame)
{
    Call("MakeConsole");
    // With 200 lines and 49 visible there are 151 lines to scroll, so the end of the log does not
    // cut the expected 40 short.
    for (int i = 0; i < 200; ++i)
        Call("Log", { String(("line " + std::to_string(i)).c_str()) });
    // Up by 5 points a frame for 12 frames from where the finger came down.
    Finger(100.0f);
    std::vector<int> firstLines;
    // Each move of 5 is more than the 4 points that count as a move. The first ten scroll one line
    // each, up to 10. The next two are measured from 150, where the tenth ended, at distances 5
    // and 10, and scroll ten lines each.
    for (int i = 1; i <= 12; ++i)
    {
        Finger(100.0f + 5.0f * float(i));
        firstLines.push_back(FirstLine());
    }
    // From the eleventh move on the point the moves are measured from stays where the tenth left it.
    EXPECT_EQ((std::vector<int>{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30 }), firstLines);
    // Just 4 points above the last position, which would not count if measured from there;
    // measured from 150 it is 14, so ten more lines go by.
    Finger(164.0f);
    EXPECT_EQ(40, FirstLine()) << "fast moves go on while the finger stays more than 4 points away";
    Lift();

    // A new drag: within 4 points nothing moves; down from 3 stops at 0.
    int three = 3;
    Call("SetFirstLine", { &three });
    Finger(100.0f);
    // Exactly 4 points from the start: the distance has to be more than 4, so the line stays 3.
    Finger(96.0f);
    EXPECT_EQ(3, FirstLine());
    // Twelve moves down are far more than the three lines left above, so without a stop at 0 the
    // first line would turn negative.
    for (int i = 1; i <= 12; ++i)
        Finger(96.0f - 5.0f * float(i));
    EXPECT_EQ(0, FirstLine());
    Lift();
}

TEST_F(BootScreensTest, TheDebugOverlayRefreshesAtStartAndEveryThirtyFrames)
{
    int id = 1;
    Call("SetUserId", { &id });
    Call("MakeOverlay", { String("debug") });
    Frame();
    EXPECT_EQ(0u, Text("OverlayText").find("Player 1\nDevice ")) << Text("OverlayText");
    // The new id must stay invisible until the next refresh, which is how the test tells when the
    // overlay rebuilds its text.
    id = 2;
    Call("SetUserId", { &id });
    // The first frame counted was the start's.
    for (int i = 2; i < 30; ++i)
        Frame();
    EXPECT_EQ(0u, Text("OverlayText").find("Player 1\n")) << "frame 29";
    Frame();
    EXPECT_EQ(0u, Text("OverlayText").find("Player 2\n")) << "frame 30";
    // The place text gives x, y and z, then child objects in brackets; none are listed here.
    EXPECT_EQ("-480 320 -9 []", Text("OverlayPlace"));
}

TEST_F(BootScreensTest, TheFrameRateOverlayCountsASecondOfFramesAndStartsAgain)
{
    Call("MakeOverlay", { String("fps") });
    // 20 frames of 1/30 s are about 0.67 s. The 11 below bring it to about 1.03 s, just past the
    // second.
    for (int i = 0; i < 20; ++i)
        FrameOf(1.0 / 30.0);
    EXPECT_EQ("", Text("OverlayText")) << "nothing before a second has passed";
    for (int i = 0; i < 11; ++i)
        FrameOf(1.0 / 30.0);
    const std::string first = Text("OverlayText");
    ASSERT_EQ(0u, first.find("FPS 3")) << first;
    const int counted = std::stoi(first.substr(4));
    // The accumulated 1/30 steps are not exact.
    EXPECT_TRUE(counted == 30 || counted == 31) << first;
    // The same amount three ways: MB = KB / 1024, KB = bytes / 1024.
    long long mb = 0, kb = 0, bytes = 0;
    // Reads the three amounts back from the text; fewer than three matches would leave zeros to be
    // compared, so the check is fatal.
    ASSERT_EQ(3, std::sscanf(first.c_str() + first.find("Memory"), "Memory %lld MB, %lld KB, %lld bytes", &mb, &kb, &bytes)) << first;
    EXPECT_GT(bytes, 0);
    EXPECT_EQ(bytes / 1024, kb);
    EXPECT_EQ(kb / 1024, mb);
    for (int i = 0; i < 30; ++i)
        FrameOf(1.0 / 30.0);
    // A count that went on without restarting would be near 61 by now.
    EXPECT_EQ(0u, Text("OverlayText").find("FPS 30\n")) << "the counters restarted: " << Text("OverlayText");
}

TEST_F(BootScreensTest, TheVersionLabelListsEverySettingsNumberOrSaysThereAreNone)
{
    MonoBoolean present = 0;
    Call("SetSettings", { &present });
    Call("MakeOverlay", { String("version") });
    Frame();
    const std::string without = Text("OverlayText");
    // Just the beginning is compared; what follows "Engine" is left open.
    EXPECT_EQ(0u, without.find("Version 3011\nNo settingsEngine ")) << without;

    // The first overlay and its state go before the second is made, so the text read below comes
    // from the one with settings.
    Call("Drop");
    Call("Reset", ResetArguments());
    present = 1;
    Call("SetSettings", { &present });
    Call("MakeOverlay", { String("version") });
    Frame();
    // Settings with the value 0 are listed too, and the order of the lines is part of what is
    // checked.
    EXPECT_EQ(0u, Text("OverlayText").find("Version 3011\nMasterData = 41\nClientData = 0\nPackageSet = 0\nCharaSet = 0\nEventData = 0\nTownSet = 46\n"
                                           "QueueForm = 0\nSoundSet = 0\nAppRevision = 11\nSpare = 0\nServer http://server.example\nData http://data.example\nEngine "))
        << Text("OverlayText");
}

TEST_F(BootScreensTest, ThePersistentRootSitsHalfTheWidthUpAndHoldsAScreenRoot)
{
    Call("MakeOverlay", { String("root") });
    // The height 480 equals the distance to the left, where the debug overlay sits at 320; the
    // brackets name the child path.
    EXPECT_EQ("-480 480 -989 [PersistentUI/screen root]", Text("OverlayPlace"));
}

TEST_F(BootScreensTest, ForbiddenNamesAreWholeWordsOrContainedWords)
{
    // Two lists with different rules: the first, split at commas, must equal the name, and the
    // second may appear anywhere in it.
    Call("SetWords", { String("admin,guest"), String("bad") });
    struct Case
    {
        const char* name;
        bool forbidden;
    };
    // "admin2" passes because it is not the whole word, and "Admin" because case counts;
    // "mybadname" fails because it contains "bad".
    for (const Case& c : { Case{ "admin", true }, Case{ "admin2", false }, Case{ "Admin", false }, Case{ "mybadname", true },
                           Case{ "bad", true }, Case{ "", false }, Case{ "guest", true } })
    {
        EXPECT_EQ(c.forbidden, Flag("IsNgWord", { String(c.name) })) << c.name;
    }
}

TEST_F(BootScreensTest, ANameIsConfirmedCheckedAndRegisteredThenTheReturningSceneFollows)
{
    Call("SetWords", { String("admin"), String("bad") });
    OpenNames(true);
    EXPECT_TRUE(Flag("InputOn")) << "the fade-in turns input on";
    EXPECT_EQ("", Text("AltFontName"));

    // Empty: the enter-name message, input on at its close.
    Type("");
    Call("Ok");
    // Input stays off while the message is open and comes back when it closes.
    EXPECT_FALSE(Flag("InputOn"));
    EXPECT_EQ("Message:enter a name", Dialog());
    CloseMessage();
    EXPECT_TRUE(Flag("InputOn"));

    // Declined: input on, nothing sent.
    Type("hero");
    Call("Ok");
    EXPECT_EQ("Confirm:call you hero?", Dialog());
    Confirm(false);
    EXPECT_TRUE(Flag("InputOn"));
    EXPECT_EQ("", Queued());

    // A forbidden name after the confirmation: the message, no command.
    Type("my bad hero");
    // The question is asked first and the word check follows the yes, so the refusal appears after
    // Confirm.
    Call("Ok");
    Confirm(true);
    EXPECT_EQ("Message:not that name", Dialog());
    CloseMessage();
    EXPECT_TRUE(Flag("InputOn"));
    EXPECT_EQ("", Queued());

    // A failed registration: input on, no scene change.
    Type("admins", "likes towns");
    // "admins" is allowed although "admin" is on the list, since that list compares whole names.
    Call("Ok");
    Confirm(true);
    // The request reads as command 18 with the name and the second text, split by a bar.
    EXPECT_EQ("18(admins|likes towns)", Queued());
    EXPECT_FALSE(Flag("InputOn"));
    Answer(false);
    Frame();
    EXPECT_TRUE(Flag("InputOn"));
    EXPECT_EQ("", Text("Scenes"));

    // A second try on the same screen: the earlier failure must leave it usable, and an empty
    // second text is sent as empty.
    Type("admins", "");
    Call("Ok");
    Confirm(true);
    EXPECT_EQ("18(admins|)", Queued());
    Answer(true);
    // One second of frames gives the change of scene time to happen.
    for (int i = 0; i < 20; ++i)
        FrameOf(0.05);
    EXPECT_EQ("SceneEntryScene", Text("Scenes"));
}

TEST_F(BootScreensTest, WithoutASecondFieldTheSecondTextIsEmptyAndHelpShowsItsMessage)
{
    // Opened without the second field; the request at the end must still carry an empty second
    // part.
    OpenNames(false);
    Call("Help");
    EXPECT_EQ("Message:pick a name", Dialog());
    CloseMessage();
    Type("hero");
    Call("Ok");
    Confirm(true);
    EXPECT_EQ("18(hero|)", Queued());
}
