// The graph searches' nodes, found again by polygon ref through a small hash, and their open
// list, a binary min-heap on each node's total cost. Sized once; cleared between searches.
#pragma once

#include "Runtime/Navigation/Runtime/NavMeshTypes.h"

enum : uint32_t
{
    kSearchNodeParentMask = 0x3FFFFFFFu,
    kSearchNodeOpen = 0x40000000u,
    kSearchNodeClosed = 0x80000000u
};

struct dtSearchNode
{
    float position[3];
    float cost;
    float total;
    uint32_t parentAndState;
    dtPolyRef ref;
    // The node's distance estimate to the search's end, NaN until first computed: it depends
    // only on the polygon and the end, so a search works it out once per node.
    float heuristic;

    // The parent's pool index + 1; 0 without a parent.
    uint32_t parent() const { return parentAndState & kSearchNodeParentMask; }
    void setParent(uint32_t parentPlusOne) { parentAndState = (parentAndState & ~kSearchNodeParentMask) | (parentPlusOne & kSearchNodeParentMask); }
    bool isOpen() const { return (parentAndState & kSearchNodeOpen) != 0; }
    bool isClosed() const { return (parentAndState & kSearchNodeClosed) != 0; }
};

class dtSearchNodePool
{
public:
    enum { kMaxNodes = 0xFFFF, kNoNode = 0xFFFF };

    dtSearchNodePool();
    ~dtSearchNodePool();
    dtSearchNodePool(const dtSearchNodePool&) = delete;
    dtSearchNodePool& operator=(const dtSearchNodePool&) = delete;

    // Sizes the pool; hashSize must be a power of two. False when the sizes are out of range or
    // memory runs out.
    bool initialize(int maxNodes, int hashSize);
    void clear();
    dtSearchNode* findNode(dtPolyRef ref) const;
    dtSearchNode* getNode(dtPolyRef ref);

    uint32_t indexOf(const dtSearchNode* node) const { return uint32_t(node - m_Nodes); }
    dtSearchNode* nodeAt(uint32_t index) const { return &m_Nodes[index]; }
    // The node a parent field names (index + 1), or null.
    dtSearchNode* parentOf(const dtSearchNode* node) const;
    int count() const { return m_Count; }
    int maxNodes() const { return m_MaxNodes; }

private:
    uint32_t bucketOf(dtPolyRef ref) const;

    dtSearchNode* m_Nodes;
    uint16_t* m_Buckets;
    uint16_t* m_Next;
    int m_MaxNodes;
    int m_HashSize;
    int m_Count;
};

class dtSearchHeap
{
public:
    dtSearchHeap();
    ~dtSearchHeap();
    dtSearchHeap(const dtSearchHeap&) = delete;
    dtSearchHeap& operator=(const dtSearchHeap&) = delete;

    bool initialize(int capacity);
    void clear() { m_Size = 0; }
    bool empty() const { return m_Size == 0; }
    int size() const { return m_Size; }
    // False, and nothing pushed, when the heap is full.
    bool push(dtSearchNode* node);
    dtSearchNode* pop();
    // Moves a node whose total decreased up to its place; nothing when it is not held.
    void modify(dtSearchNode* node);

private:
    void bubbleUp(int i, dtSearchNode* node);
    void trickleDown(int i, dtSearchNode* node);

    dtSearchNode** m_Heap;
    int m_Capacity;
    int m_Size;
};

// Opens the node of ref at cost with the given parent node (or null), keeping tag in the
// position's x; an open node is reopened only at a lower cost. Used by the wall search.
void pushSearchNode(dtSearchNodePool& pool, dtSearchHeap& heap, dtPolyRef ref, float cost, const dtSearchNode* parent, int tag);
