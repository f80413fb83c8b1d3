/*
 * Lays records out at the end of a growing byte array and keeps a stack of regions for the ones
 * still being written. Push opens a region, fields land at the cursor of the top one, and Pop
 * closes it while its bytes stay in the blob. A pointer field goes through WriteOffsetPtr, Push,
 * the records, Pop and ReduceCopy in that order, because the offset is computed from the blob's
 * size before the target exists. What does not fit is skipped and sets a failure flag that stays
 * set.
 */
#include "Runtime/Serialization/BlobWriteTransfer.h"
#include "Runtime/Core/Utility/LogAssert.h"

namespace
{
    uint64_t RoundUp(uint64_t value, uint32_t alignment)
    {
        // The mask works for powers of two only: 12 for 16 gives 27 with the low four bits
        // cleared, 16.
        return (value + alignment - 1) & ~(uint64_t)(alignment - 1);
    }

    // Only powers of two make sense; anything else is treated as byte alignment.
    uint32_t ValidAlignment(uint32_t alignment)
    {
        // A power of two has one bit set, so 16 & 15 is 0 while 12 & 11 is 8. Zero would pass that
        // test and is excluded first.
        return (alignment != 0 && (alignment & (alignment - 1)) == 0) ? alignment : 1;
    }
}

bool BlobTargetUses64BitPointers(int targetPlatform)
{
    return targetPlatform == 19 || targetPlatform == 22 || targetPlatform == 24 || targetPlatform == 25;
}

uint32_t BlobPointerFieldSize(int targetPlatform)
{
    // The platform list does not contain -2, so this must be answered before it is consulted.
    if (targetPlatform == -2)
        return sizeof(void*);
    return BlobTargetUses64BitPointers(targetPlatform) ? 8u : 4u;
}

// The blob is held by reference and must outlive the writer. The region flag starts true so that
// the root record gets a region.
BlobWriteTransfer::BlobWriteTransfer(dynamic_array<uint8_t>& blob, int flags, int targetPlatform)
    : TransferBase(flags)
    , m_Blob(blob)
    , m_TargetPlatform(targetPlatform)
    , m_OpenRegion(true)
    , m_ReduceCopy(false)
    , m_Use64BitPointers(BlobPointerFieldSize(targetPlatform) == 8)
    , m_Swap((flags & kSwapEndianess) != 0)
    , m_Failed(false)
{
}

void BlobWriteTransfer::Refuse()
{
    if (!m_Failed)
        ErrorString("Blob data does not fit into 32-bit offsets; the blob is incomplete");
    m_Failed = true;
}

// Sizes are summed in 64 bits so that an overflow is seen before it is narrowed.
void BlobWriteTransfer::Push(uint32_t size, const void* source, uint32_t alignment)
{
    alignment = ValidAlignment(alignment);
    uint64_t position = RoundUp(m_Blob.size(), alignment);
    uint64_t end = position + size;
    if (end > kMaximumBlobSize)
    {
        // An empty region is still pushed, so the caller's Pop stays balanced and later field
        // writes into it are refused.
        Refuse();
        position = m_Blob.size();
        end = position;
        size = 0;
    }
    if (end > m_Blob.capacity())
    {
        // Geometric growth keeps many small regions cheap.
        const uint64_t doubled = (uint64_t)m_Blob.capacity() * 2;
        m_Blob.reserve((uint32_t)(doubled >= end && doubled <= kMaximumBlobSize ? doubled : end));
    }
    // Zero-filled, gap included: ReduceCopy compares these bytes.
    m_Blob.resize_initialized((uint32_t)end, 0);
    Region region = { (int32_t)position, 0, source, size };
    m_Regions.push_back(region);
    m_OpenRegion = false;
}

void BlobWriteTransfer::Pop()
{
    if (!m_Regions.empty())
        m_Regions.pop_back();
}

void BlobWriteTransfer::AlignCursor(uint32_t alignment)
{
    if (m_Regions.empty())
        return;
    alignment = ValidAlignment(alignment);
    Region& region = m_Regions.back();
    // Aligns the position in the blob, not the offset in the region: start 12, cursor 2, alignment
    // 4 gives -14 & 3 = 2 bytes of padding.
    region.cursor += (int32_t)((uint32_t)(-region.start - region.cursor) & (alignment - 1));
}

void BlobWriteTransfer::WriteBytes(uint32_t position, const void* bytes, uint32_t size)
{
    if ((uint64_t)position + size > m_Blob.size())
    {
        Refuse();
        return;
    }
    memcpy(m_Blob.data() + position, bytes, size);
}

void BlobWriteTransfer::WriteAtCursor(const void* bytes, uint32_t size)
{
    if (m_Regions.empty())
    {
        Refuse();
        return;
    }
    Region& region = m_Regions.back();
    // Without this check a record larger than its measured size would run into the regions behind
    // it.
    if ((uint64_t)region.cursor + size > region.size)
    {
        Refuse();
        return;
    }
    WriteBytes((uint32_t)(region.start + region.cursor), bytes, size);
    region.cursor += (int32_t)size;
}

void BlobWriteTransfer::WritePointerWord(uint32_t position, uint32_t low, uint32_t high)
{
    if (m_Use64BitPointers)
    {
        uint32_t words[2] = { low, high };
        if (m_Swap)
        {
            // Reversing all eight bytes means swapping each half and exchanging the halves.
            words[0] = __builtin_bswap32(high);
            words[1] = __builtin_bswap32(low);
        }
        WriteBytes(position, words, sizeof(words));
        return;
    }
    const uint32_t word = m_Swap ? __builtin_bswap32(low) : low;
    WriteBytes(position, &word, sizeof(word));
}

void BlobWriteTransfer::WriteOffsetPtr(bool nonNull, BlobPointerRange& range, uint32_t alignment)
{
    m_OpenRegion = nonNull;
    // Set before the early returns, so that ReduceCopy ignores a pointer that was refused.
    range.pointerPosition = BlobPointerRange::kNoTarget;
    range.targetPosition = BlobPointerRange::kNoTarget;
    range.sizeBeforeTarget = BlobPointerRange::kNoTarget;
    if (m_Regions.empty())
    {
        Refuse();
        return;
    }
    Region& region = m_Regions.back();
    const uint32_t fieldSize = BlobPointerFieldSize(m_TargetPlatform);
    if ((uint64_t)region.cursor + fieldSize > region.size)
    {
        Refuse();
        return;
    }
    const uint32_t pointer = (uint32_t)(region.start + region.cursor);
    // Must round as the following Push does, or the offset misses the target.
    const uint64_t target = RoundUp(m_Blob.size(), ValidAlignment(alignment));
    WritePointerWord(pointer, nonNull ? (uint32_t)(target - pointer) : 0, 0);
    if (nonNull)
    {
        range.pointerPosition = pointer;
        range.targetPosition = (uint32_t)target;
        range.sizeBeforeTarget = m_Blob.size();
    }
    region.cursor += (int32_t)fieldSize;
}

bool BlobWriteTransfer::OverlapsUnwritten(uint64_t position, uint32_t length) const
{
    // The records still being written have zeros past their cursors that are not their data yet.
    for (const Region& region : m_Regions)
    {
        const uint64_t from = (uint64_t)region.start + (uint64_t)region.cursor;
        const uint64_t to = (uint64_t)region.start + region.size;
        if (position < to && from < position + length)
            return true;
    }
    return false;
}

void BlobWriteTransfer::ReduceCopy(const BlobPointerRange& range, uint32_t step)
{
    if (!m_ReduceCopy || range.targetPosition == BlobPointerRange::kNoTarget)
        return;
    const uint32_t target = range.targetPosition;
    if (target >= m_Blob.size() || range.sizeBeforeTarget > target)
        return;
    // Everything from the target to the blob's end counts as its data, nested targets included, so
    // no unrelated region may be pushed before this call.
    const uint32_t length = m_Blob.size() - target;
    if (step == 0)
        step = 1;
    // An earlier copy must lie wholly in what is kept: one that ran into the target's own
    // bytes would be cut off by the truncation.
    for (uint64_t earlier = 0; earlier + length <= range.sizeBeforeTarget; earlier += step)
    {
        if (memcmp(m_Blob.data() + earlier, m_Blob.data() + target, length) != 0 || OverlapsUnwritten(earlier, length))
            continue;
        const int64_t offset = (int64_t)earlier - (int64_t)range.pointerPosition;
        // Earlier copies may lie before the pointer: the high word carries the sign.
        WritePointerWord(range.pointerPosition, (uint32_t)offset, offset < 0 ? 0xffffffffu : 0u);
        // Cutting back to the size before rounding drops the alignment gap too.
        m_Blob.resize_initialized(range.sizeBeforeTarget);
        return;
    }
}
