/*
 * Reads a baked tile set from a memory block and puts its tiles into a navigation mesh. Each entry
 * point has ReadHeader check the block and then walks the records from the front with ReadRecord,
 * because their sizes vary and a record's place follows from those before it. InsertCopy hands the
 * mesh its own copy of the tile bytes, so the block need not outlive the call;
 * findTileRecordForSlot returns a pointer into the block instead. The two replacing functions find
 * their record before they detach the old tile.
 */
#include "Runtime/Navigation/Runtime/TileSet.h"

#include <cstring>
#include "Runtime/Navigation/Runtime/NavMemory.h"
#include "Runtime/Navigation/Runtime/NavMeshTiles.h"

namespace
{
    // Copied straight from the block, so the field order and sizes are the file format: 12 bytes
    // of integers and then the grid parameters.
    struct TileSetHeader
    {
        uint32_t magic;
        uint32_t version;
        int32_t tileCount;
        dtTileGridParams params;
    };
    static_assert(sizeof(TileSetHeader) == kNavTileSetHeaderSize, "the set header is 40 bytes");

    // A decoded view of one record, not its stored layout. data points into the caller's block and
    // is valid as long as that block is.
    struct TileRecord
    {
        uint32_t ref;
        uint32_t size;
        const uint8_t* data;
    };

    // The length is checked first, so the later subtraction of the header size cannot wrap. A
    // 60-byte block leaves 20 bytes after the header, which allows a tileCount of at most 20 / 8 =
    // 2.
    NavStatus ReadHeader(const uint8_t* block, size_t blockSize, TileSetHeader& header)
    {
        if (block == nullptr || blockSize < sizeof(TileSetHeader))
            return kNavFailure | kNavInvalidParam;
        std::memcpy(&header, block, sizeof(header));
        if (header.magic != kNavTileSetMagic)
            return kNavFailure | kNavWrongMagic;
        if (header.version != kNavTileSetVersion)
            return kNavFailure | kNavWrongVersion;
        // Every record takes at least its 8-byte head: a count beyond that cannot be true.
        if (header.tileCount < 0 || uint64_t(header.tileCount) > (blockSize - sizeof(header)) / kNavTileRecordHeaderSize)
            return kNavFailure | kNavInvalidParam;
        return kNavSuccess;
    }

    // The record at offset, read with memcpy (records are not aligned); false when its head or
    // its data runs past the block.
    bool ReadRecord(const uint8_t* block, size_t blockSize, size_t offset, TileRecord& record)
    {
        // Compared by subtraction so that no sum can overflow; the first test keeps blockSize -
        // offset from wrapping.
        if (offset > blockSize || blockSize - offset < kNavTileRecordHeaderSize)
            return false;
        std::memcpy(&record.ref, block + offset, 4);
        std::memcpy(&record.size, block + offset + 4, 4);
        // In a 100-byte block, a record at offset 40 may hold up to 100 - 40 - 8 = 52 bytes. The
        // second limit keeps the size within the int that InsertCopy passes on.
        if (record.size > blockSize - offset - kNavTileRecordHeaderSize || record.size > 0x7FFFFFFFu)
            return false;
        record.data = block + offset + kNavTileRecordHeaderSize;
        return true;
    }

    NavStatus InsertCopy(dtNavMesh* mesh, const TileRecord& record, dtPolyRef wantedRef)
    {
        uint8_t* copy = static_cast<uint8_t*>(NavAllocate(record.size));
        if (copy == nullptr)
            return kNavFailure | kNavOutOfMemory;
        std::memcpy(copy, record.data, record.size);
        // On success kTileOwnsData makes the mesh the owner of the copy. On failure ownership
        // stays here, so the copy must be freed below.
        const NavStatus status = mesh->insertTile(copy, int(record.size), kTileOwnsData, wantedRef, nullptr);
        if (NavStatusFailed(status))
            NavFree(copy);
        return status;
    }
}

NavStatus loadTileSet(dtNavMesh* mesh, const uint8_t* block, size_t blockSize)
{
    TileSetHeader header;
    const NavStatus status = ReadHeader(block, blockSize, header);
    if (NavStatusFailed(status))
        return status;
    // An empty set returns before initialize, so its grid parameters are not used.
    if (header.tileCount == 0)
    {
        mesh->tileCount = 0;
        return kNavSuccess;
    }
    // The slots are sized by the number of records, separately from the maximum in the grid
    // parameters.
    const NavStatus initialized = mesh->initialize(header.params, header.tileCount);
    if (NavStatusFailed(initialized))
        return initialized;
    size_t offset = sizeof(header);
    for (int i = 0; i < header.tileCount; i++)
    {
        TileRecord record;
        if (!ReadRecord(block, blockSize, offset, record))
            return kNavFailure | kNavInvalidParam;
        // Advanced before the empty-record test, so a skipped record still moves the walk past its
        // bytes.
        offset += kNavTileRecordHeaderSize + record.size;
        if (record.ref == 0 || record.size == 0)
            continue;
        // The stored ref chooses the slot and generation, so records may come in any slot order.
        const NavStatus inserted = InsertCopy(mesh, record, record.ref);
        if (NavStatusFailed(inserted))
            return inserted;
    }
    return kNavSuccess;
}

NavStatus reloadTileFromSet(dtNavMesh* mesh, const uint8_t* block, size_t blockSize, int index)
{
    TileSetHeader header;
    const NavStatus status = ReadHeader(block, blockSize, header);
    if (NavStatusFailed(status))
        return status;
    if (index < 0 || index >= header.tileCount || index >= mesh->slotCount)
        return kNavFailure;
    // The record is found before the slot is touched, so a short block changes nothing.
    size_t offset = sizeof(header);
    TileRecord record;
    // Runs up to and including index, which leaves the wanted record in record.
    for (int i = 0; i <= index; i++)
    {
        if (!ReadRecord(block, blockSize, offset, record))
            return kNavFailure | kNavInvalidParam;
        offset += kNavTileRecordHeaderSize + record.size;
    }
    const dtMeshTile* slot = mesh->tileSlot(index);
    // The result is ignored because the slot may already be empty, and then it is simply filled.
    mesh->detachTile(mesh->encodeRef(slot->generation, uint32_t(index), 0), nullptr, nullptr);
    if (record.ref == 0 || record.size == 0)
        return kNavFailure;
    // Asks for no particular ref: the stored one carries the baked generation, which would make
    // refs to the replaced tile valid again.
    return InsertCopy(mesh, record, 0);
}

NavStatus restoreTileSlotFromSet(dtNavMesh* mesh, const uint8_t* block, size_t blockSize, int slot, dtPolyRef wantedRef, dtPolyRef* outRef)
{
    TileSetHeader header;
    const NavStatus status = ReadHeader(block, blockSize, header);
    if (NavStatusFailed(status))
        return status;
    if (slot < 0 || slot >= mesh->slotCount)
        return kNavFailure | kNavInvalidParam;
    // Records are not ordered by slot: the one whose stored ref names the slot is found first,
    // so a set without it changes nothing.
    size_t offset = sizeof(header);
    TileRecord record;
    bool found = false;
    for (int i = 0; i < header.tileCount && !found; i++)
    {
        if (!ReadRecord(block, blockSize, offset, record))
            return kNavFailure | kNavInvalidParam;
        offset += kNavTileRecordHeaderSize + record.size;
        // A match ends the loop through its condition and leaves record at the match. refSlot
        // splits the ref by this mesh's bit layout, so the mesh must be initialized with matching
        // grid parameters.
        found = record.ref != 0 && record.size != 0 && mesh->refSlot(record.ref) == uint32_t(slot);
    }
    if (!found)
        return kNavFailure;
    const dtMeshTile* tile = mesh->tileSlot(slot);
    if (tile->header != nullptr)
        mesh->detachTile(mesh->tileBaseRef(tile), nullptr, nullptr);
    // A wanted ref of 0, or one that names another slot, is replaced. This must follow the detach,
    // since the slot's generation is read here.
    if (wantedRef == 0 || mesh->refSlot(wantedRef) != uint32_t(slot))
        wantedRef = mesh->encodeRef(tile->generation, uint32_t(slot), 0);
    const NavStatus inserted = InsertCopy(mesh, record, wantedRef);
    if (!NavStatusFailed(inserted) && outRef != nullptr)
        *outRef = mesh->tileBaseRef(tile);
    return inserted;
}

const uint8_t* findTileRecordForSlot(const dtNavMesh* mesh, const uint8_t* block, size_t blockSize, int slot, size_t* outSize)
{
    TileSetHeader header;
    if (NavStatusFailed(ReadHeader(block, blockSize, header)))
        return nullptr;
    size_t offset = sizeof(header);
    TileRecord record;
    for (int i = 0; i < header.tileCount; i++)
    {
        if (!ReadRecord(block, blockSize, offset, record))
            return nullptr;
        offset += kNavTileRecordHeaderSize + record.size;
        // Records too short for a tile header are passed over, so a caller can copy a dtTileHeader
        // out of the result.
        if (record.ref != 0 && record.size >= sizeof(dtTileHeader) && mesh->refSlot(record.ref) == uint32_t(slot))
        {
            if (outSize != nullptr)
                *outSize = record.size;
            return record.data;
        }
    }
    return nullptr;
}
