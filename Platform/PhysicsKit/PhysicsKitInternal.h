// The kit's records over Bullet; only the kit's own sources include this.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"

namespace PhysicsKit
{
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
    }

    struct SDK
    {
        OutputStream* stream;
        SDKDescription description;
        float parameters[kParameterCount];
        int sceneCount;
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
        btCollisionShape* collisionShape;
        ShapeDescription description;
    };

    struct Actor
    {
        Scene* scene;
        btCollisionObject* object;
        // Null for a static actor.
        btRigidBody* body;
        // Null while a static actor's one shape is its collision shape.
        btCompoundShape* compound;
        Detail::Vector<Shape*> shapes;
        // Some shape is a trigger (its contacts are sorted out point by point).
        bool hasTriggers;
        Pose globalPose;
        int group;
        void* userData;
        float wakeCounter;
        float mass;
    };

    struct Scene
    {
        SDK* sdk;
        btSoftBodyRigidBodyCollisionConfiguration* configuration;
        btCollisionDispatcher* dispatcher;
        btBroadphaseInterface* broadphase;
        btSequentialImpulseConstraintSolver* solver;
        btSoftRigidDynamicsWorld* world;
        Detail::PairFilter* filter;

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

        // By index; null where no material is.
        Detail::Vector<Material*> materials;
        Detail::Vector<Actor*> actors;

        ContactReport* contactReport;
        TriggerReport* triggerReport;
        Notify* notify;

        // The step each touching actor pair and each trigger pair was last seen in.
        uint32_t stepIndex;
        std::unordered_map<Detail::PairKey, uint32_t, Detail::PairKeyHash, std::equal_to<Detail::PairKey>, Detail::KitStlAllocator<std::pair<const Detail::PairKey, uint32_t>>> touchingPairs;
        struct TriggerPair
        {
            Shape* trigger;
            Shape* other;
            uint32_t lastStep;
        };
        std::unordered_map<Detail::PairKey, TriggerPair, Detail::PairKeyHash, std::equal_to<Detail::PairKey>, Detail::KitStlAllocator<std::pair<const Detail::PairKey, TriggerPair>>> triggerPairs;
        // Reused by every step's reports.
        struct TouchedManifold
        {
            Detail::PairKey key;
            btPersistentManifold* manifold;
        };
        Detail::Vector<TouchedManifold> touchedManifolds;
        Detail::Vector<ContactPoint> reportPoints;
    };

    namespace Detail
    {
        // Whether two shapes of a scene may touch under the group table and the ignored pairs.
        bool ShapesMayCollide(const Scene& scene, const Shape& a, const Shape& b);
        // The shape of a Bullet collision shape the kit made, or null.
        inline Shape* ShapeOf(const btCollisionShape* shape) { return shape != nullptr ? static_cast<Shape*>(shape->getUserPointer()) : nullptr; }
        inline Actor* ActorOf(const btCollisionObject* object) { return object != nullptr ? static_cast<Actor*>(object->getUserPointer()) : nullptr; }
        // The shape a contact point's part belongs to: a compound's child by index, else the
        // actor's one shape.
        Shape* ShapeOfPart(const Actor& actor, int childIndex);
        // The material a contact uses for the shape: its index's, else the default.
        const MaterialDescription& MaterialOf(const Scene& scene, const Shape& shape);
        void ForgetActorPairs(Scene& scene, const Actor& actor);
        void ForgetShape(Scene& scene, const Shape& shape);
        void RunReports(Scene& scene, float seconds);
    }
}
