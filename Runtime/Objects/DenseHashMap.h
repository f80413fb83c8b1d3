// Open-addressing hash table of 32-bit integer keys, buckets stored inline. Two reserved keys
// mark empty and deleted buckets; the load stays at or below one half.
#pragma once

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <type_traits>
#include <utility>
#include "Runtime/Core/Memory/MemoryManager.h"

// Robert Jenkins' 32-bit integer hash.
struct DenseIntegerHash
{
    uint32_t operator()(uint32_t a) const
    {
        a = (a + 0x7ED55D16u) + (a << 12);
        a = (a ^ 0xC761C23Cu) ^ (a >> 19);
        a = (a + 0x165667B1u) + (a << 5);
        a = (a + 0xD3A2646Cu) ^ (a << 9);
        a = (a + 0xFD7046C5u) + (a << 3);
        a = (a ^ 0xB55A4F09u) ^ (a >> 16);
        return a;
    }
};

template<class Key, class Value, class Hash = DenseIntegerHash>
class DenseHashMap
{
    static_assert(sizeof(Key) == 4 && std::is_integral<Key>::value, "keys are 32-bit integers");
    static_assert(std::is_trivially_copyable<Value>::value, "values are plain words");

public:
    using value_type = std::pair<Key, Value>;
    using size_type = uint32_t;

    enum
    {
        kMinBuckets = 32
    };

    template<bool IsConst>
    class iterator_base
    {
    public:
        using MapType = typename std::conditional<IsConst, const DenseHashMap, DenseHashMap>::type;
        using Bucket = typename std::conditional<IsConst, const value_type, value_type>::type;

        iterator_base()
            : m_Map(nullptr)
            , m_Pos(nullptr)
            , m_End(nullptr) {}
        iterator_base(MapType* map, Bucket* pos, Bucket* end)
            : m_Map(map)
            , m_Pos(pos)
            , m_End(end) {}
        template<bool OtherConst, class = typename std::enable_if<IsConst && !OtherConst>::type>
        iterator_base(const iterator_base<OtherConst>& other)
            : m_Map(other.m_Map)
            , m_Pos(other.m_Pos)
            , m_End(other.m_End) {}

        Bucket& operator*() const { return *m_Pos; }
        Bucket* operator->() const { return m_Pos; }
        iterator_base& operator++()
        {
            ++m_Pos;
            AdvancePastEmptyAndDeleted();
            return *this;
        }
        bool operator==(const iterator_base& other) const { return m_Pos == other.m_Pos; }
        bool operator!=(const iterator_base& other) const { return m_Pos != other.m_Pos; }

        // Position in the bucket array.
        size_type GetBucketIndex() const { return (size_type)(m_Pos - m_Map->m_Table); }

        void AdvancePastEmptyAndDeleted()
        {
            while (m_Pos != m_End && m_Map->IsEmptyOrDeleted(*m_Pos))
                ++m_Pos;
        }

    private:
        template<bool>
        friend class iterator_base;
        friend class DenseHashMap;
        MapType* m_Map;
        Bucket* m_Pos;
        Bucket* m_End;
    };

    using iterator = iterator_base<false>;
    using const_iterator = iterator_base<true>;

    // The bucket count is the smallest power of two of at least max(32, expectedSize).
    // No table exists until SetEmptyKey.
    explicit DenseHashMap(size_type expectedSize = 0, MemoryLabel label = kMemSTL)
        : m_Hash()
        , m_DeletedCount(0)
        , m_UseDeleted(false)
        , m_UseEmpty(false)
        , m_DeletedKey()
        , m_DeletedValue()
        , m_EmptyKey()
        , m_EmptyValue()
        , m_SecondReservedKey()
        , m_Table(nullptr)
        , m_BucketCount(MinimumBucketsFor(expectedSize))
        , m_ElementCount(0)
        , m_ShrinkThreshold(0)
        , m_EnlargeThreshold(0)
        , m_ConsiderShrink(false)
        , m_Label(label)
    {
        ResetThresholds();
    }

    ~DenseHashMap()
    {
        if (m_Table != nullptr)
            FreeWithLabel(m_Table, m_Label);
    }

    DenseHashMap(const DenseHashMap&) = delete;
    DenseHashMap& operator=(const DenseHashMap&) = delete;

    // Must come first: allocates the table with every bucket empty.
    void SetEmptyKey(Key key, Value value = Value())
    {
        m_UseEmpty = true;
        m_EmptyKey = key;
        if (!m_UseDeleted)
            m_SecondReservedKey = key;
        m_EmptyValue = value;
        if (m_Table != nullptr)
            FreeWithLabel(m_Table, m_Label);
        m_Table = AllocateTable(m_BucketCount);
        m_ElementCount = 0;
        m_DeletedCount = 0;
        ResetThresholds();
    }

    void SetDeletedKey(Key key, Value value = Value())
    {
        if (m_DeletedCount != 0)
            Rebuild(m_BucketCount);
        m_DeletedKey = key;
        m_DeletedValue = value;
        m_UseDeleted = true;
        m_SecondReservedKey = key;
    }

    size_type size() const { return m_ElementCount - m_DeletedCount; }
    bool empty() const { return size() == 0; }
    size_type bucket_count() const { return m_BucketCount; }
    size_type num_deleted() const { return m_DeletedCount; }

    iterator begin()
    {
        iterator it(this, m_Table, m_Table + TableSize());
        it.AdvancePastEmptyAndDeleted();
        return it;
    }
    iterator end() { return iterator(this, m_Table + TableSize(), m_Table + TableSize()); }
    const_iterator begin() const
    {
        const_iterator it(this, m_Table, m_Table + TableSize());
        it.AdvancePastEmptyAndDeleted();
        return it;
    }
    const_iterator end() const { return const_iterator(this, m_Table + TableSize(), m_Table + TableSize()); }

    iterator find(Key key)
    {
        value_type* const table = m_Table;
        // The empty key is set whenever a table exists. An empty map needs no test of its
        // own: its walks end at an empty bucket.
        if (table == nullptr || key == m_EmptyKey || key == m_SecondReservedKey)
            return end();
        const size_type found = FindExisting(key);
        if (found == kNoBucket)
            return end();
        return iterator(this, table + found, table + m_BucketCount);
    }
    const_iterator find(Key key) const { return const_cast<DenseHashMap*>(this)->find(key); }

    // The entry when the key sits in its own first bucket, else null, also when it sits
    // further on: a quick look ahead of find() for keys that mostly sit there (those of the
    // instance-ID map). Only that bucket is judged, so that a caller's load of the value waits
    // for no comparison. The key must not be a reserved one.
    const value_type* FindInFirstBucket(Key key) const
    {
        const value_type* table = m_Table;
        if (table == nullptr)
            return nullptr;
        const value_type* bucket = table + (m_Hash((uint32_t)key) & (m_BucketCount - 1));
        return bucket->first == key ? bucket : nullptr;
    }

    // Where the key's walk starts, for a request of that memory ahead of a lookup; null
    // without a table.
    const void* FirstBucketAddress(Key key) const
    {
        return m_Table != nullptr ? m_Table + (m_Hash((uint32_t)key) & (m_BucketCount - 1)) : nullptr;
    }

    // An existing key keeps its entry; the reserved keys are refused (inserted false, end).
    std::pair<iterator, bool> insert(const value_type& entry)
    {
        if (m_Table == nullptr || IsReservedKey(entry.first))
            return std::make_pair(end(), false);
        ResizeDelta(1, 0);
        return InsertNoResize(entry);
    }

    std::pair<iterator, bool> InsertNoResize(const value_type& entry)
    {
        if (m_Table == nullptr || IsReservedKey(entry.first))
            return std::make_pair(end(), false);
        size_type found, insertAt;
        FindPosition(entry.first, found, insertAt);
        if (found != kNoBucket)
            return std::make_pair(iterator(this, m_Table + found, m_Table + TableSize()), false);
        value_type& bucket = m_Table[insertAt];
        if (IsDeletedBucket(bucket))
            m_DeletedCount--;
        else
            m_ElementCount++;
        bucket = entry;
        return std::make_pair(iterator(this, m_Table + insertAt, m_Table + TableSize()), true);
    }

    // Marks the bucket deleted; never rebuilds by itself.
    bool erase(Key key)
    {
        iterator it = find(key);
        if (it == end())
            return false;
        it.m_Pos->first = m_DeletedKey;
        it.m_Pos->second = m_DeletedValue;
        m_DeletedCount++;
        m_ConsiderShrink = true;
        return true;
    }

    // Empties the map into a table of the smallest size, so that a map filled and emptied again
    // and again neither keeps a large table nor walks one; when that table cannot be made, the
    // present one is emptied in place.
    void clear()
    {
        if (m_Table == nullptr || m_ElementCount == 0)
            return;
        value_type* fresh = m_BucketCount > kMinBuckets ? AllocateTable(kMinBuckets) : nullptr;
        if (fresh != nullptr)
        {
            FreeWithLabel(m_Table, m_Label);
            m_Table = fresh;
            m_BucketCount = kMinBuckets;
        }
        else
        {
            for (size_type i = 0; i < m_BucketCount; i++)
                m_Table[i] = value_type(m_EmptyKey, m_EmptyValue);
        }
        m_ElementCount = 0;
        m_DeletedCount = 0;
        ResetThresholds();
    }

    // Makes room for `extra` more elements and at least `minBuckets` buckets; true when it rebuilt.
    bool ResizeDelta(size_type extra, size_type minBuckets)
    {
        bool rebuilt = false;
        if (m_ConsiderShrink)
            rebuilt = MaybeShrink();
        if (m_BucketCount > minBuckets && m_ElementCount + extra <= m_EnlargeThreshold)
            return rebuilt;

        size_type wanted = kMinBuckets;
        while (wanted < minBuckets || (float)(m_ElementCount + extra) >= wanted * 0.5f)
            wanted *= 2;
        if (wanted <= m_BucketCount)
            return rebuilt;

        size_type target = kMinBuckets;
        while (target < minBuckets || (float)(m_ElementCount + extra - m_DeletedCount) >= target * 0.5f)
            target *= 2;
        return Rebuild(target) || rebuilt;
    }

private:
    enum : size_type
    {
        kNoBucket = 0xFFFFFFFFu
    };

    static size_type MinimumBucketsFor(size_type expected)
    {
        size_type n = kMinBuckets;
        while (n < expected && n < 0x80000000u)
            n *= 2;
        return n;
    }

    size_type TableSize() const { return m_Table != nullptr ? m_BucketCount : 0; }

    bool IsReservedKey(Key key) const
    {
        return (m_UseEmpty && key == m_EmptyKey) || (m_UseDeleted && key == m_DeletedKey);
    }
    bool IsDeletedBucket(const value_type& bucket) const
    {
        return m_UseDeleted && m_DeletedCount != 0 && bucket.first == m_DeletedKey;
    }
    bool IsEmptyOrDeleted(const value_type& bucket) const
    {
        return bucket.first == m_EmptyKey || IsDeletedBucket(bucket);
    }

    void ResetThresholds()
    {
        m_ShrinkThreshold = (size_type)(m_BucketCount * 0.2f);
        m_EnlargeThreshold = (size_type)(m_BucketCount * 0.5f);
        m_ConsiderShrink = false;
    }

    value_type* AllocateTable(size_type buckets)
    {
        value_type* table = static_cast<value_type*>(AllocateWithLabel(sizeof(value_type) * (size_t)buckets, 16, m_Label, 0, "", __LINE__));
        if (table == nullptr)
            return nullptr;
        for (size_type i = 0; i < buckets; i++)
            new (table + i) value_type(m_EmptyKey, m_EmptyValue);
        return table;
    }

    // The walk of FindPosition without the insertion bucket: the key is not a reserved one, so
    // a deleted bucket never matches it and the walk goes on past it. At half load with the
    // mixing hash, nine walks for present keys in ten and seven for absent ones end in the
    // first two buckets; both are read before either is judged, so that one predictable branch
    // waits for the memory rather than a guess about which bucket ends the walk.
    size_type FindExisting(Key key) const
    {
        const value_type* table = m_Table;
        const Key emptyKey = m_EmptyKey;
        const size_type mask = m_BucketCount - 1;
        const size_type first = m_Hash((uint32_t)key) & mask;
        const size_type second = (first + 1) & mask;
        // Bit i: bucket i holds the key (matches), or the walk ends there (ends).
#if defined(__SSE2__)
        // Both buckets in one vector: fewer instructions than scalar comparisons, and with
        // many lookups in flight the instructions each one takes bound how many overlap.
        const __m128i stored = _mm_unpacklo_epi32(_mm_cvtsi32_si128(table[first].first), _mm_cvtsi32_si128(table[second].first));
        const __m128i keyAt = _mm_cmpeq_epi32(stored, _mm_set1_epi32(key));
        const __m128i endAt = _mm_or_si128(keyAt, _mm_cmpeq_epi32(stored, _mm_set1_epi32(emptyKey)));
        const uint32_t matches = (uint32_t)_mm_movemask_ps(_mm_castsi128_ps(keyAt));
        const uint32_t ends = (uint32_t)_mm_movemask_ps(_mm_castsi128_ps(endAt)) & 3u;
#else
        const Key stored0 = table[first].first;
        const Key stored1 = table[second].first;
        uint32_t matches = (uint32_t)(stored0 == key) | ((uint32_t)(stored1 == key) << 1);
        uint32_t ends = matches | (uint32_t)(stored0 == emptyKey) | ((uint32_t)(stored1 == emptyKey) << 1);
        // Opaque, or the compiler branches on each comparison of a loaded key.
        asm("" : "+r"(matches), "+r"(ends));
#endif
        if (__builtin_expect(ends != 0, 1))
        {
            // Where the walk ends: 0 for the first bucket, else 1. Arithmetic, not a choice
            // the compiler could turn into a branch on the loaded keys.
            const uint32_t at = ~ends & 1u;
            return (matches >> at) & 1u ? (first + at) & mask : (size_type)kNoBucket;
        }
        size_type bucket = second;
        for (size_type probe = 2;; probe++)
        {
            bucket = (bucket + probe) & mask;
            const Key stored = table[bucket].first;
            if (stored == key)
                return bucket;
            if (stored == emptyKey)
                return kNoBucket;
        }
    }

    // Probes offsets 1, 3, 6, 10, ... from the first bucket until an empty bucket. The first
    // deleted bucket met is where a missing key would go.
    void FindPosition(Key key, size_type& found, size_type& insertAt) const
    {
        const size_type mask = m_BucketCount - 1;
        size_type bucket = m_Hash((uint32_t)key) & mask;
        size_type firstDeleted = kNoBucket;
        for (size_type probe = 1;; probe++)
        {
            const value_type& b = m_Table[bucket];
            if (b.first == m_EmptyKey)
            {
                found = kNoBucket;
                insertAt = firstDeleted != kNoBucket ? firstDeleted : bucket;
                return;
            }
            if (IsDeletedBucket(b))
            {
                if (firstDeleted == kNoBucket)
                    firstDeleted = bucket;
            }
            else if (b.first == key)
            {
                found = bucket;
                insertAt = kNoBucket;
                return;
            }
            bucket = (bucket + probe) & mask;
        }
    }

    bool MaybeShrink()
    {
        bool rebuilt = false;
        if (size() < m_ShrinkThreshold && m_BucketCount > kMinBuckets)
        {
            size_type target = m_BucketCount / 2;
            while (target > kMinBuckets && (float)size() < target * 0.2f)
                target /= 2;
            rebuilt = Rebuild(target);
        }
        m_ConsiderShrink = false;
        return rebuilt;
    }

    // Moves the live entries into a fresh table; no key comparisons are needed.
    bool Rebuild(size_type target)
    {
        size_type live = size();
        size_type buckets = kMinBuckets;
        while (buckets < target || (float)live >= buckets * 0.5f)
            buckets *= 2;
        value_type* fresh = AllocateTable(buckets);
        if (fresh == nullptr)
            return false;

        const size_type mask = buckets - 1;
        for (size_type i = 0; i < TableSize(); i++)
        {
            const value_type& old = m_Table[i];
            if (IsEmptyOrDeleted(old))
                continue;
            size_type bucket = m_Hash((uint32_t)old.first) & mask;
            for (size_type probe = 1; fresh[bucket].first != m_EmptyKey; probe++)
                bucket = (bucket + probe) & mask;
            fresh[bucket] = old;
        }
        if (m_Table != nullptr)
            FreeWithLabel(m_Table, m_Label);
        m_Table = fresh;
        m_BucketCount = buckets;
        m_ElementCount = live;
        m_DeletedCount = 0;
        ResetThresholds();
        return true;
    }

    Hash m_Hash;
    size_type m_DeletedCount;
    bool m_UseDeleted;
    bool m_UseEmpty;
    Key m_DeletedKey;
    Value m_DeletedValue;
    Key m_EmptyKey;
    Value m_EmptyValue;
    // The deleted key once set, else the empty key: find() refuses both without a flag test.
    Key m_SecondReservedKey;
    value_type* m_Table;
    size_type m_BucketCount;
    size_type m_ElementCount;
    size_type m_ShrinkThreshold;
    size_type m_EnlargeThreshold;
    bool m_ConsiderShrink;
    MemoryLabel m_Label;
};
