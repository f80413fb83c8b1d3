// The carving obstacles and the tiles they cut: once a frame the tiles that a moved obstacle
// touches or used to touch are put back to their baked form and cut again by every obstacle
// that overlaps them, under the same tile reference.
#pragma once

#include <cstddef>
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Navigation/Runtime/NavMeshTypes.h"

struct dtNavMesh;
struct dtMeshTile;
struct CarveHull;
class CarvePolygonSet;
class NavMeshObstacle;

struct CarveBox
{
    Vector3f min;
    Vector3f max;
};

struct CarvingEntry
{
    // The carve box: columns are its axes with scale, translation in elements 12 to 14.
    Matrix4x4f transform;
    // Half size along the box's axes, in its local units.
    Vector3f extents;
    CarveBox bounds;
    NavMeshObstacle* obstacle;
};

// The world box of centre +- extents through the matrix.
CarveBox CarveEntryBounds(const Matrix4x4f& transform, const Vector3f& extents);

// The planes of one entry relative to a tile centre, grown by the agent box; false (no hull)
// when an axis of the box has no length.
bool BuildCarveHull(const CarvingEntry& entry, const Vector3f& centre, float radius, float height, CarveHull& out);

// A new tile from the carved polygons and the tile they came from (its header and off-mesh
// connections kept); null when memory runs out. Allocated with the navigation allocator.
uint8_t* BuildCarvedTileData(const CarvePolygonSet& set, const dtMeshTile& source, const Vector3f& centre, int* outSize);

// Restores every tile that an entry or a dirty box overlaps from the baked set and carves the
// ones entries overlap; true when any tile was rebuilt.
bool RebuildCarvedTiles(dtNavMesh& mesh, const uint8_t* set, size_t setSize, const CarvingEntry* entries, int entryCount,
                        const CarveBox* dirty, int dirtyCount);

class CarvingManager
{
public:
    CarvingManager();

    // A zeroed entry for the obstacle, which fills it at its next refresh.
    int Add(NavMeshObstacle& obstacle);
    // Leaves the entry's box dirty; the last entry moves into the gap; index becomes -1.
    void Remove(int& index);
    // Once a frame: true when a tile was rebuilt.
    bool Update();

    int GetEntryCount() const { return int(m_Entries.size()); }
    const CarvingEntry& GetEntry(int index) const { return m_Entries[size_t(index)]; }
    int GetDirtyCount() const { return int(m_Dirty.size()); }

private:
    bool Refresh();

    dynamic_array<CarvingEntry> m_Entries;
    dynamic_array<CarveBox> m_Dirty;
};

CarvingManager* CreateCarvingManager();
void DestroyCarvingManager(CarvingManager* manager);
