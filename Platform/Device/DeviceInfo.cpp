#include "Platform/Device/DeviceInfo.h"
#include "Platform/Application/Bundle.h"
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <openssl/evp.h>
#include <uuid/uuid.h>
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Foundation/SystemFolders.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Core/Utility/StringFormat.h"

namespace
{
    const char* const kVendorIdentifierFile = "VendorIdentifier";

    struct Caches
    {
        bool hasProfile = false;
        DeviceProfile profile;
        core::string uniqueIdentifier;
        core::string vendorIdentifier;
        int generation = 0;
        float screenDPI = -1.0f;
        int systemLanguage = -1;
        int physicalMemoryMB = 0;
        bool screenSleepAllowed = true;
        int vibrations = 0;
    };

    Caches* gCaches = nullptr;

    Caches& GetCaches()
    {
        if (gCaches == nullptr)
            gCaches = DUROZ_NEW(Caches, kMemDefault)();
        return *gCaches;
    }

    const DeviceProfile& Profile()
    {
        Caches& caches = GetCaches();
        if (!caches.hasProfile)
        {
            caches.profile = GetMachineDeviceProfile();
            caches.hasProfile = true;
        }
        return caches.profile;
    }

    bool StartsWith(const char* text, const char* prefix)
    {
        return strncmp(text, prefix, strlen(prefix)) == 0;
    }

    // The number after the comma of "iPad2,5".
    int NumberAfterComma(const char* machine)
    {
        const char* comma = strchr(machine, ',');
        return comma != nullptr ? atoi(comma + 1) : 0;
    }

    bool IsUuidText(const core::string& text)
    {
        uuid_t parsed;
        return text.size() == 36 && uuid_parse(text.c_str(), parsed) == 0;
    }

    bool WriteWhole(const core::string& path, const core::string& contents)
    {
        const core::string temporary = path + ".tmp";
        FILE* file = fopen(temporary.c_str(), "wb");
        if (file == nullptr)
            return false;
        bool written = fwrite(contents.data(), 1, contents.size(), file) == contents.size();
        written = fclose(file) == 0 && written;
        if (!written || rename(temporary.c_str(), path.c_str()) != 0)
        {
            remove(temporary.c_str());
            return false;
        }
        return true;
    }
}

int DeviceGenerationFromMachine(const char* machine)
{
    if (machine == nullptr)
        return 0;
    struct Exact
    {
        const char* name;
        bool prefix;
        int generation;
    };
    static const Exact kFixed[] = {
        { "iPhone2,1", false, 3 },
        { "iPhone3,", true, 8 },
        { "iPhone4,", true, 11 },
        { "iPhone6,", true, 18 },
        { "iPhone7,2", true, 21 },
        { "iPhone7,1", true, 22 },
        { "iPod1,1", false, 4 },
        { "iPod2,1", false, 5 },
        { "iPod3,1", false, 6 },
        { "iPod4,1", false, 9 },
        { "iPod5,", true, 14 },
        { "iPad1,1", false, 7 },
    };
    for (const Exact& entry : kFixed)
    {
        if (entry.prefix ? StartsWith(machine, entry.name) : strcmp(machine, entry.name) == 0)
            return entry.generation;
    }
    struct Split
    {
        const char* prefix;
        int below;
        int low;
        int high;
    };
    static const Split kSplit[] = {
        { "iPhone5,", 3, 13, 17 },
        { "iPad2,", 5, 10, 15 },
        { "iPad3,", 4, 12, 16 },
        { "iPad4,", 4, 19, 20 },
    };
    for (const Split& entry : kSplit)
    {
        if (StartsWith(machine, entry.prefix))
            return NumberAfterComma(machine) < entry.below ? entry.low : entry.high;
    }
    if (StartsWith(machine, "iPhone"))
        return 10001;
    if (StartsWith(machine, "iPad"))
        return 10002;
    if (StartsWith(machine, "iPod"))
        return 10003;
    return 0;
}

int SystemLanguageFromCode(const char* languageCode)
{
    struct Entry
    {
        const char* code;
        int language;
    };
    static const Entry kLanguages[] = {
        { "af", 0 },
        { "ar", 1 },
        { "eu", 2 },
        { "be", 3 },
        { "bg", 4 },
        { "ca", 5 },
        { "zh", 6 },
        { "hr", 31 },
        { "cs", 7 },
        { "da", 8 },
        { "nl", 9 },
        { "en", 10 },
        { "et", 11 },
        { "fo", 12 },
        { "fi", 13 },
        { "fr", 14 },
        { "de", 15 },
        { "el", 16 },
        { "he", 17 },
        { "iw", 17 },
        { "hu", 18 },
        { "is", 19 },
        { "id", 20 },
        { "in", 20 },
        { "it", 21 },
        { "ja", 22 },
        { "ko", 23 },
        { "lv", 24 },
        { "lt", 25 },
        { "no", 26 },
        { "nb", 26 },
        { "pl", 27 },
        { "pt", 28 },
        { "ro", 29 },
        { "ru", 30 },
        { "sr", 31 },
        { "sk", 32 },
        { "sl", 33 },
        { "es", 34 },
        { "sv", 35 },
        { "th", 36 },
        { "tr", 37 },
        { "uk", 38 },
        { "vi", 39 },
    };
    if (languageCode == nullptr || strlen(languageCode) < 2)
        return 40;
    for (const Entry& entry : kLanguages)
    {
        if (strncmp(entry.code, languageCode, 2) == 0)
            return entry.language;
    }
    return 40;
}

int CompareNumerically(const char* a, const char* b)
{
    while (*a != 0 && *b != 0)
    {
        if (isdigit(static_cast<unsigned char>(*a)) && isdigit(static_cast<unsigned char>(*b)))
        {
            // Compare the two runs of digits by value: leading zeros do not count.
            while (*a == '0')
                ++a;
            while (*b == '0')
                ++b;
            const char* endA = a;
            const char* endB = b;
            while (isdigit(static_cast<unsigned char>(*endA)))
                ++endA;
            while (isdigit(static_cast<unsigned char>(*endB)))
                ++endB;
            if (endA - a != endB - b)
                return endA - a < endB - b ? -1 : 1;
            const int order = strncmp(a, b, endA - a);
            if (order != 0)
                return order < 0 ? -1 : 1;
            a = endA;
            b = endB;
            continue;
        }
        if (*a != *b)
            return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b) ? -1 : 1;
        ++a;
        ++b;
    }
    if (*a == *b)
        return 0;
    return *a == 0 ? -1 : 1;
}

core::string UniqueIdentifierFromMacAddress(const unsigned char mac[6])
{
    char text[18];
    snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text, 17, digest, &length, EVP_md5(), nullptr) != 1 || length != 16)
        return core::string();
    core::string hex;
    for (unsigned int i = 0; i < length; ++i)
        hex += Format("%02x", digest[i]);
    return hex;
}

DeviceProfile GetMachineDeviceProfile()
{
    DeviceProfile profile;
    struct utsname name;
    if (uname(&name) == 0)
    {
        profile.machine = name.machine;
        profile.systemName = name.sysname;
    }
    // The system version the shell's rules compare with is the package's, not the host kernel's,
    // so that every machine gives the same flags; the newest system they know by default.
    if (!Bundle::Main().GetInfoString("SystemVersion", profile.systemVersion) || profile.systemVersion.empty())
        profile.systemVersion = "8.0";
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) == 0)
        profile.deviceName = host;

    struct ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0)
    {
        for (struct ifaddrs* it = interfaces; it != nullptr; it = it->ifa_next)
        {
            if (it->ifa_addr == nullptr || (it->ifa_flags & IFF_LOOPBACK) != 0)
                continue;
            if (it->ifa_addr->sa_family == AF_PACKET && !profile.hasMacAddress)
            {
                const struct sockaddr_ll* link = reinterpret_cast<const struct sockaddr_ll*>(it->ifa_addr);
                static const unsigned char kZero[6] = {};
                if (link->sll_halen == 6 && memcmp(link->sll_addr, kZero, 6) != 0)
                {
                    memcpy(profile.macAddress, link->sll_addr, 6);
                    profile.hasMacAddress = true;
                }
            }
            if (it->ifa_addr->sa_family == AF_INET && (it->ifa_flags & IFF_UP) != 0 && (it->ifa_flags & IFF_RUNNING) != 0)
                profile.reachabilityFlags = kReachabilityReachable;
        }
        freeifaddrs(interfaces);
    }

    struct sysinfo system;
    if (sysinfo(&system) == 0 && system.totalram > 0)
        profile.physicalMemoryMB = static_cast<int>((static_cast<unsigned long long>(system.totalram) * system.mem_unit) >> 20);
    else
    {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages > 0 && pageSize > 0)
            profile.physicalMemoryMB = static_cast<int>((static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize)) >> 20);
    }
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    profile.processorCount = processors > 0 ? static_cast<int>(processors) : 1;
    return profile;
}

const char* GetUniqueIdentifier()
{
    Caches& caches = GetCaches();
    if (caches.uniqueIdentifier.empty())
    {
        const DeviceProfile& profile = Profile();
        // From 7.0 the address is not given out; without a readable address neither.
        if (!IsSystemVersionAtLeast("7.0") && profile.hasMacAddress)
            caches.uniqueIdentifier = UniqueIdentifierFromMacAddress(profile.macAddress);
        if (caches.uniqueIdentifier.empty())
        {
            const char* vendor = GetVendorIdentifier();
            caches.uniqueIdentifier = vendor != nullptr ? vendor : "";
        }
    }
    return caches.uniqueIdentifier.c_str();
}

const char* GetVendorIdentifier()
{
    Caches& caches = GetCaches();
    if (!caches.vendorIdentifier.empty())
        return caches.vendorIdentifier.c_str();

    // Made once and kept, so it stays the same across runs until the application is removed.
    const core::string library = SystemFolders::Get(SystemFolders::kLibrary);
    const core::string path = library.empty() ? core::string() : AppendPathName(library, kVendorIdentifierFile);
    if (!path.empty())
    {
        FILE* file = fopen(path.c_str(), "rb");
        if (file != nullptr)
        {
            char text[64] = {};
            const size_t count = fread(text, 1, sizeof(text) - 1, file);
            fclose(file);
            const core::string read(text, count);
            if (IsUuidText(read))
                caches.vendorIdentifier = read;
            else
                ErrorString(Format("The vendor identifier in '%s' could not be read; a new one is made.", path.c_str()));
        }
    }
    if (caches.vendorIdentifier.empty())
    {
        uuid_t made;
        uuid_generate(made);
        char text[37];
        uuid_unparse_upper(made, text);
        caches.vendorIdentifier = text;
        if (!path.empty() && !WriteWhole(path, caches.vendorIdentifier))
            ErrorString(Format("The vendor identifier could not be written to '%s'.", path.c_str()));
    }
    return caches.vendorIdentifier.c_str();
}

const char* GetAdvertisingIdentifier()
{
    return nullptr;
}

bool IsAdvertisingTrackingEnabled()
{
    return false;
}

const char* GetDeviceName()
{
    return Profile().deviceName.c_str();
}

const char* GetSystemName()
{
    return Profile().systemName.c_str();
}

const char* GetSystemVersion()
{
    return Profile().systemVersion.c_str();
}

const char* GetDeviceModel()
{
    return Profile().machine.c_str();
}

int GetDeviceGeneration()
{
    Caches& caches = GetCaches();
    // An unknown machine (0) is looked at again on the next call.
    if (caches.generation == 0)
        caches.generation = DeviceGenerationFromMachine(GetDeviceModel());
    return caches.generation;
}

bool IsIPhone()
{
    return StartsWith(GetDeviceModel(), "iPhone");
}

UserInterfaceIdiom GetUserInterfaceIdiom()
{
    return StartsWith(GetDeviceModel(), "iPad") ? kIdiomPad : kIdiomPhone;
}

float GetScreenDPI()
{
    Caches& caches = GetCaches();
    if (caches.screenDPI < 0.0f)
    {
        float dpi = 160.0f;
        if (StartsWith(GetDeviceModel(), "iPad"))
            dpi = GetDeviceGeneration() == 15 ? 163.0f : 130.0f;
        caches.screenDPI = dpi * Profile().screenScale;
    }
    return caches.screenDPI;
}

void GetTargetResolutionSize(int targetResolution, int screenWidth, int screenHeight, int& width, int& height)
{
    const int generation = GetDeviceGeneration();
    float scale = 1.0f;
    switch (targetResolution)
    {
        case 3:
            scale = generation == 8 ? 0.6f : generation == 7 ? 0.5f
                                                             : 0.75f;
            break;
        case 4:
            scale = generation == 8 ? 0.8f : generation == 7 ? 0.75f
                                                             : 1.0f;
            break;
        case 5:
            width = 320;
            height = 480;
            return;
        case 6:
            width = 640;
            height = 960;
            return;
        case 7:
            width = 768;
            height = 1024;
            return;
        default:
            break;
    }
    width = static_cast<int>(screenWidth * scale);
    height = static_cast<int>(screenHeight * scale);
}

int GetSystemLanguage()
{
    Caches& caches = GetCaches();
    if (caches.systemLanguage < 0)
    {
        caches.systemLanguage = 40;
        UserDefaults::Strings languages;
        if (UserDefaults::GetStringArray("AppleLanguages", languages) && !languages.empty())
            caches.systemLanguage = SystemLanguageFromCode(languages[0].c_str());
    }
    return caches.systemLanguage;
}

InternetReachability InternetReachabilityFromFlags(bool readable, uint32_t flags)
{
    if (!readable || (flags & kReachabilityReachable) == 0)
        return kNotReachable;
    if ((flags & kReachabilityIsCarrierNetwork) != 0)
        return kReachableViaCarrierDataNetwork;
    if ((flags & kReachabilityConnectionRequired) != 0)
        return kNotReachable;
    return kReachableViaLocalAreaNetwork;
}

InternetReachability GetInternetReachability()
{
    // Asked anew each time: the network may come and go.
    const Caches& caches = GetCaches();
    if (caches.hasProfile)
        return InternetReachabilityFromFlags(caches.profile.reachabilityReadable, caches.profile.reachabilityFlags);
    const DeviceProfile machine = GetMachineDeviceProfile();
    return InternetReachabilityFromFlags(machine.reachabilityReadable, machine.reachabilityFlags);
}

void GetOperatingSystem(core::string& text)
{
    text = Format("%s %s", GetSystemName(), GetSystemVersion());
}

void GetProcessorType(core::string& text)
{
    struct utsname name;
    text = uname(&name) == 0 && name.machine[0] != 0 ? core::string(name.machine) : core::string("UNKNOWN");
}

int GetPhysicalMemoryMB()
{
    Caches& caches = GetCaches();
    if (caches.physicalMemoryMB == 0)
        caches.physicalMemoryMB = Profile().physicalMemoryMB;
    return caches.physicalMemoryMB;
}

int GetDeviceProcessorCount()
{
    return Profile().processorCount;
}

void GetMainScreenSize(int& width, int& height)
{
    width = Profile().screenWidth;
    height = Profile().screenHeight;
}

float GetMainScreenScale()
{
    return Profile().screenScale;
}

bool IsSystemVersionInRange(const char* minVersion, const char* maxVersion)
{
    const char* version = GetSystemVersion();
    return CompareNumerically(version, maxVersion) < 0 && CompareNumerically(version, minVersion) >= 0;
}

bool IsSystemVersionAtLeast(const char* version)
{
    return CompareNumerically(GetSystemVersion(), version) >= 0;
}

bool IsScreenSleepAllowed()
{
    return GetCaches().screenSleepAllowed;
}

void SetScreenSleepAllowed(bool allowed)
{
    GetCaches().screenSleepAllowed = allowed;
}

void Vibrate()
{
    // No vibrator here: counted, so callers can be checked.
    ++GetCaches().vibrations;
}

void SetDeviceProfileForTesting(const DeviceProfile& profile)
{
    ResetDeviceInfoForTesting();
    GetCaches().profile = profile;
    GetCaches().hasProfile = true;
}

void ResetDeviceInfoForTesting()
{
    DUROZ_DELETE(gCaches, kMemDefault);
    gCaches = nullptr;
}

int GetVibrationCountForTesting()
{
    return gCaches != nullptr ? gCaches->vibrations : 0;
}
