// Joints over Bullet: six-axis and revolute joints as btGeneric6DofSpring2Constraint, the
// distance joint as a constraint of our own. The kit keeps each joint's description, so what is
// saved is what was loaded; Bullet's constraint is made again from it on every load.
#include <algorithm>
#include <cmath>
#include <limits>
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
    namespace
    {
        // One overload for each kind of value in a description, so the Valid functions can test
        // whole limits and drives in one call. A single NaN or infinity handed to the solver would
        // spread to the poses of the bodies.
        bool JointFinite(float value) { return std::isfinite(value); }
        bool JointFinite(const Vector3f& v) { return JointFinite(v.x) && JointFinite(v.y) && JointFinite(v.z); }
        bool JointFinite(const Quaternionf& q) { return JointFinite(q.x) && JointFinite(q.y) && JointFinite(q.z) && JointFinite(q.w); }
        bool JointFinite(const SoftJointLimit& limit) { return JointFinite(limit.value) && JointFinite(limit.restitution) && JointFinite(limit.spring) && JointFinite(limit.damping); }
        bool JointFinite(const JointDrive& drive) { return JointFinite(drive.spring) && JointFinite(drive.damping) && JointFinite(drive.forceLimit); }
        bool JointFinite(const JointLimit& limit) { return JointFinite(limit.value) && JointFinite(limit.restitution) && JointFinite(limit.hardness); }
        bool JointFinite(const SpringDescription& spring) { return JointFinite(spring.spring) && JointFinite(spring.damper) && JointFinite(spring.targetValue); }

        // Keeps the anchors' distance within its range: one row along the line between them
        // while the distance is outside, soft when the spring is on.
        class DistanceConstraint : public btTypedConstraint
        {
        public:
            DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& anchorA, const btVector3& anchorB)
                : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b)
                , m_AnchorA(anchorA)
                , m_AnchorB(anchorB) {}

            // Copies the description. BuildConstraint calls this before the constraint enters the
            // world, as the range and the spring are read from the copy during a step.
            void Configure(const DistanceJointDescription& description) { m_Description = description; }
            // Anchors are in Bullet's body frames, measured from the centre of mass, not in the
            // actor's own frame.
            void SetAnchors(const btVector3& anchorA, const btVector3& anchorB)
            {
                m_AnchorA = anchorA;
                m_AnchorB = anchorB;
            }
            const btVector3& AnchorA() const { return m_AnchorA; }

            // Bullet calls this before getInfo2 to learn how many rows to set aside. The side is
            // decided here and kept in m_Side, so that both calls agree on it. Within the range
            // there are no rows and the joint exerts no force.
            void getInfo1(btConstraintInfo1* info) override
            {
                m_Side = Side(Distance());
                info->m_numConstraintRows = m_Side != 0 ? 1 : 0;
                info->nub = 6 - info->m_numConstraintRows;
            }

            void getInfo2(btConstraintInfo2* info) override
            {
                const btTransform& a = m_rbA.getCenterOfMassTransform();
                const btTransform& b = m_rbB.getCenterOfMassTransform();
                const btVector3 pa = a * m_AnchorA;
                const btVector3 pb = b * m_AnchorB;
                const btVector3 d = pa - pb;
                const float length = d.length();
                // When the anchors coincide there is no direction to divide out, so x is chosen;
                // without it the row would hold NaN. The minimum can then still push the bodies
                // apart.
                const btVector3 n = length > 1e-6f ? d / length : btVector3(1.0f, 0.0f, 0.0f);
                const btVector3 ra = pa - a.getOrigin();
                const btVector3 rb = pb - b.getOrigin();
                // With these axes the row's velocity is the rate at which the distance grows: the
                // linear and angular motion of A along n less that of B. A positive impulse
                // therefore pushes the anchors apart and a negative one pulls them together.
                const btVector3 angularA = ra.cross(n);
                const btVector3 angularB = -rb.cross(n);
                for (int i = 0; i < 3; i++)
                {
                    info->m_J1linearAxis[i] = n[i];
                    info->m_J1angularAxis[i] = angularA[i];
                    if (info->m_J2linearAxis != nullptr)
                        info->m_J2linearAxis[i] = -n[i];
                    info->m_J2angularAxis[i] = angularB[i];
                }
                // m_Side is not 0 here, since Bullet asks for no data for a constraint without
                // rows.
                const float target = m_Side > 0 ? m_Description.maxDistance : m_Description.minDistance;
                float erp = info->erp;
                if ((m_Description.flags & kDistanceSpringEnabled) != 0)
                {
                    // A spring and damper as a soft row (error reduction and mixing of the step).
                    const float h = 1.0f / info->fps;
                    const float hk = h * m_Description.spring.spring;
                    // With a step of 1/60, a spring of 600 and a damper of 10, hk is 10 and the
                    // sum 20, giving an error reduction of 0.5 and a mixing of 0.05. When both are
                    // 0 the row keeps the solver's own values and stays hard, which also avoids
                    // dividing by 0.
                    const float denominator = hk + m_Description.spring.damper;
                    if (denominator > 0.0f)
                    {
                        erp = hk / denominator;
                        info->cfm[0] = 1.0f / denominator;
                    }
                }
                // The speed wanted along the line. At length 2.5 with a maximum of 2 the
                // difference is -0.5, so the anchors are drawn together; short of the minimum it
                // is positive and they part.
                info->m_constraintError[0] = info->fps * erp * (target - length);
                // The impulse may work in one direction only: the maximum can pull but not push,
                // the minimum push but not pull. With both directions open the joint would hold
                // bodies that are already moving back into the range.
                info->m_lowerLimit[0] = m_Side > 0 ? -SIMD_INFINITY : 0.0f;
                info->m_upperLimit[0] = m_Side > 0 ? 0.0f : SIMD_INFINITY;
            }

            // btTypedConstraint declares both of these pure virtual, so they must exist for the
            // class to be made; parameters are not used here.
            void setParam(int, btScalar, int) override {}
            btScalar getParam(int, int) const override { return 0.0f; }

        private:
            float Distance() const
            {
                const btVector3 pa = m_rbA.getCenterOfMassTransform() * m_AnchorA;
                const btVector3 pb = m_rbB.getCenterOfMassTransform() * m_AnchorB;
                return (pa - pb).length();
            }
            // 1 beyond the maximum, -1 short of the minimum, 0 within.
            int Side(float length) const
            {
                // The maximum is tested first, so it wins when the two ranges contradict each
                // other. Both comparisons are strict: a length exactly at a limit counts as
                // within, and a limit whose flag is off is ignored.
                if ((m_Description.flags & kDistanceMaxEnabled) != 0 && length > m_Description.maxDistance)
                    return 1;
                if ((m_Description.flags & kDistanceMinEnabled) != 0 && length < m_Description.minDistance)
                    return -1;
                return 0;
            }

            btVector3 m_AnchorA;
            btVector3 m_AnchorB;
            DistanceJointDescription m_Description;
            // Set by getInfo1 and read by getInfo2 in the same step.
            int m_Side = 0;
        };
    }

    struct Joint
    {
        Scene* scene;
        JointType type;
        // Simulating joints have a constraint, unbound ones lost an actor, and broken ones went
        // past a break limit. Only a load brings an unbound joint back; a broken one stays broken.
        JointState state;
        // The description of the joint's kind is the one in use.
        D6JointDescription d6;
        RevoluteJointDescription revolute;
        DistanceJointDescription distance;
        // Null unless simulating.
        btTypedConstraint* constraint;
        bool collisionEnabled;
        // Bullet writes here through a pointer during the step, so the joint must stay at its
        // address and outlive its constraint. RemoveConstraint therefore comes before the joint is
        // deleted.
        btJointFeedback feedback;
        // The mass frames Bullet's frames were made with.
        btTransform massLocal[2];
    };

    namespace
    {
        // Gives the shared part of whichever description the joint's type selects, so the type
        // must be set before this is called. It is a reference into the joint, and writing through
        // it changes what a save returns.
        JointDescription& Common(Joint& joint)
        {
            switch (joint.type)
            {
                case kJointRevolute: return joint.revolute;
                case kJointDistance: return joint.distance;
                default: return joint.d6;
            }
        }
        const JointDescription& Common(const Joint& joint) { return Common(const_cast<Joint&>(joint)); }

        // The world has no mass frame of its own, so the identity leaves its anchor as a world
        // position.
        btTransform MassLocal(const Actor* actor) { return actor != nullptr ? actor->massLocal : btTransform::getIdentity(); }

        // The actor's frame (anchor, axis as x, normal as y) in Bullet's body frame; for the
        // world, in the world.
        btTransform BodyFrame(const JointDescription& description, int side)
        {
            btVector3 axis = Detail::ToBullet(description.localAxis[side]);
            btVector3 normal = Detail::ToBullet(description.localNormal[side]);
            // Axes come in any length: (0, 0, 3) is used as (0, 0, 1), and one of nearly no length
            // falls back to x. Only the local copy changes, so the description still saves as
            // given.
            axis = axis.length2() > 1e-12f ? axis.normalized() : btVector3(1.0f, 0.0f, 0.0f);
            // Takes out the part of the normal that lies along the axis, because the basis has to
            // be orthogonal. A normal of (1, 1, 0) with the axis (1, 0, 0) becomes (0, 1, 0).
            normal -= axis * axis.dot(normal);
            // Nothing is left when the normal was zero or parallel to the axis; any perpendicular
            // then serves, and normalising the remainder would divide by 0.
            if (normal.length2() < 1e-12f)
            {
                btVector3 other;
                btPlaneSpace1(axis, normal, other);
            }
            normal.normalize();
            const btVector3 third = axis.cross(normal);
            // The constructor takes rows, so the three vectors are spread across them to end up as
            // the columns of the matrix.
            btMatrix3x3 basis(axis.x(), normal.x(), third.x(), axis.y(), normal.y(), third.y(), axis.z(), normal.z(), third.z());
            const btTransform frame(basis, Detail::ToBullet(description.localAnchor[side]));
            // Bullet's body origin is the centre of mass. With that centre at (0, 0.1, 0) and
            // unrotated, an actor anchor of (0, 0.5, 0) becomes (0, 0.4, 0).
            return MassLocal(description.actors[side]).inverse() * frame;
        }

        // A Bullet constraint always takes two bodies, so a null actor is replaced by Bullet's
        // shared fixed body, which does not move.
        btRigidBody& BodyOf(const Actor* actor) { return actor != nullptr ? *actor->body : btTypedConstraint::getFixedBody(); }

        // The rules shared by the three kinds: at least one actor, two different ones, both of
        // this scene and with a Bullet body to act on, finite frames, and break limits above 0.
        bool ValidCommon(const Scene* scene, const JointDescription& description)
        {
            const Actor* a = description.actors[0];
            const Actor* b = description.actors[1];
            if (a == nullptr && b == nullptr)
                return false;
            if (a == b)
                return false;
            for (const Actor* actor : description.actors)
            {
                if (actor != nullptr && (actor->scene != scene || actor->body == nullptr))
                    return false;
            }
            for (int i = 0; i < 2; i++)
            {
                if (!JointFinite(description.localAnchor[i]) || !JointFinite(description.localAxis[i]) || !JointFinite(description.localNormal[i]))
                    return false;
            }
            // Unlike the other values, the break limits may be infinite, which no measured force
            // exceeds.
            return !std::isnan(description.maxForce) && !std::isnan(description.maxTorque) && description.maxForce > 0.0f && description.maxTorque > 0.0f;
        }

        bool Valid(const Scene* scene, const D6JointDescription& d)
        {
            const int motions[] = { d.xMotion, d.yMotion, d.zMotion, d.swing1Motion, d.swing2Motion, d.twistMotion };
            // The motions are checked as integers because a value outside the three would
            // otherwise pass through SetMotion as free.
            for (int motion : motions)
            {
                if (motion < kMotionLocked || motion > kMotionFree)
                    return false;
            }
            return ValidCommon(scene, d) && JointFinite(d.linearLimit) && JointFinite(d.swing1Limit) && JointFinite(d.swing2Limit) && JointFinite(d.twistLimit.low) &&
                   JointFinite(d.twistLimit.high) && JointFinite(d.xDrive) && JointFinite(d.yDrive) && JointFinite(d.zDrive) && JointFinite(d.swingDrive) &&
                   JointFinite(d.twistDrive) && JointFinite(d.slerpDrive) && JointFinite(d.drivePosition) && JointFinite(d.driveOrientation) &&
                   JointFinite(d.driveLinearVelocity) && JointFinite(d.driveAngularVelocity) && JointFinite(d.projectionDistance) && JointFinite(d.projectionAngle);
        }
        bool Valid(const Scene* scene, const RevoluteJointDescription& d)
        {
            return ValidCommon(scene, d) && JointFinite(d.limits.low) && JointFinite(d.limits.high) && JointFinite(d.motor.velocityTarget) && JointFinite(d.motor.maxForce) &&
                   JointFinite(d.spring);
        }
        bool Valid(const Scene* scene, const DistanceJointDescription& d)
        {
            return ValidCommon(scene, d) && JointFinite(d.minDistance) && JointFinite(d.maxDistance) && d.minDistance >= 0.0f && d.maxDistance >= 0.0f &&
                   JointFinite(d.spring);
        }

        // Bullet reads equal bounds as locked and a lower bound above the upper one as free, hence
        // the 1 and -1 for a free axis. The bounds passed in matter only for a limited motion.
        void SetMotion(btGeneric6DofSpring2Constraint& c, int index, int motion, float low, float high)
        {
            if (motion == kMotionLocked)
                c.setLimit(index, 0.0f, 0.0f);
            else if (motion == kMotionLimited)
                c.setLimit(index, low, high);
            else
                c.setLimit(index, 1.0f, -1.0f);
        }

        // Position and velocity drives are separate bits and may both be on. The enable calls run
        // in either case, so that applying a changed description to an existing constraint also
        // turns a drive off.
        void SetDrive(btGeneric6DofSpring2Constraint& c, int index, const JointDrive& drive, float target, float velocity)
        {
            const bool position = (drive.driveType & kDrivePosition) != 0;
            const bool speed = (drive.driveType & kDriveVelocity) != 0;
            c.enableSpring(index, position);
            if (position)
            {
                c.setStiffness(index, drive.spring);
                c.setDamping(index, drive.damping);
                c.setEquilibriumPoint(index, target);
            }
            c.enableMotor(index, speed);
            if (speed)
            {
                c.setTargetVelocity(index, velocity);
                c.setMaxMotorForce(index, drive.forceLimit);
            }
        }

        // The angles about x, y and z (in that order) that turn to the orientation.
        btVector3 EulerXYZ(const Quaternionf& q)
        {
            btQuaternion rotation(q.x, q.y, q.z, q.w);
            // A quaternion of no length has no direction to normalise, so it counts as no
            // rotation. Other lengths are accepted: (0, 0, 0, 2) becomes the identity and gives
            // three zero angles.
            if (rotation.length2() < 1e-12f)
                return btVector3(0.0f, 0.0f, 0.0f);
            rotation.normalize();
            const btMatrix3x3 m(rotation);
            // m = Rx Ry Rz.
            const float y = std::asin(std::max(-1.0f, std::min(1.0f, (float)m[0][2])));
            const float x = std::atan2(-m[1][2], m[2][2]);
            const float z = std::atan2(-m[0][1], m[0][0]);
            return btVector3(x, y, z);
        }

        // Writes every setting again from the description, so it serves a new constraint as well
        // as one that is already in the world. Indices 0 to 2 are the linear axes; 3 is the turn
        // about the frame's x axis, the twist, and 4 and 5 are the swings.
        void ApplyD6(btGeneric6DofSpring2Constraint& c, const D6JointDescription& d)
        {
            // Linear and swing limits are a single number used on both sides of 0, so the sign is
            // dropped: 0.5 and -0.5 both allow -0.5 to 0.5. The twist has a low and a high end and
            // is passed as given.
            const float linear = std::fabs(d.linearLimit.value);
            SetMotion(c, 0, d.xMotion, -linear, linear);
            SetMotion(c, 1, d.yMotion, -linear, linear);
            SetMotion(c, 2, d.zMotion, -linear, linear);
            SetMotion(c, 3, d.twistMotion, d.twistLimit.low.value, d.twistLimit.high.value);
            const float swing1 = std::fabs(d.swing1Limit.value);
            const float swing2 = std::fabs(d.swing2Limit.value);
            SetMotion(c, 4, d.swing1Motion, -swing1, swing1);
            SetMotion(c, 5, d.swing2Motion, -swing2, swing2);
            for (int i = 0; i < 3; i++)
                c.setBounce(i, d.linearLimit.restitution);
            // Bullet keeps one bounce per axis while the twist has one at each end, so the larger
            // is used.
            c.setBounce(3, std::max(d.twistLimit.low.restitution, d.twistLimit.high.restitution));
            c.setBounce(4, d.swing1Limit.restitution);
            c.setBounce(5, d.swing2Limit.restitution);

            const JointDrive* linearDrives[] = { &d.xDrive, &d.yDrive, &d.zDrive };
            const float positions[] = { d.drivePosition.x, d.drivePosition.y, d.drivePosition.z };
            const float velocities[] = { d.driveLinearVelocity.x, d.driveLinearVelocity.y, d.driveLinearVelocity.z };
            for (int i = 0; i < 3; i++)
                SetDrive(c, i, *linearDrives[i], positions[i], velocities[i]);
            // The springs need one target angle per axis. The angles are taken in x, y, z order to
            // match the RO_XYZ that the constraint is made with.
            const btVector3 angles = EulerXYZ(d.driveOrientation);
            const float angular[] = { d.driveAngularVelocity.x, d.driveAngularVelocity.y, d.driveAngularVelocity.z };
            const bool slerp = (d.flags & kD6SlerpDrive) != 0;
            // The slerp drive as three angular springs.
            const JointDrive* angularDrives[] = { slerp ? &d.slerpDrive : &d.twistDrive, slerp ? &d.slerpDrive : &d.swingDrive,
                                                  slerp ? &d.slerpDrive : &d.swingDrive };
            for (int i = 0; i < 3; i++)
                SetDrive(c, 3 + i, *angularDrives[i], angles[i], angular[i]);
        }

        void ApplyRevolute(btGeneric6DofSpring2Constraint& c, const RevoluteJointDescription& d)
        {
            // The anchors are held together and both swings locked, which leaves index 3, the turn
            // about the hinge axis, as the only freedom.
            for (int i = 0; i < 3; i++)
                c.setLimit(i, 0.0f, 0.0f);
            c.setLimit(4, 0.0f, 0.0f);
            c.setLimit(5, 0.0f, 0.0f);
            if ((d.flags & kRevoluteLimitEnabled) != 0)
            {
                c.setLimit(3, d.limits.low.value, d.limits.high.value);
                c.setBounce(3, std::max(d.limits.low.restitution, d.limits.high.restitution));
            }
            else
                c.setLimit(3, 1.0f, -1.0f);
            // Each feature is turned off here as well as on. SetRevoluteFlags depends on that:
            // going from the limit flag to the motor flag alone has to free the angle again.
            const bool motor = (d.flags & kRevoluteMotorEnabled) != 0;
            c.enableMotor(3, motor);
            if (motor)
            {
                c.setTargetVelocity(3, d.motor.velocityTarget);
                c.setMaxMotorForce(3, d.motor.maxForce);
            }
            const bool spring = (d.flags & kRevoluteSpringEnabled) != 0;
            c.enableSpring(3, spring);
            if (spring)
            {
                c.setStiffness(3, d.spring.spring);
                c.setDamping(3, d.spring.damper);
                c.setEquilibriumPoint(3, d.spring.targetValue);
            }
        }

        void RemoveConstraint(Joint& joint)
        {
            if (joint.constraint == nullptr)
                return;
            // The world holds a pointer to the constraint, so it has to leave the world before it
            // is deleted. Setting the member to null makes a second call harmless and marks the
            // joint as having nothing in Bullet.
            joint.scene->world->removeConstraint(joint.constraint);
            Detail::Delete(joint.constraint);
            joint.constraint = nullptr;
        }

        // Moves the frames of the existing constraint, which must not be null, and keeps its
        // limits, drives and place in the world. The mass frames are recorded with them, otherwise
        // RefreshJointFrames would see a difference on every call.
        void SetFrames(Joint& joint)
        {
            const JointDescription& common = Common(joint);
            const btTransform a = BodyFrame(common, 0);
            const btTransform b = BodyFrame(common, 1);
            joint.massLocal[0] = MassLocal(common.actors[0]);
            joint.massLocal[1] = MassLocal(common.actors[1]);
            if (joint.type == kJointDistance)
                static_cast<DistanceConstraint*>(joint.constraint)->SetAnchors(a.getOrigin(), b.getOrigin());
            else
                static_cast<btGeneric6DofSpring2Constraint*>(joint.constraint)->setFrames(a, b);
        }

        // Bullet's constraint made from the description and added to the world.
        void BuildConstraint(Joint& joint)
        {
            // The old constraint goes first, since a load can change the actors and a Bullet
            // constraint keeps the bodies it was made with.
            RemoveConstraint(joint);
            const JointDescription& common = Common(joint);
            btRigidBody& a = BodyOf(common.actors[0]);
            btRigidBody& b = BodyOf(common.actors[1]);
            const btTransform frameA = BodyFrame(common, 0);
            const btTransform frameB = BodyFrame(common, 1);
            if (joint.type == kJointDistance)
            {
                DistanceConstraint* c = Detail::New<DistanceConstraint>(a, b, frameA.getOrigin(), frameB.getOrigin());
                c->Configure(joint.distance);
                joint.constraint = c;
            }
            else
            {
                btGeneric6DofSpring2Constraint* c = Detail::New<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
                if (joint.type == kJointRevolute)
                    ApplyRevolute(*c, joint.revolute);
                else
                    ApplyD6(*c, joint.d6);
                joint.constraint = c;
            }
            joint.massLocal[0] = MassLocal(common.actors[0]);
            joint.massLocal[1] = MassLocal(common.actors[1]);
            // Cleared so that BreakJoints cannot judge the new constraint by forces left over from
            // the one before.
            joint.feedback = btJointFeedback();
            joint.constraint->setJointFeedback(&joint.feedback);
            joint.constraint->enableFeedback(true);
            joint.collisionEnabled = (common.jointFlags & kJointCollisionEnabled) != 0;
            // Bullet's second argument turns collision between the two bodies off, so the kit's
            // flag is passed inverted. It is read only when the constraint is added, which is why
            // a new flag needs a rebuild.
            joint.scene->world->addConstraint(joint.constraint, !joint.collisionEnabled);
            // A sleeping body would not react to the new constraint until something else woke it.
            for (Actor* actor : common.actors)
            {
                if (actor != nullptr)
                    actor->body->activate(true);
            }
        }

        // Of and TypeOf tie a description type to its member and its enum value, which lets
        // Create, Save and Load be written once. Using the wrong one for a joint would reach a
        // description that is not in use, so the type is checked before Of is used on an existing
        // joint.
        template<class Description>
        Description& Of(Joint& joint);
        template<>
        D6JointDescription& Of<D6JointDescription>(Joint& joint) { return joint.d6; }
        template<>
        RevoluteJointDescription& Of<RevoluteJointDescription>(Joint& joint) { return joint.revolute; }
        template<>
        DistanceJointDescription& Of<DistanceJointDescription>(Joint& joint) { return joint.distance; }
        template<class Description>
        JointType TypeOf();
        template<>
        JointType TypeOf<D6JointDescription>() { return kJointD6; }
        template<>
        JointType TypeOf<RevoluteJointDescription>() { return kJointRevolute; }
        template<>
        JointType TypeOf<DistanceJointDescription>() { return kJointDistance; }

        template<class Description>
        Joint* Create(Scene* scene, const Description& description)
        {
            Detail::CountCall();
            if (scene == nullptr)
                return nullptr;
            // Checked before the lock and the allocation, so a refusal leaves the scene as it was.
            // A null scene returns null without a report.
            if (!Valid(scene, description))
            {
                Detail::Report(kErrorInvalidParameter, "Joint descriptor is invalid", __FILE__, __LINE__);
                return nullptr;
            }
            const Detail::SceneWriteLock lock(*scene);
            Joint* joint = Detail::New<Joint>();
            joint->scene = scene;
            joint->type = TypeOf<Description>();
            joint->state = kJointSimulating;
            // Has to be null before BuildConstraint, which begins by removing any constraint it
            // finds. The scene, type and description must be in place by then too.
            joint->constraint = nullptr;
            Of<Description>(*joint) = description;
            BuildConstraint(*joint);
            scene->joints.push_back(joint);
            return joint;
        }

        template<class Description>
        bool Save(const Joint* joint, Description& description)
        {
            Detail::CountCall();
            // A null joint or the wrong kind is answered with false and no report, and the
            // caller's description is left untouched.
            if (joint == nullptr || joint->type != TypeOf<Description>())
                return false;
            description = Of<Description>(const_cast<Joint&>(*joint));
            return true;
        }

        template<class Description>
        bool Load(Joint* joint, const Description& description)
        {
            Detail::CountCall();
            if (joint == nullptr)
                return false;
            // Everything is checked before anything is stored, so a refused load leaves both the
            // description and the running constraint alone.
            if (joint->type != TypeOf<Description>() || !Valid(joint->scene, description))
            {
                Detail::Report(kErrorInvalidParameter, "Joint descriptor is invalid", __FILE__, __LINE__);
                return false;
            }
            const Detail::SceneWriteLock lock(*joint->scene);
            Of<Description>(*joint) = description;
            // A broken joint takes the new description but gets no constraint. An unbound one
            // starts simulating again; after losing an actor, its saved description has null in
            // that slot, so loading it back ties the other body to the world.
            if (joint->state != kJointBroken)
            {
                joint->state = kJointSimulating;
                BuildConstraint(*joint);
            }
            return true;
        }

        // The checked way from a joint to its Bullet constraint. Null also covers unbound and
        // broken joints, so the setters store their value in the description first and apply it
        // only if there is something to apply it to.
        btGeneric6DofSpring2Constraint* SixAxis(Joint* joint, JointType type)
        {
            if (joint == nullptr || joint->type != type || joint->constraint == nullptr)
                return nullptr;
            return static_cast<btGeneric6DofSpring2Constraint*>(joint->constraint);
        }

        void WakeActors(Joint& joint)
        {
            for (Actor* actor : Common(joint).actors)
            {
                if (actor != nullptr && actor->body != nullptr)
                    actor->body->activate(true);
            }
        }
    }

    Joint* CreateJoint(Scene* scene, const D6JointDescription& description) { return Create(scene, description); }
    Joint* CreateJoint(Scene* scene, const RevoluteJointDescription& description) { return Create(scene, description); }
    Joint* CreateJoint(Scene* scene, const DistanceJointDescription& description) { return Create(scene, description); }

    void ReleaseJoint(Joint* joint)
    {
        Detail::CountCall();
        if (joint == nullptr)
            return;
        // Taken before the joint is deleted, because the lock lasts until the end of the function
        // and needs the scene after the joint is gone.
        Scene& scene = *joint->scene;
        const Detail::SceneWriteLock lock(scene);
        RemoveConstraint(*joint);
        // Relies on the joint being in its scene's list, where Create put it. The pointer leaves
        // the list before the memory is freed.
        scene.joints.erase(std::find(scene.joints.begin(), scene.joints.end(), joint));
        Detail::Delete(joint);
    }

    int GetJointCount(const Scene* scene)
    {
        Detail::CountCall();
        return scene != nullptr ? (int)scene->joints.size() : 0;
    }

    JointType GetJointType(const Joint* joint)
    {
        Detail::CountCall();
        return joint != nullptr ? joint->type : kJointD6;
    }

    JointState GetJointState(const Joint* joint)
    {
        Detail::CountCall();
        // A null joint reads as unbound, the state of a joint that acts on nothing.
        return joint != nullptr ? joint->state : kJointUnbound;
    }

    void* GetJointUserData(const Joint* joint)
    {
        Detail::CountCall();
        return joint != nullptr ? Common(*joint).userData : nullptr;
    }

    bool SaveJoint(const Joint* joint, D6JointDescription& description) { return Save(joint, description); }
    bool SaveJoint(const Joint* joint, RevoluteJointDescription& description) { return Save(joint, description); }
    bool SaveJoint(const Joint* joint, DistanceJointDescription& description) { return Save(joint, description); }
    bool LoadJoint(Joint* joint, const D6JointDescription& description) { return Load(joint, description); }
    bool LoadJoint(Joint* joint, const RevoluteJointDescription& description) { return Load(joint, description); }
    bool LoadJoint(Joint* joint, const DistanceJointDescription& description) { return Load(joint, description); }

    void SetBreakable(Joint* joint, float maxForce, float maxTorque)
    {
        Detail::CountCall();
        if (joint == nullptr)
            return;
        // Infinity passes and NaN does not. Both limits are checked before either is stored, so a
        // bad pair changes nothing.
        if (std::isnan(maxForce) || std::isnan(maxTorque) || !(maxForce > 0.0f) || !(maxTorque > 0.0f))
        {
            Detail::Report(kErrorInvalidParameter, "Joint break limits must be above 0", __FILE__, __LINE__);
            return;
        }
        // Only the description changes. Bullet is not told of these limits; BreakJoints compares
        // them with the forces of a step, so they count from its next check.
        JointDescription& common = Common(*joint);
        common.maxForce = maxForce;
        common.maxTorque = maxTorque;
    }

    void GetBreakable(const Joint* joint, float& maxForce, float& maxTorque)
    {
        Detail::CountCall();
        maxForce = joint != nullptr ? Common(*joint).maxForce : 0.0f;
        maxTorque = joint != nullptr ? Common(*joint).maxTorque : 0.0f;
    }

    // Like the other revolute setters, this ignores a null joint, another kind or a value that is
    // not finite, without a report. Limits take effect only while kRevoluteLimitEnabled is set,
    // but are kept for when it is.
    void SetRevoluteLimits(Joint* joint, const JointLimitPair& limits)
    {
        Detail::CountCall();
        if (joint == nullptr || joint->type != kJointRevolute || !JointFinite(limits.low) || !JointFinite(limits.high))
            return;
        joint->revolute.limits = limits;
        if (btGeneric6DofSpring2Constraint* c = SixAxis(joint, kJointRevolute))
            ApplyRevolute(*c, joint->revolute);
        // Needed because a body at rest may be asleep and would not follow the new setting.
        WakeActors(*joint);
    }

    void SetRevoluteMotor(Joint* joint, const MotorDescription& motor)
    {
        Detail::CountCall();
        if (joint == nullptr || joint->type != kJointRevolute || !JointFinite(motor.velocityTarget) || !JointFinite(motor.maxForce))
            return;
        joint->revolute.motor = motor;
        if (btGeneric6DofSpring2Constraint* c = SixAxis(joint, kJointRevolute))
            ApplyRevolute(*c, joint->revolute);
        WakeActors(*joint);
    }

    void SetRevoluteSpring(Joint* joint, const SpringDescription& spring)
    {
        Detail::CountCall();
        if (joint == nullptr || joint->type != kJointRevolute || !JointFinite(spring))
            return;
        joint->revolute.spring = spring;
        if (btGeneric6DofSpring2Constraint* c = SixAxis(joint, kJointRevolute))
            ApplyRevolute(*c, joint->revolute);
        WakeActors(*joint);
    }

    uint32_t GetRevoluteFlags(const Joint* joint)
    {
        Detail::CountCall();
        // Returns 0 for a null joint or another kind, the same as a hinge with no flags set.
        return joint != nullptr && joint->type == kJointRevolute ? joint->revolute.flags : 0;
    }

    void SetRevoluteFlags(Joint* joint, uint32_t flags)
    {
        Detail::CountCall();
        if (joint == nullptr || joint->type != kJointRevolute)
            return;
        // Replaces the whole set rather than adding to it: passing the motor flag alone also
        // switches the limit and the spring off.
        joint->revolute.flags = flags;
        if (btGeneric6DofSpring2Constraint* c = SixAxis(joint, kJointRevolute))
            ApplyRevolute(*c, joint->revolute);
        WakeActors(*joint);
    }

    // Reads 0 when the joint is null, of another kind, unbound or broken, so 0 does not by itself
    // mean a hinge at its start.
    float GetRevoluteAngle(const Joint* joint)
    {
        Detail::CountCall();
        btGeneric6DofSpring2Constraint* c = SixAxis(const_cast<Joint*>(joint), kJointRevolute);
        if (c == nullptr)
            return 0.0f;
        // Bullet keeps the angles it last worked out, and the bodies may have moved since, so they
        // are computed from the current poses first.
        c->calculateTransforms();
        // Bullet measures the second frame against the first.
        return -c->getAngle(0);
    }

    float GetRevoluteVelocity(const Joint* joint)
    {
        Detail::CountCall();
        btGeneric6DofSpring2Constraint* c = SixAxis(const_cast<Joint*>(joint), kJointRevolute);
        if (c == nullptr)
            return 0.0f;
        c->calculateTransforms();
        // The hinge axis in world space, valid only after the transforms above are brought up to
        // date.
        const btVector3 axis = c->getAxis(0);
        // The rate of the angle above.
        return (c->getRigidBodyB().getAngularVelocity() - c->getRigidBodyA().getAngularVelocity()).dot(axis);
    }

    namespace
    {
        // Shared end of the four drive setters. It applies the whole description again, since one
        // drive value can depend on others, as the angular ones do on the slerp flag. Without a
        // constraint only the waking is done.
        void UpdateD6(Joint* joint)
        {
            if (btGeneric6DofSpring2Constraint* c = SixAxis(joint, kJointD6))
                ApplyD6(*c, joint->d6);
            WakeActors(*joint);
        }
    }

    void SetDrivePosition(Joint* joint, const Vector3f& position)
    {
        Detail::CountCall();
        if (joint == nullptr || joint->type != kJointD6 || !JointFinite(position))
            return;
        // Stored even when the joint is unbound, so that a save returns it and a later load can
        // use it.
        joint->d6.drivePosition = position;
        UpdateD6(joint);
    }

    void SetDriveOrientation(Joint* joint, const Quaternionf& orientation)
    {
        Detail::CountCall();
        if (joint == nullptr || joint->type != kJointD6 || !JointFinite(orientation))
            return;
        // Kept as given, whatever its length; EulerXYZ normalises its own copy and treats a zero
        // quaternion as no rotation.
        joint->d6.driveOrientation = orientation;
        UpdateD6(joint);
    }

    void SetDriveLinearVelocity(Joint* joint, const Vector3f& velocity)
    {
        Detail::CountCall();
        if (joint == nullptr || joint->type != kJointD6 || !JointFinite(velocity))
            return;
        joint->d6.driveLinearVelocity = velocity;
        UpdateD6(joint);
    }

    void SetDriveAngularVelocity(Joint* joint, const Vector3f& velocity)
    {
        Detail::CountCall();
        if (joint == nullptr || joint->type != kJointD6 || !JointFinite(velocity))
            return;
        // In the order x, y, z: x drives the twist and the other two the swings.
        joint->d6.driveAngularVelocity = velocity;
        UpdateD6(joint);
    }

    namespace Detail
    {
        // Has to run while the actor's body still exists, because removing a Bullet constraint
        // reaches into both of its bodies. The joints stay in the list, so the caller's pointers
        // remain good until ReleaseJoint.
        void UnbindJoints(Scene& scene, const Actor& actor)
        {
            for (Joint* joint : scene.joints)
            {
                JointDescription& common = Common(*joint);
                bool bound = false;
                // The slots are taken by reference so that null is written into the description
                // itself. Null otherwise means the world, so it is the unbound state that tells a
                // lost actor from a world anchor.
                for (Actor*& slot : common.actors)
                {
                    if (slot == &actor)
                    {
                        slot = nullptr;
                        bound = true;
                    }
                }
                if (!bound)
                    continue;
                RemoveConstraint(*joint);
                // Broken is final and must not be turned into unbound, from which a load would
                // revive the joint.
                if (joint->state != kJointBroken)
                    joint->state = kJointUnbound;
            }
        }

        void ReleaseJoints(Scene& scene)
        {
            // ReleaseJoint erases from this same list, so a loop over it would lose its place.
            // Taking the last one each time also leaves nothing to move up.
            while (!scene.joints.empty())
                ReleaseJoint(scene.joints.back());
        }

        // The frames given to Bullet are relative to the centre of mass, so when that moves the
        // anchors would drift off the actors. Comparing with the stored mass frames limits the
        // work to joints whose bodies did change.
        void RefreshJointFrames(Scene& scene)
        {
            for (Joint* joint : scene.joints)
            {
                if (joint->constraint == nullptr)
                    continue;
                const JointDescription& common = Common(*joint);
                if (!(MassLocal(common.actors[0]) == joint->massLocal[0]) || !(MassLocal(common.actors[1]) == joint->massLocal[1]))
                    SetFrames(*joint);
            }
        }

        void BreakJoints(Scene& scene)
        {
            // Work is in two passes: the breaks are collected under the lock, then told without
            // it. The notify is outside code that may call back into the kit, and ReleaseJoint
            // takes the lock itself and shortens the list that the first loop walks.
            Vector<std::pair<Joint*, float>> broken;
            {
                const SceneWriteLock lock(scene);
                for (Joint* joint : scene.joints)
                {
                    // Skips joints that are unbound or already broken, which is what makes a break
                    // reported once.
                    if (joint->constraint == nullptr || joint->state != kJointSimulating)
                        continue;
                    const JointDescription& common = Common(*joint);
                    const btJointFeedback& feedback = joint->feedback;
                    const float force = feedback.m_appliedForceBodyA.length();
                    // The torque about the anchor, not about the first body's centre.
                    const btRigidBody& a = joint->constraint->getRigidBodyA();
                    const btVector3 anchor = a.getCenterOfMassTransform() * BodyFrame(common, 0).getOrigin();
                    // Bullet gives the torque about the centre of the first body, which includes
                    // the force acting at the end of this lever. With a lever of (0, 0.5, 0) and a
                    // force of (10, 0, 0) that share is (0, 0, -5); a joint that only pulls would
                    // seem to twist if it were not taken off.
                    const btVector3 lever = anchor - a.getCenterOfMassPosition();
                    const float torque = (feedback.m_appliedTorqueBodyA - lever.cross(feedback.m_appliedForceBodyA)).length();
                    // Strictly above, so a load equal to the limit holds. Either limit is enough
                    // to break the joint.
                    if (force > common.maxForce || torque > common.maxTorque)
                    {
                        // The force was copied out beforehand, and the anchor's body was reached
                        // through this constraint, so the removal has to come after the measuring.
                        RemoveConstraint(*joint);
                        joint->state = kJointBroken;
                        broken.push_back(std::make_pair(joint, force));
                    }
                }
            }
            for (const auto& entry : broken)
            {
                // True from the notify releases the joint, and its pointer is dead afterwards.
                // With false, or with no notify set, it stays in the scene as broken until someone
                // releases it.
                if (scene.notify != nullptr && scene.notify->OnJointBreak(entry.second, entry.first))
                    ReleaseJoint(entry.first);
            }
        }
    }
}
