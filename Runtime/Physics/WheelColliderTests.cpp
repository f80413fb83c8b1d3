/*
 * Checks WheelCollider from two sides: what its getters answer, and what the kit holds for its
 * shape and the body it hangs on. The helpers in the fixture build objects and a complete car, and
 * the tests then change a wheel, read both sides back and, where motion matters, step the world.
 * Expected forces, speeds and sizes follow from the numbers in MakeCar or from the object's scale,
 * so changing one of those shifts the figures the tests compare. Bodies have to exist before their
 * wheels, because a wheel gets its shape only when it finds a body as it is built.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PhysicsTestFixture.h"

namespace
{
    const char* const kNoBody = "WheelCollider requires an attached Rigidbody to function.";

    // A 100 kg box car on the ground slab with a wheel under each bottom corner.
    class WheelColliderTest : public FixedStepPhysicsTest
    {
    protected:
        // The parent is set before the position, so the position lands on an object already in its
        // hierarchy and is a world position, not an offset from the parent.
        static GameObject* Placed(const char* name, const Vector3f& position, GameObject* parent = nullptr)
        {
            GameObject* gameObject = MakeGameObject(name, true);
            if (parent != nullptr)
                TransformOf(gameObject)->SetParent(TransformOf(parent));
            TransformOf(gameObject)->SetPosition(position);
            return gameObject;
        }
        static void Step(int count = 1)
        {
            for (int i = 0; i < count; i++)
                FixedStepPhysicsTest::Step();
        }
        // Equal to the curves a reset wheel carries, which the tests rely on when they compare
        // against it. The slips stay at the struct's 1 and 2; the values rise and the stiffness
        // drops from 1000000 to 1.
        static WheelFrictionCurve Grippy()
        {
            WheelFrictionCurve curve;
            curve.extremumValue = 20000.0f;
            curve.asymptoteValue = 10000.0f;
            curve.stiffnessFactor = 1.0f;
            return curve;
        }

        // The slab is 1 thick and centred at y -0.5, so its top lies at y 0. The box is 0.5 high
        // around y 0.75, so its underside is at 0.5, level with the wheel centres. A radius of 0.3
        // leaves 0.2 to the ground, exactly the suspension distance, so the car starts with its
        // wheels just reaching the slab.
        void MakeCar()
        {
            BoxCollider* ground = Add<BoxCollider>(Placed("ground", Vector3f(0.0f, -0.5f, 0.0f)));
            ground->SetSize(Vector3f(40.0f, 1.0f, 40.0f));
            m_GroundCollider = ground;
            m_Car = Placed("car", Vector3f(0.0f, 0.75f, 0.0f));
            Add<BoxCollider>(m_Car)->SetSize(Vector3f(2.0f, 0.5f, 4.0f));
            m_Body = Add<Rigidbody>(m_Car);
            m_Body->SetMass(100.0f);
            // With both sleep limits at zero a car that has come to rest is not put to sleep for
            // being slow, so the long runs of steps go on simulating it.
            PhysicsKit::SetSleepLinearVelocity(m_Body->GetActor(), 0.0f);
            PhysicsKit::SetSleepAngularVelocity(m_Body->GetActor(), 0.0f);
            // The order fixes the indices: m_Wheels[0] is the wheel at x -0.9 and z -1.5, and the
            // z value changes fastest.
            for (float x : { -0.9f, 0.9f })
                for (float z : { -1.5f, 1.5f })
                {
                    WheelCollider* wheel = Add<WheelCollider>(Placed("wheel", Vector3f(x, 0.5f, z), m_Car));
                    wheel->SetRadius(0.3f);
                    wheel->SetSuspensionDistance(0.2f);
                    JointSpring spring;
                    spring.spring = 20000.0f;
                    spring.damper = 2000.0f;
                    wheel->SetSuspensionSpring(spring);
                    wheel->SetForwardFriction(Grippy());
                    wheel->SetSidewaysFriction(Grippy());
                    m_Wheels.push_back(wheel);
                }
        }
        Vector3f CarVelocity() const { return PhysicsKit::GetLinearVelocity(m_Body->GetActor()); }

        GameObject* m_Car = nullptr;
        Rigidbody* m_Body = nullptr;
        Collider* m_GroundCollider = nullptr;
        std::vector<WheelCollider*> m_Wheels;
    };
}

TEST_F(WheelColliderTest, WithoutARigidBodyAWheelSaysSoAndHasNoShapeWhoseValuesAllAnswerNothing)
{
    GameObject* loose = Placed("loose", Vector3f(0.0f, 2.0f, 0.0f));
    LogEntryCapture log;
    WheelCollider* wheel = Add<WheelCollider>(loose);
    // At least one message is asked for, not an exact number, so building the wheel more than once
    // does not fail the test.
    EXPECT_LE(1, log.Count(kNoBody)) << log.Describe();
    EXPECT_EQ(nullptr, wheel->GetShape());
    EXPECT_FALSE(wheel->GetIsTrigger());
    // These three values are kept in the kit's wheel alone, so without a shape the setters have
    // nowhere to put them and the getters must still answer 0.
    wheel->SetMotorTorque(100.0f);
    wheel->SetBrakeTorque(10.0f);
    wheel->SetSteerAngle(30.0f);
    EXPECT_EQ(0.0f, wheel->GetMotorTorque());
    EXPECT_EQ(0.0f, wheel->GetBrakeTorque());
    EXPECT_EQ(0.0f, wheel->GetSteerAngle());
    EXPECT_EQ(0.0f, wheel->GetRpm());
    EXPECT_FALSE(wheel->IsGrounded());
    WheelGroundHit hit;
    EXPECT_FALSE(wheel->GetGroundHit(hit));

    // A body added afterwards and a rebuild hang the wheel on it.
    Add<Rigidbody>(loose);
    // The wheel looks for its body while it is being built, so the rebuild is what lets it find
    // the one just added.
    wheel->ReCreate();
    ASSERT_NE(nullptr, wheel->GetShape());
    wheel->SetIsTrigger(true);
    EXPECT_FALSE(wheel->GetIsTrigger()) << "a wheel is never a trigger";
}

TEST_F(WheelColliderTest, TheKitWheelGetsScaledSizesTheSlipFlagsMaterialTwoAndEveryChangeWakesTheBody)
{
    GameObject* carried = Placed("carried", Vector3f(0.0f, 5.0f, 0.0f));
    // Three different factors, so a size scaled by the wrong axis gives a wrong number instead of
    // passing by luck.
    TransformOf(carried)->SetLocalScale(Vector3f(3.0f, 2.0f, 5.0f));
    Rigidbody* body = Add<Rigidbody>(carried);
    WheelCollider* wheel = Add<WheelCollider>(carried);
    ASSERT_NE(nullptr, wheel->GetShape());
    EXPECT_EQ(Grippy(), wheel->GetForwardFriction()) << "added wheels are reset";
    EXPECT_EQ(Grippy(), wheel->GetSidewaysFriction());
    // Create stops short of the reset that Add performs, so this wheel still shows the struct's
    // own defaults.
    const WheelCollider* made = Create<WheelCollider>();
    EXPECT_EQ(WheelFrictionCurve(), made->GetForwardFriction());
    EXPECT_EQ(1000000.0f, made->GetSidewaysFriction().stiffnessFactor) << "never reset";

    PhysicsKit::ShapeDescription kit = PhysicsKit::GetShapeDescription(wheel->GetShape());
    EXPECT_EQ(PhysicsKit::kShapeWheel, kit.type);
    EXPECT_EQ(2, kit.materialIndex);
    EXPECT_EQ(6u, kit.wheel.wheelFlags);
    // No mesh is there to fit, so the wheel has radius 1 and suspension distance 0.1; the y scale
    // of 2 makes them 2 and 0.2 in the kit.
    EXPECT_EQ(2.0f, kit.wheel.radius) << "the y scale";
    EXPECT_FLOAT_EQ(0.2f, kit.wheel.suspensionTravel);

    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // held here.
    struct Change
    {
        const char* what;
        void (*apply)(WheelCollider&);
    };
    const Change changes[] = {
        { "radius", [](WheelCollider& w) { w.SetRadius(0.5f); } },
        { "travel", [](WheelCollider& w) { w.SetSuspensionDistance(0.3f); } },
        { "spring", [](WheelCollider& w) { JointSpring s; s.spring = 5.0f; w.SetSuspensionSpring(s); } },
        { "forward curve", [](WheelCollider& w) { w.SetForwardFriction(WheelFrictionCurve()); } },
        { "sideways curve", [](WheelCollider& w) { w.SetSidewaysFriction(WheelFrictionCurve()); } },
        { "mass", [](WheelCollider& w) { w.SetMass(0.0f); } },
        { "motor", [](WheelCollider& w) { w.SetMotorTorque(3.0f); } },
        { "brake", [](WheelCollider& w) { w.SetBrakeTorque(4.0f); } },
        { "steering", [](WheelCollider& w) { w.SetSteerAngle(30.0f); } },
        { "centre", [](WheelCollider& w) { w.SetCenter(Vector3f(0.0f, -1.0f, 0.0f)); } },
    };
    for (const Change& change : changes)
    {
        // The body is put to sleep before each change, so the wake counter read afterwards can
        // only come from that change and not from an earlier one.
        PhysicsKit::PutToSleep(body->GetActor());
        change.apply(*wheel);
        EXPECT_EQ(0.39999998f, PhysicsKit::GetWakeCounter(body->GetActor())) << change.what;
    }
    // The changes add up, so this one reading sees them all: radius 0.5 and travel 0.3 doubled by
    // the y scale to 1 and 0.6, while the spring stays 5 because it is not scaled.
    kit = PhysicsKit::GetShapeDescription(wheel->GetShape());
    EXPECT_EQ(1.0f, kit.wheel.radius);
    EXPECT_FLOAT_EQ(0.6f, kit.wheel.suspensionTravel);
    EXPECT_EQ(5.0f, kit.wheel.spring);
    // A mass of 0 is raised to 0.00001, which keeps its inverse finite: 1 / 0.00001 is 100000.
    EXPECT_EQ(0.00001f, wheel->GetMass());
    EXPECT_FLOAT_EQ(100000.0f, kit.wheel.inverseWheelMass);
    EXPECT_EQ(3.0f, wheel->GetMotorTorque());
    EXPECT_EQ(4.0f, wheel->GetBrakeTorque());
    EXPECT_NEAR(30.0f, wheel->GetSteerAngle(), 1e-4f);
    // The collider speaks degrees and the kit radians: 30 * pi / 180 is 0.5235988.
    EXPECT_NEAR(0.5235988f, kit.wheel.steerAngle, 1e-6f);
    EXPECT_NEAR(-2.0f, kit.localPose.position.y, 1e-5f) << "the centre through the scale";

    // The material is not the wheel's to keep, but a live wheel still takes its index.
    PhysicMaterial* rubber = MakeMaterial("Rubber");
    LogEntryCapture log;
    wheel->SetMaterial(PPtr<PhysicMaterial>(rubber));
    EXPECT_EQ(1, log.Count("Setting the Material property is not supported for Colliders of type WheelCollider.")) << log.Describe();
    EXPECT_EQ(rubber, wheel->GetMaterial().Resolve());
    EXPECT_EQ(rubber->GetMaterialIndex(), PhysicsKit::GetShapeDescription(wheel->GetShape()).materialIndex);
}

TEST_F(WheelColliderTest, FittingTakesTheMeshBoundsAndTheStoredFormHasTheWheelsOwnFields)
{
    GameObject* meshed = Placed("meshed", Vector3f(0.0f, 0.0f, 0.0f));
    Mesh* mesh = Create<Mesh>();
    // The last argument holds half sizes. The fitted radius is the 0.4 among them, not the full
    // 0.8, and the suspension distance comes out at a tenth of it, 0.04.
    mesh->SetBounds(AABB(Vector3f(0.0f, 0.25f, 0.0f), Vector3f(0.2f, 0.4f, 0.4f)));
    Add<MeshFilter>(meshed)->SetSharedMesh(mesh);
    Add<Rigidbody>(meshed);
    WheelCollider* wheel = Add<WheelCollider>(meshed);
    EXPECT_EQ(Vector3f(0.0f, 0.25f, 0.0f), wheel->GetCenter());
    EXPECT_EQ(0.4f, wheel->GetRadius());
    EXPECT_FLOAT_EQ(0.04f, wheel->GetSuspensionDistance());
    EXPECT_EQ(Grippy(), wheel->GetSidewaysFriction());

    TypeTree tree;
    GenerateTypeTree(*wheel, tree);
    EXPECT_EQ(1, tree.m_Version);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name.c_str() + std::string(":") + child.m_Type.c_str());
    // Vector equality also compares the order, so moving a field in the stored form fails here
    // just as renaming it or changing its type does.
    const std::vector<std::string> expected = { "m_GameObject:PPtr<GameObject>", "m_Center:Vector3f",
                                                "m_Radius:float",                "m_SuspensionDistance:float",
                                                "m_SuspensionSpring:JointSpring", "m_Mass:float",
                                                "m_ForwardFriction:WheelFrictionCurve", "m_SidewaysFriction:WheelFrictionCurve",
                                                "m_Enabled:bool" };
    EXPECT_EQ(expected, fields);

    // Three different numbers, so fields swapped between writing and reading would show.
    JointSpring spring;
    spring.spring = 7.0f;
    spring.damper = 8.0f;
    spring.targetPosition = 0.5f;
    wheel->SetSuspensionSpring(spring);
    wheel->SetMass(20.0f);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBuffer(*wheel, bytes);
    // Made without a reset, this wheel starts with other curves than the one written, so equal
    // friction afterwards must have come from the buffer.
    WheelCollider* loaded = Create<WheelCollider>();
    ReadObjectFromBuffer(*loaded, bytes);
    EXPECT_EQ(spring, loaded->GetSuspensionSpring());
    EXPECT_EQ(20.0f, loaded->GetMass());
    EXPECT_EQ(wheel->GetForwardFriction(), loaded->GetForwardFriction());
    EXPECT_EQ(0.4f, loaded->GetRadius());
}

TEST_F(WheelColliderTest, AFourWheelBodyRestsOnItsWheelsRollsUnderMotorTorqueAndBrakesToAStop)
{
    MakeCar();
    for (WheelCollider* wheel : m_Wheels)
        ASSERT_EQ(m_Body, wheel->GetAttachedRigidbody());
    // Enough steps for the springs to settle before the force is read; each wheel then carries 100
    // * 9.81 / 4, about 245 N.
    Step(100);
    for (WheelCollider* wheel : m_Wheels)
    {
        EXPECT_TRUE(wheel->IsGrounded());
        WheelGroundHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(m_GroundCollider, hit.collider);
        EXPECT_NEAR(100.0f * 9.81f / 4.0f, hit.force, 2.0f) << "a quarter of the weight each";
    }

    // A torque of 30 at radius 0.3 pushes with 100 N, so four wheels give 400 N and 4 m/s² on 100
    // kg. The 50 steps make one second: about 4 m/s and 2 m travelled, which leaves room above the
    // 1.5 asked for. At 4 m/s the axle turns at about 127 revolutions per minute.
    for (WheelCollider* wheel : m_Wheels)
        wheel->SetMotorTorque(30.0f);
    Step(50);
    const Vector3f driven = CarVelocity();
    EXPECT_NEAR(4.0f, driven.z, 0.4f) << "100 N a wheel on 100 kg for a second";
    EXPECT_GT(TransformOf(m_Car)->GetPosition().z, 1.5f) << "the transform follows the body";
    // Rolling: revolutions per minute of the ground speed over the radius.
    EXPECT_NEAR(driven.z / 0.3f / 6.2831855f * 60.0f, m_Wheels[0]->GetRpm(), 8.0f);

    // Torque stays set from step to step, so the motor is cleared first or it would work against
    // the brake. The brake can give 150 / 0.3 = 500 N a wheel, 20 m/s² for the car, which takes
    // off 4 m/s in about 0.2 seconds.
    for (WheelCollider* wheel : m_Wheels)
    {
        wheel->SetMotorTorque(0.0f);
        wheel->SetBrakeTorque(150.0f);
    }
    // Stopped within the half second and held there, rocking a little on its springs.
    Step(25);
    // Taken after the braking distance is over, so the later comparison measures only creep during
    // the next 75 steps.
    const float stoppedAt = TransformOf(m_Car)->GetPosition().z;
    Step(75);
    EXPECT_NEAR(0.0f, CarVelocity().z, 0.1f);
    EXPECT_NEAR(stoppedAt, TransformOf(m_Car)->GetPosition().z, 0.03f);
}

TEST_F(WheelColliderTest, AWheelMovedUnderAnotherBodyStaysOnItsOldBodyUntilItIsMadeAgain)
{
    MakeCar();
    GameObject* other = Placed("trailer", Vector3f(0.0f, 3.0f, 10.0f));
    Rigidbody* trailer = Add<Rigidbody>(other);
    WheelCollider* wheel = m_Wheels[0];
    // Changing the parent alone leaves the shape on the car's actor, and the attached body is
    // still the car's. Only the rebuild searches up the new hierarchy and finds the trailer.
    TransformOf(wheel->GetGameObject())->SetParent(TransformOf(other));
    EXPECT_EQ(m_Body, wheel->GetAttachedRigidbody());
    wheel->ReCreate();
    EXPECT_EQ(trailer, wheel->GetAttachedRigidbody());
}
