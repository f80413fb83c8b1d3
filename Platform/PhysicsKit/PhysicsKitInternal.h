// The kit's records over Bullet; only the kit's own sources include this.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <cstdint>
#include <mutex>
#include <new>
#include <pthread.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
    namespace Detail
    {
        // Many readers or one writer; a waiting writer goes before readers that come after it,
        // so that queries running back to back on jobs never hold off a step. A thread takes
        // it for reading once (queries inside a read scope take nothing).
        class ReadWriteLock
        {
        public:
            ReadWriteLock()
            {
                pthread_rwlockattr_t attributes;
                pthread_rwlockattr_init(&attributes);
                pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
                pthread_rwlock_init(&m_Lock, &attributes);
                pthread_rwlockattr_destroy(&attributes);
            }
            ~ReadWriteLock() { pthread_rwlock_destroy(&m_Lock); }
            ReadWriteLock(const ReadWriteLock&) = delete;
            ReadWriteLock& operator=(const ReadWriteLock&) = delete;
            void lock() { pthread_rwlock_wrlock(&m_Lock); }
            void unlock() { pthread_rwlock_unlock(&m_Lock); }
            void lock_shared() { pthread_rwlock_rdlock(&m_Lock); }
            void unlock_shared() { pthread_rwlock_unlock(&m_Lock); }

        private:
            pthread_rwlock_t m_Lock;
        };
    }

    namespace Detail
    {
        void CountCall();
        void* Allocate(size_t size);
        void Free(void* memory);
        void Report(int code, const char* message, const char* file, int line);
        void ReportAssert(const char* message, const char* file, int line);
        bool MaterialsRefused();
        bool ActorsRefused();

        template<class T>
        struct KitStlAllocator
        {
            using value_type = T;
            KitStlAllocator() = default;
            template<class U>
            KitStlAllocator(const KitStlAllocator<U>&) {}
            T* allocate(size_t count) { return static_cast<T*>(Allocate(count * sizeof(T))); }
            void deallocate(T* memory, size_t) { Free(memory); }
            template<class U>
            bool operator==(const KitStlAllocator<U>&) const { return true; }
            template<class U>
            bool operator!=(const KitStlAllocator<U>&) const { return false; }
        };
        template<class T>
        using Vector = std::vector<T, KitStlAllocator<T>>;

        template<class T, class... Arguments>
        T* New(Arguments&&... arguments)
        {
            return new (Allocate(sizeof(T))) T(std::forward<Arguments>(arguments)...);
        }
        template<class T>
        void Delete(T* object)
        {
            if (object == nullptr)
                return;
            object->~T();
            Free(object);
        }

        // An unordered pair of pointers as one key.
        struct PairKey
        {
            const void* first;
            const void* second;
            PairKey(const void* a, const void* b)
                : first(a < b ? a : b)
                , second(a < b ? b : a) {}
            bool operator==(const PairKey& other) const { return first == other.first && second == other.second; }
        };
        struct PairKeyHash
        {
            size_t operator()(const PairKey& key) const
            {
                const size_t a = reinterpret_cast<size_t>(key.first);
                const size_t b = reinterpret_cast<size_t>(key.second);
                return (a >> 4) * 0x9E3779B97F4A7C15ull ^ (b >> 4);
            }
        };

        // A table from pairs to values, open-addressed in one array, so that a step's look-up
        // of each touching pair reads one slot. Erased slots stay marked until the table is
        // made again; the used and marked slots stay at most half of all.
        template<class Value>
        class PairTable
        {
        public:
            size_t Size() const { return m_Count; }

            Value* Find(const PairKey& key)
            {
                if (m_Count == 0)
                    return nullptr;
                for (size_t slot = Home(key);; slot = (slot + 1) & (m_Slots.size() - 1))
                {
                    Slot& candidate = m_Slots[slot];
                    if (candidate.key == key)
                        return &candidate.value;
                    if (IsFree(candidate.key))
                        return nullptr;
                }
            }

            // Asks for the key's first slot ahead of a Find: a step's pairs are looked up in
            // an order of their own, each in a line the step's own work has long evicted.
            // Inlined by force, as GCC may drop the calls of a function that only prefetches.
            __attribute__((always_inline)) void Prefetch(const PairKey& key) const
            {
                if (m_Slots.empty())
                    return;
                const Slot* slot = m_Slots.data() + Home(key);
                __builtin_prefetch(slot);
                __builtin_prefetch(reinterpret_cast<const char*>(slot) + sizeof(Slot) - 1);
            }

            // The key is not in the table.
            Value& Add(const PairKey& key, const Value& value)
            {
                if (2 * (m_Count + m_Erased + 1) > m_Slots.size())
                    Rebuild();
                size_t slot = Home(key);
                while (!IsFree(m_Slots[slot].key) && !IsErased(m_Slots[slot].key))
                    slot = (slot + 1) & (m_Slots.size() - 1);
                if (IsErased(m_Slots[slot].key))
                    m_Erased--;
                m_Slots[slot].key = key;
                m_Slots[slot].value = value;
                m_Count++;
                return m_Slots[slot].value;
            }

            // Erases the entries for which erase(key, value) answers true.
            template<class Erase>
            void EraseIf(Erase erase)
            {
                for (Slot& slot : m_Slots)
                {
                    if (IsFree(slot.key) || IsErased(slot.key) || !erase(slot.key, slot.value))
                        continue;
                    slot.key = ErasedKey();
                    m_Count--;
                    m_Erased++;
                }
            }

        private:
            struct Slot
            {
                PairKey key = PairKey(nullptr, nullptr);
                Value value = Value();
            };
            // Pairs of real things never hold a null.
            static PairKey ErasedKey() { return PairKey(nullptr, reinterpret_cast<const void*>(uintptr_t(1))); }
            static bool IsFree(const PairKey& key) { return key.first == nullptr && key.second == nullptr; }
            static bool IsErased(const PairKey& key) { return key.first == nullptr && key.second != nullptr; }
            size_t Home(const PairKey& key) const { return (PairKeyHash()(key) * 0x9E3779B97F4A7C15ull) >> m_Shift; }

            // Room for the next entry, without the erased marks.
            void Rebuild()
            {
                size_t size = 16;
                int shift = 64 - 4;
                while (size < 4 * (m_Count + 1) || size < m_Slots.size())
                {
                    size *= 2;
                    shift--;
                }
                Vector<Slot> old(size);
                old.swap(m_Slots);
                m_Shift = shift;
                m_Count = 0;
                m_Erased = 0;
                for (const Slot& slot : old)
                {
                    if (!IsFree(slot.key) && !IsErased(slot.key))
                        Add(slot.key, slot.value);
                }
            }

            Vector<Slot> m_Slots;
            size_t m_Count = 0;
            size_t m_Erased = 0;
            int m_Shift = 64;
        };

        inline btVector3 ToBullet(const Vector3f& v) { return btVector3(v.x, v.y, v.z); }
        inline Vector3f FromBullet(const btVector3& v) { return Vector3f(v.x(), v.y(), v.z()); }
        inline btTransform ToBullet(const Pose& pose)
        {
            return btTransform(btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w), ToBullet(pose.position));
        }
        inline Pose FromBullet(const btTransform& transform)
        {
            const btQuaternion q = transform.getRotation();
            return Pose{ FromBullet(transform.getOrigin()), Quaternionf(q.x(), q.y(), q.z(), q.w()) };
        }

        class PairFilter;

        // Bullet's capsule along y, whose size can change in place.
        class KitCapsuleShape : public btCapsuleShape
        {
        public:
            KitCapsuleShape(float radius, float height)
                : btCapsuleShape(radius, height) {}
            // The radius on x and z, half the core on y; the whole radius is the margin.
            void SetSize(float radius, float height)
            {
                m_implicitShapeDimensions.setValue(radius, 0.5f * height, radius);
                m_collisionMargin = radius;
            }
        };
    }

    struct SDK
    {
        OutputStream* stream;
        SDKDescription description;
        float parameters[kParameterCount];
        int sceneCount;
        int skeletonCount;
        int triangleMeshCount;
        int convexMeshCount;
        int clothMeshCount;
        int heightFieldCount;
    };

    struct CCDSkeleton
    {
        Detail::Vector<Vector3f> vertices;
        Detail::Vector<uint32_t> triangles;
        uint32_t flags;
    };

    struct TriangleMesh
    {
        Detail::Vector<btScalar> points;
        Detail::Vector<uint16_t> triangles;
        btTriangleIndexVertexArray* array;
        // Its tree is shared by the shapes of the mesh, each a Bullet shape of its own.
        btBvhTriangleMeshShape* prototype;
        int users;
    };

    struct HeightField
    {
        int rows;
        int columns;
        float convexEdgeThreshold;
        uint32_t flags;
        // The samples as given, row major.
        Detail::Vector<uint32_t> samples;
        // Bits 0-15 in Bullet's order (column major: a row's step is one element); its shapes
        // read them on every query, so a block replacement rewrites them in place.
        Detail::Vector<short> heights;
        // Height arrays of earlier sizes that shapes made before a reload still read; freed when
        // the last shape goes.
        Detail::Vector<Detail::Vector<short>> retired;
        int users;
    };

    struct ConvexMesh
    {
        Detail::Vector<btScalar> points;
        // Of the hull: its volume and centroid, and the half extents of its box about the
        // centroid (which stand for its inertia).
        float volume;
        btVector3 centroid;
        btVector3 halfExtents;
        int users;
    };

    struct Material
    {
        Scene* scene;
        int index;
        MaterialDescription description;
    };

    struct Shape
    {
        Actor* actor;
        // Carries what the narrow phase's callbacks ask of the shape (ShapeIndices).
        btCollisionShape* collisionShape;
        // A trigger of a body stands apart from the body's compound, in an object of its own
        // that follows the body and takes no part in contacts; null for the others.
        btCollisionObject* object;
        ShapeDescription description;
        // Wheels: the axle's spin and what the last step's ray met.
        float axleSpeed;
        bool hasContact;
        WheelContact contact;
    };

    // What every step reads of each actor comes first, so that the step's passes over the
    // actors touch as few cache lines as they can.
    struct Actor
    {
        // What every step reads of every actor comes first, in one cache line.
        Scene* scene;
        btCollisionObject* object;
        // Null for a static actor.
        btRigidBody* body;
        float wakeCounter;
        uint32_t flags;
        int group;
        // Shapes that stand in objects of their own (a body's triggers).
        int triggerObjectCount;
        // Bodies: what Bullet does not keep for us.
        uint32_t bodyFlags;
        float linearDamping;
        float angularDamping;
        float maxAngularVelocity;
        // Some shape of the compound is a trigger (its contacts are sorted out point by point).
        bool hasTriggers;
        // Forces or impulses wait for the next step.
        bool hasPendingWork;
        bool hasKinematicTarget;
        // massLocal is the identity: Bullet's pose is the actor's.
        bool massLocalIsIdentity;

        // Null while a static actor's one shape is its collision shape.
        btCompoundShape* compound;
        Detail::Vector<Shape*> shapes;

        // Of a static actor; a body's comes from Bullet's pose of its mass frame.
        Pose globalPose;
        void* userData;
        float mass;
        // Where it stands in its scene's actors, so that its release finds it at once.
        int sceneIndex;

        // Bodies: the mass frame in the actor (Bullet's body stands at the centre of mass, its
        // compound's children shifted back by it). Set through SetMassLocal.
        btTransform massLocal;
        Vector3f inertia;
        // The mass frame follows the shapes (a body made without a description).
        bool automaticMass;
        float sleepLinearVelocity;
        float sleepAngularVelocity;
        float sleepEnergyThreshold;
        float sleepDamping;
        float ccdMotionThreshold;
        float contactReportThreshold;
        int solverIterationCount;
        // Taken by the next step.
        btVector3 pendingForce;
        btVector3 pendingImpulse;
        btVector3 pendingTorque;
        btVector3 pendingAngularImpulse;
        btTransform kinematicTarget;
    };

    struct Scene
    {
        SDK* sdk;
        // Unique in the process; the Bullet shapes of its actors carry it.
        int serial;
        btSoftBodyRigidBodyCollisionConfiguration* configuration;
        btCollisionDispatcher* dispatcher;
        btDbvtBroadphase* broadphase;
        btSequentialImpulseConstraintSolver* solver;
        btSoftRigidDynamicsWorld* world;
        Detail::PairFilter* filter;
        // Queries read under it, changes and steps write under it.
        mutable Detail::ReadWriteLock lock;

        Vector3f gravity;
        float maxTimestep;
        int maxIterations;
        TimeStepMethod timeStepMethod;

        // Bit j of word i: shape groups i and j collide.
        uint32_t groupCollision[32];
        uint32_t actorPairFlags[32][32];
        std::unordered_set<Detail::PairKey, Detail::PairKeyHash, std::equal_to<Detail::PairKey>, Detail::KitStlAllocator<Detail::PairKey>> ignoredShapePairs;
        // Broadphase pairs were made under filters that changed since.
        bool filtersChanged;
        // Wheel shapes of the scene's actors (without any, a step casts no wheel rays).
        int wheelCount;
        // Per broadphase set: leaves put in since the set was last rebuilt; the leaves the fixed
        // set held after the last step.
        int broadphaseInserts[2];
        int fixedLeavesSeen;

        // By index; null where no material is.
        Detail::Vector<Material*> materials;
        Detail::Vector<Actor*> actors;
        Detail::Vector<Joint*> joints;
        Detail::Vector<Cloth*> cloths;

        ContactReport* contactReport;
        TriggerReport* triggerReport;
        Notify* notify;

        // The step each touching actor pair and each trigger pair was last seen in. Pairs keep
        // the order of their actors as first reported, and a serial that orders the pairs that
        // end in one step as they began (never by address).
        uint32_t stepIndex;
        uint64_t pairSerial;
        struct TouchingPair
        {
            uint32_t lastStep;
            uint64_t serial;
            Actor* first;
            Actor* second;
        };
        Detail::PairTable<TouchingPair> touchingPairs;
        // Of touchingPairs, how many the last step's reports saw (when all, none ended).
        size_t touchingPairsSeen;
        struct TriggerPair
        {
            Shape* trigger;
            Shape* other;
            uint32_t lastStep;
            uint64_t serial;
        };
        std::unordered_map<Detail::PairKey, TriggerPair, Detail::PairKeyHash, std::equal_to<Detail::PairKey>, Detail::KitStlAllocator<std::pair<const Detail::PairKey, TriggerPair>>> triggerPairs;
        // Reused by every step's reports.
        struct TouchedManifold
        {
            Detail::PairKey key;
            btPersistentManifold* manifold;
            // Where the pair's first manifold stands among the step's manifolds.
            uint32_t order;
        };
        Detail::Vector<TouchedManifold> touchedManifolds;
        // An open-addressed table from a pair to its first manifold of the step (the index
        // plus one; 0 is free), kept so that a step allocates nothing for it.
        Detail::Vector<uint32_t> firstManifoldSlots;
        Detail::Vector<ContactPoint> reportPoints;
    };

    namespace Detail
    {
        // A kit shape's Bullet shape, which the narrow phase has just read, carries what its
        // callbacks ask of the shape, so that they read no more of it: the group and the
        // material index in its user index (an index too large for it is read from the shape),
        // the scene's serial in its second user index.
        const int kUnpackedMaterial = (1 << 26) - 1;
        inline void SetShapeIndices(Shape& shape, int sceneSerial)
        {
            const int material = shape.description.materialIndex < kUnpackedMaterial ? shape.description.materialIndex : kUnpackedMaterial;
            shape.collisionShape->setUserIndex(shape.description.group | (material << 5));
            shape.collisionShape->setUserIndex2(sceneSerial);
            // The narrow phase reads a height field's child, not its compound.
            if (shape.description.type == kShapeHeightField)
            {
                btCollisionShape* child = static_cast<btCompoundShape*>(shape.collisionShape)->getChildShape(0);
                child->setUserIndex(shape.collisionShape->getUserIndex());
                child->setUserIndex2(sceneSerial);
                child->setUserPointer(shape.collisionShape->getUserPointer());
            }
        }
        inline int PackedGroup(const btCollisionShape* shape) { return shape->getUserIndex() & 31; }
        inline int PackedMaterial(const btCollisionShape* shape, const Shape& kitShape)
        {
            const int material = (int)((uint32_t)shape->getUserIndex() >> 5);
            return material != kUnpackedMaterial ? material : kitShape.description.materialIndex;
        }

        // Whether two shapes of a scene may touch under the group table and the ignored pairs;
        // with the groups given.
        bool ShapesMayCollide(const Scene& scene, const Shape& a, const Shape& b);
        bool GroupsMayCollide(const Scene& scene, const Shape& a, int groupA, const Shape& b, int groupB);
        // The shape of a Bullet collision shape the kit made, or null.
        inline Shape* ShapeOf(const btCollisionShape* shape) { return shape != nullptr ? static_cast<Shape*>(shape->getUserPointer()) : nullptr; }
        inline Actor* ActorOf(const btCollisionObject* object) { return object != nullptr ? static_cast<Actor*>(object->getUserPointer()) : nullptr; }
        // The shape a contact point's part of the object belongs to: a compound's child by
        // index, else the object's one shape.
        Shape* ShapeOfPart(const btCollisionObject* object, int childIndex);
        // Whether the shape is the object's (its own or a child of the actor's compound).
        // Wheels are on no object: Bullet never sees them.
        inline bool IsWheel(const Shape& shape) { return shape.description.type == kShapeWheel; }
        inline bool ShapeOnObject(const Shape& shape, const btCollisionObject* object)
        {
            if (IsWheel(shape))
                return false;
            return shape.object != nullptr ? shape.object == object : shape.actor->object == object;
        }
        // Each substep, before Bullet integrates: every wheel casts its ray and pushes its body.
        void StepWheels(Scene& scene, float step);
        // The nearest shape along the ray that is not the actor's, for a thread that holds the
        // scene for writing.
        bool RaycastOthersHeld(const Scene& scene, const Actor& skip, const btVector3& origin, const btVector3& direction, float maxDistance,
                               RaycastHit& hit);
        // Where the actor stands: a body's mass frame moved back into the actor's frame.
        btTransform ActorWorldTransform(const Actor& actor);
        void SetMassLocal(Actor& actor, const btTransform& massLocal);
        // Trigger objects to where their body stands now.
        void PlaceTriggerObjects(Actor& actor);
        // Pairs of the actor's objects are found again under the filters of now.
        void RefreshActorProxies(Actor& actor);
        // An actor's one shape stands alone until it gets company: a static actor's at its
        // pose in the object's transform, a body's only while it sits at the centre of mass.
        // The compound of the actor's shapes (a body's triggers and wheels left out) when it
        // has none yet.
        void MakeCompound(Actor& actor);
        // A body whose compound holds one shape at the centre of mass carries the shape itself:
        // Bullet's compound paths (compound against compound, the compound's bounds) cost a
        // quarter of a step of resting boxes for nothing. Whether the body's shape changed.
        bool StandAloneIfOne(Actor& actor);
        // The inertia of a standalone body's shape, as the one-child compound weighs it.
        btVector3 StandaloneInertia(const Actor& actor);
        // The body's per-step work around Bullet's step: forces and targets before, damping and
        // the angular speed limit each internal step.
        void ApplyPendingBodyWork(Actor& actor);
        void InstallBodyTickCallbacks(Scene& scene);
        // Bullet balances its broadphase trees only a little each step, and a new leaf goes
        // next to the nearest: colliders made one after another where they lie (a level's)
        // chain up, and every insert walks the chain. A set whose newest leaf lies deeper than
        // a balanced tree's is rebuilt, once at least a quarter of its leaves came since the
        // last rebuild, so a run of N inserts costs about N log N.
        void BalanceBroadphaseAfterInsert(Scene& scene, const btCollisionObject& object);
        // The same for the fixed set, which a step fills from the moving one.
        void BalanceBroadphaseAfterStep(Scene& scene);
        // Positive finite mass and inertia, finite values.
        bool ValidBodyDescription(const BodyDescription& description);
        // The fields of a new actor's body from its description; without one, of a body of
        // the mass whose mass frame follows its shapes.
        void InitializeBodyFields(Actor& actor, const BodyDescription* description, float mass);
        // The rest of the description to the new Bullet body: velocities, flags, thresholds.
        void ApplyBodyDescription(Actor& actor, const BodyDescription* description);
        // Bullet's swept sphere for the body's shapes that carry skeletons.
        void UpdateContinuousCollision(Actor& actor);
        // The material a contact uses for the shape: its index's, else the default.
        const MaterialDescription& MaterialOf(const Scene& scene, const Shape& shape);
        const MaterialDescription& MaterialOf(const Scene& scene, int materialIndex);
        void ForgetActorPairs(Scene& scene, const Actor& actor);
        void ForgetShape(Scene& scene, const Shape& shape);
        void RunReports(Scene& scene, float seconds);
        // Where the shape stands: its actor's pose times its pose in the actor.
        btTransform ShapeWorldTransform(const Shape& shape);
        // Mesh shapes: a Bullet shape of their own over the mesh, counted as a user of it.
        btCollisionShape* MakeMeshShape(const ShapeDescription& description);
        // Height-field shapes: a compound whose one child is Bullet's height field, placed so
        // that sample (0, 0) at raw height 0 stands at the shape's origin.
        btCollisionShape* MakeHeightFieldShape(const ShapeDescription& description);
        void DeleteHeightFieldShape(btCollisionShape* shape);
        // A ray against one Bullet shape at the origin of its frame: the nearest hit within the
        // distance and its normal.
        bool RayBulletShape(btCollisionShape* collisionShape, const btVector3& origin, const btVector3& direction, float maxDistance, float& t,
                            btVector3& normal);
        // A ray in the height-field shape's own frame, as RayMeshShape.
        bool RayHeightFieldShape(const Shape& shape, const btVector3& origin, const btVector3& direction, float maxDistance, float& t, btVector3& normal);
        void ForgetMeshShape(const ShapeDescription& description);
        // Where the mass of a shape sits in its own frame (a hull's centroid; else the origin).
        btVector3 ShapeMassCentre(const ShapeDescription& description);
        float ConvexMeshVolume(const ShapeDescription& description);
        btVector3 ConvexMeshInertia(const ShapeDescription& description, float mass);
        // A ray in the mesh shape's own frame: the nearest hit within the distance, its normal
        // and triangle (0 for a hull).
        bool RayMeshShape(const Shape& shape, const btVector3& origin, const btVector3& direction, float maxDistance, float& t, btVector3& normal,
                          uint32_t& faceID);
        // Whether a mesh shape where it stands touches a sphere or capsule (ends a and b) in
        // the world.
        bool MeshShapeOverlapsCapsule(const Shape& shape, const btVector3& a, const btVector3& b, float radius);

        // Joints: the actor's joints let go of it (unbound); every joint of the scene released;
        // Bullet's frames made again where a body's mass frame moved (before a step); joints
        // whose forces passed their limits in the step broken, and told (after the step, outside
        // the scene's lock).
        void UnbindJoints(Scene& scene, const Actor& actor);
        void ReleaseJoints(Scene& scene);
        void RefreshJointFrames(Scene& scene);
        void BreakJoints(Scene& scene);

        // Cloths: every one of the scene released; a released shape let go by the cloths
        // attached to it and forgotten by their distance caches; before a step the
        // gravity and forces each cloth feels, after it the constraints, tears and the copy into
        // the mesh data; whether a cloth and a shape (or two cloths) may meet.
        void ReleaseCloths(Scene& scene);
        void ForgetClothShape(Scene& scene, const Shape& shape);
        void PrepareCloths(Scene& scene);
        void FinishCloths(Scene& scene, float seconds);
        bool ClothMayCollide(const btCollisionObject* a, const btCollisionObject* b);

        // Changes to what queries read: taken by each change, never while the thread reads.
        class SceneWriteLock
        {
        public:
            explicit SceneWriteLock(const Scene& scene)
                : m_Lock(scene.lock) {}

        private:
            std::unique_lock<ReadWriteLock> m_Lock;
        };
        // For one query; nothing when the thread already holds the scene for reading.
        class SceneReadLock
        {
        public:
            explicit SceneReadLock(const Scene& scene);
            ~SceneReadLock();
            SceneReadLock(const SceneReadLock&) = delete;
            SceneReadLock& operator=(const SceneReadLock&) = delete;

        private:
            const Scene& m_Scene;
            bool m_Locked;
        };
    }
}
