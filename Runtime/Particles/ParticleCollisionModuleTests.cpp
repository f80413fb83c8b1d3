/*
 * Tests the collision pass of a particle system, first against a plane transform and then against
 * the planes of a ray-cast service. The fixtures place particles where a step has already carried
 * them, run the module's pass directly and read the result back from the particle store. Settings
 * stay on the module between the cases of one test, so the order of the setter calls matters
 * there. One test runs whole frames instead, so that the pass is also covered as part of the
 * regular update.
 */
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include "Runtime/Particles/ParticleSystemTestFixture.h"
#include "Tests/Support/PlaneRaycast.h"
#include "Tests/Support/VectorExpectations.h"

namespace
{
    // A system colliding with one plane through the origin facing +y (a transform's up axis).
    class CollisionModuleTest : public ParticleSystemTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture is set up before anything is made on top of it. The module then
            // starts enabled, in plane mode, with slot 0 filled, so a test sets only what it
            // varies.
            ParticleSystemTest::SetUp();
            m_System = MakeSystem();
            m_Plane = MakeTransform("plane");
            CollisionModule& collision = m_System->GetCollisionModule();
            collision.enabled = true;
            collision.SetType(kCollisionPlanes);
            collision.SetPlane(0, PPtr<Transform>(m_Plane));
        }

        // One particle already moved to p with velocity v, then the module's pass of dt.
        void CollideOne(const Vector3f& p, const Vector3f& v, float dt = 0.1f)
        {
            // The count comes before the write because slot 0 must exist. Setting it to 1 again
            // also brings back a particle that an earlier collision killed, so one test can call
            // this repeatedly.
            ParticleSystemParticles& particles = m_System->GetParticles();
            particles.SetParticleCount(1);
            PlaceParticle(particles, 0, p, v);
            Collide(dt);
        }

        // Runs the three phases in order: Prepare takes the system's state, Collide works on the
        // particles from index 0, and Finish ends the pass on the state. Nothing moves the
        // particles here, so their positions count as the end of the step.
        void Collide(float dt)
        {
            CollisionModule& collision = m_System->GetCollisionModule();
            collision.Prepare(m_System->GetReadOnlyState(), m_System->GetState());
            collision.Collide(*m_System, m_System->GetParticles(), 0, dt);
            CollisionModule::Finish(m_System->GetState());
        }

        ParticleSystem* m_System = nullptr;
        Transform* m_Plane = nullptr;
    };
}

TEST_F(CollisionModuleTest, TheBounceScalesTheReflectedNormalMotion)
{
    // From (-0.51, 0.01, 0) (the contact, a radius above the plane) on to (0, -0.5, 0).
    const struct
    {
        // The contact lies 0.51 s before the end point, so 0.51 s of motion is left after it. The
        // height becomes 0.01 + 0.51 * bounce: 0.52 for 1, 0.01 for 0 and 1.03 for 2. The
        // tangential speed of 1 is kept, which brings x from -0.51 back to 0.
        float bounce;
        Vector3f position;
        Vector3f velocity;
    } cases[] = {
        { 1.0f, Vector3f(0.0f, 0.52f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f) },
        { 0.0f, Vector3f(0.0f, 0.01f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f) },
        { 2.0f, Vector3f(0.0f, 1.03f, 0.0f), Vector3f(1.0f, 2.0f, 0.0f) },
    };
    for (const auto& c : cases)
    {
        m_System->GetCollisionModule().SetBounce(c.bounce);
        CollideOne(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(1.0f, -1.0f, 0.0f));
        // Asserted, because the reads of index 0 below need a live particle.
        ASSERT_EQ(1, m_System->GetParticleCount()) << c.bounce;
        ExpectVectorNear(c.position, m_System->GetParticles().position[0], "position");
        ExpectVectorNear(c.velocity, m_System->GetParticles().velocity[0], "velocity");
    }
}

TEST_F(CollisionModuleTest, DampenLifetimeLossAndTheKillSpeed)
{
    CollisionModule& collision = m_System->GetCollisionModule();
    collision.SetDampen(0.5f);
    CollideOne(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    ExpectVectorNear(Vector3f(0.0f, 1.0f, 0.0f), m_System->GetParticles().velocity[0], "half the speed");
    EXPECT_EQ(3.0f, m_System->GetParticles().lifetime[0]) << "no energy loss";

    // Dampen returns to 0 so that only the loss acts. The loss is a share of the start lifetime,
    // not of what remains: 0.25 takes the particle from 3 to 2, which fits a start lifetime of 4.
    collision.SetDampen(0.0f);
    collision.SetEnergyLossOnCollision(0.25f);
    CollideOne(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(2.0f, m_System->GetParticles().lifetime[0]) << "a quarter of the start lifetime";

    // A full loss takes 4 from the remaining 3, so the particle is gone when the pass returns and
    // not a frame later.
    collision.SetEnergyLossOnCollision(1.0f);
    CollideOne(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(0, m_System->GetParticleCount()) << "energy loss 1 kills in the same collision";

    // Stopped dead by bounce 0: min kill speed 0 keeps it, anything above kills it.
    collision.SetEnergyLossOnCollision(0.0f);
    collision.SetBounce(0.0f);
    CollideOne(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(1, m_System->GetParticleCount()) << "min kill speed 0 never kills";
    // The speed after the bounce is 0. That is not below a threshold of 0, so the particle
    // survived above, but it is below 0.001.
    collision.SetMinKillSpeed(0.001f);
    CollideOne(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -2.0f, 0.0f));
    EXPECT_EQ(0, m_System->GetParticleCount());
}

TEST_F(CollisionModuleTest, CandidatesLieWithinTheRadiusAndParallelMotionGetsNoResponse)
{
    CollideOne(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_GT(m_System->GetParticles().velocity[0].y, 0.0f) << "a plane through the particle collides";

    // At 0.005 the particle is within the radius of 0.01, but its speed along the normal is 0. No
    // time of contact follows from that, so it is left alone and not pushed out to 0.01.
    CollideOne(Vector3f(0.0f, 0.005f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f));
    ExpectVectorNear(Vector3f(0.0f, 0.005f, 0.0f), m_System->GetParticles().position[0], "parallel: untouched");
    ExpectVectorNear(Vector3f(1.0f, 0.0f, 0.0f), m_System->GetParticles().velocity[0], "parallel: untouched");

    CollideOne(Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    ExpectVectorNear(Vector3f(0.0f, -1.0f, 0.0f), m_System->GetParticles().velocity[0], "above the radius: untouched");

    m_System->GetCollisionModule().SetPlane(0, PPtr<Transform>());
    CollideOne(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    ExpectVectorNear(Vector3f(0.0f, -1.0f, 0.0f), m_System->GetParticles().velocity[0], "no plane, no collision");
}

TEST_F(CollisionModuleTest, ATurnedPlaneOnALocalSystemIsTakenIntoTheSystemsSpace)
{
    // The system turned and moved: its local space differs from the world's.
    Transform* systemTransform = TransformOf(m_System->GetGameObject());
    systemTransform->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    m_System->GetReadOnlyState().moveWithTransform = true;
    Matrix4x4f localToWorld;
    systemTransform->GetLocalToWorldMatrix(localToWorld);
    // The pass is called directly, so the test fills in both matrices itself; they relate the
    // world plane to the local particles.
    m_System->GetState().localToWorld = localToWorld;
    InvertMatrix4x4General3D(localToWorld, m_System->GetState().worldToLocal);
    // World plane y = 0 is local y = -5.
    CollideOne(Vector3f(0.0f, -5.5f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_GT(m_System->GetParticles().velocity[0].y, 0.0f);
    // The local contact height is -5 + 0.01 = -4.99. From -5.5 that is 0.51 back at speed 1, and
    // the same 0.51 upward ends at -4.48.
    EXPECT_NEAR(-4.48f, m_System->GetParticles().position[0].y, 1e-4f);
}

TEST_F(CollisionModuleTest, PlaneHitsLeaveNoEvent)
{
    // Messages are on, so the empty event list does not come from the setting, and the velocity
    // check proves that a collision took place.
    m_System->GetCollisionModule().SetCollisionMessages(true);
    CollideOne(Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_GT(m_System->GetParticles().velocity[0].y, 0.0f);
    EXPECT_TRUE(m_System->GetParticles().GetWritableCollisionEvents().empty());
}

TEST_F(CollisionModuleTest, TheRepairBoundsTheSettings)
{
    CollisionModule& collision = m_System->GetCollisionModule();
    const struct
    {
        // Between them the rows go past both ends of dampen, bounce and loss, which end up within
        // 0 to 1, 0 to 2 and 0 to 1. A radius of 0 is raised to 0.01, while 0.5 passes unchanged.
        float dampen, bounce, loss, radius, minKill;
        float wantDampen, wantBounce, wantLoss, wantRadius;
    } cases[] = {
        { 1.5f, 3.0f, -1.0f, 0.0f, -4.0f, 1.0f, 2.0f, 0.0f, 0.01f },
        { -0.5f, -1.0f, 2.0f, 0.5f, 7.0f, 0.0f, 0.0f, 1.0f, 0.5f },
    };
    for (const auto& c : cases)
    {
        collision.SetDampen(c.dampen);
        collision.SetBounce(c.bounce);
        collision.SetEnergyLossOnCollision(c.loss);
        collision.SetParticleRadius(c.radius);
        collision.SetMinKillSpeed(c.minKill);
        collision.CheckConsistency();
        EXPECT_EQ(c.wantDampen, collision.GetDampen());
        EXPECT_EQ(c.wantBounce, collision.GetBounce());
        EXPECT_EQ(c.wantLoss, collision.GetEnergyLossOnCollision());
        EXPECT_EQ(c.wantRadius, collision.GetParticleRadius());
        EXPECT_EQ(c.minKill, collision.GetMinKillSpeed()) << "min kill speed has no clamp";
    }
}

TEST_F(CollisionModuleTest, FallingParticlesStayAboveThePlaneThroughTheFrameUpdate)
{
    m_System->GetReadOnlyState().moveWithTransform = false;
    m_System->GetInitialModule().GetStartLifetime().SetScalar(10.0f);
    m_System->GetInitialModule().GetStartSpeed().SetScalar(2.0f);
    // Rate 0 leaves Emit(3) as the source of particles. The 60 frames of 0.05 last 3 s against a
    // lifetime of 10, so none of them dies of age.
    m_System->GetEmissionModule().GetRate().SetScalar(0.0f);
    // Turned so that the particles' +z start direction points down.
    TransformOf(m_System->GetGameObject())->SetPositionAndRotation(Vector3f(0.0f, 1.0f, 0.0f), EulerToQuaternion(Vector3f(1.5707964f, 0.0f, 0.0f)));
    m_System->Play();
    m_System->Emit(3);
    ASSERT_EQ(3, m_System->GetParticleCount());
    // Followed over all frames, because a particle that dipped under the plane and came back would
    // pass a check of its final position.
    float lowest = 1.0f;
    for (int frame = 0; frame < 60; frame++)
    {
        Frame(0.05f);
        for (int i = 0; i < m_System->GetParticleCount(); i++)
            lowest = std::min(lowest, m_System->GetParticles().position[i].y);
    }
    EXPECT_EQ(3, m_System->GetParticleCount());
    EXPECT_GT(m_System->GetParticles().position[0].y, 0.5f) << "bounced back up";
    EXPECT_GE(lowest, 0.0f) << "every step's pass pushes them back over the plane";
}

namespace
{
    // The same system against the planes of a ray-cast service, in world mode.
    class WorldCollisionTest : public CollisionModuleTest
    {
    protected:
        // The base SetUp creates the system, so it must come first. Its plane stays in slot 0 but
        // has no effect in world mode. With the simulation in world space, positions compare
        // directly with the scene's planes.
        void SetUp() override
        {
            CollisionModuleTest::SetUp();
            CollisionModule& collision = m_System->GetCollisionModule();
            collision.SetType(kCollisionWorld);
            collision.SetCollisionMessages(true);
            m_System->GetReadOnlyState().moveWithTransform = false;
        }

        // Particles already moved to p with velocities v; a pass of dt with the given budget.
        void CollideMany(const std::vector<std::pair<Vector3f, Vector3f>>& particles, int budget, float dt = 0.1f)
        {
            ParticleSystemParticles& store = m_System->GetParticles();
            store.SetParticleCount(particles.size());
            for (size_t i = 0; i < particles.size(); i++)
                PlaceParticle(store, i, particles[i].first, particles[i].second);
            // Written anew for each pass, because casts use the budget up. At quality 0 hits are
            // found even with a budget of 0.
            m_System->GetState().rayBudget = budget;
            Collide(dt);
        }

        const dynamic_array<ParticleCollisionEventRecord>& Events() const { return m_System->GetParticles().GetWritableCollisionEvents(); }

        PlaneRaycast m_Scene;
    };
}

TEST_F(WorldCollisionTest, AHitOfTheStepIsMirroredJustOffTheSurfaceWithItsEvent)
{
    m_Scene.Add(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0, 11, 12);
    CollideMany({ { Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f) } }, 0);
    ASSERT_EQ(1, m_System->GetParticleCount());
    // The step ran from y = 0.5 to -0.5. The hit point is lifted 1e-5 along the normal and the end
    // point mirrored about it: 2 * 1e-5 + 0.5 = 0.50002. The tolerance here is wider than that
    // offset, so the intersection check below is the one that pins it down.
    ExpectVectorNear(Vector3f(0.0f, 0.50002f, 0.0f), m_System->GetParticles().position[0], "position", 1e-4f);
    ExpectVectorNear(Vector3f(0.0f, 10.0f, 0.0f), m_System->GetParticles().velocity[0], "velocity");
    ASSERT_EQ(1u, Events().size());
    EXPECT_EQ(11, Events()[0].colliderInstanceID);
    EXPECT_EQ(12, Events()[0].hitInstanceID);
    ExpectVectorNear(Vector3f(0.0f, -10.0f, 0.0f), Events()[0].velocity, "the velocity before the response");
    ExpectVectorNear(Vector3f(0.0f, 1e-5f, 0.0f), Events()[0].intersection, "intersection", 1e-6f);
}

TEST_F(WorldCollisionTest, QualityZeroAcceptsAHitMovingAwayAndTheCacheDoesNot)
{
    m_Scene.Add(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0, 11, 12);
    CollideMany({ { Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.0f, 10.0f, 0.0f) } }, 0);
    EXPECT_LT(m_System->GetParticles().velocity[0].y, 0.0f) << "inside: the hit holds";

    m_System->GetCollisionModule().SetQuality(1);
    // The budget of 1 allows a cast, so the missing response comes from the direction of motion
    // and not from a lack of rays.
    CollideMany({ { Vector3f(0.0f, 0.5f, 0.0f), Vector3f(0.0f, 10.0f, 0.0f) } }, 1);
    EXPECT_EQ(10.0f, m_System->GetParticles().velocity[0].y) << "moving away from a cached or budgeted hit: no response";
}

TEST_F(WorldCollisionTest, ALayerOutsideCollidesWithIsNeverHit)
{
    m_Scene.Add(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 3, 11, 12);
    m_System->GetCollisionModule().SetCollidesWith(~(1u << 3));
    CollideMany({ { Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f) } }, 0);
    EXPECT_EQ(-10.0f, m_System->GetParticles().velocity[0].y);
    EXPECT_TRUE(Events().empty());
    // With only bit 3 set the same motion bounces, so it was the mask that held the hit back.
    m_System->GetCollisionModule().SetCollidesWith(1u << 3);
    CollideMany({ { Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f) } }, 0);
    EXPECT_EQ(10.0f, m_System->GetParticles().velocity[0].y);
}

TEST_F(WorldCollisionTest, AboveQualityZeroTheBudgetCastsAndTheCacheServesTheRest)
{
    m_Scene.Add(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0, 11, 12);
    m_System->GetCollisionModule().SetQuality(1);
    const Vector3f down(0.0f, -10.0f, 0.0f);
    // The first casts (budget 1) and caches its voxel's plane; the second, in the same voxel,
    // finds it there; the third, far off, has neither ray nor cache.
    CollideMany({ { Vector3f(0.1f, -0.5f, 0.1f), down }, { Vector3f(0.2f, -0.5f, 0.2f), down }, { Vector3f(100.0f, -0.5f, 0.0f), down } }, 1);
    EXPECT_EQ(1, m_Scene.BatchCalls());
    EXPECT_GT(m_System->GetParticles().velocity[0].y, 0.0f);
    EXPECT_GT(m_System->GetParticles().velocity[1].y, 0.0f) << "served by the cache";
    EXPECT_EQ(-10.0f, m_System->GetParticles().velocity[2].y);
    EXPECT_EQ(0, m_System->GetState().rayBudget) << "the cast used the budget";
    // Moving the start along lets a small budget go round the particles instead of serving the
    // first ones again.
    EXPECT_EQ(1u, m_System->GetState().collisionStartIndex) << "the next pass starts after it";

    // No budget: no cast at all, the cache alone.
    CollideMany({ { Vector3f(0.3f, -0.5f, 0.3f), down }, { Vector3f(100.0f, -0.5f, 0.0f), down } }, 0);
    // The particles were replaced but the cache outlives the pass, so the new one at x = 0.3 still
    // finds the plane stored before.
    EXPECT_EQ(1, m_Scene.BatchCalls()) << "a pass without requests makes no call";
    EXPECT_GT(m_System->GetParticles().velocity[0].y, 0.0f);
    EXPECT_EQ(-10.0f, m_System->GetParticles().velocity[1].y);
}

TEST_F(WorldCollisionTest, EventsAreSortedByHitInstanceID)
{
    m_Scene.Add(Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0, 31, 30);
    m_Scene.Add(Vector3f(-1.0f, 0.0f, 0.0f), Vector3f(5.0f, 0.0f, 0.0f), 0, 21, 20);
    // In particle order ID 30 would come first and ID 20 second, so the expected order shows the
    // sorting. The second particle ran from x = 4.5 to 5.5 at height 10, clear of the floor.
    CollideMany({ { Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f) }, { Vector3f(5.5f, 10.0f, 0.0f), Vector3f(10.0f, 0.0f, 0.0f) } }, 0);
    ASSERT_EQ(2u, Events().size());
    EXPECT_EQ(20, Events()[0].hitInstanceID);
    EXPECT_EQ(30, Events()[1].hitInstanceID);
}

TEST_F(WorldCollisionTest, WithoutAServiceWorldModeFindsNothing)
{
    SetIRaycast(nullptr);
    CollideMany({ { Vector3f(0.0f, -0.5f, 0.0f), Vector3f(0.0f, -10.0f, 0.0f) } }, 0);
    EXPECT_EQ(-10.0f, m_System->GetParticles().velocity[0].y);
    SetIRaycast(&m_Scene);
}
