/*
 * Keeps a set of block addresses as single bits in a tree of tables: Add sets a bit, Remove clears
 * it and Contains tests it. All three reach the bit through FindLeafParent, which remembers the
 * last table it found; only Add makes missing tables, through CreateLeafParent. Even Contains may
 * write that memory, so readers need the caller's lock as well. Tables come from LowLevelAllocator
 * rather than from new, because global new itself registers its blocks here and would call back
 * into the registry.
 */
#include "Runtime/Core/Memory/LiveBlockRegistry.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"

// Four levels of tables above the leaves: address bits 39-47, 30-38, 21-29 and 13-20; a leaf
// covers 8 KiB with one bit per 16-byte granule (word by bits 9-12, bit by bits 4-8).
namespace
{
    const int kLevelCount = 4;
    const int kLevelShift[kLevelCount] = { 39, 30, 21, 13 };
    // 9 + 9 + 9 + 8 index bits and the 13 bits within a leaf make up the 48 tracked.
    const int kLevelBits[kLevelCount] = { 9, 9, 9, 8 };
    const uintptr_t kTrackedAddressLimit = uintptr_t(1) << 48;

    inline size_t IndexAt(uintptr_t address, int level)
    {
        return (address >> kLevelShift[level]) & ((uintptr_t(1) << kLevelBits[level]) - 1);
    }
}

// count is the number of children in use. The array is declared for the widest level; the last
// level allocates and uses only 256 entries.
struct LiveBlockRegistry::Node
{
    size_t count;
    void* children[512];
};

struct LiveBlockRegistry::Leaf
{
    size_t count;
    // 16 words of 32 bits are 512 granules of 16 bytes, the leaf's 8 KiB.
    uint32_t bits[16];
};

namespace
{
    // Bytes really allocated for a table of this level, so sizeof(Node) must not be used in its
    // place.
    size_t NodeBytes(int level)
    {
        return offsetof(LiveBlockRegistry::Node, children) + (size_t(1) << kLevelBits[level]) * sizeof(void*);
    }

    // A table at level kLevelCount is a leaf: it has no children and is only freed.
    void FreeSubtree(void* table, int level)
    {
        if (level < kLevelCount)
        {
            LiveBlockRegistry::Node* node = static_cast<LiveBlockRegistry::Node*>(table);
            size_t entries = size_t(1) << kLevelBits[level];
            for (size_t i = 0; i < entries; ++i)
                if (node->children[i] != nullptr)
                    FreeSubtree(node->children[i], level + 1);
        }
        LowLevelAllocator::Free(table);
    }
}

LiveBlockRegistry::~LiveBlockRegistry()
{
    if (m_Root != nullptr)
        FreeSubtree(m_Root, 0);
}

LiveBlockRegistry::Node* LiveBlockRegistry::FindLeafParent(uintptr_t address) const
{
    // The key is the address without its low 21 bits, its 2 MiB region. The initial key of all
    // ones matches no address below 2^48, and callers turn away higher ones first.
    uintptr_t key = address >> kLevelShift[kLevelCount - 2];
    if (key == m_LastParentKey)
        return m_LastParent;
    Node* node = m_Root;
    for (int level = 0; node != nullptr && level + 1 < kLevelCount; ++level)
        node = static_cast<Node*>(node->children[IndexAt(address, level)]);
    // Only a hit is remembered. A remembered miss would still answer null after Add had made the
    // table.
    if (node != nullptr)
    {
        m_LastParent = node;
        m_LastParentKey = key;
    }
    return node;
}

LiveBlockRegistry::Node* LiveBlockRegistry::CreateLeafParent(uintptr_t address)
{
    if (m_Root == nullptr)
    {
        // Zeroed memory is required: null children and a count of 0 mean an empty table.
        m_Root = static_cast<Node*>(LowLevelAllocator::Calloc(1, NodeBytes(0)));
        if (m_Root == nullptr)
            return nullptr;
        m_TableBytes += NodeBytes(0);
    }
    Node* node = m_Root;
    for (int level = 0; level + 1 < kLevelCount; ++level)
    {
        void*& child = node->children[IndexAt(address, level)];
        if (child == nullptr)
        {
            size_t bytes = NodeBytes(level + 1);
            child = LowLevelAllocator::Calloc(1, bytes);
            // Tables made before the failure stay linked and counted, and the next Add for this
            // region goes on from them.
            if (child == nullptr)
                return nullptr;
            m_TableBytes += bytes;
            ++node->count;
        }
        node = static_cast<Node*>(child);
    }
    return node;
}

bool LiveBlockRegistry::Add(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if (address >= kTrackedAddressLimit)
        return false;
    Node* parent = FindLeafParent(address);
    if (parent == nullptr && (parent = CreateLeafParent(address)) == nullptr)
        return false;
    void*& slot = parent->children[IndexAt(address, kLevelCount - 1)];
    if (slot == nullptr)
    {
        slot = LowLevelAllocator::Calloc(1, sizeof(Leaf));
        if (slot == nullptr)
            return false;
        m_TableBytes += sizeof(Leaf);
        ++parent->count;
    }
    Leaf* leaf = static_cast<Leaf*>(slot);
    // For an address ending in 0x1230, bits 9-12 give word 9 and bits 4-8 give bit 3.
    uint32_t& word = leaf->bits[(address >> 9) & 15];
    uint32_t bit = 1u << ((address >> 4) & 31);
    // Adding a block twice leaves count alone, so it stays equal to the number of set bits; Remove
    // relies on that to free the leaf.
    if ((word & bit) == 0)
    {
        word |= bit;
        ++leaf->count;
    }
    return true;
}

bool LiveBlockRegistry::Remove(const void* ptr)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    // Without the alignment test a pointer a few bytes into a block would match the bit of the
    // block's start.
    if ((address & 15) != 0 || address >= kTrackedAddressLimit)
        return false;
    Node* parent = FindLeafParent(address);
    if (parent == nullptr)
        return false;
    void*& slot = parent->children[IndexAt(address, kLevelCount - 1)];
    Leaf* leaf = static_cast<Leaf*>(slot);
    if (leaf == nullptr)
        return false;
    uint32_t& word = leaf->bits[(address >> 9) & 15];
    uint32_t bit = 1u << ((address >> 4) & 31);
    if ((word & bit) == 0)
        return false;
    word &= ~bit;
    // Leaves go with their last block; the tables above stay for the next one.
    if (--leaf->count == 0)
    {
        LowLevelAllocator::Free(leaf);
        // The entry must be cleared, or the next Add in these 8 KiB would write to the freed leaf.
        slot = nullptr;
        --parent->count;
        m_TableBytes -= sizeof(Leaf);
    }
    return true;
}

bool LiveBlockRegistry::Contains(const void* ptr) const
{
    uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
    if ((address & 15) != 0 || address >= kTrackedAddressLimit)
        return false;
    const Node* parent = FindLeafParent(address);
    if (parent == nullptr)
        return false;
    const Leaf* leaf = static_cast<const Leaf*>(parent->children[IndexAt(address, kLevelCount - 1)]);
    if (leaf == nullptr)
        return false;
    return (leaf->bits[(address >> 9) & 15] & (1u << ((address >> 4) & 31))) != 0;
}
