#include "Classes/Duroz/HardwareStatsReport.h"

#include <cstdio>
#include <cstring>
#include "Classes/Duroz/ComputeMD5.h"
#include "Platform/Application/Bundle.h"
#include "Platform/Device/DeviceInfo.h"
#include "Runtime/Core/Files/CommandLine.h"
#include "Runtime/Core/Utility/EngineVersion.h"
#include "Runtime/Core/Utility/PlatformIdentity.h"
#include "Runtime/Core/Web/WWW.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerState.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace hardwarestats_detail
{
const char* const kStatsDoneKey = "StatsDone";
const size_t kSaltLength = 28;
WWW* gRequest = nullptr;

core::string Decimal(long long value)
{
    char text[24];
    snprintf(text, sizeof(text), "%lli", value);
    return text;
}

bool GetEndpoint(core::string& url, core::string& salt)
{
    core::string host;
    if (!Bundle::Main().GetInfoString("HardwareStatsHost", host) || host.empty() ||
        !Bundle::Main().GetInfoString("HardwareStatsSalt", salt) || salt.size() != kSaltLength)
        return false;
    if (host.find("://") == core::string::npos)
        host = "http://" + host;
    while (!host.empty() && host.back() == '/')
        host.pop_back();
    url = host + "/HWStats.cgi";
    return true;
}

void StartShellReport()
{
    HardwareStatsReport(gRequest);
}

void ReleaseShellReport()
{
    ReleaseHardwareStatsRequest(gRequest);
}
} // namespace hardwarestats_detail

using namespace hardwarestats_detail;

core::string UrlEncodeStatsValue(const core::string& text)
{
    static const char kSpecial[] = "@&;:<>=?\"'/\\!#%+";
    core::string encoded;
    encoded.reserve(text.size());
    for (unsigned char byte : text)
    {
        if (byte == ' ')
            encoded += '+';
        else if (byte < 0x20 || byte > 0x7E || strchr(kSpecial, byte) != nullptr)
        {
            char escape[4];
            snprintf(escape, sizeof(escape), "%%%02x", byte);
            encoded += escape;
        }
        else
            encoded += char(byte);
    }
    return encoded;
}

core::string ShortenGfxVersion(const core::string& version, const core::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    if (at == core::string::npos || at < 2)
        return version;
    core::string shortened = version;
    shortened.erase(at - 1, driver.size() + 1);
    return shortened;
}

void HardwareStatsReport(WWW*& holder)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (!IsHumanControllingUs() || settings == nullptr || !settings->enableHWStatistics || GetPrefsBool(kStatsDoneKey, false))
        return;
    core::string url, salt;
    if (!GetEndpoint(url, salt))
        return;
    SetPrefsBool(kStatsDoneKey, true);

    core::string os, cpu;
    GetOperatingSystem(os);
    GetProcessorType(cpu);
    if (cpu.empty())
        cpu = "UNKNOWN";
    const GraphicsCapabilities& caps = GetGraphicsCaps();
    const core::string gfxversion = ShortenGfxVersion(caps.deviceVersionString, caps.driverVersionString);
    int flags = 0x8C0;
    if (caps.hasNativeDepthTexture)
        flags |= 1 << 24;
    if (caps.hasNativeShadowMap)
        flags |= 1 << 25;
    ScreenManager& screen = GetScreenManager();
    char screenText[32];
    snprintf(screenText, sizeof(screenText), "%u x %u", unsigned(screen.GetWidth()), unsigned(screen.GetHeight()));
    const core::string uuid = GetUniqueIdentifier() != nullptr ? GetUniqueIdentifier() : "";
    const core::string model = GetDeviceModel() != nullptr ? GetDeviceModel() : "";
    const BuildSettings* build = GetBuildSettingsPtr();
    const core::string buildVersion = build != nullptr ? build->m_Version : core::string("0.0.0");

    const core::string digestInput = salt + uuid + os + cpu + caps.rendererString + caps.vendorString + gfxversion;
    const core::string hash = ComputeMD5Hex(digestInput.data(), digestInput.size());

    core::string body;
    body += "os=" + UrlEncodeStatsValue(os);
    body += "&cpu=" + UrlEncodeStatsValue(cpu);
    body += "&gfxname=" + UrlEncodeStatsValue(caps.rendererString);
    body += "&gfxvendor=" + UrlEncodeStatsValue(caps.vendorString);
    body += "&gfxversion=" + UrlEncodeStatsValue(gfxversion);
    body += "&gfxdriver=" + UrlEncodeStatsValue(caps.driverVersionString);
    body += "&cpucount=" + Decimal(GetDeviceProcessorCount());
    body += "&ram=" + Decimal(GetPhysicalMemoryMB());
    body += "&vram=" + Decimal((long long)caps.videoMemoryMB);
    body += "&screen=" + UrlEncodeStatsValue(screenText);
    body += "&platform=" + Decimal(GetRuntimePlatform());
    body += "&flags=" + Decimal(flags);
    body += "&hash=" + hash;
    body += "&appId=" + UrlEncodeStatsValue(settings->iPhoneBundleIdentifier);
    body += "&uuid=" + uuid;
    body += "&model=" + model;
    body += "&duroz=" + core::string(kEngineVersion);
    body += "&build=" + buildVersion;

    WWW::HeaderMap headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    ReleaseHardwareStatsRequest(holder);
    holder = CreateWWW(url.c_str(), body.data(), int(body.size()), headers, false, 0, 0);
}

void ReleaseHardwareStatsRequest(WWW*& holder)
{
    if (holder == nullptr)
        return;
    holder->Release();
    holder = nullptr;
}

void InstallHardwareStatsHooks()
{
    GetEngineLifecycleHooks().startHardwareStatsReport = &StartShellReport;
    GetPlayerStateHooks().releaseHardwareStatsReport = &ReleaseShellReport;
}

WWW* GetHardwareStatsRequest()
{
    return gRequest;
}
