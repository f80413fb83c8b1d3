/*
 * Builds actors and their shapes on Bullet and keeps the two sides in step as shapes are added,
 * moved, resized or released. An actor has one collision object, a rigid body if it is dynamic,
 * which holds either a compound of its shapes or a single shape directly; MakeCompound and
 * StandAloneIfOne switch between the two forms. A change to a shape's geometry is checked first,
 * then made under the scene's write lock in the stored description and the Bullet shape, and then
 * carried on to the bounds, the mass and, where needed, the broadphase pairs. A body's Bullet
 * transform stands at its centre of mass, while a static actor's pose is kept in globalPose, so
 * poses are converted through massLocal and ActorWorldTransform. The CCD skeletons at the end are
 * plain copies of the caller's triangles, counted in the SDK.
 */
#include "Platform/PhysicsKit/PhysicsKitInternal.h"
#include <algorithm>
#include <cmath>

namespace PhysicsKit
{
    namespace
    {
        bool Finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
        bool Finite(const Pose& pose)
        {
            return Finite(pose.position) && std::isfinite(pose.rotation.x) && std::isfinite(pose.rotation.y) && std::isfinite(pose.rotation.z) &&
                   std::isfinite(pose.rotation.w);
        }
        bool ValidShapeGroup(int group) { return group >= 0 && group < 32; }
        // The extremum must lie strictly between zero slip and the asymptote: slips of 1 and 2
        // pass, while 1 and 1 or 0 and 2 are refused. Both values must be above zero, but a
        // stiffness factor of zero is accepted.
        bool ValidTireFunction(const TireFunction& f)
        {
            return std::isfinite(f.extremumSlip) && std::isfinite(f.asymptoteSlip) && 0.0f < f.extremumSlip && f.extremumSlip < f.asymptoteSlip &&
                   std::isfinite(f.extremumValue) && f.extremumValue > 0.0f && std::isfinite(f.asymptoteValue) && f.asymptoteValue > 0.0f &&
                   std::isfinite(f.stiffnessFactor) && f.stiffnessFactor >= 0.0f;
        }
        // Zero passes; a negative number, a NaN or an infinity does not.
        bool NonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }
        // Radius and inverse mass must be above zero, whereas travel, brake torque, spring and
        // damper may be zero. Target value, motor torque and steering angle may have either sign
        // and need only be finite.
        bool ValidWheel(const WheelDescription& w)
        {
            return std::isfinite(w.radius) && w.radius > 0.0f && std::isfinite(w.inverseWheelMass) && w.inverseWheelMass > 0.0f &&
                   NonNegative(w.suspensionTravel) && NonNegative(w.brakeTorque) && NonNegative(w.spring) && NonNegative(w.damper) &&
                   std::isfinite(w.targetValue) && std::isfinite(w.motorTorque) && std::isfinite(w.steerAngle) && ValidTireFunction(w.longitudinal) &&
                   ValidTireFunction(w.lateral);
        }

        // Checks only the fields that the type uses, so leftovers in the others do no harm. Sizes
        // of exactly zero pass for boxes, spheres and capsules, while the scales of a height field
        // must be above zero. For meshes only the presence of the pointer is checked.
        bool ValidShapeSize(const ShapeDescription& description)
        {
            switch (description.type)
            {
                case kShapeBox:
                    return Finite(description.halfExtents) && description.halfExtents.x >= 0.0f && description.halfExtents.y >= 0.0f && description.halfExtents.z >= 0.0f;
                case kShapeSphere:
                    return std::isfinite(description.radius) && description.radius >= 0.0f;
                case kShapeCapsule:
                    return std::isfinite(description.radius) && description.radius >= 0.0f && std::isfinite(description.height) && description.height >= 0.0f;
                case kShapeConvex:
                    return description.convexMesh != nullptr;
                case kShapeTriangleMesh:
                    return description.triangleMesh != nullptr;
                case kShapeWheel:
                    return ValidWheel(description.wheel);
                case kShapeHeightField:
                    return description.heightField != nullptr && std::isfinite(description.heightScale) && description.heightScale > 0.0f &&
                           std::isfinite(description.rowScale) && description.rowScale > 0.0f && std::isfinite(description.columnScale) &&
                           description.columnScale > 0.0f;
            }
            // Reached by a type value outside the cases above, which is thereby refused before
            // MakeCollisionShape would return null for it.
            return false;
        }

        // Expects a description that ValidShape has accepted. The result belongs to the Shape that
        // MakeShape puts it in and lives until DestroyShape, since neither Bullet's compounds nor
        // its collision objects delete the shapes they refer to.
        btCollisionShape* MakeCollisionShape(const ShapeDescription& description)
        {
            btCollisionShape* shape = nullptr;
            switch (description.type)
            {
                case kShapeBox:
                    shape = Detail::New<btBoxShape>(Detail::ToBullet(description.halfExtents));
                    // Faces where the box is, not a margin beyond them.
                    shape->setMargin(0.0f);
                    break;
                case kShapeSphere:
                    shape = Detail::New<btSphereShape>(description.radius);
                    break;
                case kShapeCapsule:
                    shape = Detail::New<Detail::KitCapsuleShape>(description.radius, description.height);
                    break;
                case kShapeConvex:
                case kShapeTriangleMesh:
                    shape = Detail::MakeMeshShape(description);
                    break;
                case kShapeWheel:
                    // Only for its bounds: no Bullet object holds it.
                    shape = Detail::New<btSphereShape>(description.wheel.radius);
                    break;
                case kShapeHeightField:
                    shape = Detail::MakeHeightFieldShape(description);
                    break;
            }
            return shape;
        }

        // Covers what can be judged without an actor. That wheels need a body and height fields a
        // static actor is checked by CreateActor and CreateShape, so a description can pass here
        // and still be refused there.
        bool ValidShape(const ShapeDescription& description)
        {
            return Finite(description.localPose) && ValidShapeGroup(description.group) && description.materialIndex >= 0 && ValidShapeSize(description);
        }

        bool IsTriggerShape(const ShapeDescription& description) { return (description.flags & kShapeTrigger) != 0; }

        // The compound child of the shape, or -1 for the standalone shape of a static actor and
        // for a body's trigger.
        int ChildIndexOf(const Shape& shape)
        {
            const btCompoundShape* compound = shape.actor->compound;
            if (compound == nullptr || shape.object != nullptr)
                return -1;
            // Children are matched by pointer, because their order in the compound need not be
            // that of actor.shapes: wheels and a body's triggers have no child.
            for (int i = 0; i < compound->getNumChildShapes(); i++)
            {
                if (compound->getChildShape(i) == shape.collisionShape)
                    return i;
            }
            return -1;
        }

        // A compound child's place: a body's children sit around its centre of mass.
        btTransform ChildTransform(const Shape& shape)
        {
            // The local pose is relative to the actor's origin, but a body's compound has its
            // origin at the centre of mass. Without rotation, a body with its centre at (0, 1, 0)
            // and a shape at (0, 3, 0) gets a child at (0, 2, 0).
            const btTransform local = Detail::ToBullet(shape.description.localPose);
            return shape.actor->body != nullptr ? shape.actor->massLocal.inverse() * local : local;
        }

        // Gives a body's trigger its own collision object in the world. The body must exist
        // already, because the object's place is worked out from the body's transform;
        // PlaceTriggerObjects moves it along later.
        void AddTriggerObject(Shape& shape)
        {
            Actor& actor = *shape.actor;
            btCollisionObject* object = Detail::New<btCollisionObject>();
            object->setCollisionShape(shape.collisionShape);
            object->setUserPointer(&actor);
            // A new collision object is static by default; this one follows a body, so it becomes
            // kinematic instead. Without contact response it reports overlaps but pushes nothing,
            // and the material flag makes Bullet call the contact-added callback for it.
            object->setCollisionFlags((object->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT |
                                      btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            // Bullet skips a pair when both of its objects are inactive. An object that never
            // falls asleep keeps the trigger's overlaps up to date even against sleeping bodies.
            object->setActivationState(DISABLE_DEACTIVATION);
            object->setWorldTransform(Detail::ActorWorldTransform(actor) * Detail::ToBullet(shape.description.localPose));
            shape.object = object;
            actor.triggerObjectCount++;
            // Bullet makes a pair when the group of each object is in the mask of the other. The
            // default group is within the mask given to static actors below, so triggers of bodies
            // can meet static actors too.
            actor.scene->world->addCollisionObject(object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            Detail::BalanceBroadphaseAfterInsert(*actor.scene, *object);
        }

        // Does nothing for a shape without an object of its own, which lets ReleaseActor call it
        // for every shape. The collision shape itself stays with the Shape, to be attached again
        // or destroyed.
        void RemoveTriggerObject(Shape& shape)
        {
            if (shape.object == nullptr)
                return;
            // The world keeps a plain pointer to the object, so it has to leave the world before
            // it is deleted.
            shape.actor->scene->world->removeCollisionObject(shape.object);
            Detail::Delete(shape.object);
            shape.object = nullptr;
            shape.actor->triggerObjectCount--;
        }

        // A body's trigger goes into an object of its own, any other shape into the compound.
        void Attach(Shape& shape)
        {
            Actor& actor = *shape.actor;
            if (Detail::IsWheel(shape))
                return;
            Detail::MakeCompound(actor);
            if (actor.body != nullptr && IsTriggerShape(shape.description))
                AddTriggerObject(shape);
            else
                actor.compound->addChildShape(ChildTransform(shape), shape.collisionShape);
        }

        void Detach(Shape& shape)
        {
            if (Detail::IsWheel(shape))
                return;
            if (shape.object != nullptr)
                RemoveTriggerObject(shape);
            else
            {
                // A body that stands alone, or a static actor made with one shape, has no compound
                // to remove a child from. It is built first, with this shape in it, so that the
                // object ends up holding the compound and no longer the shape being taken out.
                Detail::MakeCompound(*shape.actor);
                shape.actor->compound->removeChildShape(shape.collisionShape);
            }
        }

        // After the shape's size or pose changed: the compound's boxes, the world box, the mass.
        void ShapeMoved(Shape& shape)
        {
            Actor& actor = *shape.actor;
            // A wheel has no child and no collision object, so there are no bounds to update. Its
            // body is only woken to take notice of the new place.
            if (Detail::IsWheel(shape))
            {
                if (actor.body != nullptr)
                    actor.body->activate(true);
                return;
            }
            // A body's shape is placed through its compound; it stands alone again below if it may.
            const bool wasStandalone = actor.body != nullptr && actor.compound == nullptr;
            // A trigger with its own object moves without touching the body's shape, so the
            // compound is left as it is in that case.
            if (actor.body != nullptr && shape.object == nullptr)
                Detail::MakeCompound(actor);
            const int child = ChildIndexOf(shape);
            if (shape.object != nullptr)
            {
                // The local pose is relative to the actor's origin, so it is applied to the
                // actor's pose and not to the body's transform at the centre of mass.
                shape.object->setWorldTransform(Detail::ActorWorldTransform(actor) * Detail::ToBullet(shape.description.localPose));
                actor.scene->world->updateSingleAabb(shape.object);
            }
            else if (child >= 0)
                actor.compound->updateChildTransform(child, ChildTransform(shape), true);
            else
                actor.object->setWorldTransform(Detail::ToBullet(actor.globalPose) * Detail::ToBullet(shape.description.localPose));
            // A sleeping body would otherwise stay as it lies, even if the change took away its
            // support or pushed it into something.
            if (actor.body != nullptr)
                actor.body->activate(true);
            actor.scene->world->updateSingleAabb(actor.object);
            // A standalone body that is resized goes to a compound and back within this call, so
            // the test below finds the same form as before and keeps its pairs. If its shape is
            // moved to (0, 1, 0) instead, the compound stays, the form has changed and the proxies
            // are refreshed.
            Detail::StandAloneIfOne(actor);
            // Pairs made for the body's old shape would keep their old collision algorithm.
            if (actor.body != nullptr && wasStandalone != (actor.compound == nullptr) && actor.body->getBroadphaseHandle() != nullptr)
                Detail::RefreshActorProxies(actor);
        }

        // Makes the shape and its Bullet counterpart but adds neither to the actor's list nor to
        // the world; that is left to the caller. The actor's scene must be set already, as its
        // serial and wheel count are used here.
        Shape* MakeShape(Actor& actor, const ShapeDescription& description)
        {
            Shape* shape = Detail::New<Shape>();
            shape->actor = &actor;
            shape->object = nullptr;
            shape->description = description;
            shape->axleSpeed = 0.0f;
            shape->hasContact = false;
            shape->contact = WheelContact();
            shape->collisionShape = MakeCollisionShape(description);
            // Leads from a Bullet shape back to the Shape it stands for, as ShapeOfPart needs when
            // it is given only a collision object and a child index.
            shape->collisionShape->setUserPointer(shape);
            Detail::SetShapeIndices(*shape, actor.scene->serial);
            if (Detail::IsWheel(*shape))
                actor.scene->wheelCount++;
            return shape;
        }

        // The shape must already be out of the world and out of any compound still in use, and its
        // actor must still exist, because the wheel count is reached through it.
        void DestroyShape(Shape* shape)
        {
            if (Detail::IsWheel(*shape))
                shape->actor->scene->wheelCount--;
            Detail::ForgetMeshShape(shape->description);
            // A height field came from MakeHeightFieldShape and goes back through the matching
            // function; the other types are deleted directly.
            if (shape->description.type == kShapeHeightField)
                Detail::DeleteHeightFieldShape(shape->collisionShape);
            else
                Detail::Delete(shape->collisionShape);
            Detail::Delete(shape);
        }

        // Trigger shapes take no part in contacts: a static actor of triggers only is marked so
        // in Bullet as a whole (a body's triggers stand apart).
        void UpdateContactResponse(Actor& actor)
        {
            // Starts false for a body and for an actor without shapes, and stays true only while
            // each shape is a trigger. A static actor with one trigger and one solid shape
            // therefore keeps its contact response, and hasTriggers alone tells that some of its
            // parts are triggers.
            bool allTriggers = !actor.shapes.empty() && actor.body == nullptr;
            actor.hasTriggers = false;
            for (const Shape* shape : actor.shapes)
            {
                const bool trigger = IsTriggerShape(shape->description) && shape->object == nullptr;
                allTriggers = allTriggers && trigger;
                actor.hasTriggers = actor.hasTriggers || trigger;
            }
            int flags = actor.object->getCollisionFlags();
            if (allTriggers)
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            else
                flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
            actor.object->setCollisionFlags(flags);
        }

        // A body made without a description weighs its mass spread over its compound.
        void UpdateMass(Actor& actor)
        {
            // Only bodies whose mass is spread automatically are weighed again; for others the
            // inertia stays as it was set when shapes come, go or move.
            if (actor.body == nullptr || !actor.automaticMass)
                return;
            // Stays zero for a body whose compound has no children, for example one that has only
            // triggers or wheels.
            btVector3 inertia(0.0f, 0.0f, 0.0f);
            if (actor.compound == nullptr)
                inertia = Detail::StandaloneInertia(actor);
            else if (actor.compound->getNumChildShapes() > 0)
                actor.compound->calculateLocalInertia(actor.mass, inertia);
            actor.inertia = Detail::FromBullet(inertia);
            // A kinematic body gets no new mass properties in Bullet, but its inertia is still
            // recorded in the actor.
            if ((actor.bodyFlags & kBodyKinematic) == 0)
                actor.body->setMassProps(actor.mass, inertia);
            // Setting the mass changes only the inertia in the body's own axes. This turns it into
            // world axes, where impulses use it.
            actor.body->updateInertiaTensor();
        }

        // Called once a shape has been attached or detached. The form of the body is settled
        // first, because UpdateMass chooses its way of weighing by whether there is a compound,
        // and the pairs are looked for last, when shape, flags and bounds are final.
        void ShapesChanged(Actor& actor)
        {
            Detail::StandAloneIfOne(actor);
            UpdateMass(actor);
            UpdateContactResponse(actor);
            actor.scene->world->updateSingleAabb(actor.object);
            // Pairs of one-shape actors are filtered in the broadphase: find them again.
            Detail::RefreshActorProxies(actor);
        }

        // The shape's pose in its actor, refused with a report unless finite.
        void Place(Shape& shape, const Pose& local)
        {
            if (!Finite(local))
            {
                Detail::Report(kErrorInvalidParameter, "Invalid shape pose", __FILE__, __LINE__);
                return;
            }
            // Taken only after the check, so a refused pose neither waits for the scene nor
            // changes anything.
            const Detail::SceneWriteLock lock(*shape.actor->scene);
            shape.description.localPose = local;
            ShapeMoved(shape);
            UpdateMass(*shape.actor);
        }

        // A new size for a shape of the type: refused with the report unless the description
        // holds it, else given to the Bullet shape in place.
        template<class Apply>
        void Resize(Shape& shape, ShapeType type, const ShapeDescription& changed, const char* refusal, Apply apply)
        {
            // The type is compared first because apply casts the Bullet shape to the class
            // belonging to that type. Setting a sphere's radius on a box is refused here with the
            // same report as a bad radius.
            if (shape.description.type != type || !ValidShapeSize(changed))
            {
                Detail::Report(kErrorInvalidParameter, refusal, __FILE__, __LINE__);
                return;
            }
            const Detail::SceneWriteLock lock(*shape.actor->scene);
            shape.description = changed;
            // The Bullet shape keeps its address, so the compound child or the object that refers
            // to it stays valid and only the bounds and the mass have to follow.
            apply(*shape.collisionShape);
            ShapeMoved(shape);
            UpdateMass(*shape.actor);
        }
    }

    namespace Detail
    {
        namespace
        {
            // Counts the nodes from the leaf up to the root, both included: a tree of a single
            // leaf gives 1, and a null leaf gives 0.
            int LeafDepth(const btDbvtNode* leaf)
            {
                int depth = 0;
                for (const btDbvtNode* node = leaf; node != nullptr; node = node->parent)
                    depth++;
                return depth;
            }

            // Rebuilds a broadphase tree that has grown lopsided from inserts. Only the depth of
            // the newest leaf is looked at, which costs one walk to the root and not a visit to
            // the whole tree.
            void BalanceIfDeep(btDbvt& tree, int& inserts, const btDbvtNode* newest)
            {
                // A rebuild has to be earned by inserts amounting to at least a quarter of the
                // leaves: with 100 leaves, 24 inserts return here and 25 go on. This spreads the
                // cost of rebuilding over many inserts.
                if (newest == nullptr || inserts * 4 < tree.m_leaves)
                    return;
                // Allows twice the depth of a perfectly balanced tree and 8 more. For 1000 leaves
                // the logarithm rounds up to 10, so a newest leaf up to depth 28 is accepted.
                const int balanced = 2 * (int)std::ceil(std::log2(tree.m_leaves + 1.0)) + 8;
                if (LeafDepth(newest) <= balanced)
                    return;
                // Small groups are joined pair by pair, each pass over all of them.
                tree.optimizeTopDown(8);
                // Reset only after a rebuild. If the depth was still fine, the count keeps growing
                // and the depth is looked at again on the next insert.
                inserts = 0;
            }
        }

        // Call it once the object is in the world, since it works from the broadphase proxy;
        // without one it does nothing.
        void BalanceBroadphaseAfterInsert(Scene& scene, const btCollisionObject& object)
        {
            const btDbvtProxy* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
            if (proxy == nullptr)
                return;
            // Bullet's dynamic tree broadphase keeps two trees, the first for moving proxies and
            // the second for those at rest. A proxy in the second carries STAGECOUNT as its stage.
            const int set = proxy->stage == btDbvtBroadphase::STAGECOUNT ? 1 : 0;
            scene.broadphaseInserts[set]++;
            BalanceIfDeep(scene.broadphase->m_sets[set], scene.broadphaseInserts[set], proxy->leaf);
        }

        // Objects that have stopped moving pass into the fixed set during a step, without any
        // insert made here. The growth of that set since the last look is therefore counted as
        // inserts: from 100 leaves to 140 adds 40, and as 40 * 4 is at least 140, the depth is
        // then checked.
        void BalanceBroadphaseAfterStep(Scene& scene)
        {
            btDbvtBroadphase& broadphase = *scene.broadphase;
            const int leaves = broadphase.m_sets[1].m_leaves;
            if (leaves > scene.fixedLeavesSeen)
                scene.broadphaseInserts[1] += leaves - scene.fixedLeavesSeen;
            // The fixed set's list starts with the leaf it took last.
            const btDbvtProxy* newest = broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT];
            BalanceIfDeep(broadphase.m_sets[1], scene.broadphaseInserts[1], newest != nullptr ? newest->leaf : nullptr);
            // Recorded even when the set has shrunk, so that the next growth is measured from the
            // current size.
            scene.fixedLeavesSeen = broadphase.m_sets[1].m_leaves;
        }

        // Does the opposite of StandAloneIfOne and leaves an existing compound alone. It adds the
        // shapes already listed in actor.shapes, so a new shape that is to be attached separately
        // must not be in that list yet.
        void MakeCompound(Actor& actor)
        {
            if (actor.compound != nullptr)
                return;
            actor.compound = Detail::New<btCompoundShape>();
            for (Shape* shape : actor.shapes)
            {
                // A body's triggers stand apart and its wheels are Bullet's business alone.
                if (actor.body == nullptr || (shape->object == nullptr && !IsWheel(*shape) && !IsTriggerShape(shape->description)))
                    actor.compound->addChildShape(ChildTransform(*shape), shape->collisionShape);
            }
            // From here on the object no longer refers directly to a shape, so a shape may be
            // taken out of the compound and destroyed.
            actor.object->setCollisionShape(actor.compound);
            // The transform of a static object holding one shape directly includes the shape's
            // local pose. That pose now sits in the child, so the object returns to the actor's
            // own: with the actor at (10, 0, 0) and the shape at (0, 2, 0), it goes from (10, 2,
            // 0) to (10, 0, 0).
            if (actor.body == nullptr)
                actor.object->setWorldTransform(Detail::ToBullet(actor.globalPose));
        }

        // Lets a body with a single shape hold that shape without a compound around it, and
        // returns whether it did so. Static actors are left out: one that has been given a
        // compound keeps it, even with one shape left.
        bool StandAloneIfOne(Actor& actor)
        {
            if (actor.body == nullptr || actor.compound == nullptr || actor.compound->getNumChildShapes() != 1)
                return false;
            const btTransform& child = actor.compound->getChildTransform(0);
            // The comparison is exact on purpose: a body's transform is its centre of mass and has
            // no room for an offset of the shape, so even a tiny one needs the compound.
            if (!(child.getBasis() == btMatrix3x3::getIdentity()) || !(child.getOrigin() == btVector3(0.0f, 0.0f, 0.0f)))
                return false;
            // The object is given the child before the compound is deleted, so that it never
            // refers to a deleted shape. The child survives, as a compound does not own its
            // children.
            actor.object->setCollisionShape(actor.compound->getChildShape(0));
            Detail::Delete(actor.compound);
            actor.compound = nullptr;
            return true;
        }

        btVector3 StandaloneInertia(const Actor& actor)
        {
            // As the one-child compound weighs it, so that a body's mass reads the same either way.
            btCompoundShape weighing(false, 1);
            // The cast is needed only because a compound takes its children as non-const; the
            // shape is read and not changed, and the temporary compound leaves it alive.
            weighing.addChildShape(btTransform::getIdentity(), const_cast<btCollisionShape*>(actor.object->getCollisionShape()));
            btVector3 inertia(0.0f, 0.0f, 0.0f);
            // Bullet weighs a compound as the box around it, not by the true form of its children.
            // A sphere of radius 1 and mass 12 counts as a 2 by 2 by 2 box and gets 12 / 12 * (4 +
            // 4) = 8 about each axis, where the sphere alone would give 0.4 * 12 = 4.8.
            weighing.calculateLocalInertia(actor.mass, inertia);
            return inertia;
        }

        // Finds the Shape behind a part of a collision object. The index matters only when there
        // are several children; a lone shape is found whatever the index says, while among several
        // an index out of range gives null.
        Shape* ShapeOfPart(const btCollisionObject* object, int childIndex)
        {
            const btCollisionShape* shape = object != nullptr ? object->getCollisionShape() : nullptr;
            if (shape == nullptr || !shape->isCompound())
                return ShapeOf(shape);
            // One shape is the compound's one child.
            const btCompoundShape* compound = static_cast<const btCompoundShape*>(shape);
            const int count = compound->getNumChildShapes();
            if (count == 1)
                return ShapeOf(compound->getChildShape(0));
            return childIndex >= 0 && childIndex < count ? ShapeOf(compound->getChildShape(childIndex)) : nullptr;
        }

        // Gives the pose of the actor's origin, not that of its centre of mass. A body's transform
        // is pose * massLocal, so the inverse takes it back: unrotated, with the body at (5, 1, 0)
        // and the centre at (0, 1, 0), the actor is at (5, 0, 0).
        btTransform ActorWorldTransform(const Actor& actor)
        {
            if (actor.body == nullptr)
                return ToBullet(actor.globalPose);
            // Most bodies have their centre of mass at their origin: the write-back reads every
            // body every step.
            if (actor.massLocalIsIdentity)
                return actor.body->getWorldTransform();
            return actor.body->getWorldTransform() * actor.massLocal.inverse();
        }

        // The transform and its identity flag are set together, because ActorWorldTransform trusts
        // the flag and skips the multiplication. The comparison is exact, so the shortcut is taken
        // only where it gives the same result.
        void SetMassLocal(Actor& actor, const btTransform& massLocal)
        {
            actor.massLocal = massLocal;
            const btMatrix3x3& basis = massLocal.getBasis();
            actor.massLocalIsIdentity = massLocal.getOrigin() == btVector3(0.0f, 0.0f, 0.0f) && basis[0] == btVector3(1.0f, 0.0f, 0.0f) &&
                                        basis[1] == btVector3(0.0f, 1.0f, 0.0f) && basis[2] == btVector3(0.0f, 0.0f, 1.0f);
        }

        // Trigger objects are not tied to the body in Bullet, so after the body has moved they
        // must be put in place by hand, each with its bounds updated for the broadphase.
        void PlaceTriggerObjects(Actor& actor)
        {
            // Most bodies have no trigger, and their pose is not worked out for nothing.
            if (actor.body == nullptr || actor.triggerObjectCount == 0)
                return;
            const btTransform world = ActorWorldTransform(actor);
            for (Shape* shape : actor.shapes)
            {
                if (shape->object == nullptr)
                    continue;
                shape->object->setWorldTransform(world * ToBullet(shape->description.localPose));
                actor.scene->world->updateSingleAabb(shape->object);
            }
        }

        // Bullet drops the proxy together with its pairs and makes a new one with the same filter
        // group and mask. Pairs are then filtered again and get a collision algorithm that suits
        // the present shape. A body's trigger objects have proxies of their own and need the same.
        void RefreshActorProxies(Actor& actor)
        {
            btDiscreteDynamicsWorld& world = *actor.scene->world;
            world.refreshBroadphaseProxy(actor.object);
            for (Shape* shape : actor.shapes)
            {
                if (shape->object != nullptr)
                    world.refreshBroadphaseProxy(shape->object);
            }
        }
    }

    bool IsShapeDescriptionValid(const ShapeDescription& description)
    {
        Detail::CountCall();
        return ValidShape(description);
    }

    // Everything is checked before anything is allocated or the scene is locked, so a refusal
    // leaves nothing to undo. A null scene returns null without a report, and an invalid
    // description returns null with one.
    Actor* CreateActor(Scene* scene, const ActorDescription& description)
    {
        Detail::CountCall();
        if (scene == nullptr)
            return nullptr;
        bool valid = Finite(description.globalPose) && description.group >= 0 && description.group < 32 && description.shapeCount >= 0 &&
                     (description.shapeCount == 0 || description.shapes != nullptr);
        const BodyDescription* body = description.body;
        // Wheels hang on bodies only.
        const bool dynamic = description.dynamic || body != nullptr;
        // Stops at the first bad shape, and does not read the array at all if the count or the
        // pointer has already failed.
        for (int i = 0; valid && i < description.shapeCount; i++)
            valid = ValidShape(description.shapes[i]) && (dynamic || description.shapes[i].type != kShapeWheel) &&
                    (!dynamic || description.shapes[i].type != kShapeHeightField);
        // With a body description the body's values are checked by its own validator, and no shape
        // is required here. Without one, a dynamic actor must have a positive mass and at least
        // one shape to spread it over.
        if (body != nullptr)
            valid = valid && Detail::ValidBodyDescription(*body);
        else if (description.dynamic)
            valid = valid && description.shapeCount > 0 && std::isfinite(description.mass) && description.mass > 0.0f;
        if (!valid || Detail::ActorsRefused())
        {
            Detail::Report(kErrorInvalidParameter, "Invalid actor description", __FILE__, __LINE__);
            return nullptr;
        }

        const Detail::SceneWriteLock lock(*scene);
        Actor* actor = Detail::New<Actor>();
        actor->scene = scene;
        actor->body = nullptr;
        actor->compound = nullptr;
        actor->globalPose = description.globalPose;
        actor->group = description.group;
        actor->userData = description.userData;
        actor->flags = description.flags;
        actor->hasTriggers = false;
        actor->triggerObjectCount = 0;
        // Runs before any shape or Bullet object is made, because mass, inertia and massLocal are
        // read in the steps that follow.
        Detail::InitializeBodyFields(*actor, body, description.mass);
        for (int i = 0; i < description.shapeCount; i++)
            actor->shapes.push_back(MakeShape(*actor, description.shapes[i]));

        const btTransform pose = Detail::ToBullet(description.globalPose);
        // A static actor with one shape needs no compound: the object holds the shape directly and
        // its transform takes in the local pose. For this reason the actor's own pose cannot be
        // read back from the object and is kept in globalPose.
        if (!description.dynamic && body == nullptr && description.shapeCount == 1)
        {
            actor->object = Detail::New<btCollisionObject>();
            actor->object->setCollisionShape(actor->shapes[0]->collisionShape);
            actor->object->setWorldTransform(pose * Detail::ToBullet(description.shapes[0].localPose));
        }
        else if (description.dynamic || body != nullptr)
        {
            actor->compound = Detail::New<btCompoundShape>();
            for (Shape* shape : actor->shapes)
            {
                if (!IsTriggerShape(shape->description) && !Detail::IsWheel(*shape))
                    actor->compound->addChildShape(ChildTransform(*shape), shape->collisionShape);
            }
            // Starts from the inertia set up with the body fields, and replaces it only when the
            // mass is to be spread over at least one child.
            btVector3 inertia = Detail::ToBullet(actor->inertia);
            if (actor->automaticMass && actor->compound->getNumChildShapes() > 0)
                actor->compound->calculateLocalInertia(actor->mass, inertia);
            actor->inertia = Detail::FromBullet(inertia);
            btRigidBody::btRigidBodyConstructionInfo info(actor->mass, nullptr, actor->compound, inertia);
            // There is no motion state, so Bullet takes the starting place from this field. It is
            // the centre of mass, not the actor's origin.
            info.m_startWorldTransform = pose * actor->massLocal;
            actor->body = Detail::New<btRigidBody>(info);
            actor->object = actor->body;
            Detail::StandAloneIfOne(*actor);
        }
        else
        {
            actor->object = Detail::New<btCollisionObject>();
            actor->compound = Detail::New<btCompoundShape>();
            // Taken by static actors with no shape or with several. Triggers go into the compound
            // with the rest, since only bodies give them objects of their own.
            for (Shape* shape : actor->shapes)
                actor->compound->addChildShape(Detail::ToBullet(shape->description.localPose), shape->collisionShape);
            actor->object->setCollisionShape(actor->compound);
            actor->object->setWorldTransform(pose);
        }
        actor->object->setUserPointer(actor);
        // Bullet calls the contact-added callback only if one of the two objects carries this
        // flag; the flags it already has are kept.
        actor->object->setCollisionFlags(actor->object->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        UpdateContactResponse(*actor);
        if (actor->body != nullptr)
        {
            // Bullet reads a body's flags as the body is added, for example to decide whether it
            // gets the world's gravity, so the description is applied beforehand.
            Detail::ApplyBodyDescription(*actor, body);
            scene->world->addRigidBody(actor->body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            Detail::BalanceBroadphaseAfterInsert(*scene, *actor->body);
            // The triggers come last, because placing them needs the finished body and its
            // transform.
            for (Shape* shape : actor->shapes)
            {
                if (IsTriggerShape(shape->description))
                    AddTriggerObject(*shape);
            }
        }
        else
        {
            // The mask leaves out the static group, so static actors never form pairs with one
            // another.
            scene->world->addCollisionObject(actor->object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            Detail::BalanceBroadphaseAfterInsert(*scene, *actor->object);
        }
        // The actor remembers its place in the scene's list, so ReleaseActor can remove it without
        // searching.
        actor->sceneIndex = (int)scene->actors.size();
        scene->actors.push_back(actor);
        return actor;
    }

    // Takes the actor apart in the order of its references: first what points to it, then its
    // objects in the world, then the compound, the shapes and the actor itself. All its Shape
    // pointers are invalid afterwards.
    void ReleaseActor(Actor* actor)
    {
        Detail::CountCall();
        if (actor == nullptr)
            return;
        Scene& scene = *actor->scene;
        const Detail::SceneWriteLock lock(scene);
        // Joints and remembered pairs are let go while the body and the shapes they refer to still
        // exist.
        Detail::UnbindJoints(scene, *actor);
        Detail::ForgetActorPairs(scene, *actor);
        for (Shape* shape : actor->shapes)
        {
            Detail::ForgetShape(scene, *shape);
            RemoveTriggerObject(*shape);
        }
        // A rigid body is also listed among the dynamics world's own bodies, so it leaves through
        // the call that matches how it was added.
        if (actor->body != nullptr)
            scene.world->removeRigidBody(actor->body);
        else
            scene.world->removeCollisionObject(actor->object);
        // The object goes before the shapes it may hold directly, and the shapes go before the
        // actor, through which DestroyShape reaches the scene.
        Detail::Delete(actor->object);
        Detail::Delete(actor->compound);
        for (Shape* shape : actor->shapes)
            DestroyShape(shape);
        // The last actor takes its place: the order of the others is no one's concern.
        Actor* last = scene.actors.back();
        // With actors A, B, C and D, releasing B puts D in place 1 and shortens the list to A, D,
        // C. If the actor is itself the last, it is written over itself and then dropped.
        scene.actors[actor->sceneIndex] = last;
        last->sceneIndex = actor->sceneIndex;
        scene.actors.pop_back();
        Detail::Delete(actor);
    }

    Scene* GetScene(const Actor* actor)
    {
        Detail::CountCall();
        return actor != nullptr ? actor->scene : nullptr;
    }

    // Tells whether there is a rigid body, so a kinematic body counts as dynamic too.
    bool IsDynamic(const Actor* actor)
    {
        Detail::CountCall();
        return actor != nullptr && actor->body != nullptr;
    }

    void* GetUserData(const Actor* actor)
    {
        Detail::CountCall();
        return actor != nullptr ? actor->userData : nullptr;
    }

    void SetUserData(Actor* actor, void* userData)
    {
        Detail::CountCall();
        if (actor == nullptr)
            return;
        const Detail::SceneWriteLock lock(*actor->scene);
        actor->userData = userData;
    }

    int GetActorGroup(const Actor* actor)
    {
        Detail::CountCall();
        return actor != nullptr ? actor->group : 0;
    }

    void SetActorGroup(Actor* actor, int group)
    {
        Detail::CountCall();
        if (actor == nullptr)
            return;
        if (group < 0 || group >= 32)
        {
            Detail::Report(kErrorInvalidParameter, "Actor groups are 0 to 31", __FILE__, __LINE__);
            return;
        }
        actor->group = group;
    }

    Pose GetGlobalPose(const Actor* actor)
    {
        Detail::CountCall();
        if (actor == nullptr)
            return Pose();
        // A body's pose comes from the simulation, while a static actor answers with the pose it
        // was given, since its object's transform may include the local pose of its only shape.
        return actor->body != nullptr ? Detail::FromBullet(Detail::ActorWorldTransform(*actor)) : actor->globalPose;
    }

    void SetGlobalPose(Actor* actor, const Pose& pose)
    {
        Detail::CountCall();
        if (actor == nullptr)
            return;
        if (!Finite(pose))
        {
            Detail::Report(kErrorInvalidParameter, "Invalid actor pose", __FILE__, __LINE__);
            return;
        }
        const Detail::SceneWriteLock lock(*actor->scene);
        actor->globalPose = pose;
        const btTransform transform = Detail::ToBullet(pose);
        if (actor->body != nullptr)
        {
            // The given pose is that of the actor's origin, so it is moved to the centre of mass
            // before Bullet gets it.
            const btTransform centre = transform * actor->massLocal;
            actor->body->setWorldTransform(centre);
            // Bullet works out a kinematic body's velocity from the difference between this
            // transform and the current one. Left behind, it would turn the jump into a large
            // velocity.
            actor->body->setInterpolationWorldTransform(centre);
            actor->body->activate(true);
            // A target set before the jump no longer applies.
            actor->hasKinematicTarget = false;
            // This follows the body's new transform, from which the places of the triggers are
            // worked out.
            Detail::PlaceTriggerObjects(*actor);
        }
        else if (actor->compound == nullptr)
            actor->object->setWorldTransform(transform * Detail::ToBullet(actor->shapes[0]->description.localPose));
        else
            actor->object->setWorldTransform(transform);
        actor->scene->world->updateSingleAabb(actor->object);
    }

    Vector3f GetLinearVelocity(const Actor* actor)
    {
        Detail::CountCall();
        return actor != nullptr && actor->body != nullptr ? Detail::FromBullet(actor->body->getLinearVelocity()) : Vector3f();
    }

    // Calls for static actors are ignored before the velocity is looked at, so only a body gets a
    // report for a value that is not finite.
    void SetLinearVelocity(Actor* actor, const Vector3f& velocity)
    {
        Detail::CountCall();
        if (actor == nullptr || actor->body == nullptr)
            return;
        if (!Finite(velocity))
        {
            Detail::Report(kErrorInvalidParameter, "Invalid actor velocity", __FILE__, __LINE__);
            return;
        }
        actor->body->setLinearVelocity(Detail::ToBullet(velocity));
        actor->body->activate(true);
    }

    void WakeUp(Actor* actor, float wakeCounter)
    {
        Detail::CountCall();
        if (actor == nullptr || actor->body == nullptr)
            return;
        // A negative, NaN or infinite counter becomes zero, but the body is woken all the same.
        actor->wakeCounter = std::isfinite(wakeCounter) ? std::max(0.0f, wakeCounter) : 0.0f;
        actor->body->activate(true);
    }

    float GetWakeCounter(const Actor* actor)
    {
        Detail::CountCall();
        return actor != nullptr ? actor->wakeCounter : 0.0f;
    }

    // A null or static actor has nothing that could be awake and counts as sleeping.
    bool IsSleeping(const Actor* actor)
    {
        Detail::CountCall();
        return actor == nullptr || actor->body == nullptr || !actor->body->isActive();
    }

    uint32_t GetActorFlags(const Actor* actor)
    {
        Detail::CountCall();
        return actor != nullptr ? actor->flags : 0u;
    }

    void RaiseActorFlag(Actor* actor, uint32_t flag)
    {
        Detail::CountCall();
        // The argument may hold several bits, and the call returns early only if all of them are
        // set: with flags 1, raising 3 goes on and gives 3.
        if (actor == nullptr || (actor->flags & flag) == flag)
            return;
        const Detail::SceneWriteLock lock(*actor->scene);
        actor->flags |= flag;
        // Pairs that were accepted or refused under the old flags are dropped and filtered again.
        Detail::RefreshActorProxies(*actor);
    }

    void ClearActorFlag(Actor* actor, uint32_t flag)
    {
        Detail::CountCall();
        // Here the early return needs all the given bits to be clear already: with flags 1,
        // clearing 3 still goes on and gives 0.
        if (actor == nullptr || (actor->flags & flag) == 0)
            return;
        const Detail::SceneWriteLock lock(*actor->scene);
        actor->flags &= ~flag;
        Detail::RefreshActorProxies(*actor);
    }

    Shape* CreateShape(Actor* actor, const ShapeDescription& description)
    {
        Detail::CountCall();
        if (actor == nullptr)
            return nullptr;
        // The same limits by kind of actor as in CreateActor: wheels only on bodies, height fields
        // only on static actors.
        if (!ValidShape(description) || (description.type == kShapeWheel && actor->body == nullptr) ||
            (description.type == kShapeHeightField && actor->body != nullptr))
        {
            Detail::Report(kErrorInvalidParameter, "Invalid shape description", __FILE__, __LINE__);
            return nullptr;
        }
        const Detail::SceneWriteLock lock(*actor->scene);
        // Has to come before the shape joins the list. Otherwise the compound would be built with
        // the new shape in it, and Attach would add it a second time.
        Detail::MakeCompound(*actor);
        Shape* shape = MakeShape(*actor, description);
        actor->shapes.push_back(shape);
        Attach(*shape);
        ShapesChanged(*actor);
        // Comes after the shape list and the body's form have settled, as in ReleaseShape.
        Detail::UpdateContinuousCollision(*actor);
        return shape;
    }

    void ReleaseShape(Shape* shape)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return;
        Actor& actor = *shape->actor;
        const Detail::SceneWriteLock lock(*actor.scene);
        Detail::ForgetShape(*actor.scene, *shape);
        // The object may hold this very shape directly. With the compound in between, the shape
        // can be removed and destroyed while the object stays valid, even if it was the last one
        // and the compound is left empty.
        Detail::MakeCompound(actor);
        Detach(*shape);
        // The shape must still be in its actor's list. The others keep their order, so each later
        // one moves down by one index in GetShape, while pointers to them stay valid.
        actor.shapes.erase(std::find(actor.shapes.begin(), actor.shapes.end(), shape));
        DestroyShape(shape);
        ShapesChanged(actor);
        Detail::UpdateContinuousCollision(actor);
    }

    int GetShapeCount(const Actor* actor)
    {
        Detail::CountCall();
        return actor != nullptr ? (int)actor->shapes.size() : 0;
    }

    Shape* GetShape(const Actor* actor, int index)
    {
        Detail::CountCall();
        if (actor == nullptr || index < 0 || index >= (int)actor->shapes.size())
            return nullptr;
        return actor->shapes[index];
    }

    Actor* GetActor(const Shape* shape)
    {
        Detail::CountCall();
        return shape != nullptr ? shape->actor : nullptr;
    }

    ShapeDescription GetShapeDescription(const Shape* shape)
    {
        Detail::CountCall();
        return shape != nullptr ? shape->description : ShapeDescription();
    }

    void SetShapeGroup(Shape* shape, int group)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return;
        if (!ValidShapeGroup(group))
        {
            Detail::Report(kErrorInvalidParameter, "Shape groups are 0 to 31", __FILE__, __LINE__);
            return;
        }
        // Setting the same group again would change nothing, so the cost of making the proxy and
        // its pairs anew is spared.
        if (shape->description.group == group)
            return;
        const Detail::SceneWriteLock lock(*shape->actor->scene);
        shape->description.group = group;
        Detail::SetShapeIndices(*shape, shape->actor->scene->serial);
        // Only the object that carries the shape needs new pairs: a body's trigger has its own,
        // and any other shape uses the actor's.
        shape->actor->scene->world->refreshBroadphaseProxy(shape->object != nullptr ? shape->object : shape->actor->object);
    }

    void SetShapeMaterial(Shape* shape, int materialIndex)
    {
        Detail::CountCall();
        if (shape != nullptr && materialIndex >= 0)
        {
            shape->description.materialIndex = materialIndex;
            Detail::SetShapeIndices(*shape, shape->actor->scene->serial);
        }
    }

    void SetShapeFlags(Shape* shape, uint32_t flags)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return;
        Actor& actor = *shape->actor;
        const Detail::SceneWriteLock lock(*actor.scene);
        if (Detail::IsWheel(*shape))
        {
            // A wheel is never a trigger.
            shape->description.flags = flags & ~(uint32_t)kShapeTrigger;
            return;
        }
        const bool wasTrigger = IsTriggerShape(shape->description);
        if (actor.body != nullptr && wasTrigger != ((flags & kShapeTrigger) != 0))
        {
            // A body's shape moves between its compound and a trigger object of its own.
            Detach(*shape);
            shape->description.flags = flags;
            Attach(*shape);
            ShapesChanged(actor);
            return;
        }
        // Enough for a static actor, whose triggers stay where they are, and for a body's shape
        // whose trigger bit has not changed: no shape moves, and only the contact response may
        // differ.
        shape->description.flags = flags;
        UpdateContactResponse(actor);
    }

    void SetShapeUserData(Shape* shape, void* userData)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return;
        const Detail::SceneWriteLock lock(*shape->actor->scene);
        shape->description.userData = userData;
    }

    void* GetShapeUserData(const Shape* shape)
    {
        Detail::CountCall();
        return shape != nullptr ? shape->description.userData : nullptr;
    }

    void SetBoxHalfExtents(Shape* shape, const Vector3f& halfExtents)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return;
        ShapeDescription changed = shape->description;
        changed.halfExtents = halfExtents;
        // Bullet stores a box's dimensions less its margin. The margin was set to zero when the
        // box was made, so the half extents can be written as they are: (1, 2, 3) is stored as (1,
        // 2, 3).
        Resize(*shape, kShapeBox, changed, "Invalid box size",
               [&](btCollisionShape& box) { static_cast<btBoxShape&>(box).setImplicitShapeDimensions(Detail::ToBullet(halfExtents)); });
    }

    void SetSphereRadius(Shape* shape, float radius)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return;
        ShapeDescription changed = shape->description;
        changed.radius = radius;
        Resize(*shape, kShapeSphere, changed, "Invalid sphere radius", [&](btCollisionShape& sphere) { static_cast<btSphereShape&>(sphere).setUnscaledRadius(radius); });
    }

    void SetCapsuleDimensions(Shape* shape, float radius, float height)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return;
        ShapeDescription changed = shape->description;
        changed.radius = radius;
        changed.height = height;
        // Both dimensions are checked and set together, so a bad height also leaves the old radius
        // in place.
        Resize(*shape, kShapeCapsule, changed, "Invalid capsule size",
               [&](btCollisionShape& capsule) { static_cast<Detail::KitCapsuleShape&>(capsule).SetSize(radius, height); });
    }

    namespace
    {
        // A wheel's value changed in a copy of its description: refused with the report unless
        // valid, else taken (the sphere of its bounds follows the radius).
        template<class Change>
        void ChangeWheel(Shape* shape, const char* refusal, Change change)
        {
            // Shapes of other types are passed over without a report, unlike in Resize.
            if (shape == nullptr || shape->description.type != kShapeWheel)
                return;
            // The change is tried on a copy, so a refused value leaves the wheel exactly as it
            // was.
            WheelDescription changed = shape->description.wheel;
            change(changed);
            if (!ValidWheel(changed))
            {
                Detail::Report(kErrorInvalidParameter, refusal, __FILE__, __LINE__);
                return;
            }
            const Detail::SceneWriteLock lock(*shape->actor->scene);
            shape->description.wheel = changed;
            // The cast holds because MakeCollisionShape makes a sphere for every wheel. No bounds
            // in the world have to follow, as no Bullet object holds this sphere.
            static_cast<btSphereShape*>(shape->collisionShape)->setUnscaledRadius(changed.radius);
        }
    }

    void SetWheelRadius(Shape* shape, float radius)
    {
        Detail::CountCall();
        ChangeWheel(shape, "Invalid wheel radius", [&](WheelDescription& w) { w.radius = radius; });
    }

    void SetWheelSuspensionTravel(Shape* shape, float travel)
    {
        Detail::CountCall();
        ChangeWheel(shape, "Invalid wheel suspension travel", [&](WheelDescription& w) { w.suspensionTravel = travel; });
    }

    void SetWheelSuspension(Shape* shape, float spring, float damper, float targetValue)
    {
        Detail::CountCall();
        // The three values stand or fall together: a negative damper also keeps the new spring and
        // target from being taken. The target may be negative.
        ChangeWheel(shape, "Invalid wheel suspension", [&](WheelDescription& w) {
            w.spring = spring;
            w.damper = damper;
            w.targetValue = targetValue;
        });
    }

    void SetWheelLongitudinalTireFunction(Shape* shape, const TireFunction& function)
    {
        Detail::CountCall();
        // The curve is replaced as a whole, so its extremum is checked against its own asymptote
        // and not against the one it replaces.
        ChangeWheel(shape, "Invalid tire force function", [&](WheelDescription& w) { w.longitudinal = function; });
    }

    void SetWheelLateralTireFunction(Shape* shape, const TireFunction& function)
    {
        Detail::CountCall();
        ChangeWheel(shape, "Invalid tire force function", [&](WheelDescription& w) { w.lateral = function; });
    }

    void SetWheelInverseMass(Shape* shape, float inverseMass)
    {
        Detail::CountCall();
        // Takes one over the mass, so a mass of 20 is given as 0.05. Zero is refused.
        ChangeWheel(shape, "Invalid inverse wheel mass", [&](WheelDescription& w) { w.inverseWheelMass = inverseMass; });
    }

    void SetWheelMotorTorque(Shape* shape, float torque)
    {
        Detail::CountCall();
        ChangeWheel(shape, "Invalid motor torque", [&](WheelDescription& w) { w.motorTorque = torque; });
    }

    void SetWheelBrakeTorque(Shape* shape, float torque)
    {
        Detail::CountCall();
        ChangeWheel(shape, "Invalid brake torque", [&](WheelDescription& w) { w.brakeTorque = torque; });
    }

    void SetWheelSteerAngle(Shape* shape, float radians)
    {
        Detail::CountCall();
        // Any finite angle is stored as given, without limit or wrapping.
        ChangeWheel(shape, "Invalid steering angle", [&](WheelDescription& w) { w.steerAngle = radians; });
    }

    float GetWheelAxleSpeed(const Shape* shape)
    {
        Detail::CountCall();
        return shape != nullptr && shape->description.type == kShapeWheel ? shape->axleSpeed : 0.0f;
    }

    // Pass null to learn only whether the wheel touches something. When the result is false, the
    // caller's contact is left as it was.
    bool GetWheelContact(const Shape* shape, WheelContact* contact)
    {
        Detail::CountCall();
        if (shape == nullptr || shape->description.type != kShapeWheel || !shape->hasContact)
            return false;
        if (contact != nullptr)
        {
            const Detail::SceneReadLock lock(*shape->actor->scene);
            *contact = shape->contact;
        }
        return true;
    }

    void SetShapeLocalPose(Shape* shape, const Pose& pose)
    {
        Detail::CountCall();
        if (shape != nullptr)
            Place(*shape, pose);
    }

    Pose GetShapeGlobalPose(const Shape* shape)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return Pose();
        return Detail::FromBullet(Detail::ShapeWorldTransform(*shape));
    }

    void SetShapeGlobalPose(Shape* shape, const Pose& pose)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return;
        // The local pose is what remains after taking the actor's pose away: with an unrotated
        // actor at (10, 0, 0), asking for (12, 0, 0) gives a local position of (2, 0, 0). Place
        // then does the checking, the locking and the move.
        const btTransform actorPose = Detail::ActorWorldTransform(*shape->actor);
        // A pose that is not finite goes on as it is, to be refused.
        Place(*shape, Finite(pose) ? Detail::FromBullet(actorPose.inverse() * Detail::ToBullet(pose)) : pose);
    }

    void GetShapeWorldBounds(const Shape* shape, Vector3f& min, Vector3f& max)
    {
        Detail::CountCall();
        // Both are reset first, so a null shape still leaves defined values in them.
        min = max = Vector3f();
        if (shape == nullptr)
            return;
        const Detail::SceneReadLock lock(*shape->actor->scene);
        btVector3 low, high;
        // Worked out afresh from the shape and its pose, not taken from the broadphase, and so
        // available for wheels too, as the bounds of their sphere.
        shape->collisionShape->getAabb(Detail::ShapeWorldTransform(*shape), low, high);
        min = Detail::FromBullet(low);
        max = Detail::FromBullet(high);
    }

    void SetShapeCCDSkeleton(Shape* shape, CCDSkeleton* skeleton)
    {
        Detail::CountCall();
        if (shape == nullptr)
            return;
        // Only the pointer is kept; the skeleton still belongs to whoever created it.
        shape->description.ccdSkeleton = skeleton;
        Detail::UpdateContinuousCollision(*shape->actor);
    }

    CCDSkeleton* GetShapeCCDSkeleton(const Shape* shape)
    {
        Detail::CountCall();
        return shape != nullptr ? shape->description.ccdSkeleton : nullptr;
    }

    CCDSkeleton* CreateCCDSkeleton(SDK* sdk, const CCDSkeletonDescription& description)
    {
        Detail::CountCall();
        if (sdk == nullptr)
            return nullptr;
        // Strides are in bytes and must cover three 4-byte values, hence at least 12; a larger
        // stride steps over other data kept between the entries.
        bool valid = description.vertexCount > 0 && description.triangleCount > 0 && description.vertexStride >= 12 && description.triangleStride >= 12 &&
                     description.vertices != nullptr && description.triangles != nullptr;
        // Each index must name an existing vertex: with 8 vertices, 0 to 7 pass and 8 is refused.
        // The loop ends at the first bad triangle.
        for (int i = 0; valid && i < description.triangleCount; i++)
        {
            // The product is taken in size_t because it can outgrow an int: triangle 200,000,000
            // at a stride of 12 starts at byte 2,400,000,000.
            const uint32_t* triangle = reinterpret_cast<const uint32_t*>(static_cast<const char*>(description.triangles) + (size_t)i * description.triangleStride);
            valid = triangle[0] < (uint32_t)description.vertexCount && triangle[1] < (uint32_t)description.vertexCount && triangle[2] < (uint32_t)description.vertexCount;
        }
        if (!valid)
        {
            Detail::Report(kErrorInvalidParameter, "Invalid skeleton description", __FILE__, __LINE__);
            return nullptr;
        }
        // Vertices and indices are copied, so the caller's arrays are needed only during this
        // call.
        CCDSkeleton* skeleton = Detail::New<CCDSkeleton>();
        skeleton->flags = description.flags;
        for (int i = 0; i < description.vertexCount; i++)
        {
            const float* v = reinterpret_cast<const float*>(static_cast<const char*>(description.vertices) + (size_t)i * description.vertexStride);
            skeleton->vertices.push_back(Vector3f(v[0], v[1], v[2]));
        }
        for (int i = 0; i < description.triangleCount; i++)
        {
            const uint32_t* triangle = reinterpret_cast<const uint32_t*>(static_cast<const char*>(description.triangles) + (size_t)i * description.triangleStride);
            // Indices are stored flat, three for each triangle and without the gaps of the stride;
            // the getters below rely on this.
            skeleton->triangles.insert(skeleton->triangles.end(), triangle, triangle + 3);
        }
        sdk->skeletonCount++;
        return skeleton;
    }

    // Use the SDK the skeleton was created with, so that its count stays right. Shapes are not
    // told, so one that still refers to the skeleton should first be given another or null through
    // SetShapeCCDSkeleton.
    void ReleaseCCDSkeleton(SDK* sdk, CCDSkeleton* skeleton)
    {
        Detail::CountCall();
        if (sdk == nullptr || skeleton == nullptr)
            return;
        Detail::Delete(skeleton);
        sdk->skeletonCount--;
    }

    int GetCCDSkeletonCount(const SDK* sdk)
    {
        Detail::CountCall();
        return sdk != nullptr ? sdk->skeletonCount : 0;
    }

    int GetCCDSkeletonVertexCount(const CCDSkeleton* skeleton)
    {
        Detail::CountCall();
        return skeleton != nullptr ? (int)skeleton->vertices.size() : 0;
    }

    Vector3f GetCCDSkeletonVertex(const CCDSkeleton* skeleton, int index)
    {
        Detail::CountCall();
        if (skeleton == nullptr || index < 0 || index >= (int)skeleton->vertices.size())
            return Vector3f();
        return skeleton->vertices[index];
    }

    int GetCCDSkeletonTriangleCount(const CCDSkeleton* skeleton)
    {
        Detail::CountCall();
        return skeleton != nullptr ? (int)skeleton->triangles.size() / 3 : 0;
    }

    bool GetCCDSkeletonTriangle(const CCDSkeleton* skeleton, int index, uint32_t out[3])
    {
        Detail::CountCall();
        if (skeleton == nullptr || index < 0 || index >= (int)skeleton->triangles.size() / 3)
            return false;
        // Triangle 2 is read from entries 6, 7 and 8. An index out of range has returned false
        // above, leaving out untouched.
        for (int i = 0; i < 3; i++)
            out[i] = skeleton->triangles[index * 3 + i];
        return true;
    }
}
