/*
 * Checks the callback arrays and their connection to the engine events by letting tiny functions
 * append one letter each to a shared string, which then shows what ran and in which order. The
 * fixture works on the real global table, so it saves the table, empties it for the test and puts
 * it back afterwards. The last test also swaps the engine's hook structs and restores them.
 */
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Player/EngineLifecycleHooks.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Utilities/GlobalCallbacks.h"

namespace
{
    std::string gGlobalCallbacksTestCalls;

    // Callbacks take no argument, so the letter is a template parameter. Each letter makes a
    // separate function with its own address, which Unregister and the slot checks compare.
    template<char Name>
    void GlobalCallbacksTestRecord()
    {
        gGlobalCallbacksTestCalls += Name;
    }

    class GlobalCallbacksTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The table holds only plain function pointers in fixed arrays, so assignment copies
            // all registrations. Without emptying it, callbacks registered by modules would run
            // inside the tests.
            m_Saved = GetGlobalCallbacks();
            for (CallbackArray& array : GetGlobalCallbacks().arrays)
                array.Clear();
            gGlobalCallbacksTestCalls.clear();
        }
        void TearDown() override { GetGlobalCallbacks() = m_Saved; }

        GlobalCallbacks m_Saved;
    };
}

TEST_F(GlobalCallbacksTest, SlotsFillInOrderAndASeventhFunctionIsIgnored)
{
    CallbackArray& array = GetGlobalCallbacks()[1];
    array.Register(&GlobalCallbacksTestRecord<'a'>);
    array.Register(&GlobalCallbacksTestRecord<'b'>);
    array.Register(&GlobalCallbacksTestRecord<'c'>);
    array.Register(&GlobalCallbacksTestRecord<'d'>);
    array.Register(&GlobalCallbacksTestRecord<'e'>);
    array.Register(&GlobalCallbacksTestRecord<'f'>);
    // There are six slots, so this seventh function finds none empty and is dropped without a sign
    // to the caller.
    array.Register(&GlobalCallbacksTestRecord<'g'>);
    array.Invoke();
    EXPECT_EQ("abcdef", gGlobalCallbacksTestCalls);
    for (CallbackArray::Function slot : array.slots)
        EXPECT_NE(&GlobalCallbacksTestRecord<'g'>, slot);
}

TEST_F(GlobalCallbacksTest, UnregisterClearsEverySlotOfTheFunctionAndFreesThemForReuse)
{
    CallbackArray& array = GetGlobalCallbacks()[3];
    array.Register(&GlobalCallbacksTestRecord<'a'>);
    array.Register(&GlobalCallbacksTestRecord<'b'>);
    array.Register(&GlobalCallbacksTestRecord<'a'>);
    // The slots hold a, b, a before this call and null, b, null after it; b is not moved up.
    array.Unregister(&GlobalCallbacksTestRecord<'a'>);
    array.Invoke();
    EXPECT_EQ("b", gGlobalCallbacksTestCalls);
    EXPECT_EQ(nullptr, array.slots[0]);
    EXPECT_EQ(nullptr, array.slots[2]);

    // Order follows the slots and not the time of registration: c takes slot 0 and so runs before
    // the older b.
    array.Register(&GlobalCallbacksTestRecord<'c'>);
    EXPECT_EQ(&GlobalCallbacksTestRecord<'c'>, array.slots[0]) << "the first empty slot is taken";
    gGlobalCallbacksTestCalls.clear();
    array.Invoke();
    EXPECT_EQ("cb", gGlobalCallbacksTestCalls);

    array.Clear();
    gGlobalCallbacksTestCalls.clear();
    array.Invoke();
    EXPECT_EQ("", gGlobalCallbacksTestCalls);
}

TEST_F(GlobalCallbacksTest, EngineEventsRunOnlyArraysZeroOneTwoAndFive)
{
    // Each array records its own index.
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks[0].Register(&GlobalCallbacksTestRecord<'0'>);
    callbacks[1].Register(&GlobalCallbacksTestRecord<'1'>);
    callbacks[2].Register(&GlobalCallbacksTestRecord<'2'>);
    callbacks[3].Register(&GlobalCallbacksTestRecord<'3'>);
    callbacks[4].Register(&GlobalCallbacksTestRecord<'4'>);
    callbacks[5].Register(&GlobalCallbacksTestRecord<'5'>);
    callbacks[6].Register(&GlobalCallbacksTestRecord<'6'>);
    callbacks[7].Register(&GlobalCallbacksTestRecord<'7'>);

    // The copies must be taken before the installation, which overwrites members of all three
    // structs.
    const LevelLoadHooks savedLevel = GetLevelLoadHooks();
    const EngineLifecycleHooks savedLifecycle = GetEngineLifecycleHooks();
    const ScriptClassLifetimeHooks savedScripts = GetScriptClassLifetimeHooks();
    InstallGlobalCallbackHooks();
    ASSERT_NE(nullptr, GetLevelLoadHooks().afterLevelLoad);
    ASSERT_NE(nullptr, GetLevelLoadHooks().afterLevelUnload);
    ASSERT_NE(nullptr, GetEngineLifecycleHooks().afterGraphicsInitialized);
    GetLevelLoadHooks().afterLevelLoad();
    EXPECT_EQ("0", gGlobalCallbacksTestCalls);
    // The unload hook runs array 2, not array 1, so the digits follow the events and not the
    // table.
    GetLevelLoadHooks().afterLevelUnload();
    EXPECT_EQ("02", gGlobalCallbacksTestCalls);
    GetEngineLifecycleHooks().afterGraphicsInitialized();
    EXPECT_EQ("025", gGlobalCallbacksTestCalls);
    // This event is raised through its notify function, which shows that the installed hook is
    // really called from there.
    NotifyScriptClassesWillChange();
    // The string was never cleared between events, so the missing 3, 4, 6 and 7 show that none of
    // the four events ran those arrays.
    EXPECT_EQ("0251", gGlobalCallbacksTestCalls);
    GetLevelLoadHooks() = savedLevel;
    GetEngineLifecycleHooks() = savedLifecycle;
    GetScriptClassLifetimeHooks() = savedScripts;
}
