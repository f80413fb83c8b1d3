// Test helper: the generated navigation tiles and tile sets (Tests/Fixtures/navgen.py), and
// meshes that free themselves.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

inline std::string NavigationFixtureFolder()
{
    const char* binary = getenv("DUROZ_BINARY_DIR");
    return std::string(binary != nullptr ? binary : ".") + "/fixtures/navigation";
}

// The bytes of one case; a missing case fails the test that asked for it.
inline std::vector<uint8_t> ReadNavigationFixture(const std::string& name)
{
    std::ifstream in(NavigationFixtureFolder() + "/" + name + ".bin", std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing navigation fixture " << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct NavMeshDeleter
{
    void operator()(dtNavMesh* mesh) const { dtDestroyNavMesh(mesh); }
};
typedef std::unique_ptr<dtNavMesh, NavMeshDeleter> NavMeshPtr;

// A mesh over the fixtures' grid: origin (0, 0, 0), 4 x 4 cells unless a larger tile needs more.
inline NavMeshPtr MakeNavMesh(int slots, int maxTiles = 64, int maxPolygons = 1024, float cellSize = 4.0f)
{
    NavMeshPtr mesh(dtCreateNavMesh());
    dtTileGridParams params = { { 0.0f, 0.0f, 0.0f }, cellSize, cellSize, maxTiles, maxPolygons };
    EXPECT_EQ(kNavSuccess, mesh->initialize(params, slots));
    return mesh;
}

// The base ref of the tile in a slot.
inline dtPolyRef SlotBaseRef(const dtNavMesh& mesh, int slot)
{
    return mesh.tileBaseRef(mesh.tileSlot(slot));
}

// One link as a test sees it; portals are 0 unless a table says otherwise.
struct NavLinkSeen
{
    dtPolyRef target;
    int edge;
    int side;
    int portalMin = 0;
    int portalMax = 0;
    bool operator==(const NavLinkSeen& o) const
    {
        return target == o.target && edge == o.edge && side == o.side && portalMin == o.portalMin && portalMax == o.portalMax;
    }
};

inline std::ostream& operator<<(std::ostream& out, const NavLinkSeen& l)
{
    return out << "{" << std::hex << l.target << std::dec << " edge " << l.edge << " side " << l.side << " portal " << l.portalMin << ".." << l.portalMax << "}";
}

// The stored links of one polygon, in list order.
inline std::vector<NavLinkSeen> StoredLinksOf(const dtNavMesh& mesh, dtPolyRef ref)
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    EXPECT_EQ(kNavSuccess, mesh.tileAndPolyByRef(ref, &tile, &poly));
    std::vector<NavLinkSeen> out;
    for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
    {
        const dtPolyLink& l = tile->links[i];
        out.push_back({ l.target, l.edge, l.side, l.portalMin, l.portalMax });
    }
    return out;
}

// Inserts a copy of a fixture tile that the mesh then owns; answers the status and the ref.
inline NavStatus InsertFixtureTile(dtNavMesh& mesh, const std::string& name, dtPolyRef* outRef = nullptr, dtPolyRef wantedRef = 0)
{
    const std::vector<uint8_t> bytes = ReadNavigationFixture(name);
    uint8_t* copy = static_cast<uint8_t*>(DUROZ_MALLOC(kMemNavigation, bytes.size() + 1));
    std::memcpy(copy, bytes.data(), bytes.size());
    const NavStatus status = mesh.insertTile(copy, int(bytes.size()), kTileOwnsData, wantedRef, outRef);
    if (status & kNavFailure)
        DUROZ_FREE(kMemNavigation, copy);
    return status;
}
