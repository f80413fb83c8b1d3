// Off-mesh connections: the stored ones of the baked tiles and the run-time ones kept in the
// link stores of their start tiles, with the run-time link lists of every polygon.
#include <cmath>
#include <cstring>
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshGeometry.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

namespace
{
    // Ends the int32_t chains and list heads. A link's own next is uint32_t and ends in
    // kNavNullLink, so values passing between a head and a next are translated.
    const int32_t kNone = -1;
    // A pool at this size no longer grows. Doubling from 4 reaches 1 << 28 exactly, so the
    // capacity stays well inside int32_t.
    const int32_t kLargestPool = 1 << 28;

    // One flag bit per area: area 3 gives 1 << 3 = 8. The test is needed because shifting a 32-bit
    // value by 32 or more is undefined; such areas get no flag at all.
    uint32_t AreaFlags(uint8_t area) { return area < 32 ? uint32_t(1) << area : 0; }

    // Pools grow to twice their size (4 when empty); the new entries are chained in index order
    // and the first becomes the free head.
    template<class T, class SetNext>
    bool GrowPool(T*& entries, int32_t& capacity, int32_t& freeHead, SetNext setNext)
    {
        // Call this with an empty free list: freeHead is overwritten below, so entries still
        // chained there would be lost to the pool.
        if (capacity >= kLargestPool)
            return false;
        const int32_t grown = capacity == 0 ? 4 : capacity * 2;
        // The result goes to a local first, so that a failed call leaves the pool's pointer,
        // capacity and free head unchanged.
        T* bigger = static_cast<T*>(NavReallocate(entries, sizeof(T) * size_t(grown)));
        if (bigger == nullptr)
            return false;
        std::memset(static_cast<void*>(bigger + capacity), 0, sizeof(T) * size_t(grown - capacity));
        // Growing from 4 to 8 chains 4, 5, 6, 7 and the end marker, and makes 4 the free head. The
        // callback writes next because the two entry types store it with different types and end
        // markers.
        for (int32_t i = capacity; i < grown; i++)
            setNext(bigger[i], i + 1 < grown ? i + 1 : kNone);
        entries = bigger;
        freeHead = capacity;
        capacity = grown;
        return true;
    }

    // Puts the entries of both pools back on their free chains in index order, without releasing
    // memory. The polygons' list heads are not touched here, so a caller has to clear them too, or
    // they would lead into free entries.
    void ChainAllFree(dtTileLinkStore& store)
    {
        for (int32_t i = 0; i < store.linkCapacity; i++)
            store.linkEntries[i].next = i + 1 < store.linkCapacity ? uint32_t(i + 1) : kNavNullLink;
        store.linkFreeHead = store.linkCapacity > 0 ? 0 : kNone;
        for (int32_t i = 0; i < store.offMeshCapacity; i++)
            store.offMeshEntries[i].next = i + 1 < store.offMeshCapacity ? i + 1 : kNone;
        store.offMeshFreeHead = store.offMeshCapacity > 0 ? 0 : kNone;
        store.activeOffMeshHead = kNone;
    }

    // Pops the first free entry, growing the pool when there is none, and returns kNone if that
    // fails. Growth may move the pool, so pointers to entries must not be held across this call.
    // The entry is on no list yet: the caller either puts it on the active list or gives it back.
    int32_t TakeOffMeshEntry(dtTileLinkStore& store)
    {
        if (store.offMeshFreeHead == kNone
            && !GrowPool(store.offMeshEntries, store.offMeshCapacity, store.offMeshFreeHead, [](dtDynamicOffMeshLink& e, int32_t next) { e.next = next; }))
            return kNone;
        const int32_t index = store.offMeshFreeHead;
        store.offMeshFreeHead = store.offMeshEntries[index].next;
        store.offMeshEntries[index].next = 0;
        return index;
    }

    bool IsActive(const dtTileLinkStore& store, int32_t index)
    {
        // The active list is walked with a bound, so a damaged chain cannot loop.
        int32_t at = store.activeOffMeshHead;
        for (int32_t steps = 0; at != kNone && steps <= store.offMeshCapacity; steps++)
        {
            if (at == index)
                return true;
            at = store.offMeshEntries[at].next;
        }
        return false;
    }

    // Removes from one list every entry the predicate names, back to the store's pool.
    template<class Predicate>
    void RemoveLinks(dtNavMesh& mesh, dtTileLinkStore& store, int32_t& head, Predicate drop)
    {
        int32_t* at = &head;
        while (*at != kNone)
        {
            const int32_t index = *at;
            dtPolyLink& link = store.linkEntries[index];
            // Read before the link is given back, because giveStoreLink overwrites next with the
            // free chain.
            const int32_t next = link.next == kNavNullLink ? kNone : int32_t(link.next);
            if (drop(link))
            {
                *at = next;
                mesh.giveStoreLink(store, index);
            }
            else
            {
                // From here the uint32_t next is read and written as int32_t. The loop therefore
                // ends only because kNavNullLink has the same bits as kNone, which are all ones.
                at = reinterpret_cast<int32_t*>(&link.next);
            }
        }
    }

    // Puts a new link at the front of a list, so lists read newest first. The head must belong to
    // the same store, since links are plain indices into its pool. It may lie in the polygon heads
    // or in a connection, but not in linkEntries, which takeStoreLink may move.
    bool AddStoreLink(dtNavMesh& mesh, dtTileLinkStore& store, int32_t& head, dtPolyRef target, uint8_t edge, uint8_t side)
    {
        const int32_t index = mesh.takeStoreLink(store);
        if (index == kNone)
            return false;
        // Taken only after takeStoreLink, when the pool has its final address.
        dtPolyLink& link = store.linkEntries[index];
        link.target = target;
        link.edge = edge;
        link.side = side;
        link.portalMin = 0;
        link.portalMax = 0;
        link.next = head == kNone ? kNavNullLink : uint32_t(head);
        head = index;
        return true;
    }
}

static_assert(sizeof(int32_t) == sizeof(uint32_t), "link chains are read as either");

void dtNavMesh::bumpRevision()
{
    // Zero is skipped on wrap-around: 0xFFFFFFFF is followed by 1, so a raise never leaves the
    // revision at 0.
    revision++;
    if (revision == 0)
        revision = 1;
}

int32_t dtNavMesh::takeStoreLink(dtTileLinkStore& store)
{
    // An empty free list is the one case in which the pool grows, as GrowPool requires. It can
    // move linkEntries, so callers keep indices, not references, across this call.
    if (store.linkFreeHead == kNone
        && !GrowPool(store.linkEntries, store.linkCapacity, store.linkFreeHead, [](dtPolyLink& e, int32_t next) { e.next = next == kNone ? kNavNullLink : uint32_t(next); }))
        return kNone;
    const int32_t index = store.linkFreeHead;
    const uint32_t next = store.linkEntries[index].next;
    store.linkFreeHead = next == kNavNullLink ? kNone : int32_t(next);
    store.linkEntries[index].next = 0;
    return index;
}

void dtNavMesh::giveStoreLink(dtTileLinkStore& store, int32_t index)
{
    // The entry must already be off its list. It becomes the free head, so the link given back
    // last is the next one taken.
    store.linkEntries[index].next = store.linkFreeHead == kNone ? kNavNullLink : uint32_t(store.linkFreeHead);
    store.linkFreeHead = index;
}

void dtNavMesh::resetLinkStore(int slot, int count)
{
    // Prepares a slot for a tile of count polygons. The head array is made anew to fit the tile,
    // while both pools keep their memory and only have their entries chained as free again.
    dtTileLinkStore& store = linkStores[slot];
    NavFree(store.polygonLinkHeads);
    store.polygonLinkHeads = count > 0 ? static_cast<int32_t*>(NavAllocate(sizeof(int32_t) * size_t(count))) : nullptr;
    // Without its list heads a tile takes no run-time links.
    store.polygonCount = store.polygonLinkHeads != nullptr ? count : 0;
    for (int i = 0; i < store.polygonCount; i++)
        store.polygonLinkHeads[i] = kNone;
    ChainAllFree(store);
}

void dtNavMesh::releaseLinkStore(int slot)
{
    // The count goes to 0 together with the heads, so that loops over polygonCount do not touch
    // the freed array. Both pools stay allocated for the next tile in the slot, and resetLinkStore
    // rebuilds their free chains.
    dtTileLinkStore& store = linkStores[slot];
    store.polygonCount = 0;
    NavFree(store.polygonLinkHeads);
    store.polygonLinkHeads = nullptr;
    store.activeOffMeshHead = kNone;
    NavFree(store.borderEdges);
    store.borderEdges = nullptr;
}

void dtNavMesh::resetLinkStores()
{
    // All slots are cleared in one go because a connection that crosses tiles has links in two
    // stores. Clearing just one of them would leave links that name a connection which is gone.
    for (int i = 0; i < slotCount; i++)
    {
        dtTileLinkStore& store = linkStores[i];
        for (int p = 0; p < store.polygonCount; p++)
            store.polygonLinkHeads[p] = kNone;
        ChainAllFree(store);
    }
}

void dtNavMesh::dropDynamicLinksOnSide(dtMeshTile* tile, int side)
{
    // Visits the polygons' lists only, not the connections' own. A way back stored under the side
    // of the neighbour it came from is dropped here, while links marked kNavInternalSide stay when
    // a border side is given.
    dtTileLinkStore& store = linkStores[slotIndex(tile)];
    for (int p = 0; p < store.polygonCount; p++)
        RemoveLinks(*this, store, store.polygonLinkHeads[p], [side](const dtPolyLink& link) { return link.side == side; });
}

dtPolyRef dtNavMesh::offMeshRecordRef(int tileIndex, int k) const
{
    if (tileIndex < 0 || tileIndex >= slotCount || tiles[tileIndex].header == nullptr)
        return 0;
    const dtMeshTile* tile = &tiles[tileIndex];
    if (k < 0 || k >= tile->header->offMeshCount)
        return 0;
    // Stored connections are polygons of their tile, numbered from offMeshBase. With a base of 4,
    // record 2 is polygon 6.
    return tileBaseRef(tile) | dtPolyRef(tile->header->offMeshBase + k);
}

bool dtNavMesh::offMeshRecordByRef(dtPolyRef ref, const dtOffMeshRecord** outRecord, const dtPolygon** outPoly) const
{
    const dtMeshTile* tile;
    const dtPolygon* poly;
    if (tileAndPolyByRef(ref, &tile, &poly) != kNavSuccess || !poly->isOffMesh())
        return false;
    // The inverse of offMeshRecordRef: polygon 6 with a base of 4 is record 2. A number below the
    // base turns negative and is refused by the range check.
    const int k = int(refPolygon(ref)) - tile->header->offMeshBase;
    if (k < 0 || k >= tile->header->offMeshCount)
        return false;
    if (outRecord != nullptr)
        *outRecord = &tile->offMeshRecords[k];
    if (outPoly != nullptr)
        *outPoly = poly;
    return true;
}

int dtNavMesh::offMeshRecordIndex(dtPolyRef ref) const
{
    // The check comes first because the line after it uses the tile and its header without testing
    // them.
    if (!offMeshRecordByRef(ref, nullptr, nullptr))
        return -1;
    return int(refPolygon(ref)) - tileByRef(ref)->header->offMeshBase;
}

bool dtNavMesh::decodeDynamicRef(dtPolyRef ref, const dtMeshTile** outTile, int* outIndex) const
{
    // Tells run-time refs from stored ones by number alone: the tile's own polygons come first and
    // pool entries follow. With 4 polygons, polygon number 5 is entry 1. Generation and pool
    // capacity are not compared here; callers that go on to use the entry do that themselves.
    if (tiles == nullptr)
        return false;
    const uint32_t slot = refSlot(ref);
    if (slot >= uint32_t(slotCount) || tiles[slot].header == nullptr)
        return false;
    const dtMeshTile* tile = &tiles[slot];
    const uint32_t polygon = refPolygon(ref);
    if (polygon < uint32_t(tile->header->polygonCount))
        return false;
    if (outTile != nullptr)
        *outTile = tile;
    if (outIndex != nullptr)
        *outIndex = int(polygon - uint32_t(tile->header->polygonCount));
    return true;
}

dtDynamicOffMeshLink* dtNavMesh::dynamicLinkByRef(dtPolyRef ref) const
{
    const dtMeshTile* tile;
    int index;
    // The generation check turns away refs made for an earlier tile in the same slot. Stored refs
    // fail in decodeDynamicRef, so callers can try this first and fall back to the stored record.
    if (!decodeDynamicRef(ref, &tile, &index) || tile->generation != refGeneration(ref))
        return nullptr;
    dtTileLinkStore& store = linkStores[slotIndex(tile)];
    if (index >= store.offMeshCapacity)
        return nullptr;
    return &store.offMeshEntries[index];
}

NavStatus dtNavMesh::offMeshEndpoints(dtPolyRef prevRef, dtPolyRef ref, float* outStart, float* outEnd) const
{
    // The points come back in the order of travel, which depends on the polygon the path comes
    // from. For a run-time connection, prevRef has to be the target of one of its own links,
    // otherwise the call fails.
    if (decodeDynamicRef(ref, nullptr, nullptr))
    {
        const dtDynamicOffMeshLink* link = dynamicLinkByRef(ref);
        if (link == nullptr)
            return kNavFailure | kNavInvalidParam;
        const dtMeshTile* tile = tileByRef(ref);
        for (const dtPolyLink* l = firstDynamicPolyLink(tile, ref); l != nullptr; l = nextDynamicPolyLink(tile, l))
        {
            if (l->target != prevRef)
                continue;
            // Edge 0 marks the link to the start polygon and edge 1 the one to the end polygon, as
            // addDynamicOffMeshLink sets them. Coming from the end polygon therefore swaps the two
            // points.
            const bool forward = l->edge == 0;
            navCopy(outStart, forward ? link->snappedStart : link->snappedEnd);
            navCopy(outEnd, forward ? link->snappedEnd : link->snappedStart);
            return kNavSuccess;
        }
        return kNavFailure;
    }
    const dtMeshTile* tile;
    const dtPolygon* poly;
    const NavStatus status = tileAndPolyByRef(ref, &tile, &poly);
    if (NavStatusFailed(status))
        return status;
    if (!poly->isOffMesh())
        return kNavFailure;
    // Start to end is assumed. The link with edge 0 names the start polygon, so if that is not
    // prevRef the traveller comes from the end and the order is turned. Without such a link the
    // assumed order stands.
    int first = 0, second = 1;
    for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
    {
        if (tile->links[i].edge != 0)
            continue;
        if (tile->links[i].target != prevRef)
        {
            first = 1;
            second = 0;
        }
        break;
    }
    navCopy(outStart, &tile->vertices[poly->vertices[first] * 3]);
    navCopy(outEnd, &tile->vertices[poly->vertices[second] * 3]);
    return kNavSuccess;
}

NavStatus dtNavMesh::setOffMeshUserId(dtPolyRef ref, uint32_t id)
{
    const dtOffMeshRecord* record;
    // Finds stored records only, so a run-time ref fails here. The id plays no part in the
    // revision, which is left as it is.
    if (!offMeshRecordByRef(ref, &record, nullptr))
        return kNavFailure | kNavInvalidParam;
    const_cast<dtOffMeshRecord*>(record)->userId = id;
    return kNavSuccess;
}

NavStatus dtNavMesh::offMeshUserId(dtPolyRef ref, uint32_t* out) const
{
    if (const dtDynamicOffMeshLink* link = dynamicLinkByRef(ref))
    {
        *out = link->userId;
        return kNavSuccess;
    }
    const dtOffMeshRecord* record;
    if (!offMeshRecordByRef(ref, &record, nullptr))
        return kNavFailure | kNavInvalidParam;
    *out = record->userId;
    return kNavSuccess;
}

NavStatus dtNavMesh::setOffMeshActive(dtPolyRef ref, bool active)
{
    const dtPolygon* poly;
    if (!offMeshRecordByRef(ref, nullptr, &poly))
        return kNavFailure | kNavInvalidParam;
    // Activity is kept in the polygon's flags, not in the record: 0 means off, and switching on
    // works the flag out again from the area. offMeshLinkInfo reads the state back from the same
    // field.
    const_cast<dtPolygon*>(poly)->flags = active ? AreaFlags(poly->area()) : 0;
    bumpRevision();
    return kNavSuccess;
}

NavStatus dtNavMesh::setOffMeshCostOverride(dtPolyRef ref, float cost)
{
    // NaN takes the floor too: a cost that is not a number would poison every search.
    const float stored = cost >= 0.0f ? cost : -1.0f;
    // Run-time connections hold the override in their pool entry and stored ones in their record.
    // Both get the same value, where -1 stands for every negative input and 0 is kept as a real
    // cost.
    if (dtDynamicOffMeshLink* link = dynamicLinkByRef(ref))
    {
        link->costOverride = stored;
        bumpRevision();
        return kNavSuccess;
    }
    const dtOffMeshRecord* record;
    if (!offMeshRecordByRef(ref, &record, nullptr))
        return kNavFailure | kNavInvalidParam;
    const_cast<dtOffMeshRecord*>(record)->costOverride = stored;
    bumpRevision();
    return kNavSuccess;
}

bool dtNavMesh::offMeshLinkInfo(dtPolyRef ref, uint32_t* outUserId, uint16_t* outLinkType, bool* outActive) const
{
    if (const dtDynamicOffMeshLink* link = dynamicLinkByRef(ref))
    {
        *outUserId = link->userId;
        *outLinkType = link->linkType;
        *outActive = true;
        return true;
    }
    // A stored connection uses vertices 0 and 1 for its ends and keeps its link type in vertex
    // slot 5. Its active state follows from the flags, whereas a run-time one is reported as
    // active whenever it resolves.
    const dtOffMeshRecord* record;
    const dtPolygon* poly;
    if (!offMeshRecordByRef(ref, &record, &poly))
        return false;
    *outUserId = record->userId;
    *outLinkType = poly->vertices[5];
    *outActive = poly->flags != 0;
    return true;
}

const dtPolyLink* dtNavMesh::firstDynamicPolyLink(const dtMeshTile* tile, dtPolyRef ref) const
{
    if (tile == nullptr || tile->header == nullptr)
        return nullptr;
    const dtTileLinkStore& store = linkStores[slotIndex(tile)];
    // One number space covers two kinds of list. Numbers below the store's count are polygons with
    // a head, and numbers from the tile's polygonCount up are pool entries. Those between are
    // polygons of a tile whose heads could not be allocated, and they have no run-time links.
    const uint32_t polygon = refPolygon(ref);
    int32_t head;
    if (polygon < uint32_t(store.polygonCount))
        head = store.polygonLinkHeads[polygon];
    else if (polygon < uint32_t(tile->header->polygonCount))
        return nullptr;
    else if (polygon - uint32_t(tile->header->polygonCount) < uint32_t(store.offMeshCapacity))
        head = store.offMeshEntries[polygon - uint32_t(tile->header->polygonCount)].linkHead;
    else
        return nullptr;
    return head == kNone ? nullptr : &store.linkEntries[head];
}

const dtPolyLink* dtNavMesh::nextDynamicPolyLink(const dtMeshTile* tile, const dtPolyLink* link) const
{
    if (link->next == kNavNullLink)
        return nullptr;
    // The tile must be the one the link was found in, because next is an index into that tile's
    // own pool.
    return &linkStores[slotIndex(tile)].linkEntries[link->next];
}

dtPolyRef dtNavMesh::addDynamicOffMeshLink(const float* start, const float* end, uint32_t userId, bool bidirectional, uint8_t area)
{
    // Snaps both ends to polygons first and changes the store only after every test has passed, so
    // a refusal, reported as 0, leaves no half-made connection.
    if (tileCount == 0 || tiles == nullptr)
        return 0;
    int x, z;
    cellOf(start, &x, &z);
    dtMeshTile* startTile = tileAtCell(x, z, 0);
    if (startTile == nullptr)
        return 0;
    const dtTileHeader& sh = *startTile->header;
    // The end may lie in the start tile or in the neighbour on the side it falls on. Further tiles
    // are not searched, and only layer 0 is considered, as for the start.
    const uint8_t endSide = dtSideOfBox(end, sh.boundsMin, sh.boundsMax);
    dtMeshTile* endTile = startTile;
    if (endSide != kNavInternalSide)
    {
        dtMeshTile* candidates[32];
        const int count = neighbourTilesAtCell(sh.cellX, sh.cellZ, endSide, candidates, 32);
        endTile = nullptr;
        for (int i = 0; i < count && endTile == nullptr; i++)
            if (candidates[i]->header->layer == 0)
                endTile = candidates[i];
        if (endTile == nullptr)
            return 0;
    }
    const float radius = sh.walkableRadius;
    const float climb = sh.walkableClimb;
    const float extents[3] = { radius, climb, radius };
    float snappedStart[3], snappedEnd[3];
    const dtPolyRef startPoly = findNearestPolyInTile(startTile, start, extents, snappedStart);
    const dtPolyRef endPoly = findNearestPolyInTile(endTile, end, extents, snappedEnd);
    if (startPoly == 0 || endPoly == 0)
        return 0;
    // The search box has corners that lie further out than the radius. With a radius of 0.5, an
    // offset of 0.4 in both x and z fits the box, but its squared length 0.32 is above 0.25 and is
    // refused.
    if (navDistanceSqr2D(start, snappedStart) > radius * radius || std::fabs(start[1] - snappedStart[1]) > climb)
        return 0;
    if (navDistanceSqr2D(end, snappedEnd) > radius * radius || std::fabs(end[1] - snappedEnd[1]) > climb)
        return 0;

    const int startSlot = slotIndex(startTile);
    dtTileLinkStore& store = linkStores[startSlot];
    // Both tiles need their list heads, since the start polygon gets a way in and the end polygon
    // may get a way back.
    if (store.polygonLinkHeads == nullptr || linkStores[slotIndex(endTile)].polygonLinkHeads == nullptr)
        return 0;
    const int32_t index = TakeOffMeshEntry(store);
    if (index == kNone)
        return 0;
    // The connection's ref must fit the polygon field, or it would name another tile.
    if (uint64_t(sh.polygonCount) + uint64_t(index) >= (uint64_t(1) << polyBits))
    {
        // The entry has not joined the active list yet, so putting it back at the free head undoes
        // the take completely.
        store.offMeshEntries[index].next = store.offMeshFreeHead;
        store.offMeshFreeHead = index;
        return 0;
    }
    dtDynamicOffMeshLink& link = store.offMeshEntries[index];
    navCopy(link.start, start);
    navCopy(link.end, end);
    link.radius = radius;
    link.costOverride = -1.0f;
    link.unused = 0;
    link.bidirectional = bidirectional ? 1 : 0;
    link.endSide = endSide;
    link.userId = userId;
    link.linkHead = kNone;
    navCopy(link.snappedStart, snappedStart);
    navCopy(link.snappedEnd, snappedEnd);
    link.linkType = 0;
    link.flags = AreaFlags(area);
    link.area = area;
    // Joining the active list is what makes the entry removable: removeDynamicOffMeshLink refuses
    // entries that IsActive does not find.
    link.next = store.activeOffMeshHead;
    store.activeOffMeshHead = index;

    // Pool entries are numbered after the tile's polygons. In a tile of 4 polygons, entry 0 is
    // polygon 4, which decodeDynamicRef turns back into 0.
    const dtPolyRef ref = tileBaseRef(startTile) | dtPolyRef(sh.polygonCount + index);
    // Pool growth may move the entries: the link is found by index from here on.
    AddStoreLink(*this, store, store.offMeshEntries[index].linkHead, startPoly, 0, kNavInternalSide);
    // The connection's own list names the polygons at its two ends, by edge 0 and 1. The end was
    // added last, so it is met first on a walk.
    AddStoreLink(*this, store, store.offMeshEntries[index].linkHead, endPoly, 1, kNavInternalSide);
    // This is the way in: a search standing on the start polygon reaches the connection through
    // it.
    AddStoreLink(*this, store, store.polygonLinkHeads[refPolygon(startPoly)], ref, 0, kNavInternalSide);
    if (bidirectional)
    {
        // A two-way connection also needs a link in the end polygon's list, which lives in the end
        // tile's store. Its side is that of the start tile seen from there: (0 + 4) & 7 = 4, and 7
        // gives 3.
        dtTileLinkStore& endStore = linkStores[slotIndex(endTile)];
        // An end inside the start tile is no border link: it must not go with a neighbour.
        const uint8_t side = endSide == kNavInternalSide ? uint8_t(kNavInternalSide) : uint8_t((endSide + 4) & 7);
        AddStoreLink(*this, endStore, endStore.polygonLinkHeads[refPolygon(endPoly)], ref, 1, side);
    }
    bumpRevision();
    return ref;
}

NavStatus dtNavMesh::removeDynamicOffMeshLink(dtPolyRef ref)
{
    const dtMeshTile* tile;
    int index;
    if (!decodeDynamicRef(ref, &tile, &index) || tile->generation != refGeneration(ref))
        return kNavFailure | kNavInvalidParam;
    dtTileLinkStore& store = linkStores[slotIndex(tile)];
    // A stale or repeated ref must not put a free entry on the free list again.
    if (index >= store.offMeshCapacity || !IsActive(store, index))
        return kNavFailure | kNavInvalidParam;
    // The own links tell which polygons may point back, so those lists are cleaned first and the
    // own links freed afterwards. The reference to the own link holds throughout, because removing
    // never grows or moves a pool. For a one-way connection the end polygon's list has nothing to
    // drop.
    for (int32_t at = store.offMeshEntries[index].linkHead; at != kNone;)
    {
        const dtPolyLink& own = store.linkEntries[at];
        const dtMeshTile* target = tileByRef(own.target);
        if (target != nullptr && target->header != nullptr)
        {
            dtTileLinkStore& targetStore = linkStores[slotIndex(target)];
            const uint32_t polygon = refPolygon(own.target);
            if (polygon < uint32_t(targetStore.polygonCount))
                RemoveLinks(*this, targetStore, targetStore.polygonLinkHeads[polygon], [ref](const dtPolyLink& link) { return link.target == ref; });
        }
        at = own.next == kNavNullLink ? kNone : int32_t(own.next);
    }
    RemoveLinks(*this, store, store.offMeshEntries[index].linkHead, [](const dtPolyLink&) { return true; });
    int32_t* at = &store.activeOffMeshHead;
    // The loop has no end test of its own. It relies on IsActive having found the index in this
    // list.
    while (*at != index)
        at = &store.offMeshEntries[*at].next;
    *at = store.offMeshEntries[index].next;
    store.offMeshEntries[index].next = store.offMeshFreeHead;
    store.offMeshFreeHead = index;
    bumpRevision();
    return kNavSuccess;
}

bool dtNavMesh::dynamicLinkReachableFrom(dtPolyRef polyRef, dtPolyRef linkRef) const
{
    // The question only has meaning for a step from a tile's polygon to a run-time connection.
    // Other pairs are answered with true, so this test holds back nothing else.
    if (!decodeDynamicRef(linkRef, nullptr, nullptr) || decodeDynamicRef(polyRef, nullptr, nullptr))
        return true;
    const dtMeshTile* tile = tileByRef(polyRef);
    for (const dtPolyLink* l = firstDynamicPolyLink(tile, polyRef); l != nullptr; l = nextDynamicPolyLink(tile, l))
        if (l->target == linkRef)
            return true;
    return false;
}
