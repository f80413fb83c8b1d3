// Caches one caller-given record per grid cell and dominant direction, so that nearby
// particles moving alike can share one collision query. The cells are four times taller than
// wide. An open-addressing table of 32-byte entries with triangular probing.
#pragma once

#include <cstdint>
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class CollisionCellCache
{
public:
    CollisionCellCache();
    ~CollisionCellCache();

    // Stores or overwrites the entry of the key; false only when the table cannot grow.
    bool Insert(const Vector3f& position, const Vector3f& direction, const Vector4f& value, int first, int second, float cellSize);
    // False, with the outputs untouched, when the key has no entry.
    bool Lookup(const Vector3f& position, const Vector3f& direction, Vector4f& value, int& first, int& second, float cellSize) const;

    static uint64_t ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize);

    uint32_t GetBucketCount() const { return m_BucketCount; }
    // Entries in the table, including those kept aside because their key equals a marker.
    uint32_t GetElementCount() const;

    struct Entry
    {
        uint64_t key;
        Vector4f value;
        int32_t first;
        int32_t second;
    };

private:
    CollisionCellCache(const CollisionCellCache&) = delete;
    CollisionCellCache& operator=(const CollisionCellCache&) = delete;

    // Bucket of the key, or of the empty slot that ends its probe; insertAt is the first
    // deleted slot passed, or -1.
    bool Find(uint64_t key, uint32_t& bucket, int64_t& insertAt) const;
    bool Rebuild(uint32_t bucketCount);
    void MaybeShrink();
    bool ResizeDelta(uint32_t delta);
    Entry* MarkerSlot(uint64_t key);
    const Entry* MarkerSlot(uint64_t key) const;

    uint32_t m_NumDeleted;
    bool m_UseEmpty;
    bool m_UseDeleted;
    Entry m_DeletedMarker;
    Entry m_EmptyMarker;
    Entry* m_Buckets;
    uint32_t m_BucketCount;
    uint32_t m_NumElements; // occupied and deleted
    uint32_t m_ShrinkThreshold;
    uint32_t m_GrowThreshold;
    bool m_ConsiderShrink;

    // Real keys that equal a marker key cannot live in the buckets.
    Entry m_MarkerKeyEntries[2];
    bool m_MarkerKeyUsed[2];
};

static_assert(sizeof(CollisionCellCache::Entry) == 32, "cache entries are 32 bytes");
