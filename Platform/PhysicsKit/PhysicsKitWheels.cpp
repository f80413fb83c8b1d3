// Ray-cast wheels: each substep a wheel casts its ray from the top of its suspension down its
// local y axis over the travel and its radius; on a hit the suspension's spring and damper
// push the body up at the contact, and the tires push it along the ground. While the tire holds
// (the drive and brake force within its grip) the wheel rolls with the ground; beyond that it
// spins or locks and the tire curve over the slip gives the force. Impulses act at once, so a
// substep's forces do not add up over the next ones.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include <algorithm>
#include <cmath>

namespace PhysicsKit
{
    namespace
    {
        float SignOf(float value) { return value < 0.0f ? -1.0f : 1.0f; }

        // The most the curve gives, at any slip.
        float TireGrip(const TireFunction& f) { return std::max(f.extremumValue, f.asymptoteValue) * f.stiffnessFactor; }

        // The inverse of the body's mass felt by an impulse along the direction at the point.
        float InverseMassAlong(const btRigidBody& body, const btVector3& relative, const btVector3& direction)
        {
            const btVector3 arm = relative.cross(direction);
            return body.getInvMass() + arm.dot(body.getInvInertiaTensorWorld() * arm);
        }

        // An impulse no larger than what brings the velocity along the direction to zero.
        float LimitToStop(float impulse, float velocity, float inverseMass)
        {
            if (!(inverseMass > 0.0f))
                return impulse;
            const float most = std::fabs(velocity) / inverseMass;
            return std::max(-most, std::min(most, impulse));
        }

        // Spin the free wheel by its motor and slow it by its brake, never past a stop.
        void TurnFreeAxle(Shape& wheel, float step)
        {
            const WheelDescription& w = wheel.description.wheel;
            float speed = wheel.axleSpeed + w.motorTorque * w.inverseWheelMass * step;
            const float braking = w.brakeTorque * w.inverseWheelMass * step;
            speed = std::fabs(speed) <= braking ? 0.0f : speed - SignOf(speed) * braking;
            wheel.axleSpeed = speed;
        }

        bool IsDynamicBody(const Actor& actor) { return actor.body != nullptr && (actor.bodyFlags & kBodyKinematic) == 0; }

        // A direction along which the ground holds the contact point still, up to a budget
        // of impulse: the tire sideways, and the brake along the ground.
        struct GripRow
        {
            btVector3 point;
            btVector3 direction;
            btRigidBody* ground;
            float inverseMass;
            float budget;
            float applied;
        };

        struct WheelTouch
        {
            Shape* wheel = nullptr;
            RaycastHit hit;
            btVector3 up;
            btTransform pose;
            btVector3 forward;
            btRigidBody* pushedGround = nullptr;
            bool rolling = false;
            bool simulated = false;
        };

        btVector3 RelativeVelocity(const btRigidBody& body, const btRigidBody* ground, const btVector3& point)
        {
            btVector3 velocity = body.getVelocityInLocalPoint(point - body.getCenterOfMassPosition());
            if (ground != nullptr)
                velocity -= ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
            return velocity;
        }

        void PushPair(btRigidBody& body, btRigidBody* ground, const btVector3& impulse, const btVector3& point, bool simulated)
        {
            if (simulated)
                body.applyImpulse(impulse, point - body.getCenterOfMassPosition());
            if (ground != nullptr)
                ground->applyImpulse(-impulse, point - ground->getCenterOfMassPosition());
        }

        // The suspension's push and the drive, at once; the rows of grip the wheel adds.
        void PushAndDrive(WheelTouch& touch, btRigidBody& body, float step, float share, Detail::Vector<GripRow>& rows)
        {
            Shape& wheel = *touch.wheel;
            const WheelDescription& w = wheel.description.wheel;
            const btVector3 point = Detail::ToBullet(touch.hit.point);
            Actor& groundActor = *touch.hit.shape->actor;
            btRigidBody* ground = groundActor.body;
            btRigidBody* pushed = IsDynamicBody(groundActor) ? ground : nullptr;
            const btVector3 velocity = RelativeVelocity(body, ground, point);

            // The ground's frame: forward as the wheel is steered, laid on the ground.
            const btVector3 normal = Detail::ToBullet(touch.hit.normal);
            const btVector3 steered = touch.pose.getBasis() * btVector3(std::sin(w.steerAngle), 0.0f, std::cos(w.steerAngle));
            btVector3 forward = steered - normal * steered.dot(normal);
            if (forward.length2() < 1e-12f)
                forward = touch.pose.getBasis().getColumn(2);
            forward.normalize();
            const btVector3 lateral = normal.cross(forward).normalized();
            const float forwardSpeed = velocity.dot(forward);
            const float lateralSpeed = velocity.dot(lateral);
            const btVector3 relative = point - body.getCenterOfMassPosition();
            auto inverseMassAlong = [&](const btVector3& direction) {
                float inverse = InverseMassAlong(body, relative, direction);
                if (pushed != nullptr)
                    inverse += InverseMassAlong(*pushed, point - pushed->getCenterOfMassPosition(), direction);
                return inverse;
            };

            // Along the ground the tire carries the drive and the brake while they stay within
            // its grip, the wheel rolling; beyond it the wheel spins or locks on its own and the
            // curve over the slip gives the force.
            const float grip = TireGrip(w.longitudinal) * step;
            const float drive = w.motorTorque / w.radius * step;
            const float brake = w.brakeTorque / w.radius * step;
            float forwardImpulse = 0.0f;
            float slip = 0.0f;
            touch.rolling = std::fabs(drive) + brake <= grip;
            if (touch.rolling)
            {
                // The brake slows the body, never past a stop.
                const float braking = std::min(brake, std::fabs(forwardSpeed) * share / inverseMassAlong(forward));
                forwardImpulse = drive - SignOf(forwardSpeed) * braking;
            }
            else
            {
                TurnFreeAxle(wheel, step);
                slip = wheel.axleSpeed * w.radius - forwardSpeed;
                const float both = inverseMassAlong(forward) + w.radius * w.radius * w.inverseWheelMass;
                forwardImpulse = LimitToStop(SignOf(slip) * EvaluateTireFunction(w.longitudinal, slip) * step, slip, both);
                wheel.axleSpeed -= forwardImpulse * w.radius * w.inverseWheelMass;
            }
            rows.push_back(GripRow{ point, lateral, pushed, inverseMassAlong(lateral), TireGrip(w.lateral) * step, 0.0f });
            PushPair(body, pushed, forward * forwardImpulse, point, touch.simulated);
            touch.pushedGround = pushed;

            touch.forward = forward;
            WheelContact& contact = wheel.contact;
            contact.point = touch.hit.point;
            contact.normal = touch.hit.normal;
            contact.longitudinalDirection = Detail::FromBullet(forward);
            contact.lateralDirection = Detail::FromBullet(lateral);
            contact.longitudinalSlip = slip;
            contact.lateralSlip = lateralSpeed;
            contact.otherShape = touch.hit.shape;
        }

        // The suspension's spring and damper over the motion the tires left: the ground pushes
        // back along its normal (the strut's force along the body's up axis is the wheel's own
        // business). Every wheel reads the same motion before any pushes.
        float LoadOf(const WheelTouch& touch, const btRigidBody& body)
        {
            const WheelDescription& w = touch.wheel->description.wheel;
            const float reach = w.suspensionTravel + w.radius;
            const float compression = std::max(0.0f, std::min(w.suspensionTravel, reach - touch.hit.distance));
            const btVector3 velocity = RelativeVelocity(body, touch.hit.shape->actor->body, Detail::ToBullet(touch.hit.point));
            return std::max(0.0f, w.spring * (compression - w.targetValue * w.suspensionTravel) - w.damper * velocity.dot(touch.up));
        }

        // The rows together, a few rounds over all of them, each holding its point still within
        // its budget: one wheel's push turns the body under the others.
        void SolveGrip(btRigidBody& body, bool simulated, Detail::Vector<GripRow>& rows)
        {
            const int kRounds = 8;
            for (int round = 0; round < kRounds; round++)
            {
                for (GripRow& row : rows)
                {
                    if (!(row.inverseMass > 0.0f))
                        continue;
                    const float speed = RelativeVelocity(body, row.ground, row.point).dot(row.direction);
                    const float total = std::max(-row.budget, std::min(row.budget, row.applied - speed / row.inverseMass));
                    const float change = total - row.applied;
                    row.applied = total;
                    PushPair(body, row.ground, row.direction * change, row.point, simulated);
                }
            }
        }
    }

    float EvaluateTireFunction(const TireFunction& f, float slip)
    {
        const float s = std::fabs(slip);
        float value;
        if (s <= f.extremumSlip)
        {
            // Rising to the extremum with a level top.
            const float t = f.extremumSlip > 0.0f ? s / f.extremumSlip : 1.0f;
            value = f.extremumValue * t * (2.0f - t);
        }
        else if (s < f.asymptoteSlip)
        {
            const float t = (s - f.extremumSlip) / (f.asymptoteSlip - f.extremumSlip);
            value = f.extremumValue + (f.asymptoteValue - f.extremumValue) * t * t * (3.0f - 2.0f * t);
        }
        else
            value = f.asymptoteValue;
        return value * f.stiffnessFactor;
    }

    namespace Detail
    {
        void StepWheels(Scene& scene, float step)
        {
            if (!(step > 0.0f) || scene.wheelCount == 0)
                return;
            Vector<WheelTouch> touches;
            Vector<GripRow> rows;
            for (Actor* actor : scene.actors)
            {
                // Most bodies have no wheel, and their pose is not worked out for nothing.
                if (actor->body == nullptr || std::none_of(actor->shapes.begin(), actor->shapes.end(), [](const Shape* shape) { return IsWheel(*shape); }))
                    continue;
                btRigidBody& body = *actor->body;
                const btTransform world = ActorWorldTransform(*actor);
                touches.clear();
                for (Shape* shape : actor->shapes)
                {
                    if (!IsWheel(*shape))
                        continue;
                    const WheelDescription& w = shape->description.wheel;
                    WheelTouch touch;
                    touch.wheel = shape;
                    touch.pose = world * ToBullet(shape->description.localPose);
                    touch.up = touch.pose.getBasis().getColumn(1).normalized();
                    shape->hasContact = RaycastOthersHeld(scene, *actor, touch.pose.getOrigin(), -touch.up, w.suspensionTravel + w.radius, touch.hit);
                    if (shape->hasContact)
                        touches.push_back(touch);
                    else
                    {
                        shape->contact = WheelContact();
                        TurnFreeAxle(*shape, step);
                    }
                }
                if (touches.empty())
                    continue;
                const bool simulated = IsDynamicBody(*actor) && body.isActive();
                rows.clear();
                // Wheels on the ground share what stops the body, so together they do not
                // overshoot.
                const float share = 1.0f / (float)touches.size();
                for (WheelTouch& touch : touches)
                    touch.simulated = simulated;
                for (WheelTouch& touch : touches)
                    touch.wheel->contact.contactForce = LoadOf(touch, body);
                for (const WheelTouch& touch : touches)
                    PushPair(body, touch.pushedGround, Detail::ToBullet(touch.hit.normal) * (touch.wheel->contact.contactForce * step),
                             Detail::ToBullet(touch.hit.point), simulated);
                for (WheelTouch& touch : touches)
                    PushAndDrive(touch, body, step, share, rows);
                SolveGrip(body, simulated, rows);
                // A rolling wheel turns with the ground it rolls on.
                for (WheelTouch& touch : touches)
                {
                    if (!touch.rolling)
                        continue;
                    const btRigidBody* ground = touch.hit.shape->actor->body;
                    const float speed = RelativeVelocity(body, ground, Detail::ToBullet(touch.hit.point)).dot(touch.forward);
                    touch.wheel->axleSpeed = speed / touch.wheel->description.wheel.radius;
                }
            }
        }
    }
}
