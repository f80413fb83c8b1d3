// One step of the physics kit against one step of Bullet on the same world built directly: 1000
// boxes resting on a static ground, kept awake. The kit adds its group table and shape-pair
// check in the broadphase and per compound child, its material combination for every new
// contact point and its contact-report bookkeeping (every box reports touching the ground).
// Both worlds are the kit's kind: a soft-rigid world, a dynamic body being a compound of one
// box, the static ground a plain box, and their contacts slide and bounce alike.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>
#include "Platform/PhysicsKit/PhysicsKit.h"

namespace
{
    enum
    {
        kRows = 25,
        kColumns = 40,
        kBoxes = kRows * kColumns,
        kSettleSteps = 60
    };
    const float kStep = 1.0f / 60.0f;
    const float kSpacing = 2.0f;
    const float kGravity = -9.81f;

    class BenchAllocator : public PhysicsKit::Allocator
    {
    public:
        void* Allocate(size_t size, size_t alignment) override
        {
            const size_t align = alignment < 16 ? 16 : alignment;
            return aligned_alloc(align, (size + align - 1) / align * align);
        }
        void Free(void* memory) override { free(memory); }
    };

    class BenchStream : public PhysicsKit::OutputStream
    {
    public:
        void ReportError(int, const char*, const char*, int) override {}
        int ReportAssertViolation(const char*, const char*, int) override { return 0; }
    };

    // What a listener does at least: looks at every point.
    class CountingReport : public PhysicsKit::ContactReport
    {
    public:
        void OnContactNotify(const PhysicsKit::ContactPair& pair, uint32_t) override { points += pair.pointCount; }
        long points = 0;
    };

    Vector3f BoxPosition(int index)
    {
        return Vector3f((index % kColumns) * kSpacing, 0.5f, (index / kColumns) * kSpacing);
    }

    // The kit's SDK comes first, so Bullet's memory goes through the kit's allocator on both sides.
    PhysicsKit::SDK* BenchSDK()
    {
        static BenchAllocator allocator;
        static BenchStream stream;
        static PhysicsKit::SDK* sdk = nullptr;
        if (sdk == nullptr)
        {
            PhysicsKit::SDKDescription description;
            description.hardwarePageCount = 0;
            sdk = PhysicsKit::CreateSDK(PhysicsKit::kInterfaceVersion, &allocator, &stream, description);
        }
        return sdk;
    }

    PhysicsKit::Scene* KitScene()
    {
        static PhysicsKit::Scene* scene = nullptr;
        static CountingReport report;
        if (scene != nullptr || BenchSDK() == nullptr)
            return scene;
        PhysicsKit::SceneDescription description;
        description.gravity = Vector3f(0.0f, kGravity, 0.0f);
        description.timeStepMethod = PhysicsKit::kTimeStepVariable;
        scene = PhysicsKit::CreateScene(BenchSDK(), description);
        // Groups 2 and 3 (nobody's) never collide; the boxes' group 1 touches the ground's 0.
        PhysicsKit::SetGroupCollisionFlag(scene, 2, 3, false);
        PhysicsKit::SetActorGroupPairFlags(scene, 0, 1, PhysicsKit::kNotifyOnTouch | PhysicsKit::kNotifyOnStartTouch);
        PhysicsKit::SetContactReport(scene, &report);
        PhysicsKit::MaterialDescription wood;
        wood.dynamicFriction = 0.6f;
        wood.staticFriction = 0.6f;
        wood.restitution = 0.1f;
        wood.frictionCombine = PhysicsKit::kCombineMaximum;
        const int woodIndex = PhysicsKit::GetMaterialIndex(PhysicsKit::CreateMaterial(scene, wood));

        PhysicsKit::ShapeDescription ground;
        ground.halfExtents = Vector3f(kColumns * kSpacing, 0.5f, kRows * kSpacing);
        PhysicsKit::ActorDescription groundActor;
        groundActor.globalPose.position = Vector3f(0.0f, -0.5f, 0.0f);
        groundActor.shapes = &ground;
        groundActor.shapeCount = 1;
        PhysicsKit::CreateActor(scene, groundActor);

        PhysicsKit::ShapeDescription box;
        box.group = 1;
        box.materialIndex = woodIndex;
        PhysicsKit::ActorDescription boxActor;
        boxActor.dynamic = true;
        boxActor.group = 1;
        boxActor.shapes = &box;
        boxActor.shapeCount = 1;
        for (int i = 0; i < kBoxes; i++)
        {
            boxActor.globalPose.position = BoxPosition(i);
            PhysicsKit::WakeUp(PhysicsKit::CreateActor(scene, boxActor), 1e9f);
        }
        for (int i = 0; i < kSettleSteps; i++)
            PhysicsKit::Simulate(scene, kStep);
        return scene;
    }

    struct DirectWorld
    {
        btSoftBodyRigidBodyCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{ &configuration };
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btSoftRigidDynamicsWorld world{ &dispatcher, &broadphase, &solver, &configuration };
        btBoxShape groundShape{ btVector3(kColumns * kSpacing, 0.5f, kRows * kSpacing) };
        btCollisionObject ground;
        std::vector<btBoxShape*> boxes;
        std::vector<btCompoundShape*> compounds;
        std::vector<btRigidBody*> bodies;
    };

    // The kit's callbacks are Bullet's globals: off while the direct world steps.
    struct KitCallbacksOff
    {
        KitCallbacksOff()
            : child(gCompoundChildShapePairCallback), childChild(gCompoundCompoundChildShapePairCallback), added(gContactAddedCallback)
        {
            gCompoundChildShapePairCallback = nullptr;
            gCompoundCompoundChildShapePairCallback = nullptr;
            gContactAddedCallback = nullptr;
        }
        ~KitCallbacksOff()
        {
            gCompoundChildShapePairCallback = child;
            gCompoundCompoundChildShapePairCallback = childChild;
            gContactAddedCallback = added;
        }
        btShapePairCallback child;
        btShapePairCallback childChild;
        ContactAddedCallback added;
    };

    DirectWorld* Direct()
    {
        static DirectWorld* direct = nullptr;
        if (direct != nullptr || BenchSDK() == nullptr)
            return direct;
        direct = new DirectWorld();
        KitCallbacksOff off;
        direct->world.setGravity(btVector3(0.0f, kGravity, 0.0f));
        direct->world.getSolverInfo().m_restitutionVelocityThreshold = -PhysicsKit::GetParameter(BenchSDK(), PhysicsKit::kParameterBounceThreshold);
        direct->ground.setCollisionShape(&direct->groundShape);
        direct->ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        // Bullet multiplies the two frictions and restitutions: these give the kit's combined
        // values (friction the larger, restitution the average).
        direct->ground.setFriction(1.0f);
        direct->ground.setRestitution(0.5f);
        direct->world.addCollisionObject(&direct->ground, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        const float linearSleep = std::sqrt(PhysicsKit::GetParameter(BenchSDK(), PhysicsKit::kParameterSleepLinearVelocitySquared));
        const float angularSleep = std::sqrt(PhysicsKit::GetParameter(BenchSDK(), PhysicsKit::kParameterSleepAngularVelocitySquared));
        for (int i = 0; i < kBoxes; i++)
        {
            btBoxShape* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
            btCompoundShape* compound = new btCompoundShape();
            compound->addChildShape(btTransform::getIdentity(), box);
            btVector3 inertia(0.0f, 0.0f, 0.0f);
            compound->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound, inertia);
            const Vector3f position = BoxPosition(i);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(position.x, position.y, position.z));
            info.m_linearSleepingThreshold = linearSleep;
            info.m_angularSleepingThreshold = angularSleep;
            info.m_friction = 0.6f;
            info.m_restitution = 0.1f;
            btRigidBody* body = new btRigidBody(info);
            body->setActivationState(DISABLE_DEACTIVATION);
            direct->world.addRigidBody(body);
            direct->boxes.push_back(box);
            direct->compounds.push_back(compound);
            direct->bodies.push_back(body);
        }
        for (int i = 0; i < kSettleSteps; i++)
            direct->world.stepSimulation(kStep, 0);
        return direct;
    }

    void StepBoxes_PhysicsKit(benchmark::State& state)
    {
        PhysicsKit::Scene* scene = KitScene();
        if (scene == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return;
        }
        for (auto _ : state)
            PhysicsKit::Simulate(scene, kStep);
        if (std::fabs(PhysicsKit::GetGlobalPose(PhysicsKit::GetActor(scene, 1)).position.y - 0.5f) > 0.05f)
            state.SkipWithError("the boxes did not rest on the ground");
    }
    BENCHMARK(StepBoxes_PhysicsKit);

    void StepBoxes_BulletStepSimulation(benchmark::State& state)
    {
        DirectWorld* direct = Direct();
        if (direct == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return;
        }
        KitCallbacksOff off;
        for (auto _ : state)
            direct->world.stepSimulation(kStep, 0);
        if (std::fabs(direct->bodies[0]->getWorldTransform().getOrigin().y() - 0.5f) > 0.05f)
            state.SkipWithError("the boxes did not rest on the ground");
    }
    BENCHMARK(StepBoxes_BulletStepSimulation);
}
