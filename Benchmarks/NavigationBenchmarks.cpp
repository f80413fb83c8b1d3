// Loading a baked tile set of 16 x 16 tiles (8 x 8 quads each, fan details, every border open)
// into a new mesh, against a loop that only does what any reader must: copy every record into
// memory of its own and read its header.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"
#include "Runtime/Navigation/Runtime/TileSet.h"

namespace
{
    const int kTilesPerSide = 16;
    const int kQuadsPerSide = 8;
    const float kTileSize = 4.0f;

    template<class T>
    void Put(std::vector<uint8_t>& out, const T& value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), p, p + sizeof(T));
    }

    std::vector<uint8_t> MakeTile(int cellX, int cellZ)
    {
        const int n = kQuadsPerSide, polygons = n * n, vertices = (n + 1) * (n + 1);
        const float step = kTileSize / n, x0 = cellX * kTileSize, z0 = cellZ * kTileSize;
        dtTileHeader h = {};
        h.magic = kNavTileMagic;
        h.version = kNavTileVersion;
        h.cellX = cellX;
        h.cellZ = cellZ;
        h.polygonCount = polygons;
        h.vertexCount = vertices;
        // A link for every inner edge, four for every border edge.
        h.linkCapacity = 2 * 2 * n * (n - 1) + 4 * 4 * n;
        h.detailMeshCount = polygons;
        h.detailTriangleCount = polygons * 2;
        h.offMeshBase = polygons;
        h.walkableHeight = 2.0f;
        h.walkableRadius = 0.5f;
        h.walkableClimb = 0.4f;
        h.boundsMin[0] = x0;
        h.boundsMin[2] = z0;
        h.boundsMax[0] = x0 + kTileSize;
        h.boundsMax[2] = z0 + kTileSize;
        h.boundsQuantFactor = 10.0f;
        std::vector<uint8_t> out;
        Put(out, h);
        for (int r = 0; r <= n; r++)
            for (int c = 0; c <= n; c++)
            {
                const float v[3] = { x0 + c * step, 0.0f, z0 + r * step };
                Put(out, v);
            }
        for (int r = 0; r < n; r++)
            for (int c = 0; c < n; c++)
            {
                dtPolygon p = {};
                p.firstLink = kNavNullLink;
                const int at = r * (n + 1) + c;
                const uint16_t v[4] = { uint16_t(at), uint16_t(at + n + 1), uint16_t(at + n + 2), uint16_t(at + 1) };
                const uint16_t nb[4] = {
                    uint16_t(c > 0 ? r * n + c : kNavBorderEdge | 4), uint16_t(r + 1 < n ? (r + 1) * n + c + 1 : kNavBorderEdge | 2),
                    uint16_t(c + 1 < n ? r * n + c + 2 : kNavBorderEdge | 0), uint16_t(r > 0 ? (r - 1) * n + c + 1 : kNavBorderEdge | 6),
                };
                std::memcpy(p.vertices, v, sizeof(v));
                std::memcpy(p.neighbours, nb, sizeof(nb));
                p.flags = 1;
                p.vertexCount = 4;
                Put(out, p);
            }
        out.resize(out.size() + size_t(h.linkCapacity) * sizeof(dtPolyLink));
        for (int i = 0; i < polygons; i++)
        {
            const dtDetailSubMesh d = { 0, uint32_t(2 * i), 0, 2 };
            Put(out, d);
        }
        for (int i = 0; i < polygons; i++)
        {
            const dtDetailTriangle a = { { 0, 1, 2 }, 0 }, b = { { 0, 2, 3 }, 0 };
            Put(out, a);
            Put(out, b);
        }
        return out;
    }

    const std::vector<uint8_t>& TileSetBlock()
    {
        static std::vector<uint8_t> block;
        if (!block.empty())
            return block;
        const uint32_t header[3] = { kNavTileSetMagic, kNavTileSetVersion, uint32_t(kTilesPerSide * kTilesPerSide) };
        Put(block, header);
        const dtTileGridParams params = { { 0.0f, 0.0f, 0.0f }, kTileSize, kTileSize, kTilesPerSide * kTilesPerSide, kQuadsPerSide * kQuadsPerSide };
        Put(block, params);
        dtNavMesh* layout = dtCreateNavMesh();
        layout->initialize(params, kTilesPerSide * kTilesPerSide);
        for (int z = 0; z < kTilesPerSide; z++)
            for (int x = 0; x < kTilesPerSide; x++)
            {
                const std::vector<uint8_t> tile = MakeTile(x, z);
                const uint32_t record[2] = { layout->encodeRef(1, uint32_t(z * kTilesPerSide + x), 0), uint32_t(tile.size()) };
                Put(block, record);
                block.insert(block.end(), tile.begin(), tile.end());
            }
        dtDestroyNavMesh(layout);
        return block;
    }
}

static void LoadTileSet_Navigation(benchmark::State& state)
{
    const std::vector<uint8_t>& block = TileSetBlock();
    for (auto _ : state)
    {
        dtNavMesh* mesh = dtCreateNavMesh();
        if (loadTileSet(mesh, block.data(), block.size()) != kNavSuccess || mesh->tileCount != kTilesPerSide * kTilesPerSide)
        {
            state.SkipWithError("the set did not load");
            dtDestroyNavMesh(mesh);
            break;
        }
        benchmark::DoNotOptimize(mesh->tileCount);
        dtDestroyNavMesh(mesh);
    }
}

static void LoadTileSet_CopyRecords(benchmark::State& state)
{
    const std::vector<uint8_t>& block = TileSetBlock();
    std::vector<uint8_t*> copies(kTilesPerSide * kTilesPerSide);
    for (auto _ : state)
    {
        int32_t count;
        std::memcpy(&count, block.data() + 8, 4);
        size_t offset = kNavTileSetHeaderSize;
        int64_t sum = 0;
        for (int i = 0; i < count; i++)
        {
            uint32_t record[2];
            std::memcpy(record, block.data() + offset, sizeof(record));
            uint8_t* copy = static_cast<uint8_t*>(DUROZ_MALLOC(kMemNavigation, record[1]));
            std::memcpy(copy, block.data() + offset + 8, record[1]);
            const dtTileHeader* h = reinterpret_cast<const dtTileHeader*>(copy);
            sum += h->cellX + h->cellZ + h->polygonCount + record[0];
            copies[i] = copy;
            offset += 8 + record[1];
        }
        for (int i = 0; i < count; i++)
            DUROZ_FREE(kMemNavigation, copies[i]);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(LoadTileSet_Navigation)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadTileSet_CopyRecords)->Unit(benchmark::kMicrosecond);
