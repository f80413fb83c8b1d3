/*
 * Exercises dynamic_array through its life: growth, foreign memory, copying and moving, inserting
 * and erasing, label use and refused allocations. Exact capacities are checked because they show
 * which path the array took, and data pointers because they show whether it moved its elements.
 * Plain ints cover the paths that copy bytes, while core::string covers those that construct and
 * destroy elements one by one. Some checks on ownership rely on the sanitizers, since a wrong free
 * or a leak changes no value a test could compare.
 */
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Core/Memory/MemoryLabelManager.h"
#include "Runtime/Core/Utility/CoreString.h"
#include "Runtime/Core/Utility/dynamic_array.h"
#include "Tests/Support/LogCapture.h"

TEST(DynamicArray, AppendingDoublesCapacityFromOne)
{
    dynamic_array<int> a;
    EXPECT_EQ(kMemDynamicArray, a.get_memory_label());
    EXPECT_EQ(0u, a.capacity());
    EXPECT_EQ(nullptr, a.data());

    // The new capacity is the larger of twice the old one and the size needed: 0 doubles to 0, so
    // the first append takes 1, and the fifth turns 4 into 8.
    const unsigned expected[] = { 1, 2, 4, 4, 8, 8, 8, 8, 16 };
    for (int i = 0; i < 9; i++)
    {
        int& added = a.push_back(i * 10);
        EXPECT_EQ(&a.back(), &added);
        EXPECT_EQ(expected[i], a.capacity()) << "after " << i + 1 << " appends";
    }
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(i * 10, a[i]);
}

TEST(DynamicArray, AppendingToNotOwnedMemoryCopiesItUnderTheArraysLabel)
{
    int foreign[3] = { 1, 2, 3 };
    dynamic_array<int> a(kMemUtility);
    a.assign_external(foreign, foreign + 3);
    EXPECT_FALSE(a.owns_data());
    EXPECT_EQ(foreign, a.data());
    EXPECT_EQ(3u, a.size());
    EXPECT_EQ(3u, a.capacity());

    // Room that is already there stays in the foreign block.
    a.reserve(2);
    EXPECT_EQ(foreign, a.data());

    a.push_back(4);
    EXPECT_TRUE(a.owns_data());
    EXPECT_NE(foreign, a.data());
    EXPECT_EQ(kMemUtility, a.get_memory_label());
    // The capacity word is 0x80000003; shifting it left in 32 bits drops the not-owned bit and
    // leaves 6, which beats the 4 elements needed.
    EXPECT_EQ(6u, a.capacity());
    EXPECT_EQ((std::vector<int>{ 1, 2, 3, 4 }), std::vector<int>(a.begin(), a.end()));
    EXPECT_EQ(1, foreign[0]);
    EXPECT_EQ(2, foreign[1]);
    EXPECT_EQ(3, foreign[2]);
}

TEST(DynamicArray, ClearAndDestructionFreeNothingNotOwned)
{
    // Under the address sanitizer, freeing this stack block would abort the test.
    int foreign[4] = { 5, 6, 7, 8 };
    {
        dynamic_array<int> a;
        a.assign_external(foreign, foreign + 4);
        a.clear();
        EXPECT_EQ(nullptr, a.data());
        EXPECT_EQ(0u, a.size());
        EXPECT_EQ(0u, a.capacity());
        // clear zeroes the whole capacity word, the not-owned bit included, so an emptied array
        // counts as owning again.
        EXPECT_TRUE(a.owns_data());

        // Leaves the array pointing at the stack block when the scope ends, so the destructor is
        // tested as well as clear.
        a.assign_external(foreign, foreign + 4);
    }
    dynamic_array<int> owned;
    owned.push_back(1);
    // Pointing an owning array elsewhere releases its own block first (checked by the leak sanitizer).
    owned.assign_external(foreign, foreign + 2);
    EXPECT_EQ(2u, owned.size());
    EXPECT_EQ(5, owned[0]);
}

TEST(DynamicArray, CopyOfNotOwnedArrayOwnsItsElements)
{
    int foreign[2] = { 9, 10 };
    dynamic_array<int> a;
    a.assign_external(foreign, foreign + 2);
    dynamic_array<int> b(a);
    EXPECT_TRUE(b.owns_data());
    EXPECT_NE(foreign, b.data());
    EXPECT_EQ(2u, b.size());
    EXPECT_EQ(10, b[1]);
}

TEST(DynamicArray, AppendingAnOwnElementWhileGrowing)
{
    dynamic_array<int> a;
    a.push_back(41);
    a.push_back(42);
    // The array must be full here, or the next append would not move the memory its argument
    // refers to. That append grows it to 4, so the one after it takes the path without growth.
    ASSERT_EQ(a.size(), a.capacity());
    a.push_back(a[0]);
    a.push_back(a[1]);
    EXPECT_EQ((std::vector<int>{ 41, 42, 41, 42 }), std::vector<int>(a.begin(), a.end()));
}

TEST(DynamicArray, InsertAndEraseKeepOrder)
{
    dynamic_array<int> a;
    for (int i = 0; i < 4; i++)
        a.push_back(i);
    a.insert(a.begin() + 1, 100);
    EXPECT_EQ((std::vector<int>{ 0, 100, 1, 2, 3 }), std::vector<int>(a.begin(), a.end()));
    // A range taken from the array itself survives the growth it causes.
    ASSERT_EQ(8u, a.capacity());
    // Five elements plus four need 9, more than the 8 available, so the block moves while the
    // source range still points into it.
    a.insert(a.begin(), a.begin() + 1, a.end());
    EXPECT_EQ(16u, a.capacity());
    EXPECT_EQ((std::vector<int>{ 100, 1, 2, 3, 0, 100, 1, 2, 3 }), std::vector<int>(a.begin(), a.end()));
    a.erase(a.begin() + 3, a.begin() + 5);
    a.erase(a.begin());
    EXPECT_EQ((std::vector<int>{ 1, 2, 100, 1, 2, 3 }), std::vector<int>(a.begin(), a.end()));
    unsigned capacity = a.capacity();
    a.resize_initialized(2);
    EXPECT_EQ(capacity, a.capacity());
    a.resize_initialized(4, 7);
    EXPECT_EQ((std::vector<int>{ 1, 2, 7, 7 }), std::vector<int>(a.begin(), a.end()));
    // 16 equals the capacity, so nothing is allocated. Elements 4 to 15 hold no defined values and
    // must not be read.
    a.resize_uninitialized(16);
    EXPECT_EQ(16u, a.size());
    EXPECT_EQ(16u, a.capacity());
}

TEST(DynamicArray, ElementsWithOwnStorageSurviveGrowth)
{
    dynamic_array<core::string> a;
    for (int i = 0; i < 20; i++)
        a.push_back(core::string(i, 'a' + i % 26) + "-long-enough-to-live-on-the-heap");
    a.insert(a.begin(), core::string("front"));
    // Removes the string made for i = 0, so the string made for i is at index i again; a[19]
    // therefore starts with 19 times 'a' + 19, which is 't'.
    a.erase(a.begin() + 1);
    ASSERT_EQ(20u, a.size());
    EXPECT_EQ("front", a[0]);
    EXPECT_EQ(core::string(19, 't') + "-long-enough-to-live-on-the-heap", a[19]);

    dynamic_array<core::string> moved(std::move(a));
    EXPECT_EQ(0u, a.size());
    EXPECT_EQ(20u, moved.size());
    // A moved-from array keeps its label and can be filled again; the copy leaves moved with its
    // own elements.
    a = moved;
    EXPECT_EQ(moved[5], a[5]);
}

TEST(DynamicArray, MemoryComesFromTheArraysLabel)
{
    // TempAlloc has an allocator of its own, so where the block lives shows the label used.
    MemoryLabelManager& manager = GetMemoryLabelManager();
    BaseAllocator* temp = manager.GetAllocator(kMemTempAlloc);
    ASSERT_NE(nullptr, temp);
    // If both labels shared an allocator, the pointer checks below would prove nothing.
    ASSERT_NE(temp, manager.GetAllocator(kMemDynamicArray));

    dynamic_array<int> scratch(kMemTempAlloc);
    int foreign[2] = { 1, 2 };
    scratch.assign_external(foreign, foreign + 2);
    scratch.push_back(3);
    EXPECT_EQ(temp, manager.GetAllocatorContainingPtr(scratch.data()));
    // The array owns its block by now, so this goes through reallocation, where the append before
    // it made a fresh allocation.
    scratch.reserve(64);
    EXPECT_EQ(temp, manager.GetAllocatorContainingPtr(scratch.data()));

    dynamic_array<int> plain;
    plain.push_back(1);
    EXPECT_NE(temp, manager.GetAllocatorContainingPtr(plain.data()));
}

// Room the allocator cannot give (above its largest block) or the capacity field cannot hold is
// reported, and the array keeps what it had: nothing is written through a null block.
TEST(DynamicArray, AllocationsItCannotMakeAreReportedAndChangeNothing)
{
    LogEntryCapture log;
    dynamic_array<float> values(kMemTempAlloc);
    values.push_back(1.5f);
    // 0x20000000 floats are 2 GiB; the count fits the capacity field, so it is the allocator that
    // refuses.
    EXPECT_FALSE(values.resize_initialized(0x20000000u, 0.0f));
    EXPECT_EQ(1u, values.size());
    EXPECT_EQ(1.5f, values[0]);
    EXPECT_FALSE(values.reserve(0x30000000u));
    EXPECT_FALSE(values.resize_uninitialized(0x30000000u));
    EXPECT_EQ(1u, values.capacity());

    dynamic_array<uint8_t> bytes;
    // 0x80000001 is above the field's limit of 0x7fffffff, so this is refused before the allocator
    // is asked.
    EXPECT_FALSE(bytes.resize_initialized(0x80000001u, 7));
    EXPECT_EQ(0u, bytes.size());
    EXPECT_EQ(0u, bytes.capacity());
    EXPECT_TRUE(bytes.owns_data());

    dynamic_array<core::string> names;
    names.push_back(core::string("kept"));
    EXPECT_FALSE(names.resize_initialized(0x10000000u));
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ("kept", names[0]);

    // Four refusals of the allocator and one of the capacity field, each with its line.
    const std::vector<LogEntryCapture::Entry> entries = log.Entries();
    int outOfMemory = 0, capacity = 0;
    for (const LogEntryCapture::Entry& entry : entries)
    {
        outOfMemory += entry.mode == kLogModeOutOfMemory ? 1 : 0;
        capacity += entry.message.find("dynamic_array: no room for 2147483649 elements of 1 bytes") == 0 ? 1 : 0;
    }
    EXPECT_EQ(4, outOfMemory) << log.Describe();
    EXPECT_EQ(1, capacity) << log.Describe();
}
