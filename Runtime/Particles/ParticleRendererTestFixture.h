// Test support for particle drawing: the particle-system cases with the recording device as
// the process's device (chunks of 52-byte vertices), a current orthographic camera at the
// origin looking along +z that sees 32 x 32 world units, and particles placed exactly.
#pragma once

#include <cstring>
#include <memory>
#include <vector>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleSystemTestFixture.h"
#include "Runtime/Particles/PlacedParticle.h"
#include "Runtime/Renderers/StripRenderersTestFixture.h"
#include "Tests/Support/ChunkRecordingDevice.h"

class ParticleRendererTest : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        device.chunkVBO.vertexSize = kParticleQuadVertexSize;
        SetGfxDevice(&device);
        m_Camera.reset(new CurrentCameraScope());
        device.SetViewMatrix(m_Camera->camera->GetWorldToCameraMatrix());
    }
    void TearDown() override
    {
        m_Camera.reset();
        SetGfxDevice(nullptr);
        ParticleSystemTest::TearDown();
    }

    Camera& CurrentCamera() { return *m_Camera->camera; }
    void DropCamera() { m_Camera.reset(); }

    static ParticleSystemRenderer* RendererOf(ParticleSystem& system)
    {
        return system.GetGameObject()->QueryComponent<ParticleSystemRenderer>();
    }

    static void Place(ParticleSystem& system, const std::vector<PlacedParticle>& placed) { PlaceParticles(system, placed); }

    // n particles of size 1 in a row along x at depth 5.
    static void PlaceRow(ParticleSystem& system, int n)
    {
        std::vector<PlacedParticle> placed(static_cast<size_t>(n));
        for (int i = 0; i < n; i++)
            placed[size_t(i)].position = Vector3f(float(i % 100) * 0.1f, 0.0f, 5.0f);
        Place(system, placed);
    }

    static std::vector<ParticleQuadVertex> QuadsOf(const RecordedChunkVBO::Chunk& chunk)
    {
        std::vector<ParticleQuadVertex> vertices(chunk.vertices);
        if (!vertices.empty())
            memcpy(vertices.data(), chunk.vertexBytes.data(), vertices.size() * sizeof(ParticleQuadVertex));
        return vertices;
    }

    // The camera-space point of a world point.
    Vector3f InCamera(const Vector3f& world) { return CurrentCamera().GetWorldToCameraMatrix().MultiplyPoint3(world); }

    void Draw(ParticleSystem& system) { RendererOf(system)->Render(0, channels); }
    // One particle drawn by a new system in the mode: the vertices of the first chunk.
    std::vector<ParticleQuadVertex> DrawOne(int mode, const PlacedParticle& particle)
    {
        ParticleSystem* system = MakeSystem();
        RendererOf(*system)->SetRenderMode(mode);
        Place(*system, { particle });
        Draw(*system);
        return QuadsOf(device.chunkVBO.chunks.at(0));
    }
    bool NothingDrawn() const { return device.chunkVBO.requests == 0 && device.chunkVBO.chunks.empty(); }

    ChunkRecordingDevice device;
    VertexChannelBindings channels;

private:
    std::unique_ptr<CurrentCameraScope> m_Camera;
};
