#include "Platform/Foundation/PlayerCommandLine.h"
#include "Runtime/Core/Files/CommandLine.h"

namespace
{
    ProcessInitializeFunction gInitialize = nullptr;
}

void SetProcessInitializeFunction(ProcessInitializeFunction initialize)
{
    gInitialize = initialize;
}

int ParsePlayerCommandLine(int argc, const char* const* argv)
{
    if (gInitialize != nullptr)
        gInitialize();
    StoreCommandLineArguments(argc, argv);
    return 1;
}
