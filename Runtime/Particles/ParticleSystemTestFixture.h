// Test support for particle systems: a time manager whose frames the case advances, and game
// objects carrying a particle system made from code.
#pragma once

#include <vector>
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Mesh.h"
#include "Tests/Support/GameObjectTestFixture.h"

class ParticleSystemTest : public HierarchyTest
{
protected:
    void SetUp() override
    {
        HierarchyTest::SetUp();
        m_Time = Create<TimeManager>();
        SetTimeManager(m_Time);
        m_Time->ResetTime();
    }
    void TearDown() override
    {
        HierarchyTest::TearDown();
        SetTimeManager(nullptr);
    }

    // Added by code, as a script would: it plays on awake unless told not to before. Its shape
    // module is off, so that every particle starts at the origin moving along +z; the shape's
    // cases turn it on.
    ParticleSystem* MakeSystem(const char* name = "system", bool playOnAwake = false)
    {
        GameObject* gameObject = MakeGameObject(name, false);
        ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(*gameObject, kClassID_ParticleSystem, nullptr));
        system->GetReadOnlyState().playOnAwake = playOnAwake;
        system->GetShapeModule().enabled = false;
        gameObject->Activate();
        return system;
    }

    // One frame of dt seconds through the frame update.
    void Frame(float dt)
    {
        m_Time->SetCurTime(m_Time->GetCurTime() + dt);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
    }

    // A mesh of the positions with one sub-mesh of the indices.
    Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices, int topology = kPrimitiveTriangles)
    {
        Mesh* mesh = Create<Mesh>();
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        EXPECT_TRUE(mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, topology));
        return mesh;
    }

    static int EmittedBy(ParticleSystem& system) { return system.GetParticleCount(); }

    // Particle i of a store (already sized) at p moving at v, white, of size 1 and seed i + 1.
    static void PlaceParticle(ParticleSystemParticles& store, size_t i, const Vector3f& p, const Vector3f& v, float lifetime = 3.0f,
                              float startLifetime = 4.0f)
    {
        store.position[i] = p;
        store.velocity[i] = v;
        store.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        store.startLifetime[i] = startLifetime;
        store.lifetime[i] = lifetime;
        store.size[i] = 1.0f;
        store.rotation[i] = 0.0f;
        store.randomSeed[i] = uint32_t(i + 1);
        store.color[i] = ColorRGBA32(255, 255, 255, 255);
    }

    TimeManager* m_Time = nullptr;
};
