// The restart loader, the settings screen, the prefab spawners and the service test screen,
// hosted over a held request queue, in a home of the case's own, with the game's dialogs.
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Platform/Application/RunLoop.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Social/SocialSession.h"
#include "Tests/Support/GameLevelsProbeTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

// Plays both the server and the player for screens hosted by a probe: a case stores a login kind
// or preferences, starts a screen, steps frames, answers the queued commands and compares the
// results as text. NextQueued and AnswerLoad take a restart through login, saved requests, data
// load and token registration, where each stage waits for the answer to the one before. Files and
// the social session last for one case, and loops inside a case call Reset between rounds. The
// function declared here signs an account in natively, so that the settings can open with it
// already linked.
extern "C" void _Facebook_SignIn(unsigned char publish);

namespace restart_settings_tests
{
    // One "key = text" pair a line. The cases compare the texts on the right, such as "facebook
    // unlinked" in the dialog, so a changed text here changes their expectations too.
    const char* kTexts =
        "settings_caption_a = Sound\n"
        "settings_caption_b = Notices\n"
        "settings_caption_c = Links\n"
        "settings_music_on = music on\n"
        "settings_music_off = music off\n"
        "settings_sound_on = sound on\n"
        "settings_sound_off = sound off\n"
        "settings_local_on = local on\n"
        "settings_local_off = local off\n"
        "settings_push_on = push on\n"
        "settings_push_off = push off\n"
        "settings_reset_question = reset everything?\n"
        "settings_facebook_unlinked = facebook unlinked\n";

    // The load's command numbers in the order they are sent, joined by single spaces exactly as
    // AnswerLoad joins them. The comparison is on the whole string, so a changed order fails as
    // surely as a missing command.
    const std::string kLoad = "13 25 37 36 32 33 35 34 61 62 63 66 38 94 95 71 72 131 23";

    class RestartSettingsTest : public GameLevelsProbeTest
    {
    protected:
        RestartSettingsTest() : GameLevelsProbeTest("RestartSettingsProbe") {}

        // Cases that call Reset themselves pass this again, so each round starts with the same
        // text table.
        std::vector<void*> ResetArguments() override { return { LanguageAsset(kTexts) }; }

        void SetUp() override
        {
            m_Home = MakeTemporaryFolder("restart");
            ASSERT_FALSE(m_Home.empty());
            // The root moves before the base class sets up, so that folders looked up from then on
            // lie in the case's own home.
            SystemFolders::SetRootForTesting(m_Home.c_str());
            GameLevelsProbeTest::SetUp();
        }
        void TearDown() override
        {
            // The reverse of SetUp: the base class finishes while the temporary root is still in
            // place, then the session and the root are reset, and the folder is removed last, when
            // nothing should point to it any more.
            GameLevelsProbeTest::TearDown();
            SocialSession::Active().ResetForTesting();
            SystemFolders::ResetForTesting();
            RemoveTemporaryFolder(m_Home);
        }

        std::string Queued() { return Text("Queued"); }
        void Answer(bool succeeded = true)
        {
            MonoBoolean value = succeeded ? 1 : 0;
            Call("Answer", { &value });
        }
        void AnswerLogin(bool succeeded, int resultCode = 0)
        {
            MonoBoolean value = succeeded ? 1 : 0;
            Call("AnswerLogin", { &value, &resultCode });
        }
        void Login(int kind) { Call("SetLogin", { &kind }); }
        // Frames until something is queued (or none comes); what was queued.
        std::string NextQueued(int frames = 10)
        {
            // A frame runs before each look, so even a command queued before the call costs one
            // frame. Ten frames of 0.05 s allow half a second; an empty result means that nothing
            // came in that time.
            for (int i = 0; i < frames; ++i)
            {
                FrameOf(0.05);
                if (!Queued().empty())
                    return Queued();
            }
            return "";
        }
        // Answers the loader's commands as they come; what was sent, with the first that is not one of them left queued.
        std::string AnswerLoad(int failing = -1)
        {
            std::string sent;
            // A '(' marks an entry shown with its arguments, such as 128(|1|1). It ends the loop
            // unanswered, so the caller can still read it with Queued and answer it.
            for (std::string queued = NextQueued(); !queued.empty() && queued.find('(') == std::string::npos; queued = NextQueued())
            {
                sent += (sent.empty() ? "" : " ") + queued;
                // The default of -1 matches no command. With 25, the load sends 13 and gets a
                // success, sends 25 and gets a failure, and the result is "13 25": the failed
                // command is included.
                const bool fails = std::stoi(queued) == failing;
                Answer(!fails);
                if (fails)
                    break;
            }
            return sent;
        }
        void Preference(const char* key, int value) { Call("SetPreference", { String(key), &value }); }
        int Preference(const char* key) { return Int("Preference", { String(key) }); }
        void Switch(const char* toggle, bool on)
        {
            MonoBoolean value = on ? 1 : 0;
            Call("Switch", { String(toggle), &value });
        }
        float Gauge()
        {
            MonoObject* x = Call("Gauge");
            // The call returns a boxed float, or null for no value. -1 lies outside the gauge's 0
            // to 1, so a missing gauge can't pass for an empty one.
            return x != nullptr ? *static_cast<float*>(mono_object_unbox(x)) : -1.0f;
        }
        void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
                FrameOf(0.05);
        }
        // A Facebook account signed in through the social stand-in, then the settings opened.
        void OpenSettingsWithFacebookLinked()
        {
            // The outcome is scripted before the sign-in that uses it, and the run loop turns once
            // before the settings open, because the screen has to find the account already linked.
            // The 12 frames then take it past its opening, during which input is off.
            SocialSession::Active().ScriptOutcome(SocialSession::kSucceed, "token", { "user_about_me" });
            _Facebook_SignIn(0);
            RunLoop::Main().RunOnce(0.0);
            Call("OpenSettings");
            Frames(12);
        }

        std::string m_Home;
    };
}

using namespace restart_settings_tests;

TEST_F(RestartSettingsTest, ARestartLogsInAgainSendsTheSavedRequestsLoadsRegistersThenGoesToTheTown)
{
    Call("SaveQueue");
    Login(1);
    Call("StartRestart");
    EXPECT_EQ("1", NextQueued()) << "the login again, with its stored kind";
    EXPECT_EQ(0.0f, Gauge());
    AnswerLogin(true);
    // The saved queue back, the other player's request dropped.
    EXPECT_EQ("42", NextQueued());
    Frames(1);
    EXPECT_NE(std::string::npos, Text("Restart").find("user 77 stage 7 save True pass True runner False queue 0/1")) << Text("Restart");
    // This answers the saved request 42. The load's first command comes only after it, so leaving
    // it out would stall the restart here.
    Answer();
    EXPECT_EQ(kLoad, AnswerLoad()) << "stage 7 asks for the tutorial's end too";
    EXPECT_EQ("128(|1|1)", Queued()) << "no token: the empty text; push on";
    // With the load done and only the registration unanswered, the gauge stands between a half and
    // full; the answer to 128 takes it to 1.
    const float before = Gauge();
    EXPECT_GT(before, 0.5f);
    EXPECT_LT(before, 1.0f);
    Answer();
    Frames(2);
    EXPECT_EQ(1.0f, Gauge());
    EXPECT_NE(std::string::npos, Text("Restart").find("pass False")) << Text("Restart");
    Frames(12);
    EXPECT_EQ(0u, Text("Restart").find("scenes AccountLinkScene input False")) << "past the tutorial, outside the town: the campaign is due: " << Text("Restart");
    EXPECT_NE(std::string::npos, Text("Restart").find("queue 1/1 steps 1")) << Text("Restart");
}

TEST_F(RestartSettingsTest, TheLoginKindDecidesTheLoginAndAFailureStopsTheRestart)
{
    struct Case
    {
        int kind;
        const char* login;
    };
    // Kind 3 sends login 2, while kinds 0 and 2 send nothing, so NextQueued runs out its ten
    // frames and returns the empty text. Kind 1, which sends login 1, is used in the other cases.
    for (const Case& c : { Case{ 0, "" }, Case{ 3, "2" }, Case{ 2, "" } })
    {
        SCOPED_TRACE(c.kind);
        Call("Reset", ResetArguments());
        Login(c.kind);
        Call("StartRestart");
        EXPECT_EQ(c.login, NextQueued());
        Frames(3);
        // The two spaces matter: the scene list stands between "scenes " and " input", so this
        // text at position 0 means that no scene was entered.
        EXPECT_EQ(0u, Text("Restart").find("scenes  input")) << Text("Restart");
    }

    // Result 6: the period notice's runner, which then leaves for the title; another: nothing.
    for (int code : { 6, 7 })
    {
        SCOPED_TRACE(code);
        Call("Reset", ResetArguments());
        Login(1);
        Call("StartRestart");
        EXPECT_EQ("1", NextQueued());
        AnswerLogin(false, code);
        Frames(2);
        EXPECT_NE(std::string::npos, Text("Restart").find(code == 6 ? "runner True" : "runner False")) << Text("Restart");
        EXPECT_EQ(code == 6 ? "11" : "", Queued()) << "only the runner asks the server";
        EXPECT_NE(std::string::npos, Text("Restart").find("user 0 stage none")) << Text("Restart");
    }
}

TEST_F(RestartSettingsTest, ARestartScreenWithoutItsDataLoaderSaysSoAndStopsAfterTheLogin)
{
    Login(1);
    // Zero starts the screen without its command holder. The login still goes out and is answered;
    // the restart ends only when the load would begin.
    MonoBoolean holder = 0;
    Call("StartRestartWith", { &holder });
    EXPECT_EQ("1", NextQueued());
    AnswerLogin(true);
    Frames(5);
    EXPECT_EQ("", Queued());
    EXPECT_EQ("RestartLoader: no NetCommandHolder on restart: the player's data cannot load", Text("Logged", { String("RestartLoader: no") }));
    EXPECT_EQ(0u, Text("Restart").find("scenes  input")) << Text("Restart");
}

TEST_F(RestartSettingsTest, AFailedLoadStopsTheGaugeAndTheRestartAndThePushPreferenceReachesTheToken)
{
    Login(1);
    Call("StartRestart");
    NextQueued();
    AnswerLogin(true);
    EXPECT_EQ("13 25", AnswerLoad(25));
    Frames(2);
    // Two frames let the failure take effect before the value is kept. Ten more frames must then
    // leave exactly the same number, so the gauge can't still be creeping forward.
    const float stopped = Gauge();
    Frames(10);
    EXPECT_EQ(stopped, Gauge());
    EXPECT_EQ("", Queued()) << "no token registration";
    EXPECT_EQ(0u, Text("Restart").find("scenes  input")) << Text("Restart");

    Call("Reset", ResetArguments());
    // The preference stores "off", the token command sends "on", so the value is inverted: 1 here
    // becomes the last 0 in 128(|1|0), where the unset preference gave 128(|1|1).
    Preference("PushNotificationsOff", 1);
    Login(1);
    Call("StartRestart");
    NextQueued();
    AnswerLogin(true);
    AnswerLoad();
    EXPECT_EQ("128(|1|0)", Queued()) << "push off: notifications 0";
}

TEST_F(RestartSettingsTest, TheSettingsShowTheStoredStatesWithoutCallingTheirHandlers)
{
    // The keys store "off", so 1 switches off. This is the only key set to 1, yet both the sound
    // and the local toggle open off.
    Preference("NotificationsOff", 1);
    Preference("MusicOff", 0);
    // The static keeps the float alive after the lambda returns its address. 0.5 is a telltale:
    // the music handler sets the volume to 0 or 1, so 0.5 surviving the opening shows that it did
    // not run. The labels still reading 'as placed' show the same for the other toggles.
    Call("SetVolume", { [] { static float v = 0.5f; return &v; }() });
    Call("OpenSettings");
    Frame();
    EXPECT_EQ("music on 'as placed'; sound off 'as placed'; local off 'as placed'; push on 'as placed'; facebook off/disabled/unwired; "
              "twitter off/disabled/unwired; captions Sound,Notices,Links; input False mute False volume 0.5",
              Text("Settings"));
    Frames(12);
    EXPECT_NE(std::string::npos, Text("Settings").find("input True")) << "input on once the opening is over: " << Text("Settings");
}

TEST_F(RestartSettingsTest, TogglesStoreAtOnceAndApplyTheirSetting)
{
    Call("OpenSettings");
    // Twelve frames of 0.05 s make 0.6 s, enough for the opening to end and input to come on
    // before the first switch.
    Frames(12);
    Switch("local", false);
    Switch("music", false);
    Switch("push", false);
    Switch("sound", false);
    EXPECT_EQ(1, Preference("NotificationsOff"));
    EXPECT_EQ(1, Preference("MusicOff"));
    EXPECT_EQ(1, Preference("PushNotificationsOff"));
    EXPECT_EQ("music off 'music off'; sound off 'sound off'; local off 'local off'; push off 'push off'; facebook off/disabled/unwired; "
              "twitter off/disabled/unwired; captions Sound,Notices,Links; input True mute True volume 0",
              Text("Settings"));
    // Push is left off, so the comparison below stops after the local toggle. Music coming back on
    // also clears the mute and returns the volume from 0 to 1.
    Switch("local", true);
    Switch("music", true);
    Switch("sound", true);
    EXPECT_EQ(0, Preference("NotificationsOff"));
    EXPECT_EQ(0, Preference("MusicOff"));
    EXPECT_EQ(0u, Text("Settings").find("music on 'music on'; sound on 'sound on'; local on 'local on'")) << Text("Settings");
    EXPECT_NE(std::string::npos, Text("Settings").find("mute False volume 1")) << Text("Settings");

    // Unlinked accounts: a tap changes nothing and starts no sign-in flow.
    Call("Tap", { String("facebook") });
    Call("Tap", { String("twitter") });
    Frame();
    EXPECT_NE(std::string::npos, Text("Settings").find("facebook off/disabled/unwired; twitter off/disabled/unwired")) << Text("Settings");
    EXPECT_EQ(0, Int("SocialObjects"));
}

TEST_F(RestartSettingsTest, ALinkedAccountIsUnlinkedBySwitchingItOffAndItsToggleThenStaysOff)
{
    OpenSettingsWithFacebookLinked();
    EXPECT_NE(std::string::npos, Text("Settings").find("facebook on; twitter off/disabled/unwired")) << Text("Settings");
    Switch("facebook", true);
    EXPECT_EQ(0, Int("SocialObjects")) << "switching on does nothing";
    Switch("facebook", false);
    EXPECT_FALSE(Flag("Input"));
    std::string dialog;
    for (int i = 0; i < 20 && (dialog = ToText(ProbeIn(GameProbes(), "DialogProbe", "Latest"))) == "<none>"; ++i)
        Frame();
    EXPECT_EQ("Message:facebook unlinked", dialog);
    EXPECT_NE(std::string::npos, Text("Settings").find("facebook off; ")) << "still usable until the message closes: " << Text("Settings");
    ProbeIn(GameProbes(), "DialogProbe", "Close");
    Frame();
    EXPECT_NE(std::string::npos, Text("Settings").find("facebook off/disabled/unwired")) << Text("Settings");
    EXPECT_TRUE(Flag("Input"));
}

TEST_F(RestartSettingsTest, AFailedUnlinkLogsOnceGivesTheInputBackAndLeavesTheToggleOffAndUsable)
{
    OpenSettingsWithFacebookLinked();
    ASSERT_NE(std::string::npos, Text("Settings").find("facebook on; ")) << Text("Settings");
    Switch("facebook", false);
    // The probe's return value is the number of sign-outs it made fail. Without exactly one there
    // would be no failure to wait for, so the case stops here.
    ASSERT_EQ(1, Int("FailSocial")) << "switching off starts one sign-out";
    EXPECT_FALSE(Flag("Input"));
    for (int i = 0; i < 20 && Int("SocialObjects") > 0; ++i)
        Frame();
    EXPECT_EQ(0, Int("SocialObjects"));
    // Logged joins its matches with " | ", so equality with this single message also proves that
    // it was logged once.
    EXPECT_EQ("SettingsScreen: the account is still linked", Text("Logged", { String("SettingsScreen:") }));
    EXPECT_EQ("<none>", ToText(ProbeIn(GameProbes(), "DialogProbe", "Latest"))) << "no unlinked message";
    EXPECT_TRUE(Flag("Input"));
    const std::string settings = Text("Settings");
    EXPECT_NE(std::string::npos, settings.find("facebook off; ")) << "off, neither disabled nor unwired: " << settings;
    Switch("facebook", true);
    EXPECT_EQ(0, Int("SocialObjects")) << "switching it on again does nothing";
}

TEST_F(RestartSettingsTest, TheResetDeletesTheSettingsAndTheDataFilesOneAFrameThenRestartsAtTheTitle)
{
    Call("OpenSettings");
    Frames(12);
    // Three files of one sort and one of another; the middle sort has none. The file beside them
    // must outlive the reset.
    int inA = 3, inC = 1;
    Call("MakeDataFiles", { &inA, &inC });
    Call("Press", { String("OnDataResetButton") });
    EXPECT_EQ("Confirm:reset everything?", ToText(ProbeIn(GameProbes(), "DialogProbe", "Latest")));
    MonoBoolean no = 0, yes = 1;
    // A "no" leaves files, settings and scene as they were, so the second press starts from the
    // same state.
    ProbeIn(GameProbes(), "DialogProbe", "Answer", { &no });
    Frames(3);
    EXPECT_EQ("3 none 1 beside True settings True overlay False scenes ", Text("DataFiles"));

    Call("Press", { String("OnDataResetButton") });
    ProbeIn(GameProbes(), "DialogProbe", "Answer", { &yes });
    // Four files in all: one goes with the answer itself, leaving 2 and 1, and three more frames
    // take the rest, the single file last. The overlay stays up meanwhile, and the title comes
    // only after the deletions and the fade.
    EXPECT_EQ("2 none 1 beside True settings False overlay True scenes ", Text("DataFiles")) << "the settings at once, then a file a frame";
    Frame();
    EXPECT_EQ("1 none 1 beside True settings False overlay True scenes ", Text("DataFiles"));
    Frame();
    Frame();
    EXPECT_EQ("0 none 0 beside True settings False overlay True scenes ", Text("DataFiles"));
    Frame();
    Frames(12);
    EXPECT_EQ("0 none 0 beside True settings False overlay False scenes TitleScene", Text("DataFiles"));

    // Nothing to delete: still the title after the fade.
    Call("Reset", ResetArguments());
    Call("OpenSettings");
    Frames(12);
    Call("Press", { String("OnDataResetButton") });
    ProbeIn(GameProbes(), "DialogProbe", "Answer", { &yes });
    Frames(12);
    EXPECT_NE(std::string::npos, Text("DataFiles").find("scenes TitleScene")) << Text("DataFiles");
}

TEST_F(RestartSettingsTest, TheSpawnersPlaceTheirPrefabUnderThemselves)
{
    struct Case
    {
        const char* kind;
        int fifth;
        const char* placed;
    };
    // For "status", 3 picks the variant, while 0 and -1 both fall back to the default. The "child"
    // spawner gets the same 3 and still places its single prefab.
    for (const Case& c : { Case{ "status", 0, "default(Clone)" }, Case{ "status", 3, "variant(Clone)" }, Case{ "status", -1, "default(Clone)" },
                           Case{ "child", 3, "single(Clone)" } })
    {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.fifth));
        Call("Reset", ResetArguments());
        int fifth = c.fifth;
        Call("Spawn", { String(c.kind), &fifth });
        Frame();
        EXPECT_EQ(c.placed, Text("Spawned"));
    }
}

TEST_F(RestartSettingsTest, TheServiceTestButtonsCallTheirServicesWithTheirModes)
{
    Call("OpenServiceTest");
    Frame();
    // Reachability is asked of the probe when the case runs, so the expected line holds with or
    // without a network.
    EXPECT_EQ(std::string("ServiceTest: reachable ") + (Flag("Reachable") ? "True" : "False") + " | ServiceTest: hashtable is hashtable True, is array list False | "
              "ServiceTest: array list is hashtable False, is array list True | ServiceTest: asset suffix .asset",
              Text("Logged", { String("ServiceTest: ") }));
    struct Case
    {
        const char* handler;
        const char* made;
    };
    for (const Case& c : { Case{ "TestTwitterSignIn", "twitter 6" }, Case{ "TestTwitterMode0", "twitter 0" }, Case{ "TestTwitterMode1", "twitter 1" },
                           Case{ "TestTwitterMode2", "twitter 2" }, Case{ "TestTwitterPost", "twitter 3 'Service test post'" },
                           Case{ "TestFacebookMode0", "facebook 0" }, Case{ "TestFacebookMode1", "facebook 1" }, Case{ "TestFacebookMode2", "facebook 2" },
                           Case{ "TestFacebookShare", "facebook 3 'Service test post'" }, Case{ "TestGameCenter", "game center 2" },
                           Case{ "TestGameCenterPost", "game center 3" } })
    {
        Call("Service", { String(c.handler) });
        // Each comparison is for the whole text, so TakeSocial has to be read after every handler,
        // and what an earlier one made must not show up again.
        EXPECT_EQ(c.made, Text("TakeSocial")) << c.handler;
    }

    Call("PrepareSaveData");
    Call("Service", { String("TestSaveWrite") });
    EXPECT_NE(std::string::npos, Text("Logged", { String("ServiceTest: entry") }).find("ServiceTest: entry 1 | ServiceTest: entry 2 | ServiceTest: entry 3"));
    // Emptying the entries in memory, and seeing 0, is what makes the later 3 meaningful: they can
    // only have come from the file. The read also logs a kind for each entry, which sets its lines
    // apart from those of the write.
    Call("ForgetSaveData");
    EXPECT_EQ(0, Int("SavedEntries"));
    Call("Service", { String("TestSaveRead") });
    EXPECT_EQ(3, Int("SavedEntries")) << "read back from the file the write saved";
    EXPECT_NE(std::string::npos, Text("Logged", { String("ServiceTest: entry") }).find("ServiceTest: entry 1 kind a | ServiceTest: entry 2 kind b | ServiceTest: entry 3 kind c"));

    Call("Service", { String("Close") });
    Frame();
    EXPECT_FALSE(Flag("ServiceOpen"));
}

TEST_F(RestartSettingsTest, TheContentsScenesHoldTheirScreensWired)
{
    struct Case
    {
        const char* scene;
        const char* shape;
    };
    // The level load takes the case's text table with the probe's scene: captions show their keys.
    for (const Case& c : { Case{ "SettingsScene", "toggles 6 to the screen 6 labels 7 opening True badges 2 caption settings_caption_a" },
                           Case{ "RestartScene", "loader True gauge Gauge" }, Case{ "ServiceTestScene", "buttons 22" },
                           Case{ "NameEntryScene", "name True second True alt ''" } })
    {
        SCOPED_TRACE(c.scene);
        Call("LoadLevel", { String(c.scene) });
        // The level loads in steps, and the shape is empty until the scene is there. 200 rounds of
        // 0.02 s bound the wait at 4 s of game time; a scene that never arrives fails the
        // comparison below.
        for (int i = 0; i < 200 && Text("SceneShape", { String(c.scene) }).empty(); ++i)
        {
            m_Levels.PreloadStep();
            FrameOf(0.02);
        }
        Frame();
        EXPECT_EQ(c.shape, Text("SceneShape", { String(c.scene) }));
    }
}
