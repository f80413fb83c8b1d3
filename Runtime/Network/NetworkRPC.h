// Remote procedure calls of script methods: checking and packing the arguments a script passes,
// and decoding them into a call of the method on the receiving side.
#pragma once

#include <cstdint>
#include "Platform/NetKit/NetKit.h"
#include "Runtime/Mono/Host/MonoTypes.h"

class NetworkView;
struct NetworkViewID;
namespace Duroz
{
    class GameObject;
}

// Checks the arguments against every script of the game object with the method and packs them,
// for the first, into the stream; false (nothing to send) after a message.
bool PackRPCArguments(Duroz::GameObject& gameObject, const char* name, netkit::BitStream& stream, MonoArray* arguments, NetworkView& view);

struct NetworkMessageInfo;
// "OnNetworkInstantiate" of every script of the game object that has it, with the information;
// a missing script is reported with the game object as context.
void SendNetworkInstantiateToScripts(Duroz::GameObject& gameObject, const NetworkMessageInfo& info);
