// Test control of the device queries: the free storage size that _SysDevice_GetFreeSize reports.
#pragma once

#include <cstdint>

// From now on the free size is bytes, whatever the file system says.
void SetSysDeviceFreeSizeForTesting(int64_t bytes);
// Back to the file system's answer.
void ResetSysDeviceFreeSizeForTesting();
