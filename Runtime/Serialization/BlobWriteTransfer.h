// The blob writer: writes a tree of plain records that point to each other through relative
// offsets into one contiguous byte array, so that the whole tree can be copied to any address.
// Each record (or array of records) gets its own region at the end of the blob; a relative
// pointer is stored as the distance from its own position to its target. Offsets are 32-bit
// words, as on the device the data is made for; targets with 64-bit pointers get the offset
// as an 8-byte signed field. A blob for this player holds native-width offsets and nothing
// else, so it has the in-memory layout of the records.
//
// A record type transfers itself with a member template Transfer, as for the other transfers.
// A relative pointer type calls TransferRelativePointer (target, count) from its
// SerializeTraits, the same call on BlobSizeTransfer gives its size for the target, and its
// BlobAlignment is kBlobPointerAlignment.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"

// Alignment of a field type in the blob: its alignment in memory unless specialised.
template<class T>
struct BlobAlignment
{
    enum
    {
        value = alignof(T)
    };
};

// Relative pointer fields are word-aligned on every target.
enum
{
    kBlobPointerAlignment = 4
};

// Target platforms whose pointers are 64-bit.
bool BlobTargetUses64BitPointers(int targetPlatform);
// Bytes a relative pointer field takes for the target: 4, or 8 for 64-bit pointers; this
// player's own pointer width for target -2.
uint32_t BlobPointerFieldSize(int targetPlatform);

// Where a written relative pointer and its target lie, for ReduceCopy. A null pointer has
// kNoTarget in all three.
struct BlobPointerRange
{
    enum : uint32_t
    {
        kNoTarget = 0xfffff
    };
    uint32_t pointerPosition;
    uint32_t targetPosition;
    // The blob's size before it was rounded up for the target.
    uint32_t sizeBeforeTarget;
};

// Measures records as the blob writer lays them out for a target platform.
class BlobSizeTransfer : public TransferBase
{
public:
    explicit BlobSizeTransfer(int targetPlatform)
        : TransferBase(0)
        , m_TargetPlatform(targetPlatform)
        , m_Size(0) {}

    template<class T>
    static uint64_t SizeOf(T& data, int targetPlatform)
    {
        BlobSizeTransfer transfer(targetPlatform);
        transfer.Transfer(data);
        return transfer.m_Size;
    }

    template<class T>
    void Transfer(T& data, const char* = nullptr, int = 0)
    {
        AlignTo(BlobAlignment<T>::value);
        SerializeTraits<T>::Transfer(data, *this);
        AlignTo(BlobAlignment<T>::value);
    }

    template<class T>
    void TransferBasicData(T&) { m_Size += (uint64_t)sizeof(T); }

    template<class T>
    void TransferRelativePointer(T*, uint32_t)
    {
        AlignTo(kBlobPointerAlignment);
        m_Size += BlobPointerFieldSize(m_TargetPlatform);
    }

    void Align() {}

    // Sizes beyond 32 bits cannot be written; the writer refuses them.
    uint64_t GetSize() const { return m_Size; }

private:
    void AlignTo(uint64_t alignment) { m_Size = (m_Size + alignment - 1) & ~(alignment - 1); }

    int m_TargetPlatform;
    uint64_t m_Size;
};

class BlobWriteTransfer : public TransferBase
{
public:
    // targetPlatform -2: this player. Flag kSwapEndianess writes the other byte order.
    BlobWriteTransfer(dynamic_array<uint8_t>& blob, int flags, int targetPlatform);

    bool IsWriting() const { return true; }
    bool IsNativeTarget() const { return m_TargetPlatform == -2; }
    int GetTargetPlatform() const { return m_TargetPlatform; }
    bool Uses64BitPointers() const { return m_Use64BitPointers; }
    bool ConvertEndianess() const { return m_Swap; }
    // Shares identical out-of-line data; off unless asked for.
    void SetReduceCopy(bool reduceCopy) { m_ReduceCopy = reduceCopy; }
    bool GetReduceCopy() const { return m_ReduceCopy; }
    // True when nothing was refused; a refused tree leaves an incomplete blob.
    bool IsValid() const { return !m_Failed; }
    // Regions still open; 0 once every writer popped what it pushed.
    size_t GetOpenRegionCount() const { return m_Regions.size(); }

    // Opens a region of size bytes at the end of the blob, rounded up to the alignment; every
    // new byte is zero. The next record written goes into it.
    void Push(uint32_t size, const void* source, uint32_t alignment);
    void Pop();
    // A pointer-sized value at a blob position: 4 bytes (low), or 8 (low, high) for 64-bit
    // pointers; byte-swapped as a whole with the swap flag.
    void WritePointerWord(uint32_t position, uint32_t low, uint32_t high);
    // Writes the relative pointer at the cursor to where a target of the alignment will start
    // (0 when null) and advances past the field. The target, when there is one, is written
    // next in a region of its own.
    void WriteOffsetPtr(bool nonNull, BlobPointerRange& range, uint32_t alignment);
    // With reduce-copy on: when the target's bytes already occur at an earlier multiple of
    // step, points the pointer there and drops the copy.
    void ReduceCopy(const BlobPointerRange& range, uint32_t step);
    // The cursor is aligned before each field; nothing is left to do here.
    void Align() {}

    // One field: a region of its own when one is open, then the field at the aligned cursor.
    template<class T>
    void Transfer(T& data, const char* = nullptr, int = 0)
    {
        const uint32_t alignment = BlobAlignment<T>::value;
        // A second root gets a region of its own too.
        const bool pushed = m_OpenRegion || m_Regions.empty();
        if (pushed)
        {
            uint32_t size = 0;
            if (!PushRecord(data, 1, alignment, size))
            {
                Pop();
                return;
            }
        }
        AlignCursor(alignment);
        SerializeTraits<T>::Transfer(data, *this);
        // Tail padding, so that what follows lies where it does in memory.
        if (!SerializeTraits<T>::kIsBasicType)
            AlignCursor(alignment);
        if (pushed)
            Pop();
    }

    template<class T>
    void TransferBasicData(T& data)
    {
        uint8_t bytes[sizeof(T)];
        memcpy(bytes, &data, sizeof(T));
        if (m_Swap)
        {
            for (size_t i = 0; i < sizeof(T) / 2; i++)
            {
                uint8_t swapped = bytes[i];
                bytes[i] = bytes[sizeof(T) - 1 - i];
                bytes[sizeof(T) - 1 - i] = swapped;
            }
        }
        WriteAtCursor(bytes, sizeof(T));
    }

    // A relative pointer to count contiguous records at target (null or count 0: none), then
    // the records in one region behind, then the sharing of identical copies.
    template<class T>
    void TransferRelativePointer(T* target, uint32_t count)
    {
        AlignCursor(kBlobPointerAlignment);
        const bool nonNull = target != nullptr && count > 0;
        const uint32_t alignment = BlobAlignment<T>::value;
        BlobPointerRange range;
        WriteOffsetPtr(nonNull, range, alignment);
        if (!nonNull)
            return;
        uint32_t elementSize = 0;
        if (!PushRecord(*target, count, alignment, elementSize))
        {
            Pop();
            return;
        }
        for (uint32_t i = 0; i < count; i++)
            Transfer(target[i]);
        Pop();
        ReduceCopy(range, elementSize);
    }

private:
    struct Region
    {
        int32_t start;
        int32_t cursor;
        const void* source;
        uint32_t size;
    };

    // Pushes a region for count records like first; false (with an empty region pushed) when
    // they would not fit into 32-bit offsets.
    template<class T>
    bool PushRecord(T& first, uint32_t count, uint32_t alignment, uint32_t& elementSize)
    {
        const uint64_t size = BlobSizeTransfer::SizeOf(first, m_TargetPlatform);
        const uint64_t total = size * count;
        if (total > kMaximumBlobSize)
        {
            Refuse();
            elementSize = 0;
            Push(0, &first, 1);
            return false;
        }
        elementSize = (uint32_t)size;
        Push((uint32_t)total, &first, alignment);
        return true;
    }

    void AlignCursor(uint32_t alignment);
    // Bounds-checked against the top region.
    void WriteAtCursor(const void* bytes, uint32_t size);
    void WriteBytes(uint32_t position, const void* bytes, uint32_t size);
    void Refuse();
    // Whether the bytes lie where an open region has yet to be written.
    bool OverlapsUnwritten(uint64_t position, uint32_t length) const;

    // Positions are 32-bit offsets.
    enum : uint64_t
    {
        kMaximumBlobSize = 0x7fffffff
    };

    dynamic_array<uint8_t>& m_Blob;
    int m_TargetPlatform;
    bool m_OpenRegion;
    bool m_ReduceCopy;
    bool m_Use64BitPointers;
    bool m_Swap;
    bool m_Failed;
    std::deque<Region, stl_allocator<Region, kMemSerialization>> m_Regions;
};
