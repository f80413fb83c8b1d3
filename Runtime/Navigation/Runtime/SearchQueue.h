// Up to eight path searches run in turn over frames within an iteration budget per update,
// each result kept for a few updates until its requester collects it.
#pragma once

#include "Runtime/Navigation/Runtime/NavMeshQuery.h"

class dtSearchQueue
{
public:
    enum { kSlotCount = 8, kKeepAliveUpdates = 2 };

    dtSearchQueue();
    ~dtSearchQueue();
    dtSearchQueue(const dtSearchQueue&) = delete;
    dtSearchQueue& operator=(const dtSearchQueue&) = delete;

    bool initialize(int pathCapacity, int searchNodes, const dtNavMesh* mesh);
    // The new search's handle, 0 when every slot is busy.
    uint32_t submit(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos, const dtQueryFilter& filter);
    void advance(int budget);
    NavStatus statusOf(uint32_t handle) const;
    NavStatus collect(uint32_t handle, dtPolyRef* outPath, int* outCount, uint32_t* outStamp, int maxPath);
    void invalidate(uint32_t handle);
    void setHeightQuery(const dtHeightQuery* heightQuery);

private:
    struct Slot
    {
        uint32_t handle;
        float startPos[3];
        float endPos[3];
        dtPolyRef startRef;
        dtPolyRef endRef;
        dtPolyRef* path;
        int pathCount;
        NavStatus status;
        int keepAlive;
        uint32_t stamp;
        dtQueryFilter filter;
    };

    void release();
    Slot* slotOf(uint32_t handle);

    Slot m_Slots[kSlotCount];
    uint32_t m_NextHandle;
    int m_PathCapacity;
    uint32_t m_Head;
    dtNavMeshQuery* m_Query;
};
