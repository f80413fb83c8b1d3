#include <gtest/gtest.h>
#include "Runtime/Objects/ObjectModelTestFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/StoredBytes.h"

namespace
{
    typedef ObjectModelTest TimeManagerTest;
}

TEST_F(TimeManagerTest, TheThreeSettingsAreStoredInOrder)
{
    TimeManager* time = Create<TimeManager>();
    dynamic_array<uint8_t> written(kMemTempAlloc);
    WriteObjectToBuffer(*time, written);
    EXPECT_TRUE(StoredBytes().Float(0.02f).Float(0.33333334f).Float(1.0f).Equals(written));

    ReadObjectFromBuffer(*time, StoredBytes().Float(0.05f).Float(0.25f).Float(0.5f).Array());
    EXPECT_FLOAT_EQ(0.05f, time->GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(0.25f, time->GetMaximumDeltaTime());
    EXPECT_FLOAT_EQ(0.5f, time->GetTimeScale());

    TypeTree tree;
    GenerateTypeTree(*time, tree);
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "Fixed Timestep"));
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "Maximum Allowed Timestep"));
    EXPECT_NE(nullptr, FindTypeTreeByPath(tree, "m_TimeScale"));
}

TEST_F(TimeManagerTest, TheConsistencyCheckClampsTheSteps)
{
    struct Case
    {
        float fixed, maximum, expectedFixed, expectedMaximum;
    };
    const Case cases[] = { { 0.0f, 0.1f, 0.0001f, 0.1f }, { 20.0f, 1.0f, 10.0f, 10.0f }, { 0.02f, 0.01f, 0.02f, 0.02f } };
    for (const Case& c : cases)
    {
        TimeManager* time = Create<TimeManager>();
        ReadObjectFromBuffer(*time, StoredBytes().Float(c.fixed).Float(c.maximum).Float(1.0f).Array());
        time->CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedFixed, time->GetFixedDeltaTime()) << c.fixed;
        EXPECT_FLOAT_EQ(c.expectedMaximum, time->GetMaximumDeltaTime()) << c.maximum;
    }
}

TEST_F(TimeManagerTest, TheInstalledManagerIsTheOneOfSlotSeven)
{
    TimeManager* time = Create<TimeManager>();
    SetTimeManager(time);
    EXPECT_EQ(time, GetTimeManagerPtr());
    EXPECT_EQ(time, GetManagerFromContext(ManagerContext::kTimeManager));
    DestroySingleObject(time);
    EXPECT_EQ(nullptr, GetTimeManagerPtr());
}
