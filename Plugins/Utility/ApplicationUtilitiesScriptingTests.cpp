// The application utilities of Game.dll against the device they ask: reachability, the game
// language from the device language, and sharing through the messenger's URL schemes.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "Platform/Application/ExternalURL.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Device/DeviceInfo.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Views/Pasteboard.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer drops a leak when its allocation stack passes through a module or function
    // matching this pattern; leaks elsewhere still fail the run.
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

namespace
{
    // Each prefix ends where the game appends its part: the escaped text for the first two, the
    // pasteboard's name for the image.
    const char* const kTextScheme = "messenger://msg/text/";
    const char* const kTextWeb = "https://messenger.example/share/?text=";
    const char* const kImageScheme = "messenger://msg/image/";

    // Gives the game test addresses in place of its own and clears the opened addresses, the
    // pasteboard, the languages and the device profile around each case, since all of these
    // outlive a case.
    class ApplicationUtilitiesScriptingTest : public PluginBehaviourTest
    {
    protected:
        void SetUp() override
        {
            PluginBehaviourTest::SetUp();
            // A skip or a fatal failure in the base returns from the base's SetUp alone. Without
            // this check the probe call below would run with no scripting to run it.
            if (IsSkipped() || HasFatalFailure())
                return;
            m_Folder = MakeTemporaryFolder("utilities");
            ASSERT_FALSE(m_Folder.empty());
            ResetExternalURLsForTesting();
            Pasteboard::General().ClearForTesting();
            Probe("DeviceProbe", "Prefixes", { String(kTextScheme), String(kTextWeb), String(kImageScheme) });
        }
        void TearDown() override
        {
            // TearDown also runs after a SetUp that was skipped or failed, when there may be no
            // probe image to call. The prefixes are put back before the base teardown because the
            // call needs the scripting it set up.
            if (ProbeImage() != nullptr)
                Probe("DeviceProbe", "Prefixes", { String(""), String(""), String("") });
            PluginBehaviourTest::TearDown();
            ResetExternalURLsForTesting();
            Pasteboard::General().ClearForTesting();
            UserDefaults::ResetForTesting();
            ResetDeviceInfoForTesting();
            RemoveTemporaryFolder(m_Folder);
        }

        // Copies the addresses in the order they were opened into standard strings, so that a case
        // can compare the whole list at once and see a surplus or swapped one.
        static std::vector<std::string> Opened()
        {
            std::vector<std::string> opened;
            for (const core::string& url : GetOpenedExternalURLsForTesting())
                opened.push_back(url.c_str());
            return opened;
        }

        std::string m_Folder;
    };
}

TEST_F(ApplicationUtilitiesScriptingTest, TheNetworkIsReachableOverTheCarrierOrTheLocalNetworkOnly)
{
    // The second row has the reachable flag but cannot be read, and so counts as not reachable. In
    // the third the carrier flag decides between two networks that are both reachable.
    const struct
    {
        bool readable;
        uint32_t flags;
        int reachability;
        const char* reachable;
    } cases[] = {
        { true, 0, kNotReachable, "False" },
        { false, kReachabilityReachable, kNotReachable, "False" },
        { true, kReachabilityReachable | kReachabilityIsCarrierNetwork, kReachableViaCarrierDataNetwork, "True" },
        { true, kReachabilityReachable, kReachableViaLocalAreaNetwork, "True" },
    };
    for (const auto& c : cases)
    {
        // Starts from the machine's own profile, so the two reachability fields are all that
        // differs between the rows.
        DeviceProfile profile = GetMachineDeviceProfile();
        profile.reachabilityReadable = c.readable;
        profile.reachabilityFlags = c.flags;
        SetDeviceProfileForTesting(profile);
        ASSERT_EQ(c.reachability, GetInternetReachability());
        EXPECT_EQ(c.reachable, ProbeText("DeviceProbe", "IsReachable")) << c.reachability;
    }
}

TEST_F(ApplicationUtilitiesScriptingTest, TheGameLanguageIsTheMemberOfTheDeviceLanguagesName)
{
    // The expected text is the member's number and name. "en-GB" shows that the region is ignored,
    // and "de", which has no member here, gives member 0, Japanese.
    const struct
    {
        const char* code;
        const char* language;
    } cases[] = { { "ja", "0 Japanese" }, { "en-GB", "1 English" }, { "de", "0 German" } };
    for (const auto& c : cases)
    {
        UserDefaults::SetLanguagesForTesting(UserDefaults::Strings(1, c.code));
        // The system language is read once: a new profile forgets it.
        SetDeviceProfileForTesting(GetMachineDeviceProfile());
        EXPECT_EQ(c.language, ProbeText("DeviceProbe", "Language")) << c.code;
    }
}

TEST_F(ApplicationUtilitiesScriptingTest, TextGoesToTheMessengersSchemeWhenItIsInstalledElseToItsWebSite)
{
    // Before the scheme is registered the text goes to the web address, afterwards to the scheme,
    // hence the order of the expected list. Escaping works on UTF-8 bytes: the space becomes %20,
    // the tilde %7E, and the accented letter its two bytes %C3%A9.
    Probe("DeviceProbe", "OpenWithText", { String("a b~\xC3\xA9") });
    RegisterOpenableURLSchemeForTesting("messenger");
    Probe("DeviceProbe", "OpenWithText", { String("a b~\xC3\xA9") });
    const std::vector<std::string> expected = { std::string(kTextWeb) + "a%20b%7E%C3%A9", std::string(kTextScheme) + "a%20b%7E%C3%A9" };
    EXPECT_EQ(expected, Opened());
}

TEST_F(ApplicationUtilitiesScriptingTest, AnImageIsSharedThroughThePasteboardOnlyWhenTheMessengerIsInstalled)
{
    const std::string image = m_Folder + "/share.png";
    // The temporary stream closes the file at the end of this statement, so the bytes are on disk
    // before the probe reads them. They are no real picture: the content has to pass through
    // unchanged.
    std::ofstream(image, std::ios::binary) << "\x89PNG bytes as they are";
    // A marker: if the call without the messenger touched the pasteboard, this text would be gone.
    Pasteboard::General().SetValue(kPasteboardTypeUTF8PlainText, "kept");

    Probe("DeviceProbe", "OpenWithTextIfInstalled", { String(image) });
    EXPECT_TRUE(Opened().empty());
    core::string value;
    EXPECT_TRUE(Pasteboard::General().GetValue(kPasteboardTypeUTF8PlainText, value));
    EXPECT_EQ("kept", value);

    RegisterOpenableURLSchemeForTesting("messenger");
    Probe("DeviceProbe", "OpenWithTextIfInstalled", { String(image) });
    ASSERT_TRUE(Pasteboard::General().GetValue(kPasteboardTypePNG, value));
    EXPECT_EQ("\x89PNG bytes as they are", value);
    // The address names the pasteboard that holds the picture, not the path of the file.
    const std::vector<std::string> expected = { std::string(kImageScheme) + Pasteboard::General().GetName().c_str() };
    EXPECT_EQ(expected, Opened());
}
