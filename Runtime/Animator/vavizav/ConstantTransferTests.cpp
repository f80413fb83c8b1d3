/*
 * Passes two small records, one pointing at the other, through the streamed binary read and write,
 * the type tree builder and the native blob writer, and compares the resulting bytes, trees and
 * memory. Expected streams are spelled out by hand with StoredBytes, so a change in field order,
 * count or padding shows up as a byte difference. Other tests compare the name hash and the name
 * table with fixed values and a fixture, and look up the field names kept for older data. Reads of
 * records with pointers run inside a ConstantTransferScope, whose allocator has to outlive the
 * record.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "Runtime/Animator/vavizav/ConstantBlob.h"
#include "Runtime/Animator/vavizav/ConstantRenames.h"
#include "Runtime/Animator/vavizav/ConstantTransfer.h"
#include "Runtime/Animator/vavizav/Math.h"
#include "Runtime/Animator/vavizav/StringTable.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Tests/Support/FieldTransfer.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/StoredBytes.h"
#include "Tests/Support/VavizavChecks.h"

using namespace vavizav;

namespace
{
    // Target of Root's pointer. The defaults are distinct non-zero values, so a record made afresh
    // during a write or read can be told from zeroed memory.
    struct Leaf
    {
        uint32_t m_Value = 7;
        math::float4 m_Vector = math::float4(1.0f, 2.0f, 3.0f, 4.0f);

        static const char* GetTypeString() { return "Leaf"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Value, "m_Value");
            transfer.Transfer(m_Vector, "m_Vector");
        }
    };

    // Covers the field kinds a constant is made of: a pointer to one record, two counted arrays
    // with elements of 4 bytes and 1 byte, and trailing bools that need the closing Align. Each
    // count is streamed together with its array, not as a field of its own.
    struct Root
    {
        OffsetPtr<Leaf> m_Leaf;
        uint32_t m_ValueCount = 0;
        OffsetPtr<uint32_t> m_Values;
        uint32_t m_FlagCount = 0;
        OffsetPtr<bool> m_Flags;
        bool m_First = false;
        bool m_Second = true;

        static const char* GetTypeString() { return "Root"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer::OffsetPtrField(transfer, m_Leaf, "m_Leaf");
            transfer::BlobVector(transfer, m_ValueCount, m_Values, "m_Values", 4);
            transfer::BlobVector(transfer, m_FlagCount, m_Flags, "m_Flags", 1);
            transfer.Transfer(m_First, "m_First");
            transfer.Transfer(m_Second, "m_Second");
            transfer.Align();
        }
    };

    // Reads the fields within the allocator's scope.
    template<class T>
    size_t ReadConstantFields(T& value, const dynamic_array<uint8_t>& bytes, memory::Allocator& allocator)
    {
        // The scope ends with this function, but the records placed during the read stay in the
        // allocator, and value goes on pointing at them.
        ConstantTransferScope scope(allocator);
        return ReadFields(value, bytes);
    }

    // Stream form of a default Leaf: the integer, then the four vector components. It has to be
    // kept in step with the initialisers and the field order of Leaf.
    StoredBytes NewLeafBytes()
    {
        StoredBytes leaf;
        leaf.Int(7).Float(1.0f).Float(2.0f).Float(3.0f).Float(4.0f);
        return leaf;
    }

    // Looks up a node by its dotted path. A missing node is reported and replaced by an empty
    // tree, so the checks that follow fail one by one instead of dereferencing null.
    const TypeTree& Child(const TypeTree& tree, const char* name)
    {
        const TypeTree* found = FindTypeTreeByPath(tree, name);
        EXPECT_NE(nullptr, found) << name;
        static const TypeTree none;
        return found != nullptr ? *found : none;
    }

    struct TOSHolder
    {
        TOSMap m_TOS;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { transfer.Transfer(m_TOS, "m_TOS"); }
    };

}

TEST(ConstantTransferTest, ANullRecordIsStoredAsANewOneAndReadBackAsOne)
{
    Root empty;
    StoredBytes expected = NewLeafBytes();
    // After the leaf come two empty arrays, each stored as nothing but a count of 0, and then the
    // two bools with their defaults.
    expected.Int(0).Int(0).Bool(false).Bool(true).Align();
    const dynamic_array<uint8_t> written = WriteFields(empty);
    EXPECT_EQ(expected.Bytes(), ToBytes(written));
    EXPECT_TRUE(empty.m_Leaf.IsNull()) << "writing never changes the constant";

    memory::ChainedAllocator allocator;
    Root read;
    // Set against the stored false, so that the final check proves the field was read and not just
    // left at its default.
    read.m_First = true;
    EXPECT_EQ(written.size(), ReadConstantFields(read, written, allocator));
    ASSERT_FALSE(read.m_Leaf.IsNull());
    EXPECT_EQ(7u, read.m_Leaf->m_Value);
    EXPECT_EQ(4.0f, read.m_Leaf->m_Vector.w);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(read.m_Leaf.Get()) % 16);
    EXPECT_EQ(0u, read.m_ValueCount);
    EXPECT_TRUE(read.m_Values.IsNull());
    EXPECT_TRUE(read.m_Flags.IsNull());
    EXPECT_FALSE(read.m_First);
}

TEST(ConstantTransferTest, ArraysAreACountAndTheirElementsAndBoolsAreFollowedByAlignment)
{
    memory::ChainedAllocator allocator;
    StoredBytes stored = NewLeafBytes();
    stored.Int(3).Int(10).Int(20).Int(30);
    // Three one-byte elements leave the stream unaligned, so padding has to follow the array
    // before the next field. The two closing bools get padding of their own.
    stored.Int(3).Bool(true).Bool(false).Bool(true).Align();
    stored.Bool(true).Bool(false).Align();
    Root root;
    EXPECT_EQ(stored.Bytes().size(), ReadConstantFields(root, stored.Array(), allocator));
    ASSERT_EQ(3u, root.m_ValueCount);
    EXPECT_EQ(30u, root.m_Values[2]);
    ASSERT_EQ(3u, root.m_FlagCount);
    EXPECT_TRUE(root.m_Flags[2]);
    EXPECT_FALSE(root.m_Flags[1]);
    EXPECT_TRUE(root.m_First);
    EXPECT_FALSE(root.m_Second);
    EXPECT_EQ(stored.Bytes(), ToBytes(WriteFields(root)));
}

TEST(ConstantTransferTest, ACountBeyondTheBytesLeftIsRefusedBeforeAllocating)
{
    memory::ChainedAllocator allocator;
    StoredBytes stored = NewLeafBytes();
    // 0x10000000 elements of 4 bytes would take 1 GiB, while only a single element follows in the
    // stream.
    stored.Int(0x10000000).Int(1);
    Root root;
    LogEntryCapture log;
    {
        // Goes through the steps of a read by hand because the out-of-bounds state has to be asked
        // of the reader itself, which ReadConstantFields does not hand out.
        ConstantTransferScope scope(allocator);
        dynamic_array<uint8_t> in = stored.Array();
        MemoryCacheReader source(in);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(source, 0, in.size());
        root.Transfer(transfer);
        EXPECT_TRUE(transfer.GetCachedReader().IsOutOfBounds());
        transfer.GetCachedReader().End();
    }
    EXPECT_EQ(0u, root.m_ValueCount);
    EXPECT_TRUE(root.m_Values.IsNull());
    // Only the leaf's own block: nothing was reserved for the count.
    EXPECT_EQ(nullptr, allocator.GetHead()->next);
    EXPECT_EQ(4096u, allocator.GetHead()->capacity);
}

TEST(ConstantTransferTest, TypeTreeShowsPointersAsOffsetPtrDataAndArraysAsVectors)
{
    Root root;
    TypeTree tree;
    TypeTreeBuildTransfer transfer(tree, 0, &root, sizeof(root));
    transfer.Transfer(root, "Base");
    EXPECT_EQ("Root", tree.m_Type);
    const TypeTree& leaf = Child(tree, "m_Leaf");
    EXPECT_EQ("OffsetPtr", leaf.m_Type);
    ASSERT_EQ(1u, leaf.m_Children.size());
    EXPECT_EQ("data", leaf.m_Children.front().m_Name);
    EXPECT_EQ("Leaf", leaf.m_Children.front().m_Type);
    EXPECT_EQ("float4", Child(tree, "m_Leaf.data.m_Vector").m_Type);
    EXPECT_EQ(4, Child(tree, "m_Leaf.data.m_Vector.w").m_ByteSize);

    const TypeTree& values = Child(tree, "m_Values");
    EXPECT_EQ("vector", values.m_Type);
    const TypeTree& array = Child(tree, "m_Values.Array");
    EXPECT_EQ("Array", array.m_Type);
    // The count is unsigned in the record but appears in the tree as an int named size, next to
    // the element type under data.
    EXPECT_EQ("int", Child(tree, "m_Values.Array.size").m_Type);
    EXPECT_EQ("unsigned int", Child(tree, "m_Values.Array.data").m_Type);
    EXPECT_EQ("bool", Child(tree, "m_Flags.Array.data").m_Type);
    EXPECT_EQ(1, Child(tree, "m_Second").m_ByteSize);
    // The alignment flag sits on the node that comes before the padding: the vector itself for
    // m_Flags, and m_Second as the last field ahead of Align.
    EXPECT_NE(0, Child(tree, "m_Flags").m_MetaFlag & kAlignBytesFlag);
    EXPECT_NE(0, Child(tree, "m_Second").m_MetaFlag & kAlignBytesFlag);
}

TEST(ConstantTransferTest, NamesHashAsZlibsCrc32)
{
    // Stored name tables are keyed by these hashes, so another hash function would no longer find
    // the names in existing data.
    EXPECT_EQ(0u, NameHash(core::string()));
    EXPECT_EQ(0xbe047a60u, NameHash(core::string("T")));
    EXPECT_EQ(0x352441c2u, NameHash(core::string("abc")));
}

TEST(ConstantTransferTest, TheNameTableIsStoredInAscendingHashOrder)
{
    std::ifstream manifestFile(AvatarConstantFixtureFolder() + "/manifest.json");
    ASSERT_TRUE(manifestFile.good()) << AvatarConstantFixtureFolder();
    const nlohmann::json manifest = nlohmann::json::parse(manifestFile)["tos"];
    const dynamic_array<uint8_t> bytes = VavizavChecks::ReadAvatarFixture(manifest["file"].get<std::string>());

    TOSHolder read;
    EXPECT_EQ(bytes.size(), ReadFields(read, bytes));
    ASSERT_EQ(manifest["entries"].size(), read.m_TOS.size());
    for (const nlohmann::json& entry : manifest["entries"])
        EXPECT_EQ(entry[1].get<std::string>(), std::string(FindName(read.m_TOS, entry[0].get<uint32_t>()).c_str()));
    EXPECT_EQ("", std::string(FindName(read.m_TOS, 12345u).c_str()));

    // Built in another order, written in the stored one.
    TOSHolder built;
    // The order differs from the stored one and "T" comes twice; neither may show in the written
    // bytes.
    for (const char* name : { "T", "Hips/Spine", "", "abc", "T" })
        AddName(built.m_TOS, core::string(name));
    EXPECT_EQ(ToBytes(bytes), ToBytes(WriteFields(built)));
}

TEST(ConstantTransferTest, OldFieldNamesReadIntoTheirNewFields)
{
    // Has to run before the lookups below, which ask for the renames it registers.
    RegisterConstantFieldRenames();
    const struct
    {
        const char* className;
        const char* newName;
        const char* oldName;
    } cases[] = {
        { "ControllerConstant", "m_LayerCount", "m_HumanLayerCount" }, { "ControllerConstant", "m_LayerArray", "m_HumanLayerArray" },
        { "AvatarConstant", "m_AvatarSkeleton", "m_Skeleton" },         { "AvatarConstant", "m_AvatarSkeletonPose", "m_SkeletonPose" },
        { "StateConstant", "m_PathID", "m_ID" },
    };
    for (const auto& c : cases)
    {
        std::list<TypeTreeString, stl_allocator<TypeTreeString, kMemTypeTree>> old;
        ASSERT_TRUE(GetFieldRenames(c.className, c.newName, old)) << c.newName;
        ASSERT_EQ(1u, old.size()) << c.newName;
        EXPECT_EQ(c.oldName, old.front()) << c.newName;
    }
}

TEST(ConstantTransferTest, ANativeBlobPointerIsOneWordAsWideAsTheRelativePointer)
{
    EXPECT_EQ(sizeof(OffsetPtr<uint32_t>), BlobPointerFieldSize(-2));
    EXPECT_EQ(sizeof(void*), sizeof(OffsetPtr<uint32_t>));
}

TEST(ConstantTransferTest, ABlobOfARecordHasItsInMemoryLayoutAndWorksInPlace)
{
    Leaf leaf;
    leaf.m_Value = 99;
    uint32_t values[3] = { 4, 5, 6 };
    bool flags[2] = { true, false };
    Root root;
    root.m_Leaf = &leaf;
    root.m_ValueCount = 3;
    root.m_Values = values;
    root.m_FlagCount = 2;
    root.m_Flags = flags;
    root.m_First = true;
    // The size covers the record alone: the leaf and the arrays it points at are not counted.
    EXPECT_EQ(sizeof(Root), BlobSizeTransfer::SizeOf(root, -2));
    EXPECT_EQ(sizeof(Leaf), BlobSizeTransfer::SizeOf(leaf, -2));

    dynamic_array<uint8_t> blob(kMemTempAlloc);
    ASSERT_TRUE(WriteConstantBlob(root, blob, false));
    uint32_t count = 0;
    // Reads the raw bytes at the struct's own offset, which holds only if the root record lies at
    // the start of the blob with its in-memory layout.
    memcpy(&count, blob.data() + offsetof(Root, m_ValueCount), 4);
    EXPECT_EQ(3u, count);
    memcpy(&count, blob.data() + offsetof(Root, m_FlagCount), 4);
    EXPECT_EQ(2u, count);
    EXPECT_EQ(1, blob[offsetof(Root, m_First)]);

    alignas(16) uint8_t buffer[256];
    memory::InPlaceAllocator place(buffer, sizeof(buffer));
    // Takes 3 bytes first so that the next free address is unaligned. The blob then has to move up
    // from offset 3 to offset 16, which the check on placed confirms.
    EXPECT_EQ(buffer, place.Allocate(3, 1));
    const Root* placed = PlaceConstantBlob<Root>(blob, place);
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(buffer + 16, reinterpret_cast<const uint8_t*>(placed));
    EXPECT_EQ(99u, placed->m_Leaf->m_Value);
    EXPECT_EQ(3.0f, placed->m_Leaf->m_Vector.z);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(placed->m_Leaf.Get()) % 16);
    EXPECT_EQ(6u, placed->m_Values[2]);
    EXPECT_TRUE(placed->m_Flags[0]);
    EXPECT_FALSE(placed->m_Flags[1]);
    const uint8_t* end = buffer + 16 + blob.size();
    // The pointer has to lead into the placed copy and not back to the array on the stack.
    EXPECT_LT(reinterpret_cast<const uint8_t*>(placed->m_Values.Get()), end);
    // Too small a buffer places nothing.
    memory::InPlaceAllocator tight(buffer, blob.size() - 1);
    EXPECT_EQ(nullptr, PlaceConstantBlob<Root>(blob, tight));
}
