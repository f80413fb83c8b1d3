// NetworkView: the component that gives a game object its network view ID and takes part in a
// session's state synchronization. The manager keeps every view in its lists and asks each for
// its per-player-slot flags (initial state sent, in scope).
#pragma once

#include <cstdint>
#include <vector>
#include "Platform/NetKit/NetKit.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/PPtr.h"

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
    void AddToManager() override;
    void RemoveFromManager() override;

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewIDField(const NetworkViewID& id) { m_ViewID = id; }
    int GetGroup() const { return m_Group; }
    void SetGroupField(int group) { m_Group = group; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronizationField(int mode) { m_StateSynchronization = mode; }
    const netkit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const netkit::SystemAddress& address) { m_OwnerAddress = address; }

    // Per player slot (the manager's slot indexes); arrays grow as slots are set.
    bool GetInitialStateSent(int slot) const;
    void SetInitialStateSent(int slot, bool sent);
    bool GetScopeBit(int slot) const;
    void SetScopeBit(int slot, bool inScope);
    // Forgets every slot's initial state and the owner's IP, as a session ends.
    void ClearInitialState();

    // A scene view gets or keeps a unique scene ID while the world is not playing.
    void SetupSceneViewID();

private:
    NetworkViewID m_ViewID;
    PPtr<Duroz::Component> m_Observed;
    netkit::SystemAddress m_OwnerAddress;
    int32_t m_Group;
    int32_t m_StateSynchronization;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
};
