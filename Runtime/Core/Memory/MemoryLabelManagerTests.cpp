/*
 * Exercises the labelled allocation calls against the process-wide manager rather than a private
 * instance. A typical test allocates under a label, asks the manager or an allocator who holds the
 * block, then frees it and compares totals with those taken earlier. The tests share live
 * allocators, so they measure differences from a starting value and hand back what they take. Work
 * on another thread stores its results in locals that are checked after the join. The final
 * clean-up runs in a child process, because it would leave later tests without their allocators.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace
{
    MemoryLabelManager& Manager() { return GetMemoryLabelManager(); }
    // Gives null for a label outside the table, so callers that dereference the result must pass a
    // label from the table.
    BaseAllocator* AllocatorOf(MemoryLabel label) { return Manager().GetAllocator(label); }

    // 2^40 bytes, which the failure report prints as 1099511627776. The shift needs a 64-bit
    // size_t.
    const size_t kImpossibleSize = size_t(1) << 40;

    struct LabelRow
    {
        int number;
        const char* name;
        const char* allocator;
    };
    // Built from the same table as the enum and the names, so a new label is tested without an
    // edit here. The identifier column is dropped, as the tests look labels up by number.
    const LabelRow kLabelTable[] = {
#define DUROZ_LABEL_ROW(number, ident, name, allocator) { number, name, allocator },
        DUROZ_MEMORY_LABELS(DUROZ_LABEL_ROW)
#undef DUROZ_LABEL_ROW
    };
}

// No test calls an initialisation function for the main thread: the manager has to be ready before
// the first test runs.
TEST(MemoryLabelManager, IsSetUpByProcessInitialisation)
{
    EXPECT_TRUE(Manager().IsInitialized());
    // Stops the test on a wrong count, since the loop below dereferences five registered entries.
    ASSERT_EQ(5, Manager().GetAllocatorCount());
    // Registration order matters beyond this test: the memory overview lists the allocators in the
    // same sequence.
    const char* const order[] = { "ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER" };
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(order[i], Manager().GetRegisteredAllocator(i)->GetName());
    // The fallback is reached through its own getter and is not among the five registered
    // allocators.
    EXPECT_STREQ("ALLOC_FALLBACK", Manager().GetFallbackAllocator()->GetName());
}

TEST(MemoryLabelManager, EveryLabelIsServedByItsAllocator)
{
    // The literal has to be raised together with kMemLabelCount when a row is added to the table.
    ASSERT_EQ(86u, sizeof(kLabelTable) / sizeof(kLabelTable[0]));
    for (const LabelRow& row : kLabelTable)
    {
        // An assertion rather than an expectation, because the next line calls GetName on the
        // result.
        ASSERT_NE(nullptr, AllocatorOf(row.number)) << row.name;
        EXPECT_STREQ(row.allocator, AllocatorOf(row.number)->GetName()) << row.number << " " << row.name;
        EXPECT_STREQ(row.name, GetMemoryLabelName(row.number));
    }
}

TEST(MemoryLabelManager, LabelsOutsideTheTableHaveNoAllocator)
{
    // 86 is the first number past the table and equals kMemNoLabel; -1 covers the lower bound,
    // which an upper-bound check on a signed label would let through.
    const MemoryLabel labels[] = { 86, 87, 1000, -1 };
    for (MemoryLabel label : labels)
    {
        EXPECT_EQ(nullptr, AllocatorOf(label)) << label;
        EXPECT_STREQ("Custom", GetMemoryLabelName(label)) << label;
    }
}

TEST(MemoryLabelManager, AlignmentIsRoundedToMultiplesOfSixteen)
{
    struct Case
    {
        size_t requested;
        size_t rounded;
    };
    // The expected values are powers of two of at least 16, not plain multiples of sixteen: 48 is
    // already a multiple of 16 but becomes 64. Exact powers stay as they are, 17 goes up to 32,
    // and 0 is treated as the minimum. The largest alignment kept is 2^31; one more than that
    // gives 0.
    const Case cases[] = { { 0, 16 }, { 1, 16 }, { 4, 16 }, { 16, 16 }, { 17, 32 }, { 20, 32 }, { 32, 32 }, { 33, 64 }, { 48, 64 }, { 64, 64 }, { 4096, 4096 }, { size_t(1) << 31, size_t(1) << 31 }, { (size_t(1) << 31) + 1, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(c.rounded, MemoryLabelManager::RoundAlignment(c.requested)) << c.requested;
}

TEST(MemoryLabelManager, BlocksHaveTheRoundedAlignmentUnderEveryKindOfLabel)
{
    struct Case
    {
        size_t alignment;
        size_t expected;
    };
    const Case cases[] = { { 4, 16 }, { 16, 16 }, { 20, 32 }, { 64, 64 } };
    // One label for each of the five registered allocators, then one for the fallback and one for
    // the temporary stack, so each allocation path has to honour the alignment.
    const MemoryLabel labels[] = { kMemDefault, kMemNewDelete, kMemBaseObject, kMemTexture, kMemProfiler, kMemStaticString, kMemTempAlloc };
    for (MemoryLabel label : labels)
    {
        for (const Case& c : cases)
        {
            // Eight blocks are held at once, since a single block could be aligned by luck. With
            // 24-byte requests, an allocator that ignored an alignment of 64 would hardly place
            // all eight correctly.
            void* blocks[8];
            for (void*& block : blocks)
            {
                block = AllocateWithLabel(24, c.alignment, label, 0, "", __LINE__);
                ASSERT_NE(nullptr, block);
                EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % c.expected) << "label " << label << " alignment " << c.alignment;
            }
            // Frees in reverse so that each temporary block is at the top of its stack when it
            // goes.
            for (int i = 7; i >= 0; --i)
                FreeWithLabel(blocks[i], label);
        }
    }
}

TEST(MemoryLabelManager, AnImpossibleSizeIsReportedWithTheLabelName)
{
    ConsoleCapture console;
    // File and line are fixed literals here instead of the macros, so the report can be compared
    // word for word.
    EXPECT_EQ(nullptr, AllocateWithLabel(kImpossibleSize, 16, kMemBaseObject, 0, "SomeFile.cpp", 123));
    const std::string& text = console.Text();
    // A result of 0 means the text begins with this report, with nothing printed ahead of it. The
    // comparison stops after "used: " because the figures depend on what is currently allocated.
    EXPECT_EQ(0u, text.find("Could not allocate memory: System out of memory!\n"
                            "Trying to allocate: 1099511627776B with 16 alignment. MemoryLabel: BaseObject\n"
                            "Allocation happend at: Line:123 in SomeFile.cpp\n"
                            "Memory overview\n\n"
                            "\n[ ALLOC_DEFAULT ] used: "))
        << text;
    // The new_delete line can be matched in full: that allocator keeps no statistics, so its three
    // figures stay at 0B whatever was allocated.
    const char* const names[] = { "\n[ IOS new_delete ] used: 0B | peak: 0B | reserved: 0B \n", "\n[ ALLOC_GAMEOBJECT ] used: ",
                                  "\n[ ALLOC_GFX ] used: ", "\n[ ALLOC_PROFILER ] used: " };
    size_t previous = 0;
    for (const char* name : names)
    {
        size_t at = text.find(name);
        // Needed beside the order check below: a missing name gives npos, the largest size_t,
        // which would pass as greater than the previous position.
        EXPECT_NE(std::string::npos, at) << name;
        EXPECT_GT(at, previous) << name;
        previous = at;
    }
    // Printed to the console, then logged as an error entry with the same text.
    size_t second = text.find("Could not allocate memory: System out of memory!\n", 1);
    // Searching from offset 1 skips the copy at the start of the text, so a hit proves a second
    // one.
    EXPECT_NE(std::string::npos, second);
}

TEST(MemoryLabelManager, FailureAllowedReturnsNullSilently)
{
    const MemoryLabel labels[] = { kMemDefault, kMemNewDelete, kMemBaseObject, kMemTempAlloc, kMemStaticString };
    for (MemoryLabel label : labels)
    {
        // A new capture for each label, so leftover text is blamed on the label that produced it.
        ConsoleCapture console;
        EXPECT_EQ(nullptr, AllocateWithLabel(kImpossibleSize, 16, label, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
        // 2^31 bytes is refused as well, although a 64-bit process could address that much.
        // Callers have to expect null at this size, not just at absurd ones.
        EXPECT_EQ(nullptr, AllocateWithLabel(size_t(1) << 31, 16, label, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
        EXPECT_EQ("", console.Text()) << label;
    }
}

// The report does not carry the caller's label, so someone reading the log cannot tell a failed
// temporary request from a failed default one by the label alone.
TEST(MemoryLabelManager, AFailingTempAllocIsReportedAsDefault)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, AllocateWithLabel(kImpossibleSize, 16, kMemTempAlloc, 0, "", 7));
    // The newline is part of the match so that a longer label name starting with Default would not
    // pass.
    EXPECT_TRUE(console.Contains("MemoryLabel: Default\n")) << console.Text();
    EXPECT_FALSE(console.Contains("MemoryLabel: TempAlloc"));
    EXPECT_FALSE(console.Contains("MemoryLabel: TempOverflow"));
}

// Failure follows the contract of C realloc: null comes back, the old block stays valid, and the
// caller still has to free it.
TEST(MemoryLabelManager, AnImpossibleReallocationKeepsTheBlock)
{
    char* block = static_cast<char*>(DUROZ_MALLOC(kMemDefault, 32));
    strcpy(block, "still here");
    {
        ConsoleCapture console;
        // Default to Default, so the request stays within the allocator that owns the block.
        EXPECT_EQ(nullptr, ReallocateWithLabel(block, kImpossibleSize, 16, kMemDefault, 0, "", __LINE__));
        EXPECT_TRUE(console.Contains("Could not allocate memory: System out of memory!\n"));
    }
    {
        ConsoleCapture console;
        // Texture belongs to another allocator, so this takes the moving path. The old block may
        // be released only after the new one has been obtained, or its contents would be lost
        // here.
        EXPECT_EQ(nullptr, ReallocateWithLabel(block, kImpossibleSize, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
        EXPECT_EQ("", console.Text());
    }
    EXPECT_TRUE(AllocatorOf(kMemDefault)->Contains(block));
    EXPECT_STREQ("still here", block);
    DUROZ_FREE(kMemDefault, block);
}

// The label passed to a free is a hint: the block has to reach the allocator that holds it even
// when the label names another one, or none at all.
TEST(MemoryLabelManager, ABlockFreedUnderTheWrongLabelReturnsToItsOwner)
{
    struct Case
    {
        MemoryLabel allocatedWith;
        MemoryLabel freedWith;
    };
    // Each pair crosses allocators. The last frees with kMemNoLabel, for which the manager has no
    // allocator, so the owner can be found only from the address.
    const Case cases[] = {
        { kMemDefault, kMemTempAlloc },
        { kMemTempAlloc, kMemDefault },
        { kMemBaseObject, kMemTexture },
        { kMemTexture, kMemNewDelete },
        { kMemNewDelete, kMemDefault },
        { kMemStaticString, kMemDefault },
        { kMemProfiler, kMemNoLabel },
    };
    for (const Case& c : cases)
    {
        void* block = AllocateWithLabel(48, 16, c.allocatedWith, 0, "", __LINE__);
        // The owner has to be looked up before the free, while the address still belongs to a live
        // block.
        BaseAllocator* owner = Manager().GetAllocatorContainingPtr(block);
        ASSERT_NE(nullptr, owner);
        std::string name = owner->GetName();
        // The system heap keeps no statistics; the stack and the pools answer by address range.
        bool counts = name != "IOS new_delete";
        // For these two owners a freed address may still lie in the range they claim, so a
        // Contains check after the free would prove nothing.
        bool exact = name != "ALLOC_TEMP_THREAD" && name != "ALLOC_FALLBACK";
        size_t before = owner->GetAllocatedMemorySize();
        FreeWithLabel(block, c.freedWith);
        if (counts)
        {
            // The total drops by the 48 bytes requested, so headers and padding are not part of
            // it.
            EXPECT_EQ(before - 48, owner->GetAllocatedMemorySize()) << c.allocatedWith << " freed as " << c.freedWith;
        }
        if (exact)
        {
            EXPECT_FALSE(owner->Contains(block)) << c.allocatedWith << " freed as " << c.freedWith;
        }
    }
}

TEST(MemoryLabelManager, FindsTheAllocatorHoldingABlock)
{
    struct Case
    {
        MemoryLabel label;
        const char* allocator;
    };
    // One label per allocator. The last two are not in the registered list, so the lookup has to
    // ask them separately.
    const Case cases[] = { { kMemDefault, "ALLOC_DEFAULT" }, { kMemNewDelete, "IOS new_delete" }, { kMemBaseObject, "ALLOC_GAMEOBJECT" }, { kMemGeometry, "ALLOC_GFX" }, { kMemMemoryProfilerString, "ALLOC_PROFILER" }, { kMemStaticString, "ALLOC_FALLBACK" }, { kMemTempAlloc, "ALLOC_TEMP_THREAD" } };
    for (const Case& c : cases)
    {
        void* block = AllocateWithLabel(10, 16, c.label, 0, "", __LINE__);
        ASSERT_NE(nullptr, Manager().GetAllocatorContainingPtr(block));
        EXPECT_STREQ(c.allocator, Manager().GetAllocatorContainingPtr(block)->GetName()) << c.label;
        FreeWithLabel(block, c.label);
    }
    // A variable on the thread's call stack belongs to no allocator, and the lookup has to say so
    // instead of settling for a default.
    int local = 0;
    EXPECT_EQ(nullptr, Manager().GetAllocatorContainingPtr(&local));
}

TEST(MemoryLabelManager, ReallocatingUnderAnotherAllocatorsLabelMovesTheBlock)
{
    struct Case
    {
        size_t from;
        size_t to;
    };
    // Same size, smaller and larger. The first case shows that the block moves because of the
    // label, even when its size does not change.
    const Case cases[] = { { 100, 100 }, { 100, 40 }, { 100, 1000 } };
    for (const Case& c : cases)
    {
        unsigned char* block = static_cast<unsigned char*>(DUROZ_MALLOC(kMemDefault, c.from));
        // Starts at 1 so that the copied bytes differ from zeroed memory; with 100 bytes the
        // values run from 1 to 100 and do not wrap.
        for (size_t i = 0; i < c.from; ++i)
            block[i] = static_cast<unsigned char>(i + 1);
        unsigned char* moved = static_cast<unsigned char*>(ReallocateWithLabel(block, c.to, 16, kMemVertexData, 0, "", __LINE__));
        ASSERT_NE(nullptr, moved);
        EXPECT_TRUE(AllocatorOf(kMemVertexData)->Contains(moved));
        // Uses the old pointer as an address only; the block behind it has been released by the
        // move.
        EXPECT_FALSE(AllocatorOf(kMemDefault)->Contains(block));
        // Reports the size requested, not a rounded one, so 40 stays 40.
        EXPECT_EQ(c.to, AllocatorOf(kMemVertexData)->GetPtrSize(moved));
        // The smaller size bounds what survives: 40 bytes for 100 to 40, and 100 bytes for 100 to
        // 1000, where the remaining 900 have no defined content.
        for (size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ(static_cast<unsigned char>(i + 1), moved[i]) << i;
        FreeWithLabel(moved, kMemVertexData);
    }
}

TEST(MemoryLabelManager, ReallocatingWithinTheOwnerKeepsTheBlockThere)
{
    char* block = static_cast<char*>(DUROZ_MALLOC(kMemBaseObject, 10));
    // Ten characters without a terminator fill the block exactly, which is why the checks below
    // use memcmp and not a string comparison.
    memcpy(block, "0123456789", 10);
    char* grown = static_cast<char*>(DUROZ_REALLOC(kMemBaseObject, block, 4000));
    // Checks the owner but not the address, because growing from 10 to 4000 bytes may relocate the
    // block within the same allocator.
    EXPECT_TRUE(AllocatorOf(kMemBaseObject)->Contains(grown));
    EXPECT_EQ(0, memcmp(grown, "0123456789", 10));
    // The label now names another allocator, so the first 10 bytes have to be carried across.
    char* moved = static_cast<char*>(DUROZ_REALLOC(kMemNewDelete, grown, 20));
    EXPECT_TRUE(AllocatorOf(kMemNewDelete)->Contains(moved));
    EXPECT_EQ(0, memcmp(moved, "0123456789", 10));
    // System-heap blocks keep their bytes when they move on.
    char* back = static_cast<char*>(DUROZ_REALLOC(kMemDefault, moved, 30));
    EXPECT_FALSE(AllocatorOf(kMemNewDelete)->Contains(moved));
    EXPECT_EQ(0, memcmp(back, "0123456789", 10));
    DUROZ_FREE(kMemDefault, back);
}

TEST(MemoryLabelManager, ReallocatingNullAllocates)
{
    // With no old block there is no owner to consult, so the label alone decides where the memory
    // comes from.
    void* fresh = ReallocateWithLabel(nullptr, 24, 16, kMemGeometry, 0, "", __LINE__);
    EXPECT_TRUE(AllocatorOf(kMemGeometry)->Contains(fresh));
    DUROZ_FREE(kMemGeometry, fresh);
}

TEST(MemoryLabelManager, TempAllocReallocationStaysOnTheStackOrMovesToDefault)
{
    // The stack belongs to the calling thread; a pointer taken here says nothing about temporary
    // blocks of other threads.
    StackAllocator* stack = Manager().GetTemporaryAllocator()->GetCurrentAllocator();
    char* block = static_cast<char*>(AllocateWithLabel(64, 16, kMemTempAlloc, 0, "", __LINE__));
    memset(block, 1, 64);
    char* grown = static_cast<char*>(ReallocateWithLabel(block, 128, 16, kMemTempAlloc, 0, "", __LINE__));
    // The block is the topmost entry, so it can be extended where it lies, without a copy.
    EXPECT_EQ(block, grown);
    EXPECT_TRUE(stack->InBlock(grown));
    // A TempAlloc label on a Default block reallocates it in Default.
    char* regular = static_cast<char*>(DUROZ_MALLOC(kMemDefault, 64));
    // The owner outweighs the label in this case: a temporary label does not pull a heap block
    // onto the stack, where its lifetime would be tied to stack order.
    char* regularGrown = static_cast<char*>(ReallocateWithLabel(regular, 256, 16, kMemTempAlloc, 0, "", __LINE__));
    EXPECT_TRUE(AllocatorOf(kMemDefault)->Contains(regularGrown));
    FreeWithLabel(regularGrown, kMemDefault);
    FreeWithLabel(grown, kMemTempAlloc);
    EXPECT_FALSE(stack->Contains(grown));
}

TEST(MemoryLabelManager, TempAllocKeepsItsStackOrderAndTotalsThroughTheLabelledCalls)
{
    StackAllocator* stack = Manager().GetTemporaryAllocator()->GetCurrentAllocator();
    ASSERT_NE(nullptr, stack);
    // Other temporary blocks may be alive already, so the totals below are relative to this value.
    size_t base = stack->GetAllocatedMemorySize();
    char* first = static_cast<char*>(AllocateWithLabel(100, 16, kMemTempAlloc, 0, "", __LINE__));
    char* second = static_cast<char*>(AllocateWithLabel(50, 4, kMemTempAlloc, 0, "", __LINE__));
    // A larger alignment takes the allocator's own path; the entries still stack up in order.
    char* third = static_cast<char*>(AllocateWithLabel(30, 64, kMemTempAlloc, 0, "", __LINE__));
    char* fourth = static_cast<char*>(AllocateWithLabel(10, 16, kMemTempAlloc, 0, "", __LINE__));
    ASSERT_TRUE(stack->InBlock(first) && stack->InBlock(second) && stack->InBlock(third) && stack->InBlock(fourth));
    // Each block is preceded by a header, so the next one starts at least that far past the end of
    // the last. The comparison allows for alignment padding, whose size depends on the addresses.
    EXPECT_GE(second, first + 100 + StackAllocator::kHeaderSize);
    EXPECT_GE(third, second + 50 + StackAllocator::kHeaderSize);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(third) % 64);
    EXPECT_GE(fourth, third + 30 + StackAllocator::kHeaderSize);
    // 100 + 50 + 30 + 10 = 190: requested bytes only, without headers or padding.
    EXPECT_EQ(base + 190, stack->GetAllocatedMemorySize());

    // Out of order: only marked, until the entries above are gone.
    FreeWithLabel(second, kMemTempAlloc);
    FreeWithLabel(third, kMemTempAlloc);
    EXPECT_EQ(base + 190, stack->GetAllocatedMemorySize());
    // Removing the top entry also releases the marked ones directly below it: 190 - 10 - 30 - 50
    // leaves the 100 bytes of the first block.
    FreeWithLabel(fourth, kMemTempAlloc);
    EXPECT_EQ(base + 100, stack->GetAllocatedMemorySize());
    char* again = static_cast<char*>(AllocateWithLabel(50, 16, kMemTempAlloc, 0, "", __LINE__));
    // The space is really reusable: the same size lands at the same address. The first request
    // asked for alignment 4, which rounds to 16, so both are placed alike.
    EXPECT_EQ(second, again);
    FreeWithLabel(again, kMemTempAlloc);
    FreeWithLabel(first, kMemTempAlloc);
    EXPECT_EQ(base, stack->GetAllocatedMemorySize());
}

TEST(MemoryLabelManager, TempAllocAfterTheTopGrewInPlaceStartsBeyondIt)
{
    char* block = static_cast<char*>(AllocateWithLabel(40, 16, kMemTempAlloc, 0, "", __LINE__));
    char* grown = static_cast<char*>(ReallocateWithLabel(block, 400, 16, kMemTempAlloc, 0, "", __LINE__));
    // The rest of the test depends on growth in place, so it stops here if the block moved.
    ASSERT_EQ(block, grown);
    char* next = static_cast<char*>(AllocateWithLabel(16, 16, kMemTempAlloc, 0, "", __LINE__));
    // If growing changed the block's size but not the top of the stack, this block would overlap
    // the 400 bytes.
    EXPECT_GE(next, grown + 400 + StackAllocator::kHeaderSize);
    // Has to go first: the shrink below must find its block at the top again.
    FreeWithLabel(next, kMemTempAlloc);
    char* shrunk = static_cast<char*>(ReallocateWithLabel(grown, 8, 16, kMemTempAlloc, 0, "", __LINE__));
    ASSERT_EQ(block, shrunk);
    next = static_cast<char*>(AllocateWithLabel(16, 16, kMemTempAlloc, 0, "", __LINE__));
    EXPECT_GE(next, shrunk + 8 + StackAllocator::kHeaderSize);
    // Proves that the shrink gave space back: the new block starts inside the range that the
    // 400-byte version covered.
    EXPECT_LT(next, grown + 400);
    FreeWithLabel(next, kMemTempAlloc);
    FreeWithLabel(shrunk, kMemTempAlloc);
}

TEST(MemoryLabelManager, TempAllocOnAThreadWithoutAStackIsServedByDefault)
{
    bool servedByDefault = false;
    bool freed = false;
    // This thread does not call ThreadInitializeMemory, so it has no temporary stack. The lambda
    // writes to locals of the test, which the join keeps alive and makes readable afterwards.
    std::thread([&]() {
        void* block = AllocateWithLabel(256, 16, kMemTempAlloc, 0, "", __LINE__);
        servedByDefault = block != nullptr && GetMemoryLabelManager().GetAllocatorContainingPtr(block) == GetMemoryLabelManager().GetAllocator(kMemDefault);
        // Freed under the temporary label although Default holds it, as a caller would do without
        // knowing where its block went.
        FreeWithLabel(block, kMemTempAlloc);
        freed = !GetMemoryLabelManager().GetAllocator(kMemDefault)->Contains(block);
    }).join();
    EXPECT_TRUE(servedByDefault);
    EXPECT_TRUE(freed);
}

TEST(MemoryLabelManager, ALargeTempAllocOnAThreadStackGoesToTempOverflow)
{
    bool stackIs64K = false;
    bool onTheStack = false;
    bool inOverflow = false;
    bool released = false;
    std::thread([&]() {
        // Has to come before the first temporary allocation, or the thread would have no stack and
        // Default would serve the request.
        ThreadInitializeMemory();
        StackAllocator* stack = GetMemoryLabelManager().GetTemporaryAllocator()->GetCurrentAllocator();
        stackIs64K = stack != nullptr && stack->GetBlockSize() == 65536;
        BaseAllocator* overflow = GetMemoryLabelManager().GetAllocator(kMemTempOverflow);
        // The baseline is the whole allocator behind TempOverflow, which is shared with many other
        // labels, so unrelated allocations during this test would disturb it.
        size_t before = overflow->GetAllocatedMemorySize();
        void* small = AllocateWithLabel(100, 16, kMemTempAlloc, 0, "", __LINE__);
        // 70000 exceeds the entire 65536-byte stack, so it cannot fit however empty the stack is.
        void* large = AllocateWithLabel(70000, 16, kMemTempAlloc, 0, "", __LINE__);
        memset(large, 0, 70000);
        // Contains and InBlock differ here: the stack claims the large block as its own, but the
        // block's memory lies outside the stack's buffer. The small one is inside it.
        onTheStack = stack != nullptr && stack->Contains(large) && !stack->InBlock(large) && stack->InBlock(small);
        // At least 70000, as the overflow block may carry some bookkeeping. After the free the
        // total has to match exactly.
        inOverflow = overflow->GetAllocatedMemorySize() >= before + 70000;
        FreeWithLabel(large, kMemTempAlloc);
        FreeWithLabel(small, kMemTempAlloc);
        released = overflow->GetAllocatedMemorySize() == before && stack->GetAllocatedMemorySize() == 0;
        // Called after both temporary blocks are freed, since the thread gives up its stack here.
        ThreadCleanupMemory();
    }).join();
    EXPECT_TRUE(stackIs64K);
    EXPECT_TRUE(onTheStack);
    EXPECT_TRUE(inOverflow);
    EXPECT_TRUE(released);
}

TEST(MemoryLabelManager, ThreadStacksGoBackWithTheirThreads)
{
    BaseAllocator* manager = AllocatorOf(kMemManager);
    size_t before = manager->GetAllocatedMemorySize();
    size_t during = 0;
    std::thread([&]() {
        ThreadInitializeMemory();
        // A second set-up keeps the stack the thread has.
        StackAllocator* first = GetMemoryLabelManager().GetTemporaryAllocator()->GetCurrentAllocator();
        ThreadInitializeMemory();
        // 1 marks a replaced stack. It cannot equal the expected total, which includes the size of
        // a StackAllocator, so the check after the join fails.
        if (first != GetMemoryLabelManager().GetTemporaryAllocator()->GetCurrentAllocator())
            during = 1;
        else
            during = GetMemoryLabelManager().GetAllocator(kMemManager)->GetAllocatedMemorySize();
        ThreadCleanupMemory();
    }).join();
    // The total grows by the StackAllocator object alone, so the buffer it manages is not counted
    // by this allocator. A second object from the repeated set-up would show up here too.
    EXPECT_EQ(before + sizeof(StackAllocator), during);
    EXPECT_EQ(before, manager->GetAllocatedMemorySize());
    // A worker's clean-up must not shut down the manager for the rest of the process.
    EXPECT_TRUE(Manager().IsInitialized());
}

TEST(MemoryLabelManager, TotalsSumTheTemporaryAndTheRegisteredAllocators)
{
    size_t allocatedBefore = Manager().GetTotalAllocatedMemory();
    void* block = DUROZ_MALLOC(kMemGeometry, 5000);
    void* temp = AllocateWithLabel(700, 16, kMemTempAlloc, 0, "", __LINE__);
    // 5000 from a registered allocator plus 700 from the temporary one, which is not in the
    // registered list and has to be added separately.
    EXPECT_EQ(allocatedBefore + 5700, Manager().GetTotalAllocatedMemory());

    size_t expectedReserved = Manager().GetTemporaryAllocator()->GetReservedMemorySize();
    for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
        expectedReserved += Manager().GetRegisteredAllocator(i)->GetReservedMemorySize();
    EXPECT_EQ(expectedReserved, Manager().GetTotalReservedMemory());
    EXPECT_GE(Manager().GetTotalReservedMemory(), 131072u);
    // Heap-backed allocators reserve nothing, so what they hand out can exceed the reserve.
    size_t reserved = Manager().GetTotalReservedMemory();
    size_t allocated = Manager().GetTotalAllocatedMemory();
    // The difference is clamped because the values are unsigned: with 100 reserved and 150
    // allocated the result is 0, not a huge wrapped number.
    EXPECT_EQ(reserved > allocated ? reserved - allocated : 0, Manager().GetTotalUnusedReservedMemory());
    FreeWithLabel(temp, kMemTempAlloc);
    DUROZ_FREE(kMemGeometry, block);
    EXPECT_EQ(allocatedBefore, Manager().GetTotalAllocatedMemory());
}

TEST(MemoryLabelManager, MemoryOverviewListsTheRegisteredAllocators)
{
    void* block = DUROZ_MALLOC(kMemProfiler, 1234);
    core::string text("before\n");
    // Appends to the string and keeps what it held, which the search for "before" at position 0
    // confirms.
    Manager().AppendMemoryOverview(text);
    BaseAllocator* profiler = AllocatorOf(kMemProfiler);
    char line[256];
    // The figures are read after the overview was written, so nothing may allocate from the
    // profiler allocator in between, or the two would disagree.
    snprintf(line, sizeof(line), "\n[ ALLOC_PROFILER ] used: %zuB | peak: %zuB | reserved: %zuB \n",
             profiler->GetAllocatedMemorySize(), profiler->GetPeakAllocatedMemorySize(), profiler->GetReservedMemorySize());
    EXPECT_EQ(0u, text.find("before\nMemory overview\n\n\n[ ALLOC_DEFAULT ] used: "));
    EXPECT_NE(core::string::npos, text.find(line)) << text;
    DUROZ_FREE(kMemProfiler, block);
}

TEST(MemoryLabelManager, FrameMaintenanceLeavesLiveBlocksAlone)
{
    void* temp = AllocateWithLabel(64, 16, kMemTempAlloc, 0, "", __LINE__);
    void* block = DUROZ_MALLOC(kMemDefault, 64);
    // False asks for ordinary upkeep; the test below passes true, which is the final clean-up.
    // Here both blocks have to outlive the call.
    Manager().FrameMaintenance(false);
    EXPECT_TRUE(Manager().GetTemporaryAllocator()->Contains(temp));
    EXPECT_TRUE(AllocatorOf(kMemDefault)->Contains(block));
    DUROZ_FREE(kMemDefault, block);
    FreeWithLabel(temp, kMemTempAlloc);
}

// The child gathers each check in one flag and reports it through its exit code. After the final
// maintenance and the thread clean-up, the manager has no registered allocators and each label
// leads to the fallback, including the temporary one. Blocks from before the shutdown can still be
// freed, so their allocators have to outlive the registration. Reallocating such a block moves it
// to the fallback with its bytes intact: moved[99] is the last of the 100 bytes set to 6.
TEST(MemoryLabelManager, FinalCleanupSendsEveryLabelBackToTheFallback)
{
    // The final clean-up ends labelled allocation for the process: watch it in a child.
    EXPECT_EXIT(
        {
            MemoryLabelManager& manager = GetMemoryLabelManager();
            BaseAllocator* defaultAllocator = manager.GetAllocator(kMemDefault);
            BaseAllocator* newDelete = manager.GetAllocator(kMemNewDelete);
            void* early = DUROZ_MALLOC(kMemDefault, 100);
            void* earlyNew = AllocateWithLabel(100, 16, kMemNewDelete, 0, "", __LINE__);
            void* grown = DUROZ_MALLOC(kMemTexture, 100);
            memset(grown, 6, 100);
            manager.FrameMaintenance(true);
            ThreadCleanupMemory();
            bool ok = !manager.IsInitialized() && manager.GetAllocatorCount() == 0;
            for (int label = 0; label < kMemLabelCount; ++label)
                ok = ok && manager.GetAllocator(label) == manager.GetFallbackAllocator();
            void* late = AllocateWithLabel(64, 16, kMemTempAlloc, 0, "", __LINE__);
            ok = ok && manager.GetFallbackAllocator()->Contains(late);
            FreeWithLabel(late, kMemTempAlloc);
            // Blocks of the finished session still return to their allocators.
            FreeWithLabel(early, kMemDefault);
            FreeWithLabel(earlyNew, kMemNewDelete);
            ok = ok && !defaultAllocator->Contains(early) && !newDelete->Contains(earlyNew);
            unsigned char* moved = static_cast<unsigned char*>(ReallocateWithLabel(grown, 200, 16, kMemTexture, 0, "", __LINE__));
            ok = ok && manager.GetFallbackAllocator()->Contains(moved) && moved[99] == 6;
            FreeWithLabel(moved, kMemTexture);
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
