#include "Platform/Foundation/ProcessExit.h"
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
    std::atomic<ExitHook> gHook(nullptr);
}

void ExitProcess(int status)
{
    ExitHook hook = gHook.load();
    if (hook != nullptr)
    {
        hook(status);
        return;
    }
    fflush(stdout);
    exit(status);
}

ExitHook SetExitHook(ExitHook hook)
{
    return gHook.exchange(hook);
}
