// The device plugins from behaviour code (the managed classes of Game.dll over the flat entry
// points) and the keychain entry points from C++, on a temporary home.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/statvfs.h>
#include "Classes/SendMessageQueue.h"
#include "Platform/Application/Application.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Application/ExternalURL.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Platform/Graphics/PNGDump.h"
#include "Platform/Security/Keychain.h"
#include "Platform/Views/AlertView.h"
#include "Platform/Views/Image.h"
#include "Platform/Views/Pasteboard.h"
#include "Platform/Views/SavedPhotosAlbum.h"
#include "Plugins/Device/SysAlert.h"
#include "Tests/Support/DeviceProfileTesting.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PluginBehaviourTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"

// What mono itself holds until the process ends is no leak.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its name and ignores leaks whose call stack passes
    // through the library named here. Leaks that do not pass through it are still reported.
    return "leak:libmonosgen-2.0\n";
}

// The probes call none of the test assembly's internal calls.
void RegisterTestInternalCalls()
{
}

// Declared by hand. With C linkage the linker does not compare signatures, so these must be kept
// equal to the definitions.
extern "C" char* KeyChainBinding_GetItem(const char* key);
extern "C" bool KeyChainBinding_SetItem(const char* key, const char* value);
extern "C" bool KeyChainBinding_DeleteItem(const char* key);
extern "C" char* PasteBoardPlugin_Get();

namespace
{
    const char* const kDeviceBundleInfo = R"({"CFBundleIdentifier": "com.maker.town"})";

    // A temporary home with the user folders, the bundle identifier and system version 8.0.
    struct DeviceHome
    {
        DeviceHome()
        {
            folder = MakeTemporaryFolder("device");
            // Set before anything below is stored, so files of the system folders land in the
            // temporary home and not in the user's.
            SystemFolders::SetRootForTesting(folder.c_str());
            // The free space case measures this folder, so it has to exist.
            std::filesystem::create_directories(folder + "/Library");
            Bundle::SetInfoForTesting(kDeviceBundleInfo);
            UseDeviceProfile("8.0");
        }
        // All of this state is global, so it is put back for the next case. The stores are reset
        // while the home still stands; the folder goes last, when the system folders no longer
        // point into it.
        ~DeviceHome()
        {
            Keychain::ResetForTesting();
            AlertView::ResetForTesting();
            Pasteboard::General().ClearForTesting();
            ResetExternalURLsForTesting();
            Application::SetIconBadgeNumber(0);
            ResetDeviceInfoForTesting();
            Bundle::SetInfoForTesting(nullptr);
            SystemFolders::ResetForTesting();
            RemoveTemporaryFolder(folder);
        }

        std::string folder;
    };

    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
    std::string FileBytes(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Takes over the text an entry point returned and frees it. A null pointer becomes the word
    // "null", so it can be compared like any other answer.
    std::string TakeText(char* text)
    {
        if (text == nullptr)
            return "null";
        std::string copy = text;
        free(text);
        return copy;
    }

    // 2 x 2 RGBA, bottom row first: red, green under blue, half-transparent white.
    const uint8_t kDevicePixels[16] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128 };

    class KeyChainEntryPointsTest : public ::testing::Test
    {
    protected:
        DeviceHome m_Home;
    };

    class DevicePluginsScriptingTest : public PluginBehaviourTest
    {
    protected:
        // The base class takes its objects down first; messages still queued for them are then
        // drained through a deliverer that drops them. Otherwise they would be delivered in the
        // next case. The usual deliverer is put back at the end.
        void TearDown() override
        {
            if (ProbeImage() != nullptr)
                Probe("DeviceProbe", "Forget");
            PluginBehaviourTest::TearDown();
            // Messages to objects of this case go before the next one starts.
            SetMessageDelivererForTesting(&DropMessage);
            SendMessage(GetSendMessageQueue());
            SetMessageDelivererForTesting(nullptr);
        }

        // Reports delivery without calling anyone, so the queue empties with no effect on
        // behaviour code.
        static MessageDeliveryResult DropMessage(const char*, const char*, const MessageArgument&) { return kMessageDelivered; }

        // A frame as the player runs it: the queued messages reach behaviour code first.
        void DeviceFrame()
        {
            // Because the queue is emptied before Frame(), a message queued during the frame waits
            // for the next call. The alert cases count on this.
            SendMessage(GetSendMessageQueue());
            Frame();
        }

        // Passes the texts as managed strings and returns the probe's answer as text: strings come
        // back in quotes, booleans as True or False, a null reference as null. That keeps an empty
        // string apart from none.
        std::string Call(const char* method, std::vector<std::string> texts = {})
        {
            std::vector<void*> arguments;
            for (const std::string& text : texts)
                arguments.push_back(String(text));
            return ProbeText("DeviceProbe", method, arguments);
        }

        std::string WritePNG(const char* name)
        {
            const std::string path = m_Home.folder + "/" + name;
            EXPECT_TRUE(WriteRGBA8AsPNG(path.c_str(), 2, 2, kDevicePixels));
            return path;
        }

        // A fixture member lives from before SetUp until after TearDown, so the temporary home
        // covers the whole case.
        DeviceHome m_Home;
    };
}

TEST_F(KeyChainEntryPointsTest, ItemsAreWrittenUpdatedAndReadUnderTheKeyAndTheBundleIdentifier)
{
    ASSERT_TRUE(KeyChainBinding_SetItem("player", "first"));
    KeychainItem item;
    KeychainQuery query;
    // Asks by account alone, so the checks below show which service and other attributes the entry
    // point filled in itself.
    query.account = core::string("player");
    ASSERT_EQ(kKeychainSuccess, Keychain::CopyMatching(query, item));
    EXPECT_EQ("player", item.account);
    EXPECT_EQ("player", item.generic);
    EXPECT_EQ("com.maker.town", item.service);
    EXPECT_EQ("", item.description);
    EXPECT_EQ(kKeychainAccessibleAfterFirstUnlock, item.accessible);
    EXPECT_EQ("first", item.data);

    // Back-date the item: the update gives it a new modification date.
    KeychainChanges old;
    // Two writes close together might carry the same date; starting from 1 makes the change
    // visible.
    old.modificationDate = int64_t(1);
    ASSERT_EQ(kKeychainSuccess, Keychain::Update(query, old));
    // Holds UTF-8 sequences of two, three and four bytes, which must come back byte for byte.
    const std::string value = "pa\xC3\xA9 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80";
    ASSERT_TRUE(KeyChainBinding_SetItem("player", value.c_str()));
    EXPECT_EQ(value, TakeText(KeyChainBinding_GetItem("player")));
    ASSERT_EQ(kKeychainSuccess, Keychain::CopyMatching(query, item));
    EXPECT_GT(item.modificationDate, 1);
    std::vector<KeychainItem> all;
    ASSERT_EQ(kKeychainSuccess, Keychain::CopyAllMatching(KeychainQuery(), all));
    // An empty query matches all items. Finding one shows that the second write updated the item
    // and did not add another.
    EXPECT_EQ(1u, all.size());

    // Another application's item of the same account is not ours to read.
    Bundle::SetInfoForTesting(R"({"CFBundleIdentifier": "com.other.app"})");
    // The account still matches, but reading also compares the service with the current bundle
    // identifier.
    EXPECT_EQ("null", TakeText(KeyChainBinding_GetItem("player")));
    Bundle::SetInfoForTesting(kDeviceBundleInfo);
    EXPECT_EQ("null", TakeText(KeyChainBinding_GetItem("nobody")));
    EXPECT_EQ("null", TakeText(KeyChainBinding_GetItem(nullptr)));
    // A lone 0xFF byte is not valid UTF-8, so the value is refused.
    EXPECT_FALSE(KeyChainBinding_SetItem("player", "\xFF"));
}

TEST_F(KeyChainEntryPointsTest, DeletingRemovesTheAccountsItemsOfEveryService)
{
    // Deleting nothing counts as a failure, here and again once the item is gone.
    EXPECT_FALSE(KeyChainBinding_DeleteItem("player"));
    ASSERT_TRUE(KeyChainBinding_SetItem("player", "ours"));
    KeychainItem other;
    other.account = "player";
    other.service = "com.other.app";
    // Added directly, since the entry point would store it under this application's identifier.
    ASSERT_EQ(kKeychainSuccess, Keychain::Add(other));
    ASSERT_TRUE(KeyChainBinding_SetItem("kept", "k"));

    EXPECT_TRUE(KeyChainBinding_DeleteItem("player"));
    KeychainQuery query;
    query.account = core::string("player");
    KeychainItem item;
    // The query names no service, so not found means that both items are gone. Deleting goes by
    // account alone, unlike reading.
    EXPECT_EQ(kKeychainItemNotFound, Keychain::CopyMatching(query, item));
    EXPECT_EQ("k", TakeText(KeyChainBinding_GetItem("kept")));
    EXPECT_FALSE(KeyChainBinding_DeleteItem("player"));
}

TEST_F(KeyChainEntryPointsTest, BelowSystemVersionFourNothingIsStored)
{
    UseDeviceProfile("3.2");
    EXPECT_FALSE(KeyChainBinding_SetItem("player", "v"));
    EXPECT_FALSE(std::filesystem::exists(Keychain::GetFilePath().c_str()));
    // Versions must be compared as numbers: as text, "10.0" would sort before "4.0" and be
    // refused.
    UseDeviceProfile("10.0");
    EXPECT_TRUE(KeyChainBinding_SetItem("player", "v"));
}

TEST_F(KeyChainEntryPointsTest, ACorruptStoreReadsAsNothingAndIsNotOverwritten)
{
    ASSERT_TRUE(KeyChainBinding_SetItem("player", "secret-value"));
    const std::string path = Keychain::GetFilePath().c_str();
    // Well-formed JSON, but the list holds a number where an item belongs, so the store must check
    // more than the syntax.
    std::ofstream(path, std::ios::trunc) << "{\"items\": [1]}";
    LogEntryCapture log;
    EXPECT_EQ("null", TakeText(KeyChainBinding_GetItem("player")));
    EXPECT_EQ(1u, log.Entries().size());
    // Writing over a store that cannot be read would lose whatever it held, so setting and
    // deleting both fail. Each adds one log entry to the one from reading, which makes three.
    EXPECT_FALSE(KeyChainBinding_SetItem("player", "another-value"));
    EXPECT_FALSE(KeyChainBinding_DeleteItem("player"));
    EXPECT_EQ(3u, log.Entries().size());
    // Byte for byte what the case wrote, so no failed call touched the file.
    EXPECT_EQ("{\"items\": [1]}", FileBytes(path));

    // A refused write leaves the old value readable.
    std::filesystem::remove(path);
    ASSERT_TRUE(KeyChainBinding_SetItem("player", "secret-value"));
    Keychain::SetWriteFailureForTesting(true);
    EXPECT_FALSE(KeyChainBinding_SetItem("player", "another-value"));
    Keychain::SetWriteFailureForTesting(false);
    EXPECT_EQ("secret-value", TakeText(KeyChainBinding_GetItem("player")));
    // The log covers both the corrupt store and the failed write; neither may put a stored value
    // into a message.
    for (const LogEntryCapture::Entry& entry : log.Entries())
    {
        EXPECT_EQ(std::string::npos, entry.message.find("secret-value")) << entry.message;
        EXPECT_EQ(std::string::npos, entry.message.find("another-value")) << entry.message;
    }
}

TEST_F(DevicePluginsScriptingTest, KeychainTextsSurviveARestartOfTheStore)
{
    EXPECT_EQ("False True", Call("KeyInit"));
    EXPECT_EQ("True", Call("KeySet", { "device", "\xE6\xBC\xA2-\xC3\xA9" }));
    EXPECT_EQ("True", Call("KeySet", { "device", "second" }));
    // Taken before the reset, to show that dropping the store's state does not rewrite the file.
    const std::string stored = FileBytes(Keychain::GetFilePath().c_str());

    // The store goes and comes back on the same file.
    Keychain::ResetForTesting();
    EXPECT_EQ(stored, FileBytes(Keychain::GetFilePath().c_str()));
    // Read from the file now, and the later of the two values written for the key.
    EXPECT_EQ("\"second\"", Call("KeyGet", { "device" }));
    EXPECT_EQ("False", Call("KeyDelete", { "missing" }));
    EXPECT_EQ("True", Call("KeyDelete", { "device" }));
    EXPECT_EQ("null", Call("KeyGet", { "device" }));
}

TEST_F(DevicePluginsScriptingTest, TextAndImagesMoveThroughThePasteboard)
{
    EXPECT_EQ("True", Call("PasteText", { "abc" }));
    EXPECT_EQ("\"abc\"", Call("PastedText"));
    core::string value;
    // Checks the native side as well, since the probe's reading could hide a wrong type name.
    ASSERT_TRUE(Pasteboard::General().GetValue("public.utf8-plain-text", value));
    EXPECT_EQ("abc", value);

    const std::string png = WritePNG("share.png");
    const std::string name = Call("PasteImage", { png });
    EXPECT_EQ("\"" + std::string(Pasteboard::General().GetName().c_str()) + "\"", name);
    ASSERT_TRUE(Pasteboard::General().GetValue("public.png", value));
    // PNG data contains zero bytes, so the string is built with its size. The file's own bytes are
    // on the pasteboard, not a new encoding.
    EXPECT_EQ(FileBytes(png), std::string(value.c_str(), value.size()));
    // The image replaces the whole content, so the text is gone, and asking for it gives null and
    // not an empty string.
    EXPECT_FALSE(Pasteboard::General().HasType("public.utf8-plain-text"));
    EXPECT_EQ("null", Call("PastedText"));
    EXPECT_EQ(nullptr, PasteBoardPlugin_Get());

    // An unreadable file changes nothing, and the name still comes back.
    EXPECT_EQ(name, Call("PasteImage", { m_Home.folder + "/absent.png" }));
    ASSERT_TRUE(Pasteboard::General().GetValue("public.png", value));
    EXPECT_EQ(FileBytes(png), std::string(value.c_str(), value.size()));
}

TEST_F(DevicePluginsScriptingTest, AnAlertsAnswerReachesTheCallbackInALaterFrame)
{
    MonoBehaviour* alert = AddGameBehaviour("Alerter", "SysAlert");
    ASSERT_NE(nullptr, alert);
    // The native object's handle as text; "0" stands for none.
    const std::string handle = Call("Listen", { "Alerter" });
    EXPECT_NE("0", handle);
    EXPECT_EQ(1, SysAlert::GetLiveCountForTesting());
    // A second listener keeps the one native object.
    EXPECT_EQ(handle, Call("Listen", { "Alerter" }));
    EXPECT_EQ(1, SysAlert::GetLiveCountForTesting());

    struct Tap
    {
        // Both buttons are tried in turn with the same listener, so the second round also shows
        // that it still works after an answer.
        int button;
        const char* heard;
    } taps[] = { { 1, "1" }, { 0, "0" } };
    for (const Tap& tap : taps)
    {
        Call("Show", { "msg", "No", "Yes" });
        const std::vector<AlertView*> shown = AlertView::GetVisibleAlertsForTesting();
        ASSERT_EQ(1u, shown.size());
        EXPECT_FALSE(shown[0]->HasTitle());
        EXPECT_EQ("msg", shown[0]->GetMessage());
        // The first text given to Show is the cancel button, at index 0.
        EXPECT_EQ(0, shown[0]->GetCancelButtonIndex());
        ASSERT_EQ(2, shown[0]->GetButtonCount());
        EXPECT_EQ("No", shown[0]->GetButtonTitle(0));
        EXPECT_EQ("Yes", shown[0]->GetButtonTitle(1));

        ASSERT_TRUE(AlertView::AnswerAlert(tap.button));
        EXPECT_TRUE(AlertView::GetVisibleAlertsForTesting().empty());
        // The answer takes two frames. The first one empties the queue before the answer is put
        // into it; the second delivers it at its start.
        EXPECT_EQ("", Call("TakeAnswers"));
        DeviceFrame();
        EXPECT_EQ("", Call("TakeAnswers")) << "the answer is queued, not yet delivered";
        DeviceFrame();
        const std::string answers = Call("TakeAnswers");
        // Only the part from the first space on is compared, which is the button heard; for button
        // 1 that is " 1".
        EXPECT_EQ(std::string(" ") + tap.heard, answers.substr(answers.find(' '))) << answers;
    }

    DestroyObjectImmediate(alert->GetGameObject());
    // The native object goes with its component, and the managed handle reads zero again.
    EXPECT_EQ(0, SysAlert::GetLiveCountForTesting());
    EXPECT_EQ("0", Call("AlertHandle"));
}

TEST_F(DevicePluginsScriptingTest, AnAlertAnsweredAfterItsComponentWentTellsNoOne)
{
    MonoBehaviour* alert = AddGameBehaviour("Alerter", "SysAlert");
    Call("Listen", { "Alerter" });
    Call("Show", { "msg", "No", "Yes" });
    // The component goes while its alert is still on screen. The alert can be answered all the
    // same.
    DestroyObjectImmediate(alert->GetGameObject());
    ASSERT_TRUE(AlertView::AnswerAlert(1));
    DeviceFrame();
    // The frame before would have queued the answer. An empty queue shows that it was never sent,
    // not merely that nobody received it.
    EXPECT_EQ(0u, GetSendMessageQueue().GetCount());
    DeviceFrame();
    EXPECT_EQ("", Call("TakeAnswers"));
}

TEST_F(DevicePluginsScriptingTest, PNGAndJPEGFilesSaveAsNumberedPNGsOfTheSamePixels)
{
    LogEntryCapture log;
    Call("SavePhoto", { WritePNG("photo.png") });
    Call("SavePhoto", { ImageFixtureFolder() + "/red_over_blue_8x8.jpg" });
    std::ofstream(m_Home.folder + "/text.png") << "no picture";
    // The name ends in .png but the content is no picture. It and the absent file are passed over
    // without a log entry and use up no number.
    Call("SavePhoto", { m_Home.folder + "/text.png" });
    Call("SavePhoto", { m_Home.folder + "/absent.jpg" });
    const std::vector<core::string> saved = SavedPhotosAlbum::GetSavedPhotosForTesting();
    ASSERT_EQ(2u, saved.size());
    EXPECT_EQ(m_Home.folder + "/SavedPhotos/0001.png", saved[0].c_str());
    EXPECT_EQ(m_Home.folder + "/SavedPhotos/0002.png", saved[1].c_str());

    int width = 0, height = 0;
    dynamic_array<uint8_t> pixels(kMemTexture), source(kMemTexture);
    ASSERT_TRUE(ReadPNGAsRGBA8(saved[0].c_str(), width, height, pixels));
    ASSERT_EQ(2, width);
    ASSERT_EQ(2, height);
    // Compared with the written file read back, so both sides went through the same reader.
    ASSERT_TRUE(ReadPNGAsRGBA8((m_Home.folder + "/photo.png").c_str(), width, height, source));
    ASSERT_EQ(source.size(), pixels.size());
    EXPECT_EQ(0, memcmp(source.data(), pixels.data(), pixels.size()));

    // The JPEG's own decoding, pixel for pixel.
    const std::string jpeg = FileBytes(ImageFixtureFolder() + "/red_over_blue_8x8.jpg");
    // JPEG decoders may differ slightly in their results, so the expected pixels come from the
    // platform's own decoder and not from fixed colours.
    Image* decoded = Image::CreateWithData(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size());
    ASSERT_NE(nullptr, decoded);
    ASSERT_TRUE(ReadPNGAsRGBA8(saved[1].c_str(), width, height, pixels));
    ASSERT_EQ(decoded->GetPixels().size(), pixels.size());
    EXPECT_EQ(0, memcmp(decoded->GetPixels().data(), pixels.data(), pixels.size()));
    // The image belongs to the caller and is deleted under the texture memory label.
    DUROZ_DELETE(decoded, kMemTexture);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(DevicePluginsScriptingTest, URLSchemesFreeSpaceAndTheBadge)
{
    // The answer depends on registered schemes: the same address is refused now and accepted after
    // the registration.
    EXPECT_EQ("False", Call("CanOpen", { "messenger://share?text=a" }));
    RegisterOpenableURLSchemeForTesting("messenger");
    EXPECT_EQ("True", Call("CanOpen", { "messenger://share?text=a" }));
    // Schemes are compared without regard to case.
    EXPECT_EQ("True", Call("CanOpen", { "MESSENGER://x" }));
    EXPECT_EQ("False", Call("CanOpen", { "other://x" }));
    EXPECT_EQ("False", Call("CanOpen", { "" }));

    const long long reported = std::stoll(Call("FreeSize"));
    struct statvfs attributes;
    ASSERT_EQ(0, statvfs((m_Home.folder + "/Library").c_str(), &attributes));
    // Blocks free to ordinary users times the block unit. Both are widened before multiplying, so
    // the product does not overflow where those fields are 32 bits wide.
    const long long measured = (long long)attributes.f_bavail * (long long)attributes.f_frsize;
    EXPECT_GT(reported, 0);
    // Other programs may write to the disk between the two measurements, hence the 64 MB of
    // leeway.
    EXPECT_NEAR(double(measured), double(reported), 64.0 * 1024 * 1024);
    // A folder that does not exist cannot be measured, and the answer is then zero.
    SystemFolders::SetFolderForTesting(SystemFolders::kLibrary, (m_Home.folder + "/no such folder").c_str());
    EXPECT_EQ("0", Call("FreeSize"));

    // Starts from 5, so a call that did nothing would be noticed.
    Application::SetIconBadgeNumber(5);
    Call("ClearBadge");
    EXPECT_EQ(0, Application::GetIconBadgeNumber());
}
