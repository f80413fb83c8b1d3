// The tiled navigation mesh: a grid of cells over x and z, each holding tiles of convex
// polygons by layer, every polygon named by a dtPolyRef of generation, slot and index.
#pragma once

#include "Runtime/Navigation/Runtime/NavMeshTypes.h"

// A run-time off-mesh connection, kept in the link store of its start tile.
struct dtDynamicOffMeshLink
{
    float start[3];
    float end[3];
    float radius;
    float costOverride;
    uint16_t unused;
    uint8_t bidirectional;
    uint8_t endSide;
    uint32_t userId;
    int32_t linkHead;
    float snappedStart[3];
    float snappedEnd[3];
    uint16_t linkType;
    uint32_t flags;
    uint8_t area;
    int32_t next;
};

// The run-time companion of one tile slot: run-time links by polygon and the slot's
// run-time off-mesh connections. Never stored.
struct dtTileLinkStore
{
    int polygonCount;
    int32_t* polygonLinkHeads;
    int32_t linkFreeHead;
    int32_t linkCapacity;
    dtPolyLink* linkEntries;
    int32_t offMeshFreeHead;
    int32_t offMeshCapacity;
    dtDynamicOffMeshLink* offMeshEntries;
    int32_t activeOffMeshHead;
    // The tile's border edges by side (polygon << 3 | edge), so that linking a neighbour
    // visits those edges alone; null when they could not be indexed.
    uint32_t* borderEdges;
    int32_t borderSideStart[9];
};

struct dtNavMesh
{
    dtTileLinkStore* linkStores;
    float origin[3];
    float tileWidth;
    float tileHeight;
    int slotCount;
    int lookupSize;
    int lookupMask;
    int tileCount;
    dtMeshTile** lookup;
    dtMeshTile* freeList;
    dtMeshTile* tiles;
    int generationBits;
    int tileBits;
    int polyBits;
    uint32_t revision;

    // Set-up.
    NavStatus initialize(const dtTileGridParams& params, int slotCount);

    // Tiles.
    NavStatus insertTile(uint8_t* data, int dataSize, int flags, dtPolyRef wantedRef, dtPolyRef* outRef);
    NavStatus detachTile(dtPolyRef ref, uint8_t** outData, int* outDataSize);
    dtMeshTile* tileAtCell(int x, int z, int layer) const;
    int tilesAtCell(int x, int z, dtMeshTile** out, int capacity) const;
    int neighbourTilesAtCell(int x, int z, int side, dtMeshTile** out, int capacity) const;
    dtMeshTile* tileSlot(int index) const { return &tiles[index]; }
    int slotIndex(const dtMeshTile* tile) const { return int(tile - tiles); }
    dtPolyRef tileBaseRef(const dtMeshTile* tile) const;
    void cellOf(const float* position, int* outX, int* outZ) const;

    // References.
    dtPolyRef encodeRef(uint32_t generation, uint32_t slot, uint32_t polygon) const;
    uint32_t refGeneration(dtPolyRef ref) const;
    uint32_t refSlot(dtPolyRef ref) const;
    uint32_t refPolygon(dtPolyRef ref) const;
    dtMeshTile* tileByRef(dtPolyRef ref) const;
    NavStatus tileAndPolyByRef(dtPolyRef ref, const dtMeshTile** outTile, const dtPolygon** outPoly) const;
    void tileAndPolyByRefUnchecked(dtPolyRef ref, const dtMeshTile** outTile, const dtPolygon** outPoly) const;
    bool refIsValid(dtPolyRef ref) const;

    // Polygons in a box.
    dtPolyRef findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* extents, float* outNearest) const;
    void visitPolygonsInTile(const dtMeshTile* tile, const float* center, const float* extents, dtQueryCallback& callback) const;
    NavStatus visitPolygons(const float* center, const float* extents, dtQueryCallback& callback) const;

    // Off-mesh connections, stored and run-time (OffMeshLinks.cpp).
    dtPolyRef offMeshRecordRef(int tileIndex, int k) const;
    bool offMeshRecordByRef(dtPolyRef ref, const dtOffMeshRecord** outRecord, const dtPolygon** outPoly) const;
    int offMeshRecordIndex(dtPolyRef ref) const;
    NavStatus offMeshEndpoints(dtPolyRef prevRef, dtPolyRef ref, float* outStart, float* outEnd) const;
    NavStatus setOffMeshUserId(dtPolyRef ref, uint32_t id);
    NavStatus offMeshUserId(dtPolyRef ref, uint32_t* out) const;
    NavStatus setOffMeshActive(dtPolyRef ref, bool active);
    NavStatus setOffMeshCostOverride(dtPolyRef ref, float cost);
    bool offMeshLinkInfo(dtPolyRef ref, uint32_t* outUserId, uint16_t* outLinkType, bool* outActive) const;
    dtDynamicOffMeshLink* dynamicLinkByRef(dtPolyRef ref) const;
    bool decodeDynamicRef(dtPolyRef ref, const dtMeshTile** outTile, int* outIndex) const;
    dtPolyRef addDynamicOffMeshLink(const float* start, const float* end, uint32_t userId, bool bidirectional, uint8_t area);
    NavStatus removeDynamicOffMeshLink(dtPolyRef ref);
    bool dynamicLinkReachableFrom(dtPolyRef polyRef, dtPolyRef linkRef) const;
    const dtPolyLink* firstDynamicPolyLink(const dtMeshTile* tile, dtPolyRef ref) const;
    const dtPolyLink* nextDynamicPolyLink(const dtMeshTile* tile, const dtPolyLink* link) const;
    void resetLinkStores();
    void bumpRevision();

    // Internal steps, shared by the tile and off-mesh code.
    void releaseLinkStore(int slot);
    void resetLinkStore(int slot, int polygonCount);
    void dropDynamicLinksOnSide(dtMeshTile* tile, int side);
    int32_t takeStoreLink(dtTileLinkStore& store);
    void giveStoreLink(dtTileLinkStore& store, int32_t index);
};

// Keeps the polygon whose point lies nearest to a centre in three dimensions; only a strictly
// nearer one replaces it, so ties keep the first reported.
class dtNearestPolygonKeeper : public dtQueryCallback
{
public:
    explicit dtNearestPolygonKeeper(const float* center);
    void consider(dtPolyRef ref, const float* point);

    dtPolyRef nearestRef;
    float nearestDistance;
    float nearestPoint[3];

protected:
    const float* m_Center;
};

// Lifetime: a zeroed mesh with revision 1 (null when memory runs out), and its release.
dtNavMesh* dtCreateNavMesh();
void dtDestroyNavMesh(dtNavMesh* mesh);

// The side of the box min..max on which a point lies, 0 to 7, or 0xFF inside.
uint8_t dtSideOfBox(const float* point, const float* boxMin, const float* boxMax);
