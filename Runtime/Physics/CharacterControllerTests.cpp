/*
 * Runs character controllers against box colliders in a real physics scene and compares the
 * outcome with distances worked out by hand. The fixture opens one fixed step and stays in it, so
 * the moves of a test share the same delta time of 0.02 s. The tests call Move or SimpleMove
 * directly and then read the Transform, the flags and the kit's own description of the capsule.
 * Expected positions follow from box faces, the capsule's half height of 1, its radius of 0.5 and
 * the skin width of 0.08. The rest covers stored fields, refused rebuilds and the life of the
 * capsule through disabling and shutdown.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"

namespace
{
    void ExpectCloseTo(const Vector3f& expected, const Vector3f& actual, float tolerance, const std::string& what)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
        EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
        EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
    }

    class CharacterControllerTest : public FixedStepPhysicsTest
    {
    protected:
        void SetUp() override
        {
            FixedStepPhysicsTest::SetUp();
            // Inside a fixed step the delta time is the fixed one.
            m_Time->SetTime(0.1);
            // Asserted, because velocities and gravity below are worked out for a step of 0.02 s
            // and would mean nothing outside it.
            ASSERT_TRUE(m_Time->StepFixedTime());
        }

        static GameObject* Placed(const char* name, const Vector3f& position, const Vector3f& scale = Vector3f(1.0f, 1.0f, 1.0f))
        {
            GameObject* gameObject = MakeGameObject(name, true);
            // Placed before a component is added, so the controller's first capsule already starts
            // at this position and scale.
            TransformOf(gameObject)->SetPosition(position);
            TransformOf(gameObject)->SetLocalScale(scale);
            return gameObject;
        }
        // The box has its collider centred on the object, so a face lies half the size from the
        // given centre: centre y -0.5 with height 1 has its top at 0.
        static BoxCollider* Box(const char* name, const Vector3f& centre, const Vector3f& size)
        {
            BoxCollider* box = static_cast<BoxCollider*>(AddComponent(*Placed(name, centre), kClassID_BoxCollider, nullptr));
            box->SetSize(size);
            return box;
        }
        // Adding the component to an object without renderer or mesh fits it to radius 0.5 and
        // height 2, not the constructor's 0.3. Standing on a floor at 0, its position is therefore
        // 1 + 0.08 = 1.08.
        static CharacterController* Walker(const Vector3f& position, const Vector3f& scale = Vector3f(1.0f, 1.0f, 1.0f))
        {
            return static_cast<CharacterController*>(AddComponent(*Placed("walker", position, scale), kClassID_CharacterController, nullptr));
        }
        static PhysicsKit::CapsuleControllerDescription Kit(const CharacterController* controller)
        {
            // Reads what the kit holds and not the component's fields, so it shows whether a
            // setter got through. It needs a live controller.
            return PhysicsKit::GetControllerDescription(controller->GetController());
        }
        static Vector3f PositionOf(const Component* component) { return TransformOf(component->GetGameObject())->GetPosition(); }

    };
}

TEST_F(CharacterControllerTest, TheKitGetsTheCosineOfTheSlopeLimitAndTheScaledCapsule)
{
    CharacterController* controller = Walker(Vector3f(0.0f, 5.0f, 0.0f));
    ASSERT_NE(nullptr, controller->GetController());
    ASSERT_NE(nullptr, controller->GetShape());
    EXPECT_EQ(controller, PhysicsKit::GetShapeUserData(controller->GetShape()));
    const PhysicsKit::CapsuleControllerDescription reset = Kit(controller);
    // The cosine of the default 45 degrees.
    EXPECT_FLOAT_EQ(0.70710677f, reset.slopeLimit);
    EXPECT_EQ(0.08f, reset.skinWidth);
    EXPECT_EQ(0.3f, reset.stepOffset);
    EXPECT_EQ(0.5f, reset.radius) << "added without bounds: radius 0.5, height 2";
    // The kit counts just the straight part: 2 - 2 * 0.5 = 1.
    EXPECT_EQ(1.0f, reset.height);
    EXPECT_EQ(1, reset.climbingMode);
    EXPECT_EQ(2, reset.interactionMode);
    const struct
    {
        float degrees;
        // 120 degrees has a negative cosine and must arrive as 0, like 90.
        float kit;
    } slopes[] = { { 90.0f, 0.0f }, { 120.0f, 0.0f }, { 0.0f, 1.0f }, { 60.0f, 0.5f } };
    for (const auto& slope : slopes)
    {
        // Each call rebuilds the capsule, so Kit has to fetch the controller anew.
        controller->SetSlopeLimit(slope.degrees);
        EXPECT_NEAR(slope.kit, Kit(controller).slopeLimit, 1e-6f) << slope.degrees;
    }

    CharacterController* squashed = Walker(Vector3f(10.0f, 5.0f, 0.0f), Vector3f(1.0f, 0.5f, 1.0f));
    squashed->SetRadius(1.0f);
    squashed->SetHeight(2.0f);
    EXPECT_EQ(1.0f, Kit(squashed).radius);
    // Height 2 scaled by 0.5 is 1, less than the two round ends of radius 1 together; the straight
    // part would be -1 and is held at a tiny positive length.
    EXPECT_EQ(0.00001f, Kit(squashed).height);
    TransformOf(squashed->GetGameObject())->SetLocalScale(Vector3f(2.0f, 4.0f, 1.0f));
    // The larger horizontal scale counts: radius 1 * 2 = 2. The height is 2 * 4 = 8, less two
    // radii of 2, which leaves 4.
    EXPECT_EQ(2.0f, Kit(squashed).radius) << "a scale change resizes the capsule";
    EXPECT_EQ(4.0f, Kit(squashed).height);
}

TEST_F(CharacterControllerTest, TriggersAndRefusedDescriptionsLeaveNoTriggerAndNoController)
{
    CharacterController* controller = Walker(Vector3f(0.0f, 5.0f, 0.0f));
    {
        // Captures the log for this block alone, so the count of one entry belongs to
        // SetIsTrigger.
        LogEntryCapture log;
        controller->SetIsTrigger(true);
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_EQ("A Character Controller cannot be a trigger.", log.Entries()[0].message);
        EXPECT_EQ(controller->GetInstanceID(), log.Entries()[0].context);
    }
    EXPECT_FALSE(controller->GetIsTrigger());

    CharacterController* refused = static_cast<CharacterController*>(AddComponent(*Placed("refused", Vector3f(5.0f, 5.0f, 0.0f)), kClassID_CharacterController, nullptr));
    ASSERT_NE(nullptr, refused->GetController());
    // A negative skin width only comes from a stored file.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*refused, bytes);
    // Made on its own and not added to a game object, so its values can come just from the buffer
    // and not from fitting.
    CharacterController* stored = Create<CharacterController>();
    ReadObjectFromBuffer(*stored, bytes);
    EXPECT_EQ(0.08f, stored->GetSkinWidth());
    EXPECT_EQ(0.5f, stored->GetRadius());
    EXPECT_EQ(2.0f, stored->GetHeight());

    // Radius 0 gives the smallest kit capsule; the kit refuses a negative step offset instead.
    refused->SetStepOffset(-1.0f);
    {
        LogEntryCapture log;
        // The limit is unchanged, yet setting it rebuilds the capsule. That is when the kit sees
        // the negative step offset as part of a whole description.
        refused->SetSlopeLimit(45.0f);
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_EQ("Invalid character controller description", log.Entries()[0].message);
    }
    // The old capsule was released before the new one was asked for, so a refusal leaves neither
    // controller nor shape.
    EXPECT_EQ(nullptr, refused->GetController()) << "the rebuild was refused";
    EXPECT_EQ(nullptr, refused->GetShape());
    const Vector3f before = PositionOf(refused);
    // Without a controller Move returns 0 before it touches the Transform, and SimpleMove reports
    // no ground for the same reason.
    EXPECT_EQ(0u, refused->Move(Vector3f(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(refused->SimpleMove(Vector3f(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(before, PositionOf(refused));
}

TEST_F(CharacterControllerTest, FittingAndTheStoredFormWithoutColliderFields)
{
    GameObject* bare = Placed("bare", Vector3f());
    CharacterController* plain = static_cast<CharacterController*>(AddComponent(*bare, kClassID_CharacterController, nullptr));
    EXPECT_EQ(0.5f, plain->GetRadius());
    EXPECT_EQ(2.0f, plain->GetHeight());

    GameObject* meshed = Placed("meshed", Vector3f(0.0f, 0.0f, 50.0f));
    Mesh* mesh = Create<Mesh>();
    // The maximum corner is centre plus extent: (1.5, 3, 1.25).
    mesh->SetBounds(AABB(Vector3f(0.5f, 1.0f, 0.0f), Vector3f(1.0f, 2.0f, 1.25f)));
    // The mesh has to be there before the controller is added, as fitting happens on adding.
    static_cast<MeshFilter*>(AddComponent(*meshed, kClassID_MeshFilter, nullptr))->SetSharedMesh(mesh);
    CharacterController* fitted = static_cast<CharacterController*>(AddComponent(*meshed, kClassID_CharacterController, nullptr));
    EXPECT_EQ(1.5f, fitted->GetRadius()) << "the larger of max x (1.5) and max z (1.25)";
    // Twice the maximum y of 3, although the bounds themselves are just 4 high: the capsule is
    // centred on the origin, not on the mesh.
    EXPECT_EQ(6.0f, fitted->GetHeight());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), fitted->GetCenter()) << "fitting leaves the centre";

    TypeTree tree;
    GenerateTypeTree(*fitted, tree);
    EXPECT_EQ(2, tree.m_Version);
    std::vector<std::string> fields;
    std::vector<int> flags;
    for (const TypeTree& child : tree.m_Children)
    {
        fields.push_back(child.m_Name.c_str() + std::string(":") + child.m_Type.c_str());
        // The alignment flags are masked out, which leaves the flags that Transfer passes itself.
        flags.push_back(child.m_MetaFlag & ~(kAlignBytesFlag | kAnyChildUsesAlignBytesFlag));
    }
    // The list goes straight from the game object to the height: none of the collider's own fields
    // may show up, and the order is that of the calls in Transfer.
    const std::vector<std::string> expected = { "m_GameObject:PPtr<GameObject>", "m_Height:float",        "m_Radius:float",         "m_SlopeLimit:float",
                                                "m_StepOffset:float",            "m_SkinWidth:float",     "m_MinMoveDistance:float", "m_Center:Vector3f" };
    EXPECT_EQ(expected, fields);
    // The first entry is compared with itself, since the flags of m_GameObject belong to Component
    // and aren't the subject here.
    const std::vector<int> expectedFlags = { flags[0], 0x800, 0x800, 0x800, 0x800, 0x800, 0, 0 };
    EXPECT_EQ(expectedFlags, flags);

    // Values other than the defaults, so that a field left out of the transfer shows up after
    // loading.
    fitted->SetCenter(Vector3f(0.0f, 1.0f, 2.0f));
    fitted->SetSlopeLimit(30.0f);
    fitted->SetStepOffset(0.5f);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*fitted, bytes);
    CharacterController* loaded = Create<CharacterController>();
    ReadObjectFromBuffer(*loaded, bytes);
    EXPECT_EQ(1.5f, loaded->GetRadius());
    EXPECT_EQ(6.0f, loaded->GetHeight());
    EXPECT_EQ(30.0f, loaded->GetSlopeLimit());
    EXPECT_EQ(0.5f, loaded->GetStepOffset());
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 2.0f), loaded->GetCenter());
    dynamic_array<uint8_t> again(kMemTempAlloc);
    WriteObjectToBuffer(*loaded, again);
    // Writing the loaded object again must give the same bytes, which also covers the fields not
    // compared one by one.
    EXPECT_TRUE(bytes.size() == again.size() && std::equal(bytes.begin(), bytes.end(), again.begin()));
}

TEST_F(CharacterControllerTest, MovesStopAtWallsFloorsAndCeilingsWithTheirFlags)
{
    // The faces that matter are the floor's top at y = 0, the wall's near side at x = 2.5 and the
    // ceiling's underside at y = 3.
    Box("floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(40.0f, 1.0f, 40.0f));
    Box("wall", Vector3f(3.0f, 2.0f, 0.0f), Vector3f(1.0f, 4.0f, 10.0f));
    Box("ceiling", Vector3f(-6.0f, 3.5f, 0.0f), Vector3f(4.0f, 1.0f, 4.0f));
    CharacterController* controller = Walker(Vector3f(0.0f, 1.5f, 0.0f));

    // Asks for 1 m down from 1.5, but the capsule's lower end is just 0.5 above the floor, so the
    // floor cuts the move short.
    const uint32_t landed = controller->Move(Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(4u, landed) << "onto the floor";
    EXPECT_TRUE(controller->IsGrounded());
    EXPECT_NEAR(1.0f + 0.08f, PositionOf(controller).y, 0.02f) << "the skin width above the floor";

    const Vector3f start = PositionOf(controller);
    const uint32_t walled = controller->Move(Vector3f(5.0f, 0.0f, 0.0f));
    EXPECT_NE(0u, walled & 1u) << "into the wall";
    // The wall's face less the radius and the skin width: 2.5 - 0.5 - 0.08 = 1.92, far short of
    // the 5 m asked for.
    EXPECT_NEAR(2.5f - 0.5f - 0.08f, PositionOf(controller).x, 0.02f) << "stopped at the wall";
    // Measured against the distance covered, not the 5 m asked for; dividing by 0.02 s turns it
    // into a speed.
    ExpectCloseTo((PositionOf(controller) - start) * (1.0f / 0.02f), controller->GetVelocity(), 1e-2f, "velocity is the move over the step");

    // Along the wall at an angle: the move slides along it.
    const Vector3f beside = PositionOf(controller);
    // The x part is blocked and the z part must survive in full. The wall reaches to z = 5, so the
    // walker is still beside it after 1 m.
    controller->Move(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_NEAR(beside.x, PositionOf(controller).x, 0.08f) << "within the skin width of the wall";
    EXPECT_LT(PositionOf(controller).x, 2.0f - 0.01f) << "never into the wall";
    EXPECT_NEAR(beside.z + 1.0f, PositionOf(controller).z, 0.02f) << "slid along the wall";

    // At x = -6 the walker stands under the middle of the ceiling, which spans -8 to -4, and well
    // away from the wall.
    TransformOf(controller->GetGameObject())->SetPosition(Vector3f(-6.0f, 1.08f, 0.0f));
    // Exactly 2, so neither the sides nor the floor may be reported along with the ceiling.
    EXPECT_EQ(2u, controller->Move(Vector3f(0.0f, 1.0f, 0.0f))) << "under the ceiling";
    // The ceiling's underside less the half height and the skin width: 1.92, where a free move
    // would have reached 2.08.
    EXPECT_NEAR(3.0f - 1.0f - 0.08f, PositionOf(controller).y, 0.02f);
}

TEST_F(CharacterControllerTest, StepsAreClimbedUpToTheStepOffsetAndBoundsFollowTheKitCapsule)
{
    Box("floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(40.0f, 1.0f, 40.0f));
    // Its top is at 0.2, below the step offset of 0.3; the high step's top at 1.0 is above it.
    // Both begin at x = 1.5, and 8 m in z keep the two walkers apart.
    Box("step", Vector3f(2.0f, 0.1f, 0.0f), Vector3f(1.0f, 0.2f, 4.0f));
    Box("high step", Vector3f(2.0f, 0.5f, 8.0f), Vector3f(1.0f, 1.0f, 4.0f));
    CharacterController* low = Walker(Vector3f(0.0f, 1.1f, 0.0f));
    CharacterController* high = Walker(Vector3f(0.0f, 1.1f, 8.0f));
    for (int i = 0; i < 20; i++)
    {
        // Twenty moves add up to 2 m forward, which ends over the step, between x = 1.5 and 2.5.
        // The small downward part keeps the walker on the ground.
        low->Move(Vector3f(0.1f, -0.05f, 0.0f));
        high->Move(Vector3f(0.1f, -0.05f, 0.0f));
    }
    EXPECT_GT(PositionOf(low).x, 1.8f) << "the low step is climbed";
    // Step top, half height and skin width: 1.28.
    EXPECT_NEAR(0.2f + 1.0f + 0.08f, PositionOf(low).y, 0.03f) << "standing on it";
    // The capsule's middle can't come closer to the face than its radius.
    EXPECT_LT(PositionOf(high).x, 1.5f - 0.5f) << "the high step stops it";

    const AABB bounds = low->GetBounds();
    const Vector3f centre = TransformOf(low->GetGameObject())->TransformPoint(low->GetCenter());
    ExpectCloseTo(centre, bounds.m_Center, 1e-5f, "bounds centre");
    // Radius 0.5 to the sides; upwards half the straight part, 0.5, plus the radius.
    ExpectCloseTo(Vector3f(0.5f, 0.5f + 0.5f, 0.5f), bounds.m_Extent, 1e-5f, "bounds extent");
}

TEST_F(CharacterControllerTest, RampsSteeperThanTheSlopeLimitAreNotClimbed)
{
    // Slope limit 45 degrees, step offset 0.3: each ramp rises along +x from the floor at x = 2,
    // z apart; a walker pushes up it for 8 m of moves.
    Box("floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(200.0f, 1.0f, 200.0f));
    // 44 and 46 degrees lie close on both sides of the limit of 45, so an error in turning the
    // angle into a cosine would show.
    const struct
    {
        float degrees;
        bool climbed;
    } ramps[] = { { 30.0f, true }, { 44.0f, true }, { 46.0f, false }, { 60.0f, false }, { 70.0f, false } };
    for (size_t i = 0; i < sizeof(ramps) / sizeof(ramps[0]); i++)
    {
        const float z = 10.0f * float(i);
        const float angle = ramps[i].degrees * 3.14159265f / 180.0f;
        // The top face's point 19 m before the box's middle lies on the floor at x = 2.
        const Vector3f up(-std::sin(angle), std::cos(angle), 0.0f);
        const Vector3f along(std::cos(angle), std::sin(angle), 0.0f);
        // Starting at the foot of the slope, 19 m along and half the thickness down leads to the
        // box's middle. The box is 40 m long, so its last metre reaches below the floor and leaves
        // no edge at the foot that could act as a step.
        BoxCollider* ramp = Box("ramp", Vector3f(2.0f, 0.0f, z) + along * 19.0f - up * 0.5f, Vector3f(40.0f, 1.0f, 4.0f));
        // The angle is in radians here, and a turn about z raises the +x end.
        TransformOf(ramp->GetGameObject())->SetRotation(EulerToQuaternion(Vector3f(0.0f, 0.0f, angle)));
        CharacterController* walker = Walker(Vector3f(0.0f, 1.08f, z));
        ASSERT_EQ(0.3f, walker->GetStepOffset());
        uint32_t flags = 0;
        // 160 moves of 0.05 make the 8 m. The flags of the last move are kept, by which time a
        // blocked walker is pressed against the slope.
        for (int move = 0; move < 160; move++)
            flags = walker->Move(Vector3f(0.05f, -0.05f, 0.0f));
        const float climb = PositionOf(walker).y - 1.08f;
        if (ramps[i].climbed)
        {
            // The foot is about 2 m away, so roughly 6 m are left for climbing; at 30 degrees that
            // is about 6 * 0.577 = 3.5 up, and the steeper ramp gives more.
            EXPECT_GT(climb, 2.5f) << ramps[i].degrees;
            EXPECT_GT(PositionOf(walker).x, 6.0f) << ramps[i].degrees;
        }
        else
        {
            // The step offset may still lift the capsule a little at the foot, so some height is
            // allowed, but no more than one step.
            EXPECT_LE(climb, 0.3f + 0.02f) << ramps[i].degrees << " degrees: no more than the step offset";
            EXPECT_LT(PositionOf(walker).x, 2.0f) << ramps[i].degrees;
            EXPECT_NE(0u, flags & 1u) << ramps[i].degrees << " degrees: the slope is met at the side";
        }
    }

    // A step is still climbed at walking pace, though the capsule first rests on its edge.
    Box("step", Vector3f(2.0f, 0.1f, 60.0f), Vector3f(1.0f, 0.2f, 4.0f));
    CharacterController* walker = Walker(Vector3f(0.0f, 1.08f, 60.0f));
    // 60 moves of 0.04 come to 2.4 m, just short of the step's far edge at 2.5, so the walker must
    // end up standing on it.
    for (int move = 0; move < 60; move++)
        walker->Move(Vector3f(0.04f, -0.05f, 0.0f));
    EXPECT_GT(PositionOf(walker).x, 1.8f) << "on the step";
    EXPECT_NEAR(0.2f + 1.0f + 0.08f, PositionOf(walker).y, 0.03f);
}

TEST_F(CharacterControllerTest, SimpleMoveFallsKeepsAirborneSpeedAndTeleportsStopTheFall)
{
    Box("floor", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(200.0f, 1.0f, 200.0f));
    CharacterController* controller = Walker(Vector3f(0.0f, 1.08f, 0.0f));
    EXPECT_TRUE(controller->SimpleMove(Vector3f(2.0f, 0.0f, 0.0f))) << "standing on the floor";
    // The flags start at 0, so the first call counts as airborne and uses the stored ground speed,
    // which is still zero. Its small fall is what touches the floor.
    EXPECT_EQ(0.0f, PositionOf(controller).x) << "not yet grounded before: no walking";
    // Walking grounded: the speed is taken.
    EXPECT_TRUE(controller->SimpleMove(Vector3f(2.0f, 0.0f, 0.0f)));
    // The call added -9.81 * 0.02 to the fall speed, and the contact below set it back to 0.
    EXPECT_EQ(0.0f, controller->GetFallSpeed()) << "landing clears the fall";

    // Off a ledge: the airborne moves keep the grounded speed whatever they are given.
    TransformOf(controller->GetGameObject())->SetPosition(Vector3f(0.0f, 20.0f, 0.0f));
    // Setting the position goes through TransformChanged, which clears the fall speed but leaves
    // the collision flags alone; the next call depends on that.
    EXPECT_EQ(0.0f, controller->GetFallSpeed());
    const Vector3f top = PositionOf(controller);
    // The last move's flags still say grounded: this speed is taken, then the fall begins.
    EXPECT_FALSE(controller->SimpleMove(Vector3f(2.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(controller->SimpleMove(Vector3f(0.0f, 0.0f, -7.0f)));
    EXPECT_FALSE(controller->SimpleMove(Vector3f(0.0f, 0.0f, -7.0f)));
    // Three calls at the grounded speed of 2 cover 3 * 2 * 0.02 = 0.12 m, though the last two were
    // given no x speed.
    EXPECT_NEAR(top.x + 3.0f * 2.0f * 0.02f, PositionOf(controller).x, 1e-4f) << "the old horizontal speed carries on";
    EXPECT_NEAR(top.z, PositionOf(controller).z, 1e-4f) << "the new one is ignored";
    // Three steps of gravity, -0.5886, with no landing in between to clear it.
    EXPECT_NEAR(-9.81f * 0.06f, controller->GetFallSpeed(), 1e-4f);

    // A rebuild keeps fall speed, velocity and flags.
    const float fall = controller->GetFallSpeed();
    const Vector3f velocity = controller->GetVelocity();
    // Both setters release the capsule and build a new one in mid-air.
    controller->SetCenter(Vector3f(0.0f, 0.5f, 0.0f));
    controller->SetSlopeLimit(30.0f);
    EXPECT_EQ(fall, controller->GetFallSpeed());
    EXPECT_EQ(velocity, controller->GetVelocity());
    // Zero because the last move touched nothing in the air, not because the rebuild cleared it.
    EXPECT_EQ(0u, controller->GetCollisionFlags());
    // The Transform stays where it was and just the capsule moves up by the new centre.
    ExpectCloseTo(PositionOf(controller) + Vector3f(0.0f, 0.5f, 0.0f), controller->GetBounds().m_Center, 1e-4f, "the centre moved the capsule");

    TransformOf(controller->GetGameObject())->SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
    EXPECT_EQ(0.0f, controller->GetFallSpeed()) << "setting the position stops the fall";
}

TEST_F(CharacterControllerTest, TheManagerHoldsTheLiveControllersAndGoesWithPhysics)
{
    ASSERT_NE(nullptr, GetControllerManager());
    CharacterController* first = Walker(Vector3f(0.0f, 5.0f, 0.0f));
    CharacterController* second = Walker(Vector3f(5.0f, 5.0f, 0.0f));
    // The manager's count shows whether capsules are really released, which the components' own
    // pointers can't prove.
    EXPECT_EQ(2, PhysicsKit::GetControllerCount(GetControllerManager()));
    second->SetEnabled(false);
    EXPECT_EQ(nullptr, second->GetController());
    EXPECT_EQ(1, PhysicsKit::GetControllerCount(GetControllerManager()));
    second->SetEnabled(true);
    EXPECT_NE(nullptr, second->GetController());
    // Deactivating the object must release the capsule just as disabling the component does.
    first->GetGameObject()->SetActive(false);
    EXPECT_EQ(nullptr, first->GetController());
    EXPECT_EQ(1, PhysicsKit::GetControllerCount(GetControllerManager()));

    // The second controller is still alive here, so shutdown has to clear its pointer; a later
    // Move would otherwise use a controller that went with the scene.
    CleanupPhysics();
    EXPECT_EQ(nullptr, GetControllerManager());
    EXPECT_EQ(nullptr, second->GetController()) << "forgotten with the scene";
    EXPECT_EQ(0u, second->Move(Vector3f(1.0f, 0.0f, 0.0f)));
    // Physics comes back with an empty manager: the surviving components don't get new capsules by
    // themselves.
    ASSERT_TRUE(InitializePhysics());
    EXPECT_EQ(0, PhysicsKit::GetControllerCount(GetControllerManager()));
}
