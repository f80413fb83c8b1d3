#include "Platform/Foundation/ProcessorInfo.h"
#include <atomic>
#include <unistd.h>

namespace
{
    std::atomic<int> gProcessorCountOverride(0);
}

int GetProcessorCount()
{
    int forced = gProcessorCountOverride.load();
    if (forced > 0)
        return forced;
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<int>(count) : 1;
}

void SetProcessorCountForTesting(int count)
{
    gProcessorCountOverride.store(count > 0 ? count : 0);
}
