// What the player loop asks of legacy networking, as a hook that subsystem fills; empty is
// skipped.
#pragma once

class GlobalGameManager;

struct NetworkHooks
{
    // GlobalGameManager::NetworkFrameUpdate: the per-frame update of the network manager or
    // the master-server interface given.
    void (*networkFrameUpdate)(GlobalGameManager& manager);
};

// Filled by the legacy networking subsystem.
NetworkHooks& GetNetworkHooks();
