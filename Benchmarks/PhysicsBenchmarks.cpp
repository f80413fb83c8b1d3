// One step of the physics kit against one step of Bullet on the same world built directly: 1000
// boxes resting on a static ground, kept awake. The kit adds its group table and shape-pair
// check in the broadphase and per compound child, its material combination for every new
// contact point and its contact-report bookkeeping (every box reports touching the ground).
// Both worlds are the kit's kind: a soft-rigid world, a dynamic body being a compound of one
// box, the static ground a plain box, and their contacts slide and bounce alike.
//
// Scene queries over 1000 box colliders in the engine's main scene against Bullet's ray test on
// the same boxes in a collision world of their own: closest rays across the whole grid, and a
// particle-like batch of short segments in one corner of it against one ray test per segment.
//
// The engine's fixed step over 1000 rigid bodies resting on a ground box (the kit's step, the
// write-back in depth order and the touching reports sent to one native handler) against the
// kit's step of the same scene with the same 1000 Transforms set from their actors directly.
//
// A chain of 200 hinged links hanging from the world, one step: through the kit's joints (their
// frames checked, their feedback read and compared with the break limits after the step)
// against the same six-axis constraints stepped in a world built directly.
//
// A mesh collider built on a 10000-triangle mesh (extraction, welding, cooking into a stream,
// the kit mesh and the shape) against welding the same arrays with a hash map and building
// Bullet's triangle-mesh tree from them.
//
// 10000 Physics.Raycast calls from a managed loop over a grid of 1000 boxes, against the same
// native query in a C++ loop; and the same loop through the overload chain, reading the hit's
// point and collider, against the loop calling the internal call directly.
//
// The sections, in order (each benchmark registered after it): the kit's step against Bullet's
// (StepBoxes, DropBoxes, PileStep); the engine's fixed step (StepBodies); mesh colliders
// (CreateMeshCollider); scene queries (ClosestRays, SegmentBatch); the character controller
// (ControllerMoves); joints (HingeChainStep); cloth (ClothStep); ray casts from behaviour code,
// which host the scripting runtime (Raycasts, RaycastOverloads).
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>
#include "Benchmarks/ManagedBenchHost.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Bindings/PhysicsBindings.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Renderers/Mesh.h"
#include "Benchmarks/DestroyGameObjects.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Mono/Host/MonoManager.h"
#include "Runtime/Mono/Host/ScriptingInternalCalls.h"
#include "Runtime/Physics/PhysicsStep.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SceneQueries.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/Main/PlayerInitEngine.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    // 25 rows of 40 make the 1000 boxes, and 60 steps at 1/60 s give them one simulated second to
    // come to rest before anything is timed.
    enum
    {
        kRows = 25,
        kColumns = 40,
        kBoxes = kRows * kColumns,
        kSettleSteps = 60
    };
    const float kStep = 1.0f / 60.0f;
    // Between the centres of unit boxes, which leaves a gap of one box width, so neighbours in the
    // grid do not touch.
    const float kSpacing = 2.0f;
    const float kGravity = -9.81f;

    // What a listener does at least: looks at every point.
    class CountingReport : public PhysicsKit::ContactReport
    {
    public:
        // The scenes from MakeKitScene ask for notifications between groups 0 and 1 only, so pairs
        // of a box and the ground arrive here and pairs of two boxes do not.
        void OnContactNotify(const PhysicsKit::ContactPair& pair, uint32_t) override { points += pair.pointCount; }
        long points = 0;
    };

    // Places the boxes at their resting height: index 41 is column 1, row 1, at (2, 0.5, 2), and a
    // unit box there stands exactly on a ground whose top is at y = 0.
    Vector3f BoxPosition(int index)
    {
        return Vector3f((index % kColumns) * kSpacing, 0.5f, (index / kColumns) * kSpacing);
    }

    // The one native handler of the bodies' touching reports.
    long gStayMessages = 0;
    // Counts calls whatever the receiver or the data. StepBodies_FixedStepCallback sets the
    // counter to 0 before its loop and compares it with steps times bodies afterwards.
    void CountStay(Object*, int, MessageData*)
    {
        gStayMessages++;
    }

    // The engine as the player starts it, physics with it. The kit's SDK comes first, so
    // Bullet's memory goes through the kit's allocator on both sides.
    PhysicsKit::SDK* BenchSDK()
    {
        // Only the first call starts the engine; later calls just return the SDK pointer, which
        // may be null and is checked by the callers. The handler is registered before the message
        // tables are initialised, so that they are set up with it in place.
        static bool started = false;
        if (!started)
        {
            started = true;
            InitializeEngine();
            CallPostInitializeClassCallbacks();
            GetMessageHandler().RegisterMessageCallback(kClassID_Rigidbody, kOnCollisionStay, &CountStay, kMessageParameterCollision);
            GetMessageHandler().InitializeMessageTables();
        }
        return GetPhysicsSDK();
    }

    // 1000 unit boxes in a grid 5 m up, for the drop; in stacks of four on the ground, for the pile.
    Vector3f DropPosition(int index)
    {
        return Vector3f((index % kColumns) * kSpacing, 5.0f, (index / kColumns) * kSpacing);
    }
    // Four boxes in a row of indices share a stack: index 5 is level 1 of stack 1, at (2, 1.5, 0).
    // The 250 stacks stand 16 to a row. Index 3 tops the first stack at y = 3.5, the height both
    // pile benchmarks check.
    Vector3f PilePosition(int index)
    {
        const int stack = index / 4;
        return Vector3f((stack % 16) * kSpacing, 0.5f + (float)(index % 4), (stack / 16) * kSpacing);
    }

    // The ground and kBoxes boxes at the layout's places, stepped settleSteps times.
    PhysicsKit::Scene* MakeKitScene(Vector3f (*position)(int), int settleSteps)
    {
        // Static because each scene is given its address and goes on using it after this function
        // has returned.
        static CountingReport report;
        if (BenchSDK() == nullptr)
            return nullptr;
        PhysicsKit::SceneDescription description;
        description.gravity = Vector3f(0.0f, kGravity, 0.0f);
        // The two step lengths used, 1/60 and 1/50 s, both stay within the limit of 0.02 s set
        // below.
        description.timeStepMethod = PhysicsKit::kTimeStepVariable;
        // One Bullet step a call at both rates here, as the engine's fixed step of 0.02 s makes.
        description.maxTimestep = 0.02f;
        PhysicsKit::Scene* scene = PhysicsKit::CreateScene(BenchSDK(), description);
        // Groups 2 and 3 (nobody's) never collide; the boxes' group 1 touches the ground's 0.
        PhysicsKit::SetGroupCollisionFlag(scene, 2, 3, false);
        // Flags are set for the ground's group against the boxes' group only. In the pile this
        // means that the lowest box of each stack is reported and the contacts between boxes are
        // not.
        PhysicsKit::SetActorGroupPairFlags(scene, 0, 1, PhysicsKit::kNotifyOnTouch | PhysicsKit::kNotifyOnStartTouch);
        PhysicsKit::SetContactReport(scene, &report);
        PhysicsKit::MaterialDescription wood;
        wood.dynamicFriction = 0.6f;
        wood.staticFriction = 0.6f;
        wood.restitution = 0.1f;
        // The larger friction of a touching pair counts. MakeDirectWorld has no such rule to
        // choose, so it picks its ground's values to come out the same.
        wood.frictionCombine = PhysicsKit::kCombineMaximum;
        const int woodIndex = PhysicsKit::GetMaterialIndex(PhysicsKit::CreateMaterial(scene, wood));

        PhysicsKit::ShapeDescription ground;
        // Half sizes: the ground reaches from -80 to 80 in x and from -50 to 50 in z, well around
        // boxes that stand between 0 and 78 and between 0 and 48. With its centre at y = -0.5 its
        // top lies at 0.
        ground.halfExtents = Vector3f(kColumns * kSpacing, 0.5f, kRows * kSpacing);
        PhysicsKit::ActorDescription groundActor;
        groundActor.globalPose.position = Vector3f(0.0f, -0.5f, 0.0f);
        groundActor.shapes = &ground;
        groundActor.shapeCount = 1;
        // The ground must be created first. It becomes actor 0 and box i becomes actor i + 1, and
        // the pose readers and the checks after the loops rely on this numbering.
        PhysicsKit::CreateActor(scene, groundActor);

        // The half sizes stay at the description's default; the resting height of 0.5 that
        // StepBoxes_PhysicsKit checks depends on that default being a unit box.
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
            boxActor.globalPose.position = position(i);
            // A wake time far beyond any run keeps resting boxes in the simulation. Without it
            // they would fall asleep and the step would have next to nothing to do.
            PhysicsKit::WakeUp(PhysicsKit::CreateActor(scene, boxActor), 1e9f);
        }
        // With settleSteps at 0 the scene comes back as it was built, which is what the drop
        // needs, since it places the boxes itself before each fall.
        for (int i = 0; i < settleSteps; i++)
            PhysicsKit::Simulate(scene, kStep);
        return scene;
    }

    // Made on the first call and kept, as the benchmark function may be called several times while
    // the library looks for an iteration count. Each later call goes on from the resting state the
    // one before left.
    PhysicsKit::Scene* KitScene()
    {
        static PhysicsKit::Scene* scene = MakeKitScene(&BoxPosition, kSettleSteps);
        return scene;
    }

    // The order of the members matters: the dispatcher refers to the configuration and the world
    // to everything above it, so they are built before the world and destroyed after it. The
    // vectors hold the shapes and bodies, which Bullet only points to and which have to live as
    // long as the world.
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
        // Saves the three global pointers and clears them; the destructor puts back what it found,
        // so nesting works too. It has to be in scope wherever a world built on Bullet is stepped
        // or queried, or the kit's functions would be called for objects the kit did not make.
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

    // The same world built on Bullet directly: each box in a compound of its own, as the kit
    // built every body before, or a plain box body.
    DirectWorld* MakeDirectWorld(Vector3f (*position)(int), int settleSteps, bool compounds)
    {
        // The SDK is needed even for a world without the kit: its bounce threshold and sleep
        // speeds are read from it below.
        if (BenchSDK() == nullptr)
            return nullptr;
        DirectWorld* direct = new DirectWorld();
        KitCallbacksOff off;
        direct->world.setGravity(btVector3(0.0f, kGravity, 0.0f));
        // Negated because Bullet's threshold is a positive speed.
        direct->world.getSolverInfo().m_restitutionVelocityThreshold = -PhysicsKit::GetParameter(BenchSDK(), PhysicsKit::kParameterBounceThreshold);
        direct->ground.setCollisionShape(&direct->groundShape);
        direct->ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 0.0f)));
        // Bullet multiplies the two frictions and restitutions: these give the kit's combined
        // values (friction the larger, restitution the average).
        direct->ground.setFriction(1.0f);
        // The products are 1.0 * 0.6 = 0.6, the box's own friction, and 0.5 * 0.1 = 0.05, the
        // average of the box's 0.1 and a ground that does not bounce.
        direct->ground.setRestitution(0.5f);
        // The mask is all bits except the static one, so the ground is paired with the boxes but
        // never with another static object.
        direct->world.addCollisionObject(&direct->ground, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // The kit keeps its sleep limits as squared speeds and Bullet compares plain ones, hence
        // the roots.
        const float linearSleep = std::sqrt(PhysicsKit::GetParameter(BenchSDK(), PhysicsKit::kParameterSleepLinearVelocitySquared));
        const float angularSleep = std::sqrt(PhysicsKit::GetParameter(BenchSDK(), PhysicsKit::kParameterSleepAngularVelocitySquared));
        for (int i = 0; i < kBoxes; i++)
        {
            // One shape for each body instead of a single shared one, so the memory touched in a
            // step grows with the number of bodies.
            btBoxShape* box = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
            btCompoundShape* compound = compounds ? new btCompoundShape() : nullptr;
            btVector3 inertia(0.0f, 0.0f, 0.0f);
            if (compound != nullptr)
            {
                compound->addChildShape(btTransform::getIdentity(), box);
                compound->calculateLocalInertia(1.0f, inertia);
            }
            else
                box->calculateLocalInertia(1.0f, inertia);
            // There is no motion state, so the start pose has to go in through
            // m_startWorldTransform, and the current pose is read from the body itself. The
            // inertia must be worked out before this line, since the construction info takes it.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound != nullptr ? (btCollisionShape*)compound : box, inertia);
            const Vector3f at = position(i);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
            info.m_linearSleepingThreshold = linearSleep;
            info.m_angularSleepingThreshold = angularSleep;
            info.m_friction = 0.6f;
            info.m_restitution = 0.1f;
            btRigidBody* body = new btRigidBody(info);
            // The counterpart of the long wake time in MakeKitScene: the body stays active even
            // when it rests.
            body->setActivationState(DISABLE_DEACTIVATION);
            direct->world.addRigidBody(body);
            direct->boxes.push_back(box);
            if (compound != nullptr)
                direct->compounds.push_back(compound);
            direct->bodies.push_back(body);
        }
        // With 0 as the number of substeps Bullet makes exactly one step of the given length,
        // instead of splitting or collecting time at its own fixed rate. All direct worlds here
        // are stepped this way.
        for (int i = 0; i < settleSteps; i++)
            direct->world.stepSimulation(kStep, 0);
        return direct;
    }

    // The resting grid with compounds, made once and kept like KitScene's.
    DirectWorld* Direct()
    {
        static DirectWorld* direct = MakeDirectWorld(&BoxPosition, kSettleSteps, true);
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
        // Actor 0 is the ground, so 1 is the first box. Its centre has to lie within 0.05 of 0.5;
        // otherwise the timed steps were not steps of a resting scene.
        if (std::fabs(PhysicsKit::GetGlobalPose(PhysicsKit::GetActor(scene, 1)).position.y - 0.5f) > 0.05f)
            state.SkipWithError("the boxes did not rest on the ground");
    }
    BENCHMARK(StepBoxes_PhysicsKit);

    // Declared ahead of its definition because StepDirectWorld, which comes first, calls it.
    float ReadBulletPoses(const DirectWorld& direct);

    // Steps of the direct world, every pose read after each when asked; false (the error set)
    // without a world.
    bool StepDirectWorld(benchmark::State& state, DirectWorld* direct, bool readPoses)
    {
        if (direct == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return false;
        }
        // Covers the whole loop, and restores the kit's callbacks before the caller makes its own
        // check.
        KitCallbacksOff off;
        for (auto _ : state)
        {
            direct->world.stepSimulation(kStep, 0);
            // The sum is handed to DoNotOptimize so that the compiler cannot drop the reads whose
            // cost is wanted here.
            if (readPoses)
                benchmark::DoNotOptimize(ReadBulletPoses(*direct));
        }
        return true;
    }

    void StepBoxes_BulletStepSimulation(benchmark::State& state)
    {
        DirectWorld* direct = Direct();
        if (!StepDirectWorld(state, direct, false))
            return;
        // The ground is not in bodies, so the first box is entry 0 here where it is actor 1 in the
        // kit's scene.
        if (std::fabs(direct->bodies[0]->getWorldTransform().getOrigin().y() - 0.5f) > 0.05f)
            state.SkipWithError("the boxes did not rest on the ground");
    }
    BENCHMARK(StepBoxes_BulletStepSimulation);

    // One-shape bodies against plain Bullet box bodies, every body's pose read after each step
    // as the engine's write-back reads them: the first 45 steps of a drop from 5 m at 50 Hz
    // (free fall: integration, bounds, the broadphase's pair search), and a resting pile.
    const float kDropStep = 1.0f / 50.0f;
    // Bullet changes the speed before the position, so 45 steps of 0.02 s fall 9.81 * 0.0004 * (45
    // * 46 / 2) = 4.06 m. A box dropped from 5 ends near 0.94 with its underside still 0.44 above
    // the ground, so the whole run stays free of contacts.
    const int kDropSteps = 45;

    // Starts at 1 to leave out the ground and ends at kBoxes inclusive. All seven numbers of a
    // pose go into the sum, so that none of them can be optimised away; the sum has no other
    // meaning.
    float ReadKitPoses(PhysicsKit::Scene* scene)
    {
        float sum = 0.0f;
        for (int i = 1; i <= kBoxes; i++)
        {
            const PhysicsKit::Pose pose = PhysicsKit::GetGlobalPose(PhysicsKit::GetActor(scene, i));
            sum += pose.position.x + pose.position.y + pose.position.z + pose.rotation.x + pose.rotation.y + pose.rotation.z + pose.rotation.w;
        }
        return sum;
    }

    float ReadBulletPoses(const DirectWorld& direct)
    {
        float sum = 0.0f;
        for (const btRigidBody* body : direct.bodies)
        {
            // The whole pose, as the write-back takes it: a use of w alone would let the
            // compiler leave the rest of the rotation out.
            const btTransform& transform = body->getWorldTransform();
            // Bullet keeps the rotation as a 3 by 3 matrix, so the quaternion is worked out here
            // for each body and is part of the measured time.
            const btQuaternion rotation = transform.getRotation();
            sum += transform.getOrigin().x() + transform.getOrigin().y() + transform.getOrigin().z() + rotation.x() + rotation.y() + rotation.z() + rotation.w();
        }
        return sum;
    }

    // The scene is kept between iterations, and the boxes are put back to their start with the
    // timer paused. Only the 45 steps and the reading of the poses after each are timed.
    void DropBoxes_PhysicsKit(benchmark::State& state)
    {
        static PhysicsKit::Scene* scene = MakeKitScene(&DropPosition, 0);
        if (scene == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return;
        }
        for (auto _ : state)
        {
            state.PauseTiming();
            for (int i = 0; i < kBoxes; i++)
            {
                PhysicsKit::Actor* box = PhysicsKit::GetActor(scene, i + 1);
                PhysicsKit::Pose pose;
                pose.position = DropPosition(i);
                PhysicsKit::SetGlobalPose(box, pose);
                // Without this a box would start its next fall with the speed of the last one,
                // nearly 9 m/s after 45 steps.
                PhysicsKit::SetLinearVelocity(box, Vector3f());
                PhysicsKit::SetAngularVelocity(box, Vector3f());
            }
            state.ResumeTiming();
            for (int step = 0; step < kDropSteps; step++)
            {
                PhysicsKit::Simulate(scene, kDropStep);
                benchmark::DoNotOptimize(ReadKitPoses(scene));
            }
        }
        // The boxes are still where the last iteration left them, about 0.94 high. Above 1.5 they
        // did not fall as far as they should, and below 0.9 they fell too far or started with some
        // speed.
        const float y = PhysicsKit::GetGlobalPose(PhysicsKit::GetActor(scene, 1)).position.y;
        if (y > 1.5f || y < 0.9f)
            state.SkipWithError("the boxes did not fall freely");
    }
    BENCHMARK(DropBoxes_PhysicsKit);

    void DropBoxes_BulletPlainBodies(benchmark::State& state)
    {
        // Plain box bodies without a compound around them, and no settling steps, as the boxes are
        // placed anew before each fall.
        static DirectWorld* direct = MakeDirectWorld(&DropPosition, 0, false);
        if (direct == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return;
        }
        KitCallbacksOff off;
        for (auto _ : state)
        {
            state.PauseTiming();
            for (int i = 0; i < kBoxes; i++)
            {
                btRigidBody* body = direct->bodies[(size_t)i];
                const Vector3f at = DropPosition(i);
                const btTransform start(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
                // Bullet keeps a second pose for interpolation next to the world transform; both
                // are set to the start, so that the second does not stay at the end of the last
                // fall.
                body->setWorldTransform(start);
                body->setInterpolationWorldTransform(start);
                body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
                body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
            }
            state.ResumeTiming();
            for (int step = 0; step < kDropSteps; step++)
            {
                direct->world.stepSimulation(kDropStep, 0);
                benchmark::DoNotOptimize(ReadBulletPoses(*direct));
            }
        }
        // The same window as on the kit's side, for the same first box.
        const float y = direct->bodies[0]->getWorldTransform().getOrigin().y();
        if (y > 1.5f || y < 0.9f)
            state.SkipWithError("the boxes did not fall freely");
    }
    BENCHMARK(DropBoxes_BulletPlainBodies);

    void PileStep_PhysicsKit(benchmark::State& state)
    {
        static PhysicsKit::Scene* scene = MakeKitScene(&PilePosition, kSettleSteps);
        if (scene == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return;
        }
        for (auto _ : state)
        {
            PhysicsKit::Simulate(scene, kStep);
            benchmark::DoNotOptimize(ReadKitPoses(scene));
        }
        // Actor 4 is box 3, the top of the first stack. Three boxes under it put its centre at
        // 3.5; the tolerance of 0.1 leaves room for the little that stacked boxes sink into each
        // other.
        if (std::fabs(PhysicsKit::GetGlobalPose(PhysicsKit::GetActor(scene, 4)).position.y - 3.5f) > 0.1f)
            state.SkipWithError("the piles did not stand");
    }
    BENCHMARK(PileStep_PhysicsKit);

    void PileStep_BulletPlainBodies(benchmark::State& state)
    {
        // The same stacks as plain bodies, settled for as many steps. The poses are read after
        // each timed step here too, so both sides pay for that.
        static DirectWorld* direct = MakeDirectWorld(&PilePosition, kSettleSteps, false);
        if (!StepDirectWorld(state, direct, true))
            return;
        // Entry 3 is the top of the first stack, since this list does not hold the ground.
        if (std::fabs(direct->bodies[3]->getWorldTransform().getOrigin().y() - 3.5f) > 0.1f)
            state.SkipWithError("the piles did not stand");
    }
    BENCHMARK(PileStep_BulletPlainBodies);

    // The bodies stand apart from the query grid, each on its own game object with a unit box
    // collider, kept awake, their actors in the touching-report group.
    const Vector3f kBodiesOrigin(1000.0f, 0.0f, 0.0f);

    // Entry i of transforms and bodies belongs to one object. gameObjects has the ground in front,
    // so the object of body i is entry i + 1 there.
    struct BodyWorld
    {
        std::vector<Duroz::GameObject*> gameObjects;
        std::vector<Transform*> transforms;
        std::vector<Rigidbody*> bodies;
        // The managers the world made for itself, gone with it.
        PhysicsManager* manager = nullptr;
        TimeManager* time = nullptr;
    };

    // Serves after a full run and after a MakeBodies that failed. The game objects go first, while
    // the managers still exist. Each manager's pointer is cleared before the manager is destroyed,
    // so that nothing can reach it through the global access any more, and the final assignment
    // drops the pointers left in world.
    void DestroyBodies(BodyWorld& world)
    {
        DestroyGameObjects(world.gameObjects);
        if (world.manager != nullptr)
        {
            SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
            DestroySingleObject(world.manager);
        }
        if (world.time != nullptr)
        {
            SetTimeManager(nullptr);
            DestroySingleObject(world.time);
        }
        world = BodyWorld();
    }

    // The object is put in its place while it has only a Transform. The callers add colliders and
    // bodies afterwards, so these are created where they belong instead of being moved there.
    Duroz::GameObject* PlacedObject(const Vector3f& position)
    {
        Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        gameObject->Activate();
        gameObject->QueryComponentExact<Transform>()->SetPosition(position);
        return gameObject;
    }

    // On false, world may already hold managers and objects, which the caller has to hand to
    // DestroyBodies. Managers that exist already are used as they are, and their pointers in world
    // stay null.
    bool MakeBodies(BodyWorld& world)
    {
        if (BenchSDK() == nullptr || GetDynamicsScene() == nullptr)
            return false;
        if (GetPhysicsManagerPtr() == nullptr)
        {
            world.manager = static_cast<PhysicsManager*>(CreateObjectFromClassID(kClassID_PhysicsManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetManagerPtrInContext(ManagerContext::kPhysicsManager, world.manager);
            world.manager->AwakeFromLoad(kAwakeCreatedByCode);
        }
        if (GetTimeManagerPtr() == nullptr)
        {
            world.time = static_cast<TimeManager*>(CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetTimeManager(world.time);
            world.time->ResetTime();
        }
        // The centre lies at (1040, -0.5, 25) and the size is 160 by 1 by 100, so the ground
        // covers x from 960 to 1120 and z from -25 to 75, around bodies that stand from 1000 to
        // 1078 and from 0 to 48.
        Duroz::GameObject* ground = PlacedObject(kBodiesOrigin + Vector3f(0.5f * kColumns * kSpacing, -0.5f, 0.5f * kRows * kSpacing));
        BoxCollider* groundBox = static_cast<BoxCollider*>(AddComponent(*ground, kClassID_BoxCollider, nullptr));
        groundBox->SetSize(Vector3f(2.0f * kColumns * kSpacing, 1.0f, 2.0f * kRows * kSpacing));
        world.gameObjects.push_back(ground);
        for (int i = 0; i < kBoxes; i++)
        {
            Duroz::GameObject* gameObject = PlacedObject(kBodiesOrigin + BoxPosition(i));
            // Added before the rigid body, so that the body's actor is made with a shape already
            // on the object.
            AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
            Rigidbody* body = static_cast<Rigidbody*>(AddComponent(*gameObject, kClassID_Rigidbody, nullptr));
            if (body == nullptr || body->GetActor() == nullptr)
                return false;
            PhysicsKit::SetActorGroup(body->GetActor(), 2);
            // Keeps the resting body awake for the whole run, so each step has it to simulate and
            // to write back.
            PhysicsKit::WakeUp(body->GetActor(), 1e9f);
            world.gameObjects.push_back(gameObject);
            world.transforms.push_back(gameObject->QueryComponentExact<Transform>());
            world.bodies.push_back(body);
        }
        // Settled through the engine's own step for both benchmarks, so they start their timed
        // loops from the same state.
        for (int i = 0; i < kSettleSteps; i++)
            PhysicsStep::FixedStep();
        return true;
    }

    // Looks at the first body only. The height shows that the simulation is sound, and the
    // comparison of Transform and body, to 0.0001, shows that the write-back happened, be it the
    // engine's or the baseline's own loop.
    bool BodiesRest(const BodyWorld& world)
    {
        Vector3f position;
        Quaternionf rotation;
        world.transforms[0]->GetPositionAndRotation(position, rotation);
        return std::fabs(position.y - 0.5f) <= 0.05f && std::fabs(world.bodies[0]->GetPosition().y - position.y) <= 1e-4f;
    }

    void StepBodies_FixedStepCallback(benchmark::State& state)
    {
        BodyWorld world;
        if (!MakeBodies(world))
        {
            state.SkipWithError("physics did not start");
            DestroyBodies(world);
            return;
        }
        // The settling steps in MakeBodies have already sent reports; counting from 0 here keeps
        // them from making up for reports missing in the timed loop.
        gStayMessages = 0;
        long steps = 0;
        for (auto _ : state)
        {
            PhysicsStep::FixedStep();
            steps++;
        }
        // Each of the 1000 bodies touches the ground in each step, so at least steps * 1000
        // messages must have come. More are allowed, fewer are not.
        if (!BodiesRest(world))
            state.SkipWithError("the bodies did not rest on the ground");
        else if (gStayMessages < steps * kBoxes)
            state.SkipWithError("the touching reports did not reach the handler");
        DestroyBodies(world);
    }
    BENCHMARK(StepBodies_FixedStepCallback);

    void StepBodies_KitStepAndTransforms(benchmark::State& state)
    {
        BodyWorld world;
        if (!MakeBodies(world))
        {
            state.SkipWithError("physics did not start");
            DestroyBodies(world);
            return;
        }
        PhysicsKit::Scene* scene = GetDynamicsScene();
        PhysicsManager& manager = *GetPhysicsManagerPtr();
        // Read from the time manager so that the step has the engine's own length.
        const float step = GetTimeManagerPtr()->GetFixedDeltaTime();
        for (auto _ : state)
        {
            PhysicsKit::Simulate(scene, step);
            for (size_t i = 0; i < world.bodies.size(); i++)
            {
                const PhysicsKit::Pose pose = PhysicsKit::GetGlobalPose(world.bodies[i]->GetActor());
                world.transforms[i]->SetPositionAndRotationSilently(pose.position, pose.rotation);
            }
            // This loop does not run the engine's report after the step, so the records are
            // dropped by hand; left in place they would pile up from step to step and slow the
            // baseline down.
            manager.GetContactRecords().clear();
        }
        if (!BodiesRest(world))
            state.SkipWithError("the bodies did not rest on the ground");
        DestroyBodies(world);
    }
    BENCHMARK(StepBodies_KitStepAndTransforms);

    // 100 by 50 quads of four vertices each (neighbours share positions), two triangles each.
    enum
    {
        kQuadColumns = 100,
        kQuadRows = 50
    };

    struct QuadGrid
    {
        std::vector<Vector3f> positions;
        std::vector<uint32_t> triangles;
    };

    // Filled by the first call; later calls see that it is not empty and return the same arrays,
    // so both benchmarks work on identical input.
    const QuadGrid& Quads()
    {
        static QuadGrid grid;
        if (!grid.positions.empty())
            return grid;
        for (int row = 0; row < kQuadRows; row++)
        {
            for (int column = 0; column < kQuadColumns; column++)
            {
                const uint32_t first = (uint32_t)grid.positions.size();
                for (int corner = 0; corner < 4; corner++)
                {
                    // Bit 0 of the corner moves along the columns and bit 1 along the rows, so
                    // corner 2 of quad (column 4, row 7) is at x = 4, z = 8.
                    const float x = (float)(column + (corner & 1));
                    const float z = (float)(row + (corner >> 1));
                    // The height depends on x and z alone. Neighbouring quads therefore compute
                    // exactly the same numbers for a shared corner, and a weld that looks for
                    // equal positions can find them.
                    grid.positions.push_back(Vector3f(x, 0.1f * std::sin(x * 0.3f) * std::cos(z * 0.2f), z));
                }
                // Two triangles with the same winding that share the diagonal from corner 1 to
                // corner 2. For first = 4 the indices are 4, 6, 5 and 5, 6, 7.
                const uint32_t quad[6] = { first, first + 2, first + 1, first + 1, first + 2, first + 3 };
                grid.triangles.insert(grid.triangles.end(), quad, quad + 6);
            }
        }
        return grid;
    }

    // The mesh and the object are made once; the timed part is Create alone, called again and
    // again on the same collider so that it builds its shape anew.
    void CreateMeshCollider_MeshCollider(benchmark::State& state)
    {
        if (BenchSDK() == nullptr || GetDynamicsScene() == nullptr)
        {
            state.SkipWithError("physics did not start");
            return;
        }
        const QuadGrid& grid = Quads();
        Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(grid.positions.data(), (uint32_t)grid.positions.size());
        mesh->SetTriangles(grid.triangles.data(), (uint32_t)grid.triangles.size(), 0, 0);
        std::vector<Duroz::GameObject*> objects(1, PlacedObject(Vector3f(2000.0f, 0.0f, 0.0f)));
        // A scaled collider cooks its own mesh at every creation.
        objects[0]->QueryComponentExact<Transform>()->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        MeshCollider* collider = static_cast<MeshCollider*>(AddComponent(*objects[0], kClassID_MeshCollider, nullptr));
        collider->SetSharedMesh(PPtr<Mesh>(mesh));
        for (auto _ : state)
        {
            collider->Create(nullptr);
            benchmark::DoNotOptimize(collider->GetShape());
        }
        // Read before the collider is destroyed, as the shape belongs to it. The null test comes
        // first because the vertex count is asked of that shape.
        const bool built = collider->GetShape() != nullptr && PhysicsKit::GetTriangleMeshVertexCount(PhysicsKit::GetShapeDescription(collider->GetShape()).triangleMesh) ==
                                                                (kQuadColumns + 1) * (kQuadRows + 1);
        // The collider refers to the mesh, so its object goes first and the mesh after it.
        DestroyGameObjects(objects);
        DestroySingleObject(mesh);
        if (!built)
            state.SkipWithError("the collider did not get its welded mesh");
    }
    BENCHMARK(CreateMeshCollider_MeshCollider);

    // Hashes the bits of the three floats, copied out with memcpy because reading them through a
    // pointer to another type is not allowed. This suits positions that come out of the same
    // computation, as shared corners in Quads do.
    struct PositionHash
    {
        size_t operator()(const Vector3f& p) const
        {
            uint32_t bits[3];
            std::memcpy(bits, &p, sizeof(bits));
            return (size_t)bits[0] * 73856093u ^ (size_t)bits[1] * 19349663u ^ (size_t)bits[2] * 83492791u;
        }
    };
    // Compares exactly, without a tolerance: points that are merely close stay separate vertices.
    struct PositionEqual
    {
        bool operator()(const Vector3f& a, const Vector3f& b) const { return a.x == b.x && a.y == b.y && a.z == b.z; }
    };

    // Everything, from the hash map to the tree, is made and destroyed inside the iteration, as a
    // collider would have to do it from nothing each time.
    void CreateMeshCollider_WeldAndBulletTree(benchmark::State& state)
    {
        const QuadGrid& grid = Quads();
        size_t welded = 0;
        for (auto _ : state)
        {
            std::unordered_map<Vector3f, int, PositionHash, PositionEqual> seen;
            std::vector<float> points;
            std::vector<int> remap(grid.positions.size());
            for (size_t i = 0; i < grid.positions.size(); i++)
            {
                // The factor matches the scale of 2 on the other benchmark's Transform, so both
                // weld and build the same sizes.
                const Vector3f scaled = grid.positions[i] * 2.0f;
                // Offers the next free vertex number. A new position takes it and its coordinates
                // are appended; a known one keeps its first number. The first quad gets 0 to 3;
                // the second quad's corner 0 lies on the first one's corner 1 and gets 1, and its
                // own corner 1 gets 4.
                auto found = seen.emplace(scaled, (int)(points.size() / 3));
                if (found.second)
                    points.insert(points.end(), { scaled.x, scaled.y, scaled.z });
                remap[i] = found.first->second;
            }
            // The triangles are rewritten from the original vertex numbers to the welded ones;
            // their count and order stay as they were.
            std::vector<int> indices(grid.triangles.size());
            for (size_t i = 0; i < grid.triangles.size(); i++)
                indices[i] = remap[grid.triangles[i]];
            // Only stores pointers and strides. The index and point vectors must not change or go
            // away while the shape below is in use.
            btTriangleIndexVertexArray array((int)(indices.size() / 3), indices.data(), 3 * sizeof(int), (int)(points.size() / 3), points.data(),
                                             3 * sizeof(float));
            // The two flags ask for compressed bounds and for the tree to be built at once, in the
            // constructor; the latter is the work to be timed.
            btBvhTriangleMeshShape tree(&array, true, true);
            benchmark::DoNotOptimize(tree.getOptimizedBvh());
            welded = points.size() / 3;
        }
        if (welded != (size_t)(kQuadColumns + 1) * (kQuadRows + 1))
            state.SkipWithError("the positions did not weld");
    }
    BENCHMARK(CreateMeshCollider_WeldAndBulletTree);

    // A grid of unit boxes, 10 on a side, 3 apart: as box colliders in the main scene and as
    // Bullet objects with boxes of their own (margin 0, as the kit's) in a world of their own.
    enum
    {
        kGridSide = 10,
        kGridBoxes = kGridSide * kGridSide * kGridSide,
        kQueries = 1000
    };
    const float kGridSpacing = 3.0f;
    // Rays start 40 from the middle of the grid, and the outermost corner of a box is about 24
    // from there, so a ray of 100 reaches beyond the far side of the grid from any start.
    const float kRayLength = 100.0f;
    const float kSegmentLength = 0.5f;

    // The digits of the index are the coordinates: 123 is x = 3, y = 2, z = 1, at (9, 6, 3).
    Vector3f GridPosition(int index)
    {
        return Vector3f((index % kGridSide) * kGridSpacing, (index / kGridSide % kGridSide) * kGridSpacing, (index / (kGridSide * kGridSide)) * kGridSpacing);
    }

    // The same numbers on every run.
    class Numbers
    {
    public:
        // A linear congruential step that relies on unsigned overflow wrapping around. The upper
        // 24 bits divided by 2 to the 24th give a number from 0 up to but not including 1, and 24
        // bits fit a float exactly, so rounding cannot turn the largest into 1.
        float Next()
        {
            m_State = m_State * 1664525u + 1013904223u;
            return (float)(m_State >> 8) / (float)(1u << 24);
        }
        // Draws points in a cube until one falls within the unit ball, then scales it to length 1.
        // Taking points from the ball avoids favouring the cube's corners, and leaving out lengths
        // up to 0.1 keeps the division away from zero. About half of the draws are accepted.
        Vector3f Direction()
        {
            for (;;)
            {
                const Vector3f v(2.0f * Next() - 1.0f, 2.0f * Next() - 1.0f, 2.0f * Next() - 1.0f);
                const float length = Magnitude(v);
                if (length > 0.1f && length <= 1.0f)
                    return v / length;
            }
        }

    private:
        // A fixed start value, so each new object produces the same sequence from the beginning.
        uint32_t m_State = 12345u;
    };

    // Holds Bullet's copy of the grid and the queries both sides run. rayHits and segmentHits are
    // Bullet's own answers, stored once at the end of Queries and used as the reference by
    // RunQueries.
    struct QueryWorld
    {
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{ &configuration };
        btDbvtBroadphase broadphase;
        btCollisionWorld world{ &dispatcher, &broadphase, &configuration };
        std::vector<btBoxShape*> shapes;
        std::vector<btCollisionObject*> objects;
        std::vector<Ray> rays;
        std::vector<RaycastSegment> segments;
        int rayHits = 0;
        int segmentHits = 0;
    };

    // Counts rays with any hit; the mask lets all layers through. The closest hit itself is found
    // but not compared, as Agree looks at totals only.
    int CastRaysThroughSceneQuery(const QueryWorld& query)
    {
        int hits = 0;
        RaycastHit hit;
        for (const Ray& ray : query.rays)
            hits += SceneQueries::Raycast(ray, hit, kRayLength, ~0u) ? 1 : 0;
        return hits;
    }

    // Bullet takes two end points instead of a direction, so the end is origin + direction * 100,
    // the same stretch that the scene query covers.
    int CastRaysThroughBullet(const QueryWorld& query)
    {
        int hits = 0;
        for (const Ray& ray : query.rays)
        {
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            const Vector3f end = ray.origin + ray.direction * kRayLength;
            const btVector3 to(end.x, end.y, end.z);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            query.world.rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
        return hits;
    }

    // The same test as for the rays, but each segment brings its own end points, so it costs one
    // pass through the tree for each short move.
    int CastSegmentsThroughBullet(const QueryWorld& query)
    {
        int hits = 0;
        for (const RaycastSegment& segment : query.segments)
        {
            const btVector3 from(segment.start.x, segment.start.y, segment.start.z);
            const btVector3 to(segment.end.x, segment.end.y, segment.end.z);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            query.world.rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
        return hits;
    }

    QueryWorld* Queries()
    {
        static QueryWorld* query = nullptr;
        // Set before the attempt, so a failure is remembered too: later calls return null at once
        // instead of trying again.
        static bool tried = false;
        if (tried)
            return query;
        tried = true;
        // All three are needed: the kit, the engine's main scene for the colliders, and the
        // interface that the batch goes through.
        if (BenchSDK() == nullptr || GetDynamicsScene() == nullptr || GetIRaycast() == nullptr)
            return nullptr;
        KitCallbacksOff off;
        QueryWorld* made = new QueryWorld();
        for (int i = 0; i < kGridBoxes; i++)
        {
            const Vector3f position = GridPosition(i);
            Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            gameObject->Activate();
            gameObject->QueryComponentExact<Transform>()->SetPosition(position);
            // Added once the object is in place. The colliders stay in the main scene after this
            // function, as all four query benchmarks use them.
            AddComponent(*gameObject, kClassID_BoxCollider, nullptr);

            btBoxShape* shape = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
            shape->setMargin(0.0f);
            btCollisionObject* object = new btCollisionObject();
            object->setCollisionShape(shape);
            object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(position.x, position.y, position.z)));
            made->world.addCollisionObject(object, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            made->shapes.push_back(shape);
            made->objects.push_back(object);
        }
        // Both broadphases settle their trees the same way.
        for (int i = 0; i < 10; i++)
        {
            // A step of no length moves nothing, but still lets the scene take up its new shapes.
            PhysicsKit::Simulate(GetDynamicsScene(), 0.0f);
            made->world.performDiscreteCollisionDetection();
        }

        Numbers numbers;
        const float side = (kGridSide - 1) * kGridSpacing;
        const Vector3f middle(0.5f * side, 0.5f * side, 0.5f * side);
        for (int i = 0; i < kQueries; i++)
        {
            // From well outside towards a point of the grid.
            const Vector3f origin = middle + numbers.Direction() * 40.0f;
            const Vector3f target(side * numbers.Next(), side * numbers.Next(), side * numbers.Next());
            made->rays.push_back(Ray(origin, Normalize(target - origin)));
        }
        // A particle system's worth of short moves in one corner (some 64 boxes around).
        const float corner = 3.0f * kGridSpacing;
        for (int i = 0; i < kQueries; i++)
        {
            RaycastSegment segment;
            segment.userData = 0;
            segment.start = Vector3f(corner * numbers.Next(), corner * numbers.Next(), corner * numbers.Next());
            // Each segment is 0.5 long, half the width of a box, so most of its cost is finding
            // the few boxes near it.
            segment.end = segment.start + numbers.Direction() * kSegmentLength;
            made->segments.push_back(segment);
        }
        // Taken last, when the boxes and queries are complete. Nothing in this world moves
        // afterwards, so the same casts have to give the same counts later.
        made->rayHits = CastRaysThroughBullet(*made);
        made->segmentHits = CastSegmentsThroughBullet(*made);
        query = made;
        return query;
    }

    // The two sides answer alike but for rays grazing an edge or a corner, which Bullet's
    // approximate ray test takes for hits a few thousandths off the box and the kit does not.
    bool Agree(int ours, int baseline)
    {
        // Allows one part in forty and one more, in whole numbers: at 400 hits a difference of 11
        // still agrees, and at 0 hits a difference of 1.
        return std::abs(ours - baseline) <= baseline / 40 + 1;
    }

    int CastSegmentsThroughBatch(const QueryWorld& query)
    {
        // One result for each segment, kept between calls so that allocating them does not count
        // in the timed loop. There are exactly kQueries segments, so the same number serves as the
        // count and as the size of the results.
        static std::vector<RaycastBatchResult> results(kQueries);
        return GetIRaycast()->BatchRaycast(query.segments.data(), kQueries, results.data(), ~0u, false);
    }

    // Runs one side's casts; Bullet's side answers as it did when the world was made, ours
    // agrees with it (and finds at least the fewest hits given).
    void RunQueries(benchmark::State& state, int (*cast)(const QueryWorld&), int QueryWorld::*expected, bool bullet, int fewest)
    {
        // The first benchmark to get here builds both grids, before its timed loop starts.
        QueryWorld* query = Queries();
        if (query == nullptr)
        {
            state.SkipWithError("physics did not start");
            return;
        }
        KitCallbacksOff off;
        int hits = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(hits = cast(*query));
        // The member pointer selects which stored count applies, the one for rays or the one for
        // segments.
        const int baseline = query->*expected;
        // Bullet has to repeat its own count exactly. The other side has to agree within the
        // tolerance and also reach the minimum; without that, two counts near zero would agree
        // although nothing was tested.
        if (bullet ? hits != baseline : !Agree(hits, baseline) || hits < fewest)
            state.SkipWithError("the two sides found different hits");
    }

    // At least 1000 / 4 = 250 of the rays have to hit, as they are aimed at points within the
    // grid.
    void ClosestRays_SceneQuery(benchmark::State& state) { RunQueries(state, &CastRaysThroughSceneQuery, &QueryWorld::rayHits, false, kQueries / 4); }
    BENCHMARK(ClosestRays_SceneQuery);

    void ClosestRays_BulletRayTest(benchmark::State& state) { RunQueries(state, &CastRaysThroughBullet, &QueryWorld::rayHits, true, 0); }
    BENCHMARK(ClosestRays_BulletRayTest);

    // One hit is enough as a minimum here, since segments this short often end between the boxes.
    void SegmentBatch_IRaycast(benchmark::State& state) { RunQueries(state, &CastSegmentsThroughBatch, &QueryWorld::segmentHits, false, 1); }
    BENCHMARK(SegmentBatch_IRaycast);

    void SegmentBatch_BulletRayTests(benchmark::State& state) { RunQueries(state, &CastSegmentsThroughBullet, &QueryWorld::segmentHits, true, 0); }
    BENCHMARK(SegmentBatch_BulletRayTests);

    // A character controller walking along a wall of 100 boxes on a floor, 1000 moves a run,
    // against three Bullet sweeps of the same capsule per move (up, along, down) in a world of
    // the same boxes.
    enum
    {
        kWallBoxes = 100,
        kControllerMoves = 1000
    };
    // One move asks for 0.05 along the wall, 0.01 towards it and 0.02 down onto the floor. Over
    // 1000 moves that is 50 along and 10 sideways, while the wall's face is only 1 away from the
    // start, so most of the walk is spent against it.
    const Vector3f kWalk(0.01f, -0.02f, 0.05f);

    void ControllerMoves_CharacterController(benchmark::State& state)
    {
        if (BenchSDK() == nullptr || GetDynamicsScene() == nullptr)
        {
            state.SkipWithError("physics did not start");
            return;
        }
        // Stays null when a time manager already exists, so that only one made here is destroyed
        // at the end.
        TimeManager* time = nullptr;
        if (GetTimeManagerPtr() == nullptr)
        {
            time = static_cast<TimeManager*>(CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetTimeManager(time);
            time->ResetTime();
        }
        std::vector<Duroz::GameObject*> objects;
        // Far from the grid and the other bodies in the same main scene, so that the controller
        // meets only its own floor and wall.
        const Vector3f origin(-3000.0f, 0.0f, 0.0f);
        objects.push_back(PlacedObject(origin + Vector3f(0.0f, -0.5f, 50.0f)));
        // 120 long around z = 50 covers -10 to 110, beyond both ends of the walk, and the top is
        // at y = 0.
        static_cast<BoxCollider*>(AddComponent(*objects.back(), kClassID_BoxCollider, nullptr))->SetSize(Vector3f(10.0f, 1.0f, 120.0f));
        for (int i = 0; i < kWallBoxes; i++)
        {
            // Unit boxes one apart along z form a wall without gaps, with its face at x = 1 and
            // its base 0.5 above the floor.
            objects.push_back(PlacedObject(origin + Vector3f(1.5f, 1.0f, (float)i)));
            AddComponent(*objects.back(), kClassID_BoxCollider, nullptr);
        }
        objects.push_back(PlacedObject(origin + Vector3f(0.0f, 1.08f, 0.0f)));
        CharacterController* controller = static_cast<CharacterController*>(AddComponent(*objects.back(), kClassID_CharacterController, nullptr));
        Transform* transform = objects.back()->QueryComponentExact<Transform>();
        // Both broadphases settle their trees the same way.
        for (int i = 0; i < 10; i++)
            PhysicsKit::Simulate(GetDynamicsScene(), 0.0f);
        uint32_t flags = 0;
        for (auto _ : state)
        {
            // Back to the start in each iteration, so all of them walk the same stretch and none
            // runs past the end of the wall.
            transform->SetPosition(origin + Vector3f(0.0f, 1.08f, 0.0f));
            for (int i = 0; i < kControllerMoves; i++)
                flags |= controller->Move(kWalk);
        }
        // flags collects the bits returned by all moves. Bits 1 and 4 must both have come up, and
        // the controller must have covered more than 40 of the 50 units asked for along z. This is
        // worked out before the objects are destroyed, since it reads the controller and its
        // Transform.
        const bool walked = controller->GetController() != nullptr && (flags & 5u) == 5u && transform->GetPosition().z > origin.z + 40.0f;
        DestroyGameObjects(objects);
        if (time != nullptr)
        {
            SetTimeManager(nullptr);
            DestroySingleObject(time);
        }
        if (!walked)
            state.SkipWithError("the controller did not walk along the wall on the floor");
    }
    BENCHMARK(ControllerMoves_CharacterController);

    void ControllerMoves_BulletSweeps(benchmark::State& state)
    {
        KitCallbacksOff off;
        btDefaultCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher(&configuration);
        btDbvtBroadphase broadphase;
        btCollisionWorld world(&dispatcher, &broadphase, &configuration);
        btBoxShape floorShape(btVector3(5.0f, 0.5f, 60.0f));
        btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
        // The kit's boxes are exact, as these: no rounding margin.
        floorShape.setMargin(0.0f);
        boxShape.setMargin(0.0f);
        // Sized once and never grown afterwards, because the world is given the addresses of its
        // elements. Entry 0 is the floor and entry i + 1 is wall box i.
        std::vector<btCollisionObject> objects(kWallBoxes + 1);
        objects[0].setCollisionShape(&floorShape);
        objects[0].setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, -0.5f, 50.0f)));
        for (int i = 0; i < kWallBoxes; i++)
        {
            objects[i + 1].setCollisionShape(&boxShape);
            objects[i + 1].setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(1.5f, 1.0f, (float)i)));
        }
        for (btCollisionObject& object : objects)
            world.addCollisionObject(&object);
        world.updateAabbs();
        for (int i = 0; i < 10; i++)
            world.performDiscreteCollisionDetection();
        // Radius 0.5 and a cylinder of 1 make a capsule 2 high, so a centre at 1.08 leaves it 0.08
        // above the floor.
        btCapsuleShape capsule(0.5f, 1.0f);
        // The parts add up to kWalk: 0.3 up, the horizontal move, then 0.3 and the walk's own 0.02
        // down, which makes -0.02 in y overall.
        const btVector3 parts[3] = { btVector3(0.0f, 0.3f, 0.0f), btVector3(kWalk.x, 0.0f, kWalk.z), btVector3(0.0f, kWalk.y - 0.3f, 0.0f) };
        int hits = 0;
        btVector3 position;
        for (auto _ : state)
        {
            position.setValue(0.0f, 1.08f, 0.0f);
            for (int i = 0; i < kControllerMoves; i++)
            {
                for (const btVector3& part : parts)
                {
                    const btTransform from(btQuaternion::getIdentity(), position);
                    const btTransform to(btQuaternion::getIdentity(), position + part);
                    // Keeps the nearest hit only. Its fraction runs from 0 to 1 over the sweep.
                    btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
                    world.convexSweepTest(&capsule, from, to, callback, 0.0f);
                    hits += callback.hasHit() ? 1 : 0;
                    // The capsule goes as far as the sweep was free: all of the part without a
                    // hit, or the fraction up to the hit. The rest of a blocked part is dropped
                    // and not turned along the surface.
                    position += part * (callback.hasHit() ? callback.m_closestHitFraction : 1.0f);
                }
            }
        }
        // The vector is declared after the world and is therefore destroyed before it. Taking the
        // objects out first keeps the world's destructor from touching objects that no longer
        // exist.
        for (btCollisionObject& object : objects)
            world.removeCollisionObject(&object);
        benchmark::DoNotOptimize(hits);
        if (hits == 0)
            state.SkipWithError("the sweeps met nothing");
    }
    BENCHMARK(ControllerMoves_BulletSweeps);

    // The chain: links 0.2 wide, 0.5 apart down the y axis, each hinged about z to the one above
    // (the first to the world) at the point between them, kept awake. Without gravity (which
    // stretches a chain this long under the solver's iterations) but swinging from a push at its
    // end, so that the joints work every step.
    enum
    {
        kChainLinks = 200,
        kChainSettleSteps = 30
    };
    const float kLinkSpacing = 0.5f;

    // Link 0 sits at the origin and link 3 at y = -1.5; with half the spacing on either side, the
    // joint above link 3 is at -1.25.
    Vector3f LinkPosition(int index)
    {
        return Vector3f(0.0f, -kLinkSpacing * index, 0.0f);
    }

    struct KitChain
    {
        PhysicsKit::Scene* scene = nullptr;
        std::vector<PhysicsKit::Actor*> links;
    };

    // Makes the chain once and returns the same one afterwards, still swinging from the last call.
    // Without the SDK it returns null and leaves the pointer null, so a later call would try
    // again.
    KitChain* MakeKitChain()
    {
        static KitChain* chain = nullptr;
        if (chain != nullptr || BenchSDK() == nullptr)
            return chain;
        chain = new KitChain();
        PhysicsKit::SceneDescription description;
        description.timeStepMethod = PhysicsKit::kTimeStepVariable;
        chain->scene = PhysicsKit::CreateScene(BenchSDK(), description);
        PhysicsKit::ShapeDescription box;
        box.halfExtents = Vector3f(0.1f, 0.1f, 0.1f);
        PhysicsKit::ActorDescription link;
        link.dynamic = true;
        link.shapes = &box;
        link.shapeCount = 1;
        for (int i = 0; i < kChainLinks; i++)
        {
            link.globalPose.position = LinkPosition(i);
            chain->links.push_back(PhysicsKit::CreateActor(chain->scene, link));
            // The long wake time keeps the links simulated even when their swing gets slow.
            PhysicsKit::WakeUp(chain->links.back(), 1e9f);
            PhysicsKit::RevoluteJointDescription hinge;
            hinge.actors[0] = chain->links.back();
            // A null second actor joins the first link to the world, in which case the anchor
            // below is a world position.
            hinge.actors[1] = i > 0 ? chain->links[i - 1] : nullptr;
            hinge.localAxis[0] = hinge.localAxis[1] = Vector3f(0.0f, 0.0f, 1.0f);
            hinge.localNormal[0] = hinge.localNormal[1] = Vector3f(1.0f, 0.0f, 0.0f);
            hinge.localAnchor[0] = Vector3f(0.0f, 0.5f * kLinkSpacing, 0.0f);
            // Both anchors name the same point: a quarter below the link above, or for the first
            // link the world point (0, 0.25, 0), which is also a quarter above its own centre at
            // the origin. Anchors apart would make the solver pull the chain together at the
            // start.
            hinge.localAnchor[1] = i > 0 ? Vector3f(0.0f, -0.5f * kLinkSpacing, 0.0f) : Vector3f(0.0f, 0.5f * kLinkSpacing, 0.0f);
            // Break limits far out of reach: the comparison after each step takes place, but the
            // joint does not break. The benchmark checks the joint count at the end for this.
            hinge.maxForce = 1e9f;
            hinge.maxTorque = 1e9f;
            PhysicsKit::CreateJoint(chain->scene, hinge);
        }
        // Only the last link is pushed, once all joints exist, so the movement has to travel up
        // through the chain.
        PhysicsKit::SetLinearVelocity(chain->links.back(), Vector3f(5.0f, 0.0f, 0.0f));
        for (int i = 0; i < kChainSettleSteps; i++)
            PhysicsKit::Simulate(chain->scene, kStep);
        return chain;
    }

    // All links share one box shape, each inside a compound of its own. As in DirectWorld, the
    // members the world refers to stand above it, so that they outlive it.
    struct DirectChain
    {
        btSoftBodyRigidBodyCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{ &configuration };
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btSoftRigidDynamicsWorld world{ &dispatcher, &broadphase, &solver, &configuration };
        btBoxShape box{ btVector3(0.1f, 0.1f, 0.1f) };
        std::vector<btCompoundShape*> compounds;
        std::vector<btRigidBody*> bodies;
        std::vector<btGeneric6DofSpring2Constraint*> constraints;
    };

    // Repeats MakeKitChain step by step: same places, same masses of 1, same push and same number
    // of settling steps, made once and kept.
    DirectChain* MakeDirectChain()
    {
        static DirectChain* chain = nullptr;
        if (chain != nullptr || BenchSDK() == nullptr)
            return chain;
        chain = new DirectChain();
        KitCallbacksOff off;
        chain->world.setGravity(btVector3(0.0f, 0.0f, 0.0f));
        // The hinge frame: x along the world's z axis, y along its x axis.
        const btMatrix3x3 basis(0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f);
        for (int i = 0; i < kChainLinks; i++)
        {
            btCompoundShape* compound = new btCompoundShape();
            compound->addChildShape(btTransform::getIdentity(), &chain->box);
            btVector3 inertia(0.0f, 0.0f, 0.0f);
            compound->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound, inertia);
            const Vector3f position = LinkPosition(i);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(position.x, position.y, position.z));
            btRigidBody* body = new btRigidBody(info);
            body->setActivationState(DISABLE_DEACTIVATION);
            chain->world.addRigidBody(body);
            // The first link hangs on Bullet's shared immovable body, which stands at the origin,
            // so its frame is given in world coordinates.
            btRigidBody& above = i > 0 ? *chain->bodies.back() : btTypedConstraint::getFixedBody();
            const btTransform frameA(basis, btVector3(0.0f, 0.5f * kLinkSpacing, 0.0f));
            const btTransform frameB(basis, i > 0 ? btVector3(0.0f, -0.5f * kLinkSpacing, 0.0f) : btVector3(0.0f, 0.5f * kLinkSpacing, 0.0f));
            btGeneric6DofSpring2Constraint* hinge = new btGeneric6DofSpring2Constraint(*body, above, frameA, frameB, RO_XYZ);
            // Equal lower and upper limits lock an axis. Axes 0 to 2 are the translations and 3 to
            // 5 the rotations, so this locks all six.
            for (int axis = 0; axis < 6; axis++)
                hinge->setLimit(axis, 0.0f, 0.0f);
            // A lower limit above the upper one frees the axis in Bullet. Axis 3 turns about the
            // frame's x, which the basis lays along the world's z, so this is the hinge. It has to
            // come after the loop, which would lock the axis again.
            hinge->setLimit(3, 1.0f, -1.0f);
            // The flag turns off collisions between the two bodies the constraint joins.
            chain->world.addConstraint(hinge, true);
            chain->compounds.push_back(compound);
            chain->bodies.push_back(body);
            chain->constraints.push_back(hinge);
        }
        chain->bodies.back()->setLinearVelocity(btVector3(5.0f, 0.0f, 0.0f));
        for (int i = 0; i < kChainSettleSteps; i++)
            chain->world.stepSimulation(kStep, 0);
        return chain;
    }

    // Still one chain: no link farther than twice its spacing from the one above (a long chain
    // stretches under the solver's few iterations, on both sides alike).
    bool ChainHolds(const std::vector<Vector3f>& positions)
    {
        // Starts at 1, as each link is compared with the one before it; the limit is 2 * 0.5 = 1.
        // An empty list does not count as a chain.
        for (size_t i = 1; i < positions.size(); i++)
        {
            if (Magnitude(positions[i] - positions[i - 1]) > 2.0f * kLinkSpacing)
                return false;
        }
        return !positions.empty();
    }

    void HingeChainStep_KitJoints(benchmark::State& state)
    {
        KitChain* chain = MakeKitChain();
        if (chain == nullptr || chain->scene == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return;
        }
        for (auto _ : state)
            PhysicsKit::Simulate(chain->scene, kStep);
        std::vector<Vector3f> positions;
        for (PhysicsKit::Actor* link : chain->links)
            positions.push_back(PhysicsKit::GetGlobalPose(link).position);
        // The distances catch a chain that stretched too far, and the joint count catches one in
        // which a joint broke though the links are still close.
        if (!ChainHolds(positions) || PhysicsKit::GetJointCount(chain->scene) != kChainLinks)
        {
            // Static so that the text still exists after this function has returned, in case it is
            // printed later.
            static char message[128];
            std::snprintf(message, sizeof(message), "the chain came apart (%d joints, last link at %.2f %.2f)", PhysicsKit::GetJointCount(chain->scene),
                          positions.back().x, positions.back().y);
            state.SkipWithError(message);
        }
    }
    BENCHMARK(HingeChainStep_KitJoints);

    void HingeChainStep_BulletConstraints(benchmark::State& state)
    {
        DirectChain* chain = MakeDirectChain();
        if (chain == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return;
        }
        KitCallbacksOff off;
        for (auto _ : state)
            chain->world.stepSimulation(kStep, 0);
        std::vector<Vector3f> positions;
        for (btRigidBody* body : chain->bodies)
        {
            // The centre of the body, the same point that the kit's global pose gives, so
            // ChainHolds measures both sides alike.
            const btVector3& origin = body->getWorldTransform().getOrigin();
            positions.push_back(Vector3f(origin.x(), origin.y(), origin.z()));
        }
        if (!ChainHolds(positions))
            state.SkipWithError("the chain came apart");
    }
    BENCHMARK(HingeChainStep_BulletConstraints);

    // A 32 x 32 flag, 0.1 apart, hanging in the xy plane from its top row: through the kit (the
    // row pinned by a static bar, the state copied into the cloth's arrays after each step) and
    // as the same soft body stepped by Bullet alone (the row pinned by mass 0).
    enum
    {
        kFlagSide = 32,
        kFlagSettleSteps = 30
    };
    const float kFlagSpacing = 0.1f;

    // Vertices go row by row from the top: number row * 32 + column, with row 0 at y = 0 and the
    // last row at -3.1. Both flags rely on the first 32 being the top row.
    void FlagMesh(std::vector<float>& points, std::vector<int>& triangles)
    {
        for (int row = 0; row < kFlagSide; row++)
            for (int column = 0; column < kFlagSide; column++)
            {
                points.push_back(column * kFlagSpacing);
                points.push_back(-row * kFlagSpacing);
                points.push_back(0.0f);
            }
        for (int row = 0; row + 1 < kFlagSide; row++)
            for (int column = 0; column + 1 < kFlagSide; column++)
            {
                const int a = row * kFlagSide + column;
                // a is the quad's upper left corner. For a = 0 the triangles are 0, 32, 1 and 1,
                // 32, 33, with the same winding.
                triangles.insert(triangles.end(), { a, a + kFlagSide, a + 1, a + 1, a + kFlagSide, a + kFlagSide + 1 });
            }
    }

    // The cloth is given pointers to these arrays and counters and writes to them after each step.
    // They must therefore not be resized once the cloth exists, and this object has to stay where
    // it is.
    struct KitFlag
    {
        PhysicsKit::Scene* scene = nullptr;
        PhysicsKit::Cloth* cloth = nullptr;
        std::vector<Vector3f> positions;
        std::vector<Vector3f> normals;
        std::vector<uint16_t> indices;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
    };

    // Returns the same flag on each call. It can come back with a null cloth, when cooking failed,
    // so callers have to check the cloth as well as the flag.
    KitFlag* MakeKitFlag()
    {
        static KitFlag* flag = nullptr;
        if (flag != nullptr || BenchSDK() == nullptr)
            return flag;
        flag = new KitFlag();
        PhysicsKit::SceneDescription description;
        description.gravity = Vector3f(0.0f, kGravity, 0.0f);
        description.timeStepMethod = PhysicsKit::kTimeStepVariable;
        flag->scene = PhysicsKit::CreateScene(BenchSDK(), description);
        std::vector<float> points;
        std::vector<int> triangles;
        FlagMesh(points, triangles);
        // The highest index is 1023, so all of them fit into 16 bits; three of these make the
        // stride of 6 bytes given below.
        std::vector<uint16_t> shortTriangles(triangles.begin(), triangles.end());
        PhysicsKit::ClothMeshDescription mesh;
        mesh.vertexCount = kFlagSide * kFlagSide;
        mesh.triangleCount = (int)triangles.size() / 3;
        mesh.points = points.data();
        mesh.triangles = shortTriangles.data();
        mesh.triangleStrideBytes = 6;
        mesh.flags = PhysicsKit::kClothMesh16BitIndices | PhysicsKit::kClothMeshTearable;
        MemoryStream cooked(nullptr, 0);
        if (!PhysicsKit::CookClothMesh(mesh, cooked))
            return flag;
        // A second stream over the cooked bytes reads them from the beginning. It is given the
        // first stream's memory, so that one has to live until the cloth mesh has been created.
        MemoryStream stream(cooked.GetData(), cooked.GetSize());
        // The arrays get their final size before their addresses go into the description below:
        // 1024 positions and normals, and three indices for each triangle.
        flag->positions.resize((size_t)mesh.vertexCount);
        flag->normals.resize((size_t)mesh.vertexCount);
        flag->indices.resize(triangles.size());
        PhysicsKit::ClothDescription cloth;
        cloth.clothMesh = PhysicsKit::CreateClothMesh(BenchSDK(), stream);
        cloth.thickness = 0.02f;
        cloth.meshData.positions = flag->positions.data();
        cloth.meshData.normals = flag->normals.data();
        cloth.meshData.maxVertices = (uint32_t)flag->positions.size();
        // The kit writes the number of vertices here, and the benchmark reads it to see that the
        // state was copied.
        cloth.meshData.vertexCount = &flag->vertexCount;
        cloth.meshData.indices = flag->indices.data();
        cloth.meshData.indexStrideBytes = 2;
        cloth.meshData.maxIndices = (uint32_t)flag->indices.size();
        cloth.meshData.indexCount = &flag->indexCount;
        cloth.meshData.flags = PhysicsKit::kMeshData16BitIndices;
        cloth.flags = PhysicsKit::kClothGravity | PhysicsKit::kClothBending;
        flag->cloth = PhysicsKit::CreateCloth(flag->scene, cloth);
        PhysicsKit::ShapeDescription bar;
        // Half sizes: with its centre at x = 1.6 the bar covers -0.1 to 3.3 and so the whole top
        // row. It is only 0.01 high to either side, and the next row is 0.1 lower, so no other row
        // lies within it.
        bar.halfExtents = Vector3f(0.5f * kFlagSide * kFlagSpacing + 0.1f, 0.01f, 0.05f);
        PhysicsKit::ActorDescription holder;
        holder.globalPose.position = Vector3f(0.5f * kFlagSide * kFlagSpacing, 0.0f, 0.0f);
        holder.shapes = &bar;
        holder.shapeCount = 1;
        PhysicsKit::Actor* actor = PhysicsKit::CreateActor(flag->scene, holder);
        // The cloth and the bar must both exist and be in place by now. The settling steps come
        // after, or the flag would fall freely.
        PhysicsKit::AttachClothToShape(flag->cloth, PhysicsKit::GetShape(actor, 0), 0);
        for (int i = 0; i < kFlagSettleSteps; i++)
            PhysicsKit::Simulate(flag->scene, kStep);
        return flag;
    }

    struct DirectFlag
    {
        btSoftBodyRigidBodyCollisionConfiguration configuration;
        btCollisionDispatcher dispatcher{ &configuration };
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btSoftRigidDynamicsWorld world{ &dispatcher, &broadphase, &solver, &configuration };
        btSoftBody* body = nullptr;
    };

    // Builds the flag with the same points, spacing and gravity as the kit's and keeps it between
    // calls, like the other worlds made here.
    DirectFlag* MakeDirectFlag()
    {
        static DirectFlag* flag = nullptr;
        if (flag != nullptr || BenchSDK() == nullptr)
            return flag;
        flag = new DirectFlag();
        KitCallbacksOff off;
        flag->world.setGravity(btVector3(0.0f, kGravity, 0.0f));
        btSoftBodyWorldInfo& info = flag->world.getWorldInfo();
        // setGravity on the world is for rigid bodies; a soft body takes its gravity from this
        // info, which has to be set as well.
        info.m_gravity = btVector3(0.0f, kGravity, 0.0f);
        std::vector<float> points;
        std::vector<int> triangles;
        FlagMesh(points, triangles);
        // The last argument turns off the shuffling of the links, so the solver visits them in the
        // same order on each run.
        flag->body = btSoftBodyHelpers::CreateFromTriMesh(info, points.data(), triangles.data(), (int)triangles.size() / 3, false);
        btSoftBody& body = *flag->body;
        // Adds links between points two edges apart, which resist folding, with a material of
        // their own.
        body.generateBendingConstraints(2, body.appendMaterial());
        // The mass equals the flag's area, 31 * 31 * 0.01 = 9.61, and is spread over the points by
        // the area of their faces.
        body.setTotalMass((kFlagSide - 1) * (kFlagSide - 1) * kFlagSpacing * kFlagSpacing, true);
        body.m_cfg.kDF = 0.5f;
        body.m_cfg.piterations = 5;
        body.getCollisionShape()->setMargin(0.02f);
        body.setActivationState(DISABLE_DEACTIVATION);
        // Mass 0 makes a point immovable, and the first 32 are the top row. This has to follow
        // setTotalMass, which would give them a mass again.
        for (int column = 0; column < kFlagSide; column++)
            body.setMass(column, 0.0f);
        flag->world.addSoftBody(&body);
        for (int i = 0; i < kFlagSettleSteps; i++)
            flag->world.stepSimulation(kStep, 0);
        return flag;
    }

    // Hanging, not fallen: the top row where it was pinned, the bottom below it.
    bool FlagHangs(const Vector3f& top, const Vector3f& bottom)
    {
        // At rest the bottom row is about 3.1 below the top. The range from -1 to -10 allows for
        // swinging and stretching, but not for a flag that has folded up to the bar or fallen
        // away.
        return std::fabs(top.y) < 1e-3f && bottom.y < -1.0f && bottom.y > -10.0f;
    }

    void ClothStep_KitCloth(benchmark::State& state)
    {
        KitFlag* flag = MakeKitFlag();
        if (flag == nullptr || flag->cloth == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return;
        }
        for (auto _ : state)
            PhysicsKit::Simulate(flag->scene, kStep);
        // The checks use the arrays the kit fills and not the cloth itself, so a step that did not
        // copy its state would fail here. A count of 1024 also shows that no vertices were added.
        if (flag->vertexCount != kFlagSide * kFlagSide || !FlagHangs(flag->positions[0], flag->positions.back()))
            state.SkipWithError("the flag did not hang");
    }
    BENCHMARK(ClothStep_KitCloth);

    void ClothStep_BulletSoftBody(benchmark::State& state)
    {
        DirectFlag* flag = MakeDirectFlag();
        if (flag == nullptr)
        {
            state.SkipWithError("the kit did not start");
            return;
        }
        KitCallbacksOff off;
        for (auto _ : state)
            flag->world.stepSimulation(kStep, 0);
        const btSoftBody& body = *flag->body;
        const btVector3& top = body.m_nodes[0].m_x;
        // The last node is the last point of the bottom row, matching positions.back() on the
        // kit's side.
        const btVector3& bottom = body.m_nodes[body.m_nodes.size() - 1].m_x;
        if (!FlagHangs(Vector3f(top.x(), top.y(), top.z()), Vector3f(bottom.x(), bottom.y(), bottom.z())))
            state.SkipWithError("the flag did not hang");
    }
    BENCHMARK(ClothStep_BulletSoftBody);
}

// Physics.Raycast from behaviour code, through the runtime and the benchmarks' own assembly.
namespace
{
    using GameObject = Duroz::GameObject;

    const char* const kAssembly = "BenchBehaviours.dll";

    // The runtime with the engine assembly and the benchmark's own; null when something is missing.
    MonoImage* StartRuntimeOnce()
    {
        const std::vector<MonoImage*> images = StartManagedBenchRuntimeOnce({ std::string("fixtures/bench/Managed/") + kAssembly });
        return images.empty() ? nullptr : images[0];
    }

    // A grid of 1000 unit boxes and 10000 rays from well outside towards points of it, half of
    // them missing; the managed loops cast the same rays.
    struct RaycastScene
    {
        enum
        {
            kSide = 10,
            kRays = 10000
        };
        static constexpr float kSpacing = 3.0f;
        static constexpr float kLength = 100.0f;

        bool ready = false;
        std::vector<GameObject*> gameObjects;
        std::vector<Ray> rays;
        // A garbage collector handle for the managed array of rays; without it the array could be
        // collected between runs, as nothing managed refers to it.
        uint32_t handle = 0;
        MonoMethod* throughOverloads = nullptr;
        MonoMethod* throughInternalCall = nullptr;
        int nativeHits = 0;

        static RaycastScene& Get()
        {
            // Built by the first benchmark that asks for it and then kept until the program ends.
            static RaycastScene scene;
            return scene;
        }

        RaycastScene()
        {
            MonoImage* image = StartRuntimeOnce();
            // Bound before the loop that calls it is first compiled.
            const ScriptingInternalCall* real = FindPhysicsInternalCall("RivizAdudiv.Physics::INTERNAL_CALL_Internal_Raycast");
            if (image == nullptr || real == nullptr || GetDynamicsScene() == nullptr)
                return;
            // A copy of the engine's own entry under the name of the benchmark's method. Both
            // names then lead to the same native function, so the difference between the two loops
            // is the managed code on the way there.
            ScriptingInternalCall direct = *real;
            direct.name = "DurozBenchmarks.RaycastLoops::DirectRaycast";
            BindScriptingInternalCalls(&direct, 1);
            MonoClass* loops = mono_class_from_name(image, "DurozBenchmarks", "RaycastLoops");
            MonoClass* rayClass = GetEngineScriptingClass("Ray", true);
            // The rays are copied into managed memory byte by byte below, so the managed struct
            // must have the size of the native one.
            if (loops == nullptr || rayClass == nullptr || mono_class_value_size(rayClass, nullptr) != (int)sizeof(Ray))
                return;
            // Looked up with two parameters, the rays and their length. Either may come back null;
            // RunManaged tests for that, so one missing loop does not stop the other.
            throughOverloads = mono_class_get_method_from_name(loops, "ThroughOverloads", 2);
            throughInternalCall = mono_class_get_method_from_name(loops, "ThroughInternalCall", 2);

            for (int i = 0; i < kSide * kSide * kSide; i++)
            {
                GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                AddComponent(*gameObject, kClassID_Transform, nullptr);
                gameObject->Activate();
                gameObject->QueryComponentExact<Transform>()->SetPosition(
                    Vector3f((i % kSide) * kSpacing, (i / kSide % kSide) * kSpacing, (i / (kSide * kSide)) * kSpacing));
                AddComponent(*gameObject, kClassID_BoxCollider, nullptr);
                gameObjects.push_back(gameObject);
            }
            for (int i = 0; i < 10; i++)
                PhysicsKit::Simulate(GetDynamicsScene(), 0.0f);

            // The same generator and start value as in Numbers, and the same upper 24 bits, scaled
            // by 1 / 2 to the 24th.
            uint32_t seed = 12345;
            auto next = [&seed]() {
                seed = seed * 1664525u + 1013904223u;
                return (seed >> 8) * (1.0f / 16777216.0f);
            };
            const float side = (kSide - 1) * kSpacing;
            const Vector3f middle(0.5f * side, 0.5f * side, 0.5f * side);
            for (int i = 0; i < kRays; i++)
            {
                // Within the unit ball, not too short, so the origins sit all around the grid.
                Vector3f away;
                // Squared lengths save the root: 0.01 to 1 squared means 0.1 to 1. The lower limit
                // keeps Normalize away from a vector of almost no length.
                do
                    away = Vector3f(2.0f * next() - 1.0f, 2.0f * next() - 1.0f, 2.0f * next() - 1.0f);
                while (SqrMagnitude(away) > 1.0f || SqrMagnitude(away) < 0.01f);
                away = Normalize(away);
                const Vector3f origin = middle + away * 40.0f;
                const Vector3f target(side * next(), side * next(), side * next());
                rays.push_back(Ray(origin, Normalize(target - origin)));
            }
            MonoArray* array = mono_array_new(mono_domain_get(), rayClass, kRays);
            // A plain copy is enough because a ray is only numbers: there are no references in it
            // that the garbage collector would have to be told about.
            std::memcpy(mono_array_addr_with_size(array, sizeof(Ray), 0), rays.data(), rays.size() * sizeof(Ray));
            // The last argument pins the array, so that it also keeps its address.
            handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), true);
            nativeHits = CastNatively();
            // Asks for more than 1000 hits and at least one miss among the 10000 rays, so that
            // both outcomes are part of what is measured.
            ready = nativeHits > kRays / 10 && nativeHits < kRays;
        }

        // Also looks up the collider of each hit, so the native loop does not get away with the
        // bare yes or no. Its count is the reference for all the loops.
        int CastNatively() const
        {
            int hits = 0;
            RaycastHit hit;
            for (const Ray& ray : rays)
                hits += SceneQueries::Raycast(ray, hit, kLength, ~0u) && hit.collider != nullptr ? 1 : 0;
            return hits;
        }

        void RunManaged(benchmark::State& state, MonoMethod* loop) const
        {
            if (!ready || loop == nullptr)
            {
                state.SkipWithError("the ray-cast scene could not be made");
                return;
            }
            float length = kLength;
            // Mono takes the array as the object itself but the float as a pointer to its value.
            // The length is copied to a local first, so that there is a variable to point to.
            void* arguments[2] = { mono_gchandle_get_target(handle), &length };
            for (auto _ : state)
            {
                MonoObject* raised = nullptr;
                MonoObject* hits = mono_runtime_invoke(loop, nullptr, arguments, &raised);
                // The exception is tested before the result is unboxed, since there is no result
                // after one. The count has to match the native one exactly, as both go through the
                // same query.
                if (raised != nullptr || *(int32_t*)mono_object_unbox(hits) != nativeHits)
                {
                    state.SkipWithError("the managed loop found other hits than the native query");
                    return;
                }
            }
            // Counted in rays, so the results of all four benchmarks can be compared directly.
            state.SetItemsProcessed(state.iterations() * kRays);
        }
    };

    // Runs the same loop as RaycastOverloads_OverloadChain. Here it stands beside the native
    // query, there beside the direct internal call.
    void Raycasts_ManagedPhysicsRaycast(benchmark::State& state)
    {
        const RaycastScene& scene = RaycastScene::Get();
        scene.RunManaged(state, scene.throughOverloads);
    }
    BENCHMARK(Raycasts_ManagedPhysicsRaycast);

    void Raycasts_NativeSceneQuery(benchmark::State& state)
    {
        const RaycastScene& scene = RaycastScene::Get();
        if (!scene.ready)
        {
            state.SkipWithError("the ray-cast scene could not be made");
            return;
        }
        for (auto _ : state)
        {
            const int hits = scene.CastNatively();
            // Tested in each iteration, as the managed loops do, and it also keeps the casts from
            // being optimised away.
            if (hits != scene.nativeHits)
            {
                state.SkipWithError("the native query changed its answer");
                return;
            }
        }
        state.SetItemsProcessed(state.iterations() * RaycastScene::kRays);
    }
    BENCHMARK(Raycasts_NativeSceneQuery);

    void RaycastOverloads_OverloadChain(benchmark::State& state)
    {
        const RaycastScene& scene = RaycastScene::Get();
        scene.RunManaged(state, scene.throughOverloads);
    }
    BENCHMARK(RaycastOverloads_OverloadChain);

    // Differs from the overload chain only in the managed method it runs; the scene, the rays and
    // the expected count are the same.
    void RaycastOverloads_DirectInternalCall(benchmark::State& state)
    {
        const RaycastScene& scene = RaycastScene::Get();
        scene.RunManaged(state, scene.throughInternalCall);
    }
    BENCHMARK(RaycastOverloads_DirectInternalCall);
}
