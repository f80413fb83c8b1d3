/*
 * Hashes a position's grid cell into a 64-bit key, XORs in the dominant direction, and keeps one
 * record per key in a power-of-two table. Insert and Lookup both start from ComputeKey, then use a
 * side entry if the key equals a marker, or walk the buckets through Find. Insert makes room
 * before it probes, since Rebuild moves entries and would outdate a bucket index.
 */
#include "Runtime/Core/Math/CollisionCellCache.h"
#include <cmath>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utility/MurmurHash.h"

namespace
{
    const uint32_t kSeedLow = 409413374u; // 0x186726FE
    const uint32_t kSeedHigh = 0xdeadbeefu;
    const uint32_t kMinBuckets = 32;
    const float kShrinkFactor = 0.2f;
    const float kGrowFactor = 0.5f;

    // floor(v), held to the int32 range; NaN (a zero cell size, say) gives cell 0.
    int32_t ToCell(float v)
    {
        // Floor keeps the cells on both sides of zero apart: -0.5 gives -1, where a plain cast
        // would give 0. The range checks run in double, which holds both int32 limits exactly, and
        // come before the cast because converting an out-of-range value is undefined.
        const double cell = std::floor(double(v));
        if (!(cell == cell))
            return 0;
        if (cell >= 2147483647.0)
            return 2147483647;
        if (cell <= -2147483648.0)
            return int32_t(-2147483647 - 1);
        return int32_t(cell);
    }

    uint64_t HashCell(int32_t x, int32_t y, int32_t z)
    {
        uint8_t bytes[12];
        const int32_t cells[3] = { x, y, z };
        for (int i = 0; i < 3; ++i)
        {
            // Writing the bytes out by shifts fixes their order on any host; -2 becomes FE FF FF
            // FF.
            const uint32_t v = uint32_t(cells[i]);
            bytes[i * 4] = uint8_t(v);
            bytes[i * 4 + 1] = uint8_t(v >> 8);
            bytes[i * 4 + 2] = uint8_t(v >> 16);
            bytes[i * 4 + 3] = uint8_t(v >> 24);
        }
        return MurmurHash64A(bytes, sizeof(bytes), kSeedLow, kSeedHigh);
    }

    // Ties go to x, then y. (0.3, -0.8, 0.1) is dominated by y, which is negative, so it gives 3;
    // a zero vector gives 1.
    uint32_t DirectionClass(const Vector3f& d)
    {
        const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        if (ax >= ay && ax >= az)
            return d.x > 0.0f ? 0 : 1;
        if (ay >= az)
            return d.y > 0.0f ? 2 : 3;
        return d.z > 0.0f ? 4 : 5;
    }

    // The smallest power of two, at least 32, whose half is greater than count.
    uint32_t BucketsFor(uint64_t count)
    {
        uint64_t n = kMinBuckets;
        // A count of 15 stays at 32, while 16 already gives 64 because half of 32 is not greater.
        // Sizes beyond 2^31 buckets come back as 0.
        while (double(n) * kGrowFactor <= double(count))
            n *= 2;
        return n > 0x80000000ull ? 0 : uint32_t(n);
    }
}

uint64_t CollisionCellCache::ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    // The cell size is not part of the key, so Insert and Lookup must be given the same one. At
    // size 1 a y of 9 becomes 9 / 4 = 2.25, cell 2.
    const uint64_t h = HashCell(ToCell(position.x / cellSize), ToCell(position.y / (4.0f * cellSize)), ToCell(position.z / cellSize));
    return h ^ DirectionClass(direction);
}

CollisionCellCache::CollisionCellCache()
    : m_NumDeleted(0)
    , m_UseEmpty(false)
    , m_UseDeleted(false)
    , m_Buckets(nullptr)
    , m_BucketCount(0)
    , m_NumElements(0)
    , m_ShrinkThreshold(0)
    , m_GrowThreshold(0)
    , m_ConsiderShrink(false)
{
    m_EmptyMarker = Entry();
    m_DeletedMarker = Entry();
    m_MarkerKeyEntries[0] = m_MarkerKeyEntries[1] = Entry();
    m_MarkerKeyUsed[0] = m_MarkerKeyUsed[1] = false;

    // Rebuild fills the buckets with the empty marker, so its key has to be set first. If that
    // allocation fails the bucket count stays 0, lookups in the buckets miss, and the next Insert
    // that needs a bucket tries again.
    m_EmptyMarker.key = HashCell(2147483647, 2147483647, 2147483647);
    m_UseEmpty = true;
    Rebuild(kMinBuckets);
    m_DeletedMarker.key = HashCell(0, 0, 0);
    m_UseDeleted = true;
}

CollisionCellCache::~CollisionCellCache()
{
    FreeWithLabel(m_Buckets, kMemSTL);
}

uint32_t CollisionCellCache::GetElementCount() const
{
    return m_NumElements - m_NumDeleted + uint32_t(m_MarkerKeyUsed[0]) + uint32_t(m_MarkerKeyUsed[1]);
}

CollisionCellCache::Entry* CollisionCellCache::MarkerSlot(uint64_t key)
{
    // In a bucket such a key would read as free or deleted, so it gets a slot of its own: index 0
    // for the empty marker, 1 for the deleted one.
    if (key == m_EmptyMarker.key)
        return &m_MarkerKeyEntries[0];
    if (key == m_DeletedMarker.key)
        return &m_MarkerKeyEntries[1];
    return nullptr;
}

const CollisionCellCache::Entry* CollisionCellCache::MarkerSlot(uint64_t key) const
{
    return const_cast<CollisionCellCache*>(this)->MarkerSlot(key);
}

bool CollisionCellCache::Find(uint64_t key, uint32_t& bucket, int64_t& insertAt) const
{
    const uint32_t mask = m_BucketCount - 1;
    // The upper half picks the start, so all six directions of a cell begin at the same bucket.
    // 0x6f7d6d5567d1a829 in 32 buckets starts at 21, then tries 22, 24, 27, 31 and 4. With a
    // power-of-two size these growing steps reach every bucket once within the loop's limit.
    bucket = uint32_t(key >> 32) & mask;
    insertAt = -1;
    for (uint32_t probe = 1; probe <= m_BucketCount; ++probe)
    {
        const uint64_t k = m_Buckets[bucket].key;
        if (k == m_EmptyMarker.key)
            return false;
        if (m_NumDeleted != 0 && k == m_DeletedMarker.key)
        {
            if (insertAt < 0)
                insertAt = bucket;
        }
        else if (k == key)
        {
            return true;
        }
        bucket = (bucket + probe) & mask;
    }
    // Only a table without an empty slot gets here; growing keeps one free.
    bucket = m_BucketCount;
    return false;
}

bool CollisionCellCache::Rebuild(uint32_t bucketCount)
{
    // The members change only once the new array exists, so a failed allocation leaves the old
    // table usable.
    Entry* buckets = static_cast<Entry*>(AllocateWithLabel(size_t(bucketCount) * sizeof(Entry), 16, kMemSTL,
                                                           kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (buckets == nullptr)
        return false;
    for (uint32_t i = 0; i < bucketCount; ++i)
        buckets[i] = m_EmptyMarker;

    Entry* old = m_Buckets;
    const uint32_t oldCount = m_BucketCount;
    m_Buckets = buckets;
    m_BucketCount = bucketCount;
    const uint32_t mask = bucketCount - 1;
    uint32_t live = 0;
    for (uint32_t i = 0; i < oldCount; ++i)
    {
        const Entry& e = old[i];
        if (e.key == m_EmptyMarker.key || (m_UseDeleted && e.key == m_DeletedMarker.key))
            continue;
        // Keys in the old table are unique, so the first empty slot will do without comparing
        // keys. The new table must have more buckets than live entries, or this search would not
        // end.
        uint32_t bucket = uint32_t(e.key >> 32) & mask;
        for (uint32_t probe = 1; buckets[bucket].key != m_EmptyMarker.key; ++probe)
            bucket = (bucket + probe) & mask;
        buckets[bucket] = e;
        ++live;
    }
    m_NumElements = live;
    m_NumDeleted = 0;
    m_ShrinkThreshold = uint32_t(bucketCount * kShrinkFactor);
    m_GrowThreshold = uint32_t(bucketCount * kGrowFactor);
    m_ConsiderShrink = false;
    FreeWithLabel(old, kMemSTL);
    return true;
}

void CollisionCellCache::MaybeShrink()
{
    const uint32_t live = m_NumElements - m_NumDeleted;
    if (live < m_ShrinkThreshold && m_BucketCount > kMinBuckets)
    {
        uint32_t count = m_BucketCount / 2;
        while (count > 65 && live < kShrinkFactor * (count / 2))
            count /= 2;
        Rebuild(count);
    }
    m_ConsiderShrink = false;
}

bool CollisionCellCache::ResizeDelta(uint32_t delta)
{
    // With 32 buckets the threshold is 16, so the sixteenth entry fits and the seventeenth asks
    // for 64.
    if (m_NumElements + uint64_t(delta) <= m_GrowThreshold)
        return true;
    const uint32_t wanted = BucketsFor(uint64_t(m_NumElements) + delta);
    if (wanted != 0 && wanted <= m_BucketCount)
        return true;
    const uint32_t count = BucketsFor(uint64_t(m_NumElements) + delta - m_NumDeleted);
    if (count != 0 && Rebuild(count))
        return true;
    // Without more room the table may still take the entry while it keeps an empty slot.
    return m_NumElements + uint64_t(delta) < m_BucketCount;
}

bool CollisionCellCache::Insert(const Vector3f& position, const Vector3f& direction, const Vector4f& value, int first, int second, float cellSize)
{
    const uint64_t key = ComputeKey(position, direction, cellSize);
    if (Entry* aside = MarkerSlot(key))
    {
        aside->key = key;
        aside->value = value;
        aside->first = first;
        aside->second = second;
        m_MarkerKeyUsed[aside - m_MarkerKeyEntries] = true;
        return true;
    }

    if (m_ConsiderShrink)
        MaybeShrink();
    if (!ResizeDelta(1))
        return false;

    uint32_t bucket;
    int64_t insertAt;
    if (!Find(key, bucket, insertAt))
    {
        if (insertAt >= 0)
        {
            bucket = uint32_t(insertAt);
            --m_NumDeleted;
        }
        else if (bucket < m_BucketCount)
        {
            ++m_NumElements;
        }
        else
        {
            return false;
        }
        m_Buckets[bucket].key = key;
    }
    m_Buckets[bucket].value = value;
    m_Buckets[bucket].first = first;
    m_Buckets[bucket].second = second;
    return true;
}

bool CollisionCellCache::Lookup(const Vector3f& position, const Vector3f& direction, Vector4f& value, int& first, int& second, float cellSize) const
{
    const uint64_t key = ComputeKey(position, direction, cellSize);
    const Entry* entry = nullptr;
    if (const Entry* aside = MarkerSlot(key))
    {
        // The side entries exist from the start, so the flag tells a stored record from an
        // untouched one.
        if (m_MarkerKeyUsed[aside - m_MarkerKeyEntries])
            entry = aside;
    }
    else
    {
        uint32_t bucket;
        int64_t insertAt;
        if (Find(key, bucket, insertAt))
            entry = &m_Buckets[bucket];
    }
    if (entry == nullptr)
        return false;
    value = entry->value;
    first = entry->first;
    second = entry->second;
    return true;
}
