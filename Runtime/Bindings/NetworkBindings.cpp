// The internal calls of the multiplayer scripting classes: "RivizAdudiv.Network",
// "NetworkView", "NetworkViewID", "NetworkPlayer", "MasterServer", "Ping" and
// "NetworkMessageInfo" (the BitStream's are in BitStreamBindings.cpp). Each converts its
// arguments and forwards to the network manager (slot 13) or the master-server interface
// (slot 14); without them the calls answer neutral values.
#include <arpa/inet.h>
#include <string>
#include <vector>
#include "Runtime/Bindings/ScriptingBindings.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Host/MonoIncludes.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingExceptions.h"
#include "Runtime/Mono/Host/ScriptingObjectWrapper.h"
#include "Runtime/Mono/Host/ScriptingReleaseQueue.h"
#include "Runtime/Mono/Host/ScriptingStrings.h"
#include "Runtime/Mono/Host/ScriptingUtility.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"

namespace
{
    // Converts through core::string because that is what the string helper fills. The size is
    // passed along with the pointer, so a NUL character inside the text does not cut the copy
    // short.
    std::string Text(MonoString* string)
    {
        core::string text;
        ScriptingStringToStdString(text, string);
        return std::string(text.c_str(), text.size());
    }

    // The way back from Text: it makes a managed string from the bytes and their explicit length.
    // The getters below use it for their empty answers as well, so scripts get an empty string
    // there and not null.
    MonoString* ToScripting(const std::string& text)
    {
        return CreateScriptingString(core::string(text.c_str(), text.size()));
    }

    // The IPv4 address (host order) as dotted text.
    std::string Dotted(uint32_t ip)
    {
        in_addr address;
        address.s_addr = htonl(ip);
        // INET_ADDRSTRLEN is 16: fifteen characters for the longest dotted address and one for the
        // terminator. The zero fill keeps the buffer a valid empty string from the start.
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof(text));
        return text;
    }

    // Dotted text becomes the address's IP; a name goes to the host setting and the IP waits
    // for it to be resolved.
    template<class SetHost>
    void SetAddressText(netkit::SystemAddress& address, const std::string& text, SetHost setHost)
    {
        in_addr parsed;
        // inet_pton returns 1 just for a complete dotted address. A host name or a shortened form
        // such as "1.2" gives 0 and takes the other branch. On success the host setting is left
        // alone.
        if (inet_pton(AF_INET, text.c_str(), &parsed) == 1)
            address.ip = ntohl(parsed.s_addr);
        else
        {
            // An IP of 0 is the mark for "not resolved yet" that the getters below test for.
            // Clearing it also keeps an earlier numeric address from being used in place of the
            // new name. The port in the address is not touched.
            address.ip = 0;
            setHost(text);
        }
    }

    // ---- NetworkPlayer

    MonoString* NetworkPlayer_Internal_GetIPAddress(int32_t index)
    {
        // The manager is fetched anew on each call and may be null, so no call here keeps a
        // pointer to it between calls.
        NetworkManager* manager = GetNetworkManagerPtr();
        return ToScripting(manager != nullptr ? manager->GetIPAddress(index) : std::string());
    }
    int32_t NetworkPlayer_Internal_GetPort(int32_t index)
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        // The index goes to the manager unchecked by this function; 0 stands for "no port" when
        // there is no manager.
        return manager != nullptr ? manager->GetPort(index) : 0;
    }
    MonoString* NetworkPlayer_Internal_GetExternalIP()
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        // Scripts see an empty string, not null, when no manager can say what the external address
        // is.
        return ToScripting(manager != nullptr ? manager->GetExternalIP() : std::string());
    }
    int32_t NetworkPlayer_Internal_GetExternalPort()
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        return manager != nullptr ? manager->GetExternalPort() : 0;
    }
    // Answered by the network utility and not by the manager, so this works without one.
    MonoString* NetworkPlayer_Internal_GetLocalIP() { return ToScripting(GetLocalIP()); }
    int32_t NetworkPlayer_Internal_GetLocalPort()
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        return manager != nullptr ? manager->GetLocalPort() : 0;
    }
    int32_t NetworkPlayer_Internal_GetPlayerIndex()
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        // -1 is used instead of 0 because 0 could be taken for a player's index.
        // Network_Internal_GetPlayer answers from the same source.
        return manager != nullptr ? manager->GetPlayerID() : -1;
    }
    MonoString* NetworkPlayer_Internal_GetGUID(int32_t index)
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        return ToScripting(manager != nullptr ? manager->GetGUID(index) : std::string());
    }
    MonoString* NetworkPlayer_Internal_GetLocalGUID()
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        return ToScripting(manager != nullptr ? manager->GetLocalGUID() : std::string());
    }

    // ---- NetworkViewID

    NetworkViewIDNative NetworkViewID_get_unassigned() { return ToManagedViewID(NetworkViewID::Unassigned()); }
    // The ID comes in by pointer in its managed layout and is converted before the manager sees
    // it. Without a manager no ID counts as the caller's own.
    MonoBoolean NetworkViewID_INTERNAL_CALL_Internal_IsMine(NetworkViewIDNative* id)
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        return manager != nullptr && manager->IsViewIDMine(ToNativeViewID(*id));
    }
    void NetworkViewID_INTERNAL_CALL_Internal_GetOwner(NetworkViewIDNative* id, NetworkPlayerNative* player)
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        // The result is written on both paths, so the caller's struct does not keep an old index;
        // -1 means no owner could be asked for.
        player->index = manager != nullptr ? manager->FindOwner(ToNativeViewID(*id)) : -1;
    }
    // Conversion and text both come from the native ID type, so no manager is needed.
    MonoString* NetworkViewID_INTERNAL_CALL_Internal_GetString(NetworkViewIDNative* id) { return ToScripting(ToNativeViewID(*id).ToString()); }
    MonoBoolean NetworkViewID_INTERNAL_CALL_Internal_Compare(NetworkViewIDNative* a, NetworkViewIDNative* b)
    {
        // Equality is decided by the native type's operator after converting both sides, which
        // keeps one definition of equal IDs for scripts and engine.
        return ToNativeViewID(*a) == ToNativeViewID(*b);
    }

    // ---- Ping: the record lives in the managed object's pointer field.

    MonoClassField* PingField(MonoObject* self) { return mono_class_get_field_from_name(mono_object_get_class(self), "pingWrapper"); }

    // Reads the native pointer out of the managed object. A null object, and one whose field was
    // cleared by Ping_DestroyPing, both give null, which the getters below turn into their neutral
    // answers.
    PingTime* PingOf(MonoObject* self)
    {
        // Starts as null because the read is skipped for a null object.
        PingTime* ping = nullptr;
        if (self != nullptr)
            mono_field_get_value(self, PingField(self), &ping);
        return ping;
    }

    // Creates the native record, ties it to the managed object and then asks the manager to send
    // it. The managed object owns the record from here until Ping_DestroyPing gives it up.
    void Ping_ctor(MonoObject* self, MonoString* address)
    {
        // Checked before the allocation, since without a managed object there would be nowhere to
        // keep the record.
        if (self == nullptr)
            return;
        PingTime* ping = new PingTime(Text(address));
        // For a pointer field, Mono copies the value from the address it is given, hence the
        // address of the local. The field is set before queueing, so ownership is settled by the
        // time the manager learns of the record.
        mono_field_set_value(self, PingField(self), &ping);
        // Without a manager the record still exists and can be read and destroyed like any other;
        // it is just not queued.
        if (NetworkManager* manager = GetNetworkManagerPtr())
            manager->QueuePing(*ping);
    }

    // The release queue works with a plain function taking void*, so this adapter restores the
    // type and gives up the managed object's hold through Release, not delete.
    void ReleasePing(void* ping) { static_cast<PingTime*>(ping)->Release(); }

    // Also the finaliser's call: the record is released on the main thread.
    void Ping_DestroyPing(MonoObject* self)
    {
        // Null here means either that no record was made or that it was already handed to the
        // queue.
        PingTime* ping = PingOf(self);
        if (ping == nullptr)
            return;
        // The field is cleared before the release is queued. If a script calls DestroyPing and the
        // finaliser calls it again later, the second call finds null and returns, so one record is
        // not released twice.
        PingTime* none = nullptr;
        mono_field_set_value(self, PingField(self), &none);
        QueueScriptingRelease(&ReleasePing, ping);
    }

    // A destroyed ping reads as not done, so a script that polls this after DestroyPing will not
    // see it turn true.
    MonoBoolean Ping_get_isDone(MonoObject* self)
    {
        PingTime* ping = PingOf(self);
        return ping != nullptr && ping->GetIsDone();
    }
    int32_t Ping_get_time(MonoObject* self)
    {
        PingTime* ping = PingOf(self);
        // -1 is the answer for a ping without a record, which keeps it apart from a measured time
        // of 0.
        return ping != nullptr ? ping->GetTime() : -1;
    }
    MonoString* Ping_get_ip(MonoObject* self)
    {
        PingTime* ping = PingOf(self);
        // Gives the address as the native record holds it, not the managed string passed to the
        // constructor.
        return ToScripting(ping != nullptr ? ping->GetIP() : std::string());
    }

    // ---- NetworkView

    void NetworkView_Internal_RPC(MonoObject* view, MonoString* name, int32_t mode, MonoArray* arguments)
    {
        // The temporary string from Text lives to the end of the full expression, so its c_str()
        // stays valid for the whole call. Storing that pointer in a variable first would leave it
        // dangling. The arguments stay a managed array for RPCCall to read.
        if (NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view))
            self->RPCCall(Text(name).c_str(), mode, arguments);
    }
    void NetworkView_Internal_RPC_Target(MonoObject* view, MonoString* name, NetworkPlayerNative target, MonoArray* arguments)
    {
        // The player struct is passed by value and just its index matters to the native call; the
        // name's temporary follows the same lifetime rule as above.
        if (NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view))
            self->RPCCallToPlayer(Text(name).c_str(), target.index, arguments);
    }
    MonoObject* NetworkView_get_observed(MonoObject* view)
    {
        NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view);
        // Uses the component variant of the wrapper lookup, since what a view observes is a
        // component.
        return self != nullptr ? GetScriptingObjectForComponent(self->GetObserved()) : nullptr;
    }
    void NetworkView_set_observed(MonoObject* view, MonoObject* component)
    {
        // The view goes through the raising resolver but the component through the plain one, so a
        // component that does not resolve is not turned into an exception by this call.
        if (NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view))
            self->SetObserved(ScriptingObjectToObject<Duroz::Component>(component));
    }
    // The mode crosses as a plain integer in both directions; no range check is made on this side.
    int32_t NetworkView_get_stateSynchronization(MonoObject* view)
    {
        NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view);
        return self != nullptr ? self->GetStateSynchronization() : 0;
    }
    void NetworkView_set_stateSynchronization(MonoObject* view, int32_t mode)
    {
        if (NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view))
        {
            // The mode has to be stored before the view is switched off and on below, because
            // re-enabling is what files the view under its new mode.
            self->SetStateSynchronization(mode);
            // The manager keeps synced and unsynced views apart: an enabled view moves lists.
            if (self->GetEnabled())
            {
                // Off and on again with nothing between them. A disabled view skips this and stays
                // disabled; switching it on here would change a state the script did not ask to
                // change.
                self->SetEnabled(false);
                self->SetEnabled(true);
            }
        }
    }
    void NetworkView_Internal_GetViewID(MonoObject* view, NetworkViewIDNative* id)
    {
        // The ID is written just when the view resolves; otherwise the caller's struct keeps what
        // it held.
        if (NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view))
            *id = ToManagedViewID(self->GetViewID());
    }
    void NetworkView_INTERNAL_CALL_Internal_SetViewID(MonoObject* view, NetworkViewIDNative* id)
    {
        // The managed ID is converted to the native form first, the reverse of what
        // Internal_GetViewID does.
        if (NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view))
            self->SetViewID(ToNativeViewID(*id));
    }
    int32_t NetworkView_get_group(MonoObject* view)
    {
        NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view);
        return self != nullptr ? self->GetGroup() : 0;
    }
    void NetworkView_set_group(MonoObject* view, int32_t group)
    {
        // The group number is passed on as given, with no range check at this level.
        if (NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view))
            self->SetGroup(group);
    }
    MonoBoolean NetworkView_SetScope(MonoObject* view, NetworkPlayerNative player, MonoBoolean relevant)
    {
        NetworkView* self = ScriptingObjectToObjectOrRaise<NetworkView>(view);
        // Any non-zero byte counts as relevant. The result is false both when the view does not
        // resolve and when SetScope itself reports false.
        return self != nullptr && self->SetScope(player.index, relevant != 0);
    }
    // Looks up by ID instead of by object, so there is no component to resolve and nothing is
    // raised here. Without a manager the search result is a null view, which goes through the same
    // conversion as a found one.
    MonoObject* NetworkView_INTERNAL_CALL_Find(NetworkViewIDNative* id)
    {
        NetworkManager* manager = GetNetworkManagerPtr();
        NetworkView* view = manager != nullptr ? manager->FindView(ToNativeViewID(*id)) : nullptr;
        return GetScriptingObject(view);
    }

    // ---- Network

    NetworkManager* NetManager() { return GetNetworkManagerPtr(); }

    // Returns the manager's status code. A missing manager is reported as a socket or thread
    // failure, so scripts get an error code and do not mistake it for a started server.
    int32_t Network_InitializeServer(int32_t connections, int32_t port, MonoBoolean useNat)
    {
        NetworkManager* manager = NetManager();
        return manager != nullptr ? manager->InitializeServer(connections, port, useNat != 0) : kNetworkCreateSocketOrThreadFailure;
    }
    // The older form without a NAT argument: it runs the same path with NAT switched off.
    int32_t Network_Internal_InitializeServerDeprecated(int32_t connections, int32_t port) { return Network_InitializeServer(connections, port, 0); }
    MonoString* Network_get_incomingPassword()
    {
        NetworkManager* manager = NetManager();
        return ToScripting(manager != nullptr ? manager->GetIncomingPassword() : std::string());
    }
    void Network_set_incomingPassword(MonoString* password)
    {
        // The managed string is converted to native text before it is stored, so the manager does
        // not hold a reference to a managed object.
        if (NetworkManager* manager = NetManager())
            manager->SetIncomingPassword(Text(password));
    }
    int32_t Network_get_logLevel()
    {
        NetworkManager* manager = NetManager();
        // What scripts call the log level is the manager's debug level; the number is passed
        // through unmapped in both directions.
        return manager != nullptr ? manager->GetDebugLevel() : 0;
    }
    void Network_set_logLevel(int32_t level)
    {
        if (NetworkManager* manager = NetManager())
            manager->SetDebugLevel(level);
    }
    void Network_InitializeSecurity()
    {
        if (NetworkManager* manager = NetManager())
            manager->InitializeSecurity();
    }
    int32_t Network_Internal_ConnectToSingleIP(MonoString* ip, int32_t remotePort, int32_t localPort, MonoString* password)
    {
        NetworkManager* manager = NetManager();
        // Host and password are both converted to native text first. The ports are still 32-bit
        // here; the manager does any narrowing.
        return manager != nullptr ? manager->Connect(Text(ip), remotePort, localPort, Text(password)) : kNetworkCreateSocketOrThreadFailure;
    }
    int32_t Network_Internal_ConnectToGuid(MonoString* guid, MonoString* password)
    {
        NetworkManager* manager = NetManager();
        // Connects by GUID instead of address, so no ports are given. The missing-manager code
        // matches the other connect calls.
        return manager != nullptr ? manager->ConnectByGUID(Text(guid), Text(password)) : kNetworkCreateSocketOrThreadFailure;
    }
    // A null array is an empty list: the manager answers it with its own error.
    int32_t Network_Internal_ConnectToIPs(MonoArray* ips, int32_t remotePort, int32_t localPort, MonoString* password)
    {
        NetworkManager* manager = NetManager();
        if (manager == nullptr)
            return kNetworkCreateSocketOrThreadFailure;
        // Gathers native copies so that the manager gets the whole candidate list in one call and
        // works without touching managed strings.
        std::vector<std::string> hosts;
        // The length is read just when the array exists, because mono_array_length needs a real
        // array. A count of 0 skips the loop and leaves the list empty.
        const uintptr_t count = ips != nullptr ? mono_array_length(ips) : 0;
        for (uintptr_t i = 0; i < count; i++)
            hosts.push_back(Text(mono_array_get(ips, MonoString*, i)));
        // One port pair and one password serve every address in the list.
        return manager->ConnectToAddresses(hosts, remotePort, localPort, Text(password));
    }
    void Network_Disconnect(int32_t timeout)
    {
        // The second argument is fixed to true; a script can choose the timeout but not this flag.
        if (NetworkManager* manager = NetManager())
            manager->Disconnect(timeout, true);
    }
    void Network_CloseConnection(NetworkPlayerNative player, MonoBoolean notify)
    {
        // The player crosses as a struct by value, and its index is the part the manager works
        // with.
        if (NetworkManager* manager = NetManager())
            manager->CloseConnection(player.index, notify != 0);
    }
    // Builds an array of managed player structs, one per connected player in the manager's order.
    // With no manager the array is empty; null is kept for the case where the array's type cannot
    // be had.
    MonoArray* Network_get_connections()
    {
        NetworkManager* manager = NetManager();
        MonoManager* mono = GetMonoManager();
        // The class is needed to create even an empty array, so this is checked before anything is
        // collected.
        if (mono == nullptr || mono->GetCommonClasses().networkPlayer == nullptr)
            return nullptr;
        // Held in a local vector, so the length used for the array and the entries copied below
        // come from the same list.
        const std::vector<int> players = manager != nullptr ? manager->GetConnections() : std::vector<int>();
        MonoArray* array = CreateScriptingArray(mono->GetCommonClasses().networkPlayer, players.size());
        // The managed player is treated as a struct of a single 32-bit index, so each element is
        // written as an int32_t at a 4-byte stride: element 2 lies 8 bytes in. Adding a field to
        // that struct would break this loop.
        for (size_t i = 0; i < players.size(); i++)
            *reinterpret_cast<int32_t*>(mono_array_addr_with_size(array, sizeof(int32_t), i)) = players[i];
        return array;
    }
    int32_t Network_Internal_GetPlayer()
    {
        NetworkManager* manager = NetManager();
        return manager != nullptr ? manager->GetPlayerID() : -1;
    }
    // The ID is written in either case. Without a manager the script receives the unassigned ID,
    // not leftover contents of its struct.
    void Network_Internal_AllocateViewID(NetworkViewIDNative* id)
    {
        NetworkManager* manager = NetManager();
        *id = ToManagedViewID(manager != nullptr ? manager->AllocateViewID() : NetworkViewID::Unassigned());
    }
    MonoObject* Network_INTERNAL_CALL_Instantiate(MonoObject* prefab, Vector3f* position, Quaternionf* rotation, int32_t group)
    {
        // The prefab is resolved ahead of the manager check, so a bad prefab raises even when
        // there is no manager.
        Object* object = ScriptingObjectToObjectOrRaise<Object>(prefab);
        NetworkManager* manager = NetManager();
        // Position and rotation are dereferenced after this check, on the path that really creates
        // an object.
        if (object == nullptr || manager == nullptr)
            return nullptr;
        return GetScriptingObject(manager->Instantiate(*object, *position, *rotation, group));
    }
    void Network_INTERNAL_CALL_Destroy(NetworkViewIDNative* id)
    {
        // Takes a view ID, not an object, so nothing is resolved or raised here; finding the
        // object is the manager's job.
        if (NetworkManager* manager = NetManager())
            manager->Destroy(ToNativeViewID(*id));
    }
    void Network_DestroyPlayerObjects(NetworkPlayerNative player)
    {
        // Works by player index alone and reports nothing back to the script.
        if (NetworkManager* manager = NetManager())
            manager->DestroyPlayerObjects(player.index);
    }
    void Network_INTERNAL_CALL_Internal_RemoveRPCs(NetworkPlayerNative player, NetworkViewIDNative* id, uint32_t mask)
    {
        // Player, view ID and mask are all handed on together; how they combine to select calls is
        // decided in the manager.
        if (NetworkManager* manager = NetManager())
            manager->RemoveRPCs(player.index, ToNativeViewID(*id), mask);
    }
    MonoBoolean Network_get_isClient()
    {
        NetworkManager* manager = NetManager();
        // Without a manager both this and the server test are false, which agrees with the
        // disconnected state reported by get_peerType.
        return manager != nullptr && manager->IsClient();
    }
    MonoBoolean Network_get_isServer()
    {
        NetworkManager* manager = NetManager();
        return manager != nullptr && manager->IsServer();
    }
    int32_t Network_get_peerType()
    {
        NetworkManager* manager = NetManager();
        // Falls back to the named disconnected state, so scripts need no extra value for a missing
        // manager.
        return manager != nullptr ? manager->GetPeerType() : kNetworkDisconnected;
    }
    void Network_SetLevelPrefix(int32_t prefix)
    {
        if (NetworkManager* manager = NetManager())
            manager->SetLevelPrefix(prefix);
    }
    int32_t Network_GetLastPing(NetworkPlayerNative player)
    {
        NetworkManager* manager = NetManager();
        // -1 separates "no measurement" from a real ping of 0; the average below uses the same
        // value.
        return manager != nullptr ? manager->GetLastPing(player.index) : -1;
    }
    int32_t Network_GetAveragePing(NetworkPlayerNative player)
    {
        NetworkManager* manager = NetManager();
        return manager != nullptr ? manager->GetAveragePing(player.index) : -1;
    }
    float Network_get_sendRate()
    {
        NetworkManager* manager = NetManager();
        // The fallback of 0 is an answer for a missing manager and does not go through the setter.
        return manager != nullptr ? manager->GetSendRate() : 0.0f;
    }
    void Network_set_sendRate(float rate)
    {
        if (NetworkManager* manager = NetManager())
            manager->SetSendRate(rate);
    }
    MonoBoolean Network_get_isMessageQueueRunning()
    {
        NetworkManager* manager = NetManager();
        // A missing manager reads as a stopped queue. The setter does nothing in that case, so
        // setting true and reading back still gives false.
        return manager != nullptr && manager->GetMessageQueueRunning();
    }
    void Network_set_isMessageQueueRunning(MonoBoolean running)
    {
        if (NetworkManager* manager = NetManager())
            manager->SetMessageQueueRunning(running != 0);
    }
    void Network_SetReceivingEnabled(NetworkPlayerNative player, int32_t group, MonoBoolean enabled)
    {
        // Receiving is controlled per player and group together; the flag's byte is reduced to
        // true or false before it goes on.
        if (NetworkManager* manager = NetManager())
            manager->SetReceivingEnabled(player.index, group, enabled != 0);
    }
    // Takes just a group, where Internal_SetSendingSpecific below also takes a player. The two
    // have separate native calls, so which one wins is settled in the manager.
    void Network_Internal_SetSendingGlobal(int32_t group, MonoBoolean enabled)
    {
        if (NetworkManager* manager = NetManager())
            manager->SetSendingGlobal(group, enabled != 0);
    }
    void Network_Internal_SetSendingSpecific(NetworkPlayerNative player, int32_t group, MonoBoolean enabled)
    {
        if (NetworkManager* manager = NetManager())
            manager->SetSendingSpecific(player.index, group, enabled != 0);
    }
    // The double is returned through a pointer, and it is written on both paths so that the caller
    // does not read an uninitialised value.
    void Network_Internal_GetTime(double* time)
    {
        NetworkManager* manager = NetManager();
        *time = manager != nullptr ? manager->GetTime() : 0.0;
    }
    int32_t Network_get_minimumAllocatableViewIDs()
    {
        NetworkManager* manager = NetManager();
        return manager != nullptr ? manager->GetMinimumAllocatableViewIDs() : 0;
    }
    void Network_set_minimumAllocatableViewIDs(int32_t count)
    {
        // The count is not checked here; a negative number reaches the manager as it is.
        if (NetworkManager* manager = NetManager())
            manager->SetMinimumAllocatableViewIDs(count);
    }
    MonoBoolean Network_get_useNat()
    {
        NetworkManager* manager = NetManager();
        return manager != nullptr && manager->GetUseNAT();
    }
    void Network_set_useNat(MonoBoolean use)
    {
        if (NetworkManager* manager = NetManager())
            manager->SetUseNAT(use != 0);
    }
    // A helper service's endpoint in the manager: its address and the host name an IP of 0 takes.
    struct Endpoint
    {
        // Returns a reference to const, so the setters below have to copy the address, change the
        // copy and store it through set.
        const netkit::SystemAddress& (NetworkManager::*get)() const;
        void (NetworkManager::*set)(const netkit::SystemAddress&);
        // Kept apart from set because an address that is given as a name has no number yet; the
        // name is stored here until it is resolved.
        void (NetworkManager::*setHost)(const std::string&);
    };
    // The table of member pointers lets the same three helpers serve the facilitator, the tester
    // and the proxy. A further service needs just another constant like this one.
    const Endpoint kFacilitator = { &NetworkManager::GetFacilitatorAddress, &NetworkManager::SetFacilitatorAddress, &NetworkManager::SetFacilitatorHost };
    const Endpoint kTester = { &NetworkManager::GetTesterAddress,
                               static_cast<void (NetworkManager::*)(const netkit::SystemAddress&)>(&NetworkManager::SetTesterAddress),
                               &NetworkManager::SetTesterHost };
    const Endpoint kProxy = { &NetworkManager::GetProxyAddress, &NetworkManager::SetProxyAddress, &NetworkManager::SetProxyHost };

    void SetEndpointIP(const Endpoint& endpoint, MonoString* ip)
    {
        NetworkManager* manager = NetManager();
        if (manager == nullptr)
            return;
        // A copy on purpose: the original is const, and changes take effect when the copy is
        // written back at the end.
        netkit::SystemAddress address = (manager->*endpoint.get)();
        // The lambda binds the host setter of the endpoint in hand, so SetAddressText needs to
        // know nothing about the manager.
        SetAddressText(address, Text(ip), [&](const std::string& host) { (manager->*endpoint.setHost)(host); });
        (manager->*endpoint.set)(address);
    }
    int32_t GetEndpointPort(const Endpoint& endpoint)
    {
        NetworkManager* manager = NetManager();
        // The parentheses around the ->* expression are required, because the call operator binds
        // more tightly than ->*.
        return manager != nullptr ? (manager->*endpoint.get)().port : 0;
    }
    // Reads, changes and writes back the whole address, which keeps the IP while the port is
    // replaced.
    void SetEndpointPort(const Endpoint& endpoint, int32_t port)
    {
        if (NetworkManager* manager = NetManager())
        {
            netkit::SystemAddress address = (manager->*endpoint.get)();
            // The cast keeps the low 16 bits of the number, the width of a port: 8080 stays 8080,
            // while 65537 becomes 1.
            address.port = uint16_t(port);
            (manager->*endpoint.set)(address);
        }
    }

    // Unlike the plain getters this one may do work: when the facilitator is known by name alone,
    // reading its IP triggers the lookup.
    MonoString* Network_get_natFacilitatorIP()
    {
        NetworkManager* manager = NetManager();
        if (manager == nullptr)
            return ToScripting(std::string());
        netkit::SystemAddress address = manager->GetFacilitatorAddress();
        // An IP that is already known skips the lookup through the &&. A successful lookup is
        // stored in the manager, so later reads take the short way; a failed one stores nothing
        // and is tried again on the next read.
        if (address.ip == 0 && NetworkManager::ResolveEndpoint(address, manager->GetFacilitatorHost(),
                                                               "Cannot resolve facilitator address, make sure you are connected to the internet before connecting to a server with NAT punchthrough enabled"))
            manager->SetFacilitatorAddress(address);
        return ToScripting(Dotted(address.ip));
    }
    void Network_set_natFacilitatorIP(MonoString* ip) { SetEndpointIP(kFacilitator, ip); }
    int32_t Network_get_natFacilitatorPort() { return GetEndpointPort(kFacilitator); }
    void Network_set_natFacilitatorPort(int32_t port) { SetEndpointPort(kFacilitator, port); }
    int32_t Network_TestConnection(MonoBoolean force)
    {
        NetworkManager* manager = NetManager();
        // The first argument tells the plain test from the NAT test, which is the one difference
        // between this call and the next. -2 is the answer without a manager.
        return manager != nullptr ? manager->TestConnection(false, force != 0) : -2;
    }
    int32_t Network_TestConnectionNAT(MonoBoolean force)
    {
        NetworkManager* manager = NetManager();
        return manager != nullptr ? manager->TestConnection(true, force != 0) : -2;
    }
    MonoString* Network_get_connectionTesterIP()
    {
        NetworkManager* manager = NetManager();
        return ToScripting(manager != nullptr ? Dotted(manager->GetTesterAddress().ip) : std::string());
    }
    void Network_set_connectionTesterIP(MonoString* ip) { SetEndpointIP(kTester, ip); }
    int32_t Network_get_connectionTesterPort() { return GetEndpointPort(kTester); }
    void Network_set_connectionTesterPort(int32_t port) { SetEndpointPort(kTester, port); }
    // Asks the network utility directly, so the answer does not depend on a manager.
    MonoBoolean Network_HavePublicAddress() { return HavePublicAddress(); }
    int32_t Network_get_maxConnections()
    {
        NetworkManager* manager = NetManager();
        return manager != nullptr ? manager->GetMaxConnections() : 0;
    }
    void Network_set_maxConnections(int32_t count)
    {
        // The limit goes through unchecked; any bounds are for the manager to apply.
        if (NetworkManager* manager = NetManager())
            manager->SetMaxConnections(count);
    }
    MonoString* Network_get_proxyIP()
    {
        NetworkManager* manager = NetManager();
        if (manager == nullptr)
            return ToScripting(std::string());
        // A reference is enough, as nothing is changed or written back, in contrast to the
        // facilitator's getter with its local copy.
        const netkit::SystemAddress& address = manager->GetProxyAddress();
        // An unresolved proxy shows its host name, so a script that sets a name reads the same
        // name back until an IP is known.
        return ToScripting(address.ip != 0 ? Dotted(address.ip) : manager->GetProxyHost());
    }
    void Network_set_proxyIP(MonoString* ip) { SetEndpointIP(kProxy, ip); }
    int32_t Network_get_proxyPort() { return GetEndpointPort(kProxy); }
    void Network_set_proxyPort(int32_t port) { SetEndpointPort(kProxy, port); }
    MonoBoolean Network_get_useProxy()
    {
        NetworkManager* manager = NetManager();
        return manager != nullptr && manager->GetUseProxy();
    }
    void Network_set_useProxy(MonoBoolean use)
    {
        // Switching the proxy on or off is separate from its address, so the endpoint settings are
        // kept while it is unused.
        if (NetworkManager* manager = NetManager())
            manager->SetUseProxy(use != 0);
    }
    MonoString* Network_get_proxyPassword()
    {
        NetworkManager* manager = NetManager();
        return ToScripting(manager != nullptr ? manager->GetProxyPassword() : std::string());
    }
    void Network_set_proxyPassword(MonoString* password)
    {
        // Stored as native text, apart from the password for incoming connections.
        if (NetworkManager* manager = NetManager())
            manager->SetProxyPassword(Text(password));
    }

    // ---- MasterServer

    MonoString* MasterServer_get_ipAddress()
    {
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        if (master == nullptr)
            return ToScripting(std::string());
        // Follows the proxy's rule: the dotted IP once it is known, otherwise the configured host
        // name.
        return ToScripting(master->GetAddress().ip != 0 ? Dotted(master->GetAddress().ip) : master->GetHost());
    }
    // The same steps as SetEndpointIP, written out because the member pointers in Endpoint belong
    // to the manager and cannot address the master-server interface.
    void MasterServer_set_ipAddress(MonoString* ip)
    {
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        if (master == nullptr)
            return;
        netkit::SystemAddress address = master->GetAddress();
        // For a name this stores the host and sets the copy's IP to 0; the copy is then written
        // back with its port unchanged. After that the getter above returns the name.
        SetAddressText(address, Text(ip), [&](const std::string& host) { master->SetHost(host); });
        master->SetAddress(address);
    }
    int32_t MasterServer_get_port()
    {
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        // The 16-bit port is widened to the managed int; 0 also stands for a missing interface.
        return master != nullptr ? master->GetAddress().port : 0;
    }
    void MasterServer_set_port(int32_t port)
    {
        if (MasterServerInterface* master = GetMasterServerInterfacePtr())
        {
            netkit::SystemAddress address = master->GetAddress();
            // Narrowed to 16 bits exactly as in SetEndpointPort, with the IP carried over from the
            // copy.
            address.port = uint16_t(port);
            master->SetAddress(address);
        }
    }
    // Starts the query and returns nothing; scripts fetch the hosts through PollHostList.
    void MasterServer_RequestHostList(MonoString* gameType)
    {
        if (MasterServerInterface* master = GetMasterServerInterfacePtr())
            master->QueryHostList(Text(gameType));
    }

    // What value must be depends on the field: for a value type it is the address of the data, for
    // a reference type the managed object itself. Mixing the two would store a wrong pointer or
    // wrong bytes, and the void* hides it from the compiler.
    void SetField(MonoObject* object, const char* name, void* value)
    {
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
        // A name the class does not have is skipped without a sign, so a field renamed on the
        // managed side simply keeps its default.
        if (field != nullptr)
            mono_field_set_value(object, field, value);
    }

    // Converts the interface's current host list into managed objects, newly made on each call, so
    // a script may change what it gets without affecting the native list.
    MonoArray* MasterServer_PollHostList()
    {
        MonoManager* mono = GetMonoManager();
        // As in get_connections, null means the element class is not available, while no hosts or
        // no interface gives an empty array.
        if (mono == nullptr || mono->GetCommonClasses().hostData == nullptr)
            return nullptr;
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        // Static, so that the reference below has something lasting to refer to when there is no
        // interface.
        static const std::vector<HostData> kNone;
        const std::vector<HostData>& hosts = master != nullptr ? master->PollHostList() : kNone;
        MonoClass* hostClass = mono->GetCommonClasses().hostData;
        MonoArray* array = CreateScriptingArray(hostClass, hosts.size());
        for (size_t i = 0; i < hosts.size(); i++)
        {
            const HostData& host = hosts[i];
            // mono_object_new allocates zeroed memory without running a constructor, so whatever
            // the object should hold has to be set below.
            MonoObject* item = mono_object_new(mono_domain_get(), hostClass);
            // Reduces any non-zero value to 1: a useNat of 3 arrives in the script as 1.
            int32_t nat = host.useNat != 0 ? 1 : 0;
            // Mono copies as many bytes as the managed field is wide from the address it gets.
            // Fixed 32-bit locals make that width certain, whatever integer types HostData uses.
            int32_t connected = host.connectedPlayers, limit = host.playerLimit, port = host.port;
            int32_t password = host.passwordProtected ? 1 : 0;
            // A host can have several addresses, so this is an array of strings; with none it is
            // empty, not null.
            MonoArray* ips = CreateScriptingArray(mono->GetCommonClasses().string, host.ip.size());
            for (size_t j = 0; j < host.ip.size(); j++)
                ScriptingArraySetObject(ips, j, reinterpret_cast<MonoObject*>(ToScripting(host.ip[j])));
            // Passed by address, as are the other integers below, because these fields hold
            // values.
            SetField(item, "m_Nat", &nat);
            // A string is a reference, so the object goes in directly without taking its address;
            // the same holds for the IP array.
            SetField(item, "m_GameType", ToScripting(host.gameType));
            SetField(item, "m_GameName", ToScripting(host.gameName));
            SetField(item, "m_ConnectedPlayers", &connected);
            SetField(item, "m_PlayerLimit", &limit);
            SetField(item, "m_IP", ips);
            SetField(item, "m_Port", &port);
            SetField(item, "m_PasswordProtected", &password);
            SetField(item, "m_Comment", ToScripting(host.comment));
            SetField(item, "m_GUID", ToScripting(host.guid));
            // Object elements are stored through the helper and not by a raw write as in
            // get_connections, since the garbage collector has to know about references kept in an
            // array.
            ScriptingArraySetObject(array, i, item);
        }
        return array;
    }
    void MasterServer_RegisterHost(MonoString* gameType, MonoString* gameName, MonoString* comment)
    {
        // All three strings are converted to native text before the call, so the interface keeps
        // nothing managed.
        if (MasterServerInterface* master = GetMasterServerInterfacePtr())
            master->RegisterHost(Text(gameType), Text(gameName), Text(comment));
    }
    void MasterServer_UnregisterHost()
    {
        // Takes no game type or name, so the interface itself has to know which registration to
        // withdraw.
        if (MasterServerInterface* master = GetMasterServerInterfacePtr())
            master->UnregisterHost();
    }
    void MasterServer_ClearHostList()
    {
        // Empties the native list that PollHostList reads. Arrays already given to scripts are
        // separate copies and stay as they are.
        if (MasterServerInterface* master = GetMasterServerInterfacePtr())
            master->ClearHostList();
    }
    int32_t MasterServer_get_updateRate()
    {
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        return master != nullptr ? master->GetUpdateRate() : 0;
    }
    // The rate is an interval in whole seconds, passed on without a check.
    void MasterServer_set_updateRate(int32_t seconds)
    {
        if (MasterServerInterface* master = GetMasterServerInterfacePtr())
            master->SetUpdateRate(seconds);
    }
    MonoBoolean MasterServer_get_dedicatedServer()
    {
        MasterServerInterface* master = GetMasterServerInterfacePtr();
        // False without an interface, which also means that a value set at that time is dropped
        // and not remembered.
        return master != nullptr && master->GetDedicatedServer();
    }
    void MasterServer_set_dedicatedServer(MonoBoolean dedicated)
    {
        if (MasterServerInterface* master = GetMasterServerInterfacePtr())
            master->SetDedicatedServer(dedicated != 0);
    }

    // Gives scripts a plain null in place of a view; it takes no argument and touches neither the
    // manager nor any wrapper.
    MonoObject* NetworkMessageInfo_NullNetworkView() { return nullptr; }

    // Names are matched as text and the functions are stored without their types, so neither the
    // compiler nor this table notices a wrong parameter list: each function has to agree with its
    // managed declaration by hand. get_unassigned returns a struct by value, so ScriptingResultOut
    // adapts it to the INTERNAL_ form; the other entries are bound directly. A constructor is
    // listed under ".ctor".
    const ScriptingInternalCall kNetworkBindings[] = {
        { "RivizAdudiv.NetworkPlayer::Internal_GetIPAddress", &NetworkPlayer_Internal_GetIPAddress },
        { "RivizAdudiv.NetworkPlayer::Internal_GetPort", &NetworkPlayer_Internal_GetPort },
        { "RivizAdudiv.NetworkPlayer::Internal_GetExternalIP", &NetworkPlayer_Internal_GetExternalIP },
        { "RivizAdudiv.NetworkPlayer::Internal_GetExternalPort", &NetworkPlayer_Internal_GetExternalPort },
        { "RivizAdudiv.NetworkPlayer::Internal_GetLocalIP", &NetworkPlayer_Internal_GetLocalIP },
        { "RivizAdudiv.NetworkPlayer::Internal_GetLocalPort", &NetworkPlayer_Internal_GetLocalPort },
        { "RivizAdudiv.NetworkPlayer::Internal_GetPlayerIndex", &NetworkPlayer_Internal_GetPlayerIndex },
        { "RivizAdudiv.NetworkPlayer::Internal_GetGUID", &NetworkPlayer_Internal_GetGUID },
        { "RivizAdudiv.NetworkPlayer::Internal_GetLocalGUID", &NetworkPlayer_Internal_GetLocalGUID },
        { "RivizAdudiv.NetworkViewID::INTERNAL_get_unassigned", ScriptingResultOut<&NetworkViewID_get_unassigned> },
        { "RivizAdudiv.NetworkViewID::INTERNAL_CALL_Internal_IsMine", &NetworkViewID_INTERNAL_CALL_Internal_IsMine },
        { "RivizAdudiv.NetworkViewID::INTERNAL_CALL_Internal_GetOwner", &NetworkViewID_INTERNAL_CALL_Internal_GetOwner },
        { "RivizAdudiv.NetworkViewID::INTERNAL_CALL_Internal_GetString", &NetworkViewID_INTERNAL_CALL_Internal_GetString },
        { "RivizAdudiv.NetworkViewID::INTERNAL_CALL_Internal_Compare", &NetworkViewID_INTERNAL_CALL_Internal_Compare },
        { "RivizAdudiv.Ping::.ctor", &Ping_ctor },
        { "RivizAdudiv.Ping::DestroyPing", &Ping_DestroyPing },
        { "RivizAdudiv.Ping::get_isDone", &Ping_get_isDone },
        { "RivizAdudiv.Ping::get_time", &Ping_get_time },
        { "RivizAdudiv.Ping::get_ip", &Ping_get_ip },
        { "RivizAdudiv.NetworkView::Internal_RPC", &NetworkView_Internal_RPC },
        { "RivizAdudiv.NetworkView::Internal_RPC_Target", &NetworkView_Internal_RPC_Target },
        { "RivizAdudiv.NetworkView::get_observed", &NetworkView_get_observed },
        { "RivizAdudiv.NetworkView::set_observed", &NetworkView_set_observed },
        { "RivizAdudiv.NetworkView::get_stateSynchronization", &NetworkView_get_stateSynchronization },
        { "RivizAdudiv.NetworkView::set_stateSynchronization", &NetworkView_set_stateSynchronization },
        { "RivizAdudiv.NetworkView::Internal_GetViewID", &NetworkView_Internal_GetViewID },
        { "RivizAdudiv.NetworkView::INTERNAL_CALL_Internal_SetViewID", &NetworkView_INTERNAL_CALL_Internal_SetViewID },
        { "RivizAdudiv.NetworkView::get_group", &NetworkView_get_group },
        { "RivizAdudiv.NetworkView::set_group", &NetworkView_set_group },
        { "RivizAdudiv.NetworkView::SetScope", &NetworkView_SetScope },
        { "RivizAdudiv.NetworkView::INTERNAL_CALL_Find", &NetworkView_INTERNAL_CALL_Find },
        { "RivizAdudiv.Network::InitializeServer", &Network_InitializeServer },
        { "RivizAdudiv.Network::Internal_InitializeServerDeprecated", &Network_Internal_InitializeServerDeprecated },
        { "RivizAdudiv.Network::get_incomingPassword", &Network_get_incomingPassword },
        { "RivizAdudiv.Network::set_incomingPassword", &Network_set_incomingPassword },
        { "RivizAdudiv.Network::get_logLevel", &Network_get_logLevel },
        { "RivizAdudiv.Network::set_logLevel", &Network_set_logLevel },
        { "RivizAdudiv.Network::InitializeSecurity", &Network_InitializeSecurity },
        { "RivizAdudiv.Network::Internal_ConnectToSingleIP", &Network_Internal_ConnectToSingleIP },
        { "RivizAdudiv.Network::Internal_ConnectToGuid", &Network_Internal_ConnectToGuid },
        { "RivizAdudiv.Network::Internal_ConnectToIPs", &Network_Internal_ConnectToIPs },
        { "RivizAdudiv.Network::Disconnect", &Network_Disconnect },
        { "RivizAdudiv.Network::CloseConnection", &Network_CloseConnection },
        { "RivizAdudiv.Network::get_connections", &Network_get_connections },
        { "RivizAdudiv.Network::Internal_GetPlayer", &Network_Internal_GetPlayer },
        { "RivizAdudiv.Network::Internal_AllocateViewID", &Network_Internal_AllocateViewID },
        { "RivizAdudiv.Network::INTERNAL_CALL_Instantiate", &Network_INTERNAL_CALL_Instantiate },
        { "RivizAdudiv.Network::INTERNAL_CALL_Destroy", &Network_INTERNAL_CALL_Destroy },
        { "RivizAdudiv.Network::DestroyPlayerObjects", &Network_DestroyPlayerObjects },
        { "RivizAdudiv.Network::INTERNAL_CALL_Internal_RemoveRPCs", &Network_INTERNAL_CALL_Internal_RemoveRPCs },
        { "RivizAdudiv.Network::get_isClient", &Network_get_isClient },
        { "RivizAdudiv.Network::get_isServer", &Network_get_isServer },
        { "RivizAdudiv.Network::get_peerType", &Network_get_peerType },
        { "RivizAdudiv.Network::SetLevelPrefix", &Network_SetLevelPrefix },
        { "RivizAdudiv.Network::GetLastPing", &Network_GetLastPing },
        { "RivizAdudiv.Network::GetAveragePing", &Network_GetAveragePing },
        { "RivizAdudiv.Network::get_sendRate", &Network_get_sendRate },
        { "RivizAdudiv.Network::set_sendRate", &Network_set_sendRate },
        { "RivizAdudiv.Network::get_isMessageQueueRunning", &Network_get_isMessageQueueRunning },
        { "RivizAdudiv.Network::set_isMessageQueueRunning", &Network_set_isMessageQueueRunning },
        { "RivizAdudiv.Network::SetReceivingEnabled", &Network_SetReceivingEnabled },
        { "RivizAdudiv.Network::Internal_SetSendingGlobal", &Network_Internal_SetSendingGlobal },
        { "RivizAdudiv.Network::Internal_SetSendingSpecific", &Network_Internal_SetSendingSpecific },
        { "RivizAdudiv.Network::Internal_GetTime", &Network_Internal_GetTime },
        { "RivizAdudiv.Network::get_minimumAllocatableViewIDs", &Network_get_minimumAllocatableViewIDs },
        { "RivizAdudiv.Network::set_minimumAllocatableViewIDs", &Network_set_minimumAllocatableViewIDs },
        { "RivizAdudiv.Network::get_useNat", &Network_get_useNat },
        { "RivizAdudiv.Network::set_useNat", &Network_set_useNat },
        { "RivizAdudiv.Network::get_natFacilitatorIP", &Network_get_natFacilitatorIP },
        { "RivizAdudiv.Network::set_natFacilitatorIP", &Network_set_natFacilitatorIP },
        { "RivizAdudiv.Network::get_natFacilitatorPort", &Network_get_natFacilitatorPort },
        { "RivizAdudiv.Network::set_natFacilitatorPort", &Network_set_natFacilitatorPort },
        { "RivizAdudiv.Network::TestConnection", &Network_TestConnection },
        { "RivizAdudiv.Network::TestConnectionNAT", &Network_TestConnectionNAT },
        { "RivizAdudiv.Network::get_connectionTesterIP", &Network_get_connectionTesterIP },
        { "RivizAdudiv.Network::set_connectionTesterIP", &Network_set_connectionTesterIP },
        { "RivizAdudiv.Network::get_connectionTesterPort", &Network_get_connectionTesterPort },
        { "RivizAdudiv.Network::set_connectionTesterPort", &Network_set_connectionTesterPort },
        { "RivizAdudiv.Network::HavePublicAddress", &Network_HavePublicAddress },
        { "RivizAdudiv.Network::get_maxConnections", &Network_get_maxConnections },
        { "RivizAdudiv.Network::set_maxConnections", &Network_set_maxConnections },
        { "RivizAdudiv.Network::get_proxyIP", &Network_get_proxyIP },
        { "RivizAdudiv.Network::set_proxyIP", &Network_set_proxyIP },
        { "RivizAdudiv.Network::get_proxyPort", &Network_get_proxyPort },
        { "RivizAdudiv.Network::set_proxyPort", &Network_set_proxyPort },
        { "RivizAdudiv.Network::get_useProxy", &Network_get_useProxy },
        { "RivizAdudiv.Network::set_useProxy", &Network_set_useProxy },
        { "RivizAdudiv.Network::get_proxyPassword", &Network_get_proxyPassword },
        { "RivizAdudiv.Network::set_proxyPassword", &Network_set_proxyPassword },
        { "RivizAdudiv.MasterServer::get_ipAddress", &MasterServer_get_ipAddress },
        { "RivizAdudiv.MasterServer::set_ipAddress", &MasterServer_set_ipAddress },
        { "RivizAdudiv.MasterServer::get_port", &MasterServer_get_port },
        { "RivizAdudiv.MasterServer::set_port", &MasterServer_set_port },
        { "RivizAdudiv.MasterServer::RequestHostList", &MasterServer_RequestHostList },
        { "RivizAdudiv.MasterServer::PollHostList", &MasterServer_PollHostList },
        { "RivizAdudiv.MasterServer::RegisterHost", &MasterServer_RegisterHost },
        { "RivizAdudiv.MasterServer::UnregisterHost", &MasterServer_UnregisterHost },
        { "RivizAdudiv.MasterServer::ClearHostList", &MasterServer_ClearHostList },
        { "RivizAdudiv.MasterServer::get_updateRate", &MasterServer_get_updateRate },
        { "RivizAdudiv.MasterServer::set_updateRate", &MasterServer_set_updateRate },
        { "RivizAdudiv.MasterServer::get_dedicatedServer", &MasterServer_get_dedicatedServer },
        { "RivizAdudiv.MasterServer::set_dedicatedServer", &MasterServer_set_dedicatedServer },
        { "RivizAdudiv.NetworkMessageInfo::NullNetworkView", &NetworkMessageInfo_NullNetworkView },
    };
}

void RegisterNetworkBindings()
{
    // One call covers every class in the table, so a new entry is picked up with no change here.
    RegisterScriptingInternalCalls(kNetworkBindings);
}
