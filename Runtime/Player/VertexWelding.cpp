#include "Runtime/Player/VertexWelding.h"

#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
    uint32_t FloatBits(float value)
    {
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        return bits;
    }

    // The sign bits only reach the cleared top bit (11 and 17 are odd), so 0 and -0 share a bucket.
    uint32_t HashPosition(const Vector3f& p)
    {
        uint32_t h = (FloatBits(p.x) + 11u * FloatBits(p.y) - 17u * FloatBits(p.z)) & 0x7fffffffu;
        return h ^ (h >> 12) ^ (h >> 22);
    }
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>& remap)
{
    const uint32_t count = (uint32_t)positions.size();
    uint32_t buckets = 1;
    while (buckets < count)
        buckets <<= 1;
    const uint32_t mask = buckets - 1;

    int32_t* table = static_cast<int32_t*>(DUROZ_MALLOC(kMemTempAlloc, sizeof(int32_t) * (buckets + count)));
    int32_t* heads = table;
    int32_t* links = table + buckets;
    for (uint32_t i = 0; i < buckets; i++)
        heads[i] = -1;
    remap.resize_uninitialized(count);

    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; i++)
    {
        const Vector3f p = positions[i];
        const uint32_t bucket = HashPosition(p) & mask;
        int32_t found = -1;
        for (int32_t k = heads[bucket]; k != -1; k = links[k])
        {
            const Vector3f& q = positions[k];
            if (q.x == p.x && q.y == p.y && q.z == p.z)
            {
                found = k;
                break;
            }
        }
        if (found != -1)
        {
            remap[i] = (uint16_t)found;
            continue;
        }
        // kept <= i: the slot written was read already.
        remap[i] = (uint16_t)kept;
        positions[kept] = p;
        links[kept] = heads[bucket];
        heads[bucket] = (int32_t)kept;
        kept++;
    }
    DUROZ_FREE(kMemTempAlloc, table);

    if (kept == count)
        return false;
    positions.resize_uninitialized(kept);
    // An index past the vertices is left as it is rather than read outside the remap.
    for (uint32_t i = 0; i < indices.size(); i++)
    {
        if (indices[i] < count)
            indices[i] = remap[indices[i]];
    }
    return true;
}
