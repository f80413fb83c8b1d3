// Which 16-byte granules start a live block: a radix tree over the 48-bit user address space,
// one bit per granule, tables made on demand. Callers lock.
#pragma once

#include <cstddef>
#include <cstdint>

class LiveBlockRegistry
{
public:
    LiveBlockRegistry()
        : m_Root(nullptr)
        , m_TableBytes(0)
        , m_LastParent(nullptr)
        , m_LastParentKey(~uintptr_t(0)) {}
    ~LiveBlockRegistry();

    // False when the tables could not be made or the address lies outside the tracked space.
    bool Add(const void* ptr);
    // True when the pointer was registered (and now is not).
    bool Remove(const void* ptr);
    bool Contains(const void* ptr) const;

    // Bytes held by the tables.
    size_t GetTableBytes() const { return m_TableBytes; }

    struct Node;
    struct Leaf;

private:
    LiveBlockRegistry(const LiveBlockRegistry&) = delete;
    LiveBlockRegistry& operator=(const LiveBlockRegistry&) = delete;

    // The table whose entries are the leaves of the 2 MiB around the address, or null.
    Node* FindLeafParent(uintptr_t address) const;
    Node* CreateLeafParent(uintptr_t address);

    Node* m_Root;
    size_t m_TableBytes;
    // Neighbouring blocks share their upper tables, which are never freed: the last one found
    // saves three of the four lookups.
    mutable Node* m_LastParent;
    mutable uintptr_t m_LastParentKey;
};
