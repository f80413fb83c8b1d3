// "RivizAdudiv.TouchScreenKeyboard", "RivizAdudiv.iPhoneKeyboard", the Handheld settings and the
// device queries of "RivizAdudiv.iPhone" and "iPhoneSettings" from behaviour code, over the
// stand-in keyboard and the device profile.
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/xattr.h>
#include "Platform/Application/RunLoop.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/PlatformObject.h"
#include "Platform/Keyboard/Keyboard.h"
#include "Platform/Keyboard/KeyboardDelegate.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Mono/ScriptBehaviourTestFixture.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Support/DeviceCallsProbe.h"
#include "Tests/Support/TemporaryFolder.h"

namespace
{
    class KeyboardBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            ResetKeyboardHideInputForTesting();
            // Puts back the default host, since a test may have changed its target size.
            GetKeyboardHost() = KeyboardHost();
        }
        void TearDown() override
        {
            // Script must still be running here, so the base fixture is torn down last. The script
            // side drops its keyboards and the run loop is emptied first, so that no pending view
            // work is left when the delegate is destroyed.
            RunDeviceCall("forget");
            RunMainLoop();
            KeyboardDelegate::DestroyForTesting();
            SystemKeyboard::ResetForTesting();
            ResetKeyboardHideInputForTesting();
            ScriptBehaviourTest::TearDown();
        }
        // The keyboard's views go up on the run loop's next turn.
        static void RunMainLoop()
        {
            // HasWork is asked again after each turn, so work queued by a turn is run too.
            while (RunLoop::Main().HasWork())
                RunLoop::Main().RunOnce(0.0);
        }
        static const KeyboardDelegate& Delegate() { return KeyboardDelegate::Instance(); }
    };

    // Gives each test its own player settings and lets it replace the device profile. The settings
    // pointer, cache path and profile live outside the fixture, so TearDown resets them before the
    // base fixture goes.
    class DeviceQueryBindingsTest : public ScriptBehaviourTest
    {
    protected:
        void SetUp() override
        {
            ScriptBehaviourTest::SetUp();
            m_Settings = Make<PlayerSettings>();
            // The Handheld calls find their settings through this manager slot; left empty, the
            // getters would answer false and -1 and the setters would do nothing.
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
        }
        void TearDown() override
        {
            SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
            SetCompiledProgramCachePathForTesting("");
            ResetDeviceInfoForTesting();
            ScriptBehaviourTest::TearDown();
        }
        // Starts from the machine's own profile and replaces three fields, so whatever else a test
        // reads still comes from the machine running it.
        static void UseProfile(const char* machine, const char* systemVersion = "8.1", float scale = 1.0f)
        {
            DeviceProfile profile = GetMachineDeviceProfile();
            profile.machine = machine;
            profile.systemVersion = systemVersion;
            profile.screenScale = scale;
            SetDeviceProfileForTesting(profile);
        }

        // Lets a test check the native field itself and not only what the script getter answers.
        PlayerSettings* m_Settings = nullptr;
    };
}

TEST_F(KeyboardBindingsTest, OpenWithATextShowsTheDefaultKeyboardWithAutocorrectionAndNoPlaceholder)
{
    // open answers the new keyboard's index, counted from 0 within the test; later calls such as
    // keyboard|0 use it to pick the object.
    EXPECT_EQ("0", RunDeviceCall("open|abc"));
    RunMainLoop();
    const KeyboardInputView& field = Delegate().TextField();
    EXPECT_EQ(0, field.keyboardType);
    EXPECT_EQ(0, field.autocorrectionType) << "the platform's default autocorrection";
    EXPECT_EQ(0, field.keyboardAppearance);
    EXPECT_FALSE(field.secure);
    EXPECT_FALSE(Delegate().Multiline());
    EXPECT_EQ("abc", std::string(field.text.c_str()));
    EXPECT_EQ("", std::string(field.placeholder.c_str()));
    // The answer lists text, active, done and wasCanceled, in that order.
    EXPECT_EQ("'abc' true false false", RunDeviceCall("keyboard|0"));

    // Every argument reaches the keyboard; a type outside the eight is the default one.
    EXPECT_EQ("1", RunDeviceCall("open|pin|4|false|false|true|true|code"));
    RunMainLoop();
    EXPECT_EQ(4, Delegate().TextField().keyboardType);
    // Autocorrection was passed as false and gives 1, while true gives the platform default, 0.
    // The appearance of 1 below comes from the alert argument.
    EXPECT_EQ(1, Delegate().TextField().autocorrectionType);
    EXPECT_EQ(1, Delegate().TextField().keyboardAppearance);
    EXPECT_TRUE(Delegate().TextField().secure);
    EXPECT_EQ("code", std::string(Delegate().TextField().placeholder.c_str()));
    RunDeviceCall("open|x|9|true|true|false|false|");
    RunMainLoop();
    EXPECT_TRUE(Delegate().Multiline());
    // Type 9 is above 7 and so becomes 0. A multiline keyboard is checked through TextView, a
    // single-line one through TextField.
    EXPECT_EQ(0, Delegate().TextView().keyboardType);
}

TEST_F(KeyboardBindingsTest, EveryObjectReportsTheOneKeyboardUntilItIsDestroyed)
{
    // Two objects with two records share one keyboard; the second open replaces the first one's
    // text.
    RunDeviceCall("open|first");
    RunDeviceCall("open|second");
    RunMainLoop();
    // Typed through object 0 although object 1 opened the keyboard last, to show that both read
    // and write the same text.
    RunDeviceCall("keyboardtext|0|typed");
    EXPECT_EQ("'typed' true false false", RunDeviceCall("keyboard|0"));
    EXPECT_EQ("'typed' true false false", RunDeviceCall("keyboard|1"));

    // The typed text is thrown away: both objects answer 'second', the text of the latest open,
    // with done and wasCanceled both true.
    SystemKeyboard::PressCancel();
    // A cancel hides the keyboard as Done does, and answers the text it opened with.
    EXPECT_EQ("'second' false true true", RunDeviceCall("keyboard|0"));
    EXPECT_EQ("'second' false true true", RunDeviceCall("keyboard|1"));

    RunDeviceCall("keyboardactive|1|true");
    RunMainLoop();
    EXPECT_EQ("'' true false false", RunDeviceCall("keyboard|0")) << "opened again without a text";
    SystemKeyboard::Type("ok");
    SystemKeyboard::PressDone();
    // After Done the typed text is kept and wasCanceled stays false, which is what tells it from a
    // cancel.
    EXPECT_EQ("'ok' false true false", RunDeviceCall("keyboard|1"));

    // Brings the keyboard back through object 0, so that the destroy below happens while it is on
    // screen.
    RunDeviceCall("keyboardactive|0|true");
    RunMainLoop();
    ASSERT_TRUE(KeyboardIsActive());
    EXPECT_EQ("", RunDeviceCall("destroy|0"));
    EXPECT_EQ("'' false false false", RunDeviceCall("keyboard|0")) << "the object lost its record";
    EXPECT_TRUE(KeyboardIsActive()) << "the keyboard stays on screen";
    EXPECT_EQ("'' true false false", RunDeviceCall("keyboard|1"));
    // Object 0 has no record any more, so neither call may reach the keyboard; the second would
    // otherwise hide it.
    RunDeviceCall("keyboardtext|0|ignored");
    RunDeviceCall("keyboardactive|0|false");
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ("", RunDeviceCall("destroy|0")) << "a second destroy does nothing";
    // Frees the record queued by the first destroy, so it does not stay in the queue for a later
    // test that counts entries.
    DrainScriptingReleaseQueue();
}

TEST_F(KeyboardBindingsTest, TheAreaStartsAtXZeroAndHideInputIsProcessWide)
{
    // With no keyboard up, the rectangles are all zero and the flags false.
    EXPECT_EQ("(0, 0, 0, 0) (0, 0, 0, 0) false false", RunDeviceCall("keyboardstatic"));
    GetKeyboardHost().targetWidth = 640;
    GetKeyboardHost().targetHeight = 960;
    RunDeviceCall("open|abc");
    RunMainLoop();
    const std::string shown = RunDeviceCall("keyboardstatic");
    // A find result of 0 means the text begins with "(0, ", which pins x. The next check pins the
    // width at 640 pixels, or 320 points at two pixels each; y and height are left open.
    EXPECT_EQ(0u, shown.find("(0, ")) << shown;
    EXPECT_NE(std::string::npos, shown.find(", 640, ")) << "two pixels a point across: " << shown;
    EXPECT_NE(std::string::npos, shown.find(" true true")) << shown;

    EXPECT_EQ("true true", RunDeviceCall("hideinput|true"));
    // The delegate is read without running the main loop first, so this fails if the flag is only
    // applied on a later turn.
    EXPECT_TRUE(Delegate().InputHidden()) << "applied at once to the keyboard on screen";
    EXPECT_EQ("false false", RunDeviceCall("hideinput|false"));
}

TEST_F(KeyboardBindingsTest, TheOlderKeyboardPassesItsTextsInsideTheStructAndHasNoCancelState)
{
    // The arguments come in the same order as for open: text, type, autocorrection, multiline,
    // secure, alert, placeholder.
    EXPECT_EQ("0", RunDeviceCall("legacyopen|note|1|false|true|false|true|hint"));
    RunMainLoop();
    EXPECT_TRUE(Delegate().Multiline());
    EXPECT_EQ("note", std::string(Delegate().TextView().text.c_str()));
    EXPECT_EQ(1, Delegate().TextView().keyboardType);
    EXPECT_EQ(1, Delegate().TextView().autocorrectionType);
    EXPECT_EQ(1, Delegate().TextView().keyboardAppearance);
    // Only text, active and done are listed here, as the older class has no wasCanceled; the next
    // check confirms that by asking both classes.
    EXPECT_EQ("'note' true false", RunDeviceCall("keyboard|0"));
    EXPECT_EQ("false true", RunDeviceCall("haswascanceled"));

    EXPECT_EQ("1", RunDeviceCall("legacyopen|line"));
    RunMainLoop();
    EXPECT_EQ("line", std::string(Delegate().TextField().text.c_str()));
    EXPECT_EQ("", std::string(Delegate().TextField().placeholder.c_str()));
    EXPECT_EQ(0, Delegate().TextField().autocorrectionType);
    RunDeviceCall("destroy|1");
    EXPECT_EQ("'' false false", RunDeviceCall("keyboard|1"));
    // Destroying object 1 takes only its own record. The keyboard it opened stays up, so object 0
    // now reports 'line'.
    EXPECT_EQ("'line' true false", RunDeviceCall("keyboard|0"));
}

// The finaliser only hands the record over; the main thread frees it, and the keyboard stays.
TEST_F(KeyboardBindingsTest, AKeyboardLeftToTheCollectorIsReleasedOnTheMainThread)
{
    // Emptied first so that the count of 2 below covers this test's keyboards alone.
    DrainScriptingReleaseQueue();
    RunDeviceCall("open|abc");
    RunDeviceCall("legacyopen|def");
    // Drops the script's references; while they are held the collector would not finalise the
    // keyboards.
    RunDeviceCall("forget");
    CollectGarbageAndFinalize();
    // One entry for each keyboard class. Both records wait here until the main thread drains the
    // queue.
    EXPECT_EQ(2u, GetQueuedScriptingReleaseCount());
    DrainScriptingReleaseQueue();
    EXPECT_EQ(0u, GetQueuedScriptingReleaseCount());
    EXPECT_TRUE(KeyboardIsActive());
}

TEST_F(DeviceQueryBindingsTest, GenerationsFollowTheModelTable)
{
    // iPad2,4 and iPad2,5 differ, 10 against 15, so the number after the comma counts. The name x
    // fits no device and gives 0.
    const struct
    {
        const char* machine;
        const char* generation;
    } cases[] = {
        { "iPad2,5", "15 15" }, { "iPad2,4", "10 10" }, { "iPhone5,3", "17 17" }, { "iPhone7,1", "22 22" },
        { "iPhone9,1", "10001 10001" }, { "x", "0 0" }, { "iPad9,9", "10002 10002" }, { "iPod5,1", "14 14" },
    };
    for (const auto& c : cases)
    {
        UseProfile(c.machine);
        EXPECT_EQ(c.generation, RunDeviceCall("generation")) << c.machine;
    }
}

TEST_F(DeviceQueryBindingsTest, DeviceTextsReachabilityAndIdentifiersComeFromTheDevice)
{
    DeviceProfile profile = GetMachineDeviceProfile();
    profile.machine = "iPhone4,1";
    profile.deviceName = "Pocket";
    profile.systemName = "iPhone OS";
    profile.systemVersion = "6.1";
    profile.hasMacAddress = true;
    const unsigned char mac[6] = { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
    std::copy(mac, mac + 6, profile.macAddress);
    // The second route sets both flags and must count as carrier, so the carrier flag wins over
    // plain reachability; no flags at all means not reachable.
    const struct
    {
        uint32_t flags;
        InternetReachability reachability;
    } kRoutes[] = {
        { kReachabilityReachable, kReachableViaLocalAreaNetwork },
        { kReachabilityReachable | kReachabilityIsCarrierNetwork, kReachableViaCarrierDataNetwork },
        { 0, kNotReachable },
    };
    for (const auto& route : kRoutes)
    {
        profile.reachabilityReadable = true;
        profile.reachabilityFlags = route.flags;
        SetDeviceProfileForTesting(profile);
        EXPECT_EQ(std::to_string(int(route.reachability)), RunDeviceCall("reachability"));
    }
    // The profile from the loop's last round is still installed; only its reachability changed
    // between rounds, so the texts are those set above.
    EXPECT_EQ("Pocket|iPhone4,1|iPhone OS|6.1", RunDeviceCall("devicetexts"));
    // Before 7.0: the MD5 of "00:1A:2B:3C:4D:5E" (Python's hashlib); no advertising identifier here.
    const std::string ids = RunDeviceCall("deviceids");
    // The space at the end of the searched text makes sure the hash is the whole first field and
    // not just the start of a longer one.
    EXPECT_EQ(0u, ids.find("64ef59ed159b1cfd56057da3b82a7677 ")) << ids;
    EXPECT_NE(std::string::npos, ids.find(" '' false")) << ids;

    // The MAC address is still in the profile, so the changed answer is due to the system version
    // alone: from 7.0 on, the vendor identifier is used.
    profile.systemVersion = "7.0";
    SetDeviceProfileForTesting(profile);
    const std::string vendor = GetVendorIdentifier();
    // Checked first because an empty vendor identifier would let the comparison below pass on
    // empty answers.
    ASSERT_FALSE(vendor.empty());
    EXPECT_EQ(vendor + " " + vendor + " '' false", RunDeviceCall("deviceids"));
}

TEST_F(DeviceQueryBindingsTest, TheNoBackupFlagIsSetAndRemoved)
{
    const std::string root = MakeTemporaryFolder("nobackup");
    ASSERT_FALSE(root.empty());
    const std::string file = root + "/kept";
    fclose(fopen(file.c_str(), "wb"));
    unsigned char value[4] = {};
    // Tries a harmless attribute first, so that a file system without user attributes skips the
    // test and does not fail it. errno is read only after setxattr has failed.
    if (setxattr(file.c_str(), "user.duroz-probe", value, 1, 0) != 0 && errno == ENOTSUP)
    {
        // GTEST_SKIP returns from the test, so the folder has to be removed before it.
        RemoveTemporaryFolder(root);
        GTEST_SKIP() << "this file system keeps no user attributes";
    }
    RunDeviceCall("nobackup|true|" + file);
    // getxattr answers the value's length, so this expects exactly one byte; the next line expects
    // that byte to be 1.
    ASSERT_EQ(1, getxattr(file.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)));
    EXPECT_EQ(1, value[0]);
    RunDeviceCall("nobackup|false|" + file);
    // -1 means the attribute is gone, not merely set to 0.
    EXPECT_EQ(-1, getxattr(file.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)));
    EXPECT_EQ("", RunDeviceCall("nobackup|true|" + root + "/missing")) << "failures are ignored";
    RemoveTemporaryFolder(root);
}

TEST_F(DeviceQueryBindingsTest, PlatformWrappersRetainWhatTheyHoldAndNullGivesNoWrapper)
{
    EXPECT_EQ("true true", RunDeviceCall("nserror"));
    // The test owns the first retain. Wrapping raises the count from 1 to 2, and the wrapper's
    // finaliser brings it back to 1.
    PlatformError* error = PlatformError::Create("NSURLErrorDomain", -1009, "Offline.", "No network");
    EXPECT_EQ("-1009 'Offline.' 'No network'", RunDeviceCall("nserrorof|" + std::to_string(reinterpret_cast<intptr_t>(error))));
    EXPECT_EQ(2, error->GetRetainCount()) << "the wrapper holds one retain";
    CollectGarbageAndFinalize();
    EXPECT_EQ(1, error->GetRetainCount()) << "released by its finaliser";
    // Gives up the test's own retain, the last one left.
    error->Release();
}

TEST_F(DeviceQueryBindingsTest, HandheldSettingsVibrationAndTheShaderCache)
{
    // Without an argument the call only reads, so this is the default of freshly made settings.
    EXPECT_EQ("true", RunDeviceCall("display32"));
    EXPECT_EQ("false", RunDeviceCall("display32|false"));
    EXPECT_FALSE(m_Settings->use32BitDisplayBuffer);
    EXPECT_EQ("2", RunDeviceCall("indicatorstyle|2"));
    EXPECT_EQ("-1", RunDeviceCall("indicatorstyle|-1"));
    // The getter also answers -1 when there are no settings, so the stored field is checked to
    // prove that the value arrived.
    EXPECT_EQ(-1, m_Settings->iosShowActivityIndicatorOnLoading);

    // The counter runs for the whole process, so the test compares the difference and not the
    // total.
    const int vibrations = GetVibrationCountForTesting();
    RunDeviceCall("vibrate");
    EXPECT_EQ(vibrations + 2, GetVibrationCountForTesting()) << "Handheld's and iPhoneUtils' one each";

    EXPECT_EQ("", RunDeviceCall("clearshadercache")) << "no cache folder: nothing";
    const std::string root = MakeTemporaryFolder("shadercache");
    ASSERT_FALSE(root.empty());
    const std::string cache = root + "/DurozShaderCache/";
    // One folder and one file go into the cache, to show that clearing removes both kinds of entry
    // but keeps the cache folder itself.
    std::filesystem::create_directories(cache + "nested");
    fclose(fopen((cache + "0123456789abcdef0123456789abcdef").c_str(), "wb"));
    SetCompiledProgramCachePathForTesting(cache.c_str());
    RunDeviceCall("clearshadercache");
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    EXPECT_TRUE(std::filesystem::is_empty(cache));
    RemoveTemporaryFolder(root);
}
