/*
 * Checks MeshRenderer and MeshFilter without a GPU: a recording device notes draws as strings, and
 * the tests compare that log with the expected calls. The filter tests follow a mesh from the
 * filter to the components that draw it. The draw tests cover the copy baked for a non-uniform
 * scale, the bounds of statically batched renderers, the limits of dynamic batching and how
 * RenderMultiple splits its entries into runs. Making objects can touch the device as well, so
 * tests that compare the log clear it just before the call they examine.
 */
#include <gtest/gtest.h>
#include "Tests/Support/LogCapture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Renderers/RenderersTestFixture.h"
#include "Runtime/Textures/BatchRenderer.h"
#include "Tests/Support/RecordingVBODevice.h"

namespace
{

    // Adds nothing to the base fixture: the filter tests draw nothing, so they need neither the
    // recording device nor channel bindings.
    class MeshFilterTest : public MeshRendererTest
    {
    };

    // Puts a recording device in place for the whole test and binds positions and colours; a test
    // that needs more channels binds them itself.
    class MeshRendererDrawTest : public MeshRendererTest
    {
    protected:
        void SetUp() override
        {
            MeshRendererTest::SetUp();
            bindings.Bind(kShaderChannelVertex, kVertexCompVertex);
            bindings.Bind(kShaderChannelColor, kVertexCompColor);
        }
        static BatchInstanceData EntryOf(MeshRenderer* renderer, int subset = 0)
        {
            AABB box;
            renderer->GetWorldAABB(box);
            return BatchInstanceData{ renderer->GetWorldMatrix(), renderer, subset, renderer->GetTransformType() };
        }
        // A mesh of vertexCount vertices along x with vertex colours (4 channels with normals
        // and uv when asked) and a triangle list over them.
        static Mesh* MeshOfVertices(uint32_t vertexCount, bool fourChannels)
        {
            // Needs at least 3 vertices, since the closing triangle starts at vertexCount - 3. For
            // 30 vertices the loop adds 10 triangles, and with the closing one that makes 33
            // indices.
            std::vector<Vector3f> positions(vertexCount);
            std::vector<Vector3f> normals(vertexCount, Vector3f(0, 0, 1));
            std::vector<Vector2f> uv(vertexCount);
            std::vector<ColorRGBA32> colors(vertexCount, kRedVertex);
            for (uint32_t i = 0; i < vertexCount; i++)
                positions[i] = Vector3f((float)i, (float)(i % 2), 0);
            std::vector<uint32_t> triangles;
            // Leaves over the vertices that do not fill a triangle: with 226 the loop ends at
            // vertex 224, and only the closing triangle reaches vertex 225.
            for (uint32_t i = 0; i + 2 < vertexCount; i += 3)
                triangles.insert(triangles.end(), { i, i + 1, i + 2 });
            // Every vertex is in the sub-mesh's range.
            triangles.insert(triangles.end(), { vertexCount - 3, vertexCount - 2, vertexCount - 1 });
            Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassID(kClassID_Mesh, 0, kMemBaseObject, kCreateObjectDefault));
            mesh->SetVertices(positions.data(), vertexCount);
            mesh->SetColors32(colors.data(), vertexCount);
            if (fourChannels)
            {
                mesh->SetNormals(normals.data(), vertexCount);
                mesh->SetUV(0, uv.data(), vertexCount);
            }
            mesh->SetTriangles(triangles.data(), (uint32_t)triangles.size(), 0, kPrimitiveTriangles);
            return mesh;
        }

        RecordingVBODevice device;
        // Declared after the device, so it is destroyed first and the device outlives its time as
        // the current one.
        ScopedGfxDevice scoped{ device };
        VertexChannelBindings bindings;
    };
}

TEST_F(MeshFilterTest, ARendererAddedLaterGetsTheFiltersMesh)
{
    Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
    GameObject* gameObject = MakeGameObject("late");
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
    filter->SetSharedMesh(mesh);
    // The filter already has its mesh here and is not set again, so the renderer has to pick the
    // mesh up while it is being added.
    MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponent(*gameObject, kClassID_MeshRenderer, nullptr));
    EXPECT_EQ(mesh, renderer->GetCachedMesh());
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetSharedMeshPPtr().GetInstanceID());

    MeshParticleEmitter* emitter = static_cast<MeshParticleEmitter*>(AddComponent(*gameObject, kClassID_MeshParticleEmitter, nullptr));
    ASSERT_NE(nullptr, emitter);
    EXPECT_EQ(mesh->GetInstanceID(), emitter->GetMesh().GetInstanceID());

    // Taking the mesh from the filter must clear it in both the renderer and the emitter; the
    // renderer keeps a raw pointer, which would otherwise go on naming the old mesh.
    filter->SetInstantiatedMesh(nullptr);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_TRUE(emitter->GetMesh().IsNull());
}

TEST_F(MeshFilterTest, InstantiatedMeshIsACopyOwnedByTheFilter)
{
    Mesh* shared = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } }, "Crate");
    MeshRenderer* renderer = MakeMeshObject("crate", shared);
    MeshFilter* filter = renderer->GetGameObject()->QueryComponent<MeshFilter>();
    // The first request replaces the shared mesh by a copy whose owner is the filter. Changes to
    // the copy then leave other users of the shared mesh alone, and later requests must not copy
    // again.
    Mesh* own = filter->GetInstantiatedMesh();
    ASSERT_NE(nullptr, own);
    EXPECT_NE(shared, own);
    EXPECT_STREQ("Crate Instance", own->GetName());
    EXPECT_EQ(filter->GetInstanceID(), own->GetOwner());
    EXPECT_EQ(shared->GetVertexCount(), own->GetVertexCount());
    EXPECT_EQ(shared->GetTotalIndexCount(), own->GetTotalIndexCount());
    EXPECT_EQ(own, renderer->GetCachedMesh()) << "the renderer follows";
    EXPECT_EQ(own, filter->GetInstantiatedMesh()) << "asking again gives the same copy";
}

TEST_F(MeshFilterTest, InstantiatedMeshWithoutAMeshIsANewOneNamedAfterTheFilter)
{
    GameObject* gameObject = MakeGameObject("empty");
    MeshFilter* filter = static_cast<MeshFilter*>(AddComponent(*gameObject, kClassID_MeshFilter, nullptr));
    // With nothing to copy, the filter makes a mesh and keeps it as its own, so the caller never
    // gets null here.
    Mesh* own = filter->GetInstantiatedMesh();
    ASSERT_NE(nullptr, own);
    EXPECT_STREQ("empty", own->GetName());
    EXPECT_EQ(own->GetInstanceID(), filter->GetMeshPPtr().GetInstanceID());
}

TEST_F(MeshRendererDrawTest, NonUniformScaleDrawsABakedCopyUntilTheScaleIsUniform)
{
    Mesh* mesh = MakeQuadMesh({ { -4, -4, 4, 4, kRedVertex } });
    MeshRenderer* renderer = MakeMeshObject("scaled", mesh);
    Transform* transform = TransformOf(renderer->GetGameObject());
    EXPECT_EQ(mesh, renderer->GetMeshToRender());

    transform->SetLocalScale(Vector3f(1, 2, 1));
    Mesh* copy = renderer->GetMeshToRender();
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(mesh, copy);
    // GetVertices fills the caller's array, so it must have room for all 4 vertices of the quad.
    std::vector<Vector3f> positions(4);
    copy->GetVertices(positions.data());
    // Vertex 1 is an upper corner at y = 4, and the y scale of 2 takes it to 8.
    EXPECT_FLOAT_EQ(8.0f, positions[1].y) << "the scale is baked in";
    EXPECT_EQ(copy, renderer->GetMeshToRender()) << "no re-bake without a change";

    // A uniform scale needs no baked copy, so the cached mesh is drawn again. GetMeshToRender is
    // asked first because the scale is checked there; only then is the copy expected to be gone.
    transform->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(mesh, renderer->GetMeshToRender());
    EXPECT_EQ(nullptr, renderer->GetScaledMesh());
}

namespace
{
    // Three quads, one sub-mesh each, as a static batch combines them.
    Mesh* MakeCombinedMesh()
    {
        Mesh* combined = MakeQuadMesh({ { 0, 0, 1, 1, kRedVertex }, { 10, 0, 12, 2, kRedVertex }, { 100, 100, 101, 101, kRedVertex } });
        // The count is set before the loop so that sub-meshes 1 and 2 exist when their triangles
        // are stored.
        combined->SetSubMeshCount(3);
        for (uint32_t k = 0; k < 3; k++)
        {
            // A quad has 4 vertices, so the last one starts at vertex 8 and its indices are 8, 9,
            // 10 and 8, 10, 11.
            const uint32_t b = k * 4;
            const uint32_t quad[6] = { b, b + 1, b + 2, b, b + 2, b + 3 };
            combined->SetTriangles(quad, 6, k, kPrimitiveTriangles);
        }
        combined->RecalculateBounds();
        return combined;
    }
}

TEST_F(MeshRendererDrawTest, StaticallyBatchedRendererHasNoCopyAndBoundsOfItsSubMeshesOnly)
{
    Mesh* combined = MakeCombinedMesh();
    MeshRenderer* renderer = MakeMeshObject("batched", combined);
    // Two materials draw sub-meshes 0 and 1. The third quad, at 100, belongs to the combined mesh
    // but not to this renderer, so it must not widen the bounds.
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(0, 0);
    renderer->SetSubsetIndex(1, 1);
    ASSERT_TRUE(renderer->IsPartOfStaticBatch());
    EXPECT_EQ(combined->GetInstanceID(), renderer->GetStaticBatchIndex());

    // The vertices of a static batch are already in their final place, so a scale set afterwards
    // neither bakes a copy nor stretches the bounds: the top stays at 2 and does not become 6.
    TransformOf(renderer->GetGameObject())->SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_EQ(combined, renderer->GetMeshToRender());
    EXPECT_EQ(nullptr, renderer->GetScaledMesh());

    AABB box;
    renderer->GetWorldAABB(box);
    EXPECT_FLOAT_EQ(0.0f, box.GetMin().x);
    EXPECT_FLOAT_EQ(12.0f, box.GetMax().x);
    EXPECT_FLOAT_EQ(2.0f, box.GetMax().y) << "the hidden identity space, not the scaled transform";

    // Moving the renderer to sub-mesh 2 must replace the old bounds, not add to them: the box now
    // starts at 100 instead of 0.
    renderer->SetMaterialCount(1);
    renderer->SetSubsetIndex(0, 2);
    renderer->GetWorldAABB(box);
    EXPECT_FLOAT_EQ(100.0f, box.GetMin().x);
    EXPECT_FLOAT_EQ(101.0f, box.GetMax().y);
}

TEST_F(MeshRendererDrawTest, DynamicBatchingLimits)
{
    // Each pair sits on both sides of one limit. With four channels, 225 vertices give exactly 900
    // attributes and 226 give 904; with two channels, 300 vertices give only 600, so the limit of
    // 300 vertices decides.
    const struct
    {
        uint32_t vertices;
        bool fourChannels;
        bool batches;
    } cases[] = {
        { 225, true, true }, { 226, true, false }, { 300, false, true }, { 301, false, false },
    };
    for (const auto& c : cases)
    {
        Mesh* mesh = MeshOfVertices(c.vertices, c.fourChannels);
        const uint32_t mask = c.fourChannels ? 0x0F : 0x05;
        EXPECT_EQ(c.batches, CanUseDynamicBatching(*mesh, mask, c.vertices)) << c.vertices;
    }
    // 30 vertices are well inside both limits, so only the stream compression can refuse this
    // mesh.
    Mesh* compressed = MeshOfVertices(30, false);
    compressed->SetStreamCompression(1);
    EXPECT_FALSE(CanUseDynamicBatching(*compressed, 0x05, 30));
    Mesh* noIndices = Create<Mesh>();
    EXPECT_FALSE(CanUseDynamicBatching(*noIndices, 0x05, 0));
}

TEST_F(MeshRendererDrawTest, RunsBatchByKindAndLimits)
{
    // Two entries of one mesh make 60 vertices and 66 indices, as MeshOfVertices gives 33 indices
    // for 30 vertices. The last case uses the mesh size of the first, so only the setting tells
    // them apart.
    const struct
    {
        const char* name;
        uint32_t vertices;
        bool dynamicBatching;
        std::vector<std::string> calls;
    } cases[] = {
        { "small meshes batch dynamically", 30, true, { "BeginDynamic 60 66", "DynamicMesh 30", "DynamicMesh 30", "EndDynamic 0" } },
        { "226 vertices with four channels are drawn alone", 226, true, { "World 0", "World 0" } },
        { "batching off draws one by one", 30, false, { "World 0", "World 0" } },
    };
    for (const auto& c : cases)
    {
        m_Scope->settings->enableDynamicBatching = c.dynamicBatching;
        bindings.Bind(kShaderChannelNormal, kVertexCompNormal);
        bindings.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        Mesh* mesh = MeshOfVertices(c.vertices, true);
        BatchInstanceData entries[2] = { EntryOf(MakeMeshObject("a", mesh, Vector3f(-8, 0, 0))), EntryOf(MakeMeshObject("b", mesh, Vector3f(8, 0, 0))) };
        // Drops whatever was recorded while the objects were made, so the log holds the calls of
        // RenderMultiple alone.
        device.calls.clear();
        MeshRenderer::RenderMultiple(entries, 2, bindings);
        EXPECT_EQ(c.calls, device.calls) << c.name;
    }
}

TEST_F(MeshRendererDrawTest, StaticRunsFormWithBatchingOffAndDifferentTransformTypesNeverJoin)
{
    m_Scope->settings->enableDynamicBatching = false;
    Mesh* combined = MakeCombinedMesh();
    MeshRenderer* renderers[3];
    for (int i = 0; i < 3; i++)
    {
        renderers[i] = MakeMeshObject("part", combined);
        // Gives each renderer its own quad of the combined mesh, which makes it part of a static
        // batch; the 6 in the log is that quad's index count.
        renderers[i]->SetSubsetIndex(0, i);
    }
    BatchInstanceData entries[3] = { EntryOf(renderers[0]), EntryOf(renderers[1]), EntryOf(renderers[2]) };
    device.calls.clear();
    MeshRenderer::RenderMultiple(entries, 3, bindings);
    EXPECT_EQ(std::vector<std::string>({ "BeginStatic", "StaticMesh 6", "StaticMesh 6", "StaticMesh 6", "EndStatic" }), device.calls);
    // The mesh is left fenced after the batch, so code that overwrites its data must wait first,
    // as Mesh::Transfer does when reading.
    EXPECT_TRUE(combined->IsFenced());

    // Changing the middle entry splits the three into runs of one. The outer two still match each
    // other but are not joined across it, since that would change the drawing order.
    entries[1].xformType = 1;
    device.calls.clear();
    MeshRenderer::RenderMultiple(entries, 3, bindings);
    EXPECT_EQ(std::vector<std::string>({ "World 0", "World 1", "World 0" }), device.calls) << "runs of one are drawn alone";
}

TEST_F(MeshRendererDrawTest, MeshesWithoutSubMeshesAreSkipped)
{
    Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
    MeshRenderer* renderer = MakeMeshObject("empty", mesh);
    renderer->Render(0, bindings);
    // The ordinary draw comes first, to show that this mesh does draw while it has a sub-mesh.
    ASSERT_EQ(1u, device.created.size());
    ASSERT_NE(nullptr, device.created[0]);
    EXPECT_EQ(1u, device.created[0]->draws.size());
    // Looking up a sub-mesh with clamping needs at least one, so both drawing paths have to leave
    // before that lookup. RenderMultiple must not even set a world matrix.
    mesh->SetSubMeshCount(0);
    renderer->Render(0, bindings);
    BatchInstanceData entry = EntryOf(renderer);
    device.calls.clear();
    MeshRenderer::RenderMultiple(&entry, 1, bindings);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(MeshRendererDrawTest, ADeletedMeshLeavesNothingToDraw)
{
    Mesh* mesh = MakeQuadMesh({ { -1, -1, 1, 1, kRedVertex } });
    MeshRenderer* renderer = MakeMeshObject("orphan", mesh);
    // The renderer holds the mesh by raw pointer, so the pointer has to be cleared as the mesh is
    // destroyed. The last call then passes by returning early on the null mesh.
    DestroySingleObject(mesh);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    EXPECT_EQ(nullptr, renderer->GetMeshToRender());
    renderer->Render(0, bindings);
}
