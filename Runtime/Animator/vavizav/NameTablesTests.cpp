/*
 * Compares both name tables with a JSON manifest that pairs each name with its hash, then tests
 * lookups at and beyond the table limits. The last test starts several threads at once to see that
 * they all receive the same table.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "Runtime/Animator/vavizav/MuscleCurveNames.h"
#include "Runtime/Animator/vavizav/NameID.h"
#include "Tests/Support/FixtureFolders.h"
#include "Tests/Support/LogCapture.h"

using namespace vavizav;

namespace
{
    // A missing file is recorded as a failure that names the folder before parsing is attempted.
    nlohmann::json NameManifest()
    {
        std::ifstream in(AnimatorNameFixtureFolder() + "/manifest.json");
        EXPECT_TRUE(in.good()) << AnimatorNameFixtureFolder();
        return nlohmann::json::parse(in);
    }
}

TEST(MuscleCurveNamesTest, SlotsMatchTheReferenceNamesAndHashes)
{
    animation::InitializeMuscleCurveNames();
    const nlohmann::json slots = NameManifest()["slots"];
    ASSERT_EQ(size_t(animation::kMuscleCurveSlotCount), slots.size());
    const animation::MuscleCurveHash* sorted = animation::GetMuscleCurveHashTable();
    std::set<int32_t> seen;
    // Turns the hash-ordered table back into slot order, so each hash can be compared with the
    // manifest entry of its slot.
    uint32_t hashOfSlot[animation::kMuscleCurveSlotCount] = {};
    for (int i = 0; i < animation::kMuscleCurveSlotCount; i++)
    {
        // A wrong slot must not write outside the array; it is caught by the comparisons that
        // follow.
        if (sorted[i].slot >= 0 && sorted[i].slot < animation::kMuscleCurveSlotCount)
            hashOfSlot[sorted[i].slot] = sorted[i].hash;
    }
    for (int i = 0; i < animation::kMuscleCurveSlotCount; i++)
    {
        const char* name = animation::GetMuscleCurveName(i);
        EXPECT_EQ(slots[i][0].get<std::string>(), name) << i;
        // 128-byte entries, zero past the name.
        EXPECT_EQ(0, name[animation::kMuscleCurveNameSize - 1]);
        EXPECT_EQ(slots[i][1].get<uint32_t>(), hashOfSlot[i]) << name;
        EXPECT_EQ(i, animation::FindMuscleCurveSlot(slots[i][1].get<uint32_t>())) << name;
        if (i > 0)
        {
            // Strictly ascending, because two equal hashes would leave one slot that the lookup
            // can never return.
            EXPECT_LT(sorted[i - 1].hash, sorted[i].hash) << i;
        }
        seen.insert(sorted[i].slot);
    }
    // 134 distinct slots with lowest 0 and highest 133 mean that each slot occurs exactly once.
    EXPECT_EQ(size_t(animation::kMuscleCurveSlotCount), seen.size());
    EXPECT_EQ(0, *seen.begin());
    EXPECT_EQ(133, *seen.rbegin());
    // A hash that belongs to no name must give -1 and not its nearest neighbour.
    EXPECT_EQ(-1, animation::FindMuscleCurveSlot(0x12345678u));
    EXPECT_EQ(std::string("RightHandQ.w"), animation::GetMuscleCurveName(41));
    EXPECT_EQ(std::string("LeftHand.Thumb.Spread"), animation::GetMuscleCurveName(95));
    EXPECT_EQ(nullptr, animation::GetMuscleCurveName(134));
}

TEST(NameIDTest, IdentifiersAreTheHashesOfTheNamesInOrder)
{
    const nlohmann::json names = NameManifest()["name_ids"];
    ASSERT_EQ(size_t(kNameIDCount), names.size());
    const NameID* table = GetNameIDTable();
    for (int i = 0; i < kNameIDCount; i++)
    {
        EXPECT_EQ(names[i][0].get<std::string>(), table[i].name) << i;
        EXPECT_EQ(names[i][1].get<uint32_t>(), table[i].id) << i;
        EXPECT_EQ(table[i].id, GetNameID(i)) << i;
    }
    EXPECT_EQ(0xbe047a60u, GetNameID(0));
    EXPECT_EQ(0x7d7fbe84u, GetNameID(kGravityWeightNameID));
    EXPECT_EQ(0xc233c3b4u, GetNameID(102));

    // In place before the two calls outside the range, which log an assertion in builds without
    // NDEBUG.
    LogEntryCapture log;
    EXPECT_EQ(0u, GetNameID(103));
    EXPECT_EQ(0u, GetNameID(-1));
}

// A process of its own: the table must not exist before the threads ask for it.
TEST(NameIDFirstUseOwnProcess, ConcurrentFirstCallsShareOneTable)
{
    // Each thread writes only its own element and the array is read after all joins, so no lock is
    // needed.
    const NameID* seen[8] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&seen, t] { seen[t] = GetNameIDTable(); });
    for (std::thread& thread : threads)
        thread.join();
    for (const NameID* table : seen)
        EXPECT_EQ(seen[0], table);
    // Checks the contents as well as the address, so a shared but unfinished table would fail.
    EXPECT_EQ(0x7d7fbe84u, seen[7][43].id);
}
