// The occlusion-culling kit: tomes of baked occlusion data, loaded from their memory image, and
// query objects over them. Ours culls by the frustum only: a query fails, so callers fall back to
// their own frustum test, unless a test turns box tests on. A tome's image, little-endian:
//
//   "OTOM"  uint32 version  uint32 flags (bit 0: an old, deprecated bake)
//   uint32 object count  uint32 gate count
//   int32 user index per object, then int32 user index per gate
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace OcclusionKit
{
    struct Tome;
    struct Query;

    enum LoadResult
    {
        kLoaded = 0,
        kDeprecated = 1,
        kInvalid = 2
    };
    const uint32_t kTomeVersion = 1;
    const uint32_t kTomeDeprecatedFlag = 1;

    // Null unless the result is kLoaded; the tome keeps a copy of the bytes.
    Tome* LoadTome(const uint8_t* bytes, size_t size, LoadResult& result);
    void ReleaseTome(Tome* tome);
    size_t GetTomeSize(const Tome* tome);
    const uint8_t* GetTomeData(const Tome* tome);
    int GetObjectCount(const Tome* tome);
    int GetGateCount(const Tome* tome);
    // -1 outside the tome.
    int GetObjectUserIndex(const Tome* tome, int object);
    int GetGateUserIndex(const Tome* tome, int gate);

    // The memory handed in is the caller's; the query only keeps the pointer.
    Query* CreateQuery(const Tome* tome, void* memory, size_t size);
    void DestroyQuery(Query* query);
    // One byte per gate, owned by the caller: 1 open, 0 closed.
    void SetGateStates(Query* query, uint8_t* states);
    void SetGateOpen(Query* query, int gate, bool open);
    bool IsGateOpen(const Query* query, int gate);

    // Visibility of boxes for a camera: false when the kit cannot tell (frustum only).
    bool QueryBoxes(Query* query, const float worldToClip[16], const float position[3]);
    // Casters of a directional light that may shade what the view sees: the view's position and
    // planes (normal x, y, z, distance each), boxes as min x, y, z, max x, y, z. The tome's visible
    // objects go to visibleObjects (room for every object), the indices of visible boxes to
    // visibleBoxes (room for every box), both in ascending order; false when the kit cannot tell.
    // With box tests on, every object counts as visible (the tome holds no bounds) and a box as
    // visible when no plane has it wholly outside.
    bool QueryShadowCasters(Query* query, const float lightDirection[3], const float position[3], const float* planes, int planeCount,
                            const float* boxes, int boxCount, int* visibleObjects, int& visibleObjectCount, int* visibleBoxes,
                            int& visibleBoxCount);
    // Test control: queries answer, seeing every box.
    void SetBoxTestsForTests(bool enabled);
}
