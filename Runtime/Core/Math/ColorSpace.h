// Which colour space the player renders in. Linear means sRGB colours are converted to linear
// before use.
#pragma once

enum ColorSpace
{
    kUninitializedColorSpace = -1,
    kGammaColorSpace = 0,
    kLinearColorSpace = 1
};

// -1 without player settings; the settings' colour space when the device reads and writes
// sRGB; otherwise gamma.
int GetActiveColorSpace();

// The player settings' colour-space value, or -1 while they do not exist. The player
// settings install their own query; until then the answer is gamma.
typedef int (*PlayerColorSpaceQuery)();
void SetPlayerColorSpaceQuery(PlayerColorSpaceQuery query);

// Whether the graphics device reads and writes sRGB. The device's capabilities install their
// own query at start-up; until then the answer is no.
typedef bool (*SRGBReadWriteQuery)();
void SetSRGBReadWriteQuery(SRGBReadWriteQuery query);
