/*
 * Checks the binary layout by writing small structs to memory, reading them back, and comparing
 * bytes, values and final positions. Each struct has one templated Transfer that serves whichever
 * transfer it is given, so the order of its lines is the stored format. Write and Read wrap the
 * set-up of the transfers, and Builder spells out the expected or deliberately corrupt bytes by
 * hand. Corrupt input is judged by two things: what the fields hold afterwards and what was
 * logged. The last tests cover the remapping of instance IDs, which walks the same kind of struct
 * but visits only its references.
 */
#include <gtest/gtest.h>
#include "Tests/Support/StoredBytes.h"
#include "Runtime/Serialization/BinaryReadTransfer.h"
#include "Runtime/Serialization/BinaryWriteTransfer.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TemporaryTestFolder.h"

namespace
{
    // One field of each kind, for the round trip. Alignment is part of the format: an Align call
    // removed from one direction only would shift every field after it, which is why both
    // directions share this walk.
    struct Fields
    {
        int32_t m_Int = 0;
        bool m_Flag = false;
        std::string m_Name;
        float m_Float = 0;
        uint16_t m_Short = 0;
        std::vector<int32_t> m_Values;
        dynamic_array<uint8_t> m_Bytes;
        std::map<int32_t, std::string> m_Table;
        std::set<int16_t> m_Set;
        std::vector<std::string> m_Strings;
        double m_Double = 0;
        uint64_t m_Long = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_Int);
            TRANSFER(m_Flag);
            // The flag is one byte, so 4 + 1 = 5 is padded to 8 before the name's count.
            transfer.Align();
            TRANSFER(m_Name);
            TRANSFER(m_Float);
            TRANSFER(m_Short);
            TRANSFER(m_Values);
            TRANSFER(m_Bytes);
            // A byte array does not pad itself; with 5 elements the table's count would otherwise
            // start off a 4-byte boundary.
            transfer.Align();
            TRANSFER(m_Table);
            TRANSFER(m_Set);
            TRANSFER(m_Strings);
            TRANSFER(m_Double);
            TRANSFER(m_Long);
        }
    };

    template<class T>
    dynamic_array<uint8_t> Write(T& data, int flags = 0)
    {
        dynamic_array<uint8_t> out;
        MemoryCacheWriter sink(out);
        BinaryWriteTransfer transfer(flags);
        transfer.SetCachedWriter(sink);
        data.Transfer(transfer);
        // Writing must be completed before out is returned, and a failure here fails the calling
        // test.
        EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
        return out;
    }

    // Reads data's fields from bytes; returns the final position.
    template<class T>
    size_t Read(T& data, const std::vector<uint8_t>& bytes, const ResourceImageGroup* images = nullptr)
    {
        // The reader works on this copy, so it and source are declared before the transfer and
        // outlive it.
        dynamic_array<uint8_t> in;
        in.assign(bytes.begin(), bytes.end());
        MemoryCacheReader source(in);
        BinaryReadTransfer transfer(0);
        // The object spans the whole buffer, so the bytes left, against which counts are checked,
        // end exactly where the test's bytes end.
        transfer.GetCachedReader().InitRead(source, 0, in.size());
        if (images != nullptr)
            transfer.GetCachedReader().SetResourceImageGroup(*images);
        // The same walk as in Write, now filling the fields. A struct's starting values are
        // overwritten, so tests choose them to make a missed read visible.
        data.Transfer(transfer);
        return transfer.GetCachedReader().End();
    }

    // The bool is followed directly by the string's count, at offset 5; only the string's own
    // padding moves tail, to offset 16, for 17 bytes in all.
    struct Small
    {
        int32_t a = 1;
        bool b = true;
        std::string s = "abcde";
        uint8_t tail = 0x7F;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(a);
            TRANSFER(b);
            TRANSFER(s);
            TRANSFER(tail);
        }
    };

    struct Flags
    {
        // Each starts as the opposite of what the test expects, so a field that was not read would
        // show.
        bool a = false, b = true, c = false;
        std::vector<bool> unused;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(a);
            TRANSFER(b);
            TRANSFER(c);
        }
    };

    // Starts with two values and a 99, so a refused count must visibly empty the array and the
    // field after it must visibly become 0.
    struct Arrays
    {
        std::vector<int32_t> values = { 1, 2 };
        int32_t after = 99;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(values);
            TRANSFER(after);
        }
    };

    // Two places where a count can lie: inside an element of an outer array, and in front of a
    // typeless block.
    struct Nested
    {
        std::vector<std::vector<std::string>> lists;
        unsigned typeless = 0;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(lists);
            transfer.TransferTypeless(&typeless, "data");
            // Null data makes the reader skip the block, so no buffer has to match the count.
            transfer.TransferTypelessData(typeless, nullptr);
        }
    };

    // data holds 8 bytes, so blocks read into it or written from it must not be longer. The int
    // behind the block shows whether the bytes and padding were consumed exactly.
    struct Typeless
    {
        unsigned size = 0;
        uint8_t data[8] = {};
        int32_t after = 0;
        bool skip = false;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferTypeless(&size, "m_Data");
            transfer.TransferTypelessData(size, skip ? nullptr : data);
            TRANSFER(after);
        }
    };

    // A one-byte field puts the typeless block at an unaligned position.
    struct UnalignedTypeless
    {
        uint8_t flag = 0;
        Typeless block;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(flag);
            block.Transfer(transfer);
        }
    };

    // An array whose bytes may lie outside the stream, followed by an int that is always in it.
    struct Bulk
    {
        dynamic_array<uint16_t> samples;
        int32_t after = 0;
        bool fromImage = true;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Only the read transfer has GetCachedReader, so the branch must be discarded at
            // compile time for other transfers; a plain if would not compile for them.
            if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
            {
                // Set on each walk, because TransferResourceImageArray deactivates the image after
                // one array.
                if (fromImage)
                    transfer.GetCachedReader().SetActiveResourceImage(kResourceImageStreamed);
            }
            transfer.TransferResourceImageArray(samples);
            TRANSFER(after);
        }
    };

    struct Holder
    {
        int32_t plain = 10;
        std::vector<int32_t> strong = { 20, 30 };
        int32_t seenFlags[3] = {};
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferPlainInstanceID(plain);
            // Applies to every reference until the pop. Flags passed to a single call are added to
            // it, so the elements below are visited with both masks.
            transfer.PushMetaFlag(kStrongPPtrMask);
            for (size_t i = 0; i < strong.size(); i++)
                transfer.TransferPlainInstanceID(strong[i], kHideInEditorMask);
            transfer.PopMetaFlag();
        }
    };


    struct Builder
    {
        std::vector<uint8_t> bytes;
        // Copies the int's bytes in the machine's own order. Returning the builder lets a test
        // write a whole stream as one chain.
        Builder& I32(int32_t v)
        {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
            bytes.insert(bytes.end(), p, p + 4);
            return *this;
        }
        Builder& U8(uint8_t v)
        {
            bytes.push_back(v);
            return *this;
        }
        // Adds the characters alone, with neither count nor terminator, so a string needs its I32
        // length first and its U8 padding after.
        Builder& Text(const char* t)
        {
            bytes.insert(bytes.end(), t, t + strlen(t));
            return *this;
        }
    };
}

TEST(BinaryTransfer, FieldsFollowEachOtherWithExplicitAlignmentOnly)
{
    Small small;
    // 4 + 1 + 4 + 5 = 14 bytes before the string's alignment, which pads to 16; the last
    // byte is not aligned.
    EXPECT_EQ(Builder().I32(1).U8(1).I32(5).Text("abcde").U8(0).U8(0).U8(0x7F).bytes, ToBytes(Write(small)));
}

TEST(BinaryTransfer, AllFieldKindsRoundTrip)
{
    Fields source;
    source.m_Int = -7;
    source.m_Flag = true;
    source.m_Name = "duroz";
    source.m_Float = 2.5f;
    source.m_Short = 0xBEEF;
    source.m_Values = { 1, -2, 3 };
    const uint8_t raw[] = { 9, 8, 7, 6, 5 };
    source.m_Bytes.assign(raw, raw + 5);
    source.m_Table = { { 3, "three" }, { 1, "one" } };
    source.m_Set = { 5, -5, 0 };
    source.m_Strings = { "", "x", "longer text" };
    source.m_Double = -0.125;
    source.m_Long = 0x0123456789ABCDEFull;

    dynamic_array<uint8_t> buffer = Write(source);
    Fields target;
    // Four old values against three stored ones: the array must shrink to 3, and no 42 may
    // survive.
    target.m_Values = { 42, 42, 42, 42 };
    // Equal sizes show that reading consumed exactly what was written; matching values alone would
    // not reveal leftover bytes at the end.
    EXPECT_EQ(buffer.size(), Read(target, ToBytes(buffer)));
    EXPECT_EQ(source.m_Int, target.m_Int);
    EXPECT_EQ(source.m_Flag, target.m_Flag);
    EXPECT_EQ(source.m_Name, target.m_Name);
    EXPECT_EQ(source.m_Float, target.m_Float);
    EXPECT_EQ(source.m_Short, target.m_Short);
    EXPECT_EQ(source.m_Values, target.m_Values);
    EXPECT_EQ(ToBytes(source.m_Bytes), ToBytes(target.m_Bytes));
    EXPECT_EQ(source.m_Table, target.m_Table);
    EXPECT_EQ(source.m_Set, target.m_Set);
    EXPECT_EQ(source.m_Strings, target.m_Strings);
    EXPECT_EQ(source.m_Double, target.m_Double);
    EXPECT_EQ(source.m_Long, target.m_Long);
}

TEST(BinaryTransfer, BoolBytesOtherThanZeroAndOneReadAsTrue)
{
    Flags flags;
    // 2 and 255 are no valid bool representations, so the reader compares the byte with zero
    // instead of copying it into the bool.
    Read(flags, { 2, 0, 255 });
    EXPECT_TRUE(flags.a);
    EXPECT_FALSE(flags.b);
    EXPECT_TRUE(flags.c);
}

TEST(BinaryTransfer, CorruptArrayCountsAreRefusedWithoutReading)
{
    struct Case
    {
        int32_t count;
        size_t payload;
        bool accepted;
    };
    // Elements take 4 bytes, so a count fits when count x 4 is at most the payload: 3 needs 12 of
    // 12, while 4 needs 16. 0x40000001 needs 0x100000004 in 64 bits, far above 64. Negative counts
    // are refused whatever their size.
    const Case cases[] = {
        { 3, 12, true }, // exactly fits, then 'after' is out of bounds
        { 2, 12, true },
        { 4, 12, false }, // one element more than the bytes left
        { -1, 64, false },
        { INT32_MIN, 64, false },
        { 0x40000001, 64, false }, // count x 4 wraps to 4 in 32 bits
        { INT32_MAX, 64, false },
    };
    for (const Case& c : cases)
    {
        Builder b;
        b.I32(c.count);
        // The payload counts up from 100, so the first element of an accepted array is 100.
        for (size_t i = 0; i < c.payload / 4; i++)
            b.I32(static_cast<int32_t>(100 + i));
        Arrays arrays;
        // Capture must start before the read, since the reports are logged during it.
        ScopedLogCapture log;
        Read(arrays, b.bytes);
        if (c.accepted)
        {
            ASSERT_EQ(static_cast<size_t>(c.count), arrays.values.size()) << c.count;
            EXPECT_EQ(100, arrays.values[0]);
        }
        else
        {
            EXPECT_TRUE(arrays.values.empty()) << c.count;
            // Payload bytes may remain after the refused count, the first being 100, yet the field
            // reads as 0: a reported corruption must stop later fields from picking up misplaced
            // data.
            EXPECT_EQ(0, arrays.after) << c.count;
            // One report (a line per failed bound), and nothing after it.
            EXPECT_TRUE(log.Contains("The file 'MemoryStream' is corrupted! Remove it and launch duroz again!")) << c.count;
            EXPECT_EQ(log.Count("corrupted!"), log.Count("[Position out of bounds! ")) << c.count;
            EXPECT_LE(log.Count("corrupted!"), 2) << c.count;
        }
    }
}

TEST(BinaryTransfer, NestedAndTypelessCountsAreBoundedByTheObject)
{
    {
        Nested nested;
        ScopedLogCapture log;
        // The outer count of 1 is accepted, but the inner one claims 0x10000000 strings with 4
        // bytes left. Only the inner list is refused, so the outer keeps its one, empty element.
        Read(nested, Builder().I32(1).I32(0x10000000).I32(0).bytes);
        EXPECT_EQ(1u, nested.lists.size());
        EXPECT_TRUE(nested.lists[0].empty());
        EXPECT_TRUE(log.Contains("corrupted!"));
    }
    {
        Nested nested;
        ScopedLogCapture log;
        // No lists, then a typeless count of 1000 with 4 bytes left; the refusal turns it into 0
        // before any data is skipped.
        Read(nested, Builder().I32(0).I32(1000).I32(0).bytes);
        EXPECT_EQ(0u, nested.typeless);
        EXPECT_TRUE(log.Contains("corrupted!"));
    }
}

TEST(BinaryTransfer, TypelessDataConsumesItsBytesAndAlignment)
{
    for (bool skip : { false, true })
    {
        Typeless t;
        t.skip = skip;
        // 4 for the count + 5 characters = 9, padded to 12, + 4 for the int = 16. Skipping must
        // consume the same as reading, so both passes expect the same position.
        EXPECT_EQ(16u, Read(t, Builder().I32(5).Text("hello").U8(0).U8(0).U8(0).I32(77).bytes));
        EXPECT_EQ(5u, t.size);
        EXPECT_EQ(77, t.after);
        // A skipped block must leave the buffer at its initial zero.
        EXPECT_EQ(skip ? 0 : 'h', t.data[0]);
    }
    Typeless empty;
    // Already at offset 4, the alignment after an empty block adds nothing: 4 + 4 = 8.
    EXPECT_EQ(8u, Read(empty, Builder().I32(0).I32(33).bytes));
    EXPECT_EQ(33, empty.after);

    // An empty block at an unaligned position is followed by alignment on both sides.
    for (unsigned size : { 0u, 3u })
    {
        UnalignedTypeless source;
        source.flag = 1;
        source.block.size = size;
        memcpy(source.block.data, "xyz", 3);
        source.block.after = 41;
        const std::vector<uint8_t> bytes = ToBytes(Write(source));
        // Flag and count end at offset 5. Size 0 pads by 3 and size 3 fills the same gap with
        // data, so in both cases the int starts at 8 and ends at 12.
        EXPECT_EQ(12u, bytes.size()) << size;
        UnalignedTypeless read;
        EXPECT_EQ(bytes.size(), Read(read, bytes)) << size;
        EXPECT_EQ(1, read.flag);
        EXPECT_EQ(size, read.block.size);
        EXPECT_EQ(41, read.block.after) << size;
    }
    UnalignedTypeless emptyUnaligned;
    emptyUnaligned.flag = 1;
    emptyUnaligned.block.after = 41;
    // The round trip would also pass if both sides padded wrongly in the same way, so the three
    // zero bytes after the empty count are pinned here.
    EXPECT_EQ(Builder().U8(1).I32(0).U8(0).U8(0).U8(0).I32(41).bytes, ToBytes(Write(emptyUnaligned)));

    Typeless written;
    written.size = 5;
    memcpy(written.data, "abcde", 5);
    written.after = 3;
    EXPECT_EQ(Builder().I32(5).Text("abcde").U8(0).U8(0).U8(0).I32(3).bytes, ToBytes(Write(written)));
}

TEST(BinaryTransfer, BulkArraysComeFromTheActiveResourceImage)
{
    TemporaryTestFolder folder;
    std::vector<unsigned char> imageBytes(64);
    // Each byte equals its own offset, so a sample tells where in the image it was read from.
    for (size_t i = 0; i < imageBytes.size(); i++)
        imageBytes[i] = static_cast<unsigned char>(i);
    ResourceImage image(folder.Write("level.resS", imageBytes).c_str(), false);
    ResourceImageGroup group;
    // The group holds a plain pointer, so image must live as long as the reads that use the group.
    group.resourceImages[kResourceImageStreamed] = &image;

    Bulk bulk;
    // Count 3, offset 10, then the int behind the array. Only these 12 bytes are in the stream;
    // the samples come from image bytes 10 to 15.
    EXPECT_EQ(12u, Read(bulk, Builder().I32(3).I32(10).I32(5).bytes, &group));
    ASSERT_EQ(3u, bulk.samples.size());
    // Bytes 10 and 11 read as a little-endian 16-bit value; the third sample is bytes 14 and 15.
    EXPECT_EQ(0x0B0A, bulk.samples[0]);
    EXPECT_EQ(0x0F0E, bulk.samples[2]);
    EXPECT_EQ(5, bulk.after);

    Bulk outside;
    ScopedLogCapture log;
    // 60 + 3 x 2 = 66 lies beyond the 64-byte image, so the array ends up empty. Count and offset
    // were still consumed, which is why the int after them is read correctly.
    Read(outside, Builder().I32(3).I32(60).I32(5).bytes, &group);
    EXPECT_TRUE(outside.samples.empty());
    EXPECT_EQ(5, outside.after);
    EXPECT_TRUE(log.Contains("Resource image for 'MemoryStream' couldn't be loaded!"));

    Bulk ordinary;
    ordinary.fromImage = false;
    // Arrays do not align by themselves.
    EXPECT_EQ(10u, Read(ordinary, Builder().I32(1).U8(1).U8(2).I32(6).bytes, &group));
    ASSERT_EQ(1u, ordinary.samples.size());
    EXPECT_EQ(0x0201, ordinary.samples[0]);
}

TEST(PPtrRemapTransfer, MetaFlagsStackAndWriteBack)
{
    // Records each visit and answers with the ID plus 1000, so a value written back can be told
    // from an untouched one.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<std::pair<int32_t, int>> visits;
        int32_t GenerateInstanceID(int32_t id, int metaFlags) override
        {
            visits.push_back(std::make_pair(id, metaFlags));
            return id + 1000;
        }
    };
    Holder holder;
    Recorder recorder;
    // With false as the last argument the generated IDs are not stored: the visits are recorded,
    // but plain stays 10.
    PPtrRemapTransfer readOnly(0, &recorder, false);
    holder.Transfer(readOnly);
    ASSERT_EQ(3u, recorder.visits.size());
    EXPECT_EQ(std::make_pair(10, 0), recorder.visits[0]);
    EXPECT_EQ(std::make_pair(20, kStrongPPtrMask | kHideInEditorMask), recorder.visits[1]);
    // The pop must restore the flags from before the push, or later references would be taken for
    // strong ones.
    EXPECT_EQ(0, readOnly.GetMetaFlags());
    EXPECT_EQ(10, holder.plain);

    PPtrRemapTransfer writeBack(0, &recorder, true);
    holder.Transfer(writeBack);
    // These sums rely on the first walk having changed nothing: 10 + 1000 and 30 + 1000.
    EXPECT_EQ(1010, holder.plain);
    EXPECT_EQ(1030, holder.strong[1]);
}

TEST(RemapFunctorTempRemapTable, MapsKnownIDsAndKeepsOthers)
{
    RemapFunctorTempRemapTable::RemapTable table = { { -20, -2 }, { 4, 40 }, { 8, 80 } };
    RemapFunctorTempRemapTable functor(table);
    EXPECT_EQ(40, functor.GenerateInstanceID(4, 0));
    EXPECT_EQ(-2, functor.GenerateInstanceID(-20, 0));
    EXPECT_EQ(80, functor.GenerateInstanceID(8, 0));
    // Unmapped IDs come back unchanged wherever they fall: between the keys (6 and 0), above them
    // (100) or below them (-30).
    for (int32_t id : { 6, 0, 100, -30 })
        EXPECT_EQ(id, functor.GenerateInstanceID(id, kStrongPPtrMask));
}
