#include "Runtime/Network/ViewIDAllocator.h"
#include <algorithm>

void ViewIDAllocator::Initialize(int32_t batchSize, int32_t minimum, int32_t serverPlayer, int32_t clientPlayer)
{
    m_BatchSize = batchSize;
    m_Minimum = minimum;
    m_ServerPlayer = serverPlayer;
    m_ClientPlayer = clientPlayer;
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_Available.clear();
    m_Requested = 0;
}

int32_t ViewIDAllocator::AllocateBatch(int32_t player)
{
    m_BatchOwners.push_back(player);
    return int32_t(m_BatchOwners.size() - 1);
}

void ViewIDAllocator::AddOwnBatch(int32_t batch)
{
    if (batch == 0)
        m_Available.push_back(Range{ 1, m_BatchSize - 1 });
    else
        m_Available.push_back(Range{ batch * m_BatchSize, m_BatchSize });
}

void ViewIDAllocator::AddReceivedBatch(int32_t batch)
{
    m_ReceivedBatches.push_back(batch);
    m_Available.push_back(Range{ batch * m_BatchSize, m_BatchSize });
}

int32_t ViewIDAllocator::GetAvailableCount() const
{
    int32_t stock = 0;
    for (const Range& range : m_Available)
        stock += range.count;
    return stock;
}

int32_t ViewIDAllocator::RequiredBatches() const
{
    const int32_t stock = GetAvailableCount() + m_BatchSize * m_Requested;
    if (stock >= m_Minimum || m_BatchSize <= 0)
        return 0;
    return (m_Minimum - stock - 1) / m_BatchSize + 1;
}

NetworkViewID ViewIDAllocator::AllocateViewID()
{
    // A range that can hold nothing (a batch size of 1 gives batch 0 no IDs) is dropped.
    while (!m_Available.empty() && m_Available.front().count <= 0)
        m_Available.erase(m_Available.begin());
    if (m_Available.empty())
        return NetworkViewID::Unassigned();
    Range& range = m_Available.front();
    const NetworkViewID id = NetworkViewID::AllocatedID(uint32_t(range.first));
    range.first++;
    if (--range.count == 0)
        m_Available.erase(m_Available.begin());
    return id;
}

int32_t ViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsSceneID())
        return m_ServerPlayer;
    if (m_BatchSize <= 0)
        return -1;
    const uint32_t batch = id.m_ID / uint32_t(m_BatchSize);
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    if (std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), int32_t(batch)) != m_ReceivedBatches.end())
        return m_ClientPlayer;
    return m_ServerPlayer;
}
