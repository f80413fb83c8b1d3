/*
 * Draws legacy particles through a recording device and checks the vertices, texture frames,
 * bounds and update queue that result. The fixture builds one object with an emitter and a
 * renderer and stops the emitter from emitting. Add then places particles by hand, and
 * DrawnVertices renders them and copies back the recorded bytes. Rendering can reorder the
 * emitter's array, so particle indices may change after a draw.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleRendererTestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/VectorExpectations.h"

namespace
{
    // The recorded bytes are copied straight into this struct, so its layout must match what the
    // renderer writes: 12 + 12 + 4 + 8 = 36 bytes.
    struct LegacyVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
        float u, v;
    };

    // An emitter that emits nothing by itself and its renderer, before the recording device and
    // the orthographic camera of 32 x 32 world units looking along +z.
    class LegacyRendererTest : public ParticleRendererTest
    {
    protected:
        void SetUp() override
        {
            // The base set-up comes first, because the lines below build on what it prepares.
            ParticleRendererTest::SetUp();
            device.chunkVBO.vertexSize = sizeof(LegacyVertex);
            // Created inactive, and activated only once both components are in place.
            m_Object = MakeGameObject("legacy", false);
            m_Emitter = static_cast<ParticleEmitter*>(AddComponent(*m_Object, kClassID_EllipsoidParticleEmitter, nullptr));
            m_Renderer = static_cast<ParticleRenderer*>(AddComponent(*m_Object, kClassID_ParticleRenderer, nullptr));
            m_Object->Activate();
            m_Emitter->SetEmit(false);
        }

        void Add(const Vector3f& position, float size, float energy = 1.0f, float startEnergy = 1.0f)
        {
            m_Emitter->EmitOne(position, Vector3f(0.0f, 0.0f, 0.0f), size, 1.0f, ColorRGBA32(10, 20, 30, 40), 0.0f, 0.0f);
            // The particle just emitted is the last in the array. Its energies are overwritten
            // here to set how much of its life is left.
            Particle& p = m_Emitter->GetParticleArray().back();
            p.energy = energy;
            p.startEnergy = startEnergy;
        }

        std::vector<LegacyVertex> DrawnVertices()
        {
            m_Renderer->Render(0, channels);
            // Looks only at the first chunk; at() throws if nothing was drawn, so a test cannot go
            // on with an empty record.
            const RecordedChunkVBO::Chunk& chunk = device.chunkVBO.chunks.at(0);
            std::vector<LegacyVertex> vertices(chunk.vertices);
            memcpy(vertices.data(), chunk.vertexBytes.data(), vertices.size() * sizeof(LegacyVertex));
            return vertices;
        }

        GameObject* m_Object = nullptr;
        ParticleEmitter* m_Emitter = nullptr;
        ParticleRenderer* m_Renderer = nullptr;
    };
}

TEST_F(LegacyRendererTest, TileCountsGiveTheSheetsFramesRowByRowFromTheTop)
{
    EXPECT_TRUE(m_Renderer->GetUVFrames().empty()) << "one tile: the whole texture";
    m_Renderer->SetUVAnimationXTile(2);
    m_Renderer->SetUVAnimationYTile(2);
    // y counts from the bottom of the texture, so the top row comes first with y = 0.5.
    const LegacyUVFrame expected[] = { { 0.0f, 0.5f, 0.5f, 0.5f }, { 0.5f, 0.5f, 0.5f, 0.5f }, { 0.0f, 0.0f, 0.5f, 0.5f }, { 0.5f, 0.0f, 0.5f, 0.5f } };
    ASSERT_EQ(4u, m_Renderer->GetUVFrames().size());
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(expected[i].x, m_Renderer->GetUVFrames()[i].x) << i;
        EXPECT_EQ(expected[i].y, m_Renderer->GetUVFrames()[i].y) << i;
        EXPECT_EQ(0.5f, m_Renderer->GetUVFrames()[i].width);
        EXPECT_EQ(0.5f, m_Renderer->GetUVFrames()[i].height);
    }

    // 4 frames, cycles 1: a newborn shows frame 0, a quarter of its life left frame 3.
    Particle p = {};
    p.startEnergy = 2.0f;
    // Slightly more energy than at the start makes the elapsed share negative; the frame must
    // still be 0.
    p.energy = 2.001f;
    EXPECT_EQ(0, m_Renderer->FrameOf(p));
    // 0.5 of 2 is a quarter left, so three quarters have passed, and 0.75 * 4 gives frame 3.
    p.energy = 0.5f;
    EXPECT_EQ(3, m_Renderer->FrameOf(p));
    // The frame number goes far beyond the range of int, so the test asks only that it does not
    // turn negative.
    m_Renderer->SetUVAnimationCycles(1e30f);
    EXPECT_GE(m_Renderer->FrameOf(p), 0) << "a huge frame number saturates";

    LogEntryCapture log;
    m_Renderer->SetUVAnimationXTile(300);
    m_Renderer->SetUVAnimationYTile(300);
    EXPECT_TRUE(m_Renderer->GetUVFrames().empty());
    EXPECT_EQ(1, log.Count("UV animation of 300 x 300 tiles is too large; the whole texture is used"));
    // In 32 bits 0x7FFFFFFF * 300 would wrap to -300, which would slip under a plain upper limit.
    m_Renderer->SetUVAnimationXTile(0x7FFFFFFF);
    EXPECT_TRUE(m_Renderer->GetUVFrames().empty()) << "no overflow into a small count";
}

TEST_F(LegacyRendererTest, TheRendererIsVisibleOnlyWithParticlesAndLeavesTheUpdatesWithoutAnEmitter)
{
    m_Renderer->UpdateRenderer();
    EXPECT_FALSE(m_Renderer->GetRenderable());
    Add(Vector3f(0.0f, 0.0f, 5.0f), 1.0f);
    m_Renderer->UpdateRenderer();
    EXPECT_TRUE(m_Renderer->GetRenderable());

    // An update of the emitter should queue the renderer without the test asking the renderer for
    // it.
    m_Emitter->SetEnabled(true);
    m_Emitter->UpdateParticleEmitter(0.02f);
    EXPECT_TRUE(m_Renderer->IsPendingUpdate()) << "the emitter queues its renderer";

    GameObject* alone = MakeGameObject("alone", false);
    ParticleRenderer* lone = static_cast<ParticleRenderer*>(AddComponent(*alone, kClassID_ParticleRenderer, nullptr));
    alone->Activate();
    // Set by hand, so that the check below sees the flag being cleared and not one that was never
    // set.
    lone->SetPendingUpdate(true);
    lone->UpdateRenderer();
    EXPECT_FALSE(lone->IsPendingUpdate()) << "no emitter: the renderer leaves the updates";
}

TEST_F(LegacyRendererTest, ABillboardIsFourVerticesOf36BytesFacingTheCamera)
{
    Add(Vector3f(1.0f, 2.0f, 5.0f), 2.0f);
    const std::vector<LegacyVertex> v = DrawnVertices();
    const RecordedChunkVBO::Chunk& chunk = device.chunkVBO.chunks.at(0);
    EXPECT_EQ(0xFu, chunk.channelMask);
    EXPECT_EQ(int(kDrawQuads), chunk.mode);
    ASSERT_EQ(4u, v.size());
    // The recorded positions are in camera space, so the centre is converted before the corners
    // are added.
    const Vector3f centre = InCamera(Vector3f(1.0f, 2.0f, 5.0f));
    // A size of 2 reaches 1 to each side. The corners run clockwise from the top left, and the
    // texture coordinates below follow the same order.
    const Vector3f corners[4] = { Vector3f(-1, 1, 0), Vector3f(1, 1, 0), Vector3f(1, -1, 0), Vector3f(-1, -1, 0) };
    const float uvs[4][2] = { { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 0 } };
    for (int k = 0; k < 4; k++)
    {
        ExpectVectorNear(centre + corners[k], v[k].position, "corner");
        ExpectVectorNear(Vector3f(0.0f, 0.0f, 1.0f), v[k].normal, "normal");
        EXPECT_EQ(ColorRGBA32(10, 20, 30, 40).GetPacked(), v[k].color.GetPacked());
        EXPECT_EQ(uvs[k][0], v[k].u);
        EXPECT_EQ(uvs[k][1], v[k].v);
    }
}

TEST_F(LegacyRendererTest, TheDrawnSizeStopsAtItsShareOfTheViewportWidth)
{
    // 32 world units across, a quarter of them at most.
    Add(Vector3f(0.0f, 0.0f, 5.0f), 20.0f);
    const std::vector<LegacyVertex> v = DrawnVertices();
    // Corners 0 and 1 are top left and top right, so their distance is the drawn width: 8 instead
    // of the requested 20.
    EXPECT_NEAR(8.0f, v[1].position.x - v[0].position.x, 1e-4f);
}

TEST_F(LegacyRendererTest, TheSortedModeOrdersTheEmittersOwnArrayFarthestFirst)
{
    m_Renderer->renderMode = kLegacySortedBillboard;
    // Added in an order that is neither ascending nor descending, so an array left unsorted or
    // merely reversed fails.
    Add(Vector3f(0.0f, 0.0f, 2.0f), 1.0f);
    Add(Vector3f(0.0f, 0.0f, 9.0f), 1.0f);
    Add(Vector3f(0.0f, 0.0f, 5.0f), 1.0f);
    // Called only for its effect: drawing in this mode sorts the emitter's array in place, so the
    // vertices are ignored.
    DrawnVertices();
    const ParticleArray& particles = m_Emitter->GetParticleArray();
    EXPECT_EQ(9.0f, particles[0].position.z);
    EXPECT_EQ(5.0f, particles[1].position.z);
    EXPECT_EQ(2.0f, particles[2].position.z);
}

TEST_F(LegacyRendererTest, AVerticalBillboardSeenFromStraightAboveHasNoWidth)
{
    m_Renderer->renderMode = kLegacyVerticalBillboard;
    // A quarter turn about x makes the camera look down along -y, straight at the particle below.
    // The billboard's upright axis is then parallel to the view.
    TransformOf(CurrentCamera().GetGameObject())->SetRotation(EulerToQuaternion(Vector3f(1.5707964f, 0.0f, 0.0f)));
    Add(Vector3f(0.0f, -5.0f, 0.0f), 2.0f);
    const std::vector<LegacyVertex> v = DrawnVertices();
    ExpectVectorNear(v[0].position, v[1].position, "left and right corners meet", 1e-4f);
    ExpectVectorNear(v[3].position, v[2].position, "left and right corners meet", 1e-4f);
}

TEST_F(LegacyRendererTest, TheBoundsArePaddedByTheLargestSizeAndInTheStretchedModeByTheTails)
{
    Add(Vector3f(1.0f, 2.0f, 3.0f), 1.0f);
    Add(Vector3f(-1.0f, 0.0f, 3.0f), 1.0f);
    // Larger than either particle's size of 1, which shows that the padding uses this stored
    // maximum and not the sizes in the array.
    m_Emitter->GetInfo().maxParticleSize = 2.0f;
    m_Renderer->SetTransformDirty();
    // Half the diagonal of a square with side 2, about 1.414, which is as far as a corner can
    // reach when the billboard turns.
    const float pad = 2.0f * 0.70710677f;
    AABB world;
    m_Renderer->GetWorldAABB(world);
    ExpectVectorNear(Vector3f(-1.0f - pad, 0.0f - pad, 3.0f - pad), world.GetMin(), "min");
    ExpectVectorNear(Vector3f(1.0f + pad, 2.0f + pad, 3.0f + pad), world.GetMax(), "max");

    m_Renderer->renderMode = kLegacyStretched;
    m_Renderer->lengthScale = 1.0f;
    // The speed of 4 only gives the tail its direction. Its length is lengthScale times the size,
    // 1 * 1, so the lowest z is 3 - 1 - 1.414, about 0.586.
    m_Emitter->GetParticleArray()[0].velocity = Vector3f(0.0f, 0.0f, 4.0f);
    // The mode, scale and velocity were assigned directly, so the bounds are marked as out of date
    // before they are read again.
    m_Renderer->SetDirty();
    m_Renderer->GetWorldAABB(world);
    EXPECT_NEAR(3.0f - 1.0f - pad, world.GetMin().z, 1e-5f) << "the tail one size behind";
}
