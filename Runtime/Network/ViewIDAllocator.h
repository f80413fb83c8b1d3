// View IDs handed out in batches: the server owns batch 0 and gives every joining client whole
// batches; each peer keeps a stock of IDs of its own batches and asks for (client) or takes
// (server) more when the stock falls below its minimum.
#pragma once

#include <cstdint>
#include <vector>
#include "Runtime/Network/NetworkViewID.h"

class ViewIDAllocator
{
public:
    void Initialize(int32_t batchSize, int32_t minimum, int32_t serverPlayer, int32_t clientPlayer);
    // The new batch's number, owned by the player.
    int32_t AllocateBatch(int32_t player);
    // The server's own batch; batch 0 starts at 1, view number 0 is never handed out.
    void AddOwnBatch(int32_t batch);
    void AddReceivedBatch(int32_t batch);
    // Batches still needed to bring the stock, requested batches counted, to the minimum.
    int32_t RequiredBatches() const;
    // The unassigned ID when the stock is empty.
    NetworkViewID AllocateViewID();
    // -1 on a server for a batch never handed out.
    int32_t FindOwner(const NetworkViewID& id) const;

    void SetMinimum(int32_t minimum) { m_Minimum = minimum; }
    int32_t GetBatchSize() const { return m_BatchSize; }
    void AddRequested(int32_t count) { m_Requested += count; }
    void ReceivedRequested() { m_Requested--; }
    int32_t GetRequested() const { return m_Requested; }
    // IDs in stock.
    int32_t GetAvailableCount() const;

private:
    struct Range
    {
        int32_t first;
        int32_t count;
    };

    std::vector<int32_t> m_BatchOwners;
    std::vector<int32_t> m_ReceivedBatches;
    std::vector<Range> m_Available;
    int32_t m_BatchSize = 50;
    int32_t m_Minimum = 100;
    int32_t m_Requested = 0;
    int32_t m_ClientPlayer = -1;
    int32_t m_ServerPlayer = 0;
};
