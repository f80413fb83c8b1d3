/*
 * Logs as an error that a dynamic_array cannot hold the requested count; snprintf cuts any text
 * that would overrun the 256-byte buffer.
 */
#include "Runtime/Core/Utility/dynamic_array.h"

#include "Runtime/Core/Utility/LogAssert.h"
#include <cstdio>

void ReportDynamicArrayCapacityExceeded(uint64_t count, size_t elementSize, MemoryLabel label)
{
    char message[256];
    snprintf(message, sizeof(message), "dynamic_array: no room for %llu elements of %zu bytes (MemoryLabel: %s)",
             (unsigned long long)count, elementSize, GetMemoryLabelName(label));
    LogMessage(message, 0, "", __LINE__, kLogModeError, 0, 0);
}
