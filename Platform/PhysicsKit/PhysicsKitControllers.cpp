// Character controllers: collide-and-slide of an upright capsule by Bullet's convex sweeps (step
// up, slide along the planes met, step down; a slope too steep is not climbed), one hit per
// shape met.
#include <algorithm>
#include <cmath>
#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
    struct Controller
    {
        ControllerManager* manager;
        Actor* actor;
        CapsuleControllerDescription description;
        // The centre, kept in double so that long walks do not drift.
        double position[3];
    };

    struct ControllerManager
    {
        Allocator* allocator;
        Detail::Vector<Controller*> controllers;
        // The hits of a move, kept between moves so that a move allocates nothing; a move
        // started from a hit callback finds it taken and uses a list of its own.
        Detail::Vector<ControllerShapeHit> hits;
    };

    namespace
    {
        // Slides per move part; a corner takes two.
        const int kMaximumSlides = 4;
        const float kSmallDistance = 1e-5f;
        // What a sweep's candidates may stand off its box and still be met: Bullet's convex cast
        // counts a hit within 0.001 (taken twice here), plus some sixteen float steps of the
        // coordinates.
        const float kCastReach = 0.002f;
        const float kCoordinateRounding = 2e-6f;

        bool Finite(float value) { return std::isfinite(value); }

        // The shape of a part of an object met by a sweep or ray that the controller collides
        // with (no trigger, of an active group), or null.
        Shape* MeetableShape(const btCollisionObject* object, int part, uint32_t groups)
        {
            Shape* shape = Detail::ShapeOfPart(object, part);
            if (shape == nullptr && Detail::ActorOf(object) != nullptr && !Detail::ActorOf(object)->shapes.empty())
                shape = Detail::ActorOf(object)->shapes[0];
            if (shape == nullptr || (shape->description.flags & kShapeTrigger) != 0 || ((groups >> shape->description.group) & 1u) == 0)
                return nullptr;
            return shape;
        }

        bool OtherActorOfScene(const btBroadphaseProxy* proxy, const Controller& controller)
        {
            const Actor* actor = Detail::ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return actor != nullptr && actor != controller.actor && actor->scene == controller.actor->scene;
        }

        // The nearest shape ahead of the capsule that it may meet: not its own, no trigger, of an
        // active group, and not one it only grazes.
        class ControllerSweep : public btCollisionWorld::ConvexResultCallback
        {
        public:
            ControllerSweep(const Controller& controller, uint32_t groups, const btVector3& direction, const btVector3& sweptMin, const btVector3& sweptMax)
                : m_Controller(controller), m_Groups(groups), m_Direction(direction), m_SweptMin(sweptMin), m_SweptMax(sweptMax) {}

            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                if (!OtherActorOfScene(proxy, m_Controller))
                    return false;
                const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                // The broadphase's boxes are grown by the contact threshold; an object whose own
                // box stays clear of the swept capsule's cannot be met, and its convex cast (the
                // dearest part of a sweep) is skipped.
                btVector3 low, high;
                object->getCollisionShape()->getAabb(object->getWorldTransform(), low, high);
                return TestAabbAgainstAabb2(low, high, m_SweptMin, m_SweptMax);
            }

            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
            {
                const int part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
                Shape* shape = MeetableShape(result.m_hitCollisionObject, part, m_Groups);
                if (shape == nullptr)
                    return m_closestHitFraction;
                const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
                if (normal.dot(m_Direction) > -1e-4f || result.m_hitFraction >= m_closestHitFraction)
                    return m_closestHitFraction;
                m_closestHitFraction = result.m_hitFraction;
                m_Shape = shape;
                m_Normal = normal;
                m_Point = result.m_hitPointLocal;
                return m_closestHitFraction;
            }

            const Controller& m_Controller;
            uint32_t m_Groups;
            btVector3 m_Direction;
            btVector3 m_SweptMin;
            btVector3 m_SweptMax;
            Shape* m_Shape = nullptr;
            btVector3 m_Normal;
            btVector3 m_Point;
        };

        // The nearest surface a ray meets that the controller collides with.
        class ControllerRay : public btCollisionWorld::ClosestRayResultCallback
        {
        public:
            ControllerRay(const Controller& controller, uint32_t groups, const btVector3& from, const btVector3& to)
                : ClosestRayResultCallback(from, to), m_Controller(controller), m_Groups(groups) {}

            bool needsCollision(btBroadphaseProxy* proxy) const override { return OtherActorOfScene(proxy, m_Controller); }

            btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
            {
                const int part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
                if (MeetableShape(result.m_collisionObject, part, m_Groups) == nullptr)
                    return m_closestHitFraction;
                return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
            }

            const Controller& m_Controller;
            uint32_t m_Groups;
        };

        struct Double3
        {
            double v[3];
            double x() const { return v[0]; }
            double y() const { return v[1]; }
            double z() const { return v[2]; }
            void Add(const btVector3& d)
            {
                v[0] += d.x();
                v[1] += d.y();
                v[2] += d.z();
            }
            btVector3 Minus(const Double3& o) const
            {
                return btVector3(static_cast<btScalar>(v[0] - o.v[0]), static_cast<btScalar>(v[1] - o.v[1]), static_cast<btScalar>(v[2] - o.v[2]));
            }
        };

        struct MoveState
        {
            Controller& controller;
            uint32_t groups;
            Double3 position;
            // The capsule swept by every part of the move.
            btCapsuleShape capsule;
            Detail::Vector<ControllerShapeHit> hits;
        };

        // Moves the capsule along the motion until it meets something, keeping the skin width
        // away; the shape met (with its normal) or null. The caller holds the scene's read lock.
        Shape* SweepPart(MoveState& state, const btVector3& motion, btVector3& normal, btVector3* point = nullptr)
        {
            const float length = motion.length();
            if (length < kSmallDistance)
                return nullptr;
            const btVector3 direction = motion / length;
            const Controller& controller = state.controller;
            const float skin = controller.description.skinWidth;
            const btVector3 start(static_cast<btScalar>(state.position.x()), static_cast<btScalar>(state.position.y()), static_cast<btScalar>(state.position.z()));
            const btTransform from(btQuaternion::getIdentity(), start);
            // What lies within the skin width (and a little more, against rounding) of where the
            // move ends counts as touched.
            const float probe = length + skin + std::max(0.5f * skin, 1e-3f);
            const btTransform to(btQuaternion::getIdentity(), start + direction * probe);
            // The box around the swept capsule, widened past the cast's reach and rounding.
            btVector3 sweptMin, sweptMax, endMin, endMax;
            state.capsule.getAabb(from, sweptMin, sweptMax);
            state.capsule.getAabb(to, endMin, endMax);
            sweptMin.setMin(endMin);
            sweptMax.setMax(endMax);
            btVector3 extent = sweptMin.absolute();
            extent.setMax(sweptMax.absolute());
            const float margin = kCastReach + kCoordinateRounding * std::max(extent.x(), std::max(extent.y(), extent.z()));
            const btVector3 slack(margin, margin, margin);
            ControllerSweep sweep(controller, state.groups, direction, sweptMin - slack, sweptMax + slack);
            controller.actor->scene->world->convexSweepTest(&state.capsule, from, to, sweep, 0.0f);
            if (sweep.m_Shape == nullptr)
            {
                state.position.Add(motion);
                return nullptr;
            }
            const float travel = std::max(0.0f, std::min(length, sweep.m_closestHitFraction * probe - skin));
            state.position.Add(direction * travel);
            normal = sweep.m_Normal.normalized();
            if (point != nullptr)
                *point = sweep.m_Point;
            const bool known = std::any_of(state.hits.begin(), state.hits.end(), [&](const ControllerShapeHit& hit) { return hit.shape == sweep.m_Shape; });
            if (!known)
            {
                ControllerShapeHit hit;
                hit.controller = &state.controller;
                hit.shape = sweep.m_Shape;
                hit.worldPosition[0] = sweep.m_Point.x();
                hit.worldPosition[1] = sweep.m_Point.y();
                hit.worldPosition[2] = sweep.m_Point.z();
                hit.worldNormal = Detail::FromBullet(normal);
                hit.direction = Detail::FromBullet(direction);
                hit.length = length;
                state.hits.push_back(hit);
            }
            return sweep.m_Shape;
        }

        // Whether the ground met at point with the contact normal is steeper than the slope
        // limit. A capsule resting on the edge of a step touches it at a slant: the face is told
        // by a ray just past the contact, away from the capsule's axis (the step's top, or the
        // slope itself further up).
        bool SteepGround(const MoveState& state, const btVector3& point, const btVector3& normal)
        {
            const float limit = state.controller.description.slopeLimit;
            if (!(normal.y() < limit))
                return false;
            btVector3 away(static_cast<btScalar>(point.x() - state.position.x()), 0.0f, static_cast<btScalar>(point.z() - state.position.z()));
            if (away.length2() < 1e-12f)
                return true;
            away.normalize();
            const float reach = std::max(0.5f * state.controller.description.radius, 0.05f);
            const btVector3 at = point + away * (0.04f * reach);
            ControllerRay ray(state.controller, state.groups, at + btVector3(0.0f, reach, 0.0f), at - btVector3(0.0f, reach, 0.0f));
            state.controller.actor->scene->world->rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
            return !ray.hasHit() || ray.m_hitNormalWorld.normalized().y() < limit;
        }

        // The parts of a move: up by the step offset (unless told not to), along the ground
        // sliding along what is met, then down; the collision flags, and whether the move ended
        // on ground steeper than the slope limit.
        uint32_t SweepParts(MoveState& state, const btVector3& motion, bool stepUp, bool& steepGround)
        {
            const CapsuleControllerDescription& description = state.controller.description;
            uint32_t flags = 0;
            btVector3 normal;
            steepGround = false;
            // Up by the step offset first when walking, so that low steps are climbed.
            btVector3 side(motion.x(), 0.0f, motion.z());
            float raised = 0.0f;
            if (stepUp && side.length2() > 0.0f && description.stepOffset > 0.0f)
            {
                const double before = state.position.y();
                SweepPart(state, btVector3(0.0f, description.stepOffset, 0.0f), normal);
                raised = static_cast<float>(state.position.y() - before);
            }
            // Along the ground, sliding along what is met; walls turn the slide horizontal.
            btVector3 remaining = side;
            for (int i = 0; i < kMaximumSlides && remaining.length2() > kSmallDistance * kSmallDistance; ++i)
            {
                const Double3 before = state.position;
                if (SweepPart(state, remaining, normal) == nullptr)
                    break;
                remaining -= state.position.Minus(before);
                btVector3 plane = normal;
                if (normal.y() < description.slopeLimit || description.slopeLimit <= 0.0f)
                {
                    flags |= kControllerCollisionSides;
                    plane.setY(0.0f);
                    if (plane.length2() < 1e-8f)
                        break;
                    plane.normalize();
                }
                remaining -= plane * remaining.dot(plane);
            }
            // Down (or up) by the vertical part and back down by what the step raised.
            const float vertical = motion.y() - raised;
            btVector3 point;
            if (std::fabs(vertical) > 0.0f && SweepPart(state, btVector3(0.0f, vertical, 0.0f), normal, &point) != nullptr)
            {
                flags |= vertical < 0.0f ? kControllerCollisionDown : kControllerCollisionUp;
                steepGround = vertical < 0.0f && SteepGround(state, point, normal);
            }
            return flags;
        }

        // The step offset climbs steps, not slopes: a move that ends higher than its own rise,
        // on ground steeper than the slope limit, is made again without stepping up, and the
        // slope stops it as a wall does.
        uint32_t SweepMove(MoveState& state, const btVector3& motion)
        {
            const Double3 start = state.position;
            bool steepGround = false;
            const uint32_t flags = SweepParts(state, motion, true, steepGround);
            if (!steepGround || state.position.y() - start.y() <= std::max(motion.y(), 0.0f) + kSmallDistance)
                return flags;
            state.position = start;
            state.hits.clear();
            return SweepParts(state, motion, false, steepGround) | kControllerCollisionSides;
        }

        Controller* ControllerOfActor(const ControllerManager& manager, const Actor* actor)
        {
            for (Controller* controller : manager.controllers)
            {
                if (controller->actor == actor)
                    return controller;
            }
            return nullptr;
        }

        void PlaceActor(Controller& controller)
        {
            Pose pose;
            pose.position = Vector3f(static_cast<float>(controller.position[0]), static_cast<float>(controller.position[1]), static_cast<float>(controller.position[2]));
            SetGlobalPose(controller.actor, pose);
        }

        void ApplySize(Controller& controller)
        {
            Shape* shape = GetShape(controller.actor, 0);
            if (shape != nullptr)
                SetCapsuleDimensions(shape, controller.description.radius, controller.description.height);
        }
    }

    bool CapsuleControllerDescription::IsValid() const
    {
        const bool positionFinite = std::isfinite(position[0]) && std::isfinite(position[1]) && std::isfinite(position[2]);
        return positionFinite && upDirection == 1 && Finite(slopeLimit) && slopeLimit >= 0.0f && Finite(skinWidth) && skinWidth >= 0.0f && Finite(stepOffset) &&
               stepOffset >= 0.0f && Finite(radius) && radius > 0.0f && Finite(height) && height > 0.0f;
    }

    ControllerManager* CreateControllerManager(Allocator* allocator)
    {
        Detail::CountCall();
        if (allocator == nullptr)
            return nullptr;
        void* memory = allocator->Allocate(sizeof(ControllerManager), alignof(ControllerManager));
        if (memory == nullptr)
            return nullptr;
        ControllerManager* manager = new (memory) ControllerManager();
        manager->allocator = allocator;
        return manager;
    }

    void PurgeControllers(ControllerManager* manager)
    {
        Detail::CountCall();
        if (manager == nullptr)
            return;
        while (!manager->controllers.empty())
            ReleaseController(manager, manager->controllers.back());
    }

    void ReleaseControllerManager(ControllerManager* manager)
    {
        Detail::CountCall();
        if (manager == nullptr)
            return;
        PurgeControllers(manager);
        Allocator* allocator = manager->allocator;
        manager->~ControllerManager();
        allocator->Free(manager);
    }

    int GetControllerCount(const ControllerManager* manager)
    {
        return manager != nullptr ? static_cast<int>(manager->controllers.size()) : 0;
    }

    Controller* CreateController(ControllerManager* manager, Scene* scene, const CapsuleControllerDescription& description)
    {
        Detail::CountCall();
        if (manager == nullptr || scene == nullptr)
            return nullptr;
        if (!description.IsValid())
        {
            Detail::Report(kErrorInvalidParameter, "Invalid character controller description", __FILE__, __LINE__);
            return nullptr;
        }
        ShapeDescription shape;
        shape.type = kShapeCapsule;
        shape.radius = description.radius;
        shape.height = description.height;
        BodyDescription body;
        body.flags = kBodyDefaultFlags | kBodyKinematic | kBodyDisableGravity;
        ActorDescription actorDescription;
        actorDescription.globalPose.position =
            Vector3f(static_cast<float>(description.position[0]), static_cast<float>(description.position[1]), static_cast<float>(description.position[2]));
        actorDescription.dynamic = true;
        actorDescription.body = &body;
        actorDescription.shapes = &shape;
        actorDescription.shapeCount = 1;
        Actor* actor = CreateActor(scene, actorDescription);
        if (actor == nullptr)
            return nullptr;
        void* memory = manager->allocator->Allocate(sizeof(Controller), alignof(Controller));
        if (memory == nullptr)
        {
            ReleaseActor(actor);
            return nullptr;
        }
        Controller* controller = new (memory) Controller();
        controller->manager = manager;
        controller->actor = actor;
        controller->description = description;
        std::copy(description.position, description.position + 3, controller->position);
        manager->controllers.push_back(controller);
        return controller;
    }

    void ReleaseController(ControllerManager* manager, Controller* controller)
    {
        Detail::CountCall();
        if (manager == nullptr || controller == nullptr)
            return;
        auto found = std::find(manager->controllers.begin(), manager->controllers.end(), controller);
        if (found == manager->controllers.end())
            return;
        manager->controllers.erase(found);
        ReleaseActor(controller->actor);
        controller->~Controller();
        manager->allocator->Free(controller);
    }

    Actor* GetControllerActor(const Controller* controller) { return controller != nullptr ? controller->actor : nullptr; }
    void* GetControllerUserData(const Controller* controller) { return controller != nullptr ? controller->description.userData : nullptr; }

    void GetControllerPosition(const Controller* controller, double position[3])
    {
        Detail::CountCall();
        for (int i = 0; i < 3; ++i)
            position[i] = controller != nullptr ? controller->position[i] : 0.0;
    }

    void SetControllerPosition(Controller* controller, const double position[3])
    {
        Detail::CountCall();
        if (controller == nullptr || !std::isfinite(position[0]) || !std::isfinite(position[1]) || !std::isfinite(position[2]))
            return;
        std::copy(position, position + 3, controller->position);
        PlaceActor(*controller);
    }

    CapsuleControllerDescription GetControllerDescription(const Controller* controller)
    {
        CapsuleControllerDescription description;
        if (controller == nullptr)
            return description;
        description = controller->description;
        std::copy(controller->position, controller->position + 3, description.position);
        return description;
    }

    void SetControllerRadius(Controller* controller, float radius)
    {
        Detail::CountCall();
        if (controller == nullptr || !Finite(radius) || radius <= 0.0f)
            return;
        controller->description.radius = radius;
        ApplySize(*controller);
    }

    void SetControllerHeight(Controller* controller, float height)
    {
        Detail::CountCall();
        if (controller == nullptr || !Finite(height) || height <= 0.0f)
            return;
        controller->description.height = height;
        ApplySize(*controller);
    }

    void SetControllerStepOffset(Controller* controller, float stepOffset)
    {
        Detail::CountCall();
        if (controller != nullptr && Finite(stepOffset) && stepOffset >= 0.0f)
            controller->description.stepOffset = stepOffset;
    }

    void SetControllerCollision(Controller* controller, bool enabled)
    {
        Detail::CountCall();
        if (controller == nullptr)
            return;
        if (enabled)
            ClearActorFlag(controller->actor, kActorDisableCollision);
        else
            RaiseActorFlag(controller->actor, kActorDisableCollision);
    }

    void ReportSceneChanged(Controller*)
    {
        // Every move sweeps the world as it is; nothing is cached between moves.
        Detail::CountCall();
    }

    uint32_t MoveController(Controller* controller, const Vector3f& displacement, uint32_t activeGroups, float minDistance, float)
    {
        Detail::CountCall();
        if (controller == nullptr || !std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z))
            return 0;
        const btVector3 motion = Detail::ToBullet(displacement);
        if (motion.length() < minDistance || motion.length2() == 0.0f)
            return 0;
        ControllerManager* manager = controller->manager;
        MoveState state{ *controller, activeGroups, Double3{ { controller->position[0], controller->position[1], controller->position[2] } },
                         btCapsuleShape(controller->description.radius, controller->description.height), {} };
        state.hits.swap(manager->hits);
        state.hits.clear();
        uint32_t flags;
        {
            const Detail::SceneReadLock lock(*controller->actor->scene);
            flags = SweepMove(state, motion);
        }

        std::copy(state.position.v, state.position.v + 3, controller->position);
        PlaceActor(*controller);
        // A callback may release this controller: nothing of it is read while they run.
        ControllerHitReport* callback = controller->description.callback;
        if (callback != nullptr)
        {
            for (const ControllerShapeHit& hit : state.hits)
            {
                Controller* other = ControllerOfActor(*manager, hit.shape->actor);
                if (other != nullptr)
                    callback->OnControllerHit(controller, other);
                else
                    callback->OnShapeHit(hit);
            }
        }
        if (manager->hits.capacity() < state.hits.capacity())
            manager->hits.swap(state.hits);
        return flags;
    }
}
