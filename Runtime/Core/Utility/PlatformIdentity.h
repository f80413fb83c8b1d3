// Fixed answers that identify the platform this player runs on.
#pragma once

enum
{
    // This player's platform number; only 3 and 5 are web players.
    kThisRuntimePlatform = 8,
    // A handheld device.
    kThisDeviceType = 1
};

int GetRuntimePlatform();
bool SupportsAccelerometer();
bool SupportsLocationService();
int GetDeviceType();
