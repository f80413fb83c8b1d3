/*
 * Checks global operator new and delete, IphoneNewLabelAllocator and the register of external
 * allocations. The operator new cases allocate through the language and then ask the allocator
 * behind kMemNewDelete whether it holds the block, which shows both where memory comes from and
 * that delete returns it there. The allocator cases build their own instance and call it directly.
 * Where a report or silence is expected, the console text is captured and compared.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/ExternalAllocations.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include <cstdint>
#include <new>
#include <set>

namespace
{
    BaseAllocator* NewDeleteAllocator() { return GetMemoryLabelManager().GetAllocator(kMemNewDelete); }
    bool Aligned(const void* ptr, size_t alignment) { return reinterpret_cast<uintptr_t>(ptr) % alignment == 0; }

    // The 40 bytes are padded to a size of 128, so array elements lie 128 bytes apart. An
    // alignment this far above the default makes new expressions pick the std::align_val_t
    // overloads.
    struct alignas(128) WideObject
    {
        char bytes[40];
    };
}

// All 16 blocks stay live together, so a repeated address would show up as a failed insert. A
// request for 0 bytes must still be backed by at least 4.
TEST(GlobalNew, SizeZeroGivesDistinctAlignedBlocks)
{
    std::set<void*> blocks;
    for (int i = 0; i < 16; ++i)
    {
        void* block = ::operator new(0);
        ASSERT_TRUE(Aligned(block, 16));
        EXPECT_TRUE(blocks.insert(block).second);
        EXPECT_TRUE(NewDeleteAllocator()->Contains(block));
        EXPECT_GE(static_cast<IphoneNewLabelAllocator*>(NewDeleteAllocator())->GetSystemBlockSize(block), 4u);
    }
    // The set's own nodes also come from operator new. It is only read from here on, so no node is
    // made or freed between the deletes and the checks below.
    for (void* block : blocks)
        ::operator delete(block);
    for (void* block : blocks)
        EXPECT_FALSE(NewDeleteAllocator()->Contains(block));
}

// The blocks are released through a mix of plain, sized, nothrow and aligned deletes. The aligned
// ones are given the alignment they were allocated with, as the language requires.
TEST(GlobalNew, EveryFormServesFromNewDelete)
{
    void* plain = ::operator new(24);
    void* array = ::operator new[](24);
    void* nothrow = ::operator new(24, std::nothrow);
    void* arrayNothrow = ::operator new[](24, std::nothrow);
    void* aligned = ::operator new(24, std::align_val_t(256));
    void* arrayAligned = ::operator new[](24, std::align_val_t(64));
    void* alignedNothrow = ::operator new(24, std::align_val_t(32), std::nothrow);
    // Keeps the addresses in one place so that the same seven can be looked up again after they
    // are deleted.
    void* const blocks[] = { plain, array, nothrow, arrayNothrow, aligned, arrayAligned, alignedNothrow };
    for (void* block : blocks)
    {
        ASSERT_NE(nullptr, block);
        EXPECT_TRUE(Aligned(block, 16));
        EXPECT_TRUE(NewDeleteAllocator()->Contains(block));
    }
    EXPECT_TRUE(Aligned(aligned, 256));
    EXPECT_TRUE(Aligned(arrayAligned, 64));
    EXPECT_TRUE(Aligned(alignedNothrow, 32));
    ::operator delete(plain, size_t(24));
    ::operator delete[](array);
    ::operator delete(nothrow, std::nothrow);
    ::operator delete[](arrayNothrow, size_t(24));
    ::operator delete(aligned, std::align_val_t(256));
    ::operator delete[](arrayAligned, size_t(24), std::align_val_t(64));
    ::operator delete(alignedNothrow, std::align_val_t(32), std::nothrow);
    for (void* block : blocks)
        EXPECT_FALSE(NewDeleteAllocator()->Contains(block));
}

TEST(GlobalNew, OverAlignedTypesGetTheirAlignment)
{
    WideObject* objects = new WideObject[3];
    EXPECT_TRUE(Aligned(objects, 128));
    EXPECT_TRUE(Aligned(&objects[1], 128));
    delete[] objects;
    WideObject* single = new WideObject();
    EXPECT_TRUE(Aligned(single, 128));
    delete single;
}

// One shifted by 40 is 1099511627776 bytes, the figure expected in the report. The report comes in
// both forms; only what follows differs, null for nothrow and std::bad_alloc otherwise. The
// misspelling in the expected text is part of the match.
TEST(GlobalNew, AnImpossibleSizeIsReportedThenThrowsOrGivesNull)
{
    const size_t impossible = size_t(1) << 40;
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, ::operator new(impossible, std::nothrow));
        EXPECT_TRUE(console.Contains("Trying to allocate: 1099511627776B with 16 alignment. MemoryLabel: NewDelete\n"));
        EXPECT_TRUE(console.Contains("Allocation happend at: Line:0 in Overloaded New\n"));
    }
    {
        ConsoleCapture console;
        EXPECT_THROW(static_cast<void>(::operator new[](impossible)), std::bad_alloc);
        EXPECT_TRUE(console.Contains("Allocation happend at: Line:0 in Overloaded New[]\n"));
    }
}

// The allocator object itself lives in NewDelete memory. Deleting it through a BaseAllocator
// pointer must still release that block, whatever the static type at the delete.
TEST(GlobalNew, TheDeletingDestructorOfAnAllocatorFreesItUnderNewDelete)
{
    IphoneNewLabelAllocator* allocator = new IphoneNewLabelAllocator("SCRATCH");
    EXPECT_TRUE(NewDeleteAllocator()->Contains(allocator));
    delete static_cast<BaseAllocator*>(allocator);
    EXPECT_FALSE(NewDeleteAllocator()->Contains(allocator));
}

// The NewDelete allocator is of the same class as the local one, so this shows that blocks are
// told apart by instance and not just by kind. Foreign pointers, even one into the C++ stack, get
// a plain false or a size of 0.
TEST(IphoneNewLabelAllocator, ClaimsOnlyItsOwnBlocks)
{
    IphoneNewLabelAllocator allocator("SYSTEM");
    void* own = allocator.Allocate(100, 16);
    void* other = NewDeleteAllocator()->Allocate(100, 16);
    void* fromDefault = DUROZ_MALLOC(kMemDefault, 100);
    int local = 0;
    EXPECT_TRUE(allocator.Contains(own));
    EXPECT_GE(allocator.GetSystemBlockSize(own), 100u);
    EXPECT_FALSE(allocator.Contains(other));
    EXPECT_FALSE(allocator.Contains(fromDefault));
    EXPECT_FALSE(allocator.Contains(&local));
    // Never asks the heap about a pointer it did not hand out.
    EXPECT_EQ(0u, allocator.GetSystemBlockSize(fromDefault));
    EXPECT_EQ(0u, allocator.GetSystemBlockSize(&local));
    // The 100-byte block is still live here: this allocator reports 0 as its allocated size
    // regardless.
    EXPECT_EQ(0u, allocator.GetAllocatedMemorySize());
    allocator.Deallocate(own);
    NewDeleteAllocator()->Deallocate(other);
    DUROZ_FREE(kMemDefault, fromDefault);
}

TEST(IphoneNewLabelAllocator, ReallocateKeepsBytesAndAlignment)
{
    IphoneNewLabelAllocator allocator("SYSTEM");
    struct Case
    {
        size_t from;
        size_t to;
        size_t alignment;
    };
    // Growing, shrinking, and growing with a stricter alignment than the block was made with. The
    // bytes that must survive are the smaller of the two sizes: 10, 10 and 64.
    const Case cases[] = { { 10, 1000, 16 }, { 1000, 10, 16 }, { 64, 300, 256 } };
    for (const Case& c : cases)
    {
        unsigned char* block = static_cast<unsigned char*>(allocator.Allocate(c.from, 16));
        for (size_t i = 0; i < c.from; ++i)
            block[i] = static_cast<unsigned char>(i);
        unsigned char* moved = static_cast<unsigned char*>(allocator.Reallocate(block, c.to, c.alignment));
        ASSERT_NE(nullptr, moved);
        EXPECT_TRUE(Aligned(moved, c.alignment));
        EXPECT_TRUE(allocator.Contains(moved));
        // Reallocation may keep the block where it is, and then the old address is rightly still
        // held.
        if (moved != block)
        {
            EXPECT_FALSE(allocator.Contains(block));
        }
        for (size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ(static_cast<unsigned char>(i), moved[i]);
        allocator.Deallocate(moved);
    }
    // A request of 2147483648 bytes is refused with null.
    EXPECT_EQ(nullptr, allocator.Allocate(size_t(1) << 31, 16));
}

// The rejected call must leave the first entry alone, which is why the size read back is 64 and
// not 32. The message names both call sites.
TEST(ExternalAllocations, ASecondRegistrationIsAnErrorAndTheFirstStays)
{
    static char graphicsMemory[64];
    RegisterExternalAllocation(graphicsMemory, 64, nullptr, "First.cpp", 10);
    {
        ConsoleCapture console;
        RegisterExternalAllocation(graphicsMemory, 32, nullptr, "Second.cpp", 20);
        char expected[256];
        snprintf(expected, sizeof(expected), "allocation 0x%p already registered @ First.cpp:l10 size 64; now calling from Second.cpp:l20 size 32?",
                 static_cast<void*>(graphicsMemory));
        EXPECT_TRUE(console.Contains(expected)) << console.Text();
    }
    size_t size = 0;
    EXPECT_TRUE(QueryExternalAllocation(graphicsMemory, &size));
    EXPECT_EQ(64u, size);
    UnregisterExternalAllocation(graphicsMemory);
    EXPECT_FALSE(QueryExternalAllocation(graphicsMemory, &size));
    {
        ConsoleCapture console;
        // Once unregistered, the address is free to be registered again without a report, here
        // with an owner that is not null.
        RegisterExternalAllocation(graphicsMemory, 16, graphicsMemory + 8, "Third.cpp", 30);
        EXPECT_EQ("", console.Text());
    }
    EXPECT_TRUE(QueryExternalAllocation(graphicsMemory, &size));
    EXPECT_EQ(16u, size);
    // Lookup is by the exact registered address: eight bytes in, which is inside the 16 registered
    // and also the owner, is not found. The size pointer may be null.
    EXPECT_FALSE(QueryExternalAllocation(graphicsMemory + 8, nullptr));
    UnregisterExternalAllocation(graphicsMemory);
}

// Unknown and null pointers are ignored silently. The two registrations of one address are no
// duplicate, because each is undone before the next.
TEST(ExternalAllocations, UnregisteringUnknownPointersDoesNothing)
{
    static char unknown[8];
    ConsoleCapture console;
    UnregisterExternalAllocation(unknown);
    UnregisterExternalAllocation(nullptr);
    RegisterExternalAllocation(unknown, 8, nullptr, "", 1);
    UnregisterExternalAllocation(unknown);
    RegisterExternalAllocation(unknown, 8, nullptr, "", 2);
    UnregisterExternalAllocation(unknown);
    EXPECT_EQ("", console.Text());
}
