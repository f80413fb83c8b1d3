/*
 * Checks that index strips cover a patch exactly, that level choice, balancing and buffer pooling
 * work together over whole frames, and that border samples come from linked terrains. Strips are
 * compared with the triangle lists they are made from. A full frame calls ChooseLevels,
 * EnforceNeighborLevels and SubmitPatches in that order, since balancing works on chosen levels
 * and submission on balanced ones. Submission leaves renderers queued on the camera; drawing them
 * makes the recording device log the uploads and draws that the tests count.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <vector>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/ComponentRequirement.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/SplatTestFixture.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Tests/Support/RecordingVBODevice.h"

namespace
{
    using Triangle = std::array<uint32_t, 3>;

    // Rotated so the smallest index leads: the winding is kept.
    Triangle Canonical(uint32_t a, uint32_t b, uint32_t c)
    {
        // Both (18, 0, 1) and (1, 18, 0) become (0, 1, 18), so triangles match whichever corner
        // they start from, while the mirrored (0, 18, 1) stays different.
        if (b < a && b < c)
            return { b, c, a };
        if (c < a && c < b)
            return { c, a, b };
        return { a, b, c };
    }

    // A multiset keeps repeats, so a triangle the strip draws twice fails the comparison instead
    // of merging with its twin.
    std::multiset<Triangle> ExpandStrip(const uint16_t* strip, int count)
    {
        std::multiset<Triangle> triangles;
        for (int i = 0; i + 2 < count; ++i)
        {
            const uint32_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
            // A repeated index makes a zero-area triangle that joins two runs of the strip. It is
            // skipped, yet i still advances, because it counts towards the alternating winding.
            if (a == b || b == c || a == c)
                continue;
            // A strip flips its winding at each step, so odd triangles swap their first two
            // corners: indices 0, 1, 2, 3 give (0, 1, 2) and then (2, 1, 3).
            triangles.insert((i & 1) == 0 ? Canonical(a, b, c) : Canonical(b, a, c));
        }
        return triangles;
    }

    // Twice the signed area of the triangle a, b, p: zero when p lies on the line through a and b,
    // with opposite signs on its two sides.
    float Cross(float ax, float az, float bx, float bz, float px, float pz) { return (bx - ax) * (pz - az) - (bz - az) * (px - ax); }

    // Vertex i of the 17 x 17 grid lies at (i / 17, i % 17).
    int SignedSide(const Triangle& t)
    {
        // Grid coordinates are small whole numbers, so the float result is exact and can be
        // compared with 0 without a tolerance. Triangle (0, 1, 18) has corners (0, 0), (0, 1) and
        // (1, 1) and gives 0 x 1 - 1 x 1 = -1.
        const float area = Cross((float)(t[0] / 17), (float)(t[0] % 17), (float)(t[1] / 17), (float)(t[1] % 17), (float)(t[2] / 17), (float)(t[2] % 17));
        return area > 0 ? 1 : (area < 0 ? -1 : 0);
    }

    bool Contains(const Triangle& t, float px, float pz)
    {
        const float d0 = Cross((float)(t[0] / 17), (float)(t[0] % 17), (float)(t[1] / 17), (float)(t[1] % 17), px, pz);
        const float d1 = Cross((float)(t[1] / 17), (float)(t[1] % 17), (float)(t[2] / 17), (float)(t[2] % 17), px, pz);
        const float d2 = Cross((float)(t[2] / 17), (float)(t[2] % 17), (float)(t[0] / 17), (float)(t[0] % 17), px, pz);
        // Either winding is accepted, as long as p is on the same side of the three edges. The
        // comparisons are strict, so a point on a shared edge belongs to neither triangle; sample
        // points must avoid edges.
        return (d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0);
    }
}

TEST(TerrainPatchStrip, EveryMaskExpandsToItsTriangleListWithOneWindingCoveringThePatchOnce)
{
    for (int mask = 0; mask < 16; ++mask)
    {
        SCOPED_TRACE(mask);
        dynamic_array<uint32_t> list(kMemTempAlloc);
        TerrainPatchRenderer::BuildPatchTriangleList(mask, list);
        std::multiset<Triangle> expected;
        for (size_t i = 0; i < list.size(); i += 3)
            expected.insert(Canonical(list[i], list[i + 1], list[i + 2]));
        const uint16_t* strip = nullptr;
        int count = 0;
        TerrainPatchRenderer::GetPatchIndexStrip(mask, strip, count);
        ASSERT_GT(count, 0);
        // The order of triangles may differ between strip and list; their corners, winding and
        // number of occurrences may not.
        EXPECT_EQ(expected, ExpandStrip(strip, count));
        std::set<int> sides;
        for (const Triangle& t : expected)
            sides.insert(SignedSide(t));
        // Mixed windings would put both 1 and -1 in the set, and back-face culling would then
        // leave holes in the drawn patch.
        EXPECT_EQ(1u, sides.size()) << "one winding, no degenerate triangle";
        // Points inside every small square of the patch lie in exactly one triangle.
        for (int x = 0; x < 16; ++x)
            for (int z = 0; z < 16; ++z)
                for (const std::array<float, 2>& offset : { std::array<float, 2>{ 0.3f, 0.6f }, std::array<float, 2>{ 0.7f, 0.2f } })
                {
                    // The two points lie on opposite sides of the square's x = z diagonal and off
                    // both diagonals, so each half of a square split that way is sampled and no
                    // point falls on the split.
                    const float px = (float)x + offset[0], pz = (float)z + offset[1];
                    int inside = 0;
                    for (const Triangle& t : expected)
                        inside += Contains(t, px, pz) ? 1 : 0;
                    // A count of 0 is a hole in the patch and 2 is an overlap.
                    ASSERT_EQ(1, inside) << px << "," << pz;
                }
        if (mask == 15)
        {
            // With four full edges, each of the 16 x 16 squares has two triangles.
            EXPECT_EQ(512u, expected.size());
            EXPECT_EQ(1u, expected.count(Canonical(0, 1, 18))) << "vertex (x, z) is 17 x + z";
        }
        if (mask == 0)
        {
            // Each of the four coarser edges leaves out 8 border vertices, and each vertex left
            // out costs one triangle: 512 - 4 x 8 = 480.
            EXPECT_EQ(480u, expected.size());
        }
    }
    const uint16_t *sixteen = nullptr, *zero = nullptr;
    int sixteenCount = 0, zeroCount = 0;
    TerrainPatchRenderer::GetPatchIndexStrip(16, sixteen, sixteenCount);
    TerrainPatchRenderer::GetPatchIndexStrip(0, zero, zeroCount);
    // Comparing pointers, not contents, shows that mask 16 wraps to 0 and gets the very strip
    // already built for it.
    EXPECT_EQ(zero, sixteen);
    EXPECT_EQ(zeroCount, sixteenCount);
}

namespace
{
    using TerrainPatchRendererTest = TerrainSceneTest;

    float Flat(int, int) { return 0.0f; }
    // The product of sine and cosine stays within -1 and 1, so heights stay between 0.1 and 0.9 of
    // the terrain's height.
    float Bumps(int x, int z) { return 0.5f + 0.4f * std::sin(0.37f * (float)x) * std::cos(0.29f * (float)z); }
}

TEST_F(TerrainPatchRendererTest, TheErrorScaleFollowsTheCameraAndTheLevelsTheErrorsAndTheMaximumLOD)
{
    TerrainData* terrain = MakeHeights(129, Vector3f(128, 50, 128), &Flat);
    TerrainPatchRenderer renderer(PPtr<TerrainData>(terrain), Vector3f(0, 0, 0), -1);
    // 129 samples make 128 quads, or 8 patches of 16 quads a side; halving 8 down to the single
    // root takes 3 levels.
    ASSERT_EQ(3, renderer.GetLevels());
    Camera* camera = MakeCamera(Vector3f(-500, 10, -500));
    renderer.ChooseLevels(*camera, 0, 5.0f, 1000.0f);
    // The cotangent of 30 degrees, 1.73205, divided by 10 / 480 gives 83.138. The next check
    // repeats the result as a plain number, so a mistake in this formula cannot hide.
    EXPECT_NEAR(1.0f / std::tan(kPI / 6.0f) / (10.0f / 480.0f), renderer.GetErrorScale(), 1e-3f);
    EXPECT_NEAR(83.138f, renderer.GetErrorScale(), 1e-3f);
    // Flat ground seen from outside: the root is drawn.
    EXPECT_EQ(QuadTreeNode::kDrawn, renderer.GetNodes().back().state);

    // Standing on it: the patch under the camera splits down to the floor level.
    MoveCamera(*camera, Vector3f(10, 0, 10));
    // The same renderer is reused for each value, so a choice must also replace the node states
    // left by the one before. A maximum LOD of -1 is raised to 0.
    for (int maximumLOD : { -1, 0, 1 })
    {
        renderer.ChooseLevels(*camera, maximumLOD, 5.0f, 1000.0f);
        const int floor = std::max(maximumLOD, 0);
        EXPECT_EQ(floor, renderer.GetFloorLevel());
        const std::vector<int> cells = DrawnLevels(renderer);
        // Cells are indexed z x 8 + x over the finest patches, each 16 units wide here, so a
        // camera at 10 stands in cell 0. Its distance to that ground is zero, which is never
        // beyond error x scale, so even flat ground splits.
        EXPECT_EQ(floor, cells[(size_t)(10 / 16) * 8 + 10 / 16]) << maximumLOD;
        EXPECT_EQ(2, cells[7 * 8 + 7]) << "far corner drawn at its coarsest level below the split root";
    }
    renderer.ChooseLevels(*camera, 5, 5.0f, 1000.0f);
    // The requested 5 is lowered to the root's level, 3, so the root may not split although the
    // camera still stands on it.
    EXPECT_EQ(3, renderer.GetFloorLevel());
    EXPECT_EQ(QuadTreeNode::kDrawn, renderer.GetNodes().back().state) << "a maximum LOD above the levels draws the root";

    // A patch of error 1 is drawn at its level only beyond error x scale.
    QuadTreeNode& root = renderer.GetNodes().back();
    // ChooseLevels reads the error stored in the node, so writing it here sets the switching
    // distance directly. With the camera level with the ground at z = 64, the distance runs along
    // x alone: 84.1 units is beyond 1 x 83.1 and draws the root, 82.1 is not and splits it.
    root.maxError = 1.0f;
    const float reach = renderer.GetErrorScale();
    const float edge = 128.0f;
    MoveCamera(*camera, Vector3f(edge + reach + 1.0f, 0, 64));
    renderer.ChooseLevels(*camera, 0, 5.0f, 1000.0f);
    EXPECT_EQ(QuadTreeNode::kDrawn, root.state);
    MoveCamera(*camera, Vector3f(edge + reach - 1.0f, 0, 64));
    renderer.ChooseLevels(*camera, 0, 5.0f, 1000.0f);
    EXPECT_EQ(QuadTreeNode::kSplit, root.state);
}

TEST_F(TerrainPatchRendererTest, DrawnNeighboursDifferByOneLevelAtMostInOneTerrainAndAcrossLinkedTerrains)
{
    TerrainData* a = MakeHeights(129, Vector3f(256, 400, 256), &Bumps);
    TerrainData* b = MakeHeights(129, Vector3f(256, 400, 256), &Bumps);
    size_t mostLevels = 0;
    // A larger pixel error gives coarser patches, so the four values produce different mixes of
    // levels. Each mix is balanced in both orders, as the result must hold whichever terrain goes
    // first.
    for (float pixelError : { 1.0f, 20.0f, 100.0f, 400.0f })
    for (bool order : { false, true })
    {
        TerrainPatchRenderer left(PPtr<TerrainData>(a), Vector3f(0, 0, 0), -1);
        TerrainPatchRenderer right(PPtr<TerrainData>(b), Vector3f(256, 0, 0), -1);
        left.SetNeighbors(nullptr, nullptr, &right, nullptr);
        right.SetNeighbors(&left, nullptr, nullptr, nullptr);
        // The camera stands 6 units from the shared border at x = 256, so the finer patches of
        // both terrains meet there.
        Camera* camera = MakeCamera(Vector3f(250, 150, 20));
        // Both terrains choose before either balances: balancing looks across the border, and a
        // later choice would overwrite the splits it had forced.
        left.ChooseLevels(*camera, 0, pixelError, 1000.0f);
        right.ChooseLevels(*camera, 0, pixelError, 1000.0f);
        if (order)
            right.EnforceNeighborLevels(), left.EnforceNeighborLevels();
        else
            left.EnforceNeighborLevels(), right.EnforceNeighborLevels();
        const std::vector<int> l = DrawnLevels(left), r = DrawnLevels(right);
        const int side = 8;
        std::set<int> levels;
        // Joins the two 8 x 8 grids into one 16 cells wide, so the loops below cross the shared
        // border like any other column.
        auto at = [&](int x, int z) { return x < side ? l[(size_t)z * side + x] : r[(size_t)z * side + (x - side)]; };
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < 2 * side; ++x)
            {
                ASSERT_NE(-1, at(x, z)) << x << "," << z << " not covered";
                levels.insert(at(x, z));
                // On the outer borders a cell is compared with itself, which passes trivially.
                const int rightLevel = x + 1 < 2 * side ? at(x + 1, z) : at(x, z);
                const int topLevel = z + 1 < side ? at(x, z + 1) : at(x, z);
                ASSERT_LE(std::abs(at(x, z) - rightLevel), 1) << x << "," << z;
                ASSERT_LE(std::abs(at(x, z) - topLevel), 1) << x << "," << z;
            }
        mostLevels = std::max(mostLevels, levels.size());
        // The finer side's edge bit is clear where the neighbour is coarser; borders without a
        // terrain are full.
        for (TerrainPatchRenderer* renderer : { &left, &right })
            for (const QuadTreeNode& node : renderer->GetNodes())
            {
                if (node.state != QuadTreeNode::kDrawn)
                    continue;
                const int mask = renderer->ComputeEdgeMask(node);
                // A node of level n covers 2^n finest cells a side. A level 1 node with x = 3 in
                // the left terrain starts at cell 6, and its right-hand probe reads cell 6 + 2 =
                // 8, the first column of the right terrain.
                const int span = 1 << node.level;
                const int gx = node.x * span + (renderer == &right ? side : 0), gz = node.z * span;
                // Rows follow the kPatchEdge values, so d is also the bit number in the mask. One
                // probe per edge is enough: a coarser neighbour spans the whole edge.
                const int steps[4][2] = { { -1, 0 }, { span, 0 }, { 0, span }, { 0, -1 } };
                for (int d = 0; d < 4; ++d)
                {
                    const int nx = gx + steps[d][0], nz = gz + steps[d][1];
                    const bool outside = nx < 0 || nx >= 2 * side || nz < 0 || nz >= side;
                    const bool coarser = !outside && at(nx, nz) > node.level;
                    EXPECT_EQ(!coarser, (mask & (1 << d)) != 0) << node.x << "," << node.z << "," << node.level << " direction " << d;
                }
            }
    }
    // Guards against an empty success: if every case drew one or two levels, the checks above
    // could pass without any balancing.
    EXPECT_GE(mostLevels, 3u) << "the cases need patches of several levels side by side";
}

namespace
{
    class PatchSubmissionTest : public TerrainPatchRendererTest
    {
    protected:
        void SetUp() override
        {
            TerrainPatchRendererTest::SetUp();
            MakeShader("Shader \"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass\" { Properties { _Control (\"C\", 2D) = \"red\" {} } SubShader { Tags { "
                       "\"SplatCount\"=\"4\" } Pass { } } }",
                       "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
            MakeShader("Shader \"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass\" { Properties { _Control (\"C\", 2D) = \"red\" {} } SubShader { Tags { "
                       "\"SplatCount\"=\"4\" } Pass { } } }",
                       "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
            SetGfxDevice(&vboDevice);
        }
        void TearDown() override
        {
            // The queue is emptied while the recording device is still installed, and the
            // fixture's own device returns before the base class cleans up. Each test must have
            // assigned camera by then.
            camera->GetIntermediateRenderers().Clear(0);
            SetGfxDevice(&device);
            TerrainPatchRendererTest::TearDown();
        }

        // Draws every renderer the camera was given, as the camera's render would, then
        // empties its list. Answers the number drawn.
        int DrawQueued()
        {
            IntermediateRenderers& list = camera->GetIntermediateRenderers();
            VertexChannelBindings channels;
            const int count = list.GetRendererCount();
            for (int i = 0; i < count; ++i)
                list.GetSceneNodes()[i].renderer->Render(0, channels);
            // Without this the next frame would draw these renderers again and the counts would
            // add up across frames.
            list.Clear(0);
            return count;
        }
        int Frame(TerrainPatchRenderer& renderer)
        {
            renderer.ChooseLevels(*camera, 0, 5.0f, basemapDistance);
            renderer.EnforceNeighborLevels();
            renderer.SubmitPatches(camera, 0, true, nullptr);
            return DrawQueued();
        }

        RecordingVBODevice vboDevice;
        Camera* camera = nullptr;
        float basemapDistance = 1000.0f;
    };
}

TEST_F(PatchSubmissionTest, BuffersAreFilledOncePerChangeReusedWhileDrawnAndPooledLastInFirstOut)
{
    TerrainData* terrain = MakeHeights(33, Vector3f(32, 20, 32), &Bumps);
    // Five layers at four per shader need the first pass and one add pass, hence two renderers for
    // each near patch.
    SetLayers(*terrain, std::vector<SplatPrototype>(5, Layer(UniformTexture(2, ColorRGBA32(255, 255, 255, 255)))));
    camera = MakeCamera(Vector3f(3, 5, 3));
    TerrainPatchRenderer renderer(PPtr<TerrainData>(terrain), Vector3f(0, 0, 0), 7);
    const int drawn = Frame(renderer);
    int drawnNodes = 0;
    for (const QuadTreeNode& node : renderer.GetNodes())
        drawnNodes += node.state == QuadTreeNode::kDrawn ? 1 : 0;
    ASSERT_GT(drawnNodes, 0);
    EXPECT_EQ(2 * drawnNodes, drawn) << "two passes a near patch";
    ASSERT_EQ((size_t)drawnNodes, vboDevice.created.size());
    for (RecordingVBO* vbo : vboDevice.created)
    {
        ASSERT_EQ(1u, vbo->vertexUploads.size()) << "filled once for both passes";
        EXPECT_EQ(1u, vbo->indexUploads.size());
        // 17 x 17 vertices, whatever the patch's level or edge mask.
        EXPECT_EQ(289u, vbo->vertexUploads[0].vertexCount);
        EXPECT_EQ(vbo->vertexUploads[0].uv.offset, vbo->vertexUploads[0].uv2.offset) << "uv1 reads the uv bytes";
        EXPECT_NE(0u, vbo->vertexUploads[0].channelMask & (1u << kChannelTexCoord1));
        ASSERT_EQ(2u, vbo->draws.size());
        EXPECT_EQ(1, vbo->draws[0].topology);
        EXPECT_EQ(vbo->indexUploads[0], vbo->draws[0].indexCount);
        EXPECT_EQ(289u, vbo->draws[0].vertexCount);
    }
    // The same view: buffers kept, nothing refilled.
    Frame(renderer);
    for (RecordingVBO* vbo : vboDevice.created)
    {
        EXPECT_EQ(1u, vbo->vertexUploads.size());
        EXPECT_EQ(1u, vbo->indexUploads.size());
    }
    EXPECT_EQ((size_t)drawnNodes, vboDevice.created.size());

    // A changed edge mask refills the indices only.
    QuadTreeNode* drawnNode = nullptr;
    for (QuadTreeNode& node : renderer.GetNodes())
        if (node.state == QuadTreeNode::kDrawn)
            drawnNode = &node;
    // Flipping the left-edge bit makes the stored mask disagree with the one computed from the
    // neighbours, so the next frame sees a changed edge although the levels did not move.
    drawnNode->edgeMask ^= 1;
    RecordingVBO* buffer = static_cast<RecordingVBO*>(drawnNode->vertexBuffer);
    Frame(renderer);
    EXPECT_EQ(1u, buffer->vertexUploads.size());
    EXPECT_EQ(2u, buffer->indexUploads.size());

    // Seen from far away the root alone is drawn with the base map; the others' buffers go to
    // the pool, and come back newest first.
    ASSERT_EQ(4, drawnNodes) << "the camera close over the bumps splits the root";
    // Read before the camera moves, as the node gives its buffer up once the root is drawn. Node
    // (1, 1) is the last of the four children, so its buffer is released last.
    VBO* lastChildBuffer = renderer.GetNode(1, 1, 0)->vertexBuffer;
    basemapDistance = 10.0f;
    MoveCamera(*camera, Vector3f(5000, 30, 5000));
    EXPECT_EQ(1, Frame(renderer));
    EXPECT_EQ(QuadTreeNode::kDrawn, renderer.GetNodes().back().state);
    EXPECT_EQ(0, renderer.GetNodes().back().flags & QuadTreeNode::kNear);
    EXPECT_EQ(lastChildBuffer, renderer.GetNodes().back().vertexBuffer) << "the buffer released last is taken first";
    // Four buffers went into the pool and the root took one, leaving three; the device created
    // none.
    EXPECT_EQ(drawnNodes - 1, renderer.GetFreeBufferCount());
    EXPECT_EQ((size_t)drawnNodes, vboDevice.created.size());
    VBO* newest = renderer.AcquireVertexBuffer();
    VBO* next = renderer.AcquireVertexBuffer();
    EXPECT_EQ(renderer.GetNode(0, 1, 0)->vertexBuffer, nullptr);
    EXPECT_NE(newest, next);
    renderer.ReleaseAllVertexBuffers();
    EXPECT_EQ(0, renderer.GetFreeBufferCount());
    // Buffers taken from the pool are no longer held by the renderer, so releasing its buffers
    // does not cover these two and the test deletes them itself.
    GetGfxDevice().DeleteVBO(newest);
    GetGfxDevice().DeleteVBO(next);

    // A renderer without its node draws nothing.
    QuadTreeNodeRenderer* lone = QuadTreeNodeRenderer::Create(Matrix4x4f::identity, AABB(), nullptr, 0, true, true, camera);
    const size_t buffers = vboDevice.created.size();
    // Creating the renderer queues it on the camera, so it is counted as drawn, but without a node
    // it asks for no buffer.
    EXPECT_EQ(1, DrawQueued());
    EXPECT_EQ(buffers, vboDevice.created.size());
    (void)lone;
}

TEST_F(PatchSubmissionTest, DelayedHeightsKeepTheirPatchesAtTheFloorRebuildingVerticesEveryFrame)
{
    TerrainData* terrain = MakeHeights(33, Vector3f(32, 20, 32), &Flat);
    camera = MakeCamera(Vector3f(-1000, 30, -1000));
    const std::vector<float> block(4, 0.5f);
    terrain->GetHeightmap().SetHeights(2, 2, 2, 2, block.data(), true);
    TerrainPatchRenderer renderer(PPtr<TerrainData>(terrain), Vector3f(0, 0, 0), -1);
    Frame(renderer);
    QuadTreeNode* pending = renderer.GetNode(0, 0, 0);
    // A delayed edit leaves the patch's error infinite until it is recomputed. No distance lies
    // beyond infinity x scale, so the patch stays at the finest level even from more than 1000
    // units away.
    ASSERT_TRUE(std::isinf(pending->maxError));
    EXPECT_EQ(QuadTreeNode::kDrawn, pending->state);
    RecordingVBO* buffer = static_cast<RecordingVBO*>(pending->vertexBuffer);
    ASSERT_NE(nullptr, buffer);
    Frame(renderer);
    Frame(renderer);
    // One upload for each of the three frames, although neither the view nor the heights changed
    // between them.
    EXPECT_EQ(3u, buffer->vertexUploads.size());
    dynamic_array<int> recomputed(kMemTempAlloc);
    terrain->GetHeightmap().RecomputeInvalidPatches(recomputed);
    // Both steps are needed: the heightmap computes the real errors first, then the nodes take
    // them over. The raised block is 0.5 x 20 = 10 units high, so the error is at most 10 and the
    // root splits within about 830 units; the camera is over 1400 away.
    renderer.RefreshNodeErrors();
    Frame(renderer);
    EXPECT_FALSE(std::isinf(renderer.GetNode(0, 0, 0)->maxError));
    EXPECT_EQ(QuadTreeNode::kDrawn, renderer.GetNodes().back().state) << "seen from far the refreshed terrain is one patch";
}

TEST_F(TerrainPatchRendererTest, BorderNormalsReadTheLinkedTerrainsSamples)
{
    TerrainData* a = MakeHeights(33, Vector3f(32, 32, 32), &Flat);
    TerrainData* b = MakeHeights(33, Vector3f(32, 32, 32), [](int x, int) { return x == 1 ? 1.0f : 0.0f; });
    TerrainData* diagonal = MakeHeights(33, Vector3f(32, 32, 32), [](int x, int z) { return x == 1 && z == 1 ? 1.0f : 0.0f; });
    TerrainPatchRenderer left(PPtr<TerrainData>(a), Vector3f(0, 0, 0), -1);
    TerrainPatchRenderer right(PPtr<TerrainData>(b), Vector3f(32, 0, 0), -1);
    TerrainPatchRenderer corner(PPtr<TerrainData>(diagonal), Vector3f(32, 0, 32), -1);
    const Heightmap& map = a->GetHeightmap();
    EXPECT_EQ(Vector3f(0, 1, 0), map.CalculateNormalRespectingNeighbors(32, 10, &left)) << "no neighbour: the border repeats";
    left.SetNeighbors(nullptr, nullptr, &right, nullptr);
    // Linked terrains share their border samples: sample 32 here is sample 0 of the right terrain,
    // so 33 reads its sample 1, which has the full height of 32.
    EXPECT_EQ(32.0f, map.GetHeightRespectingNeighbors(33, 10, &left));
    EXPECT_LT(map.CalculateNormalRespectingNeighbors(32, 10, &left).x, 0.0f) << "the ground rises beyond the border";
    // SetNeighbors takes left, top, right, bottom, which is not the order of the kPatchEdge
    // values. The corner terrain is linked only as the top of right, so the lookup has to go right
    // first and then up.
    right.SetNeighbors(&left, &corner, nullptr, nullptr);
    EXPECT_EQ(32.0f, map.GetHeightRespectingNeighbors(33, 33, &left)) << "the corner through the diagonal terrain";
    // Sample 34 maps to z = 2 in the corner terrain, next to its single raised sample at (1, 1).
    EXPECT_EQ(0.0f, map.GetHeightRespectingNeighbors(33, 34, &left));
}

TEST_F(TerrainPatchRendererTest, ARendererGoingAwayIsUnlinkedFromThoseThatNameIt)
{
    TerrainData* a = MakeHeights(33, Vector3f(32, 32, 32), &Flat);
    TerrainPatchRenderer left(PPtr<TerrainData>(a), Vector3f(0, 0, 0), -1);
    {
        TerrainPatchRenderer right(PPtr<TerrainData>(a), Vector3f(32, 0, 0), -1);
        // The same renderer fills two slots, so its destructor must clear each slot that names it,
        // not just the first it finds.
        left.SetNeighbors(nullptr, &right, &right, nullptr);
        EXPECT_EQ(&right, left.GetNeighbor(kPatchEdgeRight));
    }
    EXPECT_EQ(nullptr, left.GetNeighbor(kPatchEdgeRight));
    EXPECT_EQ(nullptr, left.GetNeighbor(kPatchEdgeTop));
    // Sample 40 lies beyond the right border. With the link cleared the lookup falls back to this
    // terrain's flat ground; a stale pointer would be followed into the destroyed renderer.
    EXPECT_EQ(0.0f, a->GetHeightmap().GetHeightRespectingNeighbors(40, 3, &left));
}
