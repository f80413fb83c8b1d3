/*
 * Tests CombineMeshes on small meshes whose results can be worked out by hand. The fixture class
 * builds instances and a skinned triangle, and reads indices back as plain vectors for comparison.
 * The cases cover sub-mesh numbering, skipped instances, bone offsets, refusals that must leave
 * the destination alone, mirrored winding and default channel values. Log text is captured where a
 * warning or error is part of the expected result.
 */
#include <gtest/gtest.h>
#include "Tests/Support/LogCapture.h"
#include "Runtime/Renderers/MeshCombiner.h"
#include "Runtime/Renderers/RenderersTestFixture.h"

namespace
{
    class MeshCombinerTest : public RenderersTest
    {
    protected:
        // With the default arguments the instance sits at the origin and uses sub-mesh 0. Its
        // tiling stays at the identity, so the instance itself does not ask for second texture
        // coordinates.
        static CombineInstance Instance(Mesh* mesh, const Vector3f& offset = Vector3f(0, 0, 0), int subMesh = 0)
        {
            CombineInstance instance;
            instance.mesh = mesh;
            instance.subMeshIndex = subMesh;
            instance.transform.SetTranslate(offset);
            return instance;
        }
        static std::vector<uint32_t> IndicesOf(const Mesh& mesh, uint32_t subMesh)
        {
            MeshIndices32 indices(kMemTempAlloc);
            mesh.GetIndices(indices, subMesh);
            return std::vector<uint32_t>(indices.begin(), indices.end());
        }
        // Vertex v hangs fully on bone v, so a wrong bone offset shows up at a particular vertex.
        // Three poses are set, but no bone name hashes.
        Mesh* SkinnedTriangle()
        {
            Mesh* mesh = Create<Mesh>();
            const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) };
            mesh->SetVertices(positions, 3);
            const uint32_t triangle[3] = { 0, 1, 2 };
            mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles);
            BoneInfluence skin[3] = {};
            for (int v = 0; v < 3; v++)
            {
                skin[v].weight[0] = 1.0f;
                skin[v].boneIndex[0] = v;
            }
            mesh->SetBoneWeights(skin, 3);
            const Matrix4x4f poses[3] = { Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity };
            mesh->SetBindposes(poses, 3);
            return mesh;
        }
    };
}

// The null instance sits in the middle to show that it keeps its sub-mesh number and adds nothing
// to the vertex offset: the second quad's indices start at 4.
TEST_F(MeshCombinerTest, MergedOffGivesASubMeshPerInstanceWithNullOnesEmpty)
{
    Mesh* quad = MakeQuadMesh({ { 0, 0, 1, 1, kRedVertex } });
    Mesh* destination = Create<Mesh>();
    const CombineInstance instances[3] = { Instance(quad), Instance(nullptr), Instance(quad, Vector3f(5, 0, 0)) };
    ScopedLogCapture log;
    ASSERT_TRUE(CombineMeshes(instances, 3, *destination, false, true));
    EXPECT_TRUE(log.Contains("Combine mesh instance 1 is null."));
    ASSERT_EQ(3u, destination->GetSubMeshCount());
    EXPECT_EQ(8u, destination->GetVertexCount());
    EXPECT_EQ(std::vector<uint32_t>({ 0, 1, 2, 0, 2, 3 }), IndicesOf(*destination, 0));
    EXPECT_TRUE(IndicesOf(*destination, 1).empty());
    EXPECT_EQ(std::vector<uint32_t>({ 4, 5, 6, 4, 6, 7 }), IndicesOf(*destination, 2));
    std::vector<Vector3f> positions(8);
    destination->GetVertices(positions.data());
    // Vertex 6 is corner 2 of the second quad: x = 1, moved by 5.
    EXPECT_FLOAT_EQ(6.0f, positions[6].x) << "placed by its matrix";
}

// The quad has no sub-mesh 4, so both passes drop the middle instance. Had the index pass counted
// its four vertices, the last quad's indices would start at 8 instead of 4.
TEST_F(MeshCombinerTest, AnInvalidSubMeshIsWarnedAboutAndShiftsNothing)
{
    Mesh* quad = MakeQuadMesh({ { 0, 0, 1, 1, kRedVertex } }, "Quad");
    Mesh* destination = Create<Mesh>();
    const CombineInstance instances[3] = { Instance(quad), Instance(quad, Vector3f(0, 0, 0), 4), Instance(quad) };
    ScopedLogCapture log;
    ASSERT_TRUE(CombineMeshes(instances, 3, *destination, true, true));
    EXPECT_TRUE(log.Contains("Submesh index 4 is invalid for mesh Quad."));
    EXPECT_EQ(8u, destination->GetVertexCount());
    EXPECT_EQ(std::vector<uint32_t>({ 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 }), IndicesOf(*destination, 0));
}

// The same mesh is used twice. The first copy's three poses shift the second copy's bones, so
// vertex 3 + v points at bone 3 + v.
TEST_F(MeshCombinerTest, TwoSkinnedInstancesPointTheSecondAtItsOwnBones)
{
    Mesh* skinned = SkinnedTriangle();
    skinned->SetRootBoneNameHash(77);
    Mesh* destination = Create<Mesh>();
    const CombineInstance instances[2] = { Instance(skinned), Instance(skinned, Vector3f(3, 0, 0)) };
    ASSERT_TRUE(CombineMeshes(instances, 2, *destination, true, true));
    EXPECT_EQ(6u, destination->GetBindposes().size());
    ASSERT_EQ(6u, destination->GetSkin().size());
    for (int v = 0; v < 3; v++)
    {
        EXPECT_EQ(v, destination->GetSkin()[v].boneIndex[0]);
        EXPECT_EQ(3 + v, destination->GetSkin()[3 + v].boneIndex[0]);
    }
    // The source was given no name hashes, so six zeros stand beside the six poses.
    EXPECT_EQ(6u, destination->GetBoneNameHashes().size());
    EXPECT_EQ(77u, destination->GetRootBoneNameHash());
}

// The refusal has to come before the destination is cleared: four vertices and six indices show
// that the quad is intact.
TEST_F(MeshCombinerTest, CombiningIntoAnInputStopsAndLeavesItAsItWas)
{
    Mesh* quad = MakeQuadMesh({ { 0, 0, 1, 1, kRedVertex } }, "Target");
    const CombineInstance instances[1] = { Instance(quad) };
    ScopedLogCapture log;
    EXPECT_FALSE(CombineMeshes(instances, 1, *quad, true, true));
    EXPECT_TRUE(log.Contains("Cannot combine into a mesh that is also in the CombineInstances input: Target"));
    EXPECT_EQ(4u, quad->GetVertexCount());
    EXPECT_EQ(6u, quad->GetTotalIndexCount());
}

TEST_F(MeshCombinerTest, UnreadableMeshesStopTheCombine)
{
    Mesh* quad = MakeQuadMesh({ { 0, 0, 1, 1, kRedVertex } }, "Locked");
    Mesh* destination = MakeQuadMesh({ { 0, 0, 2, 2, kRedVertex } }, "Out");
    const CombineInstance instances[1] = { Instance(quad) };
    {
        ScopedLogCapture log;
        quad->SetIsReadable(false);
        EXPECT_FALSE(CombineMeshes(instances, 1, *destination, true, true));
        EXPECT_TRUE(log.Contains("Cannot combine mesh that does not allow access: Locked"));
    }
    // The source is unlocked again so that the second failure can come from the destination alone.
    quad->SetIsReadable(true);
    destination->SetIsReadable(false);
    ScopedLogCapture log;
    EXPECT_FALSE(CombineMeshes(instances, 1, *destination, true, true));
    EXPECT_TRUE(log.Contains("Cannot combine into mesh that does not allow access: Out"));
}

// 40000 vertices fit in one mesh, but two copies make 80000. In 16 bits, the second copy's vertex
// 39999 would be 79999 and wrap to 14463.
TEST_F(MeshCombinerTest, MoreThan65535VerticesAreRefusedRatherThanWrapped)
{
    std::vector<Vector3f> many(40000, Vector3f(0, 0, 0));
    Mesh* big = Create<Mesh>();
    big->SetVertices(many.data(), 40000);
    const uint32_t triangle[3] = { 0, 1, 39999 };
    big->SetTriangles(triangle, 3, 0, kPrimitiveTriangles);
    Mesh* destination = MakeQuadMesh({ { 0, 0, 1, 1, kRedVertex } });
    const CombineInstance instances[2] = { Instance(big), Instance(big) };
    ScopedLogCapture log;
    EXPECT_FALSE(CombineMeshes(instances, 2, *destination, true, true));
    EXPECT_TRUE(log.Contains("more than 65535")) << log.Text();
    EXPECT_EQ(4u, destination->GetVertexCount()) << "unchanged";
}

// Matrices are off here, yet the x scale of -1 still reverses the winding, because its determinant
// is -1. The plain mesh comes first and has no colours; the quad brings that channel into the
// result.
TEST_F(MeshCombinerTest, MirroredInstancesKeepTheirWindingAndMissingChannelsGetDefaults)
{
    Mesh* plain = Create<Mesh>();
    const Vector3f positions[3] = { Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 1, 0) };
    plain->SetVertices(positions, 3);
    const uint32_t triangle[3] = { 0, 1, 2 };
    plain->SetTriangles(triangle, 3, 0, kPrimitiveTriangles);
    Mesh* coloured = MakeQuadMesh({ { 0, 0, 1, 1, kRedVertex } });
    CombineInstance mirrored = Instance(plain);
    mirrored.transform.SetScale(Vector3f(-1, 1, 1));
    mirrored.lightmapTilingOffset = Vector4f(2, 2, 0.5f, 0);
    const CombineInstance instances[2] = { mirrored, Instance(coloured) };
    Mesh* destination = Create<Mesh>();
    ASSERT_TRUE(CombineMeshes(instances, 2, *destination, true, false));
    const std::vector<uint32_t> indices = IndicesOf(*destination, 0);
    // Stops the test on a short list, because the next check reads three elements through
    // iterators.
    ASSERT_GE(indices.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>({ 2, 1, 0 }), std::vector<uint32_t>(indices.begin(), indices.begin() + 3));
    // Three vertices from the triangle and four from the quad.
    std::vector<Vector3f> combined(7);
    destination->GetVertices(combined.data());
    EXPECT_FLOAT_EQ(1.0f, combined[2].x) << "without matrices positions are copied";
    std::vector<ColorRGBA32> colors(7);
    destination->GetColors32(colors.data());
    // Vertex 0 belongs to the uncoloured mesh and gets opaque white; vertex 3 is the quad's first.
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), colors[0]);
    EXPECT_EQ(kRedVertex, colors[3]);
    EXPECT_TRUE(destination->GetVertexData().HasChannel(kChannelTexCoord1)) << "the tiling asks for uv2";
}
