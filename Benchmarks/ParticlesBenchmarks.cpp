// One frame update of a particle system of 10,000 live particles, its jobs on a scheduler
// without workers, against the simplest loop doing the same gravity, aging, integration and
// bounds over the same arrays; the quads of 10,000 rotated billboards written into 52-byte
// vertices against a plain loop writing the same vertices.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cfloat>
#include <cstring>
#include <random>
#include <vector>
#include "Benchmarks/StartEngineOnce.h"
#include "Runtime/Core/Threads/JobScheduler.h"
#include "Runtime/Core/Utility/OptionalModuleInterfaces.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemParticles.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
    enum
    {
        // One iteration of each benchmark below handles this many particles, so the item counts
        // are this times the iterations.
        kParticles = 10000
    };
    const float kStep = 0.03f;
    const Vector3f kGravity(0.0f, -9.81f, 0.0f);

    class GravityOnly : public IPhysics
    {
    public:
        // Gives the particle system the same constant pull that the plain loop applies, so both
        // sides integrate the same motion.
        Vector3f GetGravity() override { return kGravity; }
    };

    // Every particle from the initial module: at the origin, moving along +z at 5 units a second,
    // living longer than any run.
    struct PlayingSystem
    {
        PlayingSystem()
            : scheduler(0, 16)
        {
            StartEngineOnce();
            // Kept so that the destructor can put the earlier physics back once this object's own
            // is about to go.
            previousPhysics = GetIPhysics();
            SetIPhysics(&physics);
            // The clock is a time manager of this object's own, so that Frame alone decides how
            // far time moves.
            time = static_cast<TimeManager*>(CreateObjectFromClassID(kClassID_TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
            SetTimeManager(time);
            time->ResetTime();
            ParticleSystem::SetJobSchedulerForTests(&scheduler);
            gameObject = Duroz::CreateGameObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            AddComponent(*gameObject, kClassID_Transform, nullptr);
            system = static_cast<ParticleSystem*>(AddComponent(*gameObject, kClassID_ParticleSystem, nullptr));
            system->GetReadOnlyState().playOnAwake = false;
            system->GetShapeModule().enabled = false;
            // With emission off, the single Emit call below is the only source of particles, which
            // the exact count check after the run relies on.
            system->GetEmissionModule().enabled = false;
            InitialModule& initial = system->GetInitialModule();
            // The cap equals the number emitted below, so the whole batch fits.
            initial.SetMaxNumParticles(kParticles);
            initial.GetStartLifetime().SetScalar(1e9f);
            initial.GetStartSpeed().SetScalar(5.0f);
            initial.SetGravityModifier(1.0f);
            gameObject->Activate();
            system->Play();
            system->Emit(kParticles);
        }
        ~PlayingSystem()
        {
            // The game object goes first, while the scheduler, clock and physics it was set up
            // with are still installed. The globals are then cleared or restored before what they
            // point to is gone: the time manager is unset and then destroyed, and the scheduler
            // and physics members die only after this body ends.
            DestroyObjectImmediate(gameObject);
            ParticleSystem::SetJobSchedulerForTests(nullptr);
            SetTimeManager(nullptr);
            DestroySingleObject(time);
            SetIPhysics(previousPhysics);
        }

        void Frame()
        {
            // The clock must move before the update begins, and every Begin needs its End before
            // the next frame.
            time->SetCurTime(time->GetCurTime() + kStep);
            ParticleSystem::BeginUpdateAll();
            ParticleSystem::EndUpdateAll();
        }

        // The scheduler and the physics below are registered globally by address, so this object
        // has to stay where it was constructed for as long as it is installed.
        JobScheduler scheduler;
        GravityOnly physics;
        IPhysics* previousPhysics = nullptr;
        TimeManager* time = nullptr;
        Duroz::GameObject* gameObject = nullptr;
        ParticleSystem* system = nullptr;
    };

    void ParticleFrameUpdate_ParticleSystem(benchmark::State& state)
    {
        PlayingSystem playing;
        for (auto _ : state)
            playing.Frame();
        // Each frame took one step: the fall speed is g x 0.03 s a frame.
        const float fall = -playing.system->GetParticles().velocity[0].y;
        // Gravity acts along -y, hence the negated velocity above. After 100 iterations the
        // expected speed is 9.81 x 0.03 x 100 = 29.43, and the 1% tolerance allows about 0.29
        // either way, room for the rounding that builds up over many additions.
        const float expected = 9.81f * kStep * float(state.iterations());
        if (playing.system->GetParticleCount() != kParticles)
            state.SkipWithError("particles died or were added");
        else if (std::fabs(fall - expected) > 0.01f * expected)
            state.SkipWithError("the frames did not step the particles once each");
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    void ParticleFrameUpdate_PlainLoop(benchmark::State& state)
    {
        StartEngineOnce();
        ParticleSystemParticles particles;
        // Sizes the arrays, so it has to come before the element writes below.
        particles.SetParticleCount(kParticles);
        for (size_t i = 0; i < kParticles; i++)
        {
            particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.velocity[i] = Vector3f(0.0f, 0.0f, 5.0f);
            particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            // Floats near 1e9 lie tens of units apart, so taking off 0.03 rounds back to the same
            // value: the aging is computed every frame, yet no particle runs out.
            particles.lifetime[i] = 1e9f;
        }
        Vector3f minimum, maximum;
        for (auto _ : state)
        {
            // The speed gained in one step: 9.81 x 0.03 = 0.2943 downwards.
            const Vector3f d = kGravity * kStep;
            size_t count = particles.GetParticleCount();
            // Fetched anew each frame, because SetParticleCount at the end of the previous one may
            // have touched the arrays.
            Vector3f* position = particles.position.data();
            Vector3f* velocity = particles.velocity.data();
            Vector3f* animated = particles.animatedVelocity.data();
            float* lifetime = particles.lifetime.data();
            // The bounds start inverted, so the first particle sets both corners; with no
            // particles they would stay inverted.
            minimum = Vector3f(FLT_MAX, FLT_MAX, FLT_MAX);
            maximum = Vector3f(-FLT_MAX, -FLT_MAX, -FLT_MAX);
            // The index advances only past survivors. A dead particle's slot takes the last live
            // one, which has not been aged yet this frame, so the same index must be visited
            // again. With 5 particles and number 1 dying, number 4 moves into slot 1, the count
            // drops to 4 and slot 1 is processed next. If the last one dies it is copied onto
            // itself and the loop ends.
            for (size_t i = 0; i < count;)
            {
                lifetime[i] -= kStep;
                if (lifetime[i] < 0.0f)
                {
                    count--;
                    position[i] = position[count];
                    velocity[i] = velocity[count];
                    animated[i] = animated[count];
                    lifetime[i] = lifetime[count];
                    continue;
                }
                velocity[i] += d;
                animated[i] = Vector3f(0.0f, 0.0f, 0.0f);
                // Uses the velocity already changed by gravity. In the first frame a particle
                // moves 5 x 0.03 = 0.15 along z and 0.2943 x 0.03, about 0.0088, down.
                const Vector3f p = position[i] + velocity[i] * kStep;
                position[i] = p;
                minimum = Vector3f(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
                maximum = Vector3f(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
                i++;
            }
            particles.SetParticleCount(count);
            // Keeps the compiler from dropping the bounds, which nothing else reads.
            benchmark::DoNotOptimize(minimum);
            benchmark::DoNotOptimize(maximum);
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }
}

namespace
{
    // 10,000 particles spread in front of the camera, each turned and coloured its own way.
    struct Billboards
    {
        Billboards()
        {
            StartEngineOnce();
            // The fixed seed gives both quad benchmarks the same particles.
            std::mt19937 random(11);
            std::uniform_real_distribution<float> spread(-20.0f, 20.0f), depth(5.0f, 50.0f), turn(0.0f, 6.2831853f), size(0.2f, 2.0f);
            particles.SetParticleCount(kParticles);
            colors.resize(kParticles);
            sizes.resize(kParticles);
            for (size_t i = 0; i < kParticles; i++)
            {
                particles.position[i] = Vector3f(spread(random), spread(random), depth(random));
                particles.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
                particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
                particles.rotation[i] = turn(random);
                colors[i] = ColorRGBA32(uint8_t(random()), uint8_t(random()), uint8_t(random()), 255);
                sizes[i] = size(random);
            }
            // Unlimited size, outward normals bent by half the camera axes, no sheet.
            constants.sizeSlope = 0.0f;
            // The limit is slope times depth plus offset, here 1e30 at any depth, so the
            // particle's own size, at most 2, is always the smaller.
            constants.sizeOffset = 1e30f;
            constants.cameraVelocity = constants.axisA = constants.axisB = Vector3f(0.0f, 0.0f, 0.0f);
            constants.cameraVelocityScale = constants.velocityScale = constants.lengthScale = 0.0f;
            constants.frameCount = 1.0f;
            constants.du = constants.dv = 1.0f;
            constants.tilesX = constants.tilesY = 1;
            constants.normalK = 0.5f;
            constants.normalN0 = Vector3f(0.0f, 0.0f, -0.5f);
            constants.cameraToWorld = Matrix4x4f::identity;
            // A shift of one unit up, so a particle at (2, 3, 10) lands at (2, 4, 10) and the
            // transform shows in the output.
            constants.cameraSpace.SetTR(Vector3f(0.0f, 1.0f, 0.0f), Quaternionf::identity);
            constants.hasSheetIndex = false;
            // These are raw pointers into the vectors above, so the vectors must already have
            // their final size and must not be resized afterwards. A copy of this struct would
            // still point into the original's vectors.
            arrays.colors = colors.data();
            arrays.sizes = sizes.data();
            arrays.sheetIndex = nullptr;
            vertices.resize(size_t(kParticles) * 4);
        }

        ParticleSystemParticles particles;
        std::vector<ColorRGBA32> colors;
        std::vector<float> sizes;
        ParticleDrawConstants constants;
        ParticleRenderArrays arrays;
        std::vector<ParticleQuadVertex> vertices;
    };

    // The corners, normals, colours and uvs of every quad, as simply as they can be written.
    void PlainQuads(const Billboards& b, ParticleQuadVertex* out)
    {
        const Matrix4x4f& m = b.constants.cameraSpace;
        const Vector3f kx = b.constants.cameraToWorld.GetAxisX() * b.constants.normalK;
        const Vector3f ky = b.constants.cameraToWorld.GetAxisY() * b.constants.normalK;
        const float uvs[4][2] = { { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f }, { 0.0f, 0.0f } };
        for (size_t i = 0; i < kParticles; i++)
        {
            const Vector3f p = m.MultiplyPoint3(b.particles.position[i]);
            // Half the size, because the corner offsets below run from -1 to 1 on each axis when
            // the quad is not turned.
            const float h = std::min(b.sizes[i], b.constants.sizeSlope * p.z + b.constants.sizeOffset) * 0.5f;
            const float cr = std::cos(b.particles.rotation[i]);
            const float sr = std::sin(b.particles.rotation[i]);
            // The four corners of a square turned by the rotation. At angle 0 the offsets are (-1,
            // 1), (1, 1), (1, -1) and (-1, -1), in the order of the uvs above. At a quarter turn
            // the first corner moves to (1, 1), which is clockwise with y up. Corners 2 and 3 are
            // the negatives of 0 and 1.
            const float dx[4] = { sr - cr, sr + cr, cr - sr, -sr - cr };
            const float dy[4] = { sr + cr, cr - sr, -sr - cr, sr - cr };
            for (int k = 0; k < 4; k++)
            {
                ParticleQuadVertex& v = out[i * 4 + size_t(k)];
                v.position = Vector3f(p.x + h * dx[k], p.y + h * dy[k], p.z);
                // Leans each normal towards its corner. For an unturned quad the first is (-0.5,
                // 0.5, -0.5); it is not normalised.
                v.normal = b.constants.normalN0 + kx * dx[k] + ky * dy[k];
                v.color = b.colors[i];
                v.u = v.nextU = uvs[k][0];
                v.v = v.nextV = uvs[k][1];
                v.blend = 0.0f;
                // Constant fields are written too, because the comparison in
                // ParticleQuads_Geometry covers whole vertices, bytes and all.
                v.zero = 0.0f;
            }
        }
    }

    void ParticleQuads_Geometry(benchmark::State& state)
    {
        Billboards b;
        for (auto _ : state)
        {
            WriteParticleQuads(b.constants, b.particles, b.arrays, b.vertices.data(), 0, kParticles, 0);
            // Makes the compiler treat the written vertices as read, so the stores cannot be
            // removed.
            benchmark::ClobberMemory();
        }
        std::vector<ParticleQuadVertex> plain(b.vertices.size());
        PlainQuads(b, plain.data());
        // Compared outside the timed loop and bit for bit, so a last-digit rounding difference
        // already fails. Reordering the arithmetic in PlainQuads, even in a mathematically equal
        // way, can therefore trip this check.
        if (std::memcmp(plain.data(), b.vertices.data(), plain.size() * sizeof(ParticleQuadVertex)) != 0)
            state.SkipWithError("the quads differ from the plain loop's");
        state.SetItemsProcessed(state.iterations() * kParticles);
    }

    void ParticleQuads_PlainWrite(benchmark::State& state)
    {
        Billboards b;
        for (auto _ : state)
        {
            PlainQuads(b, b.vertices.data());
            benchmark::ClobberMemory();
        }
        state.SetItemsProcessed(state.iterations() * kParticles);
    }
}

// The unit changes only how times are reported.
BENCHMARK(ParticleFrameUpdate_ParticleSystem)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleFrameUpdate_PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleQuads_Geometry)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleQuads_PlainWrite)->Unit(benchmark::kMicrosecond);
