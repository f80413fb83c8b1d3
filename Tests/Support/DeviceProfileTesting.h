// Test support: the machine's device profile with another system version and, when given,
// another machine name (an "iPad..." one gives the tablet idiom).
#pragma once

#include "Platform/Device/DeviceInfo.h"

inline void UseDeviceProfile(const char* systemVersion, const char* machine = nullptr)
{
    DeviceProfile profile = GetMachineDeviceProfile();
    profile.systemVersion = systemVersion;
    if (machine != nullptr)
        profile.machine = machine;
    SetDeviceProfileForTesting(profile);
}
