// The legacy networking module: its classes come from the class table, whose registration turns
// the manager's class start-up on; that hands the player loop's network step and the quit
// sequence's reset to the manager.
#include "Runtime/Player/Main/EngineModules.h"

void RegisterNetworkModule()
{
    RegisterEngineModule(EngineModule{ nullptr, nullptr });
}
