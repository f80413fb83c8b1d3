#include "Platform/Foundation/PlayerCommandLine.h"
#include "Runtime/Core/Files/CommandLine.h"
#include "Runtime/Player/PlayerProcess.h"

void ParsePlayerCommandLine(int argc, const char* const* argv)
{
    PlayerProcessInitialize();
    StoreCommandLineArguments(argc, argv);
}
