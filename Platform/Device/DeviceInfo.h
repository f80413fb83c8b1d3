// What the engine asks about the device and the system: identifiers, model and versions,
// screen density, start-up rendering size, language, reachability and memory. Results that
// cannot change while the process runs are computed once. On this platform the machine
// answers (host name, kernel, the first non-loopback interface as "en0", physical memory),
// unless a test installs a profile.
#pragma once

#include <cstdint>
#include "Runtime/Core/Utility/CoreString.h"

enum InternetReachability
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2
};

// The flags of the system's reachability answer that the engine reads.
enum ReachabilityFlags : uint32_t
{
    kReachabilityReachable = 2,
    kReachabilityConnectionRequired = 4,
    kReachabilityIsCarrierNetwork = 0x40000
};

enum UserInterfaceIdiom
{
    kIdiomPhone = 0,
    kIdiomPad = 1
};

// Strings are UTF-8 and stay valid for the process (until a test changes the profile).
const char* GetUniqueIdentifier();
const char* GetVendorIdentifier();
// No advertising framework here: null and false.
const char* GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
const char* GetDeviceName();
const char* GetSystemName();
const char* GetSystemVersion();
const char* GetDeviceModel();
int GetDeviceGeneration();
bool IsIPhone();
UserInterfaceIdiom GetUserInterfaceIdiom();
float GetScreenDPI();
// The start-up rendering size for the player setting targetResolution and the main
// display's screen size.
void GetTargetResolutionSize(int targetResolution, int screenWidth, int screenHeight, int& width, int& height);
int GetSystemLanguage();
InternetReachability GetInternetReachability();
void GetOperatingSystem(core::string& text);
void GetProcessorType(core::string& text);
int GetPhysicalMemoryMB();
int GetDeviceProcessorCount();
// The main screen's size in pixels, portrait.
void GetMainScreenSize(int& width, int& height);
// Pixels per point of the main screen.
float GetMainScreenScale();
// min <= system version < max, comparing runs of digits as numbers.
bool IsSystemVersionInRange(const char* minVersion, const char* maxVersion);
bool IsSystemVersionAtLeast(const char* version);
bool IsScreenSleepAllowed();
void SetScreenSleepAllowed(bool allowed);
void Vibrate();

// Pure parts, shared with the tests.
int DeviceGenerationFromMachine(const char* machine);
int SystemLanguageFromCode(const char* languageCode);
// Not readable or not reachable: none; a connection to be made first, not over the carrier: none;
// over the carrier: its data network; otherwise the local area network.
InternetReachability InternetReachabilityFromFlags(bool readable, uint32_t flags);
// <0, 0, >0 as a is below, equal to or above b, comparing runs of digits as numbers.
int CompareNumerically(const char* a, const char* b);
// "%02X:..." of the six bytes, its MD5 digest as 32 lower-case hex digits.
core::string UniqueIdentifierFromMacAddress(const unsigned char mac[6]);

// Test control: a profile replaces the machine's answers and clears every cached result.
struct DeviceProfile
{
    core::string machine;
    core::string deviceName;
    core::string systemName;
    core::string systemVersion;
    // The link-level address of "en0"; hasMacAddress false when it cannot be read.
    bool hasMacAddress = false;
    unsigned char macAddress[6] = {};
    // The reachability answer for the zero address (any route): whether it could be read, and
    // its flags.
    bool reachabilityReadable = true;
    uint32_t reachabilityFlags = 0;
    int physicalMemoryMB = 0;
    int processorCount = 1;
    float screenScale = 1.0f;
    // The main screen in pixels, portrait.
    int screenWidth = 320;
    int screenHeight = 480;
};
// The machine's own answers, for a test to start from.
DeviceProfile GetMachineDeviceProfile();
void SetDeviceProfileForTesting(const DeviceProfile& profile);
void ResetDeviceInfoForTesting();
int GetVibrationCountForTesting();
