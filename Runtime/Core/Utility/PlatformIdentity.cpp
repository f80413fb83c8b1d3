/*
 * Answers each platform query with a constant, so no set-up is needed.
 */
#include "Runtime/Core/Utility/PlatformIdentity.h"

int GetRuntimePlatform() { return kThisRuntimePlatform; }
bool SupportsAccelerometer() { return true; }
bool SupportsLocationService() { return true; }
int GetDeviceType() { return kThisDeviceType; }
