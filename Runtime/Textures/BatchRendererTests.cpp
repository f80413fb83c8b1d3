#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Textures/BatchRenderer.h"
#include "Tests/Support/RecordingVBODevice.h"
#include "Tests/Support/TestBaseRenderer.h"

namespace
{
    // The device's call list, where the renderers' own draws go too, in order.
    std::vector<std::string>* gCalls = nullptr;
    std::vector<std::string>& Drawn() { return *gCalls; }

    // A renderer of the given kind that records its draws among the device's calls.
    class KindRenderer : public TestBaseRenderer
    {
    public:
        KindRenderer(const char* name, RendererType type, int particleMode = 0)
            : TestBaseRenderer(AABB(), 0, type)
            , name(name)
            , particleMode(particleMode) {}
        void Render(int subset, const VertexChannelBindings&) override { Drawn().push_back(name + " " + std::to_string(subset)); }
        std::string name;
        int particleMode;
    };

    int ParticleModeOf(const BaseRenderer& renderer) { return static_cast<const KindRenderer&>(renderer).particleMode; }

    void RecordParticleRun(const BatchInstanceData* entries, int count, const VertexChannelBindings&)
    {
        std::string run = "particle run";
        for (int i = 0; i < count; i++)
            run += " " + static_cast<KindRenderer*>(entries[i].renderer)->name;
        Drawn().push_back(run);
    }

    class BatchDevice : public RecordingVBODevice
    {
    public:
        bool IsAnyNormalRequiredForTexGen() const override { return texGenNeedsNormals; }
        bool texGenNeedsNormals = false;
    };

    class BatchRendererTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            gCalls = &device.calls;
            m_Scope->settings->enableDynamicBatching = true;
            bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
            bindings.Bind(kShaderChannelColor, kVertexCompColor);
        }
        void TearDown() override
        {
            BatchRenderer::SetMultiDrawRoutine(kRendererParticleSystem, nullptr);
            BatchRenderer::SetParticleRenderModeQuery(nullptr);
            MeshRendererTest::TearDown();
            gCalls = nullptr;
        }
        void AddMesh(BatchRenderer& batcher, MeshRenderer* renderer)
        {
            AABB box;
            renderer->GetWorldAABB(box);
            batcher.Add(*renderer, 0, &bindings, renderer->GetWorldMatrix(), renderer->GetTransformType());
        }
        std::vector<std::string> Calls()
        {
            std::vector<std::string> all;
            all.swap(device.calls);
            return all;
        }

        BatchDevice device;
        ScopedGfxDevice scoped{ device };
        VertexChannelBindings bindings;
    };
}

TEST_F(BatchRendererTest, AnotherKindFlushesTheMeshesThroughTheMeshMultiDraw)
{
    Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
    KindRenderer sprite("sprite", kRendererSprite);
    BatchRenderer batcher;
    AddMesh(batcher, MakeMeshObject("a", mesh, Vector3f(-4, 0, 0)));
    AddMesh(batcher, MakeMeshObject("b", mesh, Vector3f(4, 0, 0)));
    EXPECT_TRUE(Calls().empty()) << "collected, not drawn";
    batcher.Add(sprite, 3, &bindings, Matrix4x4f::identity, 1);
    EXPECT_EQ((std::vector<std::string>{ "BeginDynamic 8 12", "DynamicMesh 4", "DynamicMesh 4", "EndDynamic 0" }), Calls());
    EXPECT_EQ(1, batcher.GetCollectedCount());
    batcher.Flush();
    EXPECT_EQ((std::vector<std::string>{ "World 1", "sprite 3" }), Calls()) << "one record draws alone with its transform";
    EXPECT_EQ(0, batcher.GetCollectedCount());
    batcher.Flush();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BatchRendererTest, RunsOfAKindGoToItsRoutineOrDrawOneByOne)
{
    KindRenderer a("a", kRendererParticleSystem), b("b", kRendererParticleSystem), c("c", kRendererParticleSystem);
    BatchRenderer batcher;
    batcher.Add(a, 0, &bindings, Matrix4x4f::identity, 0);
    batcher.Add(b, 1, &bindings, Matrix4x4f::identity, 0);
    batcher.Flush();
    EXPECT_EQ((std::vector<std::string>{ "World 0", "a 0", "World 0", "b 1" }), Calls()) << "no particle routine yet";

    BatchRenderer::SetMultiDrawRoutine(kRendererParticleSystem, &RecordParticleRun);
    batcher.Add(a, 0, &bindings, Matrix4x4f::identity, 0);
    batcher.Add(b, 0, &bindings, Matrix4x4f::identity, 0);
    VertexChannelBindings other = bindings;
    other.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    batcher.Add(c, 0, &other, Matrix4x4f::identity, 0);
    EXPECT_EQ((std::vector<std::string>{ "particle run a b" }), Calls()) << "other bindings flush";
    batcher.Flush();
    EXPECT_EQ((std::vector<std::string>{ "World 0", "c 0" }), Calls());
}

TEST_F(BatchRendererTest, WhatCannotBatchDrawsAtOnce)
{
    BatchRenderer::SetParticleRenderModeQuery(&ParticleModeOf);
    KindRenderer meshParticles("mesh particles", kRendererParticleSystem, 4), billboards("billboards", kRendererParticleSystem, 0);
    KindRenderer line("line", kRendererLine), mesh("mesh", kRendererMesh);
    BatchRenderer batcher;
    batcher.Add(meshParticles, 2, &bindings, Matrix4x4f::identity, 0);
    EXPECT_EQ((std::vector<std::string>{ "World 0", "mesh particles 2" }), Calls());
    batcher.Add(billboards, 0, &bindings, Matrix4x4f::identity, 0);
    EXPECT_EQ(1, batcher.GetCollectedCount());
    batcher.Add(line, 0, &bindings, Matrix4x4f::identity, 0);
    EXPECT_EQ((std::vector<std::string>{ "World 0", "billboards 0", "World 0", "line 0" }), Calls());
    EXPECT_EQ(0, batcher.GetCollectedCount());

    device.texGenNeedsNormals = true;
    batcher.Add(mesh, 0, &bindings, Matrix4x4f::identity, 4);
    EXPECT_EQ((std::vector<std::string>{ "World 4", "mesh 0" }), Calls()) << "the device forbids world-space batching";
    device.texGenNeedsNormals = false;

    VertexChannelBindings noPosition;
    noPosition.Bind(kShaderChannelColor, kVertexCompColor);
    batcher.Add(mesh, 1, &noPosition, Matrix4x4f::identity, 0);
    EXPECT_EQ((std::vector<std::string>{ "World 0", "mesh 1" }), Calls()) << "no position input";
    EXPECT_EQ(0, batcher.GetCollectedCount());
}
