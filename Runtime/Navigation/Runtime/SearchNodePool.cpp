/*
 * Stores search nodes in one array fixed in size at initialization, with a chained hash over it,
 * and orders open nodes in a heap of pointers into that array. pushSearchNode() ties the two
 * together: it finds or creates a node in the pool, then moves or adds it in the heap. Parents are
 * kept as pool index + 1. Clearing the pool lets its nodes be reused, so a heap that still points
 * to them must be cleared too.
 */
#include "Runtime/Navigation/Runtime/SearchNodePool.h"

#include <cstring>
#include <limits>
#include "Runtime/Navigation/Runtime/NavMemory.h"

dtSearchNodePool::dtSearchNodePool()
    : m_Nodes(nullptr), m_Buckets(nullptr), m_Next(nullptr), m_MaxNodes(0), m_HashSize(0), m_Count(0) {}

dtSearchNodePool::~dtSearchNodePool()
{
    NavFree(m_Nodes);
    NavFree(m_Buckets);
    NavFree(m_Next);
}

bool dtSearchNodePool::initialize(int maxNodes, int hashSize)
{
    // Works once per pool. bucketOf() masks with hashSize - 1, which needs a power of two. At most
    // 0xFFFF nodes means the highest index is 0xFFFE, so kNoNode is not a real index.
    if (m_Nodes != nullptr || maxNodes < 1 || maxNodes > kMaxNodes || hashSize < 1 || (hashSize & (hashSize - 1)) != 0)
        return false;
    m_Nodes = static_cast<dtSearchNode*>(NavAllocate(sizeof(dtSearchNode) * size_t(maxNodes)));
    m_Buckets = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * size_t(hashSize)));
    m_Next = static_cast<uint16_t*>(NavAllocate(sizeof(uint16_t) * size_t(maxNodes)));
    // All three arrays or none: freeing and nulling them lets a later call try again.
    if (m_Nodes == nullptr || m_Buckets == nullptr || m_Next == nullptr)
    {
        NavFree(m_Nodes);
        NavFree(m_Buckets);
        NavFree(m_Next);
        m_Nodes = nullptr;
        m_Buckets = nullptr;
        m_Next = nullptr;
        return false;
    }
    std::memset(static_cast<void*>(m_Nodes), 0, sizeof(dtSearchNode) * size_t(maxNodes));
    // Bytes of 0xFF make every 16-bit entry 0xFFFF, which is kNoNode, an empty chain.
    std::memset(m_Buckets, 0xFF, sizeof(uint16_t) * size_t(hashSize));
    std::memset(m_Next, 0xFF, sizeof(uint16_t) * size_t(maxNodes));
    m_MaxNodes = maxNodes;
    m_HashSize = hashSize;
    m_Count = 0;
    return true;
}

void dtSearchNodePool::clear()
{
    // Emptying the buckets is enough, as getNode() rewrites a node's link and fields when it hands
    // the slot out again; position is the exception and keeps old values.
    if (m_Buckets != nullptr)
        std::memset(m_Buckets, 0xFF, sizeof(uint16_t) * size_t(m_HashSize));
    m_Count = 0;
}

uint32_t dtSearchNodePool::bucketOf(dtPolyRef ref) const
{
    uint32_t a = ref;
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    // Keeps the low bits of the mixed ref: with 64 buckets the mask is 63, giving 0 to 63.
    return a & uint32_t(m_HashSize - 1);
}

dtSearchNode* dtSearchNodePool::findNode(dtPolyRef ref) const
{
    if (m_Buckets == nullptr)
        return nullptr;
    for (uint16_t i = m_Buckets[bucketOf(ref)]; i != kNoNode; i = m_Next[i])
        if (m_Nodes[i].ref == ref)
            return &m_Nodes[i];
    return nullptr;
}

// Null means the pool is full. A new node is neither open nor closed, and its address holds
// because the array does not grow.
dtSearchNode* dtSearchNodePool::getNode(dtPolyRef ref)
{
    if (dtSearchNode* found = findNode(ref))
        return found;
    if (m_Count >= m_MaxNodes)
        return nullptr;
    const uint16_t index = uint16_t(m_Count);
    m_Count++;
    dtSearchNode& node = m_Nodes[index];
    node.cost = 0.0f;
    node.total = 0.0f;
    node.parentAndState = 0;
    node.ref = ref;
    node.heuristic = std::numeric_limits<float>::quiet_NaN();
    const uint32_t bucket = bucketOf(ref);
    // The new node becomes the head of its bucket's chain; the old head must be saved as its link
    // first.
    m_Next[index] = m_Buckets[bucket];
    m_Buckets[bucket] = index;
    return &node;
}

dtSearchNode* dtSearchNodePool::parentOf(const dtSearchNode* node) const
{
    const uint32_t parent = node->parent();
    if (parent == 0 || parent > uint32_t(m_Count))
        return nullptr;
    return &m_Nodes[parent - 1];
}

dtSearchHeap::dtSearchHeap()
    : m_Heap(nullptr), m_Capacity(0), m_Size(0) {}

dtSearchHeap::~dtSearchHeap()
{
    NavFree(m_Heap);
}

bool dtSearchHeap::initialize(int capacity)
{
    if (m_Heap != nullptr || capacity < 1)
        return false;
    m_Heap = static_cast<dtSearchNode**>(NavAllocate(sizeof(dtSearchNode*) * (size_t(capacity) + 1)));
    if (m_Heap == nullptr)
        return false;
    m_Capacity = capacity;
    m_Size = 0;
    return true;
}

// Moves larger parents down into the gap and writes the node once at the end. Equal totals stop
// the climb.
void dtSearchHeap::bubbleUp(int i, dtSearchNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && node->total < m_Heap[parent]->total)
    {
        m_Heap[i] = m_Heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_Heap[i] = node;
}

// Sinks the gap to the bottom along the smaller children without comparing the node, then lets
// bubbleUp() lift the node from there to its place.
void dtSearchHeap::trickleDown(int i, dtSearchNode* node)
{
    int child = 2 * i + 1;
    while (child < m_Size)
    {
        if (child + 1 < m_Size && m_Heap[child + 1]->total < m_Heap[child]->total)
            child++;
        m_Heap[i] = m_Heap[child];
        i = child;
        child = 2 * i + 1;
    }
    bubbleUp(i, node);
}

bool dtSearchHeap::push(dtSearchNode* node)
{
    if (m_Size >= m_Capacity)
        return false;
    m_Size++;
    bubbleUp(m_Size - 1, node);
    return true;
}

dtSearchNode* dtSearchHeap::pop()
{
    if (m_Size == 0)
        return nullptr;
    dtSearchNode* top = m_Heap[0];
    m_Size--;
    // With the size already reduced, this index is the former last entry, which has to be placed
    // again from the root.
    if (m_Size > 0)
        trickleDown(0, m_Heap[m_Size]);
    return top;
}

// Searches the heap from front to back, so its cost grows with the open list.
void dtSearchHeap::modify(dtSearchNode* node)
{
    for (int i = 0; i < m_Size; i++)
    {
        if (m_Heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
    }
}

void pushSearchNode(dtSearchNodePool& pool, dtSearchHeap& heap, dtPolyRef ref, float cost, const dtSearchNode* parent, int tag)
{
    // A parent at pool index 4 is stored as 5, leaving 0 for no parent.
    const uint32_t parentPlusOne = parent != nullptr ? pool.indexOf(parent) + 1 : 0;
    if (dtSearchNode* node = pool.findNode(ref))
    {
        if (node->isClosed() || cost >= node->total)
            return;
        // The total must be lowered before modify(), which compares by it.
        node->total = cost;
        node->setParent(parentPlusOne);
        node->position[0] = float(tag);
        heap.modify(node);
        return;
    }
    dtSearchNode* node = pool.getNode(ref);
    // With the pool full the polygon is dropped silently, and the search goes on without it.
    if (node == nullptr)
        return;
    node->total = cost;
    node->position[0] = float(tag);
    node->parentAndState = (parentPlusOne & kSearchNodeParentMask) | kSearchNodeOpen;
    heap.push(node);
}
