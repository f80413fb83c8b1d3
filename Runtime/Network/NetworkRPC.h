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

// The managed NetworkViewID (level prefix, number, type) and NetworkMessageInfo (the double
// first), as the runtime lays them out.
struct NetworkViewIDNative
{
    int32_t a;
    int32_t b;
    int32_t c;
};
// The managed NetworkPlayer: one int32, by value.
struct NetworkPlayerNative
{
    int32_t index;
};
struct NetworkMessageInfoNative
{
    double m_TimeStamp;
    int32_t m_Sender;
    NetworkViewIDNative m_ViewID;
};
static_assert(sizeof(NetworkMessageInfoNative) == 24, "NetworkMessageInfo crosses as 24 bytes");
NetworkViewID ToNativeViewID(const NetworkViewIDNative& id);
NetworkViewIDNative ToManagedViewID(const NetworkViewID& id);

// Checks the arguments against every script of the game object with the method and packs them,
// for the first, into the stream; false (nothing to send) after a message.
bool PackRPCArguments(Duroz::GameObject& gameObject, const char* name, netkit::BitStream& stream, MonoArray* arguments, NetworkView& view);

struct NetworkMessageInfo;
// "OnNetworkInstantiate" of every script of the game object that has it, with the information;
// a missing script is reported with the game object as context.
void SendNetworkInstantiateToScripts(Duroz::GameObject& gameObject, const NetworkMessageInfo& info);

class ValueSerializer;
namespace Duroz
{
    class Component;
}
// "OnSerializeNetworkView" of an observed script with a managed stream over the serializer;
// answers the serializer's changed flag.
bool SerializeScriptState(Duroz::Component& behaviour, ValueSerializer& serializer, const NetworkMessageInfo& info);
