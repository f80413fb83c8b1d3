/*
 * Draws particle systems through a device that records its chunks, then reads the vertices back
 * and compares them with values worked out by hand. Particles are placed directly in the stores,
 * so a test controls position, size, age and velocity without running emission. Recorded vertices
 * are in camera space, so expected world points are converted first. Some tests call the quad
 * writer or the batched draw themselves to get at sheet frames and grouping. A second draw in the
 * same test needs the recorded chunks cleared, as they accumulate.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Particles/ParticleRendererTestFixture.h"
#include "Runtime/Player/DestroyObject.h"
#include "Runtime/Renderers/Mesh.h"
#include "Runtime/Textures/BatchRenderer.h"

namespace
{
    using ParticleSystemRendererTest = ParticleRendererTest;

    // Adds a system to an existing game object, which lets a test build a hierarchy. The system
    // brings a renderer with it, so a test that needs a renderless descendant has to destroy that
    // renderer.
    ParticleSystem* AddSystem(Duroz::GameObject& gameObject)
    {
        ParticleSystem* system = static_cast<ParticleSystem*>(AddComponent(gameObject, kClassID_ParticleSystem, nullptr));
        system->GetShapeModule().enabled = false;
        return system;
    }

    // The mean of the four corners gives back the particle's position in camera space. Quads lie
    // one after another, so quad 2 is made of vertices 8 to 11.
    Vector3f QuadCentre(const std::vector<ParticleQuadVertex>& vertices, size_t quad)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        for (size_t k = 0; k < 4; k++)
            sum = sum + vertices[quad * 4 + k].position;
        return sum * 0.25f;
    }
}

TEST_F(ParticleSystemRendererTest, ANewRendererHasTheDefaultSettingsAndIsOfTypeEight)
{
    // The fixture adds the renderer along with the system and changes none of the values checked
    // here.
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(kRendererParticleSystem, renderer->GetRendererType());
    EXPECT_EQ(0, renderer->GetRenderMode());
    EXPECT_EQ(0, renderer->GetSortMode());
    EXPECT_EQ(0.5f, renderer->GetMaxParticleSize());
    EXPECT_EQ(2.0f, renderer->GetLengthScale());
    EXPECT_EQ(1.0f, renderer->GetNormalDirection());
    EXPECT_EQ(0.0f, renderer->GetSortingFudge());
}

TEST_F(ParticleSystemRendererTest, TheConsistencyCheckRepairsSizeAndNormalDirection)
{
    ParticleSystemRenderer* renderer = RendererOf(*MakeSystem());
    // Values outside the range on either side: -1 is raised to 0, 2 is lowered to 1 and, further
    // down, -0.5 is raised to 0. The setters take them unchanged, so it is the check that repairs
    // them.
    renderer->SetMaxParticleSize(-1.0f);
    renderer->SetNormalDirection(2.0f);
    renderer->CheckConsistency();
    EXPECT_EQ(0.0f, renderer->GetMaxParticleSize());
    EXPECT_EQ(1.0f, renderer->GetNormalDirection());
    renderer->SetNormalDirection(-0.5f);
    renderer->CheckConsistency();
    EXPECT_EQ(0.0f, renderer->GetNormalDirection());
}

TEST_F(ParticleSystemRendererTest, NoSystemOrNoCameraDrawsNothing)
{
    // The first case: a renderer whose game object has no particle system, drawn directly because
    // there is no system to hand to Draw.
    GameObject* lone = MakeGameObject("lone");
    ParticleSystemRenderer* alone = static_cast<ParticleSystemRenderer*>(AddComponent(*lone, kClassID_ParticleSystemRenderer, nullptr));
    alone->Render(0, channels);
    EXPECT_TRUE(NothingDrawn());

    ParticleSystem* system = MakeSystem();
    // The second case needs live particles, otherwise the empty count would already explain why
    // nothing is drawn.
    PlaceRow(*system, 3);
    DropCamera();
    Draw(*system);
    EXPECT_TRUE(NothingDrawn());
}

TEST_F(ParticleSystemRendererTest, ABillboardAtRotationZeroHasItsCornersAroundTheCentre)
{
    ParticleSystem* system = MakeSystem();
    // Size 2 puts each edge one unit from the centre, so the expected corner offsets are plain
    // ones.
    PlacedParticle particle;
    particle.position = Vector3f(1.0f, 2.0f, 5.0f);
    particle.size = 2.0f;
    particle.color = ColorRGBA32(10, 20, 30, 40);
    Place(*system, { particle });
    Draw(*system);
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    const RecordedChunkVBO::Chunk& chunk = device.chunkVBO.chunks[0];
    EXPECT_EQ(uint32_t(kParticleQuadChannelMask), chunk.channelMask);
    EXPECT_EQ(kDrawQuads, chunk.mode);
    EXPECT_EQ(4u, chunk.vertices);
    // The chunk uses quad topology, so the four vertices need no indices.
    EXPECT_EQ(0u, chunk.indices);
    EXPECT_EQ(1, chunk.draws);
    const std::vector<ParticleQuadVertex> v = QuadsOf(chunk);
    // Quads are written in camera space, which makes the converted position the expected centre.
    const Vector3f p = InCamera(particle.position);
    // The corner order is top left, top right, bottom right, bottom left, with v = 1 along the
    // top; other tests here rely on this order.
    const float offsets[4][2] = { { -1, 1 }, { 1, 1 }, { 1, -1 }, { -1, -1 } };
    const float uvs[4][2] = { { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 0 } };
    for (int k = 0; k < 4; k++)
    {
        EXPECT_FLOAT_EQ(p.x + offsets[k][0], v[k].position.x) << k;
        EXPECT_FLOAT_EQ(p.y + offsets[k][1], v[k].position.y) << k;
        EXPECT_FLOAT_EQ(p.z, v[k].position.z) << k;
        EXPECT_EQ(particle.color, v[k].color);
        EXPECT_EQ(uvs[k][0], v[k].u);
        EXPECT_EQ(uvs[k][1], v[k].v);
        EXPECT_EQ(uvs[k][0], v[k].nextU) << "the next frame's cell without a sheet";
        EXPECT_EQ(0.0f, v[k].blend);
    }
    // The draw leaves the world matrix at identity but restores the view.
    EXPECT_TRUE(device.GetWorldMatrix().IsIdentity(1e-6f));
    EXPECT_TRUE(CompareApproximately(CurrentCamera().GetWorldToCameraMatrix(), device.GetViewMatrix(), 1e-6f)) << "the view matrix is given back";
}

TEST_F(ParticleSystemRendererTest, AMaxParticleSizeOfZeroCollapsesTheQuads)
{
    ParticleSystem* system = MakeSystem();
    // The limit multiplies into the width a particle may have, so zero leaves no extent whatever
    // the particle's size.
    RendererOf(*system)->SetMaxParticleSize(0.0f);
    PlaceRow(*system, 2);
    Draw(*system);
    const std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks.at(0));
    // The quads are still written; their four corners just coincide.
    for (int k = 1; k < 4; k++)
        EXPECT_EQ(v[0].position, v[k].position);
}

TEST_F(ParticleSystemRendererTest, TheSizeLimitIsAShareOfTheViewWidth)
{
    ParticleSystem* system = MakeSystem();
    PlacedParticle big;
    big.position = Vector3f(0.0f, 0.0f, 5.0f);
    // Far above the limit, so the drawn width is the limit itself: the default share 0.5 of 32
    // units gives 16.
    big.size = 100.0f;
    Place(*system, { big });
    Draw(*system);
    const std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks.at(0));
    // Corners 0 and 1 are the ends of the top edge, so their distance is the width.
    EXPECT_FLOAT_EQ(16.0f, v[1].position.x - v[0].position.x) << "half of the 32 units the camera sees";

    ParticleCameraTerms perspective = { 2.0f, false, 0.5f, Vector3f(0.0f, 0.0f, 0.0f) };
    ParticleDrawConstants constants;
    PrepareParticleDrawConstants(*RendererOf(*system), perspective, Matrix4x4f::identity, Matrix4x4f::identity, 1, 1, false, constants);
    // The limit is a linear function of camera-space z, and points in front of the camera have
    // negative z. A limit of 4 at -2 and of 8 at -4 means a slope of -2 and an offset of 0.
    const float near = constants.sizeSlope * -2.0f + constants.sizeOffset;
    const float far = constants.sizeSlope * -4.0f + constants.sizeOffset;
    EXPECT_FLOAT_EQ(4.0f, near);
    EXPECT_FLOAT_EQ(2.0f * near, far) << "twice as far, twice as large";
}

TEST_F(ParticleSystemRendererTest, FixedPlaneQuadsHaveHalfTheSizeAsHalfDiagonal)
{
    // Both fixed-plane modes share the rule: the size is the diagonal, so size 3 puts each corner
    // 1.5 from the centre and not the edges as for a billboard.
    for (int mode : { kParticleRenderHorizontal, kParticleRenderVertical })
    {
        // Chunks of the previous pass would otherwise be found at index 0.
        device.chunkVBO.chunks.clear();
        ParticleSystem* system = MakeSystem();
        RendererOf(*system)->SetRenderMode(mode);
        PlacedParticle particle;
        particle.position = Vector3f(1.0f, 1.0f, 5.0f);
        particle.size = 3.0f;
        // A rotation that is no multiple of a quarter turn shows that the distance does not depend
        // on it.
        particle.rotation = 0.3f;
        Place(*system, { particle });
        Draw(*system);
        const std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks.at(0));
        const Vector3f p = InCamera(particle.position);
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR(1.5f, Magnitude(v[k].position - p), 1e-5f) << mode << " " << k;
        // Neighbouring corners at equal distance and at right angles, seen from the centre, make a
        // square.
        EXPECT_NEAR(0.0f, Dot(v[0].position - p, v[1].position - p), 1e-5f) << "a square";
        DestroyObjectImmediate(system->GetGameObject());
    }
}

TEST_F(ParticleSystemRendererTest, AHorizontalQuadLiesInTheWorldXZPlane)
{
    PlacedParticle particle;
    // At height 0, so every corner must come back with a world y of 0.
    particle.position = Vector3f(0.0f, 0.0f, 5.0f);
    particle.size = 2.0f;
    const std::vector<ParticleQuadVertex> v = DrawOne(kParticleRenderHorizontal, particle);
    // The vertices are in camera space, and only in world space can the plane be checked.
    const Matrix4x4f toWorld = CurrentCamera().GetCameraToWorldMatrix();
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(0.0f, toWorld.MultiplyPoint3(v[k].position).y, 1e-5f);
}

// Without a velocity there is no direction to stretch along. The corners fall together in pairs at
// half the size, one unit either side of the centre, so the quad has no area.
TEST_F(ParticleSystemRendererTest, AStillStretchedParticleIsAQuadAlongTheCameraX)
{
    PlacedParticle particle;
    particle.position = Vector3f(0.0f, 0.0f, 5.0f);
    particle.size = 2.0f;
    const std::vector<ParticleQuadVertex> v = DrawOne(kParticleRenderStretched, particle);
    const Vector3f p = InCamera(particle.position);
    EXPECT_EQ(p + Vector3f(1, 0, 0), v[0].position);
    EXPECT_EQ(p + Vector3f(1, 0, 0), v[1].position);
    EXPECT_EQ(p - Vector3f(1, 0, 0), v[2].position);
    EXPECT_EQ(p - Vector3f(1, 0, 0), v[3].position);
}

TEST_F(ParticleSystemRendererTest, TheStretchUsesTheSizeBeforeTheLimitAndTheWidthAfterIt)
{
    PlacedParticle particle;
    particle.position = Vector3f(0.0f, 0.0f, 5.0f);
    // Above the 16-unit limit on purpose, so that the limited and the unlimited size give
    // different results.
    particle.size = 100.0f;
    particle.velocity = Vector3f(1.0f, 0.0f, 0.0f);
    const std::vector<ParticleQuadVertex> v = DrawOne(kParticleRenderStretched, particle);
    const Vector3f p = InCamera(particle.position);
    // Length scale 2 x size 100 / speed 1 behind the head; width half the 16-unit limit.
    EXPECT_FLOAT_EQ(p.x, v[0].position.x) << "u starts at the head";
    // Had the stretch used the limited size, the tail would lie at 2 x 16 = 32 units and not at
    // 200.
    EXPECT_FLOAT_EQ(p.x - 200.0f, v[1].position.x);
    EXPECT_FLOAT_EQ(p.x - 200.0f, v[2].position.x);
    EXPECT_FLOAT_EQ(p.x, v[3].position.x);
    // The width does use the limited size: half of 16 on each side.
    EXPECT_FLOAT_EQ(8.0f, std::fabs(v[0].position.y - p.y));
    // Corners 0 and 3 are the two sides of the head, so they lie mirrored about the particle.
    EXPECT_FLOAT_EQ(-(v[0].position.y - p.y), v[3].position.y - p.y);
}

TEST_F(ParticleSystemRendererTest, NormalDirectionZeroGivesUnitOutwardNormalsAndOneGivesTheFacingTerm)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    PlacedParticle particle;
    particle.position = Vector3f(2.0f, 1.0f, 5.0f);
    particle.size = 2.0f;
    particle.rotation = 0.4f;
    Place(*system, { particle });
    const Matrix4x4f toWorld = CurrentCamera().GetCameraToWorldMatrix();
    // The stretched mode is left out because its normals follow another rule, tested separately
    // below.
    for (int mode : { kParticleRenderBillboard, kParticleRenderHorizontal, kParticleRenderVertical })
    {
        device.chunkVBO.chunks.clear();
        renderer->SetRenderMode(mode);
        renderer->SetNormalDirection(0.0f);
        Draw(*system);
        const std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks.at(0));
        const Vector3f p = InCamera(particle.position);
        for (int k = 0; k < 4; k++)
        {
            EXPECT_NEAR(1.0f, Magnitude(v[k].normal), 1e-5f) << mode;
            // Corner positions are in camera space and normals in world space, so the offset from
            // the centre is rotated into the world before the two are compared.
            const Vector3f outward = Normalize(toWorld.MultiplyVector3(v[k].position - p));
            // For two unit vectors a dot product of 1 means the same direction.
            EXPECT_NEAR(1.0f, Dot(outward, v[k].normal), 1e-5f) << mode << " " << k;
        }
    }
    device.chunkVBO.chunks.clear();
    renderer->SetRenderMode(kParticleRenderBillboard);
    renderer->SetNormalDirection(1.0f);
    Draw(*system);
    const std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks.at(0));
    // The camera looks along its negative z, so its positive z axis, taken into the world, points
    // back at the viewer.
    const Vector3f facing = toWorld.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(0.0f, Magnitude(v[k].normal - facing), 1e-6f) << "N0 and a negligible k term";
}

TEST_F(ParticleSystemRendererTest, StretchedNormalsRunAlongTheSideAxis)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    renderer->SetRenderMode(kParticleRenderStretched);
    renderer->SetNormalDirection(0.0f);
    PlacedParticle particle;
    particle.position = Vector3f(0.0f, 0.0f, 5.0f);
    // Movement along x leaves y as the side axis in the camera plane.
    particle.velocity = Vector3f(1.0f, 0.0f, 0.0f);
    Place(*system, { particle });
    Draw(*system);
    const std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks.at(0));
    // Which side gets the positive sign is left open; only the axis is fixed here.
    EXPECT_NEAR(1.0f, std::fabs(v[0].normal.y), 1e-6f);
    // Corners 0 and 1 lie on one long side and share its normal, while corner 2 lies on the other
    // side and has the opposite one.
    EXPECT_EQ(v[0].normal, v[1].normal);
    EXPECT_EQ(v[0].normal * -1.0f, v[2].normal);
}

TEST_F(ParticleSystemRendererTest, ASheetIndexOfOneSelectsTheFrameBelowTheSheet)
{
    ParticleSystem* system = MakeSystem();
    ParticleDrawConstants constants;
    PrepareParticleDrawConstants(*RendererOf(*system), GetParticleCameraTerms(CurrentCamera()), Matrix4x4f::identity, Matrix4x4f::identity, 4, 2,
                                 true, constants);
    // 4 columns times 2 rows. A sheet index between 0 and 1 is multiplied by this to get the
    // frame.
    EXPECT_EQ(8.0f, constants.frameCount);
    PlaceRow(*system, 3);
    const ColorRGBA32 colors[3] = {};
    const float sizes[3] = { 1.0f, 1.0f, 1.0f };
    // Multiplied by the 8 frames these select frames 8, 4 and 5: one past the end, the start of
    // the second row, and one inside a row.
    const float sheet[3] = { 1.0f, 0.5f, 0.625f };
    const ParticleRenderArrays arrays = { colors, sizes, sheet };
    // Three quads of four vertices each; the writer fills the memory it is given and allocates
    // none.
    std::vector<ParticleQuadVertex> v(12);
    // Called directly, so the sheet values are exactly those above and no module changes them.
    WriteParticleQuads(constants, system->GetParticles(), arrays, v.data(), 0, 3, kParticleRenderBillboard);
    // Frame 8 of a 4 x 2 sheet: column 0, row 2, below the sheet; its next frame 9 too.
    EXPECT_EQ(0.0f, v[0].u);
    // Rows count downwards while v runs upwards: the top of row 2 of 2 is at 1 - 2/2 = 0.
    EXPECT_EQ(0.0f, v[0].v) << "top of the cell";
    EXPECT_EQ(0.25f, v[1].u);
    EXPECT_EQ(-0.5f, v[2].v) << "bottom of the cell";
    // Frame 9 is column 1 of the same row.
    EXPECT_EQ(0.25f, v[0].nextU);
    EXPECT_EQ(0.0f, v[0].nextV);
    // 0.5 of the sheet is frame 4: row 1, column 0, the lower half.
    EXPECT_EQ(0.0f, v[4].u);
    // Row 1 starts at v = 1 - 1/2, and its lower edge is at 0.
    EXPECT_EQ(0.5f, v[4].v);
    EXPECT_EQ(0.0f, v[6].v);
    EXPECT_EQ(0.0f, v[4].blend);
    // 0.625 is frame 5 exactly: column 1.
    EXPECT_EQ(0.25f, v[8].u);
    // The next frame, 6, is in column 2 of 4.
    EXPECT_EQ(0.5f, v[8].nextU);
}

TEST_F(ParticleSystemRendererTest, LargeTileCountsStayInSixtyFourBits)
{
    ParticleSystem* system = MakeSystem();
    ParticleDrawConstants constants;
    PrepareParticleDrawConstants(*RendererOf(*system), GetParticleCameraTerms(CurrentCamera()), Matrix4x4f::identity, Matrix4x4f::identity, 100000,
                                 100000, true, constants);
    // The product is 10000000000, beyond the 4294967295 that 32 bits can hold.
    EXPECT_EQ(1e10f, constants.frameCount) << "100000 x 100000 does not wrap";
    PlaceRow(*system, 1);
    const ColorRGBA32 colors[1] = {};
    const float sizes[1] = { 1.0f };
    // Selects frame 5000000000, which does not fit 32 bits either, so the frame number is tested
    // along with the count.
    const float sheet[1] = { 0.5f };
    const ParticleRenderArrays arrays = { colors, sizes, sheet };
    std::vector<ParticleQuadVertex> v(4);
    WriteParticleQuads(constants, system->GetParticles(), arrays, v.data(), 0, 1, kParticleRenderBillboard);
    // That frame lies in row 50000 of 100000, so its top edge is half-way down.
    EXPECT_NEAR(0.5f, 1.0f - v[0].v, 1e-4f) << "half-way down the sheet";
}

TEST_F(ParticleSystemRendererTest, SixThousandParticlesDrawInChunksOf5333And667)
{
    ParticleSystem* system = MakeSystem();
    // One full chunk of 5333 quads and a remainder of 667.
    PlaceRow(*system, 6000);
    Draw(*system);
    ASSERT_EQ(2u, device.chunkVBO.chunks.size());
    EXPECT_EQ(5333u * 4, device.chunkVBO.chunks[0].vertices);
    EXPECT_EQ(667u * 4, device.chunkVBO.chunks[1].vertices);
    EXPECT_EQ(1, device.chunkVBO.chunks[1].draws);
}

TEST_F(ParticleSystemRendererTest, ARefusedChunkEndsTheDraw)
{
    ParticleSystem* system = MakeSystem();
    PlaceRow(*system, 6000);
    device.chunkVBO.refuse = true;
    Draw(*system);
    // 6000 particles would need two chunks. The single request shows that the draw stops at the
    // first refusal and does not go on with the second part.
    EXPECT_EQ(1, device.chunkVBO.requests);
    EXPECT_TRUE(device.chunkVBO.chunks.empty());
}

TEST_F(ParticleSystemRendererTest, ADescendantWithoutRendererIsDrawnByItsAncestor)
{
    ParticleSystem* parent = MakeSystem("parent");
    GameObject* childObject = MakeGameObject("child");
    childObject->QueryComponent<Transform>()->SetParent(parent->GetGameObject()->QueryComponent<Transform>());
    ParticleSystem* child = AddSystem(*childObject);
    ASSERT_NE(nullptr, RendererOf(*child)) << "added by code, it brings its own renderer";
    // Without its own renderer the child now counts towards the parent.
    DestroyObjectImmediate(RendererOf(*child));
    ASSERT_EQ(nullptr, RendererOf(*child));

    GameObject* grandchildObject = MakeGameObject("grandchild");
    grandchildObject->QueryComponent<Transform>()->SetParent(childObject->QueryComponent<Transform>());
    ParticleSystem* grandchild = AddSystem(*grandchildObject);
    // The grandchild keeps its renderer, which takes it out of the parent's hierarchy although it
    // hangs below a renderless child.
    ASSERT_NE(nullptr, RendererOf(*grandchild));

    // The counts are chosen so that each sum names its members: 2 and 3 belong to the parent's
    // draw, and including the grandchild would give 10.
    PlaceRow(*parent, 2);
    PlaceRow(*child, 3);
    PlaceRow(*grandchild, 5);
    EXPECT_EQ(5u, ParticleSystemRenderer::CountHierarchyParticles(*parent, true));
    EXPECT_EQ(5u, ParticleSystemRenderer::CountHierarchyParticles(*grandchild, true));
    // With top off, a system that has a renderer is not counted even as the starting point; with
    // top on, as in the line before, it is.
    EXPECT_EQ(0u, ParticleSystemRenderer::CountHierarchyParticles(*grandchild, false)) << "it has a renderer of its own";
    Draw(*parent);
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    EXPECT_EQ(5u * 4, device.chunkVBO.chunks[0].vertices) << "the parent's and the child's, not the grandchild's";
}

TEST_F(ParticleSystemRendererTest, GatheredLocalSpaceParticlesAreTakenIntoTheWorld)
{
    ParticleSystem* parent = MakeSystem("parent");
    GameObject* childObject = MakeGameObject("child");
    childObject->QueryComponent<Transform>()->SetParent(parent->GetGameObject()->QueryComponent<Transform>());
    // The offset is what tells the two systems apart, since both hold a particle at the same local
    // position.
    childObject->QueryComponent<Transform>()->SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    ParticleSystem* child = AddSystem(*childObject);
    DestroyObjectImmediate(RendererOf(*child));
    PlacedParticle particle;
    particle.position = Vector3f(0.0f, 0.0f, 5.0f);
    Place(*parent, { particle });
    Place(*child, { particle });
    // The matrices the last update took.
    parent->PrepareForUpdate(0.0f, false);
    // Gathering uses the matrix kept in each system's state and not the transform, so the child's
    // move has to be taken over here; a time step of 0 leaves the particles where they are.
    child->PrepareForUpdate(0.0f, false);
    Draw(*parent);
    const std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks.at(0));
    EXPECT_NEAR(InCamera(Vector3f(0, 0, 5)).x, QuadCentre(v, 0).x, 1e-5f);
    // The parent's particle comes first, then the child's. The local point (0, 0, 5) must appear
    // at x = 3; left in local space it would fall on the first quad.
    EXPECT_NEAR(InCamera(Vector3f(3, 0, 5)).x, QuadCentre(v, 1).x, 1e-5f);
}

TEST_F(ParticleSystemRendererTest, SortModesOrderByDepthAndByAge)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    std::vector<PlacedParticle> placed(4);
    const float depths[4] = { 3.0f, 9.0f, 1.0f, 5.0f };
    const float ages[4] = { 0.2f, 0.1f, 0.4f, 0.3f };
    for (int i = 0; i < 4; i++)
    {
        // The x position is the particle's index, so the order of the drawn quads can be read from
        // their centres.
        placed[i].position = Vector3f(float(i), 0.0f, depths[i]);
        placed[i].startLifetime = 1.0f;
        // The renderer takes the age as start lifetime minus lifetime, so this gives exactly the
        // age in the table.
        placed[i].lifetime = 1.0f - ages[i];
    }

    Place(*system, placed);
    renderer->SetSortMode(kParticleSortByDistance);
    Draw(*system);
    std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks.at(0));
    const float farFirst[4] = { 9.0f, 5.0f, 3.0f, 1.0f };
    for (int q = 0; q < 4; q++)
        EXPECT_NEAR(InCamera(Vector3f(0, 0, farFirst[q])).z, QuadCentre(v, q).z, 1e-5f) << q;
    // With a single system the draw sorts the system's own store, which is why the particles are
    // placed again before each further mode.
    EXPECT_EQ(9.0f, system->GetParticles().position[0].z) << "the store keeps the order";

    // Particle indices by age: 0.1 is particle 1, 0.2 is particle 0, 0.3 is particle 3 and 0.4 is
    // particle 2.
    const float youngestFirst[4] = { 1.0f, 0.0f, 3.0f, 2.0f };
    Place(*system, placed);
    device.chunkVBO.chunks.clear();
    renderer->SetSortMode(kParticleSortYoungestFirst);
    Draw(*system);
    v = QuadsOf(device.chunkVBO.chunks.at(0));
    for (int q = 0; q < 4; q++)
        EXPECT_NEAR(InCamera(Vector3f(youngestFirst[q], 0, 0)).x, QuadCentre(v, q).x, 1e-5f) << q;

    Place(*system, placed);
    device.chunkVBO.chunks.clear();
    renderer->SetSortMode(kParticleSortOldestFirst);
    Draw(*system);
    v = QuadsOf(device.chunkVBO.chunks.at(0));
    // Oldest first is the same table read from the end.
    for (int q = 0; q < 4; q++)
        EXPECT_NEAR(InCamera(Vector3f(youngestFirst[3 - q], 0, 0)).x, QuadCentre(v, q).x, 1e-5f) << q;
}

TEST_F(ParticleSystemRendererTest, DepthKeysBeyondTheIntRangeSaturate)
{
    ParticleSystem* system = MakeSystem();
    RendererOf(*system)->SetSortMode(kParticleSortByDistance);
    RendererOf(*system)->SetMaxParticleSize(1e9f);
    // More than the 246 records that fit on the stack, so this also runs the sort with allocated
    // records.
    std::vector<PlacedParticle> placed(300);
    // Even particles lie a million units away; times 40000 their keys pass the 32-bit range. Odd
    // ones lie between 2.001 and 2.299 and differ by 0.002, which is about 80 key steps, enough to
    // stay distinct.
    for (size_t i = 0; i < placed.size(); i++)
        placed[i].position = Vector3f(0.0f, 0.0f, i % 2 == 0 ? 1e6f + float(i) : 2.0f + float(i) * 0.001f);
    Place(*system, placed);
    Draw(*system);
    const std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks.at(0));
    // Every far particle (key saturated) before every near one, which keep their depth order.
    for (size_t q = 0; q < 150; q++)
        EXPECT_LT(QuadCentre(v, q).z, -1e5f) << q;
    for (size_t q = 150; q + 1 < 300; q++)
        EXPECT_LE(QuadCentre(v, q).z, QuadCentre(v, q + 1).z) << q;
}

TEST_F(ParticleSystemRendererTest, BatchedRenderersShareAChunkWhileBelow5334Particles)
{
    ParticleSystem* a = MakeSystem("a");
    ParticleSystem* b = MakeSystem("b");
    PlaceRow(*a, 3000);
    // 3000 + 2333 is exactly the 5333 quads a chunk takes.
    PlaceRow(*b, 2333);
    BatchInstanceData entries[2] = {};
    entries[0].renderer = RendererOf(*a);
    entries[1].renderer = RendererOf(*b);
    // The statistics accumulate over the frame, so the checks compare with the value before the
    // draw.
    const int batchesBefore = device.GetFrameStats().frame.batches;
    ParticleSystemRenderer::RenderMultiple(entries, 2, channels);
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    EXPECT_EQ(5333u * 4, device.chunkVBO.chunks[0].vertices);
    EXPECT_EQ(batchesBefore + 1, device.GetFrameStats().frame.batches);
    // Two triangles for each quad.
    EXPECT_EQ(5333 * 2, device.GetFrameStats().frame.batchedPrimitives);
    EXPECT_EQ(2, device.GetFrameStats().frame.batchedMeshes);
    const std::vector<ParticleQuadVertex> v = QuadsOf(device.chunkVBO.chunks[0]);
    // Quad 3000 is the first one behind the 3000 of the first renderer, and it must be the start
    // of the second row.
    EXPECT_NEAR(InCamera(Vector3f(0, 0, 5)).x, QuadCentre(v, 3000).x, 1e-5f) << "the second renderer follows the first";

    device.chunkVBO.chunks.clear();
    // One particle more makes 5334, which no longer fits, so each renderer gets a chunk of its
    // own.
    PlaceRow(*b, 2334);
    ParticleSystemRenderer::RenderMultiple(entries, 2, channels);
    ASSERT_EQ(2u, device.chunkVBO.chunks.size());
    EXPECT_EQ(3000u * 4, device.chunkVBO.chunks[0].vertices);
    EXPECT_EQ(2334u * 4, device.chunkVBO.chunks[1].vertices);
    // Still the one batch of the first draw.
    EXPECT_EQ(batchesBefore + 1, device.GetFrameStats().frame.batches) << "no statistics for groups of one";
}

TEST_F(ParticleSystemRendererTest, ABigEntryOfABatchDrawsAloneInItsOwnChunks)
{
    ParticleSystem* a = MakeSystem("a");
    ParticleSystem* b = MakeSystem("b");
    PlaceRow(*a, 10);
    // Adding 6000 to the 10 already collected passes the limit, so the small group is drawn first.
    // The big entry then splits into 5333 and 667, which makes three chunks.
    PlaceRow(*b, 6000);
    BatchInstanceData entries[2] = {};
    entries[0].renderer = RendererOf(*a);
    entries[1].renderer = RendererOf(*b);
    ParticleSystemRenderer::RenderMultiple(entries, 2, channels);
    ASSERT_EQ(3u, device.chunkVBO.chunks.size());
    EXPECT_EQ(40u, device.chunkVBO.chunks[0].vertices);
    EXPECT_EQ(5333u * 4, device.chunkVBO.chunks[1].vertices);
    EXPECT_EQ(667u * 4, device.chunkVBO.chunks[2].vertices);
}

TEST_F(ParticleSystemRendererTest, TheBatchRendererHandsParticleRenderersToTheBatchedDraw)
{
    ParticleSystem* a = MakeSystem("a");
    ParticleSystem* b = MakeSystem("b");
    PlaceRow(*a, 2);
    PlaceRow(*b, 2);
    VertexChannelBindings withPositions;
    withPositions.Bind(kShaderChannelVertex, kVertexCompVertex);
    BatchRenderer batch;
    batch.Add(*RendererOf(*a), 0, &withPositions, Matrix4x4f::identity, 0);
    batch.Add(*RendererOf(*b), 0, &withPositions, Matrix4x4f::identity, 0);
    // Nothing is drawn by adding; the flush hands both entries to the batched draw. Two quads from
    // each renderer make the 16 vertices in one chunk.
    batch.Flush();
    ASSERT_EQ(1u, device.chunkVBO.chunks.size());
    EXPECT_EQ(16u, device.chunkVBO.chunks[0].vertices);

    device.chunkVBO.chunks.clear();
    // The batch renderer asks for the render mode, and a mesh renderer is kept out of the shared
    // chunk.
    RendererOf(*b)->SetRenderMode(kParticleRenderMesh);
    batch.Add(*RendererOf(*a), 0, &withPositions, Matrix4x4f::identity, 0);
    batch.Add(*RendererOf(*b), 0, &withPositions, Matrix4x4f::identity, 0);
    batch.Flush();
    ASSERT_EQ(1u, device.chunkVBO.chunks.size()) << "mesh mode is not batched; without meshes it draws nothing";
    // Only the two quads of the first renderer remain.
    EXPECT_EQ(8u, device.chunkVBO.chunks[0].vertices);
}

TEST_F(ParticleSystemRendererTest, WorldBoundsFollowPositionAndRotationButNotScale)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    Transform* transform = system->GetGameObject()->QueryComponent<Transform>();
    transform->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // The scale must have no effect; if it did, the centre would be at 13 and the extent tripled.
    transform->SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    renderer->SetLocalBounds(AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 2.0f, 1.0f)));
    // The matrix is refreshed only when the transform is marked dirty.
    renderer->SetTransformDirty();
    AABB world;
    renderer->GetWorldAABB(world);
    // Position 10 plus local centre 1.
    EXPECT_EQ(Vector3f(11.0f, 0.0f, 0.0f), world.m_Center);
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 1.0f), world.m_Extent);
    EXPECT_TRUE(renderer->IsPendingUpdate()) << "queued for the bounds refresh";
}

TEST_F(ParticleSystemRendererTest, AnUpdateHandsTheSystemBoundsToTheRenderer)
{
    ParticleSystem* system = MakeSystem();
    // The bounds get a margin from the start size; zero removes it, so the box spans just the two
    // positions.
    system->GetInitialModule().GetStartSize().SetScalar(0.0f);
    PlacedParticle a, b;
    a.position = Vector3f(-1.0f, 0.0f, 2.0f);
    b.position = Vector3f(3.0f, 4.0f, 2.0f);
    a.size = b.size = 0.0f;
    Place(*system, { a, b });
    // The end of the update is the point at which the system passes its bounds to the renderer.
    system->FinishUpdate();
    const AABB& bounds = RendererOf(*system)->GetLocalBounds();
    // x runs from -1 to 3, y from 0 to 4 and z stays at 2, so the centre is (1, 2, 2) and the
    // half-size (2, 2, 0).
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 2.0f), bounds.m_Center);
    EXPECT_EQ(Vector3f(2.0f, 2.0f, 0.0f), bounds.m_Extent);
}

TEST_F(ParticleSystemRendererTest, StretchedTailsWidenTheBounds)
{
    ParticleSystem* system = MakeSystem();
    // The mode is set before the particle is placed, because the bounds take the tail into account
    // only for stretched quads.
    RendererOf(*system)->SetRenderMode(kParticleRenderStretched);
    system->GetInitialModule().GetStartSize().SetScalar(0.0f);
    PlacedParticle a;
    a.position = Vector3f(0.0f, 0.0f, 0.0f);
    a.velocity = Vector3f(2.0f, 0.0f, 0.0f);
    a.size = 0.5f;
    Place(*system, { a });
    // Tail: position - velocity x (0 + 2 x 0.5 / 2).
    EXPECT_FLOAT_EQ(-1.0f, system->GetState().minBounds.x + 0.5f) << "the margin is the largest size script gave";
}

TEST_F(ParticleSystemRendererTest, OnlyMeshesWithOneSubMeshAreCachedAndDeletionEmptiesTheirSlot)
{
    ParticleSystemRenderer* renderer = RendererOf(*MakeSystem());
    const Vector3f corners[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
    const uint32_t triangle[3] = { 0, 1, 2 };
    Mesh* meshes[4];
    for (Mesh*& mesh : meshes)
    {
        mesh = Create<Mesh>();
        mesh->SetVertices(corners, 3);
        ASSERT_TRUE(mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles));
    }
    // The second sub-mesh makes the first mesh unusable for the cache, while the other three keep
    // exactly one.
    meshes[0]->SetSubMeshCount(2);
    ASSERT_TRUE(meshes[0]->SetTriangles(triangle, 3, 1, kPrimitiveTriangles));
    for (int slot = 0; slot < 4; slot++)
        renderer->SetMesh(slot, PPtr<Mesh>(meshes[slot]));
    // Setting the references does not touch the cache, so the rebuild has to be asked for.
    renderer->RebuildMeshCache();
    EXPECT_EQ(meshes[1], renderer->GetCachedMesh(0).mesh) << "the two-sub-mesh mesh is skipped";
    EXPECT_EQ(meshes[2], renderer->GetCachedMesh(1).mesh);
    EXPECT_EQ(meshes[3], renderer->GetCachedMesh(2).mesh);
    // Three usable meshes move up to the front and leave the last slot empty.
    EXPECT_EQ(nullptr, renderer->GetCachedMesh(3).mesh);
    EXPECT_EQ(3u, renderer->GetCachedMesh(0).indices.size());

    // Destroying the mesh sends the message that empties its slot. This mesh sits in cache slot 1,
    // though its reference is in slot 2.
    DestroySingleObject(meshes[2]);
    EXPECT_EQ(meshes[1], renderer->GetCachedMesh(0).mesh);
    EXPECT_EQ(nullptr, renderer->GetCachedMesh(1).mesh) << "not compacted";
    EXPECT_EQ(meshes[3], renderer->GetCachedMesh(2).mesh);
}

TEST_F(ParticleSystemRendererTest, AnInvisibleClosedFormSystemIsCulledAndCatchesUpWhenSeenAgain)
{
    ParticleSystem* system = MakeSystem();
    // With a rate of 10 and a lifetime of 2, about 20 particles are alive once the system has
    // played longer than 2 seconds.
    system->GetInitialModule().GetStartLifetime().SetScalar(2.0f);
    system->GetEmissionModule().GetRate().SetScalar(10.0f);
    ParticleSystemRenderer* renderer = RendererOf(*system);
    system->Play();
    for (int i = 0; i < 10; i++)
        Frame(0.1f);
    // Puts the renderer into the scene, which the following checks presuppose.
    ProcessPendingRendererUpdates();
    ASSERT_TRUE(renderer->IsInScene());
    ASSERT_TRUE(system->CanBeCulled());
    // Time and play position are noted before the system disappears, so the catching up can be
    // measured from here.
    const double seenUntil = m_Time->GetCurTime();
    const float playedFor = system->GetState().t;

    renderer->BecameInvisible();
    EXPECT_TRUE(system->GetState().culled);
    EXPECT_EQ(0, system->GetParticleCount()) << "a culled system keeps no particles";

    // Three unseen seconds pass without a frame being run, so only the return to view can account
    // for them.
    m_Time->SetCurTime(seenUntil + 3.0);
    renderer->BecameVisible();
    EXPECT_FALSE(system->GetState().culled);
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_NEAR(playedFor + 3.0f, system->GetState().t, 0.02f) << "it takes up where the unseen time would have left it";
    // About 4 seconds have been played in total, so the system is in its steady state.
    EXPECT_NEAR(20, system->GetParticleCount(), 1) << "rate x lifetime particles alive";
}

TEST_F(ParticleSystemRendererTest, StretchedQuadsAndSettingsChangedByCodeKeepASystemFromBeingCulled)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    system->Play();
    Frame(0.1f);
    ProcessPendingRendererUpdates();
    // Establishes that the system can be culled at first, so the refusals below come from the
    // changes made here.
    ASSERT_TRUE(system->CanBeCulled());

    renderer->SetRenderMode(kParticleRenderStretched);
    EXPECT_FALSE(system->CanBeCulled());
    // The renderer reports the loss of visibility all the same; the system itself declines to be
    // culled.
    renderer->BecameInvisible();
    EXPECT_FALSE(system->GetState().culled);
    // Back to a mode that allows culling, so the second half tests the lifetime alone.
    renderer->SetRenderMode(kParticleRenderBillboard);

    // Two constants for the lifetime leave closed form once the support is asked again.
    system->GetInitialModule().GetStartLifetime().SetTwoConstants(1.0f, 2.0f);
    system->UpdateProceduralSupport();
    EXPECT_FALSE(system->CanBeCulled());
    renderer->BecameInvisible();
    EXPECT_FALSE(system->GetState().culled);
}
