#include "Platform/OcclusionKit/OcclusionKit.h"

#include <cstring>
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace OcclusionKit
{
    struct Tome
    {
        dynamic_array<uint8_t> image{ kMemCulling };
        dynamic_array<int32_t> objectUserIndices{ kMemCulling };
        dynamic_array<int32_t> gateUserIndices{ kMemCulling };
    };

    struct Query
    {
        const Tome* tome;
        void* memory;
        uint8_t* gates;
    };

    namespace
    {
        bool gBoxTests = false;
        const size_t kHeaderSize = 20;

        uint32_t ReadWord(const uint8_t* bytes)
        {
            return (uint32_t)bytes[0] | ((uint32_t)bytes[1] << 8) | ((uint32_t)bytes[2] << 16) | ((uint32_t)bytes[3] << 24);
        }
    }

    Tome* LoadTome(const uint8_t* bytes, size_t size, LoadResult& result)
    {
        result = kInvalid;
        if (bytes == nullptr || size < kHeaderSize || std::memcmp(bytes, "OTOM", 4) != 0)
            return nullptr;
        const uint32_t version = ReadWord(bytes + 4);
        const uint32_t flags = ReadWord(bytes + 8);
        if (version != kTomeVersion || (flags & kTomeDeprecatedFlag) != 0)
        {
            result = kDeprecated;
            return nullptr;
        }
        const uint64_t objects = ReadWord(bytes + 12);
        const uint64_t gates = ReadWord(bytes + 16);
        if (kHeaderSize + (objects + gates) * 4 != size)
            return nullptr;
        Tome* tome = DUROZ_NEW(Tome, kMemCulling)();
        tome->image.assign(bytes, bytes + size);
        const uint8_t* at = bytes + kHeaderSize;
        for (uint64_t i = 0; i < objects; i++, at += 4)
            tome->objectUserIndices.push_back((int32_t)ReadWord(at));
        for (uint64_t i = 0; i < gates; i++, at += 4)
            tome->gateUserIndices.push_back((int32_t)ReadWord(at));
        result = kLoaded;
        return tome;
    }

    void ReleaseTome(Tome* tome)
    {
        if (tome != nullptr)
            DUROZ_DELETE(tome, kMemCulling);
    }
    size_t GetTomeSize(const Tome* tome) { return tome != nullptr ? tome->image.size() : 0; }
    const uint8_t* GetTomeData(const Tome* tome) { return tome != nullptr && !tome->image.empty() ? tome->image.data() : nullptr; }
    int GetObjectCount(const Tome* tome) { return tome != nullptr ? (int)tome->objectUserIndices.size() : 0; }
    int GetGateCount(const Tome* tome) { return tome != nullptr ? (int)tome->gateUserIndices.size() : 0; }

    int GetObjectUserIndex(const Tome* tome, int object)
    {
        return tome != nullptr && object >= 0 && object < GetObjectCount(tome) ? tome->objectUserIndices[(size_t)object] : -1;
    }

    int GetGateUserIndex(const Tome* tome, int gate)
    {
        return tome != nullptr && gate >= 0 && gate < GetGateCount(tome) ? tome->gateUserIndices[(size_t)gate] : -1;
    }

    Query* CreateQuery(const Tome* tome, void* memory, size_t)
    {
        return tome != nullptr ? DUROZ_NEW(Query, kMemCulling){ tome, memory, nullptr } : nullptr;
    }

    void DestroyQuery(Query* query)
    {
        if (query != nullptr)
            DUROZ_DELETE(query, kMemCulling);
    }

    void SetGateStates(Query* query, uint8_t* states)
    {
        if (query != nullptr)
            query->gates = states;
    }

    void SetGateOpen(Query* query, int gate, bool open)
    {
        if (query != nullptr && query->gates != nullptr && gate >= 0 && gate < GetGateCount(query->tome))
            query->gates[gate] = open ? 1 : 0;
    }

    bool IsGateOpen(const Query* query, int gate)
    {
        return query != nullptr && query->gates != nullptr && gate >= 0 && gate < GetGateCount(query->tome) && query->gates[gate] != 0;
    }

    bool QueryBoxes(Query* query, const float[16], const float[3]) { return query != nullptr && gBoxTests; }

    bool QueryShadowCasters(Query* query, const float[3], const float[3], const float* planes, int planeCount, const float* boxes, int boxCount,
                            int* visibleObjects, int& visibleObjectCount, int* visibleBoxes, int& visibleBoxCount)
    {
        visibleObjectCount = 0;
        visibleBoxCount = 0;
        if (query == nullptr || !gBoxTests)
            return false;
        const int objects = GetObjectCount(query->tome);
        for (int i = 0; i < objects; i++)
            visibleObjects[visibleObjectCount++] = i;
        for (int b = 0; b < boxCount; b++)
        {
            const float* box = boxes + 6 * b;
            bool inside = true;
            for (int k = 0; k < planeCount && inside; k++)
            {
                const float* plane = planes + 4 * k;
                // The box corner farthest along the normal.
                const float x = plane[0] >= 0.0f ? box[3] : box[0];
                const float y = plane[1] >= 0.0f ? box[4] : box[1];
                const float z = plane[2] >= 0.0f ? box[5] : box[2];
                inside = plane[0] * x + plane[1] * y + plane[2] * z + plane[3] >= 0.0f;
            }
            if (inside)
                visibleBoxes[visibleBoxCount++] = b;
        }
        return true;
    }

    void SetBoxTestsForTests(bool enabled) { gBoxTests = enabled; }
}
