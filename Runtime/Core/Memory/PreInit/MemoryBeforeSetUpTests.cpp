/*
 * Checks the memory manager while it has only its fallback allocator, which serves every real
 * label until process set-up has run. The empty initialise function keeps set-up from happening,
 * and two static initialisers allocate before main to give the tests truly early blocks. Most
 * cases compare the fallback's allocated size before and after a call. Set-up cannot be undone, so
 * the one case that needs it runs in a child process.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Tests/Support/LogCapture.h"
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Player/Main/PlayerProcess.h"
#include <cstring>
#include <string>
#include <unistd.h>

// This binary sees the memory manager as static initialisers do: before process set-up.
void DurozTestProcessInitialize()
{
}

namespace
{
    // Allocated by a static initialiser, long before any set-up.
    char* gStaticBlock = static_cast<char*>(AllocateWithLabel(77, 16, kMemString, 0, "", __LINE__));
    // Goes through global operator new, whereas the block above names a label directly.
    std::string* gStaticObject = new std::string("made by a static initialiser");
}

// There are no allocators to count and no temporary one, yet each valid label already resolves.
// Only kMemNoLabel gives null.
TEST(MemoryBeforeSetUp, EveryLabelIsServedByTheFallback)
{
    MemoryLabelManager& manager = GetMemoryLabelManager();
    ASSERT_FALSE(manager.IsInitialized());
    EXPECT_EQ(0, manager.GetAllocatorCount());
    EXPECT_EQ(nullptr, manager.GetTemporaryAllocator());
    for (int label = 0; label < kMemLabelCount; ++label)
        EXPECT_EQ(manager.GetFallbackAllocator(), manager.GetAllocator(label)) << label;
    EXPECT_EQ(nullptr, manager.GetAllocator(kMemNoLabel));
    EXPECT_STREQ("ALLOC_FALLBACK", manager.GetFallbackAllocator()->GetName());
    EXPECT_EQ(manager.GetFallbackAllocator(), manager.GetAllocatorContainingPtr(gStaticBlock));
    EXPECT_EQ(manager.GetFallbackAllocator(), manager.GetAllocatorContainingPtr(gStaticObject));
}

// An alignment of 20 is not a power of two, and the block must come out aligned to 32, the next
// one up. Being above 16, it also sends the kMemTempAlloc request straight to the manager instead
// of the inline stack path.
TEST(MemoryBeforeSetUp, BlocksComeFromTheFallbackWithTheirAlignment)
{
    BaseAllocator* fallback = GetMemoryLabelManager().GetFallbackAllocator();
    const MemoryLabel labels[] = { kMemDefault, kMemNewDelete, kMemTempAlloc, kMemBaseObject, kMemTexture };
    for (MemoryLabel label : labels)
    {
        size_t before = fallback->GetAllocatedMemorySize();
        void* block = AllocateWithLabel(300, 20, label, 0, "", __LINE__);
        ASSERT_NE(nullptr, block);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 32) << label;
        EXPECT_TRUE(fallback->Contains(block));
        // The fallback counts the bytes asked for, without header or padding: 300 here, 5000 after
        // the reallocation.
        EXPECT_EQ(before + 300, fallback->GetAllocatedMemorySize());
        void* grown = ReallocateWithLabel(block, 5000, 16, label, 0, "", __LINE__);
        EXPECT_EQ(before + 5000, fallback->GetAllocatedMemorySize());
        // Freed under kMemDefault whatever label it was allocated with: the fallback recognises
        // its own block.
        FreeWithLabel(grown, kMemDefault);
        EXPECT_EQ(before, fallback->GetAllocatedMemorySize());
    }
}

TEST(MemoryBeforeSetUp, GlobalNewUsesTheFallbackToo)
{
    BaseAllocator* fallback = GetMemoryLabelManager().GetFallbackAllocator();
    int* value = new int(5);
    EXPECT_TRUE(fallback->Contains(value));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(value) % 16);
    void* empty = ::operator new(0);
    EXPECT_NE(static_cast<void*>(value), empty);
    // A request for 0 bytes is recorded as 4, which gives it an address of its own.
    EXPECT_EQ(4u, fallback->GetPtrSize(empty));
    ::operator delete(empty);
    delete value;
}

// The flags do not say that failure is allowed, and still nothing is written at this stage; the
// caller only sees null.
TEST(MemoryBeforeSetUp, FailuresAreNotReported)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, AllocateWithLabel(size_t(1) << 40, 16, kMemBaseObject, 0, "", __LINE__));
    EXPECT_EQ("", console.Text());
}

TEST(MemoryBeforeSetUp, UnknownPointersAreIgnored)
{
    BaseAllocator* fallback = GetMemoryLabelManager().GetFallbackAllocator();
    size_t before = fallback->GetAllocatedMemorySize();
    // Static storage, aligned like a real block, so its alignment alone does not give it away.
    alignas(16) static char notFromTheHeap[64];
    ConsoleCapture console;
    FreeWithLabel(notFromTheHeap, kMemDefault);
    FreeWithLabel(nullptr, kMemDefault);
    EXPECT_EQ(before, fallback->GetAllocatedMemorySize());
    EXPECT_EQ("", console.Text());
}

// Both calls have to be harmless this early, and neither may mark the manager as initialised.
TEST(MemoryBeforeSetUp, ThreadSetUpWaitsForTheMainThread)
{
    // Without a recorded main thread nothing creates the allocators.
    ThreadInitializeMemory();
    EXPECT_FALSE(GetMemoryLabelManager().IsInitialized());
    EXPECT_EQ(nullptr, GetMemoryLabelManager().GetTemporaryAllocator());
    ThreadCleanupMemory();
    EXPECT_FALSE(GetMemoryLabelManager().IsInitialized());
}

// Blocks from before set-up stay with the fallback and can be freed under any label. The size is
// read after set-up, with 5000 and 100 early bytes still live: freeing the first leaves 5000 less,
// and moving the second to the default allocator leaves 5100 less. Byte 99 is the last one copied.
// Freeing the static blocks must lower the figure further.
TEST(MemoryBeforeSetUp, AFallbackBlockFromBeforeSetUpCanBeFreedAfter)
{
    // Set-up happens once per process: do it in a child.
    EXPECT_EXIT(
        {
            MemoryLabelManager& manager = GetMemoryLabelManager();
            BaseAllocator* fallback = manager.GetFallbackAllocator();
            void* early = AllocateWithLabel(5000, 16, kMemBaseObject, 0, "", __LINE__);
            memset(early, 1, 5000);
            void* earlyToMove = AllocateWithLabel(100, 16, kMemDefault, 0, "", __LINE__);
            memset(earlyToMove, 2, 100);
            // Set-up itself may leave blocks in the fallback (static objects of what is linked in).
            PlayerProcessInitialize();
            size_t before = fallback->GetAllocatedMemorySize();
            bool ok = manager.IsInitialized() && manager.GetAllocatorCount() == 5;
            ok = ok && manager.GetAllocatorContainingPtr(early) == fallback;
            FreeWithLabel(early, kMemTexture);
            ok = ok && fallback->GetAllocatedMemorySize() == before - 5000;
            // Moving it under its label hands it to that label's allocator.
            unsigned char* moved = static_cast<unsigned char*>(ReallocateWithLabel(earlyToMove, 200, 16, kMemDefault, 0, "", __LINE__));
            ok = ok && manager.GetAllocator(kMemDefault)->Contains(moved) && moved[99] == 2;
            ok = ok && fallback->GetAllocatedMemorySize() == before - 5100;
            FreeWithLabel(moved, kMemDefault);
            // Static objects made before set-up are freed through any label too.
            FreeWithLabel(gStaticBlock, kMemTempAlloc);
            delete gStaticObject;
            ok = ok && fallback->GetAllocatedMemorySize() < before - 5100;
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
