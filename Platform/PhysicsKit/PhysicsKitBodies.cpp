// Bodies: mass frames, velocities, forces, kinematic targets and the per-body settings Bullet
// does not keep. Bullet's body stands at the centre of mass (the actor's frame times the mass
// frame); its damping is ours and its step clamps nothing, so both happen around each internal
// step here.
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace PhysicsKit
{
    namespace
    {
        // Least wake time, as held in wakeCounter, that a force or torque added with wakeUp leaves
        // on its body.
        const float kBodyWakeCounter = 0.4f;
        const int kMaxBodySolverIterations = 255;

        bool FiniteValue(float value) { return std::isfinite(value); }
        bool FiniteVector3(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
        bool FiniteQuaternion(const Quaternionf& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

        // Null both for a null actor and for one without a Bullet body, so the public functions
        // need a single test before they touch actor->body. On null the setters do nothing and the
        // getters return a zero or default value.
        Actor* BodyActor(Actor* actor) { return actor != nullptr && actor->body != nullptr ? actor : nullptr; }
        const Actor* BodyActor(const Actor* actor) { return actor != nullptr && actor->body != nullptr ? actor : nullptr; }

        bool IsKinematic(const Actor& actor) { return (actor.bodyFlags & kBodyKinematic) != 0; }

        // Refused with the report unless every value is finite.
        bool CheckFinite(bool finite, const char* what)
        {
            // The result is handed back unchanged, so a caller can test, report and return in one
            // condition. Callers also put range tests such as mass > 0 into it, and those failures
            // are reported the same way.
            if (!finite)
                Detail::Report(kErrorInvalidParameter, what, __FILE__, __LINE__);
            return finite;
        }

        btQuaternion Normalized(const Quaternionf& q)
        {
            // Callers may pass a quaternion of any length: (0, 0, 0, 2) becomes (0, 0, 0, 1). One
            // of almost no length has no direction to keep and becomes the identity, which avoids
            // a division by zero. Finite values are the caller's duty.
            btQuaternion rotation(q.x, q.y, q.z, q.w);
            const float length = rotation.length();
            return length > 1e-12f ? rotation / length : btQuaternion::getIdentity();
        }

        // The SDK parameters hold squared velocities while Bullet's thresholds are plain ones,
        // hence the root: a parameter of 0.04 gives 0.2. A negative parameter counts as 0, since
        // its root would be NaN and every comparison with it would fail.
        float SceneSleepVelocity(const Actor& actor, int parameter)
        {
            return std::sqrt(std::max(0.0f, actor.scene->sdk->parameters[parameter]));
        }

        // A negative value on the actor means that it has no setting of its own and follows the
        // SDK parameter. Zero is a real setting, so the test is >= 0.
        float EffectiveSleepLinear(const Actor& actor)
        {
            return actor.sleepLinearVelocity >= 0.0f ? actor.sleepLinearVelocity : SceneSleepVelocity(actor, kParameterSleepLinearVelocitySquared);
        }

        float EffectiveSleepAngular(const Actor& actor)
        {
            return actor.sleepAngularVelocity >= 0.0f ? actor.sleepAngularVelocity : SceneSleepVelocity(actor, kParameterSleepAngularVelocitySquared);
        }

        // Same rule as for the sleep velocities, except that the parameter is not squared.
        // PostTick asks for the value on every internal step, so a changed parameter takes effect
        // without touching the body.
        float EffectiveMaxAngularVelocity(const Actor& actor)
        {
            return actor.maxAngularVelocity >= 0.0f ? actor.maxAngularVelocity : actor.scene->sdk->parameters[kParameterMaxAngularVelocity];
        }

        // The inertia tensor about the centre of mass, in the world.
        btMatrix3x3 WorldInertia(const Actor& actor)
        {
            // The body's basis already includes the rotation of the mass frame, so its axes are
            // the principal axes and the stored inertia is diagonal in them. Basis times diagonal
            // times transpose turns that tensor into world axes.
            const btMatrix3x3& basis = actor.body->getWorldTransform().getBasis();
            const btMatrix3x3 diagonal(actor.inertia.x, 0.0f, 0.0f, 0.0f, actor.inertia.y, 0.0f, 0.0f, 0.0f, actor.inertia.z);
            return basis * diagonal * basis.transpose();
        }

        // Gravity, kinematic state and the frozen axes from the flags, to Bullet.
        void ApplyBodyFlags(Actor& actor)
        {
            btRigidBody& body = *actor.body;
            const uint32_t flags = actor.bodyFlags;
            const bool kinematic = (flags & kBodyKinematic) != 0;
            // Both bits are cleared in this copy first, so neither branch inherits a state from an
            // earlier call. The copy is written back only after setMassProps, because that call
            // changes the static bit itself.
            int collision = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
            if (kinematic)
            {
                // Bullet gets no mass for a kinematic body, so that contacts and forces cannot
                // push it. The real mass and inertia stay in the actor's fields and return through
                // the other branch once the flag is cleared.
                body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
                collision |= btCollisionObject::CF_KINEMATIC_OBJECT;
                body.setCollisionFlags(collision);
                // A kinematic body has to stay active, since its motion comes from targets and not
                // from velocities that Bullet could watch for sleep.
                if (body.getActivationState() != DISABLE_DEACTIVATION)
                    body.forceActivationState(DISABLE_DEACTIVATION);
            }
            else
            {
                body.setMassProps(actor.mass, Detail::ToBullet(actor.inertia));
                // setMassProps marks bodies of no mass static: ours always have some.
                body.setCollisionFlags(collision);
                // setActivationState refuses to leave DISABLE_DEACTIVATION, so only the forced
                // call lets the body fall asleep again. Bodies in another state, such as sleeping
                // ones, are left as they are.
                if (body.getActivationState() == DISABLE_DEACTIVATION)
                    body.forceActivationState(ACTIVE_TAG);
            }
            // setMassProps changes only the inverse inertia in the body's own axes. The world
            // tensor that the solver reads has to be rebuilt from it.
            body.updateInertiaTensor();
            // The flag keeps the world from writing its own gravity over the body's, and the zero
            // vector removes what is already there. setGravity turns the acceleration into a force
            // by means of the body's mass, so it has to follow setMassProps.
            const bool noGravity = kinematic || (flags & kBodyDisableGravity) != 0;
            body.setFlags(noGravity ? (body.getFlags() | BT_DISABLE_WORLD_GRAVITY) : (body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
            body.setGravity(noGravity ? btVector3(0.0f, 0.0f, 0.0f) : Detail::ToBullet(actor.scene->gravity));
            // A factor of 0 takes an axis out of the motion. Freezing only Y gives (1, 0, 1), and
            // forces, impulses and contacts then change the velocity along X and Z alone.
            // SetAngularVelocity and ApplyBodyDescription multiply by these factors too, because
            // Bullet's velocity setters do not.
            body.setLinearFactor(btVector3((flags & kBodyFrozenPositionX) ? 0.0f : 1.0f, (flags & kBodyFrozenPositionY) ? 0.0f : 1.0f,
                                           (flags & kBodyFrozenPositionZ) ? 0.0f : 1.0f));
            body.setAngularFactor(btVector3((flags & kBodyFrozenRotationX) ? 0.0f : 1.0f, (flags & kBodyFrozenRotationY) ? 0.0f : 1.0f,
                                            (flags & kBodyFrozenRotationZ) ? 0.0f : 1.0f));
        }

        // A new mass frame: the actor stays where it is, its compound's children move around
        // the new centre.
        void SetMassFrame(Actor& actor, const btTransform& massLocal, const Vector3f& inertia, float mass)
        {
            // Taken before the mass frame changes. Bullet's body stands at the actor's frame times
            // the mass frame, so the old body transform only gives the right actor pose together
            // with the old mass frame.
            const btTransform actorWorld = Detail::ActorWorldTransform(actor);
            // Remembered to see below whether the body went from a single shape to a compound or
            // back. The compound is needed meanwhile because the offset from the new centre is
            // held in its children's transforms.
            const bool wasStandalone = actor.compound == nullptr;
            Detail::MakeCompound(actor);
            Detail::SetMassLocal(actor, massLocal);
            actor.inertia = inertia;
            actor.mass = mass;
            // Children are placed relative to the centre of mass, so each local pose is multiplied
            // by the inverse of the mass frame. With the centre at (0, 1, 0) and no rotation, a
            // shape at the actor's origin gets the child position (0, -1, 0).
            const btTransform inverse = massLocal.inverse();
            for (Shape* shape : actor.shapes)
            {
                // A shape with a collision object of its own is not a child of the compound and
                // has nothing to move here.
                if (shape->object != nullptr)
                    continue;
                for (int i = 0; i < actor.compound->getNumChildShapes(); i++)
                {
                    // Children are matched by their collision shape and not by index, as the order
                    // in the compound need not be that of actor.shapes. The false puts off the
                    // bounds, which are recalculated once after the loop instead of once per
                    // child.
                    if (actor.compound->getChildShape(i) == shape->collisionShape)
                        actor.compound->updateChildTransform(i, inverse * Detail::ToBullet(shape->description.localPose), false);
                }
            }
            actor.compound->recalculateLocalAabb();
            Detail::StandAloneIfOne(actor);
            // Only a body already in the world has a broadphase handle. Its proxies are renewed
            // when the collision shape changed its kind; otherwise the new bounds at the end are
            // enough.
            if (wasStandalone != (actor.compound == nullptr) && actor.body->getBroadphaseHandle() != nullptr)
                Detail::RefreshActorProxies(actor);
            // The actor's old pose with the new mass frame. An actor at (10, 0, 0) without
            // rotation whose centre moves to (0, 1, 0) has its body at (10, 1, 0), and the actor
            // itself has not moved.
            const btTransform centre = actorWorld * massLocal;
            actor.body->setWorldTransform(centre);
            // Bullet derives a kinematic body's velocity from the difference between this
            // transform and the current one. Were it left behind, a shifted centre of mass would
            // look like real motion.
            actor.body->setInterpolationWorldTransform(centre);
            // A kinematic body keeps zero mass in Bullet. The values stored above reach it when
            // ApplyBodyFlags runs after the flag is cleared.
            if (!IsKinematic(actor))
                actor.body->setMassProps(mass, Detail::ToBullet(inertia));
            actor.body->updateInertiaTensor();
            actor.scene->world->updateSingleAabb(actor.body);
        }

        // Volumes serve as weights in UpdateMassFromShapes, so a type that returns 0 adds neither
        // mass nor inertia. Extents are halves, hence the 8: half extents of (1, 2, 3) give 48. A
        // capsule's height is that of its cylinder alone, and its two caps add one full sphere.
        float ShapeVolume(const ShapeDescription& shape)
        {
            const float pi = 3.14159265f;
            switch (shape.type)
            {
                case kShapeBox: return 8.0f * shape.halfExtents.x * shape.halfExtents.y * shape.halfExtents.z;
                case kShapeSphere: return 4.0f / 3.0f * pi * shape.radius * shape.radius * shape.radius;
                case kShapeCapsule: return pi * shape.radius * shape.radius * shape.height + 4.0f / 3.0f * pi * shape.radius * shape.radius * shape.radius;
                case kShapeConvex: return Detail::ConvexMeshVolume(shape);
                case kShapeTriangleMesh:
                case kShapeHeightField:
                case kShapeWheel: return 0.0f;
            }
            return 0.0f;
        }

        // Where the shape's own mass sits in the actor.
        btVector3 MassCentreInActor(const ShapeDescription& shape)
        {
            return Detail::ToBullet(shape.localPose) * Detail::ShapeMassCentre(shape);
        }

        // Of a shape of the mass about its own centre, in its own frame.
        btVector3 ShapeInertia(const ShapeDescription& shape, float mass)
        {
            switch (shape.type)
            {
                case kShapeBox:
                {
                    // The usual m/12 over full sides becomes m/3 over half extents. A box of mass
                    // 3 with half extents of 1 gets 2 about each axis.
                    const Vector3f& h = shape.halfExtents;
                    return btVector3(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) * (mass / 3.0f);
                }
                case kShapeSphere: return btVector3(1.0f, 1.0f, 1.0f) * (0.4f * mass * shape.radius * shape.radius);
                case kShapeCapsule:
                {
                    // A cylinder and two half spheres along y.
                    const float r = shape.radius;
                    const float h = shape.height;
                    // Volumes with pi left out, since only their ratio matters. With r = 1 and h =
                    // 2 they are 2 and 4/3, so a mass of 10 splits into 6 for the cylinder and 4
                    // for the caps.
                    const float cylinder = r * r * h;
                    const float spheres = 4.0f / 3.0f * r * r * r;
                    const float total = cylinder + spheres;
                    // A capsule without radius has no volume to share the mass over, and the
                    // divisions below would be by zero.
                    if (total <= 0.0f)
                        return btVector3(0.0f, 0.0f, 0.0f);
                    const float mc = mass * cylinder / total;
                    const float ms = mass * spheres / total;
                    // Along the axis the caps count as one whole sphere. For the split of 6 and 4
                    // with r = 1 this gives 3 + 1.6 = 4.6.
                    const float axial = mc * r * r * 0.5f + ms * 0.4f * r * r;
                    // Across the axis the caps also need the shift from the capsule's middle: h/2
                    // to the flat face and 3r/8 on to the half sphere's own centre, which yields
                    // the last two terms. With r = 1, h = 2 and masses 6 and 4 the result is 3.5 +
                    // 8.6 = 12.1.
                    const float across = mc * (h * h / 12.0f + r * r * 0.25f) + ms * (0.4f * r * r + h * h * 0.25f + 0.375f * h * r);
                    return btVector3(across, axial, across);
                }
                case kShapeConvex: return Detail::ConvexMeshInertia(shape, mass);
                case kShapeTriangleMesh:
                case kShapeHeightField:
                case kShapeWheel: return btVector3(0.0f, 0.0f, 0.0f);
            }
            return btVector3(0.0f, 0.0f, 0.0f);
        }

        // Adds to the actor's sums without touching Bullet; ApplyPendingBodyWork hands the sums
        // over later. Vectors are in world axes, and torques are about the centre of mass. Modes
        // that ignore mass are converted here, so four sums are enough for all of them.
        void QueueForce(Actor& actor, const btVector3& force, const btVector3& torque, ForceMode mode)
        {
            actor.hasPendingWork = true;
            switch (mode)
            {
                case kForceModeForce:
                    actor.pendingForce += force;
                    actor.pendingTorque += torque;
                    break;
                case kForceModeAcceleration:
                    // Multiplied by mass now because Bullet divides by it later: an acceleration
                    // of 3 on a mass of 2 is stored as a force of 6. The torque likewise takes the
                    // inertia, in the orientation that the body has at this call.
                    actor.pendingForce += force * actor.mass;
                    actor.pendingTorque += WorldInertia(actor) * torque;
                    break;
                case kForceModeImpulse:
                case kForceModeSmoothImpulse:
                    actor.pendingImpulse += force;
                    actor.pendingAngularImpulse += torque;
                    break;
                case kForceModeVelocityChange:
                case kForceModeSmoothVelocityChange:
                    actor.pendingImpulse += force * actor.mass;
                    actor.pendingAngularImpulse += WorldInertia(actor) * torque;
                    break;
            }
        }

        // Forces on a body that moves by itself; kinematic bodies take none.
        void AddBodyForce(Actor* actor, const btVector3& force, const btVector3& torque, ForceMode mode, bool wakeUp)
        {
            // QueueForce relies on a living body for WorldInertia, and the callers here pass only
            // actors that came through BodyActor.
            if (actor == nullptr || IsKinematic(*actor))
                return;
            // The range test depends on the order of the ForceMode values, with kForceModeForce
            // first and kForceModeAcceleration last. A mode added outside that range is refused
            // here, and one added inside it also needs a case in QueueForce.
            if (mode < kForceModeForce || mode > kForceModeAcceleration)
            {
                Detail::Report(kErrorInvalidParameter, "Unknown force mode", __FILE__, __LINE__);
                return;
            }
            QueueForce(*actor, force, torque, mode);
            if (wakeUp)
            {
                // Raises a shorter counter and never cuts a longer one: 0.1 becomes 0.4, while 2.0
                // stays.
                actor->wakeCounter = std::max(actor->wakeCounter, kBodyWakeCounter);
                actor->body->activate(true);
            }
        }

        // Bullet calls this before each internal step, so damping uses the length of that step and
        // not of the whole frame. The world's user pointer is the scene given in
        // InstallBodyTickCallbacks.
        void PreTick(btDynamicsWorld* world, btScalar step)
        {
            Scene& scene = *static_cast<Scene*>(world->getWorldUserInfo());
            Detail::StepWheels(scene, step);
            for (Actor* actor : scene.actors)
            {
                // The actor's own fields first: most bodies have no damping, and their Bullet
                // body is not read for nothing.
                if (actor->body == nullptr || (actor->linearDamping <= 0.0f && actor->angularDamping <= 0.0f) || IsKinematic(*actor) ||
                    !actor->body->isActive())
                    continue;
                btRigidBody& body = *actor->body;
                // Dividing by 1 + step * damping slows the body without ever turning it round,
                // however large the damping. With a step of 0.02 and a damping of 5, a speed of 11
                // becomes 10. Subtracting a share instead would reverse the velocity once step *
                // damping exceeds 1.
                if (actor->linearDamping > 0.0f)
                    body.setLinearVelocity(body.getLinearVelocity() / (1.0f + step * actor->linearDamping));
                if (actor->angularDamping > 0.0f)
                    body.setAngularVelocity(body.getAngularVelocity() / (1.0f + step * actor->angularDamping));
            }
        }

        // Runs after each internal step, when the solver has set the new velocities, and scales
        // down bodies that spin too fast.
        void PostTick(btDynamicsWorld* world, btScalar)
        {
            const Scene& scene = *static_cast<const Scene*>(world->getWorldUserInfo());
            for (Actor* actor : scene.actors)
            {
                if (actor->body == nullptr || IsKinematic(*actor))
                    continue;
                const float limit = EffectiveMaxAngularVelocity(*actor);
                // Still negative when neither the actor nor the SDK parameter sets a limit, which
                // means that spin is not limited.
                if (limit < 0.0f)
                    continue;
                const btVector3 angular = actor->body->getAngularVelocity();
                // The square root only for a body over the limit.
                if (!(angular.length2() > limit * limit))
                    continue;
                const float speed = angular.length();
                // Keeps the axis and changes only the speed: a spin of (0, 14, 0) with a limit of
                // 7 is halved to (0, 7, 0). A limit of 0 stops all rotation.
                if (speed > limit && speed > 0.0f)
                    actor->body->setAngularVelocity(angular * (limit / speed));
            }
        }
    }

    namespace Detail
    {
        bool ValidBodyDescription(const BodyDescription& description)
        {
            // Mass and each inertia component must be above zero, as a zero would mean an infinite
            // one to Bullet. Negative sleep velocities and a negative angular limit pass, because
            // they select the SDK's parameters. The rotation need not have unit length;
            // InitializeBodyFields normalizes it.
            const Vector3f& inertia = description.massSpaceInertia;
            return FiniteValue(description.mass) && description.mass > 0.0f && FiniteVector3(inertia) && inertia.x > 0.0f && inertia.y > 0.0f &&
                   inertia.z > 0.0f && FiniteVector3(description.massLocalPose.position) && FiniteQuaternion(description.massLocalPose.rotation) &&
                   FiniteVector3(description.linearVelocity) && FiniteVector3(description.angularVelocity) && FiniteValue(description.wakeUpCounter) &&
                   FiniteValue(description.linearDamping) && FiniteValue(description.angularDamping) && FiniteValue(description.maxAngularVelocity) &&
                   FiniteValue(description.sleepLinearVelocity) && FiniteValue(description.sleepAngularVelocity) && FiniteValue(description.ccdMotionThreshold);
        }

        // Fills the actor's fields and does not use its Bullet body. ApplyBodyDescription reads
        // these fields, so this has to run before it.
        void InitializeBodyFields(Actor& actor, const BodyDescription* description, float mass)
        {
            const BodyDescription defaults;
            // Without a description most fields come from a default one, but the mass comes from
            // the argument and automaticMass records that. Angular damping and the wake counter
            // are then 0, whatever the defaults hold.
            const BodyDescription& body = description != nullptr ? *description : defaults;
            actor.automaticMass = description == nullptr;
            actor.mass = description != nullptr ? body.mass : mass;
            SetMassLocal(actor, btTransform(Normalized(body.massLocalPose.rotation), ToBullet(body.massLocalPose.position)));
            actor.inertia = body.massSpaceInertia;
            actor.bodyFlags = description != nullptr ? body.flags : (uint32_t)kBodyDefaultFlags;
            actor.linearDamping = body.linearDamping;
            actor.angularDamping = description != nullptr ? body.angularDamping : 0.0f;
            actor.maxAngularVelocity = body.maxAngularVelocity;
            actor.sleepLinearVelocity = body.sleepLinearVelocity;
            actor.sleepAngularVelocity = body.sleepAngularVelocity;
            actor.sleepEnergyThreshold = body.sleepEnergyThreshold;
            actor.sleepDamping = body.sleepDamping;
            actor.ccdMotionThreshold = body.ccdMotionThreshold;
            actor.contactReportThreshold = body.contactReportThreshold;
            // Clamped to 1 through 255, as in SetSolverIterationCount: 0 becomes 1 and 1000
            // becomes 255.
            actor.solverIterationCount = std::max(1, std::min(kMaxBodySolverIterations, body.solverIterationCount));
            actor.wakeCounter = description != nullptr ? std::max(0.0f, body.wakeUpCounter) : 0.0f;
            actor.pendingForce = actor.pendingImpulse = actor.pendingTorque = actor.pendingAngularImpulse = btVector3(0.0f, 0.0f, 0.0f);
            actor.hasPendingWork = false;
            actor.hasKinematicTarget = false;
            actor.kinematicTarget = btTransform::getIdentity();
        }

        // Carries the fields over to the Bullet body, which must exist by now. A null description
        // leaves the velocities alone.
        void ApplyBodyDescription(Actor& actor, const BodyDescription* description)
        {
            btRigidBody& body = *actor.body;
            // Ours are applied around the step.
            body.setDamping(0.0f, 0.0f);
            body.setSleepingThresholds(EffectiveSleepLinear(actor), EffectiveSleepAngular(actor));
            ApplyBodyFlags(actor);
            if (description != nullptr)
            {
                // Bullet's setter ignores the frozen axes, so they are removed here. The factors
                // are set by ApplyBodyFlags, which therefore has to come first. With Y frozen, (1,
                // 2, 3) becomes (1, 0, 3).
                body.setLinearVelocity(ToBullet(description->linearVelocity) * body.getLinearFactor());
                body.setAngularVelocity(ToBullet(description->angularVelocity) * body.getAngularFactor());
            }
            UpdateContinuousCollision(actor);
        }

        // Chooses one sphere for the whole body out of the shapes' skeletons, then switches
        // Bullet's sweep on or off. It depends on the shapes and on ccdMotionThreshold, so it has
        // to run again when either changes.
        void UpdateContinuousCollision(Actor& actor)
        {
            if (actor.body == nullptr)
                return;
            // FLT_MAX stands for no skeleton found, and the test after the loop reads it that way.
            float radius = FLT_MAX;
            for (const Shape* shape : actor.shapes)
            {
                const CCDSkeleton* skeleton = shape->description.ccdSkeleton;
                if (skeleton == nullptr || skeleton->vertices.empty() || shape->object != nullptr)
                    continue;
                btVector3 low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
                for (const Vector3f& v : skeleton->vertices)
                {
                    low.setMin(ToBullet(v));
                    high.setMax(ToBullet(v));
                }
                // Half of the thinnest side of the skeleton's bounds, the smallest over all
                // shapes. Bounds of 2 by 1 by 0.4 give a radius of 0.2. A flat skeleton gives 0,
                // which turns the sweep off below.
                const btVector3 half = (high - low) * 0.5f;
                radius = std::min(radius, std::min(half.x(), std::min(half.y(), half.z())));
            }
            if (radius == FLT_MAX || radius <= 0.0f)
            {
                actor.body->setCcdMotionThreshold(0.0f);
                actor.body->setCcdSweptSphereRadius(0.0f);
                return;
            }
            // Bullet sweeps only beyond its threshold, where 0 means never: a move of the
            // sphere's own size at the least.
            actor.body->setCcdSweptSphereRadius(radius);
            actor.body->setCcdMotionThreshold(std::max(actor.ccdMotionThreshold, radius));
        }

        // Hands over what was queued between steps: the target for a kinematic body, the summed
        // forces and impulses for one that moves by itself. The actor must have a body.
        void ApplyPendingBodyWork(Actor& actor)
        {
            btRigidBody& body = *actor.body;
            if (IsKinematic(actor))
            {
                // Bullet gives the body the velocity that takes it from where it was to here.
                if (actor.hasKinematicTarget)
                    body.setWorldTransform(actor.kinematicTarget * actor.massLocal);
                return;
            }
            // Spares the four comparisons for the bodies that got no force since the last call.
            if (!actor.hasPendingWork)
                return;
            const btVector3 zero(0.0f, 0.0f, 0.0f);
            // Forces and torques gather in Bullet's own totals and act over the step, whereas the
            // impulses below change the velocities at once.
            if (actor.pendingForce != zero)
                body.applyCentralForce(actor.pendingForce);
            if (actor.pendingTorque != zero)
                body.applyTorque(actor.pendingTorque);
            if (actor.pendingImpulse != zero)
                body.applyCentralImpulse(actor.pendingImpulse);
            if (actor.pendingAngularImpulse != zero)
                body.applyTorqueImpulse(actor.pendingAngularImpulse);
            // The sums are used up here. Left in place, one AddForce would push again at every
            // later call.
            actor.pendingForce = actor.pendingImpulse = actor.pendingTorque = actor.pendingAngularImpulse = zero;
            actor.hasPendingWork = false;
        }

        void InstallBodyTickCallbacks(Scene& scene)
        {
            // Bullet holds one user pointer per world and each call overwrites it, so both calls
            // have to pass the same scene. The last argument picks the slot: true for before the
            // internal step, false for after it.
            scene.world->setInternalTickCallback(&PreTick, &scene, true);
            scene.world->setInternalTickCallback(&PostTick, &scene, false);
        }
    }

    // Gathers the current state into a description, with velocities read live from Bullet and the
    // rest from the actor's fields. Mass and inertia are the stored ones, so a kinematic body
    // gives its real mass and not the zero that Bullet holds. Without a body the default
    // description is returned.
    BodyDescription SaveBody(const Actor* actor)
    {
        Detail::CountCall();
        BodyDescription description;
        const Actor* body = BodyActor(actor);
        if (body == nullptr)
            return description;
        description.massLocalPose = Detail::FromBullet(body->massLocal);
        description.massSpaceInertia = body->inertia;
        description.mass = body->mass;
        description.linearVelocity = Detail::FromBullet(body->body->getLinearVelocity());
        description.angularVelocity = Detail::FromBullet(body->body->getAngularVelocity());
        description.wakeUpCounter = body->wakeCounter;
        description.linearDamping = body->linearDamping;
        description.angularDamping = body->angularDamping;
        description.maxAngularVelocity = body->maxAngularVelocity;
        description.sleepLinearVelocity = body->sleepLinearVelocity;
        description.sleepAngularVelocity = body->sleepAngularVelocity;
        description.sleepEnergyThreshold = body->sleepEnergyThreshold;
        description.sleepDamping = body->sleepDamping;
        description.ccdMotionThreshold = body->ccdMotionThreshold;
        description.contactReportThreshold = body->contactReportThreshold;
        description.solverIterationCount = body->solverIterationCount;
        description.flags = body->bodyFlags;
        return description;
    }

    uint32_t GetBodyFlags(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? body->bodyFlags : 0u;
    }

    void RaiseBodyFlag(Actor* actor, uint32_t flags)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        // Nothing to do only if all the given bits are already set; a mix of set and unset bits
        // goes on. The early return also spares the lock.
        if (body == nullptr || (body->bodyFlags & flags) == flags)
            return;
        const Detail::SceneWriteLock lock(*body->scene);
        // Read before the bits change. Gravity and frozen axes live in the body alone, so the
        // proxies are renewed only when the kinematic state has switched.
        const bool wasKinematic = IsKinematic(*body);
        body->bodyFlags |= flags;
        ApplyBodyFlags(*body);
        if (wasKinematic != IsKinematic(*body))
            Detail::RefreshActorProxies(*body);
    }

    void ClearBodyFlag(Actor* actor, uint32_t flags)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        // The reverse of the test in RaiseBodyFlag: one set bit among those given is enough to go
        // on.
        if (body == nullptr || (body->bodyFlags & flags) == 0)
            return;
        const Detail::SceneWriteLock lock(*body->scene);
        const bool wasKinematic = IsKinematic(*body);
        body->bodyFlags &= ~flags;
        ApplyBodyFlags(*body);
        if (wasKinematic != IsKinematic(*body))
        {
            // A target belongs to the kinematic phase. Kept, it would be applied by
            // ApplyPendingBodyWork as soon as the body is made kinematic again, and it would be
            // the starting pose for MoveGlobalPosition.
            body->hasKinematicTarget = false;
            Detail::RefreshActorProxies(*body);
        }
    }

    Vector3f GetAngularVelocity(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? Detail::FromBullet(body->body->getAngularVelocity()) : Vector3f();
    }

    void SetAngularVelocity(Actor* actor, const Vector3f& velocity)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteVector3(velocity), "Invalid actor angular velocity"))
            return;
        // Frozen axes are masked out because Bullet's setter does not do it. The speed limit is
        // not applied here, so a faster spin can be read back until PostTick cuts it.
        body->body->setAngularVelocity(Detail::ToBullet(velocity) * body->body->getAngularFactor());
        body->body->activate(true);
    }

    float GetLinearDamping(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? body->linearDamping : 0.0f;
    }

    void SetLinearDamping(Actor* actor, float damping)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        // Stored only: PreTick reads the field on the next internal step, and Bullet's own damping
        // stays at 0 so that nothing is damped twice. Negative values become 0.
        if (body != nullptr && CheckFinite(FiniteValue(damping), "Invalid actor damping"))
            body->linearDamping = std::max(0.0f, damping);
    }

    float GetAngularDamping(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? body->angularDamping : 0.0f;
    }

    void SetAngularDamping(Actor* actor, float damping)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body != nullptr && CheckFinite(FiniteValue(damping), "Invalid actor damping"))
            body->angularDamping = std::max(0.0f, damping);
    }

    float GetMass(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? body->mass : 0.0f;
    }

    void SetMass(Actor* actor, float mass)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteValue(mass) && mass > 0.0f, "Invalid actor mass"))
            return;
        const Detail::SceneWriteLock lock(*body->scene);
        // The field is set for kinematic bodies too and reaches Bullet when they are released. The
        // inertia is not scaled along; SetMassSpaceInertia or UpdateMassFromShapes changes it.
        body->mass = mass;
        if (!IsKinematic(*body))
            body->body->setMassProps(mass, Detail::ToBullet(body->inertia));
        body->body->updateInertiaTensor();
    }

    // Derives mass, centre of mass and principal inertia from the shapes, as if all were of one
    // density. The work is done in locals and handed to SetMassFrame at the end, so an early
    // return leaves the body as it was.
    void UpdateMassFromShapes(Actor* actor, float density, float totalMass)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteValue(density) && FiniteValue(totalMass), "Invalid mass update"))
            return;
        float volume = 0.0f;
        for (const Shape* shape : body->shapes)
        {
            if (shape->object == nullptr)
                volume += ShapeVolume(shape->description);
        }
        // A positive total mass wins and density is then ignored. Otherwise a cube with half
        // extents of 0.5 and a density of 2 gets a mass of 2.
        const float mass = totalMass > 0.0f ? totalMass : density * volume;
        // Without volume, as with meshes and height fields alone, there is nothing to share the
        // mass over. Written with ! so that a NaN ends here as well.
        if (!(volume > 0.0f) || !(mass > 0.0f))
            return;
        // The centre of mass, then each shape's inertia about it (parallel axes), then the
        // principal axes of the sum.
        btVector3 centre(0.0f, 0.0f, 0.0f);
        for (const Shape* shape : body->shapes)
        {
            // Each shape counts by its share of the volume. Two equal boxes at x = 0 and x = 2
            // with a mass of 4 give (0 + 2 * 2) / 4, a centre at x = 1.
            if (shape->object == nullptr)
                centre += MassCentreInActor(shape->description) * (mass * ShapeVolume(shape->description) / volume);
        }
        centre /= mass;
        btMatrix3x3 tensor(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        for (const Shape* shape : body->shapes)
        {
            if (shape->object != nullptr)
                continue;
            const float part = mass * ShapeVolume(shape->description) / volume;
            const btVector3 own = ShapeInertia(shape->description, part);
            // Turns the shape's inertia from its own axes into the actor's, since tensors can only
            // be added in common axes.
            const btMatrix3x3 rotation(Normalized(shape->description.localPose.rotation));
            const btMatrix3x3 diagonal(own.x(), 0.0f, 0.0f, 0.0f, own.y(), 0.0f, 0.0f, 0.0f, own.z());
            btMatrix3x3 rotated = rotation * diagonal * rotation.transpose();
            const btVector3 d = MassCentreInActor(shape->description) - centre;
            const float d2 = d.length2();
            for (int i = 0; i < 3; i++)
                for (int j = 0; j < 3; j++)
                    rotated[i][j] += part * ((i == j ? d2 : 0.0f) - d[i] * d[j]);
            tensor = btMatrix3x3(tensor[0] + rotated[0], tensor[1] + rotated[1], tensor[2] + rotated[2]);
        }
        btMatrix3x3 axes;
        // Leaves the principal moments on the tensor's diagonal and their axes in the rotation.
        // That rotation becomes the orientation of the mass frame, as Bullet keeps an inertia of
        // three values only.
        tensor.diagonalize(axes, 1e-6f, 32);
        btQuaternion orientation;
        axes.getRotation(orientation);
        // Keeps each moment above zero even if rounding or a very thin shape brings it to 0 or
        // below. Bullet reads a zero moment as a body that cannot turn about that axis.
        const float floor = mass * 1e-7f;
        const Vector3f inertia(std::max(tensor[0][0], floor), std::max(tensor[1][1], floor), std::max(tensor[2][2], floor));
        const Detail::SceneWriteLock lock(*body->scene);
        SetMassFrame(*body, btTransform(orientation.normalized(), centre), inertia, mass);
    }

    Pose GetMassLocalPose(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? Detail::FromBullet(body->massLocal) : Pose();
    }

    void SetMassOffsetLocalPosition(Actor* actor, const Vector3f& position)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteVector3(position), "Invalid centre of mass"))
            return;
        const Detail::SceneWriteLock lock(*body->scene);
        // Only the centre moves. The axes, the inertia values and the mass stay, and the inertia
        // is not recomputed for the new centre.
        SetMassFrame(*body, btTransform(body->massLocal.getRotation(), Detail::ToBullet(position)), body->inertia, body->mass);
    }

    void SetMassOffsetLocalOrientation(Actor* actor, const Quaternionf& orientation)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteQuaternion(orientation), "Invalid inertia orientation"))
            return;
        const Detail::SceneWriteLock lock(*body->scene);
        // Turns the principal axes within the actor, so the same three inertia values now apply
        // about other directions. The centre stays.
        SetMassFrame(*body, btTransform(Normalized(orientation), body->massLocal.getOrigin()), body->inertia, body->mass);
    }

    Vector3f GetMassSpaceInertia(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? body->inertia : Vector3f();
    }

    void SetMassSpaceInertia(Actor* actor, const Vector3f& inertia)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteVector3(inertia) && inertia.x > 0.0f && inertia.y > 0.0f && inertia.z > 0.0f, "Invalid inertia tensor"))
            return;
        const Detail::SceneWriteLock lock(*body->scene);
        body->inertia = inertia;
        // As in SetMass, a kinematic body only remembers the value, and the world tensor is
        // rebuilt after the change.
        if (!IsKinematic(*body))
            body->body->setMassProps(body->mass, Detail::ToBullet(inertia));
        body->body->updateInertiaTensor();
    }

    Vector3f GetGlobalMassPosition(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        // The origin of Bullet's body is the centre of mass, so no mass frame is applied here. For
        // the actor's own origin, Detail::ActorWorldTransform is used elsewhere.
        return body != nullptr ? Detail::FromBullet(body->body->getWorldTransform().getOrigin()) : Vector3f();
    }

    void AddForce(Actor* actor, const Vector3f& force, ForceMode mode, bool wakeUp)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        // Acts through the centre of mass, so no torque comes with it. AddForceAtPosition is the
        // call for a force that also turns the body.
        if (body != nullptr && CheckFinite(FiniteVector3(force), "Invalid force"))
            AddBodyForce(body, Detail::ToBullet(force), btVector3(0.0f, 0.0f, 0.0f), mode, wakeUp);
    }

    void AddLocalForce(Actor* actor, const Vector3f& force, ForceMode mode, bool wakeUp)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        // Local means the actor's axes and not those of the mass frame, which may be turned
        // against them. The direction is fixed at this call; a body that turns before the step
        // does not turn the force with it.
        if (body != nullptr && CheckFinite(FiniteVector3(force), "Invalid force"))
            AddBodyForce(body, Detail::ActorWorldTransform(*body).getBasis() * Detail::ToBullet(force), btVector3(0.0f, 0.0f, 0.0f), mode, wakeUp);
    }

    void AddTorque(Actor* actor, const Vector3f& torque, ForceMode mode, bool wakeUp)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body != nullptr && CheckFinite(FiniteVector3(torque), "Invalid torque"))
            AddBodyForce(body, btVector3(0.0f, 0.0f, 0.0f), Detail::ToBullet(torque), mode, wakeUp);
    }

    void AddLocalTorque(Actor* actor, const Vector3f& torque, ForceMode mode, bool wakeUp)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body != nullptr && CheckFinite(FiniteVector3(torque), "Invalid torque"))
            AddBodyForce(body, btVector3(0.0f, 0.0f, 0.0f), Detail::ActorWorldTransform(*body).getBasis() * Detail::ToBullet(torque), mode, wakeUp);
    }

    void AddForceAtPosition(Actor* actor, const Vector3f& force, const Vector3f& position, ForceMode mode, bool wakeUp)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteVector3(force) && FiniteVector3(position), "Invalid force"))
            return;
        const btVector3 f = Detail::ToBullet(force);
        // The lever arm runs from the centre of mass to the point, both in the world.
        const btVector3 arm = Detail::ToBullet(position) - body->body->getWorldTransform().getOrigin();
        // The torque of an acceleration or velocity change is that of its force or impulse.
        if (mode == kForceModeAcceleration || mode == kForceModeVelocityChange || mode == kForceModeSmoothVelocityChange)
        {
            // QueueForce would multiply the torque by the inertia in these modes, but this torque
            // comes from a force at an arm and must not be scaled so. Mass is therefore multiplied
            // in here and a plain mode used. An acceleration of (0, 3, 0) at an arm of (1, 0, 0)
            // on a mass of 2 gives a force of (0, 6, 0) and a torque of (0, 0, 6).
            const ForceMode asForce = mode == kForceModeAcceleration ? kForceModeForce : kForceModeImpulse;
            AddBodyForce(body, f * body->mass, arm.cross(f * body->mass), asForce, wakeUp);
            return;
        }
        AddBodyForce(body, f, arm.cross(f), mode, wakeUp);
    }

    void GetPendingForces(const Actor* actor, Vector3f& force, Vector3f& impulse, Vector3f& torque, Vector3f& angularImpulse)
    {
        Detail::CountCall();
        // Cleared first, so the caller gets zeros and not old contents when there is no body.
        force = impulse = torque = angularImpulse = Vector3f();
        const Actor* body = BodyActor(actor);
        if (body == nullptr)
            return;
        // World vectors as QueueForce summed them, so accelerations and velocity changes appear
        // here already multiplied by mass or inertia. After ApplyPendingBodyWork has handed them
        // over they read zero.
        force = Detail::FromBullet(body->pendingForce);
        impulse = Detail::FromBullet(body->pendingImpulse);
        torque = Detail::FromBullet(body->pendingTorque);
        angularImpulse = Detail::FromBullet(body->pendingAngularImpulse);
    }

    Vector3f GetPointVelocity(const Actor* actor, const Vector3f& worldPoint)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        if (body == nullptr || !FiniteVector3(worldPoint))
            return Vector3f();
        // Bullet's function takes the offset from the centre of mass in world axes, despite its
        // name, and returns v + w x r. With v = (1, 0, 0), w = (0, 0, 2) and r = (1, 0, 0) the
        // result is (1, 2, 0). A point that is not finite gives zero without a report.
        return Detail::FromBullet(body->body->getVelocityInLocalPoint(Detail::ToBullet(worldPoint) - body->body->getWorldTransform().getOrigin()));
    }

    Vector3f GetLocalPointVelocity(const Actor* actor, const Vector3f& localPoint)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        if (body == nullptr || !FiniteVector3(localPoint))
            return Vector3f();
        // The point is given in the actor's frame, so it goes through the actor's transform and
        // not the body's, whose origin is the centre of mass.
        const btVector3 world = Detail::ActorWorldTransform(*body)(Detail::ToBullet(localPoint));
        return Detail::FromBullet(body->body->getVelocityInLocalPoint(world - body->body->getWorldTransform().getOrigin()));
    }

    void PutToSleep(Actor* actor)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        // Kinematic bodies are kept in DISABLE_DEACTIVATION by ApplyBodyFlags and do not sleep.
        if (body == nullptr || IsKinematic(*body))
            return;
        body->wakeCounter = 0.0f;
        // The velocities are cleared as well, since Bullet would otherwise carry on with the old
        // motion when something wakes the body.
        body->body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body->body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body->body->setActivationState(ISLAND_SLEEPING);
    }

    void MoveGlobalPose(Actor* actor, const Pose& pose)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteVector3(pose.position) && FiniteQuaternion(pose.rotation), "Invalid kinematic target"))
            return;
        if (!IsKinematic(*body))
        {
            Detail::Report(kErrorInvalidOperation, "Only kinematic bodies move to targets", __FILE__, __LINE__);
            return;
        }
        // Only noted here; the body moves when ApplyPendingBodyWork runs. The target is the
        // actor's pose without the mass frame, and a second call before then replaces the first.
        body->kinematicTarget = btTransform(Normalized(pose.rotation), Detail::ToBullet(pose.position));
        body->hasKinematicTarget = true;
    }

    void MoveGlobalPosition(Actor* actor, const Vector3f& position)
    {
        Actor* body = BodyActor(actor);
        if (body == nullptr)
            return;
        // Starts from a target already set, so that a position and an orientation given one after
        // the other both hold. Starting from the current pose would make the second call undo the
        // first.
        Pose pose = Detail::FromBullet(body->hasKinematicTarget ? body->kinematicTarget : Detail::ActorWorldTransform(*body));
        pose.position = position;
        MoveGlobalPose(body, pose);
    }

    void MoveGlobalOrientation(Actor* actor, const Quaternionf& orientation)
    {
        Actor* body = BodyActor(actor);
        if (body == nullptr)
            return;
        // As in MoveGlobalPosition, the part that is not given comes from the waiting target or,
        // without one, from the current pose. MoveGlobalPose does the checks and normalizes the
        // rotation.
        Pose pose = Detail::FromBullet(body->hasKinematicTarget ? body->kinematicTarget : Detail::ActorWorldTransform(*body));
        pose.rotation = orientation;
        MoveGlobalPose(body, pose);
    }

    void SetGlobalPosition(Actor* actor, const Vector3f& position)
    {
        // Tests the actor alone and not its body, so this also serves actors without one, unlike
        // MoveGlobalPosition.
        if (actor == nullptr)
            return;
        Pose pose = GetGlobalPose(actor);
        pose.position = position;
        SetGlobalPose(actor, pose);
    }

    void SetGlobalOrientation(Actor* actor, const Quaternionf& orientation)
    {
        if (actor == nullptr)
            return;
        Pose pose = GetGlobalPose(actor);
        const btQuaternion rotation = Normalized(orientation);
        // A finite rotation is normalized first. One that is not finite is passed on as it came,
        // so that SetGlobalPose receives the bad value itself and not a product of the
        // normalization.
        pose.rotation = FiniteQuaternion(orientation) ? Quaternionf(rotation.x(), rotation.y(), rotation.z(), rotation.w()) : orientation;
        SetGlobalPose(actor, pose);
    }

    int GetSolverIterationCount(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? body->solverIterationCount : 0;
    }

    void SetSolverIterationCount(Actor* actor, int count)
    {
        Detail::CountCall();
        if (Actor* body = BodyActor(actor))
            body->solverIterationCount = std::max(1, std::min(kMaxBodySolverIterations, count));
    }

    float GetSleepLinearVelocity(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        // Gives the velocity in force and not the stored field: an actor set to -1 returns the one
        // derived from the SDK parameter.
        return body != nullptr ? EffectiveSleepLinear(*body) : 0.0f;
    }

    void SetSleepLinearVelocity(Actor* actor, float velocity)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteValue(velocity), "Invalid sleep velocity"))
            return;
        body->sleepLinearVelocity = velocity;
        // Bullet takes both thresholds in one call, so the angular one is passed again with its
        // present value. A negative velocity is accepted and returns the body to the SDK
        // parameter.
        body->body->setSleepingThresholds(EffectiveSleepLinear(*body), EffectiveSleepAngular(*body));
    }

    float GetSleepAngularVelocity(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? EffectiveSleepAngular(*body) : 0.0f;
    }

    void SetSleepAngularVelocity(Actor* actor, float velocity)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteValue(velocity), "Invalid sleep velocity"))
            return;
        body->sleepAngularVelocity = velocity;
        body->body->setSleepingThresholds(EffectiveSleepLinear(*body), EffectiveSleepAngular(*body));
    }

    float GetMaxAngularVelocity(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? EffectiveMaxAngularVelocity(*body) : 0.0f;
    }

    void SetMaxAngularVelocity(Actor* actor, float velocity)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        // Nothing goes to Bullet, as PostTick reads the field after each internal step. A negative
        // value falls back to the SDK parameter, and 0 forbids rotation.
        if (body != nullptr && CheckFinite(FiniteValue(velocity), "Invalid angular velocity limit"))
            body->maxAngularVelocity = velocity;
    }

    float GetCCDMotionThreshold(const Actor* actor)
    {
        Detail::CountCall();
        const Actor* body = BodyActor(actor);
        return body != nullptr ? body->ccdMotionThreshold : 0.0f;
    }

    void SetCCDMotionThreshold(Actor* actor, float threshold)
    {
        Detail::CountCall();
        Actor* body = BodyActor(actor);
        if (body == nullptr || !CheckFinite(FiniteValue(threshold), "Invalid motion threshold"))
            return;
        // The stored value is only a wish: UpdateContinuousCollision raises it to the sphere's
        // radius. With a radius of 0.2, a threshold of 0.05 acts as 0.2 and one of 0.5 as 0.5,
        // while GetCCDMotionThreshold still returns the stored one.
        body->ccdMotionThreshold = std::max(0.0f, threshold);
        Detail::UpdateContinuousCollision(*body);
    }
}
