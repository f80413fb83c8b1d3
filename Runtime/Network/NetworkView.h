// NetworkView: the component that gives a game object its network view ID and takes part in a
// session's state synchronization. The manager keeps every view in its lists and asks each for
// its per-player-slot flags (initial state sent, in scope).
#pragma once

#include <cstdint>
#include <vector>
#include "Platform/NetKit/NetKit.h"
#include "Runtime/Mono/Host/MonoTypes.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

class ValueSerializer;

// What a state round reuses from view to view, so that once it has run a round allocates
// nothing per view: the players a view sends to, its message and the state it records. The
// manager keeps one.
struct NetworkStateScratch
{
    struct Target
    {
        netkit::SystemAddress address;
        bool relayed;
    };
    std::vector<Target> initial;
    std::vector<Target> updates;
    std::vector<netkit::SystemAddress> direct;
    netkit::BitStream stream;
    netkit::BitStream wrapper;
    netkit::ByteBuffer recorded;
};

// What a script serializer or an RPC method learns of the message it handles.
struct NetworkMessageInfo
{
    double timeStamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewID;
};

// Calls a script method of the view's game object with the arguments read from the stream.
void InvokeRPC(Duroz::GameObject& gameObject, const char* name, netkit::BitStream& stream, const netkit::SystemAddress& sender,
               const NetworkViewID& viewID, uint64_t timeStamp, NetworkView& view);

class NetworkView : public Behaviour
{
    DUROZ_DECLARE_OBJECT_CLASS(NetworkView, Behaviour)
    DUROZ_DECLARE_SERIALIZE()
public:
    enum StateSynchronization
    {
        kNoStateSynch = 0,
        kReliableDeltaCompressed = 1,
        kUnreliableBruteForce = 2
    };

    NetworkView(MemoryLabel label, CreationMode mode);
    ~NetworkView() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Installs the registration of script RPC methods in the scripting bridge.
    static void InitializeClass();
    static void CleanupClass();
    void AddToManager() override;
    void RemoveFromManager() override;

    void Reset() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewIDField(const NetworkViewID& id) { m_ViewID = id; }
    // The owner address follows the new ID's owner; the scope array covers every player slot.
    void SetViewID(const NetworkViewID& id);
    int GetGroup() const { return m_Group; }
    // Groups 0 to 31; others are refused with a message.
    void SetGroup(int group);
    int GetStateSynchronization() const { return m_StateSynchronization; }
    // Stored as given; an enabled view changes its list when it is enabled again.
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    Duroz::Component* GetObserved() const;
    void SetObserved(Duroz::Component* component);
    const netkit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const netkit::SystemAddress& address) { m_OwnerAddress = address; }

    // Per player slot (the manager's slot indexes); arrays grow as slots are set.
    bool GetInitialStateSent(int slot) const;
    void SetInitialStateSent(int slot, bool sent);
    bool GetScopeBit(int slot) const;
    void SetScopeBit(int slot, bool inScope);
    // Inside the array its bit; outside, the slot comes into scope.
    bool GetScope(int slot);
    // By player index: false with a message when the player is not connected.
    bool SetScope(int player, bool inScope);
    // Forgets every slot's initial state and the owner's IP, as a session ends.
    void ClearInitialState();

    // A scene view gets or keeps a unique scene ID while the world is not playing.
    void SetupSceneViewID();

    // One state-send round: to every player but target (broadcast) or to target alone.
    void SendState(const netkit::SystemAddress& target, bool broadcast);
    // A 127 or 128, the stream after the view ID.
    void ReceiveState(netkit::BitStream& stream, const NetworkMessageInfo& info, int messageId);
    // True when the serializer wrote something.
    bool PackState(netkit::BitStream& stream, netkit::ByteBuffer* newState, const uint8_t* oldState, size_t oldSize, int messageId);
    bool HasReceivedInitialState() const { return m_HasReceivedInitialState; }

    // A script's call of one of its RPC methods on every peer the mode names (arguments: the
    // managed object array).
    void RPCCall(const char* name, int mode, MonoArray* arguments);
    void RPCCallToPlayer(const char* name, int player, MonoArray* arguments);

private:
    NetworkViewID m_ViewID;
    PPtr<Duroz::Component> m_Observed;
    netkit::SystemAddress m_OwnerAddress;
    int32_t m_Group;
    int32_t m_StateSynchronization;
    // Writes or reads the observed component's state; false when nothing was serialized.
    bool SerializeObserved(ValueSerializer& serializer, const NetworkMessageInfo& info, bool reading);

    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    netkit::ByteBuffer m_LastSentState;
    netkit::ByteBuffer m_LastReceivedState;
    bool m_HasReceivedInitialState = false;
};
