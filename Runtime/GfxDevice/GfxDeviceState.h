// Whether a graphics device exists: code that may run before the device (settings loaded at
// start-up) asks here before it touches anything the device owns.
#pragma once

bool IsGfxDevice();
// The device sets it when it is created and clears it when it is destroyed.
void SetGfxDeviceExists(bool exists);
