// Device and system information from a profile: the tables, identifiers, density, start-up
// size, language and version ranges.
#include <unistd.h>
#include <uuid/uuid.h>
#include "Platform/Application/Bundle.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Tests/Support/FileTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
    // Fixture that gives each test a folder of its own as the root of the system folders, so the
    // identifier file and the defaults are written there. The root, the defaults path and the
    // device profile are process-wide, so TearDown has to undo all three or the next test would
    // inherit them. The base class is set up first and torn down last, because Path and MakeFolder
    // are used in between.
    class DeviceInfoTest : public FileTestFixture
    {
    protected:
        void SetUp() override
        {
            FileTestFixture::SetUp();
            SystemFolders::SetRootForTesting(Path("").c_str());
            MakeFolder("Library");
            UserDefaults::SetPathForTesting(Path("Library/Preferences/UserDefaults.json").c_str());
        }
        void TearDown() override
        {
            ResetDeviceInfoForTesting();
            UserDefaults::ResetForTesting();
            SystemFolders::ResetForTesting();
            FileTestFixture::TearDown();
        }
        // Sets the model, system name and version only. The rest keeps the defaults of
        // DeviceProfile: no link-level address, a readable reachability answer with no flags,
        // scale 1 and a 320 by 480 screen. Tests change the fields they care about afterwards.
        static DeviceProfile Device(const char* machine, const char* version)
        {
            DeviceProfile profile;
            profile.machine = machine;
            profile.systemName = "iPhone OS";
            profile.systemVersion = version;
            return profile;
        }
        // Takes the profile by value, so it can wrap a temporary from Device. The six bytes are
        // the same as in TheAddressIsHashedAsItsUpperCaseText, which is why both tests expect the
        // same digest.
        static DeviceProfile WithMac(DeviceProfile profile)
        {
            const unsigned char mac[6] = { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
            memcpy(profile.macAddress, mac, 6);
            profile.hasMacAddress = true;
            return profile;
        }
    };
}

TEST(DeviceTables, MachineIdentifiersGiveTheirGeneration)
{
    // The number after the comma matters as well as the family: "iPad2,4" gives 10 but "iPad2,5"
    // gives 15. A model the table does not know still gets a value for its family, 10001 for
    // "iPhone2,2", 10002 for "iPad9,1" and 10003 for "iPod6,1". Names outside the three families,
    // and the empty name, give 0.
    const struct
    {
        const char* machine;
        int generation;
    } cases[] = {
        { "iPhone2,1", 3 },
        { "iPhone2,2", 10001 },
        { "iPhone3,3", 8 },
        { "iPhone4,1", 11 },
        { "iPhone5,2", 13 },
        { "iPhone5,3", 17 },
        { "iPhone6,2", 18 },
        { "iPhone7,2", 21 },
        { "iPhone7,1", 22 },
        { "iPod4,1", 9 },
        { "iPod5,1", 14 },
        { "iPod6,1", 10003 },
        { "iPad1,1", 7 },
        { "iPad2,4", 10 },
        { "iPad2,5", 15 },
        { "iPad3,3", 12 },
        { "iPad3,4", 16 },
        { "iPad4,3", 19 },
        { "iPad4,4", 20 },
        { "iPad9,1", 10002 },
        { "iPhone1,2", 10001 },
        { "AppleTV2,1", 0 },
        { "", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.generation, DeviceGenerationFromMachine(c.machine)) << c.machine;
    // Kept out of the table because the loop streams c.machine into the failure message, which
    // needs a real string.
    EXPECT_EQ(0, DeviceGenerationFromMachine(nullptr));
}

TEST(DeviceTables, TheFirstPreferredLanguageGivesTheSystemLanguage)
{
    // Codes may carry a region or script after the language, as in "pt-BR" and "zh-Hant". Two
    // codes can share a value, as "hr" and "sr" do with 31. An unknown code, one that is too short
    // and an empty one all give 40.
    const struct
    {
        const char* code;
        int language;
    } cases[] = {
        { "pt-BR", 28 },
        { "zh-Hant", 6 },
        { "hr", 31 },
        { "sr", 31 },
        { "xx", 40 },
        { "en", 10 },
        { "iw", 17 },
        { "nb", 26 },
        { "vi", 39 },
        { "e", 40 },
        { "", 40 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.language, SystemLanguageFromCode(c.code)) << c.code;
    EXPECT_EQ(40, SystemLanguageFromCode(nullptr));
}

TEST(DeviceTables, VersionsCompareByTheirNumbers)
{
    EXPECT_LT(CompareNumerically("6.1.3", "7.0"), 0);
    // A plain text comparison would put "10.0" first, since '1' sorts before '7'; as numbers, 7 is
    // below 10.
    EXPECT_LT(CompareNumerically("7.0", "10.0"), 0);
    // The runs "0" and "00" are both the number 0, so the length of a run does not count.
    EXPECT_EQ(0, CompareNumerically("7.0", "7.00"));
    // When one version runs out while all runs so far are equal, the longer one is the higher.
    EXPECT_GT(CompareNumerically("7.0.1", "7.0"), 0);
    // The first differing run decides: 8 against 7 settles it before 0 is compared with 10.
    EXPECT_GT(CompareNumerically("8.0", "7.10"), 0);
    EXPECT_EQ(0, CompareNumerically("", ""));
}

TEST(DeviceTables, TheAddressIsHashedAsItsUpperCaseText)
{
    const unsigned char mac[6] = { 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
    // The case of the hashed text matters: 0x1A has to enter the digest as "1A", because "1a"
    // would give another result. The digest itself is in lower case.
    EXPECT_EQ("64ef59ed159b1cfd56057da3b82a7677", UniqueIdentifierFromMacAddress(mac));
}

TEST_F(DeviceInfoTest, BelowSevenTheUniqueIdentifierComesFromTheAddress)
{
    // Both conditions for the address digest hold here: the version is below 7.0 and the address
    // can be read. The next test takes them away one at a time.
    SetDeviceProfileForTesting(WithMac(Device("iPhone4,1", "6.1.3")));
    EXPECT_STREQ("64ef59ed159b1cfd56057da3b82a7677", GetUniqueIdentifier());
}

TEST_F(DeviceInfoTest, FromSevenOrWithoutAnAddressItIsTheVendorIdentifierKeptAcrossRuns)
{
    SetDeviceProfileForTesting(WithMac(Device("iPhone6,1", "7.0")));
    // Copied into a string because the returned pointer is only promised to stay valid until the
    // profile changes, which happens further down.
    const std::string vendor = GetVendorIdentifier();
    uuid_t parsed;
    EXPECT_EQ(0, uuid_parse(vendor.c_str(), parsed)) << vendor;
    EXPECT_EQ(vendor, GetUniqueIdentifier());
    // The file holds the bare identifier, with no line end or other text around it.
    EXPECT_EQ(vendor, ReadFile("Library/VendorIdentifier"));

    // A new run, below 7.0 but without a readable address: the same identifier.
    SetDeviceProfileForTesting(Device("iPhone4,1", "6.0"));
    // Installing the second profile cleared the cached results, so an equal value has to come from
    // the file written in the first half.
    EXPECT_EQ(vendor, GetUniqueIdentifier());
}

TEST_F(DeviceInfoTest, AnUnreadableVendorIdentifierIsReplacedWithAMessage)
{
    WriteFile("Library/VendorIdentifier", "not an identifier");
    SetDeviceProfileForTesting(Device("iPhone6,1", "7.1"));
    // The capture has to start before GetVendorIdentifier, since the message is logged during that
    // first call.
    ScopedLogCapture log;
    const std::string vendor = GetVendorIdentifier();
    EXPECT_TRUE(log.Contains("could not be read"));
    // 36 is the length of a UUID in text form, 32 hex digits and 4 hyphens. The bad file content
    // is 17 characters long, so it cannot pass for one.
    EXPECT_EQ(36u, vendor.size());
    EXPECT_EQ(vendor, ReadFile("Library/VendorIdentifier"));
}

TEST_F(DeviceInfoTest, ScreenDensityFollowsTheModelAndScale)
{
    // Neither the model nor the scale is enough alone: "iPad2,5" and "x86_64" share scale 1 but
    // expect 163 and 160, while "iPhone5,2" and "iPad3,4" share scale 2 but expect 320 and 260.
    const struct
    {
        const char* machine;
        float scale;
        float dpi;
    } cases[] = {
        { "iPhone5,2", 2.0f, 320.0f },
        { "iPad2,5", 1.0f, 163.0f },
        { "iPad3,4", 2.0f, 260.0f },
        { "x86_64", 1.0f, 160.0f },
    };
    for (const auto& c : cases)
    {
        DeviceProfile profile = Device(c.machine, "7.0");
        profile.screenScale = c.scale;
        SetDeviceProfileForTesting(profile);
        EXPECT_FLOAT_EQ(c.dpi, GetScreenDPI()) << c.machine;
    }
}

TEST_F(DeviceInfoTest, TargetResolutionScalesTheScreenByGeneration)
{
    // All rows start from a 640 by 960 screen. Target 3 scales it by 0.6, 0.5 or 0.75 depending on
    // the model, so "iPhone3,1" gets 640 * 0.6 = 384 and 960 * 0.6 = 576. Target 4 uses 0.8, 0.75
    // or 1. Target 7 gives 768 by 1024, which is no scaling of this screen because the proportions
    // differ, and target 0 leaves the size as it is.
    const struct
    {
        const char* machine;
        int target;
        int width;
        int height;
    } cases[] = {
        { "iPhone3,1", 3, 384, 576 },
        { "iPad1,1", 3, 320, 480 },
        { "iPhone5,1", 3, 480, 720 },
        { "iPhone3,1", 4, 512, 768 },
        { "iPad1,1", 4, 480, 720 },
        { "iPhone5,1", 4, 640, 960 },
        { "iPhone5,1", 5, 320, 480 },
        { "iPhone5,1", 6, 640, 960 },
        { "iPhone5,1", 7, 768, 1024 },
        { "iPhone5,1", 0, 640, 960 },
    };
    for (const auto& c : cases)
    {
        SetDeviceProfileForTesting(Device(c.machine, "7.0"));
        // Zero is not an expected size in any row, so a call that left the outputs untouched would
        // fail.
        int width = 0;
        int height = 0;
        // The screen size comes from the arguments; the installed profile still has its default of
        // 320 by 480.
        GetTargetResolutionSize(c.target, 640, 960, width, height);
        EXPECT_EQ(c.width, width) << c.machine << " " << c.target;
        EXPECT_EQ(c.height, height) << c.machine << " " << c.target;
    }
}

TEST_F(DeviceInfoTest, SystemLanguageComesFromThePreferredLanguages)
{
    UserDefaults::Strings languages;
    languages.push_back("zh-Hant");
    languages.push_back("en");
    UserDefaults::SetLanguagesForTesting(languages);
    SetDeviceProfileForTesting(Device("iPhone5,1", "7.0"));
    // Only the first entry counts: "zh-Hant" gives 6, where "en" would have given 10.
    EXPECT_EQ(6, GetSystemLanguage());
    // Installing a profile again clears the language cached by the check above; without it the
    // emptied list would not be seen. With no preferred language the answer is 40, the same as for
    // an unknown code.
    SetDeviceProfileForTesting(Device("iPhone5,1", "7.0"));
    UserDefaults::SetLanguagesForTesting(UserDefaults::Strings());
    EXPECT_EQ(40, GetSystemLanguage());
}

TEST_F(DeviceInfoTest, ReachabilityFollowsTheFlagsOfTheAnswerEachTimeItIsAsked)
{
    const uint32_t reachable = kReachabilityReachable, required = kReachabilityConnectionRequired, carrier = kReachabilityIsCarrierNetwork;
    // The order of the tests on the flags shows in the rows. Without the reachable flag the
    // carrier flag means nothing. A required connection rules out the local network but not the
    // carrier, so 2 | 4 gives none and 2 | 4 | 0x40000 gives the carrier network. The last row
    // sets a bit the engine does not read, which must change nothing.
    const struct
    {
        bool readable;
        uint32_t flags;
        InternetReachability expected;
    } cases[] = {
        { false, reachable, kNotReachable },
        { true, 0, kNotReachable },
        { true, carrier, kNotReachable },
        { true, reachable | required, kNotReachable },
        { true, reachable | required | carrier, kReachableViaCarrierDataNetwork },
        { true, reachable | carrier, kReachableViaCarrierDataNetwork },
        { true, reachable, kReachableViaLocalAreaNetwork },
        { true, reachable | 0x10000, kReachableViaLocalAreaNetwork },
    };
    for (const auto& c : cases)
    {
        DeviceProfile profile = Device("iPhone5,1", "7.0");
        profile.reachabilityReadable = c.readable;
        profile.reachabilityFlags = c.flags;
        SetDeviceProfileForTesting(profile);
        EXPECT_EQ(c.expected, GetInternetReachability()) << c.readable << " " << std::hex << c.flags;
    }
}

TEST_F(DeviceInfoTest, ModelVersionsAndIdiom)
{
    DeviceProfile profile = Device("iPad4,4", "7.1.2");
    profile.physicalMemoryMB = 1024;
    profile.processorCount = 2;
    profile.screenWidth = 1536;
    profile.screenHeight = 2048;
    SetDeviceProfileForTesting(profile);
    EXPECT_STREQ("iPad4,4", GetDeviceModel());
    EXPECT_EQ(20, GetDeviceGeneration());
    EXPECT_FALSE(IsIPhone());
    EXPECT_EQ(kIdiomPad, GetUserInterfaceIdiom());
    core::string os;
    GetOperatingSystem(os);
    EXPECT_EQ("iPhone OS 7.1.2", os);
    // The lower bound is included and the upper one is not. 7.1.2 lies within 7.0 to 8.0 and below
    // 7.2, and a range that ends at 7.1.2 itself leaves it out.
    EXPECT_TRUE(IsSystemVersionInRange("7.0", "8.0"));
    EXPECT_FALSE(IsSystemVersionInRange("7.2", "8.0"));
    EXPECT_FALSE(IsSystemVersionInRange("6.0", "7.1.2"));
    EXPECT_TRUE(IsSystemVersionAtLeast("7.0"));
    EXPECT_FALSE(IsSystemVersionAtLeast("8.0"));
    EXPECT_EQ(1024, GetPhysicalMemoryMB());
    EXPECT_EQ(2, GetDeviceProcessorCount());
    int width = 0, height = 0;
    GetMainScreenSize(width, height);
    EXPECT_EQ(1536, width);
    EXPECT_EQ(2048, height);
    EXPECT_EQ(nullptr, GetAdvertisingIdentifier());
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());
}

TEST_F(DeviceInfoTest, TheMachineAnswersWithoutAProfile)
{
    ResetDeviceInfoForTesting();
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    // The count is that of the processors online now, which can be lower than the number
    // configured.
    EXPECT_EQ(sysconf(_SC_NPROCESSORS_ONLN), GetDeviceProcessorCount());
    EXPECT_STRNE("", GetSystemName());
    core::string processor;
    GetProcessorType(processor);
    EXPECT_NE("", processor);
    const InternetReachability reachability = GetInternetReachability();
    // The carrier network is left out: the machine itself is expected to report either no
    // connection or the local network.
    EXPECT_TRUE(reachability == kNotReachable || reachability == kReachableViaLocalAreaNetwork);
    // Whatever the machine, the identifier is 32 hex digits or a vendor identifier.
    const size_t length = strlen(GetUniqueIdentifier());
    EXPECT_TRUE(length == 32 || length == 36) << GetUniqueIdentifier();
}

TEST_F(DeviceInfoTest, ScreenSleepAndVibration)
{
    EXPECT_TRUE(IsScreenSleepAllowed());
    SetScreenSleepAllowed(false);
    EXPECT_FALSE(IsScreenSleepAllowed());
    Vibrate();
    Vibrate();
    // The count is compared exactly, so it has to stand at zero when the test starts.
    EXPECT_EQ(2, GetVibrationCountForTesting());
}

TEST(DeviceSystemVersion, ComesFromThePackageAndIsTheNewestKnownByDefault)
{
    // The version is used only when it is a string with text in it. A missing entry, an empty
    // string and the number 7 all fall back to "8.0".
    const struct
    {
        const char* info;
        const char* version;
    } cases[] = { { "{}", "8.0" }, { R"({"SystemVersion": "7.1.2"})", "7.1.2" }, { R"({"SystemVersion": ""})", "8.0" },
                  { R"({"SystemVersion": 7})", "8.0" } };
    for (const auto& c : cases)
    {
        Bundle::SetInfoForTesting(c.info);
        // Wrapped in std::string so that the texts are compared; two char pointers would be
        // compared by address.
        EXPECT_EQ(c.version, std::string(GetMachineDeviceProfile().systemVersion.c_str())) << c.info;
    }
    // This test has no fixture to clean up after it, so it must drop its own package information
    // last.
    Bundle::SetInfoForTesting(nullptr);
}
