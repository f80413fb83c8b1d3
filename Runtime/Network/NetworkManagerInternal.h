// What the network manager's files share. Private to Runtime/Network.
#pragma once

#include <cstdint>
#include <string>
#include "Platform/NetKit/NetKit.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Player/GameObjectUtility.h"

namespace NetworkManagerInternal
{
    const uint32_t kAllGroups = 0xFFFFFFFFu;
    const char* const kRequestViewIDBatch = "__RPCRequestViewIDBatch";
    const char* const kReceiveViewIDBatch = "__RPCReceiveViewIDBatch";

    inline std::string IpText(const netkit::SystemAddress& address)
    {
        const std::string text = address.ToString();
        return text.substr(0, text.rfind(':'));
    }

    inline void SendToEveryone(const MessageIdentifier& message, int value)
    {
        MessageData data = MessageData::Int(value);
        SendMessageToAllActiveGameObjects(message, data);
    }

    inline void SendToEveryone(const MessageIdentifier& message)
    {
        MessageData none;
        SendMessageToAllActiveGameObjects(message, none);
    }
}
