/*
 * Exercises ray-cast wheels through a small car standing on the ground slab: the tire curve,
 * refused descriptions, rest on the suspension, drive and brakes, side grip and steering, and an
 * axle turning free in the air. The fixture builds box and wheels as one dynamic actor, and the
 * tests change its state and let simulated time pass before they measure. Expected numbers follow
 * from the constants in Wheel, Curve and MakeCar, so changing one of those means working the
 * tolerances and bounds out again.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Tests/Support/PhysicsKitTestFixture.h"

namespace
{
    // At namespace scope, so that the lambda in the refusal table reads it without a capture and
    // still converts to a plain function pointer.
    const float kWheelInfinity = std::numeric_limits<float>::infinity();

    // A 100 kg box car whose four wheels hang at its bottom corners, over the ground slab.
    class PhysicsKitWheelTest : public PhysicsKitTest
    {
    protected:
        // The top of the suspension is given in the car's frame. The ray reaches travel plus
        // radius below it, 0.2 + 0.3 = 0.5 m, and this reach fixes the heights the tests expect.
        static PhysicsKit::ShapeDescription Wheel(const Vector3f& top)
        {
            PhysicsKit::ShapeDescription shape;
            shape.type = PhysicsKit::kShapeWheel;
            shape.localPose.position = top;
            shape.wheel.radius = 0.3f;
            shape.wheel.suspensionTravel = 0.2f;
            shape.wheel.spring = 20000.0f;
            // Four dampers give 8000 N s/m against a critical value of 2 * sqrt(80000 * 100),
            // about 5657, so the car sinks to rest without bouncing up and down.
            shape.wheel.damper = 2000.0f;
            shape.wheel.inverseWheelMass = 1.0f;
            shape.wheel.longitudinal = Curve();
            shape.wheel.lateral = Curve();
            return shape;
        }
        // Grip is the larger of the two values times the stiffness, here 20000 N per wheel
        // whatever load it carries. The tests ask for 100 N of drive or 500 N of brake per wheel,
        // so on the ground their wheels keep rolling and do not spin or lock.
        static PhysicsKit::TireFunction Curve()
        {
            PhysicsKit::TireFunction curve;
            curve.extremumSlip = 1.0f;
            curve.extremumValue = 20000.0f;
            curve.asymptoteSlip = 2.0f;
            curve.asymptoteValue = 10000.0f;
            curve.stiffnessFactor = 1.0f;
            return curve;
        }

        // At 0.62 m the wheel tops are 0.37 m above the ground, inside the 0.5 m reach, so the
        // springs start 0.13 m compressed and lift the car to its rest height of about 0.74 m.
        void MakeCar(const Vector3f& position = Vector3f(0.0f, 0.62f, 0.0f))
        {
            m_Ground = MakeGround();
            // The box goes in first and stays shape 0. The wheels follow as shapes 1 to 4, left
            // before right and rear before front, so m_Wheels[1] is the front wheel at x = -0.9.
            std::vector<PhysicsKit::ShapeDescription> shapes = { Box(Vector3f(1.0f, 0.25f, 2.0f)) };
            for (float x : { -0.9f, 0.9f })
                for (float z : { -1.5f, 1.5f })
                    shapes.push_back(Wheel(Vector3f(x, -0.25f, z)));
            PhysicsKit::BodyDescription body;
            body.mass = 100.0f;
            // Close to a solid box of 2 x 0.5 x 4 m and 100 kg, which has about 135, 167 and 35
            // about x, y and z.
            body.massSpaceInertia = Vector3f(140.0f, 170.0f, 35.0f);
            PhysicsKit::ActorDescription actor;
            actor.globalPose.position = position;
            // The description only points at the body and the shapes, so both locals have to live
            // until CreateActor has returned.
            actor.body = &body;
            actor.shapes = shapes.data();
            actor.shapeCount = (int)shapes.size();
            m_Car = PhysicsKit::CreateActor(m_Scene, actor);
            ASSERT_NE(nullptr, m_Car);
            // Awake throughout, so that what settles slowly settles all the way.
            PhysicsKit::SetSleepLinearVelocity(m_Car, 0.0f);
            PhysicsKit::SetSleepAngularVelocity(m_Car, 0.0f);
            // Starts at 1 to leave out the box.
            for (int i = 1; i < PhysicsKit::GetShapeCount(m_Car); i++)
                m_Wheels.push_back(PhysicsKit::GetShape(m_Car, i));
        }
        template<class Apply>
        void ForWheels(Apply apply)
        {
            for (PhysicsKit::Shape* wheel : m_Wheels)
                apply(wheel);
        }
        Vector3f Velocity() const { return PhysicsKit::GetLinearVelocity(m_Car); }

        PhysicsKit::Actor* m_Ground = nullptr;
        PhysicsKit::Actor* m_Car = nullptr;
        std::vector<PhysicsKit::Shape*> m_Wheels;
    };
}

TEST_F(PhysicsKitWheelTest, TheTireCurveRisesToItsExtremumAndLevelsOutAtItsAsymptote)
{
    const PhysicsKit::TireFunction curve = Curve();
    EXPECT_EQ(0.0f, PhysicsKit::EvaluateTireFunction(curve, 0.0f));
    // At the extremum the rising part gives 20000 * 1 * (2 - 1), and from the asymptote on the
    // value stays level, so slips of 2 and 50 give the same force.
    EXPECT_FLOAT_EQ(20000.0f, PhysicsKit::EvaluateTireFunction(curve, 1.0f));
    EXPECT_FLOAT_EQ(10000.0f, PhysicsKit::EvaluateTireFunction(curve, 2.0f));
    EXPECT_FLOAT_EQ(10000.0f, PhysicsKit::EvaluateTireFunction(curve, 50.0f));
    EXPECT_FLOAT_EQ(PhysicsKit::EvaluateTireFunction(curve, 0.4f), PhysicsKit::EvaluateTireFunction(curve, -0.4f)) << "the size of the slip counts";
    float last = 0.0f;
    // The rising part is extremumValue * t * (2 - t): 3800 at slip 0.1 and 19800 at 0.9. Past the
    // extremum the curve falls, so a strict rise can be asked for only up to slip 1.
    for (float slip = 0.1f; slip <= 1.0f; slip += 0.1f)
    {
        const float value = PhysicsKit::EvaluateTireFunction(curve, slip);
        EXPECT_GT(value, last) << slip;
        last = value;
    }
    PhysicsKit::TireFunction stiffer = curve;
    stiffer.stiffnessFactor = 2.5f;
    // Slip 1.5 lies halfway between extremum and asymptote, where the blend gives 15000. The
    // stiffness scales the result and not the slip, so the stiffer curve gives 37500.
    EXPECT_FLOAT_EQ(2.5f * PhysicsKit::EvaluateTireFunction(curve, 1.5f), PhysicsKit::EvaluateTireFunction(stiffer, 1.5f));
}

TEST_F(PhysicsKitWheelTest, WheelsAreRefusedWhereTheirDescriptionCannotHoldAndOnStaticActors)
{
    MakeCar();
    struct Case
    {
        const char* what;
        void (*spoil)(PhysicsKit::WheelDescription&);
    };
    // Each entry spoils a single field of an otherwise valid description, so a refusal points at
    // that field. The extremum slip of 3 is wrong only in relation to the asymptote slip of 2.
    const Case refused[] = {
        { "no radius", [](PhysicsKit::WheelDescription& w) { w.radius = 0.0f; } },
        { "infinite radius", [](PhysicsKit::WheelDescription& w) { w.radius = kWheelInfinity; } },
        { "no inverse mass", [](PhysicsKit::WheelDescription& w) { w.inverseWheelMass = 0.0f; } },
        { "negative travel", [](PhysicsKit::WheelDescription& w) { w.suspensionTravel = -0.1f; } },
        { "negative brake", [](PhysicsKit::WheelDescription& w) { w.brakeTorque = -1.0f; } },
        { "negative spring", [](PhysicsKit::WheelDescription& w) { w.spring = -1.0f; } },
        { "negative damper", [](PhysicsKit::WheelDescription& w) { w.damper = -1.0f; } },
        { "extremum past the asymptote", [](PhysicsKit::WheelDescription& w) { w.lateral.extremumSlip = 3.0f; } },
        { "no extremum slip", [](PhysicsKit::WheelDescription& w) { w.longitudinal.extremumSlip = 0.0f; } },
        { "no asymptote value", [](PhysicsKit::WheelDescription& w) { w.longitudinal.asymptoteValue = 0.0f; } },
        { "negative stiffness", [](PhysicsKit::WheelDescription& w) { w.lateral.stiffnessFactor = -1.0f; } },
    };
    for (const Case& c : refused)
    {
        // A fresh description each round keeps one spoiled field from leaking into the next case.
        PhysicsKit::ShapeDescription shape = Wheel(Vector3f());
        c.spoil(shape.wheel);
        // Cleared for each case, so that the count below shows exactly one report per refusal.
        m_Stream.reports.clear();
        EXPECT_EQ(nullptr, PhysicsKit::CreateShape(m_Car, shape)) << c.what;
        EXPECT_EQ(1, m_Stream.Count(PhysicsKit::kErrorInvalidParameter)) << c.what;
    }
    m_Stream.reports.clear();
    EXPECT_EQ(nullptr, PhysicsKit::CreateShape(m_Ground, Wheel(Vector3f()))) << "a wheel needs a body";
    EXPECT_EQ(nullptr, Make(Wheel(Vector3f()), Vector3f(), false));
    EXPECT_EQ(2, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));

    // A refused value leaves the one there was; a wheel setter leaves other shapes alone.
    PhysicsKit::Shape* wheel = m_Wheels[0];
    m_Stream.reports.clear();
    PhysicsKit::SetWheelRadius(wheel, -1.0f);
    PhysicsKit::SetWheelInverseMass(wheel, 0.0f);
    EXPECT_EQ(2, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));
    EXPECT_EQ(0.3f, PhysicsKit::GetShapeDescription(wheel).wheel.radius);
    EXPECT_EQ(1.0f, PhysicsKit::GetShapeDescription(wheel).wheel.inverseWheelMass);
    PhysicsKit::Shape* box = PhysicsKit::GetShape(m_Car, 0);
    PhysicsKit::SetWheelRadius(box, 2.0f);
    // Still the two reports from before: the wheel setter passes over the box without reporting an
    // error.
    EXPECT_EQ(2, m_Stream.Count(PhysicsKit::kErrorInvalidParameter));
    EXPECT_EQ(PhysicsKit::kShapeBox, PhysicsKit::GetShapeDescription(box).type);
    PhysicsKit::SetShapeFlags(wheel, PhysicsKit::kShapeTrigger);
    EXPECT_EQ(0u, PhysicsKit::GetShapeDescription(wheel).flags) << "a wheel is never a trigger";
}

TEST_F(PhysicsKitWheelTest, AFourWheelBodyRestsOnItsSuspensionsWhichCarryItsWeight)
{
    MakeCar();
    // The wheels weigh nothing and give the body no inertia.
    EXPECT_NEAR(100.0f, PhysicsKit::GetMass(m_Car), 1e-3f);
    // Long enough for the springs to settle, so that the forces measured below balance the weight
    // and hold no leftover motion.
    Run(3.0f);
    EXPECT_LT(Magnitude(Velocity()), 0.02f);
    float carried = 0.0f;
    for (PhysicsKit::Shape* wheel : m_Wheels)
    {
        PhysicsKit::WheelContact contact;
        ASSERT_TRUE(PhysicsKit::GetWheelContact(wheel, &contact));
        EXPECT_EQ(PhysicsKit::GetShape(m_Ground, 0), contact.otherShape);
        EXPECT_NEAR(0.0f, contact.point.y, 1e-4f);
        EXPECT_NEAR(1.0f, contact.normal.y, 1e-4f);
        EXPECT_NEAR(1.0f, contact.longitudinalDirection.z, 1e-3f) << "forward is the wheel's z";
        EXPECT_NEAR(1.0f, contact.lateralDirection.x, 1e-3f) << "sideways is its x";
        carried += contact.contactForce;
    }
    // The four contact forces have to add up to 981 N, within 3 percent or about 29 N.
    EXPECT_NEAR(100.0f * 9.81f, carried, 100.0f * 9.81f * 0.03f);
    // Spring 20000 per wheel: each compressed a quarter of the weight over it.
    const float compression = 100.0f * 9.81f / 4.0f / 20000.0f;
    EXPECT_NEAR(0.25f + 0.5f - compression, Height(m_Car), 2e-3f);

    // Lifted off the ground, the wheels touch nothing.
    PhysicsKit::SetGlobalPosition(m_Car, Vector3f(0.0f, 5.0f, 0.0f));
    PhysicsKit::SetLinearVelocity(m_Car, Vector3f());
    // Contacts are found while stepping, so moving the car alone does not clear them. From 5 m the
    // rays end at 4.25 m.
    Run(1.0f / 60.0f);
    for (PhysicsKit::Shape* wheel : m_Wheels)
        EXPECT_FALSE(PhysicsKit::GetWheelContact(wheel, nullptr));
}

TEST_F(PhysicsKitWheelTest, MotorTorqueDrivesTheBodyForwardOnRollingWheelsAndBrakesStopItWithoutReversing)
{
    MakeCar();
    // Lets the suspension settle first, so that the lift from the starting height does not mix
    // with the drive.
    Run(1.0f);
    // 30 N m on wheels of 0.3 m: 100 N each, 4 m/s2 for the 100 kg body.
    ForWheels([](PhysicsKit::Shape* wheel) { PhysicsKit::SetWheelMotorTorque(wheel, 30.0f); });
    Run(1.0f);
    const Vector3f driven = Velocity();
    EXPECT_NEAR(4.0f, driven.z, 0.3f);
    EXPECT_NEAR(0.0f, driven.x, 0.05f);
    // Rolling without slip ties the axle to the ground speed: 4 m/s over 0.3 m is about 13.3
    // rad/s.
    for (PhysicsKit::Shape* wheel : m_Wheels)
        EXPECT_NEAR(driven.z / 0.3f, PhysicsKit::GetWheelAxleSpeed(wheel), 0.5f) << "rolling with the ground (the body pitches a little)";

    // 150 N m: 500 N of brake per wheel, 20 m/s2: stopped within the half second.
    ForWheels([](PhysicsKit::Shape* wheel) {
        // The motor has to go off first, as a rolling wheel adds drive and brake together and the
        // car would stop later.
        PhysicsKit::SetWheelMotorTorque(wheel, 0.0f);
        PhysicsKit::SetWheelBrakeTorque(wheel, 150.0f);
    });
    // Tracks the farthest point during the stop. From 4 m/s at 20 m/s2 that takes about 0.2 s and
    // 0.4 m, so 30 frames cover it, and a car that then rolled backwards would end short of this
    // mark.
    float furthest = PhysicsKit::GetGlobalPose(m_Car).position.z;
    for (int i = 0; i < 30; i++)
    {
        Run(1.0f / 60.0f);
        furthest = std::max(furthest, PhysicsKit::GetGlobalPose(m_Car).position.z);
    }
    Run(1.0f);
    EXPECT_NEAR(0.0f, Velocity().z, 0.02f);
    // It pitches on its springs, but the brake holds it where it stopped.
    EXPECT_NEAR(furthest, PhysicsKit::GetGlobalPose(m_Car).position.z, 0.03f);
}

TEST_F(PhysicsKitWheelTest, TiresStopSidewaysSlidingAndSteeredWheelsTurnTheBody)
{
    MakeCar();
    Run(1.0f);
    // Sideways the wheels have no drive or brake, so only their lateral grip takes up these 300 N
    // s. At 80000 N for all four that needs about 4 ms.
    PhysicsKit::SetLinearVelocity(m_Car, Vector3f(3.0f, 0.0f, 0.0f));
    Run(1.5f);
    EXPECT_NEAR(0.0f, Velocity().x, 0.05f);

    // Front wheels (z = 1.5) steered left of forward while all four drive.
    for (PhysicsKit::Shape* wheel : m_Wheels)
    {
        PhysicsKit::SetWheelMotorTorque(wheel, 30.0f);
        // The front wheels are picked by their place in the car's frame, which does not change as
        // the car moves or turns.
        if (PhysicsKit::GetShapeDescription(wheel).localPose.position.z > 0.0f)
            PhysicsKit::SetWheelSteerAngle(wheel, -0.3f);
    }
    EXPECT_EQ(-0.3f, PhysicsKit::GetShapeDescription(m_Wheels[1]).wheel.steerAngle);
    Run(1.5f);
    // The wheel's forward is (sin, 0, cos) of the angle, so -0.3 gives about (-0.30, 0, 0.96).
    // Both limits are world positions, counted from where the car was made.
    EXPECT_LT(PhysicsKit::GetGlobalPose(m_Car).position.x, -0.2f) << "a negative angle about y steers towards -x";
    EXPECT_GT(PhysicsKit::GetGlobalPose(m_Car).position.z, 1.0f);
}

TEST_F(PhysicsKitWheelTest, AWheelInTheAirSpinsUpByItsMotorAndItsBrakeStopsItAndQueriesNeverMeetWheels)
{
    // Far beyond the 0.5 m reach of the wheels, and with gravity off the car stays there, so the
    // axle turns by motor and brake alone.
    MakeCar(Vector3f(0.0f, 20.0f, 0.0f));
    PhysicsKit::RaiseBodyFlag(m_Car, PhysicsKit::kBodyDisableGravity);
    PhysicsKit::Shape* wheel = m_Wheels[0];
    PhysicsKit::SetWheelInverseMass(wheel, 0.5f);
    PhysicsKit::SetWheelMotorTorque(wheel, 4.0f);
    Run(1.0f);
    // Torque times inverse mass times time: 4 * 0.5 * 1 s = 2 rad/s.
    EXPECT_NEAR(2.0f, PhysicsKit::GetWheelAxleSpeed(wheel), 0.05f);
    PhysicsKit::SetWheelMotorTorque(wheel, 0.0f);
    PhysicsKit::SetWheelBrakeTorque(wheel, 100.0f);
    Run(0.1f);
    // The brake takes off 100 * 0.5 = 50 rad/s each second, so 2 rad/s are gone after 0.04 s. The
    // axle is set to exactly zero and not past it, hence the exact comparison.
    EXPECT_EQ(0.0f, PhysicsKit::GetWheelAxleSpeed(wheel));
    EXPECT_EQ(0.0f, PhysicsKit::GetWheelAxleSpeed(PhysicsKit::GetShape(m_Car, 0))) << "not a wheel";

    // A ray and a sphere right through the wheel's place find only the body's box or nothing.
    const Vector3f wheelTop = PhysicsKit::GetShapeGlobalPose(wheel).position;
    PhysicsKit::RaycastHit hit;
    // Starts 0.4 m below the wheel's top, within its reach, and goes up, so the first thing it may
    // meet is the underside of the box.
    ASSERT_TRUE(PhysicsKit::RaycastClosestShape(m_Scene, wheelTop + Vector3f(0.0f, -0.4f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), 10.0f,
                                                PhysicsKit::kAllShapes, 0xffffffffu, &hit));
    EXPECT_EQ(PhysicsKit::GetShape(m_Car, 0), hit.shape);
    // The centre lies 0.4 m below and 0.4 m outside the box's lower edge, about 0.57 m away, so a
    // radius of 0.35 m misses the box.
    EXPECT_FALSE(PhysicsKit::CheckOverlapSphere(m_Scene, wheelTop + Vector3f(-0.5f, -0.4f, 0.0f), 0.35f, PhysicsKit::kAllShapes, 0xffffffffu));
}
