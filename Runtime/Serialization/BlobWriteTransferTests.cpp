/*
 * Writes small record trees and compares the resulting bytes, sizes and followed offsets with
 * values worked out by hand. Most tests go through WriteBlob, which also checks that regions
 * balance and nothing was refused; the others drive Push, WriteOffsetPtr, ReduceCopy and Pop
 * directly. TestPointer reaches both the writer and the size measurement through its
 * SerializeTraits, so the two must agree on each field. The expected bytes for platform -2 assume
 * a little-endian host with 8-byte pointers.
 */
#include <gtest/gtest.h>
#include "Tests/Support/StoredBytes.h"
#include <cstring>
#include <vector>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Serialization/BlobWriteTransfer.h"

namespace
{
    // Stands in for the animator's relative pointer: count records at target. Word-aligned,
    // as records holding relative pointers are.
    template<class T>
    struct __attribute__((packed, aligned(4))) TestPointer
    {
        T* target;
        // The count never reaches the blob. In memory this type takes 12 bytes on a 64-bit host,
        // in the blob only the 4 or 8 of the offset.
        uint32_t count;
    };

    struct OneValue
    {
        uint32_t value;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { TRANSFER(value); }
    };

    // BlobAlignment takes the 16 from alignof, which is what forces a gap in front of an array of
    // these.
    struct alignas(16) Float4
    {
        float v[4];
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Each float is a field of its own, so a swapped blob reverses bytes within a float
            // and keeps the order of the four.
            for (float& f : v)
                transfer.Transfer(f, "v");
        }
    };

    struct ValueAndPointer
    {
        uint32_t value;
        TestPointer<uint32_t> pointer;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(value);
            TRANSFER(pointer);
        }
    };

    // The record itself is only 4-aligned; the 16-byte alignment belongs to the target of its
    // pointer.
    struct ValueAndVectors
    {
        uint32_t value;
        TestPointer<Float4> vectors;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(value);
            TRANSFER(vectors);
        }
    };

    struct TwoPointers
    {
        TestPointer<uint32_t> first;
        TestPointer<uint32_t> second;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(first);
            TRANSFER(second);
        }
    };

    // The two values come before the pointer so that a target holding the same pair can be shared
    // backwards.
    struct TwoValuesAndPointer
    {
        uint32_t x;
        uint32_t y;
        TestPointer<uint32_t> pointer;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(x);
            TRANSFER(y);
            TRANSFER(pointer);
        }
    };

    // The 16-bit field leaves two bytes of padding before the word-aligned pointer.
    struct Inner
    {
        uint16_t small;
        TestPointer<uint32_t> values;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(small);
            TRANSFER(values);
        }
    };

    // Two levels of pointers: the Inner target is written, with its own target, before Outer's
    // region is popped.
    struct Outer
    {
        uint8_t flag;
        TestPointer<Inner> inner;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(flag);
            TRANSFER(inner);
        }
    };

    using Bytes = std::vector<uint8_t>;

    uint32_t ReadU32(const dynamic_array<uint8_t>& blob, uint32_t position)
    {
        uint32_t value = 0;
        // Copied rather than dereferenced, because the position need not be 4-aligned, as in the
        // blob that is moved by 5 bytes.
        memcpy(&value, blob.data() + position, 4);
        return value;
    }

    // Follows a 32-bit relative offset the way a reader of a native blob does.
    uint32_t Follow(const dynamic_array<uint8_t>& blob, uint32_t position)
    {
        // Reads only the low word, which is enough here even for a 64-bit field. Unsigned
        // wrap-around handles negative offsets: 8 + 0xfffffff8 is 0.
        return position + ReadU32(blob, position);
    }

    // A tree that is meant to be refused cannot be written through this helper, since it expects a
    // valid transfer.
    template<class T>
    dynamic_array<uint8_t> WriteBlob(T& root, int targetPlatform, int flags = 0, bool reduceCopy = false)
    {
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        BlobWriteTransfer transfer(blob, flags, targetPlatform);
        transfer.SetReduceCopy(reduceCopy);
        transfer.Transfer(root, "Base");
        EXPECT_EQ(0u, transfer.GetOpenRegionCount());
        EXPECT_TRUE(transfer.IsValid());
        return blob;
    }
}

// Has to be declared before the first test makes the compiler instantiate the general template for
// a TestPointer.
template<class T>
struct BlobAlignment<TestPointer<T>>
{
    enum
    {
        value = kBlobPointerAlignment
    };
};

template<class T>
struct SerializeTraits<TestPointer<T>>
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    // BlobWriteTransfer writes the offset and then the target here, while BlobSizeTransfer adds
    // just the field's width and never follows the pointer.
    template<class TransferFunction>
    static void Transfer(TestPointer<T>& data, TransferFunction& transfer) { transfer.TransferRelativePointer(data.target, data.count); }
    enum
    {
        kIsBasicType = 0
    };
    enum
    {
        kMinimumSerializedSize = 4
    };
};

TEST(BlobWriteTransfer, OneValueIsWrittenInEitherByteOrder)
{
    OneValue root = { 7 };
    EXPECT_EQ((Bytes{ 7, 0, 0, 0 }), ToBytes(WriteBlob(root, -2)));
    EXPECT_EQ((Bytes{ 0, 0, 0, 7 }), ToBytes(WriteBlob(root, -2, kSwapEndianess)));
}

TEST(BlobWriteTransfer, NullPointerIsZeroAndItsRangeMarksNoTarget)
{
    uint32_t value = 0;
    // A target address with count 0 is null as well: the value 3 is followed by eight zero bytes
    // and no target region.
    ValueAndPointer root = { 3, { &value, 0 } };
    EXPECT_EQ((Bytes{ 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }), ToBytes(WriteBlob(root, -2)));

    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriteTransfer transfer(blob, 0, -2);
    // Switched on so that ReduceCopy returns because of the range and not because sharing is off.
    transfer.SetReduceCopy(true);
    // Eight bytes hold exactly one pointer field of this player.
    transfer.Push(8, &root, 4);
    BlobPointerRange range;
    transfer.WriteOffsetPtr(false, range, 4);
    EXPECT_EQ(0xfffffu, range.pointerPosition);
    EXPECT_EQ(0xfffffu, range.targetPosition);
    EXPECT_EQ(0xfffffu, range.sizeBeforeTarget);
    const Bytes before = ToBytes(blob);
    transfer.ReduceCopy(range, 4);
    EXPECT_EQ(before, ToBytes(blob));
    transfer.Pop();
}

TEST(BlobWriteTransfer, OffsetsAreThirtyTwoBitWordsUnlessTheTargetHasSixtyFourBitPointers)
{
    uint32_t nine = 9;
    ValueAndPointer root = { 1, { &nine, 1 } };
    struct Case
    {
        int platform;
        int flags;
        Bytes expected;
    };
    // The pointer field starts at 4. With 8-byte fields the record is 12 bytes and the offset 12 -
    // 4 = 8; with 4-byte fields it is 8 bytes and the offset 8 - 4 = 4. The swapped 64-bit case
    // reverses the field as a whole, so its 8 lands in the last of the eight bytes.
    const Case cases[] = {
        // This player: an offset as wide as its pointers.
        { -2, 0, { 1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0 } },
        { 9, 0, { 1, 0, 0, 0, 4, 0, 0, 0, 9, 0, 0, 0 } },
        { 19, 0, { 1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0 } },
        { 19, kSwapEndianess, { 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 9 } },
        { 9, kSwapEndianess, { 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 9 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.platform);
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(c.expected, ToBytes(WriteBlob(root, c.platform, c.flags)));
    }
    EXPECT_EQ(8u, BlobPointerFieldSize(-2));
    EXPECT_EQ(4u, BlobPointerFieldSize(9));
    for (int platform : { 19, 22, 24, 25 })
        EXPECT_EQ(8u, BlobPointerFieldSize(platform)) << platform;
}

// The 12-byte record pushes the target up to 16, so the pointer at 4 holds 12 and two vectors of
// 16 bytes end the blob at 48.
TEST(BlobWriteTransfer, VectorArrayStartsAtTheNextMultipleOfSixteen)
{
    Float4 vectors[2] = { { { 1, 2, 3, 4 } }, { { 5, 6, 7, 8 } } };
    ValueAndVectors root = { 0xAABBCCDDu, { vectors, 2 } };
    dynamic_array<uint8_t> blob = WriteBlob(root, -2);
    ASSERT_EQ(48u, blob.size());
    // The record is 12 bytes; the gap up to 16 stays zero.
    EXPECT_EQ(12u, ReadU32(blob, 4));
    EXPECT_EQ(16u, Follow(blob, 4));
    // This word is the upper half of the 8-byte offset; the gap itself is the word at 12.
    EXPECT_EQ(0u, ReadU32(blob, 8));
    EXPECT_EQ(0u, ReadU32(blob, 12));
    EXPECT_EQ(0, memcmp(blob.data() + 16, vectors, sizeof(vectors)));
}

TEST(BlobWriteTransfer, NestedRecordsFollowTheirPointersInWriteOrder)
{
    uint32_t values[2] = { 11, 12 };
    Inner inner = { 0x1234, { values, 2 } };
    Outer root = { 0x5A, { &inner, 1 } };
    dynamic_array<uint8_t> blob = WriteBlob(root, -2);
    // Outer: flag, pad, pointer (8) = 12. Inner at 12: small, pad, pointer = 12. Values at 24.
    ASSERT_EQ(32u, blob.size());
    EXPECT_EQ(0x5A, blob[0]);
    // Both offsets are 8: from 4 to 12 for the inner record, and from 16 to 24 for the values.
    const uint32_t innerAt = Follow(blob, 4);
    EXPECT_EQ(12u, innerAt);
    EXPECT_EQ(0x34, blob[innerAt]);
    EXPECT_EQ(0x12, blob[innerAt + 1]);
    const uint32_t valuesAt = Follow(blob, innerAt + 4);
    EXPECT_EQ(24u, valuesAt);
    EXPECT_EQ(11u, ReadU32(blob, valuesAt));
    EXPECT_EQ(12u, ReadU32(blob, valuesAt + 4));
    // A byte copy elsewhere resolves to the copies: offsets are relative.
    dynamic_array<uint8_t> moved(kMemTempAlloc);
    // Five filler bytes shift the blob to an odd position, and 0xEE would show up if an offset
    // were resolved from the wrong base.
    moved.resize_initialized(5, 0xEE);
    moved.insert(moved.end(), blob.begin(), blob.end());
    const uint32_t movedInner = Follow(moved, 5 + 4);
    EXPECT_EQ(5 + innerAt, movedInner);
    EXPECT_EQ(0x34, moved[movedInner]);
    EXPECT_EQ(11u, ReadU32(moved, Follow(moved, movedInner + 4)));
}

TEST(BlobWriteTransfer, ReduceCopyKeepsOneCopyOfIdenticalTargets)
{
    uint32_t a[3] = { 5, 6, 7 };
    uint32_t b[3] = { 5, 6, 7 };
    TwoPointers root = { { a, 3 }, { b, 3 } };

    // Two 8-byte pointers take 16 bytes, then each array takes 12, at 16 and 28.
    dynamic_array<uint8_t> plain = WriteBlob(root, -2);
    EXPECT_EQ(40u, plain.size());
    EXPECT_EQ(16u, Follow(plain, 0));
    EXPECT_EQ(28u, Follow(plain, 8));

    dynamic_array<uint8_t> shared = WriteBlob(root, -2, 0, true);
    // The second array matches the first at 16, so the blob is cut from 40 back to 28. The second
    // pointer, at 8, then holds 16 - 8 = 8.
    ASSERT_EQ(28u, shared.size());
    EXPECT_EQ(16u, Follow(shared, 0));
    EXPECT_EQ(16u, Follow(shared, 8));
    // The last element of the kept array, at 16 + 8, shows that the cut did not reach into it.
    EXPECT_EQ(7u, ReadU32(shared, 24));

    // Different data is kept twice.
    b[2] = 8;
    // Only the last element differs, so this fails if less than the whole target is compared.
    EXPECT_EQ(40u, WriteBlob(root, -2, 0, true).size());
}

TEST(BlobWriteTransfer, SharedCopyBeforeThePointerGetsANegativeOffset)
{
    uint32_t values[2] = { 5, 6 };
    TwoValuesAndPointer root = { 5, 6, { values, 2 } };

    dynamic_array<uint8_t> native = WriteBlob(root, -2, 0, true);
    // The target was written at 16 and found again at 0, where x and y hold the same 5 and 6.
    // Dropping it leaves the record alone, and the pointer at 8 gets 0 - 8.
    ASSERT_EQ(16u, native.size());
    EXPECT_EQ(0xfffffff8u, ReadU32(native, 8));

    // The high word of a 64-bit offset carries the sign.
    dynamic_array<uint8_t> wide = WriteBlob(root, 19, 0, true);
    ASSERT_EQ(16u, wide.size());
    int64_t offset = 0;
    memcpy(&offset, wide.data() + 8, 8);
    EXPECT_EQ(-8, offset);
}

TEST(BlobWriteTransfer, ReduceCopyIgnoresMatchesThatRunIntoTheTargetItself)
{
    // The zeros after the pointer and the zero target would match at 4, but that copy would
    // lie past the kept end of the blob.
    uint32_t zeros[2] = { 0, 0 };
    // The pointer is the root itself: its field fills 0 to 8 and the target starts at 8. A match
    // at 4 would need bytes up to 12, beyond the 8 that are kept, so the search stops before it.
    TestPointer<uint32_t> root = { zeros, 2 };
    dynamic_array<uint8_t> blob = WriteBlob(root, -2, 0, true);
    ASSERT_EQ(16u, blob.size());
    const uint32_t target = Follow(blob, 0);
    EXPECT_EQ(8u, target);
    EXPECT_LE(target + 8, blob.size());
}

namespace
{
    // The field behind the pointer is still zero while the pointer's target is being compared.
    struct PointerThenValue
    {
        TestPointer<uint32_t> pointer;
        uint32_t later;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(pointer);
            TRANSFER(later);
        }
    };
}

TEST(BlobWriteTransfer, ReduceCopyNeverSharesBytesARecordHasYetToWrite)
{
    // The zero target matches the zeros where `later` is still to be written; sharing them
    // would turn the target into {0, 7}.
    uint32_t zeros[2] = { 0, 0 };
    PointerThenValue root = { { zeros, 2 }, 7 };
    // The target is written at 12 and equals the eight bytes at 4, the offset's upper half and the
    // place of the later value. That range lies within the kept 12 bytes, so only the check for
    // unwritten bytes, here 8 to 12, rejects it.
    dynamic_array<uint8_t> blob = WriteBlob(root, -2, 0, true);
    const uint32_t target = Follow(blob, 0);
    ASSERT_LE(target + 8, blob.size());
    EXPECT_EQ(0u, ReadU32(blob, target));
    EXPECT_EQ(0u, ReadU32(blob, target + 4));
    EXPECT_EQ(7u, ReadU32(blob, 8));
}

TEST(BlobWriteTransfer, PushZeroFillsTheAlignmentGapAndGrowsTheBlob)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriteTransfer transfer(blob, 0, -2);
    uint8_t one = 0xFF;
    // Opens and pops its own region, leaving a one-byte blob and an empty stack.
    transfer.Transfer(one);
    EXPECT_EQ(1u, blob.size());
    // Position 1 rounds up to 16 and the region ends at 20. Push only records the source address,
    // so the 0xFF it points to must not appear in the new bytes.
    transfer.Push(4, &one, 16);
    ASSERT_EQ(20u, blob.size());
    for (uint32_t i = 1; i < 20; i++)
        EXPECT_EQ(0, blob[i]) << i;
    transfer.Pop();
    EXPECT_EQ(0u, transfer.GetOpenRegionCount());
}

TEST(BlobWriteTransfer, TreeBeyondThirtyTwoBitOffsetsIsRefusedWithAnError)
{
    LogEntryCapture log;
    Float4 one = { { 1, 2, 3, 4 } };
    // 0x10000000 elements of 16 bytes make 2^32, which would wrap to 0 in 32 bits. The size is
    // refused before any element is read, so a single vector behind the pointer is enough.
    ValueAndVectors root = { 1, { &one, 0x10000000u } };
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriteTransfer transfer(blob, 0, -2);
    transfer.Transfer(root);
    EXPECT_FALSE(transfer.IsValid());
    EXPECT_EQ(0u, transfer.GetOpenRegionCount());
    // The root's 12 bytes remain, since the region pushed for the refused target is empty.
    EXPECT_EQ(12u, blob.size());
    EXPECT_EQ(1, log.Count("Blob data does not fit into 32-bit offsets; the blob is incomplete"));
}

TEST(BlobSizeTransfer, RecordSizesFollowTheTargetsPointerWidth)
{
    uint32_t value = 0;
    ValueAndPointer record = { 0, { &value, 1 } };
    // Just the record is measured, 4 bytes plus the pointer field; the value it points to is not
    // included.
    EXPECT_EQ(12u, BlobSizeTransfer::SizeOf(record, -2));
    EXPECT_EQ(8u, BlobSizeTransfer::SizeOf(record, 9));
    EXPECT_EQ(12u, BlobSizeTransfer::SizeOf(record, 19));
    Float4 vector = {};
    EXPECT_EQ(16u, BlobSizeTransfer::SizeOf(vector, -2));
    Inner inner = {};
    // Two bytes, two of padding and a 4-byte pointer field. The null pointer takes the same room
    // as any other.
    EXPECT_EQ(8u, BlobSizeTransfer::SizeOf(inner, 9));
}
