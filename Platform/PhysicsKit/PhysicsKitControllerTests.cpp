/*
 * Moves capsule controllers through small scenes and checks where they stop, which contact bits a
 * move returns and which shapes are reported. The fixture owns one controller manager and one hit
 * log; the descriptions it builds point at that log, so hits from all controllers of a test land
 * in the same place. Tests therefore clear the logged shapes before a move whose hits they
 * examine. Controllers can be released singly, purged together or go with the manager, which is
 * released before the base fixture is torn down.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Tests/Support/PhysicsKitTestFixture.h"

namespace
{
    // Shapes are kept in order and with repeats, so a test can tell one report from several. The
    // controller counter is separate and is not reset when a test clears the shapes.
    class HitLog : public PhysicsKit::ControllerHitReport
    {
    public:
        int OnShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
        {
            shapes.push_back(hit.shape);
            return PhysicsKit::kControllerActionNone;
        }
        int OnControllerHit(PhysicsKit::Controller*, PhysicsKit::Controller*) override
        {
            controllerHits++;
            return PhysicsKit::kControllerActionNone;
        }
        std::vector<PhysicsKit::Shape*> shapes;
        int controllerHits = 0;
    };

    class PhysicsKitControllerTest : public PhysicsKitTest
    {
    protected:
        void SetUp() override
        {
            PhysicsKitTest::SetUp();
            m_Manager = PhysicsKit::CreateControllerManager(&KitMemory());
            ASSERT_NE(nullptr, m_Manager);
        }
        // The reverse of SetUp: the manager goes first, while the scene its controllers live in
        // still exists.
        void TearDown() override
        {
            PhysicsKit::ReleaseControllerManager(m_Manager);
            PhysicsKitTest::TearDown();
        }
        // With these sizes a capsule standing on ground at height 0 has its centre at 0.5 (half
        // the height) + 0.5 (radius) + 0.05 (skin) = 1.05, the y used by the tests that walk on
        // the ground.
        PhysicsKit::CapsuleControllerDescription Capsule(double x, double y, double z)
        {
            PhysicsKit::CapsuleControllerDescription description;
            description.position[0] = x;
            description.position[1] = y;
            description.position[2] = z;
            description.radius = 0.5f;
            description.height = 1.0f;
            description.skinWidth = 0.05f;
            description.stepOffset = 0.3f;
            description.callback = &m_Hits;
            return description;
        }
        static double Y(const PhysicsKit::Controller* controller)
        {
            double position[3];
            PhysicsKit::GetControllerPosition(controller, position);
            return position[1];
        }

        PhysicsKit::ControllerManager* m_Manager = nullptr;
        HitLog m_Hits;
    };
}

TEST_F(PhysicsKitControllerTest, DescriptionsOutsideTheirRangesAreRefused)
{
    const struct
    {
        const char* what;
        // Each function spoils one field of an otherwise valid description. For the position,
        // infinity minus infinity yields NaN.
        void (*spoil)(PhysicsKit::CapsuleControllerDescription&);
    } cases[] = {
        { "negative skin width", [](PhysicsKit::CapsuleControllerDescription& d) { d.skinWidth = -0.1f; } },
        { "negative step offset", [](PhysicsKit::CapsuleControllerDescription& d) { d.stepOffset = -0.1f; } },
        { "negative slope limit", [](PhysicsKit::CapsuleControllerDescription& d) { d.slopeLimit = -0.5f; } },
        { "zero radius", [](PhysicsKit::CapsuleControllerDescription& d) { d.radius = 0.0f; } },
        { "zero height", [](PhysicsKit::CapsuleControllerDescription& d) { d.height = 0.0f; } },
        { "position not finite", [](PhysicsKit::CapsuleControllerDescription& d) { d.position[1] = 1.0 / 0.0 - 1.0 / 0.0; } },
    };
    for (const auto& c : cases)
    {
        PhysicsKit::CapsuleControllerDescription description = Capsule(0.0, 2.0, 0.0);
        c.spoil(description);
        m_Stream.reports.clear();
        EXPECT_EQ(nullptr, PhysicsKit::CreateController(m_Manager, m_Scene, description)) << c.what;
        EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidParameter)) << c.what;
    }
    EXPECT_EQ(0, PhysicsKit::GetControllerCount(m_Manager));
    // The same description left unspoiled is accepted, so the refusals above come from the changed
    // fields.
    PhysicsKit::Controller* made = PhysicsKit::CreateController(m_Manager, m_Scene, Capsule(0.0, 2.0, 0.0));
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(PhysicsKit::GetBodyFlags(PhysicsKit::GetControllerActor(made)) & PhysicsKit::kBodyKinematic) << "the others meet a kinematic body";
    PhysicsKit::PurgeControllers(m_Manager);
    EXPECT_EQ(0, PhysicsKit::GetControllerCount(m_Manager));
    // The scene has no ground or other bodies, so a count of 0 means that purging also removed the
    // controller's own actor.
    EXPECT_EQ(0, PhysicsKit::GetActorCount(m_Scene)) << "its actor went with it";
}

TEST_F(PhysicsKitControllerTest, MovesMeetOnlyActiveGroupsAndNoTriggersAndControllersAreNotShapeHits)
{
    PhysicsKit::Actor* ground = MakeGround(3);
    // Placed at x = 2, the trigger spans x from 1.5 to 2.5 and lies across the later walk from 0
    // to 4.
    PhysicsKit::ShapeDescription trigger = Box(Vector3f(0.5f, 2.0f, 5.0f));
    trigger.flags = PhysicsKit::kShapeTrigger;
    Make(trigger, Vector3f(2.0f, 1.0f, 0.0f), false);
    PhysicsKit::Controller* walker = PhysicsKit::CreateController(m_Manager, m_Scene, Capsule(0.0, 1.05, 0.0));
    PhysicsKit::Controller* other = PhysicsKit::CreateController(m_Manager, m_Scene, Capsule(-3.0, 1.05, 0.0));
    ASSERT_TRUE(walker != nullptr && other != nullptr);

    // Ground in group 3 left out: the fall goes through it.
    EXPECT_EQ(0u, PhysicsKit::MoveController(walker, Vector3f(0.0f, -0.5f, 0.0f), ~(1u << 3), 0.0f, 1.0f));
    // The full move was made, 1.05 - 0.5 = 0.55, because the mask has bit 3, the ground's group,
    // cleared.
    EXPECT_NEAR(0.55, Y(walker), 1e-4);
    const double back[3] = { 0.0, 1.05, 0.0 };
    PhysicsKit::SetControllerPosition(walker, back);
    // Back at 1.05 the capsule is just the skin width above the ground, so the same move is now
    // blocked, which gives 4.
    EXPECT_EQ(4u, PhysicsKit::MoveController(walker, Vector3f(0.0f, -0.5f, 0.0f), ~0u, 0.0f, 1.0f));
    // The log was not cleared after the first fall, so a single entry also shows that the fall
    // reported nothing.
    ASSERT_EQ(1u, m_Hits.shapes.size());
    EXPECT_EQ(PhysicsKit::GetShape(ground, 0), m_Hits.shapes[0]);

    // Through the trigger, along the ground.
    m_Hits.shapes.clear();
    EXPECT_EQ(4u, PhysicsKit::MoveController(walker, Vector3f(4.0f, 0.0f, 0.0f), ~0u, 0.0f, 1.0f));
    EXPECT_EQ(std::vector<PhysicsKit::Shape*>{ PhysicsKit::GetShape(ground, 0) }, m_Hits.shapes) << "one hit for the ground however often it was met";

    // Into the other controller: it stops the move but is no shape hit.
    m_Hits.shapes.clear();
    // The centres are 1.5 apart and the radii add up to 1, so a move of 2 has to run into the
    // other capsule. Leaving the ground's group out of the mask keeps its shape out of the log and
    // its bit out of the result.
    const double beside[3] = { -1.5, 1.05, 0.0 };
    PhysicsKit::SetControllerPosition(walker, beside);
    EXPECT_EQ(1u, PhysicsKit::MoveController(walker, Vector3f(-2.0f, 0.0f, 0.0f), ~(1u << 3), 0.0f, 1.0f));
    EXPECT_TRUE(m_Hits.shapes.empty());
    EXPECT_EQ(1, m_Hits.controllerHits);

    // Shorter than the minimum distance: nothing moves.
    const double before = Y(walker);
    EXPECT_EQ(0u, PhysicsKit::MoveController(walker, Vector3f(0.0f, -0.01f, 0.0f), ~0u, 0.1f, 1.0f));
    // Compared exactly: a move of 0.01 under a minimum distance of 0.1 must leave the position
    // untouched, not just close.
    EXPECT_EQ(before, Y(walker));
}

TEST_F(PhysicsKitControllerTest, MovesMeetTurnedWallsAndOffsetShapesOfSettledScenes)
{
    MakeGround();
    // A slab turned 45 degrees about y, its near face 0.25 before its centre (3, 2, 0).
    PhysicsKit::ShapeDescription slab = Box(Vector3f(0.25f, 2.0f, 3.0f));
    PhysicsKit::ActorDescription turned;
    turned.globalPose.position = Vector3f(3.0f, 2.0f, 0.0f);
    // A quaternion takes half the angle: 0.3926991 is an eighth of pi, half of 45 degrees.
    turned.globalPose.rotation = Quaternionf(0.0f, std::sin(0.3926991f), 0.0f, std::cos(0.3926991f));
    turned.shapes = &slab;
    turned.shapeCount = 1;
    PhysicsKit::Actor* wall = PhysicsKit::CreateActor(m_Scene, turned);
    // Two boxes of one actor at (0, 0, 8): the one met stands 3 to the side of the actor.
    PhysicsKit::ShapeDescription parts[2] = { Box(Vector3f(0.5f, 0.5f, 0.5f)), Box(Vector3f(0.5f, 2.0f, 2.0f)) };
    // This box covers z from 6 to 7, while the walker at z = 8 with radius 0.5 reaches down to
    // 7.5. It passes beside this box and meets only the second one.
    parts[0].localPose.position = Vector3f(0.0f, 0.5f, -1.5f);
    parts[1].localPose.position = Vector3f(3.0f, 2.0f, 0.0f);
    PhysicsKit::ActorDescription pair;
    pair.globalPose.position = Vector3f(0.0f, 0.0f, 8.0f);
    pair.shapes = parts;
    pair.shapeCount = 2;
    PhysicsKit::Actor* block = PhysicsKit::CreateActor(m_Scene, pair);
    ASSERT_TRUE(wall != nullptr && block != nullptr);
    // A stepped scene, as in a game: the broadphase holds its boxes grown by the contact threshold.
    PhysicsKit::Simulate(m_Scene, 0.0f);

    // Head-on (no slide): each stops the skin width before the shape and reports it.
    const double half = std::sqrt(0.5);
    // The turned wall's centre lies 3 * 0.7071 = 2.121 along the walking direction; taking off
    // 0.25, 0.5 and 0.05 leaves a stop at 1.321. The offset box has its near face at x = 2.5,
    // which gives 1.95.
    const struct
    {
        const char* what;
        double z;
        Vector3f direction;
        PhysicsKit::Shape* met;
        double stop;
    } cases[] = {
        { "the turned wall", 0.0, Vector3f((float)half, 0.0f, (float)-half), PhysicsKit::GetShape(wall, 0), 3.0 * half - 0.25 - 0.5 - 0.05 },
        { "the offset box", 8.0, Vector3f(1.0f, 0.0f, 0.0f), PhysicsKit::GetShape(block, 1), 2.5 - 0.5 - 0.05 },
    };
    for (const auto& c : cases)
    {
        PhysicsKit::Controller* walker = PhysicsKit::CreateController(m_Manager, m_Scene, Capsule(0.0, 1.05, c.z));
        ASSERT_NE(nullptr, walker) << c.what;
        m_Hits.shapes.clear();
        // The result 5 combines the 1 of a sideways block with the 4 of the ground. The move of 5
        // units is longer than either stop distance.
        EXPECT_EQ(5u, PhysicsKit::MoveController(walker, c.direction * 5.0f, ~0u, 0.0f, 1.0f)) << c.what;
        double position[3];
        PhysicsKit::GetControllerPosition(walker, position);
        EXPECT_NEAR(c.stop * c.direction.x, position[0], 0.01) << c.what;
        EXPECT_NEAR(c.z + c.stop * c.direction.z, position[2], 0.01) << c.what;
        // Searched for instead of compared with the whole log, because the ground may be reported
        // in the same move.
        EXPECT_NE(m_Hits.shapes.end(), std::find(m_Hits.shapes.begin(), m_Hits.shapes.end(), c.met)) << c.what;
        // Released in each round so that a capsule from one case is not an obstacle in the next.
        PhysicsKit::ReleaseController(m_Manager, walker);
    }
}
