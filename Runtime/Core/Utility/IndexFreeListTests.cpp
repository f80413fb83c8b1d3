/*
 * Checks the order in which IndexFreeList hands out new and released indices, and that releasing
 * foreign ones leaves that order alone.
 */
#include <gtest/gtest.h>
#include "Runtime/Core/Utility/IndexFreeList.h"

TEST(IndexFreeList, HandsOutFromOneAndReusesLastReleasedFirst)
{
    IndexFreeList list;
    EXPECT_EQ(1u, list.Allocate());
    EXPECT_EQ(2u, list.Allocate());
    list.Release(1);
    EXPECT_EQ(1u, list.Allocate());
    EXPECT_EQ(3u, list.Allocate());

    // The free chain becomes 3, 2, 4: released indices run out before a new one is made.
    list.Release(2);
    list.Release(3);
    EXPECT_EQ(3u, list.Allocate());
    EXPECT_EQ(2u, list.Allocate());
    EXPECT_EQ(4u, list.Allocate());
}

TEST(IndexFreeList, ReleasingAnIndexNeverHandedOutChangesNothing)
{
    IndexFreeList list;
    EXPECT_EQ(1u, list.Allocate());
    list.Release(0);
    list.Release(1000);
    EXPECT_EQ(2u, list.Allocate());
}
