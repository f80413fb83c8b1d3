// The legacy networking module: its classes come from the class table; registering the manager
// turns its class start-up on, which hands the player loop's network step and the quit
// sequence's reset to the manager.
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Player/Main/EngineModules.h"

namespace
{
    void RegisterNetworkClasses(void*)
    {
        RegisterObjectClassCallbacks_NetworkManager();
        RegisterObjectClassCallbacks_NetworkView();
    }
}

void RegisterNetworkModule()
{
    RegisterEngineModule(EngineModule{ &RegisterNetworkClasses, nullptr });
}
