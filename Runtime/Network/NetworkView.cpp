#include "Runtime/Network/NetworkView.h"
#include "Runtime/Core/Utility/LogAssert.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialization/ObjectSerialization.h"

DUROZ_IMPLEMENT_OBJECT_CLASS(NetworkView)

namespace
{
    const int kViewIDMeta = 16;

    void SetBit(std::vector<bool>& bits, int slot, bool value)
    {
        if (slot < 0)
            return;
        if (size_t(slot) >= bits.size())
            bits.resize(size_t(slot) + 1, false);
        bits[size_t(slot)] = value;
    }

    bool GetBit(const std::vector<bool>& bits, int slot)
    {
        return slot >= 0 && size_t(slot) < bits.size() && bits[size_t(slot)];
    }
}

NetworkView::NetworkView(MemoryLabel label, CreationMode mode)
    : Super(label, mode)
    , m_Group(0)
    , m_StateSynchronization(kReliableDeltaCompressed)
{
    m_OwnerAddress.ip = 0;
}

NetworkView::~NetworkView()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveFromViewLists(this, true);
}

template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", kViewIDMeta);
}
DUROZ_IMPLEMENT_SERIALIZE(NetworkView)

void NetworkView::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    manager->AddToAllViews(this);
    if (GetGameObject() != nullptr && GetGameObject()->IsActive())
        SetupSceneViewID();
    if ((mode & 1) != 0 && m_ViewID.IsSceneID())
        m_ViewID.m_LevelPrefix = uint32_t(manager->GetLevelPrefix());
}

void NetworkView::SetupSceneViewID()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (IsWorldPlaying() || manager == nullptr)
        return;
    if (m_ViewID == NetworkViewID::Unassigned())
    {
        if (manager->GetDebugLevel() > 0)
            LogString("Allocating scene view ID to new object");
        m_ViewID = manager->AllocateSceneViewID();
    }
    else
        m_ViewID = manager->ValidateSceneViewID(this, m_ViewID);
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerPtr();
    if (manager == nullptr)
        return;
    if (m_StateSynchronization != kNoStateSynch)
        manager->AddSyncedView(this);
    else
        manager->AddUnsyncedView(this);
}

void NetworkView::RemoveFromManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->RemoveFromViewLists(this, false);
}

bool NetworkView::GetInitialStateSent(int slot) const
{
    return GetBit(m_InitialStateSent, slot);
}

void NetworkView::SetInitialStateSent(int slot, bool sent)
{
    SetBit(m_InitialStateSent, slot, sent);
}

bool NetworkView::GetScopeBit(int slot) const
{
    return GetBit(m_Scope, slot);
}

void NetworkView::SetScopeBit(int slot, bool inScope)
{
    SetBit(m_Scope, slot, inScope);
}

void NetworkView::ClearInitialState()
{
    m_InitialStateSent.clear();
    m_OwnerAddress.ip = 0;
}
