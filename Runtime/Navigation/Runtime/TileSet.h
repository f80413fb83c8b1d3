// The baked tile set: a 40-byte 'MSET' header (grid parameters) and its tile records, each a
// tile ref, a data size and one tile's bytes, back to back and unaligned.
#pragma once

#include <cstddef>
#include "Runtime/Navigation/Runtime/NavMeshTypes.h"

struct dtNavMesh;

enum : uint32_t
{
    kNavTileSetMagic = 0x4D534554u,
    kNavTileSetVersion = 1
};

enum { kNavTileSetHeaderSize = 40, kNavTileRecordHeaderSize = 8 };

// Fills a freshly created mesh with every record of the set. The block's length bounds every
// read: a header or record that runs past it fails with kNavFailure | kNavInvalidParam, and
// the tiles inserted before it stay.
NavStatus loadTileSet(dtNavMesh* mesh, const uint8_t* block, size_t blockSize);

// Replaces the tile in slot index by a fresh copy of record index, under a new generation.
NavStatus reloadTileFromSet(dtNavMesh* mesh, const uint8_t* block, size_t blockSize, int index);

// Puts the baked tile back into a slot: the record whose stored ref names the slot, inserted
// under wantedRef (0: the slot's generation once its tile, if any, is detached).
NavStatus restoreTileSlotFromSet(dtNavMesh* mesh, const uint8_t* block, size_t blockSize, int slot, dtPolyRef wantedRef, dtPolyRef* outRef);

// The bytes of the record whose stored ref names the slot (unaligned); null when there is none.
const uint8_t* findTileRecordForSlot(const dtNavMesh* mesh, const uint8_t* block, size_t blockSize, int slot, size_t* outSize);
