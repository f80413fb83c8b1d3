/*
 * Follows the 2D physics hooks through their life with the real registrar: still empty after class
 * registration, set once the module has started, empty again after its cleanup. The registrars and
 * player loop callbacks are copied first and put back at the end, because the test replaces both.
 */
#include <gtest/gtest.h>
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/Main/EngineModules.h"
#include "Runtime/Player/Main/PlayerLoop.h"

TEST(Physics2DEngineModuleTest, TheRegistrarHandsTheWorldsStepsToThePlayerLoop)
{
    const PlayerLoopCallbacks saved = GetPlayerLoopCallbacks();
    ClearEngineModulesForTests();
    const EngineModuleRegistrars defaults = GetEngineModuleRegistrars();
    GetEngineModuleRegistrars() = EngineModuleRegistrars{};
    GetEngineModuleRegistrars().physics2D = &RegisterPhysics2DModule;
    // This run only enables the start-up and passes on the installer; no world hook is set yet.
    RunModuleClassRegistrations(nullptr);
    EXPECT_EQ(1, GetEngineModuleCount());
    EXPECT_EQ(nullptr, GetPlayerLoopCallbacks().physics2DFixedStep) << "the world comes with the settings' class start-up";

    StartPhysics2DModuleIfEnabled();
    ASSERT_NE(nullptr, GetPhysics2DWorld());
    ASSERT_NE(nullptr, GetPlayerLoopCallbacks().physics2DFixedStep);
    ASSERT_NE(nullptr, GetPlayerLoopCallbacks().physics2DInterpolation);
    // Called through the loop's slots, as proof that the installed pointers can be run while the
    // world exists.
    GetPlayerLoopCallbacks().physics2DFixedStep();
    GetPlayerLoopCallbacks().physics2DInterpolation();
    CleanupPhysics2DModule();
    EXPECT_EQ(nullptr, GetPlayerLoopCallbacks().physics2DFixedStep);
    EXPECT_EQ(nullptr, GetPlayerLoopCallbacks().physics2DInterpolation);

    GetEngineModuleRegistrars() = defaults;
    GetPlayerLoopCallbacks() = saved;
    ClearEngineModulesForTests();
}
