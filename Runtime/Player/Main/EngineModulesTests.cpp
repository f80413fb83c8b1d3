/*
 * Drives the module table with fake registrars that write their calls to one shared list, then
 * compares that list with the expected order. The fixture puts nine fakes into the registrar slots
 * and empties the table around each of its tests. The legacy animation test stands apart: it runs
 * the real registrar and saves and restores the globals it touches.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Player/Main/PlayerLoop.h"

namespace
{
    std::vector<std::string>& Calls()
    {
        // Shared by the fakes, which are plain function pointers and have nowhere else to write; a
        // test clears it between two runs to see the second alone.
        static std::vector<std::string> calls;
        return calls;
    }

    void* gSeenArgument = nullptr;

    // Each N gives its own set of static functions with their own addresses, so a callback without
    // captures can still report which module it belongs to.
    template<int N>
    struct TestModule
    {
        static void RegisterClasses(void* argument)
        {
            gSeenArgument = argument;
            Calls().push_back("classes" + std::to_string(N));
        }
        static void RegisterInternalCalls() { Calls().push_back("icalls" + std::to_string(N)); }
        static void Registrar()
        {
            Calls().push_back("registrar" + std::to_string(N));
            RegisterEngineModule(EngineModule{ &RegisterClasses, &RegisterInternalCalls });
        }
    };

    class EngineModulesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Must come before the run under test: entries left by an earlier test would keep the
            // fake registrars from being called at all.
            ClearEngineModulesForTests();
            Calls().clear();
            EngineModuleRegistrars& registrars = GetEngineModuleRegistrars();
            registrars.navigation = &TestModule<0>::Registrar;
            registrars.animation = &TestModule<1>::Registrar;
            registrars.physics = &TestModule<2>::Registrar;
            registrars.terrain = &TestModule<3>::Registrar;
            registrars.physics2D = &TestModule<4>::Registrar;
            registrars.audio = &TestModule<5>::Registrar;
            registrars.immediateModeGUI = &TestModule<6>::Registrar;
            registrars.network = &TestModule<7>::Registrar;
            registrars.ui = &TestModule<8>::Registrar;
        }
        void TearDown() override
        {
            // Leaves the slots empty, not at their defaults, so a test that needs the defaults has
            // to read them before this fixture has run.
            GetEngineModuleRegistrars() = EngineModuleRegistrars{};
            ClearEngineModulesForTests();
        }
    };

    using Names = std::vector<std::string>;
}

TEST(LegacyAnimationModuleTest, TheDefaultRegistrarPutsAnimationIntoThePlayerLoop)
{
    const PlayerLoopCallbacks saved = GetPlayerLoopCallbacks();
    ClearEngineModulesForTests();
    GetPlayerLoopCallbacks() = PlayerLoopCallbacks{};
    // A copy, not a reference: the slots are emptied just below, and both the animation registrar
    // and the final restore are taken from here.
    EngineModuleRegistrars defaults = GetEngineModuleRegistrars();
    ASSERT_EQ(&RegisterLegacyAnimationModule, defaults.animation);
    GetEngineModuleRegistrars() = EngineModuleRegistrars{};
    // With this one slot filled, the run adds a single entry and no other module touches the
    // player loop.
    GetEngineModuleRegistrars().animation = defaults.animation;
    RegisterEngineModules();
    EXPECT_EQ(1, GetEngineModuleCount());
    const PlayerLoopCallbacks& filled = GetPlayerLoopCallbacks();
    EXPECT_EQ(&AnimationUpdateCallback, filled.animationUpdate);
    EXPECT_EQ(&AnimatorFixedCallbackA, filled.animatorFixed);
    EXPECT_EQ(&AnimatorFixedCallbackB, filled.animatorFixedLate);
    EXPECT_EQ(&AnimatorUpdateCallbackA, filled.animatorUpdate);
    EXPECT_EQ(&AnimatorUpdateCallbackB, filled.animatorUpdateLate);
    GetEngineModuleRegistrars() = defaults;
    GetPlayerLoopCallbacks() = saved;
    ClearEngineModulesForTests();
}

TEST_F(EngineModulesTest, TheTableIsFilledOnceInModuleOrderAndEveryRunCallsAllEntries)
{
    int argument = 0;
    RunModuleClassRegistrations(&argument);
    // The table is filled inside the first run, so all nine registrars are heard before the first
    // class callback.
    EXPECT_EQ((Names{ "registrar0", "registrar1", "registrar2", "registrar3", "registrar4", "registrar5", "registrar6", "registrar7", "registrar8",
                      "classes0", "classes1", "classes2", "classes3", "classes4", "classes5", "classes6", "classes7", "classes8" }),
              Calls());
    EXPECT_EQ(&argument, gSeenArgument);

    Calls().clear();
    RunModuleIcallRegistrations();
    // Adds nothing to the list: the table already holds nine entries, so no registrar is called a
    // second time.
    RegisterEngineModules();
    EXPECT_EQ((Names{ "icalls0", "icalls1", "icalls2", "icalls3", "icalls4", "icalls5", "icalls6", "icalls7", "icalls8" }), Calls());
    EXPECT_EQ(9, GetEngineModuleCount());
}

TEST_F(EngineModulesTest, EmptyRegistrarsAreSkippedAndAFullTableRefusesMore)
{
    GetEngineModuleRegistrars() = EngineModuleRegistrars{};
    GetEngineModuleRegistrars().audio = &TestModule<5>::Registrar;
    RunModuleIcallRegistrations();
    EXPECT_EQ((Names{ "registrar5", "icalls5" }), Calls());

    LogEntryCapture log;
    // The audio fake holds the first entry, so i = 1 to 9 returns 2 to 10 and fills the table.
    for (int i = 1; i < kMaximumEngineModules; i++)
        EXPECT_EQ(i + 1, RegisterEngineModule(EngineModule{ nullptr, nullptr }));
    // The eleventh module leaves the count at 10 and logs the one error checked below.
    EXPECT_EQ(kMaximumEngineModules, RegisterEngineModule(EngineModule{ &TestModule<9>::RegisterClasses, nullptr }));
    EXPECT_EQ(1u, log.Size());
    Calls().clear();
    RunModuleClassRegistrations(nullptr);
    EXPECT_EQ((Names{ "classes5" }), Calls()) << "empty callbacks are skipped, the refused module is absent";
}

namespace
{
    void AddAnotherModule()
    {
        Calls().push_back("adder");
        RegisterEngineModule(EngineModule{ nullptr, &TestModule<7>::RegisterInternalCalls });
    }
}

// A module may register another while its calls are registered; the run reaches it too.
TEST_F(EngineModulesTest, AModuleAddedByAnInternalCallCallbackIsRunToo)
{
    GetEngineModuleRegistrars() = EngineModuleRegistrars{};
    // Registered by hand, so the table counts as filled. The run calls entry 0, which logs "adder"
    // and raises the count to 2; the loop then goes on to entry 1 and logs "icalls7".
    RegisterEngineModule(EngineModule{ nullptr, &AddAnotherModule });
    RunModuleIcallRegistrations();
    EXPECT_EQ((Names{ "adder", "icalls7" }), Calls());
    EXPECT_EQ(2, GetEngineModuleCount());
}
