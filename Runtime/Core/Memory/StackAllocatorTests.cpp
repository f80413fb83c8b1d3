#include <gtest/gtest.h>
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
    class Stack : public testing::Test
    {
    protected:
        size_t OverflowBytes() const { return GetMemoryLabelManager().GetAllocator(kMemTempOverflow)->GetAllocatedMemorySize(); }

        StackAllocator m_Stack{ 65536, "TEST_STACK" };
    };
}

TEST_F(Stack, EntriesAreAlignedAndCounted)
{
    const size_t alignments[] = { 16, 32, 64, 128 };
    void* entries[4];
    size_t total = 0;
    for (int i = 0; i < 4; ++i)
    {
        entries[i] = m_Stack.Allocate(10 + i, alignments[i]);
        ASSERT_NE(nullptr, entries[i]);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(entries[i]) % alignments[i]);
        EXPECT_TRUE(m_Stack.InBlock(entries[i]));
        EXPECT_EQ(size_t(10 + i), m_Stack.GetPtrSize(entries[i]));
        total += 10 + i;
    }
    EXPECT_EQ(total, m_Stack.GetAllocatedMemorySize());
    EXPECT_EQ(total + 4 * StackAllocator::kHeaderSize, m_Stack.GetAllocatorSizeTotalUsed());
    EXPECT_EQ(65536u, m_Stack.GetReservedMemorySize());
    for (int i = 3; i >= 0; --i)
        m_Stack.Deallocate(entries[i]);
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
}

TEST_F(Stack, ALargeEntryOverflowsToTempOverflowAndLeavesInOrder)
{
    void* below = m_Stack.Allocate(100, 16);
    size_t overflowBefore = OverflowBytes();
    void* large = m_Stack.Allocate(70000, 16);
    ASSERT_NE(nullptr, large);
    EXPECT_FALSE(m_Stack.InBlock(large));
    EXPECT_GE(OverflowBytes(), overflowBefore + 70000);
    EXPECT_TRUE(m_Stack.Contains(large));
    memset(large, 0x5A, 70000);

    // Once overflowed, entries above stay out of the block until it unwinds.
    void* above = m_Stack.Allocate(16, 16);
    EXPECT_FALSE(m_Stack.InBlock(above));
    EXPECT_EQ(70116u, m_Stack.GetAllocatedMemorySize());

    m_Stack.Deallocate(above);
    m_Stack.Deallocate(large);
    EXPECT_EQ(overflowBefore, OverflowBytes());
    EXPECT_EQ(100u, m_Stack.GetAllocatedMemorySize());

    void* next = m_Stack.Allocate(16, 16);
    EXPECT_TRUE(m_Stack.InBlock(next));
    m_Stack.Deallocate(next);
    m_Stack.Deallocate(below);
}

TEST_F(Stack, FreeingBelowTheTopOnlyMarksTheEntry)
{
    void* first = m_Stack.Allocate(100, 16);
    void* middle = m_Stack.Allocate(200, 16);
    void* top = m_Stack.Allocate(300, 16);
    m_Stack.Deallocate(middle);
    EXPECT_EQ(600u, m_Stack.GetAllocatedMemorySize());
    m_Stack.Deallocate(top);
    EXPECT_EQ(100u, m_Stack.GetAllocatedMemorySize());
    // The space of both is free again: the next entry starts where middle did.
    void* again = m_Stack.Allocate(200, 16);
    EXPECT_EQ(middle, again);
    m_Stack.Deallocate(again);
    m_Stack.Deallocate(first);
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
    EXPECT_FALSE(m_Stack.Contains(first));
}

TEST_F(Stack, ContainsAnswersForTheBlockAndOverflowEntries)
{
    void* inside = m_Stack.Allocate(32, 16);
    void* outside = m_Stack.Allocate(80000, 16);
    int local = 0;
    EXPECT_TRUE(m_Stack.Contains(inside));
    EXPECT_TRUE(m_Stack.Contains(outside));
    EXPECT_FALSE(m_Stack.Contains(&local));
    EXPECT_FALSE(m_Stack.Contains(static_cast<char*>(outside) + 16));
    m_Stack.Deallocate(outside);
    EXPECT_FALSE(m_Stack.Contains(outside));
    EXPECT_TRUE(m_Stack.Contains(inside));
    m_Stack.Deallocate(inside);
    // An empty stack holds nothing, not even its block.
    EXPECT_FALSE(m_Stack.Contains(inside));
}

// Thousands of overflow entries freed in a shuffled order, as a tree on the temporary label frees
// its nodes: each stays an entry of the stack until everything above it has gone, and no
// address that was never one, or is one no longer, is taken for one.
TEST_F(Stack, ContainsKnowsEveryOverflowEntryWhateverOrderTheyAreFreedIn)
{
    const int kEntries = 3000;
    void* inside = m_Stack.Allocate(60000, 16);
    std::vector<char*> entries;
    int overflowing = 0;
    for (int i = 0; i < kEntries; ++i)
    {
        entries.push_back(static_cast<char*>(m_Stack.Allocate(48 + 16 * (i % 5), i % 7 == 0 ? 64 : 16)));
        overflowing += m_Stack.InBlock(entries.back()) ? 0 : 1;
    }
    // The first few still fit the block.
    EXPECT_GT(overflowing, kEntries - 100);
    std::vector<int> order(kEntries);
    for (int i = 0; i < kEntries; ++i)
        order[i] = i;
    uint32_t seed = 12345;
    for (int i = kEntries - 1; i > 0; --i)
    {
        seed = seed * 1664525u + 1013904223u;
        std::swap(order[i], order[(seed >> 8) % uint32_t(i + 1)]);
    }
    int local = 0;
    std::vector<bool> freed(kEntries, false);
    for (int step = 0; step < kEntries; ++step)
    {
        m_Stack.Deallocate(entries[order[step]]);
        freed[order[step]] = true;
        // The entries that the stack let go: the run of freed ones at its top.
        int popped = kEntries;
        while (popped > 0 && freed[popped - 1])
            --popped;
        if (step % 97 == 0 || step == kEntries - 1)
        {
            for (int i = 0; i < kEntries; ++i)
            {
                // Inside the block any address is the stack's while it holds anything.
                if (m_Stack.InBlock(entries[i]))
                    continue;
                ASSERT_EQ(i < popped, m_Stack.Contains(entries[i])) << "entry " << i << " after " << step + 1 << " frees";
                ASSERT_FALSE(m_Stack.Contains(entries[i] + 16)) << i;
            }
            ASSERT_FALSE(m_Stack.Contains(&local));
        }
    }
    EXPECT_EQ(60000u, m_Stack.GetAllocatedMemorySize());
    EXPECT_TRUE(m_Stack.Contains(inside));

    // A moved overflow entry is known at its new address only.
    void* lower = m_Stack.Allocate(100000, 16);
    void* upper = m_Stack.Allocate(100, 16);
    void* moved = m_Stack.Reallocate(lower, 400000, 16);
    ASSERT_NE(nullptr, moved);
    EXPECT_TRUE(m_Stack.Contains(moved));
    EXPECT_TRUE(m_Stack.Contains(upper));
    if (moved != lower)
    {
        EXPECT_FALSE(m_Stack.Contains(lower));
    }
    m_Stack.Deallocate(moved);
    m_Stack.Deallocate(upper);
    EXPECT_FALSE(m_Stack.Contains(moved));
    EXPECT_FALSE(m_Stack.Contains(upper));
    m_Stack.Deallocate(inside);
    EXPECT_EQ(0u, m_Stack.GetNumberOfAllocations());
}

TEST_F(Stack, ReallocatingTheTopInPlaceKeepsItsAddress)
{
    void* first = m_Stack.Allocate(64, 16);
    char* top = static_cast<char*>(m_Stack.Allocate(64, 16));
    memset(top, 9, 64);
    EXPECT_EQ(top, m_Stack.Reallocate(top, 4000, 16));
    EXPECT_EQ(4000u, m_Stack.GetPtrSize(top));
    EXPECT_EQ(9, top[63]);
    EXPECT_EQ(top, m_Stack.Reallocate(top, 8, 16));
    EXPECT_EQ(72u, m_Stack.GetAllocatedMemorySize());
    m_Stack.Deallocate(top);
    m_Stack.Deallocate(first);
}

TEST_F(Stack, GrowingAnEntryBelowTheTopMovesIt)
{
    char* lower = static_cast<char*>(m_Stack.Allocate(64, 16));
    void* top = m_Stack.Allocate(64, 16);
    for (int i = 0; i < 64; ++i)
        lower[i] = char(i);
    char* moved = static_cast<char*>(m_Stack.Reallocate(lower, 128, 16));
    ASSERT_NE(lower, moved);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(char(i), moved[i]);
    // The old entry stays marked until the ones above it go.
    EXPECT_EQ(64u + 64 + 128, m_Stack.GetAllocatedMemorySize());
    m_Stack.Deallocate(moved);
    m_Stack.Deallocate(top);
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
}

TEST_F(Stack, GrowingTheTopPastTheBlockMovesItToTheOverflow)
{
    char* top = static_cast<char*>(m_Stack.Allocate(1000, 16));
    memset(top, 4, 1000);
    char* moved = static_cast<char*>(m_Stack.Reallocate(top, 100000, 16));
    ASSERT_NE(nullptr, moved);
    EXPECT_FALSE(m_Stack.InBlock(moved));
    EXPECT_EQ(4, moved[999]);
    m_Stack.Deallocate(moved);
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
}

TEST_F(Stack, ReallocatingAnOverflowEntryRelinksTheEntryAbove)
{
    size_t overflowAtStart = OverflowBytes();
    void* base = m_Stack.Allocate(70000, 16);
    char* lower = static_cast<char*>(m_Stack.Allocate(500, 16));
    void* upper = m_Stack.Allocate(500, 16);
    ASSERT_FALSE(m_Stack.InBlock(lower));
    memset(lower, 3, 500);
    size_t overflowBefore = OverflowBytes();
    ConsoleCapture console;
    char* moved = static_cast<char*>(m_Stack.Reallocate(lower, 50000, 16));
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(3, moved[499]);
    EXPECT_FALSE(console.Contains("Allocation no found in temp allocation list"));
    EXPECT_GT(OverflowBytes(), overflowBefore + 49000);
    // Unwinding walks through the relinked entry.
    m_Stack.Deallocate(upper);
    m_Stack.Deallocate(moved);
    m_Stack.Deallocate(base);
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
    EXPECT_EQ(overflowAtStart, OverflowBytes());
}

TEST_F(Stack, TheInlinePathsLeaveTheEdgeCasesToTheGeneralOnes)
{
    void* below = m_Stack.AllocateInBlock(100);
    ASSERT_NE(nullptr, below);
    EXPECT_EQ(100u, m_Stack.GetAllocatedMemorySize());
    EXPECT_EQ(nullptr, m_Stack.AllocateInBlock(65536));
    EXPECT_EQ(nullptr, m_Stack.AllocateInBlock(size_t(1) << 40));

    void* large = m_Stack.Allocate(70000, 16);
    ASSERT_FALSE(m_Stack.InBlock(large));
    // Above an overflow entry nothing goes back into the block, so the inline path declines.
    EXPECT_EQ(nullptr, m_Stack.AllocateInBlock(16));
    EXPECT_FALSE(m_Stack.DeallocateTopInBlock(large));
    EXPECT_FALSE(m_Stack.DeallocateTopInBlock(below));
    m_Stack.Deallocate(large);

    void* top = m_Stack.AllocateInBlock(20);
    EXPECT_FALSE(m_Stack.DeallocateTopInBlock(below));
    m_Stack.Deallocate(below);
    // With a marked entry under it the inline free declines; the general one pops both.
    EXPECT_FALSE(m_Stack.DeallocateTopInBlock(top));
    m_Stack.Deallocate(top);
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
    EXPECT_FALSE(m_Stack.Contains(below));
    void* again = m_Stack.AllocateInBlock(8);
    EXPECT_EQ(below, again);
    EXPECT_TRUE(m_Stack.DeallocateTopInBlock(again));
    EXPECT_EQ(0u, m_Stack.GetNumberOfAllocations());
}

namespace
{
    // Ways of leaving something on the stack that the inline free must not pop over. Each leaves
    // `keep` below the entry it returns as the top; freeing the top and then `keep` through the
    // general path must restore the exact layout.
    struct IrregularCase
    {
        const char* name;
        void* (*makeTop)(StackAllocator& stack, void* keep);
    };

    const IrregularCase kIrregularCases[] = {
        { "a marked entry below the top",
          [](StackAllocator& stack, void*) {
              void* marked = stack.Allocate(40, 16);
              void* top = stack.Allocate(40, 16);
              stack.Deallocate(marked);
              return top;
          } },
        { "an overflow entry on top", [](StackAllocator& stack, void*) { return stack.Allocate(70000, 16); } },
        { "a wider-aligned entry on top", [](StackAllocator& stack, void*) { return stack.Allocate(40, 64); } },
        { "an entry below the top shrunk in place",
          [](StackAllocator& stack, void* keep) {
              void* top = stack.Allocate(40, 16);
              EXPECT_EQ(keep, stack.Reallocate(keep, 8, 16));
              return top;
          } },
    };
}

TEST_F(Stack, TheInlineFreeDeclinesWhileAnythingIrregularIsOnTheStack)
{
    for (const IrregularCase& c : kIrregularCases)
    {
        SCOPED_TRACE(c.name);
        void* keep = m_Stack.Allocate(200, 16);
        void* top = c.makeTop(m_Stack, keep);
        EXPECT_FALSE(m_Stack.DeallocateTopInBlock(top));
        m_Stack.Deallocate(top);
        // The general path put the top where the entry below ends, as it stands now.
        size_t keptSize = m_Stack.GetPtrSize(keep);
        void* next = m_Stack.Allocate(16, 16);
        EXPECT_EQ(static_cast<char*>(keep) + ((keptSize + 15) & ~size_t(15)) + StackAllocator::kHeaderSize, next);
        m_Stack.Deallocate(next);
        m_Stack.Deallocate(keep);
        EXPECT_EQ(0u, m_Stack.GetNumberOfAllocations());

        // Once it has gone, the inline paths serve again.
        void* plain = m_Stack.AllocateInBlock(24);
        ASSERT_NE(nullptr, plain);
        EXPECT_TRUE(m_Stack.DeallocateTopInBlock(plain));
        EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
    }
}

TEST_F(Stack, AnEntryFreedTwiceKeepsTheInlineFreeOffOnlyUntilTheStackEmpties)
{
    void* bottom = m_Stack.Allocate(64, 16);
    void* gone = m_Stack.AllocateInBlock(32);
    ASSERT_TRUE(m_Stack.DeallocateTopInBlock(gone));
    // Freed again: it lies in the block, so it is marked like an entry below the top.
    m_Stack.Deallocate(gone);
    void* top = m_Stack.AllocateInBlock(16);
    EXPECT_EQ(gone, top);
    EXPECT_FALSE(m_Stack.DeallocateTopInBlock(top));
    m_Stack.Deallocate(top);
    m_Stack.Deallocate(bottom);
    EXPECT_EQ(0u, m_Stack.GetNumberOfAllocations());
    void* again = m_Stack.AllocateInBlock(16);
    EXPECT_TRUE(m_Stack.DeallocateTopInBlock(again));
}

TEST_F(Stack, InlineServingCanBeSwitchedOffAndOn)
{
    void* entry = m_Stack.AllocateInBlock(32);
    m_Stack.SetInlineServing(false);
    EXPECT_EQ(nullptr, m_Stack.AllocateInBlock(32));
    EXPECT_FALSE(m_Stack.DeallocateTopInBlock(entry));
    // The general paths still work.
    void* general = m_Stack.Allocate(32, 16);
    EXPECT_TRUE(m_Stack.InBlock(general));
    m_Stack.Deallocate(general);
    m_Stack.SetInlineServing(true);
    EXPECT_TRUE(m_Stack.DeallocateTopInBlock(entry));
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
}

TEST_F(Stack, NoPointerMatchesAnEmptyStack)
{
    EXPECT_FALSE(m_Stack.DeallocateTopInBlock(nullptr));
    void* entry = m_Stack.AllocateInBlock(16);
    EXPECT_TRUE(m_Stack.DeallocateTopInBlock(entry));
    EXPECT_FALSE(m_Stack.DeallocateTopInBlock(nullptr));
    EXPECT_FALSE(m_Stack.DeallocateTopInBlock(entry));
    m_Stack.Deallocate(nullptr);
    EXPECT_FALSE(m_Stack.Contains(nullptr));
    // The idle state that threads without a stack use declines everything.
    EXPECT_EQ(nullptr, StackAllocator::AllocateInline(StackAllocator::s_IdleState, 16));
    EXPECT_FALSE(StackAllocator::DeallocateInline(StackAllocator::s_IdleState, nullptr));
}

TEST_F(Stack, TotalsAreExactWhateverPathMadeTheEntries)
{
    void* a = m_Stack.AllocateInBlock(10);
    void* b = m_Stack.Allocate(20, 64);
    void* c = m_Stack.Allocate(70000, 16);
    void* d = m_Stack.Allocate(30, 16);
    EXPECT_EQ(70060u, m_Stack.GetAllocatedMemorySize());
    EXPECT_EQ(4u, m_Stack.GetNumberOfAllocations());
    EXPECT_EQ(70060u + 4 * StackAllocator::kHeaderSize, m_Stack.GetAllocatorSizeTotalUsed());
    m_Stack.Deallocate(b);
    EXPECT_EQ(70060u, m_Stack.GetAllocatedMemorySize());
    m_Stack.Deallocate(d);
    m_Stack.Deallocate(c);
    EXPECT_EQ(10u, m_Stack.GetAllocatedMemorySize());
    EXPECT_EQ(1u, m_Stack.GetNumberOfAllocations());
    EXPECT_TRUE(m_Stack.DeallocateTopInBlock(a));
    EXPECT_EQ(0u, m_Stack.GetAllocatorSizeTotalUsed());
}

// Another thread reads the totals while the owner pushes and pops, over the block and the
// overflow: the reads stay within what the owner ever had and never fault.
TEST_F(Stack, TotalsCanBeReadFromAnotherThreadWhileTheOwnerWorks)
{
    StackAllocator* stack = &m_Stack;
    std::atomic<bool> done(false);
    std::thread owner([&]() {
        for (int round = 0; round < 300; ++round)
        {
            void* entries[40];
            for (int i = 0; i < 40; ++i)
                entries[i] = i == 20 && round % 10 == 0 ? stack->Allocate(70000, 16) : stack->Allocate(16 + i * 8, 16);
            if (round % 3 == 0)
                stack->Deallocate(entries[5]);
            for (int i = 39; i >= 0; --i)
                if (round % 3 != 0 || i != 5)
                    stack->Deallocate(entries[i]);
        }
        done = true;
    });
    const size_t kMost = 70000 + 40 * (16 + 39 * 8);
    size_t largest = 0;
    int reads = 0;
    while (!done.load() || reads == 0)
    {
        size_t bytes = stack->GetAllocatedMemorySize();
        uint32_t entries = stack->GetNumberOfAllocations();
        largest = std::max(largest, bytes);
        EXPECT_LE(entries, 80u);
        ++reads;
    }
    owner.join();
    EXPECT_LE(largest, 2 * kMost);
    EXPECT_EQ(0u, stack->GetAllocatedMemorySize());
    EXPECT_EQ(0u, stack->GetNumberOfAllocations());
}

TEST_F(Stack, RefusesSizesTheHeaderCannotHold)
{
    EXPECT_EQ(nullptr, m_Stack.Allocate(size_t(1) << 31, 16));
    EXPECT_EQ(0u, m_Stack.GetAllocatedMemorySize());
}

TEST(StackDestruction, ReleasesOverflowEntries)
{
    BaseAllocator* overflow = GetMemoryLabelManager().GetAllocator(kMemTempOverflow);
    size_t before = overflow->GetAllocatedMemorySize();
    {
        StackAllocator stack(4096, "SHORT_LIVED");
        stack.Allocate(100, 16);
        stack.Allocate(10000, 16);
        stack.Allocate(20000, 16);
        EXPECT_GE(overflow->GetAllocatedMemorySize(), before + 30000);
    }
    EXPECT_EQ(before, overflow->GetAllocatedMemorySize());
}
