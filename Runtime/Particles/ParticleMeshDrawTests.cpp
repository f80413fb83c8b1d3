/*
 * Draws particle systems in mesh mode and checks the chunks that a recording device receives.
 * MakeMesh builds a mesh with chosen vertex and index counts, MakeMeshSystem puts meshes into the
 * renderer's slots and rebuilds its cache, Place sets the particles, and Draw or Render fills
 * device.chunkVBO. The tests then read counts, channel masks and raw vertex bytes from there. They
 * cover vertex contents, the choice of mesh by seed, the limits that split chunks, a refused chunk
 * and the vertex formats.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Particles/ParticleRendererTestFixture.h"
#include "Runtime/Renderers/Mesh.h"

namespace
{
    // Position, colour and uv: the mesh vertex without normals.
    struct PlainMeshVertex
    {
        Vector3f position;
        ColorRGBA32 color;
        float u, v;
    };
    // 12 + 4 + 8 bytes. PlainVerticesOf copies raw chunk bytes into this struct, so padding or a
    // new field would shift every vertex after the first.
    static_assert(sizeof(PlainMeshVertex) == 24, "as the mesh writer lays it out");

    class ParticleMeshDrawTest : public ParticleRendererTest
    {
    protected:
        // vertexCount vertices along x and triangleCount copies of the first triangle.
        Mesh* MakeMesh(uint32_t vertexCount, uint32_t triangleCount, const ColorRGBA32* color = nullptr)
        {
            Mesh* mesh = Create<Mesh>();
            std::vector<Vector3f> positions(vertexCount);
            // Vertex 0 is (0, 0, 0), vertex 1 is (1, 1, 0) and vertex 2 is (2, 0, 0); the tests
            // below use vertex 1 to see scale and rotation.
            for (uint32_t v = 0; v < vertexCount; v++)
                positions[v] = Vector3f(float(v), float(v % 2), 0.0f);
            mesh->SetVertices(positions.data(), vertexCount);
            if (color != nullptr)
            {
                std::vector<ColorRGBA32> colors(vertexCount, *color);
                mesh->SetColors32(colors.data(), vertexCount);
            }
            std::vector<uint32_t> triangles;
            // Repeating one triangle sets the index count apart from the vertex count: 3 vertices
            // and 1000 triangles give 3000 indices. vertexCount must be at least 3 for these
            // indices to be valid.
            for (uint32_t t = 0; t < triangleCount; t++)
                triangles.insert(triangles.end(), { 0, 1, 2 });
            // EXPECT rather than ASSERT, since a fatal gtest assertion cannot be used in a
            // function that returns a value.
            EXPECT_TRUE(mesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles));
            return mesh;
        }

        ParticleSystem* MakeMeshSystem(std::initializer_list<Mesh*> meshes)
        {
            ParticleSystem* system = MakeSystem();
            ParticleSystemRenderer* renderer = RendererOf(*system);
            renderer->SetRenderMode(kParticleRenderMesh);
            int slot = 0;
            // Slots follow the argument order, which is the index ChooseParticleMesh returns. The
            // cache is rebuilt after the slots are filled, so that it reflects them.
            for (Mesh* mesh : meshes)
                renderer->SetMesh(slot++, PPtr<Mesh>(mesh));
            renderer->RebuildMeshCache();
            return system;
        }

        static std::vector<PlainMeshVertex> PlainVerticesOf(const RecordedChunkVBO::Chunk& chunk)
        {
            // Valid for chunks with mask 0x0D alone. With normals a vertex takes 36 bytes instead
            // of 24, and this copy would read the wrong fields.
            std::vector<PlainMeshVertex> vertices(chunk.vertices);
            memcpy(vertices.data(), chunk.vertexBytes.data(), vertices.size() * sizeof(PlainMeshVertex));
            return vertices;
        }
    };
}

TEST_F(ParticleMeshDrawTest, EachParticleGetsACopyOfTheMeshAtItsPlaceAndSize)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    ParticleSystem* system = MakeMeshSystem({ MakeMesh(3, 1, &white) });
    PlacedParticle particle;
    particle.position = Vector3f(1.0f, 2.0f, 3.0f);
    particle.size = 2.0f;
    particle.color = ColorRGBA32(10, 200, 30, 128);
    // Two particles, so that the index offset shows: the second copy's 0, 1, 2 must become 3, 4,
    // 5.
    Place(*system, { particle, particle });
    Draw(*system);
    // ASSERT stops the test here, because the next line reads chunk 0.
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    const RecordedChunkVBO::Chunk& chunk = device.chunkVBO.chunks[0];
    EXPECT_EQ(0x0Du, chunk.channelMask) << "position, colour and uv";
    EXPECT_EQ(kDrawIndexedTriangles, chunk.mode);
    EXPECT_EQ(6u, chunk.vertices);
    EXPECT_EQ(6u, chunk.indices);
    EXPECT_EQ((std::vector<uint16_t>{ 0, 1, 2, 3, 4, 5 }), std::vector<uint16_t>(chunk.indexData.begin(), chunk.indexData.begin() + 6));
    const std::vector<PlainMeshVertex> v = PlainVerticesOf(chunk);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), v[0].position);
    EXPECT_EQ(Vector3f(3.0f, 4.0f, 3.0f), v[1].position) << "(1, 1, 0) scaled by 2 from the particle";
    EXPECT_EQ(particle.color, v[0].color) << "a white mesh passes the particle colour";
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, device.GetWorldMatrix(), 1e-6f)) << "a local-space system drawn alone: no transform here";
}

TEST_F(ParticleMeshDrawTest, MeshColoursMultiplyAndRotationTurnsAboutTheAxis)
{
    const ColorRGBA32 grey(127, 0, 255, 255);
    ParticleSystem* system = MakeMeshSystem({ MakeMesh(3, 1, &grey) });
    PlacedParticle particle;
    particle.position = Vector3f(0.0f, 0.0f, 0.0f);
    particle.rotation = 3.14159265f / 2.0f;
    particle.color = ColorRGBA32(200, 200, 200, 200);
    Place(*system, { particle });
    Draw(*system);
    const std::vector<PlainMeshVertex> v = PlainVerticesOf(device.chunkVBO.chunks.at(0));
    // Channel by channel, 200 x 127 / 255 is 99.6 and must round to 100, where cutting off would
    // give 99. 0 stays 0, and 255 passes 200 through.
    EXPECT_EQ(ColorRGBA32(100, 0, 200, 200), v[0].color);
    // A quarter turn about +z takes (1, 1, 0) to (-1, 1, 0).
    EXPECT_NEAR(-1.0f, v[1].position.x, 1e-5f);
    EXPECT_NEAR(1.0f, v[1].position.y, 1e-5f);
}

TEST_F(ParticleMeshDrawTest, ParticlesPickTheirMeshByTheirSeed)
{
    ParticleSystem* system = MakeMeshSystem({ MakeMesh(3, 1), MakeMesh(5, 2) });
    std::vector<PlacedParticle> placed(40);
    uint32_t expectedVertices = 0, expectedIndices = 0;
    for (size_t i = 0; i < placed.size(); i++)
    {
        placed[i].randomSeed = uint32_t(i * 7919 + 13);
        const int mesh = ChooseParticleMesh(placed[i].randomSeed, 2);
        // The salt is written out instead of using kParticleMeshChoiceSalt, so a change to that
        // constant fails here. With two meshes the split is at 0.5, and 0.5 itself belongs to the
        // first.
        const float u = ParticleRandom01(placed[i].randomSeed, 0xBC524E5Fu);
        EXPECT_EQ(u <= 0.5f ? 0 : 1, mesh) << i;
        expectedVertices += mesh == 0 ? 3 : 5;
        expectedIndices += mesh == 0 ? 3 : 6;
    }
    Place(*system, placed);
    Draw(*system);
    // Even if all 40 particles took the larger mesh there would be 240 indices, far below the
    // limit, so one chunk must hold them.
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    EXPECT_EQ(expectedVertices, device.chunkVBO.chunks[0].vertices);
    EXPECT_EQ(expectedIndices, device.chunkVBO.chunks[0].indices);
    // 40 particles of the first mesh alone would give exactly 120 vertices, and of the second
    // alone 200; a total strictly between them needs both.
    EXPECT_GT(expectedVertices, 40u * 3) << "both meshes are used";
    EXPECT_LT(expectedVertices, 40u * 5);
}

TEST_F(ParticleMeshDrawTest, ChunksStayBelow32000Indices)
{
    // 3000 indices a particle: ten fit (30000), an eleventh would reach 33000.
    ParticleSystem* system = MakeMeshSystem({ MakeMesh(3, 1000) });
    // 25 particles split into 10, 10 and 5. At 3 vertices each, a chunk holds 30 at most, so the
    // index limit alone forces the split.
    std::vector<PlacedParticle> placed(25);
    Place(*system, placed);
    Draw(*system);
    ASSERT_EQ(3u, device.chunkVBO.chunks.size());
    EXPECT_EQ(30000u, device.chunkVBO.chunks[0].indices);
    EXPECT_EQ(30000u, device.chunkVBO.chunks[1].indices);
    EXPECT_EQ(15000u, device.chunkVBO.chunks[2].indices);
    for (const RecordedChunkVBO::Chunk& chunk : device.chunkVBO.chunks)
        EXPECT_EQ(1, chunk.draws);
}

TEST_F(ParticleMeshDrawTest, AMeshThatAloneReachesALimitIsLeftOut)
{
    // 32001 indices never fit a chunk: left out, the next mesh takes its place.
    Mesh* huge = MakeMesh(3, 10667);
    // 3 x 10667. The check guards the premise of the test: a smaller count could fit a chunk and
    // be drawn.
    ASSERT_EQ(32001u, huge->GetSubMeshFast(0).indexCount);
    ParticleSystem* alone = MakeMeshSystem({ huge });
    Place(*alone, std::vector<PlacedParticle>(3));
    Draw(*alone);
    EXPECT_TRUE(NothingDrawn());

    ParticleSystem* mixed = MakeMeshSystem({ huge, MakeMesh(3, 1) });
    Place(*mixed, std::vector<PlacedParticle>(3));
    Draw(*mixed);
    // The first draw left no chunk, so this one comes from the mixed system. All three particles
    // show the small mesh, whatever their seeds: 3 x 3 vertices.
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    EXPECT_EQ(9u, device.chunkVBO.chunks[0].vertices);
}

TEST_F(ParticleMeshDrawTest, ARefusedChunkLeavesTheRestUndrawn)
{
    ParticleSystem* system = MakeMeshSystem({ MakeMesh(3, 1000) });
    // The same load as in the 32000 index test, which takes three chunks when none is refused. One
    // request therefore means that drawing stopped at the first refusal.
    Place(*system, std::vector<PlacedParticle>(25));
    device.chunkVBO.refuse = true;
    Draw(*system);
    EXPECT_EQ(1, device.chunkVBO.requests);
}

TEST_F(ParticleMeshDrawTest, TheChannelSetChoosesTheVertexFormat)
{
    Mesh* mesh = MakeMesh(3, 1);
    const Vector3f normals[3] = { Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1) };
    mesh->SetNormals(normals, 3);
    // w is -1 so that a writer that always put 1 there would be caught.
    const Vector4f tangents[3] = { Vector4f(1, 0, 0, -1), Vector4f(1, 0, 0, -1), Vector4f(1, 0, 0, -1) };
    mesh->SetTangents(tangents, 3);
    ParticleSystem* system = MakeMeshSystem({ mesh });
    PlacedParticle particle;
    particle.rotation = 3.14159265f;
    Place(*system, { particle });

    // Render is called directly here to pass chosen bindings. The normal adds bit 0x02 to the
    // plain mask 0x0D, and the tangent adds 0x20 on top.
    VertexChannelBindings withNormals;
    withNormals.Bind(kShaderChannelNormal, kVertexCompNormal);
    RendererOf(*system)->Render(0, withNormals);
    EXPECT_EQ(0x0Fu, device.chunkVBO.chunks.at(0).channelMask);

    VertexChannelBindings withTangents;
    withTangents.Bind(kShaderChannelTangent, kVertexCompTexCoord);
    RendererOf(*system)->Render(0, withTangents);
    // Chunks of both Render calls stay in the list, so the second call's chunk is at index 1.
    const RecordedChunkVBO::Chunk& chunk = device.chunkVBO.chunks.at(1);
    EXPECT_EQ(0x2Fu, chunk.channelMask) << "a tangent brings the normal";
    // Position 12, normal 12, colour 4, uv 8, tangent 16.
    float tangent[4];
    // The tangent starts after 12 + 12 + 4 + 8 = 36 bytes. The offset holds only while the normal
    // is present, as the mask above confirms.
    memcpy(tangent, chunk.vertexBytes.data() + 36, sizeof(tangent));
    EXPECT_NEAR(-1.0f, tangent[0], 1e-5f) << "turned half round +z";
    EXPECT_EQ(-1.0f, tangent[3]) << "w kept";
}

TEST_F(ParticleMeshDrawTest, MeshModeMarksTheStoresForTheAxisOfRotation)
{
    ParticleSystem* system = MakeMeshSystem({ MakeMesh(3, 1) });
    system->Emit(2);
    // Setting mesh mode, rebuilding the cache and emitting do not mark the stores;
    // PrepareForUpdate does, for both the live and the staging particles.
    EXPECT_FALSE(system->GetParticles().UsesAxisOfRotation());
    system->PrepareForUpdate(0.0f, false);
    EXPECT_TRUE(system->GetParticles().UsesAxisOfRotation());
    EXPECT_TRUE(system->GetStagingParticles().UsesAxisOfRotation());
}
