// One fixed step of the 2D world through the manager against Box2D's own step with the same
// transforms written directly: 500 awake bodies, each a circle of its own, in 50 chains of 10
// where each body's game object is the child of the one before. The manager adds the previous
// poses, the pending-move ends, the depth-ordered write-back with its transform messages (each
// parent's write reaches its children's bodies), the collider classes' message bits and the
// contact report.
//
// 400 boxes dropped in rows onto a row of ground boxes and settling over 200 steps: the module's
// world with the contact listener (a record per collider pair, the report after each step and its
// message sends to the boxes' game objects) against the same boxes in a world of Box2D's own
// stepped with an empty contact listener. The baseline writes the same transforms with the same transform messages,
// the rigid bodies' handler switched off around its loop so the writes do not move the bodies.
//
// A 64-point star with two holes decomposed into convex pieces for a polygon collider
// (tessellation, merging into pieces of at most 8 points, welding and the polygon check) against
// the sprite mesh's triangulation of the same paths.
//
// Physics2D.RaycastNonAlloc over a row of 1000 2D boxes from a managed loop, against the same
// 2D query in a C++ loop.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <cmath>
#include <limits>
#include <vector>
#include "Benchmarks/DestroyGameObjects.h"
#include "Benchmarks/ManagedBenchHost.h"
#include "Benchmarks/StartEngineOnce.h"
#include "Runtime/Core/Math/ContourTessellator.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/SpriteOutline.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PolygonMath2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    enum
    {
        kChains = 50,
        kChainLength = 10,
        kBodies = kChains * kChainLength
    };

    // Entry i of transforms and bodies belongs to the same game object. MakeChains fills them
    // chain by chain, so link 2 of chain 3 is entry 3 * 10 + 2 = 32, and a parent stands at a
    // lower index than its children.
    struct ChainWorld
    {
        // Only the first link of each chain; the other nine are its descendants and are not listed
        // here, though DestroyChains passes on nothing but this list.
        std::vector<Duroz::GameObject*> roots;
        std::vector<Transform*> transforms;
        std::vector<Rigidbody2D*> bodies;
        // Set only when MakeChains had to make a time manager of its own. Null means that one was
        // already there, and DestroyChains then leaves it alone.
        TimeManager* time = nullptr;
    };

    // The position is absolute for a child link too: the parent is set first and the place is
    // given last, so the link ends up there whatever its parent's pose. A null parent leaves a
    // root object, which is how BoxObject uses it.
    Duroz::GameObject* ChainLink(Transform* parent, const Vector3f& position)
    {
        Duroz::GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        AddComponent(*gameObject, kClassID_Transform, nullptr);
        Transform* transform = gameObject->QueryComponentExact<Transform>();
        if (parent != nullptr)
            transform->SetParent(parent);
        gameObject->Activate();
        transform->SetPosition(position);
        return gameObject;
    }

    // Returns false at the first piece that is missing and leaves what was made so far in world,
    // so the caller has to pass world to DestroyChains in that case as well.
    bool MakeChains(ChainWorld& world)
    {
        StartEngineOnce();
        InitializePhysics2DModule();
        if (GetPhysics2DWorld() == nullptr)
            return false;
        // The baseline reads the length of its step from the time manager, so one has to exist. It
        // is made here only when there is none, and remembered so that DestroyChains takes it away
        // again.
        if (GetTimeManagerPtr() == nullptr)
        {
            world.time = static_cast<TimeManager*>(CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetTimeManager(world.time);
            world.time->ResetTime();
        }
        for (int chain = 0; chain < kChains; chain++)
        {
            Transform* parent = nullptr;
            for (int link = 0; link < kChainLength; link++)
            {
                // Chains stand 3 apart in x and links 3 apart in y, so link 2 of chain 1 starts at
                // (3, 6) and circles of radius 0.5 start with 2 units between them.
                Duroz::GameObject* gameObject = ChainLink(parent, Vector3f(chain * 3.0f, link * 3.0f, 0.0f));
                // Recorded before the body is checked below, so that a failure there still leaves
                // the root in the list that DestroyChains works through.
                if (parent == nullptr)
                    world.roots.push_back(gameObject);
                Rigidbody2D* body = static_cast<Rigidbody2D*>(AddComponent(*gameObject, kClassID_Rigidbody2D, nullptr));
                if (body == nullptr || body->GetBody() == nullptr)
                    return false;
                // Keeps the load the same from the first iteration to the last: a sleeping body
                // would drop out of the step.
                body->SetSleepMode(Rigidbody2D::kNeverSleep);
                // With gravity the bodies would gain speed for as long as the benchmark runs;
                // without it they start from the velocities given below and keep the run
                // comparable at any iteration count.
                body->SetGravityScale(0.0f);
                b2CircleShape circle;
                circle.m_radius = 0.5f;
                // The circle goes straight onto the Box2D body, with no collider component. Box2D
                // clones the shape, so the local one may go out of scope. The mass update has to
                // follow, as it depends on the fixture being there.
                body->GetBody()->CreateFixture(&circle, 1.0f);
                body->UpdateMassData();
                // The y speeds run 0, 0.25, 0.5, 0 and so on down the chain, so a link moves
                // relative to its parent and the write-back has new local poses to work out, not
                // just a root to move.
                body->SetVelocity(Vector2f(0.5f, 0.25f * (link % 3)));
                body->SetAngularVelocity(30.0f);
                parent = gameObject->QueryComponentExact<Transform>();
                world.transforms.push_back(parent);
                world.bodies.push_back(body);
            }
        }
        return true;
    }

    // Also cleans up after a MakeChains that stopped halfway. The time manager is unset before it
    // is destroyed; otherwise the next benchmark would find a stale pointer through
    // GetTimeManagerPtr and not make a manager of its own.
    void DestroyChains(ChainWorld& world)
    {
        DestroyGameObjects(world.roots);
        if (world.time != nullptr)
        {
            SetTimeManager(nullptr);
            DestroyObjectImmediate(world.time);
        }
    }

    // False, with the benchmark skipped, when the chains could not be made.
    bool StartChains(benchmark::State& state, ChainWorld& world)
    {
        if (MakeChains(world))
            return true;
        state.SkipWithError("2D physics did not start");
        DestroyChains(world);
        return false;
    }

    // Every transform stands where its body is.
    bool TransformsFollow(const ChainWorld& world)
    {
        for (size_t i = 0; i < world.bodies.size(); i++)
        {
            // Only x and y are compared. The last link's position is composed through nine
            // ancestors, so rounding adds up along the chain and the comparison allows 0.001
            // instead of asking for equality.
            const b2Vec2 position = world.bodies[i]->GetBody()->GetPosition();
            const Vector3f written = world.transforms[i]->GetPosition();
            if (std::fabs(written.x - position.x) > 1e-3f || std::fabs(written.y - position.y) > 1e-3f)
                return false;
        }
        return true;
    }

    // FixedUpdate does the step and the work around it, so nothing else stands in the timed loop.
    // The check afterwards keeps a step that moved no transforms from passing as a fast one.
    void ChainStep_Physics2DManager(benchmark::State& state)
    {
        ChainWorld world;
        if (!StartChains(state, world))
            return;
        Physics2DManager& manager = *GetPhysics2DManager();
        for (auto _ : state)
            manager.FixedUpdate();
        if (!TransformsFollow(world))
            state.SkipWithError("the transforms did not follow their bodies");
        DestroyChains(world);
    }
    BENCHMARK(ChainStep_Physics2DManager);

    void ChainStep_WorldStepAndTransforms(benchmark::State& state)
    {
        ChainWorld world;
        if (!StartChains(state, world))
            return;
        b2World& box2d = *GetPhysics2DWorld();
        // Taken from the same time manager the module runs with, so that both benchmarks advance
        // the bodies by the same time per step.
        const float step = GetTimeManagerPtr()->GetFixedDeltaTime();
        MessageHandler& handler = GetMessageHandler();
        for (auto _ : state)
        {
            // 8 velocity and 3 position iterations, the same numbers as in the two settling
            // benchmarks.
            box2d.Step(step, 8, 3);
            handler.SetMessageCallbackEnabled(kClassID_Rigidbody2D, kOnTransformChanged.messageID, false);
            // Parents first, as the chains were made.
            for (size_t i = 0; i < world.bodies.size(); i++)
            {
                const b2Body* body = world.bodies[i]->GetBody();
                // A 2D body has no depth, so z is kept from the transform and only x and y are
                // replaced.
                Vector3f position = world.transforms[i]->GetPosition();
                position.x = body->GetPosition().x;
                position.y = body->GetPosition().y;
                // Sets the world pose, which is why the order of the loop matters: were entry 1
                // written before entry 0, its parent's later write would carry it off its body
                // again and TransformsFollow would fail.
                world.transforms[i]->SetPositionAndRotationNormalized(position, RotationAboutZ(body->GetAngle()));
            }
            // Switched on again within the iteration: the message handler is shared with the
            // benchmarks that run later, whose rigid bodies need this callback.
            handler.SetMessageCallbackEnabled(kClassID_Rigidbody2D, kOnTransformChanged.messageID, true);
        }
        if (!TransformsFollow(world))
            state.SkipWithError("the transforms did not follow their bodies");
        DestroyChains(world);
    }
    BENCHMARK(ChainStep_WorldStepAndTransforms);

    // 400 boxes in 40 columns make ten rows, and 200 steps of 0.02 s simulate 4 seconds.
    enum
    {
        kSettlingBoxes = 400,
        kSettlingColumns = 40,
        kGroundBoxes = 20,
        kSettlingSteps = 200
    };

    // The remainder gives the column and the quotient the row: box 41 is column 1, row 1, at
    // (-28.5, 2.2). Unit boxes 1.2 apart leave gaps of 0.2 in a column, and the lowest row starts
    // 0.5 above the ground.
    Vector2f SettlingBoxPosition(int i)
    {
        return Vector2f((i % kSettlingColumns) * 1.5f - 30.0f, 1.0f + (i / kSettlingColumns) * 1.2f);
    }

    // Boxes 4 wide placed 4 apart meet edge to edge with their tops at y = 0. They cover x from
    // -42 to 38, which is wider than the columns' -30.5 to 29.
    Vector2f GroundBoxPosition(int i)
    {
        return Vector2f(i * 4.0f - 40.0f, -0.5f);
    }

    struct SettlingScene
    {
        std::vector<Duroz::GameObject*> gameObjects;
    };

    // The collider is added first and the rigid body after it, so the body is created on an object
    // that already has its shape. Without the body flag the box has a collider only and serves as
    // ground.
    Duroz::GameObject* BoxObject(const Vector2f& position, const Vector2f& size, bool body)
    {
        Duroz::GameObject* gameObject = ChainLink(nullptr, Vector3f(position.x, position.y, 0.0f));
        BoxCollider2D* box = static_cast<BoxCollider2D*>(AddComponent(*gameObject, kClassID_BoxCollider2D, nullptr));
        if (box != nullptr)
            box->SetSize(size);
        if (body)
            AddComponent(*gameObject, kClassID_Rigidbody2D, nullptr);
        return gameObject;
    }

    void MakeSettlingScene(SettlingScene& scene)
    {
        for (int i = 0; i < kGroundBoxes; i++)
            scene.gameObjects.push_back(BoxObject(GroundBoxPosition(i), Vector2f(4.0f, 1.0f), false));
        for (int i = 0; i < kSettlingBoxes; i++)
            scene.gameObjects.push_back(BoxObject(SettlingBoxPosition(i), Vector2f(1.0f, 1.0f), true));
    }

    // Each iteration builds its own scene, because boxes that have settled cannot be dropped
    // again. Building, counting and destroying happen with the timer paused, so the 200 steps and
    // their reports are what is measured.
    void SettleBoxes_ContactListener(benchmark::State& state)
    {
        StartEngineOnce();
        InitializePhysics2DModule();
        b2World* world = GetPhysics2DWorld();
        if (world == nullptr)
        {
            state.SkipWithError("2D physics did not start");
            return;
        }
        size_t records = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            SettlingScene scene;
            MakeSettlingScene(scene);
            state.ResumeTiming();
            for (int step = 0; step < kSettlingSteps; step++)
            {
                // The world is stepped directly rather than through the manager's FixedUpdate,
                // which keeps the transform write-back out of a comparison that is about the
                // listener.
                world->Step(0.02f, 8, 3);
                GetCollisionListener2D().ReportContacts();
            }
            state.PauseTiming();
            // Read while the boxes still exist, since the records describe pairs of colliders that
            // the next line destroys.
            records = GetCollisionListener2D().GetRecordCount();
            DestroyGameObjects(scene.gameObjects);
            state.ResumeTiming();
        }
        // A box at rest touches at least what is under it. Forty columns of ten give 40 * 10 = 400
        // such pairs, one on the ground and nine between boxes in each column, so fewer records
        // mean that the boxes did not settle.
        if (records < (size_t)kSettlingBoxes)
            state.SkipWithError("the boxes did not come to rest on each other and the ground");
    }
    BENCHMARK(SettleBoxes_ContactListener);

    void SettleBoxes_EmptyListener(benchmark::State& state)
    {
        // The callbacks of Box2D's listener base class do nothing, so the world pays for calling a
        // listener but not for any work in it.
        b2ContactListener empty;
        int touching = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            b2World* world = DUROZ_NEW(b2World, kMemPhysics)(b2Vec2(0.0f, -9.81f));
            world->SetContactListener(&empty);
            b2PolygonShape box;
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.density = 1.0f;
            fixture.friction = 0.4f;
            b2BodyDef ground;
            // A default body definition is static. All ground boxes are fixtures of this one body,
            // each moved to its place by the centre passed to SetAsBox, which takes half sizes: 2
            // and 0.5 for a box of 4 by 1.
            b2Body* groundBody = world->CreateBody(&ground);
            for (int i = 0; i < kGroundBoxes; i++)
            {
                const Vector2f at = GroundBoxPosition(i);
                box.SetAsBox(2.0f, 0.5f, b2Vec2(at.x, at.y), 0.0f);
                // Box2D clones the shape when the fixture is created, so the one box can be set
                // anew for the next fixture.
                groundBody->CreateFixture(&fixture);
            }
            // The fixture definition still points to this shape, so from here on it describes a
            // unit box for the falling bodies.
            box.SetAsBox(0.5f, 0.5f);
            for (int i = 0; i < kSettlingBoxes; i++)
            {
                b2BodyDef definition;
                definition.type = b2_dynamicBody;
                const Vector2f at = SettlingBoxPosition(i);
                definition.position.Set(at.x, at.y);
                world->CreateBody(&definition)->CreateFixture(&fixture);
            }
            state.ResumeTiming();
            for (int step = 0; step < kSettlingSteps; step++)
                world->Step(0.02f, 8, 3);
            state.PauseTiming();
            touching = 0;
            // The contact list also holds pairs whose bounds merely overlap. Only touching ones
            // are counted, to be held against the same minimum of 400 as the other benchmark's
            // records.
            for (b2Contact* contact = world->GetContactList(); contact != nullptr; contact = contact->GetNext())
                touching += contact->IsTouching() ? 1 : 0;
            DUROZ_DELETE(world, kMemPhysics);
            state.ResumeTiming();
        }
        if (touching < kSettlingBoxes)
            state.SkipWithError("the boxes did not come to rest on each other and the ground");
    }
    BENCHMARK(SettleBoxes_EmptyListener);

    // The star's points alternate between radii 10 and 6; the holes are octagons of radius 1.5
    // left and right of the centre, wound the other way.
    std::vector<std::vector<Vector2f>> StarWithHoles()
    {
        // paths[0] is the outline and paths[1] and paths[2] are the holes, 64 + 8 + 8 = 80 points
        // in all.
        std::vector<std::vector<Vector2f>> paths(3);
        for (int i = 0; i < 64; i++)
        {
            const float angle = 6.2831855f * (float)i / 64.0f;
            const float radius = (i % 2) == 0 ? 10.0f : 6.0f;
            paths[0].push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
        }
        for (int hole = 0; hole < 2; hole++)
        {
            // With centres at -3 and 3 and a radius of 1.5 the holes reach from 1.5 to 4.5 on
            // either side, so they neither meet each other nor touch the star's inner radius of 6.
            const float centre = hole == 0 ? -3.0f : 3.0f;
            for (int i = 0; i < 8; i++)
            {
                const float angle = -6.2831855f * (float)i / 8.0f;
                paths[1 + hole].push_back(Vector2f(centre + 1.5f * std::cos(angle), 1.5f * std::sin(angle)));
            }
        }
        return paths;
    }

    // The paths are made once outside the loop, while the tessellator and the list of pieces are
    // new in each iteration, so adding the contours is part of the measured time.
    void DecomposeStar_PolygonCollider(benchmark::State& state)
    {
        const std::vector<std::vector<Vector2f>> paths = StarWithHoles();
        size_t pieceCount = 0;
        for (auto _ : state)
        {
            ContourTessellator tessellator;
            for (const std::vector<Vector2f>& path : paths)
                tessellator.AddContour(path.data(), path.size());
            dynamic_array<ConvexPolygon2D> pieces(kMemTempAlloc);
            int dropped = 0;
            DecomposeContours2D(tessellator, pieces, dropped);
            pieceCount = pieces.size();
            benchmark::DoNotOptimize(pieces.data());
        }
        // The outline alone has 32 inward corners, which cannot be covered by fewer than ten
        // convex pieces, so a smaller count shows that the decomposition gave up.
        if (pieceCount < 10)
            state.SkipWithError("the star did not decompose");
    }
    BENCHMARK(DecomposeStar_PolygonCollider);

    // The paths are converted to the outline's own point type before the loop starts, so only the
    // triangulation and its output arrays are timed.
    void DecomposeStar_TriangulateOutline(benchmark::State& state)
    {
        OutlinePaths outline;
        for (const std::vector<Vector2f>& path : StarWithHoles())
        {
            outline.emplace_back();
            for (const Vector2f& point : path)
            {
                // The braces zero the fields that are not set below, so no indeterminate values
                // reach the triangulation.
                OutlinePoint outlinePoint = {};
                outlinePoint.x = point.x;
                outlinePoint.y = point.y;
                outline.back().points.push_back(outlinePoint);
            }
        }
        size_t indexCount = 0;
        for (auto _ : state)
        {
            dynamic_array<Vector2f> vertices(kMemTempAlloc);
            dynamic_array<uint32_t> indices(kMemTempAlloc);
            TriangulateOutline(outline, vertices, indices);
            indexCount = indices.size();
            benchmark::DoNotOptimize(indices.data());
        }
        if (indexCount == 0)
            state.SkipWithError("the star did not triangulate");
    }
    BENCHMARK(DecomposeStar_TriangulateOutline);
}

// Physics2D.RaycastNonAlloc from behaviour code, through the runtime and the benchmarks' own
// assembly.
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

    // 1000 static 2D boxes in a row at x = 0, 1, ...; each of the 1000 rays hits the one below it.
    enum
    {
        kRaycastBoxes2D = 1000
    };

    // Built on each call of a benchmark function and gone at its end. The constructor returns
    // early when a piece is missing; ready then stays false, and the destructor gets whatever
    // objects were made, possibly none.
    struct RaycastBoxes2D
    {
        bool ready = false;
        MonoMethod* loop = nullptr;
        std::vector<GameObject*> gameObjects;

        RaycastBoxes2D()
        {
            MonoImage* image = StartRuntimeOnce();
            MonoClass* loops = image != nullptr ? mono_class_from_name(image, "DurozBenchmarks", "Physics2DLoops") : nullptr;
            // Looks the method up by name and parameter count; its one parameter is the number of
            // rays. A missing class or method leaves loop null, which is checked before any box is
            // made.
            loop = loops != nullptr ? mono_class_get_method_from_name(loops, "RaycastNonAlloc", 1) : nullptr;
            InitializePhysics2DModule();
            if (loop == nullptr || GetPhysics2DManager() == nullptr)
                return;
            for (int i = 0; i < kRaycastBoxes2D; i++)
            {
                GameObject* gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
                AddComponent(*gameObject, kClassID_Transform, nullptr);
                gameObject->Activate();
                gameObject->QueryComponentExact<Transform>()->SetPosition(Vector3f((float)i, 0.0f, 0.0f));
                BoxCollider2D* box = static_cast<BoxCollider2D*>(AddComponent(*gameObject, kClassID_BoxCollider2D, nullptr));
                if (box != nullptr)
                    box->SetSize(Vector2f(0.5f, 0.5f));
                gameObjects.push_back(gameObject);
            }
            // A trial run through the native query. Unless it counts exactly 1000 hits neither
            // benchmark starts, and the managed loop is later held to the same number.
            ready = CastNatively() == kRaycastBoxes2D;
        }
        ~RaycastBoxes2D() { DestroyGameObjects(gameObjects); }

        // The managed call's own query: unlimited distance, the default layers, every depth.
        static int CastNatively()
        {
            static dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
            Physics2DManager& manager = *GetPhysics2DManager();
            const float infinity = std::numeric_limits<float>::infinity();
            int count = 0;
            for (int i = 0; i < kRaycastBoxes2D; i++)
            {
                // Emptied for each ray, so that no cast starts with the hits of the one before.
                hits.clear();
                // Ray i goes straight down from y = 10 at its own x. The mask ~4 has every bit set
                // but bit 2.
                count += manager.Raycast(Vector2f(i + 0.25f, 10.0f), Vector2f(0.0f, -1.0f), infinity, ~4, -infinity, infinity, hits);
            }
            return count;
        }
    };

    void RaycastNonAlloc_ManagedLoop(benchmark::State& state)
    {
        RaycastBoxes2D boxes;
        if (!boxes.ready)
        {
            state.SkipWithError("the 2D boxes could not be made");
            return;
        }
        int count = kRaycastBoxes2D;
        // Mono takes a value-type argument as a pointer to the value, hence the address of count.
        void* arguments[1] = { &count };
        for (auto _ : state)
        {
            MonoObject* raised = nullptr;
            MonoObject* hits = mono_runtime_invoke(boxes.loop, nullptr, arguments, &raised);
            // The exception is tested first, because after one there is no result to unbox. The
            // loop returns its hit count as a boxed 32-bit integer.
            if (raised != nullptr || *(int32_t*)mono_object_unbox(hits) != kRaycastBoxes2D)
            {
                state.SkipWithError("the managed loop found other hits than the native query");
                return;
            }
        }
        // Counts rays rather than loops, so that the two benchmarks report rates per ray.
        state.SetItemsProcessed(state.iterations() * kRaycastBoxes2D);
    }
    BENCHMARK(RaycastNonAlloc_ManagedLoop);

    void RaycastNonAlloc_Physics2DManager(benchmark::State& state)
    {
        RaycastBoxes2D boxes;
        if (!boxes.ready)
        {
            state.SkipWithError("the 2D boxes could not be made");
            return;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize(RaycastBoxes2D::CastNatively());
        state.SetItemsProcessed(state.iterations() * kRaycastBoxes2D);
    }
    BENCHMARK(RaycastNonAlloc_Physics2DManager);

}
