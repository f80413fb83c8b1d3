#include "Runtime/Network/NetworkHooks.h"

NetworkHooks& GetNetworkHooks()
{
    static NetworkHooks hooks = {};
    return hooks;
}
