/*
 * Pins down how Remapper hands out instance IDs: even numbers from one rising counter, one for
 * each pair of file index and local ID, with lookups in both directions that must agree. A
 * preallocated block is tested as a second source of IDs that works by arithmetic but draws on the
 * same counter. Each test builds its own Remapper, so the expected numbers follow from the order
 * of calls inside that test alone.
 */
#include <gtest/gtest.h>
#include <climits>
#include "Runtime/Serialization/Remapper.h"

namespace
{
    // Checks the return value as well as handing back the pair, so a call that passes false and
    // drops the result is still a test. After a miss the pair has the file index -1 it was
    // constructed with.
    SerializedObjectIdentifier Lookup(const Remapper& remapper, int instanceID, bool expectFound = true)
    {
        SerializedObjectIdentifier identifier;
        EXPECT_EQ(expectFound, remapper.InstanceIDToSerializedObjectIdentifier(instanceID, identifier)) << instanceID;
        return identifier;
    }
}

TEST(Remapper, GivesEvenIDsFromTwoInOrderOfFirstMention)
{
    Remapper remapper;
    // Each new pair gets the counter plus two. The file index is part of the key, so local ID 7
    // gives one ID in file 0 and another in file 1, and a negative local ID is an ordinary key.
    EXPECT_EQ(2, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 7)));
    EXPECT_EQ(4, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(1, 7)));
    EXPECT_EQ(6, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, -3)));
    // A known pair gets its old ID back, and file index -1 gets 0 without using up a number, so
    // the counter still stands at 6 afterwards.
    EXPECT_EQ(2, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 7)));
    EXPECT_EQ(0, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(-1, 7)));
    EXPECT_EQ(6, remapper.GetHighestInstanceID());

    EXPECT_TRUE(SerializedObjectIdentifier(1, 7) == Lookup(remapper, 4));
    EXPECT_TRUE(SerializedObjectIdentifier(0, -3) == Lookup(remapper, 6));
    EXPECT_EQ(-1, Lookup(remapper, 8, false).serializedFileIndex);

    // Removal doesn't turn the counter back: 4 is not given out again, and the pair's next ID is 6
    // + 2 = 8.
    remapper.Remove(4);
    Lookup(remapper, 4, false);
    // Gone from both maps: the pair is new again.
    EXPECT_EQ(8, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(1, 7)));
    remapper.Remove(12345);
    EXPECT_TRUE(SerializedObjectIdentifier(0, 7) == Lookup(remapper, 2)) << "removing an unknown ID leaves the others";
}

TEST(Remapper, RemovesAndListsTheIDsOfOneFile)
{
    Remapper remapper;
    // Ordered by file, then local ID, the pairs stand as (2, 1), (3, INT_MIN), (3, INT_MAX), (4,
    // 0). A walk over file 3 that is off by one at either end would drop a or c, or take b or d.
    const int a = remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(3, INT_MIN));
    const int b = remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(2, 1));
    const int c = remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(3, INT_MAX));
    const int d = remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(4, 0));

    InstanceIDSet loaded;
    remapper.GetAllLoadedObjectsForSerializedFile(3, loaded);
    EXPECT_TRUE(loaded.empty()) << "none of them is in memory";

    dynamic_array<int> removed(kMemTempAlloc);
    remapper.RemoveCompleteSerializedFileIndex(3, removed);
    ASSERT_EQ(2u, removed.size());
    EXPECT_EQ(a, removed[0]);
    EXPECT_EQ(c, removed[1]);
    Lookup(remapper, a, false);
    Lookup(remapper, c, false);
    EXPECT_EQ(2, Lookup(remapper, b).serializedFileIndex);
    EXPECT_EQ(4, Lookup(remapper, d).serializedFileIndex);
}

TEST(Remapper, APreallocatedBlockMapsArithmeticallyAndOnlyWhileActive)
{
    Remapper remapper;
    // Uses up 2 and 4 first, so the block starts from a counter that has moved: its base is 4 + 2
    // and its last ID 6 + 2 * 4 = 14.
    remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 1));
    remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 2));
    ASSERT_TRUE(remapper.PreallocateIDs(5, 4));
    // base 6: local L gets 6 + 2L; the counter moves to the block's end.
    EXPECT_EQ(14, remapper.GetHighestInstanceID());
    EXPECT_EQ(8, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(5, 1)));
    EXPECT_EQ(14, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(5, 4)));
    EXPECT_TRUE(SerializedObjectIdentifier(5, 3) == Lookup(remapper, 12));
    EXPECT_TRUE(remapper.IsPreallocatedID(8));
    // The base 6 would belong to local ID 0, which is outside the block; 8 to 14 are inside.
    EXPECT_FALSE(remapper.IsPreallocatedID(6));
    EXPECT_FALSE(remapper.IsPreallocatedID(16));

    // Local IDs outside the block would land on IDs given to others: they get map entries.
    EXPECT_EQ(16, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(5, 9)));
    // By the block's formula -2 would give 6 - 4 = 2, the ID that pair (0, 1) already has. These
    // pairs take the next counter values instead, and so does file 6, because the block belongs to
    // file 5 alone.
    EXPECT_EQ(18, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(5, -2)));
    EXPECT_EQ(20, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(5, 0)));
    EXPECT_EQ(22, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(6, 1)));
    EXPECT_TRUE(SerializedObjectIdentifier(5, 9) == Lookup(remapper, 16));

    // The block's pairs live only in its arithmetic. Once it is cleared, 12 leads nowhere and the
    // same object, asked for again, gets the different ID 24.
    remapper.ClearPreallocatedIDs();
    Lookup(remapper, 12, false);
    EXPECT_FALSE(remapper.IsPreallocatedID(12));
    EXPECT_EQ(0, remapper.PreallocatedInstanceID(5, 3));
    EXPECT_EQ(24, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(5, 3)));
}

TEST(Remapper, RefusesABlockThatWouldNotFitBelowTheLargestID)
{
    struct Case
    {
        // The counter before the request; the block's base is this plus 2.
        int counterFloor;
        LocalIdentifierInFileType highest;
        bool accepted;
    };
    const Case cases[] = {
        { 0, 0x3FFFFFFE, true },  // 2 + 2 * M = INT32_MAX - 1
        { 0, 0x3FFFFFFF, false }, // base + 2 * M = INT32_MAX + 1 would wrap
        { 0, INT_MAX, false },
        { 2000000000, 73741823, false }, // 2000000002 + 147483646 = INT32_MAX + 1
        { 2000000000, 73741822, true },  // INT32_MAX - 1
        { 0, 0, false },
        { 0, -5, false },
    };
    for (const Case& c : cases)
    {
        Remapper remapper;
        remapper.RaiseHighestInstanceID(c.counterFloor);
        EXPECT_EQ(c.accepted, remapper.PreallocateIDs(1, c.highest)) << c.counterFloor << " " << c.highest;
        if (!c.accepted)
        {
            // A refusal leaves no trace: the counter stays, counterFloor + 4 (where local ID 1
            // would have been) is not in a block, and the next pair gets the ordinary next ID.
            EXPECT_EQ(c.counterFloor, remapper.GetHighestInstanceID());
            EXPECT_FALSE(remapper.IsPreallocatedID(c.counterFloor + 4));
            EXPECT_EQ(c.counterFloor + 2, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(1, 1)));
        }
        else
        {
            // A wrapped sum would show up as a negative counter. The highest local ID has to land
            // exactly on the counter, or later IDs could fall inside the block.
            EXPECT_GT(remapper.GetHighestInstanceID(), 0);
            EXPECT_EQ(remapper.GetHighestInstanceID(), remapper.PreallocatedInstanceID(1, c.highest));
        }
    }
    Remapper remapper;
    EXPECT_FALSE(remapper.PreallocateIDs(-1, 3));
}

TEST(Remapper, TheFloorOnlyEverRaisesTheCounter)
{
    Remapper remapper;
    remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 1));
    remapper.RaiseHighestInstanceID(10000);
    EXPECT_EQ(10002, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 2)));
    // The counter is already at 10002, so this changes nothing. Setting it back to 10000 would
    // give out 10002 a second time.
    remapper.RaiseHighestInstanceID(10000);
    EXPECT_EQ(10004, remapper.SerializedObjectIdentifierToInstanceID(SerializedObjectIdentifier(0, 3)));
}
