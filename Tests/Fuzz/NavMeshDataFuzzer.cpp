// Baked navigation data as the NavMesh asset hands it over: a whole tile set loaded into a new
// mesh, or one tile inserted beside a baked neighbour. Whatever loads is then used the way the
// runtime uses it: every polygon visited and its links walked, the nearest polygon sought in
// every tile, stored connections looked up and switched, a run-time link added and removed,
// a path searched and pulled straight, every tile reloaded from the set, and every tile detached.
//
// Input: one mode byte (even: the rest is a tile set; odd: the rest is one tile), then the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Navigation/Runtime/NavMeshQuery.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/TileSet.h"

namespace
{
    volatile uint32_t gSink;

    class Walker : public dtQueryCallback
    {
    public:
        explicit Walker(const dtNavMesh& mesh) : m_Mesh(mesh) {}
        void process(const dtMeshTile* tile, const dtPolyRef* refs, const dtPolygon* const* polygons, int count) override
        {
            uint32_t sum = 0;
            for (int i = 0; i < count; i++)
            {
                for (uint32_t l = polygons[i]->firstLink; l != kNavNullLink; l = tile->links[l].next)
                    sum += tile->links[l].target + (m_Mesh.refIsValid(tile->links[l].target) ? 1 : 0);
                for (const dtPolyLink* l = m_Mesh.firstDynamicPolyLink(tile, refs[i]); l != nullptr; l = m_Mesh.nextDynamicPolyLink(tile, l))
                    sum += l->target;
            }
            gSink = gSink + sum;
        }

    private:
        const dtNavMesh& m_Mesh;
    };

    void Exercise(dtNavMesh& mesh, const uint8_t* set, size_t setSize)
    {
        Walker walker(mesh);
        const float everywhere[3] = { 1.0e9f, 1.0e9f, 1.0e9f };
        const float origin[3] = { 0.0f, 0.0f, 0.0f };
        mesh.visitPolygons(origin, everywhere, walker);
        for (int s = 0; s < mesh.slotCount; s++)
        {
            const dtMeshTile* tile = mesh.tileSlot(s);
            if (tile->header == nullptr)
                continue;
            const dtTileHeader& h = *tile->header;
            float center[3], extents[3], nearest[3];
            for (int a = 0; a < 3; a++)
            {
                center[a] = (h.boundsMin[a] + h.boundsMax[a]) * 0.5f;
                extents[a] = (h.boundsMax[a] - h.boundsMin[a]) * 0.5f + 1.0f;
            }
            gSink = gSink + mesh.findNearestPolyInTile(tile, center, extents, nearest);
            for (int k = 0; k < h.offMeshCount; k++)
            {
                const dtPolyRef ref = mesh.offMeshRecordRef(s, k);
                float a[3], b[3];
                mesh.offMeshEndpoints(mesh.tileBaseRef(tile), ref, a, b);
                mesh.setOffMeshActive(ref, false);
                mesh.setOffMeshCostOverride(ref, 2.0f);
                uint32_t user;
                uint16_t type;
                bool active;
                mesh.offMeshLinkInfo(ref, &user, &type, &active);
            }
            const dtPolyRef link = mesh.addDynamicOffMeshLink(center, h.boundsMax, 1, true, 1);
            mesh.removeDynamicOffMeshLink(link);
            mesh.addDynamicOffMeshLink(h.boundsMin, center, 2, true, 40);
        }
        // A search between the first and the last polygon the mesh holds, and its corners.
        dtNavMeshQuery* query = dtCreateNavMeshQuery(&mesh, 64);
        if (query != nullptr)
        {
            dtQueryFilter filter;
            dtPolyRef first = 0, last = 0;
            float nearest[3];
            query->findNearestPoly(origin, everywhere, filter, &first, nearest);
            for (int s = 0; s < mesh.slotCount; s++)
                if (mesh.tileSlot(s)->header != nullptr && mesh.tileSlot(s)->header->polygonCount > 0)
                    last = mesh.tileBaseRef(mesh.tileSlot(s)) | dtPolyRef(mesh.tileSlot(s)->header->polygonCount - 1);
            dtPolyRef path[32];
            int count = 0;
            if (NavStatusInProgress(query->beginPathSearch(first, last, nearest, origin, &filter)))
                query->continuePathSearch(200, nullptr);
            query->finishPathSearch(path, &count, 32);
            float points[16 * 3];
            uint8_t flags[16];
            dtPolyRef refs[16];
            int corners = 0;
            query->pullStraightPath(nearest, origin, path, count, points, flags, refs, &corners, 16);
            float height;
            for (int i = 0; i < count; i++)
                query->polygonHeight(path[i], nearest, &height);
            dtDestroyNavMeshQuery(query);
        }
        for (int s = 0; s < mesh.slotCount && set != nullptr; s++)
            reloadTileFromSet(&mesh, set, setSize, s);
        mesh.visitPolygons(origin, everywhere, walker);
        for (int s = 0; s < mesh.slotCount; s++)
            if (mesh.tileSlot(s)->header != nullptr)
                mesh.detachTile(mesh.tileBaseRef(mesh.tileSlot(s)), nullptr, nullptr);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    dtNavMesh* mesh = dtCreateNavMesh();
    if ((data[0] & 1) == 0)
    {
        loadTileSet(mesh, body, length);
        Exercise(*mesh, body, length);
    }
    else
    {
        // A baked 2 x 2 neighbour is no part of the input: the tile alone is.
        const dtTileGridParams params = { { 0.0f, 0.0f, 0.0f }, 4.0f, 4.0f, 64, 1024 };
        if (mesh->initialize(params, 4) == kNavSuccess && length > 0 && length < 0x7FFFFFFF)
        {
            uint8_t* copy = static_cast<uint8_t*>(DUROZ_MALLOC(kMemNavigation, length));
            std::memcpy(copy, body, length);
            if (mesh->insertTile(copy, int(length), kTileOwnsData, 0, nullptr) & kNavFailure)
                DUROZ_FREE(kMemNavigation, copy);
            Exercise(*mesh, nullptr, 0);
        }
    }
    dtDestroyNavMesh(mesh);
    return 0;
}
