// Network instantiation and destruction: prefabs listed by asset GUID are created on every peer
// with view IDs handed out by the caller, and networked objects are destroyed everywhere.
#include <functional>
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ValueSerializer.h"
#include "Runtime/Objects/CloneObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/DestroyObject.h"

#undef NETWORK_LOG_LEVEL
#define NETWORK_LOG_LEVEL m_DebugLevel

const char* const kNetworkInstantiateRPC = "__RPCNetworkInstantiate";
const char* const kNetworkDestroyRPC = "__RPCNetworkDestroy";

namespace
{
    const int kWholeGameObject = 255;

    struct InstantiateMessage
    {
        int32_t group = 0;
        NetworkAssetGUID guid;
        char componentIndex = 0;
        Vector3f position;
        Quaternionf rotation;
        std::vector<NetworkViewID> ids;
    };

    // The payload in its order, both ways; a count that the bits left cannot hold fails.
    bool SerializeInstantiate(ValueSerializer& serializer, netkit::BitStream& stream, InstantiateMessage& message)
    {
        serializer.Serialize(message.group);
        for (uint32_t& word : message.guid.data)
        {
            int32_t value = int32_t(word);
            serializer.Serialize(value);
            word = uint32_t(value);
        }
        serializer.Serialize(message.componentIndex);
        serializer.Serialize(message.position, -1.0f);
        serializer.Serialize(message.rotation, -1.0f);
        int32_t count = int32_t(message.ids.size());
        serializer.Serialize(count);
        if (serializer.IsReading())
        {
            if (!serializer.IsOk() || count < 0 || size_t(count) > stream.GetNumberOfUnreadBits() / 16)
                return false;
            message.ids.assign(size_t(count), NetworkViewID());
        }
        for (NetworkViewID& id : message.ids)
            serializer.Serialize(id);
        return serializer.IsOk();
    }

    void ForEachView(Transform& transform, const std::function<bool(NetworkView&)>& visit)
    {
        Duroz::GameObject* gameObject = transform.GetGameObject();
        if (gameObject != nullptr)
        {
            for (int i = 0; i < gameObject->GetComponentCount(); i++)
            {
                Duroz::Component* component = gameObject->GetComponentPtrAtIndex(i);
                if (component != nullptr && component->IsDerivedFrom(kClassID_NetworkView) && !visit(*static_cast<NetworkView*>(component)))
                    return;
            }
        }
        for (int i = 0; i < transform.GetChildCount(); i++)
        {
            if (Transform* child = transform.GetChild(i))
                ForEachView(*child, visit);
        }
    }
}

void NetworkManager::CountOrAssignViewIDs(Transform& transform, const NetworkViewID*& ids, int& count, bool assign)
{
    ForEachView(transform, [&](NetworkView& view) {
        if (!assign)
        {
            count++;
            return true;
        }
        if (count <= 0)
        {
            count = -1;
            return false;
        }
        view.SetViewID(*ids++);
        count--;
        return true;
    });
}

Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kNetworkDisconnected)
    {
        NET_ERROR("Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    Duroz::GameObject* gameObject = DynamicCastToGameObject(&prefab);
    Duroz::Component* component = DynamicCastToComponent(&prefab);
    if (gameObject == nullptr && component != nullptr)
        gameObject = component->GetGameObject();
    if (gameObject == nullptr)
    {
        NET_ERROR("The prefab '%s' reference must be a component or game object.", prefab.GetName());
        return nullptr;
    }
    auto asset = m_PrefabToAsset.find(gameObject->GetInstanceID());
    if (asset == m_PrefabToAsset.end())
    {
        NET_ERROR("The object %s must be a prefab in the project view.", gameObject->GetName());
        return nullptr;
    }
    InstantiateMessage message;
    message.group = group;
    message.guid = asset->second;
    message.componentIndex = char(component != nullptr ? gameObject->GetComponentIndex(component) : kWholeGameObject);
    message.position = position;
    message.rotation = rotation;
    int count = 0;
    const NetworkViewID* none = nullptr;
    if (Transform* transform = gameObject->QueryComponentExact<Transform>())
        CountOrAssignViewIDs(*transform, none, count, false);
    for (int i = 0; i < count; i++)
        message.ids.push_back(AllocateViewID());
    netkit::BitStream payload;
    ValueSerializer writer(payload, false);
    SerializeInstantiate(writer, payload, message);
    SendRPC(kNetworkInstantiateRPC, kRPCAll | kRPCBuffered, payload, message.ids.empty() ? NetworkViewID::Unassigned() : message.ids.front(), uint32_t(group));
    payload.SetReadOffset(0);
    return InstantiateFromMessage(payload, GetOwnAddress(), netkit::GetTime());
}

Object* NetworkManager::InstantiateFromMessage(netkit::BitStream& payload, const netkit::SystemAddress& sender, uint64_t stamp)
{
    InstantiateMessage message;
    ValueSerializer reader(payload, true);
    if (!SerializeInstantiate(reader, payload, message))
    {
        NET_ERROR("Network.Instantiate received a malformed message from %s", sender.ToString().c_str());
        return nullptr;
    }
    auto prefabEntry = m_AssetToPrefab.find(message.guid);
    if (prefabEntry == m_AssetToPrefab.end())
    {
        NET_ERROR("Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    Duroz::GameObject* prefab = prefabEntry->second;
    if (prefab == nullptr)
    {
        NET_ERROR("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* original = prefab;
    const int index = int(uint8_t(message.componentIndex));
    if (index != kWholeGameObject)
    {
        if (index >= prefab->GetComponentCount() || prefab->GetComponentPtrAtIndex(index) == nullptr)
        {
            NET_ERROR("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        original = prefab->GetComponentPtrAtIndex(index);
    }
    CloneRemapTable remap;
    Object* clone = InstantiateObjectNoAwake(*original, message.position, message.rotation, remap);
    if (clone == nullptr)
        return nullptr;
    Duroz::GameObject* cloneObject = DynamicCastToGameObject(clone);
    if (cloneObject == nullptr)
        cloneObject = DynamicCastToComponent(clone)->GetGameObject();
    Transform* transform = cloneObject->QueryComponentExact<Transform>();
    int count = int(message.ids.size());
    const NetworkViewID* ids = message.ids.data();
    if (transform != nullptr)
        CountOrAssignViewIDs(*transform, ids, count, true);
    if (count != 0)
        NET_ERROR("Network.Instantiate received non-matching number of view id's as contained in prefab");
    AwakeAndActivateClonedObjects(remap);
    if (transform != nullptr)
        SendNetworkInstantiate(*transform, stamp, sender);
    return clone;
}

void NetworkManager::SendNetworkInstantiate(Transform& transform, uint64_t stamp, const netkit::SystemAddress& sender)
{
    NetworkMessageInfo info;
    info.timeStamp = double(stamp) / 1000.0;
    info.sender = FindPlayerIndex(sender);
    if (Duroz::GameObject* gameObject = transform.GetGameObject())
        SendNetworkInstantiateToScripts(*gameObject, info);
    for (int i = 0; i < transform.GetChildCount(); i++)
    {
        if (Transform* child = transform.GetChild(i))
            SendNetworkInstantiate(*child, stamp, sender);
    }
}

void NetworkManager::ReceiveNetworkInstantiate(const netkit::RpcCall& call)
{
    netkit::BitStream payload(call.payload, (call.bitCount + 7) / 8, call.bitCount);
    int32_t group = 0;
    if (!payload.ReadInt32(group))
    {
        NET_ERROR("Network.Instantiate received a malformed message from %s", call.sender.ToString().c_str());
        return;
    }
    if (!IsReceivingEnabled(call.sender, group))
    {
        NET_INFO("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    payload.SetReadOffset(0);
    // A message whose view-ID count the bits cannot hold is dropped whole: nothing is created,
    // passed on or buffered.
    {
        netkit::BitStream check(call.payload, (call.bitCount + 7) / 8, call.bitCount);
        InstantiateMessage message;
        ValueSerializer reader(check, true);
        if (!SerializeInstantiate(reader, check, message))
        {
            NET_ERROR("Network.Instantiate received a malformed message from %s", call.sender.ToString().c_str());
            return;
        }
    }
    InstantiateFromMessage(payload, call.sender, call.remoteTime);
    payload.SetReadOffset(0);
    RelayRPC(call.name, kRPCAll | kRPCBuffered, NetworkViewID::Unassigned(), uint32_t(group), call.remoteTime, call.sender, payload);
}

void NetworkManager::Destroy(const NetworkViewID& id)
{
    // The caller's ID may belong to the view destroyed here.
    const NetworkViewID viewID = id;
    if (m_DebugLevel > 0)
        NET_LOG("Destroying object with view ID '%s'", viewID.ToString().c_str());
    NetworkView* view = FindView(viewID);
    if (view == nullptr)
    {
        NET_HARD_ERROR("Couldn't destroy object because the associate network view was not found");
        return;
    }
    const uint32_t group = uint32_t(view->GetGroup());
    if (Duroz::GameObject* gameObject = view->GetGameObject())
        DestroyObjectImmediate(gameObject);
    m_Stream.Reset();
    WriteViewID(viewID, m_Stream);
    const netkit::BitStream payload = m_Stream;
    if (m_PeerType == kNetworkClient)
    {
        if (const PlayerEntry* server = FindPlayer(0))
        {
            const PlayerEntry entry = *server;
            SendRPCToPlayer(kNetworkDestroyRPC, entry, payload, group);
        }
    }
    else
        SendRPCToAll(kNetworkDestroyRPC, payload, netkit::kHighPriority, netkit::SystemAddress(), 0, group);
}

void NetworkManager::ReceiveNetworkDestroy(const netkit::RpcCall& call)
{
    netkit::BitStream payload(call.payload, (call.bitCount + 7) / 8, call.bitCount);
    NetworkViewID viewID;
    if (!ReadViewID(payload, viewID))
    {
        NET_ERROR("Network.Destroy received a malformed message from %s", call.sender.ToString().c_str());
        return;
    }
    // A client destroys on the server, and so everywhere, only its own views.
    if (!MayClientChange(call.sender, viewID, kClientDestroy))
        return;
    NET_DETAIL("Network destroying view ID '%s'", viewID.ToString().c_str());
    uint32_t group = 0;
    if (NetworkView* view = FindView(viewID))
    {
        group = uint32_t(view->GetGroup());
        if (Duroz::GameObject* gameObject = view->GetGameObject())
            DestroyObjectImmediate(gameObject);
    }
    else
        NET_ERROR("Couldn't perform remote Network.Destroy because the network view '%s' could not be located.", viewID.ToString().c_str());
    if (m_PeerType == kNetworkServer)
    {
        const netkit::BitStream whole(call.payload, (call.bitCount + 7) / 8, call.bitCount);
        SendRPCToAll(call.name, whole, netkit::kHighPriority, call.sender, 0, group);
    }
}

void NetworkManager::DestroyPlayerObjects(int player)
{
    if (m_PeerType == kNetworkClient && player != m_PlayerID)
    {
        NET_ERROR("A client can only destroy his own player objects, %d is a remote player", player);
        return;
    }
    NET_INFO("Destroying objects belonging to player %d", player);
    int destroyed = 0;
    for (std::vector<NetworkView*>* list : { &m_SyncedViews, &m_UnsyncedViews })
    {
        // Destroying a view takes it out of the list: walk a copy, oldest first.
        const std::vector<NetworkView*> views = *list;
        for (NetworkView* view : views)
        {
            if (std::find(list->begin(), list->end(), view) == list->end())
                continue;
            if (m_ViewIDAllocator.FindOwner(view->GetViewID()) == player)
            {
                Destroy(view->GetViewID());
                destroyed++;
            }
        }
    }
    if (destroyed == 0)
        NET_LOG("No objects for the given player ID were deleted %d", player);
}

std::vector<std::string>& RegisteredRPCNames()
{
    static std::vector<std::string> names;
    return names;
}

#undef NETWORK_LOG_LEVEL
