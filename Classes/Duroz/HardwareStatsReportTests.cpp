#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include "Classes/Duroz/ComputeMD5.h"
#include "Classes/Duroz/HardwareStatsReport.h"
#include "Classes/iPhoneWWW.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Application/RunLoop.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Core/Files/CommandLine.h"
#include "Runtime/Core/Web/WWW.h"
#include "Runtime/GfxDevice/GLES/GraphicsCapsGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Shaders/Properties/GraphicsCapsChecks.h"
#include "Tests/Support/GLTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/PlayerStateTestFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestScreenManager.h"

namespace
{
const char* const kTestSalt = "0123456789abcdefghijklmnopqr";

class HardwareStatsReportTest : public PlayerStateTesting::PlayerStateTest
{
protected:
    void SetUp() override
    {
        PlayerStateTest::SetUp();
        m_Folder = MakeTemporaryFolder("hwstats");
        UserDefaults::SetPathForTesting((m_Folder + "/prefs.json").c_str());
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCapabilities& caps = GetGraphicsCaps();
        caps.rendererString = "llvmpipe (LLVM 15.0.6, 256 bits)";
        caps.vendorString = "Mesa/X.org";
        caps.versionString = "OpenGL ES 2.0 Mesa 22.3.6";
        caps.deviceVersionString = "OpenGL ES 2.0 Mesa 22.3.6";
        caps.driverVersionString = "Mesa 22.3.6";
        caps.videoMemoryMB = 256.7f;
        caps.hasNativeDepthTexture = true;
        caps.hasNativeShadowMap = false;
        DeviceProfile profile = GetMachineDeviceProfile();
        profile.systemName = "Duroz OS";
        profile.systemVersion = "7.1";
        profile.machine = "iPhone6,1";
        profile.hasMacAddress = true;
        profile.physicalMemoryMB = 1024;
        profile.processorCount = 2;
        SetDeviceProfileForTesting(profile);
        TestScreenManager& screen = InstallTestScreenManager();
        screen.width = 640;
        screen.height = 1136;
        GetPlayerSettings().iPhoneBundleIdentifier = "com.a&b=c";
        GetPlayerSettings().enableHWStatistics = true;
        const char* argv[] = {"player"};
        StoreCommandLineArguments(1, argv);
        SetWWWCreateFunction(&CreateiPhoneWWW);
        SetEndpoint(m_Server.Url(""));
    }
    void TearDown() override
    {
        ReleaseHardwareStatsRequest(m_Holder);
        SetWWWCreateFunction(nullptr);
        Bundle::SetInfoForTesting("{}");
        ReleaseScreenManager();
        ResetDeviceInfoForTesting();
        GetGraphicsCaps() = m_SavedCaps;
        UserDefaults::ResetForTesting();
        RemoveTemporaryFolder(m_Folder);
        PlayerStateTest::TearDown();
    }
    void SetEndpoint(const std::string& host, const char* salt = kTestSalt)
    {
        Bundle::SetInfoForTesting(("{\"HardwareStatsHost\": \"" + host + "\", \"HardwareStatsSalt\": \"" + salt + "\"}").c_str());
    }
    bool WaitForRequests(size_t count)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_Server.Requests().size() < count)
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            RunLoop::Main().RunOnce(0.02);
        }
        return true;
    }
    void TurnFor(double seconds)
    {
        // The fixture's fake clock stands still: wall time decides.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until)
            RunLoop::Main().RunOnce(0.02);
    }
    static std::string Field(const std::string& body, const std::string& name)
    {
        const std::string key = name + "=";
        size_t at = body.compare(0, key.size(), key) == 0 ? 0 : body.find("&" + key);
        if (at == std::string::npos)
            return "<missing>";
        at = body.find('=', at) + 1;
        return body.substr(at, body.find('&', at) - at);
    }

    LoopbackHttpServer m_Server;
    std::string m_Folder;
    GraphicsCapabilities m_SavedCaps;
    WWW* m_Holder = nullptr;
};
} // namespace

TEST(UrlEncodeStatsValue, EncodesBlanksSpecialsAndBytesOutsidePrintableAscii)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"640 x 1136", "640+x+1136"},
        {"a&b=c", "a%26b%3dc"},
        {"@;:<>?\"'/\\!#%+", "%40%3b%3a%3c%3e%3f%22%27%2f%5c%21%23%25%2b"},
        {"\x01\x7f\xc3\xa9~", "%01%7f%c3%a9~"},
        {"Plain-text_1.0(x)", "Plain-text_1.0(x)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, std::string(UrlEncodeStatsValue(c.in).c_str())) << c.in;
}

TEST(ShortenGfxVersion, RemovesTheDriverTextAndTheCharacterBeforeItFromPositionTwo)
{
    struct Case
    {
        const char* version;
        const char* driver;
        const char* out;
    } cases[] = {
        {"OpenGL ES 2.0 Mesa 22.3.6", "Mesa 22.3.6", "OpenGL ES 2.0"},
        {"OpenGL ES 3.0 IMGSGX543-124.1 extra", "IMGSGX543-124.1", "OpenGL ES 3.0 extra"},
        {"Mesa 22.3.6 OpenGL", "Mesa 22.3.6", "Mesa 22.3.6 OpenGL"},
        {"xMesa", "Mesa", "xMesa"},
        {"ab Mesa", "Mesa", "ab"},
        {"OpenGL ES 2.0", "Mesa", "OpenGL ES 2.0"},
        {"OpenGL ES 2.0", "", "OpenGL ES 2.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, std::string(ShortenGfxVersion(c.version, c.driver).c_str())) << c.version;
}

TEST(ComputeMD5, DigestsOfKnownTexts)
{
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", std::string(ComputeMD5Hex("abc", 3).c_str()));
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", std::string(ComputeMD5Hex(nullptr, 0).c_str()));
    uint8_t digest[16];
    EXPECT_TRUE(ComputeMD5("abc", 3, digest));
    EXPECT_EQ(0x90, digest[0]);
    EXPECT_EQ(0x72, digest[15]);
}

TEST_F(HardwareStatsReportTest, PostsTheFormOnceAndMarksItSentBefore)
{
    ASSERT_TRUE(m_Server.IsRunning());
    HardwareStatsReport(m_Holder);
    ASSERT_NE(nullptr, m_Holder);
    EXPECT_EQ("yes", std::string(GetPrefsString("StatsDone").c_str()));
    ASSERT_TRUE(WaitForRequests(1));
    const LoopbackHttpServer::Request request = m_Server.Requests()[0];
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ("/HWStats.cgi", request.path);
    EXPECT_EQ("application/x-www-form-urlencoded", request.Header("Content-Type"));
    const std::string& body = request.body;
    EXPECT_EQ(0u, body.find("os=Duroz+OS+7.1&cpu="));
    EXPECT_EQ("640+x+1136", Field(body, "screen"));
    EXPECT_EQ("OpenGL+ES+2.0", Field(body, "gfxversion"));
    EXPECT_EQ("Mesa+22.3.6", Field(body, "gfxdriver"));
    EXPECT_EQ("llvmpipe+(LLVM+15.0.6,+256+bits)", Field(body, "gfxname"));
    EXPECT_EQ("Mesa%2fX.org", Field(body, "gfxvendor"));
    EXPECT_EQ("16779456", Field(body, "flags"));
    EXPECT_EQ("8", Field(body, "platform"));
    EXPECT_EQ("2", Field(body, "cpucount"));
    EXPECT_EQ("1024", Field(body, "ram"));
    EXPECT_EQ("256", Field(body, "vram"));
    EXPECT_EQ("com.a%26b%3dc", Field(body, "appId"));
    EXPECT_EQ("4.5.4p2", Field(body, "duroz"));
    EXPECT_EQ(GetUniqueIdentifier(), Field(body, "uuid"));
    EXPECT_EQ(GetDeviceModel(), Field(body, "model"));
    core::string cpu;
    GetProcessorType(cpu);
    const std::string input = std::string(kTestSalt) + GetUniqueIdentifier() + "Duroz OS 7.1" + cpu.c_str() +
                              "llvmpipe (LLVM 15.0.6, 256 bits)" + "Mesa/X.org" + "OpenGL ES 2.0";
    EXPECT_EQ(std::string(ComputeMD5Hex(input.data(), input.size()).c_str()), Field(body, "hash"));
    const std::vector<std::string> order = {"os", "cpu", "gfxname", "gfxvendor", "gfxversion", "gfxdriver", "cpucount", "ram", "vram",
                                            "screen", "platform", "flags", "hash", "appId", "uuid", "model", "duroz", "build"};
    size_t last = 0;
    for (const std::string& name : order)
    {
        const size_t at = body.find((name == "os" ? "" : "&") + name + "=");
        ASSERT_NE(std::string::npos, at) << name;
        EXPECT_LE(last, at) << name;
        last = at;
    }

    WWW* second = nullptr;
    HardwareStatsReport(second);
    EXPECT_EQ(nullptr, second);
    TurnFor(0.3);
    EXPECT_EQ(1u, m_Server.Requests().size());
}

TEST_F(HardwareStatsReportTest, NothingIsWrittenOrSentWhenItMustNotReport)
{
    struct Case
    {
        const char* what;
        bool batchmode;
        bool enabled;
        bool endpoint;
        const char* salt;
    } cases[] = {
        {"batchmode", true, true, true, kTestSalt},
        {"statistics off", false, false, true, kTestSalt},
        {"no host", false, true, false, kTestSalt},
        {"short salt", false, true, true, "tooshort"},
    };
    for (const Case& c : cases)
    {
        const char* argv[] = {"player", c.batchmode ? "-batchmode" : "-other"};
        StoreCommandLineArguments(2, argv);
        GetPlayerSettings().enableHWStatistics = c.enabled;
        SetEndpoint(c.endpoint ? m_Server.Url("") : "", c.salt);
        HardwareStatsReport(m_Holder);
        EXPECT_EQ(nullptr, m_Holder) << c.what;
        EXPECT_FALSE(PlayerPrefs::HasKey("StatsDone")) << c.what;
    }
    TurnFor(0.3);
    EXPECT_TRUE(m_Server.Requests().empty());
}

TEST_F(HardwareStatsReportTest, AStoredNoOrOtherTextStillReports)
{
    size_t sent = 0;
    for (const char* stored : {"no", "YES"})
    {
        SetPrefsString("StatsDone", stored);
        HardwareStatsReport(m_Holder);
        EXPECT_NE(nullptr, m_Holder) << stored;
        EXPECT_EQ("yes", std::string(GetPrefsString("StatsDone").c_str())) << stored;
        EXPECT_TRUE(WaitForRequests(++sent)) << stored;
        ReleaseHardwareStatsRequest(m_Holder);
        EXPECT_EQ(nullptr, m_Holder);
    }
}

TEST_F(HardwareStatsReportTest, TheEngineHookReportsWhatTheGLES20ProbeFoundAndCleanupReleasesIt)
{
    GLTestFixture::PrepareEnvironment(2);
    GLContextEGL context;
    ASSERT_TRUE(context.Create(2));
    ASSERT_TRUE(context.MakeCurrent());
    ResetGLExtensionCache();
    GetGraphicsCaps() = GraphicsCapabilities();
    {
        ConsoleCapture quiet;
        InitGfxCapsGLES20(GetGraphicsCaps());
    }
    ASSERT_EQ(0u, GetGraphicsCaps().deviceVersionString.find("OpenGL ES 2.0 ")) << GetGraphicsCaps().deviceVersionString.c_str();

    const EngineLifecycleHooks savedEngine = GetEngineLifecycleHooks();
    const PlayerStateHooks savedState = GetPlayerStateHooks();
    InstallHardwareStatsHooks();
    GetEngineLifecycleHooks().startHardwareStatsReport();
    EXPECT_NE(nullptr, GetHardwareStatsRequest());
    EXPECT_EQ("yes", std::string(GetPrefsString("StatsDone").c_str()));
    const bool arrived = WaitForRequests(1);
    GetPlayerStateHooks().releaseHardwareStatsReport();
    EXPECT_EQ(nullptr, GetHardwareStatsRequest());
    GetEngineLifecycleHooks() = savedEngine;
    GetPlayerStateHooks() = savedState;
    ResetGLExtensionCache();
    GLContextEGL::ClearCurrent();
    context.Destroy();

    ASSERT_TRUE(arrived);
    const std::string body = m_Server.Requests()[0].body;
    EXPECT_EQ("OpenGL+ES+2.0", Field(body, "gfxversion")) << "the driver text leaves the version";
    EXPECT_EQ("16779456", Field(body, "flags")) << "depth textures, no shadow samplers";
}
